// The ordering tool's vuvorov.ini: the site's addresses and texts, and the production and
// delivery options, from any text; lists stay within their rows and preselections within
// their lists.
#include "fuzz/support/fuzz_target.h"
#include "ordering/Main/ServiceOptions.h"
#include "ordering/Main/StartSettings.h"
#include "platform/core/ini.h"

std::vector<std::string> qxfuzz::Seeds() {
  return {Shipped("vuvorov.ini"),
          Shipped("vuvorov.ini") + "[manufacturingDE]\n1 AT=30=1=1=3\n3-5 AT **=0=3=5=1\n[delivery]\nPaket=1200=2=11\n"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  const auto ini = platform::IniFile::FromText(Text(data, size));
  for (const char* site : {"DE01", "US01"}) {
    TStartSettings s;
    s.SiteCode = site;
    s.ReadIniValues(ini);
    QX_FUZZ_CHECK(s.UploadUrl.size() >= 8 && s.UploadUrl.substr(s.UploadUrl.size() - 8) == "112.php3",
                  "the upload address ends in its script");
  }
  for (const char* country : {"DE", "US", ""}) {
    const TServiceOptions o = ReadServiceOptions(ini, country);
    QX_FUZZ_CHECK(o.ProductionLabels.size() <= kServiceOptionRows && o.DeliveryLabels.size() <= kServiceOptionRows,
                  "options within their rows");
    QX_FUZZ_CHECK(o.ProductionPreselected < static_cast<int>(o.ProductionLabels.size()) &&
                      o.DeliveryPreselected < static_cast<int>(o.DeliveryLabels.size()),
                  "a preselection within its list");
  }
  return 0;
}
