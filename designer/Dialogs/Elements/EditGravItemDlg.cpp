/*
 * Edits an engraved line, rectangle or ellipse on a working item owned by the preview document and
 * copies it to the real element only on OK. Changes to shape, sizes, tool or colour end in one
 * update that reads the controls, settles the tool, lets the line width follow it if asked,
 * recalculates, repaints, and then shows the fitting controls and the check result. Ready must be
 * up for reading and updating, and is lowered while code writes controls. The tool list has to be
 * filled by the caller before the show, because this dialog only looks entries up in it by name.
 */
#include "designer/Dialogs/Elements/EditGravItemDlg.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <array>

#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Dialogs/Common/PaintBox.h"
#include "designer/Sprachen/Sprachen.h"
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/files/Cutters.h"
#include "panel/files/GravurColors.h"
#include "panel/files/PanelServices.h"
#include "platform/core/codepage.h"
#include "platform/core/rounding.h"

namespace {

const TTranslation& Texts() {
  static const TTranslation texts("EditGravItemDlg", {
      {"EditGravItemDlg", "Eigenschaften des Gravurelementes", "Engraving Element properties"},
      {"LabelForm", "&Typ:", "&Type:"},
      {"FormLine", "Linie", "Line"},
      {"FormRect", "Rechteck", "Rectangle"},
      {"FormEllipse", "Ellipse", "Ellipse"},
      {"LabelB", "&Breite:", "&Width:"},
      {"LabelH", "H&öhe:", "Hei&ght:"},
      {"LabelRB", "&Eckenradius:", "Corner &radius:"},
      {"LabelLB", "&Linienbreite::", "Lin&ewidth:"},
      {"CheckUseFraeserD", "Werkzeugdurchmesser", "&Use tool diameter"},
      {"LabelW", "Dreh&winkel:", "Rotation &angle:"},
      {"LabelWE", "Grad", "Degree"},
      {"CheckFill", "Fläche füllen", "F&ill Area"},
      {"LabelFarbe", "Ausleg&farbe:", "In-&fill color:"},
      {"LabelF", "Werk&zeug:", "Too&l:"},
      {"CheckAutoF", "Automatisch auswählen", "automatic &Selection"},
      {"LabelPreview", "Vorschau:", "Preview:"},
      {"Unchecked", "Fehler", "Error"},
      {"ErrLineWidth",
       "Fehler: Die Linienbreite ist zu klein (Breite < Werzeugdurchmesser).\n"
       "Bitte geben Sie eine größeren an oder wählen Sie ein kleineres Werkzeug.",
       "Error: The given Linewidth is too small (width < tool diameter).\n"
       "Please give a bigger one or choose a smaller tool."},
      {"ErrRHeight",
       "Fehler: Der Eckenradius ist zu groß (2*Eckenradius > Höhe).\n"
       "Bitte geben Sie einen kleineren Eckenradius oder eine größere Höhe an.",
       "Error: The corner radius is too big (2*corner radius > height)\n"
       "Please give a smaller corner radius or a bigger height."},
      {"ErrRWidth",
       "Fehler: Der Eckenradius ist zu groß (2*Eckenradius > Breite).\n"
       "Bitte geben Sie einen kleineren Eckenradius oder eine größere Breite an.",
       "Error: The corner radius is too big (2*corner radius > width)\n"
       "Please give a smaller corner radius or a bigger width."},
      {"ErrFillSize", "Fehler: Die Fläche ist zu klein ( (Höhe oder Breite)+Linienbreite < Werkzeugdurchmesser ).",
       "Error: The area is too small ( (height or width)+linewidth < tool diameter)."},
      {"ErrNoCutter", "Fehler: Das gewählte Werkzeug ist nicht vorhanden.",
       "Error: The chosen tool does not exist."},
  });
  return texts;
}

// The one list of length fields, used for reading and for writing; a length missing here would be
// neither shown nor taken over.
std::array<TLengthField<TGravurItem>, 4> Lengths(const TEditGravItemDlg& d) {
  return {{{d.EditH, &TGravurItem::Height},
           {d.EditB, &TGravurItem::Width},
           {d.EditR, &TGravurItem::CornerRadius},
           {d.EditLB, &TGravurItem::LineWidth}}};
}


}  // namespace

TEditGravItemDlg::TEditGravItemDlg(TPrompts& prompts, QWidget* parent)
    : TElementDialog<TGravurItem>(prompts, Texts(), "EditGravItemDlg", kHelpContext, parent),
      Preview(std::make_unique<TPlatte>()) {
  Item = MakeWorkingElement<TGravurItem>(*Preview);
  BuildControls();
  Translate();
}

// The working document is a member and is destroyed before the child widgets, so the preview box
// has to let go of it here or it would keep a dangling pointer.
TEditGravItemDlg::~TEditGravItemDlg() { PaintBox->SetDocument(nullptr); }

void TEditGravItemDlg::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  layout->addLayout(columns);
  auto* grid = new QGridLayout;
  columns->addLayout(grid);

  ComboBoxForm = new QComboBox;
  ComboBoxForm->setObjectName(QStringLiteral("ComboBoxForm"));
  // Three empty rows that Translate fills. Their order is fixed, because row number plus one is
  // the item's Kind.
  ComboBoxForm->addItems({QString(), QString(), QString()});
  EditB = new TNumberEdit("EditB");
  EditH = new TNumberEdit("EditH");
  EditR = new TNumberEdit("EditR");
  EditLB = new TNumberEdit("EditLB");
  // Zero is allowed, unlike in a hole dialog: a corner radius of 0 is a plain corner. Lengths that
  // do not fit together are caught by Check instead of the range.
  for (TNumberEdit* field : {EditB, EditH, EditR, EditLB}) field->setRange(0, 10000);
  EditW = new TNumberEdit("EditW");
  EditW->setRange(-360, 360);
  EditW->SetFormat(2, 15);
  CalcBBtn = MakeCalcButton("CalcBBtn", EditB);
  CalcHBtn = MakeCalcButton("CalcHBtn", EditH);
  CalcRBtn = MakeCalcButton("CalcRBtn", EditR);
  CalcLBBtn = MakeCalcButton("CalcLBBtn", EditLB);
  CalcWBtn = MakeCalcButton("CalcWBtn", EditW);
  ComboBoxE = MakeUnitCombo("ComboBoxE");
  LabelH = MakeLabel("LabelH", EditH);
  LabelHE = MakeLabel("LabelHE", nullptr);
  LabelRB = MakeLabel("LabelRB", EditR);
  LabelRE = MakeLabel("LabelRE", nullptr);
  LabelLBE = MakeLabel("LabelLBE", nullptr);
  for (QLabel* unit : {LabelHE, LabelRE, LabelLBE}) AddUnitLabel(unit);
  CheckUseFraeserD = MakeCheck("CheckUseFraeserD");
  CheckFill = MakeCheck("CheckFill");
  CheckAutoF = MakeCheck("CheckAutoF");
  ComboFarbe = new QComboBox;
  ComboFarbe->setObjectName(QStringLiteral("ComboFarbe"));
  ComboBoxF = new QComboBox;
  ComboBoxF->setObjectName(QStringLiteral("ComboBoxF"));

  // Counts grid rows; the last widget of each row moves it on, so a row can be inserted without
  // renumbering the rest.
  int row = 0;
  grid->addWidget(MakeLabel("LabelForm", ComboBoxForm), row, 0);
  grid->addWidget(ComboBoxForm, row++, 1, 1, 3);
  const struct {
    QLabel* Label;
    TNumberEdit* Field;
    QToolButton* Calc;
    QWidget* Unit;
  } rows[] = {{MakeLabel("LabelB", EditB), EditB, CalcBBtn, ComboBoxE},
              {LabelH, EditH, CalcHBtn, LabelHE},
              {LabelRB, EditR, CalcRBtn, LabelRE},
              {MakeLabel("LabelLB", EditLB), EditLB, CalcLBBtn, LabelLBE},
              {MakeLabel("LabelW", EditW), EditW, CalcWBtn, MakeLabel("LabelWE", nullptr)}};
  for (const auto& r : rows) {
    grid->addWidget(r.Label, row, 0);
    grid->addWidget(r.Field, row, 1);
    grid->addWidget(r.Calc, row, 2);
    grid->addWidget(r.Unit, row++, 3);
    // The tool diameter box gets a row of its own directly under the line width it controls, which
    // pushes the angle one row down.
    if (r.Field == EditLB) grid->addWidget(CheckUseFraeserD, row++, 1, 1, 3);
  }
  grid->addWidget(CheckFill, row++, 1, 1, 3);
  grid->addWidget(MakeLabel("LabelFarbe", ComboFarbe), row, 0);
  grid->addWidget(ComboFarbe, row++, 1, 1, 3);
  grid->addWidget(MakeLabel("LabelF", ComboBoxF), row, 0);
  grid->addWidget(ComboBoxF, row++, 1, 1, 3);
  grid->addWidget(CheckAutoF, row++, 1, 1, 3);
  grid->setRowStretch(row, 1);

  PaintBox = new TPreviewBox("PaintBox", Preview.get());
  columns->addLayout(MakePictureColumn("LabelPreview", PaintBox, 200, &Panel1), 1);

  layout->addWidget(MakeErrorLabel());
  layout->addLayout(MakeButtonRow());

  connect(ComboBoxForm, &QComboBox::activated, this, Handler([this] { ComboBoxChange(); }));
  connect(ComboBoxF, &QComboBox::activated, this, Handler([this] { ComboBoxChange(); }));
  for (TNumberEdit* field : {EditW, EditB, EditH, EditR, EditLB})
    connect(field, &QDoubleSpinBox::textChanged, this, Handler([this] { EditChange(); }));
  // The toggled signals also fire when code sets a box, so the handlers rely on Ready to stay
  // quiet during FormShow.
  connect(CheckFill, &QCheckBox::toggled, this, Handler([this] { EditChange(); }));
  connect(CheckAutoF, &QCheckBox::toggled, this, Handler([this] { CheckAutoFClick(); }));
  connect(CheckUseFraeserD, &QCheckBox::toggled, this, Handler([this] { CheckUseFraeserDClick(); }));
  connect(ComboFarbe, &QComboBox::activated, this, Handler([this] { ComboFarbeChange(); }));
  connect(ComboBoxE, &QComboBox::activated, this, Handler([this] { ComboBoxEChange(); }));
}

void TEditGravItemDlg::Translate() {
  TElementDlg::Translate();
  ComboBoxForm->setItemText(0, QText("FormLine"));
  ComboBoxForm->setItemText(1, QText("FormRect"));
  ComboBoxForm->setItemText(2, QText("FormEllipse"));
  // Until the first check has run, the error line shows a neutral placeholder. Afterwards the
  // check is repeated so that its text changes language too.
  if (!checked_) LabelErr->setText(QText("Unchecked"));
  else if (Ready) Check();
}

void TEditGravItemDlg::ReadControls() {
  // With Ready down the controls may be half filled, and reading them would overwrite good values
  // in the item.
  if (!Ready) return;
  ReadLengths<TGravurItem>(Lengths(*this), *Item, Item->Unit);
  Item->SetAngle(platform::RoundHalfAway(EditW->Number() * 1000));
  Item->AutoCutter = CheckAutoF->isChecked();
  Item->UseCutterDiameter = CheckUseFraeserD->isChecked();
  Item->Fill = CheckFill->isChecked();
  // Row 0 becomes Kind 1. With no row selected the item keeps its kind, which is how an unknown
  // kind survives the dialog.
  if (ComboBoxForm->currentIndex() >= 0) Item->Kind = static_cast<uint8_t>(ComboBoxForm->currentIndex() + 1);
}

void TEditGravItemDlg::WriteControls(int unit) {
  // Without the guard, each field written would start an update that reads it in the old unit: 0.5
  // meant as inches would be stored as 0.5 mm. The item's unit changes only once all fields are
  // written.
  const TReadyGuard guard(Ready);
  WriteLengths<TGravurItem>(Lengths(*this), *Item, unit);
  Item->Unit = static_cast<uint8_t>(unit);
  ShowUnitLabels(ComboBoxE);
}

void TEditGravItemDlg::FormShow() {
  Ready = false;
  if (!Element) return;
  // The colour list must be filled before the item's colour can be selected in it further down.
  ListEngravingColors(ComboFarbe);
  // The item is previewed on its panel's colour, so that an in-fill such as white shows.
  PaintBox->DrawOnPanel(PanelColourOf(Element ? dynamic_cast<const TPlatte*>(Element->Owner) : nullptr));
  // The whole element is copied, so properties without a control here also come back unchanged on
  // OK.
  Item->Assign(Element);
  CheckAutoF->setChecked(Item->AutoCutter);
  CheckFill->setChecked(Item->Fill);
  CheckUseFraeserD->setChecked(Item->UseCutterDiameter);
  const int unit = Item->Unit == UnitInch ? UnitInch : UnitMillimetre;
  ShowIndex(ComboBoxE, unit);
  WriteControls(unit);
  // Without a colour table no entry is selected.
  ShowIndex(ComboFarbe, GravurColors ? GravurColors->FindByNumber(Item->ColorNumber) : -1);
  EditW->SetNumber(Item->Angle * 0.001);
  EditB->setFocus();
  EditB->selectAll();
  // An unknown kind shows no entry and stays as it is.
  ShowIndex(ComboBoxForm, Item->Kind >= TGravurItem::ShapeLine && Item->Kind <= TGravurItem::ShapeEllipse ? Item->Kind - 1 : -1);
  // Raised only now that every control holds the item's value; the update that follows then reads
  // back a complete set.
  Ready = true;
  UpdateAll();
}

void TEditGravItemDlg::FormClose() {
  // Has to come before Ready is lowered, as ReadControls does nothing afterwards.
  ReadControls();
  Ready = false;
}

void TEditGravItemDlg::SelectCutterInList() {
  const int index = Item->SelectCutter(Cutters);
  // If no tool fits or there is no table, the list and the item's tool kind stay as they were.
  if (index < 0 || !Cutters) return;
  const TCutter* cutter = Cutters->GetCutter(index);
  Item->CutterKind = cutter->Art;
  // The entry is found by its displayed name, so the table's Windows-1252 name is converted to the
  // UTF-8 text that Qt compares, in the same data language as the list.
  ShowIndex(ComboBoxF, ComboBoxF->findText(QString::fromStdString(platform::Utf8From1252(cutter->Name(DataLanguage)))));
}

void TEditGravItemDlg::UpdateAll() {
  if (!Ready) return;
  ReadControls();
  // The reverse way: the shown text goes back to Windows-1252 to find the tool. If the name is not
  // in the table, the item keeps its previous tool values and Check reports the missing tool.
  const TCutter* named =
      Cutters ? Cutters->FindByName(platform::To1252(ComboBoxF->currentText().toStdString()), DataLanguage) : nullptr;
  if (named) {
    Item->CutterDiameter = named->Durchmesser;
    Item->CutterKind = named->Art;
  }
  // Runs after the listed tool has been taken over, so the automatic choice has the last word on
  // the tool kind.
  if (Item->AutoCutter) SelectCutterInList();
  // Must follow both tool steps, since it copies their result: with a 500 µm tool the line width
  // becomes 500 and the field shows 0.5 mm. The guard keeps this write from starting another
  // update inside this one.
  if (Item->UseCutterDiameter) {
    Item->LineWidth = Item->CutterDiameter;
    const TReadyGuard guard(Ready);
    EditLB->SetMicrons(Item->Unit, Item->LineWidth);
  }
  Item->Recalc();
  Preview->Changed();
  PaintBox->update();
  ShowControls();
  Check();
}

void TEditGravItemDlg::ShowControls() {
  if (!Ready) return;
  // A line has only a length, given by the width field, so height and fill are hidden for it; an
  // unknown kind is treated the same way. Hidden fields keep their values and are still read.
  const bool area = Item->Kind == TGravurItem::ShapeRectangle || Item->Kind == TGravurItem::ShapeEllipse;
  for (QWidget* w : std::initializer_list<QWidget*>{CalcHBtn, EditH, LabelH, LabelHE, CheckFill}) w->setVisible(area);
  for (QWidget* w : std::initializer_list<QWidget*>{CalcRBtn, EditR, LabelRB, LabelRE})
    w->setVisible(Item->Kind == TGravurItem::ShapeRectangle);
  ComboBoxF->setEnabled(!CheckAutoF->isChecked());
  EditLB->setEnabled(!CheckUseFraeserD->isChecked());
}

void TEditGravItemDlg::Check() {
  // Set before the early return below, so that a missing tool also counts as a check result and
  // Translate repeats it.
  checked_ = true;
  // The cutter list must stand for a cutter of the table: without one nothing is milled.
  if (!Cutters || !Cutters->FindByName(platform::To1252(ComboBoxF->currentText().toStdString()), DataLanguage)) {
    ShowCheckKey("ErrNoCutter", true);
    return;
  }
  // The sign and the code are used separately: a negative result makes it an error, while the
  // constants select the text. A result without a text of its own passes a null key.
  const int result = Item->CheckGeometry(Cutters);
  const char* key = nullptr;
  switch (result) {
    case TGravurItem::CheckLineBelowCutter: key = "ErrLineWidth"; break;
    case TGravurItem::CheckHeightBelowCorners: key = "ErrRHeight"; break;
    case TGravurItem::CheckWidthBelowCorners: key = "ErrRWidth"; break;
    case TGravurItem::CheckAreaTooSmall: key = "ErrFillSize"; break;
    default: break;
  }
  ShowCheckKey(key, result < 0);
}

void TEditGravItemDlg::CheckAutoFClick() {
  if (!Ready) return;
  // One option lets the program choose the tool, the other makes the line width depend on the
  // tool, so switching one on clears the other; both may be off. Clearing a set box fires its own
  // handler, which finds it unchecked and only updates, so the two cannot call each other
  // endlessly.
  if (CheckAutoF->isChecked()) CheckUseFraeserD->setChecked(false);
  UpdateAll();
}

void TEditGravItemDlg::CheckUseFraeserDClick() {
  if (!Ready) return;
  // The mirror image of CheckAutoFClick: switching this on ends the automatic choice, and the tool
  // list becomes usable again.
  if (CheckUseFraeserD->isChecked()) CheckAutoF->setChecked(false);
  UpdateAll();
}

void TEditGravItemDlg::ComboFarbeChange() {
  if (!Ready) return;
  TakeShownColour();
  UpdateAll();
}

void TEditGravItemDlg::TakeShownColour() {
  if (!GravurColors) return;
  // The row is used directly as an index into the colour table, so the list must keep the table's
  // order. If no colour is found, the item's number, colour and name all stay, which keeps the
  // three consistent.
  if (const TGravurColor* colour = GravurColors->Get(ComboFarbe->currentIndex())) {
    Item->ColorNumber = colour->Nummer;
    Item->FillColor = colour->Farbe;
    // Longer names are cut to the item's limit; shorter ones pass whole.
    Item->ColorName = colour->SectionName.substr(0, TGravurItem::kMaxColorName);
  }
}

void TEditGravItemDlg::ComboBoxChange() { UpdateAll(); }
void TEditGravItemDlg::EditChange() { UpdateAll(); }

void TEditGravItemDlg::ComboBoxEChange() {
  if (!Ready) return;
  // Reads in the old unit first, so that digits typed just before are kept, then writes the same
  // lengths in the new one. The size itself does not change, so no update follows.
  ReadControls();
  WriteControls(ComboBoxE->currentIndex() == 1 ? UnitInch : UnitMillimetre);
}

void TEditGravItemDlg::OKBtnClick() {
  // The element is engraved in the colour it shows, whatever value it held before.
  TakeShownColour();
  // Takes over the whole working item, including the chosen unit, so the colour has to be in it by
  // now.
  Element->Assign(Item);
  Element->Recalc();
}
