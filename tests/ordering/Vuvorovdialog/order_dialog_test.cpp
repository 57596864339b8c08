// The order dialog offscreen, driven through its handlers: the password of a level-2 profile
// in every showing, profiles that order at once, the addresses, the payment page, the
// completeness check on a change of profile, and the own order number.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "platform/core/ini.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/Translation.h"
#include "tests/order/support/recording_error_display.h"
#include "tests/ordering/Vuvorovdialog/order_forms.h"
#include "tests/support/form_picture.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/temp_dir.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace ordertest {
namespace {

// Drives the order dialog's handlers directly and judges them by widget states, modal results and
// the strings painted on a recording canvas. The fixture points the global order settings at a
// temporary directory, fills a profile store with four profiles and builds the forms only on first
// use, so a test can still change files or profiles beforehand. Modal dialogs are answered by a
// script assigned before the handler runs, while the list of shown dialogs keeps growing until a
// test clears it. The final test needs no fixture and checks the shipped ini file itself.
class OrderDialogTest : public ::testing::Test {
 protected:
  // The order settings are global, so they are copied before the redirect to the temporary
  // directory; otherwise the path would leak into later tests.
  OrderDialogTest() {
    saved_ = OrderSettings();
    OrderSettings().ConfPath = dir.path();
    dir.Write("vuvorov.ini", kOrderIni);
    dir.Write("nations.ini", "[countries]\nDE=Deutschland=Germany\n");
    // 001 has no password, 002 has level 2, 003 has level 1 and a separate invoice address, and
    // 004 has no name, which makes it incomplete under the rules in kOrderIni. The qKennenDontAsk
    // entries keep the questionnaire from adding dialogs to the script.
    store.Profiles = {"ActiveProfile=001",       "ProfilX=4",
                      "001ProfilName=Offen",     "001Vorname=Eva",        "001Name=Meier",
                      "001Strasse=Hauptstr. 1",  "001ZahlungIdx=1",       "001qKennenDontAsk=1",
                      "002ProfilName=Geheim",    "002Name=Kurz",          "002PSWState=2",
                      "002Passwd=geheim",        "002ZahlungIdx=1",       "002qKennenDontAsk=1",
                      "003ProfilName=Zahlung",   "003Name=Lang",          "003PSWState=1",
                      "003Passwd=x",             "003ZahlungIdx=1",       "003qKennenDontAsk=1",
                      "003qXRaddr=1",            "003RName=Rechnungsempf\xE4nger",
                      "004ProfilName=Leer",      "004qKennenDontAsk=1"};
    store.HighestNumber = 4;
    store.ActiveNumber = 1;
    // Follows the assignment of ActiveNumber here and in the tests that choose another start
    // profile; keep the two together and in this order.
    store.SelectPrefixOnly();
  }
  // Runs before the members are destroyed, so the forms are still alive here. German is set again
  // because the language test leaves English active.
  ~OrderDialogTest() override {
    OrderSettings() = saved_;
    SetActiveTranslationLanguage(kLanguageGerman);
  }

  // Built once and then reused, so ini files and the starting profile must be in place before the
  // first call. Show() and Choose() also go through here and therefore count as that first call.
  OrderForms& Forms() {
    if (!forms) forms = std::make_unique<OrderForms>(dir.path(), store, messages);
    return *forms;
  }
  // One showing: prepared and activated, as the window system does it.
  TFormVuvoroven& Show() {
    TFormVuvoroven& d = *Forms().dialog;
    d.FormShow();
    d.FormActivate();
    return d;
  }
  // The index counts from zero in the combo box, so 2 picks profile 003. Setting the index is not
  // enough: the close-up handler is what acts on the choice.
  void Choose(int index) {
    TFormVuvoroven& d = *Forms().dialog;
    d.ComboProfil->setCurrentIndex(index);
    d.ComboProfilCloseUp();
  }
  // Uses isHidden() because isVisible() is false for a child whose window is not on screen, and
  // these dialogs are mostly driven without being shown. It reads forms directly, so the forms
  // must already exist.
  bool CanOrder() const {
    const TFormVuvoroven& d = *forms->dialog;
    return d.ButtonVuvoroven1->isEnabled() && d.ButtonVuvoroven2->isEnabled() && !d.GroupBoxZusammen->isHidden() &&
           d.GroupBoxSecurity->isHidden();
  }
  // Returns the drawn strings in drawing order; an empty result means that nothing was painted.
  // Like CanOrder(), it needs the forms to have been built.
  std::vector<std::string> Painted(bool invoice) {
    qxtest::RecordingCanvas canvas;
    forms->dialog->PaintAddress(canvas, invoice);
    return canvas.Strings();
  }

  // Declared before the store, whose registry file lies in this directory, so the directory is
  // destroyed after it.
  qxtest::TempDir dir;
  qxtest::RecordingErrorDisplay errors;
  TOrderSettings saved_;
  TProfileStore store{platform::RegistryStore(dir.path() / "HKCU.json", false)};
  AnsweringMessages messages;
  // Declared last and so destroyed first: the forms refer to the store and to the messages above.
  std::unique_ptr<OrderForms> forms;
};

TEST_F(OrderDialogTest, ALevelTwoProfileAsksItsPasswordInEveryShowing) {
  store.ActiveNumber = 2;
  store.SelectPrefixOnly();
  Forms().form->MarkUnlocked();  // given in the profile form before: asked all the same
  // The wrong password leads to a second password dialog within the same showing, which is why two
  // are expected.
  Forms().dialogs.script = {TypePassword("falsch"), TypePassword("geheim")};
  TFormVuvoroven& d = Show();
  EXPECT_THAT(Forms().dialogs.shown, ElementsAre("PasswordDlg", "PasswordDlg"));
  EXPECT_TRUE(CanOrder());
  EXPECT_TRUE(d.UnlockedHere(2));
  // The address line is first name, blank, name. The blank is drawn together with the first name,
  // so a missing one leaves " " where profile 001 gives "Eva ".
  EXPECT_THAT(Painted(false), ElementsAre(" ", "Kurz")) << "no first name";

  // The next showing asks again; Cancel leaves it locked.
  Forms().dialogs.script = {qxtest::ScriptedDialogs::Answer(mrCancel)};
  Show();
  // The list was not cleared: two dialogs from the first showing plus the cancelled one make
  // three.
  EXPECT_EQ(Forms().dialogs.shown.size(), 3u);
  EXPECT_FALSE(d.ButtonVuvoroven1->isEnabled());
  EXPECT_FALSE(d.ButtonVuvoroven2->isEnabled());
  EXPECT_TRUE(d.GroupBoxZusammen->isHidden());
  EXPECT_FALSE(d.GroupBoxSecurity->isHidden());
  EXPECT_THAT(Painted(false), IsEmpty()) << "a locked profile shows no address";
  EXPECT_THAT(Painted(true), IsEmpty());
  EXPECT_TRUE(d.LabelWieLiAdr->isHidden());

  // The password button unlocks it.
  Forms().dialogs.script = {TypePassword("geheim")};
  d.ButtonPSWClick();
  EXPECT_TRUE(CanOrder());
}

TEST_F(OrderDialogTest, OtherLevelsOrderAtOnceAndChoosingRunsTheCheckAgain) {
  Show();
  EXPECT_TRUE(CanOrder());
  EXPECT_THAT(Painted(false), ElementsAre("Eva ", "Meier", "Hauptstr. 1"));
  // Profile 001 has no separate invoice address, so that box stays empty and the label
  // LabelWieLiAdr is shown instead.
  EXPECT_THAT(Painted(true), IsEmpty());
  EXPECT_FALSE(Forms().dialog->LabelWieLiAdr->isHidden());
  // ZahlungIdx=1 is looked up in the section [paymentDE01], where the entry Rechnung=1 supplies
  // the name.
  EXPECT_EQ(Forms().dialog->LabelZahlung->text(), QStringLiteral("Rechnung"));

  // Level "1": ordered with at once, and its separate invoice address is drawn.
  Choose(2);
  EXPECT_EQ(store.ActiveNumber, 3);
  EXPECT_TRUE(CanOrder());
  EXPECT_TRUE(Forms().dialog->LabelWieLiAdr->isHidden());
  EXPECT_THAT(Painted(true), ElementsAre("Rechnungsempf\xE4nger"));
  EXPECT_THAT(Forms().dialogs.shown, IsEmpty()) << "no password, no warning";
  // The check has run to its end: the state is complete and the request flag CheckForOrder is down
  // again.
  EXPECT_EQ(Forms().form->ProfileCheckState, pcsComplete);
  EXPECT_FALSE(Forms().form->CheckForOrder);

  // An incomplete profile whose warning is cancelled closes the dialog with Cancel.
  Forms().dialogs.script = {[](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Daten fehlen"));
    return mrCancel;
  }};
  // Index 3 is profile 004. The step above also proves that the window title comes from the
  // IncompleteMSGVuvorov section for DE.
  Choose(3);
  EXPECT_THAT(Forms().dialogs.shown, ElementsAre("BigWarn"));
  EXPECT_EQ(Forms().dialog->result(), mrCancel);
  EXPECT_EQ(Forms().form->ProfileCheckState, pcsStop);
}

TEST_F(OrderDialogTest, WithoutAPaymentKindTheOrderButtonsOpenThePaymentPage) {
  SetListValue(store.Profiles, "001ZahlungIdx", 2, "");
  TFormVuvoroven& d = Show();
  EXPECT_EQ(d.LabelZahlung->text(), QStringLiteral("Nicht eingestellt!"));
  EXPECT_FALSE(d.PaymentMark());
  // grab() renders the widget and so runs its paint code; together with the direct PaintAddress()
  // call below, it shows that painting does not raise the payment mark.
  d.grab();  // a paint changes nothing
  qxtest::RecordingCanvas canvas;
  d.PaintAddress(canvas, false);
  EXPECT_FALSE(d.PaymentMark());

  // The step runs inside the click handler while the form is open, so the page can be checked
  // there. The cast to a reference throws if a different dialog appears.
  Forms().dialogs.script = {[&](QDialog& dialog) {
    auto& form = dynamic_cast<TStammdaten&>(dialog);
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet3);
    return mrCancel;
  }};
  d.ButtonVuvoroven1Click();
  EXPECT_EQ(d.result(), mrCancel) << "the payment page cancelled";
  Forms().dialogs.script = {qxtest::ScriptedDialogs::Answer(mrOK)};
  d.ButtonVuvoroven2Click();
  // With the payment page confirmed, the second button ends with mrNo; the first one ends with
  // mrYes further down. The result thus tells which way of ordering was chosen.
  EXPECT_EQ(d.result(), mrNo);

  SetListValue(store.Profiles, "001ZahlungIdx", 2, "1");
  Show();
  d.ButtonVuvoroven1Click();
  EXPECT_EQ(d.result(), mrYes);
  // Both counted dialogs are the payment pages opened earlier; the last click added none.
  EXPECT_EQ(Forms().dialogs.shown.size(), 2u) << "no payment page with a payment kind";
}

TEST_F(OrderDialogTest, TheOwnOrderNumberTheTermsAndTheQuestionnaire) {
  TFormVuvoroven& d = Show();
  d.EditAufNrKd->setText(QStringLiteral("Bestellung 7/ä"));
  // The widget holds Unicode, but the stored number is in the code page, where ä is the single
  // byte E4.
  EXPECT_EQ(d.OwnOrderNumber, "Bestellung 7/\xE4");
  Show();
  EXPECT_EQ(d.OwnOrderNumber, "Bestellung 7/\xE4") << "kept for the next order";
  // The number goes into the order text in the code page: one with a character it lacks keeps
  // the dialog open with a message naming it, and is not taken.
  for (const char* character : {"ω", "😀", "Ӓ"}) {
    SCOPED_TRACE(character);
    d.EditAufNrKd->setText(QString::fromStdString(std::string("Bestellung 8/") + character));
    std::string told;
    Forms().dialogs.script = {[&](QDialog& box) {
      told = dynamic_cast<QMessageBox&>(box).text().toStdString();
      return int{mrOK};
    }};
    // Clears the result of any earlier pass, so that mrNone afterwards proves that the click did
    // not close the dialog.
    d.setResult(mrNone);
    d.ButtonVuvoroven1Click();
    EXPECT_EQ(d.result(), mrNone);
    EXPECT_THAT(told, ::testing::HasSubstr(std::string("\"") + character + "\"\u00A0(U+"));
    EXPECT_EQ(d.OwnOrderNumber, "Bestellung 7/\xE4");
  }
  // Drops the message boxes of the loop, so the list compared at the end holds only the dialogs of
  // the profile edit.
  Forms().dialogs.shown.clear();
  d.EditAufNrKd->setText(QStringLiteral("Bestellung 7/ä"));
  d.AGBBtnClick();
  EXPECT_THAT(Forms().dialogs.urls, ElementsAre("http://terms.invalid/agb"));
  EXPECT_EQ(d.LabelAGB->text(), QStringLiteral("Es gelten unsere AGB."));

  // Editing the profile checks it again and asks the questionnaire until it is answered.
  SetListValue(store.Profiles, "001qKennenDontAsk", 2, "");
  // Two steps in order: the profile form is confirmed, then the questionnaire gets its first
  // entry, the hardware query is switched off and its button is pressed. Returning q.result()
  // passes on what the form itself decided.
  Forms().dialogs.script = {qxtest::ScriptedDialogs::Answer(mrOK), [](QDialog& dialog) {
                              auto& q = dynamic_cast<TFormBekanntInfo&>(dialog);
                              q.CBCat0->setCurrentIndex(0);
                              q.CBCat0CloseUp();
                              q.CBHardwareQuery->setChecked(false);
                              q.Button1Click();
                              return q.result();
                            }};
  d.BtnEditProfileClick();
  EXPECT_THAT(Forms().dialogs.shown, ElementsAre("Stammdaten", "FormBekanntInfo"));
  // The first entry of the combo section has the key K1, which is stored with a colon. The flag
  // cleared above is set again, so the question counts as answered.
  EXPECT_EQ(GetListValue(store.Profiles, "001Kennengelernt"), "K1:");
  EXPECT_EQ(GetListValue(store.Profiles, "001qKennenDontAsk"), "1");
}

TEST_F(OrderDialogTest, TheAddressesAreShownWholeInTheShippedLayout) {
  // The shipped address layouts; long lines in the delivery and the invoice address.
  const platform::IniFile shipped(std::filesystem::path(QX_SHIPPED_DATA_DIR) / "vuvorov.ini");
  std::string ini = kOrderIni;
  // Cuts from [AdresseDE] up to [BekanntComboDE], which removes both address sections because they
  // stand next to each other in kOrderIni. The loop then appends the shipped ones under the same
  // names.
  ini.erase(ini.find("[AdresseDE]"), ini.find("[BekanntComboDE]") - ini.find("[AdresseDE]"));
  for (const std::string section : {"AdresseDE", "AdresseRechnungDE"}) {
    ini += "[" + section + "]\n";
    for (const std::string& line : shipped.ReadSectionValues(section)) ini += line + "\n";
  }
  dir.Write("vuvorov.ini", ini);
  // Literals such as "S\xFC" "d" are split on purpose: a hex escape takes in all hex digits that
  // follow, so an unsplit d or e would become part of the character.
  store.Profiles = {"ActiveProfile=001", "ProfilX=1", "001ProfilName=Huber", "001ZahlungIdx=1",
                    "001qKennenDontAsk=1", "001Firma=Huber Elektronik GmbH & Co. KG Niederlassung S\xFC" "d",
                    "001Abteilung=Entwicklung und Konstruktion Abteilung Nord-West",
                    "001Vorname=Maximilian", "001Name=Huber-Obermenzinger",
                    "001Strasse=Gewerbegebiet Obermenzing Stra\xDF" "e 1234",
                    "001PLZ=80331", "001Stadt=M\xFCnchen-Obermenzing Gewerbegebiet", "001LandISO=DE",
                    "001qXRaddr=1", "001RFirma=Huber Elektronik GmbH & Co. KG Buchhaltung und Rechnungswesen",
                    "001RName=Huber", "001RPLZ=80331", "001RStadt=M\xFCnchen"};
  store.HighestNumber = 1;
  store.ActiveNumber = 1;
  store.SelectPrefixOnly();
  TFormVuvoroven& d = *Forms().dialog;
  // Really shown, unlike in most tests, because the box sizes compared below come from the layout;
  // the pending events are processed before and after activation.
  d.show();
  QCoreApplication::processEvents();
  d.FormActivate();
  QCoreApplication::processEvents();
  for (QWidget* box : {d.PaintBoxLiAdr, d.PaintBoxReAdr}) {
    SCOPED_TRACE(box->objectName().toStdString());
    // Every text as the box draws it, measured in the font it draws in, on a device of its
    // resolution, against the box as the dialog lays it out.
    QImage image(box->size(), QImage::Format_ARGB32_Premultiplied);
    // Qt wants dots per metre, and an inch is 0.0254 m: 96 dpi gives 96 / 0.0254, rounded to 3780.
    // With another resolution the text extents would not match the box.
    image.setDotsPerMeterX(qRound(box->logicalDpiX() / 0.0254));
    image.setDotsPerMeterY(qRound(box->logicalDpiY() / 0.0254));
    platform::QtCanvas device(&image);
    qxtest::RecordingCanvas canvas(&device);
    d.PaintAddress(canvas, box == d.PaintBoxReAdr);
    // Keeps the loop from passing on an empty drawing.
    ASSERT_GE(canvas.Texts.size(), 4u);
    for (const auto& text : canvas.Texts) {
      EXPECT_LE(text.x + text.extent.cx, box->width()) << text.text;
      EXPECT_LE(text.y + text.extent.cy, box->height()) << text.text;
    }
  }
  // Fitting the box alone could also be reached by cutting text off, so the long lines must appear
  // complete as well.
  EXPECT_THAT(Painted(false), ::testing::Contains("Huber Elektronik GmbH & Co. KG Niederlassung S\xFC" "d"));
  EXPECT_THAT(Painted(false), ::testing::Contains("Entwicklung und Konstruktion Abteilung Nord-West"));
  d.hide();
}

TEST_F(OrderDialogTest, TheDialogInBothLanguages) {
  for (int language : {kLanguageGerman, kLanguageEnglish}) {
    SCOPED_TRACE(language);
    SetActiveTranslationLanguage(language);
    // Discards the forms of the previous pass, so that Show() builds the dialog anew under the
    // language just set.
    forms.reset();
    TFormVuvoroven& d = Show();
    d.LabelPos->setText(language == kLanguageGerman ? QStringLiteral("3 Positionen") : QStringLiteral("3 Positions"));
    d.LabelPreis->setText(QStringLiteral("1.234,56 EUR"));
    const std::string suffix = language == kLanguageGerman ? "_de" : "_en";
    qxtest::FormPicture(d, "Vuvoroven" + suffix);
    EXPECT_EQ(d.ButtonCancel->text(), language == kLanguageGerman ? QStringLiteral("&Abbruch") : QStringLiteral("&Back"));
    d.hide();
    QCoreApplication::processEvents();
  }
}

}  // namespace
}  // namespace ordertest

namespace ordertest {
namespace {

TEST(ShippedOrderSections, EverySiteAndLanguageHasItsTexts) {
  const platform::IniFile ini(std::filesystem::path(QX_SHIPPED_DATA_DIR) / "vuvorov.ini");
  // Section names are put together from a stem and the country, for example AdresseRechnungUS, and
  // for the third check Adress, country and 01, as in AdressDE01.
  for (const std::string country : {"DE", "US"}) {
    SCOPED_TRACE(country);
    EXPECT_FALSE(ini.ReadSectionValues("Adresse" + country).empty());
    EXPECT_FALSE(ini.ReadSectionValues("AdresseRechnung" + country).empty());
    EXPECT_FALSE(ini.ReadSectionValues("Adress" + country + "01").empty());
    EXPECT_FALSE(ini.ReadSectionValues("BekanntCombo" + country).empty());
  }
  for (const std::string language : {"DE", "EN", "FR"}) {
    SCOPED_TRACE(language);
    for (const std::string section : {"CustMatWarning", "BekanntAbfrage", "HardwareAbfrageText"})
      EXPECT_FALSE(ini.ReadSectionValues(section + language).empty()) << section;
  }

  // The shipped addresses of a profile, as the dialog draws them.
  TProfileStore store{platform::RegistryStore(std::filesystem::temp_directory_path() / "unused.json", false)};
  store.Profiles = {"001Vorname=Eva", "001Name=Meier", "001Strasse=Hauptstr. 1", "001PLZ=10115",
                    "001Stadt=Berlin", "001LandISO=DE"};
  qxtest::RecordingCanvas canvas;
  TextToCanvas renderer(&canvas);
  // The layout names plain fields such as Name; the prefix turns that into the key 001Name in the
  // profile list.
  renderer.KeyPrefix = "001";
  renderer.SetValueList(&store.Profiles);
  renderer.DrawLines(ini.ReadSectionValues("AdresseDE"));
  // A superset match leaves the shipped layout free to draw further strings or another order, as
  // long as these four appear.
  EXPECT_THAT(canvas.Strings(), ::testing::IsSupersetOf({"Meier", "Hauptstr. 1", "Berlin", "DE"}));
}

}  // namespace
}  // namespace ordertest
