/*
 * Checks the conversion between calendar dates and day numbers, and the weekday taken from such a
 * number. The whole part of a number is the day, counted from 30 December 1899 as day 0, and the
 * fraction is the time of day. TryEncodeDate gives no value for a date outside the calendar, while
 * DecodeDate takes any number and stops at the ends of the years 1 to 9999.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "platform/core/datetime.h"

using platform::CivilDate;
using platform::DayOfTheWeek;
using platform::DecodeDate;
using platform::TryEncodeDate;

TEST(DateTime, DayNumbersCountFromTheLastDaysOf1899) {
  EXPECT_EQ(TryEncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(TryEncodeDate(1900, 1, 1), 2);
  EXPECT_EQ(TryEncodeDate(2000, 1, 1), 36526);
  EXPECT_EQ(TryEncodeDate(2010, 4, 4), 40272);
  EXPECT_EQ(TryEncodeDate(1, 1, 1), -693593);
  EXPECT_EQ(TryEncodeDate(9999, 12, 31), 2958465);
}

TEST(DateTime, DatesThatDoNotExistAreRefused) {
  EXPECT_FALSE(TryEncodeDate(2010, 2, 29));
  EXPECT_FALSE(TryEncodeDate(1900, 2, 29));  // not a leap year
  EXPECT_TRUE(TryEncodeDate(2000, 2, 29));
  EXPECT_TRUE(TryEncodeDate(2012, 2, 29));
  EXPECT_FALSE(TryEncodeDate(2010, 2, 31));
  EXPECT_FALSE(TryEncodeDate(2010, 4, 31));
  EXPECT_FALSE(TryEncodeDate(2010, 13, 1));
  EXPECT_FALSE(TryEncodeDate(2010, 0, 1));
  EXPECT_FALSE(TryEncodeDate(2010, 1, 0));
  EXPECT_FALSE(TryEncodeDate(0, 1, 1));
  EXPECT_FALSE(TryEncodeDate(10000, 1, 1));
}

TEST(DateTime, DecodeIgnoresTheTimeOfDayAndRoundTrips) {
  EXPECT_EQ(DecodeDate(40272.99), (CivilDate{2010, 4, 4}));
  // Rounding down would give day -2, which is 28 December.
  EXPECT_EQ(DecodeDate(-1.25), (CivilDate{1899, 12, 29}));  // truncated toward zero
  // The years cover both ends of the range, century years with a leap day (1600, 2000) and without
  // one (1900, 2100), and 1899, in which the numbers pass through zero.
  for (int y : {1, 1600, 1899, 1900, 2000, 2024, 2100, 9999}) {
    for (int m = 1; m <= 12; ++m) {
      for (int d = 1; d <= platform::DaysInMonth(y, m); ++d) {
        const auto n = TryEncodeDate(y, m, d);
        // One of these dates has the number 0, so this must test that a value is present, not that
        // it is nonzero.
        ASSERT_TRUE(n);
        // Before day 0 the time of day counts away from zero, as the class library has it.
        ASSERT_EQ(DecodeDate(*n >= 0 ? *n + 0.5 : *n - 0.5), (CivilDate{y, m, d}));
      }
    }
  }
}

TEST(DateTime, ValuesBeyondTheCalendarDecodeAtItsEnds) {
  EXPECT_EQ(DecodeDate(1e300), (CivilDate{9999, 12, 31}));
  EXPECT_EQ(DecodeDate(-1e300), (CivilDate{1, 1, 1}));
  EXPECT_EQ(DecodeDate(NAN), (CivilDate{1899, 12, 30}));
}

TEST(DateTime, WeekdaysRunFromMondayToSunday) {
  EXPECT_EQ(DayOfTheWeek(0), platform::kSaturday);         // 30 December 1899
  EXPECT_EQ(DayOfTheWeek(36526), platform::kSaturday);     // 1 January 2000
  EXPECT_EQ(DayOfTheWeek(40272.7), platform::kSunday);     // 4 April 2010, evening
  EXPECT_EQ(DayOfTheWeek(40273), platform::kMonday);
  // A plain C++ remainder is negative for days before day 0, so these numbers need checks of their
  // own.
  EXPECT_EQ(DayOfTheWeek(-1), platform::kFriday);
  EXPECT_EQ(DayOfTheWeek(-693593), platform::kMonday);     // 1 January of year 1
}

TEST(DateTime, NowIsTodaysLocalDate) {
  const time_t t = time(nullptr);
  tm local{};
  localtime_r(&t, &local);
  const double now = platform::Now();
  const CivilDate today = DecodeDate(now);
  // Allow for midnight passing between the two readings.
  const auto expected = TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  ASSERT_TRUE(expected);
  EXPECT_LE(std::abs(std::trunc(now) - *expected), 1) << today.year << "-" << today.month;
  // The fraction is the time of day and must stay below one whole day.
  EXPECT_GE(now - std::trunc(now), 0);
  EXPECT_LT(now - std::trunc(now), 1);
}
