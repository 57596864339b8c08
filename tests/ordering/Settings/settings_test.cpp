// The proxy settings record in the registry, its dialog and the proxy logon dialog, driven
// through their handlers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "exchange/RegistryKeys.h"
#include "ordering/Dialogs/NumberFields.h"
#include "ordering/Settings/EditSettingsDlg.h"
#include "ordering/Settings/ProxyPasswdDlg.h"
#include "ordering/Settings/VuvorovSettings.h"
#include "platform/qt/Translation.h"
#include "tests/ordering/Main/main_fixture.h"

namespace {

using mainftest::ScriptedPrompts;

// Drives the proxy settings from the registry file to the dialog and back, then the proxy logon
// dialog and the captions of both. In the fixture tests the registry is a HKCU.json in a temporary
// directory, and a settings object is loaded from it and handed to the dialog. FormShow copies the
// settings into the fields, the test edits them, and OKBtnClick writes them to both the settings
// and the file, so FormShow has to come before the edits. Message boxes are answered from
// prompts.answers and collected in prompts.boxes.
class ProxySettingsTest : public ::testing::Test {
 protected:
  platform::RegistryStore Store() const { return platform::RegistryStore(tmp / "HKCU.json", false); }
  TVuvorovSettings Loaded() const {
    // A new settings object on each call, so the values come from the store and not from the
    // object the dialog has just changed. Load also succeeds when no file exists yet.
    TVuvorovSettings s(Store());
    EXPECT_TRUE(s.Load());
    return s;
  }
  void Set(const std::function<void(platform::RegistryData&)>& change) { Store().Change(change); }
  std::string Shown(const QLineEdit* edit) const { return edit->text().toStdString(); }
  // Returns the state of the server field after checking that its label and both port controls
  // agree with it. EXPECT is used because ASSERT needs a function that returns void.
  static bool FieldsEnabled(const TEditSettingsDlg& d) {
    const bool on = d.EditProxyServer->isEnabled();
    EXPECT_EQ(d.LabelProxyServer->isEnabled(), on);
    EXPECT_EQ(d.EditProxyPort->isEnabled(), on);
    EXPECT_EQ(d.LabelProxyPort->isEnabled(), on);
    return on;
  }

  qxtest::TempDir tmp;
  ScriptedPrompts prompts;
};

TEST_F(ProxySettingsTest, NothingStoredGivesNoProxy) {
  TVuvorovSettings settings = Loaded();
  EXPECT_EQ(settings.ProxyHost, "");
  EXPECT_EQ(settings.ProxyPort, 0);
  EXPECT_FALSE(settings.ProxyEnable);

  TEditSettingsDlg dialog(settings, prompts);
  EXPECT_FALSE(FieldsEnabled(dialog)) << "disabled from the start";
  dialog.FormShow();
  EXPECT_FALSE(dialog.CheckUseProxy->isChecked());
  EXPECT_EQ(Shown(dialog.EditProxyServer), "");
  // Port 0 stands for no port and is shown as an empty field, not as "0".
  EXPECT_EQ(Shown(dialog.EditProxyPort), "");
  EXPECT_FALSE(FieldsEnabled(dialog));
}

TEST_F(ProxySettingsTest, StoredValuesAndTheirTypes) {
  // Each case writes raw registry values and lists what Load must make of them. ProxyEnable is
  // stored as an integer, and 7 reads as true just as 1 does.
  const struct {
    std::function<void(platform::RegistryData&)> stored;
    std::string host;
    int port;
    bool enable;
  } cases[] = {
      {[](platform::RegistryData& d) {
         d.WriteText(kAuftragKey, "ProxyHost", "proxy.firma.de");
         d.WriteInteger(kAuftragKey, "ProxyPort", 8080);
         d.WriteInteger(kAuftragKey, "ProxyEnable", 1);
       },
       "proxy.firma.de", 8080, true},
      {[](platform::RegistryData& d) { d.WriteInteger(kAuftragKey, "ProxyEnable", 7); }, "", 0, true},
      // Values of another type read as absent.
      {[](platform::RegistryData& d) {
         d.WriteInteger(kAuftragKey, "ProxyHost", 5);
         d.WriteText(kAuftragKey, "ProxyPort", "8080");
         d.WriteText(kAuftragKey, "ProxyEnable", "1");
       },
       "", 0, false},
  };
  for (const auto& c : cases) {
    // Without this the second case, which writes ProxyEnable alone, would still find the host and
    // port of the first.
    std::filesystem::remove(tmp / "HKCU.json");
    Set(c.stored);
    const TVuvorovSettings s = Loaded();
    EXPECT_EQ(s.ProxyHost, c.host);
    EXPECT_EQ(s.ProxyPort, c.port);
    EXPECT_EQ(s.ProxyEnable, c.enable);
  }

  // A damaged registry gives the defaults and says why.
  tmp.Write("HKCU.json", "{ kaputt");
  TVuvorovSettings damaged(Store());
  // Set beforehand so that the empty host afterwards proves that a failed Load resets the fields
  // instead of leaving old values in them.
  damaged.ProxyHost = "alt";
  std::string error;
  EXPECT_FALSE(damaged.Load(&error));
  EXPECT_EQ(damaged.ProxyHost, "");
  EXPECT_FALSE(error.empty());
}

TEST_F(ProxySettingsTest, OkStoresWhatTheDialogShows) {
  TVuvorovSettings settings = Loaded();
  TEditSettingsDlg dialog(settings, prompts);
  dialog.FormShow();
  dialog.CheckUseProxy->setChecked(true);
  EXPECT_TRUE(FieldsEnabled(dialog)) << "ticking the box enables the fields";
  dialog.EditProxyServer->setText(" proxy.firma.de");
  dialog.EditProxyPort->setText("8080");
  dialog.OKBtnClick();
  EXPECT_EQ(dialog.result(), mrOK);
  // Read as raw registry data, not through the settings class, to pin down the stored types: port
  // and flag are integers, the host is text.
  const platform::RegistryData stored = Store().Load();
  EXPECT_EQ(stored.ReadText(kAuftragKey, "ProxyHost"), " proxy.firma.de") << "stored as typed";
  EXPECT_EQ(stored.ReadInteger(kAuftragKey, "ProxyPort"), 8080);
  EXPECT_EQ(stored.ReadInteger(kAuftragKey, "ProxyEnable"), 1);
  // The dialog works on the caller's settings object, so OK changes it along with the registry.
  EXPECT_EQ(settings.ProxyPort, 8080);

  // Showing the dialog again fills the fields from the settings that OK has just changed.
  dialog.FormShow();
  EXPECT_EQ(Shown(dialog.EditProxyPort), "8080");
  EXPECT_TRUE(FieldsEnabled(dialog));

  // Unticked: the fields are disabled, host and port are stored as shown, the proxy is off.
  dialog.CheckUseProxy->setChecked(false);
  EXPECT_FALSE(FieldsEnabled(dialog));
  dialog.OKBtnClick();
  const TVuvorovSettings reloaded = Loaded();
  EXPECT_FALSE(reloaded.ProxyEnable);
  EXPECT_EQ(reloaded.ProxyHost, " proxy.firma.de");
  EXPECT_EQ(reloaded.ProxyPort, 8080);
  EXPECT_THAT(prompts.boxes, ::testing::IsEmpty());
}

TEST_F(ProxySettingsTest, APortThatIsNoPortStoresNoneAndSaysSo) {
  TVuvorovSettings settings = Loaded();
  TEditSettingsDlg dialog(settings, prompts);
  // One text that is no number, one above the range and one below it.
  for (const char* port : {"80a", "70000", "-1"}) {
    SCOPED_TRACE(port);
    prompts.answers = {mrOK};
    dialog.FormShow();
    dialog.EditProxyPort->setText(port);
    dialog.OKBtnClick();
    EXPECT_EQ(Loaded().ProxyPort, 0);
    // ASSERT, because back() on an empty vector is undefined.
    ASSERT_FALSE(prompts.boxes.empty());
    EXPECT_EQ(prompts.boxes.back().text,
              std::string("Die Portangabe \"") + port + "\" ist keine Zahl von 1 bis 65535. Es wird kein Port gespeichert.");
    dialog.FormShow();
    EXPECT_EQ(Shown(dialog.EditProxyPort), "") << "no port shows empty";
  }
  // An empty port is no error: none given.
  const size_t boxes = prompts.boxes.size();
  dialog.EditProxyPort->setText("");
  dialog.OKBtnClick();
  EXPECT_EQ(prompts.boxes.size(), boxes);
}

// A port typed beyond five digits or 65535 stays as typed and is marked with the limits, and
// OK stores no port for it; before, the sixth digit was cut off and "655350" was stored as
// 65535 without a word.
TEST_F(ProxySettingsTest, APortTypedBeyondTheLimitStaysAsTypedAndIsMarked) {
  TVuvorovSettings settings = Loaded();
  TEditSettingsDlg dialog(settings, prompts);
  // The cases sit on the limits: 65535 is the last port accepted, 65536 the first too high, and
  // "0" is refused because ports start at 1. An empty field is neither marked nor stored as a
  // port.
  const struct {
    const char* typed;
    bool refused;
    int port;  // stored by OK
  } cases[] = {{"655350", true, 0}, {"65535", false, 65535}, {"65536", true, 0}, {"8080", false, 8080},
               {"80a", true, 0},    {"0", true, 0},          {"", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    prompts.answers = {mrOK};
    dialog.FormShow();
    // A disabled field takes no key input, so the box has to be ticked before typing.
    dialog.CheckUseProxy->setChecked(true);
    // FormShow has put the port of the previous case into the field. Unless it is emptied, "65536"
    // would be typed onto the "65535" stored just before. Keys are used instead of setText so that
    // the input takes the same way as a user's.
    dialog.EditProxyPort->selectAll();
    QTest::keyClick(dialog.EditProxyPort, Qt::Key_Delete);
    QTest::keyClicks(dialog.EditProxyPort, QString::fromLatin1(c.typed));
    EXPECT_EQ(Shown(dialog.EditProxyPort), c.typed);
    EXPECT_EQ(IsMarkedRefused(dialog.EditProxyPort), c.refused);
    if (c.refused)
      EXPECT_EQ(dialog.EditProxyPort->toolTip().toStdString(),
                std::string("Fehler: \"") + c.typed + "\" ist hier nicht erlaubt; erlaubt sind ganze Zahlen von 1 bis 65535.");
    dialog.OKBtnClick();
    // "80a" follows "8080", so the 0 expected there shows that a refused port replaces the stored
    // one rather than leaving it in place.
    EXPECT_EQ(Loaded().ProxyPort, c.port);
  }
}

TEST_F(ProxySettingsTest, CancelLeavesSettingsAndRegistryAlone) {
  Set([](platform::RegistryData& d) { d.WriteText(kAuftragKey, "ProxyHost", "alt"); });
  TVuvorovSettings settings = Loaded();
  TEditSettingsDlg dialog(settings, prompts);
  dialog.FormShow();
  dialog.EditProxyServer->setText("neu");
  dialog.CancelBtn->click();
  EXPECT_EQ(dialog.result(), mrCancel);
  // QDialog rejects on close only while it is visible, so it has to be shown first.
  dialog.show();
  dialog.close();  // the close box
  EXPECT_EQ(dialog.result(), mrCancel);
  EXPECT_EQ(settings.ProxyHost, "alt");
  EXPECT_EQ(Loaded().ProxyHost, "alt");
  // The settings were not touched, so filling the fields again drops the "neu" typed before the
  // cancel.
  dialog.FormShow();
  EXPECT_EQ(Shown(dialog.EditProxyServer), "alt");
}

TEST_F(ProxySettingsTest, ARegistryThatRefusesTheSaveIsReported) {
  tmp.Write("HKCU.json", "{ kaputt");
  TVuvorovSettings settings(Store());
  // The result is ignored: loading the damaged file fails and leaves the defaults, with which the
  // dialog can still be opened.
  settings.Load();
  TEditSettingsDlg dialog(settings, prompts);
  dialog.FormShow();
  dialog.CheckUseProxy->setChecked(true);
  dialog.EditProxyServer->setText("proxy");
  prompts.answers = {mrOK};
  dialog.OKBtnClick();
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_THAT(prompts.boxes[0].text, ::testing::StartsWith("Die Proxy-Einstellungen konnten nicht gespeichert werden"));
  // The settings object takes the new values although the save failed, while the damaged file is
  // left as it was and not overwritten.
  EXPECT_TRUE(settings.ProxyEnable) << "in force until the program ends";
  EXPECT_EQ(qxtest::ReadAll(tmp / "HKCU.json"), "{ kaputt");
}

TEST(ProxyLogon, ShownAgainItKeepsWhatWasTypedWithTheUserNameSelected) {
  TProxyPasswdDlg dialog;
  EXPECT_EQ(dialog.EditPassword->echoMode(), QLineEdit::Password);
  dialog.FormShow();
  dialog.EditUsername->setText("mek");
  dialog.EditPassword->setText("geheim");
  // Goes through the button itself, so its connection to the dialog's result is tested too.
  dialog.OKBtn->click();
  EXPECT_EQ(dialog.result(), mrOK);

  dialog.FormShow();
  EXPECT_EQ(dialog.EditUsername->text(), "mek");
  EXPECT_EQ(dialog.EditPassword->text(), "geheim");
  // The name is selected when the dialog is shown again, so typing replaces it.
  EXPECT_EQ(dialog.EditUsername->selectedText(), "mek");
  dialog.CancelBtn->click();
  EXPECT_EQ(dialog.result(), mrCancel);
}

TEST(SettingsCaptions, GermanAndEnglish) {
  qxtest::TempDir tmp;
  ScriptedPrompts prompts;
  TVuvorovSettings settings(platform::RegistryStore(tmp / "HKCU.json", false));
  for (int language : {kLanguageGerman, kLanguageEnglish}) {
    // Set before the dialogs are built, because their captions are read straight after
    // construction, without FormShow.
    SetActiveTranslationLanguage(language);
    const bool de = language == kLanguageGerman;
    TEditSettingsDlg dialog(settings, prompts);
    EXPECT_EQ(dialog.windowTitle(), de ? "Einstellungen" : "Options");
    EXPECT_EQ(dialog.GroupBox1->title(), de ? " Proxy Einstellungen " : " Proxy Settings ");
    EXPECT_EQ(dialog.CheckUseProxy->text(), de ? "Proxy &verwenden" : "&Use Proxy server");
    EXPECT_EQ(dialog.CancelBtn->text(), de ? "&Abbrechen" : "&Cancel");
    EXPECT_TRUE(dialog.OKBtn->isDefault());
    TProxyPasswdDlg logon;
    EXPECT_EQ(logon.windowTitle(), de ? "Proxy Anmeldung" : "Proxy authentication");
    EXPECT_EQ(logon.Label3->text(), de ? "Benutzername:" : "Username:");
    EXPECT_EQ(logon.Label1->text(), de ? "Paßwort:" : "Password:");
  }
  // The language is shared by the whole program, and the tests above expect German messages, so it
  // must not stay at English.
  SetActiveTranslationLanguage(kLanguageGerman);
}

}  // namespace
