#pragma once
// The hole dialog ("Eigenschaften der Bohrung" / "Thru-hole Properties"): nominal diameter,
// countersink or thread from the standard tables (HoleTables.h), blind-hole depth, free
// countersink and thread parameters, back-side placement, and a dimensioned side view of the
// hole cut through the panel.
//
// Follows the element-dialog pattern (ElementDlg.h). Before ShowModal the caller sets
// `Thickness` (the panel's thickness, for the side view), `Element` and `Cutters`; OK copies
// the working hole `Hole` into `Element` (the caller then recalculates it).
//
// Countersink and thread exclude each other: choosing a countersink kind clears the thread
// and the other way round. Without the free flags the table values are derived again whenever
// the kind, the row or (countersink) the diameter changes; a thread snaps the diameter to the
// nearest row of its table (rows up to 25.4 mm), telling the user once (GewindeDurch) when the
// diameter was 10 µm or more away.
#include <cstdint>
#include <memory>

#include "designer/Dialogs/Common/ElementDlg.h"
#include "panel/elements/Hole.h"
#include "platform/core/canvas.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QToolButton;
class TDrawArea;
class TNumberEdit;
class TPaintBox;

class TEditHoleDlg : public TElementDialog<THole> {
 public:
  static constexpr int kHelpContext = 101;
  // Thread rows above this nominal diameter are neither listed nor chosen.
  static constexpr int32_t kLargestThread = 25400;

  explicit TEditHoleDlg(TPrompts& prompts, QWidget* parent = nullptr);
  ~TEditHoleDlg() override;

  std::unique_ptr<THole> Hole;  // the working copy
  int32_t Thickness = 3000;     // panel thickness for the side view (µm)
  // Side-view values of the last paint (µm).
  int32_t Margin = 0;
  int32_t BottomDiameter = 0;
  int32_t BottomConeDepth = 0;

  // Handlers.
  void FormShow() override;
  void OKBtnClick() override;
  void ComboBoxDEChange();
  void EditDChange();
  void ComboBoxSenkChange();
  void ComboSenkDurchChange();
  void ComboBoxGewindeChange();
  void ComboGewDurchChange();
  void CheckFreiGewClick();
  // Draws the side view on a canvas of the paint box's size (canvas.GetSize()).
  void PaintBoxPaint(platform::Canvas& canvas);

  // Routines.
  void ReadControls();
  void WriteControls(int unit);
  void UpdateControls();
  void ShowCheck();
  void SelectThread(bool fillList);
  // The smallest diameters the bore and the nominal diameter fields take with `Cutters`, in
  // `unit`: what their refusal names.
  void ShowDiameterLimits(int unit);

  // Controls, named as their object names.
  TNumberEdit* EditD = nullptr;
  QComboBox* ComboBoxDE = nullptr;
  QToolButton* CalcDBtn = nullptr;
  QToolButton* CalcTBtn = nullptr;
  QCheckBox* CheckBack = nullptr;
  QComboBox* ComboBoxSenk = nullptr;
  QComboBox* ComboSenkDurch = nullptr;
  QComboBox* ComboBoxGewinde = nullptr;
  QComboBox* ComboGewDurch = nullptr;
  QCheckBox* CheckSack = nullptr;
  TNumberEdit* EditT = nullptr;
  QLabel* LabelT = nullptr;
  QLabel* LabelTE = nullptr;
  QGroupBox* GroupSenk = nullptr;
  TNumberEdit* EditKDurch = nullptr;
  TNumberEdit* EditBDurch = nullptr;
  TNumberEdit* EditFlachT = nullptr;
  TNumberEdit* EditKWinkel = nullptr;
  QCheckBox* CheckFreiSenk = nullptr;
  QGroupBox* GroupGew = nullptr;
  TNumberEdit* EditSteig = nullptr;
  QCheckBox* CheckFreiGew = nullptr;
  QLabel* LabelKDE = nullptr;
  QLabel* LabelBDE = nullptr;
  QLabel* LabelFTE = nullptr;
  QLabel* LabelSTE = nullptr;
  QFrame* Panel1 = nullptr;
  TPaintBox* PaintBox = nullptr;
  QLabel* LabelPreErr = nullptr;

 protected:
  void Translate() override;

 private:
  void BuildControls();
  void ListCountersinkRows(int kind);

  // Side view (HoleSideView.cpp).
  void DrawSection(TDrawArea& area, int32_t width, bool leftPiece);
  static void DrawWidthDimension(platform::Canvas& canvas, platform::CanvasPoint a, platform::CanvasPoint b,
                                 int row, const std::string& text);
  static void DrawHeightDimension(platform::Canvas& canvas, platform::CanvasPoint a, platform::CanvasPoint b,
                                  int column, const std::string& text);
  static void DrawAngleDimension(platform::Canvas& canvas, platform::CanvasPoint a, platform::CanvasPoint b,
                                 int halfAngle, int reduction, const std::string& text);
};
