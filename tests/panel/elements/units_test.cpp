#include "panel/elements/Units.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "tests/panel/support/fake_messages.h"

namespace {

TEST(Units, UnitToMicronsRoundsTheTypedValue) {
  struct Case {
    int unit;
    double value;
    int32_t microns;
  };
  const std::vector<Case> cases = {
      {0, 1.0005, 1001},   // the double is 1.000499..., the product 1000.5 rounds up
      {0, -1.0005, -1001}, // halves go away from zero
      {0, 0.0, 0},
      {0, 0.0004, 0},
      {0, -0.0004, 0},
      {0, 12.345, 12345},
      {1, 1.0, 25400},
      {1, 0.1, 2540},
      {1, -0.00002, -1},   // -0.508 µm
      {2, 5.0, 0},
      {255, 5.0, 0},
      {-1, 5.0, 0},
      {0, 1e300, INT32_MAX},  // clamped, never undefined
      {1, -1e300, INT32_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.unit << " " << c.value);
    EXPECT_EQ(UnitToMicrons(c.unit, c.value), c.microns);
  }
  EXPECT_EQ(UnitToMicrons(0, std::nan("")), 0);
}

TEST(Units, MicronsToUnitIsNotRounded) {
  EXPECT_DOUBLE_EQ(MicronsToUnit(0, 1234), 1.234);
  EXPECT_DOUBLE_EQ(MicronsToUnit(1, 25400), 1.0);
  EXPECT_DOUBLE_EQ(MicronsToUnit(1, 1), 1 / 25.4 * 0.001);
  EXPECT_EQ(MicronsToUnit(7, 25400), 0.0);
  // Converting back gives the micrometres again in both units.
  for (int32_t um : {1, 999, -25401, 123456789}) {
    EXPECT_EQ(UnitToMicrons(0, MicronsToUnit(0, um)), um);
    EXPECT_EQ(UnitToMicrons(1, MicronsToUnit(1, um)), um);
  }
}

TEST(Units, FormatMicrons) {
  const platform::Separators de = platform::kGermanSeparators;
  const platform::Separators en = platform::kEnglishSeparators;
  EXPECT_EQ(FormatMicrons(1, 25400, true, en), "1.0000\"");
  EXPECT_EQ(FormatMicrons(1, 25400, false, de), "1,0000");
  EXPECT_EQ(FormatMicrons(0, 1234, false, de), "1,23");
  EXPECT_EQ(FormatMicrons(0, 1234, false, en), "1.23");
  EXPECT_EQ(FormatMicrons(0, 1235, true, en), "1.24mm");  // half away from zero
  EXPECT_EQ(FormatMicrons(0, -1235, true, en), "-1.24mm");
  EXPECT_EQ(FormatMicrons(0, 1234567, true, en), "1234.57mm");  // no thousands separator
  EXPECT_EQ(FormatMicrons(7, 1234, true, en), "");
}

TEST(Units, FormatMicronsUsesTheShownSeparators) {
  EXPECT_EQ(FormatMicrons(0, 1234, true), "1,23mm");  // German while no language is installed
  FakeMessages user;
  user.separators = platform::kEnglishSeparators;
  EXPECT_EQ(FormatMicrons(0, 1234, false), "1.23");
  user.separators = platform::kGermanSeparators;
  EXPECT_EQ(FormatMicrons(0, 1234, true), "1,23mm");
}

TEST(Units, RotatePoint) {
  struct Case {
    TPoint in;
    double angle;
    TPoint out;
  };
  const std::vector<Case> cases = {
      {{1000, 0}, 90, {0, 1000}},
      {{1000, 0}, -90, {0, -1000}},
      {{1000, 0}, 180, {-1000, 0}},
      {{1000, 0}, 45, {707, 707}},
      {{1000, 2000}, 0, {1000, 2000}},
      {{100000, 50000}, 90, {-50000, 100000}},  // both from the old coordinates
      {{1000, 0}, 30, {866, 500}},
      {{-1000, 0}, 30, {-866, -500}},
      {{1000, 1000}, 90000 * 0.001, {-1000, 1000}},  // element angle 90000
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << " by " << c.angle);
    TPoint p = c.in;
    RotatePoint(p, c.angle);
    EXPECT_EQ(p, c.out);
  }
}

TEST(Units, SnapLineSquareModePutsThePointOnTheDiagonal) {
  struct Case {
    TPoint p, q, out;
  };
  const std::vector<Case> cases = {
      {{5000, -3000}, {0, 0}, {3000, -3000}},
      {{5000, 3000}, {0, 0}, {-3000, 3000}},  // mirrored onto the diagonal
      {{2000, 2000}, {0, 0}, {2000, -2000}},  // a tie moves y
      {{0, 0}, {0, 0}, {0, 0}},
      {{1500, 500}, {1000, 1000}, {1500, 500}},  // already on the diagonal through q
      {{INT32_MAX, 0}, {INT32_MIN, 0}, {INT32_MIN, 0}},  // no overflow
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
    TPoint p = c.p;
    SnapLine(p, c.q, false);
    EXPECT_EQ(p, c.out);
  }
}

TEST(Units, SnapLineAngleModeExamples) {
  struct Case {
    TPoint p, q, out;
  };
  const std::vector<Case> cases = {
      {{10000, 1000}, {0, 0}, {10000, 0}},
      {{10000, 9000}, {0, 0}, {9000, 9000}},  // about 42 degrees goes to 45
      {{0, 5000}, {0, 0}, {0, 5000}},
      {{0, -5000}, {0, 0}, {0, -5000}},
      {{-10000, 0}, {0, 0}, {-10000, 0}},
      {{3000, 3000}, {3000, 3000}, {3000, 3000}},  // p on q: nothing happens
      {{11000, 10000}, {1000, 1000}, {10000, 10000}},  // relative to the anchor
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
    TPoint p = c.p;
    SnapLine(p, c.q, true);
    EXPECT_EQ(p, c.out);
  }
}

// Over a field of drags: the result lies on a multiple of 15 degrees from the anchor, inside
// the rectangle spanned by anchor and drag, and keeps one of the dragged offsets.
TEST(Units, SnapLineAngleModeStaysOnTheSnappedDirection) {
  const TPoint q{-2500, 4000};
  for (int dx = -50000; dx <= 50000; dx += 3700) {
    for (int dy = -50000; dy <= 50000; dy += 4100) {
      if (dx == 0 && dy == 0) continue;
      SCOPED_TRACE(testing::Message() << dx << "," << dy);
      TPoint p{q.x + dx, q.y + dy};
      SnapLine(p, q, true);
      const int rx = p.x - q.x;
      const int ry = p.y - q.y;
      EXPECT_TRUE(rx == dx || ry == dy);
      EXPECT_LE(std::abs(rx), std::abs(dx));
      EXPECT_LE(std::abs(ry), std::abs(dy));
      EXPECT_TRUE(rx == 0 || (rx > 0) == (dx > 0));
      EXPECT_TRUE(ry == 0 || (ry > 0) == (dy > 0));
      if (rx == 0 && ry == 0) continue;
      const double step = std::numbers::pi / 12;
      const double a = std::atan2(ry, rx);
      const double off = a - std::round(a / step) * step;
      // One micrometre of rounding on the shorter side is all the deviation allowed.
      const double len = std::hypot(rx, ry);
      EXPECT_LE(std::fabs(off), 1.5 / len + 1e-9);
    }
  }
}

}  // namespace
