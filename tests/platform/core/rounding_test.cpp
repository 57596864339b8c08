// The rounding helpers against the plain conversions they replace, on the values where a
// shortcut could go wrong: halves and their neighbours, values a double cannot hold, the ends
// of both integer ranges and of the range the shortcut covers, infinities and NaN.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "platform/core/rounding.h"

namespace {

// The plain conversions, each with its own mode switch.
int64_t PlainClamp64(long double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9223372036854775808.0L) return std::numeric_limits<int64_t>::max();
  if (v <= -9223372036854775808.0L) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

int32_t PlainClamp32(long double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0L) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0L) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

void ExpectSame(long double v) {
  EXPECT_EQ(platform::ClampToInt32(v), PlainClamp32(v)) << static_cast<double>(v);
  EXPECT_EQ(platform::ClampToInt64(v), PlainClamp64(v)) << static_cast<double>(v);
  const long double half = v > 0 ? v + 0.5L : v - 0.5L;
  EXPECT_EQ(platform::RoundHalfAway(v), PlainClamp32(half)) << static_cast<double>(v);
  EXPECT_EQ(platform::RoundHalfAway64(v), PlainClamp64(half)) << static_cast<double>(v);
}

// v, its long-double neighbours a few steps either way, and the same for -v.
void ExpectSameAround(long double v) {
  for (const long double sign : {1.0L, -1.0L}) {
    long double up = sign * v;
    long double down = sign * v;
    ExpectSame(up);
    for (int i = 0; i < 3; ++i) {
      up = std::nextafter(up, std::numeric_limits<long double>::infinity());
      down = std::nextafter(down, -std::numeric_limits<long double>::infinity());
      ExpectSame(up);
      ExpectSame(down);
    }
  }
}

TEST(RoundingShortcut, EdgeCasesGiveThePlainResults) {
  const long double inf = std::numeric_limits<long double>::infinity();
  const std::vector<long double> centres = {
      0.0L, 0.5L, 1.0L, 1.5L, 2.5L, 3.0L, 1000.5L, 123456.5L,
      // Integers and halves just inside and outside the 32-bit range.
      2147483646.0L, 2147483646.5L, 2147483647.0L, 2147483647.5L, 2147483648.0L,
      2147483648.5L, 2147483649.0L, 4294967296.0L,
      // Where every double is an integer or an even integer, up to the end of the shortcut.
      4503599627370495.5L, 4503599627370496.0L, 9007199254740991.0L, 9007199254740992.0L,
      9007199254740993.0L, 18014398509481984.0L,
      // The ends of the 64-bit range.
      4611686018427387904.0L, 9223372036854775807.0L, 9223372036854775808.0L,
      18446744073709551616.0L,
      // Tiny, huge and infinite.
      LDBL_MIN, LDBL_TRUE_MIN, DBL_MIN, LDBL_MAX, DBL_MAX, inf};
  for (const long double v : centres) ExpectSameAround(v);
  ExpectSame(std::numeric_limits<long double>::quiet_NaN());
  ExpectSame(-std::numeric_limits<long double>::quiet_NaN());
  // Just below an integer by less than a double can tell: the nearest double is the integer.
  for (const long double n : {1.0L, 3.0L, 1000.0L, 2147483647.0L, 2147483648.0L, 1e15L}) {
    const long double below = n - std::ldexp(1.0L, std::ilogb(n) - 62);
    ASSERT_NE(below, n);
    ASSERT_EQ(static_cast<long double>(static_cast<double>(below)), n);
    ExpectSame(below);
    ExpectSame(-below);
    ExpectSame(below - 0.5L);
    ExpectSame(0.5L - below);
  }
}

// Values of every magnitude from 2^-4 to 2^66 with random 64-bit mantissas, most of which a
// double cannot hold, and the halves next to them.
TEST(RoundingShortcut, RandomValuesGiveThePlainResults) {
  std::mt19937_64 random(20240611);
  for (int exponent = -4; exponent <= 66; ++exponent) {
    for (int i = 0; i < 2000; ++i) {
      const uint64_t mantissa = random() | (uint64_t{1} << 63);
      const long double v = std::ldexp(static_cast<long double>(mantissa), exponent - 63);
      ExpectSame(v);
      ExpectSame(-v);
      const long double half = std::trunc(v) + 0.5L;
      ExpectSame(half);
      ExpectSame(-half);
    }
  }
}

}  // namespace
