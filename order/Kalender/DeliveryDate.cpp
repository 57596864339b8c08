/*
 * Turns working-day counts into a span of calendar dates. The moment is first moved to the site's
 * clock, which decides the cut-off and the reported year. The day-by-day walk then runs on the
 * local date and asks the holiday calendar about each day it reaches.
 */
#include "order/Kalender/DeliveryDate.h"

#include <cmath>

#include "order/Kalender/FeierTage.h"
#include "platform/core/datetime.h"

namespace {

class TSystemClock : public TClock {
 public:
  double LocalNow() const override { return platform::Now(); }
  int32_t LocalBiasMinutes() const override { return platform::LocalStandardBiasMinutes(); }
};

// The hour of a date and time, counted in whole milliseconds as the class library decodes
// a time, so 10:00 stored as a fraction is never 9:59:59.999.
int32_t HourOf(double dateTime) {
  const double fraction = dateTime - std::floor(dateTime);
  const auto ms = static_cast<int64_t>(std::llround(fraction * 86400000.0));
  return static_cast<int32_t>((ms / 3600000) % 24);
}

}  // namespace

const TClock& SystemClock() {
  static const TSystemClock clock;
  return clock;
}

TDeliveryRange ComputeDeliveryRange(const TDeliveryQuery& q, TFeierTage& calendar) {
  TDeliveryRange r;
  // Adding the local bias gives UTC, subtracting the site's gives site time: 20:00 with bias -60
  // is 14:00 at a site with bias 300.
  const double site = q.LocalNow + q.LocalBiasMinutes / 1440.0 - q.SiteBiasToUTC / 1440.0;
  r.SiteHour = HourOf(site);
  r.SiteYear = platform::DecodeDate(site).year;
  calendar.SetYear(r.SiteYear);

  int32_t from = q.DaysFrom;
  int32_t to = q.DaysTo;
  double start = q.LocalNow;
  double end = q.LocalNow;
  // Both reasons together still add only one day.
  if (r.SiteHour >= q.CutOffHour || !calendar.IsWorkingDay(start)) {
    ++from;
    ++to;
  }
  r.DaysFrom = from;
  r.DaysTo = to;
  int32_t count = 0;
  // From a Friday before the cut-off, one day to go passes Saturday and Sunday and ends on a
  // working Monday, with count 3.
  for (int32_t day = 0; from > 0 || to > 0; ++day) {
    if (day == kMaxDeliveryDays) {
      r.Complete = false;
      break;
    }
    if (from > 0) {
      start += 1;
      ++count;
      if (calendar.IsWorkingDay(start)) --from;
    }
    if (to > 0) {
      end += 1;
      if (calendar.IsWorkingDay(end)) --to;
    }
  }
  r.Start = start;
  r.End = end;
  r.CalendarDays = count;
  return r;
}
