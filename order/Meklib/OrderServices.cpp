#include "order/Meklib/OrderServices.h"

TOrderSettings& OrderSettings() {
  static TOrderSettings settings;
  return settings;
}

TOrderServices& TOrderServices::Installed() {
  static TOrderServices installed;
  return installed;
}
