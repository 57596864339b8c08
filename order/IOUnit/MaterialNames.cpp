/*
 * Finds the names shown for a material and its colour in Material.ini, in German or English. The
 * single search and the table both settle on the first section whose "Nummer" matches and read the
 * texts through one helper, so they give the same answer; the table just replaces the walk over
 * the sections with a map lookup. The table refers to the caller's reader, which must outlive it.
 */
#include "order/IOUnit/MaterialNames.h"

#include "order/Meklib/OrderServices.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"

namespace {

// Colour 3 reads "Name3", or "NameGB3" in English; a missing key gives the same German default in
// both languages.
TMaterialNames NamesIn(const platform::IniFile& ini, const std::string& section, int32_t colourNumber,
                       bool english) {
  TMaterialNames names;
  names.ShortName = ini.ReadString(section, english ? "NameKurzGB" : "NameKurz", "Kein Kurzname");
  names.ColourName = ini.ReadString(section, (english ? "NameGB" : "Name") + std::to_string(colourNumber), "F.u.");
  return names;
}

}  // namespace

std::optional<TMaterialNames> FindMaterialNames(const platform::IniFile& ini,
                                                int32_t materialNumber, int32_t colourNumber,
                                                int languageIndex) {
  for (const std::string& section : ini.ReadSections())
    if (ini.ReadInteger(section, "Nummer", -1) == materialNumber)
      return NamesIn(ini, section, colourNumber, languageIndex == 1);
  return std::nullopt;
}

// emplace leaves a number that is already in the map alone.
TMaterialNameTable::TMaterialNameTable(const platform::IniFile& ini, int languageIndex)
    : ini_(ini), english_(languageIndex == 1) {
  // The first section of a number counts, as in FindMaterialNames.
  for (const std::string& section : ini.ReadSections())
    sections_.emplace(ini.ReadInteger(section, "Nummer", -1), section);
}

std::optional<TMaterialNames> TMaterialNameTable::Find(int32_t materialNumber, int32_t colourNumber) const {
  const auto it = sections_.find(materialNumber);
  if (it == sections_.end()) return std::nullopt;
  return NamesIn(ini_, it->second, colourNumber, english_);
}

platform::IniFile OpenMaterialIni() {
  const std::filesystem::path& folder = OrderSettings().ConfPath;
  if (folder.empty()) return {};
  auto file = platform::FindFileNoCase(folder, "Material.ini");
  if (!file) return {};
  return platform::IniFile(*file);
}
