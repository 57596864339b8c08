/*
 * Edits a front panel's size, shape, corner radii, material and remark, and keeps a preview and a
 * check text in step with the fields. The working order is HandIn, FormShow, FormClose, TakeBack:
 * lengths are held in whole microns, shown in millimetres or inches, and read back into the
 * members before the outline receives them. Changes to size, shape and radii lead to
 * UpdatePreview, which reads the fields, refreshes the picture and ends in CheckSizes. Busy stops
 * handlers from answering changes made by code. Material is created while showing and released on
 * closing, so code that can run outside that span must test it for null.
 */
#include "designer/Dialogs/Elements/EditBorderDlg.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Dialogs/Common/PaintBox.h"
#include "designer/Sprachen/Sprachen.h"
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/elements/Plane.h"
#include "panel/elements/Units.h"
#include "panel/files/PanelServices.h"
#include "platform/core/codepage.h"
#include "platform/core/numformat.h"
#include "platform/core/numparse.h"
#include "platform/core/rounding.h"
#include "platform/qt/FieldKeys.h"

namespace {

// Built on the first call and then shared, because the static MessageText needs the texts without
// a dialog. Each row holds a key, the German text and the English text. CheckSizes fills %1 and
// %2, so both languages of a row need the same placeholders.
const TTranslation& Texts() {
  static const TTranslation texts("EditBorderDlg", {
      {"EditBorderDlg", "Eigenschaften der Frontplatte", "Frontpanel Properties"},
      {"LabelForm", "&Grundform:", "&Shape:"},
      {"Form0", "Rechteckige Grundplatte", "Rectangular"},
      {"Form1", "Elliptische Grundplatte", "Elliptical"},
      {"LabelH", "Höh&e:", "H&eight:"},
      {"LabelB", "&Breite:", "&Width:"},
      {"LabelD", "&Dicke:", "&Thickness:"},
      {"LabelDE", "Millimeter", "Millimeter"},
      {"LabelMat", "&Material:", "&Material:"},
      {"LabelFarbe", "&Farbe:", "Co&lor:"},
      {"CheckKdMat", "Kundenmaterial verwenden", "Use customer's material"},
      {"GroupBox19", " Maße in 19\"-Einheiten ", " Dimensions in 19\" units "},
      {"System0", "19\"-Teilfrontplatten", "19\"-Partial Panels"},
      {"System1", "19\"-Frontplatten", "19\"-Panels"},
      {"Radio3HE", "&3 HE", "&3 U"},
      {"Radio6HE", "&6 HE", "&6 U"},
      {"LabelHE", "HE:", "U:"},
      {"LabelTE", "TE:", "HP:"},
      {"GroupSpezial", "Sonstige Parameter", "Other Parameters"},
      {"LabelSpezial1", "Ecken&radius 1:", "Corner &radius 1:"},
      {"LabelSpezial2", "Eckenradius &2:", "Corner radius &2:"},
      {"LabelSpezial3", "Eckenradius 3:", "Corner radius 3:"},
      {"LabelSpezial4", "Eckenradius &4:", "Corner radius &4:"},
      {"CheckSameV", "Identische Werte", "Identical values"},
      {"LabelFert", "Fertigungs&verfahren:", "Machi&ning:"},
      {"Fert0", "CNC-Fräsen", "CNC milling"},
      {"Fert1", "Laserschneiden", "Laser cutting"},
      {"LabelBemerk", "Anmerkungen für die Fertigung:", "Remarks for production:"},
      {"CheckGravAus", "Gravuren mit Farbe auslegen", "Dye engravings"},
      {"LabelPreview", "Vorschau:", "Preview:"},
      {"NoMat", "Konnte verwendetes Material nicht finden. Verwende das nächst mögliche Material.",
       "Can't find the used material! Using the next possible material."},
      {"NoColor", "Konnte verwendete Farbe nicht finden! Verwende die erste mögliche Farbe.",
       "Can't find the used color! Using the first possible color."},
      {"NoThickFit",
       "Aktuelle Dicke ist bei dieser Material/Farb Kombination nicht möglich! Verwende die nächste mögliche Dicke.",
       "The specified thickness is with this material/color combination not possible! Using the next possible "
       "thickness."},
      {"NoThickness", "Bitte geben Sie eine Dicke für das Material an.", "Please choose a thickness for the material."},
      {"NoMaterials", "Fehler: Es sind keine Materialien verfügbar (Materialdatei fehlt oder ist leer).",
       "Error: No materials are available (the material file is missing or empty)."},
      {"NoColors", "Fehler: Für dieses Material sind keine Farben verfügbar.",
       "Error: No colors are available for this material."},
      {"NoThicknesses", "Fehler: Für diese Material/Farb Kombination sind keine Dicken verfügbar.",
       "Error: No thicknesses are available for this material/color combination."},
      {"L1TooBig",
       "Fehler: Das kleinere Maß der Frontplatte ist zu groß oder die Frontplatte ist zu dünn.\r\n"
       "Sollte Sie solch eine Platte unbedingt brauchen, setzen Sie sich bitte mit uns in Verbindung.",
       "Error: The smaller dimension of the Panel is too big or the panel is too thin.\r\n"
       "If you need such panel absolutely, please contact us."},
      {"Limits", "Bei dieser Dicke sind höchstens %1 x %2 Millimeter möglich.",
       "At this thickness at most %1 x %2 Millimeter are possible."},
      {"RadiusTooBig",
       "Fehler: Ein Eckenradius darf höchstens die Hälfte der kürzeren Seite der Frontplatte betragen, hier %1 %2.",
       "Error: A corner radius may be at most half the shorter side of the panel, here %1 %2."},
      {"PlaneTooDeep",
       "Fehler: Die Dicke muss größer sein als die Tiefe der tiefsten Planfläche der Frontplatte (%1 %2).",
       "Error: The thickness must be greater than the depth of the deepest cavity of the panel (%1 %2)."},
      {"L2TooBig",
       "Fehler: Das größere Maß der Frontplatte ist zu groß oder die Frontplatte ist zu dünn.\r\n"
       "Sollte Sie solch eine Platte unbedingt brauchen, setzen Sie sich bitte mit uns in Verbindung.",
       "Error: The bigger dimension of the Panel is too big or the panel is too thin.\r\n"
       "If you need such panel absolutely, please contact us."},
  });
  return texts;
}

// Strings in the outline and the material tables are in Windows code page 1252, Qt's are Unicode.
// Text passes through this pair in both directions; skipping it would garble umlauts.
QString FromData(const std::string& text) { return QString::fromStdString(platform::Utf8From1252(text)); }
std::string ToData(const QString& text) { return platform::To1252(text.toStdString()); }

// The text is taken by value, so replacing in place changes only this copy.
QString ReplaceAll(QString text, const QString& from, const QString& to) { return text.replace(from, to); }

// Lengths of the size and radius fields.
int32_t Read(const TNumberEdit* field, int unit, int32_t old) {
  // With a unit that is neither millimetre nor inch the field cannot be interpreted, and the old
  // length is kept.
  return unit == UnitMillimetre || unit == UnitInch ? field->Microns(unit) : old;
}

}  // namespace

TEditBorderDlg::TEditBorderDlg(TPrompts& prompts, QWidget* parent)
    : TElementDlg(prompts, Texts(), "EditBorderDlg", kHelpContext, parent), Preview(std::make_unique<TPlatte>()) {
  // BuildControls hands Preview to the picture, so the document must exist before it runs.
  // UpdatePreview writes into this private outline; the caller's outline changes only in TakeBack.
  PreviewBorder = dynamic_cast<TBorder*>(Preview->NewElement(etBorder, 0, 0, 0, false));
  BuildControls();
  // Laser cutting is offered only when its cutter table is there.
  const TDocumentServices& services = DocumentServices();
  const bool laser = services.CutterTable && services.CutterTable(1) != nullptr;
  ComboFertType->setVisible(laser);
  LabelFert->setVisible(laser);
  ShowIndex(ComboSystem, 0);
  // The fixed combo boxes were built with empty items and get their texts here, so this must
  // follow BuildControls. Material is still null, so no thicknesses are listed and no sizes are
  // checked.
  Translate();
}

TEditBorderDlg::~TEditBorderDlg() {
  // Members are destroyed before the QWidget base deletes its child widgets. Without this call the
  // picture would for a moment hold a pointer to a document that no longer exists.
  PaintBox->SetDocument(nullptr);
}

void TEditBorderDlg::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  layout->addLayout(columns);
  auto* left = new QVBoxLayout;
  columns->addLayout(left);

  // Creates the given number of blank items, which Translate later fills by index. Lists that
  // depend on the material start with none.
  auto combo = [](const char* name, int items) {
    auto* c = new QComboBox;
    c->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i < items; ++i) c->addItem(QString());
    return c;
  };
  // Zero is a valid radius; WriteControls raises the minimum for height and width alone.
  auto length = [](const char* name) {
    auto* field = new TNumberEdit(name);
    field->setRange(0, 10000);
    return field;
  };
  // Zero must stay in the range: UpdatePreview shows it when a size matches no whole number of
  // units, and the change handlers ignore it.
  auto units = [](const char* name, int max) {
    auto* field = new TIntegerEdit(name);
    field->setRange(0, max);
    return field;
  };

  auto* size = new QGridLayout;
  left->addLayout(size);
  ComboForm = combo("ComboForm", 2);
  EditH = length("EditH");
  EditB = length("EditB");
  CalcHBtn = MakeCalcButton("CalcHBtn", EditH);
  CalcBBtn = MakeCalcButton("CalcBBtn", EditB);
  ComboBoxE = MakeUnitCombo("ComboBoxE");
  LabelBE = MakeLabel("LabelBE");
  ComboD = combo("ComboD", 0);
  ComboMat = combo("ComboMat", 0);
  ComboFarbe = combo("ComboFarbe", 0);
  int row = 0;
  size->addWidget(MakeLabel("LabelForm", ComboForm), row, 0);
  size->addWidget(ComboForm, row++, 1, 1, 3);
  size->addWidget(MakeLabel("LabelH", EditH), row, 0);
  size->addWidget(EditH, row, 1);
  size->addWidget(CalcHBtn, row, 2);
  size->addWidget(ComboBoxE, row++, 3);
  size->addWidget(MakeLabel("LabelB", EditB), row, 0);
  size->addWidget(EditB, row, 1);
  size->addWidget(CalcBBtn, row, 2);
  size->addWidget(LabelBE, row++, 3);
  size->addWidget(MakeLabel("LabelD", ComboD), row, 0);
  size->addWidget(ComboD, row, 1);
  size->addWidget(MakeLabel("LabelDE"), row++, 3);
  size->addWidget(MakeLabel("LabelMat", ComboMat), row, 0);
  size->addWidget(ComboMat, row++, 1, 1, 3);
  size->addWidget(MakeLabel("LabelFarbe", ComboFarbe), row, 0);
  size->addWidget(ComboFarbe, row++, 1, 1, 3);
  CheckKdMat = MakeCheck("CheckKdMat");
  size->addWidget(CheckKdMat, row++, 0, 1, 4);
  ComboFertType = combo("ComboFertType", 2);
  LabelFert = MakeLabel("LabelFert", ComboFertType);
  size->addWidget(LabelFert, row, 0);
  size->addWidget(ComboFertType, row++, 1, 1, 3);
  size->setColumnStretch(1, 1);

  GroupBox19 = new QGroupBox;
  GroupBox19->setObjectName(QStringLiteral("GroupBox19"));
  auto* rack = new QGridLayout(GroupBox19);
  ComboSystem = combo("ComboSystem", 2);
  Radio3HE = new QRadioButton;
  Radio3HE->setObjectName(QStringLiteral("Radio3HE"));
  Radio6HE = new QRadioButton;
  Radio6HE->setObjectName(QStringLiteral("Radio6HE"));
  // Both may be unchecked (a size of neither 3 nor 6 units).
  Radio3HE->setAutoExclusive(false);
  Radio6HE->setAutoExclusive(false);
  EditHE = units("EditHE", 100);
  EditTE = units("EditTE", 100);
  LabelTE = MakeLabel("LabelTE", EditTE);
  rack->addWidget(ComboSystem, 0, 0, 1, 4);
  rack->addWidget(Radio3HE, 1, 0, 1, 2);
  rack->addWidget(Radio6HE, 1, 2, 1, 2);
  rack->addWidget(MakeLabel("LabelHE", EditHE), 2, 0);
  rack->addWidget(EditHE, 2, 1);
  rack->addWidget(LabelTE, 2, 2);
  rack->addWidget(EditTE, 2, 3);
  left->addWidget(GroupBox19);

  GroupSpezial = new QGroupBox;
  GroupSpezial->setObjectName(QStringLiteral("GroupSpezial"));
  auto* radii = new QGridLayout(GroupSpezial);
  // Object names count from 1 and the arrays from 0: EditSpezial[0] is named EditSpezial1 and
  // holds Special[0].
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i + 1);
    EditSpezial[i] = length(("EditSpezial" + n).c_str());
    LabelESpezial[i] = MakeLabel(("LabelESpezial" + n).c_str());
    radii->addWidget(MakeLabel(("LabelSpezial" + n).c_str(), EditSpezial[i]), i, 0);
    radii->addWidget(EditSpezial[i], i, 1);
    radii->addWidget(LabelESpezial[i], i, 2);
    AddUnitLabel(LabelESpezial[i]);
  }
  CheckSameV = MakeCheck("CheckSameV");
  radii->addWidget(CheckSameV, 4, 0, 1, 3);
  left->addWidget(GroupSpezial);
  AddUnitLabel(LabelBE);

  PaintBox = new TPreviewBox("PaintBox", Preview.get());
  QVBoxLayout* right = MakePictureColumn("LabelPreview", PaintBox, 220, &Panel1);
  columns->addLayout(right, 1);
  MemoBemerk = new QPlainTextEdit;
  MemoBemerk->setObjectName(QStringLiteral("MemoBemerk"));
  MoveFocusOnTab(MemoBemerk);
  MemoBemerk->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MemoBemerk->setMaximumHeight(MemoBemerk->fontMetrics().height() * 5);
  right->addWidget(MakeLabel("LabelBemerk", MemoBemerk));
  right->addWidget(MemoBemerk);
  CheckGravAus = MakeCheck("CheckGravAus");
  right->addWidget(CheckGravAus);

  layout->addWidget(MakeErrorLabel());
  layout->addLayout(MakeButtonRow());

  // Changes by code fire the fields' and check boxes' signals; Busy keeps them quiet.
  connect(ComboForm, &QComboBox::activated, this, Handler([this] { UpdatePre(); }));
  for (TNumberEdit* field : {EditH, EditB, EditSpezial[1], EditSpezial[2], EditSpezial[3]})
    connect(field, &QDoubleSpinBox::textChanged, this, Handler([this] { UpdatePre(); }));
  // The first radius has its own handler because the other three copy it while the values are
  // identical.
  connect(EditSpezial[0], &QDoubleSpinBox::textChanged, this, Handler([this] { EditSpezial1Change(); }));
  connect(ComboBoxE, &QComboBox::activated, this, Handler([this] { ComboBoxEChange(); }));
  connect(CheckSameV, &QCheckBox::toggled, this, Handler([this] { CheckSameVClick(); }));
  connect(ComboMat, &QComboBox::activated, this, Handler([this] { ComboMatClick(); }));
  connect(ComboFarbe, &QComboBox::activated, this, Handler([this] { ComboFarbeClick(); }));
  // The panel keeps its size when the system changes; only the unit counts are worked out anew. A
  // height of 128.4 mm counts as 3 units in system 0, but as 0 in system 1, where 3 units are
  // 132.5 mm.
  connect(ComboSystem, &QComboBox::activated, this, Handler([this] {
            ComboSystemChange();
            ComboFarbeClick();
          }));
  connect(ComboD, &QComboBox::activated, this, Handler([this] { ComboDClick(); }));
  connect(ComboFertType, &QComboBox::activated, this, Handler([this] { ComboFertTypeChange(); }));
  // Qt emits clicked for the user's clicks but not for setChecked, so UpdatePreview can tick the
  // matching button without the height being written again.
  connect(Radio3HE, &QRadioButton::clicked, this, Handler([this] { Radio3HEClick(); }));
  connect(Radio6HE, &QRadioButton::clicked, this, Handler([this] { Radio6HEClick(); }));
  connect(EditHE, &QSpinBox::valueChanged, this, Handler([this] { EditHEChange(); }));
  connect(EditTE, &QSpinBox::valueChanged, this, Handler([this] { EditTEChange(); }));
}

void TEditBorderDlg::Translate() {
  TElementDlg::Translate();
  ComboForm->setItemText(0, QText("Form0"));
  ComboForm->setItemText(1, QText("Form1"));
  ComboSystem->setItemText(0, QText("System0"));
  ComboSystem->setItemText(1, QText("System1"));
  ComboFertType->setItemText(0, QText("Fert0"));
  ComboFertType->setItemText(1, QText("Fert1"));
  ShowThicknesses();  // the thicknesses with the language's separator
  // Puts the check text into the new language too. Before the first showing there is no material
  // and nothing to check.
  if (Material) CheckSizes();
}

// Static, so the lookup without a dialog (TPanelMaterialsOfFile) reports in the same words. A
// value outside the three cases gives an empty text.
std::string TEditBorderDlg::MessageText(TMaterialChoice::TMessage message) {
  switch (message) {
    case TMaterialChoice::MsgNoMat: return Texts().GetText("NoMat");
    case TMaterialChoice::MsgNoColor: return Texts().GetText("NoColor");
    case TMaterialChoice::MsgNoThickFit: return Texts().GetText("NoThickFit");
  }
  return {};
}

// ---- Hand-in and take-back -------------------------------------------------------------

void TEditBorderDlg::HandIn(const TBorder& outline, bool customerMaterial, bool fillEngravings) {
  // A shape or machining kind beyond the two listed ones falls back to the first entry. Sizes go
  // only into members here; FormShow puts them into the fields.
  ShowIndex(ComboForm, outline.ShapeKind <= TBorder::ShapeEllipse ? outline.ShapeKind : 0);
  ShowIndex(ComboFertType, outline.MachiningKind <= 1 ? outline.MachiningKind : 0);
  PanelHeight = outline.Height;
  PanelWidth = outline.Width;
  Thickness = outline.Thickness;
  Special = outline.Params;
  MaterialNumber = outline.MaterialNumber;
  PanelUnit = outline.Unit == UnitInch ? UnitInch : UnitMillimetre;
  ColorNumber = outline.ColorNumber;
  MemoBemerk->clear();
  // The edit field separates lines with a single line feed, the outline with carriage return and
  // line feed. TakeBack converts the other way, so a remark passes through unchanged in its line
  // ends.
  MemoBemerk->setPlainText(ReplaceAll(FromData(outline.Remark), QStringLiteral("\r\n"), QStringLiteral("\n")));
  CheckKdMat->setChecked(customerMaterial);
  CheckGravAus->setChecked(fillEngravings);
}

// Sizes, radii, numbers and prices come from the members, which FormClose has brought up to date;
// names, thickness, remark and check boxes are read from the widgets. Called before FormClose, it
// would return older values for the first group.
void TEditBorderDlg::TakeBack(TBorder& outline, bool& customerMaterial, bool& fillEngravings) const {
  outline.ShapeKind = static_cast<uint8_t>(std::max(ComboForm->currentIndex(), 0));
  outline.MachiningKind = static_cast<uint8_t>(std::max(ComboFertType->currentIndex(), 0));
  outline.Unit = PanelUnit;
  outline.Height = PanelHeight;
  outline.Width = PanelWidth;
  // The listed text wins. If nothing readable is selected, the thickness from the hand-in or the
  // last successful choice stays.
  const int32_t shown = ThicknessOfText(ComboD->currentText());
  outline.Thickness = shown >= 0 ? shown : Thickness;
  outline.Params = Special;
  outline.MaterialNumber = MaterialNumber;
  outline.ColorNumber = ColorNumber;
  outline.Color = Farbe;
  outline.BasePrice = PreisBasis;
  outline.VolumePrice = PreisVolumen;
  outline.AreaPrice = PreisFlaeche;
  // The cut comes after the conversion to a code page with one byte per character. Cutting UTF-8
  // instead could split an umlaut in two.
  outline.MaterialName = ToData(ComboMat->currentText()).substr(0, TBorder::NameFieldSize - 1);
  outline.ColorName = ToData(ComboFarbe->currentText()).substr(0, TBorder::NameFieldSize - 1);
  outline.Remark = ToData(ReplaceAll(MemoBemerk->toPlainText(), QStringLiteral("\n"), QStringLiteral("\r\n")));
  customerMaterial = CheckKdMat->isChecked();
  fillEngravings = CheckGravAus->isChecked();
  outline.Recalc();
}

int32_t TEditBorderDlg::ChosenThickness() const {
  // As TakeBack takes it.
  const int32_t shown = ThicknessOfText(ComboD->currentText());
  return shown >= 0 ? shown : Thickness;
}

// Turns a listed millimetre text back into microns, so "2.50" gives 2500 where the decimal
// separator is a point. It must read the format that ShowThicknesses writes. Empty, unreadable,
// infinite or negative text gives -1, which callers take as no thickness.
int32_t TEditBorderDlg::ThicknessOfText(const QString& text) {
  const auto value = platform::ParseShownNumber(text.toStdString(), ShownNumberSeparators().decimal);
  if (!value || !std::isfinite(*value) || *value < 0) return -1;
  return platform::RoundHalfAway(*value * 1000);
}

// ---- Fields ------------------------------------------------------------------------------

void TEditBorderDlg::ReadControls() {
  PanelHeight = Read(EditH, PanelUnit, PanelHeight);
  PanelWidth = Read(EditB, PanelUnit, PanelWidth);
  for (int i = 0; i < 4; ++i) Special[i] = Read(EditSpezial[i], PanelUnit, Special[i]);
}

// Shows the members in the given unit and makes it the current one. Raising the minimum can
// already change a field's value, and until PanelUnit is set the fields and the unit may disagree;
// Busy keeps handlers from reading that state into the members. Busy is false on return, whatever
// it was before.
void TEditBorderDlg::WriteControls(int unit) {
  Busy = true;
  const bool inch = unit == UnitInch;
  for (TNumberEdit* field : {EditH, EditB}) field->setMinimum(inch ? 0.05 : 1);
  EditH->SetMicrons(unit, PanelHeight);
  EditB->SetMicrons(unit, PanelWidth);
  for (TNumberEdit* field : {EditH, EditB}) field->setSingleStep(inch ? 0.5 : 10);
  for (int i = 0; i < 4; ++i) EditSpezial[i]->SetMicrons(unit, Special[i]);
  PanelUnit = static_cast<uint8_t>(unit);
  ShowUnitLabels(ComboBoxE);
  Busy = false;
}

// Height in millimetres for a count of rack units. Three units give 3 * 44.45 - 4.95 = 128.4 in
// system 0; in system 1 they give 133.35 - 0.85 = 132.5, there rounded to a tenth of a millimetre.
// UpdatePreview uses the same function for its comparison, so a height set from a count is
// recognised again.
double TEditBorderDlg::HeightFromHE(int system, int he) {
  switch (system) {
    case 0: return he * 44.45 - 4.95;
    case 1: return platform::RoundHalfAway((he * 44.45 - 0.85) * 10) / 10.0;
    default: return 0;
  }
}

// ---- Show and close ----------------------------------------------------------------------

void TEditBorderDlg::FormShow() {
  // With identical values only the first radius counts. The others are overwritten, so that
  // clearing the check box later starts from equal radii instead of leftovers in the outline.
  if (Special[TBorder::ParamIndividualRadii] == 0)
    Special[1] = Special[2] = Special[3] = Special[0];
  ShowIndex(ComboBoxE, PanelUnit == UnitInch ? 1 : 0);
  if (ComboSystem->currentIndex() < 0) ShowIndex(ComboSystem, 0);
  {
    const TReadyGuard guard(Ready);
    CheckSameV->setChecked(Special[TBorder::ParamIndividualRadii] == 0);
  }
  // Must come before UpdatePreview, which reads the fields back into the members. In the other
  // order the size handed in would be replaced by what the fields held before.
  WriteControls(PanelUnit == UnitInch ? UnitInch : UnitMillimetre);
  Ready = true;
  LoadMaterials();
  Busy = false;
  UpdatePreview();
  EditB->setFocus();
  EditB->selectAll();
}

// The order matters: the fields are read in their current unit, then numbers and prices are copied
// from the selected colour, and only then is Material released. Busy is left true and the next
// FormShow clears it.
void TEditBorderDlg::FormClose() {
  Busy = true;
  ReadControls();
  TakeColorValues();
  Ready = false;
  ClearColors();
}

void TEditBorderDlg::OKBtnClick() {}

std::vector<QWidget*> TEditBorderDlg::StoredTextFields() const { return {MemoBemerk}; }

// ---- Material, colour, thickness ---------------------------------------------------------

void TEditBorderDlg::ShowMaterialMessages() {
  // Material must exist. The callers refill their lists first, so the substitute is already
  // visible when its message appears.
  for (TMaterialChoice::TMessage message : Material->TakeMessages()) ShowMessage(MessageText(message));
}

// Builds a fresh choice for the selected machining kind and looks up the stored numbers and
// thickness in it. The choice may settle on other entries than those asked for, so the combo boxes
// take their indexes from it and not from the members.
void TEditBorderDlg::LoadMaterials() {
  Material = std::make_unique<TMaterialChoice>(static_cast<uint8_t>(std::max(ComboFertType->currentIndex(), 0)));
  Material->LoadMaterials(MaterialNumber, ColorNumber, Thickness);
  {
    const QSignalBlocker block(ComboMat);
    ComboMat->clear();
    for (const std::string& name : Material->MaterialNames()) ComboMat->addItem(FromData(name));
    ComboMat->setCurrentIndex(Material->MaterialIndex());
  }
  ShowColors();
  ShowMaterialMessages();
  // A negative thickness is not taken over. The last usable value stays and serves as the wish in
  // the next lookup.
  if (Material->Thickness() >= 0) Thickness = Material->Thickness();
}

// The colour wanted is ColorNumber, which changes at hand-in and in TakeColorValues, not with each
// click in the colour list. The thickness wanted is the current one.
void TEditBorderDlg::LoadColors() {
  if (!Material) return;
  Material->SelectMaterial(ComboMat->currentIndex(), ColorNumber, Thickness);
  ShowColors();
  ShowMaterialMessages();
  if (Material->Thickness() >= 0) Thickness = Material->Thickness();
}

// A new colour can offer other thicknesses. The present one is passed along as the wish, and the
// list is rebuilt from the answer.
void TEditBorderDlg::FillThicknesses() {
  if (!Material) return;
  Material->SelectColor(ComboFarbe->currentIndex(), Thickness);
  ShowThicknesses();
  ShowMaterialMessages();
  if (Material->Thickness() >= 0) Thickness = Material->Thickness();
}

void TEditBorderDlg::ShowColors() {
  {
    const QSignalBlocker block(ComboFarbe);
    ComboFarbe->clear();
    for (const auto& colour : Material->Colors()) ComboFarbe->addItem(FromData(colour->Name(DataLanguage)));
    ComboFarbe->setCurrentIndex(Material->ColorIndex());
  }
  ShowThicknesses();
}

void TEditBorderDlg::ShowThicknesses() {
  // After FormClose the lists keep what the document window reads back.
  if (!Material) return;
  const QSignalBlocker block(ComboD);
  ComboD->clear();
  // The preview and TakeBack use this colour value; without a selected colour the previous one
  // stays.
  if (const TMaterialColor* colour = Material->SelectedColor()) Farbe = colour->Farbe;
  // Microns become millimetres with two decimals, so 2500 is listed as 2.50 or 2,50 depending on
  // the language. ThicknessOfText parses these texts again, so format and separators must change
  // in both places together.
  for (int32_t thickness : Material->Thicknesses())
    ComboD->addItem(QString::fromStdString(platform::FormatFloat("0.00", thickness * 0.001, ShownNumberSeparators())));
  ComboD->setCurrentIndex(Material->ThicknessIndex());
}

// Copies the selection into members that outlive Material. Without a selected colour its number
// and prices keep their old values.
void TEditBorderDlg::TakeColorValues() {
  if (!Material) return;
  if (const TMaterialColor* colour = Material->SelectedColor()) {
    ColorNumber = colour->Number;
    PreisBasis = colour->PreisBasis;
    PreisVolumen = colour->PreisVolumen;
    PreisFlaeche = colour->PreisFlaeche;
    Dichte = colour->Dichte;
  }
  // Without a material (an empty table) the outline keeps its number.
  if (Material->MaterialIndex() >= 0) MaterialNumber = Material->MaterialNumber();
}

void TEditBorderDlg::ClearColors() {
  if (!Material) return;
  // The lists keep their texts for the document window; only the colours go.
  Material.reset();
}

void TEditBorderDlg::ComboMatClick() {
  LoadColors();
  UpdatePreview();
}

void TEditBorderDlg::ComboFarbeClick() {
  FillThicknesses();
  UpdatePreview();
}

// Thickness does not appear in the picture, so this goes straight to CheckSizes. The choice has to
// follow the combo box, because the size limits are read from its selected row.
void TEditBorderDlg::ComboDClick() {
  if (ComboD->currentIndex() >= 0) {
    const int32_t thickness = ThicknessOfText(ComboD->currentText());
    if (thickness >= 0) Thickness = thickness;
    if (Material) Material->SelectThickness(ComboD->currentIndex());
  }
  CheckSizes();
}

// LoadMaterials replaces the choice and searches by the stored numbers. Saving them first makes it
// look for the material and colour now on screen, not those from the hand-in.
void TEditBorderDlg::ComboFertTypeChange() {
  TakeColorValues();
  LoadMaterials();
  UpdatePreview();
}

// ---- Preview and 19-inch units -----------------------------------------------------------

void TEditBorderDlg::UpdatePre() { UpdatePreview(); }

// Central refresh after a change: fields to members, members to the preview outline, then unit
// counts, enabled fields and the check. Busy covers the part that sets fields, and a call arriving
// meanwhile returns at once, which prevents recursion.
void TEditBorderDlg::UpdatePreview() {
  if (Busy) return;
  Busy = true;
  PreviewBorder->ShapeKind = static_cast<uint8_t>(std::max(ComboForm->currentIndex(), 0));
  ReadControls();
  PreviewBorder->Height = PanelHeight;
  PreviewBorder->Width = PanelWidth;
  PreviewBorder->Params = Special;
  PreviewBorder->Color = Farbe;
  PreviewBorder->Recalc();

  const double h = PanelHeight / 1000.0;
  const double w = PanelWidth / 1000.0;
  int he = 0, te = 0;
  const int system = ComboSystem->currentIndex();
  // Each count is the nearest whole number, kept only if its exact size lies within 0.05 mm. A
  // width of 50.46 mm gives (50.46 + 0.34) / 5.08 = 10 and stays; a height of 130 mm rounds to 3
  // units, but 128.4 is 1.6 mm away, so it becomes 0.
  if (system == 0) {
    he = static_cast<int>(platform::ClampToInt32((h + 4.95) / 44.45 + 0.5));
    te = static_cast<int>(platform::ClampToInt32((w + 0.34) / 5.08 + 0.5));
    if (std::fabs(HeightFromHE(0, he) - h) > 0.05) he = 0;
    if (std::fabs(te * 5.08 - 0.34 - w) > 0.05) te = 0;
  } else if (system == 1) {
    he = static_cast<int>(platform::ClampToInt32((h + 0.85) / 44.45 + 0.5));
    if (std::fabs(HeightFromHE(1, he) - h) > 0.05) he = 0;
  }
  // Setting these values fires their change handlers. Busy is still true here; otherwise a size
  // within the tolerance would be overwritten by the exact unit size.
  EditHE->setValue(he);
  EditTE->setValue(te);
  Radio3HE->setChecked(he == 3);
  Radio6HE->setChecked(he == 6);

  Preview->Changed();
  PaintBox->update();
  Busy = false;
  // An ellipse has no corners, so the radius group is hidden; its values stay in Special.
  GroupSpezial->setVisible(ComboForm->currentIndex() == TBorder::ShapeRectangle);
  for (int i = 1; i < 4; ++i) EditSpezial[i]->setEnabled(Special[TBorder::ParamIndividualRadii] != 0);
  CheckSizes();
}

// Sets the height from the unit count. WriteControls must put it into the field before
// UpdatePreview runs, because that reads the fields and would otherwise bring the old height back.
// Zero means no matching count and changes nothing.
void TEditBorderDlg::EditHEChange() {
  if (Busy) return;
  const int he = EditHE->value();
  if (he == 0) return;
  Busy = true;
  const int system = ComboSystem->currentIndex();
  // System 1 has one fixed width of 483 mm, so choosing a height there sets the width too.
  if (system == 1) PanelWidth = 483000;
  PanelHeight = platform::RoundHalfAway(HeightFromHE(system, he) * 1000);
  WriteControls(PanelUnit);
  Busy = false;
  UpdatePreview();
}

// Applies to system 0 only. A count of 10 gives 10 * 5.08 - 0.34 = 50.46 mm, stored as 50460.
void TEditBorderDlg::EditTEChange() {
  if (Busy) return;
  const int te = EditTE->value();
  if (te == 0 || ComboSystem->currentIndex() != 0) return;
  Busy = true;
  PanelWidth = platform::RoundHalfAway((te * 5.08 - 0.34) * 1000);
  WriteControls(PanelUnit);
  Busy = false;
  UpdatePreview();
}

// As the buttons are not exclusive, a click on a ticked one clears it. Applying the height again
// runs UpdatePreview, which ticks it once more.
void TEditBorderDlg::Radio3HEClick() {
  if (EditHE->value() == 3) EditHEChange();  // the text does not change: apply it still
  else EditHE->setValue(3);
}

void TEditBorderDlg::Radio6HEClick() {
  if (EditHE->value() == 6) EditHEChange();
  else EditHE->setValue(6);
}

// Changes visibility alone. Its caller continues with ComboFarbeClick, which recalculates the
// counts.
void TEditBorderDlg::ComboSystemChange() {
  const bool partial = ComboSystem->currentIndex() == 0;
  LabelTE->setVisible(partial);
  EditTE->setVisible(partial);
}

// ---- Radii and unit ----------------------------------------------------------------------

void TEditBorderDlg::EditSpezial1Change() {
  if (Busy) return;
  if (Special[TBorder::ParamIndividualRadii] == 0) {
    Busy = true;
    ReadControls();
    for (int i = 1; i < 4; ++i) EditSpezial[i]->SetMicrons(PanelUnit, Special[0]);
    Busy = false;
  }
  UpdatePreview();
}

// The stored flag is the reverse of the check box: 0 means identical. It is set first because
// EditSpezial1Change decides by it whether to copy the first radius.
void TEditBorderDlg::CheckSameVClick() {
  Special[TBorder::ParamIndividualRadii] = CheckSameV->isChecked() ? 0 : 1;
  EditSpezial1Change();
  UpdatePreview();
}

// Reads in the old unit, then writes in the new one. A height of 100 mm is read as 100000 microns
// and shown as about 3.937 inches; with the calls swapped, the fields would be rewritten from
// older members and pending input lost.
void TEditBorderDlg::ComboBoxEChange() {
  if (!Ready) return;
  ReadControls();
  WriteControls(ComboBoxE->currentIndex() == 1 ? UnitInch : UnitMillimetre);
}

// ---- Check -------------------------------------------------------------------------------

int32_t TEditBorderDlg::LargestRadius() const {
  if (ComboForm->currentIndex() != TBorder::ShapeRectangle) return 0;
  // With identical values the other three follow radius 1.
  const int count = Special[TBorder::ParamIndividualRadii] == 0 ? 1 : 4;
  int32_t largest = 0;
  for (int i = 0; i < count; ++i) largest = std::max(largest, Special[i]);
  return largest;
}

// Reports one problem at a time, the first that applies: an empty material choice, too large a
// radius, no thickness, too deep a pocket, and last the size limits of the chosen thickness. It
// relies on the members being current, so UpdatePreview reads the fields before calling it.
void TEditBorderDlg::CheckSizes() {
  const int32_t small = std::min(PanelHeight, PanelWidth);
  const int32_t large = std::max(PanelHeight, PanelWidth);
  const char* key = nullptr;
  bool error = false;
  bool limit = false;
  // Without Material the fault counts as none, and the chain stops at the thickness branch at the
  // latest, before the selected row is used.
  const TMaterialChoice::TFault fault = Material ? Material->Fault() : TMaterialChoice::FaultNone;
  if (fault != TMaterialChoice::FaultNone) {
    // Nothing to choose from: no access level lets such an outline through.
    key = fault == TMaterialChoice::FaultNoMaterials ? "NoMaterials"
          : fault == TMaterialChoice::FaultNoColors  ? "NoColors"
                                                     : "NoThicknesses";
    error = true;
  } else if (const int32_t radius = LargestRadius(); radius > small / 2) {
    // Two radii larger than half a side would meet beyond its middle: the outline crosses
    // itself and cannot be cut, at any access level.
    const int unit = PanelUnit == UnitInch ? UnitInch : UnitMillimetre;
    // Half the side is a whole division in microns, as in the test. A shorter side of 50 mm gives
    // 25000: a radius of 25 mm passes, 25.01 mm does not. The limit is shown in the unit of the
    // radius fields.
    const std::string half = platform::FormatFloat(TNumberEdit::UnitDecimals(unit) == 4 ? "0.0000" : "0.00",
                                                   MicronsToUnit(unit, small / 2), ShownNumberSeparators());
    ShowCheckText(QText("RadiusTooBig").arg(QString::fromStdString(half), ComboBoxE->currentText()).toStdString(),
                  true);
    return;
  } else if (ComboD->currentIndex() < 0 || !Material || !Material->SelectedRow()) {
    // The branches below need a thickness and its row, so this one has to stay ahead of them.
    key = "NoThickness";
    error = true;
  } else if (const int32_t thickness = ChosenThickness(); !TPlane::DepthFits(DeepestPlane, thickness)) {
    // A pocket of the panel would reach through it, at any access level. The thickness
    // field is in millimetres.
    const std::string depth =
        platform::FormatFloat("0.00", MicronsToUnit(UnitMillimetre, DeepestPlane), ShownNumberSeparators());
    ShowCheckText(QText("PlaneTooDeep").arg(QString::fromStdString(depth), QText("LabelDE")).toStdString(), true);
    return;
  } else {
    const TMatDicke& row = *Material->SelectedRow();
    // The limits apply to the longer and the shorter side, not to width and height, so turning a
    // panel does not change the result. A limit of 0 is not tested.
    if (row.MaxGross > 0 && row.MaxGross < large) {
      key = "L2TooBig";
      limit = true;
    }
    // Tested second, so this complaint wins when both sides are too long. With limits of 300 x 600
    // mm, a panel of 400 x 700 mm fails both tests and reports L1TooBig.
    if (row.MaxKlein > 0 && row.MaxKlein < small) {
      key = "L1TooBig";
      limit = true;
    }
    // Exceeding a limit is an error except at one access level, where the same text appears
    // without the error mark.
    error = limit && GlobalOptions.Admin != kUnlimitedSizeLevel;
    if (limit) {
      // What the thickness allows, after the complaint (0: no limit known).
      const auto mm = [](int32_t microns) {
        return microns > 0 ? QString::fromStdString(platform::FormatFloat("0.00", microns / 1000.0, ShownNumberSeparators()))
                           : QStringLiteral("-");
      };
      ShowCheckText(Text(key) + "\r\n" + QText("Limits").arg(mm(row.MaxKlein), mm(row.MaxGross)).toStdString(), error);
      return;
    }
  }
  // The key is still null if no test found anything.
  ShowCheckKey(key, error);
}
