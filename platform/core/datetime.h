#pragma once
// Dates as the stored formats and the engines count them: a floating-point number of days
// since 30 December 1899 (day 0), the fraction being the time of day. The date part of a
// value is its integer part truncated toward zero, as the class library decodes it.
// Years 1 to 9999 of the Gregorian calendar are valid.
#include <cstdint>
#include <optional>

namespace platform {

constexpr int kMinYear = 1;
constexpr int kMaxYear = 9999;

struct CivilDate {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
  bool operator==(const CivilDate&) const = default;
};

// Weekdays as DayOfTheWeek numbers them.
enum Weekday : int {
  kMonday = 1, kTuesday, kWednesday, kThursday, kFriday, kSaturday, kSunday
};

bool IsLeapYear(int year);
// 28 to 31; 0 for a month outside 1 to 12.
int DaysInMonth(int year, int month);

// The day number of a calendar date; nothing when the date does not exist (31 February,
// month 13, year 0).
std::optional<int32_t> TryEncodeDate(int year, int month, int day);

// The calendar date of a date-and-time value. Values before 1 January of year 1 or after
// 31 December 9999 (and NaN) decode as the nearest end of that range.
CivilDate DecodeDate(double dateTime);

// 1 Monday ... 7 Sunday.
int DayOfTheWeek(double dateTime);

// The current local date and time.
double Now();
// The day number of the current local date.
int32_t Today();

// This computer's time-zone bias in minutes: UTC minus local standard time (300 on the
// east coast of the United States, -60 in Central Europe), summer time not counted.
int32_t LocalStandardBiasMinutes();

}  // namespace platform
