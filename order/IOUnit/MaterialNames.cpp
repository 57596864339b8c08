#include "order/IOUnit/MaterialNames.h"

#include "order/Meklib/OrderServices.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"

std::optional<TMaterialNames> FindMaterialNames(const platform::IniFile& ini,
                                                int32_t materialNumber, int32_t colourNumber,
                                                int languageIndex) {
  const bool english = languageIndex == 1;
  for (const std::string& section : ini.ReadSections()) {
    if (ini.ReadInteger(section, "Nummer", -1) != materialNumber) continue;
    TMaterialNames names;
    names.ShortName = ini.ReadString(section, english ? "NameKurzGB" : "NameKurz", "Kein Kurzname");
    names.ColourName = ini.ReadString(
        section, (english ? "NameGB" : "Name") + std::to_string(colourNumber), "F.u.");
    return names;
  }
  return std::nullopt;
}

platform::IniFile OpenMaterialIni() {
  const std::filesystem::path& folder = OrderSettings().ConfPath;
  if (folder.empty()) return {};
  auto file = platform::FindFileNoCase(folder, "Material.ini");
  if (!file) return {};
  return platform::IniFile(*file);
}
