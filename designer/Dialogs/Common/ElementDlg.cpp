/*
 * Carries what the element dialogs share: building controls, captioning them, showing the check
 * result and closing. Showing the window runs FormShow; later changes reach ShowCheck, through
 * ShowCheckText or NumberFieldChanged, and it alone sets the error label and OK's state. An OK
 * click passes its tests, then OKBtnClick, then done, which also serves Cancel. Object names tie
 * controls to their captions, so Translate can caption the whole form again after a language
 * switch.
 */
#include "designer/Dialogs/Common/ElementDlg.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QShowEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "designer/Dialogs/Common/ButtonRow.h"
#include "designer/Dialogs/Common/Calculator.h"
#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Prompts/Help.h"
#include "designer/Prompts/Prompts.h"
#include "designer/Sprachen/Sprachen.h"
#include "panel/files/GravurColors.h"
#include "panel/files/PanelServices.h"
#include "platform/core/codepage.h"
#include "platform/qt/ModalResult.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/StorableText.h"

namespace {

// Built on the first call and shared by all dialogs; Text and Translate turn to it only for keys
// the dialog's own table lacks.
const TTranslation& CommonTexts() {
  static const TTranslation texts("ElementDlg", {
      {"OKBtn", "&OK", "&OK"},
      {"CancelBtn", "&Abbrechen", "&Cancel"},
      {"HelpBtn", "&Hilfe", "&Help"},
      {"Millimeter", "Millimeter", "Millimeter"},
      {"Inch", "Zoll", "Inches"},
      {"Failure", "Fehler: ", "Error: "},
  });
  return texts;
}

// The lowest byte is red: 0x0000FF shows red, 0xFF0000 blue.
void SetColor(QLabel* label, int rgb) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, platform::ColorFromRgb(rgb));
  label->setPalette(palette);
}

}  // namespace

TElementDlg::TElementDlg(TPrompts& prompts, const TTranslation& texts, const char* name, int helpContext,
                         QWidget* parent)
    : QDialog(parent), HelpContext(helpContext), prompts_(prompts), texts_(texts) {
  setObjectName(QString::fromLatin1(name));
  RxCalculator = new TCalculatorDlg(prompts, this);
  RxCalculator->setObjectName(QStringLiteral("RxCalculator"));
  // The listener calls Translate after construction, so the virtual call reaches the derived
  // dialog's version.
  languageListener_ = AddLanguageListener([this](int) { Translate(); });
}

// The listener captured this; left registered, the next language switch would call into a
// destroyed dialog.
TElementDlg::~TElementDlg() { RemoveLanguageListener(languageListener_); }

std::string TElementDlg::Text(const char* key) const {
  if (texts_.HasKey(key)) return texts_.GetText(key);
  return CommonTexts().GetText(key);
}

QString TElementDlg::QText(const char* key) const { return QString::fromStdString(Text(key)); }

void TElementDlg::FormClose() { Ready = false; }

void TElementDlg::HelpBtnClick() { ShowHelpFile(prompts_); }

void TElementDlg::CalcBtnClicked(TNumberEdit* field) {
  if (!field) return;
  // For a refused text Number gives the value the field was last set to, so the calculator starts
  // from that and not from what was typed.
  RxCalculator->Value = field->Number();
  if (RxCalculator->Execute()) field->Enter(RxCalculator->Value);
}

int TElementDlg::ShowModal() { return prompts_.ShowModal(*this); }

// The result is stored before it is shown, so that ShowCheck can bring it back once a refused
// field no longer covers it.
void TElementDlg::ShowCheckText(const std::string& text, bool error) {
  checkText_ = text;
  checkError_ = error;
  ShowCheck();
}

void TElementDlg::ShowCheck() {
  // A refused field wins over the stored check without overwriting it. With a passing check
  // stored, a refused width turns the label red and disables OK; once the width is accepted, the
  // stored text returns in blue and OK is enabled.
  const QAbstractSpinBox* refused = FirstRefusedField(this);
  const bool error = refused || checkError_;
  checkFailed_ = error;
  // The label and the OK button are null until their makers have run, so a check may come earlier.
  if (LabelErr) {
    LabelErr->setText(QString::fromStdString(refused ? RefusalText(refused) : checkText_));
    SetColor(LabelErr, error ? kErrorColor : kNoErrorColor);
  }
  if (OKBtn) OKBtn->setEnabled(!error);
}

void TElementDlg::NumberFieldChanged() { ShowCheck(); }

void TElementDlg::ShowCheckKey(const char* key, bool error) { ShowCheckText(key ? Text(key) : std::string(), error); }

void TElementDlg::ShowMessage(const std::string& text) {
  prompts_.MessageBox(text, QCoreApplication::applicationName().toStdString(), TMessageIcon::None,
                      TMessageButtons::Ok);
}

QComboBox* TElementDlg::MakeUnitCombo(const char* name) {
  auto* combo = new QComboBox;
  combo->setObjectName(QString::fromLatin1(name));
  // The order is fixed: Translate renames entry 0 as millimetres and entry 1 as inches.
  combo->addItems({QText("Millimeter"), QText("Inch")});
  unitCombos_.push_back(combo);
  return combo;
}

QToolButton* TElementDlg::MakeCalcButton(const char* name, TNumberEdit* field) {
  auto* button = new QToolButton;
  button->setObjectName(QString::fromLatin1(name));
  button->setText(QStringLiteral("\u2211"));
  button->setAutoRaise(true);
  // Tab goes from field to field: the button is for the mouse.
  button->setFocusPolicy(Qt::NoFocus);
  connect(button, &QToolButton::clicked, this, Handler([this, field] { CalcBtnClicked(field); }));
  return button;
}

QLabel* TElementDlg::MakeErrorLabel() {
  LabelErr = new QLabel;
  LabelErr->setObjectName(QStringLiteral("LabelErr"));
  LabelErr->setWordWrap(true);
  // Reserves three lines of text, so that longer messages have room to wrap.
  LabelErr->setMinimumHeight(LabelErr->fontMetrics().height() * 3);
  LabelErr->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SetColor(LabelErr, kErrorColor);
  return LabelErr;
}

QHBoxLayout* TElementDlg::MakeButtonRow() {
  // The leading :: is needed, as the member of the same name hides the free function. The call
  // fills the three button pointers used below.
  QHBoxLayout* row = ::MakeButtonRow(OKBtn, CancelBtn, &HelpBtn);
  connect(OKBtn, &QPushButton::clicked, this, Handler([this] {
            if (!OKBtn->isEnabled()) return;
            // Asked again at the click; ShowCheck then names the field and disables OK.
            if (FirstRefusedField(this)) return ShowCheck();
            if (!platform::FieldsStorable(StoredTextFields(), platform::WarnThrough(prompts_))) return;
            OKBtnClick();
            // Reached only when OKBtnClick returns normally. If it throws, Handler reports the
            // exception and the dialog stays open.
            done(mrOK);
          }));
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(HelpBtn, &QPushButton::clicked, this, Handler([this] { HelpBtnClick(); }));
  return row;
}

QLabel* TElementDlg::MakeLabel(const char* name, QWidget* buddy) {
  auto* label = new QLabel;
  label->setObjectName(QString::fromLatin1(name));
  // The buddy also serves the refusal message: RefusalText finds a field's caption through the
  // label that has it as buddy.
  if (buddy) label->setBuddy(buddy);
  return label;
}

QCheckBox* TElementDlg::MakeCheck(const char* name) {
  auto* box = new QCheckBox;
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

QVBoxLayout* TElementDlg::MakePictureColumn(const char* captionName, QWidget* picture, int minimumSize,
                                            QFrame** panel) {
  auto* column = new QVBoxLayout;
  column->addWidget(MakeLabel(captionName));
  auto* frame = new QFrame;
  frame->setObjectName(QStringLiteral("Panel1"));
  frame->setFrameShape(QFrame::Panel);
  frame->setFrameShadow(QFrame::Sunken);
  frame->setMinimumSize(minimumSize, minimumSize);
  auto* inside = new QVBoxLayout(frame);
  // One pixel of margin keeps the picture off the frame's edge.
  inside->setContentsMargins(1, 1, 1, 1);
  inside->addWidget(picture);
  column->addWidget(frame, 1);
  if (panel) *panel = frame;
  return column;
}

QWidget* TElementDlg::MakePictureWithErrorLabel(QWidget* picture, QLabel** label) {
  auto* both = new QWidget;
  auto* stack = new QStackedLayout(both);
  // Both widgets stay visible in this mode, with the current one on top. The first one added
  // becomes current, so the label must be added before the picture.
  stack->setStackingMode(QStackedLayout::StackAll);
  QLabel* error = MakeLabel("LabelPreErr");
  error->setAlignment(Qt::AlignCenter);
  QFont big(QStringLiteral("Arial"));
  big.setPixelSize(32);
  big.setBold(true);
  error->setFont(big);
  error->setStyleSheet(QStringLiteral("color: red; background: transparent"));
  // Clicks on the label go through to the picture under it.
  error->setAttribute(Qt::WA_TransparentForMouseEvents);
  stack->addWidget(error);
  stack->addWidget(picture);
  // Must follow the adding, because the layout shows its current widget.
  error->hide();
  if (label) *label = error;
  return both;
}

void TElementDlg::ShowIndex(QComboBox* combo, int index) {
  const QSignalBlocker block(combo);
  combo->setCurrentIndex(index);
}

QComboBox* TElementDlg::MakeListCombo(const char* name, int minimumChars) {
  auto* combo = new QComboBox;
  combo->setObjectName(QString::fromLatin1(name));
  // The width follows the minimum length, so a long entry does not widen the dialog.
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->setMinimumContentsLength(minimumChars);
  return combo;
}

QString TElementDlg::From1252(const std::string& text) {
  return QString::fromStdString(platform::Utf8From1252(text));
}

void TElementDlg::ListEngravingColors(QComboBox* combo) {
  // The first colour added becomes current without a handler hearing of it; a dialog that wants
  // another one selects it afterwards.
  const QSignalBlocker block(combo);
  combo->clear();
  if (GravurColors)
    for (const TGravurColor& colour : GravurColors->Items()) combo->addItem(From1252(colour.Name(DataLanguage)));
}

void TElementDlg::ShowUnitLabels(const QComboBox* unitCombo) {
  for (QLabel* label : unitLabels_) label->setText(unitCombo->currentText());
}

// The returned function keeps its own copy of the body but only a pointer to the dialog, so it
// must not outlive the dialog. Connections made with the dialog as context end with it.
std::function<void()> TElementDlg::Handler(std::function<void()> body) {
  return [this, body = std::move(body)] {
    try {
      body();
    } catch (const std::exception& e) {
      ShowMessage(Text("Failure") + e.what());
    }
  };
}

void TElementDlg::Translate() {
  setWindowTitle(QString::fromStdString(texts_.GetText(objectName().toStdString())));
  for (QWidget* w : findChildren<QWidget*>()) {
    // LabelErr is left out because its text is the check result, not a caption.
    const std::string name = w->objectName().toStdString();
    // The calculator is a window of its own with its own texts.
    if (name.empty() || w == LabelErr || w->window() != this) continue;
    const TTranslation& t = texts_.HasKey(name) ? texts_ : CommonTexts();
    if (!t.HasKey(name)) continue;
    const QString text = t.GetQText(name);
    // Named widgets of other kinds, such as the calculator buttons, match none of these casts and
    // keep their text.
    if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
    else if (auto* c = qobject_cast<QCheckBox*>(w)) c->setText(text);
    else if (auto* r = qobject_cast<QRadioButton*>(w)) r->setText(text);
    else if (auto* b = qobject_cast<QPushButton*>(w)) b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(text);
  }
  for (QComboBox* combo : unitCombos_) {
    // Renaming in place keeps the chosen unit, which clearing and refilling would lose.
    combo->setItemText(0, QText("Millimeter"));
    combo->setItemText(1, QText("Inch"));
    ShowUnitLabels(combo);
  }
  for (TNumberEdit* field : findChildren<TNumberEdit*>()) field->Reformat();
  // A refusal is told in the new language.
  if (FirstRefusedField(this)) ShowCheck();
}

void TElementDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimized window is
  // restored. Running FormShow then would refill the controls from the element and discard the
  // user's edits.
  if (!event->spontaneous()) Handler([this] { FormShow(); })();
}

// Ready is cleared first, so change handlers set off while closing return at once. Refused texts
// are then replaced by the values their fields hold: such a text survives hiding, and setting the
// same value again leaves it as typed, so it would otherwise reappear at the next show. OKBtnClick
// has already read the fields by then.
void TElementDlg::done(int result) {
  FormClose();
  GiveUpRefusedTexts(this);
  QDialog::done(result);
}
