/*
 * Reads the environment anew on each call and returns the folder without checking that it exists.
 */
#include "platform/qt/Installation.h"

#include <cstdlib>

#ifndef QX_DEFAULT_INSTALL_DIR
#define QX_DEFAULT_INSTALL_DIR "data"
#endif

namespace platform {

std::filesystem::path InstallationFolder() {
  if (const char* dir = std::getenv(kInstallDirVariable); dir && *dir) return dir;
  return QX_DEFAULT_INSTALL_DIR;
}

}  // namespace platform
