#pragma once
// A private configuration folder for the table targets: GlobalOptions.ConfPath points at
// it, and each input is written there under the table's file name.
#include <string_view>

#include "fuzz/support/fuzz_target.h"
#include "panel/files/PanelServices.h"

namespace qxfuzz {

inline void PutConfigFile(std::string_view name, std::string_view bytes) {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path dir = FreshDir("conf");
    GlobalOptions.ConfPath = dir;
    GlobalOptions.ProgramPath = dir;
    return dir;
  }();
  WriteFile(folder / name, bytes);
}

}  // namespace qxfuzz
