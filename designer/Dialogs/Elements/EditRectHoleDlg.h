#pragma once
// The rectangular cut-out dialog ("Eigenschaften des rechteckigen Durchbruchs" / "Rectangular
// Thru-Hole Properties"): height, width, corner radius, angle and the milling cutter, chosen
// from the list or automatically, checked live against the cutter.
//
// Follows the element-dialog pattern (ElementDlg.h). Before ShowModal the caller sets
// `Element` and `Cutters` and fills ComboBoxF with the milling cutters (FillCutterCombo with
// the element's cutter diameter); OK copies the working cut-out `RectHole` into `Element` (the
// caller then recalculates it).
//
// The cutter is the one whose name the list shows; a list without a cutter of the table
// fails the check (ErrNoCutter) instead of milling with a cutter nobody chose.
//
// The check's messages also serve the plane dialog (MessageText).
#include <memory>
#include <string>

#include "designer/Dialogs/Common/ElementDlg.h"
#include "panel/elements/RectHole.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class TNumberEdit;

class TEditRectHoleDlg : public TElementDialog<TRectHole> {
 public:
  static constexpr int kHelpContext = 102;

  explicit TEditRectHoleDlg(TPrompts& prompts, QWidget* parent = nullptr);
  ~TEditRectHoleDlg() override;

  // A check message of the cut-out and plane dialogs ("ErrHeight", "ErrWidth", "ErrRHeight",
  // "ErrRWidth", "ErrIHeight", "ErrIWidth", "ErrEckenDis", "ErrNoCutter", "ErrForm") in the
  // current language.
  static std::string MessageText(const char* key);

  std::unique_ptr<TRectHole> RectHole;  // the working copy

  // Handlers.
  void FormShow() override;
  void FormClose() override;
  void OKBtnClick() override;
  void ComboBoxEChange();
  void EditChange();
  void CheckAutoFClick();

  // Routines.
  void ReadControls();
  void WriteControls(int unit);
  void SelectCutterInList();
  void Check();

  // Controls, named as their object names.
  TNumberEdit* EditH = nullptr;
  TNumberEdit* EditB = nullptr;
  TNumberEdit* EditR = nullptr;
  TNumberEdit* EditW = nullptr;
  QToolButton* CalcHBtn = nullptr;
  QToolButton* CalcBBtn = nullptr;
  QToolButton* CalcRBtn = nullptr;
  QToolButton* CalcWBtn = nullptr;
  QComboBox* ComboBoxE = nullptr;
  QLabel* LabelBE = nullptr;
  QLabel* LabelRE = nullptr;
  QComboBox* ComboBoxF = nullptr;
  QCheckBox* CheckAutoF = nullptr;

 private:
  void BuildControls();
};
