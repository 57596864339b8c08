/*
 * Runs the form in which customer profiles are created, renamed, deleted and edited on three tabs:
 * recipient, invoice address and payment. An edit goes at once into the store's list in memory
 * under the active profile's prefix, and the pages are filled from that list; OK saves it, while
 * closing another way puts back the snapshot taken at opening. Switching profiles empties the
 * controls first, then checks the password and fills the open page. Address and tax number changes
 * are passed on for shipping and tax. The completeness check fills the pages temporarily and
 * restores them afterwards.
 */
#include "ordering/Profile/Stammdaten.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "order/Meklib/OrderServices.h"
#include "order/OtherItems/OtherItems.h"
#include "ordering/Dialogs/Bigwarning.h"
#include "ordering/Dialogs/NumberFields.h"
#include "ordering/Dialogs/Captions.h"
#include "ordering/Profile/ProfilePrompts.h"
#include "ordering/Profile/ProfileStore.h"
#include "ordering/Profile/ProfileTexts.h"
#include "ordering/Prompts/Prompts.h"
#include "platform/qt/StorableText.h"
#include "platform/core/codepage.h"

namespace {

// Profile values and ini texts are held in Windows-1252, while QString::fromStdString expects
// UTF-8, so the text is converted before it reaches a control. E is the way back.
QString Q(std::string_view text1252) { return QString::fromStdString(platform::Utf8From1252(text1252)); }
std::string E(const QString& text) { return platform::To1252(text.toStdString()); }
QString T(const char* key) { return ProfileTexts().GetQText(key); }

// A grid of label/field pairs in two columns.
// The labels are kept in creation order for the search by caption.
class FieldGrid {
 public:
  // labels_ refers to the form's own list, which has to outlive the grid object. The grids are
  // locals of BuildControls; the layout they leave behind belongs to the page.
  FieldGrid(QWidget* page, std::vector<QLabel*>& labels) : grid_(new QGridLayout(page)), labels_(labels) {}
  FieldGrid(QGridLayout* grid, std::vector<QLabel*>& labels) : grid_(grid), labels_(labels) {}
  // The field comes back so that the caller can keep it in a member. The buddy link is what the
  // caption search follows from a label to the control that takes the focus.
  template <class W>
  W* Add(int row, int column, const char* labelName, W* field) {
    auto* label = Named(new QLabel, labelName);
    label->setBuddy(field);
    labels_.push_back(label);
    // A logical column takes two grid columns, label then field: column 0 uses 0 and 1, column 1
    // uses 2 and 3. BuildControls fetches LabelStNr by such a computed position, so a change here
    // has to be made there too.
    grid_->addWidget(label, row, column * 2);
    grid_->addWidget(field, row, column * 2 + 1);
    return field;
  }
  QGridLayout* Grid() const { return grid_; }

 private:
  QGridLayout* grid_;
  std::vector<QLabel*>& labels_;
};

// A text field of the form: it never gets narrower than a typical entry (twenty average
// characters of its own font), so that a grid column squeezed by long captions of one language
// grows the window instead of cutting what the user typed.
class EntryEdit : public QLineEdit {
 public:
  // With an average character width of 7 pixels and no text margins the text part is 20 * 7 + 2 *
  // 2 = 144 pixels, to which the style adds its frame. The wider of this and Qt's own hint wins;
  // the height stays Qt's.
  QSize minimumSizeHint() const override {
    constexpr int kTypicalEntry = 20;
    constexpr int kTextMargin = 2;  // kept free either side of the text
    const QMargins margins = textMargins();
    const QSize least = QLineEdit::minimumSizeHint();
    const int text = kTypicalEntry * fontMetrics().averageCharWidth() + 2 * kTextMargin + margins.left() + margins.right();
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QSize framed = style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(text, least.height()), this);
    return {std::max(least.width(), framed.width()), least.height()};
  }
};

QComboBox* FixedCombo(const char* name) {
  auto* box = Named(new QComboBox, name);
  box->setEditable(false);
  return box;
}

// Text that is no number becomes -1, the index a combo box takes for no selection, so callers can
// treat a missing value like an empty choice.
int ToInt(const std::string& text) { return platform::StrToIntDef(text, -1); }

// Up to `digits` digits, blanks allowed between them for grouping; stored as digits only. (No
// input mask: a masked edit's empty text still holds its blanks, which the rules would read as
// typed.) A digit too many or another character stays as typed and is refused
// (DigitsRefused); the field's length, a blank between every two digits, is reached only by
// a text refused long before.
constexpr char kDigitsProperty[] = "qxDigits";

// Keeps the limit on the field itself for DigitsRefused to read. A limit of 16 gives a length of
// 32 characters, which leaves room for grouping blanks.
void AcceptDigits(QLineEdit* edit, int digits) {
  edit->setProperty(kDigitsProperty, digits);
  edit->setMaxLength(digits * 2);
  // A number too long for a newly chosen card leaves the control but not the profile, since
  // clear() emits no textEdited. With a limit of 15, sixteen digits are cleared and fifteen digits
  // with blanks stay.
  if (DigitsOnly(edit->text().toStdString()).size() > static_cast<size_t>(digits)) edit->clear();
}

// The refusal of a digits field's text (empty when the field takes it): a character other than
// a digit or a blank, or more digits than the field holds.
QString DigitsRefused(const QLineEdit* edit) {
  // A field without the property reads as limit 0 and would have its first digit refused, so the
  // Digits flag in fields_ and a call of AcceptDigits belong together.
  const int digits = edit->property(kDigitsProperty).toInt();
  const QString text = edit->text();
  int count = 0;
  bool other = false;
  for (const QChar c : text) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ++count;
    else if (c != QLatin1Char(' ')) other = true;
  }
  // With a limit of 8, "100 200 30" holds eight digits and passes, "100 200 300" holds nine and is
  // refused, and "1002-030" is refused for its hyphen. An empty text passes.
  return other || count > digits ? RefusedDigitsText(text.trimmed(), digits) : QString();
}

}  // namespace

// Works in order of dependency: the controls, the ini sections that fill them, captions and
// signals, and last the profile list with the active profile.
TStammdaten::TStammdaten(TProfileStore& store, TProfilePrompts& prompts, TPrompts& messages,
                         TStammdatenEnvironment environment, QWidget* parent)
    : QDialog(parent),
      Store(store),
      prompts_(prompts),
      messages_(messages),
      env_(std::move(environment)),
      logicForm_(this) {
  setObjectName(QStringLiteral("Stammdaten"));
  BuildControls();

  VuvorovIni = platform::IniFile(env_.ConfPath / "vuvorov.ini");
  NationsIni = platform::IniFile(env_.ConfPath / "nations.ini");
  // The first two characters of the site code are its country: "DE01" gives "DE" and so the
  // sections PersonalParcelAccountDE and CreditCardsDE.
  const std::string country = env_.SiteCode.substr(0, 2);
  RuleLines = VuvorovIni.ReadSectionValues("StammdatenRules");
  EuCountries = NationsIni.ReadSectionValues("EU");
  NaftaCountries = NationsIni.ReadSectionValues("NAFTA");
  ResellerLines = VuvorovIni.ReadSectionValues("Reseller");
  ParcelServices = VuvorovIni.ReadSectionValues("PersonalParcelAccount" + country);
  GroupBoxPersonalDelivery->setVisible(!ParcelServices.empty());
  for (const std::string& card : VuvorovIni.ReadSection("CreditCards" + country))
    ComboBoxCreditCard->addItem(Q(card));
  Rules = std::make_unique<StringListLogic>(logicForm_, RuleLines);

  CountryLines = NationsIni.ReadSectionValues("countries");
  // Both country boxes are filled in the order of Countries, so a box index is also an index into
  // that vector. The handlers rely on this to find the code; sorting or filtering a box alone
  // would store wrong countries.
  Countries = LoadCountries(CountryLines, env_.LanguageIndex);
  for (const TLand& land : Countries) {
    ComboLand->addItem(Q(land.Name));
    ComboRLand->addItem(Q(land.Name));
  }
  LabelBankDE01->setVisible(env_.SiteCode == "DE01");
  LabelBankUS01->setVisible(env_.SiteCode == "US01");
  PaymentKinds = VuvorovIni.ReadSectionValues("payment" + env_.SiteCode);
  // The box has one line per line of PaymentKinds, in the same order. PaymentLineOfCode and
  // PaymentCodeOfLine translate between this position and the code stored in the profile.
  for (const std::string& line : PaymentKinds) ComboZahlung->addItem(Q(GetField(line, 1, '=')));
  Translate();
  Connect();
  // After the form's own captions: the dialogs' controls carry names of their own.
  FormPasswd = new TFormPasswd(messages_, this);
  PasswordDlg = new TPasswordDlg(prompts_, this);
  BigWarn = new TBigWarn(this);

  PageControl1->setCurrentWidget(TabSheet1);
  BuildProfileIndex();
  if (env_.MainProfileBox) FillProfileCombo(env_.MainProfileBox);
  if (ComboProfil->count() == 0) Store.ActiveNumber = 0;
  SelectActiveProfile();
  ShowActiveProfile();
}

TStammdaten::~TStammdaten() = default;

void TStammdaten::EditProfiles() { prompts_.ShowModal(*this); }

// The invoice country's entry in the Reseller section has to contain "Vis". With LandISO "US", a
// separate invoice address and RLandISO "DE", the entry of "DE" decides; with RLandISO empty, that
// of "US". Without a profile or a country there is no offer.
bool TStammdaten::ResellerOffered() const {
  if (Store.ActiveNumber < 0) return false;
  // The invoice country: the separate invoice address's where it has one.
  std::string country = Value("LandISO");
  if (Value("qXRaddr") == "1" && !Value("RLandISO").empty()) country = Value("RLandISO");
  return !country.empty() && GetListValue(ResellerLines, country).find("Vis") != std::string::npos;
}

// A tick stored while another country was chosen stays in the profile, but counts for nothing
// while the present invoice country has no offer.
bool TStammdaten::ResellerTicked() const { return ResellerOffered() && Value("qResell") == "1"; }

// Creates the controls without captions; Translate supplies the texts afterwards. Labels enter
// labels_ in the order of creation, so the caption search meets recipient fields before invoice
// and payment fields.
void TStammdaten::BuildControls() {
  resize(456, 550);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QGridLayout;
  LabelProfil = Named(new QLabel, "LabelProfil");
  ComboProfil = FixedCombo("ComboProfil");
  LabelProfil->setBuddy(ComboProfil);
  ButtonNeuesProfil = Named(new QPushButton, "ButtonNeuesProfil");
  ButtonProfilChange = Named(new QPushButton, "ButtonProfilChange");
  ButtonProfilKill = Named(new QPushButton, "ButtonProfilKill");
  BtnPasswd = Named(new QPushButton, "BtnPasswd");
  top->addWidget(LabelProfil, 0, 0);
  top->addWidget(ComboProfil, 0, 1, 1, 3);
  top->addWidget(ButtonNeuesProfil, 1, 0);
  top->addWidget(ButtonProfilChange, 1, 1);
  top->addWidget(ButtonProfilKill, 1, 2);
  top->addWidget(BtnPasswd, 1, 3);
  layout->addLayout(top);
  LabelError = Named(new QLabel, "LabelError");
  LabelError->setWordWrap(true);
  layout->addWidget(LabelError);

  PageControl1 = Named(new QTabWidget, "PageControl1");
  TabSheet1 = Named(new QWidget, "TabSheet1");
  TabSheet2 = Named(new QWidget, "TabSheet2");
  TabSheet3 = Named(new QWidget, "TabSheet3");
  PageControl1->addTab(TabSheet1, QString());
  PageControl1->addTab(TabSheet2, QString());
  PageControl1->addTab(TabSheet3, QString());
  layout->addWidget(PageControl1, 1);

  // Recipient.
  FieldGrid r(TabSheet1, labels_);
  ComboAnrede = r.Add(0, 0, "LabelAnrede", Named(new QComboBox, "ComboAnrede"));
  ComboAnrede->setEditable(true);
  EditVorname = r.Add(1, 0, "LabelVorname", Named(new EntryEdit, "EditVorname"));
  EditName = r.Add(2, 0, "LabelName", Named(new EntryEdit, "EditName"));
  EditFirma = r.Add(3, 0, "LabelFirma", Named(new EntryEdit, "EditFirma"));
  EditAbteilung = r.Add(4, 0, "LabelAbteilung", Named(new EntryEdit, "EditAbteilung"));
  EditStrasse = r.Add(5, 0, "LabelStrasse", Named(new EntryEdit, "EditStrasse"));
  EditPLZ = r.Add(6, 0, "LabelPLZ", Named(new EntryEdit, "EditPLZ"));
  EditStadt = r.Add(7, 0, "LabelStadt", Named(new EntryEdit, "EditStadt"));
  ComboLand = r.Add(8, 0, "LabelLand", FixedCombo("ComboLand"));
  ComboStaat = r.Add(9, 0, "LabelStaat", FixedCombo("ComboStaat"));
  EditEmail = r.Add(0, 1, "LabelEmail", Named(new EntryEdit, "EditEmail"));
  EditPhoneNr = r.Add(1, 1, "LabelPhoneNr", Named(new EntryEdit, "EditPhoneNr"));
  EditFaxNr = r.Add(2, 1, "LabelFaxNr", Named(new EntryEdit, "EditFaxNr"));
  EditHandy = r.Add(3, 1, "LabelHandy", Named(new EntryEdit, "EditHandy"));
  EditURL = r.Add(4, 1, "LabelURL", Named(new EntryEdit, "EditURL"));
  EditKdNr = r.Add(5, 1, "LabelKdNr", Named(new EntryEdit, "EditKdNr"));
  EditTaxNr = r.Add(6, 1, "LabelStNr", Named(new EntryEdit, "EditTaxNr"));
  // Add returns the field and not its label, so the label is fetched back: logical column 1 puts
  // it in grid column 2 of row 6. Translate and the reseller option change its text later.
  LabelStNr = qobject_cast<QLabel*>(r.Grid()->itemAtPosition(6, 2)->widget());
  CheckBoxReseller = Named(new QCheckBox, "CheckBoxReseller");
  r.Grid()->addWidget(CheckBoxReseller, 7, 2, 1, 2);
  CheckBoxXtraAddresse = Named(new QCheckBox, "CheckBoxXtraAddresse");
  r.Grid()->addWidget(CheckBoxXtraAddresse, 10, 0, 1, 4);
  r.Grid()->setRowStretch(11, 1);

  // Invoice address.
  FieldGrid v(TabSheet2, labels_);
  ComboRAnrede = v.Add(0, 0, "LabelRAnrede", FixedCombo("ComboRAnrede"));
  EditRVorname = v.Add(1, 0, "LabelRVorname", Named(new EntryEdit, "EditRVorname"));
  EditRName = v.Add(2, 0, "LabelRName", Named(new EntryEdit, "EditRName"));
  EditRFirma = v.Add(3, 0, "LabelRFirma", Named(new EntryEdit, "EditRFirma"));
  EditRAbteilung = v.Add(4, 0, "LabelRAbteilung", Named(new EntryEdit, "EditRAbteilung"));
  EditRStrasse = v.Add(5, 0, "LabelRStrasse", Named(new EntryEdit, "EditRStrasse"));
  EditRPLZ = v.Add(6, 0, "LabelRPLZ", Named(new EntryEdit, "EditRPLZ"));
  EditRStadt = v.Add(7, 0, "LabelRStadt", Named(new EntryEdit, "EditRStadt"));
  ComboRLand = v.Add(8, 0, "LabelRLand", FixedCombo("ComboRLand"));
  ComboRStaat = v.Add(9, 0, "LabelRStaat", FixedCombo("ComboRStaat"));
  EditREmail = v.Add(0, 1, "LabelREmail", Named(new EntryEdit, "EditREmail"));
  EditRPhoneNr = v.Add(1, 1, "LabelRPhoneNr", Named(new EntryEdit, "EditRPhoneNr"));
  EditRFaxNr = v.Add(2, 1, "LabelRFaxNr", Named(new EntryEdit, "EditRFaxNr"));
  EditRHandy = v.Add(3, 1, "LabelRHandy", Named(new EntryEdit, "EditRHandy"));
  v.Grid()->setRowStretch(10, 1);

  // Payment.
  auto* payment = new QVBoxLayout(TabSheet3);
  payment->setContentsMargins(0, 0, 0, 0);
  // This inner widget carries the page's contents, so that a locked payment page can be hidden
  // while its tab stays in place and can be chosen again.
  TabSheet3Contents = Named(new QWidget, "TabSheet3Contents");
  payment->addWidget(TabSheet3Contents);
  auto* p = new QVBoxLayout(TabSheet3Contents);
  auto* kind = new QHBoxLayout;
  auto* labelZahlung = Named(new QLabel, "LabelZahlung");
  ComboZahlung = FixedCombo("ComboZahlung");
  labelZahlung->setBuddy(ComboZahlung);
  labels_.push_back(labelZahlung);
  kind->addWidget(labelZahlung);
  kind->addWidget(ComboZahlung, 1);
  p->addLayout(kind);

  GroupBoxCreditCard = Named(new QGroupBox, "GroupBoxCreditCard");
  FieldGrid cc(new QGridLayout(GroupBoxCreditCard), labels_);
  ComboBoxCreditCard = cc.Add(0, 0, "LabelCreditCard", FixedCombo("ComboBoxCreditCard"));
  EditCCVorname = cc.Add(1, 0, "LabelCCVorname", Named(new EntryEdit, "EditCCVorname"));
  EditCCName = cc.Add(2, 0, "LabelCCName", Named(new EntryEdit, "EditCCName"));
  EditCCNumber = cc.Add(3, 0, "LabelCCNumber", Named(new EntryEdit, "EditCCNumber"));
  // Sixteen digits hold until a card is chosen; ShowPaymentGroup and the card box's handler then
  // set the number of digits belonging to the card.
  AcceptDigits(EditCCNumber, 16);
  EditCCExp = cc.Add(4, 0, "LabelCCExp", Named(new EntryEdit, "EditCCExp"));
  // The mask is two optional digits, a literal backslash and two optional digits, with an
  // underscore for an open place. The backslash is escaped twice, once for C++ and once for the
  // mask, where a single one is the escape character.
  EditCCExp->setInputMask(QStringLiteral("00\\\\00;_"));
  auto* ccNote = Named(new QLabel, "LabelCCNote");
  ccNote->setWordWrap(true);
  cc.Grid()->addWidget(ccNote, 5, 0, 1, 2);
  GroupBoxCCAdress = Named(new QGroupBox, "GroupBoxCCAdress");
  FieldGrid ca(new QGridLayout(GroupBoxCCAdress), labels_);
  EditCCStreet = ca.Add(0, 0, "LabelCCStreet", Named(new EntryEdit, "EditCCStreet"));
  EditCCZip = ca.Add(1, 0, "LabelCCZip", Named(new EntryEdit, "EditCCZip"));
  EditCCCity = ca.Add(2, 0, "LabelCCCity", Named(new EntryEdit, "EditCCCity"));
  ComboCCStaat = ca.Add(3, 0, "LabelCCStaat", FixedCombo("ComboCCStaat"));
  ButtonCopyAdress = Named(new QPushButton, "ButtonCopyAdress");
  ca.Grid()->addWidget(ButtonCopyAdress, 4, 1);
  cc.Grid()->addWidget(GroupBoxCCAdress, 6, 0, 1, 2);
  p->addWidget(GroupBoxCreditCard);

  GroupBoxRechnung = Named(new QGroupBox, "GroupBoxRechnung");
  auto* re = new QVBoxLayout(GroupBoxRechnung);
  auto* reNote = Named(new QLabel, "LabelRechnung");
  reNote->setWordWrap(true);
  re->addWidget(reNote);
  p->addWidget(GroupBoxRechnung);

  GroupBoxVorkasse = Named(new QGroupBox, "GroupBoxVorkasse");
  auto* vk = new QVBoxLayout(GroupBoxVorkasse);
  vk->addWidget(Named(new QLabel, "LabelVorkasse"));
  LabelBankDE01 = Named(new QLabel, "LabelBankDE01");
  LabelBankUS01 = Named(new QLabel, "LabelBankUS01");
  vk->addWidget(LabelBankDE01);
  vk->addWidget(LabelBankUS01);
  auto* vkNote = Named(new QLabel, "LabelVorkasseNote");
  vkNote->setWordWrap(true);
  vk->addWidget(vkNote);
  p->addWidget(GroupBoxVorkasse);

  GroupBoxEinzug = Named(new QGroupBox, "GroupBoxEinzug");
  FieldGrid be(new QGridLayout(GroupBoxEinzug), labels_);
  EditBEName = be.Add(0, 0, "LabelBEName", Named(new EntryEdit, "EditBEName"));
  EditBEKtoNr = be.Add(1, 0, "LabelBEKtoNr", Named(new EntryEdit, "EditBEKtoNr"));
  EditBEBank = be.Add(2, 0, "LabelBEBank", Named(new EntryEdit, "EditBEBank"));
  EditBEBLZ = be.Add(3, 0, "LabelBEBLZ", Named(new EntryEdit, "EditBEBLZ"));
  AcceptDigits(EditBEBLZ, 8);
  be.Grid()->addWidget(Named(new QLabel, "LabelBENote"), 4, 0, 1, 2);
  p->addWidget(GroupBoxEinzug);

  GroupBoxVCheck = Named(new QGroupBox, "GroupBoxVCheck");
  p->addWidget(GroupBoxVCheck);

  GroupBoxPersonalDelivery = Named(new QGroupBox, "GroupBoxPersonalDelivery");
  auto* pd = new QGridLayout(GroupBoxPersonalDelivery);
  CheckBoxParcelAccount = Named(new QCheckBox, "CheckBoxParcelAccount");
  pd->addWidget(CheckBoxParcelAccount, 0, 0, 1, 2);
  FieldGrid pg(pd, labels_);
  ComboBoxParcelAccount = pg.Add(1, 0, "LabelParcel0", FixedCombo("ComboBoxParcelAccount"));
  EditParcelAccount = pg.Add(2, 0, "LabelParcel1", Named(new EntryEdit, "EditParcelAccount"));
  LabelParcel0 = qobject_cast<QLabel*>(pd->itemAtPosition(1, 0)->widget());
  LabelParcel1 = qobject_cast<QLabel*>(pd->itemAtPosition(2, 0)->widget());
  p->addWidget(GroupBoxPersonalDelivery);
  p->addStretch(1);
  // The payment groups start hidden, and ShowPaymentGroup shows the one for the chosen kind.
  // GroupBoxCCAdress lies inside the card group and follows a rule of its own in
  // ShowStatementAddress.
  for (QGroupBox* g : {GroupBoxCreditCard, GroupBoxRechnung, GroupBoxVorkasse, GroupBoxEinzug,
                       GroupBoxVCheck, GroupBoxCCAdress})
    g->hide();
  for (QWidget* w : {static_cast<QWidget*>(ComboBoxParcelAccount),
                     static_cast<QWidget*>(EditParcelAccount), static_cast<QWidget*>(LabelParcel0),
                     static_cast<QWidget*>(LabelParcel1)})
    w->hide();

  // Bottom.
  LabelOptional = Named(new QLabel, "LabelOptional");
  LabelPrivacyPolicy = Named(new QLabel, "LabelPrivacyPolicy");
  LabelPrivacyPolicy->setWordWrap(true);
  PPBtn = Named(new QPushButton, "PPBtn");
  ButtonOK = Named(new QPushButton, "ButtonOK");
  ButtonCancel = Named(new QPushButton, "ButtonCancel");
  ButtonOK->setDefault(true);
  layout->addWidget(LabelOptional);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(LabelPrivacyPolicy, 1);
  bottom->addWidget(PPBtn);
  layout->addLayout(bottom);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);
  layout->addLayout(buttons);

  // An entry holds the control, its key in the profile, whether it belongs to the invoice address,
  // and whether it takes digits only. EditChange finds the key here and BlankPages empties the
  // controls through this list, so a field left out would be neither stored nor cleared. The
  // invoice keys are the recipient's with an R in front, which TabSheet2Show makes use of.
  fields_ = {
      {EditVorname, "Vorname", false, false},   {EditName, "Name", false, false},
      {EditFirma, "Firma", false, false},       {EditAbteilung, "Abteilung", false, false},
      {EditStrasse, "Strasse", false, false},   {EditPLZ, "PLZ", false, false},
      {EditStadt, "Stadt", false, false},       {EditEmail, "Email", false, false},
      {EditPhoneNr, "PhoneNr", false, false},   {EditFaxNr, "FaxNr", false, false},
      {EditHandy, "Handy", false, false},       {EditURL, "URL", false, false},
      {EditKdNr, "KdNr", false, false},         {EditTaxNr, "TaxNr", false, false},
      {EditRVorname, "RVorname", true, false},  {EditRName, "RName", true, false},
      {EditRFirma, "RFirma", true, false},      {EditRAbteilung, "RAbteilung", true, false},
      {EditRStrasse, "RStrasse", true, false},  {EditRPLZ, "RPLZ", true, false},
      {EditRStadt, "RStadt", true, false},      {EditREmail, "REmail", true, false},
      {EditRPhoneNr, "RPhoneNr", true, false},  {EditRFaxNr, "RFaxNr", true, false},
      {EditRHandy, "RHandy", true, false},      {EditCCVorname, "CCVorname", false, false},
      {EditCCName, "CCName", false, false},     {EditCCNumber, "CCNumber", false, true},
      {EditCCExp, "CCExp", false, false},       {EditCCZip, "CCZip", false, false},
      {EditCCStreet, "CCStreet", false, false}, {EditCCCity, "CCCity", false, false},
      {EditBEName, "BEName", false, false},     {EditBEKtoNr, "BEKtoNr", false, false},
      {EditBEBank, "BEBank", false, false},     {EditBEBLZ, "BEBLZ", false, true},
      {EditParcelAccount, "CustDeliveryAccNum", false, false},
  };
}

void TStammdaten::Translate() {
  const TTranslation& texts = ProfileTexts();
  TranslateControls(*this, texts);
  for (int i = 0; i < PageControl1->count(); ++i)
    PageControl1->setTabText(i, texts.GetQText(PageControl1->widget(i)->objectName().toStdString()));
  const bool english = ActiveTranslationLanguage() == kLanguageEnglish;
  const QStringList anrede = english ? QStringList{"Mr.", "Ms.", "Mrs."}
                                     : QStringList{"Herr", "Frau", "Dpl.Ing", "Dr.", "Prof.", "Firma"};
  const QStringList ranrede = english ? QStringList{"Mr.", "Ms.", "Mrs."}
                                      : QStringList{"Herr", "Frau", "Dpl.-Ing.", "Dr.", "Prof.", "Firma"};
  // AnredeIdx holds a position in this list, so another order would change what stored profiles
  // show: index 1 is "Frau" in the German list and "Ms." in the English one.
  ComboAnrede->addItems(anrede);
  ComboRAnrede->addItems(ranrede);
  // Adding to an empty box selects its first entry. Without this reset the form would show a
  // salutation nobody chose.
  ComboAnrede->setCurrentIndex(-1);
  ComboRAnrede->setCurrentIndex(-1);
  QString privacy = Q(env_.PrivacyLine1);
  if (!env_.PrivacyLine2.empty()) privacy += QLatin1Char('\n') + Q(env_.PrivacyLine2);
  LabelPrivacyPolicy->setText(privacy);
  PPBtn->setVisible(!env_.PrivacyButton.empty());
  PPBtn->setText(Q(env_.PrivacyButton));
  // A site may bring its own name for the tax number. It replaces the translated caption and so
  // has to come after TranslateControls.
  if (!env_.TaxNumberLabel.empty()) LabelStNr->setText(Q(env_.TaxNumberLabel));
}

// Qt emits activated and clicked for the user's actions, not for setCurrentIndex or setChecked.
// Code that sets a box and wants the effect calls the handler itself, as ButtonNeuesProfilClick
// does. The tabs' currentChanged also fires for changes made by the program, hence the signal
// blockers where pages are changed in code.
void TStammdaten::Connect() {
  connect(ComboProfil, &QComboBox::activated, this, [this] { ComboProfilCloseUp(); });
  connect(ButtonNeuesProfil, &QPushButton::clicked, this, [this] { ButtonNeuesProfilClick(); });
  connect(ButtonProfilChange, &QPushButton::clicked, this, [this] { ButtonProfilChangeClick(); });
  connect(ButtonProfilKill, &QPushButton::clicked, this, [this] { ButtonProfilKillClick(); });
  connect(BtnPasswd, &QPushButton::clicked, this, [this] { BtnPasswdClick(); });
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
  connect(PPBtn, &QPushButton::clicked, this, [this] { PPBtnClick(); });
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
  // Typing writes; fills by the program do not (textEdited is the user's edit only).
  for (const TTextField& f : fields_) {
    QLineEdit* edit = f.Edit;
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { EditChange(edit); });
  }
  connect(ComboAnrede, &QComboBox::activated, this, [this] { ComboAnredeCloseUp(); });
  connect(ComboAnrede->lineEdit(), &QLineEdit::textEdited, this, [this] { ComboAnredeChange(); });
  connect(ComboRAnrede, &QComboBox::activated, this, [this] { ComboRAnredeCloseUp(); });
  connect(ComboLand, &QComboBox::activated, this, [this] { ComboLandCloseUp(); });
  connect(ComboRLand, &QComboBox::activated, this, [this] { ComboRLandCloseUp(); });
  connect(ComboStaat, &QComboBox::activated, this, [this] { ComboStaatCloseUp(); });
  connect(ComboRStaat, &QComboBox::activated, this, [this] { ComboRStaatCloseUp(); });
  connect(CheckBoxXtraAddresse, &QCheckBox::clicked, this, [this] { CheckBoxXtraAddresseClick(); });
  connect(ComboZahlung, &QComboBox::activated, this, [this] { ComboZahlungCloseUp(); });
  connect(ComboBoxCreditCard, &QComboBox::activated, this, [this] { ComboBoxCreditCardCloseUp(); });
  connect(ComboCCStaat, &QComboBox::activated, this, [this] { ComboCCStaatCloseUp(); });
  connect(ButtonCopyAdress, &QPushButton::clicked, this, [this] { ButtonCopyAdressClick(); });
  connect(CheckBoxParcelAccount, &QCheckBox::clicked, this, [this] { CheckBoxParcelAccountClick(); });
  connect(ComboBoxParcelAccount, &QComboBox::activated, this, [this] { ComboBoxParcelAccountCloseUp(); });
  connect(CheckBoxReseller, &QCheckBox::clicked, this, [this] { CheckBoxResellerClick(); });
  // An open list takes its keys itself; the closed box's keys come here.
  ComboStaat->installEventFilter(this);
}

// ---- Values ----------------------------------------------------------------------------

int TStammdaten::ActiveNumber() const { return Store.ActiveNumber; }
std::string TStammdaten::Value(std::string_view key) const { return Store.GetProfileValue(key); }
int TStammdaten::IntValue(std::string_view key) const { return ToInt(Value(key)); }

void TStammdaten::Store1252(std::string_view key, const std::string& value) {
  // No profile, or the blank prefix of BlankPages: nothing is written.
  if (Store.ActiveNumber < 0 || blanking_) return;
  // The write reaches the list in memory; saving is left to ButtonOKClick. The full key is the
  // active prefix followed by the field's key, so the right prefix has to be selected beforehand.
  SetListValue(Store.Profiles, Store.ActivePrefix + std::string(key), 2, value);
}

// A loaded value shows its start, however wide it is: setText() leaves the cursor, and so
// the view, at its end.
void TStammdaten::SetEditText(QLineEdit* edit, std::string_view key) {
  edit->setText(Q(Value(key)));
  edit->setCursorPosition(0);
  if (IsMarkedRefused(edit)) MarkRefused(edit, {});  // the profile's value
}

// ---- The profile box -------------------------------------------------------------------

void TStammdaten::BuildProfileIndex() {
  // ComboToProfile maps a box position to a profile number, as the two need not be equal. It is
  // rebuilt together with the box and has to stay in step with it, because SwitchProfile and
  // ComboIndexOfActive look profiles up through it.
  const TProfileIndex index = ::BuildProfileIndex(Store);
  ComboProfil->clear();
  for (const std::string& name : index.Names) ComboProfil->addItem(Q(name));
  ComboToProfile = index.Numbers;
  LastComboIndex = static_cast<int>(ComboToProfile.size()) - 1;
  ComboProfil->setCurrentIndex(index.IndexOf(Store.ActiveNumber));
}

void TStammdaten::FillProfileCombo(QComboBox* box) const {
  if (!box) return;
  const QSignalBlocker block(box);
  box->clear();
  for (const std::string& name : ::BuildProfileIndex(Store).Names) box->addItem(Q(name));
  // The names come from a fresh index but the selection from ComboToProfile, so after a change of
  // the list the form's own BuildProfileIndex has to run first.
  box->setCurrentIndex(ComboIndexOfActive());
}

int TStammdaten::ComboIndexOfActive() const {
  for (size_t k = 0; k < ComboToProfile.size(); ++k)
    if (ComboToProfile[k] == Store.ActiveNumber) return static_cast<int>(k);
  return -1;
}

void TStammdaten::SelectActiveProfile() {
  Store.SelectActiveProfile();
  UpdateDestination();
}

// The tabs stay hidden until it is settled that this profile may be shown, so protected fields are
// not on screen behind the password dialog. Without a profile they remain hidden and LabelError
// takes their place.
void TStammdaten::ShowActiveProfile() {
  PageControl1->hide();
  const bool none = Store.ActiveNumber < 0 || ComboProfil->count() == 0;
  LabelError->setVisible(none);
  for (QPushButton* b : {ButtonProfilChange, ButtonProfilKill, BtnPasswd}) b->setEnabled(!none);
  if (none) {
    // No profile is shown, so the caption names none (a deleted one's name goes with it).
    setWindowTitle(T("Stammdaten"));
    return;
  }
  // From here on Value reads the active profile. The prefix is also entered in the list as
  // ActiveProfile, next to the profiles' own values.
  Store.SelectPrefixOnly();
  SetListValue(Store.Profiles, "ActiveProfile", 2, Store.ActivePrefix);
  const std::string name = Value("ProfilName");
  setWindowTitle(T("Titel1") + (name.empty() ? T("Unbenannt") : Q(name)));
  SeparateInvoice = Value("qXRaddr") == "1";
  PageControl1->setTabVisible(1, SeparateInvoice);
  // The blank fill hides the invoice address's tab and puts the remembered page back, which
  // may be that hidden tab (a Cancel taking back a separate address typed on its page): the
  // tab bar would then mark no tab, show an empty page and draw the hidden tab's caption
  // above itself. A profile without that tab opens on the recipient page.
  if (!PageControl1->isTabVisible(PageControl1->currentIndex())) {
    const QSignalBlocker block(PageControl1);
    PageControl1->setCurrentWidget(TabSheet1);
  }
  {
    const QSignalBlocker block(ComboZahlung);
    ComboZahlung->setCurrentIndex(PaymentLineOfCode(PaymentKinds, Value("ZahlungIdx")));
  }
  // The password is asked for when the form is on screen; the constructor's call comes earlier and
  // gets level 0. The tabs then open, but the address pages still refuse to fill for protection
  // level 2, and FormActivate runs this method again as the form shows.
  const int level = isVisible() ? CheckProfilePassword(2) : 0;
  if (IsUnlocked() || level != 2) {
    PageControl1->show();
    // Showing the tabs emits no currentChanged, so the open page is filled by a direct call.
    PageControl1Change();
  }
}

// The controls are emptied before the new profile is shown. If that one is locked and its password
// is not given, nothing of the previous profile is left in them. A position outside ComboToProfile
// changes nothing.
void TStammdaten::SwitchProfile(int index) {
  if (index < 0 || static_cast<size_t>(index) >= ComboToProfile.size()) return;
  Store.ActiveNumber = ComboToProfile[static_cast<size_t>(index)];
  BlankPages();
  ShowActiveProfile();
  // The other profile boxes name the profile now active (after a delete their lists are
  // refilled), and shipping and tax follow it while this form stays open.
  RefreshProfileBoxes();
  UpdateDestination();
  ProfileCheckState = pcsUnchecked;
}

// Pages count from 1 here and tabs from 0, so page 3 is tab 2. Numbers outside 1 to 3 are ignored.
void TStammdaten::ShowPage(int n) {
  if (n >= 1 && n <= 3) PageControl1->setCurrentIndex(n - 1);
}

void TStammdaten::FillActivePage() {
  switch (PageControl1->currentIndex()) {
    case 0: TabSheet1Show(); break;
    case 1: TabSheet2Show(); break;
    case 2: TabSheet3Show(); break;
    default: break;
  }
}

void TStammdaten::PageControl1Change() { FillActivePage(); }

void TStammdaten::ComboProfilCloseUp() {
  if (ComboProfil->currentIndex() >= 0) SwitchProfile(ComboProfil->currentIndex());
}

// FocusTarget is set by the caption search before the form opens and is used up here, so that a
// later opening does not jump to an old field. The profile is shown first, because that brings up
// and fills the page the field is on.
void TStammdaten::FormActivate() {
  ShowActiveProfile();
  ComboProfil->setCurrentIndex(ComboIndexOfActive());
  if (FocusTarget) {
    FocusTarget->setFocus();
    FocusTarget.clear();
  }
}

// The snapshot for Cancel is taken at the first show and dropped by done(). A form shown again in
// between keeps the state of its first opening.
void TStammdaten::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A show of the desktop's own (a window restored) is no new opening of the form.
  if (!event->spontaneous() && !atOpen_) RememberProfiles();
  FormActivate();
}

// Returns no value when the user cancels. A name of blanks is asked for again without a message,
// since IsFilled is tested first; TextStorable gets messages_ to warn through. The result is still
// UTF-8 and untrimmed, so the callers convert and trim it.
std::optional<std::string> TStammdaten::AskProfileName(const std::string& proposal) {
  std::optional<std::string> name =
      prompts_.AskText(ProfileTexts().GetText("ProfilnameTitel"), ProfileTexts().GetText("Profilname"), proposal);
  // The name is stored in the code page without blanks at either end: asked again, as typed,
  // until it can be, and while it holds nothing but blanks (a profile without a name is none).
  while (name && (!IsFilled(platform::To1252(*name)) || !platform::TextStorable(*name, platform::WarnThrough(messages_))))
    name = prompts_.AskText(ProfileTexts().GetText("ProfilnameTitel"), ProfileTexts().GetText("Profilname"), *name);
  return name;
}

bool TStammdaten::TypedTextStorable(QWidget* field, const QString& stored) {
  if (platform::FieldsStorable({field}, platform::WarnThrough(messages_))) return true;
  // Every edit is stored at once and the pages refill their fields from the profile, so the
  // field refuses the edit: it shows the profile's text again.
  if (auto* combo = qobject_cast<QComboBox*>(field)) field = combo->lineEdit();
  if (auto* edit = qobject_cast<QLineEdit*>(field)) {
    // setText moves the cursor to the end. It goes back to where the user was, but not past the
    // restored text: position 9 with six stored characters becomes 6. setText emits no textEdited,
    // so EditChange is not entered again.
    const int cursor = edit->cursorPosition();
    edit->setText(stored);
    edit->setCursorPosition(std::min(cursor, static_cast<int>(stored.size())));
  }
  return false;
}

void TStammdaten::ButtonNeuesProfilClick() {
  // The proposal counts the entries already there: with three profiles it is "Profil #3".
  const std::optional<std::string> name = AskProfileName("Profil #" + std::to_string(ComboProfil->count()));
  if (!name) return;
  if (CreateProfile(Store, std::string(TrimBlanks(platform::To1252(*name)))) < 0) return;
  // An unlock mark kept under this number from before would otherwise count for the new profile.
  Unlocks.Set(Store.ActiveNumber, false);
  ProtectionLevel = "0";
  BlankPages();
  BuildProfileIndex();
  RefreshProfileBoxes();
  // BlankPages has left the site's country in the box, since the blank prefix has none of its own.
  // The handler stores it for the new profile and loads its states; selecting the entry alone
  // would store nothing.
  ComboLandCloseUp();
  ShowActiveProfile();
  // The new profile is filled in from its first field on.
  ShowPage(1);
  if (!PageControl1->isHidden()) ComboAnrede->setFocus();
}

void TStammdaten::ButtonProfilChangeClick() {
  const int k = ComboIndexOfActive();
  if (k < 0) return;
  const std::optional<std::string> name = AskProfileName(ComboProfil->itemText(k).toStdString());
  if (!name) return;
  const std::string stored(TrimBlanks(platform::To1252(*name)));
  ComboProfil->setItemText(k, Q(stored));
  ComboProfil->setCurrentIndex(k);
  RenameActiveProfile(Store, stored);
  ShowActiveProfile();
}

void TStammdaten::ButtonProfilKillClick() {
  if (messages_.MessageBox(ProfileTexts().GetText("Delete1"), ProfileTexts().GetText("Delete0"),
                           TMessageIcon::Question, TMessageButtons::OkCancel) != mrOK)
    return;
  DeleteActiveProfile(Store);
  BuildProfileIndex();
  if (ComboProfil->count() > 0) {
    // Continues as if the user had picked the entry the rebuilt box shows, which covers emptying,
    // showing, the other boxes and the destination. With no profile left SwitchProfile would
    // refuse the index, so the other branch takes these steps itself.
    ComboProfilCloseUp();
  } else {
    BlankPages();
    ShowActiveProfile();
    RefreshProfileBoxes();
    UpdateDestination();
  }
}

void TStammdaten::BtnPasswdClick() {
  if (Store.ActiveNumber < 0) return;
  Store.SelectPrefixOnly();
  // The dialog gets the list and the prefix of the profile to protect, so the prefix is selected
  // just before. MarkUnlocked goes along as a callback for the dialog to call.
  FormPasswd->Setup(Store.Profiles, Store.ActivePrefix, [this] { MarkUnlocked(); });
  FormPasswd->FormShow();
  if (prompts_.ShowModal(*FormPasswd) == mrOK) ShowActiveProfile();
}

void TStammdaten::RefreshProfileBoxes() {
  FillProfileCombo(env_.MainProfileBox);
  FillProfileCombo(env_.OrderProfileBox);
}

void TStammdaten::ButtonOKClick() {
  // Saving comes before the check, which can keep the form open. storedSinceOpen_ then tells
  // done() that a later Cancel has to save the old list over this one.
  if (Store.SaveProfiles()) storedSinceOpen_ = true;
  if (!CheckForOrder && ComboProfil->count() > 0) {
    // An error in the check is logged and does not by itself keep the form open. The assignment in
    // CheckComplete has then not happened, so ProfileCheckState keeps its earlier value.
    try {
      CheckComplete();
    } catch (const std::exception& e) {
      LogError(std::string("##CheckComplete: ") + e.what());
    }
    if (ProfileCheckState == pcsCompleting) return;
  }
  SelectActiveProfile();
  RefreshProfileBoxes();
  done(mrOK);
}

void TStammdaten::ButtonCancelClick() { done(mrCancel); }

// Copies what editing can change in the store. Cancel puts it back as a whole, so further store
// state touched by editing has to be added here and in done() alike.
void TStammdaten::RememberProfiles() {
  atOpen_ = TProfilesAtOpen{Store.Profiles, Store.ActiveNumber, Store.HighestNumber, Store.ActivePrefix,
                            Store.ActiveName};
  storedSinceOpen_ = false;
}

// The buttons, the window's close button and Escape, which Qt sends through reject(), end here.
// Results other than mrOK undo the edits; an empty atOpen_ means the form was not shown since it
// last closed, and there is nothing to undo.
void TStammdaten::done(int result) {
  if (result != mrOK && atOpen_) {
    // Every edit wrote into the list at once: the list, the active profile and the numbers
    // go back as they were, and the main window's boxes, shipping and tax follow them.
    Store.Profiles = std::move(atOpen_->Profiles);
    Store.ActiveNumber = atOpen_->ActiveNumber;
    Store.HighestNumber = atOpen_->HighestNumber;
    Store.ActivePrefix = atOpen_->ActivePrefix;
    Store.ActiveName = atOpen_->ActiveName;
    // Needed after an OK that saved and then kept the form open: the saved profiles hold the edits
    // until the restored list replaces them.
    if (storedSinceOpen_) Store.SaveProfiles();
    // The restored list may hold other profiles than the boxes, so the order counts: empty the
    // controls, rebuild the index, refill the other boxes from it, then select the profile and
    // pass its address on to shipping and tax.
    BlankPages();
    BuildProfileIndex();
    RefreshProfileBoxes();
    SelectActiveProfile();
    ProfileCheckState = pcsUnchecked;
    // Without a profile the next opening names none (the shown one's title is set as it shows).
    if (ComboProfil->count() == 0) setWindowTitle(T("Stammdaten"));
  }
  atOpen_.reset();
  storedSinceOpen_ = false;
  QDialog::done(result);
}

void TStammdaten::closeEvent(QCloseEvent* event) {
  event->accept();
  done(mrCancel);
}

void TStammdaten::PPBtnClick() {
  if (!env_.PrivacyUrl.empty()) prompts_.OpenUrl(platform::Utf8From1252(env_.PrivacyUrl));
}

void TStammdaten::ButtonVervollClick() { ShowPage(Value("qXRaddr") == "1" ? 2 : 1); }

void TStammdaten::EvalRulesClick() { Rules->Evaluate(); }

// ---- Pages -----------------------------------------------------------------------------

void TStammdaten::SelectAnrede(QComboBox* box, std::string_view indexKey, std::string_view textKey) {
  // A missing index reads as -1, and one beyond the list is turned into -1: "7" with three entries
  // selects nothing. An editable box then shows the free text stored under textKey.
  const int index = IntValue(indexKey);
  box->setCurrentIndex(index < box->count() ? index : -1);
  if (!box->isEditable()) return;
  if (box->currentIndex() < 0) box->setEditText(Q(Value(textKey)));
  box->lineEdit()->setCursorPosition(0);
}

void TStammdaten::TabSheet1Show() {
  ProtectionLevel = Value("PSWState");
  // Protection level 2 locks the address pages too. The return comes before the first field is
  // filled, so the controls stay as BlankPages left them when the profile was switched.
  if (ProtectionLevel == "2" && !IsUnlocked()) return;
  for (QLineEdit* e : {EditKdNr, EditVorname, EditName, EditEmail, EditPhoneNr, EditFaxNr, EditHandy,
                       EditURL, EditFirma, EditAbteilung, EditStrasse, EditPLZ, EditStadt})
    SetEditText(e, FieldOf(e)->Key);
  SelectAnrede(ComboAnrede, "AnredeIdx", "AnredeString");
  std::string code = Value("LandISO");
  const bool shownOnly = code.empty();
  if (code.empty()) code = env_.SiteCode.substr(0, 2);
  // A code that is not in the country list leaves box and states as they are. Otherwise the states
  // are loaded before the stored state index is applied below, because FillState empties the box
  // and resets its selection.
  if (const int land = CountryIndexOf(Countries, code); land >= 0) {
    ComboLand->setCurrentIndex(land);
    DestCountry = code;
    FillStateCombo(code);
  }
  // The countries the form shows are the profile's: one that was never stored is stored now,
  // so every reader (shipping, tax, the address blocks, the order text) takes the shown one.
  if (StoreShownCountries(shownOnly)) UpdateDestination();
  // The index belongs to the state list of one country. A missing index, or one past the list left
  // from a country with more states, selects no state and empties DestState.
  int s = IntValue("StateIdx");
  if (s > static_cast<int>(StateLines.size())) s = -1;
  if (s < 0) {
    ComboStaat->setCurrentIndex(-1);
    DestState.clear();
  } else if (s != ComboStaat->currentIndex()) {
    if (s < ComboStaat->count()) {
      ComboStaat->setCurrentIndex(s);
      DestState = GetLineField(StateLines, s, 2);
    } else {
      DestState.clear();
    }
  }
  CheckBoxXtraAddresse->setChecked(Value("qXRaddr") == "1");
  UpdateResellerOption();
}

// Offer, tick and caption depend on the invoice country, so the country handlers call this as well
// as the page fill. Without an offer the box shows no tick, but qResell stays in the profile and
// the tick is back once the country has an offer again.
void TStammdaten::UpdateResellerOption() {
  const bool offered = ResellerOffered();
  CheckBoxReseller->setVisible(offered);
  // The box shows the stored choice before the caption follows it, so a fill never loses it.
  CheckBoxReseller->setChecked(offered && Value("qResell") == "1");
  LabelStNr->setText(Q(TaxNumberCaption(E(LabelStNr->text()), CheckBoxReseller->isChecked())));
  if (!EditTaxNr->isHidden()) SetEditText(EditTaxNr, "TaxNr");
}

void TStammdaten::TabSheet2Show() {
  ProtectionLevel = Value("PSWState");
  if (ProtectionLevel == "2" && !IsUnlocked()) return;
  QList<QWidget*> invoice{ComboRStaat, ComboRLand, ComboRAnrede, EditRVorname, EditRName,
                          EditRFirma, EditRAbteilung, EditRStrasse, EditRPLZ, EditRStadt};
  const bool separate = Value("qXRaddr") == "1";
  SeparateInvoice = separate;
  PageControl1->setTabVisible(1, separate);
  for (QWidget* w : invoice) w->setEnabled(separate);
  // With "R" the salutation is read from RAnredeIdx, with the empty prefix from AnredeIdx. Without
  // a separate invoice address the page thus shows the recipient's data, in disabled controls.
  const std::string r = separate ? "R" : "";
  SelectAnrede(ComboRAnrede, r + "AnredeIdx", r + "AnredeString");
  // Skipping the first character of the key turns it into the recipient's, so these seven keys
  // have to begin with their R.
  for (QLineEdit* e : {EditRVorname, EditRName, EditRFirma, EditRAbteilung, EditRStrasse, EditRPLZ, EditRStadt})
    SetEditText(e, separate ? FieldOf(e)->Key : FieldOf(e)->Key + 1);  // "RName" -> "Name"
  // The country is settled first and stored if the profile had none, then its states are loaded,
  // and last the stored state is selected. FillState resets the box, so the selection cannot move
  // ahead of it.
  if (separate) {
    const int index = ShownInvoiceCountry();
    ComboRLand->setCurrentIndex(index);
    if (StoreShownCountries(false)) UpdateDestination();
    if (index >= 0) FillRStateCombo(Countries[static_cast<size_t>(index)].Code);
    int s = IntValue("RStateIdx");
    if (s > static_cast<int>(StateLines.size())) s = -1;
    if (s < 0) {
      ComboRStaat->setCurrentIndex(-1);
      InvoiceState.clear();
    } else if (s != ComboRStaat->currentIndex()) {
      ComboRStaat->setCurrentIndex(s < ComboRStaat->count() ? s : -1);
    }
    for (QLineEdit* e : {EditREmail, EditRPhoneNr, EditRFaxNr, EditRHandy}) SetEditText(e, FieldOf(e)->Key);
  } else {
    const int index = CountryIndexOf(Countries, Value("LandISO"));
    ComboRLand->setCurrentIndex(index);
    FillRStateCombo(Value("LandISO"));
    const int s = IntValue("StateIdx");
    if (s >= 0 && s < ComboRStaat->count()) ComboRStaat->setCurrentIndex(s);
  }
}

// The stored code counts, or the site's country if none is stored: RLandISO empty at site "US01"
// gives the entry of "US". If that code is not in the list, the recipient's country box decides,
// so the result can still be -1.
int TStammdaten::ShownInvoiceCountry() const {
  std::string code = Value("RLandISO");
  if (code.empty()) code = env_.SiteCode.substr(0, 2);
  const int index = CountryIndexOf(Countries, code);
  return index >= 0 ? index : ComboLand->currentIndex();
}

// Writes a country only where the profile has none, so a stored choice is not replaced. delivery
// says whether the recipient's country is to be looked at as well. True tells the caller that the
// destination has to be updated; without a profile or during the blank fill the answer is false.
bool TStammdaten::StoreShownCountries(bool delivery) {
  if (blanking_ || Store.ActiveNumber < 0) return false;
  bool stored = false;
  const int land = ComboLand->currentIndex();
  if (delivery && Value("LandISO").empty() && land >= 0 && static_cast<size_t>(land) < Countries.size()) {
    Store1252("LandIdx", std::to_string(land));
    Store1252("LandISO", Countries[static_cast<size_t>(land)].Code);
    stored = true;
  }
  if (Value("qXRaddr") == "1" && Value("RLandISO").empty()) {
    const int index = ShownInvoiceCountry();
    if (index >= 0 && static_cast<size_t>(index) < Countries.size()) {
      Store1252("RLandIdx", std::to_string(index));
      Store1252("RLandISO", Countries[static_cast<size_t>(index)].Code);
      stored = true;
    }
  }
  return stored;
}

// An empty level counts like "0", no protection. Other levels lock the payment page: "1" locks it
// alone, "2" the address pages as well, as their own fills compare with "2".
bool TStammdaten::PaymentLocked() const {
  return ProtectionLevel != "0" && !ProtectionLevel.empty() && !IsUnlocked();
}

void TStammdaten::TabSheet3Show() {
  ProtectionLevel = Value("PSWState");
  if (ProtectionLevel.empty()) ProtectionLevel = "0";
  // BlankPages has to get through without a password dialog, hence the exception for blanking_.
  if (ProtectionLevel != "0" && !IsUnlocked() && !blanking_) {
    TabSheet3Contents->hide();
    PasswordDlg->Expected = Value("Passwd");
    // Cancel leaves the page hidden and unfilled; the next visit asks again.
    if (!UnlockPaymentPage(Store, Unlocks, *PasswordDlg)) return;
  }
  // With the tabs hidden, as in BlankPages and the completeness check, the contents keep the
  // visibility they had, so filling a locked page does not bring it on screen.
  if (!PageControl1->isHidden()) TabSheet3Contents->show();
  // ShowStatementAddress decides by DestCountry, which UpdateDestination sets, so the destination
  // has to come first.
  if (!blanking_) UpdateDestination();
  ShowStatementAddress();
  if (!GroupBoxPersonalDelivery->isHidden()) {
    // The service names are loaded once, at the first fill, and kept. The field of the line
    // depends on the language: index 0 takes field 2, index 1 field 3.
    if (ComboBoxParcelAccount->count() == 0)
      for (const std::string& line : ParcelServices)
        ComboBoxParcelAccount->addItem(Q(GetField(line, env_.LanguageIndex + 2, '=')));
    CheckBoxParcelAccount->setChecked(Value("OwnParcelAccount") == "1");
    // setChecked emits no clicked, so the handler is called directly to show or hide the parcel
    // fields and fill them.
    CheckBoxParcelAccountClick();
  }
  const int line = PaymentLineOfCode(PaymentKinds, Value("ZahlungIdx"));
  ComboZahlung->setCurrentIndex(line);
  ShowPaymentGroup(line < 0 ? -1 : PaymentCodeOfLine(PaymentKinds, line));
}

void TStammdaten::ShowPaymentGroup(int code) {
  QGroupBox* group = nullptr;
  switch (code) {
    case 0:
      group = GroupBoxCreditCard;
      // The stored index is kept within the card list: 5 with three cards becomes 2. A missing
      // index stays -1 and selects nothing.
      ComboBoxCreditCard->setCurrentIndex(std::min(IntValue("CreditCardIdx"), ComboBoxCreditCard->count() - 1));
      // The limit has to be set before the number is filled in, because setText cuts a text at the
      // field's maximum length.
      AcceptDigits(EditCCNumber, CardNumberDigits(E(ComboBoxCreditCard->currentText())));
      SetEditText(EditCCNumber, "CCNumber");
      SetEditText(EditCCVorname, "CCVorname");
      SetEditText(EditCCName, "CCName");
      SetEditText(EditCCExp, "CCExp");
      ShowStatementAddress();
      break;
    case 1: group = GroupBoxRechnung; break;
    case 3: group = GroupBoxVorkasse; break;
    case 6:
      group = GroupBoxEinzug;
      for (QLineEdit* e : {EditBEName, EditBEKtoNr, EditBEBank, EditBEBLZ}) SetEditText(e, FieldOf(e)->Key);
      break;
    default: break;
  }
  // shownGroup_ remembers the group on display. A change of kind hides the old one, while a
  // repeated call with the same code refills its fields without hiding it. A code without a case
  // leaves no group shown.
  if (shownGroup_ && shownGroup_ != group) shownGroup_->hide();
  if (group) group->show();
  shownGroup_ = group;
}

// Empties the controls by filling the pages from a prefix without values, so the fills themselves
// set boxes and enabled states as for an empty profile. blanking_ stops writes and destination
// updates meanwhile. Prefix, page, visibility and the tick for a separate address are saved first
// and put back at the end; an early return in between would leave the store on the blank prefix.
void TStammdaten::BlankPages() {
  const bool xtra = CheckBoxXtraAddresse->isChecked();
  const bool visible = !PageControl1->isHidden();
  const int page = PageControl1->currentIndex();
  PageControl1->hide();
  const std::string prefix = Store.ActivePrefix;
  Store.ActivePrefix = "00B";
  blanking_ = true;
  {
    // Filling the invoice page hides its tab, which can change the current page and would start
    // another fill through currentChanged.
    const QSignalBlocker block(PageControl1);
    TabSheet3Show();
    TabSheet2Show();
    TabSheet1Show();
    // The fills set only the fields of the shown payment kind: the others are emptied here.
    for (const TTextField& f : fields_) f.Edit->clear();
    PageControl1->setCurrentIndex(page);
  }
  blanking_ = false;
  Store.ActivePrefix = prefix;
  PageControl1->setVisible(visible);
  ComboZahlung->setCurrentIndex(PaymentLineOfCode(PaymentKinds, Value("ZahlungIdx")));
  CheckBoxXtraAddresse->setChecked(xtra);
}

int TStammdaten::CheckProfilePassword(int level) {
  // Selecting the prefix first makes Passwd and PSWState those of the active profile. The check
  // itself is the free function of the same name, hence the leading colons below.
  Store.SelectPrefixOnly();
  PasswordDlg->Expected = Value("Passwd");
  ProtectionLevel = Value("PSWState");
  if (ProtectionLevel.empty()) ProtectionLevel = "0";
  return ::CheckProfilePassword(Store, Unlocks, *PasswordDlg, level);
}

// ---- Fields ----------------------------------------------------------------------------

const TStammdaten::TTextField* TStammdaten::FieldOf(const QLineEdit* edit) const {
  // The page fills use the result without testing it for null, so a control they name has to have
  // its entry in fields_.
  for (const TTextField& f : fields_)
    if (f.Edit == edit) return &f;
  return nullptr;
}

void TStammdaten::EditChange(QLineEdit* edit) {
  const TTextField* field = FieldOf(edit);
  if (!field || (field->Invoice && !SeparateInvoice)) return;
  if (!TypedTextStorable(edit, Q(Value(field->Key)))) return;
  if (field->Digits) {
    // A number the field does not take stays as typed, marked; the profile keeps its value.
    const QString refusal = DigitsRefused(edit);
    MarkRefused(edit, refusal);
    if (!refusal.isEmpty()) return;
  }
  // Blanks at either end are no part of the value: a field of blanks stores an empty value.
  const std::string text(TrimBlanks(E(edit->text())));
  // A number typed as "1234 5678" is stored as "12345678"; other fields keep the blanks inside
  // their text.
  Store1252(field->Key, field->Digits ? DigitsOnly(text) : text);
  if (edit == EditTaxNr) UpdateTaxData();
  // The recipient's postal code is the shipping destination's.
  if (edit == EditPLZ) UpdateDestination();
}

void TStammdaten::ComboAnredeCloseUp() { Store1252("AnredeIdx", std::to_string(ComboAnrede->currentIndex())); }

// A typed salutation is stored as text with index -1, which makes SelectAnrede fall back to the
// text at the next fill. A choice from the list stores its position alone.
void TStammdaten::ComboAnredeChange() {
  if (!TypedTextStorable(ComboAnrede, Q(Value("AnredeString")))) return;
  Store1252("AnredeString", std::string(TrimBlanks(E(ComboAnrede->currentText()))));
  Store1252("AnredeIdx", "-1");
}

void TStammdaten::ComboRAnredeCloseUp() {
  if (!SeparateInvoice) return;
  Store1252("RAnredeString", std::string(TrimBlanks(E(ComboRAnrede->currentText()))));
  Store1252("RAnredeIdx", "-1");
}

// The country is stored first, because the reseller offer and the destination read it back from
// the profile.
void TStammdaten::ComboLandCloseUp() {
  const int i = ComboLand->currentIndex();
  if (i < 0 || static_cast<size_t>(i) >= Countries.size()) return;
  Store1252("LandIdx", std::to_string(i));
  Store1252("LandISO", Countries[static_cast<size_t>(i)].Code);
  FillStateCombo(Countries[static_cast<size_t>(i)].Code);
  UpdateResellerOption();
  UpdateDestination();
}

void TStammdaten::ComboRLandCloseUp() {
  if (!SeparateInvoice) return;
  const int i = ComboRLand->currentIndex();
  if (i < 0 || static_cast<size_t>(i) >= Countries.size()) return;
  Store1252("RLandIdx", std::to_string(i));
  Store1252("RLandISO", Countries[static_cast<size_t>(i)].Code);
  FillRStateCombo(Countries[static_cast<size_t>(i)].Code);
  UpdateResellerOption();
  UpdateDestination();
}

void TStammdaten::ComboStaatCloseUp() {
  const int i = ComboStaat->currentIndex();
  Store1252("StateIdx", std::to_string(i));
  if (i < 0 || static_cast<size_t>(i) >= StateLines.size()) return;
  Store1252("StateISO", GetLineField(StateLines, i, 2));
  UpdateDestination();
}

void TStammdaten::ComboRStaatCloseUp() {
  if (!SeparateInvoice) return;
  const int i = ComboRStaat->currentIndex();
  Store1252("RStateIdx", std::to_string(i));
  if (i < 0 || static_cast<size_t>(i) >= StateLines.size()) return;
  InvoiceState = GetLineField(StateLines, i, 2);
  Store1252("RStateISO", InvoiceState);
  UpdateDestination();
}

void TStammdaten::ComboStaatKeyDown(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) ComboStaatCloseUp();
}

// A combo box leaves Enter to the dialog, where it would press the default button OK. Here it
// confirms the chosen state instead, and returning true ends the key's way.
bool TStammdaten::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ComboStaat && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      ComboStaatKeyDown(key);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Reads the states from the country's own section, StaatenUS for "US", and leaves the box without
// a selection, disabled if there are none. The recipient's, invoice and card state boxes share
// StateLines, so it belongs to the box filled last; the handlers index it and depend on their page
// having been filled last.
void TStammdaten::FillState(QComboBox* box, const std::string& country) {
  box->clear();
  StateLines = NationsIni.ReadSectionValues("Staaten" + country);
  for (const std::string& line : StateLines) box->addItem(Q(GetField(line, 1, '=')));
  box->setCurrentIndex(-1);
  box->setEnabled(!StateLines.empty());
}

void TStammdaten::FillStateCombo(const std::string& country) { FillState(ComboStaat, country); }
void TStammdaten::FillRStateCombo(const std::string& country) { FillState(ComboRStaat, country); }

void TStammdaten::CheckBoxXtraAddresseClick() {
  // The flag goes into the profile first, since the destination and the page fills below read it
  // from there.
  Store1252("qXRaddr", CheckBoxXtraAddresse->isChecked() ? "1" : "0");
  PageControl1->setTabVisible(1, CheckBoxXtraAddresse->isChecked());
  UpdateDestination();
  // The order matters: both fills load StateLines, and the check box sits on the recipient page,
  // whose states have to be the ones left in it.
  TabSheet2Show();
  TabSheet1Show();
}

void TStammdaten::ComboZahlungCloseUp() {
  if (PaymentLocked()) return;
  const int i = ComboZahlung->currentIndex();
  if (i < 0) return;
  const int code = PaymentCodeOfLine(PaymentKinds, i);
  if (code < 0) LogError("##Error in ComboZahlung");
  // ZahlungIdx holds the payment code and not the box position, so it keeps its meaning when the
  // site's list has another order.
  Store1252("ZahlungIdx", std::to_string(code));
  TabSheet3Show();
}

void TStammdaten::ComboBoxCreditCardCloseUp() {
  if (PaymentLocked()) return;
  const int i = ComboBoxCreditCard->currentIndex();
  if (i < 0) return;
  Store1252("CreditCardIdx", std::to_string(i));
  const std::string card = E(ComboBoxCreditCard->currentText());
  AcceptDigits(EditCCNumber, CardNumberDigits(card));
  Store1252("CreditCardKey", ReadIniValue(VuvorovIni, "CreditCards" + env_.SiteCode.substr(0, 2), card));
  TabSheet3Show();
}

void TStammdaten::ComboCCStaatCloseUp() {
  const int i = ComboCCStaat->currentIndex();
  Store1252("CCStateIdx", std::to_string(i));
  if (i >= 0 && static_cast<size_t>(i) < StateLines.size()) Store1252("CCStateISO", GetLineField(StateLines, i, 2));
}

// With a separate invoice address r is "R" and RPLZ, RStadt and RStrasse are copied, otherwise
// PLZ, Stadt and Strasse. The state's code is not copied here: ShowStatementAddress derives it
// from the copied index.
void TStammdaten::ButtonCopyAdressClick() {
  const std::string r = Value("qXRaddr") == "1" ? "R" : "";
  Store1252("CCZip", Value(r + "PLZ"));
  Store1252("CCCity", Value(r + "Stadt"));
  Store1252("CCStreet", Value(r + "Strasse"));
  Store1252("CCStateIdx", Value(r + "StateIdx"));
  ShowStatementAddress();
}

void TStammdaten::ShowStatementAddress() {
  const std::string site = env_.SiteCode.substr(0, 2);
  // The statement address is asked for when both site and tax country are US: site "US01" with
  // DestCountry "US" shows it, site "DE01" does not.
  if (DestCountry != "US" || site != "US") {
    GroupBoxCCAdress->hide();
    return;
  }
  GroupBoxCCAdress->show();
  SetEditText(EditCCZip, "CCZip");
  SetEditText(EditCCStreet, "CCStreet");
  SetEditText(EditCCCity, "CCCity");
  FillState(ComboCCStaat, site);
  const int n = IntValue("CCStateIdx");
  if (n >= 0 && static_cast<size_t>(n) < StateLines.size()) {
    ComboCCStaat->setCurrentIndex(n);
    // Writing the code at each fill keeps it in step with the index, also after
    // ButtonCopyAdressClick has copied the index alone.
    Store1252("CCStateISO", GetLineField(StateLines, n, 2));
  }
}

// Runs for the user's click and for the page fill, which sets the box just before; a profile
// without the entry then gets "0". Unticking hides service and number but leaves them stored, so
// they are back at the next tick.
void TStammdaten::CheckBoxParcelAccountClick() {
  const bool own = CheckBoxParcelAccount->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(ComboBoxParcelAccount),
                     static_cast<QWidget*>(EditParcelAccount), static_cast<QWidget*>(LabelParcel0),
                     static_cast<QWidget*>(LabelParcel1)})
    w->setVisible(own);
  if (own) {
    ComboBoxParcelAccount->setCurrentIndex(ParcelLineOfKey(ParcelServices, Value("CustDeliveryAccTxt")));
    SetEditText(EditParcelAccount, "CustDeliveryAccNum");
  }
  Store1252("OwnParcelAccount", own ? "1" : "0");
}

void TStammdaten::ComboBoxParcelAccountCloseUp() {
  // The service's key is stored and not its displayed name, since the name depends on the
  // language. CheckBoxParcelAccountClick finds the line again by this key.
  Store1252("CustDeliveryAccTxt",
            ParcelKeyOfName(ParcelServices, E(ComboBoxParcelAccount->currentText()), env_.LanguageIndex));
}

void TStammdaten::CheckBoxResellerClick() {
  const bool reseller = CheckBoxReseller->isChecked();
  Store1252("qResell", reseller ? "1" : "0");
  LabelStNr->setText(Q(TaxNumberCaption(E(LabelStNr->text()), reseller)));
  // A reseller with a tax number pays no tax at the US site: the totals follow the box.
  UpdateTaxData();
}

void TStammdaten::UpdateDestination() {
  // During the blank fill the prefix holds no address, and shipping and tax would be set for an
  // empty profile.
  if (blanking_) return;
  // Without a profile the destination is the site's country without a postal code.
  const std::string site = env_.SiteCode.substr(0, 2);
  const TDestination d = Store.ActiveNumber < 0 ? TDestination{site, "", site, ""} : DestinationOf(Store, site);
  // DestCountry and DestState are the invoice address's (tax, the card's statement address).
  DestCountry = d.TaxCountry;
  // The tax country and the state stay in members for UpdateTaxData, which also runs alone when
  // the tax number or the reseller tick changes.
  DestState = d.State;
  DestPostalCode = d.PostalCode;
  if (env_.Destination) env_.Destination->SetShippingDestination(d.Country, d.PostalCode);
  UpdateTaxData();
}

void TStammdaten::UpdateTaxData() {
  if (blanking_) return;
  if (env_.Destination)
    env_.Destination->UpdateTaxRate(DestCountry, DestState, Store.ActiveNumber < 0 ? std::string() : Value("TaxNr"));
}

// ---- Completeness ----------------------------------------------------------------------

void TStammdaten::CheckComplete() {
  // The outcome is kept for ButtonOKClick, which leaves the form open when it is pcsCompleting.
  ProfileCheckState = RunCompletenessCheck(*this, *Rules, CheckForOrder, env_.LanguageIndex);
}

// Loads the three pages from the active profile so that the evaluation finds the values in the
// controls. Page, visibility and unlock state are kept for RestoreAfterEvaluation, which has to
// follow.
void TStammdaten::FillPagesForEvaluation() {
  savedPage_ = PageControl1->currentIndex();
  savedVisible_ = !PageControl1->isHidden();
  // False for an open payment page whose contents are hidden, that is, one still waiting for its
  // password. RestoreAfterEvaluation then leaves it unfilled.
  savedFilled_ = PageControl1->currentWidget() != TabSheet3 || !TabSheet3Contents->isHidden();
  PageControl1->hide();
  savedUnlocked_ = IsUnlocked();
  // The profile counts as unlocked during the evaluation. Otherwise TabSheet3Show would ask for
  // the password, and at level 2 the address pages would stay unfilled.
  Unlocks.MarkUnlocked(ActiveNumber());
  Store.SelectPrefixOnly();
  const QSignalBlocker block(PageControl1);
  TabSheet3Show();
  TabSheet2Show();
  TabSheet1Show();
}

void TStammdaten::RestoreAfterEvaluation() {
  {
    // The page is put back before BlankPages runs, because that method remembers the current page
    // and returns to it.
    const QSignalBlocker block(PageControl1);
    PageControl1->setCurrentIndex(savedPage_);
  }
  // The lock returns before a page is filled again, so FillActivePage meets the same protection as
  // before the check.
  Unlocks.Set(ActiveNumber(), savedUnlocked_);
  // What the evaluation filled in, a locked page's data included, goes from the controls.
  BlankPages();
  // The pages then show what they showed before the check, also while its warning is open
  // over the form: the invoice address's tab as the profile has it, and the open page filled
  // where it was (a locked payment page whose password was not given stays empty).
  SeparateInvoice = Value("qXRaddr") == "1";
  PageControl1->setTabVisible(1, SeparateInvoice);
  if (savedVisible_ && savedFilled_) {
    const QSignalBlocker block(PageControl1);
    FillActivePage();
  }
  PageControl1->setVisible(savedVisible_);
}

TModalResult TStammdaten::ShowWarning(const std::string& section, const TStringList& lines) {
  BigWarn->ShowSection(section);
  TStringList list = lines;
  BigWarn->AppendList(list);
  return static_cast<TModalResult>(prompts_.ShowModal(*BigWarn));
}

std::string TStammdaten::ShippingSnapshot() { return env_.ShippingSnapshot ? env_.ShippingSnapshot() : std::string(); }

void TStammdaten::OpenIncompletePage(int page, const std::string& firstMissing) {
  ShowActiveProfile();
  // ShowActiveProfile has set the tab by the profile's flag; it has to be visible for the missing
  // entry on it to be reached.
  if (page == 2) PageControl1->setTabVisible(1, true);
  if (page > 0) {
    // The signal is blocked and the page filled by the call below, so it is filled whether or not
    // the page changes: for a page already open currentChanged would not come.
    const QSignalBlocker block(PageControl1);
    ShowPage(page);
  }
  if (page > 0) FillActivePage();
  int index = FindLabelByCaption(firstMissing);
  if (isVisible()) {
    raise();
    // Several labels can begin with the same caption, so hits that are disabled or not on the open
    // page are passed over. The search goes on after the previous hit and clears FocusTarget at
    // the end of the list, which ends the loop.
    while (FocusTarget) {
      QWidget* target = FocusTarget;
      if (target->isEnabled() && target->isVisibleTo(this)) {
        target->setFocus();
        break;
      }
      index = FindNextLabelByCaption(index, firstMissing);
    }
    FocusTarget.clear();
  } else {
    // FocusTarget stays set here: opening the form runs FormActivate, which moves the focus to it.
    prompts_.ShowModal(*this);
  }
}

void TStammdaten::CloseOrderDialog() {
  if (env_.CloseOrderDialog) env_.CloseOrderDialog();
}

int TStammdaten::FindLabelByCaption(const std::string& text) { return FindNextLabelByCaption(-1, text); }

// Returns the position of the hit, from which the next call goes on, and leaves the control in
// FocusTarget. A start of -1 begins at the first label. An empty text finds nothing; without that
// test it would match the first label it met.
int TStammdaten::FindNextLabelByCaption(int start, const std::string& text) {
  FocusTarget.clear();
  if (text.empty()) return -1;
  for (size_t i = static_cast<size_t>(std::max(start + 1, 0)); i < labels_.size(); ++i) {
    // Compares the beginning of the caption, so "Name" also finds "Name:". The caption is
    // converted to the code page first, so that umlauts compare equal to those in the text
    // searched for.
    if (E(labels_[i]->text()).rfind(text, 0) == 0) {
      FocusTarget = labels_[i]->buddy();
      return static_cast<int>(i);
    }
  }
  return -1;
}
