/*
 * Converts between calendar dates and day numbers counted from 30 December 1899, and reads the
 * system clock in that form. Encoding and decoding both go through a day count from 1970, which
 * kEpoch shifts to the stored scale. Floating-point input first passes DayPart, so the calendar
 * arithmetic sees only days of years 1 to 9999. Now builds its date with TryEncodeDate, and Today
 * truncates Now.
 */
#include "platform/core/datetime.h"

#include <cmath>
#include <ctime>

namespace platform {
namespace {

// Days from 1 January 1970 for a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years run from March here, so the leap day is the last day of a year and January and February
  // count to the year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the March-based year: 30 December gives (153 * 9 + 2) / 5 + 30 - 1 = 304.
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilDate CivilFromDays(int64_t z) {
  z += 719468;
  // Integer division rounds toward zero; the offset makes it round down for negative day counts.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

// Day 0 of the stored dates, 30 December 1899, counted from 1 January 1970.
const int64_t kEpoch = DaysFromCivil(1899, 12, 30);
// Both limits are computed from kEpoch, so they must stay below it: initialisation runs in order
// of definition.
const int64_t kFirstDay = DaysFromCivil(kMinYear, 1, 1) - kEpoch;
const int64_t kLastDay = DaysFromCivil(kMaxYear, 12, 31) - kEpoch;

// The limits are tested before the cast, because converting a NaN or a double outside the
// integer's range is undefined. Truncation makes -1.25 day -1, 29 December 1899.
int64_t DayPart(double dateTime) {
  if (std::isnan(dateTime)) return 0;
  if (dateTime <= static_cast<double>(kFirstDay)) return kFirstDay;
  if (dateTime >= static_cast<double>(kLastDay)) return kLastDay;
  return static_cast<int64_t>(std::trunc(dateTime));
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<int32_t> TryEncodeDate(int year, int month, int day) {
  // DaysInMonth gives 0 for a bad month, so this test rejects the month as well.
  if (year < kMinYear || year > kMaxYear || day < 1 || day > DaysInMonth(year, month)) {
    return std::nullopt;
  }
  return static_cast<int32_t>(DaysFromCivil(year, month, day) - kEpoch);
}

CivilDate DecodeDate(double dateTime) { return CivilFromDays(DayPart(dateTime) + kEpoch); }

int DayOfTheWeek(double dateTime) {
  // Day 0 was a Saturday.
  const int64_t r = ((DayPart(dateTime) + 5) % 7 + 7) % 7;  // 0 Monday
  return static_cast<int>(r) + 1;
}

// The clock is read once, so date and time of day cannot fall on different sides of midnight.
// 18:00 adds 0.75 to the day number.
double Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  const time_t seconds = ts.tv_sec;
  tm local{};
  localtime_r(&seconds, &local);
  const auto day = TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  const double time =
      (local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ts.tv_nsec * 1e-9) / 86400.0;
  return (day ? *day : 0) + time;
}

int32_t Today() { return static_cast<int32_t>(Now()); }

int32_t LocalStandardBiasMinutes() {
  // The offset of a day in winter and one in summer; the one without summer time is the
  // standard offset (on either half of the globe).
  const time_t now = time(nullptr);
  tm today{};
  localtime_r(&now, &today);
  long offset = today.tm_gmtoff;
  for (int month : {0, 6}) {
    tm probe{};
    probe.tm_year = today.tm_year;
    probe.tm_mon = month;
    probe.tm_mday = 1;
    probe.tm_hour = 12;
    // A negative value lets mktime find out whether summer time applies on that day.
    probe.tm_isdst = -1;
    const time_t t = mktime(&probe);
    tm local{};
    if (t != static_cast<time_t>(-1) && localtime_r(&t, &local) && local.tm_isdst == 0) {
      offset = local.tm_gmtoff;
      break;
    }
  }
  // tm_gmtoff is positive east of Greenwich, the bias negative: 3600 seconds become -60.
  return static_cast<int32_t>(-offset / 60);
}

}  // namespace platform
