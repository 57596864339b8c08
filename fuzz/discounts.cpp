// Quantity discounts from a discount text (sent by the design program, stored in order
// files): a step per readable line, and every factor is one of the steps' or 100000 (no
// discount), which a quantity below the lowest step always gets.
#include <algorithm>

#include "fuzz/support/fuzz_target.h"
#include "order/IOUnit/RabattStaffel.h"

std::vector<std::string> qxfuzz::Seeds() {
  return {"1=0\n10=5000\n100=*", "1=0\n5=2500\n20=10000\n50=15000", "0=100000\n2147483647=-2147483648", ""};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  const TRabattStaffel table(Text(data, size));
  const auto& factors = table.Factors();
  QX_FUZZ_CHECK(table.Thresholds().size() == factors.size(), "a factor per threshold");
  std::vector<int32_t> quantities = {-2147483647 - 1, -1, 0, 1, 2147483647};
  for (int32_t t : table.Thresholds()) {
    quantities.push_back(t);
    if (t < 2147483647) quantities.push_back(t + 1);
  }
  const auto& thresholds = table.Thresholds();
  for (int32_t q : quantities) {
    const int32_t f = table.Factor(q);
    QX_FUZZ_CHECK(f == 100000 || std::find(factors.begin(), factors.end(), f) != factors.end(),
                  "a factor of the table or none");
    const bool belowEvery = std::all_of(thresholds.begin(), thresholds.end(), [q](int32_t t) { return q < t; });
    if (belowEvery) QX_FUZZ_CHECK(f == 100000, "no discount below the lowest step");
  }
  return 0;
}
