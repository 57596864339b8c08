/*
 * Edits one point in four linked forms: X/Y and length/angle from the origin, and the same two as
 * an offset from the start point. A change in one pair is read into the members in micrometres,
 * and the other three pairs are recalculated and written, while the typed pair is left alone. Busy
 * marks writes by code, so that the resulting change signals do not start another round; Ready is
 * false until FormShow has filled the fields. Moving and rotating remember separate points, and
 * ComboActionChange brings them back. The result stays in PointX and PointY.
 */
#include "designer/Dialogs/Elements/EditKoordDlg.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <numbers>

#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Sprachen/Sprachen.h"
#include "panel/elements/Element.h"
#include "panel/elements/Units.h"
#include "platform/core/rounding.h"

namespace {

const TTranslation& Texts() {
  static const TTranslation texts("EditKoordDlg", {
      {"EditKoordDlg", "Koordinaten festlegen", "Set Coordinates"},
      {"GroupBoxAbs", "Absolut", "Absolute"},
      {"GroupBoxRel", "Relativ", "Relative"},
      {"LabelX", "&X:", "&X:"},
      {"LabelY", "&Y:", "&Y:"},
      {"LabelL", "&Länge:", "&Lenght:"},
      {"LabelW", "&Winkel:", "&Angle:"},
      {"LabelDX", "&DX:", "&DX:"},
      {"LabelDY", "DY:", "DY:"},
      {"LabelDL", "Län&ge:", "Len&gth:"},
      {"LabelDW", "W&inkel:", "A&ngle:"},
      {"LabelWE", "Grad", "Degree"},
      {"LabelDWE", "Grad", "Degree"},
      {"LabelAction", "Ak&tion:", "Ac&tion:"},
      {"Action0", "Verschieben", "Move"},
      {"Action1", "Drehen", "Rotate"},
      {"LabelPara1", "Win&kel:", "Angl&e:"},
      {"LabelPara1E", "Grad", "Degree"},
      {"CheckMakeCopy", "Aktion auf Ko&pie anwenden", "Apply action on co&py"},
  });
  return texts;
}

// Number fields without limits.
constexpr double kUnlimited = 1e9;

// A QDoubleSpinBox starts with a range of 0 to 99.99, which would refuse negative and larger
// coordinates.
TNumberEdit* Field(const char* name) {
  auto* field = new TNumberEdit(name);
  field->setRange(-kUnlimited, kUnlimited);
  return field;
}

}  // namespace

TEditKoordDlg::TEditKoordDlg(TPrompts& prompts, QWidget* parent)
    : TElementDlg(prompts, Texts(), "EditKoordDlg", kHelpContext, parent) {
  BuildControls();
  // FormCreate
  Ready = false;
  KoordUnit = UnitMillimetre;
  ShowIndex(ComboAction, 0);
  // The pair -1/-1 stands for no rotation centre chosen yet; ComboActionChange tests for it.
  // FormShow does not reset the centre, so it lasts from one showing to the next.
  RotationCentreX = RotationCentreY = -1;
  Translate();
}

TEditKoordDlg::~TEditKoordDlg() = default;

void TEditKoordDlg::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  struct Row {
    const char* Label;
    TNumberEdit* Edit;
    const char* Calc;
    QWidget* After;
  };
  auto fill = [&](QGroupBox* group, std::initializer_list<Row> rows) {
    auto* grid = new QGridLayout(group);
    int r = 0;
    for (const Row& row : rows) {
      grid->addWidget(MakeLabel(row.Label, row.Edit), r, 0);
      grid->addWidget(row.Edit, r, 1);
      grid->addWidget(MakeCalcButton(row.Calc, row.Edit), r, 2);
      grid->addWidget(row.After, r++, 3);
    }
    grid->setColumnStretch(1, 1);
  };

  EditX = Field("EditX");
  EditY = Field("EditY");
  EditL = Field("EditL");
  EditW = Field("EditW");
  EditDX = Field("EditDX");
  EditDY = Field("EditDY");
  EditDL = Field("EditDL");
  EditDW = Field("EditDW");
  for (TNumberEdit* angle : {EditW, EditDW}) angle->SetFormat(2, 15);
  ComboBoxE = MakeUnitCombo("ComboBoxE");
  // The order matters: the groups below pick these labels by index, and X has none because the
  // unit combo stands there.
  QLabel* units[] = {MakeLabel("LabelYE"), MakeLabel("LabelLE"), MakeLabel("LabelDXE"), MakeLabel("LabelDYE"), MakeLabel("LabelDLE")};
  for (QLabel* unit : units) AddUnitLabel(unit);

  auto* groups = new QHBoxLayout;
  layout->addLayout(groups);
  GroupBoxAbs = new QGroupBox;
  GroupBoxAbs->setObjectName(QStringLiteral("GroupBoxAbs"));
  fill(GroupBoxAbs, {{"LabelX", EditX, "CalcXBtn", ComboBoxE},
                     {"LabelY", EditY, "CalcYBtn", units[0]},
                     {"LabelL", EditL, "CalcLBtn", units[1]},
                     {"LabelW", EditW, "CalcWBtn", MakeLabel("LabelWE")}});
  groups->addWidget(GroupBoxAbs);
  GroupBoxRel = new QGroupBox;
  GroupBoxRel->setObjectName(QStringLiteral("GroupBoxRel"));
  fill(GroupBoxRel, {{"LabelDX", EditDX, "CalcDXBtn", units[2]},
                     {"LabelDY", EditDY, "CalcDYBtn", units[3]},
                     {"LabelDL", EditDL, "CalcDLBtn", units[4]},
                     {"LabelDW", EditDW, "CalcDWBtn", MakeLabel("LabelDWE")}});
  groups->addWidget(GroupBoxRel);

  auto* action = new QGridLayout;
  layout->addLayout(action);
  ComboAction = new QComboBox;
  ComboAction->setObjectName(QStringLiteral("ComboAction"));
  ComboAction->addItems({QString(), QString()});
  LabelAction = MakeLabel("LabelAction", ComboAction);
  EditPara1 = Field("EditPara1");
  EditPara1->SetFormat(2, 15);
  LabelPara1 = MakeLabel("LabelPara1", EditPara1);
  CalcPara1Btn = MakeCalcButton("CalcPara1Btn", EditPara1);
  LabelPara1E = MakeLabel("LabelPara1E");
  CheckMakeCopy = MakeCheck("CheckMakeCopy");
  action->addWidget(LabelAction, 0, 0);
  action->addWidget(ComboAction, 0, 1);
  action->addWidget(LabelPara1, 0, 2);
  action->addWidget(EditPara1, 0, 3);
  action->addWidget(CalcPara1Btn, 0, 4);
  action->addWidget(LabelPara1E, 0, 5);
  action->addWidget(CheckMakeCopy, 1, 0, 1, 6);
  action->setColumnStretch(6, 1);

  layout->addStretch(1);
  layout->addLayout(MakeButtonRow());

  // Tab goes from number to number down the absolute, then the relative column ("X, Tab, Y"),
  // the unit beside X after them.
  const QWidget* const order[] = {EditX, EditY,     EditL,       EditW,     EditDX,        EditDY, EditDL,
                                  EditDW, ComboBoxE, ComboAction, EditPara1, CheckMakeCopy, OKBtn};
  // Links neighbours, 13 widgets giving 12 pairs. This comes after the layouts are filled because
  // Qt orders only widgets of the same window.
  for (size_t i = 0; i + 1 < std::size(order); ++i)
    setTabOrder(const_cast<QWidget*>(order[i]), const_cast<QWidget*>(order[i + 1]));

  // Writes by code fire the fields' signals like typing; Ready and Busy sort them out.
  for (TNumberEdit* f : {EditX, EditY}) connect(f, &QDoubleSpinBox::textChanged, this, Handler([this] { EditXYChange(); }));
  for (TNumberEdit* f : {EditL, EditW}) connect(f, &QDoubleSpinBox::textChanged, this, Handler([this] { EditLWChange(); }));
  for (TNumberEdit* f : {EditDX, EditDY})
    connect(f, &QDoubleSpinBox::textChanged, this, Handler([this] { EditDXYChange(); }));
  for (TNumberEdit* f : {EditDL, EditDW})
    connect(f, &QDoubleSpinBox::textChanged, this, Handler([this] { EditDLWChange(); }));
  connect(ComboAction, &QComboBox::activated, this, Handler([this] { ComboActionChange(); }));
  connect(ComboBoxE, &QComboBox::activated, this, Handler([this] { ComboBoxEChange(); }));
}

void TEditKoordDlg::Translate() {
  TElementDlg::Translate();
  ComboAction->setItemText(0, QText("Action0"));
  ComboAction->setItemText(1, QText("Action1"));
}

// ---- Geometry ----------------------------------------------------------------------------

double TEditKoordDlg::VectorAngle(int32_t x, int32_t y) {
  if (x == 0 && y == 0) return 0;
  // The result lies above -180 and up to 180: (0, 1000) gives 90, (-1000, 0) gives 180 and (1000,
  // -1000) gives -45.
  return std::atan2(static_cast<double>(y), static_cast<double>(x)) * 180.0 / std::numbers::pi;
}

int32_t TEditKoordDlg::VectorLength(int32_t x, int32_t y) {
  // Doubles keep the squares from overflowing 32 bits. The fraction is cut off, so (1000, 1000)
  // with 1414.21 gives 1414; the clamp covers diagonals longer than an int32_t can hold.
  const double dx = x, dy = y;
  return platform::ClampToInt32(std::trunc(std::sqrt(dx * dx + dy * dy)));
}

// Rounding to the nearest value can make up for the fraction cut from the length: 1414 at 45
// degrees gives 999.85 and so 1000 for x and y. A negative length points the opposite way.
void TEditKoordDlg::FromPolar(int32_t length, double degrees, int32_t& x, int32_t& y) {
  const double w = degrees * std::numbers::pi / 180.0;
  x = platform::RoundHalfAway(length * std::cos(w));
  y = platform::RoundHalfAway(length * std::sin(w));
}

// ---- Fields ------------------------------------------------------------------------------

void TEditKoordDlg::Show(TNumberEdit* field, int32_t microns) {
  // The previous state is put back instead of false, so a write nested in another busy stretch
  // does not end it early.
  const bool busy = Busy;
  Busy = true;
  field->SetMicrons(KoordUnit, microns);
  Busy = busy;
}

void TEditKoordDlg::ShowAngle(TNumberEdit* field, double degrees) {
  const bool busy = Busy;
  Busy = true;
  field->SetNumber(degrees);
  Busy = busy;
}

// Angles are left out here; EditLWChange and EditDLWChange read them straight from their fields.
void TEditKoordDlg::ReadControls() {
  PointX = EditX->Microns(KoordUnit);
  PointY = EditY->Microns(KoordUnit);
  Length = EditL->Microns(KoordUnit);
  DeltaX = EditDX->Microns(KoordUnit);
  DeltaY = EditDY->Microns(KoordUnit);
  DeltaLength = EditDL->Microns(KoordUnit);
}

void TEditKoordDlg::WriteControls(int unit) {
  // Set before the fields are written, because EditXYChange can run during these writes and
  // converts with KoordUnit.
  KoordUnit = static_cast<uint8_t>(unit);
  const bool busy = Busy;
  Busy = true;
  EditX->SetMicrons(unit, PointX);
  EditY->SetMicrons(unit, PointY);
  EditL->SetMicrons(unit, Length);
  EditDX->SetMicrons(unit, DeltaX);
  EditDY->SetMicrons(unit, DeltaY);
  EditDL->SetMicrons(unit, DeltaLength);
  ShowUnitLabels(ComboBoxE);
  Busy = busy;
}

// Derives the point from the offset, so DeltaX and DeltaY must be current. After a change to the
// point itself ShowRelative has to run first, or the old offset would overwrite the new point.
void TEditKoordDlg::ShowAbsolute() {
  PointX = platform::ClampToInt32(int64_t{StartX} + DeltaX);
  PointY = platform::ClampToInt32(int64_t{StartY} + DeltaY);
  Show(EditX, PointX);
  Show(EditY, PointY);
}

void TEditKoordDlg::ShowPolar() {
  Length = VectorLength(PointX, PointY);
  Show(EditL, Length);
  ShowAngle(EditW, VectorAngle(PointX, PointY));
}

void TEditKoordDlg::ShowRelative() {
  DeltaX = platform::ClampToInt32(int64_t{PointX} - StartX);
  DeltaY = platform::ClampToInt32(int64_t{PointY} - StartY);
  Show(EditDX, DeltaX);
  Show(EditDY, DeltaY);
}

void TEditKoordDlg::ShowRelativePolar() {
  DeltaLength = VectorLength(DeltaX, DeltaY);
  Show(EditDL, DeltaLength);
  ShowAngle(EditDW, VectorAngle(DeltaX, DeltaY));
}

// ---- Handlers ----------------------------------------------------------------------------

void TEditKoordDlg::ShowPara1Row(bool visible) {
  for (QWidget* w : std::initializer_list<QWidget*>{LabelPara1, EditPara1, CalcPara1Btn, LabelPara1E})
    w->setVisible(visible);
}

// Takes the given point as the start, so the offset begins at zero. WriteControls must run before
// ComboActionChange, which begins by reading the fields back.
void TEditKoordDlg::FormShow() {
  Ready = false;
  StartX = PointX;
  StartY = PointY;
  DeltaX = DeltaY = 0;
  MoveTargetX = PointX;
  MoveTargetY = PointY;
  const int unit = KoordUnit == UnitInch ? UnitInch : UnitMillimetre;
  ShowIndex(ComboBoxE, unit);
  WriteControls(unit);
  ShowPolar();
  ShowRelativePolar();
  if (PointEntry) {
    ShowPara1Row(false);
    for (QWidget* w : std::initializer_list<QWidget*>{LabelAction, ComboAction, CheckMakeCopy}) w->hide();
  } else {
    for (QWidget* w : std::initializer_list<QWidget*>{LabelAction, ComboAction, CheckMakeCopy}) w->show();
    ComboActionChange();
  }
  Ready = true;
  EditX->setFocus();
  EditX->selectAll();
}

void TEditKoordDlg::FormClose() {
  // The fields are read a last time here and not in OKBtnClick, which has nothing left to do.
  ReadControls();
  Ready = false;
}

void TEditKoordDlg::OKBtnClick() {}

void TEditKoordDlg::EditXYChange() {
  if (!Ready) return;
  // While the dialog writes the point itself, the members hold it already (the field not
  // yet written still shows the old value); only the target follows.
  if (!Busy) ReadControls();
  // When X has been written and Y not yet, y still comes from the old text; the write of Y then
  // fires again and corrects the target.
  const int32_t x = Busy ? EditX->Microns(KoordUnit) : PointX;
  const int32_t y = Busy ? EditY->Microns(KoordUnit) : PointY;
  if (!PointEntry) {
    if (ComboAction->currentIndex() == 1) {
      RotationCentreX = x;
      RotationCentreY = y;
    } else {
      MoveTargetX = x;
      MoveTargetY = y;
    }
  }
  if (Busy) return;
  ShowPolar();
  ShowRelative();
  ShowRelativePolar();
}

void TEditKoordDlg::EditLWChange() {
  // Busy is test enough here, since Show, ShowAngle and WriteControls set it for their writes,
  // also while Ready is false.
  if (Busy) return;
  ReadControls();
  FromPolar(Length, EditW->Number(), PointX, PointY);
  // ShowRelative derives the offset from the new point before ShowAbsolute adds it to the start
  // again. The angle field is not rewritten, so a typed angle survives a length of 0.
  ShowRelative();
  ShowRelativePolar();
  ShowAbsolute();
}

void TEditKoordDlg::EditDXYChange() {
  if (Busy) return;
  ReadControls();
  ShowAbsolute();
  ShowPolar();
  ShowRelativePolar();
}

void TEditKoordDlg::EditDLWChange() {
  if (Busy) return;
  ReadControls();
  // From a start of (10000, 20000), 5000 at 90 degrees gives the offset (0, 5000) and the point
  // (10000, 25000), whose length is 26925.
  FromPolar(DeltaLength, EditDW->Number(), DeltaX, DeltaY);
  ShowAbsolute();
  ShowPolar();
  ShowRelative();
}

void TEditKoordDlg::ComboActionChange() {
  const int action = ComboAction->currentIndex();
  ShowPara1Row(action == 1);
  ReadControls();
  // After a move to 5000/0, switching to rotation and back brings 5000/0 up again. Without a
  // stored centre, rotation starts from the point now shown.
  if (action == 0) {
    PointX = MoveTargetX;
    PointY = MoveTargetY;
  } else if (action == 1 && !(RotationCentreX == -1 && RotationCentreY == -1)) {
    PointX = RotationCentreX;
    PointY = RotationCentreY;
  }
  ShowRelative();
  ShowAbsolute();
  ShowRelativePolar();
  ShowPolar();
}

void TEditKoordDlg::ComboBoxEChange() {
  if (!Ready) return;
  // Has to come first, as the fields are still in the old KoordUnit: 25.4 mm is read as 25400 and
  // written as 1 inch.
  ReadControls();
  WriteControls(ComboBoxE->currentIndex() == 1 ? UnitInch : UnitMillimetre);
}
