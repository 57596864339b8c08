/*
 * Answers whether a date is a working day from a table with one slot per day of a single year,
 * each slot holding the index of the holiday line that claims the day, or -1. SetYear empties the
 * table and fills it from the lines: Easter and Advent feasts, then weekdays counted within a
 * month, then fixed days and ranges. A later mark overwrites an earlier one on the same day.
 * Asking about a date in another year rebuilds the table, so HolidayLine and NthWeekday answer for
 * the year set last.
 */
#include "order/Kalender/FeierTage.h"

#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/ini.h"

namespace {

using platform::kMonday;
using platform::kThursday;

struct EasterFeast {
  const char* key;
  int offset;  // days from Easter Sunday
};
constexpr EasterFeast kEasterFeasts[] = {
    {"s001", -2}, {"s002", 0}, {"s003", 1}, {"s004", 39}, {"s005", 49}, {"s006", 50}, {"s007", 60},
};

struct WeekdayFeast {
  const char* key;
  int month;
  int weekday;
  int n;
};
constexpr WeekdayFeast kWeekdayFeasts[] = {
    {"s020", 1, kMonday, 3},  {"s021", 2, kMonday, 3},  {"s022", 5, kMonday, -1},
    {"s023", 9, kMonday, 1},  {"s024", 10, kMonday, 2}, {"s025", 11, kThursday, 4},
};

// Characters `first` (from 1) and the one after it of the line.
std::string TwoChars(const std::string& line, size_t first) {
  return first <= line.size() ? line.substr(first - 1, 2) : std::string();
}

// A day or month field: 1 when it is no number.
int DayField(const std::string& line, size_t first) {
  return platform::StrToIntDef(TwoChars(line, first), 1);
}

}  // namespace

// Leap days shift the result: 1 March is 60 in a common year and 61 in a leap year.
int32_t DayOfYearIndex(double date) {
  const platform::CivilDate c = platform::DecodeDate(date);
  const auto day = platform::TryEncodeDate(c.year, c.month, c.day);
  const auto jan1 = platform::TryEncodeDate(c.year, 1, 1);
  return *day - *jan1 + 1;  // DecodeDate always yields a valid date
}

TFeierTage::TFeierTage(const TStringList& holidayLines) : lines_(&holidayLines) {
  slots_.fill(-1);
  SetYear(platform::DecodeDate(platform::Now()).year);
}

void TFeierTage::SetYear(int32_t year) {
  // Because of this shortcut, lines edited after the build take effect only once another year has
  // been set in between.
  if (year == year_) return;
  year_ = year;
  slots_.fill(-1);
  if (year < platform::kMinYear || year > platform::kMaxYear) return;
  const TStringList& lines = *lines_;

  // For 2024 Easter is 31 March, day 91, so the offset 39 marks day 130, 9 May.
  const int32_t easter = DayOfYearIndex(EasterSunday(year));
  for (const EasterFeast& feast : kEasterFeasts) {
    const int line = FindKeyLine(lines, feast.key);
    if (line >= 0) Mark(easter + feast.offset, line);
  }

  // The fourth Sunday of Advent is the last Sunday before 25 December (a week before it
  // when Christmas Day is itself a Sunday).
  const double christmas = *platform::TryEncodeDate(year, 12, 25);
  const int weekday = platform::DayOfTheWeek(christmas);
  // Monday counts as 1, so going back by the weekday number lands on a Sunday: 25 December 2024 is
  // a Wednesday (3), which gives 22 December. The two feasts below then fall on 24 and 20
  // November.
  const double advent4 = christmas - (weekday == platform::kSunday ? 7 : weekday);
  if (const int line = FindKeyLine(lines, "s008"); line >= 0) {
    Mark(DayOfYearIndex(advent4 - 28), line);
  }
  if (const int line = FindKeyLine(lines, "s009"); line >= 0) {
    Mark(DayOfYearIndex(advent4 - 32), line);
  }

  for (const WeekdayFeast& feast : kWeekdayFeasts) {
    const int line = FindKeyLine(lines, feast.key);
    if (line >= 0) Mark(NthWeekday(feast.month, feast.weekday, feast.n), line);
  }

  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& text = lines[i];
    if (text.empty()) continue;
    if (text[0] == 'f') MarkFixedDay(static_cast<int32_t>(i));
    if (text[0] == 'r') MarkRange(static_cast<int32_t>(i));
  }
}

// A line naming a day that does not exist (31 February, month 13) marks nothing; the
// lines after it still count.
void TFeierTage::MarkFixedDay(int32_t line) {
  const std::string& text = (*lines_)[static_cast<size_t>(line)];
  // "f0110" is 1 October: the day stands before the month.
  const auto day = platform::TryEncodeDate(year_, DayField(text, 4), DayField(text, 2));
  if (day) Mark(DayOfYearIndex(*day), line);
}

void TFeierTage::MarkRange(int32_t line) {
  const std::string& text = (*lines_)[static_cast<size_t>(line)];
  const std::string yearField = TwoChars(text, 6);
  // Not a number when the two defaults disagree.
  const int yy = platform::StrToIntDef(yearField, 0);
  if (yy != platform::StrToIntDef(yearField, 1)) return;
  // "r241224-3112" applies to 2024 and marks 24 to 31 December.
  if (year_ != yy && year_ != 2000 + yy) return;
  const auto first = platform::TryEncodeDate(year_, DayField(text, 4), DayField(text, 2));
  const auto last = platform::TryEncodeDate(year_, DayField(text, 11), DayField(text, 9));
  if (!first || !last) return;
  // An end before the start marks nothing, so a holiday period running over New Year needs one
  // line for each year.
  for (int32_t day = DayOfYearIndex(*first); day <= DayOfYearIndex(*last); ++day) {
    Mark(day, line);
  }
}

void TFeierTage::Mark(int32_t dayOfYear, int32_t line) {
  // Drops the -1 that NthWeekday returns for a missing day, so callers can pass its result on
  // unchecked.
  if (dayOfYear >= 1 && dayOfYear <= static_cast<int32_t>(slots_.size())) {
    slots_[static_cast<size_t>(dayOfYear - 1)] = line;
  }
}

int32_t TFeierTage::HolidayLine(int32_t dayOfYear) const {
  if (dayOfYear < 1 || dayOfYear > static_cast<int32_t>(slots_.size())) return -1;
  return slots_[static_cast<size_t>(dayOfYear - 1)];
}

bool TFeierTage::IsWorkingDay(double dateTime) {
  // Must come before the lookup, which knows only day numbers of the stored year. It runs for
  // weekends too, so the stored year changes even when the answer is false.
  SetYear(platform::DecodeDate(dateTime).year);
  if (platform::DayOfTheWeek(dateTime) >= platform::kSaturday) return false;
  return HolidayLine(DayOfYearIndex(dateTime)) < 0;
}

double TFeierTage::EasterSunday(int32_t year) {
  const int a = year % 19;
  const int b = year % 4;
  const int c = year % 7;
  const int d = (19 * a + 24) % 30;
  const int e = (2 * b + 4 * c + 6 * d + 5) % 7;
  int month = 3;
  int day = 22 + d + e;
  // d + e counts days after 22 March. In 2024 d = 4 and e = 5 give 31 March; in 2019 d = 29 and e
  // = 1 give 52, which becomes 21 April.
  if (day > 31) {
    month = 4;
    day = d + e - 9;
    // The two exceptions pull the date back a week: 1981 comes out as 26 April and becomes the
    // 19th, 1954 as 25 April and becomes the 18th.
    if (day == 26) day = 19;
    if (day == 25 && d == 28 && e == 6 && a > 10) day = 18;
  }
  const auto date = platform::TryEncodeDate(year, month, day);
  return date ? *date : 0;
}

std::pair<int32_t, int32_t> TFeierTage::MonthRange(int month) const {
  if (month < 1 || month > 12 || year_ < platform::kMinYear || year_ > platform::kMaxYear) {
    return {-1, -1};
  }
  int lastDay = 28;
  for (int candidate : {31, 30}) {
    if (candidate <= platform::DaysInMonth(year_, month)) {
      lastDay = candidate;
      break;
    }
  }
  return {DayOfYearIndex(*platform::TryEncodeDate(year_, month, 1)),
          DayOfYearIndex(*platform::TryEncodeDate(year_, month, lastDay))};
}

int32_t TFeierTage::NthWeekday(int month, int weekday, int n) const {
  const auto [first, last] = MonthRange(month);
  if (first < 0) return -1;
  const double jan1 = *platform::TryEncodeDate(year_, 1, 1);
  std::vector<int32_t> days;
  for (int32_t day = first; day <= last; ++day) {
    // jan1 is day 1 of the year, hence the minus one.
    if (platform::DayOfTheWeek(jan1 + day - 1) == weekday) days.push_back(day);
  }
  const int count = static_cast<int>(days.size());
  if (n >= 1 && n <= 5) return n <= count ? days[static_cast<size_t>(n - 1)] : -1;
  // Negative n indexes from the end: May 2024 has four Mondays, so n = -1 takes days[3], the 27th.
  if (n <= -1 && n >= -5) return -n <= count ? days[static_cast<size_t>(count + n)] : -1;
  return -1;
}
