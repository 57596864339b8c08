/*
 * Lets the user pick a library and one of its elements, shows the part at the typed angle in a
 * private preview and stores the choice on OK. FormShow takes over the element's state and fills
 * both lists; from then on a new row or angle goes through UpdatePreview, which reloads the
 * preview element and takes the shown size from it. The reader works with one selected library at
 * a time, so SelectLibrary has to run before the element list is filled. While Ready is false the
 * change handlers return at once, which lets FormShow set the fields in peace.
 */
#include "designer/Dialogs/Elements/EditLibElementDlg.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Dialogs/Common/PaintBox.h"
#include "designer/Sprachen/Sprachen.h"
#include "panel/document/Platte.h"
#include "panel/files/LibElementIO.h"
#include "panel/files/PanelServices.h"
#include "platform/core/codepage.h"
#include "platform/core/rounding.h"
#include "platform/qt/FitToContent.h"

namespace {

const TTranslation& Texts() {
  static const TTranslation texts("EditLibElementDlg", {
      {"EditLibElementDlg", "Eigenschaften Bibliothekselement", "Library Object Properties"},
      {"LabelLib", "&Bibliothek:", "&Library:"},
      {"LabelElement", "&Element:", "&Element:"},
      {"LabelW", "Dreh&winkel:", "Rotation &angle:"},
      {"LabelWE", "Grad", "Degree"},
      {"GroupGr", "Größe", "Size"},
      {"LabelH", "Höhe:", "Height:"},
      {"LabelB", "Breite:", "Width:"},
      {"LabelPreview", "Vorschau:", "Preview:"},
  });
  return texts;
}

QListWidget* MakeList(const char* name) {
  auto* list = new QListWidget;
  list->setObjectName(QString::fromLatin1(name));
  FitWidthToEntries(list);
  return list;
}

// The name is chosen by DataLanguage and converted from code page 1252 first, because
// fromStdString expects UTF-8; umlauts would be garbled otherwise.
QString Name(const std::vector<std::string>& names) {
  return QString::fromStdString(platform::Utf8From1252(NameInLanguage(names, DataLanguage)));
}

}  // namespace

// Preview is created in the initializer list because the body needs it twice: for the working
// element and, in BuildControls, for the picture box.
TEditLibElementDlg::TEditLibElementDlg(TPrompts& prompts, QWidget* parent)
    : TElementDialog<TLibElement>(prompts, Texts(), "EditLibElementDlg", kHelpContext, parent),
      Preview(std::make_unique<TPlatte>()) {
  PreviewElement = MakeWorkingElement<TLibElement>(*Preview);
  PreviewElement->Unit = UnitMillimetre;
  BuildControls();
  Translate();
}

// Members are destroyed before the QWidget base deletes the child widgets, so the picture box
// would outlive Preview and keep a dangling pointer; it is detached first.
TEditLibElementDlg::~TEditLibElementDlg() { PaintBox->SetDocument(nullptr); }

void TEditLibElementDlg::BuildControls() {
  ListLib = MakeList("ListLib");
  ListElement = MakeList("ListElement");
  EditW = new TNumberEdit("EditW");
  EditW->setRange(-360, 360);
  EditW->SetFormat(2, 15);
  CalcWBtn = MakeCalcButton("CalcWBtn", EditW);
  EditH = new TNumberEdit("EditH");
  EditH->setMaximum(10000);
  EditB = new TNumberEdit("EditB");
  EditB->setMaximum(100000);
  // The size follows from the chosen part and cannot be typed; the fields only show it, converted
  // to the unit of the combo.
  EditH->setEnabled(false);
  EditB->setEnabled(false);
  ComboBoxE = MakeUnitCombo("ComboBoxE");
  LabelBE = MakeLabel("LabelBE");
  AddUnitLabel(LabelBE);

  auto* lists = new QGridLayout;
  lists->addWidget(MakeLabel("LabelLib", ListLib), 0, 0);
  lists->addWidget(ListLib, 1, 0);
  lists->addWidget(MakeLabel("LabelElement", ListElement), 0, 1);
  lists->addWidget(ListElement, 1, 1);

  auto* angle = new QHBoxLayout;
  angle->addWidget(MakeLabel("LabelW", EditW));
  angle->addWidget(EditW);
  angle->addWidget(CalcWBtn);
  angle->addWidget(MakeLabel("LabelWE"));
  angle->addStretch(1);

  GroupGr = new QGroupBox;
  GroupGr->setObjectName(QStringLiteral("GroupGr"));
  auto* size = new QGridLayout(GroupGr);
  size->addWidget(MakeLabel("LabelH", EditH), 0, 0);
  size->addWidget(EditH, 0, 1);
  size->addWidget(ComboBoxE, 0, 2);
  size->addWidget(MakeLabel("LabelB", EditB), 1, 0);
  size->addWidget(EditB, 1, 1);
  size->addWidget(LabelBE, 1, 2);

  auto* left = new QVBoxLayout;
  left->addLayout(lists, 1);
  left->addLayout(angle);
  left->addWidget(GroupGr);

  PaintBox = new TPreviewBox("PaintBox", Preview.get());
  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(MakePictureColumn("LabelPreview", PaintBox, 220, &Panel1), 1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addLayout(MakeButtonRow());
  // Has to follow MakeButtonRow: it cuts the link from the help button to this dialog, as there is
  // no topic to open.
  disconnect(HelpBtn, &QPushButton::clicked, this, nullptr);

  // The current row moves by click, keys (arrows, Home, End, Page, a typed letter) and wheel
  // alike: the preview and the sizes follow it, so that OK stores the part they show. Rows set
  // by the dialog itself are set with the signals blocked.
  connect(ListLib, &QListWidget::currentRowChanged, this, Handler([this] { ListLibClick(); }));
  connect(ListElement, &QListWidget::currentRowChanged, this, Handler([this] { ListElementClick(); }));
  connect(EditW, &QDoubleSpinBox::textChanged, this, Handler([this] { EditWChange(); }));
  connect(ComboBoxE, &QComboBox::activated, this, Handler([this] { ComboBoxEChange(); }));
}

// Refills the list with signals blocked, so clearing and adding rows start no preview. The caller
// sets the current row afterwards; without a reader the list stays empty.
void TEditLibElementDlg::ListElements() {
  const QSignalBlocker block(ListElement);
  ListElement->clear();
  if (!LibIO) return;
  for (int i = 0; i < LibIO->GetElementCount(); ++i) ListElement->addItem(Name(LibIO->GetElement(i)->Names));
}

void TEditLibElementDlg::FormShow() {
  Ready = false;
  if (!Element) return;
  // The element's state as the document window hands it in.
  ElementWidth = Element->Width;
  ElementHeight = Element->Height;
  LibraryIndex = Element->LibraryIndex;
  ElementIndex = Element->ElementIndex;
  // Any unit other than inch, an unset one included, is shown as millimetres.
  SizeUnit = Element->Unit == UnitInch ? UnitInch : UnitMillimetre;
  // Angles are stored in thousandths of a degree: 45000 shows as 45 degrees.
  EditW->SetNumber(Element->Angle * 0.001);

  LibIO = LibElementIO;
  {
    const QSignalBlocker block(ListLib);
    ListLib->clear();
    if (LibIO)
      for (int i = 0; i < LibIO->GetLibraryCount(); ++i) ListLib->addItem(Name(LibIO->GetLibrary(i)->Names));
    // An index the freshly filled list does not hold leaves no current row, and OK then takes its
    // branch for no choice unless the user picks one.
    ListLib->setCurrentRow(LibraryIndex);
  }
  // ListElements reads the names of the reader's selected library, so the selection comes first.
  if (LibIO) LibIO->SelectLibrary(LibraryIndex);
  ListElements();
  {
    const QSignalBlocker block(ListElement);
    ListElement->setCurrentRow(ElementIndex);
  }
  ShowIndex(ComboBoxE, SizeUnit);
  WriteControls(SizeUnit);
  Ready = true;
  // Runs last, with rows and angle in place; the size fields then show the preview element's size
  // instead of the one handed in.
  UpdatePreview();
}

void TEditLibElementDlg::FormClose() {
  ReadControls();
  Ready = false;
}

void TEditLibElementDlg::UpdatePreview() {
  PreviewElement->LibraryIndex = ListLib->currentRow();
  PreviewElement->ElementIndex = ListElement->currentRow();
  // The preview always shows the angle in EditW.
  PreviewElement->SetAngle(platform::RoundHalfAway(EditW->Number() * 1000));
  // The reload needs the indexes and the angle set above, and the size may be read only after it,
  // or the fields would show the previous part's.
  PreviewElement->ReloadFromLibrary();
  Preview->Changed();
  ElementWidth = PreviewElement->Width;
  ElementHeight = PreviewElement->Height;
  WriteControls(SizeUnit);
  PaintBox->update();
}

void TEditLibElementDlg::ListLibClick() {
  if (!Ready) return;
  LibraryIndex = ListLib->currentRow();
  if (LibIO) LibIO->SelectLibrary(LibraryIndex);
  ListElements();
  ElementIndex = 0;
  {
    // Row 0 is set silently; otherwise ListElementClick would update the preview once here and
    // UpdatePreview below a second time.
    const QSignalBlocker block(ListElement);
    ListElement->setCurrentRow(0);
  }
  UpdatePreview();
}

void TEditLibElementDlg::ListElementClick() {
  if (!Ready) return;
  UpdatePreview();
}

void TEditLibElementDlg::EditWChange() {
  if (!Ready) return;
  UpdatePreview();
}

void TEditLibElementDlg::WriteControls(int unit) {
  const TReadyGuard guard(Ready);
  const double minimum = unit == UnitInch ? 0.04 : 1;
  // The minimum changes before the value: with the millimetre minimum of 1 still set, 20 mm
  // written as 0.7874 inch would be raised to 1.
  EditH->setMinimum(minimum);
  EditB->setMinimum(minimum);
  EditH->SetMicrons(unit, ElementHeight);
  EditB->SetMicrons(unit, ElementWidth);
  SizeUnit = static_cast<uint8_t>(unit);
  ShowUnitLabels(ComboBoxE);
}

// Reads the fields in SizeUnit, the unit they were last written in, so it must run before
// WriteControls switches to another.
void TEditLibElementDlg::ReadControls() {
  ElementHeight = EditH->Microns(SizeUnit);
  ElementWidth = EditB->Microns(SizeUnit);
}

void TEditLibElementDlg::ComboBoxEChange() {
  if (!Ready) return;
  // Old unit in, new unit out: 25.4 mm is read as 25400 micrometres and written back as 1 inch.
  ReadControls();
  WriteControls(ComboBoxE->currentIndex() == 1 ? UnitInch : UnitMillimetre);
}

void TEditLibElementDlg::OKBtnClick() {
  ReadControls();
  // The rows come from the lists themselves; ElementIndex does not follow a click on an element.
  const int library = ListLib->currentRow();
  const int element = ListElement->currentRow();
  if (library < 0 || element < 0) {
    // Nothing chosen: the element keeps its library entry, size and angle.
    Element->Recalc();
    return;
  }
  Element->Unit = SizeUnit;
  Element->Width = ElementWidth;
  Element->Height = ElementHeight;
  Element->SetAngle(platform::RoundHalfAway(EditW->Number() * 1000));
  Element->LibraryIndex = library;
  Element->ElementIndex = element;
  // Comes last so that the reload runs with the new indexes and angle.
  Element->ReloadFromLibrary();
}
