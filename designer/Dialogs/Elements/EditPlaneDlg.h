#pragma once
// The plane dialog ("Eigenschaften Planfläche" / "Cavity Properties"): a pocket milled to a
// depth, round, rectangular or a ring between an outer and an inner shape, with its cutter
// chosen from the list or automatically, a preview and a live check of the plane's rules
// (Check; the last failing rule's message shows).
//
// Follows the element-dialog pattern (ElementDlg.h). Before ShowModal the caller sets
// `Element` and `Cutters` and fills ComboBoxF with the milling cutters (FillCutterCombo with
// the element's cutter diameter); OK copies the working plane `Plane` into `Element` and
// recalculates it. `Plane` lives in the dialog's preview document for the whole run.
//
// A shape code this program does not know (damaged data) shows no shape in the list and
// fails the check until the user picks one (ErrForm); a list without a cutter of the table
// fails it too (ErrNoCutter). A depth at or over the panel's thickness (`Thickness`) fails it
// as well (ErrDepth), so a plane that was stored that deep opens with the complaint shown.
#include <cstdint>
#include <memory>

#include "designer/Dialogs/Common/ElementDlg.h"
#include "panel/elements/Plane.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QToolButton;
class TNumberEdit;
class TPlatte;
class TPreviewBox;

class TEditPlaneDlg : public TElementDialog<TPlane> {
 public:
  static constexpr int kHelpContext = 103;
  // The back side is offered from this access level on.
  static constexpr int kBackSideLevel = 31;

  explicit TEditPlaneDlg(TPrompts& prompts, QWidget* parent = nullptr);
  ~TEditPlaneDlg() override;

  // The list index of a shape code; -1 for a code the list does not hold.
  static int ShapeIndex(uint8_t shape);

  std::unique_ptr<TPlatte> Preview;
  TPlane* const Plane;  // the working copy, owned by Preview
  // The panel's thickness in micrometres, set by the document window before each show: a
  // depth at or over it fails the check (ErrDepth, with the thickness in the dialog's unit).
  // 0 or less: no thickness chosen yet, any depth.
  int32_t Thickness = 0;

  // Handlers.
  void FormShow() override;
  void FormClose() override;
  void OKBtnClick() override;
  void ComboBoxEChange();
  void ComboBoxFormChange();
  void EditChange();

  // Routines.
  void SelectCutterInList();
  void ShowControls();
  void Check();
  void ReadControls();
  void WriteControls(int unit);
  void UpdateAll();

  // Controls, named as their object names.
  QComboBox* ComboBoxForm = nullptr;
  TNumberEdit* EditH = nullptr;
  TNumberEdit* EditB = nullptr;
  TNumberEdit* EditT = nullptr;
  TNumberEdit* EditR = nullptr;
  TNumberEdit* EditW = nullptr;
  QGroupBox* GroupBoxInnen = nullptr;
  TNumberEdit* EditIH = nullptr;
  TNumberEdit* EditIB = nullptr;
  QToolButton* CalcHBtn = nullptr;
  QToolButton* CalcBBtn = nullptr;
  QToolButton* CalcTBtn = nullptr;
  QToolButton* CalcRBtn = nullptr;
  QToolButton* CalcWBtn = nullptr;
  QToolButton* CalcIHBtn = nullptr;
  QToolButton* CalcIBBtn = nullptr;
  QLabel* LabelB = nullptr;
  QLabel* LabelR = nullptr;
  QLabel* LabelW = nullptr;
  QLabel* LabelIB = nullptr;
  QLabel* LabelBE = nullptr;
  QLabel* LabelTE = nullptr;
  QLabel* LabelRE = nullptr;
  QLabel* LabelWE = nullptr;
  QLabel* LabelIHE = nullptr;
  QLabel* LabelIBE = nullptr;
  QComboBox* ComboBoxE = nullptr;
  QComboBox* ComboBoxF = nullptr;
  QCheckBox* CheckAutoF = nullptr;
  QCheckBox* CheckBack = nullptr;
  QFrame* Panel1 = nullptr;
  TPreviewBox* PaintBox = nullptr;
  QLabel* LabelPreErr = nullptr;

 protected:
  void Translate() override;

 private:
  void BuildControls();
};
