#pragma once
// The ordering tool's large information dialog. Its body is a list of markup lines drawn
// straight onto the dialog; some lines of a text are control lines that set the title, the
// captions of the three buttons and which of them are visible, so that one vuvorov.ini
// section describes a whole warning with its answers:
//   Button1=<caption>  Button2=<caption>  Button3=<caption>  Title=<caption>
//   VisibleBtn=<digits>  (Button n is visible exactly when the value contains n)
// A line is a control line when it begins with one of these words; its value ends at the
// next "=". What control lines set stays for later warnings until another one changes it.
//
// One dialog serves every caller: the caller fills it (ShowSection or ShowList, then any
// AppendSection / AppendList), shows it modally and reads the result: mrOK from Button3,
// mrIgnore from Button2, mrCancel from Button1, the close box and Escape.
#include <QDialog>

#include <string_view>

#include "order/Canvas/TextToCanvas.h"
#include "order/Meklib/Meklib.h"
#include "platform/core/canvas.h"

class QHBoxLayout;
class QPushButton;

class TBigWarn : public QDialog {
 public:
  explicit TBigWarn(QWidget* parent = nullptr);
  ~TBigWarn() override;

  // The text := the lines of that section of vuvorov.ini in the configuration folder (read
  // afresh each time; a missing file or section gives no lines), control lines applied.
  void ShowSection(std::string_view section);
  // The text := a copy of the list, control lines applied; the list itself is not changed.
  void ShowList(const TStringList& list);
  // Appends the lines of a vuvorov.ini section, control lines applied.
  void AppendSection(std::string_view section);
  // Applies and removes the control lines of the caller's list itself, then appends each
  // remaining line as "xx=>" + line, so that it is drawn whole.
  void AppendList(TStringList& list);
  // Applies the control lines of the list and removes them; the other lines keep their order.
  void ApplyControlLines(TStringList& list);

  // Handlers.
  void FormPaint(platform::Canvas& canvas);  // draws the text from the renderer's start position
  void Button1Click();
  void Button2Click();
  void Button3Click();

  const TStringList& TextLines() const { return textLines_; }
  TextToCanvas& Renderer() { return renderer_; }

  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void reject() override;  // the close box and Escape answer Cancel

 private:
  TStringList SectionLines(std::string_view section) const;
  // The dialog as large as its text and its buttons need, never smaller than designed.
  void FitToText();

  TextToCanvas renderer_;
  QHBoxLayout* buttonRow_ = nullptr;
  TStringList textLines_;
  // The dialog's canvas font: what Size and style tags set stays for the next paint.
  platform::CanvasFont font_;
};
