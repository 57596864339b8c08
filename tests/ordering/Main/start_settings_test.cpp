// The settings of the start: folders, language and site, the site's values of vuvorov.ini
// and the currency, each with its default.
#include "main_fixture.h"
#include "order/Meklib/Meklib.h"
#include "ordering/Main/StartSettings.h"
#include "platform/core/ini.h"

namespace {

using mainftest::MainTest;
using platform::RegistryData;

// Each test first sets up registry values and installation files, then calls Load and checks the
// settings it returns. The registry scenes go through SetMachine, SetUser and SetUserText, while
// the text of vuvorov.ini is handed to Load directly. A settings object is filled once, so a test
// that changes a value afterwards has to call Load again to see the effect.
class StartSettingsTest : public MainTest {
 protected:
  // The order of the steps counts: the keys ReadIniValues looks up begin with the site, its
  // country or the language, and LoadUserValues settles these first. It takes the ini too, because
  // the site can come from there. The text is converted to code page 1252 before it is parsed.
  TStartSettings Load(const std::string& vuvorovIni = "") {
    std::filesystem::create_directories(Install());
    TStartSettings s;
    s.LoadFolders(Install(), "/opt/bin/Quellix");
    const platform::IniFile ini = platform::IniFile::FromText(platform::To1252(vuvorovIni));
    s.LoadUserValues(ini);
    s.ReadIniValues(ini);
    s.ReadCurrency();
    return s;
  }
};

TEST_F(StartSettingsTest, WithoutMachineValuesEveryFolderLiesInTheProgramFolder) {
  const TStartSettings s = Load();
  // Joining an empty name gives the path a trailing separator. Path comparison goes by elements,
  // so a folder without that separator would not be equal.
  EXPECT_EQ(s.ConfPath, Install() / "");
  EXPECT_EQ(s.ProjectPath, Install() / "Project" / "");
  EXPECT_EQ(s.AuftragPath, Install() / "Auftrag" / "");
  EXPECT_TRUE(std::filesystem::is_directory(Install() / "Project"));
  // Loading creates the project folder but only names the Auftrag folder.
  EXPECT_FALSE(std::filesystem::exists(Install() / "Auftrag"));
  EXPECT_EQ(s.DocumentFolder, Install() / "");
  EXPECT_EQ(s.DesignerPath, "/opt/bin/Quellix");
  EXPECT_TRUE(s.Problems.empty());
}

TEST_F(StartSettingsTest, MachineValuesNameTheFolders) {
  const auto conf = dir_.path() / "conf";
  SetMachine([&](RegistryData& d) {
    d.WriteText(kRegistryKey, "ConfPath", conf.string());
    d.WriteText(kRegistryKey, "ProjectPath", (dir_.path() / "projects").string());
    d.WriteText(kRegistryKey, "AuftragPath", "");  // empty counts as missing
  });
  // The document folder is the parent of the most recent file; the file itself is not written here
  // and need not exist.
  SetUser([&](RegistryData& d) {
    d.WriteText(kRecentFileListKey, "File1", (dir_.path() / "docs" / "a.vzk").string());
  });
  const TStartSettings s = Load();
  EXPECT_EQ(s.ConfPath, conf / "");
  EXPECT_EQ(s.ProjectPath, dir_.path() / "projects" / "");
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "projects"));
  // The default lies below ConfPath, which here is no longer the program folder.
  EXPECT_EQ(s.AuftragPath, conf / "Auftrag" / "");
  EXPECT_EQ(s.DocumentFolder, dir_.path() / "docs" / "");
}

// What killed saves left in the folders the program writes goes at start.
TEST_F(StartSettingsTest, RemovesWhatKilledSavesLeft) {
  // This makes docs the document folder; without a recent file it would be the program folder.
  SetUser([&](RegistryData& d) {
    d.WriteText(kRecentFileListKey, "File1", (dir_.path() / "docs" / "a.vzk").string());
  });
  const std::vector<std::filesystem::path> left = {
      dir_.Write("registry/HKEY_CURRENT_USER.json.0123456789abcdef.saving.tmp", "{"),
      dir_.Write("install/Project/p.vzp.0123456789abcdef.saving.tmp", "QA"),
      dir_.Write("install/Auftrag/p.vza.0123456789abcdef.saving.tmp", "QA"),
      dir_.Write("docs/a.vzk.0123456789abcdef.saving.tmp", "QX")};
  // The folders have to be loaded first, since they tell the removal where to look.
  Load().RemoveInterruptedSaves();
  for (const auto& file : left) EXPECT_FALSE(std::filesystem::exists(file)) << file;
}

// Index and code can part: 7 stays 7 as the index, but has no code of its own and gives DE. Text
// holding a number counts as that number, other text as 0.
TEST_F(StartSettingsTest, LanguageValueGivesIndexAndCode) {
  struct Case {
    std::function<void(RegistryData&)> set;
    int index;
    const char* code;
  };
  const Case cases[] = {
      {[](RegistryData&) {}, 0, "DE"},
      {[](RegistryData& d) { d.WriteInteger(kRegistryKey, "Language", 1); }, 1, "EN"},
      {[](RegistryData& d) { d.WriteInteger(kRegistryKey, "Language", 2); }, 2, "FR"},
      {[](RegistryData& d) { d.WriteInteger(kRegistryKey, "Language", 7); }, 7, "DE"},
      {[](RegistryData& d) { d.WriteText(kRegistryKey, "Language", "1"); }, 1, "EN"},
      {[](RegistryData& d) { d.WriteText(kRegistryKey, "Language", "English"); }, 0, "DE"},
  };
  for (const Case& c : cases) {
    // Each case starts with the value missing, so the setter that does nothing really tests a
    // missing value wherever it stands in the table.
    SetUser([](RegistryData& d) { d.DeleteValue(kRegistryKey, "Language"); });
    SetUser(c.set);
    const TStartSettings s = Load();
    EXPECT_EQ(s.LanguageIndex, c.index);
    EXPECT_EQ(s.LanguageCode(), c.code);
  }
}

TEST_F(StartSettingsTest, SiteComesFromTheUserValueElseFromVuvorovIni) {
  const std::string ini = "[misc]\nStandort=US01\n";
  EXPECT_EQ(Load(ini).SiteCode, "US01");
  EXPECT_EQ(Load(ini).SiteCountry(), "US");
  EXPECT_EQ(Load("").SiteCode, "");
  SetUserText("Standort", "DE01");
  EXPECT_EQ(Load(ini).SiteCode, "DE01");
  SetUserText("Standort", "");  // present but empty: vuvorov.ini is not consulted
  EXPECT_EQ(Load(ini).SiteCode, "");
  EXPECT_EQ(Load(ini).SiteCountry(), "");
  // The country is the first two characters of the site, US01 giving US; a shorter site is given
  // whole.
  SetUserText("Standort", "D");
  EXPECT_EQ(Load(ini).SiteCountry(), "D");
}

TEST_F(StartSettingsTest, SiteValuesOfVuvorovIni) {
  SetUserText("Standort", "US01");
  SetUser([](RegistryData& d) { d.WriteInteger(kRegistryKey, "Language", 1); });
  // Most keys begin with the site, texts and terms add the language code, and the tax number label
  // goes by country and language. The DE label must not be picked, as language 1 is EN.
  const TStartSettings s = Load(
      "[misc]\n"
      "US01:URLSend=http://orders.invalid/us/\n"
      "US01:URLCheck=http://orders.invalid/us/check=ignored\n"
      "US01:EN:URL_AGB=http://terms.invalid/\n"
      "US01:EN:URL_PP=http://privacy.invalid/\n"
      "US01:KritischeTagesZeit=13h\n"
      "US01:BiasToUTC=480\n"
      "US01:LimitLieferzeit=$10\n"
      "US:EN:Steuernummer=Resale no.:\n"
      "[AGBText]\nUS01:EN:Label=I accept\nUS01:EN:Button=Terms\nUS01:DE:Label=Ich stimme zu\n"
      "[PPText]\nUS01:EN:Label1=One\nUS01:EN:Label2=Two\nUS01:EN:Button=Privacy\n");
  EXPECT_EQ(s.UploadUrl, "http://orders.invalid/us/112.php3");
  // The value ends at its second equals sign, so "=ignored" is dropped.
  EXPECT_EQ(s.CheckUrl, "http://orders.invalid/us/check");
  EXPECT_EQ(s.AgbUrl, "http://terms.invalid/");
  EXPECT_EQ(s.AgbLabel, "I accept");
  EXPECT_EQ(s.AgbButton, "Terms");
  EXPECT_EQ(s.PpUrl, "http://privacy.invalid/");
  EXPECT_EQ(s.PpLabel1, "One");
  EXPECT_EQ(s.PpLabel2, "Two");
  EXPECT_EQ(s.PpButton, "Privacy");
  EXPECT_EQ(s.TaxNumberLabel, "Resale no.:");
  EXPECT_EQ(s.KritischeTagesZeit, 13);  // not an integer: the default
  EXPECT_EQ(s.BiasToUTC, 480);
  // The dollar sign marks a hexadecimal number: $10 is 1 * 16 + 0 = 16.
  EXPECT_EQ(s.LimitLieferzeit, 16);  // integers are read as the class library reads them
}

TEST_F(StartSettingsTest, MissingKeysGiveTheirDefaults) {
  const TStartSettings s = Load("[misc]\nStandort=DE01\n");
  // The script name is appended even to a missing URLSend, so the upload address is never empty
  // here, whereas the check address gets no suffix and stays empty.
  EXPECT_EQ(s.UploadUrl, "112.php3");
  EXPECT_EQ(s.CheckUrl, "");
  EXPECT_EQ(s.KritischeTagesZeit, 13);
  EXPECT_EQ(s.BiasToUTC, 0);
  EXPECT_EQ(s.LimitLieferzeit, -1);
  EXPECT_EQ(s.CurrencyText, "");
}

TEST_F(StartSettingsTest, CurrencyComesFromPreiseIni) {
  WriteInstallFile("PREISE.INI", "[Firma]\nWaehrung=€\n");
  // In code page 1252 the euro sign is the single byte 0x80; in UTF-8 it would be three bytes.
  EXPECT_EQ(Load().CurrencyText, "\x80");
}

// Each unreadable file adds one problem, and loading still runs to its end: the folder falls back
// to the program folder and the site to vuvorov.ini.
TEST_F(StartSettingsTest, UnreadableRegistryIsAProblemAndLeavesTheDefaults) {
  dir_.Write("registry/HKEY_LOCAL_MACHINE.json", "not json");
  dir_.Write("registry/HKEY_CURRENT_USER.json", "not json either");
  const TStartSettings s = Load("[misc]\nStandort=DE01\n");
  EXPECT_EQ(s.ConfPath, Install() / "");
  EXPECT_EQ(s.SiteCode, "DE01");
  // The size is asserted, not just expected, because the next line reads the first element.
  ASSERT_EQ(s.Problems.size(), 2u);
  EXPECT_EQ(s.Problems[0].TextKey, "RegistryUnreadable");
}

}  // namespace
