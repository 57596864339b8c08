#include "designer/Dialogs/Tools/SelectElementDlg.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <string>

#include "designer/Modulchild/Modulchild.h"
#include "designer/Sprachen/Sprachen.h"
#include "panel/elements/Element.h"
#include "platform/qt/FitToContent.h"
#include "platform/qt/FormPlacement.h"

namespace {

const TTranslation& Texts() {
  static const TTranslation texts("SelectElementDlg", {
      {"SelectElementDlg", "Welches Objekt auswählen?", "Please choose object:"},
      {"LabelHelp", "Rechte Maustaste: Durchschalten\nLinke Maustaste: Bestätigen",
       "Right Mousebutton: Select\nLeft Mousebutton: Confirm"},
      {"OKBtn", "OK", "OK"},
      {"CancelBtn", "Abbrechen", "&Cancel"},
      {"HelpBtn", "&Hilfe", "&Help"},
  });
  return texts;
}

QPushButton* MakeButton(const char* name) {
  auto* button = new QPushButton;
  button->setObjectName(QString::fromLatin1(name));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in the
  // list would then click one of them.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

TSelectElementDlg::TSelectElementDlg(TPrompts& prompts, QWidget* parent)
    : TElementDlg(prompts, Texts(), "SelectElementDlg", kHelpContext, parent) {
  // A small tool window above the document windows, without the title bar's buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  setModal(false);
  BuildControls();
  Translate();
}

TSelectElementDlg::~TSelectElementDlg() = default;

void TSelectElementDlg::BuildControls() {
  ListElement = new QListWidget;
  ListElement->setObjectName(QStringLiteral("ListElement"));
  FitWidthToEntries(ListElement);
  LabelHelp = MakeLabel("LabelHelp");
  OKBtn = MakeButton("OKBtn");
  CancelBtn = MakeButton("CancelBtn");
  HelpBtn = MakeButton("HelpBtn");

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ListElement, 1);
  layout->addWidget(LabelHelp);
  auto* row = new QHBoxLayout;
  row->addWidget(OKBtn);
  row->addWidget(CancelBtn);
  row->addWidget(HelpBtn);
  layout->addLayout(row);

  // A key press goes first to the widget with the focus, so the filter lets the form see Escape
  // before the list or a button does.
  for (QWidget* w : std::initializer_list<QWidget*>{ListElement, OKBtn, CancelBtn, HelpBtn}) w->installEventFilter(this);
  connect(ListElement, &QListWidget::currentRowChanged, this, Handler([this] { ListElementClick(); }));
  connect(OKBtn, &QPushButton::clicked, this, Handler([this] { OKBtnClick(); }));
  connect(CancelBtn, &QPushButton::clicked, this, Handler([this] { CancelBtnClick(); }));
  connect(HelpBtn, &QPushButton::clicked, this, Handler([this] { HelpBtnClick(); }));
}

// Keeps the types and no element pointers, so refilling or translating the list later doesn't
// touch the elements. A type that occurs twice gives two entries.
void TSelectElementDlg::SetHits(const std::vector<TElement*>& hits) {
  HitTypes.clear();
  for (const TElement* e : hits) HitTypes.push_back(e->Type);
}

void TSelectElementDlg::Translate() {
  TElementDlg::Translate();
  // Row i shows HitTypes[i]; type 3, for example, takes the text "InsertNames3". Both bounds are
  // tested because SetHits can change the types before FormShow refills the list, and in the
  // constructor the list is still empty.
  for (int i = 0; i < ListElement->count() && i < static_cast<int>(HitTypes.size()); ++i)
    ListElement->item(i)->setText(
        DataModuleChild().GetQText("InsertNames" + std::to_string(HitTypes[static_cast<std::size_t>(i)])));
}

void TSelectElementDlg::FormShow() {
  Ready = false;
  {
    // Clearing the list and choosing a row would emit currentRowChanged and name candidates while
    // the list is half filled.
    const QSignalBlocker block(ListElement);
    ListElement->clear();
    for (const uint8_t type : HitTypes)
      ListElement->addItem(DataModuleChild().GetQText("InsertNames" + std::to_string(type)));
    if (ListElement->count() > 0) ListElement->setCurrentRow(0);
  }
  Ready = true;
  // The signal was blocked above, so the first candidate has to be named here.
  if (DocWindow && ListElement->count() > 0) DocWindow->SetChoiceCandidate(0);
}

// The window and the hits are stored before anything is shown, because FormShow reads both.
void TSelectElementDlg::Start(TChoiceWindow& window, const std::vector<TElement*>& hits, int x, int y) {
  DocWindow = &window;
  SetHits(hits);
  adjustSize();
  // Half the size is taken off each coordinate: with x = 500 and a width of 200 the left edge lies
  // at 400.
  move(x - width() / 2, y - height() / 2);
  // Centred on a point near the screen's edge it would reach over it.
  platform::FitOnScreen(*this);
  // The list is refilled at every start, also while the window still shows.
  if (isVisible()) FormShow();
  else show();
  raise();
}

void TSelectElementDlg::SelectLine(int index) {
  const QSignalBlocker block(ListElement);
  ListElement->setCurrentRow(index);
}

void TSelectElementDlg::ListElementClick() {
  // The current row is -1 when nothing is chosen, which is no valid candidate.
  if (DocWindow && ListElement->currentRow() >= 0) DocWindow->SetChoiceCandidate(ListElement->currentRow());
}

void TSelectElementDlg::OKBtnClick() {
  if (DocWindow) DocWindow->EndElementChoice(false);
}

// With a document window the dialog stays open until that window calls Hide; without one nobody
// else would close it, so it hides itself.
void TSelectElementDlg::CancelBtnClick() {
  if (DocWindow) DocWindow->EndElementChoice(true);
  else hide();
}

bool TSelectElementDlg::FormKeyDown(int key) {
  if (key != Qt::Key_Escape) return false;
  CancelBtnClick();
  return true;
}

void TSelectElementDlg::keyPressEvent(QKeyEvent* event) {
  bool handled = false;
  // Handler returns a callable that is run at once, and the result comes out through the captured
  // variable.
  Handler([&] { handled = FormKeyDown(event->key()); })();
  if (!handled) TElementDlg::keyPressEvent(event);
}

bool TSelectElementDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    bool handled = false;
    Handler([&] { handled = FormKeyDown(static_cast<QKeyEvent*>(event)->key()); })();
    // Returning true ends the event here, so the watched widget doesn't get the Escape as well.
    if (handled) return true;
  }
  return TElementDlg::eventFilter(watched, event);
}

// QDialog::reject isn't called, so closing the window takes the same path as the Cancel button.
void TSelectElementDlg::reject() { Handler([this] { CancelBtnClick(); })(); }
