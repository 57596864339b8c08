#pragma once
// The names of a panel's material and colour from Material.ini, as the order list shows
// them. The ordering tool reads nothing else of that file.
#include <cstdint>
#include <optional>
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

// Material.ini of the configuration folder (name matched without case); an empty reader
// when the folder has none.
platform::IniFile OpenMaterialIni();
