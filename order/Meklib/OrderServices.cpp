/*
 * Keeps the program's one settings object and picks message texts by its language.
 */
#include "order/Meklib/OrderServices.h"

TOrderSettings& OrderSettings() {
  static TOrderSettings settings;
  return settings;
}

std::string ShownText(std::string_view german, std::string_view english) {
  return std::string(OrderSettings().ShownLanguage == 1 ? english : german);
}
