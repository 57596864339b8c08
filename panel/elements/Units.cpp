#include "panel/elements/Units.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "panel/files/PanelServices.h"
#include "platform/core/rounding.h"

namespace {

int32_t Round(double v) { return platform::RoundHalfAway(v); }

}  // namespace

int32_t UnitToMicrons(int unit, double value) {
  // Each product is stored in a double before rounding: computing it in a wider type would
  // turn 1.0005 mm (binary 1.000499999...) into 1000 instead of the 1001 the user typed.
  switch (unit) {
    case 0: {
      const double um = value * 1000.0;
      return Round(um);
    }
    case 1: {
      const double mm = value * 25.4;
      const double um = mm * 1000.0;
      return Round(um);
    }
    default:
      return 0;
  }
}

double MicronsToUnit(int unit, int32_t microns) {
  switch (unit) {
    case 0:
      return microns * 0.001;
    case 1:
      return microns * (1 / 25.4) * 0.001;
    default:
      return 0.0;
  }
}

std::string FormatMicrons(int unit, int32_t microns, bool withSuffix) {
  return FormatMicrons(unit, microns, withSuffix, ShownNumberSeparators());
}

std::string FormatMicrons(int unit, int32_t microns, bool withSuffix, platform::Separators sep) {
  switch (unit) {
    case 0:
      return platform::FormatFloat("0.00", MicronsToUnit(0, microns), sep) + (withSuffix ? "mm" : "");
    case 1:
      return platform::FormatFloat("0.0000", MicronsToUnit(1, microns), sep) + (withSuffix ? "\"" : "");
    default:
      return {};
  }
}

void RotatePoint(TPoint& p, double angle) {
  const double a = angle * std::numbers::pi / 180.0;
  const double c = std::cos(a);
  const double s = std::sin(a);
  const double x = p.x;
  const double y = p.y;
  p.x = Round(x * c - y * s);
  p.y = Round(x * s + y * c);
}

void SnapLine(TPoint& p, TPoint q, bool angleMode) {
  // Offsets in 64 bits: points at opposite ends of the int range must not overflow.
  const int64_t dx = int64_t{p.x} - q.x;
  const int64_t dy = int64_t{p.y} - q.y;
  if (!angleMode) {
    if (std::llabs(dx) > std::llabs(dy))
      p.x = platform::ClampToInt32(static_cast<long double>(q.x - dy));
    else
      p.y = platform::ClampToInt32(static_cast<long double>(q.y - dx));
    return;
  }

  if (dx == 0 && dy == 0) return;
  constexpr double pi = std::numbers::pi;
  const double e = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
  // Deviation from the nearest multiple of 15 degrees; a half-way angle goes away from 0.
  const double g = e > 0 ? std::fmod(e + pi / 24, pi / 12) - pi / 24
                         : std::fmod(e - pi / 24, pi / 12) + pi / 24;

  TPoint r{platform::ClampToInt32(static_cast<long double>(dx)),
           platform::ClampToInt32(static_cast<long double>(dy))};
  RotatePoint(r, -g * 180.0 / pi);
  const bool rotatedOnYAxis = r.x == 0;
  double x = r.x;
  double y = r.y;
  if (!rotatedOnYAxis) {
    // Stretch along the snapped direction to the dragged horizontal offset.
    const double m = static_cast<double>(dx) / x;
    x = Round(x * m);
    y = Round(y * m);
  }
  if ((rotatedOnYAxis || std::fabs(static_cast<double>(dy)) < std::fabs(y)) && y != 0) {
    // Too far vertically (or straight up or down): take the dragged vertical offset instead.
    const double m = static_cast<double>(dy) / y;
    x = Round(x * m);
    y = Round(y * m);
  }
  p.x = platform::ClampToInt32(static_cast<long double>(q.x) + x);
  p.y = platform::ClampToInt32(static_cast<long double>(q.y) + y);
}
