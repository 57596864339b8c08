/*
 * Edits a rectangular hole through a working copy, RectHole, so that Element stays untouched until
 * OKBtnClick writes the values back. FormShow copies Element into RectHole and fills the controls.
 * Edits of the lengths or the cutter then run Check, which reads the controls back, settles the
 * cutter and shows one error text or none. Lengths are read in the unit held by RectHole->Unit, so
 * that field has to match what the controls show. Ready is false while code fills the controls and
 * keeps EditChange from checking half-filled values.
 */
#include "designer/Dialogs/Elements/EditRectHoleDlg.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <array>

#include "designer/Dialogs/Common/CutterCombo.h"
#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Sprachen/Sprachen.h"
#include "panel/elements/Units.h"
#include "panel/files/Cutters.h"
#include "platform/core/rounding.h"

namespace {

// Built on the first call and then kept, so MessageText can serve the texts without a dialog
// having been created.
const TTranslation& Texts() {
  static const TTranslation texts("EditRectHoleDlg", {
      {"EditRectHoleDlg", "Eigenschaften des rechteckigen Durchbruchs", "Rectangular Thru-Hole Properties"},
      {"LabelH", "H&öhe:", "H&eight:"},
      {"LabelB", "&Breite:", "&Width:"},
      {"LabelR", "&Eckenradius:", "Corner &Radius"},
      {"LabelW", "Dreh&winkel:", "&Angle:"},
      {"LabelWE", "Grad", "Degree"},
      {"LabelF", "Werk&zeug:", "&Tool"},
      {"CheckAutoF", "Automatisch auwählen", "Automatic Selection"},
      {"ErrHeight",
       "Fehler: Die angegebene Höhe ist zu klein (Höhe < Fräserdurchmesser).\r\n"
       "Bitte geben Sie eine größere an oder wählen Sie ein kleiners Werkzeug.",
       "Error: The given height is too small (height < cutter diameter).\r\n"
       "Please give a bigger one or choose a smaller cutter."},
      {"ErrWidth",
       "Fehler: Die angegebene Breite ist zu klein (Breite < Fräserdurchmesser).\r\n"
       "Bitte geben Sie eine größere an oder wählen Sie ein kleiners Werkzeug.",
       "Error: The given width is too small (width < cutter diameter).\r\n"
       "Please give a bigger one or choose a smaller cutter."},
      {"ErrRHeight",
       "Fehler: Der Eckenradius ist zu groß (2*Eckenradius > Höhe).\r\n"
       "Bitte geben Sie einen kleineren Eckenradius oder eine größere Höhe an.",
       "Error: The corner radius is too big (2*corner radius > height)\r\n"
       "Please give a smaller corner radius or a bigger height."},
      {"ErrRWidth",
       "Fehler: Der Eckenradius ist zu groß (2*Eckenradius > Breite).\r\n"
       "Bitte geben Sie einen kleineren Eckenradius oder eine größere Breite an.",
       "Error: The corner radius is too big (2*corner radius > width)\r\n"
       "Please give a smaller corner radius or a bigger width."},
      {"ErrIHeight", "Fehler: Die Höhe der Innenfläche ist zu groß (Höhe innen > Höhe - 2*Fräserdurchmesser)",
       "Error: The heigth of the interior area it too big (inner height > height - 2*cutter diameter)"},
      {"ErrIWidth", "Fehler: Die Breite der Innenfläche ist zu groß (Breite innen > Breite - 2*Fräserdurchmesser)",
       "Error: The width of the interior area it too big (inner width > width - 2*cutter diameter)"},
      {"ErrEckenDis",
       "Fehler: Der Abstand der Ecken der Innenkante zur Außenkante ist zu klein.\r\n"
       "Bitte wählen Sie ein kleineres Werkzeug oder vergrößern Sie den Eckenradius",
       "Error: The distance of the corner of the inner edge to the outer edge is too small.\r\n"
       "Please choose a smaller tool or increase the corner radius."},
      {"ErrNoCutter", "Fehler: Es ist kein Fräser ausgewählt, der in der Werkzeugliste steht.",
       "Error: No cutter of the tool list is chosen."},
      {"ErrForm", "Fehler: Unbekannte Flächenform. Bitte wählen Sie eine Flächenform aus.",
       "Error: Unknown shape. Please choose a shape."},
  });
  return texts;
}

// Pairs each length field with the member it edits. ReadControls and WriteControls both go through
// this one table, so reading and writing cannot drift apart. The angle is left out because it does
// not depend on the length unit.
std::array<TLengthField<TRectHole>, 3> Lengths(const TEditRectHoleDlg& d) {
  return {{{d.EditH, &TRectHole::Height}, {d.EditB, &TRectHole::Width}, {d.EditR, &TRectHole::CornerRadius}}};
}

}  // namespace

std::string TEditRectHoleDlg::MessageText(const char* key) { return Texts().GetText(key); }

TEditRectHoleDlg::TEditRectHoleDlg(TPrompts& prompts, QWidget* parent)
    : TElementDialog<TRectHole>(prompts, Texts(), "EditRectHoleDlg", kHelpContext, parent),
      RectHole(std::make_unique<TRectHole>(nullptr)) {
  // Gives ReadControls a defined unit before FormShow copies the one of Element.
  RectHole->Unit = UnitMillimetre;
  BuildControls();
  Ready = false;
  Translate();
}

TEditRectHoleDlg::~TEditRectHoleDlg() = default;

void TEditRectHoleDlg::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  auto field = [](const char* name, double min, double max) {
    auto* f = new TNumberEdit(name);
    // These limits count in the shown unit. WriteControls lowers the minimum of height and width
    // when the unit is inch.
    f->setRange(min, max);
    return f;
  };
  EditH = field("EditH", 1, 10000);
  EditB = field("EditB", 1, 10000);
  EditR = field("EditR", 0, 10000);
  EditW = field("EditW", -360, 360);
  // Two decimals and an arrow step of 15 degrees.
  EditW->SetFormat(2, 15);
  CalcHBtn = MakeCalcButton("CalcHBtn", EditH);
  CalcBBtn = MakeCalcButton("CalcBBtn", EditB);
  CalcRBtn = MakeCalcButton("CalcRBtn", EditR);
  CalcWBtn = MakeCalcButton("CalcWBtn", EditW);
  ComboBoxE = MakeUnitCombo("ComboBoxE");
  LabelBE = MakeLabel("LabelBE");
  LabelRE = MakeLabel("LabelRE");
  AddUnitLabel(LabelBE);
  AddUnitLabel(LabelRE);
  const struct {
    const char* Label;
    TNumberEdit* Field;
    QToolButton* Calc;
    QWidget* After;
  } rows[] = {{"LabelH", EditH, CalcHBtn, ComboBoxE},
              {"LabelB", EditB, CalcBBtn, LabelBE},
              {"LabelR", EditR, CalcRBtn, LabelRE},
              {"LabelW", EditW, CalcWBtn, MakeLabel("LabelWE")}};
  int r = 0;
  for (const auto& row : rows) {
    grid->addWidget(MakeLabel(row.Label, row.Field), r, 0);
    grid->addWidget(row.Field, r, 1);
    grid->addWidget(row.Calc, r, 2);
    grid->addWidget(row.After, r++, 3);
  }
  ComboBoxF = new QComboBox;
  ComboBoxF->setObjectName(QStringLiteral("ComboBoxF"));
  CheckAutoF = MakeCheck("CheckAutoF");
  grid->addWidget(MakeLabel("LabelF", ComboBoxF), r, 0);
  grid->addWidget(ComboBoxF, r++, 1, 1, 3);
  grid->addWidget(CheckAutoF, r++, 1, 1, 3);
  grid->setColumnStretch(1, 1);
  layout->addWidget(MakeErrorLabel());
  layout->addLayout(MakeButtonRow());

  // activated reports choices by the user only, so Check can select an entry in this list without
  // calling itself again. The connections come last because setRange above can already change a
  // field's text.
  connect(ComboBoxF, &QComboBox::activated, this, Handler([this] { EditChange(); }));
  // textChanged also fires when code sets a number, hence the Ready test in EditChange. EditW is
  // not connected, as the angle plays no part in the check; ReadControls picks it up later.
  for (TNumberEdit* f : {EditH, EditB, EditR})
    connect(f, &QDoubleSpinBox::textChanged, this, Handler([this] { EditChange(); }));
  connect(CheckAutoF, &QCheckBox::toggled, this, Handler([this] { CheckAutoFClick(); }));
  connect(ComboBoxE, &QComboBox::activated, this, Handler([this] { ComboBoxEChange(); }));
}

void TEditRectHoleDlg::ReadControls() {
  // The numbers are taken in RectHole->Unit, not in the unit ComboBoxE shows. After a change of
  // unit this must therefore run before WriteControls.
  ReadLengths<TRectHole>(Lengths(*this), *RectHole, RectHole->Unit);
  // The angle is kept in thousandths of a degree: 22.5 becomes 22500. Rounding keeps a product
  // just below a whole number from losing one.
  RectHole->SetAngle(platform::RoundHalfAway(EditW->Number() * 1000));
}

void TEditRectHoleDlg::WriteControls(int unit) {
  // Changing the minimum or a number fires textChanged; with Ready true, Check would read a mix of
  // old and new units.
  Ready = false;
  const bool inch = unit == UnitInch;
  // Has to precede the numbers: a 10 mm side is about 0.39 inch, which a minimum of 1 would push
  // up to 1 inch.
  for (TNumberEdit* f : {EditH, EditB}) f->setMinimum(inch ? 0.05 : 1);
  WriteLengths<TRectHole>(Lengths(*this), *RectHole, unit);
  // From here on ReadControls takes the shown numbers in the new unit.
  RectHole->Unit = static_cast<uint8_t>(unit);
  ShowUnitLabels(ComboBoxE);
  // Ready ends up true whatever it was before, so a caller that still has controls to fill must
  // clear it again.
  Ready = true;
}

void TEditRectHoleDlg::SelectCutterInList() {
  // A negative index means that no cutter fits, and the list keeps its entry. Otherwise the entry
  // is found by the cutter's name, not by using the table index as a list position.
  const int index = RectHole->SelectCutter(Cutters);
  if (index >= 0) SelectCutterByName(ComboBoxF, Cutters->GetCutter(index));
}

void TEditRectHoleDlg::Check() {
  ShowCheckText({}, false);
  // The order matters: the automatic choice needs the current lengths, and the geometry test needs
  // the diameter of the cutter that is then shown.
  ReadControls();
  if (RectHole->AutoCutter) SelectCutterInList();
  // Manual and automatic choice meet here: either way the cutter is looked up from the text in the
  // list.
  const TCutter* cutter = CutterOfText(ComboBoxF, Cutters, true);
  if (cutter) RectHole->CutterDiameter = cutter->Durchmesser;
  const char* key = nullptr;
  switch (RectHole->CheckGeometry(Cutters)) {
    case TRectHole::CheckHeightBelowCorners: key = "ErrRHeight"; break;
    case TRectHole::CheckWidthBelowCorners: key = "ErrRWidth"; break;
    case TRectHole::CheckHeightBelowCutter: key = "ErrHeight"; break;
    case TRectHole::CheckWidthBelowCutter: key = "ErrWidth"; break;
    default: break;
  }
  // Replaces a geometry message, because without a cutter the geometry was tested with the
  // diameter left from before.
  if (!cutter) key = "ErrNoCutter";
  ShowCheckKey(key, key != nullptr);
  ComboBoxF->setEnabled(!RectHole->AutoCutter);
}

void TEditRectHoleDlg::FormShow() {
  Ready = false;
  // Without an Element nothing is filled, and Ready stays false so that EditChange and
  // ComboBoxEChange do nothing.
  if (!Element) return;
  // CutterDiameter is not copied along; Check takes it from the cutter the list shows.
  RectHole->Height = Element->Height;
  RectHole->Width = Element->Width;
  RectHole->CornerRadius = Element->CornerRadius;
  RectHole->Unit = Element->Unit;
  RectHole->SetAngle(Element->GetAngle());
  RectHole->AutoCutter = Element->AutoCutter;
  // A stored unit other than inch is shown as millimetres.
  const int unit = RectHole->Unit == UnitInch ? UnitInch : UnitMillimetre;
  ShowIndex(ComboBoxE, unit);
  WriteControls(unit);
  // WriteControls has just set Ready to true, but the angle and the check box are still to come.
  Ready = false;
  EditW->SetNumber(RectHole->GetAngle() * 0.001);
  {
    // The check below runs whether or not the box changes.
    const QSignalBlocker block(CheckAutoF);
    CheckAutoF->setChecked(RectHole->AutoCutter);
  }
  Ready = true;
  // Called directly because the blocked signal cannot do it. This gives one check of the finished
  // form and sets whether the cutter list is enabled.
  CheckAutoFClick();
  EditB->setFocus();
  EditB->selectAll();
}

void TEditRectHoleDlg::EditChange() {
  if (Ready) Check();
}

void TEditRectHoleDlg::CheckAutoFClick() {
  // After unticking, the list keeps the cutter that was last chosen automatically and becomes
  // selectable again.
  RectHole->AutoCutter = CheckAutoF->isChecked();
  Check();
}

void TEditRectHoleDlg::ComboBoxEChange() {
  if (!Ready) return;
  // Takes the numbers in the old unit first; WriteControls then shows the same lengths in the new
  // one, for example 25.4 mm as 1 inch.
  ReadControls();
  WriteControls(ComboBoxE->currentIndex() == 1 ? UnitInch : UnitMillimetre);
}

void TEditRectHoleDlg::FormClose() {
  ReadControls();
  Ready = false;
}

void TEditRectHoleDlg::OKBtnClick() {
  // Needed because a change of the angle alone runs no handler.
  ReadControls();
  Element->Height = RectHole->Height;
  Element->Width = RectHole->Width;
  Element->CornerRadius = RectHole->CornerRadius;
  Element->Unit = RectHole->Unit;
  Element->SetAngle(platform::RoundHalfAway(EditW->Number() * 1000));
  // The diameter and the automatic flag are those the last Check worked with.
  Element->CutterDiameter = RectHole->CutterDiameter;
  Element->AutoCutter = RectHole->AutoCutter;
}
