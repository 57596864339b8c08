#pragma once
// Settings of the design program: what the main window loads at start and writes back.
//
// User values (default options, undo depth, language, recent files) live in the user root of
// the registry store, folders, price key and access level in the machine root, all under
// kRegistryKey. The folders, undo depth, language, price key and access level go into
// GlobalOptions; the site code, ordering-tool path and data language into their globals
// (panel/files/PanelServices.h); the default options and the recent-file list stay here.
//
// Folders are held with a trailing separator. ProgramPath is the installation folder
// (platform::InstallationFolder): the defaults of every folder lie below it.
//
// Registry trouble never stops the start: a damaged store, or a write that fails, leaves the
// values at their defaults (nothing is overwritten) and adds a message to Problems, which the
// main window shows. The messages are worded when they are shown, so that each is told whole
// in the language of the program then (the start reads the language with the settings). A machine root that may not be written is skipped silently, as for a
// user without rights there.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "exchange/RegistryKeys.h"
#include "panel/files/OptionsRecord.h"
#include "panel/files/PanelServices.h"
#include "platform/core/safefile.h"
#include "platform/qt/Translation.h"

inline constexpr const char* kRegistryKeyOld = "Software\\Brekkel Tomvald\\Quellix\\1.0";
inline constexpr int kMaxRecentFiles = 5;
inline constexpr int32_t kDefaultUndoLevels = 100;
inline constexpr int32_t kDefaultPricekey = 1400;
inline constexpr const char* kOrderToolName = "Vuvorov";

class TMainSettings {
 public:
  TOptions DefaultOptions;               // copied into every new document
  std::vector<std::string> RecentFiles;  // most recent first, at most five (UTF-8 paths)
  std::filesystem::path LastFontPath;    // FontPath the SHX font list was last built for
  std::vector<TDeferredText> Problems;   // registry and file trouble met so far, for the user
  // Writes in place that a process ended before they were done, found at the start.
  std::vector<platform::LeftBackup> LeftBackups;
  // Called after the recent-file list changed (the main window rebuilds its menu there).
  std::function<void()> OnRecentFilesChanged;
  // Whether registering the file type runs the desktop's database tools afterwards.
  bool UpdateDesktopDatabases = true;

  // The settings steps of the start, in order: user values and recent files, machine values,
  // data language, ordering tool, RefreshPaths, site code, current directory, file type.
  // `executableFolder` holds the programs; `programFile` is the design program itself. The
  // caller builds the SHX font list for FontPath afterwards.
  void LoadAtStart(const std::filesystem::path& installFolder,
                   const std::filesystem::path& executableFolder,
                   const std::filesystem::path& programFile);

  // Single steps, for callers that interleave their own work.
  void LoadUserSettings();  // "Options" (with the migration), UndoLevels, Language, recent files
  void LoadMachineSettings(const std::filesystem::path& installFolder);  // folders, Pricekey, Admin
  void FindOrderTool(const std::filesystem::path& executableFolder);
  // Trailing separators on every folder; true when FontPath differs from LastFontPath (the font
  // list must be built anew), and LastFontPath := FontPath.
  bool RefreshPaths();
  void ReadSiteCode();          // ConfPath vuvorov.ini [misc] Standort, default "DE01"
  bool EnterDocumentFolder();   // current directory := DocPath
  // Removes what killed saves left in the folders this program writes: both settings roots,
  // DocPath, MacroPath and the folders of the recent files (platform/core/tempfiles.h).
  void RemoveInterruptedSaves() const;
  // The desktop registration of ".vzk" (into UserDataHome()) and, at first start (no "DocPath"
  // in the machine root), WritePaths.
  void RegisterFileType(const std::filesystem::path& programFile);

  // Writers.
  void WritePaths();         // the six folders to the machine root
  void WriteUserSettings();  // "Options", "UndoLevels", "Language" to the user root
  void WritePricekey();      // "Pricekey" to the machine root

  // Recent files.
  void AddRecentFile(const std::string& path);
  void RemoveRecentFile(const std::string& path);
  void WriteRecentFiles();
  // Menu captions "&1 name" ...; entries directly in `currentDir` lose that folder.
  std::vector<std::string> RecentMenuCaptions(const std::string& currentDir) const;

  // What happens after the options dialog closed. `before` is GlobalOptions as it was when the
  // dialog opened; the price keys are those of the edited options when it opened and closed.
  struct TOptionsDialogOutcome {
    bool Ok = false;
    bool SetAsDefault = false;  // the dialog's "as default" check box
    TGlobalOptions Before;
    int32_t PriceKeyBefore = 0;
    int32_t PriceKeyAfter = 0;
  };
  // Writes what changed, switches the language when needed and sets DataLanguage. Returns true
  // when the font folder changed.
  bool AfterOptionsDialog(const TOptionsDialogOutcome& outcome);

 private:
  void Problem(TDeferredText text);
};
