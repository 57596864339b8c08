/*
 * Moves the proxy choice between the public fields and the registry. Load reports a failure by its
 * return value, Save by an exception.
 */
#include "ordering/Settings/VuvorovSettings.h"

#include "exchange/RegistryKeys.h"

TVuvorovSettings::TVuvorovSettings()
    : TVuvorovSettings(platform::RegistryStore(platform::RegistryRoot::CurrentUser)) {}

TVuvorovSettings::TVuvorovSettings(platform::RegistryStore registry) : registry_(std::move(registry)) {}

bool TVuvorovSettings::Load(std::string* error) {
  // Defaults go in first, so that a failed read does not leave values from an earlier load.
  ProxyHost.clear();
  ProxyPort = 0;
  ProxyEnable = false;
  try {
    const platform::RegistryData data = registry_.Load();
    ProxyHost = data.ReadText(kAuftragKey, "ProxyHost").value_or("");
    ProxyPort = data.ReadInteger(kAuftragKey, "ProxyPort").value_or(0);
    ProxyEnable = data.ReadInteger(kAuftragKey, "ProxyEnable").value_or(0) != 0;
  } catch (const platform::RegistryError& e) {
    if (error) *error = e.what();
    return false;
  }
  return true;
}

void TVuvorovSettings::Save() {
  // The key is created first, as it may not exist before the first save; all three values go into
  // the same change.
  registry_.Change([this](platform::RegistryData& data) {
    data.CreateKey(kAuftragKey);
    data.WriteText(kAuftragKey, "ProxyHost", ProxyHost);
    data.WriteInteger(kAuftragKey, "ProxyPort", ProxyPort);
    data.WriteInteger(kAuftragKey, "ProxyEnable", ProxyEnable ? 1 : 0);
  });
}
