// Holiday lines of the working-day calendar (from nations.ini): whatever the lines say,
// every day of a year is at most one line's holiday, and every query answers.
#include "fuzz/support/fuzz_target.h"
#include "order/Kalender/FeierTage.h"
#include "order/Meklib/Meklib.h"
#include "platform/core/datetime.h"
#include "platform/core/ini.h"

std::vector<std::string> qxfuzz::Seeds() {
  // One seed per site: the holiday lines of each section of the shipped nations.ini.
  std::vector<std::string> seeds;
  const platform::IniFile nations = platform::IniFile::FromText(Shipped("nations.ini"));
  for (const std::string& section : nations.ReadSections()) {
    std::string lines;
    for (const std::string& line : nations.ReadSectionValues(section)) lines += line + "\n";
    seeds.push_back(lines);
  }
  seeds.push_back("r231224-3112=Betriebsferien\nr020126-0601=Inventur\nf0101=Neujahr\ns020=x\n");
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  TStringList lines;
  SplitLines(Text(data, size), lines);
  TFeierTage calendar(lines);
  for (int32_t year : {0, 1, 1900, 2024, 2026, 9999, 10000}) {
    calendar.SetYear(year);
    QX_FUZZ_CHECK(calendar.Year() == year, "the year is set");
    for (int32_t day = -1; day <= 367; ++day) {
      const int32_t line = calendar.HolidayLine(day);
      QX_FUZZ_CHECK(line >= -1 && line < static_cast<int32_t>(lines.size()), "a line of the list");
      if (day < 1 || day > 366) QX_FUZZ_CHECK(line == -1, "no holiday outside the year");
    }
    for (int month = 0; month <= 13; ++month) {
      const auto [first, last] = calendar.MonthRange(month);
      QX_FUZZ_CHECK((first == -1 && last == -1) || (1 <= first && first <= last && last <= 366), "month range");
    }
  }
  const auto start = platform::TryEncodeDate(2024, 1, 1);
  QX_FUZZ_CHECK(start.has_value(), "a date");
  for (int day = 0; day < 366; day += 5) (void)calendar.IsWorkingDay(*start + day);
  return 0;
}
