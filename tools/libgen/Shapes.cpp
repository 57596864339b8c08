#include "tools/libgen/Shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace libgen {

namespace {

constexpr double kPi = std::numbers::pi;

// Segments for an arc of radius r over `sweep` radians.
int Segments(double r, double sweep) {
  if (r <= kChordError) return 1;
  const double step = 2 * std::acos(1 - kChordError / r);
  return std::max(1, static_cast<int>(std::ceil(sweep / step)));
}

// Points of the arc about c from angle a0 over `sweep` (counter-clockwise when positive),
// both ends included.
void AddArc(Contour& out, Point c, double r, double a0, double sweep, int segments) {
  for (int i = 0; i <= segments; ++i) {
    const double a = a0 + sweep * i / segments;
    out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
}

double SignedArea(const Contour& c) {
  double sum = 0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const Point& p = c[i];
    const Point& q = c[(i + 1) % c.size()];
    sum += p.x * q.y - q.x * p.y;
  }
  return sum / 2;
}

}  // namespace

Contour Circle(double cx, double cy, double d) {
  if (d <= 0) throw std::invalid_argument("circle without diameter");
  const double r = d / 2;
  int n = Segments(r, 2 * kPi);
  n = std::max(8, (n + 3) / 4 * 4);
  Contour out;
  AddArc(out, {cx, cy}, r, 0, 2 * kPi, n);
  out.pop_back();  // the end is the start
  // Exact quarter points, so that the box is the circle's own.
  for (int q = 0; q < 4; ++q) {
    const std::size_t i = static_cast<std::size_t>(q * n / 4);
    out[i] = {cx + (q == 0 ? r : q == 2 ? -r : 0), cy + (q == 1 ? r : q == 3 ? -r : 0)};
  }
  return out;
}

Contour RoundCorners(const std::vector<Point>& corners, double r) {
  if (r <= 0) return corners;
  Contour out;
  const std::size_t n = corners.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Point& p = corners[(i + n - 1) % n];
    const Point& v = corners[i];
    const Point& q = corners[(i + 1) % n];
    const double l1 = std::hypot(v.x - p.x, v.y - p.y);
    const double l2 = std::hypot(q.x - v.x, q.y - v.y);
    const Point d1{(v.x - p.x) / l1, (v.y - p.y) / l1};
    const Point d2{(q.x - v.x) / l2, (q.y - v.y) / l2};
    // Turn at the corner, counter-clockwise positive.
    const double turn = std::atan2(d1.x * d2.y - d1.y * d2.x, d1.x * d2.x + d1.y * d2.y);
    const double t = r * std::tan(turn / 2);
    const Point start{v.x - d1.x * t, v.y - d1.y * t};
    const Point centre{start.x - d1.y * r, start.y + d1.x * r};
    const double a0 = std::atan2(start.y - centre.y, start.x - centre.x);
    AddArc(out, centre, r, a0, turn, Segments(r, turn));
  }
  return out;
}

Contour Rectangle(double cx, double cy, double w, double h, double r) {
  if (w <= 0 || h <= 0 || 2 * r > std::min(w, h)) throw std::invalid_argument("bad rectangle");
  const double x = w / 2, y = h / 2;
  return RoundCorners({{cx - x, cy - y}, {cx + x, cy - y}, {cx + x, cy + y}, {cx - x, cy + y}}, r);
}

Contour DSub(double cx, double cy, double top, double h, double r) {
  const double inset = h * std::tan(10 * kPi / 180);
  const double bottom = top - 2 * inset;
  if (h <= 0 || bottom <= 2 * r) throw std::invalid_argument("bad D-sub opening");
  const double y = h / 2;
  return RoundCorners({{cx - bottom / 2, cy - y},
                       {cx + bottom / 2, cy - y},
                       {cx + top / 2, cy + y},
                       {cx - top / 2, cy + y}},
                      r);
}

Contour DHole(double cx, double cy, double d, double f) {
  if (d <= 0 || f <= 0 || f >= d) throw std::invalid_argument("bad D-hole");
  const double r = d / 2;
  const double alpha = std::acos((f - r) / r);
  const double sweep = 2 * kPi - 2 * alpha;
  // An even number of segments puts the middle point on the far side of the circle.
  const int n = std::max(4, (Segments(r, sweep) + 1) / 2 * 2);
  Contour out;
  AddArc(out, {cx, cy}, r, alpha, sweep, n);
  out[static_cast<std::size_t>(n / 2)] = {cx - r, cy};
  return out;
}

Contour Polygon(std::vector<Point> corners) {
  if (corners.size() < 3) throw std::invalid_argument("polygon with fewer than 3 corners");
  if (SignedArea(corners) < 0) std::reverse(corners.begin(), corners.end());
  return corners;
}

}  // namespace libgen
