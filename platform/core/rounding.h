#pragma once
// Rounding from floating point: halves go away from zero (v > 0: truncate(v + 0.5), else
// truncate(v - 0.5)), computed in extended precision as the stored amounts always were, so
// a product formed in long double (price * 100.0L) that lies just below a half rounds down.
// Results outside the target range are clamped and NaN gives 0, so no conversion is ever
// undefined.
//
// Painting and loading round millions of values. A plain conversion of a long double to an
// integer switches the x87 rounding mode twice, which costs far more than the arithmetic, so
// the values that the engines see (well inside +-2^53) are truncated through the nearest
// double instead (see TruncateNear), and only the rest take the out-of-line way.
#include <cstdint>

namespace platform {

namespace rounding_detail {

// Truncation toward zero of v, for |v| < 2^53. Converting v to the nearest double d and
// truncating d (a conversion without a mode switch) gives trunc(v) or one step further from
// zero: with f = trunc(v), both f and f + 1 (for v >= 0; f - 1 below) are doubles, and the
// conversion is monotonic, so d lies between f and f + 1 and truncates to one of them. It
// reaches f + 1 only when d was rounded up past v, which the exact comparison of the integer
// with v detects.
inline int64_t TruncateNear(long double v) {
  int64_t t = static_cast<int64_t>(static_cast<double>(v));
  if (v >= 0) {
    if (static_cast<long double>(t) > v) --t;
  } else if (static_cast<long double>(t) < v) {
    ++t;
  }
  return t;
}

int64_t ClampToInt64Far(long double v);  // |v| >= 2^53, infinities and NaN
int32_t ClampToInt32Far(long double v);  // outside the int32 range and NaN

}  // namespace rounding_detail

// Truncates toward zero, then clamps; NaN gives 0.
inline int64_t ClampToInt64(long double v) {
  // NaN fails both comparisons.
  if (v > -9007199254740992.0L && v < 9007199254740992.0L) return rounding_detail::TruncateNear(v);
  return rounding_detail::ClampToInt64Far(v);
}

// Truncates toward zero, then clamps; NaN gives 0.
inline int32_t ClampToInt32(long double v) {
  if (v > -2147483648.0L && v < 2147483647.0L) {
    return static_cast<int32_t>(rounding_detail::TruncateNear(v));
  }
  return rounding_detail::ClampToInt32Far(v);
}

inline int64_t RoundHalfAway64(long double v) { return ClampToInt64(v > 0 ? v + 0.5L : v - 0.5L); }
inline int32_t RoundHalfAway(long double v) { return ClampToInt32(v > 0 ? v + 0.5L : v - 0.5L); }

}  // namespace platform
