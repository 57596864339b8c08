#pragma once
// The square of the reference-point choices (the HPGL engraving dialog and the group dialog):
// the corner and centre buttons stand on it, its outline shows where the element's corners
// are. The outline is drawn one pixel inside the widget with a cosmetic pen, so that all four
// sides show at every device pixel ratio; a frame's box lost a side at 1.25 and 1.5 (a desktop
// font of 120 or 144 dots per inch), where its edge fell outside the widget's device pixels.
#include <QtWidgets/QWidget>

class TReferenceSquare : public QWidget {
 public:
  explicit TReferenceSquare(const char* name, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
