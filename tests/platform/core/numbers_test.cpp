/*
 * Checks number rounding, formatting and parsing against fixed expected values; the tests share no
 * state. Rounding is tried on halves and far outside the integer ranges, and formatting runs each
 * pattern and value through both the English and the German separators. The parsers return an
 * optional, so comparing a result with a plain number also fails when nothing was parsed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/numformat.h"
#include "platform/core/numparse.h"
#include "platform/core/rounding.h"

using platform::FormatFloat;
using platform::kEnglishSeparators;
using platform::kGermanSeparators;

TEST(Rounding, HalvesGoAwayFromZero) {
  struct {
    double in;
    int expected;
  } cases[] = {{0.5, 1}, {-0.5, -1}, {1.4999, 1}, {2.5, 3}, {-1000.5, -1001}, {-1000.4, -1000}, {0, 0}};
  // The input goes into the failure message because all cases share this one line.
  for (const auto& c : cases) EXPECT_EQ(platform::RoundHalfAway(c.in), c.expected) << c.in;
  EXPECT_EQ(platform::RoundHalfAway64(-1000.5), -1001);
}

// Converting a double that the integer type cannot hold is undefined in C++, so the helpers must
// stop at the nearer limit. NaN has no nearer limit and gives 0.
TEST(Rounding, OutOfRangeIsClamped) {
  EXPECT_EQ(platform::RoundHalfAway(1e12), INT32_MAX);
  EXPECT_EQ(platform::RoundHalfAway(-1e12), INT32_MIN);
  EXPECT_EQ(platform::RoundHalfAway(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(platform::RoundHalfAway64(1e30), INT64_MAX);
  EXPECT_EQ(platform::RoundHalfAway64(-std::numeric_limits<double>::infinity()), INT64_MIN);
  EXPECT_EQ(platform::ClampToInt32(-2147483648.9), INT32_MIN);
}

TEST(FormatFloat, PatternsInBothLanguages) {
  struct {
    // Point and comma in the pattern are placeholders in both languages; only the separators
    // passed to FormatFloat decide what is printed.
    const char* pattern;
    double value;
    const char* english;
    const char* german;
  } cases[] = {
      {"0.00", 0.125, "0.13", "0,13"},  // printf("%.2f") gives 0.12
      {"0.00", -0.125, "-0.13", "-0,13"},
      {"0.00", 2.675, "2.67", "2,67"},  // stored as 2.67499999999999982..., below the half
      {"0.00", 1.005, "1.00", "1,00"},  // 1.00499999999999989...: 18 digits keep it below the half
      {"0.00", 0, "0.00", "0,00"},
      {"0.00", -0.001, "0.00", "0,00"},
      {"0.0000", 25.4, "25.4000", "25,4000"},
      {"0.0000", 1.0 / 3, "0.3333", "0,3333"},
      {"#,##0.00", 1234567.891, "1,234,567.89", "1.234.567,89"},
      {"#,##0.00", 999.995, "1,000.00", "1.000,00"},
      {"#,##0.00", 0.5, "0.50", "0,50"},
      {"#,##0.00", -1234.5, "-1,234.50", "-1.234,50"},
      {"0.##", 2.5, "2.5", "2,5"},
      {"0.##", 2, "2", "2"},
      {"0.##", 2.004, "2", "2"},
      {"0", 99.5, "100", "100"},
      {"#,##0", 1234.4, "1,234", "1.234"},
      {"0.0", 9.96, "10.0", "10,0"},
      {"0.00 \"mm\"", 3, "3.00 mm", "3,00 mm"},
      {"0.00;(0.00);\"zero\"", -2, "(2.00)", "(2,00)"},
      {"0.00;(0.00);\"zero\"", 0, "zero", "zero"},
  };
  // Rounding comes before the layout: 9.96 under "0.0" carries to 10.0, -0.001 under "0.00" loses
  // its sign, and 2.004 under "0.##" leaves neither digits nor separator behind the 2.
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFloat(c.pattern, c.value, kEnglishSeparators), c.english) << c.pattern << " " << c.value;
    EXPECT_EQ(FormatFloat(c.pattern, c.value, kGermanSeparators), c.german) << c.pattern << " " << c.value;
  }
}

TEST(NumberParsing, ConfigTextAlwaysUsesPoint) {
  EXPECT_EQ(platform::ParseConfigNumber(" 1.5 "), 1.5);
  EXPECT_EQ(platform::ParseConfigNumber("-3"), -3.0);
  EXPECT_EQ(platform::ParseConfigNumber("+.25"), 0.25);
  EXPECT_EQ(platform::ParseConfigNumber("1e-3"), 0.001);
  EXPECT_EQ(platform::ParseConfigNumber("2E2"), 200.0);
  // Text must be refused as a whole: "1.5.2" may not yield its readable start 1.5.
  for (const char* bad : {"", " ", "1,5", "1.5.2", "abc", "1e", "--1", "1 2", "e5", "."})
    EXPECT_FALSE(platform::ParseConfigNumber(bad).has_value()) << bad;
}

TEST(NumberParsing, ShownValuesUseLanguageSeparator) {
  EXPECT_EQ(platform::ParseShownNumber("1,5", ','), 1.5);
  // The point is no fallback when the separator is a comma.
  EXPECT_FALSE(platform::ParseShownNumber("1.5", ',').has_value());
  EXPECT_FALSE(platform::ParseShownNumber("1.234,5", ',').has_value());  // no thousands separators
  EXPECT_EQ(platform::ParseShownNumber("1.5", '.'), 1.5);
}
