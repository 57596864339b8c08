/*
 * Fills the three pages of the options dialog from the option records, checks the entries and
 * writes them back on OK. A show event runs FormShow, which copies the edited options into view_,
 * picks the display unit and fills the pages through ShowPage; Ready stays false until then, so
 * that a unit change reads nothing from controls not yet filled. While the dialog is open,
 * ComboBoxEChange carries the view page through view_ from one unit to the other. OK looks for
 * refused numbers and unusable folders first, and ReadPage stores the pages after that. The global
 * page works on GlobalOptions, whatever record is passed.
 */
#include "designer/Dialogs/Tools/EditOptionsDlg.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Prompts/Help.h"
#include "designer/Prompts/Prompts.h"
#include "designer/Sprachen/Sprachen.h"
#include "panel/elements/Element.h"
#include "panel/elements/Units.h"
#include "panel/files/OptionsRecord.h"
#include "panel/files/PanelServices.h"
#include "platform/qt/FieldKeys.h"
#include "platform/qt/ModalResult.h"
#include "platform/qt/Named.h"
#include "platform/qt/WriteFailures.h"

namespace {

// The table is built on the first call and kept. Most of the control texts are found by object
// name, so a key and the name given in BuildControls must stay equal: Translate passes over a name
// without a key and leaves that control's text as it was. The Folder... pieces are joined around a
// path, as in "The folder '" + path + "' does not exist.".
const TTranslation& Texts() {
  static const TTranslation texts("EditOptionsDlg", {
      {"EditOptionsDlg", "Einstellungen", "Settings"},
      {"TabView", "Ansicht", "View"},
      {"TabCommon", "Sonstiges", "Other"},
      {"TabGlobal", "Global", "Global"},
      {"GroupGrid", "Gittereinstellungen", "Grid settings"},
      {"Millimeter", "Millimeter", "Millimeter"},
      {"Inch", "Zoll", "Inches"},
      {"CheckGridOn", "Am &Gitter ausrichten", "Align on &grid"},
      {"CheckGridView", "Gitter &darstellen", "Show gr&id"},
      {"LabelX", "Gitterabstand &X:", "Grid distance &X:"},
      {"LabelY", "Gitterabstand &Y:", "Grid distance &Y:"},
      {"LabelX0", "Gitte&roffset X:", "Grid offs&et X:"},
      {"LabelY0", "Git&teroffset Y:", "Grid offse&t Y:"},
      {"LabelGM", "M&inimaler Gitterpunkt Abstand:", "&Minimum grid point distance:"},
      {"LabelGME", "Pixel", "Pixel"},
      {"CheckViewOrg", "&Bezugspunkte darstellen", "Show re&ference points"},
      {"CheckWireMode", "U&mrißmodus", "Out&line mode"},
      {"CheckCrossWire", "&Fadenkreuz", "Crossh&air"},
      {"LabelOrgX", "&Ursprung X:", "O&rigin X:"},
      {"LabelOrgY", "Ur&sprung Y:", "Origi&n Y:"},
      {"LabelUnit", "Vorgegebene &Einheiten:", "Dime&nsions"},
      {"GroupPrice", "Preiskalkulations- / Auftragseinstellungen ", "Price calculation- /Order options"},
      {"CheckGravurAus", "&Gravuren mit Farbe auslegen", "Dye &engravings"},
      {"CheckKdMat", "Kunden&material verwenden", "Use customer's &material"},
      {"LabelUndo", "&Wiederruf-Ebenen:", "&Undo Levels:"},
      {"LabelLang", "S&prache:", "&Language"},
      {"German", "Deutsch", "German"},
      {"English", "English", "English"},
      {"LabelPathDoc", "&Frontplatten:", "&Front Panels"},
      {"LabelPathMacro", "&Makroelemente:", "&Macro Elements"},
      {"LabelPathConf", "&Konfigurationsdateien:", "Co&nfiguration Files"},
      {"LabelPathLib", "Element&bibliotheken:", "Tem&plate Libraries"},
      {"LabelPathFont", "Zeiche&nsätze:", "Fonts"},
      {"LabelPathSpecial", "&Systembohrungen:", "S&ystem holes"},
      {"OKBtn", "&OK", "&OK"},
      {"CancelBtn", "&Abbrechen", "&Cancel"},
      {"VorgabeBtn", "&zur Vorgabe", "Use &default"},
      {"HelpBtn", "&Hilfe", "&Help"},
      {"CheckVorgabe", "als &Vorgabe", "&Set as default"},
      {"ChooseFolder", "Ordner wählen", "Choose folder"},
      {"FolderEmpty", "Bitte geben Sie einen Ordner an.", "Please enter a folder."},
      {"FolderMissing1", "Der Ordner '", "The folder '"},
      {"FolderMissing2", "' existiert nicht.", "' does not exist."},
      {"FolderCreate2", "' existiert nicht. Soll er angelegt werden?",
       "' does not exist. Shall it be made?"},
      {"FolderFailed2", "' kann nicht angelegt werden: ", "' cannot be made: "},
  });
  return texts;
}

// The six folder fields with the setting each edits; four may be made when missing.
struct TFolderField {
  // The two member pointers let one loop serve the fields of any dialog object. The edit behind
  // Field is null until BuildControls has stored the new control through it.
  QLineEdit* TEditOptionsDlg::*Field;
  std::filesystem::path TGlobalOptions::*Member;
  const char* Name;
  const char* Label;
  bool MayCreate;
};

// The order here is the row order on the global page and also the order in which CheckFolders
// stops at a bad entry. Label is both the label's object name and its text key.
constexpr TFolderField kFolders[] = {
    {&TEditOptionsDlg::EditPathDoc, &TGlobalOptions::DocPath, "EditPathDoc", "LabelPathDoc", true},
    {&TEditOptionsDlg::EditPathMacro, &TGlobalOptions::MacroPath, "EditPathMacro", "LabelPathMacro", false},
    {&TEditOptionsDlg::EditPathConf, &TGlobalOptions::ConfPath, "EditPathConf", "LabelPathConf", false},
    {&TEditOptionsDlg::EditPathLib, &TGlobalOptions::LibPath, "EditPathLib", "LabelPathLib", true},
    {&TEditOptionsDlg::EditPathFont, &TGlobalOptions::FontPath, "EditPathFont", "LabelPathFont", true},
    {&TEditOptionsDlg::EditPathSpecial, &TGlobalOptions::SpecialPath, "EditPathSpecial", "LabelPathSpecial",
     true},
};

// The length fields of the view page with the options they edit; grid spacings are never
// negative and stay below the bound that doubling keeps.
struct TGridLength {
  TNumberEdit* TEditOptionsDlg::*Field;
  int32_t TOptions::*Member;
  // True gives the field the range 0 to kMaxGridSpacing, false the same distance to both sides of
  // zero, up to kMaxOffsetMicrons.
  bool Spacing;
};

// ShowPage, ReadPage and ApplyLocale walk this table, so a length added here is filled, read back
// and reformatted without further code; its control must still be created in BuildControls.
constexpr TGridLength kLengths[] = {
    {&TEditOptionsDlg::EditX, &TOptions::GridX, true},
    {&TEditOptionsDlg::EditY, &TOptions::GridY, true},
    {&TEditOptionsDlg::EditX0, &TOptions::GridOffsetX, false},
    {&TEditOptionsDlg::EditY0, &TOptions::GridOffsetY, false},
    {&TEditOptionsDlg::EditOrgX, &TOptions::OriginX, false},
    {&TEditOptionsDlg::EditOrgY, &TOptions::OriginY, false},
};

// ShowPage converts this to the unit on display: 10,000,000 micrometres bound a field at 10,000 in
// millimetres and at about 393.7 in inches.
constexpr double kMaxOffsetMicrons = 10000000;  // 10 m either way

uint8_t UnitOf(double unitFactor) { return unitFactor == 1.0 ? UnitMillimetre : UnitInch; }

// A combo box shows `index` without running its change handler.
void ShowIndex(QComboBox* box, int index) {
  const QSignalBlocker block(box);
  box->setCurrentIndex(index);
}

}  // namespace

TEditOptionsDlg::TEditOptionsDlg(TPrompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts) {
  setObjectName(QStringLiteral("EditOptionsDlg"));
  // The controls must exist before Translate runs, since it looks them up among the dialog's
  // children and dereferences the tab and combo pointers.
  BuildControls();
  Translate();
  languageListener_ = AddLanguageListener([this](int) { Translate(); });
}

// The listener captured this dialog, so it has to go before the object does; a later language
// change would otherwise call into a destroyed dialog.
TEditOptionsDlg::~TEditOptionsDlg() { RemoveLanguageListener(languageListener_); }

std::string TEditOptionsDlg::Text(const char* key) const { return Texts().GetText(key); }

// Widgets are created without a parent and get one from the layout or tab they are added to; that
// parent then deletes them. Texts stay empty here because Translate supplies them, and each combo
// box gets two empty items so that Translate has entries to rename.
void TEditOptionsDlg::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  // The dialog grows with its texts, also when the language changes while it is open.
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  PageControl = Named(new QTabWidget, "PageControl");
  TurnPagesByKeys(PageControl);
  layout->addWidget(PageControl);

  // The buddy makes the label's & letter move the focus to the field. A unit label such as
  // LabelGME has no field of its own and passes null.
  auto label = [](const char* name, QWidget* buddy) {
    auto* l = Named(new QLabel, name);
    if (buddy) l->setBuddy(buddy);
    return l;
  };
  auto length = [](const char* name) { return new TNumberEdit(name); };

  // View page.
  TabView = Named(new QWidget, "TabView");
  auto* view = new QVBoxLayout(TabView);
  GroupGrid = Named(new QGroupBox, "GroupGrid");
  auto* grid = new QGridLayout(GroupGrid);
  ComboBoxE = Named(new QComboBox, "ComboBoxE");
  ComboBoxE->addItems({QString(), QString()});
  CheckGridOn = Named(new QCheckBox, "CheckGridOn");
  CheckGridView = Named(new QCheckBox, "CheckGridView");
  EditX = length("EditX");
  EditY = length("EditY");
  EditX0 = length("EditX0");
  EditY0 = length("EditY0");
  EditGM = new TIntegerEdit("EditGM");
  EditGM->setRange(0, 1000);
  LabelYE = Named(new QLabel, "LabelYE");
  LabelXOE = Named(new QLabel, "LabelXOE");
  LabelYOE = Named(new QLabel, "LabelYOE");
  grid->addWidget(CheckGridOn, 0, 0, 1, 2);
  grid->addWidget(CheckGridView, 0, 2, 1, 2);
  // Rows of label, field and unit: the unit list stands beside the first length.
  const struct {
    const char* Label;
    QWidget* Field;
    QWidget* Unit;
  } rows[] = {{"LabelX", EditX, ComboBoxE},  {"LabelY", EditY, LabelYE},   {"LabelX0", EditX0, LabelXOE},
              {"LabelY0", EditY0, LabelYOE}, {"LabelGM", EditGM, label("LabelGME", nullptr)}};
  // Row 0 holds the two check boxes, so the five lengths take rows 1 to 5.
  int gridRow = 1;
  for (const auto& r : rows) {
    grid->addWidget(label(r.Label, r.Field), gridRow, 0);
    grid->addWidget(r.Field, gridRow, 1);
    grid->addWidget(r.Unit, gridRow, 2);
    ++gridRow;
  }
  grid->setColumnStretch(3, 1);
  view->addWidget(GroupGrid);
  auto* shown = new QGridLayout;
  CheckViewOrg = Named(new QCheckBox, "CheckViewOrg");
  CheckWireMode = Named(new QCheckBox, "CheckWireMode");
  CheckCrossWire = Named(new QCheckBox, "CheckCrossWire");
  EditOrgX = length("EditOrgX");
  EditOrgY = length("EditOrgY");
  LabelOrgXE = Named(new QLabel, "LabelOrgXE");
  LabelOrgYE = Named(new QLabel, "LabelOrgYE");
  shown->addWidget(CheckViewOrg, 0, 0);
  shown->addWidget(label("LabelOrgX", EditOrgX), 0, 1);
  shown->addWidget(EditOrgX, 0, 2);
  shown->addWidget(LabelOrgXE, 0, 3);
  shown->addWidget(CheckWireMode, 1, 0);
  shown->addWidget(label("LabelOrgY", EditOrgY), 1, 1);
  shown->addWidget(EditOrgY, 1, 2);
  shown->addWidget(LabelOrgYE, 1, 3);
  shown->addWidget(CheckCrossWire, 2, 0);
  shown->setColumnStretch(4, 1);
  view->addLayout(shown);
  view->addStretch(1);
  PageControl->addTab(TabView, QString());

  // Other page.
  TabCommon = Named(new QWidget, "TabCommon");
  auto* common = new QVBoxLayout(TabCommon);
  auto* unitRow = new QHBoxLayout;
  ComboUnit = Named(new QComboBox, "ComboUnit");
  ComboUnit->addItems({QString(), QString()});
  unitRow->addWidget(label("LabelUnit", ComboUnit));
  unitRow->addWidget(ComboUnit);
  unitRow->addStretch(1);
  common->addLayout(unitRow);
  GroupPrice = Named(new QGroupBox, "GroupPrice");
  auto* price = new QVBoxLayout(GroupPrice);
  CheckGravurAus = Named(new QCheckBox, "CheckGravurAus");
  CheckKdMat = Named(new QCheckBox, "CheckKdMat");
  price->addWidget(CheckGravurAus);
  price->addWidget(CheckKdMat);
  common->addWidget(GroupPrice);
  common->addStretch(1);
  PageControl->addTab(TabCommon, QString());

  // Global page.
  TabGlobal = Named(new QWidget, "TabGlobal");
  auto* global = new QGridLayout(TabGlobal);
  EditUndo = new TIntegerEdit("EditUndo");
  EditUndo->setRange(1, 32000);
  ComboLang = Named(new QComboBox, "ComboLang");
  ComboLang->addItems({QString(), QString()});
  // activated reports a choice by the user and not a setCurrentIndex from code, so filling the
  // page does not switch the language.
  connect(ComboLang, &QComboBox::activated, this, [this] { ComboLangChange(); });
  global->addWidget(label("LabelUndo", EditUndo), 0, 0);
  global->addWidget(EditUndo, 0, 1, Qt::AlignLeft);
  global->addWidget(label("LabelLang", ComboLang), 1, 0);
  global->addWidget(ComboLang, 1, 1, Qt::AlignLeft);
  // Undo depth and language take rows 0 and 1, the six folders rows 2 to 7; row is then 8, the
  // empty row that gets the stretch and keeps the fields at the top.
  int row = 2;
  for (const TFolderField& f : kFolders) {
    const QString name = QString::fromLatin1(f.Name);
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setMinimumWidth(260);
    this->*f.Field = edit;
    auto* browse = new QToolButton;
    browse->setObjectName(name + QStringLiteral("Btn"));
    browse->setText(QStringLiteral("..."));
    // The edit is captured by value, so each button keeps its own field after the loop variable is
    // gone.
    connect(browse, &QToolButton::clicked, this, [this, edit] { ChooseFolder(edit); });
    global->addWidget(label(f.Label, edit), row, 0);
    global->addWidget(edit, row, 1);
    global->addWidget(browse, row, 2);
    ++row;
  }
  global->setRowStretch(row, 1);
  PageControl->addTab(TabGlobal, QString());

  // Below the pages.
  auto* buttons = new QHBoxLayout;
  CheckVorgabe = Named(new QCheckBox, "CheckVorgabe");
  OKBtn = Named(new QPushButton, "OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = Named(new QPushButton, "CancelBtn");
  VorgabeBtn = Named(new QPushButton, "VorgabeBtn");
  HelpBtn = Named(new QPushButton, "HelpBtn");
  buttons->addWidget(CheckVorgabe);
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  buttons->addWidget(VorgabeBtn);
  buttons->addWidget(HelpBtn);
  layout->addLayout(buttons);

  connect(ComboBoxE, &QComboBox::activated, this, [this] { ComboBoxEChange(); });
  // The dialog closes with mrOK only after OKBtnClick has stored the pages; on false it stays open
  // with the user's entries untouched.
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    if (OKBtnClick()) done(mrOK);
  });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(VorgabeBtn, &QPushButton::clicked, this, [this] { VorgabeBtnClick(); });
  connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
}

// Runs at construction and again on every language change, so it must not disturb what the user
// has entered: it changes captions and item texts but no selected index.
void TEditOptionsDlg::Translate() {
  const TTranslation& t = Texts();
  setWindowTitle(t.GetQText("EditOptionsDlg"));
  for (QWidget* w : findChildren<QWidget*>()) {
    const std::string name = w->objectName().toStdString();
    if (!t.HasKey(name)) continue;
    if (auto* l = qobject_cast<QLabel*>(w)) l->setText(t.GetQText(name));
    else if (auto* c = qobject_cast<QCheckBox*>(w)) c->setText(t.GetQText(name));
    else if (auto* b = qobject_cast<QPushButton*>(w)) b->setText(t.GetQText(name));
    else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(t.GetQText(name));
  }
  PageControl->setTabText(PageView, t.GetQText("TabView"));
  PageControl->setTabText(PageCommon, t.GetQText("TabCommon"));
  PageControl->setTabText(PageGlobal, t.GetQText("TabGlobal"));
  for (QComboBox* units : {ComboBoxE, ComboUnit}) {
    units->setItemText(0, t.GetQText("Millimeter"));
    units->setItemText(1, t.GetQText("Inch"));
  }
  ComboLang->setItemText(0, t.GetQText("German"));
  ComboLang->setItemText(1, t.GetQText("English"));
  // The unit labels copy the text of the chosen entry, so this has to follow the renaming of the
  // combo items above.
  for (QLabel* unit : {LabelYE, LabelXOE, LabelYOE, LabelOrgXE, LabelOrgYE}) unit->setText(ComboBoxE->currentText());
  ApplyLocale();
}

void TEditOptionsDlg::ApplyLocale() {
  // Numbers with the separator of the current language.
  for (const TGridLength& f : kLengths) (this->*f.Field)->Reformat();
}

// Fills controls and changes no option. The view page depends on UnitFactor, which must already
// match ComboBoxE; for the global page the record passed in is ignored.
void TEditOptionsDlg::ShowPage(const TOptions& o, TPage page) {
  switch (page) {
    case PageView: {
      CheckGridOn->setChecked(o.Snap);
      CheckGridView->setChecked(o.ShowGrid);
      CheckViewOrg->setChecked(o.ShowRefPoints);
      CheckWireMode->setChecked(o.OutlineMode);
      CheckCrossWire->setChecked(o.CrossCursors);
      const uint8_t unit = UnitOf(UnitFactor);
      for (const TGridLength& f : kLengths) {
        TNumberEdit* spin = this->*f.Field;
        const QSignalBlocker block(spin);
        // The bounds are converted to the unit on display and set before the value, so that the
        // new value meets limits of its own unit and not those left from the other one.
        const double limit = MicronsToUnit(unit, f.Spacing ? kMaxGridSpacing : kMaxOffsetMicrons);
        spin->setRange(f.Spacing ? 0 : -limit, limit);
        spin->SetMicrons(unit, o.*f.Member);
      }
      EditGM->setValue(o.MinGridPixels);
      break;
    }
    case PageCommon:
      // Index -1 leaves the list without a choice, and ReadPage takes that as "keep the unit". A
      // record with unit 5 thus shows an empty list and still holds 5 after OK.
      ShowIndex(ComboUnit, o.Unit <= 1 ? o.Unit : -1);
      CheckGravurAus->setChecked(o.GravurAus);
      CheckKdMat->setChecked(o.KdMat);
      break;
    case PageGlobal:
      EditUndo->setValue(GlobalOptions.UndoLevels);
      ShowIndex(ComboLang, GlobalOptions.Language == 0 || GlobalOptions.Language == 1 ? GlobalOptions.Language : -1);
      for (const TFolderField& f : kFolders)
        (this->*f.Field)->setText(QString::fromStdString((GlobalOptions.*f.Member).string()));
      break;
  }
}

// The reverse of ShowPage, taking the values from the controls and not from view_. It checks
// nothing itself, so OKBtnClick must have dealt with refused numbers and bad folders before.
void TEditOptionsDlg::ReadPage(TOptions& o, TPage page) {
  switch (page) {
    case PageView: {
      o.Snap = CheckGridOn->isChecked();
      o.ShowGrid = CheckGridView->isChecked();
      o.ShowRefPoints = CheckViewOrg->isChecked();
      o.OutlineMode = CheckWireMode->isChecked();
      o.CrossCursors = CheckCrossWire->isChecked();
      const uint8_t unit = UnitOf(UnitFactor);
      // An untouched field gives back the exact length, not its rounded display.
      for (const TGridLength& f : kLengths) o.*f.Member = (this->*f.Field)->Microns(unit);
      o.MinGridPixels = EditGM->value();
      break;
    }
    case PageCommon:
      // A unit the list does not name (read from a file) stays as it is.
      if (ComboUnit->currentIndex() >= 0) o.Unit = static_cast<uint8_t>(ComboUnit->currentIndex());
      o.GravurAus = CheckGravurAus->isChecked();
      o.KdMat = CheckKdMat->isChecked();
      break;
    case PageGlobal: {
      // A list without a choice stands for a stored language other than 0 or 1, which is kept.
      const int language = ComboLang->currentIndex() >= 0 ? ComboLang->currentIndex() : GlobalOptions.Language;
      // Both comparisons come before the assignments, because field and setting agree once the
      // values are stored.
      UserValuesChanged = EditUndo->value() != GlobalOptions.UndoLevels || language != GlobalOptions.Language;
      for (const TFolderField& f : kFolders)
        PathsChanged = PathsChanged || (this->*f.Field)->text().toStdString() != (GlobalOptions.*f.Member).string();
      if (UserValuesChanged) {
        GlobalOptions.UndoLevels = EditUndo->value();
        GlobalOptions.Language = language;
      }
      // One changed folder is enough to store all six; the unchanged ones get back the text they
      // were filled with.
      if (PathsChanged)
        for (const TFolderField& f : kFolders)
          GlobalOptions.*f.Member = std::filesystem::path((this->*f.Field)->text().toStdString());
      break;
    }
  }
}

// Needs EditedOptions and Defaults, which showEvent checks. Ready is cleared first because the
// dialog object can be shown again and its controls still hold the values of the last showing.
void TEditOptionsDlg::FormShow() {
  Ready = false;
  view_ = *EditedOptions;
  ShowIndex(ComboBoxE, EditedOptions->Unit == UnitInch ? 1 : 0);
  // With Ready false this sets just UnitFactor, Decimals and the unit labels. It has to come
  // before ShowPage, which converts the lengths by UnitFactor.
  ComboBoxEChange();
  ShowPage(*EditedOptions, PageView);
  ShowPage(*EditedOptions, PageCommon);
  ShowPage(*EditedOptions, PageGlobal);
  UserValuesChanged = false;
  PathsChanged = false;
  // Without a document the caller passes the defaults themselves as the edited options. Whatever
  // OK stores is then the default, so the box is checked and cannot be cleared.
  const bool noDocument = EditedOptions == Defaults;
  CheckVorgabe->setChecked(noDocument);
  CheckVorgabe->setEnabled(!noDocument);
  PageControl->setCurrentIndex(PageView);
  EditX->setFocus();
  EditX->selectAll();
  Ready = true;
}

void TEditOptionsDlg::ComboBoxEChange() {
  // The view page's values travel through the unit switch in the dialog's own copy, so that
  // Cancel leaves the edited options as they were.
  if (Ready) ReadPage(view_, PageView);
  if (ComboBoxE->currentIndex() == 1) {
    // Millimetres per inch. The last decimal then stands for 0.0001 inch, or 2.54 micrometres,
    // against 0.01 mm, or 10 micrometres, in the other branch.
    UnitFactor = 25.4;
    Decimals = 4;
  } else {
    UnitFactor = 1.0;
    Decimals = 2;
  }
  if (Ready) ShowPage(view_, PageView);
  for (QLabel* unit : {LabelYE, LabelXOE, LabelYOE, LabelOrgXE, LabelOrgYE}) unit->setText(ComboBoxE->currentText());
}

// The checks run before the first ReadPage, so a refusal leaves the option records as they were.
// Folders made on the way to a refusal stay on the disk.
bool TEditOptionsDlg::OKBtnClick() {
  // A number a field refused is shown on its page, and the dialog stays.
  if (const QAbstractSpinBox* refused = BringRefusedFieldForward(this)) {
    prompts_.MessageBox(RefusalText(refused), Text("EditOptionsDlg"), TMessageIcon::Warning, TMessageButtons::Ok);
    return false;
  }
  if (!CheckFolders()) return false;
  ReadPage(*EditedOptions, PageView);
  ReadPage(*EditedOptions, PageCommon);
  ReadPage(*EditedOptions, PageGlobal);
  // The controls are read again, this time into Defaults, so that the view and order options also
  // become the preset.
  if (CheckVorgabe->isChecked()) {
    ReadPage(*Defaults, PageView);
    ReadPage(*Defaults, PageCommon);
    ReadPage(*EditedOptions, PageGlobal);
  }
  return true;
}

// Returns true when the entries can be stored. It stops at the first bad folder, so the user is
// asked about one field at a time.
bool TEditOptionsDlg::CheckFolders() {
  for (const TFolderField& f : kFolders) {
    QLineEdit* field = this->*f.Field;
    const std::string text = field->text().toStdString();
    // An unchanged folder is not looked up on the disk: one that has gone missing since it was set
    // does not keep the user from changing other options.
    if (text == (GlobalOptions.*f.Member).string()) continue;  // unchanged
    auto stay = [&] {
      // The page comes to the front before the focus is set, since a field on a hidden page cannot
      // take the keyboard. The result is false so that callers can return it directly.
      PageControl->setCurrentIndex(PageGlobal);
      field->setFocus();
      return false;
    };
    if (text.empty()) {
      prompts_.MessageBox(Text("FolderEmpty"), Text("EditOptionsDlg"), TMessageIcon::Warning, TMessageButtons::Ok);
      return stay();
    }
    std::error_code ec;
    // The overload with ec does not throw; a path that cannot be examined counts as missing and
    // goes on to the messages below.
    if (std::filesystem::is_directory(text, ec)) continue;
    if (!f.MayCreate) {
      prompts_.MessageBox(Text("FolderMissing1") + text + Text("FolderMissing2"), Text("EditOptionsDlg"),
                          TMessageIcon::Warning, TMessageButtons::Ok);
      return stay();
    }
    if (prompts_.MessageBox(Text("FolderMissing1") + text + Text("FolderCreate2"), Text("EditOptionsDlg"),
                            TMessageIcon::Question, TMessageButtons::YesNo) != mrYes)
      return stay();
    // Makes missing parent folders too. Failure is read from ec and not from the return value,
    // which is also false when there was nothing to make.
    std::filesystem::create_directories(text, ec);
    if (ec) {
      prompts_.MessageBox(Text("FolderMissing1") + text + Text("FolderFailed2") + SystemErrorText(ec.value()),
                          Text("EditOptionsDlg"), TMessageIcon::Error, TMessageButtons::Ok);
      return stay();
    }
  }
  return true;
}

void TEditOptionsDlg::ChooseFolder(QLineEdit* field) {
  const auto folder = prompts_.ChooseFolder(Text("ChooseFolder"), field->text().toStdString());
  // A cancelled choice leaves the field alone. The setting itself changes on OK, after
  // CheckFolders has seen the new text.
  if (folder) field->setText(QString::fromStdString(folder->string()));
}

// Fills the visible page from the defaults and leaves the other two alone; nothing is stored until
// OK. Lengths appear in the unit now chosen on the view page. The global page has no defaults of
// its own and goes back to the current GlobalOptions.
void TEditOptionsDlg::VorgabeBtnClick() {
  ShowPage(*Defaults, static_cast<TPage>(PageControl->currentIndex()));
}

void TEditOptionsDlg::HelpBtnClick() { ShowHelpFile(prompts_); }

// Takes effect at once: the listener from the constructor translates this open dialog as well.
// GlobalOptions.Language is written later, by ReadPage.
void TEditOptionsDlg::ComboLangChange() {
  if (ComboLang->currentIndex() >= 0) SwitchLanguage(ComboLang->currentIndex());
}

void TEditOptionsDlg::FormClose() { Ready = false; }

bool TEditOptionsDlg::SetAsDefault() const { return CheckVorgabe->isChecked(); }

void TEditOptionsDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored. Refilling the pages then would throw away the user's entries.
  if (!event->spontaneous() && EditedOptions && Defaults) FormShow();
}

// OK, Cancel and Escape all end here. Ready is cleared first, so that a unit change arriving from
// now on no longer reads the fields.
void TEditOptionsDlg::done(int result) {
  FormClose();
  GiveUpRefusedTexts(this);
  QDialog::done(result);
}
