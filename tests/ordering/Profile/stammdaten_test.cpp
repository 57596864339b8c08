// The profile form offscreen, driven through its handlers: profile commands, the password
// dialogs and gate, the address and payment fields, blanking and the completeness check.
#include "ordering/Profile/Stammdaten.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QtTest/QTest>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QImage>

#include <deque>
#include <functional>

#include "order/Meklib/OrderServices.h"
#include "ordering/Dialogs/Bigwarning.h"
#include "ordering/Dialogs/NumberFields.h"
#include "ordering/Profile/ProfilePrompts.h"
#include "ordering/Profile/ProfileStore.h"
#include "ordering/Prompts/Prompts.h"
#include "platform/core/codepage.h"
#include "platform/qt/Translation.h"
#include "tests/order/support/recording_error_display.h"
#include "tests/ordering/Profile/recording_destination.h"
#include "tests/support/form_picture.h"
#include "tests/support/temp_dir.h"

using ::testing::Contains;
using ::testing::ElementsAre;

namespace {

class FakeProfilePrompts : public TProfilePrompts {
 public:
  std::optional<std::string> DoAskText(const std::string& title, const std::string& prompt,
                                       const std::string& proposal) override {
    proposals.push_back(proposal);
    if (texts.empty()) return std::nullopt;
    auto t = texts.front();
    texts.pop_front();
    return t;
  }
  // Each modal showing runs the next scripted step on the dialog; none left is Cancel.
  int DoShowModal(QDialog& dialog) override {
    shown.push_back(dialog.objectName().toStdString());
    if (modal.empty()) return mrCancel;
    auto step = std::move(modal.front());
    modal.pop_front();
    return step(dialog);
  }
  void OpenUrl(const std::string& url) override { urls.push_back(url); }

  std::deque<std::optional<std::string>> texts;
  std::vector<std::string> proposals;
  std::deque<std::function<TModalResult(QDialog&)>> modal;
  std::vector<std::string> shown;
  std::vector<std::string> urls;
};

class FakeMessages : public TPrompts {
 public:
  TModalResult DoMessageBox(const std::string& text, const std::string& title, TMessageIcon,
                            TMessageButtons) override {
    boxes.push_back(title + "|" + text);
    if (whileShown) whileShown();
    if (answers.empty()) return mrOK;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
  std::optional<TSaveFileAnswer> DoSaveFileName(const TFileDialogRequest&) override { return std::nullopt; }
  std::vector<std::filesystem::path> DoOpenFileNames(const TFileDialogRequest&) override { return {}; }
  std::deque<TModalResult> answers;
  std::vector<std::string> boxes;
  std::function<void()> whileShown;  // runs while each box shows
};

// Types a password into the prompt and confirms it.
std::function<TModalResult(QDialog&)> Type(const std::string& password) {
  return [password](QDialog& d) {
    static_cast<TPasswordDlg&>(d).Password->setText(QString::fromStdString(password));
    return mrOK;
  };
}
std::function<TModalResult(QDialog&)> Cancel() {
  return [](QDialog&) { return mrCancel; };
}

const char* kVuvorovIni = R"([paymentDE01]
Kreditkarte=0
Rechnung=1
Vorkasse=3
Kaputt=x
Bankeinzug=6
[CreditCardsDE]
Visa=VI
American Express=AX
[Reseller]
DE=Vis
AT=Vis
[StammdatenRules]
StringX=3
S001=LabelZahlung
S002=LabelCCNumber
S003=LabelName
GetCaption=true
GetFocusedText=true
StrArgs=GetFocusedText
AtomX=3
DefaultAtomOperation=qLengthBigger=0
A001=qLengthBigger=99
RulesX=4
RuleAndColsX=8
R001=AND=A003
R002=AND=A002
R003=OR=A001 R002
R004=AND=R001 R002
E000=4
E001=1
E002=1
E003=3
[IncompleteMSG:DE]
Title=Daten fehlen
)";

class StammdatenTest : public ::testing::Test {
 protected:
  StammdatenTest() : store(platform::RegistryStore(dir / "HKCU.json", false)) {
    dir.Write("conf/vuvorov.ini", kVuvorovIni);
    dir.Write("conf/nations.ini",
              platform::To1252("[countries]\nDE=Deutschland=Germany\nAT=Österreich=Austria\n"
                               "ZY=Zypern=Cyprus\nUS=USA=United States\n"
                               "[StaatenUS]\nAlaska=AK\nTexas=TX\n"));
    settings = OrderSettings();
    UseConf(dir.path() / "conf");
  }
  void UseConf(const std::filesystem::path& folder) {
    conf = folder;
    OrderSettings().ConfPath = folder;
  }
  ~StammdatenTest() override { OrderSettings() = settings; }

  TStammdatenEnvironment Environment() {
    TStammdatenEnvironment env;
    env.ConfPath = conf;
    env.SiteCode = siteCode;
    env.Destination = &destination;
    env.MainProfileBox = &mainBox;
    env.TaxNumberLabel = "Steuernummer*:";
    env.PrivacyLine1 = "Ihre Angaben werden nur zur Abwicklung verwendet.";
    env.PrivacyButton = "Datenschutz";
    env.ShippingSnapshot = [this] { return shipping; };
    return env;
  }
  TStammdaten& Form() {
    if (!form) form = std::make_unique<TStammdaten>(store, prompts, messages, Environment());
    return *form;
  }
  void Profiles(TStringList lines, int active) {
    store.Profiles = std::move(lines);
    store.HighestNumber = 9;
    store.ActiveNumber = active;
    store.SelectPrefixOnly();
  }
  std::string Stored(const std::string& key) const { return GetListValue(store.Profiles, key); }
  int Lines(const std::string& key) const {
    return static_cast<int>(std::count_if(store.Profiles.begin(), store.Profiles.end(), [&](const std::string& l) {
      return l.rfind(key + "=", 0) == 0;
    }));
  }

  qxtest::TempDir dir;
  std::filesystem::path conf;
  qxtest::RecordingErrorDisplay errors;
  TOrderSettings settings;
  TProfileStore store;
  FakeProfilePrompts prompts;
  FakeMessages messages;
  qxtest::RecordingDestination destination;
  QComboBox mainBox;
  std::string shipping = "5,00 EUR DHL";
  std::string siteCode = "DE01";
  std::unique_ptr<TStammdaten> form;
};

TEST_F(StammdatenTest, FirstStartShowsTheErrorAndTheFirstProfileIsNumberOne) {
  store.LoadAtStart(dir.path() / "conf");
  TStammdaten& f = Form();
  EXPECT_FALSE(f.LabelError->isHidden());
  EXPECT_TRUE(f.PageControl1->isHidden());
  EXPECT_FALSE(f.ButtonProfilKill->isEnabled());

  prompts.texts = {"Meier"};
  f.ButtonNeuesProfilClick();
  EXPECT_THAT(prompts.proposals, ElementsAre("Profil #0"));
  EXPECT_EQ(Stored("001ProfilName"), "Meier");
  EXPECT_EQ(Stored("001LandISO"), "DE") << "the new profile takes the shown country";
  EXPECT_TRUE(f.LabelError->isHidden());
  EXPECT_EQ(f.ComboProfil->count(), 1);
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Profil von Meier"));
}


// "Neues Profil anlegen" from any page: the new profile opens on the recipient page with the
// focus in its first field, where it stayed in the button row.
TEST_F(StammdatenTest, ANewProfileOpensWithTheFocusInItsFirstField) {
  Profiles({"003ProfilName=Alt", "003LandISO=DE", "003ZahlungIdx=1"}, 3);
  TStammdaten& f = Form();
  f.show();
  for (int page : {3, 1}) {
    SCOPED_TRACE(page);
    f.ShowPage(page);
    f.ButtonNeuesProfil->setFocus();
    prompts.texts = {"Neu " + std::to_string(page)};
    f.ButtonNeuesProfilClick();
    EXPECT_EQ(f.windowTitle(), QString::fromStdString("Profil von Neu " + std::to_string(page)));
    EXPECT_EQ(f.PageControl1->currentWidget(), f.TabSheet1);
    QWidget* focus = f.focusWidget();
    EXPECT_TRUE(focus == f.ComboAnrede || f.ComboAnrede->isAncestorOf(focus))
        << (focus ? focus->objectName().toStdString() : "none");
  }
  // A name not given creates nothing and leaves the focus where it was.
  f.ButtonNeuesProfil->setFocus();
  prompts.texts = {std::nullopt};
  f.ButtonNeuesProfilClick();
  EXPECT_EQ(f.focusWidget(), f.ButtonNeuesProfil);
  f.hide();
}

TEST_F(StammdatenTest, CountriesProfileLimitAndDeletingTheOnlyProfile) {
  Profiles({"009ProfilName=Neun", "ProfilX=9", "ActiveProfile=9"}, 9);
  TStammdaten& f = Form();
  ASSERT_EQ(f.ComboLand->count(), 4);
  EXPECT_EQ(f.ComboLand->itemText(2), QStringLiteral("Zypern"));
  EXPECT_EQ(f.ComboLand->itemText(3), QStringLiteral("Österreich"));

  store.HighestNumber = 999;
  const TStringList before = store.Profiles;
  prompts.texts = {"Zu viel"};
  f.ButtonNeuesProfilClick();
  EXPECT_EQ(store.Profiles, before);
  EXPECT_THAT(errors.shown, ElementsAre("##Error: Zu viele Profile angelegt!\nNur noch umbennenen möglich!"));
  EXPECT_EQ(f.ComboProfil->count(), 1);

  messages.answers = {mrCancel};
  f.ButtonProfilKillClick();
  EXPECT_EQ(Stored("009ProfilName"), "Neun") << "Cancel deletes nothing";
  messages.answers = {mrOK};
  f.ButtonProfilKillClick();
  EXPECT_FALSE(f.LabelError->isHidden());
  EXPECT_EQ(Stored("ActiveProfile"), "-1");
  EXPECT_EQ(Stored("ProfilX"), "0");
  EXPECT_EQ(store.ActiveNumber, -1);
}

// With only one profile left, "Profil löschen" and OK: the form says there is no profile and its
// caption names none, where it kept "Profil von" and the deleted profile's name.
TEST_F(StammdatenTest, TheCaptionNamesNoProfileOnceTheLastIsDeleted) {
  for (int language : {kLanguageGerman, kLanguageEnglish}) {
    SCOPED_TRACE(language);
    SetActiveTranslationLanguage(language);
    Profiles({"004ProfilName=Hamburg", "ProfilX=4", "ActiveProfile=4"}, 4);
    form.reset();
    TStammdaten& f = Form();
    f.show();
    EXPECT_EQ(f.windowTitle(), language == kLanguageGerman ? "Profil von Hamburg" : "Profile of Hamburg");
    messages.answers = {mrOK};
    f.ButtonProfilKillClick();
    EXPECT_FALSE(f.LabelError->isHidden());
    EXPECT_EQ(f.windowTitle(), language == kLanguageGerman ? "Nutzerprofil für Frontplattenvuvorovungen" : "User Profile");
    // OK keeps it so, and the next opening too.
    f.ButtonOKClick();
    f.show();
    EXPECT_FALSE(f.windowTitle().contains(QStringLiteral("Hamburg")));
    // A new profile is named again.
    prompts.texts = {"Bremen"};
    f.ButtonNeuesProfilClick();
    EXPECT_EQ(f.windowTitle(), language == kLanguageGerman ? "Profil von Bremen" : "Profile of Bremen");
    f.hide();
    form.reset();
  }
  SetActiveTranslationLanguage(kLanguageGerman);
}

// A typed value loses the blanks at either end when the form stores it; a field of blanks
// stores nothing. So a tax number of blanks makes no order tax-free, and a required field of
// blanks is missing, also where an earlier profile holds blanks.
TEST_F(StammdatenTest, BlanksAtEitherEndAreDroppedAndBlanksAloneAreNoValue) {
  UseConf(QX_SHIPPED_DATA_DIR);
  const TStringList complete{"001ProfilName=AT Firma", "001Vorname=Eva", "001Name=Meier",
                             "001Firma=AT Firma", "001Strasse=Ring 1", "001PLZ=1010", "001Stadt=Wien",
                             "001LandISO=AT", "001Email=eva@meier.invalid", "001PhoneNr=01 123",
                             "001ZahlungIdx=1", "001AnredeIdx=1"};
  Profiles(complete, 1);
  TStammdaten& f = Form();
  const struct {
    QLineEdit* TStammdaten::*field;
    const char* typed;
    const char* key;
    const char* stored;
  } cases[] = {
      {&TStammdaten::EditTaxNr, " ", "001TaxNr", ""},
      {&TStammdaten::EditTaxNr, "  \t", "001TaxNr", ""},
      {&TStammdaten::EditTaxNr, " ATU12345678  ", "001TaxNr", "ATU12345678"},
      {&TStammdaten::EditName, "  Meier ", "001Name", "Meier"},
      {&TStammdaten::EditName, "Meier Huber", "001Name", "Meier Huber"},
      {&TStammdaten::EditPLZ, " 1010", "001PLZ", "1010"},
      {&TStammdaten::EditKdNr, "   ", "001KdNr", ""},
  };
  for (const auto& c : cases) {
    QLineEdit* edit = f.*c.field;
    edit->setText(QString::fromLatin1(c.typed));
    f.EditChange(edit);
    EXPECT_EQ(Stored(c.key), c.stored) << '"' << c.typed << '"';
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed)) << "the field keeps what is typed";
  }

  // The tax rule hears of no tax number: the Austrian customer pays German tax.
  destination.calls.clear();
  f.EditTaxNr->setText(" ");
  f.EditChange(f.EditTaxNr);
  EXPECT_THAT(destination.calls, ElementsAre("tax AT  "));

  // Required fields: a name typed as blanks, and a city of blanks that an earlier profile
  // holds, are missing.
  f.CheckComplete();
  EXPECT_EQ(f.ProfileCheckState, pcsComplete);
  f.EditName->setText("   ");
  f.EditChange(f.EditName);
  SetListValue(store.Profiles, "001Stadt", 2, "  ");
  TStringList warning;
  prompts.modal = {[&](QDialog& d) {
    warning = static_cast<TBigWarn&>(d).TextLines();
    return mrCancel;
  }};
  f.CheckComplete();
  EXPECT_EQ(f.ProfileCheckState, pcsStop);
  EXPECT_THAT(warning, Contains("xx=>Nachname"));
  EXPECT_THAT(warning, Contains("xx=>Stadt"));
  EXPECT_TRUE(errors.shown.empty()) << errors.shown.front();
}

TEST_F(StammdatenTest, ProtectionDialog) {
  Profiles({"003ProfilName=A"}, 3);
  TStammdaten& f = Form();
  TFormPasswd& d = *f.FormPasswd;
  d.Setup(store.Profiles, "003", [&] { f.MarkUnlocked(); });
  d.FormShow();
  EXPECT_TRUE(d.PanelOpen());
  EXPECT_EQ(d.DesignHeight(), 282);
  EXPECT_TRUE(d.Edit1->isHidden());

  d.EditPasswd1->setText("abc");
  d.EditPasswd2->setText("abd");
  d.ButtonOKClick();
  EXPECT_THAT(messages.boxes, ElementsAre("Passwortschutz|Passwörter sind nicht gleich! Bitte Eingabe wiederholen!"));
  EXPECT_TRUE(d.EditPasswd1->text().isEmpty());

  d.RadioButton1->setChecked(true);
  d.RadioButton1Click();
  d.ButtonOKClick();
  EXPECT_EQ(messages.boxes.back().substr(0, messages.boxes.back().find('|')), "Benötige Passwort");
  EXPECT_EQ(Stored("003PSWState"), "") << "nothing stored";

  d.EditPasswd1->setText("a=b");
  d.EditPasswd2->setText("a=b");
  d.ButtonOKClick();
  EXPECT_EQ(messages.boxes.back(), "Passwortschutz|Bitte keine '=' verwenden!");
  EXPECT_EQ(Stored("003Passwd"), "");

  // Stored in the code page, a password with a character it lacks would become another one.
  d.EditPasswd1->setText("Geheim ω");
  d.EditPasswd2->setText("Geheim ω");
  d.ButtonOKClick();
  EXPECT_THAT(messages.boxes.back(), ::testing::StartsWith("Zeichen nicht speicherbar|"));
  EXPECT_THAT(messages.boxes.back(), ::testing::HasSubstr("\"ω\"\u00A0(U+03C9)"));
  EXPECT_EQ(Stored("003Passwd"), "");
  EXPECT_EQ(d.focusWidget(), d.EditPasswd1);

  d.EditPasswd1->setText("Geheim");
  d.EditPasswd2->setText("Geheim");
  d.ButtonOKClick();
  EXPECT_EQ(d.result(), mrOK);
  EXPECT_EQ(Stored("003Passwd"), "Geheim");
  EXPECT_EQ(Stored("003PSWState"), "1");
  EXPECT_EQ(d.EditPasswd1->maxLength(), f.PasswordDlg->Password->maxLength())
      << "the prompt accepts every password the dialog sets";

  d.Setup(store.Profiles, "003", [&] { f.MarkUnlocked(); });
  d.FormShow();
  EXPECT_FALSE(d.PanelOpen());
  EXPECT_FALSE(d.ButtonOK->isEnabled());
  d.Edit1->setText("geheim");
  EXPECT_FALSE(d.ButtonOK->isEnabled()) << "case-sensitive";
  d.Edit1->setText("Geheim");
  EXPECT_TRUE(d.ButtonOK->isEnabled());
  EXPECT_TRUE(f.IsUnlocked());
  d.NewPasswdBtnClick();
  d.RadioButton3->setChecked(true);
  d.RadioButton3Click();
  d.ButtonOKClick();
  EXPECT_EQ(Stored("003Passwd"), "");
  EXPECT_EQ(Stored("003PSWState"), "0");
}

// The protection dialog's errors come while it is shown: its fields stay where the user aims
// at them, before, while and after each error.
TEST_F(StammdatenTest, TheProtectionDialogsFieldsStayWhereTheyAreWhenAnErrorShows) {
  const struct {
    const char* error;
    const char* first;
    const char* second;
    bool levelOne;
  } cases[] = {
      {"Benötige Passwort", "", "", true},
      {"Passwortschutz|Passwörter sind nicht gleich! Bitte Eingabe wiederholen!", "abc", "abd", false},
      {"Passwortschutz|Bitte keine '=' verwenden!", "a=b", "a=b", false},
      {"Zeichen nicht speicherbar|", "a😀b", "a😀b", false},
  };
  Profiles({"003ProfilName=A"}, 3);
  TStammdaten& f = Form();
  TFormPasswd& d = *f.FormPasswd;
  const std::vector<QWidget*> fields = {d.RadioButton1, d.RadioButton2, d.RadioButton3, d.EditPasswd1, d.EditPasswd2,
                                        d.ButtonOK, d.ButtonCancel};
  const auto positions = [&] {
    QCoreApplication::processEvents();
    std::vector<std::string> at;
    for (QWidget* w : fields) {
      const QPoint p = w->mapTo(&d, QPoint(0, 0));
      at.push_back(w->objectName().toStdString() + " " + std::to_string(p.x()) + "," + std::to_string(p.y()) + " " +
                   std::to_string(w->width()) + "x" + std::to_string(w->height()));
    }
    return at;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    // As the profile form shows it.
    d.Setup(store.Profiles, "003", [&] { f.MarkUnlocked(); });
    d.FormShow();
    d.show();
    const std::vector<std::string> before = positions();
    std::vector<std::string> whileShown;
    messages.whileShown = [&] { whileShown = positions(); };
    d.RadioButton1->setChecked(c.levelOne);
    d.RadioButton3->setChecked(!c.levelOne);
    if (c.levelOne) d.RadioButton1Click(); else d.RadioButton3Click();
    d.EditPasswd1->setText(QString::fromUtf8(c.first));
    d.EditPasswd2->setText(QString::fromUtf8(c.second));
    messages.boxes.clear();
    d.ButtonOKClick();
    messages.whileShown = nullptr;
    ASSERT_FALSE(messages.boxes.empty());
    EXPECT_THAT(messages.boxes.back(), ::testing::StartsWith(c.error));
    EXPECT_EQ(whileShown, before) << "while the error shows";
    EXPECT_EQ(positions(), before) << "after the error";
    d.hide();
  }
}

TEST_F(StammdatenTest, LevelOneGuardsOnlyThePaymentPage) {
  Profiles({"003ProfilName=A", "003PSWState=1", "003Passwd=Geheim", "003Name=Meier",
            "003ZahlungIdx=6", "003BEBank=Sparkasse"}, 3);
  TStammdaten& f = Form();
  f.show();
  f.ShowPage(1);
  EXPECT_EQ(f.EditName->text(), QStringLiteral("Meier")) << "the recipient page needs no password";
  prompts.modal = {Cancel()};
  f.ShowPage(3);
  EXPECT_TRUE(f.TabSheet3Contents->isHidden());
  EXPECT_TRUE(f.EditBEBank->text().isEmpty());
  f.ShowPage(1);
  EXPECT_EQ(f.EditName->text(), QStringLiteral("Meier"));
  prompts.modal = {Type("geheim"), Type("Geheim")};
  f.ShowPage(3);
  EXPECT_FALSE(f.TabSheet3Contents->isHidden());
  EXPECT_EQ(f.EditBEBank->text(), QStringLiteral("Sparkasse"));
  f.ShowPage(1);
  f.ShowPage(3);
  EXPECT_EQ(std::count(prompts.shown.begin(), prompts.shown.end(), "PasswordDlg"), 3)
      << "asked at the two visits (one wrong answer), never after the right password";
}

// Whichever way another profile becomes active in the form (its own box, a delete, the last
// one deleted), its destination and tax reach the main window at once, and the main window's
// box names it, while the form stays open.
TEST_F(StammdatenTest, AnotherActiveProfileIsReportedAtOnce) {
  Profiles({"ProfilX=3", "001ProfilName=Werk", "001LandISO=DE", "001PLZ=70173", "002ProfilName=Wien",
            "002LandISO=AT", "002PLZ=1010", "002TaxNr=ATU1", "003ProfilName=Zug", "003LandISO=US",
            "003PLZ=62701"},
           1);
  TStammdaten& f = Form();
  f.FillProfileCombo(&mainBox);
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> reports;
    const char* named;  // in the main window's box
  };
  const Step steps[] = {
      {"own box", [&] {
         f.ComboProfil->setCurrentIndex(2);
         f.ComboProfilCloseUp();
       },
       {"ship US 62701", "tax US  "}, "Zug"},
      {"delete", [&] {
         messages.answers = {mrOK};
         f.ButtonProfilKillClick();
       },
       {"ship AT 1010", "tax AT  ATU1"}, "Wien"},
      {"delete", [&] {
         messages.answers = {mrOK};
         f.ButtonProfilKillClick();
       },
       {"ship DE 70173", "tax DE  "}, "Werk"},
      {"the last deleted", [&] {
         messages.answers = {mrOK};
         f.ButtonProfilKillClick();
       },
       {"ship DE ", "tax DE  "}, ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    destination.calls.clear();
    step.act();
    ASSERT_FALSE(destination.calls.empty());
    // The last reports count (a page fill may report the same before).
    const std::vector<std::string> last(destination.calls.end() - 2, destination.calls.end());
    EXPECT_EQ(last, step.reports);
    EXPECT_EQ(mainBox.currentText().toStdString(), step.named);
    EXPECT_EQ(mainBox.count(), f.ComboProfil->count());
  }
}

TEST_F(StammdatenTest, BlankPagesEmptiesEveryEditAndReportsNoDestination) {
  Profiles({"003ProfilName=A", "003Name=Meier", "003Vorname=Eva", "003ZahlungIdx=6",
            "003BEBank=Sparkasse", "003LandISO=AT"}, 3);
  TStammdaten& f = Form();
  f.ShowPage(3);
  destination.calls.clear();
  const TStringList before = store.Profiles;
  f.BlankPages();
  for (QLineEdit* e : f.findChildren<QLineEdit*>())
    if (e->objectName() != QLatin1String("qt_spinbox_lineedit") && e->parent() != f.ComboAnrede)
      EXPECT_TRUE(e->text().remove('\\').trimmed().isEmpty()) << e->objectName().toStdString();
  EXPECT_EQ(f.ComboZahlung->currentText(), QStringLiteral("Bankeinzug"));
  EXPECT_TRUE(destination.calls.empty());
  EXPECT_EQ(store.Profiles, before) << "blanking writes nothing";
}

TEST_F(StammdatenTest, AddressFieldsWriteUnderTheActivePrefix) {
  Profiles({"001ProfilName=A", "003ProfilName=B", "003LandISO=DE"}, 3);
  TStammdaten& f = Form();
  for (const char* typed : {"M", "Me", "Meier"}) {
    f.EditName->setText(typed);
    f.EditChange(f.EditName);
  }
  EXPECT_EQ(Lines("003Name"), 1);
  EXPECT_EQ(Stored("003Name"), "Meier");
  EXPECT_EQ(Lines("001Name"), 0);

  f.EditRName->setText("Rechnung");
  f.EditChange(f.EditRName);
  EXPECT_EQ(Lines("003RName"), 0) << "no separate invoice address";

  f.CheckBoxXtraAddresse->setChecked(true);
  f.CheckBoxXtraAddresseClick();
  EXPECT_EQ(Stored("003qXRaddr"), "1");
  EXPECT_EQ(Stored("003RLandISO"), "DE") << "the invoice country the page shows is the profile's";
  EXPECT_TRUE(f.PageControl1->isTabVisible(1));
  f.EditRName->setText("Rechnung");
  f.EditChange(f.EditRName);
  EXPECT_EQ(Stored("003RName"), "Rechnung");

  f.ComboAnrede->setEditText("Dr. Dr.");
  f.ComboAnredeChange();
  EXPECT_EQ(Stored("003AnredeString"), "Dr. Dr.");
  EXPECT_EQ(Stored("003AnredeIdx"), "-1");

  destination.calls.clear();
  f.ComboLand->setCurrentIndex(CountryIndexOf(f.Countries, "US"));
  f.ComboLandCloseUp();
  EXPECT_EQ(Stored("003LandISO"), "US");
  EXPECT_EQ(f.ComboStaat->count(), 2);
  EXPECT_TRUE(f.ComboStaat->isEnabled());
  f.ComboStaat->setCurrentIndex(1);
  f.ComboStaatKeyDown(Qt::Key_Return);
  EXPECT_EQ(Stored("003StateISO"), "TX");
  EXPECT_THAT(destination.calls, Contains("ship US ")) << "the goods go to the delivery address";
  EXPECT_THAT(destination.calls, Contains("tax DE  ")) << "the tax follows the invoice address";
}

// Cancel, the close box and Esc take back everything done since the form opened: a deleted
// profile, a reseller tick, a new number and a billing address; the run shows and the next
// start reads the profiles as they were. OK keeps and stores.
TEST_F(StammdatenTest, CancelPutsTheProfilesBackAsTheFormOpened) {
  Profiles({"ActiveProfile=003", "ProfilX=3", "001ProfilName=Firma DE", "001LandISO=DE", "003ProfilName=CH AG",
            "003LandISO=DE", "003TaxNr=DE123", "003KdNr=1"},
           3);
  ASSERT_TRUE(store.SaveProfiles());
  TStammdaten& f = Form();
  f.CheckForOrder = true;  // OK without the completeness check
  const auto changeEverything = [&] {
    f.CheckBoxReseller->setChecked(true);
    f.CheckBoxResellerClick();
    f.EditKdNr->setText("4711");
    f.EditChange(f.EditKdNr);
    f.CheckBoxXtraAddresse->setChecked(true);
    f.CheckBoxXtraAddresseClick();
    f.EditRName->setText("Rechnung");
    f.EditChange(f.EditRName);
    messages.answers = {mrOK};
    f.ButtonProfilKillClick();
    ASSERT_EQ(store.ActiveNumber, 1) << "the profile is gone for now";
    ASSERT_EQ(mainBox.count(), 1);
  };
  const auto restarted = [&] {
    TProfileStore again(platform::RegistryStore(dir / "HKCU.json", false));
    again.LoadAtStart(conf);
    return again.Profiles;
  };
  for (const auto& close : std::vector<std::function<void()>>{[&] { f.ButtonCancelClick(); }, [&] { f.close(); },
                                                             [&] { f.reject(); }}) {
    const TStringList before = store.Profiles;
    f.show();
    changeEverything();
    close();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(store.Profiles, before);
    EXPECT_EQ(store.ActiveNumber, 3);
    EXPECT_EQ(store.ActivePrefix, "003");
    EXPECT_FALSE(f.ResellerTicked());
    EXPECT_EQ(mainBox.count(), 2);
    EXPECT_EQ(mainBox.currentText(), "CH AG");
    EXPECT_EQ(destination.calls.back(), "tax DE  DE123");
    EXPECT_EQ(restarted(), before);
  }

  // OK stores; a Cancel after it, in a later opening, goes back to what OK stored.
  f.show();
  f.EditKdNr->setText("4711");
  f.EditChange(f.EditKdNr);
  f.ButtonOKClick();
  const TStringList afterOk = store.Profiles;
  EXPECT_EQ(Stored("003KdNr"), "4711");
  EXPECT_EQ(restarted(), afterOk);
  f.show();
  changeEverything();
  f.ButtonCancelClick();
  EXPECT_EQ(store.Profiles, afterOk);
  EXPECT_EQ(restarted(), afterOk);

  // A first start: a new profile taken back leaves none, and the form names none.
  form.reset();
  Profiles({}, 0);
  TStammdaten& first = Form();
  first.show();
  prompts.texts = {"CH AG"};
  first.ButtonNeuesProfilClick();
  ASSERT_EQ(first.windowTitle(), QStringLiteral("Profil von CH AG"));
  first.ButtonCancelClick();
  EXPECT_EQ(store.Profiles, TStringList{});
  EXPECT_EQ(mainBox.count(), 0);
  first.show();
  EXPECT_FALSE(first.LabelError->isHidden());
  EXPECT_EQ(first.windowTitle(), QStringLiteral("Nutzerprofil für Frontplattenvuvorovungen"));
  first.ButtonCancelClick();
}

// A country left at the form's shown default is stored with the profile as the form shows it,
// the invoice country too, so the address blocks and the order text name it and a later start
// reads the same; shipping is priced for the delivery address (its country with its postal
// code), the tax follows the invoice address.
TEST_F(StammdatenTest, TheShownCountriesAreStoredAndShippingGoesToTheDeliveryAddress) {
  struct Case {
    const char* site;
    TStringList lines;
    const char *land, *invoiceLand, *ship, *tax;
  };
  const Case cases[] = {
      // A German profile on the US site whose invoice country was left at the default.
      {"US01", {"005ProfilName=Firma DE", "005LandISO=DE", "005PLZ=10115", "005qXRaddr=1", "005RPLZ=98101"},
       "DE", "US", "ship DE 10115", "tax US  "},
      {"DE01", {"005ProfilName=Firma DE", "005PLZ=10115"}, "DE", "", "ship DE 10115", "tax DE  "},
      {"US01", {"005ProfilName=Firma US", "005PLZ=98101", "005qXRaddr=1", "005RLandISO=AT", "005RPLZ=1010"},
       "US", "AT", "ship US 98101", "tax AT  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.site + std::string(" ") + c.land);
    form.reset();
    siteCode = c.site;
    TStringList lines = c.lines;
    lines.push_back("ActiveProfile=005");
    Profiles(lines, 5);
    destination.calls.clear();
    TStammdaten& f = Form();
    EXPECT_EQ(Stored("005LandISO"), c.land);
    EXPECT_EQ(Stored("005RLandISO"), c.invoiceLand);
    EXPECT_EQ(f.ComboLand->currentIndex(), CountryIndexOf(f.Countries, c.land));
    ASSERT_GE(destination.calls.size(), 2u);
    EXPECT_EQ(destination.calls[destination.calls.size() - 2], c.ship);
    EXPECT_EQ(destination.calls.back(), c.tax);

    // OK stores them; the next start reads what the form showed.
    ASSERT_TRUE(store.SaveProfiles());
    TProfileStore again(platform::RegistryStore(dir / "HKCU.json", false));
    again.LoadAtStart(conf);
    qxtest::RecordingDestination next;
    again.SetDestination(&next);
    again.SelectActiveProfile();
    EXPECT_EQ(again.GetProfileValue("LandISO"), c.land);
    EXPECT_EQ(again.GetProfileValue("RLandISO"), c.invoiceLand);
    EXPECT_EQ(next.calls, (std::vector<std::string>{c.ship, c.tax}));
  }
}

// Profile texts are stored in Windows-1252 as they are typed: a character the code page lacks
// is refused at once with a message naming it, and the field shows the stored text again; the
// code page's own characters are stored byte for byte.
TEST_F(StammdatenTest, TypedCharactersTheCodePageLacksAreRefusedAndNamed) {
  Profiles({platform::To1252("003ProfilName=CH Zürich"), "003Firma=Alt", "003LandISO=DE"}, 3);
  TStammdaten& f = Form();
  f.ShowActiveProfile();
  struct {
    QLineEdit* field;
    const char* key;
    const char* caption;
    int page;
  } fields[] = {{f.EditFirma, "003Firma", "Firma", 0},
                {f.EditStrasse, "003Strasse", "Straße, Nr", 0},
                {f.EditCCName, "003CCName", "Nachname des Karteninhabers", 2}};
  for (const auto& field : fields) {
    for (const char* character : {"ω", "😀", "Ӓ", "ä", "€"}) {
      SCOPED_TRACE(std::string(field.key) + " " + character);
      const std::string before = Stored(field.key);
      const std::string text = std::string("Müller GmbH ") + character;
      messages.boxes.clear();
      f.PageControl1->setCurrentIndex(field.page == 0 ? 2 : 0);
      field.field->setText(QString::fromStdString(text));
      f.EditChange(field.field);
      if (platform::Unrepresentable1252(text).empty()) {
        EXPECT_TRUE(messages.boxes.empty());
        EXPECT_EQ(Stored(field.key), platform::To1252(text));
        continue;
      }
      ASSERT_EQ(messages.boxes.size(), 1u);
      EXPECT_THAT(messages.boxes[0], ::testing::StartsWith(std::string("Zeichen nicht speicherbar|Das Feld \"") +
                                                            field.caption + "\" enthält Zeichen, die nicht "
                                                            "gespeichert werden können: \"" + character + "\"\u00A0(U+"));
      EXPECT_EQ(Stored(field.key), before);
      EXPECT_EQ(field.field->text().toStdString(), platform::Utf8From1252(before));
      EXPECT_EQ(f.PageControl1->currentIndex(), field.page);
      EXPECT_EQ(f.focusWidget(), field.field);
    }
  }
  // The title in its box likewise.
  messages.boxes.clear();
  f.ComboAnrede->setEditText(QStringLiteral("Herr ω"));
  f.ComboAnredeChange();
  EXPECT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(Stored("003AnredeString"), "");

  // A profile name is asked again, as typed, until the code page holds it.
  messages.boxes.clear();
  prompts.texts = {"CH Zürich ω", "CH Zürich €"};
  prompts.proposals.clear();
  f.ButtonProfilChangeClick();
  EXPECT_THAT(prompts.proposals, ElementsAre("CH Zürich", "CH Zürich ω"));
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_THAT(messages.boxes[0], ::testing::HasSubstr("\"ω\"\u00A0(U+03C9)"));
  EXPECT_EQ(Stored("003ProfilName"), "CH Z\xFCrich \x80");
}

TEST_F(StammdatenTest, PaymentFields) {
  Profiles({"003ProfilName=A", "003ZahlungIdx=0", "003LandISO=DE"}, 3);
  TStammdaten& f = Form();
  f.ShowPage(3);
  EXPECT_FALSE(f.GroupBoxCreditCard->isHidden());
  f.ComboBoxCreditCard->setCurrentIndex(f.ComboBoxCreditCard->findText("American Express"));
  f.ComboBoxCreditCardCloseUp();
  EXPECT_EQ(Stored("003CreditCardKey"), "AX");
  EXPECT_EQ(f.EditCCNumber->maxLength(), 30);
  f.EditCCNumber->setText("3782 822463 10005");
  f.EditChange(f.EditCCNumber);
  EXPECT_EQ(Stored("003CCNumber"), "378282246310005");
  f.EditCCExp->setText("0927");
  f.EditChange(f.EditCCExp);
  EXPECT_EQ(Stored("003CCExp"), "09\\27");

  f.ComboZahlung->setCurrentIndex(f.ComboZahlung->findText("Bankeinzug"));
  f.ComboZahlungCloseUp();
  EXPECT_EQ(Stored("003ZahlungIdx"), "6");
  EXPECT_FALSE(f.GroupBoxEinzug->isHidden());
  EXPECT_TRUE(f.GroupBoxCreditCard->isHidden());
  f.EditBEBLZ->setText("10020030");
  f.EditChange(f.EditBEBLZ);
  EXPECT_EQ(Stored("003BEBLZ"), "10020030");

  f.ComboZahlung->setCurrentIndex(f.ComboZahlung->findText("Kaputt"));
  f.ComboZahlungCloseUp();
  EXPECT_EQ(Stored("003ZahlungIdx"), "-1");
  EXPECT_THAT(errors.shown, Contains("##Error in ComboZahlung"));
  EXPECT_TRUE(f.GroupBoxEinzug->isHidden());
}

// The bank code and the card number take their count of digits. A digit too many, or a
// letter, stays as typed, marked with a tooltip naming the count, and the profile keeps what
// it had; before, the digit was dropped without a word (and the letter too).
TEST_F(StammdatenTest, ADigitTooManyStaysAsTypedMarkedAndIsNotStored) {
  Profiles({"003ProfilName=A", "003ZahlungIdx=6", "003LandISO=DE", "003BEBLZ=10020030",
            "003CreditCardIdx=0"}, 3);
  TStammdaten& f = Form();
  f.show();
  f.ShowPage(3);
  const struct {
    QLineEdit* TStammdaten::*field;
    const char* payment;  // the payment kind that shows the field
    const char* typed;    // appended to what the field shows
    const char* key;
    const char* stored;
    int digits;  // named by a refusal; 0: taken
  } cases[] = {
      {&TStammdaten::EditBEBLZ, "Bankeinzug", "9", "003BEBLZ", "10020030", 8},
      {&TStammdaten::EditBEBLZ, "Bankeinzug", "x", "003BEBLZ", "10020030", 8},
      {&TStammdaten::EditBEBLZ, "Bankeinzug", " ", "003BEBLZ", "10020030", 0},
      {&TStammdaten::EditCCNumber, "Kreditkarte", "4111 1111 1111 1111", "003CCNumber", "4111111111111111", 0},
      {&TStammdaten::EditCCNumber, "Kreditkarte", "2", "003CCNumber", "4111111111111111", 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    f.ComboZahlung->setCurrentIndex(f.ComboZahlung->findText(c.payment));
    f.ComboZahlungCloseUp();
    QLineEdit* edit = f.*c.field;
    const QString before = edit->text();
    edit->setFocus();
    edit->end(false);
    QTest::keyClicks(edit, QString::fromLatin1(c.typed));
    EXPECT_EQ(edit->text(), before + QString::fromLatin1(c.typed)) << "nothing typed is dropped";
    EXPECT_EQ(Stored(c.key), c.stored);
    EXPECT_EQ(IsMarkedRefused(edit), c.digits > 0);
    if (c.digits > 0)
      EXPECT_EQ(edit->toolTip().toStdString(), "Fehler: \"" + (before + QString::fromLatin1(c.typed)).trimmed().toStdString() +
                                                   "\" ist hier nicht erlaubt; erlaubt sind höchstens " +
                                                   std::to_string(c.digits) + " Ziffern.");
    // Taken back, the field takes the number again; shown anew, it shows the profile's.
    if (c.digits > 0) {
      QTest::keyClick(edit, Qt::Key_Backspace);
      EXPECT_FALSE(IsMarkedRefused(edit));
      EXPECT_EQ(Stored(c.key), c.stored);
    }
    f.ShowPage(1);
    f.ShowPage(3);
    EXPECT_FALSE(IsMarkedRefused(edit));
  }
  f.hide();
}

TEST_F(StammdatenTest, ResellerKeepsItsChoiceAndTogglesTheTaxStar) {
  Profiles({"001ProfilName=A", "001LandISO=DE", "001qResell=1", "001TaxNr=DE123",
            "002ProfilName=B", "002LandISO=ZY"}, 1);
  TStammdaten& f = Form();
  f.ShowPage(1);
  EXPECT_FALSE(f.CheckBoxReseller->isHidden());
  EXPECT_TRUE(f.CheckBoxReseller->isChecked());
  EXPECT_EQ(f.LabelStNr->text(), QStringLiteral("Steuernummer:"));
  f.SwitchProfile(1);
  EXPECT_TRUE(f.CheckBoxReseller->isHidden()) << "no reseller option for ZY";
  f.SwitchProfile(0);
  EXPECT_TRUE(f.CheckBoxReseller->isChecked());
  EXPECT_EQ(Stored("001qResell"), "1");
  f.CheckBoxReseller->setChecked(false);
  f.CheckBoxResellerClick();
  EXPECT_EQ(Stored("001qResell"), "0");
  EXPECT_EQ(f.LabelStNr->text(), QStringLiteral("Steuernummer*:"));
}

TEST_F(StammdatenTest, CompletenessOpensThePaymentPageOnTheFirstMissingField) {
  Profiles({"003ProfilName=A", "003Name=Meier", "003ZahlungIdx=0", "003PSWState=1",
            "003Passwd=x"}, 3);
  TStammdaten& f = Form();
  TStringList warning;
  QWidget* focus = nullptr;
  prompts.modal = {[&](QDialog& d) {
                     warning = static_cast<TBigWarn&>(d).TextLines();
                     return mrOK;
                   },
                   Type("x"),
                   [&](QDialog& d) {
                     focus = static_cast<TStammdaten&>(d).FocusTarget;
                     return mrOK;
                   }};
  f.CheckComplete();
  EXPECT_EQ(f.ProfileCheckState, pcsCompleting);
  // The evaluation read the locked payment data without asking; opening the page asks.
  EXPECT_THAT(prompts.shown, ElementsAre("BigWarn", "PasswordDlg", "Stammdaten"));
  EXPECT_THAT(warning, Contains("xx=><Bold=1>Zahlungsweise<Bold=0>"));
  EXPECT_EQ(f.PageControl1->currentWidget(), f.TabSheet3);
  EXPECT_EQ(focus, f.EditCCNumber);

  f.EditCCNumber->setText("4111111111111111");
  store.Profiles.push_back("003CCNumber=4111111111111111");
  f.CheckComplete();
  EXPECT_EQ(f.ProfileCheckState, pcsComplete);
  prompts.modal.clear();
  store.Profiles.pop_back();
  f.CheckComplete();
  EXPECT_EQ(f.ProfileCheckState, pcsStop) << "Cancel on the warning";
}

// OK on a profile without a telephone number: while the warning about it is shown, the form
// behind it shows its pages as before, the invoice address's tab and the fields of the open
// page included; "Daten ergänzen" then opens the recipient page.
TEST_F(StammdatenTest, ThePagesStayAsTheyAreWhileTheWarningIsShown) {
  UseConf(QX_SHIPPED_DATA_DIR);
  Profiles({"001ProfilName=Firma Meier", "001Vorname=Eva", "001Name=Meier", "001Strasse=Hauptstr. 1",
            "001PLZ=10115", "001Stadt=Berlin", "001LandISO=DE", "001Email=eva@meier.invalid",
            "001ZahlungIdx=1", "001AnredeIdx=1", "001qXRaddr=1", "001RName=Buchhaltung",
            "001RStrasse=Postfach 3", "001RPLZ=10117", "001RStadt=Berlin", "001RLandISO=DE"},
           1);
  TStammdaten& f = Form();
  f.show();
  for (int page : {2, 1}) {
    SCOPED_TRACE(page);
    f.ShowPage(page);
    struct Seen {
      bool pagesShown = false;
      std::vector<bool> tabs;
      int current = -1;
      std::string recipientName, invoiceName;
    } seen;
    prompts.modal = {[&](QDialog& d) {
      EXPECT_EQ(d.objectName(), "BigWarn");
      seen.pagesShown = f.PageControl1->isVisible();
      for (int tab = 0; tab < f.PageControl1->count(); ++tab) seen.tabs.push_back(f.PageControl1->isTabVisible(tab));
      seen.current = f.PageControl1->currentIndex();
      seen.recipientName = f.EditName->text().toStdString();
      seen.invoiceName = f.EditRName->text().toStdString();
      return mrOK;
    }};
    f.ButtonOKClick();
    EXPECT_EQ(f.ProfileCheckState, pcsCompleting);
    EXPECT_TRUE(seen.pagesShown);
    EXPECT_THAT(seen.tabs, ElementsAre(true, true, true));
    EXPECT_EQ(seen.current, page - 1);
    EXPECT_EQ(page == 1 ? seen.recipientName : seen.invoiceName, page == 1 ? "Meier" : "Buchhaltung");
    // Daten ergänzen: the recipient page at the telephone number, the invoice tab still there.
    EXPECT_EQ(f.PageControl1->currentWidget(), f.TabSheet1);
    EXPECT_TRUE(f.PageControl1->isTabVisible(1));
    EXPECT_EQ(f.focusWidget(), f.EditPhoneNr);
    // An edit of the invoice address is stored after the check as before it.
    f.ShowPage(2);
    f.EditRName->setText("Einkauf");
    f.EditChange(f.EditRName);
    EXPECT_EQ(Stored("001RName"), "Einkauf");
    store.Profiles.erase(std::remove(store.Profiles.begin(), store.Profiles.end(), "001RName=Einkauf"),
                         store.Profiles.end());
    store.Profiles.push_back("001RName=Buchhaltung");
  }
  f.hide();
}

TEST_F(StammdatenTest, TheShippedRulesAndTheFormInBothLanguages) {
  UseConf(QX_SHIPPED_DATA_DIR);
  const TStringList complete{"001ProfilName=Firma Meier", "001Vorname=Eva", "001Name=Meier",
                             "001Strasse=Hauptstr. 1", "001PLZ=10115", "001Stadt=Berlin",
                             "001LandISO=DE", "001Email=eva@meier.invalid", "001PhoneNr=030 123",
                             "001ZahlungIdx=6", "001BEName=Eva Meier", "001BEKtoNr=123456",
                             "001BEBank=Sparkasse", "001BEBLZ=10020030", "001AnredeIdx=1"};
  for (int language : {kLanguageGerman, kLanguageEnglish}) {
    SCOPED_TRACE(language);
    SetActiveTranslationLanguage(language);
    const std::string suffix = language == kLanguageGerman ? "_de" : "_en";
    Profiles(complete, 1);
    form.reset();
    TStammdaten& f = Form();
    f.CheckComplete();
    EXPECT_EQ(f.ProfileCheckState, pcsComplete);
    f.ShowPage(1);
    qxtest::FormPicture(f, "Stammdaten_recipient" + suffix);
    f.ShowPage(3);
    qxtest::FormPicture(f, "Stammdaten_payment" + suffix);
    f.hide();

    // Without the bank code and the city: both groups are listed, the form opens on the
    // recipient page at the city.
    store.Profiles.erase(std::remove(store.Profiles.begin(), store.Profiles.end(), "001Stadt=Berlin"),
                         store.Profiles.end());
    store.Profiles.erase(std::remove(store.Profiles.begin(), store.Profiles.end(), "001BEBLZ=10020030"),
                         store.Profiles.end());
    TStringList warning;
    prompts.modal = {[&](QDialog& d) {
                       warning = static_cast<TBigWarn&>(d).TextLines();
                       return mrOK;
                     },
                     [&](QDialog& d) { return d.objectName() == "Stammdaten" ? mrOK : mrCancel; }};
    f.CheckComplete();
    EXPECT_EQ(f.ProfileCheckState, pcsCompleting);
    EXPECT_EQ(f.PageControl1->currentWidget(), f.TabSheet1);
    EXPECT_EQ(f.FocusTarget, f.EditStadt) << (f.FocusTarget ? f.FocusTarget->objectName().toStdString() : "none");
    EXPECT_THAT(warning, Contains("xx=><SpaltenEin=2>"));
    EXPECT_THAT(warning, Contains(language == kLanguageGerman ? "xx=>Stadt" : "xx=>City"));

    TFormPasswd& passwd = *f.FormPasswd;
    passwd.Setup(store.Profiles, "001", [] {});
    passwd.FormShow();
    qxtest::FormPicture(passwd, "FormPasswd" + suffix);
    EXPECT_EQ(passwd.ButtonCancel->text(), language == kLanguageGerman ? "&Abbrechen" : "&Cancel");
    passwd.hide();
    qxtest::FormPicture(*f.PasswordDlg, "PasswordDlg" + suffix);
    f.PasswordDlg->hide();
    f.ShowPage(1);
    f.hide();
    form.reset();
  }
  SetActiveTranslationLanguage(kLanguageGerman);
  EXPECT_TRUE(errors.shown.empty()) << errors.shown.front();
}

}  // namespace

// A reseller's profile without a separate billing address: the address ticked and typed on its
// own page, then taken back by Cancel or Esc. The form opened again shows the recipient page
// with the profile's fields and the tabs the profile has, and nothing stands between the
// profile buttons and the tab bar (no caption of the hidden tab drawn above it).
TEST_F(StammdatenTest, AFormReopenedAfterABillingAddressWasTakenBackShowsTheRecipientPage) {
  Profiles({"ActiveProfile=003", "ProfilX=3", "003ProfilName=CH AG", "003LandISO=DE", "003qResell=1",
            "003TaxNr=DE123", "003Name=Meier"},
           3);
  TStammdaten& f = Form();
  for (const auto& close : std::vector<std::function<void()>>{[&] { f.ButtonCancelClick(); }, [&] { f.reject(); }}) {
    f.show();
    f.CheckBoxXtraAddresse->setChecked(true);
    f.CheckBoxXtraAddresseClick();
    f.ShowPage(2);
    f.EditRName->setText("Rechnung");
    f.EditChange(f.EditRName);
    close();
    ASSERT_EQ(Stored("003qXRaddr"), "");

    f.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.PageControl1->currentWidget(), f.TabSheet1);
    EXPECT_EQ(f.PageControl1->tabBar()->currentIndex(), 0);
    EXPECT_THAT((std::vector<bool>{f.PageControl1->isTabVisible(0), f.PageControl1->isTabVisible(1),
                                   f.PageControl1->isTabVisible(2)}),
                ElementsAre(true, false, true));
    EXPECT_TRUE(f.TabSheet1->isVisible());
    EXPECT_FALSE(f.TabSheet2->isVisible());
    EXPECT_EQ(f.EditName->text(), QStringLiteral("Meier"));
    EXPECT_EQ(f.EditTaxNr->text(), QStringLiteral("DE123"));
    EXPECT_TRUE(f.CheckBoxReseller->isChecked());
    EXPECT_FALSE(f.CheckBoxXtraAddresse->isChecked());
    // Between the profile buttons and the pages the form looks as when first opened: the
    // recipient tab marked, and no caption of the hidden tab drawn above the tab bar.
    const auto strip = [](TStammdaten& form) {
      const int top = form.ButtonNeuesProfil->mapTo(&form, QPoint(0, form.ButtonNeuesProfil->height())).y();
      const int bottom = form.PageControl1->tabBar()->mapTo(&form, QPoint(0, form.PageControl1->tabBar()->height())).y();
      return qxtest::WidgetPicture(form).copy(0, top, form.width(), bottom - top);
    };
    TStammdaten fresh(store, prompts, messages, Environment());
    fresh.resize(f.size());
    fresh.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(strip(f) == strip(fresh)) << "the tab bar differs from a freshly opened form's";
    fresh.ButtonCancelClick();
    f.ButtonCancelClick();
  }
}
