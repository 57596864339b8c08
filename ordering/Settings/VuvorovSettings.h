#pragma once
// The user's proxy choice for the upload, one record for the whole run of the ordering
// tool, kept in the user's registry root under the subkey "Auftrag" of the shared key:
//   "ProxyHost"   text      (absent: empty)
//   "ProxyPort"   integer   (absent: 0, meaning no port given)
//   "ProxyEnable" integer   1 or 0; any non-zero value reads as on (absent: off)
// A value of another type than these reads as absent.
#include <cstdint>
#include <string>

#include "platform/qt/Registry.h"

class TVuvorovSettings {
 public:
  // The record of the user's registry root.
  TVuvorovSettings();
  explicit TVuvorovSettings(platform::RegistryStore registry);

  // Reads the three values. False, with the defaults in place and the reason in `error`
  // (UTF-8), when the registry cannot be read.
  bool Load(std::string* error = nullptr);
  // Writes the three values in one change. Raises platform::RegistryError when the registry
  // refuses it; the stored values are then unchanged.
  void Save();

  std::string ProxyHost;  // UTF-8, as typed
  int32_t ProxyPort = 0;
  bool ProxyEnable = false;

 private:
  platform::RegistryStore registry_;
};
