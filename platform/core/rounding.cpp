/*
 * Handles the values the inline conversions pass on, testing NaN and both limits before the cast,
 * which would be undefined for them.
 */
#include "platform/core/rounding.h"

#include <cmath>
#include <limits>

namespace platform::rounding_detail {

int64_t ClampToInt64Far(long double v) {
  if (std::isnan(v)) return 0;
  // 2^63 is exactly representable; every value below it converts without overflow.
  if (v >= 9223372036854775808.0L) return std::numeric_limits<int64_t>::max();
  if (v <= -9223372036854775808.0L) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

int32_t ClampToInt32Far(long double v) {
  if (std::isnan(v)) return 0;
  // 2147483647.4 also ends here, with the same result truncation would give.
  if (v >= 2147483647.0L) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0L) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

}  // namespace platform::rounding_detail
