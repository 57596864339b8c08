#pragma once
// The names of a panel's material and colour from Material.ini, as the order list shows
// them. The ordering tool reads nothing else of that file.
#include <cstdint>
#include <optional>
#include <map>
#include <string>

namespace platform {
class IniFile;
}

struct TMaterialNames {
  std::string ShortName;   // "NameKurz" ("NameKurzGB" in English), default "Kein Kurzname"
  std::string ColourName;  // "Name" + colour ("NameGB" + colour in English), default "F.u."
};

// The first section, in file order, whose integer "Nummer" (missing: -1) equals the
// material number; nothing when no section does. English texts for language index 1.
std::optional<TMaterialNames> FindMaterialNames(const platform::IniFile& materialIni,
                                                int32_t materialNumber, int32_t colourNumber,
                                                int languageIndex);

// The material texts of one Material.ini in one language, for many lines: the file's
// sections are walked once, when the table is made.
class TMaterialNameTable {
 public:
  TMaterialNameTable(const platform::IniFile& materialIni, int languageIndex);
  // As FindMaterialNames.
  std::optional<TMaterialNames> Find(int32_t materialNumber, int32_t colourNumber) const;

 private:
  const platform::IniFile& ini_;
  bool english_;
  std::map<int32_t, std::string> sections_;  // "Nummer" and the first section in file order
};

// Material.ini of the configuration folder (name matched without case); an empty reader
// when the folder has none.
platform::IniFile OpenMaterialIni();
