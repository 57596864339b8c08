#pragma once
// Rounding from floating point: halves go away from zero (v > 0: truncate(v + 0.5), else
// truncate(v - 0.5)), computed in extended precision as the stored amounts always were, so
// a product formed in long double (price * 100.0L) that lies just below a half rounds down.
// Results outside the target range are clamped and NaN gives 0, so no conversion is ever
// undefined.
#include <cstdint>

namespace platform {

int64_t ClampToInt64(long double v);  // truncates toward zero, then clamps
int32_t ClampToInt32(long double v);  // truncates toward zero, then clamps

inline int64_t RoundHalfAway64(long double v) { return ClampToInt64(v > 0 ? v + 0.5L : v - 0.5L); }
inline int32_t RoundHalfAway(long double v) { return ClampToInt32(v > 0 ? v + 0.5L : v - 0.5L); }

}  // namespace platform
