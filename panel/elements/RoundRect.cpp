#include "panel/elements/RoundRect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "panel/Grafik/DrawArea.h"
#include "panel/elements/Units.h"
#include "panel/files/Cutters.h"
#include "platform/core/record.h"
#include "platform/core/rounding.h"

namespace record = platform::record;

using platform::ClampToInt32;
using platform::RoundHalfAway64;

namespace {

// 1 - 1/sqrt(2): how far the relief arc's centre moves in along the diagonal per micrometre
// the cutter radius exceeds the requested corner radius.
constexpr double kReliefShift = 0.29289321881345254;

int32_t Clamp32(int64_t v) { return ClampToInt32(static_cast<long double>(v)); }

// base + the correction rounded with halves away from zero, kept in the int range.
int32_t Corrected(int64_t base, double correction) {
  return Clamp32(base + RoundHalfAway64(correction));
}

TPoint Plus(TPoint c, TPoint p) { return {Clamp32(int64_t{c.x} + p.x), Clamp32(int64_t{c.y} + p.y)}; }
TPoint Minus(TPoint c, TPoint p) { return {Clamp32(int64_t{c.x} - p.x), Clamp32(int64_t{c.y} - p.y)}; }

}  // namespace

TRoundRect::TRoundRect(uint8_t type, TElementOwner* owner) : TElement(type, owner) {
  Width = 10000;
  Height = 10000;
  CutterDiameter = 0;
  Angle = 0;
}

void TRoundRect::Recalc() {
  const int32_t cr = CutterDiameter / 2;
  double e = CornerRadius;
  double a = 0;
  double d = 0;
  if (cr > CornerRadius) {
    // The corner is cleared by the cutter running past it on a circle of its own radius.
    e = cr;
    a = (static_cast<double>(cr) - CornerRadius) * kReliefShift;
    const double rest = cr - a;
    // A negative corner radius can push the shift past the cutter radius; the root then has
    // nothing to take (the arc degenerates instead of giving an undefined point).
    d = std::sqrt(std::max(0.0, static_cast<double>(cr) * cr - rest * rest));
  }
  EffectiveRadius = ClampToInt32(e);

  const int64_t hw = Width / 2;
  const int64_t hh = Height / 2;
  const int64_t lh = -int64_t{Height} / 2;
  Points[P1] = {Corrected(hw, a - e - d), Clamp32(hh)};
  Points[P2] = {Clamp32(hw), Corrected(hh, a - e - d)};
  Points[P5] = {Corrected(hw, a - e), Corrected(hh, a - e)};
  Points[P3] = {Clamp32(hw), Corrected(lh, d + e - a)};
  Points[P4] = {Corrected(hw, a - e - d), Clamp32(lh)};
  Points[P6] = {Corrected(hw, a - e), Corrected(lh, e - a)};

  // Half a turn maps the shape onto itself: turn by the angle brought into -90..90 degrees.
  double n = std::fmod(Angle * 0.001, 180.0);
  if (n > 90) n -= 180;
  if (n < -90) n += 180;
  for (TPoint& p : Points) RotatePoint(p, n);

  // The upper-right and lower-right arcs reach furthest out; the rest is symmetric.
  const int64_t radius = EffectiveRadius;
  const int64_t q1x = int64_t{Points[P5].x} + radius;
  const int64_t q1y = int64_t{Points[P5].y} + radius;
  const int64_t q2x = int64_t{Points[P6].x} + radius;
  const int64_t q2y = int64_t{Points[P6].y} - radius;
  const int64_t maxX = std::max(q1x, q2x);
  const int64_t maxY = std::max(std::llabs(q1y), std::llabs(q2y));
  ExtentSize = {Clamp32(2 * maxX), Clamp32(2 * maxY)};
  ExtentOffset = {ExtentSize.x / 2, ExtentSize.y / 2};
  PathLength = -1;
}

void TRoundRect::PutSharedFields(uint8_t* body) {
  Flags = AutoCutter ? Flags | FlagAutoCutter : Flags & ~FlagAutoCutter;
  PutRecordOpening(body);
  record::PutInt32(body + 13, Height);
  record::PutInt32(body + 17, Width);
  record::PutInt32(body + 21, CornerRadius);
  record::PutInt32(body + 25, Angle);
}

void TRoundRect::TakeSharedFields(const uint8_t* body) {
  TakeRecordOpening(body);
  Height = record::GetInt32(body + 13);
  Width = record::GetInt32(body + 17);
  CornerRadius = record::GetInt32(body + 21);
  Angle = NormalizeAngle(record::GetInt32(body + 25));
  AutoCutter = (Flags & FlagAutoCutter) != 0;
}

void TRoundRect::Draw(TDrawArea* area, bool full) {
  if (full) area->BeginContour();
  const TPoint c = Position;
  // Corner arcs run clockwise (negative radius).
  const int32_t r = ClampToInt32(-static_cast<long double>(EffectiveRadius));
  const auto moveTo = [&](TPoint p) { area->MoveTo(p.x, p.y); };
  const auto lineTo = [&](TPoint p) { area->LineTo(p.x, p.y); };
  const auto arcTo = [&](TPoint p) { area->ArcTo(p.x, p.y, r); };
  moveTo(Plus(c, Points[P1]));
  arcTo(Plus(c, Points[P2]));
  lineTo(Plus(c, Points[P3]));
  arcTo(Plus(c, Points[P4]));
  lineTo(Minus(c, Points[P1]));
  arcTo(Minus(c, Points[P2]));
  lineTo(Minus(c, Points[P3]));
  arcTo(Minus(c, Points[P4]));
  lineTo(Plus(c, Points[P1]));
  area->EndContour();
}

bool TRoundRect::SmallestMillingDiameter(const TCutters* cutters, int32_t& diameter) {
  // An index below 0 gives the first cutter of whatever kind; an empty table gives none.
  const TCutter* smallest = cutters->GetCutter(cutters->FindNearestAbove(0, kCutterMilling));
  if (!smallest) return false;
  diameter = smallest->Durchmesser;
  return true;
}
