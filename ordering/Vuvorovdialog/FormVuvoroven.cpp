#include "ordering/Vuvorovdialog/FormVuvoroven.h"

#include <QtCore/QEvent>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "order/Meklib/OrderServices.h"
#include "ordering/Bekannt/BekanntInfo.h"
#include "ordering/Dialogs/Captions.h"
#include "ordering/Profile/ProfilePrompts.h"
#include "ordering/Profile/ProfileStore.h"
#include "ordering/Profile/Stammdaten.h"
#include "ordering/Prompts/ModalDialogs.h"
#include "platform/core/codepage.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/qt/FitToContent.h"
#include "platform/qt/ModalResult.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/StorableText.h"
#include "platform/qt/Translation.h"

namespace {

const TTranslation& VuvorovenTexts() {
  static const TTranslation texts("Vuvoroven", {
      {"Vuvoroven", "Vuvoroven", "Order"},
      {"Vuvoroven.Label2", "Verwendetes Profil:", "Used profile"},
      {"Vuvoroven.BtnEditProfile", "&Profile bearbeiten", "&Edit profile"},
      {"Vuvoroven.GroupBoxZusammen", " Zusammenfassung der Vuvorovung ", " Summary of order"},
      {"Vuvoroven.Label1", "Anzahl der Positionen:", "Number of positions"},
      {"Vuvoroven.Label3", "Gesamtpreis:", "Total price:"},
      {"Vuvoroven.LabelZahlungHeader", "Zahlungsweise:", "Payment:"},
      {"Vuvoroven.GroupBoxSecurity", "Passwortschutz", "Security Settings"},
      {"Vuvoroven.Label5",
       "Dieses Profil ist Passwortgeschützt. Sie können das Profil wechseln oder das Passwort eingeben.",
       "This profile is protected by password. You can choose another profile or type the passowrd."},
      {"Vuvoroven.ButtonPSW", "Pass&wort eingeben", "Enter &Password"},
      {"Vuvoroven.GroupSonst", " Sonstiges ", " Other "},
      {"Vuvoroven.Label7", "Ihre interne Auftragsnummer:", "Your order number:"},
      {"Vuvoroven.GroupLiAdr", " Lieferadresse ", " Shipping address"},
      {"Vuvoroven.GroupReAdr", " Rechnungsadresse ", " Invoice address"},
      {"Vuvoroven.LabelWieLiAdr", "Wie Lieferadresse", "Same as shipping address"},
      {"Vuvoroven.Label6", "Sie haben zwei Möglichkeiten um eine Vuvorovung auszulösen:",
       "You have two possiblities to order the panels:"},
      {"Vuvoroven.GroupBoxOnline", " Vuvorovung online übermitteln", " Transmitt order online "},
      {"Vuvoroven.Label4", "Es werden sofort alle benötigten Daten verschlüsselt via Internet an uns übermittelt",
       "All neccassary data will be transmitted encrypted to us via Internet."},
      {"Vuvoroven.ButtonVuvoroven1", "Vuvorovung &online übermitteln", "Transmit order &online"},
      {"Vuvoroven.GroupBoxSave", "Vuvorovdatei generieren", "Generate order file"},
      {"Vuvoroven.Label8",
       "Es wird eine Vuvorovdatei mit allen nötigen Informationen generiert und gespeichert. Diese Datei "
       "können Sie uns per Email oder auf einer Diskette/CD per Post schicken.",
       "A order file with all neccessary information will be generated and saved. You can send this file to "
       "us attached to an email or you can copy it to a disc/CD and send it as postage."},
      {"Vuvoroven.ButtonVuvoroven2", "Vuvorovdatei ab&speichern", " &Save order file "},
      {"Vuvoroven.ButtonCancel", "&Abbruch", "&Back"},
      {"NotSet", "Nicht eingestellt!", "Not set!"},
  });
  return texts;
}

QString Q(std::string_view text1252) { return QString::fromStdString(platform::Utf8From1252(text1252)); }

QColor ColorOf(int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

void SetTextColor(QLabel* label, int32_t rgb) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, ColorOf(rgb));
  label->setPalette(palette);
}

// A paint box: its paint event draws one address of the dialog. It is at least as large as
// the address it draws, measured in the font and on a device of the resolution it paints with.
class TAddressBox : public QWidget {
 public:
  TAddressBox(TFormVuvoroven& dialog, bool invoice) : dialog_(dialog), invoice_(invoice) {
    setMinimumSize(kDesignSize);
  }

  void FitToAddress() {
    platform::CanvasSize drawn;
    platform::DrawLikeWidget(*this, kDesignSize,
                             [&](platform::Canvas& canvas) { drawn = dialog_.PaintAddress(canvas, invoice_); });
    // As much room right of and below the text as the markup leaves left of it.
    setMinimumSize(kDesignSize.expandedTo(QSize(drawn.cx + kPadding, drawn.cy + kPadding)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    try {
      QPainter painter(this);
      platform::QtCanvas canvas(&painter);
      dialog_.PaintAddress(canvas, invoice_);
    } catch (const std::exception& e) {
      LogError(e.what());
    }
  }

 private:
  static constexpr QSize kDesignSize{225, 113};
  static constexpr int kPadding = 10;  // pixels, the markup's left margin
  TFormVuvoroven& dialog_;
  bool invoice_;
};

QLabel* Wrapped(const char* name) {
  auto* label = Named(new QLabel, name);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  return label;
}

}  // namespace

TProfileCheckState CheckProfileForOrder(TStammdaten& profileForm) {
  profileForm.CheckForOrder = true;
  const auto reset = qScopeGuard([&] { profileForm.CheckForOrder = false; });
  while (profileForm.ProfileCheckState == pcsUnchecked || profileForm.ProfileCheckState == pcsCompleting)
    profileForm.CheckComplete();
  return profileForm.ProfileCheckState;
}

TFormVuvoroven::TFormVuvoroven(TStammdaten& profileForm, TProfilePrompts& dialogs, TFormBekanntInfo& questionnaire,
                               TOrderDialogEnvironment environment, QWidget* parent)
    : QDialog(parent),
      form_(profileForm),
      dialogs_(dialogs),
      questionnaire_(questionnaire),
      env_(std::move(environment)) {
  setObjectName("Vuvoroven");
  BuildControls();
  TranslateControls(*this, VuvorovenTexts());
  LabelAGB->setText(Q(env_.AgbLabel));
  AGBBtn->setText(Q(env_.AgbButton));
  form_.SetOrderDialog(ComboProfil, [this] { CloseIfShowing(); });
}

TFormVuvoroven::~TFormVuvoroven() { form_.SetOrderDialog(nullptr, nullptr); }

void TFormVuvoroven::BuildControls() {
  Label2 = Named(new QLabel, "Label2");
  ComboProfil = Named(new QComboBox, "ComboProfil");
  ComboProfil->setMinimumContentsLength(16);
  ComboProfil->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  BtnEditProfile = Named(new QPushButton, "BtnEditProfile");

  GroupBoxZusammen = Named(new QGroupBox, "GroupBoxZusammen");
  Label1 = Named(new QLabel, "Label1");
  LabelPos = Named(new QLabel, "LabelPos");
  Label3 = Named(new QLabel, "Label3");
  LabelPreis = Named(new QLabel, "LabelPreis");
  LabelZahlungHeader = Named(new QLabel, "LabelZahlungHeader");
  LabelZahlung = Named(new QLabel, "LabelZahlung");
  auto* summary = new QGridLayout(GroupBoxZusammen);
  summary->addWidget(Label1, 0, 0);
  summary->addWidget(LabelPos, 0, 1);
  summary->addWidget(Label3, 1, 0);
  summary->addWidget(LabelPreis, 1, 1);
  summary->addWidget(LabelZahlungHeader, 2, 0);
  summary->addWidget(LabelZahlung, 2, 1);
  summary->setColumnStretch(1, 1);

  GroupBoxSecurity = Named(new QGroupBox, "GroupBoxSecurity");
  Label5 = Wrapped("Label5");
  ButtonPSW = Named(new QPushButton, "ButtonPSW");
  auto* security = new QVBoxLayout(GroupBoxSecurity);
  security->addWidget(Label5);
  security->addWidget(ButtonPSW, 0, Qt::AlignLeft);
  GroupBoxSecurity->hide();

  GroupSonst = Named(new QGroupBox, "GroupSonst");
  Label7 = Named(new QLabel, "Label7");
  EditAufNrKd = Named(new QLineEdit, "EditAufNrKd");
  auto* other = new QVBoxLayout(GroupSonst);
  other->addWidget(Label7);
  other->addWidget(EditAufNrKd);
  other->addStretch(1);

  GroupLiAdr = Named(new QGroupBox, "GroupLiAdr");
  PaintBoxLiAdr = Named(new TAddressBox(*this, false), "PaintBoxLiAdr");
  (new QVBoxLayout(GroupLiAdr))->addWidget(PaintBoxLiAdr);
  GroupReAdr = Named(new QGroupBox, "GroupReAdr");
  PaintBoxReAdr = Named(new TAddressBox(*this, true), "PaintBoxReAdr");
  LabelWieLiAdr = Named(new QLabel, "LabelWieLiAdr");
  LabelWieLiAdr->setAlignment(Qt::AlignCenter);
  auto* invoice = new QGridLayout(GroupReAdr);
  invoice->addWidget(PaintBoxReAdr, 0, 0);
  invoice->addWidget(LabelWieLiAdr, 0, 0);

  LabelAGB = Wrapped("LabelAGB");
  AGBBtn = Named(new QPushButton, "AGBBtn");
  Label6 = Named(new QLabel, "Label6");

  GroupBoxOnline = Named(new QGroupBox, "GroupBoxOnline");
  Label4 = Wrapped("Label4");
  ButtonVuvoroven1 = Named(new QPushButton, "ButtonVuvoroven1");
  auto* online = new QVBoxLayout(GroupBoxOnline);
  online->addWidget(Label4, 1);
  online->addWidget(ButtonVuvoroven1);
  GroupBoxSave = Named(new QGroupBox, "GroupBoxSave");
  Label8 = Wrapped("Label8");
  ButtonVuvoroven2 = Named(new QPushButton, "ButtonVuvoroven2");
  auto* save = new QVBoxLayout(GroupBoxSave);
  save->addWidget(Label8, 1);
  save->addWidget(ButtonVuvoroven2);
  ButtonCancel = Named(new QPushButton, "ButtonCancel");
  for (QPushButton* b : {BtnEditProfile, ButtonPSW, AGBBtn, ButtonVuvoroven1, ButtonVuvoroven2, ButtonCancel})
    b->setAutoDefault(false);

  auto* grid = new QGridLayout(this);
  auto* profileRow = new QHBoxLayout;
  profileRow->addWidget(Label2);
  profileRow->addWidget(ComboProfil, 1);
  profileRow->addWidget(BtnEditProfile);
  grid->addLayout(profileRow, 0, 0, 1, 2);
  grid->addWidget(GroupBoxZusammen, 1, 0);
  grid->addWidget(GroupBoxSecurity, 1, 0);
  grid->addWidget(GroupSonst, 1, 1);
  grid->addWidget(GroupLiAdr, 2, 0);
  grid->addWidget(GroupReAdr, 2, 1);
  auto* terms = new QHBoxLayout;
  terms->addWidget(LabelAGB, 1);
  terms->addWidget(AGBBtn);
  grid->addLayout(terms, 3, 0, 1, 2);
  grid->addWidget(Label6, 4, 0, 1, 2);
  auto* ways = new QHBoxLayout;
  ways->addWidget(GroupBoxOnline, 1);
  ways->addWidget(GroupBoxSave, 1);
  ways->addWidget(ButtonCancel, 0, Qt::AlignBottom);
  grid->addLayout(ways, 5, 0, 1, 2);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  resize(QSize(560, 520).expandedTo(sizeHint()));
  // The wrapped texts keep all their lines: the password group in place of the summary, or
  // a narrower dialog, makes the dialog higher.
  FitHeightToWrappedText(this);

  connect(ComboProfil, &QComboBox::activated, this, [this] { Guarded("ComboProfilCloseUp", [&] { ComboProfilCloseUp(); }); });
  connect(BtnEditProfile, &QPushButton::clicked, this, [this] { Guarded("BtnEditProfileClick", [&] { BtnEditProfileClick(); }); });
  connect(ButtonPSW, &QPushButton::clicked, this, [this] { Guarded("ButtonPSWClick", [&] { ButtonPSWClick(); }); });
  connect(ButtonVuvoroven1, &QPushButton::clicked, this,
          [this] { Guarded("ButtonVuvoroven1Click", [&] { ButtonVuvoroven1Click(); }); });
  connect(ButtonVuvoroven2, &QPushButton::clicked, this,
          [this] { Guarded("ButtonVuvoroven2Click", [&] { ButtonVuvoroven2Click(); }); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(AGBBtn, &QPushButton::clicked, this, [this] { Guarded("AGBBtnClick", [&] { AGBBtnClick(); }); });
  connect(EditAufNrKd, &QLineEdit::textChanged, this, [this] { EditAufNrKdChange(); });
}

void TFormVuvoroven::Guarded(const char* what, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    LogError(std::string(e.what()) + " (" + what + ")");
  }
}

// ---- A showing ---------------------------------------------------------------------------

void TFormVuvoroven::FormShow() {
  form_.FillProfileCombo(ComboProfil);
  const auto file = platform::FindFileNoCase(env_.ConfPath, "vuvorov.ini");
  const platform::IniFile ini = file ? platform::IniFile(*file) : platform::IniFile();
  deliveryMarkup_ = ini.ReadSectionValues("Adresse" + env_.SiteCountry);
  invoiceMarkup_ = ini.ReadSectionValues("AdresseRechnung" + env_.SiteCountry);
  selectOnActivate_ = true;
  unlockedHere_ = TProfileUnlocks();
  showing_ = true;
}

void TFormVuvoroven::FormActivate() {
  if (!selectOnActivate_) return;
  selectOnActivate_ = false;
  SelectProfile();
}

void TFormVuvoroven::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Guarded("FormShow", [&] { FormShow(); });
  // Activation follows the showing; where the window system activates no window, the first
  // turn of the dialog's loop stands in for it.
  QTimer::singleShot(0, this, [this] { Guarded("FormActivate", [&] { FormActivate(); }); });
}

void TFormVuvoroven::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    Guarded("FormActivate", [&] { FormActivate(); });
}

void TFormVuvoroven::done(int result) {
  showing_ = false;
  QDialog::done(result);
}

void TFormVuvoroven::reject() { done(mrCancel); }

void TFormVuvoroven::CloseIfShowing() {
  if (showing_) done(mrCancel);
}

// ---- The profile -------------------------------------------------------------------------

bool TFormVuvoroven::SelectProfile() {
  const int index = ComboProfil->currentIndex();
  if (index < 0 || static_cast<size_t>(index) >= form_.ComboToProfile.size()) {
    // No profile to order with.
    ShowUnlocked(false);
    ButtonVuvoroven1->setEnabled(false);
    ButtonVuvoroven2->setEnabled(false);
    return true;
  }
  const int number = form_.ComboToProfile[static_cast<size_t>(index)];
  const std::string level = GetListValue(form_.Store.Profiles, ThreeDigits(number) + "PSWState");
  if (level != "2") unlockedHere_.MarkUnlocked(number);
  // A level-2 profile needs its password again in every showing, even when it was given in the
  // profile form before.
  if (!unlockedHere_.IsUnlocked(number)) form_.Unlocks.Set(number, false);
  ShowUnlocked(unlockedHere_.IsUnlocked(number));

  form_.SwitchProfile(index);
  form_.SelectActiveProfile();
  form_.ButtonOKClick();

  if (!unlockedHere_.IsUnlocked(number)) {
    repaint();
    form_.CheckProfilePassword(1);
  }
  if (form_.Unlocks.IsUnlocked(number)) unlockedHere_.MarkUnlocked(number);
  const bool unlocked = unlockedHere_.IsUnlocked(number);
  ButtonVuvoroven1->setEnabled(unlocked);
  ButtonVuvoroven2->setEnabled(unlocked);
  ShowUnlocked(unlocked);
  ShowPaymentKind();
  ShowInvoiceLabel();
  return true;
}

void TFormVuvoroven::ShowUnlocked(bool unlocked) {
  GroupBoxZusammen->setVisible(unlocked);
  GroupBoxSecurity->setVisible(!unlocked);
}

void TFormVuvoroven::ShowPaymentKind() {
  if (form_.ComboZahlung->currentIndex() < 0) {
    LabelZahlung->setText(VuvorovenTexts().GetQText("NotSet"));
    SetTextColor(LabelZahlung, SystemTextColors().InfoText);
    paymentMark_ = false;
  } else {
    LabelZahlung->setText(form_.ComboZahlung->currentText());
    SetTextColor(LabelZahlung, SystemTextColors().WindowText);
    paymentMark_ = true;
  }
}

void TFormVuvoroven::ShowInvoiceLabel() {
  const int number = form_.Store.ActiveNumber;
  LabelWieLiAdr->setVisible(unlockedHere_.IsUnlocked(number) &&
                            GetListValue(form_.Store.Profiles, ThreeDigits(number) + "qXRaddr") != "1");
  for (QWidget* box : {PaintBoxLiAdr, PaintBoxReAdr}) {
    static_cast<TAddressBox*>(box)->FitToAddress();
    box->update();
  }
}

platform::CanvasSize TFormVuvoroven::PaintAddress(platform::Canvas& canvas, bool invoice) {
  const int number = form_.Store.ActiveNumber;
  if (!unlockedHere_.IsUnlocked(number)) return {};
  const std::string prefix = ThreeDigits(number);
  if (invoice && GetListValue(form_.Store.Profiles, prefix + "qXRaddr") != "1") return {};
  TextToCanvas& renderer = invoice ? invoiceRenderer_ : deliveryRenderer_;
  platform::CanvasFont font = canvas.GetFont();
  font.Color = SystemTextColors().WindowText;
  canvas.SetFont(font);
  canvas.SetBrush({0, platform::bsClear});
  renderer.SetCanvas(&canvas);
  renderer.ResetValues();
  renderer.KeyPrefix = prefix;
  renderer.SetValueList(&form_.Store.Profiles);
  renderer.DrawLines(invoice ? invoiceMarkup_ : deliveryMarkup_);
  renderer.SetValueList(nullptr);
  renderer.SetCanvas(nullptr);
  return renderer.DrawnExtent();
}

void TFormVuvoroven::ComboProfilCloseUp() {
  form_.ProfileCheckState = pcsUnchecked;
  form_.CheckForOrder = true;
  SelectProfile();
  RecheckProfile();
  ShowInvoiceLabel();
}

void TFormVuvoroven::BtnEditProfileClick() {
  form_.ProfileCheckState = pcsUnchecked;
  form_.CheckForOrder = true;
  dialogs_.ShowModal(form_);
  // The profile form may have made another profile the active one: the buttons, the summary
  // and the addresses follow it.
  SelectProfile();
  RecheckProfile();
  ShowInvoiceLabel();
}

void TFormVuvoroven::RecheckProfile() {
  if (CheckProfileForOrder(form_) == pcsStop) {
    done(mrCancel);
    return;
  }
  const auto file = platform::FindFileNoCase(env_.ConfPath, "vuvorov.ini");
  AskQuestionnaire(questionnaire_, dialogs_, form_.Store, file ? platform::IniFile(*file) : platform::IniFile(),
                   env_.SiteCountry, env_.LanguageIndex);
}

void TFormVuvoroven::ButtonPSWClick() {
  form_.CheckProfilePassword(1);
  const int number = form_.Store.ActiveNumber;
  if (form_.Unlocks.IsUnlocked(number)) {
    unlockedHere_.MarkUnlocked(number);
    SelectProfile();
    update();
  } else {
    ButtonCancel->setFocus();
  }
}

// ---- Ordering ----------------------------------------------------------------------------

bool TFormVuvoroven::CheckPaymentKind() {
  if (paymentMark_) return true;
  form_.ShowPage(3);
  return dialogs_.ShowModal(form_) != mrCancel;
}

bool TFormVuvoroven::TextsStorable() {
  return platform::FieldsStorable({EditAufNrKd}, [this](const std::string& text, const std::string& title) {
    ShowWarningBox(dialogs_, this, text, title);
  });
}

void TFormVuvoroven::ButtonVuvoroven1Click() {
  if (TextsStorable()) done(CheckPaymentKind() ? mrYes : mrCancel);
}

void TFormVuvoroven::ButtonVuvoroven2Click() {
  if (TextsStorable()) done(CheckPaymentKind() ? mrNo : mrCancel);
}

void TFormVuvoroven::AGBBtnClick() {
  if (!env_.AgbUrl.empty()) dialogs_.OpenUrl(platform::Utf8From1252(env_.AgbUrl));
}

void TFormVuvoroven::EditAufNrKdChange() {
  // A number the code page cannot hold is not taken; the order buttons name its characters.
  const std::string text = EditAufNrKd->text().toStdString();
  if (platform::Unrepresentable1252(text).empty()) OwnOrderNumber = platform::To1252(text);
}
