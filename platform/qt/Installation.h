#pragma once
// Where the installation lives: the folder that holds the configuration files, fonts, libraries,
// macros and the machine-wide registry store. Both programs resolve it the same way:
//   1. the environment variable QX_INSTALL_DIR when it is set and not empty,
//   2. else the folder compiled in at build time (the source tree's data/ folder, the embedded
//      default installation).
// The executables themselves sit in the build's bin folder; they are not looked up here.
#include <filesystem>

namespace platform {

inline constexpr const char* kInstallDirVariable = "QX_INSTALL_DIR";

std::filesystem::path InstallationFolder();

}  // namespace platform
