#pragma once
// The HPGL engraving dialog ("Eigenschaften der HPGL-Gravur" / "HPGL engraving property"):
// the drawing of the document's HPGL store, a cutter and in-fill colour for every pen of it,
// the reference point, angle and scale of one THPGLGravur, with a preview and its size.
//
// Follows the element-dialog pattern (ElementDlg.h). Before ShowModal the caller sets the
// element's unit to the document's, `HpglFiles` (the document's store), `Element`, `Cutters`
// and the files dialog's `Document`; OK copies the preview's engraving into `Element`.
//
// The dialog edits `PreviewGravur`, an engraving of its own preview document `Preview` that
// refers to the drawings of the document's store. Choosing another drawing takes that
// drawing's own pen table; going back to the element's drawing restores the element's pen
// table and cross pen. OK is enabled only with a drawing chosen and a scale other than 0 (a
// scale of 0 engraves nothing and leaves the preview blank).
//
// Pens whose cutter diameter no cutter of the table has get the nearest cutter (with the
// message "Kein Fräser"); with no cutter to take at all the pen keeps its values and shows no
// cutter.
#include <cstdint>
#include <memory>
#include <vector>

#include "designer/Dialogs/Common/ElementDlg.h"
#include "panel/elements/HPGLGravur.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;
class TEditHPGLFilesDlg;
class THPGLFiles;
class TNumberEdit;
class TPlatte;
class TPreviewBox;

class TEditHPGLGravurDlg : public TElementDialog<THPGLGravur> {
 public:
  static constexpr int kHelpContext = 107;

  // `filesDlg` is the files dialog EditFilesBtn opens; it must outlive this dialog.
  TEditHPGLGravurDlg(TPrompts& prompts, TEditHPGLFilesDlg& filesDlg, QWidget* parent = nullptr);
  ~TEditHPGLGravurDlg() override;

  THPGLFiles* HpglFiles = nullptr;  // the document's store; not owned; null after closing
  std::unique_ptr<TPlatte> Preview;
  THPGLGravur* PreviewGravur = nullptr;  // owned by Preview
  bool NoFiles = true;
  std::vector<int> CrossPens;  // pen index of each entry of ComboPenCross

  // Handlers.
  void FormShow() override;
  void OKBtnClick() override;
  void FormClose() override;
  void ComboFilesChange();
  void PenGridClick();
  void ComboBoxFChange();
  void ComboFarbeChange();
  void RadioRefPointClick();
  void ComboPenCrossChange();
  void EditWChange();
  void EditScaleChange();
  void EditFilesBtnClick();

  // Routines.
  void RefreshFileList();
  void RefreshPenGrid();
  void UpdatePreview();

  // Controls, named as their object names.
  QComboBox* ComboFiles = nullptr;
  QPushButton* EditFilesBtn = nullptr;
  QTableWidget* PenGrid = nullptr;
  QComboBox* ComboBoxF = nullptr;
  QComboBox* ComboFarbe = nullptr;
  QRadioButton* RadioLeftTop = nullptr;
  QRadioButton* RadioRightTop = nullptr;
  QRadioButton* RadioCenter = nullptr;
  QRadioButton* RadioLeftBottom = nullptr;
  QRadioButton* RadioRightBottom = nullptr;
  QRadioButton* RadioFileOffset = nullptr;
  QRadioButton* RadioPenCross = nullptr;
  QComboBox* ComboPenCross = nullptr;
  QCheckBox* CheckDrawCross = nullptr;
  TPreviewBox* PaintBox = nullptr;
  QLabel* LabelSize = nullptr;
  TNumberEdit* EditW = nullptr;
  TNumberEdit* EditScale = nullptr;
  QToolButton* CalcWBtn = nullptr;
  QToolButton* CalcSBtn = nullptr;

 protected:
  void Translate() override;

 private:
  void BuildControls();
  // The reference kind of the checked radio button; -1 when none is checked.
  int CheckedReference() const;
  void CheckReference(int kind);
  // True when the preview's drawing is in the store and has pens.
  bool PreviewHasPens();
  void UpdateOKBtn();
  // Column captions of the pen grid.
  void ShowGridHeader();

  TEditHPGLFilesDlg& filesDlg_;
  QButtonGroup* referenceGroup_ = nullptr;
  std::vector<int16_t> crossPenNumbers_;  // pen number of each entry of ComboPenCross
};
