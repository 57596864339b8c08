/*
 * Moves the program's settings between the registry store, GlobalOptions and the members of
 * TMainSettings. LoadAtStart runs the loading steps in an order in which later ones use what
 * earlier ones found: the folders and recent files must be known before the site code is read,
 * leftovers are removed and the document folder is entered. The writers take the values as they
 * stand in memory at the call. Registry errors are caught in the step that meets them and, with
 * few exceptions, added to Problems, so the other steps still run.
 */
#include "designer/Settings/Settings.h"

#include <QString>

#include <algorithm>
#include <string_view>
#include <utility>

#include "designer/Settings/FileTypeRegistration.h"
#include "designer/Sprachen/Sprachen.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/site.h"
#include "platform/core/tempfiles.h"
#include "platform/core/text.h"
#include "platform/qt/Registry.h"
#include "platform/qt/WriteFailures.h"

using platform::RegistryData;
using platform::RegistryError;
using platform::RegistryRoot;
using platform::RegistryStore;
using platform::RegistryType;
using platform::WithTrailingSeparator;

namespace {

// Ties a registry value name to its member of TGlobalOptions, so that loading, separators,
// comparing and writing can loop over the same table.
struct FolderValue {
  const char* Name;
  std::filesystem::path TGlobalOptions::*Member;
  const char* Below;  // default: the installation folder + this
};

// A folder added here is loaded, stored and compared without further code. An empty Below makes
// the installation folder itself the default. ProgramPath is not in the table and so is never
// written to the registry.
constexpr FolderValue kFolders[] = {
    {"DocPath", &TGlobalOptions::DocPath, "Frontplatten"},
    {"MacroPath", &TGlobalOptions::MacroPath, "Makros"},
    {"ConfPath", &TGlobalOptions::ConfPath, ""},
    {"LibPath", &TGlobalOptions::LibPath, "QXLib"},
    {"FontPath", &TGlobalOptions::FontPath, "Font"},
    {"SpecialPath", &TGlobalOptions::SpecialPath, "System"},
};

const TTranslation& SettingsTexts() {
  static const TTranslation texts("Settings", {
      {"OptionsSize", "Die gespeicherten Standardoptionen haben %1 statt %2 Bytes; es gelten die eingebauten Vorgaben.",
       "The stored default options have %1 bytes instead of %2; the built-in defaults are used."},
      {"NoDocumentFolder", "Der Ordner der Frontplatten \"%1\" kann nicht geöffnet werden: %2",
       "Cannot enter the documents folder \"%1\": %2"},
  });
  return texts;
}

// `key`'s text in the active language (English where it has none) with %1 and %2 filled in.
std::string SettingsText(const char* key, const std::string& first, const std::string& second) {
  const std::string text = SettingsTexts().GetTextOrEnglish(key);
  // Both texts go in with one arg call, so a folder name that contains "%2" is shown as it is.
  return QString::fromStdString(text).arg(QString::fromStdString(first), QString::fromStdString(second)).toStdString();
}

// A registry error, told in the language of the moment it is shown.
TDeferredText Told(const RegistryError& error) {
  // The exception is gone when the text is asked for, so its facts are copied into the callable.
  return [facts = error.Facts()] { return platform::RegistryErrorText(facts); };
}

}  // namespace

void TMainSettings::Problem(TDeferredText text) { Problems.push_back(std::move(text)); }

void TMainSettings::LoadAtStart(const std::filesystem::path& installFolder,
                                const std::filesystem::path& executableFolder,
                                const std::filesystem::path& programFile) {
  LoadUserSettings();
  LoadMachineSettings(installFolder);
  // From here on GlobalOptions holds its loaded values. LastFontPath must be set before
  // RefreshPaths compares with it; the result of that call is not needed, as the caller builds the
  // font list after the start in any case.
  DataLanguage = GlobalOptions.Language;
  LastFontPath = GlobalOptions.FontPath;
  FindOrderTool(executableFolder);
  RefreshPaths();
  ReadSiteCode();
  // Needs RecentFiles and the final folders, whose places it searches.
  RemoveInterruptedSaves();
  LeftBackups = platform::TakeLeftBackups();
  EnterDocumentFolder();
  RegisterFileType(programFile);
}

void TMainSettings::LoadUserSettings() {
  DefaultOptions = TOptions{};
  GlobalOptions.UndoLevels = kDefaultUndoLevels;
  GlobalOptions.Language = 0;
  RecentFiles.clear();

  RegistryStore user(RegistryRoot::CurrentUser);
  RegistryData data;
  try {
    data = user.Load();
  } catch (const RegistryError& e) {
    Problem(Told(e));
    DefaultOptions = BuiltInDefaultOptions();
    return;  // defaults everywhere; the damaged file is left for the user to look at
  }

  // Stays true only when no binary "Options" value exists; the defaults or the migrated options
  // are then stored at the end. A binary value of the wrong size is left untouched, although the
  // defaults apply in memory.
  bool writeBack = true;
  if (data.ValueType(kRegistryKey, "Options") == RegistryType::Binary) {
    writeBack = false;
    const std::string bytes = *data.ReadBinary(kRegistryKey, "Options");
    if (bytes.size() == TOptionsRecord::Size) {
      UnpackOptions(DefaultOptions, TOptionsRecord::FromBytes(bytes));
    } else {
      // Not a record of ours: start with the defaults and keep the value until the user saves
      // new default options.
      DefaultOptions = BuiltInDefaultOptions();
      Problem([size = bytes.size()] {
        return SettingsText("OptionsSize", std::to_string(size), std::to_string(TOptionsRecord::Size));
      });
    }
  } else {
    DefaultOptions = BuiltInDefaultOptions();
    // A text value "Options" together with the "From1.0" mark in "DocPath" asks for migration: the
    // options of the old key replace the defaults when their record has the right size. The price
    // key is set to the default afterwards, whatever the old record held.
    if (data.ValueType(kRegistryKey, "Options") == RegistryType::Text &&
        data.ReadText(kRegistryKey, "DocPath") == "From1.0") {
      const auto old = data.ReadBinary(kRegistryKeyOld, "Options");
      if (old && old->size() == TOptionsRecord::Size)
        UnpackOptions(DefaultOptions, TOptionsRecord::FromBytes(*old));
      DefaultOptions.PriceKey = kDefaultPricekey;
    }
  }

  GlobalOptions.UndoLevels = data.ReadInteger(kRegistryKey, "UndoLevels").value_or(kDefaultUndoLevels);
  GlobalOptions.Language = data.ReadInteger(kRegistryKey, "Language").value_or(0);

  // Gaps are skipped: with only File1 and File3 stored, the list has two entries, and the next
  // write numbers them File1 and File2.
  for (int n = 1; n <= kMaxRecentFiles; ++n) {
    const auto entry = data.ReadText(kRecentFileListKey, "File" + std::to_string(n));
    if (entry && !entry->empty()) RecentFiles.push_back(*entry);
  }

  if (writeBack) {
    TOptionsRecord record;
    PackOptions(DefaultOptions, record);
    try {
      // Only "Options" is written here; undo depth and language keep falling back to their
      // defaults until WriteUserSettings stores them.
      user.WriteBinary(kRegistryKey, "Options", record.View());
    } catch (const RegistryError& e) {
      Problem(Told(e));
    }
  }
}

void TMainSettings::LoadMachineSettings(const std::filesystem::path& installFolder) {
  GlobalOptions.ProgramPath = WithTrailingSeparator(installFolder);
  // Defaults go in before the registry is read, so that a store that cannot be loaded still leaves
  // usable folders.
  for (const auto& f : kFolders)
    GlobalOptions.*f.Member = WithTrailingSeparator(GlobalOptions.ProgramPath / f.Below);
  GlobalOptions.Pricekey = kDefaultPricekey;
  GlobalOptions.Admin = 0;

  RegistryData data;
  try {
    data = RegistryStore(RegistryRoot::LocalMachine).Load();
  } catch (const RegistryError& e) {
    Problem(Told(e));
    return;
  }
  for (const auto& f : kFolders) {
    // An empty folder would make every file relative to wherever the program happens to run.
    const auto value = data.ReadText(kRegistryKey, f.Name);
    if (value && !value->empty()) GlobalOptions.*f.Member = *value;
  }
  // Absent values give the default price key and access level 0. As Admin is cut to a signed byte,
  // a stored 255 becomes -1 and 256 becomes 0.
  GlobalOptions.Pricekey = data.ReadInteger(kRegistryKey, "Pricekey").value_or(kDefaultPricekey);
  // Only the low byte counts, as a signed number.
  GlobalOptions.Admin = static_cast<int8_t>(
      static_cast<uint8_t>(data.ReadInteger(kRegistryKey, "Admin").value_or(0) & 0xFF));
}

void TMainSettings::FindOrderTool(const std::filesystem::path& executableFolder) {
  std::error_code ec;
  const auto tool = executableFolder / kOrderToolName;
  // The error code keeps a missing or unreadable file from throwing; an empty OrderToolPath stands
  // for no tool.
  OrderToolPath = std::filesystem::is_regular_file(tool, ec) ? tool : std::filesystem::path();
}

bool TMainSettings::RefreshPaths() {
  for (const auto& f : kFolders)
    GlobalOptions.*f.Member = WithTrailingSeparator(GlobalOptions.*f.Member);
  // Compared as text and after the separators were added, so a folder entered without its last
  // separator does not count as a new font folder when the rest is the same.
  const bool changed = GlobalOptions.FontPath.native() != LastFontPath.native();
  LastFontPath = GlobalOptions.FontPath;
  return changed;
}

void TMainSettings::ReadSiteCode() {
  const auto file = platform::FindFileNoCase(GlobalOptions.ConfPath, "vuvorov.ini");
  // Without the file an empty IniFile is asked, which leads to the same default as a missing
  // entry.
  const platform::IniFile ini = file ? platform::IniFile(*file) : platform::IniFile();
  platform::SetSiteCode(ini.ReadString("misc", "Standort", "DE01"));
}

bool TMainSettings::EnterDocumentFolder() {
  std::error_code ec;
  std::filesystem::current_path(GlobalOptions.DocPath, ec);
  if (ec) {
    // The folder and error number are copied, since DocPath may have changed by the time the
    // message is shown.
    Problem([folder = GlobalOptions.DocPath.string(), error = ec.value()] {
      return SettingsText("NoDocumentFolder", folder, SystemErrorText(error));
    });
    return false;
  }
  return true;
}

void TMainSettings::RemoveInterruptedSaves() const {
  std::vector<std::filesystem::path> folders = {
      platform::RegistryFile(RegistryRoot::CurrentUser).parent_path(),
      platform::RegistryFile(RegistryRoot::LocalMachine).parent_path(), GlobalOptions.DocPath,
      GlobalOptions.MacroPath};
  for (const std::string& file : RecentFiles) folders.push_back(std::filesystem::path(file).parent_path());
  // Sorting brings equal folders together, which unique needs, as it removes neighbours only. A
  // recent file without a folder part yields an empty path, skipped below.
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  for (const auto& folder : folders)
    if (!folder.empty()) platform::RemoveLeftTemporariesIn(folder);
}

void TMainSettings::RegisterFileType(const std::filesystem::path& programFile) {
  TDeferredText error;
  RegisterDocumentFileType(programFile, UserDataHome(), UpdateDesktopDatabases, error);
  // The returned bool does not tell failure from nothing to do, so `error` decides.
  if (error) Problem(std::move(error));

  // First start: the folders in use reach the machine root.
  RegistryStore machine(RegistryRoot::LocalMachine);
  try {
    // WritePaths stores "DocPath" too, so once it succeeds this branch is not taken again. At the
    // start it runs after RefreshPaths, and the stored folders have their separators.
    if (machine.Load().ValueType(kRegistryKey, "DocPath") == RegistryType::None) WritePaths();
  } catch (const RegistryError&) {
    // Already reported when the machine values were read; the file is left alone.
  }
}

void TMainSettings::WritePaths() {
  RegistryStore machine(RegistryRoot::LocalMachine);
  if (machine.ReadOnly()) return;
  try {
    machine.Change([](RegistryData& d) {
      for (const auto& f : kFolders) d.WriteText(kRegistryKey, f.Name, (GlobalOptions.*f.Member).string());
    });
  } catch (const RegistryError& e) {
    Problem(Told(e));
  }
}

void TMainSettings::WriteUserSettings() {
  TOptionsRecord record;
  // Takes DefaultOptions as they are now: a caller that wants new defaults saved must put them
  // there first.
  PackOptions(DefaultOptions, record);
  try {
    RegistryStore(RegistryRoot::CurrentUser).Change([&](RegistryData& d) {
      d.WriteBinary(kRegistryKey, "Options", record.View());
      d.WriteInteger(kRegistryKey, "UndoLevels", GlobalOptions.UndoLevels);
      d.WriteInteger(kRegistryKey, "Language", GlobalOptions.Language);
    });
  } catch (const RegistryError& e) {
    Problem(Told(e));
  }
}

void TMainSettings::WritePricekey() {
  RegistryStore machine(RegistryRoot::LocalMachine);
  if (machine.ReadOnly()) return;
  try {
    machine.WriteInteger(kRegistryKey, "Pricekey", GlobalOptions.Pricekey);
  } catch (const RegistryError& e) {
    Problem(Told(e));
  }
}

void TMainSettings::AddRecentFile(const std::string& path) {
  // A known file moves to the front instead of appearing twice, in the spelling just given: A, B,
  // C with "b" added becomes b, A, C. A sixth file pushes out the oldest.
  std::erase_if(RecentFiles, [&](const std::string& e) { return platform::EqualsNoCaseUtf8(e, path); });
  RecentFiles.insert(RecentFiles.begin(), path);
  if (RecentFiles.size() > static_cast<size_t>(kMaxRecentFiles)) RecentFiles.resize(kMaxRecentFiles);
  WriteRecentFiles();
  if (OnRecentFilesChanged) OnRecentFilesChanged();
}

void TMainSettings::RemoveRecentFile(const std::string& path) {
  std::erase_if(RecentFiles, [&](const std::string& e) { return platform::EqualsNoCaseUtf8(e, path); });
  WriteRecentFiles();
  if (OnRecentFilesChanged) OnRecentFilesChanged();
}

void TMainSettings::WriteRecentFiles() {
  try {
    RegistryStore(RegistryRoot::CurrentUser).Change([&](RegistryData& d) {
      d.CreateKey(kRecentFileListKey);
      // Walks through all five names, not just the used ones: with three files, File4 and File5
      // are deleted, or a removed entry would come back at the next start.
      for (int n = 1; n <= kMaxRecentFiles; ++n) {
        const std::string name = "File" + std::to_string(n);
        if (static_cast<size_t>(n) <= RecentFiles.size())
          d.WriteText(kRecentFileListKey, name, RecentFiles[n - 1]);
        else
          d.DeleteValue(kRecentFileListKey, name);
      }
    });
  } catch (const RegistryError& e) {
    Problem(Told(e));
  }
}

std::vector<std::string> TMainSettings::RecentMenuCaptions(const std::string& currentDir) const {
  std::string prefix = currentDir;
  // The closing slash keeps "/docs" from matching "/docs2/a.vzk". With "/docs", the first entry
  // "/docs/a.vzk" gives "&1 a.vzk", and a file in a subfolder keeps that part as "sub/a.vzk". The
  // number after "&" is the entry's shortcut key.
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  std::vector<std::string> captions;
  for (size_t i = 0; i < RecentFiles.size(); ++i) {
    std::string text = RecentFiles[i];
    if (text.starts_with(prefix)) text.erase(0, prefix.size());
    captions.push_back("&" + std::to_string(i + 1) + " " + platform::MenuText(text));
  }
  return captions;
}

bool TMainSettings::AfterOptionsDialog(const TOptionsDialogOutcome& outcome) {
  bool fontChanged = false;
  if (outcome.Ok) {
    // GlobalOptions already holds the dialog's values here, so outcome.Before is the only record
    // of the old ones.
    if (outcome.SetAsDefault || GlobalOptions.UndoLevels != outcome.Before.UndoLevels ||
        GlobalOptions.Language != outcome.Before.Language)
      WriteUserSettings();
    bool folderChanged = false;
    for (const auto& f : kFolders)
      folderChanged |= (GlobalOptions.*f.Member).native() != (outcome.Before.*f.Member).native();
    if (folderChanged) {
      // Separators are added before WritePaths stores the folders. The font folder can only be
      // reported as changed from here, when at least one folder differs.
      fontChanged = RefreshPaths();
      WritePaths();
    }
    // Only a price key the user changed in the dialog becomes the program's price key: a
    // document priced with an older key must not turn the machine-wide key back.
    if (outcome.PriceKeyAfter != outcome.PriceKeyBefore &&
        outcome.PriceKeyAfter != GlobalOptions.Pricekey) {
      // For example, a document opened and closed with 1300 leaves a program key of 1400 alone,
      // while a change from 1300 to 1500 is taken over and written.
      GlobalOptions.Pricekey = outcome.PriceKeyAfter;
      WritePricekey();
    }
  }
  // The names from data files first: what the switch's listeners show takes them.
  DataLanguage = GlobalOptions.Language;
  // Outside the Ok branch, so after Cancel too the shown language is brought in line with
  // GlobalOptions.
  if (GlobalOptions.Language != CurrentLanguage) SwitchLanguage(GlobalOptions.Language);
  return fontChanged;
}
