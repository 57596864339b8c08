#include "ordering/Transfer/SystemProxy.h"

#include <cstdlib>

#include "order/Meklib/Meklib.h"

void ParseProxySetting(std::string_view setting, std::string& host, int& port) {
  if (setting.empty()) {
    host.clear();
    port = 0;
    return;
  }
  std::string_view rest = setting;
  if (const size_t scheme = rest.find("://"); scheme != std::string_view::npos)
    rest.remove_prefix(scheme + 3);
  if (const size_t slash = rest.find('/'); slash != std::string_view::npos) rest = rest.substr(0, slash);
  if (const size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);

  size_t colon = rest.find(':');
  if (rest.starts_with('[')) {
    const size_t close = rest.find(']');
    colon = close == std::string_view::npos ? std::string_view::npos : rest.find(':', close);
  }
  if (colon == std::string_view::npos) {
    host = std::string(rest);
    port = 80;
    return;
  }
  host = std::string(rest.substr(0, colon));
  const std::optional<int32_t> number = TryStrToInt(rest.substr(colon + 1));
  port = number ? *number : 80;
}

void GetSystemProxy(std::string& host, std::string& bypass, int& port) {
  const char* setting = std::getenv("http_proxy");
  if (!setting) return;
  const char* noProxy = std::getenv("no_proxy");
  bypass = noProxy ? noProxy : "";
  ParseProxySetting(setting, host, port);
}
