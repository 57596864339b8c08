#include "order/IOUnit/RabattStaffel.h"

#include <algorithm>

#include "order/Meklib/Meklib.h"

TRabattStaffel::TRabattStaffel(std::string_view text) {
  while (!text.empty()) {
    std::string_view line;
    size_t lf = text.find('\n');
    if (lf == std::string_view::npos) {
      line = text;
      text = {};
    } else {
      line = text.substr(0, lf);
      text.remove_prefix(lf + 1);
    }
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view value = line.substr(eq + 1);
    if (value == "*") continue;  // prices on request: the last real step keeps applying
    try {
      int32_t quantity = StrToInt(line.substr(0, eq));
      int64_t factor = 100000 - int64_t{StrToInt(value)};
      if (factor < INT32_MIN || factor > INT32_MAX) continue;
      thresholds_.push_back(quantity);
      factors_.push_back(static_cast<int32_t>(factor));
    } catch (const EConvertError&) {
      // A damaged line: no step, the table keeps what it has.
    }
  }
}

int32_t TRabattStaffel::Factor(int32_t quantity) const {
  const size_t n = thresholds_.size();
  if (n == 0) return 100000;
  for (size_t i = 0; i + 1 < n; ++i)
    if (thresholds_[i] <= quantity && quantity < thresholds_[i + 1]) return factors_[i];
  // Fewer pieces than the lowest step asks for (0 pieces in a line kept for later) earn no
  // discount; only a quantity at or above the last step gets the last factor.
  int32_t lowest = thresholds_[0];
  for (int32_t threshold : thresholds_) lowest = std::min(lowest, threshold);
  if (quantity < lowest) return 100000;
  return factors_[n - 1];
}
