#pragma once
// The splash of the start: a picture of 400 x 300 pixels in a black frame of two pixels,
// without window frame, above the other windows, in the middle of the screen. A double click
// on it shows a line about the splash window and hides it; the start goes on unchanged.
#include <QtWidgets/QWidget>

#include <string>

class TPrompts;

class TSplashForm : public QWidget {
 public:
  explicit TSplashForm(TPrompts& prompts, QWidget* parent = nullptr);

  // Shows the splash and paints it at once.
  void ShowNow();
  // The double-click handler of the picture.
  void ImageDblClick();
  // The line the double click shows: position, size, visibility and stay-on-top of the window.
  std::string Diagnostic() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  TPrompts& prompts_;
  QPixmap picture_;
};
