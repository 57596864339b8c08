/*
 * Plain functions without shared state, which do the geometry of the view and format the status
 * figures. Snapping treats each axis on its own and works in 64-bit whole numbers. A zoom step
 * takes the present picture size and gives the next one, where 0, 0 stands for a panel that fits.
 * The factor for a dragged rectangle is worked out separately and can be passed into that step.
 */
#include "designer/Child/ViewRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "panel/elements/Units.h"
#include "panel/files/PanelServices.h"
#include "platform/core/rounding.h"

using platform::ClampToInt32;
using platform::RoundHalfAway;

int32_t SnapToGridLine(int32_t value, int32_t spacing, int32_t base) {
  if (spacing <= 0) return value;
  const int64_t s = spacing;
  // Widened before subtracting, since two int32 values can lie further apart than an int32 holds.
  // With spacing 4, a distance of 2 gives (4 + 4) / 8 = 1 line and -2 gives -1, so both halves
  // move away from the base.
  const int64_t d = int64_t{value} - base;
  // The nearest multiple of the spacing, halves away from the base, in whole numbers: odd
  // spacings have no exact half, so the rounding must not go through spacing / 2.
  const int64_t n = d >= 0 ? (2 * d + s) / (2 * s) : -((-2 * d + s) / (2 * s));
  return ClampToInt32(static_cast<long double>(base + n * s));
}

TPoint SnapToGrid(TPoint point, const TOptions& o) {
  // One unusable spacing switches snapping off for both axes, so a point is never snapped in one
  // direction only.
  if (o.GridX <= 0 || o.GridY <= 0) return point;
  point.x = SnapToGridLine(point.x, o.GridX, ClampToInt32(static_cast<long double>(o.GridOffsetX) + o.OriginX));
  point.y = SnapToGridLine(point.y, o.GridY, ClampToInt32(static_cast<long double>(o.GridOffsetY) + o.OriginY));
  return point;
}

TScrollRanges ZoomRanges(TScrollRanges r, int clientW, int clientH, double ratio, TPoint origin, double factor) {
  if (!(ratio > 0) || !std::isfinite(ratio)) ratio = 1;
  if (r.H == 0) {
    // No zoom yet: start from the panel fitted into the client area.
    if (clientH - origin.y < origin.x) {
      r.H = RoundHalfAway(clientH * ratio);
      r.V = clientH;
    } else {
      r.H = clientW;
      r.V = RoundHalfAway(clientW / ratio);
    }
  }
  // A factor of 0 makes both ranges 0, which the last test turns into the unscrolled state.
  r.H = ClampToInt32(static_cast<long double>(r.H) * factor);
  r.V = ClampToInt32(static_cast<long double>(r.V) * factor);
  if (r.H > kMaxScrollRange) {
    r.H = kMaxScrollRange;
    r.V = RoundHalfAway(kMaxScrollRange / ratio);
  }
  // Must follow the width limit, because that step can push the height over. With ratio 0.5, a
  // width cut to 30000 gives a height of 60000, which is cut to 30000 here and brings the width to
  // 15000.
  if (r.V > kMaxScrollRange) {
    r.V = kMaxScrollRange;
    r.H = RoundHalfAway(ratio * kMaxScrollRange);
  }
  // Both sides must be smaller than the client area; if just one is, the picture still scrolls and
  // keeps its two sizes.
  if (r.H < clientW && r.V < clientH) r = {};
  return r;
}

std::optional<double> ZoomFactorForRect(int w, int h, int clientW, int clientH, TScrollRanges ranges) {
  w = std::abs(w);
  h = std::abs(h);
  // The vertical range decides about the width, because a vertical scroll bar takes horizontal
  // room. With client width 846, no ranges and w = 100 this is (846 - 30 - 16) / 100 = 8.
  const double fx = w ? (clientW - 30 - (ranges.V == 0 ? 16 : 0)) / static_cast<double>(w) : 0;
  const double fy = h ? (clientH - 30 - (ranges.H == 0 ? 16 : 0)) / static_cast<double>(h) : 0;
  // A rectangle without width (or height) is fitted by its other side only.
  if (!w && !h) return std::nullopt;
  if (!w) return fy;
  if (!h) return fx;
  // The smaller factor keeps the longer side inside the client area too.
  return std::min(fx, fy);
}

namespace {

std::string Pair(uint8_t unit, int32_t x, int32_t y, const char* first, const char* second,
                 platform::Separators separators) {
  if (unit > 1) return {};
  return first + FormatMicrons(unit, x, false, separators) + second + FormatMicrons(unit, y, false, separators);
}

}  // namespace

std::string PositionText(uint8_t unit, int32_t x, int32_t y) {
  return PositionText(unit, x, y, ShownNumberSeparators());
}

std::string PositionText(uint8_t unit, int32_t x, int32_t y, platform::Separators separators) {
  return Pair(unit, x, y, "X: ", "  Y: ", separators);
}

std::string DistanceText(uint8_t unit, int32_t dx, int32_t dy) {
  return Pair(unit, dx, dy, "DX: ", " DY: ", ShownNumberSeparators());
}

int32_t PanelWeightFigure(int32_t height, int32_t width, int32_t thickness, int32_t density) {
  // 1e-5 turns micrometres into decimetres, and long double keeps the product from overflowing
  // int32. Density 3 with 200000 x 300000 x 2000 gives 3 * 2 * 3 * 0.02 * 100 = 36.
  return RoundHalfAway(static_cast<long double>(density) * (height * 1e-5L) * (width * 1e-5L) *
                       (thickness * 1e-5L) * 100);
}
