#pragma once
// The D-hole dialog ("Eigenschaften der D-Bohrung" / "D-Hole properties"): diameter, width
// across the flat(s), one or two flats, rotation, the milling cutter (chosen by hand or
// automatically) and a preview of the hole.
//
// Follows the element-dialog pattern (ElementDlg.h). The caller sets `Element` and `Cutters`;
// the dialog lists the milling cutters itself. OK writes diameter, width, angle, flats, cutter
// choice, cutter diameter and the chosen unit into `Element` and recalculates it.
//
// The check: a width not below the diameter is a warning (the result is a plain round hole;
// OK stays enabled), a diameter or width below the cutter is an error, and so is a cutter list
// without a cutter to choose.
#include <memory>

#include "designer/Dialogs/Common/ElementDlg.h"
#include "panel/elements/DHole.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QRadioButton;
class QToolButton;
class TNumberEdit;
class TPlatte;
class TPreviewBox;

class TEditDHoleDlg : public TElementDialog<TDHole> {
 public:
  static constexpr int kHelpContext = 109;

  explicit TEditDHoleDlg(TPrompts& prompts, QWidget* parent = nullptr);
  ~TEditDHoleDlg() override;

  std::unique_ptr<TPlatte> Preview;  // owns the working D-hole
  TDHole* DHole = nullptr;

  // Handlers.
  void FormShow() override;
  void OKBtnClick() override;
  void EditDChange();
  void EditBChange();
  void EditWChange();
  void RadioClick();
  void ComboBoxFChange();
  void ComboBoxEChange();

  // Routines.
  void ReadControls();
  void WriteControls(int unit);
  void SelectCutterInList();
  void UpdateAll();
  void Check();

  TNumberEdit* EditD = nullptr;
  TNumberEdit* EditB = nullptr;
  TNumberEdit* EditW = nullptr;
  QRadioButton* RadioEinfach = nullptr;
  QRadioButton* RadioDoppelt = nullptr;
  QToolButton* CalcDBtn = nullptr;
  QToolButton* CalcBBtn = nullptr;
  QToolButton* CalcWBtn = nullptr;
  QComboBox* ComboBoxE = nullptr;
  QLabel* LabelBE = nullptr;
  QComboBox* ComboBoxF = nullptr;
  QCheckBox* CheckAutoF = nullptr;
  QFrame* Panel1 = nullptr;
  TPreviewBox* PaintBox = nullptr;

 protected:
  void Translate() override;

 private:
  void BuildControls();
};
