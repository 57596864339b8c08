#pragma once
// The design program's one settings object and the further globals read at start.
// The engine reads them (configuration folder, data language); the program's settings code
// fills them from the registry before any document exists.
#include <cstdint>
#include <filesystem>
#include <string>

struct TGlobalOptions {
  std::filesystem::path ProgramPath;  // the installation folder; folders end in a separator
  std::filesystem::path DocPath;      // documents; the current directory at start
  std::filesystem::path MacroPath;    // macro files
  std::filesystem::path ConfPath;     // configuration INI files
  std::filesystem::path LibPath;      // element libraries
  std::filesystem::path FontPath;     // SHX fonts
  std::filesystem::path SpecialPath;  // system-hole sets
  int32_t UndoLevels = 0;             // undo depth of every document window
  int32_t Language = 0;               // user interface: 0 German, 1 English
  int32_t Pricekey = 0;
  int8_t Admin = 0;                   // access level (signed low byte of the stored value)
};

inline TGlobalOptions GlobalOptions;

inline std::string SiteCode;                 // vuvorov.ini [misc] "Standort", default "DE01"
inline std::string SiteCountry;              // first two characters of SiteCode
inline std::filesystem::path OrderToolPath;  // the ordering tool beside the program, or empty
inline int32_t DataLanguage = 0;             // names from data files: 0 German, 1 English
inline int32_t CurrentLanguage = 0;          // language last given to SwitchLanguage
