#pragma once
// The engraving item dialog ("Eigenschaften des Gravurelementes" / "Engraving Element
// properties"): kind (line, rectangle, ellipse), width, height, corner radius, line width
// (typed or the cutter's diameter), rotation, filled area with its in-fill colour, the cutter
// (chosen by hand or automatically) and a preview of the item.
//
// Follows the element-dialog pattern (ElementDlg.h). Before ShowModal the caller sets
// `Element` and `Cutters` and fills ComboBoxF with the milling and engraving cutters
// (FillCutterCombo, maxArt 1) with the element's cutter selected. OK copies the working item
// into `Element` and recalculates it.
//
// The in-fill colours are those of the run's engraving-colour table (GravurColors); an item
// whose colour number is not in the table opens with no colour selected and keeps its number
// until the user picks one. A cutter list without a cutter of the shown name fails the check.
#include <memory>

#include "designer/Dialogs/Common/ElementDlg.h"
#include "panel/elements/GravurItem.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QToolButton;
class TNumberEdit;
class TPlatte;
class TPreviewBox;

class TEditGravItemDlg : public TElementDialog<TGravurItem> {
 public:
  static constexpr int kHelpContext = 111;

  explicit TEditGravItemDlg(TPrompts& prompts, QWidget* parent = nullptr);
  ~TEditGravItemDlg() override;

  std::unique_ptr<TPlatte> Preview;  // owns the working item
  TGravurItem* Item = nullptr;

  // Handlers.
  void FormShow() override;
  void FormClose() override;
  void OKBtnClick() override;
  void ComboBoxEChange();
  void ComboBoxChange();
  void EditChange();
  void CheckAutoFClick();
  void CheckUseFraeserDClick();
  void ComboFarbeChange();

  // Routines.
  void SelectCutterInList();
  void ShowControls();
  void Check();
  void ReadControls();
  void WriteControls(int unit);
  void UpdateAll();

  QComboBox* ComboBoxForm = nullptr;
  TNumberEdit* EditB = nullptr;
  TNumberEdit* EditH = nullptr;
  TNumberEdit* EditR = nullptr;
  TNumberEdit* EditLB = nullptr;
  TNumberEdit* EditW = nullptr;
  QCheckBox* CheckUseFraeserD = nullptr;
  QCheckBox* CheckFill = nullptr;
  QComboBox* ComboFarbe = nullptr;
  QToolButton* CalcHBtn = nullptr;
  QToolButton* CalcBBtn = nullptr;
  QToolButton* CalcRBtn = nullptr;
  QToolButton* CalcLBBtn = nullptr;
  QToolButton* CalcWBtn = nullptr;
  QComboBox* ComboBoxE = nullptr;
  QLabel* LabelH = nullptr;
  QLabel* LabelHE = nullptr;
  QLabel* LabelRB = nullptr;
  QLabel* LabelRE = nullptr;
  QLabel* LabelLBE = nullptr;
  QComboBox* ComboBoxF = nullptr;
  QCheckBox* CheckAutoF = nullptr;
  QFrame* Panel1 = nullptr;
  TPreviewBox* PaintBox = nullptr;

 protected:
  void Translate() override;

 private:
  void BuildControls();
  // The working copy takes the in-fill colour the list shows (none shown: it keeps its own).
  void TakeShownColour();
  bool checked_ = false;  // LabelErr shows "Fehler" until the first check
};
