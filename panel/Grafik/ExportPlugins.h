#pragma once
// The export plug-ins installed with the program: every shared library in the "Export"
// folder of the installation that has the entry _Export_GetInfos (see ExportPlugin.h).
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/library.h"

struct TExportPluginInfo {
  std::filesystem::path Path;  // the library
  std::string Extension;       // file name extension with its dot, as the plug-in gives it
  std::string Description;     // Windows-1252
  double Resolution = 0;       // µm per output step
};

// The "Export" folder under the program folder (the name is found without regard to case).
std::filesystem::path ExportFolder(const std::filesystem::path& programPath);

// The libraries of `folder` (names ending in the system's library suffix, sorted by name
// without case) that load and have _Export_GetInfos, with what that entry tells. Each is
// unloaded again before the next is looked at; one that cannot be loaded, lacks the entry or
// gives no description is skipped silently. An absent folder gives nothing.
std::vector<TExportPluginInfo> ListExportPlugins(const std::filesystem::path& folder,
                                                 platform::SharedLibraryLoader& loader);

// The save dialog's filter entry of a plug-in: description + "(*" + ext + ")|*" + ext.
std::string ExportFilterEntry(const TExportPluginInfo& plugin);
