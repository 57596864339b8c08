#pragma once
// The earliest delivery range of an order: production and shipping take working days,
// counted from the next calendar day; an order placed on a day that is no working day, or
// at or after the site's cut-off hour (in the site's local time), counts from one working
// day later.
//
// Dates are day numbers with the time of day as fraction (platform/core/datetime.h).
#include <cstdint>

class TFeierTage;

// Where the current time comes from; the program uses the computer's clock, tests inject
// their own.
class TClock {
 public:
  virtual ~TClock() = default;
  // The current local date and time.
  virtual double LocalNow() const = 0;
  // UTC minus local standard time, in minutes (summer time not counted).
  virtual int32_t LocalBiasMinutes() const = 0;
};

// The computer's clock.
const TClock& SystemClock();

struct TDeliveryQuery {
  double LocalNow = 0;           // the current local date and time
  int32_t LocalBiasMinutes = 0;  // this computer: UTC minus local standard time
  int32_t SiteBiasToUTC = 0;     // the site: UTC minus site time, minutes
  int32_t CutOffHour = 13;       // from this hour of the site's day an order counts tomorrow
  int32_t DaysFrom = 0;          // working days, shipping and production together
  int32_t DaysTo = 0;
};

struct TDeliveryRange {
  int32_t SiteHour = 0;      // the hour of the day at the site
  int32_t SiteYear = 0;
  int32_t DaysFrom = 0;      // after the cut-off rule
  int32_t DaysTo = 0;
  double Start = 0;          // local date and time of the first delivery day
  double End = 0;            // and of the last
  int32_t CalendarDays = 0;  // calendar days from today to Start
  // False when no working day came for kMaxDeliveryDays (a calendar of holidays only):
  // the range stops there.
  bool Complete = true;
};

// The loop gives up after this many calendar days.
inline constexpr int32_t kMaxDeliveryDays = 3700;

TDeliveryRange ComputeDeliveryRange(const TDeliveryQuery& query, TFeierTage& calendar);
