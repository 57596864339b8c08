#pragma once
// The maker's site that this installation orders from: the "Standort" of vuvorov.ini [misc],
// for example "DE01" or "US01". One value for the whole process, set at start by either
// program; both engines read it (article availability and prices, payment kinds, the tool
// images of the site's country).
#include <string>
#include <string_view>

namespace platform {

void SetSiteCode(std::string_view code);
const std::string& SiteCode();     // empty until a program sets it
const std::string& SiteCountry();  // the first two characters of the site code

// Keeps the site code as it is now and puts it back when it ends (a test, for one case).
class ScopedSite {
 public:
  ScopedSite() : saved_(SiteCode()) {}
  explicit ScopedSite(std::string_view code) : ScopedSite() { SetSiteCode(code); }
  ~ScopedSite() { SetSiteCode(saved_); }
  ScopedSite(const ScopedSite&) = delete;
  ScopedSite& operator=(const ScopedSite&) = delete;

 private:
  std::string saved_;
};

}  // namespace platform
