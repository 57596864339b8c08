/*
 * Runs the loading and saving of the program's settings against a registry, an installation and a
 * desktop data folder that live in a temporary directory. A start fills GlobalOptions from the
 * machine root and the user root, takes the default options and the recent files from the user
 * root, and collects what went wrong in Problems. The tests prepare stored values first, run a
 * start or a single load or save step, then open the stores again to see what reached the files.
 * Since GlobalOptions, the language and the site code are shared by the whole process, the fixture
 * resets them before a test. The last part covers the registration of the document type with the
 * desktop.
 */
#include "designer/Settings/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "designer/Settings/FileTypeRegistration.h"
#include "designer/Sprachen/Sprachen.h"
#include "platform/qt/Registry.h"

using platform::RegistryRoot;
using platform::RegistryStore;
using platform::RegistryType;

namespace {

using qxtest::ScopedEnv;

// A fresh installation, registry and desktop data folder for one test.
class SettingsTest : public ::testing::Test {
 protected:
  // Has to stay the first member: the folders and environment values below are built from it, and
  // members are constructed in the order of declaration.
  qxtest::TempDir tmp;
  std::filesystem::path install = tmp / "install";
  std::filesystem::path bin = tmp / "bin";
  ScopedEnv registry{platform::kRegistryDirVariable, (tmp / "registry").string()};
  // Given no value, so that a read-only setting inherited from the shell does not stop the writes
  // the tests look for.
  ScopedEnv readOnly{platform::kRegistryReadOnlyVariable, std::nullopt};
  ScopedEnv dataHome{"XDG_DATA_HOME", (tmp / "xdg").string()};
  TScopedSettings settings;  // the program's globals as they were before the test

  void SetUp() override {
    // A start makes this folder the current directory, so it must exist beforehand.
    std::filesystem::create_directories(install / "Frontplatten");
    std::filesystem::create_directories(bin);
    // Loading fills these globals rather than a fresh object, so values from an earlier test could
    // pass for loaded ones if they were not reset here.
    GlobalOptions = TGlobalOptions{};
    platform::SetSiteCode("");
    OrderToolPath.clear();
    SwitchLanguage(0);
  }

  TMainSettings Start() {
    TMainSettings s;
    s.UpdateDesktopDatabases = false;
    // The third path is the program file. It is not created here, as a start does not need it to
    // exist.
    s.LoadAtStart(install, bin, bin / "Quellix");
    return s;
  }

  // Builds a new store on each call, so a check does not depend on a store object that the
  // settings have used themselves.
  RegistryStore User() const { return RegistryStore(RegistryRoot::CurrentUser); }
  RegistryStore Machine() const { return RegistryStore(RegistryRoot::LocalMachine); }

  // Loaded folders end in a separator, so the expected text needs one too: "Font" becomes the
  // install path followed by "/Font/".
  std::string Slash(const std::string& below) const { return (install / below).string() + "/"; }
};

// Gives the options in the byte form stored under "Options", so one comparison covers the complete
// record.
std::string Packed(const TOptions& o) {
  TOptionsRecord r;
  PackOptions(o, r);
  return std::string(r.View());
}

TEST_F(SettingsTest, FirstStartWritesDefaultsAndSecondStartReadsThemBack) {
  TMainSettings first = Start();
  EXPECT_TRUE(first.Problems.empty()) << first.Problems.front()();
  EXPECT_EQ(first.DefaultOptions, BuiltInDefaultOptions());
  EXPECT_EQ(User().ReadBinary(kRegistryKey, "Options"), Packed(BuiltInDefaultOptions()));

  // The first start stores the six folders. Pricekey and Admin stay out of the registry and come
  // from defaults, 1400 and 0, and the count of six would reveal an additional value.
  const auto machine = Machine().Load();
  EXPECT_EQ(machine.ReadText(kRegistryKey, "DocPath"), Slash("Frontplatten"));
  EXPECT_EQ(machine.ReadText(kRegistryKey, "MacroPath"), Slash("Makros"));
  EXPECT_EQ(machine.ReadText(kRegistryKey, "ConfPath"), install.string() + "/");
  EXPECT_EQ(machine.ReadText(kRegistryKey, "LibPath"), Slash("QXLib"));
  EXPECT_EQ(machine.ReadText(kRegistryKey, "FontPath"), Slash("Font"));
  EXPECT_EQ(machine.ReadText(kRegistryKey, "SpecialPath"), Slash("System"));
  EXPECT_EQ(machine.ValueType(kRegistryKey, "Pricekey"), RegistryType::None);
  EXPECT_EQ(machine.ValueType(kRegistryKey, "Admin"), RegistryType::None);
  EXPECT_EQ(machine.ValueNames(kRegistryKey).size(), 6u);

  EXPECT_EQ(GlobalOptions.UndoLevels, 100);
  EXPECT_EQ(GlobalOptions.Language, 0);
  EXPECT_EQ(GlobalOptions.Pricekey, 1400);
  EXPECT_EQ(GlobalOptions.Admin, 0);
  // Without an INI file the site is DE01. The country is the first two letters of the site code,
  // as GB02 giving GB shows further down.
  EXPECT_EQ(platform::SiteCode(), "DE01");
  EXPECT_EQ(platform::SiteCountry(), "DE");
  EXPECT_TRUE(OrderToolPath.empty());
  EXPECT_EQ(std::filesystem::current_path(), install / "Frontplatten");

  // The user moves the documents and sets values; the second start reads them back.
  std::filesystem::create_directories(tmp / "docs");
  Machine().WriteText(kRegistryKey, "DocPath", (tmp / "docs").string());  // no trailing separator
  Machine().WriteInteger(kRegistryKey, "Pricekey", 1500);
  // 0x140 is 320, and its low byte is 320 - 256 = 64, the value expected after the second start.
  Machine().WriteInteger(kRegistryKey, "Admin", 0x140);  // low byte 64
  User().WriteInteger(kRegistryKey, "UndoLevels", 7);
  User().WriteInteger(kRegistryKey, "Language", 1);
  // The INI file in the installation folder supplies the site code, and the file in the program
  // folder is what OrderToolPath is set to. Both must exist before the second start.
  tmp.Write("install/VUVOROV.INI", "[misc]\r\nStandort=GB02\r\n");
  tmp.Write("bin/Vuvorov", "#!/bin/sh\n");

  TMainSettings second = Start();
  EXPECT_TRUE(second.Problems.empty());
  EXPECT_EQ(GlobalOptions.DocPath.string(), (tmp / "docs").string() + "/");
  EXPECT_EQ(Machine().ReadText(kRegistryKey, "DocPath"), (tmp / "docs").string());  // kept as stored
  EXPECT_EQ(GlobalOptions.FontPath.string(), Slash("Font"));
  EXPECT_EQ(GlobalOptions.Pricekey, 1500);
  EXPECT_EQ(GlobalOptions.Admin, 64);
  EXPECT_EQ(GlobalOptions.UndoLevels, 7);
  EXPECT_EQ(GlobalOptions.Language, 1);
  EXPECT_EQ(DataLanguage, 1);
  EXPECT_EQ(platform::SiteCode(), "GB02");
  EXPECT_EQ(platform::SiteCountry(), "GB");
  EXPECT_EQ(OrderToolPath, bin / "Vuvorov");
  // A start leaves both font paths equal, so a following RefreshPaths does not report a font
  // change that nobody made.
  EXPECT_EQ(second.LastFontPath, GlobalOptions.FontPath);
}

// What killed saves left in the folders the program writes goes at start; a temporary file
// that may still be written by an earlier version stays.
TEST_F(SettingsTest, StartRemovesWhatKilledSavesLeft) {
  // The folder "elsewhere" lies outside the installation. Start learns of it through this recent
  // file, so the entry must be stored first.
  User().WriteText(kRecentFileListKey, "File1", (tmp / "elsewhere" / "front.vzk").string());
  const std::vector<std::filesystem::path> left = {
      tmp.Write("registry/HKEY_CURRENT_USER.json.0123456789abcdef.saving.tmp", "{"),
      tmp.Write("install/Frontplatten/front.vzk.0123456789abcdef.saving.tmp", "QX"),
      tmp.Write("install/Makros/m.qxm.0123456789abcdef.saving.tmp", "QM"),
      tmp.Write("elsewhere/front.vzk.0123456789abcdef.saving.tmp", "QX")};
  // The name lacks the ".saving" part that the four files above carry. That part alone decides
  // what is removed.
  const auto maybeLive = tmp.Write("install/Frontplatten/back.vzk.0123456789abcdef.tmp", "QX");
  Start();
  for (const auto& file : left) EXPECT_FALSE(std::filesystem::exists(file)) << file;
  EXPECT_TRUE(std::filesystem::exists(maybeLive));
}

TEST_F(SettingsTest, AdminKeepsOnlyTheSignedLowByte) {
  // 0x1FF has the low byte 0xFF, which read as a signed byte is -1. The higher bit is dropped.
  Machine().WriteInteger(kRegistryKey, "Admin", 0x1FF);
  TMainSettings s;
  s.LoadMachineSettings(install);
  EXPECT_EQ(GlobalOptions.Admin, -1);
}

// Each case stores "Options" in one form, loads it, and checks three things: the options obtained,
// whether a problem is reported, and whether the stored value is replaced. Values of another type
// are replaced by a binary record. A binary value of the wrong length is reported and left in
// place.
TEST_F(SettingsTest, OptionsInEveryStoredForm) {
  TOptions custom = BuiltInDefaultOptions();
  // These values differ from the built-in ones, so falling back to the defaults cannot be mistaken
  // for reading the record.
  custom.GridX = 1000;
  custom.PriceKey = 999;
  custom.Unit = 1;

  struct Case {
    const char* name;
    std::function<void(RegistryStore&)> store;
    TOptions expected;
    bool rewritten;     // written back as the binary record of `expected`
    bool problem;
  };
  // Options taken over from the old key keep GridX and Unit, but their price key 999 is replaced
  // by 1400. A record read from the current key keeps its 999.
  TOptions migrated = custom;
  migrated.PriceKey = 1400;
  // Ten bytes do not match the length of the record, so this must be refused and not unpacked in
  // part.
  const std::string other(10, '\x01');
  const Case cases[] = {
      {"binary record", [&](RegistryStore& u) { u.WriteBinary(kRegistryKey, "Options", Packed(custom)); },
       custom, false, false},
      {"old string with 1.0 marker",
       [&](RegistryStore& u) {
         u.WriteText(kRegistryKey, "Options", "anything");
         u.WriteText(kRegistryKey, "DocPath", "From1.0");
         u.WriteBinary(kRegistryKeyOld, "Options", Packed(custom));
       },
       migrated, true, false},
      {"old string without marker",
       [&](RegistryStore& u) { u.WriteText(kRegistryKey, "Options", "anything"); },
       BuiltInDefaultOptions(), true, false},
      {"marker but no 1.0 options",
       [&](RegistryStore& u) {
         u.WriteText(kRegistryKey, "Options", "anything");
         u.WriteText(kRegistryKey, "DocPath", "From1.0");
       },
       BuiltInDefaultOptions(), true, false},
      {"integer value", [&](RegistryStore& u) { u.WriteInteger(kRegistryKey, "Options", 3); },
       BuiltInDefaultOptions(), true, false},
      {"short binary", [&](RegistryStore& u) { u.WriteBinary(kRegistryKey, "Options", other); },
       BuiltInDefaultOptions(), false, true},
      {"long binary",
       [&](RegistryStore& u) { u.WriteBinary(kRegistryKey, "Options", Packed(custom) + "xx"); },
       BuiltInDefaultOptions(), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegistryStore user = User();
    // Clears what the previous case stored. A leftover "From1.0" marker or old record would
    // otherwise decide the outcome of this one.
    user.DeleteKey("Software");
    c.store(user);
    // Kept for the cases that must not be rewritten: their bytes have to be the same after
    // loading, including those of a wrong length.
    const auto before = user.ReadBinary(kRegistryKey, "Options");

    TMainSettings s;
    s.LoadUserSettings();
    EXPECT_EQ(s.DefaultOptions, c.expected);
    EXPECT_EQ(!s.Problems.empty(), c.problem);
    if (c.rewritten)
      EXPECT_EQ(user.ReadBinary(kRegistryKey, "Options"), Packed(c.expected));
    else
      EXPECT_EQ(user.ReadBinary(kRegistryKey, "Options"), before);

    // The next start reads what is there now.
    TMainSettings next;
    // After a migration this load finds the new binary record and not the old string, and must
    // arrive at the same options. A record of wrong length gives the defaults once more.
    next.LoadUserSettings();
    EXPECT_EQ(next.DefaultOptions, c.expected);
  }
}

TEST_F(SettingsTest, DamagedUserStoreGivesDefaultsAndStaysUntouched) {
  // Byte 3, counted from one, is the "b", where JSON requires a quoted name or a closing brace.
  // The message below quotes that position.
  const auto file = tmp.Write("registry/HKEY_CURRENT_USER.json", "{ broken");
  TMainSettings s = Start();
  // An assertion that ends the test, because front() on an empty list is undefined.
  ASSERT_EQ(s.Problems.size(), 1u);
  // Worded in the language of the moment it is shown, every part of it.
  const std::string name = "\"" + file.string() + "\"";
  SetActiveTranslationLanguage(kLanguageEnglish);
  EXPECT_EQ(s.Problems.front()(),
            "The registry file " + name + " is damaged (unterminated object at byte 3); it was left as it is.");
  SetActiveTranslationLanguage(kLanguageGerman);
  EXPECT_EQ(s.Problems.front()(),
            "Die Registry-Datei " + name + " ist beschädigt (nicht abgeschlossenes Objekt an Byte 3); sie wurde "
            "unverändert gelassen.");
  EXPECT_EQ(s.DefaultOptions, BuiltInDefaultOptions());
  EXPECT_EQ(GlobalOptions.UndoLevels, 100);
  // Both calls would save to the user root. With a damaged file they must leave it alone, or its
  // remaining content would be overwritten.
  s.WriteUserSettings();
  s.AddRecentFile("/a.vzk");
  EXPECT_EQ(qxtest::ReadAll(file), "{ broken");
}

TEST_F(SettingsTest, DamagedMachineStoreGivesDefaultsAndIsNotRewrittenAtFirstStart) {
  // This is well-formed JSON, but an array and not an object of keys, so it counts as damaged too.
  // The folders that a first start normally stores must not replace it.
  const auto file = tmp.Write("registry/HKEY_LOCAL_MACHINE.json", "[]");
  TMainSettings s = Start();
  ASSERT_EQ(s.Problems.size(), 1u);
  EXPECT_EQ(GlobalOptions.DocPath.string(), Slash("Frontplatten"));
  EXPECT_EQ(GlobalOptions.Pricekey, 1400);
  EXPECT_EQ(qxtest::ReadAll(file), "[]");
}

TEST_F(SettingsTest, ReadOnlyMachineStoreKeepsDefaultsSilently) {
  // Set before Start, because a first start would otherwise write the folders. As a local it ends
  // before the fixture's own setting of the same variable, so the two are undone in reverse order.
  ScopedEnv locked(platform::kRegistryReadOnlyVariable, std::string("1"));
  TMainSettings s = Start();
  EXPECT_TRUE(s.Problems.empty());
  // Read-only mode is not treated as an error: no problem is reported, the defaults apply, and the
  // file is not even created. The explicit WritePricekey below is held to the same rule.
  EXPECT_FALSE(std::filesystem::exists(Machine().FileName()));
  EXPECT_EQ(GlobalOptions.DocPath.string(), Slash("Frontplatten"));
  GlobalOptions.Pricekey = 1600;
  s.WritePricekey();
  EXPECT_FALSE(std::filesystem::exists(Machine().FileName()));
}

TEST_F(SettingsTest, RefreshPathsAddsSeparatorsAndReportsFontChange) {
  TMainSettings s;
  s.LoadMachineSettings(install);
  // Only the machine settings were loaded, so the starting point for the font comparison is set by
  // hand.
  s.LastFontPath = GlobalOptions.FontPath;
  GlobalOptions.LibPath = tmp / "lib";
  // The changed library folder gets its separator, but the result stays false because it speaks of
  // the font folder alone.
  EXPECT_FALSE(s.RefreshPaths());
  EXPECT_EQ(GlobalOptions.LibPath.string(), (tmp / "lib").string() + "/");
  GlobalOptions.FontPath = tmp / "fonts";
  // Reports the new font folder once. The call also stores it in LastFontPath, which is why the
  // next call returns false.
  EXPECT_TRUE(s.RefreshPaths());
  EXPECT_EQ(s.LastFontPath.string(), (tmp / "fonts").string() + "/");
  EXPECT_FALSE(s.RefreshPaths());
}

TEST_F(SettingsTest, RecentFileList) {
  TMainSettings s;
  int changes = 0;
  s.OnRecentFilesChanged = [&] { ++changes; };
  // The list holds five entries, newest first, so the sixth file pushes out f1. The change
  // callback runs for each of the six additions.
  for (int i = 1; i <= 6; ++i) s.AddRecentFile("/p/f" + std::to_string(i) + ".vzk");
  EXPECT_EQ(changes, 6);
  EXPECT_EQ(s.RecentFiles,
            (std::vector<std::string>{"/p/f6.vzk", "/p/f5.vzk", "/p/f4.vzk", "/p/f3.vzk", "/p/f2.vzk"}));
  // Names are compared without regard to case. The entry f3 moves to the front in its new
  // spelling, the others keep their order, and the list stays at five.
  s.AddRecentFile("/P/F3.VZK");
  EXPECT_EQ(s.RecentFiles,
            (std::vector<std::string>{"/P/F3.VZK", "/p/f6.vzk", "/p/f5.vzk", "/p/f4.vzk", "/p/f2.vzk"}));
  EXPECT_EQ(User().ReadText(kRecentFileListKey, "File1"), "/P/F3.VZK");
  EXPECT_EQ(User().ReadText(kRecentFileListKey, "File5"), "/p/f2.vzk");

  // Removal ignores case as well. Of five entries three remain, and they move up in the registry,
  // so the values File4 and File5 have to be deleted there or the old entries would return at the
  // next start.
  s.RemoveRecentFile("/p/F6.vzk");
  s.RemoveRecentFile("/p/f2.vzk");
  EXPECT_EQ(s.RecentFiles.size(), 3u);
  EXPECT_EQ(User().ReadText(kRecentFileListKey, "File3"), "/p/f4.vzk");
  EXPECT_EQ(User().ValueType(kRecentFileListKey, "File4"), RegistryType::None);

  // Read back at the next start; empty entries are skipped.
  User().WriteText(kRecentFileListKey, "File4", "");
  // The registry now holds three files, an empty File4 and this File5. Loading must pass over the
  // gap and go on, which gives four entries.
  User().WriteText(kRecentFileListKey, "File5", "/q/last.vzk");
  TMainSettings next;
  next.LoadUserSettings();
  EXPECT_EQ(next.RecentFiles,
            (std::vector<std::string>{"/P/F3.VZK", "/p/f5.vzk", "/p/f4.vzk", "/q/last.vzk"}));
}

TEST_F(SettingsTest, RecentMenuCaptionsShortenOnlyTheCurrentFolder) {
  TMainSettings s;
  // One file lies in the current folder, one in a folder whose name merely begins the same way,
  // and one in a folder that differs in case. Only the first is shortened, so the whole folder
  // name is compared and case counts, unlike in the search for duplicates in the list.
  s.RecentFiles = {"/home/a/docs/front.vzk", "/home/a/docs2/back.vzk", "/home/a/DOCS/x.vzk"};
  EXPECT_EQ(s.RecentMenuCaptions("/home/a/docs"),
            (std::vector<std::string>{"&1 front.vzk", "&2 /home/a/docs2/back.vzk", "&3 /home/a/DOCS/x.vzk"}));
  // A "&" of a name is doubled, so that it shows as it is and marks no key.
  s.RecentFiles = {"/home/a/docs/Tom&Jerry.vzk", "/k/M\xc3\xbcller & S\xc3\xb6hne/&&.vzk"};
  EXPECT_EQ(s.RecentMenuCaptions("/home/a/docs"),
            (std::vector<std::string>{"&1 Tom&&Jerry.vzk", "&2 /k/M\xc3\xbcller && S\xc3\xb6hne/&&&&.vzk"}));
}

TEST_F(SettingsTest, AfterOptionsDialog) {
  TMainSettings s = Start();
  // The value must be absent, so that finding none after the first OK shows that nothing was
  // written.
  Machine().DeleteValue(kRegistryKey, "Pricekey");

  // A document priced with an old key: OK without touching the key changes nothing.
  TMainSettings::TOptionsDialogOutcome outcome;
  outcome.Ok = true;
  outcome.Before = GlobalOptions;
  // The two document keys are compared with each other, not with the program's 1400. Otherwise an
  // untouched 1300 would count as a choice and replace the program's key.
  outcome.PriceKeyBefore = 1300;
  outcome.PriceKeyAfter = 1300;
  s.AfterOptionsDialog(outcome);
  EXPECT_EQ(GlobalOptions.Pricekey, 1400);
  EXPECT_EQ(Machine().ValueType(kRegistryKey, "Pricekey"), RegistryType::None);

  // The user picks another key: it becomes the program's key and reaches the machine root.
  outcome.PriceKeyAfter = 1500;
  s.AfterOptionsDialog(outcome);
  EXPECT_EQ(GlobalOptions.Pricekey, 1500);
  EXPECT_EQ(Machine().ReadInteger(kRegistryKey, "Pricekey"), 1500);

  // Language and a folder changed: user values and folders written, language switched.
  outcome = {};
  outcome.Ok = true;
  // Taken before the edits below, because the changes are found by comparing GlobalOptions with
  // this copy.
  outcome.Before = GlobalOptions;
  GlobalOptions.Language = 1;
  GlobalOptions.FontPath = tmp / "fonts";
  s.DefaultOptions.GridX = 250;
  EXPECT_TRUE(s.AfterOptionsDialog(outcome));
  EXPECT_EQ(CurrentLanguage, 1);
  EXPECT_EQ(DataLanguage, 1);
  EXPECT_EQ(User().ReadInteger(kRegistryKey, "Language"), 1);
  TOptions stored;
  UnpackOptions(stored, TOptionsRecord::FromBytes(*User().ReadBinary(kRegistryKey, "Options")));
  EXPECT_EQ(stored.GridX, 250);
  // The folder was set without a separator. It is added before the path is stored.
  EXPECT_EQ(Machine().ReadText(kRegistryKey, "FontPath"), (tmp / "fonts").string() + "/");

  // Cancel writes nothing but still follows the language back.
  outcome = {};
  // Ok stays unset after the reset, which stands for Cancel. The language goes back to 0 in the
  // running program, while the undo levels of 3 do not reach the registry, where 100 remains.
  outcome.Before = GlobalOptions;
  GlobalOptions.Language = 0;
  GlobalOptions.UndoLevels = 3;
  s.AfterOptionsDialog(outcome);
  EXPECT_EQ(CurrentLanguage, 0);
  EXPECT_EQ(User().ReadInteger(kRegistryKey, "UndoLevels"), 100);
}

// The result says whether something was written, and the steps build on each other: each one
// damages or replaces a part of the registration left by the step before. The test then checks
// whether the next call notices.
TEST_F(SettingsTest, FileTypeRegistration) {
  const auto xdg = tmp / "xdg";
  const auto desktop = xdg / "applications" / kDesktopEntryName;
  const auto package = xdg / "mime" / "packages" / kMimePackageName;
  TDeferredText error;

  // Missing: written, with the program quoted for the desktop.
  EXPECT_TRUE(RegisterDocumentFileType("/opt/my apps/Quellix", xdg, false, error)) << (error ? error() : "");
  EXPECT_TRUE(DocumentFileTypeRegistered(xdg));
  const std::string entry = qxtest::ReadAll(desktop);
  EXPECT_NE(entry.find("Exec=\"/opt/my apps/Quellix\" %f\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("MimeType=application/x-quellix-datei;\n"), std::string::npos);
  const std::string written = qxtest::ReadAll(package);
  EXPECT_NE(written.find("<glob pattern=\"*.vzk\"/>"), std::string::npos);
  // The type is named in both languages: file dialogs show it in the program's.
  EXPECT_NE(written.find("<comment>Frontpanel</comment>"), std::string::npos) << written;
  EXPECT_NE(written.find("<comment xml:lang=\"de\">Frontplatte</comment>"), std::string::npos) << written;

  // Registered to our type with another program: left alone.
  EXPECT_FALSE(RegisterDocumentFileType("/elsewhere/Quellix", xdg, false, error));
  EXPECT_EQ(qxtest::ReadAll(desktop), entry);

  // ".vzk" taken by another type: registered anew.
  tmp.Write("xdg/mime/packages/quellix-datei.xml",
            "<?xml version=\"1.0\"?><mime-info><mime-type type=\"text/plain\">"
            "<glob pattern=\"*.vzk\"/></mime-type></mime-info>");
  EXPECT_TRUE(RegisterDocumentFileType("/elsewhere/Quellix", xdg, false, error));
  EXPECT_TRUE(DocumentFileTypeRegistered(xdg));
  EXPECT_NE(qxtest::ReadAll(desktop).find("Exec=\"/elsewhere/Quellix\" %f"), std::string::npos);

  // A package of an earlier version, which named the type in German only: written anew.
  tmp.Write("xdg/mime/packages/quellix-datei.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
            "  <mime-type type=\"application/x-quellix-datei\">\n    <comment>Frontplatte</comment>\n"
            "    <glob pattern=\"*.vzk\"/>\n  </mime-type>\n</mime-info>\n");
  // Type and pattern are right here, and only the English name is absent. That is enough to count
  // as not registered.
  EXPECT_FALSE(DocumentFileTypeRegistered(xdg));
  EXPECT_TRUE(RegisterDocumentFileType("/elsewhere/Quellix", xdg, false, error));
  // The result equals the first package although another program registered it, because the
  // package does not contain the program's path.
  EXPECT_EQ(qxtest::ReadAll(package), written);

  // Desktop entry deleted: written again.
  std::filesystem::remove(desktop);
  EXPECT_TRUE(RegisterDocumentFileType("/elsewhere/Quellix", xdg, false, error));
  EXPECT_TRUE(std::filesystem::exists(desktop));
}

}  // namespace
