/*
 * Builds and runs a modal editor in which each change goes to a private preview engraving and only
 * OK copies that engraving back to the caller's element. Showing the dialog loads the element into
 * the controls and the preview; from then on handlers write pens, angle and scale straight into
 * the preview, while the reference point is read from its buttons whenever the preview is
 * recalculated. `Ready` keeps handlers quiet while the code itself fills controls. The drawings
 * belong to the document's store, so the preview's pointer is checked against that store after
 * deletions and dropped on closing.
 */
#include "designer/Dialogs/Elements/EditHPGLGravurDlg.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <string>

#include "designer/Dialogs/Common/CutterCombo.h"
#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Dialogs/Common/PaintBox.h"
#include "designer/Dialogs/Common/ReferenceSquare.h"
#include "designer/Dialogs/Elements/EditHPGLFilesDlg.h"
#include "designer/Sprachen/Sprachen.h"
#include "panel/Hpglfile/HpglFiles.h"
#include "panel/document/Platte.h"
#include "panel/files/Cutters.h"
#include "panel/files/GravurColors.h"
#include "panel/files/PanelServices.h"
#include "platform/core/codepage.h"
#include "platform/core/numformat.h"
#include "platform/core/rounding.h"
#include "platform/qt/FitToContent.h"

namespace {

// Built once, on the first call. Each row holds a key, the German and the English text; an
// ampersand marks the shortcut letter. The last four keys are fetched by name with `QText` for the
// empty list, the grid captions and the pen entries.
const TTranslation& Texts() {
  static const TTranslation texts("EditHPGLGravurDlg", {
      {"EditHPGLGravurDlg", "Eigenschaften der HPGL-Gravur", "HPGL engraving property"},
      {"LabelFiles", "HPGL-&Datei:", "HPGL-&File:"},
      {"EditFilesBtn", "&Einlesen/Löschen...", "&Load/Delete..."},
      {"GroupPens", " S&tift-Zuordnung ", "Assig&n pens"},
      {"LabelF", "Werk&zeug:", "&Tool:"},
      {"LabelFarbe", "Ausleg&farbe:", "In-fill Colo&r:"},
      {"GroupReference", " &Bezugspunkt ", " Reference &point"},
      {"RadioFileOffset", "&Ursprung HPGL-Datei", "Ori&gin of HPGL-File"},
      {"RadioPenCross", "&Kreuz gebildet mit:", "Cross formed &by:"},
      {"CheckDrawCross", "K&reuz gravieren", "&Engrave Cross"},
      {"LabelPreview", "Vorschau:", "Preview:"},
      {"LabelSizeCaption", "Größe:", "Size:"},
      {"LabelW", "Dreh&winkel:", "&Angle:"},
      {"LabelWE", "Grad", "Degree"},
      {"LabelScale", "&Skalierung:", "&Scale:"},
      {"LabelScaleE", "%", "%"},
      {"NoFile", "<Keine HPGL-Dateien vorhanden. Bitte einlesen...>", "<No HPGL-Files imported. Please load one...>"},
      {"Pen", "Stift ", "Pen "},
      {"Cutter", "Werkzeug", "Tool"},
      {"Color", "Auslegfarbe", "In-fill Color"},
  });
  return texts;
}

// The grid takes ownership of the item and deletes the one it replaces, so a cell can be set again
// at will. The flags leave out editing: values change through the two combo boxes below the grid.
void SetCell(QTableWidget* grid, int row, int column, const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  grid->setItem(row, column, item);
}

// A pen takes an engraving colour of the run's table.
void SetPenColour(TPenAssign& pen, int index) {
  // An index without a colour, or a run without a colour table, leaves the pen as it was.
  // Otherwise number, index and name are set together, because a later refill finds the colour
  // again by name and number while the combo box is positioned by index. The name is cut to
  // `NameSize - 1` bytes and stays in the table's encoding; it is converted only for display.
  const TGravurColor* colour = GravurColors ? GravurColors->Get(index) : nullptr;
  if (!colour) return;
  pen.Color = colour->Farbe;
  pen.ColorNumber = static_cast<int16_t>(colour->Nummer);
  pen.ColorIndex = static_cast<int16_t>(index);
  pen.ColorName = colour->Name(DataLanguage).substr(0, TPenAssign::NameSize - 1);
}

// A pen takes a cutter of the table.
void SetPenCutter(TPenAssign& pen, const TCutter& cutter, int index) {
  // The diameter is what a later refill searches by; the index is only the cutter's place in the
  // current table and is renewed on each refill.
  pen.CutterValue = cutter.Durchmesser;
  pen.CutterKind = static_cast<int16_t>(cutter.Art);
  pen.CutterIndex = static_cast<int16_t>(index);
}

// Reference kinds and their radio buttons.
struct TReferenceButton {
  // A pointer to member, so that the constant table can name buttons that exist only once a dialog
  // has built them.
  QRadioButton* TEditHPGLGravurDlg::*Button;
  int Kind;
};
// Each kind serves as its button's id in the group, which lets the checked id be stored as the
// reference mode without translation. No kind may be -1, since the group reports that for no
// checked button.
constexpr TReferenceButton kReferenceButtons[] = {
    {&TEditHPGLGravurDlg::RadioLeftBottom, THPGLGravur::RefLowerLeft},
    {&TEditHPGLGravurDlg::RadioLeftTop, THPGLGravur::RefUpperLeft},
    {&TEditHPGLGravurDlg::RadioCenter, THPGLGravur::RefCentre},
    {&TEditHPGLGravurDlg::RadioRightBottom, THPGLGravur::RefLowerRight},
    {&TEditHPGLGravurDlg::RadioRightTop, THPGLGravur::RefUpperRight},
    {&TEditHPGLGravurDlg::RadioFileOffset, THPGLGravur::RefOrigin},
    {&TEditHPGLGravurDlg::RadioPenCross, THPGLGravur::RefCross},
};

}  // namespace

// The preview document and its engraving come before the controls, because the paint box is given
// the document as it is built. Translating comes last, as it writes into the finished grid and
// combo boxes.
TEditHPGLGravurDlg::TEditHPGLGravurDlg(TPrompts& prompts, TEditHPGLFilesDlg& filesDlg, QWidget* parent)
    : TElementDialog<THPGLGravur>(prompts, Texts(), "EditHPGLGravurDlg", kHelpContext, parent),
      Preview(std::make_unique<TPlatte>()),
      filesDlg_(filesDlg) {
  // The preview document owns the engraving; this pointer stays valid as long as `Preview` does. A
  // null or differently typed result ends construction at once, since the rest of the dialog uses
  // the pointer unchecked.
  PreviewGravur = dynamic_cast<THPGLGravur*>(Preview->NewElement(etHPGLGravur, 0, 0, 0, false));
  if (!PreviewGravur) throw std::logic_error("HPGL engravings cannot be made");
  BuildControls();
  Translate();
}

// Members are destroyed before the base class deletes its child widgets, so the paint box outlives
// `Preview` for a moment. Detaching it keeps it from holding a pointer to a destroyed document.
TEditHPGLGravurDlg::~TEditHPGLGravurDlg() {
  // The box paints the preview document; it goes first.
  PaintBox->SetDocument(nullptr);
}

void TEditHPGLGravurDlg::BuildControls() {
  auto label = &MakeLabel;
  auto combo = [](const char* name) { return MakeListCombo(name, 14); };
  auto radio = [](const char* name) {
    auto* r = new QRadioButton;
    r->setObjectName(QString::fromLatin1(name));
    return r;
  };

  auto* layout = new QVBoxLayout(this);
  auto* files = new QHBoxLayout;
  layout->addLayout(files);
  ComboFiles = combo("ComboFiles");
  ComboFiles->setMinimumContentsLength(30);
  EditFilesBtn = new QPushButton;
  EditFilesBtn->setObjectName(QStringLiteral("EditFilesBtn"));
  files->addWidget(label("LabelFiles", ComboFiles));
  files->addWidget(ComboFiles, 1);
  files->addWidget(EditFilesBtn);

  auto* columns = new QHBoxLayout;
  layout->addLayout(columns, 1);
  auto* left = new QVBoxLayout;
  columns->addLayout(left);

  // Pens.
  auto* pens = new QGroupBox;
  pens->setObjectName(QStringLiteral("GroupPens"));
  auto* pensLayout = new QGridLayout(pens);
  PenGrid = new QTableWidget(1, 3);
  PenGrid->setObjectName(QStringLiteral("PenGrid"));
  PenGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  PenGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  PenGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  PenGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  PenGrid->verticalHeader()->hide();
  PenGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // Column widths as designed at 96 dots per inch, scaled to the screen's.
  const double dpi = logicalDpiX() > 0 ? logicalDpiX() / 96.0 : 1.0;
  // For example, at 120 dots per inch the factor is 1.25 and the columns become 36, 141 and 195
  // pixels wide, fractions being dropped.
  const int widths[] = {29, 113, 156};
  for (int c = 0; c < 3; ++c) PenGrid->setColumnWidth(c, static_cast<int>(widths[c] * dpi));
  PenGrid->verticalHeader()->setDefaultSectionSize(std::max(17, PenGrid->fontMetrics().height() + 4));
  PenGrid->setMinimumSize(static_cast<int>(320 * dpi), 120);
  // The designed widths are the minimum: a cutter's or colour's name and the captions of the
  // run's tables and language widen their column.
  FitColumnsToEntriesWhenChanged(PenGrid);
  ComboBoxF = combo("ComboBoxF");
  ComboFarbe = combo("ComboFarbe");
  pensLayout->addWidget(PenGrid, 0, 0, 1, 2);
  pensLayout->addWidget(label("LabelF", ComboBoxF), 1, 0);
  pensLayout->addWidget(ComboBoxF, 1, 1);
  pensLayout->addWidget(label("LabelFarbe", ComboFarbe), 2, 0);
  pensLayout->addWidget(ComboFarbe, 2, 1);
  pensLayout->setColumnStretch(1, 1);
  left->addWidget(pens, 1);

  // Reference point: five buttons on a small frame, the drawing's origin and a pen's cross.
  auto* reference = new QGroupBox;
  reference->setObjectName(QStringLiteral("GroupReference"));
  auto* referenceLayout = new QHBoxLayout(reference);
  auto* frame = new TReferenceSquare("ReferenceFrame");
  auto* corners = new QGridLayout(frame);
  RadioLeftTop = radio("RadioLeftTop");
  RadioRightTop = radio("RadioRightTop");
  RadioCenter = radio("RadioCenter");
  RadioLeftBottom = radio("RadioLeftBottom");
  RadioRightBottom = radio("RadioRightBottom");
  corners->addWidget(RadioLeftTop, 0, 0);
  corners->addWidget(RadioRightTop, 0, 2);
  corners->addWidget(RadioCenter, 1, 1);
  corners->addWidget(RadioLeftBottom, 2, 0);
  corners->addWidget(RadioRightBottom, 2, 2);
  referenceLayout->addWidget(frame);
  auto* others = new QVBoxLayout;
  RadioFileOffset = radio("RadioFileOffset");
  RadioPenCross = radio("RadioPenCross");
  ComboPenCross = combo("ComboPenCross");
  CheckDrawCross = new QCheckBox;
  CheckDrawCross->setObjectName(QStringLiteral("CheckDrawCross"));
  others->addWidget(RadioFileOffset);
  others->addWidget(RadioPenCross);
  others->addWidget(ComboPenCross);
  others->addWidget(CheckDrawCross);
  referenceLayout->addLayout(others, 1);
  left->addWidget(reference);
  referenceGroup_ = new QButtonGroup(this);
  // The radio buttons sit in two different parent widgets, so Qt's own exclusion among siblings
  // would not span them; the shared group does. All seven must have been created before this loop
  // reads the member pointers.
  for (const TReferenceButton& b : kReferenceButtons) referenceGroup_->addButton(this->*b.Button, b.Kind);
  RadioCenter->setChecked(true);

  // Preview, size, angle and scale.
  auto* right = new QVBoxLayout;
  columns->addLayout(right);
  right->addWidget(label("LabelPreview", nullptr));
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("PreviewPanel"));
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  panel->setFixedSize(229, 229);
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(2, 2, 2, 2);
  PaintBox = new TPreviewBox("PaintBox", Preview.get());
  // A scale of 0 draws nothing.
  PaintBox->OnPaint = [this, paint = PaintBox->OnPaint](platform::Canvas& canvas) {
    if (paint && PreviewGravur->Scale != 0) paint(canvas);
  };
  panelLayout->addWidget(PaintBox);
  right->addWidget(panel);
  auto* values = new QGridLayout;
  right->addLayout(values);
  LabelSize = label("LabelSize", nullptr);
  values->addWidget(label("LabelSizeCaption", nullptr), 0, 0);
  values->addWidget(LabelSize, 0, 1, 1, 3);
  EditW = new TNumberEdit("EditW");
  EditW->setRange(-360, 360);
  EditW->SetFormat(2, 15);
  CalcWBtn = MakeCalcButton("CalcWBtn", EditW);
  values->addWidget(label("LabelW", EditW), 1, 0);
  values->addWidget(EditW, 1, 1);
  values->addWidget(CalcWBtn, 1, 2);
  values->addWidget(label("LabelWE", nullptr), 1, 3);
  EditScale = new TNumberEdit("EditScale");
  // 0 can be entered although it engraves nothing; the OK button is disabled for it instead.
  EditScale->setRange(0, 10000);
  EditScale->SetFormat(1, 1);
  CalcSBtn = MakeCalcButton("CalcSBtn", EditScale);
  values->addWidget(label("LabelScale", EditScale), 2, 0);
  values->addWidget(EditScale, 2, 1);
  values->addWidget(CalcSBtn, 2, 2);
  values->addWidget(label("LabelScaleE", nullptr), 2, 3);
  values->setColumnStretch(1, 1);
  right->addStretch(1);

  layout->addLayout(MakeButtonRow());

  // The `activated`, `clicked` and `idClicked` signals come from user actions only.
  // `currentCellChanged`, and `textChanged` of the two number fields, also fire when code sets the
  // values, which is why filling the controls relies on `Ready` and on blocked signals.
  connect(ComboFiles, &QComboBox::activated, this, Handler([this] { ComboFilesChange(); }));
  connect(EditFilesBtn, &QPushButton::clicked, this, Handler([this] { EditFilesBtnClick(); }));
  connect(PenGrid, &QTableWidget::currentCellChanged, this, Handler([this] { PenGridClick(); }));
  connect(ComboBoxF, &QComboBox::activated, this, Handler([this] { ComboBoxFChange(); }));
  connect(ComboFarbe, &QComboBox::activated, this, Handler([this] { ComboFarbeChange(); }));
  connect(referenceGroup_, &QButtonGroup::idClicked, this, Handler([this] { RadioRefPointClick(); }));
  // The check box shares the radio buttons' handler because both need the same thing: the preview
  // recalculated from the present state of the controls.
  connect(CheckDrawCross, &QCheckBox::clicked, this, Handler([this] { RadioRefPointClick(); }));
  connect(ComboPenCross, &QComboBox::activated, this, Handler([this] { ComboPenCrossChange(); }));
  connect(EditW, &QDoubleSpinBox::textChanged, this, Handler([this] { EditWChange(); }));
  connect(EditScale, &QDoubleSpinBox::textChanged, this, Handler([this] { EditScaleChange(); }));
}

void TEditHPGLGravurDlg::ShowGridHeader() {
  // The "Pen" text ends in a space so that a number can follow it, as in "Pen 3"; as a column
  // caption it is trimmed.
  PenGrid->setHorizontalHeaderLabels({QText("Pen").trimmed(), QText("Cutter"), QText("Color")});
}

void TEditHPGLGravurDlg::Translate() {
  TElementDlg::Translate();
  ShowGridHeader();
  // The single entry is the placeholder only while `NoFiles` is set; a store with one drawing also
  // gives a count of 1, and its name must not be overwritten.
  if (NoFiles && ComboFiles->count() == 1) ComboFiles->setItemText(0, QText("NoFile"));
  // Uses the remembered pen numbers rather than the drawing, so the entries can be relabelled even
  // after closing has dropped the store and the drawing.
  for (int i = 0; i < ComboPenCross->count() && i < static_cast<int>(crossPenNumbers_.size()); ++i)
    ComboPenCross->setItemText(i, QText("Pen") + QString::number(crossPenNumbers_[static_cast<std::size_t>(i)]));
}

// ---- show ------------------------------------------------------------------------------

void TEditHPGLGravurDlg::FormShow() {
  // Everything up to the end of this method sets controls from code; with `Ready` off, the number
  // fields' change signals do not write half-loaded values into the preview.
  Ready = false;
  ShowGridHeader();
  ListEngravingColors(ComboFarbe);
  ListCutters(ComboBoxF, Cutters, kCutterEngraving);
  // Without an element the method ends with `Ready` still off, so the change handlers stay inert.
  if (!Element) return;
  // Drawn on the colour of the panel it goes onto, so that a pen's in-fill such as white shows.
  PaintBox->DrawOnPanel(PanelColourOf(dynamic_cast<const TPlatte*>(Element->Owner)));
  // Must come before the pen grid is filled, which moves a checked cross reference to the centre
  // if the drawing has no cross, and before the preview update, which reads the buttons back.
  CheckReference(Element->ReferenceMode);
  // The engraving keeps its angle in thousandths of a degree: 45250 is shown as 45.25.
  EditW->SetNumber(Element->Angle * 0.001);
  // Whole percent tenths: the per mille beyond them is not shown (and stays unless edited).
  EditScale->SetNumber(Element->Scale / 10);
  // Has to precede the list refresh, which selects the drawing and fills the pens from the
  // preview's engraving, not from the element.
  PreviewGravur->Assign(Element);
  RefreshFileList();
  UpdatePreview();
  Ready = true;
}

int TEditHPGLGravurDlg::CheckedReference() const { return referenceGroup_->checkedId(); }

// Setting a button from code does not emit `idClicked`, so callers update the preview themselves
// where they need to.
void TEditHPGLGravurDlg::CheckReference(int kind) {
  if (QAbstractButton* button = referenceGroup_->button(kind)) {
    button->setChecked(true);
    return;
  }
  // Another value checks none.
  referenceGroup_->setExclusive(false);
  for (QAbstractButton* button : referenceGroup_->buttons()) button->setChecked(false);
  referenceGroup_->setExclusive(true);
}

void TEditHPGLGravurDlg::UpdateOKBtn() {
  // `NoFiles` is tested as well as the index because the placeholder is itself a selected entry,
  // at index 0.
  OKBtn->setEnabled(!NoFiles && ComboFiles->currentIndex() >= 0 && PreviewGravur->Scale != 0);
}

void TEditHPGLGravurDlg::RefreshFileList() {
  {
    // Clearing and refilling move the current index; the block keeps those steps from reaching
    // listeners.
    const QSignalBlocker block(ComboFiles);
    ComboFiles->clear();
    std::vector<std::string> names;
    if (HpglFiles) HpglFiles->GetNames(names);
    // An entry's position is later used as the drawing's index in the store, so entries must stay
    // in the store's order with none skipped or sorted.
    for (const std::string& name : names) ComboFiles->addItem(HpglFileName(name));
    if (!names.empty()) {
      NoFiles = false;
      // A preview without a drawing selects nothing, which also keeps OK disabled until the user
      // picks one. `HpglFiles` cannot be null here, as the names come only from it.
      ComboFiles->setCurrentIndex(PreviewGravur->File ? HpglFiles->IndexOf(PreviewGravur->File) : -1);
    } else {
      NoFiles = true;
      ComboFiles->addItem(QText("NoFile"));
      ComboFiles->setCurrentIndex(0);
    }
  }
  UpdateOKBtn();
  RefreshPenGrid();
}

bool TEditHPGLGravurDlg::PreviewHasPens() {
  THPGLFile* file = PreviewGravur->File;
  // The drawing's pen count is read only after the store is found to contain it; a pointer to a
  // deleted drawing must not be followed.
  return !NoFiles && file && HpglFiles && HpglFiles->IndexOf(file) >= 0 && file->GetPenCount() > 0;
}

void TEditHPGLGravurDlg::RefreshPenGrid() {
  const TReadyGuard guard(Ready);
  // Changing the row count and current cell would otherwise call the grid's handler in the middle
  // of the refill; it is called once by hand at the end.
  const QSignalBlocker blockGrid(PenGrid);
  if (!PreviewHasPens()) {
    PenGrid->clearContents();
    // One empty row remains in place of the pens, and both combo boxes are cleared and disabled,
    // as there is no pen to assign to.
    PenGrid->setRowCount(1);
    for (QComboBox* box : {ComboBoxF, ComboFarbe}) {
      ShowIndex(box, -1);
      box->setEnabled(false);
    }
    return;
  }
  THPGLFile& file = *PreviewGravur->File;
  TPenAssigns& assigns = PreviewGravur->PenAssigns;
  // Every pen has an assignment: missing ones take the drawing's own.
  const auto pens = static_cast<std::size_t>(file.GetPenCount());
  // With 4 pens, 2 assignments present and 3 in the drawing, the third is copied from the drawing
  // and the fourth is a default one. Surplus assignments are kept. The loop must finish before the
  // rows are filled, since they index `assigns` by pen.
  while (assigns.size() < pens)
    assigns.push_back(assigns.size() < file.PenAssigns.size() ? file.PenAssigns[assigns.size()] : TPenAssign{});

  ComboBoxF->setEnabled(true);
  ComboFarbe->setEnabled(true);
  PenGrid->clearContents();
  PenGrid->setRowCount(static_cast<int>(pens));
  CrossPens.clear();
  crossPenNumbers_.clear();
  int remembered = -1;
  {
    const QSignalBlocker block(ComboPenCross);
    ComboPenCross->clear();
    for (std::size_t i = 0; i < pens; ++i) {
      const int row = static_cast<int>(i);
      const TPenPart& part = file.GetPenPart(row);
      TPenAssign& pen = assigns[i];
      SetCell(PenGrid, row, 0, QString::number(part.Pen));
      // This refill also changes data: colour and cutter are looked up again in the run's tables
      // and written into the preview's pen, so OK stores the values found here.
      SetPenColour(pen, TGravurColors::Resolve(pen.ColorName, pen.ColorNumber));
      SetCell(PenGrid, row, 2, From1252(pen.ColorName));
      // With no cutter to take the pen keeps its values and shows none.
      const int cutter = FindCutterByDiameter(Cutters, pen.CutterValue, kCutterEngraving);
      if (const TCutter* c = cutter >= 0 && Cutters ? Cutters->GetCutter(cutter) : nullptr) {
        SetPenCutter(pen, *c, cutter);
        SetCell(PenGrid, row, 1, From1252(c->Name(DataLanguage)));
      } else {
        SetCell(PenGrid, row, 1, QString());
      }
      if (part.Cross) {
        // `ReferencePart` is a row among all pens, whereas the combo box lists only those with a
        // cross. With crosses in rows 1 and 3 and part 3 stored, `CrossPens` becomes {1, 3} and
        // `remembered` is 1, the size before row 3 is added.
        if (row == PreviewGravur->ReferencePart) remembered = static_cast<int>(CrossPens.size());
        CrossPens.push_back(row);
        crossPenNumbers_.push_back(part.Pen);
        ComboPenCross->addItem(QText("Pen") + QString::number(part.Pen));
      }
    }
    if (!CrossPens.empty()) {
      RadioPenCross->setEnabled(true);
      // If the stored part is not a cross of this drawing, for instance after choosing another
      // drawing, the first cross is selected.
      ComboPenCross->setCurrentIndex(remembered >= 0 ? remembered : 0);
      ComboPenCross->setEnabled(true);
      CheckDrawCross->setEnabled(true);
    } else {
      ComboPenCross->setEnabled(false);
      // The choice moves to the centre before the button is disabled, so that a reference the
      // drawing cannot provide does not stay checked. The stored mode follows at the next preview
      // update.
      if (RadioPenCross->isChecked()) RadioCenter->setChecked(true);
      RadioPenCross->setEnabled(false);
      CheckDrawCross->setEnabled(false);
    }
  }
  // The check box is set from the engraving here because the preview update copies it the other
  // way.
  CheckDrawCross->setChecked(PreviewGravur->DrawReference);
  if (PenGrid->currentRow() < 0 || PenGrid->currentRow() >= PenGrid->rowCount()) PenGrid->setCurrentCell(0, 0);
  PenGridClick();
}

void TEditHPGLGravurDlg::UpdatePreview() {
  if (NoFiles) {
    LabelSize->clear();
    return;
  }
  const int kind = CheckedReference();
  if (kind >= 0) PreviewGravur->ReferenceMode = static_cast<uint8_t>(kind);
  // The part is written only while the cross is the reference, so trying another reference point
  // does not lose it. The entry is mapped through `CrossPens`: with {1, 3}, entry 1 gives part 3.
  if (kind == THPGLGravur::RefCross) {
    const int item = ComboPenCross->currentIndex();
    if (item >= 0 && item < static_cast<int>(CrossPens.size()))
      PreviewGravur->ReferencePart = CrossPens[static_cast<std::size_t>(item)];
  }
  PreviewGravur->DrawReference = CheckDrawCross->isChecked();
  // Follows the reference settings and precedes the size and the repaint, so that both show the
  // new state.
  PreviewGravur->Recalc();
  Preview->Changed();

  const TPoint size = PreviewGravur->GetExtentSize();
  const platform::Separators separators = ShownNumberSeparators();
  if (PreviewGravur->Unit == UnitMillimetre) {
    // Extents are in thousandths of a millimetre. With a decimal point, 12500 by 8000 reads
    // "12.50x8.00 mm"; in inches 25400 reads "1.0000".
    LabelSize->setText(QString::fromStdString(platform::FormatFloat("0.00", size.x / 1000.0, separators) + "x" +
                                              platform::FormatFloat("0.00", size.y / 1000.0, separators) + " mm"));
  } else if (PreviewGravur->Unit == UnitInch) {
    LabelSize->setText(QString::fromStdString(platform::FormatFloat("0.0000", size.x / 25400.0, separators) + "x" +
                                              platform::FormatFloat("0.0000", size.y / 25400.0, separators) + "\""));
  }
  PaintBox->update();
}

// ---- handlers --------------------------------------------------------------------------

void TEditHPGLGravurDlg::ComboFilesChange() {
  if (!Ready) return;
  if (NoFiles || !HpglFiles) {
    RefreshPenGrid();
    return;
  }
  UpdateOKBtn();
  const int index = ComboFiles->currentIndex();
  if (index < 0 || index >= HpglFiles->GetCount()) return;
  THPGLFile* file = HpglFiles->GetFile(index);
  // Choosing the current drawing again must not reload its pen table, which would discard
  // assignments made in this session.
  if (file == PreviewGravur->File) return;
  if (Element && file == Element->File) {
    // The pen table and the cross part are restored together. In the other branch the old part
    // number stays, and the refill checks whether it is a cross there.
    PreviewGravur->PenAssigns = Element->PenAssigns;
    PreviewGravur->ReferencePart = Element->ReferencePart;
  } else {
    PreviewGravur->PenAssigns = file->PenAssigns;
  }
  PreviewGravur->File = file;
  RefreshPenGrid();
  UpdatePreview();
}

void TEditHPGLGravurDlg::PenGridClick() {
  const int row = PenGrid->currentRow();
  if (!PreviewHasPens() || row < 0 || row >= PreviewGravur->File->GetPenCount() ||
      row >= static_cast<int>(PreviewGravur->PenAssigns.size()))
    return;
  const TPenAssign& pen = PreviewGravur->PenAssigns[static_cast<std::size_t>(row)];
  // The entry of the pen's own cutter, whatever else the table holds.
  const TCutter* cutter = Cutters ? Cutters->GetCutter(pen.CutterIndex) : nullptr;
  // A pen that found no cutter may still carry an index from another table. Comparing the
  // diameter, which was copied exactly when a cutter was taken, keeps an unrelated cutter from
  // being shown.
  SelectCutterEntry(ComboBoxF, cutter && cutter->Durchmesser == pen.CutterValue ? pen.CutterIndex : -1);
  ShowIndex(ComboFarbe, GravurColors && GravurColors->Get(pen.ColorIndex) ? pen.ColorIndex : -1);
}

void TEditHPGLGravurDlg::ComboBoxFChange() {
  if (!Ready) return;
  const int row = PenGrid->currentRow();
  const TCutter* cutter = SelectedCutter(ComboBoxF, Cutters);
  if (!cutter || !PreviewHasPens() || row < 0 || row >= static_cast<int>(PreviewGravur->PenAssigns.size())) return;
  // The table index comes from the entry's data, not from its position in the list; the colour
  // list below uses its position directly.
  SetPenCutter(PreviewGravur->PenAssigns[static_cast<std::size_t>(row)], *cutter, ComboBoxF->currentData().toInt());
  SetCell(PenGrid, row, 1, From1252(cutter->Name(DataLanguage)));
  UpdatePreview();
}

void TEditHPGLGravurDlg::ComboFarbeChange() {
  if (!Ready) return;
  const int row = PenGrid->currentRow();
  const int index = ComboFarbe->currentIndex();
  if (index < 0 || !PreviewHasPens() || row < 0 || row >= static_cast<int>(PreviewGravur->PenAssigns.size())) return;
  TPenAssign& pen = PreviewGravur->PenAssigns[static_cast<std::size_t>(row)];
  SetPenColour(pen, index);
  SetCell(PenGrid, row, 2, From1252(pen.ColorName));
  UpdatePreview();
}

void TEditHPGLGravurDlg::RadioRefPointClick() {
  if (!Ready) return;
  UpdatePreview();
}

void TEditHPGLGravurDlg::ComboPenCrossChange() {
  if (!Ready) return;
  // Picking a cross pen also selects the cross as reference point. Checking the button from code
  // does not trigger its click handler, hence the explicit update.
  RadioPenCross->setChecked(true);
  UpdatePreview();
}

void TEditHPGLGravurDlg::EditWChange() {
  if (!Ready) return;
  // An entry of 45.25 becomes 45250. Rounding matters because the product can fall just below a
  // whole number, and cutting it off would lose a thousandth.
  PreviewGravur->SetAngle(platform::RoundHalfAway(EditW->Number() * 1000));
  UpdatePreview();
}

void TEditHPGLGravurDlg::EditScaleChange() {
  if (!Ready) return;
  // The scale is kept in per mille: 100 % is 1000 and 12.5 % is 125. Only an edit writes it, so
  // opening the dialog and pressing OK keeps a finer stored value.
  PreviewGravur->Scale = platform::RoundHalfAway(EditScale->Number() * 10);
  UpdatePreview();
  UpdateOKBtn();
}

void TEditHPGLGravurDlg::EditFilesBtnClick() {
  filesDlg_.HpglFiles = HpglFiles;
  // The drawings this dialog holds stay in the store while the files dialog is open.
  filesDlg_.Kept = {PreviewGravur->File};
  if (Element) filesDlg_.Kept.push_back(Element->File);
  filesDlg_.ShowModal();
  filesDlg_.Kept.clear();
  // The files dialog changes the store at once, however it is closed, so the preview's pointer is
  // checked each time and before the list refresh uses it.
  if (PreviewGravur->File && (!HpglFiles || HpglFiles->IndexOf(PreviewGravur->File) < 0))
    PreviewGravur->ForgetHpglFile();
  const TReadyGuard guard(Ready);
  RefreshFileList();
}

// The one place where the caller's element is changed; leaving the dialog otherwise keeps it as it
// was. `Element` must be set.
void TEditHPGLGravurDlg::OKBtnClick() { Element->Assign(PreviewGravur); }

void TEditHPGLGravurDlg::FormClose() {
  // With store and drawing dropped and `NoFiles` set, later calls such as a change of language
  // find no drawing to follow. `Preview` itself is kept for the next show.
  HpglFiles = nullptr;
  // The drawing belongs to the document's store, which may go before the next show.
  PreviewGravur->ForgetHpglFile();
  NoFiles = true;
  TElementDlg::FormClose();
}
