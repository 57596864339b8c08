/*
 * Builds closed outlines from lines and arcs and turns them into plain points. The shape functions
 * check their sizes, then feed a Builder, which tracks the current point so that each segment
 * starts where the last one ended; Close pins the end to the start. Flatten walks a finished
 * outline the same way and replaces arcs by chords. Corner rounding relies on corners running
 * counter-clockwise.
 */
#include "tools/libgen/Shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace libgen {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kQuarter = kPi / 2;

// Segments for an arc of radius r over `sweep` radians.
int Pieces(double r, double sweep) {
  // A chord over the angle step departs from its arc by r * (1 - cos(step / 2)), solved here for
  // kChordError. For r = 10000 the step is about 0.0632 radians, so a quarter arc takes 25 pieces.
  // The early return keeps the acos argument from falling below its range for tiny radii.
  if (r <= kChordError) return 1;
  const double step = 2 * std::acos(1 - kChordError / r);
  return std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / step)));
}

class Builder {
 public:
  explicit Builder(Point start) : current_(start) { outline_.Start = start; }

  void LineTo(Point p) {
    outline_.Segments.push_back({false, p, {}, 0});
    current_ = p;
  }

  // An arc about c from the current point through `sweep` radians, split at every quarter
  // angle it passes; ends on a quarter angle are exact.
  void ArcTo(Point c, double sweep) {
    const double r = std::hypot(current_.x - c.x, current_.y - c.y);
    double a = std::atan2(current_.y - c.y, current_.x - c.x);
    double left = sweep;
    while (std::fabs(left) > 1e-12) {
      // Finds the next quarter angle strictly ahead in the direction of the sweep. The 1e-9 makes
      // a start that lies on a quarter angle, give or take rounding, move on to the next one
      // instead of yielding an empty piece. From 45 degrees with a sweep of 90, the pieces are 45
      // and 45.
      const double k =
          left > 0 ? std::floor(a / kQuarter + 1e-9) + 1 : std::ceil(a / kQuarter - 1e-9) - 1;
      double piece = k * kQuarter - a;
      bool onQuarter = true;
      // The sweep ends before or at the next quarter angle, so this is the last piece. It still
      // counts as ending on the quarter when both agree within the tolerance.
      if (std::fabs(piece) >= std::fabs(left) - 1e-12) {
        onQuarter = std::fabs(std::fabs(piece) - std::fabs(left)) <= 1e-12;
        piece = left;
      }
      a += piece;
      left -= piece;
      Point end{c.x + r * std::cos(a), c.y + r * std::sin(a)};
      if (onQuarter) {
        // The added 4 brings negative angles into 0 to 3: -90 degrees is quarter -1 and becomes 3,
        // the lowest point. Setting the point directly avoids the tiny remainders of cos and sin,
        // which could otherwise upset the box.
        switch (((static_cast<long>(std::lround(a / kQuarter)) % 4) + 4) % 4) {
          case 0: end = {c.x + r, c.y}; break;
          case 1: end = {c.x, c.y + r}; break;
          case 2: end = {c.x - r, c.y}; break;
          default: end = {c.x, c.y - r}; break;
        }
      }
      outline_.Segments.push_back({true, end, c, piece});
      current_ = end;
    }
  }

  // The outline, its last segment ending exactly at the start.
  Outline Close() {
    // Removes the rounding error gathered along the way; Flatten depends on the last end repeating
    // the start.
    if (!outline_.Segments.empty()) outline_.Segments.back().End = outline_.Start;
    return outline_;
  }

 private:
  Outline outline_;
  Point current_;
};

}  // namespace

Outline Circle(double cx, double cy, double d) {
  if (d <= 0) throw std::invalid_argument("circle without diameter");
  Builder b({cx + d / 2, cy});
  b.ArcTo({cx, cy}, 2 * kPi);
  return b.Close();
}

Outline RoundCorners(const std::vector<Point>& corners, double r) {
  const std::size_t n = corners.size();
  if (r <= 0) return Polygon(corners);
  struct Corner {
    Point from, centre;
    double turn;
  };
  std::vector<Corner> rounded;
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
    // The rounding starts t before the corner, where the arc touches the incoming edge; its centre
    // lies r to the left of that edge, which is inside only for counter-clockwise corners. A right
    // angle with r = 2000 gives t = 2000. Neighbouring corners must differ, as the edge lengths
    // are divisors, and each edge must have room for the t of both its ends.
    const double t = r * std::tan(turn / 2);
    const Point from{v.x - d1.x * t, v.y - d1.y * t};
    rounded.push_back({from, {from.x - d1.y * r, from.y + d1.x * r}, turn});
  }
  Builder b(rounded[0].from);
  for (std::size_t i = 0; i < n; ++i) {
    b.ArcTo(rounded[i].centre, rounded[i].turn);
    b.LineTo(rounded[(i + 1) % n].from);
  }
  return b.Close();
}

Outline Rectangle(double cx, double cy, double w, double h, double r) {
  if (w <= 0 || h <= 0 || r < 0 || 2 * r > std::min(w, h))
    throw std::invalid_argument("bad rectangle");
  const double x = w / 2, y = h / 2;
  return RoundCorners({{cx - x, cy - y}, {cx + x, cy - y}, {cx + x, cy + y}, {cx - x, cy + y}}, r);
}

Outline DSub(double cx, double cy, double top, double h, double r) {
  // Each side leans in by h * tan(10 degrees). For h = 10000 and top = 20000 that is about 1763
  // per side, leaving a bottom of about 16473. Both widths are measured between the sharp corners,
  // before rounding.
  const double inset = h * std::tan(10 * kPi / 180);
  const double bottom = top - 2 * inset;
  if (h <= 0 || r < 0 || bottom <= 2 * r) throw std::invalid_argument("bad D-sub opening");
  const double y = h / 2;
  return RoundCorners({{cx - bottom / 2, cy - y},
                       {cx + bottom / 2, cy - y},
                       {cx + top / 2, cy + y},
                       {cx - top / 2, cy + y}},
                      r);
}

Outline DHole(double cx, double cy, double d, double f) {
  if (d <= 0 || f <= 0 || f >= d) throw std::invalid_argument("bad D-hole");
  const double r = d / 2;
  // The flat lies at f - r from the centre, and alpha is half the angle it cuts off. For d = 10000
  // and f = 9000 the cosine is 0.8 and alpha about 36.9 degrees. The arc runs from the flat's
  // upper end the long way round to its lower end, and the line goes back up.
  const double alpha = std::acos((f - r) / r);
  Builder b({cx + r * std::cos(alpha), cy + r * std::sin(alpha)});
  b.ArcTo({cx, cy}, 2 * kPi - 2 * alpha);
  b.LineTo({cx + r * std::cos(alpha), cy + r * std::sin(alpha)});
  return b.Close();
}

Outline Polygon(std::vector<Point> corners) {
  if (corners.size() < 3) throw std::invalid_argument("polygon with fewer than 3 corners");
  if (SignedArea(corners) < 0) std::reverse(corners.begin(), corners.end());
  Builder b(corners[0]);
  for (std::size_t i = 1; i < corners.size(); ++i) b.LineTo(corners[i]);
  // The closing edge needs its own segment: Close overwrites the last end point, which would
  // otherwise be the last corner.
  b.LineTo(corners[0]);
  return b.Close();
}

double SignedArea(const std::vector<Point>& corners) {
  double sum = 0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Point& p = corners[i];
    const Point& q = corners[(i + 1) % corners.size()];
    // Adds the cross product of each edge's end points, the last corner pairing with the first.
    // The triangle (0,0), (2,0), (2,1) sums to 2 and has area 1.
    sum += p.x * q.y - q.x * p.y;
  }
  return sum / 2;
}

std::vector<Point> Flatten(const Outline& outline) {
  std::vector<Point> points{outline.Start};
  Point current = outline.Start;
  for (const Segment& s : outline.Segments) {
    if (s.IsArc) {
      const double r = std::hypot(current.x - s.Centre.x, current.y - s.Centre.y);
      const double a0 = std::atan2(current.y - s.Centre.y, current.x - s.Centre.x);
      const int n = Pieces(r, s.Sweep);
      // Only the points between the ends are computed. The end itself is taken from the segment
      // below, which keeps the exact quarter points that PartBox measures.
      for (int i = 1; i < n; ++i) {
        const double a = a0 + s.Sweep * i / n;
        points.push_back({s.Centre.x + r * std::cos(a), s.Centre.y + r * std::sin(a)});
      }
    }
    points.push_back(s.End);
    current = s.End;
  }
  points.pop_back();  // the end is the start
  return points;
}

}  // namespace libgen
