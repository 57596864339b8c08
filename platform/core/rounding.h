#pragma once
// Rounding from floating point: halves go away from zero (v > 0: truncate(v + 0.5), else
// truncate(v - 0.5)). Results outside the target range are clamped and NaN gives 0, so no
// conversion is ever undefined.
#include <cstdint>

namespace platform {

int64_t ClampToInt64(double v);  // truncates toward zero, then clamps
int32_t ClampToInt32(double v);  // truncates toward zero, then clamps

inline int64_t RoundHalfAway64(double v) { return ClampToInt64(v > 0 ? v + 0.5 : v - 0.5); }
inline int32_t RoundHalfAway(double v) { return ClampToInt32(v > 0 ? v + 0.5 : v - 0.5); }

}  // namespace platform
