// The goods catalogue (waren.ini) at two sites: every article kept has its steps, and
// prices at each step end in a finite value or a formula error; a section that cannot be
// read is left out.
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/order_errors.h"
#include "order/OtherItems/OtherItems.h"
#include "platform/core/ini.h"

std::vector<std::string> qxfuzz::Seeds() { return {Shipped("waren.ini")}; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  static const bool ready = (QuietErrorDisplay(), true);
  (void)ready;
  const platform::IniFile ini = platform::IniFile::FromText(Text(data, size));
  for (const char* site : {"DE01", "US01"}) {
    const TItems items = LoadCatalogue(ini, site, "DE");
    for (const auto& item : items) {
      QX_FUZZ_CHECK(!item->Steps.empty() && item->Steps.front().Threshold == 0,
                    "the first step starts at 0");
      for (const TParameter& p : item->Parameters)
        QX_FUZZ_CHECK(item->FindParameter(p.Number) != nullptr, "a listed parameter is found");
      for (const TStaffel& step : item->Steps) {
        for (int32_t quantity : {step.Threshold, step.Threshold + 1}) {
          const TStaffel& found = item->FindStaffel(quantity);
          QX_FUZZ_CHECK(&found >= &item->Steps.front() && &found <= &item->Steps.back(),
                        "a step of the article");
          TParameterValues values;
          for (const TParameter& p : item->Parameters) values[p.Number] = 3;
          (void)PriceOrError([&] { return item->Price(quantity, values); });
          (void)item->Factor(quantity);
        }
      }
      (void)item->FindStaffel(-2147483647 - 1);
    }
  }
  return 0;
}
