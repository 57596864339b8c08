#pragma once
// The coordinates dialog ("Koordinaten festlegen" / "Set Coordinates"): a point typed instead
// of clicked, for inserting an element, setting the origin or placing a macro (point entry),
// or as the target of moving or the centre of rotating the selection, optionally on a copy.
//
// The point can be entered in four linked ways: absolute X and Y, length and angle about the
// origin, DX and DY from the start point, and length and angle of that offset. Lengths are
// micrometres relative to the document's origin, shown in millimetres or inches; angles are
// degrees counter-clockwise from the positive X axis, -180..180.
//
// The caller sets PointX, PointY (relative to the origin), KoordUnit and PointEntry, shows
// the dialog and on mrOK reads PointX, PointY and the action (ComboAction: 0 move, 1 rotate;
// EditPara1 the rotation angle). Closed without an edit, the point is exactly the one handed
// in: the fields keep the exact micrometres behind their two or four shown decimals.
//
// The rotation centre entered last survives between shows (none, (-1, -1), at first); the
// move target starts at the handed-in point at every show.
#include <cstdint>

#include "designer/Dialogs/Common/ElementDlg.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QToolButton;
class TNumberEdit;

class TEditKoordDlg : public TElementDlg {
 public:
  static constexpr int kHelpContext = 220;

  explicit TEditKoordDlg(TPrompts& prompts, QWidget* parent = nullptr);
  ~TEditKoordDlg() override;

  uint8_t KoordUnit = 0;
  bool Busy = false;
  bool PointEntry = false;
  int32_t StartX = 0, StartY = 0;
  int32_t PointX = 0, PointY = 0;
  int32_t Length = 0;
  int32_t DeltaX = 0, DeltaY = 0;
  int32_t DeltaLength = 0;
  int32_t RotationCentreX = -1, RotationCentreY = -1;
  int32_t MoveTargetX = 0, MoveTargetY = 0;

  // Handlers.
  void FormShow() override;
  void FormClose() override;
  void OKBtnClick() override;  // the caller reads the point back
  void EditXYChange();
  void EditLWChange();
  void EditDXYChange();
  void EditDLWChange();
  void ComboActionChange();
  void ComboBoxEChange();

  // Routines.
  void ReadControls();
  void WriteControls(int unit);
  void ShowAbsolute();
  void ShowPolar();
  void ShowRelative();
  void ShowRelativePolar();

  // The angle of (x, y) in degrees, -180..180 (0 for the null vector); its length truncated
  // to whole micrometres; and a vector from length and angle (halves away from zero).
  static double VectorAngle(int32_t x, int32_t y);
  static int32_t VectorLength(int32_t x, int32_t y);
  static void FromPolar(int32_t length, double degrees, int32_t& x, int32_t& y);

  // Controls, named as their object names.
  QGroupBox* GroupBoxAbs = nullptr;
  QGroupBox* GroupBoxRel = nullptr;
  TNumberEdit* EditX = nullptr;
  TNumberEdit* EditY = nullptr;
  TNumberEdit* EditL = nullptr;
  TNumberEdit* EditW = nullptr;
  TNumberEdit* EditDX = nullptr;
  TNumberEdit* EditDY = nullptr;
  TNumberEdit* EditDL = nullptr;
  TNumberEdit* EditDW = nullptr;
  QComboBox* ComboBoxE = nullptr;
  QLabel* LabelAction = nullptr;
  QComboBox* ComboAction = nullptr;
  QLabel* LabelPara1 = nullptr;
  TNumberEdit* EditPara1 = nullptr;
  QToolButton* CalcPara1Btn = nullptr;
  QLabel* LabelPara1E = nullptr;
  QCheckBox* CheckMakeCopy = nullptr;

 protected:
  void Translate() override;

 private:
  void BuildControls();
  void ShowPara1Row(bool visible);
  // Writes a field while Busy is set.
  void Show(TNumberEdit* field, int32_t microns);
  void ShowAngle(TNumberEdit* field, double degrees);
};
