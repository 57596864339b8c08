/*
 * Edits a milled pocket on a working plane inside a preview document, so the real element changes
 * only on OK. FormShow copies the element into the working plane and fills the fields; after that
 * each edit runs UpdateAll, which reads the fields, settles the cutter, recalculates, redraws,
 * shows the fields the shape needs and checks the rules. A change of unit only reads, rewrites and
 * checks. Ready must be true for ReadControls to do anything, which keeps half-filled fields out
 * of the plane while the dialog itself is writing them.
 */
#include "designer/Dialogs/Elements/EditPlaneDlg.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <array>
#include <iterator>

#include "designer/Dialogs/Common/CutterCombo.h"
#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Dialogs/Common/PaintBox.h"
#include "designer/Dialogs/Elements/EditRectHoleDlg.h"
#include "designer/Sprachen/Sprachen.h"
#include "panel/document/Platte.h"
#include "panel/elements/Units.h"
#include "panel/files/Cutters.h"
#include "panel/files/PanelServices.h"
#include "platform/core/numformat.h"
#include "platform/core/rounding.h"

namespace {

// Translate builds the keys Form0 to Form5 from the row number, so their order has to match
// TPlane::kListedShapes. ErrDepth takes the thickness as %1 and the unit as %2.
const TTranslation& Texts() {
  static const TTranslation texts("EditPlaneDlg", {
      {"EditPlaneDlg", "Eigenschaften Planfläche", "Cavity Properties"},
      {"LabelForm", "&Flächenform:", "&Shape:"},
      {"Form0", "Kreisförmig", "Round"},
      {"Form1", "Rechteckig", "Rectangular"},
      {"Form2", "Rechteck in Rechteck", "Rectangle in Rectangle"},
      {"Form3", "Rechteck in Kreis", "Rectangle in Circle"},
      {"Form4", "Kreis in Rechteck", "Circle in Rectangle"},
      {"Form5", "Kreis in Kreis", "Circle in Circle"},
      {"LabelH", "&Höhe:", "Hei&ght:"},
      {"LabelB", "&Breite:", "&Width:"},
      {"LabelT", "&Tiefe:", "&Depth:"},
      {"LabelR", "Ecken&radius:", "Corner &radius:"},
      {"LabelW", "Dreh&winkel:", "&Angle:"},
      {"LabelWE", "Grad", "Degree"},
      {"GroupBoxInnen", " Innenfläche ", " Inner area "},
      {"LabelIH", "Höh&e:", "H&eight:"},
      {"LabelIB", "Bre&ite:", "W&idth:"},
      {"LabelF", "Werk&zeug:", "&Tool"},
      {"CheckAutoF", "Automatisch auwählen", "Automatic Selection"},
      {"CheckBack", "Auf der Rückseite platzieren", "Place on backside"},
      {"LabelPreview", "Vorschau:", "Preview:"},
      {"LabelPreErr", "Fehler!", "Error!"},
      {"HelpBtn", "Hi&lfe", "&Help"},
      {"ErrDepth", "Fehler: Die Tiefe muss kleiner sein als die Dicke der Frontplatte (%1 %2).",
       "Error: The depth must be less than the thickness of the panel (%1 %2)."},
  });
  return texts;
}

// The one table that ties each length field to its member; reading and writing both use it, so a
// new length is added here once. EditW is left out because an angle does not depend on the length
// unit.
std::array<TLengthField<TPlane>, 6> Lengths(const TEditPlaneDlg& d) {
  return {{{d.EditH, &TPlane::Height},
           {d.EditB, &TPlane::Width},
           {d.EditR, &TPlane::CornerRadius},
           {d.EditT, &TPlane::Depth},
           {d.EditIH, &TPlane::InnerHeight},
           {d.EditIB, &TPlane::InnerWidth}}};
}

// What the dialog edits of a plane: everything but the position.
void CopyValues(TPlane& to, TPlane& from) {
  // Used in both directions, element to working plane at show and back on OK. A newly editable
  // member has to be added here or its edits are lost.
  to.Shape = from.Shape;
  to.Height = from.Height;
  to.Width = from.Width;
  to.Depth = from.Depth;
  to.CornerRadius = from.CornerRadius;
  to.InnerHeight = from.InnerHeight;
  to.InnerWidth = from.InnerWidth;
  to.Unit = from.Unit;
  to.CutterDiameter = from.CutterDiameter;
  to.SetAngle(from.GetAngle());
  to.AutoCutter = from.AutoCutter;
  to.Flags = from.Flags;
}

bool IsOneOf(uint8_t code, std::initializer_list<uint8_t> codes) {
  for (uint8_t c : codes)
    if (c == code) return true;
  return false;
}

}  // namespace

int TEditPlaneDlg::ShapeIndex(uint8_t shape) {
  for (int i = 0; i < static_cast<int>(std::size(TPlane::kListedShapes)); ++i)
    if (TPlane::kListedShapes[i] == shape) return i;
  return -1;
}

// Preview is declared before Plane in the class and so is initialized first; the working plane is
// made inside that document.
TEditPlaneDlg::TEditPlaneDlg(TPrompts& prompts, QWidget* parent)
    : TElementDialog<TPlane>(prompts, Texts(), "EditPlaneDlg", kHelpContext, parent),
      Preview(std::make_unique<TPlatte>()),
      Plane(MakeWorkingElement<TPlane>(*Preview)) {
  BuildControls();
  // Hidden does not mean ignored: FormShow still sets the box from the flag and ReadControls reads
  // it back, so a plane already on the back side stays there.
  CheckBack->setVisible(GlobalOptions.Admin >= kBackSideLevel);
  // Translate runs Check when Ready is true, and before the first show there is no plane to check.
  Ready = false;
  Translate();
}

// Preview is destroyed before the base class deletes the picture box, which must not be left
// pointing to it.
TEditPlaneDlg::~TEditPlaneDlg() { PaintBox->SetDocument(nullptr); }

void TEditPlaneDlg::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  layout->addLayout(columns);
  auto* left = new QVBoxLayout;
  columns->addLayout(left);
  auto field = [](const char* name, double min, double max) {
    auto* f = new TNumberEdit(name);
    f->setRange(min, max);
    return f;
  };
  struct Row {
    QLabel* Label;
    TNumberEdit* Field;
    QToolButton* Calc;
    QWidget* After;
  };
  // Places one line per entry and returns the next free row. Five rows starting at 1 return 6,
  // where the inner group goes, followed by the cutter list in 7 and the two check boxes in 8 and
  // 9.
  auto rows = [](QGridLayout* grid, int first, std::initializer_list<Row> list) {
    int r = first;
    for (const Row& row : list) {
      grid->addWidget(row.Label, r, 0);
      grid->addWidget(row.Field, r, 1);
      grid->addWidget(row.Calc, r, 2);
      grid->addWidget(row.After, r++, 3);
    }
    grid->setColumnStretch(1, 1);
    return r;
  };

  auto* grid = new QGridLayout;
  left->addLayout(grid);
  ComboBoxForm = new QComboBox;
  ComboBoxForm->setObjectName(QStringLiteral("ComboBoxForm"));
  // The rows stay empty until Translate names them. A row number is an index into kListedShapes,
  // which ShapeIndex and ReadControls both rely on.
  for (std::size_t i = 0; i < std::size(TPlane::kListedShapes); ++i) ComboBoxForm->addItem(QString());
  grid->addWidget(MakeLabel("LabelForm", ComboBoxForm), 0, 0);
  grid->addWidget(ComboBoxForm, 0, 1, 1, 3);
  EditH = field("EditH", 1, 10000);
  EditB = field("EditB", 1, 10000);
  EditT = field("EditT", 0, 10000);
  EditR = field("EditR", 0, 10000);
  EditW = field("EditW", -360, 360);
  EditW->SetFormat(2, 15);
  EditIH = field("EditIH", 0, 10000);
  EditIB = field("EditIB", 0, 10000);
  CalcHBtn = MakeCalcButton("CalcHBtn", EditH);
  CalcBBtn = MakeCalcButton("CalcBBtn", EditB);
  CalcTBtn = MakeCalcButton("CalcTBtn", EditT);
  CalcRBtn = MakeCalcButton("CalcRBtn", EditR);
  CalcWBtn = MakeCalcButton("CalcWBtn", EditW);
  CalcIHBtn = MakeCalcButton("CalcIHBtn", EditIH);
  CalcIBBtn = MakeCalcButton("CalcIBBtn", EditIB);
  ComboBoxE = MakeUnitCombo("ComboBoxE");
  LabelB = MakeLabel("LabelB", EditB);
  LabelR = MakeLabel("LabelR", EditR);
  LabelW = MakeLabel("LabelW", EditW);
  LabelIB = MakeLabel("LabelIB", EditIB);
  LabelBE = MakeLabel("LabelBE");
  LabelTE = MakeLabel("LabelTE");
  LabelRE = MakeLabel("LabelRE");
  LabelWE = MakeLabel("LabelWE");
  LabelIHE = MakeLabel("LabelIHE");
  LabelIBE = MakeLabel("LabelIBE");
  // LabelWE is not among them: the angle stays in degrees whichever length unit is chosen.
  for (QLabel* unit : {LabelBE, LabelTE, LabelRE, LabelIHE, LabelIBE}) AddUnitLabel(unit);
  int r = rows(grid, 1,
               {{MakeLabel("LabelH", EditH), EditH, CalcHBtn, ComboBoxE},
                {LabelB, EditB, CalcBBtn, LabelBE},
                {MakeLabel("LabelT", EditT), EditT, CalcTBtn, LabelTE},
                {LabelR, EditR, CalcRBtn, LabelRE},
                {LabelW, EditW, CalcWBtn, LabelWE}});
  GroupBoxInnen = new QGroupBox;
  GroupBoxInnen->setObjectName(QStringLiteral("GroupBoxInnen"));
  auto* inner = new QGridLayout(GroupBoxInnen);
  rows(inner, 0, {{MakeLabel("LabelIH", EditIH), EditIH, CalcIHBtn, LabelIHE}, {LabelIB, EditIB, CalcIBBtn, LabelIBE}});
  grid->addWidget(GroupBoxInnen, r++, 0, 1, 4);
  ComboBoxF = new QComboBox;
  ComboBoxF->setObjectName(QStringLiteral("ComboBoxF"));
  CheckAutoF = MakeCheck("CheckAutoF");
  CheckBack = MakeCheck("CheckBack");
  grid->addWidget(MakeLabel("LabelF", ComboBoxF), r, 0);
  grid->addWidget(ComboBoxF, r++, 1, 1, 3);
  grid->addWidget(CheckAutoF, r++, 1, 1, 3);
  grid->addWidget(CheckBack, r++, 0, 1, 4);
  left->addStretch(1);

  PaintBox = new TPreviewBox("PaintBox", Preview.get());
  columns->addLayout(
      MakePictureColumn("LabelPreview", MakePictureWithErrorLabel(PaintBox, &LabelPreErr), 220, &Panel1), 1);

  layout->addWidget(MakeErrorLabel());
  layout->addLayout(MakeButtonRow());

  // Combo boxes send activated only for a choice by the user, but toggled and textChanged also
  // come when code sets a value. Ready stops those during FormShow.
  connect(ComboBoxForm, &QComboBox::activated, this, Handler([this] { ComboBoxFormChange(); }));
  connect(CheckAutoF, &QCheckBox::toggled, this, Handler([this] { ComboBoxFormChange(); }));
  connect(ComboBoxF, &QComboBox::activated, this, Handler([this] { EditChange(); }));
  for (TNumberEdit* f : {EditH, EditB, EditR, EditW, EditT, EditIB, EditIH})
    connect(f, &QDoubleSpinBox::textChanged, this, Handler([this] { EditChange(); }));
  connect(CheckBack, &QCheckBox::toggled, this, Handler([this] { EditChange(); }));
  connect(ComboBoxE, &QComboBox::activated, this, Handler([this] { ComboBoxEChange(); }));
}

void TEditPlaneDlg::Translate() {
  TElementDlg::Translate();
  for (int i = 0; i < ComboBoxForm->count(); ++i)
    ComboBoxForm->setItemText(i, QText(("Form" + std::to_string(i)).c_str()));
  // Renews a message already on display, so that it appears in the new language.
  if (Ready) Check();
}

// ---- Fields ------------------------------------------------------------------------------

void TEditPlaneDlg::ReadControls() {
  // Does nothing unless Ready is set, so a caller that needs the fields has to call it before
  // clearing Ready.
  if (!Ready) return;
  // Plane->Unit is the unit the fields were last written in; it may change only after they are
  // read.
  ReadLengths<TPlane>(Lengths(*this), *Plane, Plane->Unit);
  Plane->SetAngle(platform::RoundHalfAway(EditW->Number() * 1000));
  Plane->AutoCutter = CheckAutoF->isChecked();
  // Touches this one bit; the other flags taken over from the element are kept.
  if (CheckBack->isChecked()) Plane->Flags |= TElement::FlagBackSide;
  else Plane->Flags &= ~TElement::FlagBackSide;
  // A shape the list does not show (an unknown code) stays as it is.
  const int index = ComboBoxForm->currentIndex();
  if (index >= 0 && index < static_cast<int>(std::size(TPlane::kListedShapes)))
    Plane->Shape = TPlane::kListedShapes[index];
}

void TEditPlaneDlg::WriteControls(int unit) {
  // Keeps the handlers out while the fields change unit one by one. Otherwise the first one
  // written would start UpdateAll, which would read its new number in the old unit.
  const TReadyGuard guard(Ready);
  const bool inch = unit == UnitInch;
  // Set before the values, which the range would otherwise clip: 20 mm is 0.7874 inch, below a
  // minimum of 1. Depth and corner radius keep their minimum of 0.
  for (TNumberEdit* f : {EditH, EditB, EditIH, EditIB}) f->setMinimum(inch ? 0.05 : 1);
  WriteLengths<TPlane>(Lengths(*this), *Plane, unit);
  Plane->Unit = static_cast<uint8_t>(unit);
  ShowUnitLabels(ComboBoxE);
}

void TEditPlaneDlg::SelectCutterInList() {
  const int index = Plane->SelectCutter(Cutters);
  // When the plane finds no suitable cutter, the list keeps its present entry.
  if (index >= 0) SelectCutterByName(ComboBoxF, Cutters->GetCutter(index));
}

void TEditPlaneDlg::UpdateAll() {
  if (!Ready) return;
  ReadControls();
  ComboBoxF->setEnabled(!Plane->AutoCutter);
  // Automatic choice only moves the list's selection; the diameter is then taken from the list as
  // for a choice by hand. If the entry names no cutter of the table, the plane keeps its diameter.
  if (Plane->AutoCutter) SelectCutterInList();
  if (const TCutter* cutter = CutterOfText(ComboBoxF, Cutters)) Plane->CutterDiameter = cutter->Durchmesser;
  // Needs the new lengths and cutter, and comes before drawing and Check so that both see the
  // recalculated plane.
  Plane->Recalc();
  Preview->Changed();
  PaintBox->update();
  ShowControls();
  Check();
}

void TEditPlaneDlg::ShowControls() {
  if (!Ready) return;
  const uint8_t code = Plane->Shape;
  auto show = [](std::initializer_list<QWidget*> widgets, bool visible) {
    for (QWidget* w : widgets) w->setVisible(visible);
  };
  // Height and depth are shown for every shape. Of the ring shapes, 17 has an outer width but no
  // inner one, 18 an inner width but no outer one, and 19 has both.
  GroupBoxInnen->setVisible(code > 1);
  show({CalcBBtn, EditB, LabelB, LabelBE}, IsOneOf(code, {1, 17, 19}));
  show({CalcRBtn, EditR, LabelR, LabelRE}, IsOneOf(code, {1, 18, 19}));
  show({CalcWBtn, EditW, LabelW, LabelWE}, IsOneOf(code, {1, 17, 18, 19}));
  show({CalcIBBtn, EditIB, LabelIB, LabelIBE}, IsOneOf(code, {18, 19}));
  ComboBoxF->setEnabled(!CheckAutoF->isChecked());
}

void TEditPlaneDlg::Check() {
  const uint8_t code = Plane->Shape;
  // Widened to 64 bits so that doubling the radius or the cutter diameter cannot overflow.
  const int64_t h = Plane->Height, w = Plane->Width, ih = Plane->InnerHeight, iw = Plane->InnerWidth;
  const int64_t r2 = 2 * int64_t{Plane->CornerRadius}, c = Plane->CutterDiameter;
  const bool plain = code == TPlane::ShapeCircle || code == TPlane::ShapeRectangle;
  // The sides that the corner radius is tested against: a plain shape's own, otherwise those of
  // the inner area.
  const int64_t hp = plain ? h : ih, wp = plain ? w : iw;
  // The rules run from weakest to strongest: a later failure overwrites the key, so just one
  // message remains.
  const char* key = nullptr;  // the last failing rule's
  if (Plane->GetInnerGap() < c) key = "ErrEckenDis";
  if (IsOneOf(code, {1, 18, 19})) {
    // Two corner radii have to fit into a side: a radius of 5000 needs at least 10000 micrometres,
    // and 8000 fails.
    if (hp < r2) key = "ErrRHeight";
    if (wp < r2) key = "ErrRWidth";
  }
  // The cutter must pass on both sides of the inner area. With a height of 50000 and a cutter of
  // 3000, an inner height of 44000 passes and 44001 fails.
  if (!plain && h - 2 * c < ih) key = "ErrIHeight";
  if (code == 19 && w - 2 * c < iw) key = "ErrIWidth";
  // Shape 18 has no outer width of its own, so its inner width is measured against the height.
  if (code == 18 && h - 2 * c < iw) key = "ErrIWidth";
  if (h < c) key = "ErrHeight";
  if (w < c) key = "ErrWidth";
  // A pocket through the panel or deeper cannot be milled; the thickness is told in the
  // dialog's unit.
  std::string text;
  if (!TPlane::DepthFits(Plane->Depth, Thickness)) {
    const int unit = Plane->Unit == UnitInch ? UnitInch : UnitMillimetre;
    // Formatted with as many decimals as the fields show: 3000 micrometres read 3.00 in
    // millimetres and 0.1181 in inches.
    const std::string thickness = platform::FormatFloat(TNumberEdit::UnitDecimals(unit) == 4 ? "0.0000" : "0.00",
                                                        MicronsToUnit(unit, Thickness), ShownNumberSeparators());
    text = QText("ErrDepth").arg(QString::fromStdString(thickness), ComboBoxE->currentText()).toStdString();
    // Drops the key of any rule above, which would replace the depth message further down. Only
    // the two tests that follow can still do so.
    key = nullptr;
  }
  // Without a listed cutter or a known shape the rules above measured nothing real.
  if (!CutterOfText(ComboBoxF, Cutters)) key = "ErrNoCutter";
  if (!TPlane::IsKnownShape(code)) key = "ErrForm";
  // These texts are shared with the rectangular hole dialog; ErrDepth alone is kept in this file's
  // table.
  if (key) text = TEditRectHoleDlg::MessageText(key);
  const bool error = !text.empty();
  ShowCheckText(text, error);
  LabelPreErr->setVisible(error);
}

// ---- Handlers ----------------------------------------------------------------------------

void TEditPlaneDlg::FormShow() {
  // Cleared before anything is written, because the check boxes and number fields signal each
  // value set below.
  Ready = false;
  if (!Element) return;
  CopyValues(*Plane, *Element);
  CheckAutoF->setChecked(Plane->AutoCutter);
  CheckBack->setChecked((Plane->Flags & TElement::FlagBackSide) != 0);
  const int unit = Plane->Unit == UnitInch ? UnitInch : UnitMillimetre;
  ShowIndex(ComboBoxE, unit);
  WriteControls(unit);
  EditW->SetNumber(Plane->GetAngle() * 0.001);
  EditH->setFocus();
  EditH->selectAll();
  // An unlisted shape gives -1, so no row is selected and ReadControls leaves the shape code as it
  // is.
  ShowIndex(ComboBoxForm, ShapeIndex(Plane->Shape));
  Ready = true;
  // Every field must be filled by now, since UpdateAll begins by reading them all back into the
  // plane. It then picks the cutter and shows the first check result.
  UpdateAll();
}

void TEditPlaneDlg::ComboBoxFormChange() { UpdateAll(); }

void TEditPlaneDlg::EditChange() { UpdateAll(); }

void TEditPlaneDlg::ComboBoxEChange() {
  if (!Ready) return;
  // Reads in the old unit before WriteControls sets the new one: 25.4 mm becomes 25400
  // micrometres, then 1 inch.
  ReadControls();
  WriteControls(ComboBoxE->currentIndex() == 1 ? UnitInch : UnitMillimetre);
  Check();  // a message that names a length names it in the new unit
}

void TEditPlaneDlg::FormClose() {
  // Has to come before Ready is cleared, or ReadControls would return without reading.
  ReadControls();
  Ready = false;
}

void TEditPlaneDlg::OKBtnClick() {
  // Picks up the fields once more; the cutter diameter is the one the last UpdateAll stored in the
  // working plane.
  ReadControls();
  CopyValues(*Element, *Plane);
  // CopyValues only transfers the inputs, so what the element derives from them is brought up to
  // date here.
  Element->Recalc();
}
