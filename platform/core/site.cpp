/*
 * Holds the code and its country in one function-local static, built on first use.
 */
#include "platform/core/site.h"

namespace platform {
namespace {

struct Site {
  std::string code;
  std::string country;
};

Site& TheSite() {
  static Site site;
  return site;
}

}  // namespace

void SetSiteCode(std::string_view code) {
  Site& s = TheSite();
  s.code = code;
  // Position 0 is valid even for an empty code, which gives an empty country.
  s.country = std::string(code.substr(0, 2));
}

const std::string& SiteCode() { return TheSite().code; }
const std::string& SiteCountry() { return TheSite().country; }

}  // namespace platform
