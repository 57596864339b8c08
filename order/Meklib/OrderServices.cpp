#include "order/Meklib/OrderServices.h"

TOrderSettings& OrderSettings() {
  static TOrderSettings settings;
  return settings;
}
