#pragma once
// Cut-out shapes of the default library as closed outlines of lines and arcs, in
// micrometres, y up, counter-clockwise, relative to the part's reference point.
//
// Arcs never cross a quarter angle (0, 90, 180 or 270 degrees about their centre): they are
// split there, so the end points of an outline hold its extreme points and the box of the end
// points is the shape's true box. Pictures flatten the arcs (Flatten); vector drawings keep
// them.
#include <vector>

namespace libgen {

struct Point {
  double x = 0;
  double y = 0;
};

// A line or an arc from the previous point to End; an arc runs about Centre through Sweep
// radians (positive counter-clockwise).
struct Segment {
  bool IsArc = false;
  Point End;
  Point Centre;
  double Sweep = 0;
};

// A closed outline: from Start through every segment, the last ending at Start.
struct Outline {
  Point Start;
  std::vector<Segment> Segments;
};

// Flattening keeps every chord within this distance of its arc (µm).
constexpr double kChordError = 5;

// Circle of diameter d about (cx, cy).
Outline Circle(double cx, double cy, double d);
// Rectangle of size w x h centred on (cx, cy), corners rounded with radius r (0: sharp).
Outline Rectangle(double cx, double cy, double w, double h, double r);
// The D-shaped opening of a D-sub connector centred on (cx, cy): the wide side of width
// `top` at the top, sides leaning in by 10 degrees over the height h, corners rounded with r.
Outline DSub(double cx, double cy, double top, double h, double r);
// Round hole of diameter d about (cx, cy) with one flat on the +x side, f from the far side
// of the circle (0 < f < d).
Outline DHole(double cx, double cy, double d, double f);
// A polygon through the given corners, turned counter-clockwise when given the other way.
Outline Polygon(std::vector<Point> corners);
// A convex polygon (counter-clockwise) with every corner rounded with radius r.
Outline RoundCorners(const std::vector<Point>& corners, double r);

// The corner points of the outline with its arcs flattened, without repeating the start.
std::vector<Point> Flatten(const Outline& outline);
// The area of the polygon through `corners`: positive when they run counter-clockwise.
double SignedArea(const std::vector<Point>& corners);

}  // namespace libgen
