#pragma once
// The text engraving dialog ("Eigenschaften der Text Gravur" / "Text Engraving Properties"):
// font, the text lines, alignment, text height in millimetres, inches or points, X stretch,
// angle, line spacing, slant, cutter and in-fill colour of one TTextGravur.
//
// Follows the element-dialog pattern (ElementDlg.h). Before ShowModal the caller sets
// `Element` and `Cutters` and fills ComboBoxF with the cutters of kind 0 and 1
// (FillCutterCombo, maxArt 1); OK copies the working copy `Gravur` into `Element` (the caller
// then recalculates it).
//
// The text box holds Unicode; the element holds 8-bit lines in its font's code page (949 for
// a big font, else 850). FormShow converts the stored lines to Unicode, OK converts the box's
// lines back in the code page of the font chosen by then. OK refuses to close while a line
// has more than kMaxLineChars characters (the first such line is named), and while the lines
// hold characters the font's code page cannot hold and the user, told which ones, chose to go
// back to the text rather than have them engraved as "?".
//
// The height is shown in the unit last chosen (HeightUnit, kept from one show to the next)
// and taken back from the number as shown: switching the unit re-reads the height in the old
// unit, so 6000 µm shown as 0,2362 inch comes back as 5999 µm.
#include <QtCore/QStringList>

#include <memory>
#include <string>

#include "designer/Dialogs/Common/ElementDlg.h"
#include "panel/elements/TextGravur.h"
#include "platform/core/codepage.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QToolButton;
class TNumberEdit;

class TEditTextGravurDlg : public TElementDialog<TTextGravur> {
 public:
  static constexpr int kHelpContext = 104;
  static constexpr int kMaxLineChars = 78;
  // HeightUnit values.
  enum : int { HeightMillimetre = 0, HeightInch = 1, HeightPoint = 2 };

  explicit TEditTextGravurDlg(TPrompts& prompts, QWidget* parent = nullptr);
  ~TEditTextGravurDlg() override;

  std::unique_ptr<TTextGravur> Gravur;  // the working copy: no document, no template
  int HeightUnit = HeightMillimetre;
  bool CloseAllowed = true;  // false after OK refused to close; the next close attempt resets it

  // Handlers.
  void FormShow() override;
  void OKBtnClick() override;
  void FormClose() override;  // takes the height back, then clears Ready
  void ComboBoxFontChange();
  void ComboBoxEChange();
  void EditHChange();
  void EditXFChange();
  void EditWChange();
  void EditLSChange();
  void EditSChange();
  void CheckAutoFClick();
  void ComboBoxFChange();
  void ComboFarbeChange();
  void AlignBtnClick();

  // Routines.
  void ShowHeight(int unit);
  void TakeHeight();
  void UpdateCutterControls();
  // The text box's lines as the element gets them: a last empty line (after a final line
  // break) does not count, so an empty box has no lines.
  QStringList MemoLines() const;
  // The code page of the working copy's font.
  platform::CodePage FontCodePage() const;

  // Controls, named as their object names.
  QComboBox* ComboBoxFont = nullptr;
  QPlainTextEdit* Memo = nullptr;
  QToolButton* AlignLeftBtn = nullptr;
  QToolButton* AlignCenterBtn = nullptr;
  QToolButton* AlignRightBtn = nullptr;
  TNumberEdit* EditH = nullptr;
  QComboBox* ComboBoxE = nullptr;
  TNumberEdit* EditXF = nullptr;
  TNumberEdit* EditW = nullptr;
  QComboBox* ComboBoxF = nullptr;
  QCheckBox* CheckAutoF = nullptr;
  QComboBox* ComboFarbe = nullptr;
  TNumberEdit* EditLS = nullptr;
  TNumberEdit* EditS = nullptr;
  TNumberEdit* EditWS = nullptr;
  TNumberEdit* EditCS = nullptr;
  QToolButton* CalcHBtn = nullptr;
  QToolButton* CalcXFBtn = nullptr;
  QToolButton* CalcWBtn = nullptr;
  QToolButton* CalcLSBtn = nullptr;
  QToolButton* CalcSBtn = nullptr;
  QToolButton* CalcWSBtn = nullptr;
  QToolButton* CalcCSBtn = nullptr;

 protected:
  void Translate() override;
  // Closing is refused once after OK found a line it cannot take (FormCloseQuery).
  void done(int result) override;

 private:
  void BuildControls();
  void SetMemoAlignment(int alignment);
  // The working copy takes the in-fill colour the list shows: name, number and value.
  void TakeShownColour();
  // The height field's value as shown (rounded to its decimals).
  double ShownHeight() const;

  QButtonGroup* alignGroup_ = nullptr;
};
