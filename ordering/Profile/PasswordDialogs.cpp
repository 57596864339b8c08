/*
 * Builds two modal password dialogs, one that asks for a profile's password and one that sets its
 * protection level and password. What is typed is converted to Windows-1252 before it is compared,
 * returned or committed. The setting dialog keeps its state in rules_: Setup loads a profile into
 * it, FormShow then lays out the window by it, the radio buttons change the level there, and OK
 * commits. It closes with mrOK only when the commit reports Stored.
 */
#include "ordering/Profile/PasswordDialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ordering/Dialogs/Captions.h"
#include "ordering/Profile/ProfilePrompts.h"
#include "ordering/Profile/ProfileTexts.h"
#include "ordering/Prompts/Prompts.h"
#include "platform/core/codepage.h"
#include "platform/qt/DialogPlacement.h"
#include "platform/qt/StorableText.h"

namespace {

QLineEdit* PasswordEdit(const char* name) {
  auto* edit = Named(new QLineEdit, name);
  edit->setEchoMode(QLineEdit::Password);
  edit->setMaxLength(kMaxPasswordLength);
  return edit;
}

// QLineEdit hands out UTF-8 here, while Expected is Windows-1252. Without the conversion a
// password with an umlaut would not match, since the umlaut is two bytes in the one and a single
// byte in the other.
std::string EngineText(const QLineEdit* edit) { return platform::To1252(edit->text().toStdString()); }

}  // namespace

TPasswordDlg::TPasswordDlg(TProfilePrompts& prompts, QWidget* parent)
    : QDialog(parent), prompts_(prompts) {
  setObjectName(QStringLiteral("PasswordDlg"));
  // The controls are created without a parent. Their layouts hand them to the dialog, which then
  // deletes them, so they need no delete of their own.
  auto* layout = new QVBoxLayout(this);
  Label1 = Named(new QLabel, "Label1");
  Password = PasswordEdit("Password");
  Label1->setBuddy(Password);
  OKBtn = Named(new QPushButton, "OKBtn");
  CancelBtn = Named(new QPushButton, "CancelBtn");
  OKBtn->setDefault(true);
  layout->addWidget(Label1);
  layout->addWidget(Password);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  // The two buttons become children of the dialog only here, because their row had no parent
  // widget before. TranslateControls gets nothing but the dialog, so it comes after this.
  layout->addLayout(buttons);
  TranslateControls(*this, ProfileTexts());
  connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOK); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TPasswordDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Over the main window, at the same place however it is asked: its parent, the profile
  // form, is hidden when the order dialog or the quotation asks, and is still being placed
  // when its own showing asks; and again at the same place after every wrong password.
  if (!event->spontaneous())
    if (const QWidget* owner = platform::ShownOwnerWindow(*this)) platform::CentreOver(*this, *owner);
  // Ask has already emptied the field; this also covers a showing that does not go through Ask.
  FormShow();
}

void TPasswordDlg::FormShow() {
  Password->clear();
  Password->setFocus();
}

void TPasswordDlg::BringToFront() {
  raise();
  activateWindow();
}

bool TPasswordDlg::Matches() const { return PasswordMatches(EngineText(Password), Expected); }

// Returns the text unchecked, so comparing it is left to the caller. OK on an empty field gives an
// empty string, which differs from the nullopt of a dialog ended in another way.
std::optional<std::string> TPasswordDlg::Ask() {
  FormShow();
  if (prompts_.ShowModal(*this) != mrOK) return std::nullopt;
  return EngineText(Password);
}

TFormPasswd::TFormPasswd(TPrompts& messages, QWidget* parent) : QDialog(parent), messages_(messages) {
  setObjectName(QStringLiteral("FormPasswd"));
  auto* layout = new QVBoxLayout(this);
  Label1 = Named(new QLabel, "LabelCurrent");
  Edit1 = PasswordEdit("Edit1");
  Label1->setBuddy(Edit1);
  layout->addWidget(Label1);
  layout->addWidget(Edit1);

  GroupBox1 = Named(new QGroupBox, "GroupBox1");
  auto* group = new QVBoxLayout(GroupBox1);
  RadioButton1 = Named(new QRadioButton, "RadioButton1");
  RadioButton2 = Named(new QRadioButton, "RadioButton2");
  RadioButton3 = Named(new QRadioButton, "RadioButton3");
  NewPasswdBtn = Named(new QPushButton, "NewPasswdBtn");
  group->addWidget(RadioButton1);
  group->addWidget(RadioButton2);
  group->addWidget(RadioButton3);
  group->addWidget(NewPasswdBtn, 0, Qt::AlignLeft);
  layout->addWidget(GroupBox1);

  PanelNP = Named(new QWidget, "PanelNP");
  auto* panel = new QVBoxLayout(PanelNP);
  panel->setContentsMargins(0, 0, 0, 0);
  auto* label2 = Named(new QLabel, "LabelNew1");
  EditPasswd1 = PasswordEdit("EditPasswd1");
  label2->setBuddy(EditPasswd1);
  auto* label3 = Named(new QLabel, "LabelNew2");
  EditPasswd2 = PasswordEdit("EditPasswd2");
  label3->setBuddy(EditPasswd2);
  panel->addWidget(label2);
  panel->addWidget(EditPasswd1);
  panel->addWidget(label3);
  panel->addWidget(EditPasswd2);
  layout->addWidget(PanelNP);

  // Room the window has beyond its controls goes below the fields, which keep their places.
  layout->addStretch();

  ButtonOK = Named(new QPushButton, "ButtonOK");
  ButtonCancel = Named(new QPushButton, "ButtonCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);
  layout->addLayout(buttons);

  TranslateControls(*this, ProfileTexts());
  connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  // The radio buttons report clicked, not toggled, because setChecked in Setup does not emit
  // clicked. Showing a profile's level therefore does not write it back to the rules.
  connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
  connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
  connect(RadioButton3, &QRadioButton::clicked, this, [this] { RadioButton3Click(); });
  connect(NewPasswdBtn, &QPushButton::clicked, this, [this] { NewPasswdBtnClick(); });
  connect(EditPasswd1, &QLineEdit::textChanged, this, [this] { EditPasswd1Change(); });
  connect(EditPasswd2, &QLineEdit::textChanged, this, [this] { EditPasswd2Change(); });
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { Button2Click(); });
  EditPasswd1->installEventFilter(this);
  EditPasswd2->installEventFilter(this);
  SetPanel(false);
}

// Has to run before FormShow, which asks rules_ for a stored password. With one stored, the
// settings stay disabled until Edit1Change recognises the current password; with none, its field
// is hidden and the settings are open at once.
void TFormPasswd::Setup(TStringList& profiles, const std::string& prefix,
                        std::function<void()> unlock) {
  rules_.Setup(profiles, prefix);
  unlock_ = std::move(unlock);
  const bool stored = rules_.HasStoredPassword();
  Label1->setVisible(stored);
  Edit1->setVisible(stored);
  EnableSettings(!stored);
  RadioButton1->setChecked(rules_.Level == "1");
  RadioButton2->setChecked(rules_.Level == "2");
  // Any level other than 1 and 2, an empty one included, appears as the third choice. The level
  // itself stays as read until a button is clicked, which for this one sets 0.
  RadioButton3->setChecked(rules_.Level != "1" && rules_.Level != "2");
}

void TFormPasswd::EnableSettings(bool enabled) {
  // The casts give the braced list a single element type, without which the loop would not
  // compile. Cancel is left out so that the dialog can be left without knowing the password.
  for (QWidget* w : {static_cast<QWidget*>(RadioButton1), static_cast<QWidget*>(RadioButton2),
                     static_cast<QWidget*>(RadioButton3), static_cast<QWidget*>(NewPasswdBtn),
                     static_cast<QWidget*>(ButtonOK)})
    w->setEnabled(enabled);
}

void TFormPasswd::SetPanel(bool open) {
  PanelNP->setVisible(open);
  // This figure, 282 open or 200 closed, is what DesignHeight reports; the size of the window
  // itself comes from adjustSize.
  height_ = open ? kOpenHeight : kClosedHeight;
  adjustSize();
}

// Asks isHidden because isVisible is false for as long as the dialog itself is off the screen,
// even when SetPanel has opened the panel.
bool TFormPasswd::PanelOpen() const { return !PanelNP->isHidden(); }

void TFormPasswd::FormShow() {
  EditPasswd1->clear();
  EditPasswd2->clear();
  Edit1->clear();
  const bool none = !rules_.HasStoredPassword();
  // The window takes its size from what it shows: the button is shown or hidden first, and
  // its group tells its new size at once (on its own only once the events run). A window
  // sized for the hidden button would be a line too high, and would shrink under the user's
  // pointer when it is sized again (an error that opens the panel).
  NewPasswdBtn->setVisible(!none);
  GroupBox1->updateGeometry();
  // Without a stored password the panel opens straight away, as the button that would open it is
  // hidden. With one it starts closed.
  SetPanel(none);
}

// Runs at every change of the text, so the dialog unlocks at the keystroke that completes the
// password, without a confirmation. The callback is tested first because calling an empty
// std::function throws.
void TFormPasswd::Edit1Change() {
  if (!rules_.CurrentPasswordTyped(platform::To1252(Edit1->text().toStdString()))) return;
  Label1->hide();
  Edit1->hide();
  EnableSettings(true);
  if (unlock_) unlock_();
}

void TFormPasswd::NewPasswdBtnClick() {
  SetPanel(true);
  EditPasswd1->setFocus();
}

void TFormPasswd::ClosePanel() { SetPanel(false); }

void TFormPasswd::Message(const char* key) {
  messages_.MessageBox(ProfileTexts().GetText(key), ProfileTexts().GetText("FormPasswd"),
                       TMessageIcon::Warning, TMessageButtons::Ok);
}

// The message leaves the equals sign in the field and comes back at each further change while it
// is there. Commit can still refuse such a text with HoldsEquals.
void TFormPasswd::EditPasswd1Change() {
  if (EditPasswd1->text().contains(QLatin1Char('='))) Message("NoGleich");
}

void TFormPasswd::EditPasswd2Change() {
  if (EditPasswd2->text().contains(QLatin1Char('='))) Message("NoGleich");
  ButtonOK->setDefault(true);
}

void TFormPasswd::ButtonOKClick() {
  // The password is stored in the code page; one it cannot hold would become another.
  if (PanelOpen() && !platform::FieldsStorable({EditPasswd1, EditPasswd2}, platform::WarnThrough(messages_))) return;
  // Each refusal returns before done, so the dialog stays open with the focus on the first
  // new-password field.
  switch (rules_.Commit(PanelOpen(), platform::To1252(EditPasswd1->text().toStdString()),
                        platform::To1252(EditPasswd2->text().toStdString()))) {
    case TPasswordCommit::NotEqual:
      Message("PasswdNotEqual");
      // The fields are masked and do not show which of the two was mistyped, so both are emptied.
      EditPasswd1->clear();
      EditPasswd2->clear();
      EditPasswd1->setFocus();
      return;
    case TPasswordCommit::HoldsEquals:
      Message("NoGleich");
      EditPasswd1->setFocus();
      return;
    case TPasswordCommit::NeedPassword:
      messages_.MessageBox(ProfileTexts().GetText("NeedPasswd"),
                           ProfileTexts().GetText("NeedPasswdTitel"), TMessageIcon::Error,
                           TMessageButtons::Ok);
      // The password has to be typed in the panel, so it opens.
      SetPanel(true);
      EditPasswd1->setFocus();
      return;
    case TPasswordCommit::Stored:
      break;
  }
  SetPanel(false);
  done(mrOK);
}

// Sees the key presses of the two new-password fields before they do. Returning true keeps them
// from the dialog, where Escape would close the whole window instead of the panel and Return would
// press the default button. Shift+Tab arrives as Key_Backtab and so keeps its usual effect.
bool TFormPasswd::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key == Qt::Key_Escape) {
    ClosePanel();
    return true;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
    if (watched == EditPasswd1)
      EditPasswd2->setFocus();
    else
      ButtonOK->setFocus();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
