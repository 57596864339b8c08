#pragma once
// Cut-out shapes of the default library as closed contours: lists of corner points in
// micrometres, y up, counter-clockwise, relative to the part's reference point. Round edges
// are flattened so that no chord strays more than kChordError from the true edge; a full
// circle always has points at 0, 90, 180 and 270 degrees, so its box is its true box.
#include <string>
#include <vector>

namespace libgen {

struct Point {
  double x = 0;
  double y = 0;
};

using Contour = std::vector<Point>;

constexpr double kChordError = 5;  // µm

// Circle of diameter d about (cx, cy).
Contour Circle(double cx, double cy, double d);
// Rectangle of size w x h centred on (cx, cy), corners rounded with radius r (0: sharp).
Contour Rectangle(double cx, double cy, double w, double h, double r);
// The D-shaped opening of a D-sub connector centred on (cx, cy): the wide side of width
// `top` at the top, sides leaning in by 10 degrees over the height h, corners rounded with r.
Contour DSub(double cx, double cy, double top, double h, double r);
// Round hole of diameter d about (cx, cy) with one flat on the +x side, f from the far side
// of the circle (f < d).
Contour DHole(double cx, double cy, double d, double f);
// A polygon through the given corners, turned counter-clockwise when given the other way.
Contour Polygon(std::vector<Point> corners);

// A convex polygon (counter-clockwise) with every corner rounded with radius r.
Contour RoundCorners(const std::vector<Point>& corners, double r);

}  // namespace libgen
