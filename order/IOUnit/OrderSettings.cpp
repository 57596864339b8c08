/*
 * Holds one settings object, created on first use, and a host pointer never deleted here.
 */
#include "order/IOUnit/OrderSettings.h"

namespace {
TOrderHost* g_host = nullptr;
}

TOrderSettings& OrderSettings() {
  static TOrderSettings settings;
  return settings;
}

void SetOrderHost(TOrderHost* host) { g_host = host; }
TOrderHost* OrderHost() { return g_host; }
