#pragma once
// Working-day calendar of the maker's site. A working day is a Monday to Friday that is no
// holiday; the holidays of one year at a time come from the site's holiday lines, each
// "key=name in German=name in English=...". Keys:
//   s001 ... s009   feasts reckoned from Easter Sunday and from Advent
//   s020 ... s025   the nth weekday of a month (US public holidays)
//   fDDMM           a fixed day every year
//   rDDMMYY-DDMM    a range of days in the year YY (or 2000 + YY), within that year
// Any other line is ignored. Dates are day numbers with the time of day as fraction
// (platform/core/datetime.h).
#include <array>
#include <cstdint>
#include <utility>

#include "order/Meklib/Meklib.h"

// The day of the year of a date: 1 for 1 January; the time of day does not count.
int32_t DayOfYearIndex(double date);

class TFeierTage {
 public:
  // Keeps the lines (borrowed: the owner keeps them for the life of the calendar) and
  // builds the table of the current year.
  explicit TFeierTage(const TStringList& holidayLines);
  TFeierTage(TStringList&&) = delete;

  // Rebuilds the table for the year; nothing when it already describes that year. A year
  // outside 1 to 9999 has no holidays.
  void SetYear(int32_t year);
  int32_t Year() const { return year_; }

  // Sets the year of the date, then: false on Saturday and Sunday, else true exactly when
  // no holiday line names the day.
  bool IsWorkingDay(double dateTime);

  // Index of the holiday line that makes a day of the stored year (1 to 366) a holiday,
  // -1 when none does or the day lies outside the year.
  int32_t HolidayLine(int32_t dayOfYear) const;

  // Easter Sunday of the year as a day number, by Gauss's rule with the constants of the
  // years 1900 to 2099. Years outside 1 to 9999 give 0.
  static double EasterSunday(int32_t year);

  // Day of the stored year of the n-th weekday (1 Monday ... 7 Sunday) of the month:
  // n = 1..5 counts from the start, -1..-5 from the end; -1 when there is no such day.
  int32_t NthWeekday(int month, int weekday, int n) const;
  // First and last day of the year of the month's range: the 1st to the 31st, 30th or
  // 28th, whichever of these exists last (February always ends on the 28th). {-1, -1} for
  // a month outside 1 to 12 or a year without table.
  std::pair<int32_t, int32_t> MonthRange(int month) const;

 private:
  void Mark(int32_t dayOfYear, int32_t line);
  void MarkFixedDay(int32_t line);
  void MarkRange(int32_t line);

  std::array<int32_t, 366> slots_;
  int32_t year_ = -1;
  const TStringList* lines_;
};
