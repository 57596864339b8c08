// The delivery range: working days counted from the next calendar day, the cut-off hour at
// the site, the time zones, holidays, and the bound of the day loop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "order/Kalender/DeliveryDate.h"
#include "order/Kalender/FeierTage.h"
#include "platform/core/datetime.h"

namespace {

// Friday, 5 June 2026, at the given hour.
double Friday(double hour) { return *platform::TryEncodeDate(2026, 6, 5) + hour / 24.0; }

std::string Day(double date) {
  const platform::CivilDate c = platform::DecodeDate(date);
  return std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day);
}

TDeliveryQuery Query(double now, int from, int to) {
  TDeliveryQuery q;
  q.LocalNow = now;
  q.CutOffHour = 13;
  q.DaysFrom = from;
  q.DaysTo = to;
  return q;
}

TEST(DeliveryDate, WorkingDaysFromTheNextDayWithTheCutOff) {
  const TStringList none;
  TFeierTage calendar(none);
  struct Case {
    const char* what;
    double now;
    int from, to;
    int wantFrom, wantTo, days;
    const char *start, *end;
  };
  const Case cases[] = {
      // Production 3-5 and shipping 1-2 ordered on Friday morning.
      {"Friday 10:00", Friday(10), 4, 7, 4, 7, 6, "2026-6-11", "2026-6-16"},
      {"Friday 14:00", Friday(14), 4, 7, 5, 8, 7, "2026-6-12", "2026-6-17"},
      {"at the cut-off", Friday(13), 4, 7, 5, 8, 7, "2026-6-12", "2026-6-17"},
      {"Saturday", Friday(24 + 10), 4, 7, 5, 8, 6, "2026-6-12", "2026-6-17"},
      {"no time at all", Friday(10), 0, 0, 0, 0, 0, "2026-6-5", "2026-6-5"},
      {"no time, late", Friday(15), 0, 0, 1, 1, 3, "2026-6-8", "2026-6-8"},
  };
  for (const Case& c : cases) {
    const TDeliveryRange r = ComputeDeliveryRange(Query(c.now, c.from, c.to), calendar);
    EXPECT_EQ(r.DaysFrom, c.wantFrom) << c.what;
    EXPECT_EQ(r.DaysTo, c.wantTo) << c.what;
    EXPECT_EQ(r.CalendarDays, c.days) << c.what;
    EXPECT_EQ(Day(r.Start), c.start) << c.what;
    EXPECT_EQ(Day(r.End), c.end) << c.what;
    EXPECT_TRUE(r.Complete);
  }
}

TEST(DeliveryDate, AHolidayInTheRangeMovesItOn) {
  const TStringList lines = {"f1006=Feiertag"};  // Wednesday 10 June
  TFeierTage calendar(lines);
  const TDeliveryRange r = ComputeDeliveryRange(Query(Friday(10), 4, 7), calendar);
  EXPECT_EQ(Day(r.Start), "2026-6-12");
  EXPECT_EQ(Day(r.End), "2026-6-17");
  EXPECT_EQ(r.CalendarDays, 7);
}

TEST(DeliveryDate, TheSiteHourFollowsBothTimeZones) {
  const TStringList none;
  TFeierTage calendar(none);
  // A computer in UTC-5 and a site in Central Europe (-60): the site is six hours ahead.
  TDeliveryQuery q = Query(Friday(9.5), 1, 1);
  q.LocalBiasMinutes = 300;
  q.SiteBiasToUTC = -60;
  TDeliveryRange r = ComputeDeliveryRange(q, calendar);
  EXPECT_EQ(r.SiteHour, 15);
  EXPECT_EQ(r.DaysFrom, 2);  // past the cut-off there

  q.LocalBiasMinutes = 0;
  q.SiteBiasToUTC = 0;
  r = ComputeDeliveryRange(q, calendar);
  EXPECT_EQ(r.SiteHour, 9);
  EXPECT_EQ(r.DaysFrom, 1);

  // Shortly before midnight on New Year's Eve the site is already in the next year.
  q.LocalNow = *platform::TryEncodeDate(2026, 12, 31) + 23.0 / 24.0;
  q.LocalBiasMinutes = 300;
  q.SiteBiasToUTC = -60;
  EXPECT_EQ(ComputeDeliveryRange(q, calendar).SiteYear, 2027);
}

TEST(DeliveryDate, ACalendarWithoutWorkingDaysEndsTheLoop) {
  // Every day of every year a holiday: no working day ever comes.
  TStringList lines;
  for (int year = 26; year <= 40; ++year) lines.push_back("r0101" + std::to_string(year) + "-3112=frei");
  TFeierTage calendar(lines);
  const TDeliveryRange r = ComputeDeliveryRange(Query(Friday(10), 3, 5), calendar);
  EXPECT_FALSE(r.Complete);
  EXPECT_EQ(r.CalendarDays, kMaxDeliveryDays);
}

TEST(DeliveryDate, TheComputersStandardBias) {
  struct Case {
    const char* zone;
    int bias;
  };
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  for (const Case& c : {Case{"EST5EDT,M3.2.0,M11.1.0", 300}, Case{"CET-1CEST,M3.5.0,M10.5.0/3", -60},
                        Case{"UTC0", 0}, Case{"AEST-10AEDT,M10.1.0,M4.1.0/3", -600}}) {
    setenv("TZ", c.zone, 1);
    tzset();
    EXPECT_EQ(SystemClock().LocalBiasMinutes(), c.bias) << c.zone;
  }
  if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
}

}  // namespace
