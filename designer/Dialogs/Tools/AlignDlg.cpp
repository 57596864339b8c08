/*
 * Builds the two pages of the align and distribute dialog and translates between their check boxes
 * and radio buttons and the mode values in the members. BuildControls fills one table per group,
 * pairing each widget with its value, and the later steps work from these tables: laying out,
 * connecting clicks, showing and reading back. A use runs from Show, which stores the selection
 * count, through FormShow, which sets up the controls, to OKBtnClick, which reads them into the
 * members from which Show then builds its answer.
 */
#include "designer/Dialogs/Tools/AlignDlg.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include "designer/Sprachen/Sprachen.h"
#include "platform/qt/ModalResult.h"

namespace {

// Each entry holds a key, the German text and the English text; the keys match the object names
// given to the controls. An ampersand marks the keyboard shortcut. The German shortcuts are all
// different within one page, and a new entry has to keep them so, because Qt does not click a
// button whose shortcut is ambiguous.
const TTranslation& Texts() {
  static const TTranslation texts("AlignDlg", {
      {"AlignDlg", "Elemente Ausrichten und Verteilen ", "Align and distribute objects"},
      {"TabAlign", "Ausrichten", "Aligning"},
      {"TabDistribute", "Verteilen", "Distribute"},
      {"GroupHorz", "Horizontal", "Horizontal"},
      {"GroupVert", "Vertikal", "Vertikal"},
      {"GroupReference", "Ausrichten an ", "Aligning on"},
      {"CheckHorzLeft", "&Links", "&Left"},
      {"CheckHorzMiddle", "&Zentrieren", "C&enter"},
      {"CheckHorzRight", "&Rechts", "&Right"},
      {"CheckHorzOrigin", "&Bezugspunkte", "Re&ference points"},
      {"CheckVertTop", "Obe&n", "Top"},
      {"CheckVertMiddle", "&Mitte", "&Middle"},
      {"CheckVertBottom", "&Unten", "&Bottom"},
      {"CheckVertOrigin", "Bezugs&punkte", "Reference points"},
      {"RadioFirst", "Zuerst ausgewähltem &Element", "First selected object"},
      {"RadioLast", "Zule&tzt ausgewähltem Element", "Last selected object"},
      {"RadioPlane", "&Frontplatte", "Front Panel"},
      {"GroupDisHorz", "Horizontal", "Horizontal"},
      {"GroupDisVert", "Vertikal", "Vertikal"},
      {"GroupDisSpan", " Verteilen über die ", " Distribute over the"},
      {"CheckDisHorzLeft", "&Linker Rand", "Left edge"},
      {"CheckDisHorzMiddle", "&Mitte", "Middle"},
      {"CheckDisHorzRight", "&Rechter Rand", "Right edge"},
      {"CheckDisHorzObj", "Ob&jektbreite", "Object width"},
      {"CheckDisHorzRef", "&Bezugspunkte", "Reference points"},
      {"CheckDisVertTop", "Oberer Rand", "Top edge"},
      {"CheckDisVertMiddle", "M&itte", "Middle"},
      {"CheckDisVertBottom", "&Unterer Rand", "Bottom edge"},
      {"CheckDisVertObj", "Objekthöhe", "Object height"},
      {"CheckDisVertRef", "Bezugs&punkte", "Reference points"},
      {"RadioDisSize", "Größe der Auswahl", "size of the selection"},
      {"RadioDisPanel", "gesamte Frontplatte", "whole Front Panel"},
      {"RadioDisPanelBorder", "gesamte &Frontplatte mit Rand", "whole Front Panel with border"},
  });
  return texts;
}

QRadioButton* MakeRadio(const char* name) {
  auto* radio = new QRadioButton;
  radio->setObjectName(QString::fromLatin1(name));
  return radio;
}

// A group box named `name` holding `widgets` one under the other.
template <class W>
QGroupBox* MakeGroup(const char* name, const std::vector<W>& choices) {
  // Adding the widgets to a layout of the box makes the box their parent. Qt makes radio buttons
  // with the same parent exclusive, so the reference and the span group each keep their own
  // selection.
  auto* box = new QGroupBox;
  box->setObjectName(QString::fromLatin1(name));
  auto* column = new QVBoxLayout(box);
  for (const auto& choice : choices) column->addWidget(choice.Widget);
  // The stretch takes the spare height, so the choices stay together at the top of the box.
  column->addStretch(1);
  return box;
}

}  // namespace

TAlignDlg::TAlignDlg(TPrompts& prompts, QWidget* parent)
    : TElementDlg(prompts, Texts(), "AlignDlg", kHelpContext, parent) {
  // The controls must exist first: Translate looks up the tab widget and both pages. Called from
  // this constructor, it runs this class's own override, which the base constructor could not have
  // reached.
  BuildControls();
  Translate();
}

TAlignDlg::~TAlignDlg() = default;

void TAlignDlg::BuildControls() {
  CheckHorzLeft = MakeCheck("CheckHorzLeft");
  CheckHorzMiddle = MakeCheck("CheckHorzMiddle");
  CheckHorzRight = MakeCheck("CheckHorzRight");
  CheckHorzOrigin = MakeCheck("CheckHorzOrigin");
  CheckVertTop = MakeCheck("CheckVertTop");
  CheckVertMiddle = MakeCheck("CheckVertMiddle");
  CheckVertBottom = MakeCheck("CheckVertBottom");
  CheckVertOrigin = MakeCheck("CheckVertOrigin");
  RadioFirst = MakeRadio("RadioFirst");
  RadioLast = MakeRadio("RadioLast");
  RadioPlane = MakeRadio("RadioPlane");
  CheckDisHorzLeft = MakeCheck("CheckDisHorzLeft");
  CheckDisHorzMiddle = MakeCheck("CheckDisHorzMiddle");
  CheckDisHorzRight = MakeCheck("CheckDisHorzRight");
  CheckDisHorzObj = MakeCheck("CheckDisHorzObj");
  CheckDisHorzRef = MakeCheck("CheckDisHorzRef");
  CheckDisVertTop = MakeCheck("CheckDisVertTop");
  CheckDisVertMiddle = MakeCheck("CheckDisVertMiddle");
  CheckDisVertBottom = MakeCheck("CheckDisVertBottom");
  CheckDisVertObj = MakeCheck("CheckDisVertObj");
  CheckDisVertRef = MakeCheck("CheckDisVertRef");
  RadioDisSize = MakeRadio("RadioDisSize");
  RadioDisPanel = MakeRadio("RadioDisPanel");
  RadioDisPanelBorder = MakeRadio("RadioDisPanelBorder");

  // The tables need the widgets created above and must be complete before MakeGroup and
  // connectGroup walk them. Their order is the order on screen. The align groups skip 4, the value
  // for object widths and heights, which exists only for distributing.
  horzAlign_ = {{CheckHorzLeft, 1}, {CheckHorzMiddle, 2}, {CheckHorzRight, 3}, {CheckHorzOrigin, 5}};
  vertAlign_ = {{CheckVertTop, 1}, {CheckVertMiddle, 2}, {CheckVertBottom, 3}, {CheckVertOrigin, 5}};
  reference_ = {{RadioFirst, 0}, {RadioLast, 1}, {RadioPlane, 2}};
  horzDistribute_ = {{CheckDisHorzLeft, 1}, {CheckDisHorzMiddle, 2}, {CheckDisHorzRight, 3},
                     {CheckDisHorzObj, 4}, {CheckDisHorzRef, 5}};
  vertDistribute_ = {{CheckDisVertTop, 1}, {CheckDisVertMiddle, 2}, {CheckDisVertBottom, 3},
                     {CheckDisVertObj, 4}, {CheckDisVertRef, 5}};
  // The values follow the mode numbers, not the screen order. The initial button is chosen here
  // once, because FormShow leaves this group alone: with the default DistributeSpan of 4 it is
  // RadioDisSize.
  span_ = {{RadioDisSize, 4}, {RadioDisPanel, 2}, {RadioDisPanelBorder, 3}};
  for (const auto& choice : span_)
    if (choice.Value == DistributeSpan) choice.Widget->setChecked(true);

  // A page: the horizontal and the vertical group side by side, the third group below.
  const auto makePage = [](const char* name, QGroupBox* horizontal, QGroupBox* vertical, QGroupBox* below) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    auto* grid = new QGridLayout(page);
    grid->addWidget(horizontal, 0, 0);
    grid->addWidget(vertical, 0, 1);
    grid->addWidget(below, 1, 0, 1, 2);
    return page;
  };
  TabAlign = makePage("TabAlign", MakeGroup("GroupHorz", horzAlign_), MakeGroup("GroupVert", vertAlign_),
                      MakeGroup("GroupReference", reference_));
  TabDistribute = makePage("TabDistribute", MakeGroup("GroupDisHorz", horzDistribute_),
                           MakeGroup("GroupDisVert", vertDistribute_), MakeGroup("GroupDisSpan", span_));

  PageType = new QTabWidget;
  PageType->setObjectName(QStringLiteral("PageType"));
  // The tabs start without a title; Translate supplies it and does so again on each call.
  PageType->addTab(TabAlign, QString());
  PageType->addTab(TabDistribute, QString());

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageType);
  layout->addLayout(MakeButtonRow());
  setSizeGripEnabled(false);

  // The signal used is clicked, which Qt does not emit for setChecked. FormShow and CheckOnly can
  // therefore set boxes without setting off these handlers. The lambda copies the box pointer, as
  // the loop variable is gone by the time of a click.
  const auto connectGroup = [this](const TCheckGroup& group, void (TAlignDlg::*click)(QCheckBox*)) {
    for (const auto& choice : group) {
      QCheckBox* box = choice.Widget;
      connect(box, &QCheckBox::clicked, this, Handler([this, box, click] { (this->*click)(box); }));
    }
  };
  connectGroup(horzAlign_, &TAlignDlg::CheckHorzClick);
  connectGroup(vertAlign_, &TAlignDlg::CheckVertClick);
  connectGroup(horzDistribute_, &TAlignDlg::CheckDisHorzClick);
  connectGroup(vertDistribute_, &TAlignDlg::CheckDisVertClick);
}

void TAlignDlg::Translate() {
  TElementDlg::Translate();
  // A tab's title belongs to the tab widget and not to the page, so it is set here by index.
  PageType->setTabText(PageType->indexOf(TabAlign), QText("TabAlign"));
  PageType->setTabText(PageType->indexOf(TabDistribute), QText("TabDistribute"));
}

// When clicked arrives, the box already has its new state. With "left" checked, a click on
// "centre" clears "left"; a second click on "centre" finds it unchecked and returns, and
// CheckedValue then gives 0.
void TAlignDlg::CheckOnly(const TCheckGroup& group, QCheckBox* sender) {
  if (!sender->isChecked()) return;  // unchecking leaves the group empty
  for (const auto& choice : group)
    if (choice.Widget != sender) choice.Widget->setChecked(false);
}

void TAlignDlg::CheckHorzClick(QCheckBox* sender) { CheckOnly(horzAlign_, sender); }
void TAlignDlg::CheckVertClick(QCheckBox* sender) { CheckOnly(vertAlign_, sender); }
void TAlignDlg::CheckDisHorzClick(QCheckBox* sender) { CheckOnly(horzDistribute_, sender); }
void TAlignDlg::CheckDisVertClick(QCheckBox* sender) { CheckOnly(vertDistribute_, sender); }

// No check group contains the value 0, so 0 clearly means that nothing is checked. CheckOnly
// leaves at most one box checked after a click.
uint8_t TAlignDlg::CheckedValue(const TCheckGroup& group) {
  uint8_t value = 0;
  for (const auto& choice : group)
    if (choice.Widget->isChecked()) value = choice.Value;
  return value;
}

// Here 0 is a real choice (RadioFirst), so it cannot stand for "none checked"; the caller passes
// the value to keep instead.
uint8_t TAlignDlg::CheckedValue(const TRadioGroup& group, uint8_t current) {
  for (const auto& choice : group)
    if (choice.Widget->isChecked()) return choice.Value;
  return current;
}

// Asks for the tab's own visibility flag, which FormShow sets, so the answer does not depend on
// which page is in front.
bool TAlignDlg::DistributeTabShown() const { return PageType->isTabVisible(PageType->indexOf(TabDistribute)); }

// Ready stays false while the controls are being filled.
void TAlignDlg::FormShow() {
  Ready = false;
  // The align page shows the members; the distribute page keeps what it showed last.
  for (const auto& choice : horzAlign_) choice.Widget->setChecked(choice.Value == HorzAlign);
  for (const auto& choice : vertAlign_) choice.Widget->setChecked(choice.Value == VertAlign);
  // Checking one radio button is enough, since Qt unchecks the others of the box.
  for (const auto& choice : reference_)
    if (choice.Value == AlignReference) choice.Widget->setChecked(true);
  // With one element, first and last selected would both be that element itself. This must follow
  // the loop above, so that the panel replaces the remembered reference; OK then stores 2 in
  // AlignReference, while Cancel leaves the earlier value for the next show.
  const bool single = SelectionCount == 1;
  RadioFirst->setEnabled(!single);
  RadioLast->setEnabled(!single);
  PageType->setTabVisible(PageType->indexOf(TabDistribute), !single);
  if (single) {
    RadioPlane->setChecked(true);
    // The align page comes to the front even if DistributePage is still true from an earlier use.
    PageType->setCurrentWidget(TabAlign);
  } else {
    PageType->setCurrentWidget(DistributePage ? TabDistribute : TabAlign);
  }
  Ready = true;
}

// Both pages are read, whichever is in front, so choices on the other page are kept as well;
// DistributePage records which of them counts.
void TAlignDlg::OKBtnClick() {
  HorzAlign = CheckedValue(horzAlign_);
  VertAlign = CheckedValue(vertAlign_);
  HorzDistribute = CheckedValue(horzDistribute_);
  VertDistribute = CheckedValue(vertDistribute_);
  AlignReference = CheckedValue(reference_, AlignReference);
  DistributeSpan = CheckedValue(span_, DistributeSpan);
  DistributePage = PageType->currentWidget() == TabDistribute;
}

// The count has to be set before ShowModal, because FormShow decides from it what to offer.
TAlignDialog::TAnswer TAlignDlg::Show(int selectedCount) {
  SelectionCount = selectedCount;
  if (ShowModal() != mrOK) return {};
  TAnswer answer;
  answer.Ok = true;
  answer.Distribute = DistributePage;
  // Only the active page supplies the two modes: with HorzAlign 1, HorzDistribute 2 and the
  // distribute page in front, Horizontal is 2. Reference and Span are filled in either case, so
  // the receiver must go by Distribute.
  answer.Horizontal = DistributePage ? HorzDistribute : HorzAlign;
  answer.Vertical = DistributePage ? VertDistribute : VertAlign;
  answer.Reference = AlignReference;
  answer.Span = DistributeSpan;
  return answer;
}
