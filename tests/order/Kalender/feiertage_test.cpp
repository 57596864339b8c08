/*
 * Checks the holiday calendar against known dates: Easter, the feasts derived from it, weekday
 * rules, fixed days and dated ranges, first with small hand-written line lists and then with the
 * two site sections of nations.ini. A calendar is built from key=name lines and holds the table of
 * one year at a time. Asking IsWorkingDay about a date switches the table to that date's year,
 * while HolidayLine, MonthRange and NthWeekday take no year and answer for the current one. The
 * tests therefore call SetYear, IsWorkingDay or FreeWeekdays before they look at day numbers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "order/Kalender/FeierTage.h"
#include "platform/core/datetime.h"
#include "platform/core/ini.h"

using ::testing::ElementsAreArray;

namespace {

// A date that does not exist fails the expectation and yields 0, so the test goes on instead of
// reading an empty optional.
double D(int year, int month, int day) {
  const auto date = platform::TryEncodeDate(year, month, day);
  EXPECT_TRUE(date) << year << "-" << month << "-" << day;
  return date.value_or(0);
}

// Month and day carry no leading zeros, so expected texts read "2010-1-1", not "2010-01-01".
std::string Text(double date) {
  const platform::CivilDate c = platform::DecodeDate(date);
  return std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day);
}

// The weekdays of the year that the calendar does not count as working days.
std::vector<std::string> FreeWeekdays(TFeierTage& calendar, int year) {
  std::vector<std::string> free;
  for (double d = D(year, 1, 1); d <= D(year, 12, 31); d += 1) {
    // Weekends are left out because IsWorkingDay is false there with or without a holiday line; a
    // holiday on a Saturday therefore never shows up in this result.
    if (platform::DayOfTheWeek(d) <= platform::kFriday && !calendar.IsWorkingDay(d)) {
      free.push_back(Text(d));
    }
  }
  return free;
}

// The calendar cannot be const: the first question about another year rebuilds its table, and it
// stays on that year afterwards. Each true adds 1 to the count.
int WorkingDays(TFeierTage& calendar, int year) {
  int count = 0;
  for (double d = D(year, 1, 1); d <= D(year, 12, 31); d += 1) count += calendar.IsWorkingDay(d);
  return count;
}

// Easter Sunday by the anonymous Gregorian algorithm, as an independent reference.
double ReferenceEaster(int y) {
  // For 2010: a = 15, b = 20, c = 10, h = 9, l = 4 and m = 0, so h + l - 7m + 114 = 127; 127 / 31
  // = 4 gives April, and 127 % 31 + 1 = 4 gives the 4th.
  const int a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4;
  const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  const int month = (h + l - 7 * m + 114) / 31, day = (h + l - 7 * m + 114) % 31 + 1;
  return D(y, month, day);
}

TStringList ShippedHolidays(const char* section) {
  platform::IniFile ini(std::filesystem::path(QX_SHIPPED_DATA_DIR) / "nations.ini");
  // A missing file is reported here, since the section would otherwise just look like a calendar
  // without holidays. ASSERT_TRUE cannot be used in a function that returns a value.
  EXPECT_TRUE(ini.Exists());
  return ini.ReadSectionValues(section);
}

}  // namespace

TEST(Easter, GaussRuleWithItsTwoAprilExceptions) {
  EXPECT_EQ(TFeierTage::EasterSunday(2010), D(2010, 4, 4));
  EXPECT_EQ(TFeierTage::EasterSunday(1981), D(1981, 4, 19));  // 26 April becomes 19 April
  EXPECT_EQ(TFeierTage::EasterSunday(1954), D(1954, 4, 18));  // 25 April becomes 18 April
  // The a of Gauss's rule is the year modulo 19. 1954 gives 16, so its 25 April moves back a week;
  // 2038 gives 5 and keeps the date.
  EXPECT_EQ(TFeierTage::EasterSunday(2038), D(2038, 4, 25));  // 25 April with a <= 10 stays
  EXPECT_EQ(TFeierTage::EasterSunday(2008), D(2008, 3, 23));
}

TEST(Easter, AgreesWithTheGregorianComputusFrom1900To2099) {
  for (int year = 1900; year <= 2099; ++year) {
    // Comparing texts makes a failure print two readable dates instead of day numbers, and ASSERT
    // stops at the first year that differs.
    ASSERT_EQ(Text(TFeierTage::EasterSunday(year)), Text(ReferenceEaster(year))) << year;
  }
}

// The index starts at 1, not 0, and the time of day, held in the fraction of the date, does not
// count.
TEST(DayOfYearIndex, CountsFromFirstJanuaryIgnoringTheTime) {
  EXPECT_EQ(DayOfYearIndex(D(2010, 1, 1)), 1);
  EXPECT_EQ(DayOfYearIndex(D(2010, 1, 1) + 0.99), 1);
  EXPECT_EQ(DayOfYearIndex(D(2010, 12, 31)), 365);
  EXPECT_EQ(DayOfYearIndex(D(2012, 12, 31)), 366);
}

// Easter Sunday 2010 is 4 April. The four keys stand for the days at -2, +39, +50 and +60 from it:
// 2 April, 13 May, 24 May and 3 June.
TEST(FeierTage, EasterFeastsOf2010) {
  const TStringList lines = {"s001=Karfreitag=Good Friday", "s004=Christi Himmelfahrt",
                             "s006=Pfingstmontag", "s007=Fronleichnam"};
  TFeierTage calendar(lines);
  for (double d : {D(2010, 4, 2), D(2010, 5, 13), D(2010, 5, 24), D(2010, 6, 3)}) {
    EXPECT_FALSE(calendar.IsWorkingDay(d)) << Text(d);
  }
  EXPECT_EQ(calendar.Year(), 2010);
  // HolidayLine gives the zero-based position of the line that marked the day, here the third
  // line. It relies on the loop above having moved the table to 2010.
  EXPECT_EQ(calendar.HolidayLine(DayOfYearIndex(D(2010, 5, 24))), 2);
  // Easter Monday is not switched on; the days around the feasts are working days.
  for (double d : {D(2010, 4, 1), D(2010, 4, 5), D(2010, 5, 12), D(2010, 5, 14)}) {
    EXPECT_TRUE(calendar.IsWorkingDay(d)) << Text(d);
  }
}

TEST(FeierTage, AdventFeastsCountBackFromTheFourthSundayOfAdvent) {
  const TStringList lines = {"s008=Totensonntag", "s009=Buss- und Bettag"};
  TFeierTage calendar(lines);
  struct Case {
    int year;
    double s008, s009;
  } cases[] = {
      {2010, D(2010, 11, 21), D(2010, 11, 17)},  // 25 December a Saturday
      {2011, D(2011, 11, 20), D(2011, 11, 16)},  // 25 December a Sunday
      {2017, D(2017, 11, 26), D(2017, 11, 22)},  // 25 December a Monday
  };
  // The fourth Sunday of Advent is the last Sunday before 25 December, so it is the 18th, not the
  // 25th, when Christmas itself is a Sunday as in 2011. s008 lies 28 days before it and s009 32
  // days: 19 December 2010 leads to 21 and 17 November.
  for (const Case& c : cases) {
    calendar.SetYear(c.year);
    // s008 falls on a Sunday, which is free anyway, so only the line number can show that the key
    // marked it.
    EXPECT_EQ(calendar.HolidayLine(DayOfYearIndex(c.s008)), 0) << c.year;
    EXPECT_EQ(calendar.HolidayLine(DayOfYearIndex(c.s009)), 1) << c.year;
    EXPECT_FALSE(calendar.IsWorkingDay(c.s009)) << c.year;  // a Wednesday
    EXPECT_TRUE(calendar.IsWorkingDay(c.s009 + 1)) << c.year;
  }
}

// The two years separate "last" from "nth": s022 is the fifth Monday of May in 2010 and the fourth
// in 2026, in both cases the last one.
TEST(FeierTage, UsWeekdayHolidays) {
  const TStringList lines = {"s020=MLK", "s021=Presidents", "s022=Memorial", "s023=Labor",
                             "s024=Columbus", "s025=Thanksgiving"};
  TFeierTage calendar(lines);
  EXPECT_THAT(FreeWeekdays(calendar, 2010),
              ElementsAreArray({"2010-1-18", "2010-2-15", "2010-5-31", "2010-9-6", "2010-10-11",
                                "2010-11-25"}));
  EXPECT_THAT(FreeWeekdays(calendar, 2026),
              ElementsAreArray({"2026-1-19", "2026-2-16", "2026-5-25", "2026-9-7", "2026-10-12",
                                "2026-11-26"}));
}

TEST(FeierTage, NthWeekdayAndMonthRange) {
  const TStringList none;
  TFeierTage calendar(none);
  calendar.SetYear(2016);  // leap year; 29 February 2016 is a Monday
  // The pair holds the first and last day of the month as day-of-year numbers. February ends at 59
  // even in this leap year, yet April starts at 92 because 29 February is counted: 31 + 29 + 31 +
  // 1.
  EXPECT_EQ(calendar.MonthRange(2), std::make_pair(32, 59));  // ends on the 28th
  EXPECT_EQ(calendar.MonthRange(4), std::make_pair(92, 121));
  EXPECT_EQ(calendar.MonthRange(12), std::make_pair(336, 366));
  EXPECT_EQ(calendar.MonthRange(0), std::make_pair(-1, -1));
  EXPECT_EQ(calendar.MonthRange(13), std::make_pair(-1, -1));
  // Positive counts run from the start of the month, negative ones from its end. The last Monday
  // is the 22nd because the 29th lies outside the February range.
  EXPECT_EQ(calendar.NthWeekday(2, platform::kMonday, -1), DayOfYearIndex(D(2016, 2, 22)));
  EXPECT_EQ(calendar.NthWeekday(2, platform::kMonday, 1), DayOfYearIndex(D(2016, 2, 1)));
  EXPECT_EQ(calendar.NthWeekday(2, platform::kMonday, 5), -1);  // would be 29 February
  EXPECT_EQ(calendar.NthWeekday(2, platform::kMonday, -5), -1);
  // May 2016 has five Tuesdays, the 3rd to the 31st, so 5 and -5 reach opposite ends. A count of 0
  // or 6, or weekday 8, names no day and gives -1.
  EXPECT_EQ(calendar.NthWeekday(5, platform::kTuesday, 5), DayOfYearIndex(D(2016, 5, 31)));
  EXPECT_EQ(calendar.NthWeekday(5, platform::kTuesday, -5), DayOfYearIndex(D(2016, 5, 3)));
  EXPECT_EQ(calendar.NthWeekday(5, platform::kTuesday, 0), -1);
  EXPECT_EQ(calendar.NthWeekday(5, platform::kTuesday, 6), -1);
  EXPECT_EQ(calendar.NthWeekday(5, 8, 1), -1);
}

TEST(FeierTage, FixedDaysAndRangesOfOneYear) {
  // Fixed keys are day then month: f0201 is 2 January. Ranges are day, month and two-digit year,
  // then day and month of the end: r241210-3112 runs from 24 to 31 December 2010.
  const TStringList lines = {"f0201=Saturday holiday", "f1003=Wednesday holiday",
                             "r241210-3112=Betriebsferien", "r281210-0201=crosses New Year",
                             "rxx0110-xx01=day fields that are no number read as 1",
                             "r01011O-0201=year that is no number"};
  TFeierTage calendar(lines);
  // 1 January comes from the rxx0110-xx01 line, whose unreadable days read as 1.
  EXPECT_THAT(FreeWeekdays(calendar, 2010),
              ElementsAreArray({"2010-1-1", "2010-3-10", "2010-12-24", "2010-12-27",
                                "2010-12-28", "2010-12-29", "2010-12-30", "2010-12-31"}));
  EXPECT_EQ(calendar.HolidayLine(DayOfYearIndex(D(2010, 1, 2))), 0);  // a Saturday anyway
  EXPECT_FALSE(calendar.IsWorkingDay(D(2010, 1, 2)));
  EXPECT_EQ(calendar.HolidayLine(DayOfYearIndex(D(2010, 12, 25))), 2);
  // The ranges belong to 2010 (or year 10) only; the fixed days come back every year.
  EXPECT_THAT(FreeWeekdays(calendar, 2011), ElementsAreArray({"2011-3-10"}));
  calendar.SetYear(10);
  EXPECT_EQ(calendar.HolidayLine(DayOfYearIndex(D(10, 12, 24))), 2);
}

TEST(FeierTage, LeapYearsHaveTheirTwentyNinthOfFebruaryAndDay366) {
  // 29 February exists only in a leap year; a range over it covers it, and 31 December
  // of a leap year is day 366, the last slot of the table.
  const TStringList lines = {"f2902=Schalttag", "f3112=Silvester", "r250212-0203=Inventur"};
  TFeierTage calendar(lines);
  EXPECT_THAT(FreeWeekdays(calendar, 2012),
              ElementsAreArray({"2012-2-27", "2012-2-28", "2012-2-29", "2012-3-1", "2012-3-2",
                                "2012-12-31"}));
  EXPECT_EQ(calendar.HolidayLine(366), 1);
  EXPECT_EQ(calendar.HolidayLine(DayOfYearIndex(D(2012, 2, 29))), 2);  // the range came later
  // 2011: no 29 February, 31 December is a Saturday, the range belongs to 2012.
  EXPECT_THAT(FreeWeekdays(calendar, 2011), ::testing::IsEmpty());
  EXPECT_EQ(calendar.HolidayLine(DayOfYearIndex(D(2011, 12, 31))), 1);
  // Day 60 is 29 February in a leap year but 1 March in 2011. Getting -1 shows that f2902 does not
  // slip onto the next day.
  EXPECT_EQ(calendar.HolidayLine(DayOfYearIndex(D(2011, 3, 1))), -1);
}

TEST(FeierTage, ALaterLineWinsTheDay) {
  // Good Friday 2010 is 2 April, so these three lines claim the same day.
  const TStringList lines = {"f0204=first", "s001=Karfreitag", "f0204=last"};
  TFeierTage calendar(lines);
  calendar.SetYear(2010);
  EXPECT_EQ(calendar.HolidayLine(DayOfYearIndex(D(2010, 4, 2))), 2);
}

TEST(FeierTage, LinesNamingDaysThatDoNotExistAreSkipped) {
  // 31 February, a 13th month and a range to 30 February mark nothing; the lines after
  // them still count.
  const TStringList lines = {"f3102=nonexistent", "f0113=month 13", "r010210-3002=to nowhere",
                             "f2412=Heiligabend", "x0101=not a holiday key", "", "s001"};
  TFeierTage calendar(lines);
  // 2 April is missing from the result, so a bare s001 without "=" switches nothing on.
  EXPECT_THAT(FreeWeekdays(calendar, 2010), ElementsAreArray({"2010-12-24"}));
}

TEST(FeierTage, WithoutLinesOnlyWeekendsAreFree) {
  const TStringList none;
  TFeierTage calendar(none);
  EXPECT_EQ(calendar.Year(), platform::DecodeDate(platform::Now()).year);
  // 52 weeks give 260 weekdays. 2010 has one more day, a Friday; 2012 has two more, a Sunday and a
  // Monday, which again adds one.
  EXPECT_EQ(WorkingDays(calendar, 2010), 261);
  EXPECT_EQ(WorkingDays(calendar, 2012), 261);
}

TEST(FeierTage, AskingAboutAnotherYearRebuildsTheTable) {
  const TStringList lines = {"s001=Karfreitag"};
  TFeierTage calendar(lines);
  EXPECT_FALSE(calendar.IsWorkingDay(D(2010, 4, 2)));
  EXPECT_FALSE(calendar.IsWorkingDay(D(2011, 4, 22)));
  EXPECT_EQ(calendar.Year(), 2011);
  // 22 April was Good Friday in 2011, so this fails if the table of 2011 is still in use.
  EXPECT_TRUE(calendar.IsWorkingDay(D(2010, 4, 22)));
  EXPECT_FALSE(calendar.IsWorkingDay(D(2010, 4, 2) + 0.75));
  EXPECT_EQ(calendar.Year(), 2010);
  calendar.SetYear(0);  // outside the calendar: no holidays, no failure
  EXPECT_EQ(calendar.HolidayLine(1), -1);
  EXPECT_EQ(calendar.NthWeekday(1, platform::kMonday, 1), -1);
}

TEST(ShippedHolidays, GermanSiteWorkingDays) {
  const TStringList lines = ShippedHolidays("HolidaysDE01");
  TFeierTage calendar(lines);
  EXPECT_THAT(FreeWeekdays(calendar, 2026),
              ElementsAreArray({"2026-1-1", "2026-4-3", "2026-4-6", "2026-5-1", "2026-5-14",
                                "2026-5-25", "2026-6-4", "2026-12-24", "2026-12-25",
                                "2026-12-28", "2026-12-29", "2026-12-30", "2026-12-31"}));
  // The weekday count of the year less the 13 days listed above; holidays on a weekend do not
  // lower it further.
  EXPECT_EQ(WorkingDays(calendar, 2026), 261 - 13);
  // 2010: 3 October, 1 May and the Christmas days fall on a weekend; no company holidays.
  EXPECT_THAT(FreeWeekdays(calendar, 2010),
              ElementsAreArray({"2010-1-1", "2010-4-2", "2010-4-5", "2010-5-13", "2010-5-24",
                                "2010-6-3", "2010-11-1", "2010-12-24", "2010-12-31"}));
  EXPECT_EQ(WorkingDays(calendar, 2010), 261 - 9);
}

TEST(ShippedHolidays, UsSiteWorkingDays) {
  const TStringList lines = ShippedHolidays("HolidaysUS01");
  TFeierTage calendar(lines);
  // 4 July 2026 is a Saturday and no neighbouring weekday replaces it. 12 October is absent too,
  // so Columbus Day is a working day at this site.
  EXPECT_THAT(FreeWeekdays(calendar, 2026),
              ElementsAreArray({"2026-1-1", "2026-1-19", "2026-2-16", "2026-5-25", "2026-6-19",
                                "2026-9-7", "2026-11-26", "2026-12-25"}));
}
