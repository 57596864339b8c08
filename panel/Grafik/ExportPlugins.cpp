/*
 * Finds plug-in libraries on disk and asks each for its self-description through one entry,
 * without exporting anything. A path from ExportFolder can go to ListExportPlugins, and
 * ExportFilterEntry turns one of the resulting records into save dialog text.
 */
#include "panel/Grafik/ExportPlugins.h"

#include "panel/Grafik/ExportPlugin.h"
#include "platform/core/files.h"

std::filesystem::path ExportFolder(const std::filesystem::path& programPath) {
  if (auto found = platform::FindFileNoCase(programPath, "Export")) return *found;
  return programPath / "Export";
}

std::vector<TExportPluginInfo> ListExportPlugins(const std::filesystem::path& folder,
                                                 platform::SharedLibraryLoader& loader) {
  std::vector<TExportPluginInfo> plugins;
  const std::string pattern = std::string("*") + platform::kSharedLibrarySuffix;
  for (const std::filesystem::path& file : platform::ListFiles(folder, pattern)) {
    std::unique_ptr<platform::SharedLibrary> library = loader.Load(file, nullptr);
    if (!library) continue;
    auto getInfos = reinterpret_cast<TExportGetInfosProc>(library->Resolve(EXPORT_GETINFOS_NAME));
    if (!getInfos) continue;
    const TExportInfos* infos = getInfos();
    if (!infos) continue;
    TExportPluginInfo plugin;
    plugin.Path = file;
    // The strings are copied because they belong to the library, which `library` lets go at the
    // end of this pass. A null pointer leaves the field empty.
    if (infos->Extension) plugin.Extension = infos->Extension;
    if (infos->Description) plugin.Description = infos->Description;
    plugin.Resolution = infos->Resolution;
    plugins.push_back(std::move(plugin));
  }
  return plugins;
}

std::string ExportFilterEntry(const TExportPluginInfo& plugin) {
  // "Drawing" with ".dxf" gives "Drawing(*.dxf)|*.dxf".
  return plugin.Description + "(*" + plugin.Extension + ")|*" + plugin.Extension;
}
