#include "panel/Grafik/DrawArea.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/core/rounding.h"

using platform::ClampToInt32;
using platform::RoundHalfAway;

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Fewest pieces per 6 radians of arc, and the most: a resolution near zero must not turn one
// arc into millions of strokes.
constexpr int kMinArcSteps = 40;
constexpr int kMaxArcSteps = 100000;
// Sweeps beyond this many turns come only from broken input.
constexpr double kMaxTurns = 64;

int32_t AddClamped(int32_t a, int64_t b) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

void GrowMax(TDrawExtent& box, int64_t x, int64_t y) {
  box.maxX = std::max(box.maxX, Clamp32(x));
  box.maxY = std::max(box.maxY, Clamp32(y));
}

void GrowMin(TDrawExtent& box, int64_t x, int64_t y) {
  box.minX = std::min(box.minX, Clamp32(x));
  box.minY = std::min(box.minY, Clamp32(y));
}

}  // namespace

TDrawArea::TDrawArea() { ResetExtents(); }

TDrawArea::~TDrawArea() = default;

void TDrawArea::Reset() {
  Rotation = 0;
  ScaleX = 1000;
  ScaleY = 1000;
  Shear = 0;
  PreOffset = {};
  PostOffset = {};
  ToolWidth = -1;
  Identity = true;
  Matrix[0] = 1;
  Matrix[1] = 0;
  Matrix[2] = 0;
  Matrix[3] = 1;
}

void TDrawArea::ResetExtents() {
  const TDrawExtent empty{INT_MIN + 1, INT_MIN + 1, INT_MAX, INT_MAX};
  Extent = empty;
  InkExtent = empty;
}

void TDrawArea::Arc(double startAngle, double endAngle, int radius, int direction) {
  if (!std::isfinite(startAngle) || !std::isfinite(endAngle)) return;
  const double r = radius;
  const double mx = CurrentPoint.x - r * std::cos(startAngle);
  const double my = CurrentPoint.y - r * std::sin(startAngle);

  int steps = kMinArcSteps;
  if (Resolution > 0) {
    const double c = std::trunc(r / Resolution);
    if (c > steps) steps = c > kMaxArcSteps ? kMaxArcSteps : static_cast<int>(c);
  }
  const double limit = 6.0 / steps;

  if (endAngle < startAngle) {
    // Raise the end by whole turns until it is not below the start. Far below (only broken
    // input gets there) the same end is found with one remainder instead of a long loop.
    if (startAngle - endAngle < kMaxTurns * kTwoPi) {
      while (endAngle < startAngle) endAngle += kTwoPi;
    } else {
      endAngle = startAngle + (kTwoPi - std::fmod(startAngle - endAngle, kTwoPi));
    }
  }
  double sweep = endAngle - startAngle;
  if (sweep > kMaxTurns * kTwoPi) {
    // More turns than any drawing needs: one turn plus the remainder looks the same.
    sweep = kTwoPi + std::fmod(sweep, kTwoPi);
    endAngle = startAngle + sweep;
  }
  const double pieces = std::trunc(sweep / limit + 1);
  double step = pieces > 0 ? sweep / pieces : 0;

  // The step is sized for the counter-clockwise sweep; a clockwise arc runs over the rest of
  // the turn with the same step. A zero sweep has no intermediate points in either direction.
  int count = 0;
  if (step > 0) {
    const double span = direction == 1 ? sweep : kTwoPi - sweep;
    double n = span / step;
    const double needed = std::trunc(span / limit + 1);
    if (n > 4 * needed) {
      // A clockwise arc over nearly a whole turn would get a step far finer than the
      // flattening asks for (millions of pieces as the remainder nears zero).
      step = span / needed;
      n = span / step;
    }
    count = n > 0 ? ClampToInt32(n) : 0;
  }

  const double d = direction * step;
  const double cosD = std::cos(d);
  const double sinD = std::sin(d);
  double vx = CurrentPoint.x - mx;
  double vy = CurrentPoint.y - my;
  for (int i = 0; i < count; ++i) {
    const double nx = cosD * vx - sinD * vy;
    const double ny = sinD * vx + cosD * vy;
    vx = nx;
    vy = ny;
    LineTo(RoundHalfAway(mx + vx), RoundHalfAway(my + vy));
  }
  // The end point is exact, not accumulated from the steps.
  LineTo(RoundHalfAway(mx + r * std::cos(endAngle)), RoundHalfAway(my + r * std::sin(endAngle)));
}

void TDrawArea::ArcAt(int cx, int cy, int radius, double startAngle, double endAngle) {
  MoveTo(AddClamped(cx, RoundHalfAway(radius * std::cos(startAngle))),
         AddClamped(cy, RoundHalfAway(radius * std::sin(startAngle))));
  Arc(startAngle, endAngle, radius, 1);
}

void TDrawArea::ArcTo(int x, int y, int signedRadius) {
  if (signedRadius == 0) {
    LineTo(x, y);
    return;
  }
  const double cx = CurrentPoint.x;
  const double cy = CurrentPoint.y;
  const double dx = x - cx;
  const double dy = y - cy;
  if (dx == 0 && dy == 0) return;
  const double r = signedRadius;
  const double absR = std::fabs(r);
  const double chord = std::sqrt(dx * dx + dy * dy);
  const double h = std::min(absR, chord / 2);
  const double q = std::sqrt(std::max(0.0, r * r - h * h));
  const double a = std::atan2(dy, dx);
  const double s = signedRadius > 0 ? -1.0 : 1.0;
  // Centre left of the chord for a positive radius, right of it for a negative one.
  const double mx = cx + h * std::cos(a) + s * q * std::sin(a);
  const double my = cy + h * std::sin(a) - s * q * std::cos(a);
  Arc(std::atan2(cy - my, cx - mx), std::atan2(y - my, x - mx), ClampToInt32(absR),
      signedRadius > 0 ? 1 : -1);
}

void TDrawArea::ArcToRel(int dx, int dy, int signedRadius) {
  ArcTo(AddClamped(CurrentPoint.x, dx), AddClamped(CurrentPoint.y, dy), signedRadius);
}

void TDrawArea::RoundRect(int x1, int y1, int x2, int y2, int r) {
  // Sizes and steps in 64 bits: corners spread over more than the int range must not
  // overflow; a point beyond the range stops at its end.
  const int64_t w = int64_t{x2} - x1;
  const int64_t h = int64_t{y2} - y1;
  const int64_t r64 = r;
  const auto lineRel = [this](int64_t dx, int64_t dy) {
    LineTo(AddClamped(CurrentPoint.x, dx), AddClamped(CurrentPoint.y, dy));
  };
  const auto arcToRel = [this, r](int64_t dx, int64_t dy) {
    ArcTo(AddClamped(CurrentPoint.x, dx), AddClamped(CurrentPoint.y, dy), r);
  };
  const int cx = RoundHalfAway((static_cast<double>(x1) + x2) * 0.5);
  const int cy = RoundHalfAway((static_cast<double>(y1) + y2) * 0.5);
  MoveTo(cx, AddClamped(cy, h / 2));
  lineRel((-w) / 2 + r64, 0);
  arcToRel(-r64, -r64);
  lineRel(0, -h + 2 * r64);
  arcToRel(r64, -r64);
  lineRel(w - 2 * r64, 0);
  arcToRel(r64, r64);
  lineRel(0, h - 2 * r64);
  arcToRel(-r64, r64);
  lineRel((-w) / 2 + r64, 0);
}

void TDrawArea::MoveTo(int x, int y) {
  // A contour is one closed path: inside it a move continues the outline.
  if (ContourOpen && Contour && !Contour->empty()) {
    LineTo(x, y);
    return;
  }
  CurrentPoint = {x, y};
  LastPoint = TransformPoint(CurrentPoint);
}

void TDrawArea::MoveRel(int dx, int dy) {
  MoveTo(AddClamped(CurrentPoint.x, dx), AddClamped(CurrentPoint.y, dy));
}

void TDrawArea::LineTo(int x, int y) {
  CurrentPoint = {x, y};
  const TPoint p = TransformPoint(CurrentPoint);

  GrowMax(Extent, p.x, p.y);
  GrowMin(Extent, p.x, p.y);
  GrowMax(Extent, LastPoint.x, LastPoint.y);
  GrowMin(Extent, LastPoint.x, LastPoint.y);

  // The ink box: max grows by the points plus half the width, min by the points minus it
  // (a negative width therefore shrinks it).
  const int64_t h = LineWidth / 2;
  GrowMax(InkExtent, int64_t{p.x} + h, int64_t{p.y} + h);
  GrowMax(InkExtent, int64_t{LastPoint.x} + h, int64_t{LastPoint.y} + h);
  GrowMin(InkExtent, int64_t{p.x} - h, int64_t{p.y} - h);
  GrowMin(InkExtent, int64_t{LastPoint.x} - h, int64_t{LastPoint.y} - h);

  if (CountLength) {
    const double dx = static_cast<double>(LastPoint.x) - p.x;
    const double dy = static_cast<double>(LastPoint.y) - p.y;
    PathLength += std::sqrt(dx * dx + dy * dy);
  }

  if (ContourOpen && Contour) {
    if (Contour->empty()) Contour->push_back({LastPoint.x, LastPoint.y});
    Contour->push_back({p.x, p.y});
  }
  LastPoint = p;
}

void TDrawArea::LineRel(int dx, int dy) {
  LineTo(AddClamped(CurrentPoint.x, dx), AddClamped(CurrentPoint.y, dy));
}

void TDrawArea::SetOffsets(int preX, int preY, int postX, int postY) {
  PreOffset = {preX, preY};
  PostOffset = {postX, postY};
}

void TDrawArea::SetLineWidth(int width) { LineWidth = width; }
void TDrawArea::SetToolWidth(int diameter) { ToolWidth = diameter; }
void TDrawArea::SetPenColor(int rgb) { PenColor = rgb; }
void TDrawArea::SetBrushColor(int rgb) { BrushColor = rgb; }
void TDrawArea::SetBrushStyle(uint8_t style) { BrushStyle = style; }
void TDrawArea::SetPenStyle(uint8_t style) { PenStyle = style; }
void TDrawArea::SetBasePenStyle(int) {}
void TDrawArea::SetBaseBrushColor(int) {}

void TDrawArea::SetRotation(int rotation) {
  Rotation = rotation;
  UpdateMatrix();
}

void TDrawArea::SetShear(int shear) {
  Shear = shear;
  UpdateMatrix();
}

void TDrawArea::SetScale(int x, int y) {
  ScaleX = x;
  ScaleY = y;
  UpdateMatrix();
}

void TDrawArea::SetLayer(uint8_t layer) { Layer = layer; }

void TDrawArea::BeginContour() {
  Contour = std::make_unique<std::vector<TContourPoint>>();
  ContourOpen = true;
}

void TDrawArea::EndContour() {
  if (!ContourOpen) return;
  Contour.reset();
  ContourOpen = false;
}

void TDrawArea::SetResolution(double micrometresPerStep) { Resolution = micrometresPerStep; }

int TDrawArea::GetPenColor() { return PenColor; }

void TDrawArea::UpdateMatrix() {
  if (Rotation == 0 && ScaleX == 1000 && ScaleY == 1000 && Shear == 0) {
    Identity = true;
    return;
  }
  Identity = false;
  // M = R(rotation) x Shear(k) x Scale(sx, sy); t is the negated angle so that the rows below
  // turn counter-clockwise for a positive rotation.
  const double t = -Rotation * 0.001 * std::numbers::pi / 180.0;
  const double k = Shear * 0.001;
  const double sx = ScaleX * 0.001;
  const double sy = ScaleY * 0.001;
  const double c = std::cos(t);
  const double s = std::sin(t);
  Matrix[0] = c * sx;
  Matrix[1] = (s + c * k) * sy;
  Matrix[2] = -s * sx;
  Matrix[3] = (c - s * k) * sy;
}

void TDrawArea::TransformPoint(int32_t& x, int32_t& y) const {
  int64_t qx = int64_t{x} + PreOffset.x;
  int64_t qy = int64_t{y} + PreOffset.y;
  if (!Identity) {
    const double fx = static_cast<double>(qx);
    const double fy = static_cast<double>(qy);
    qx = platform::RoundHalfAway64(Matrix[0] * fx + Matrix[1] * fy);
    qy = platform::RoundHalfAway64(Matrix[2] * fx + Matrix[3] * fy);
  }
  x = static_cast<int32_t>(std::clamp<int64_t>(qx + PostOffset.x, INT32_MIN, INT32_MAX));
  y = static_cast<int32_t>(std::clamp<int64_t>(qy + PostOffset.y, INT32_MIN, INT32_MAX));
}

TPoint TDrawArea::TransformPoint(TPoint p) const {
  TransformPoint(p.x, p.y);
  return p;
}
