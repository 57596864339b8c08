/*
 * Edits a hole through a working copy: FormShow copies the element into Hole and fills the
 * controls, and OKBtnClick reads them a last time and assigns Hole back. In between, handlers
 * derive countersink or thread values from the tables, show them with WriteControls and end in
 * UpdateControls, which reads the fields again, recalculates, repaints and checks. Values set in
 * Hole must therefore reach the fields before UpdateControls runs, or the old field text replaces
 * them. The countersink and thread kinds are exceptions, as ReadControls leaves them alone. Ready
 * is false while code fills the dialog and keeps the edit handlers quiet.
 */
#include "designer/Dialogs/Elements/EditHoleDlg.h"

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
#include <climits>
#include <cstdlib>

#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Dialogs/Common/PaintBox.h"
#include "designer/Sprachen/Sprachen.h"
#include "panel/elements/HoleTables.h"
#include "panel/elements/Units.h"
#include "panel/files/PanelServices.h"
#include "platform/core/codepage.h"
#include "platform/core/rounding.h"

namespace {

// Built on the first call and kept for the program's run. The keys are shared with the code below:
// control names given to MakeLabel and MakeCheck, message keys used by ShowCheck, and Senk1, Gew1
// and so on, which Translate builds from the kind number. A further kind needs its numbered key
// here.
const TTranslation& Texts() {
  static const TTranslation texts("EditHoleDlg", {
      {"EditHoleDlg", "Eigenschaften der Bohrung", "Thru-hole Properties"},
      {"LabelD", "&Durchmesser:", "&Diameter"},
      {"LabelSenk", "&Senkung:", "Counter&sunk"},
      {"LabelGewinde", "&Gewinde:", "&Thread"},
      {"CheckBack", "Auf der Rückseite platzieren", "Place on backside"},
      {"CheckSack", "Sackloch", "Blind hole"},
      {"LabelT", "&Tiefe:", "Depth:"},
      {"GroupSenk", " Senkungsparameter ", " Sunk parameters"},
      {"LabelKDurch", "Kegeldurchmesser:", "Cone diameter"},
      {"LabelBDurch", "Bohrungsdurchmesser:", "Thru-Hole Diameter:"},
      {"LabelFlachT", "Senktiefe:", "Sink depth:"},
      {"LabelKWinkel", "Kegelwinkel:", "Cone angle:"},
      {"LabelKWE", "Grad", "Degree"},
      {"CheckFreiSenk", "&Freie Senkungs Parameter", "Free sunk parameters"},
      {"GroupGew", " Gewinde Parameter ", " Thread parameters"},
      {"LabelSteig", "Steigung:", "Thread Pitch:"},
      {"CheckFreiGew", "&Freie Gewinde Parameter", "Free thread parameters"},
      {"LabelSeite", "Seitenansicht:", "Side View:"},
      {"LabelPreErr", "Fehler!", "Error!"},
      {"SenkNone", "Keine", "None"},
      {"Senk1", "Für normale Senkkopfschrauben (DIN 74A)", "For standard countersunk screws (DIN 74A)"},
      {"Senk2", "Für Senkkopfschrauben mit Imbus (DIN 74B)", "For countersunk hexagon socket screws (DIN 74B)"},
      {"Senk3", "Für Senkblechschrauben (DIN 74C)", "For countersunk tapping screws (DIN 74C)"},
      {"Senk4", "Für Senknieten (DIN 661)", "For countersunk rivets (DIN 661)"},
      {"Senk5", "Für ANSI Senkschrauben 100° (B18.6.3-1972)", "For ANSI flat head screws 100° (B18.6.3-1972)"},
      {"Senk6", "Für ANSI Senkschrauben (B18.6.3-1972)", "For ANSI flat head screws (B18.6.3-1972)"},
      {"GewNone", "Keines", "None"},
      {"Gew1", "Metrisches Gewinde", "Metric Thread"},
      {"Gew2", "Metrisches Feingewinde", "Metric Thread Fine"},
      {"Gew3", "UNC (Unified Coarse)", "UNC (Unified Coarse)"},
      {"Gew4", "UNF (Unified Fine)", "UNF (Unified Fine)"},
      {"Gew5", "UNEF (Unified Extra Fine)", "UNEF (Unified Extra Fine)"},
      {"ErrDia",
       "Fehler: Der angegebene Durchmesser der Durchgangsbohrung ist zu klein. \nBitte geben Sie einen größeren an.",
       "Error: The Diameter is too small. Please specify a greater one."},
      {"SmallestBore", "Der kleinste mögliche Durchmesser ist %1 %2.", "The smallest possible diameter is %1 %2."},
      {"ErrThreadCutter", "Fehler: Die Gänge des Gewindes sind zu tief. Bitte verkleiner Sie die Steigung.",
       "Error: The pitch of the thread is too large. Please specify a smaller one."},
      {"ErrSunkAngle", "Fehler: Der Kegelwinkel der Senkung ist nicht im zulässigen Bereich (0°<=x<=180°)",
       "Error: The cone angle of the countersunk is out of range (0°<=x<=180°)"},
      {"ErrSunkFlach", "Fehler: Negative Flachsenkungen sind nicht möglich!",
       "Error: A negative sink depth is not possible!"},
      {"GewindeDurch", "Durchmesser wurde an das nächst mögliche Gewinde angpaßt!",
       "The diameter was adjusted to the next possible Thread!"},
  });
  return texts;
}

// The length fields and the hole members they show.
std::array<TLengthField<THole>, 6> Lengths(const TEditHoleDlg& d) {
  // ReadControls and WriteControls both use this list, so a length added here is converted in both
  // directions. The cone angle stays out because it has no length unit.
  return {{{d.EditD, &THole::Diameter},
           {d.EditSteig, &THole::Pitch},
           {d.EditKDurch, &THole::ConeDiameter},
           {d.EditBDurch, &THole::BoreDiameter},
           {d.EditFlachT, &THole::FlatDepth},
           {d.EditT, &THole::Depth}}};
}

// A combo box shows `index` without running its handlers (changes by code fire none).

QString RowName(const char* name) { return QString::fromStdString(platform::Utf8From1252(name)); }

}  // namespace

TEditHoleDlg::TEditHoleDlg(TPrompts& prompts, QWidget* parent)
    : TElementDialog<THole>(prompts, Texts(), "EditHoleDlg", kHelpContext, parent),
      Hole(std::make_unique<THole>(nullptr)) {
  Hole->Recalc();
  Hole->Unit = UnitMillimetre;
  BuildControls();
  // The back side is offered from access level 31 on; below it the flag stays as it was.
  CheckBack->setVisible(GlobalOptions.Admin >= 31);
  Translate();
}

TEditHoleDlg::~TEditHoleDlg() = default;

void TEditHoleDlg::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  layout->addLayout(columns);
  auto* left = new QGridLayout;
  columns->addLayout(left);

  auto length = [](const char* name, double max) {
    auto* field = new TNumberEdit(name);
    field->setRange(0, max);
    return field;
  };
  auto combo = [](const char* name) {
    auto* c = new QComboBox;
    c->setObjectName(QString::fromLatin1(name));
    return c;
  };

  EditD = length("EditD", 1000);
  ComboBoxDE = MakeUnitCombo("ComboBoxDE");
  CalcDBtn = MakeCalcButton("CalcDBtn", EditD);
  int row = 0;
  left->addWidget(MakeLabel("LabelD", EditD), row, 0);
  left->addWidget(EditD, row, 1);
  left->addWidget(CalcDBtn, row, 2);
  left->addWidget(ComboBoxDE, row, 3);
  ++row;
  CheckBack = MakeCheck("CheckBack");
  left->addWidget(CheckBack, row++, 0, 1, 4);

  ComboBoxSenk = combo("ComboBoxSenk");
  // The entries stay blank until Translate names them. Entry 0 means none and entry n is kind n,
  // hence one entry more than there are kinds; the handlers use the index directly as the kind.
  for (int i = 0; i <= kCountersinkKinds; ++i) ComboBoxSenk->addItem(QString());
  ComboSenkDurch = combo("ComboSenkDurch");
  left->addWidget(MakeLabel("LabelSenk", ComboBoxSenk), row, 0);
  left->addWidget(ComboBoxSenk, row++, 1, 1, 3);
  left->addWidget(ComboSenkDurch, row++, 1, 1, 3);

  ComboBoxGewinde = combo("ComboBoxGewinde");
  for (int i = 0; i <= kThreadKinds; ++i) ComboBoxGewinde->addItem(QString());
  ComboGewDurch = combo("ComboGewDurch");
  left->addWidget(MakeLabel("LabelGewinde", ComboBoxGewinde), row, 0);
  left->addWidget(ComboBoxGewinde, row++, 1, 1, 3);
  left->addWidget(ComboGewDurch, row++, 1, 1, 3);

  CheckSack = MakeCheck("CheckSack");
  EditT = length("EditT", 10000);
  LabelT = MakeLabel("LabelT", EditT);
  CalcTBtn = MakeCalcButton("CalcTBtn", EditT);
  LabelTE = MakeLabel("LabelTE", nullptr);
  left->addWidget(CheckSack, row++, 0, 1, 4);
  left->addWidget(LabelT, row, 0);
  left->addWidget(EditT, row, 1);
  left->addWidget(CalcTBtn, row, 2);
  left->addWidget(LabelTE, row++, 3);

  // Countersink and thread parameters share one place.
  auto* parameters = new QStackedLayout;
  // StackAll leaves the visibility of both groups to UpdateControls, which shows the one that fits
  // or neither. In the default mode the layout itself would keep one page in view.
  parameters->setStackingMode(QStackedLayout::StackAll);
  GroupSenk = new QGroupBox;
  GroupSenk->setObjectName(QStringLiteral("GroupSenk"));
  auto* senk = new QGridLayout(GroupSenk);
  EditKDurch = length("EditKDurch", 1000);
  EditBDurch = length("EditBDurch", 1000);
  EditFlachT = length("EditFlachT", 1000);
  // Negative depths and angles can be typed so that CheckGeometry can answer them with its own
  // message instead of the field refusing the input.
  EditFlachT->setMinimum(-1000);
  EditKWinkel = length("EditKWinkel", 1000);
  EditKWinkel->setMinimum(-1000);
  EditKWinkel->SetFormat(2, 15);
  LabelKDE = MakeLabel("LabelKDE", nullptr);
  LabelBDE = MakeLabel("LabelBDE", nullptr);
  LabelFTE = MakeLabel("LabelFTE", nullptr);
  CheckFreiSenk = MakeCheck("CheckFreiSenk");
  const struct {
    const char* Label;
    TNumberEdit* Field;
    QLabel* Unit;
  } senkRows[] = {{"LabelKDurch", EditKDurch, LabelKDE},
                  {"LabelBDurch", EditBDurch, LabelBDE},
                  {"LabelFlachT", EditFlachT, LabelFTE},
                  {"LabelKWinkel", EditKWinkel, MakeLabel("LabelKWE", nullptr)}};
  int r = 0;
  for (const auto& s : senkRows) {
    senk->addWidget(MakeLabel(s.Label, s.Field), r, 0);
    senk->addWidget(s.Field, r, 1);
    senk->addWidget(s.Unit, r++, 2);
  }
  senk->addWidget(CheckFreiSenk, r, 0, 1, 3);
  GroupGew = new QGroupBox;
  GroupGew->setObjectName(QStringLiteral("GroupGew"));
  auto* gew = new QGridLayout(GroupGew);
  EditSteig = length("EditSteig", 1000);
  LabelSTE = MakeLabel("LabelSTE", nullptr);
  CheckFreiGew = MakeCheck("CheckFreiGew");
  gew->addWidget(MakeLabel("LabelSteig", EditSteig), 0, 0);
  gew->addWidget(EditSteig, 0, 1);
  gew->addWidget(LabelSTE, 0, 2);
  gew->addWidget(CheckFreiGew, 1, 0, 1, 3);
  gew->setRowStretch(2, 1);
  parameters->addWidget(GroupSenk);
  parameters->addWidget(GroupGew);
  left->addLayout(parameters, row++, 0, 1, 4);
  left->setRowStretch(row, 1);
  for (QLabel* unit : {LabelKDE, LabelBDE, LabelFTE, LabelSTE, LabelTE}) AddUnitLabel(unit);

  // Side view, the error label lying over it.
  PaintBox = new TPaintBox("PaintBox");
  PaintBox->OnPaint = [this](platform::Canvas& canvas) { PaintBoxPaint(canvas); };
  columns->addLayout(
      MakePictureColumn("LabelSeite", MakePictureWithErrorLabel(PaintBox, &LabelPreErr), 240, &Panel1), 1);

  layout->addWidget(MakeErrorLabel());
  layout->addLayout(MakeButtonRow());

  // Change handlers; all return at once while the dialog fills its controls.
  for (TNumberEdit* field : {EditD, EditBDurch, EditKDurch, EditKWinkel, EditFlachT, EditSteig, EditT})
    connect(field, &QDoubleSpinBox::textChanged, this, Handler([this] { EditDChange(); }));
  for (QCheckBox* box : {CheckFreiSenk, CheckSack})
    connect(box, &QCheckBox::toggled, this, Handler([this] { EditDChange(); }));
  connect(CheckFreiGew, &QCheckBox::toggled, this, Handler([this] { CheckFreiGewClick(); }));
  connect(ComboBoxDE, &QComboBox::activated, this, Handler([this] { ComboBoxDEChange(); }));
  connect(ComboBoxSenk, &QComboBox::activated, this, Handler([this] { ComboBoxSenkChange(); }));
  connect(ComboSenkDurch, &QComboBox::activated, this, Handler([this] { ComboSenkDurchChange(); }));
  connect(ComboBoxGewinde, &QComboBox::activated, this, Handler([this] { ComboBoxGewindeChange(); }));
  connect(ComboGewDurch, &QComboBox::activated, this, Handler([this] { ComboGewDurchChange(); }));
}

void TEditHoleDlg::Translate() {
  TElementDlg::Translate();
  ComboBoxSenk->setItemText(0, QText("SenkNone"));
  for (int kind = 1; kind <= kCountersinkKinds; ++kind)
    ComboBoxSenk->setItemText(kind, QText(("Senk" + std::to_string(kind)).c_str()));
  ComboBoxGewinde->setItemText(0, QText("GewNone"));
  for (int kind = 1; kind <= kThreadKinds; ++kind)
    ComboBoxGewinde->setItemText(kind, QText(("Gew" + std::to_string(kind)).c_str()));
  if (Hole) ShowCheck();
}

// Takes the fields into Hole, reading lengths in the unit Hole still carries. A new unit must not
// be stored in Hole before this runs, or the displayed numbers would be converted wrongly: 1 shown
// in inches would become 1000 µm instead of 25400.
void TEditHoleDlg::ReadControls() {
  const int unit = Hole->Unit;
  ReadLengths<THole>(Lengths(*this), *Hole, unit);
  // The angle is kept in thousandths of a degree: 82.5 becomes 82500, and WriteControls turns it
  // back with 0.001. Rounding matters because the product may land just below the whole number.
  Hole->ConeAngle = platform::RoundHalfAway(EditKWinkel->Number() * 1000);
  Hole->FreeCountersink = CheckFreiSenk->isChecked();
  Hole->FreeThread = CheckFreiGew->isChecked();
  Hole->Blind = CheckSack->isChecked();
  if (CheckBack->isChecked()) Hole->Flags |= TElement::FlagBackSide;
  else Hole->Flags &= ~TElement::FlagBackSide;
}

void TEditHoleDlg::ShowDiameterLimits(int unit) {
  // The bore takes no diameter below the smallest milling cutter; the nominal diameter is
  // the bore itself or, with a thread, larger than its core. A countersink's screw may be
  // smaller than its bore.
  const int32_t smallest = THole::SmallestBore(Cutters);
  const double minimum = smallest > 0 ? MicronsToUnit(unit, smallest) : 0;
  const double nominal = Hole->CountersinkKind != 0 ? 0 : minimum;
  // An unchanged minimum is not set again, since UpdateControls comes here while the user is still
  // typing. A raised minimum makes Qt lift a smaller value to it.
  if (EditD->minimum() != nominal) EditD->setMinimum(nominal);
  if (EditBDurch->minimum() != minimum) EditBDurch->setMinimum(minimum);
}

void TEditHoleDlg::WriteControls(int unit) {
  {
    // Keeps Ready off for this block, so that half-written fields are not read back into Hole by
    // EditDChange.
    const TReadyGuard guard(Ready);
    // Limits go first: a 0.2 mm minimum left standing while inches are written would lift 0.1 inch
    // to 0.2.
    ShowDiameterLimits(unit);
    WriteLengths<THole>(Lengths(*this), *Hole, unit);
    EditKWinkel->SetNumber(Hole->ConeAngle * 0.001);
    CheckFreiSenk->setChecked(Hole->FreeCountersink);
    CheckFreiGew->setChecked(Hole->FreeThread);
    CheckBack->setChecked((Hole->Flags & TElement::FlagBackSide) != 0);
    CheckSack->setChecked(Hole->Blind);
    ShowUnitLabels(ComboBoxDE);
  }
  // Stored last, once the fields agree with it; until then Hole->Unit may still be the unit shown
  // before.
  Hole->Unit = static_cast<uint8_t>(unit);
}

void TEditHoleDlg::UpdateControls() {
  ReadControls();
  const bool countersink = Hole->CountersinkKind != 0;
  const bool thread = Hole->ThreadKind != 0;
  ShowDiameterLimits(Hole->Unit);
  // The box can be switched off while checked; ReadControls still reads it, so the back-side flag
  // survives a change to a plain hole and back.
  CheckBack->setEnabled(countersink || thread);
  // A table thread fixes the diameter, so it is chosen by row, and typing needs the free flag. A
  // countersink leaves the field open because its diameter picks the row.
  EditD->setEnabled(!thread || Hole->FreeThread);
  for (QWidget* w : std::initializer_list<QWidget*>{EditT, LabelT, CalcTBtn, LabelTE}) w->setVisible(Hole->Blind);
  GroupSenk->setVisible(countersink);
  GroupGew->setVisible(thread);
  for (TNumberEdit* w : {EditKDurch, EditBDurch, EditFlachT, EditKWinkel}) w->setEnabled(Hole->FreeCountersink);
  EditSteig->setEnabled(Hole->FreeThread);
  // Recalc comes before the check and the repaint so that both work on the values just read;
  // update() merely schedules the painting.
  Hole->Recalc();
  PaintBox->update();
  ShowCheck();
}

void TEditHoleDlg::ShowCheck() {
  const int result = Hole->CheckGeometry(Cutters);
  const char* key = nullptr;
  switch (result) {
    case THole::CheckNoMillingCutter: key = "ErrDia"; break;
    case THole::CheckNoThreadCutter: key = "ErrThreadCutter"; break;
    case THole::CheckConeAngle: key = "ErrSunkAngle"; break;
    case THole::CheckFlatDepth: key = "ErrSunkFlach"; break;
    default: break;
  }
  if (result == THole::CheckNoMillingCutter) {
    // The bore that is allowed, in the hole's unit.
    std::string text = Text("ErrDia");
    if (const int32_t smallest = THole::SmallestBore(Cutters); smallest > 0)
      text += " " + QText("SmallestBore")
                        .arg(QString::fromStdString(FormatMicrons(Hole->Unit, smallest, false)),
                             ComboBoxDE->currentText())
                        .toStdString();
    ShowCheckText(text, true);
  } else {
    ShowCheckKey(key, result < 0);
  }
  LabelPreErr->setVisible(result < 0);
}

// Order matters here: the fields are filled before the kind handlers run, because those end in
// UpdateControls and would otherwise read the values of the previous showing into Hole. The
// countersink comes before the thread, so in a hole carrying both kinds the countersink stays and
// the thread is cleared.
void TEditHoleDlg::FormShow() {
  Ready = false;
  if (!Element) return;
  Hole->Assign(Element);
  // An element without a unit counts as millimetres.
  const int unit = Hole->Unit == UnitInch ? UnitInch : UnitMillimetre;
  ShowIndex(ComboBoxDE, unit);
  WriteControls(unit);
  ShowIndex(ComboBoxSenk, Hole->CountersinkKind <= kCountersinkKinds ? Hole->CountersinkKind : 0);
  ComboBoxSenkChange();
  ShowIndex(ComboBoxGewinde, Hole->ThreadKind <= kThreadKinds ? Hole->ThreadKind : 0);
  ComboBoxGewindeChange();
  Ready = true;
  ShowCheck();
  UpdateControls();
  if (Hole->ThreadKind != 0) {
    ComboGewDurch->setFocus();
  } else {
    EditD->setFocus();
    EditD->selectAll();
  }
}

void TEditHoleDlg::ListCountersinkRows(int kind) {
  const QSignalBlocker block(ComboSenkDurch);
  ComboSenkDurch->clear();
  // A kind without a table leaves the list empty. No row is skipped, which lets
  // ComboSenkDurchChange use the entry as the row index.
  if (const TCountersinkTable* table = CountersinkTable(kind))
    for (const TCountersinkRow& row : table->Rows) ComboSenkDurch->addItem(RowName(row.Name));
}

void TEditHoleDlg::ComboBoxSenkChange() {
  ListCountersinkRows(0);
  const int kind = ComboBoxSenk->currentIndex();
  if (kind > 0) {
    ComboGewDurch->clear();
    Hole->CountersinkKind = static_cast<uint8_t>(kind);
    ShowIndex(ComboBoxGewinde, 0);
    Hole->ThreadKind = 0;
    ListCountersinkRows(kind);
    // Free values are kept when an existing hole is loaded, and no row is selected for them. A
    // choice made by the user, or a hole without a bore diameter, goes through LookupCountersink
    // instead, which also gives the row to show.
    if (Hole->BoreDiameter != 0 && Hole->FreeCountersink && !Ready) {
      // The dialog is being filled: the user's own values stay.
      ShowIndex(ComboSenkDurch, -1);
    } else {
      ShowIndex(ComboSenkDurch, Hole->LookupCountersink());
    }
    Hole->Recalc();
    WriteControls(Hole->Unit);
  } else {
    Hole->CountersinkKind = 0;
  }
  UpdateControls();
}

void TEditHoleDlg::ComboSenkDurchChange() {
  const TCountersinkTable* table = CountersinkTable(Hole->CountersinkKind);
  const int row = ComboSenkDurch->currentIndex();
  if (!table || row < 0 || row >= static_cast<int>(table->Rows.size())) return;
  // The lookup works from Hole->Diameter, so the row's nominal size goes in first. Its return
  // value is not needed, the row being chosen already.
  Hole->Diameter = table->Rows[row].Nominal;
  Hole->LookupCountersink();
  WriteControls(Hole->Unit);
  UpdateControls();
}

void TEditHoleDlg::ComboBoxGewindeChange() {
  ComboGewDurch->clear();
  SelectThread(true);
  UpdateControls();
  ShowCheck();
}

// Makes Hole follow the chosen thread kind. With table values the diameter snaps to the nearest
// listed row, which also supplies the pitch; with free values no row is selected and both stay.
// fillList is false when the list already holds this kind's rows, and the entries are counted
// either way.
void TEditHoleDlg::SelectThread(bool fillList) {
  const int kind = ComboBoxGewinde->currentIndex();
  const TThreadTable* table = ThreadTable(kind);
  // Returning before the countersink is touched lets FormShow call this with no thread without
  // losing the countersink just set.
  if (kind <= 0 || !table) {
    Hole->ThreadKind = 0;
    return;
  }
  ShowIndex(ComboBoxSenk, 0);
  // Empties the countersink list and, through UpdateControls, takes the fields into Hole, so the
  // diameter compared below is the displayed one.
  ComboBoxSenkChange();
  Hole->CountersinkKind = 0;
  Hole->ThreadKind = static_cast<uint8_t>(kind);

  const QSignalBlocker block(ComboGewDurch);
  int listed = 0, bestEntry = -1;
  const TThreadRow* best = nullptr;
  int64_t bestDifference = INT64_MAX;
  for (const TThreadRow& row : table->Rows) {
    // Skipped rows do not count in listed, so bestEntry is a position in the combo and not in the
    // table.
    if (row.Nominal > kLargestThread) continue;
    if (fillList) ComboGewDurch->addItem(RowName(row.Name));
    const int64_t difference = std::llabs(int64_t{row.Nominal} - Hole->Diameter);
    // With rows of 3000 and 4000 µm, a diameter of 3400 differs by 400 and 600 and takes the first
    // row. The strict comparison keeps the earlier row on a tie, as with 3500.
    if (difference < bestDifference) {
      bestDifference = difference;
      best = &row;
      bestEntry = listed;
    }
    ++listed;
  }
  if (Hole->FreeThread || !best) {
    ComboGewDurch->setCurrentIndex(-1);
    return;
  }
  if (bestDifference >= 10) ShowMessage(Text("GewindeDurch"));
  Hole->Diameter = best->Nominal;
  Hole->Pitch = best->Pitch;
  ComboGewDurch->setCurrentIndex(bestEntry);
  WriteControls(Hole->Unit);
}

void TEditHoleDlg::ComboGewDurchChange() {
  const TThreadTable* table = ThreadTable(Hole->ThreadKind);
  const int entry = ComboGewDurch->currentIndex();
  if (!table || entry < 0) return;
  // Entries are the rows up to the largest listed thread, in table order.
  int listed = 0;
  for (const TThreadRow& row : table->Rows) {
    if (row.Nominal > kLargestThread) continue;
    if (listed++ != entry) continue;
    Hole->Diameter = row.Nominal;
    Hole->Pitch = row.Pitch;
    break;
  }
  WriteControls(Hole->Unit);
  UpdateControls();
}

void TEditHoleDlg::CheckFreiGewClick() {
  if (!Ready) return;
  ReadControls();
  SelectThread(false);
  UpdateControls();
  ShowCheck();
}

void TEditHoleDlg::EditDChange() {
  if (!Ready) return;
  ReadControls();
  // A table countersink follows the diameter, so its row is looked up again and the result written
  // out. A table thread needs no such step, its diameter field being disabled.
  if (Hole->CountersinkKind != 0 && !Hole->FreeCountersink) {
    ShowIndex(ComboSenkDurch, Hole->LookupCountersink());
    WriteControls(Hole->Unit);
  }
  UpdateControls();
  ShowCheck();
}

void TEditHoleDlg::ComboBoxDEChange() {
  if (!Ready) return;
  // Reads in the old unit, then writes in the new one: 25.4 mm becomes 25400 µm and is shown as 1
  // inch.
  ReadControls();
  WriteControls(ComboBoxDE->currentIndex() == 1 ? UnitInch : UnitMillimetre);
  UpdateControls();
  ShowCheck();
}

void TEditHoleDlg::OKBtnClick() {
  // Also picks up changes that start no handler, such as the back-side box, which is not connected
  // to one.
  ReadControls();
  Element->Assign(Hole.get());
}
