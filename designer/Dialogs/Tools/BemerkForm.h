#pragma once
// The notes window: a small tool window, always on top, that lists the production notes of
// the active document in red and sizes itself to its text. The document window fills it:
// ClearRemarks, any number of AddRemarks, then FitRemarksWindow; it shows and hides it.
#include <QtWidgets/QWidget>

#include <string>

class QPlainTextEdit;

class TBemerkForm : public QWidget {
 public:
  static constexpr int MaxHeight = 605;     // client pixels
  static constexpr int MeasuredChars = 80;  // a longer line widens the window only this far

  explicit TBemerkForm(QWidget* parent = nullptr);
  ~TBemerkForm() override;

  // Empties the text; the width goes back to the base width.
  void ClearRemarks();
  // Appends `text` (UTF-8; lines broken by CR LF, CR or LF), measuring each line's first 80
  // characters.
  void AddRemarks(const std::string& text);
  // Width: the widest measured line (at least the base width) fits the memo beside its scroll
  // bar; client height := the shown lines (wrapped ones counted) x the line height + 10,
  // between the base height and 605; the caret goes to the start.
  void FitRemarksWindow();

  int BaseWidth = 0;   // client size at creation
  int BaseHeight = 0;
  int TextWidth = 0;   // widest measured line
  int LineHeight = 0;  // tallest measured line

  QPlainTextEdit* Memo = nullptr;

 private:
  void Translate();
  int ShownLineCount(int width) const;
  int languageListener_ = 0;
};
