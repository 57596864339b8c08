/*
 * Edits a D-hole on a private copy that belongs to the preview document, so the real element stays
 * unchanged until OK. Showing the dialog copies the element's values into the copy and the
 * controls. After that, user changes run through one update that reads the controls, settles the
 * cutter, recalculates, repaints and checks. The Ready flag ties this together: while it is down
 * the update does nothing, so code can fill controls without setting it off. The caller must set
 * the element and the cutter table before the show.
 */
#include "designer/Dialogs/Elements/EditDHoleDlg.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <array>
#include <cstdint>
#include <cstdlib>

#include "designer/Dialogs/Common/CutterCombo.h"
#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Dialogs/Common/PaintBox.h"
#include "designer/Sprachen/Sprachen.h"
#include "panel/document/Platte.h"
#include "panel/files/Cutters.h"
#include "platform/core/rounding.h"

namespace {

// Built once on the first call. Each row is a key, the German text and the English text; most keys
// equal the object name of the control they label, and the others are fetched by key for messages.
// An ampersand marks the shortcut letter.
const TTranslation& Texts() {
  static const TTranslation texts("EditDHoleDlg", {
      {"EditDHoleDlg", "Eigenschaften der D-Bohrung", "D-Hole properties"},
      {"NoFittingCutter", "Kann passenden Fräser...", "Cannot find a fitting cutter..."},
      {"LabelD", "&Durchmesser:", "&Diameter:"},
      {"LabelB", "&Breite:", "&Width:"},
      {"LabelW", "Dreh&winkel:", "Rotation &angle:"},
      {"LabelWE", "Grad", "Degree"},
      {"RadioEinfach", "&Einfach", "&Single"},
      {"RadioDoppelt", "Do&ppelt", "Dou&ble"},
      {"LabelF", "Werk&zeug:", "&Tool:"},
      {"CheckAutoF", "Automatisch auswählen", "auto&matic Selection"},
      {"LabelPreview", "Vorschau:", "Preview:"},
      {"WarnWide",
       "Warnung: Die Breite ist größer als der Druchmesser. Das Ergebnis ist eine normale Bohrung.",
       "Warning: The width is bigger as the diameter. The result is a normal drilling."},
      {"ErrDia",
       "Fehler: Der angegebene Durchmesser ist zu klein (Durchmesser < Fräserdurchmesser).\n"
       "Bitte geben Sie einen größeren an oder wählen Sie ein kleineres Werkzeug.",
       "Error: The given diameter is too small (diameter < cutter diameter).\n"
       "Please give a bigger one or choose a smaller cutter."},
      {"ErrWidth",
       "Fehler: Die angegebene Breite ist zu klein (Breite < Fräserdurchmesser).\n"
       "Bitte geben Sie eine größere an oder wählen Sie ein kleineres Werkzeug.",
       "Error: The given width is too small (width < cutter diameter).\n"
       "Please give a bigger one or choose a smaller cutter."},
      {"ErrNoCutter", "Fehler: Es ist kein Fräser für die D-Bohrung vorhanden.",
       "Error: There is no cutter for the D-hole."},
  });
  return texts;
}

// Pairs each length field with its member for both ReadLengths and WriteLengths, so a length added
// here travels in both directions. The angle has no length unit and is handled separately.
std::array<TLengthField<TDHole>, 2> Lengths(const TEditDHoleDlg& d) {
  return {{{d.EditD, &TDHole::Diameter}, {d.EditB, &TDHole::FlatDistance}}};
}


}  // namespace

TEditDHoleDlg::TEditDHoleDlg(TPrompts& prompts, QWidget* parent)
    : TElementDialog<TDHole>(prompts, Texts(), "EditDHoleDlg", kHelpContext, parent),
      Preview(std::make_unique<TPlatte>()) {
  // The working hole lives in the preview document, which must therefore exist first; the raw
  // pointer is valid as long as Preview is.
  DHole = MakeWorkingElement<TDHole>(*Preview);
  BuildControls();
  Translate();
}

TEditDHoleDlg::~TEditDHoleDlg() {
  // The preview box paints the document: it goes first.
  PaintBox->SetDocument(nullptr);
}

void TEditDHoleDlg::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  layout->addLayout(columns);
  auto* grid = new QGridLayout;
  columns->addLayout(grid);

  EditD = new TNumberEdit("EditD");
  EditB = new TNumberEdit("EditB");
  // The upper limit is the same number in either unit, while WriteControls resets the lower one
  // whenever the unit changes.
  for (TNumberEdit* field : {EditD, EditB}) field->setRange(1, 10000);
  EditW = new TNumberEdit("EditW");
  EditW->setRange(-360, 360);
  EditW->SetFormat(2, 15);
  CalcDBtn = MakeCalcButton("CalcDBtn", EditD);
  CalcBBtn = MakeCalcButton("CalcBBtn", EditB);
  CalcWBtn = MakeCalcButton("CalcWBtn", EditW);
  ComboBoxE = MakeUnitCombo("ComboBoxE");
  LabelBE = MakeLabel("LabelBE", nullptr);
  AddUnitLabel(LabelBE);
  grid->addWidget(MakeLabel("LabelD", EditD), 0, 0);
  grid->addWidget(EditD, 0, 1);
  grid->addWidget(CalcDBtn, 0, 2);
  grid->addWidget(ComboBoxE, 0, 3);
  grid->addWidget(MakeLabel("LabelB", EditB), 1, 0);
  grid->addWidget(EditB, 1, 1);
  grid->addWidget(CalcBBtn, 1, 2);
  grid->addWidget(LabelBE, 1, 3);
  grid->addWidget(MakeLabel("LabelW", EditW), 2, 0);
  grid->addWidget(EditW, 2, 1);
  grid->addWidget(CalcWBtn, 2, 2);
  grid->addWidget(MakeLabel("LabelWE", nullptr), 2, 3);
  RadioEinfach = new QRadioButton;
  RadioEinfach->setObjectName(QStringLiteral("RadioEinfach"));
  RadioDoppelt = new QRadioButton;
  RadioDoppelt->setObjectName(QStringLiteral("RadioDoppelt"));
  auto* radios = new QHBoxLayout;
  radios->addWidget(RadioEinfach);
  radios->addWidget(RadioDoppelt);
  radios->addStretch(1);
  grid->addLayout(radios, 3, 1, 1, 3);
  ComboBoxF = new QComboBox;
  ComboBoxF->setObjectName(QStringLiteral("ComboBoxF"));
  CheckAutoF = MakeCheck("CheckAutoF");
  grid->addWidget(MakeLabel("LabelF", ComboBoxF), 4, 0);
  grid->addWidget(ComboBoxF, 4, 1, 1, 3);
  grid->addWidget(CheckAutoF, 5, 1, 1, 3);
  grid->setRowStretch(6, 1);

  PaintBox = new TPreviewBox("PaintBox", Preview.get());
  columns->addLayout(MakePictureColumn("LabelPreview", PaintBox, 180, &Panel1), 1);

  layout->addWidget(MakeErrorLabel());
  layout->addLayout(MakeButtonRow());

  connect(EditD, &QDoubleSpinBox::textChanged, this, Handler([this] { EditDChange(); }));
  connect(EditB, &QDoubleSpinBox::textChanged, this, Handler([this] { EditBChange(); }));
  connect(EditW, &QDoubleSpinBox::textChanged, this, Handler([this] { EditWChange(); }));
  // The clicked signal comes from the user only, so setting a radio button in FormShow starts no
  // update, and a switch between the two runs the handler once rather than once per button.
  for (QRadioButton* radio : {RadioEinfach, RadioDoppelt})
    connect(radio, &QRadioButton::clicked, this, Handler([this] { RadioClick(); }));
  connect(ComboBoxF, &QComboBox::activated, this, Handler([this] { ComboBoxFChange(); }));
  // Unlike activated and clicked, toggled also fires when code sets the box; the lowered Ready
  // flag is what keeps FormShow's setChecked from starting an update.
  connect(CheckAutoF, &QCheckBox::toggled, this, Handler([this] { ComboBoxFChange(); }));
  connect(ComboBoxE, &QComboBox::activated, this, Handler([this] { ComboBoxEChange(); }));
}

void TEditDHoleDlg::Translate() {
  TElementDlg::Translate();
  // The check line holds a text in the old language, so the check is run again to write it anew.
  // Before the dialog is filled there is nothing to check.
  if (Ready) Check();
}

// Reads in the working hole's own unit, not the combo's. ComboBoxEChange depends on this: right
// after the user picks another unit, the fields still hold numbers in the previous one.
void TEditDHoleDlg::ReadControls() { ReadLengths<TDHole>(Lengths(*this), *DHole, DHole->Unit); }

void TEditDHoleDlg::WriteControls(int unit) {
  const TReadyGuard guard(Ready);
  const double minimum = unit == UnitInch ? 0.05 : 1;
  // The minimum has to change before the values are written. Going from millimetres to inches,
  // 12.7 mm is written as 0.5, which the old minimum of 1 would raise to 1.
  for (TNumberEdit* field : {EditD, EditB}) field->setMinimum(minimum);
  WriteLengths<TDHole>(Lengths(*this), *DHole, unit);
  DHole->Unit = static_cast<uint8_t>(unit);
  ShowUnitLabels(ComboBoxE);
}

void TEditDHoleDlg::FormShow() {
  Ready = false;
  // Without an element the dialog stays empty and Ready stays down, so the handlers do nothing.
  if (!Element) return;
  // 1. The milling cutters; the entry nearest to the element's cutter.
  ListCutters(ComboBoxF, Cutters, kCutterMilling);
  int nearest = -1;
  int64_t nearestDifference = INT64_MAX;
  for (int row = 0; row < ComboBoxF->count(); ++row) {
    const int64_t difference =
        std::llabs(int64_t{Cutters->GetCutter(ComboBoxF->itemData(row).toInt())->Durchmesser} - Element->CutterDiameter);
    // The strict comparison keeps the first of two equally near cutters. For an element cutter of
    // 2400 and a list of 2000 and 3000, the differences are 400 and 600, so 2000 is chosen and the
    // message below appears. With an empty list the difference keeps its start value and the
    // message appears too.
    if (difference < nearestDifference) {
      nearestDifference = difference;
      nearest = row;
    }
  }
  ShowIndex(ComboBoxF, nearest);
  if (nearestDifference != 0) ShowMessage(Text("NoFittingCutter"));
  // 2.-3. The element's values.
  DHole->Diameter = Element->Diameter;
  DHole->FlatDistance = Element->FlatDistance;
  DHole->SetAngle(Element->Angle);
  DHole->TwoFlats = Element->TwoFlats;
  DHole->AutoCutter = Element->AutoCutter;
  DHole->CutterDiameter = Element->CutterDiameter;
  CheckAutoF->setChecked(Element->AutoCutter);
  // Whatever is not inch counts as millimetre. The unit value also serves as the row of the unit
  // combo.
  const int unit = Element->Unit == UnitInch ? UnitInch : UnitMillimetre;
  ShowIndex(ComboBoxE, unit);
  WriteControls(unit);
  EditW->SetNumber(DHole->Angle * 0.001);
  (DHole->TwoFlats ? RadioDoppelt : RadioEinfach)->setChecked(true);
  // 4.
  Ready = true;
  UpdateAll();
  EditD->setFocus();
  EditD->selectAll();
}

void TEditDHoleDlg::SelectCutterInList() {
  SelectCutterEntry(ComboBoxF, DHole->SelectCutter(Cutters));
}

void TEditDHoleDlg::UpdateAll() {
  if (!Ready) return;
  ReadControls();
  // Angles are held in thousandths of a degree: 12.5 becomes 12500.
  DHole->SetAngle(platform::RoundHalfAway(EditW->Number() * 1000));
  DHole->TwoFlats = RadioDoppelt->isChecked();
  DHole->AutoCutter = CheckAutoF->isChecked();
  ComboBoxF->setEnabled(!DHole->AutoCutter);
  // Runs after the lengths and flats are read, because the working hole chooses from the values it
  // holds at that moment. The next line then takes the diameter from the list, whether the entry
  // was picked by hand or automatically; without an entry the previous diameter stays.
  if (DHole->AutoCutter) SelectCutterInList();
  if (const TCutter* cutter = SelectedCutter(ComboBoxF, Cutters)) DHole->CutterDiameter = cutter->Durchmesser;
  DHole->Recalc();
  Preview->Changed();
  PaintBox->update();
  Check();
}

void TEditDHoleDlg::Check() {
  const char* key = nullptr;
  bool error = false;
  // The tests run from weakest to strongest and the last hit wins. With a cutter of 3000, a
  // diameter of 2000 and a width of 2500, the width warning is set first, then replaced by the
  // diameter error and finally by the width error, which is the one shown.
  const int64_t c = DHole->CutterDiameter;
  if (DHole->FlatDistance >= DHole->Diameter) key = "WarnWide";
  if (DHole->Diameter < c) key = "ErrDia", error = true;
  if (DHole->FlatDistance < c) key = "ErrWidth", error = true;
  // Without a listed cutter there is nothing to mill the flats with.
  if (!SelectedCutter(ComboBoxF, Cutters)) key = "ErrNoCutter", error = true;
  ShowCheckKey(key, error);
}

void TEditDHoleDlg::EditDChange() { UpdateAll(); }
void TEditDHoleDlg::EditBChange() { UpdateAll(); }
void TEditDHoleDlg::EditWChange() { UpdateAll(); }
void TEditDHoleDlg::RadioClick() { UpdateAll(); }
void TEditDHoleDlg::ComboBoxFChange() { UpdateAll(); }

void TEditDHoleDlg::ComboBoxEChange() {
  if (!Ready) return;
  ReadControls();
  WriteControls(ComboBoxE->currentIndex() == 1 ? UnitInch : UnitMillimetre);
  // Reads the fields back in the new unit, so that the working lengths match what is now shown,
  // including a value raised to the new minimum: a width of 1 mm lies below 0.05 inch, which is
  // 1.27 mm.
  ReadControls();
  UpdateAll();
}

// Copies field by field from the working hole, which the last UpdateAll left up to date, and
// recalculates here because the edit event does not.
void TEditDHoleDlg::OKBtnClick() {
  Element->Diameter = DHole->Diameter;
  Element->FlatDistance = DHole->FlatDistance;
  Element->SetAngle(DHole->Angle);
  Element->TwoFlats = DHole->TwoFlats;
  Element->AutoCutter = DHole->AutoCutter;
  Element->CutterDiameter = DHole->CutterDiameter;
  // The unit the user chose stays with the element.
  Element->Unit = DHole->Unit;
  Element->Recalc();
}
