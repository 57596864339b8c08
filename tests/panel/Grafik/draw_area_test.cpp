#include "panel/Grafik/DrawArea.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
const TDrawExtent kEmpty{INT_MIN + 1, INT_MIN + 1, INT_MAX, INT_MAX};

// Keeps every point a LineTo reaches (in document coordinates) and every transformed end.
class RecordingArea : public TDrawArea {
 public:
  void LineTo(int x, int y) override {
    TDrawArea::LineTo(x, y);
    Lines.push_back({x, y});
    Ends.push_back(LastPoint);
  }
  std::vector<TPoint> Lines;
  std::vector<TPoint> Ends;
};

int NonZeroPieces(const RecordingArea& area, TPoint start) {
  int pieces = 0;
  TPoint previous = start;
  for (TPoint p : area.Lines) {
    if (!(p == previous)) ++pieces;
    previous = p;
  }
  return pieces;
}

TEST(DrawArea, StartsEmptyAndResetExtentsEmptiesAgain) {
  TDrawArea area;
  EXPECT_EQ(area.Extent, kEmpty);
  EXPECT_EQ(area.InkExtent, kEmpty);
  EXPECT_TRUE(area.Extent.IsEmpty());
  EXPECT_TRUE(area.Identity);
  EXPECT_EQ(area.Resolution, 84.0);
  EXPECT_EQ(area.ToolWidth, -1);
  EXPECT_EQ(area.Depth, -1);
  EXPECT_EQ(area.LineWidth, 0);
  EXPECT_TRUE(area.CountLength);
  EXPECT_EQ(area.PathLength, 0.0);
  EXPECT_EQ(area.Contour, nullptr);

  area.MoveTo(10, 20);
  area.LineTo(30, 40);
  EXPECT_FALSE(area.Extent.IsEmpty());
  area.ResetExtents();
  EXPECT_EQ(area.Extent, kEmpty);
  EXPECT_EQ(area.InkExtent, kEmpty);
}

TEST(DrawArea, MoveAloneMeasuresNothingAndFirstLineAddsBothEnds) {
  TDrawArea area;
  area.MoveTo(100, 200);
  EXPECT_EQ(area.Extent, kEmpty);
  EXPECT_EQ(area.PathLength, 0.0);
  area.LineTo(300, -50);
  EXPECT_EQ(area.Extent, (TDrawExtent{300, 200, 100, -50}));
  EXPECT_EQ(area.CurrentPoint, (TPoint{300, -50}));
  EXPECT_EQ(area.LastPoint, (TPoint{300, -50}));
}

TEST(DrawArea, InkBoxGrowsByTheIntegerHalfOfTheLineWidth) {
  struct Case {
    int width;
    TDrawExtent ink;
  };
  // A stroke from (0, 0) to (1000, 0): width 5 grows by 2, width -3 by -1 (max shrinks, min
  // grows inwards), width 0 not at all.
  const Case cases[] = {
      {5, {1002, 2, -2, -2}},
      {-3, {999, -1, 1, 1}},
      {0, {1000, 0, 0, 0}},
      {1, {1000, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    TDrawArea area;
    area.SetLineWidth(c.width);
    area.MoveTo(0, 0);
    area.LineTo(1000, 0);
    EXPECT_EQ(area.InkExtent, c.ink) << "width " << c.width;
    EXPECT_EQ(area.Extent, (TDrawExtent{1000, 0, 0, 0})) << "width " << c.width;
  }
}

TEST(DrawArea, PathLengthSumsTransformedStrokesWhileCounting) {
  TDrawArea area;
  area.MoveTo(0, 0);
  area.LineTo(3000, 4000);
  EXPECT_DOUBLE_EQ(area.PathLength, 5000.0);
  area.CountLength = false;
  area.LineTo(0, 0);
  EXPECT_DOUBLE_EQ(area.PathLength, 5000.0);
  area.CountLength = true;
  area.SetScale(2000, 2000);
  area.MoveTo(0, 0);
  area.LineTo(3000, 4000);  // 10 mm after the transform
  EXPECT_DOUBLE_EQ(area.PathLength, 15000.0);
}

TEST(DrawArea, FullCircleOfOneMillimetreHas42Pieces) {
  RecordingArea area;  // resolution 84: 1000 / 84 = 11.9 is below 40 steps
  area.MoveTo(1000, 0);
  area.Arc(0, 2 * kPi, 1000, 1);
  // 42 steps around the circle plus the exact end point, which the last step already reached.
  EXPECT_EQ(area.Lines.size(), 43u);
  EXPECT_EQ(NonZeroPieces(area, {1000, 0}), 42);
  EXPECT_EQ(area.Lines.back(), (TPoint{1000, 0}));
  for (TPoint p : area.Lines) {
    EXPECT_NEAR(std::hypot(p.x, p.y), 1000.0, 1.0) << p.x << "," << p.y;
  }
  EXPECT_NEAR(area.Extent.maxX, 1000, 1);
  EXPECT_NEAR(area.Extent.minX, -1000, 1);
  // The top and bottom fall between two steps (42 / 4 is not whole).
  EXPECT_EQ(area.Extent.maxY, 997);
  EXPECT_EQ(area.Extent.minY, -997);
  // 42 chords of a 1 mm circle.
  EXPECT_NEAR(area.PathLength, 2 * 42 * 1000 * std::sin(kPi / 42), 5.0);
}

TEST(DrawArea, LargeArcsUsePiecesOfAboutSixResolutionSteps) {
  RecordingArea area;
  area.MoveTo(100000, 0);
  area.Arc(0, 2 * kPi, 100000, 1);
  // C = trunc(100000 / 84) = 1190, J = trunc(2 pi / (6 / 1190) + 1) = 1247.
  EXPECT_EQ(NonZeroPieces(area, {100000, 0}), 1247);
  const double piece = 2 * kPi * 100000 / 1247;
  EXPECT_NEAR(piece, 504, 1);
}

TEST(DrawArea, DegenerateArcsDrawOnlyTheEndPoint) {
  struct Case {
    const char* name;
    double end;
    int direction;
  };
  const Case cases[] = {
      {"zero sweep counter-clockwise", 0, 1},
      {"zero sweep clockwise", 0, -1},
      {"full sweep clockwise", 2 * kPi, -1},
  };
  for (const Case& c : cases) {
    RecordingArea area;
    area.MoveTo(500, 0);
    area.Arc(0, c.end, 500, c.direction);
    ASSERT_EQ(area.Lines.size(), 1u) << c.name;
    EXPECT_EQ(area.Lines[0], (TPoint{500, 0})) << c.name;
    EXPECT_EQ(area.PathLength, 0.0) << c.name;
  }
}

TEST(DrawArea, ArcRaisesTheEndAngleAndRunsEitherWay) {
  // A quarter from 90 to 0 degrees counter-clockwise is the long way round (270 degrees).
  RecordingArea ccw;
  ccw.MoveTo(0, 1000);
  ccw.Arc(kPi / 2, 0, 1000, 1);
  EXPECT_EQ(ccw.Lines.back(), (TPoint{1000, 0}));
  EXPECT_NEAR(ccw.Extent.minX, -1000, 1);
  EXPECT_NEAR(ccw.Extent.minY, -1000, 1);

  // Clockwise over the complement: the short way.
  RecordingArea cw;
  cw.MoveTo(0, 1000);
  cw.Arc(kPi / 2, 0, 1000, -1);
  EXPECT_EQ(cw.Lines.back(), (TPoint{1000, 0}));
  EXPECT_GE(cw.Extent.minX, 0);
  EXPECT_GE(cw.Extent.minY, 0);
  EXPECT_NEAR(cw.PathLength, kPi / 2 * 1000, 5);
}

TEST(DrawArea, ArcAtStartsOnTheCircle) {
  RecordingArea area;
  area.ArcAt(5000, 3000, 2000, kPi, 1.5 * kPi);
  EXPECT_EQ(area.Lines.back(), (TPoint{5000, 1000}));
  EXPECT_EQ(area.Extent.minX, 3000);
  EXPECT_EQ(area.Extent.maxY, 3000);
}

TEST(DrawArea, ArcToCases) {
  {  // to the current point: nothing
    RecordingArea area;
    area.MoveTo(100, 100);
    area.ArcTo(100, 100, 500);
    EXPECT_TRUE(area.Lines.empty());
    EXPECT_EQ(area.Extent, kEmpty);
  }
  {  // radius 0 is a straight line
    RecordingArea area;
    area.MoveTo(0, 0);
    area.ArcTo(3000, 4000, 0);
    ASSERT_EQ(area.Lines.size(), 1u);
    EXPECT_EQ(area.Lines[0], (TPoint{3000, 4000}));
  }
  {  // a radius below half the chord: a half circle that ends 2 r along the chord
    RecordingArea area;
    area.MoveTo(0, 0);
    area.ArcTo(10000, 0, 1000);
    EXPECT_EQ(area.Lines.back(), (TPoint{2000, 0}));
    EXPECT_EQ(area.CurrentPoint, (TPoint{2000, 0}));
    EXPECT_EQ(area.Extent.maxX, 2000);
    EXPECT_NEAR(area.Extent.minY, -1000, 5);
    EXPECT_EQ(area.Extent.maxY, 0);
  }
  {  // a positive radius bends to the right of the way, a negative one to the left
    RecordingArea right;
    right.MoveTo(0, 0);
    right.ArcTo(10000, 0, 10000);
    EXPECT_EQ(right.Lines.back(), (TPoint{10000, 0}));
    EXPECT_EQ(right.Extent.maxY, 0);
    EXPECT_NEAR(right.Extent.minY, -(10000 - std::sqrt(75.0e6)), 5);

    RecordingArea left;
    left.MoveTo(0, 0);
    left.ArcTo(10000, 0, -10000);
    EXPECT_EQ(left.Lines.back(), (TPoint{10000, 0}));
    EXPECT_EQ(left.Extent.minY, 0);
    EXPECT_NEAR(left.Extent.maxY, 10000 - std::sqrt(75.0e6), 5);
  }
  {  // relative form
    RecordingArea area;
    area.MoveTo(1000, 1000);
    area.ArcToRel(-1000, -1000, 1000);
    EXPECT_EQ(area.Lines.back(), (TPoint{0, 0}));
  }
}

TEST(DrawArea, RoundRectRunsCounterClockwiseFromTheTopMiddle) {
  RecordingArea square;
  square.RoundRect(0, 0, 10000, 6000, 0);
  EXPECT_EQ(square.CurrentPoint, (TPoint{5000, 6000}));
  EXPECT_EQ(square.Extent, (TDrawExtent{10000, 6000, 0, 0}));
  EXPECT_DOUBLE_EQ(square.PathLength, 32000.0);
  ASSERT_GE(square.Lines.size(), 3u);
  EXPECT_EQ(square.Lines[0], (TPoint{0, 6000}));  // first along the top to the left
  EXPECT_EQ(square.Lines[1], (TPoint{0, 6000}));  // a zero-radius corner is a line
  EXPECT_EQ(square.Lines[2], (TPoint{0, 0}));

  RecordingArea round;
  round.RoundRect(0, 0, 10000, 6000, 1000);
  EXPECT_EQ(round.CurrentPoint, (TPoint{5000, 6000}));
  EXPECT_EQ(round.Extent.maxX, 10000);
  EXPECT_EQ(round.Extent.minY, 0);
  EXPECT_EQ(round.Extent.minX, 0);
  EXPECT_EQ(round.Extent.maxY, 6000);
  // Four straight sides shortened by the corners plus one flattened circle.
  EXPECT_NEAR(round.PathLength, 2 * 8000 + 2 * 4000 + 2 * kPi * 1000, 15);
  EXPECT_LT(round.PathLength, 2 * 8000 + 2 * 4000 + 2 * kPi * 1000);
}

TEST(DrawArea, RoundRectWiderThanTheIntRangeKeepsItsCorners) {
  // 4000 km wide: the width does not fit in an int, every corner does.
  RecordingArea wide;
  wide.RoundRect(-2000000000, -10, 2000000000, 10, 0);
  EXPECT_EQ(wide.Extent, (TDrawExtent{2000000000, 10, -2000000000, -10}));
  EXPECT_EQ(wide.CurrentPoint, (TPoint{0, 10}));

  // Over the whole range with round corners: the points stop at the range's ends.
  RecordingArea whole;
  whole.RoundRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1000);
  EXPECT_EQ(whole.Extent.minX, INT_MIN);
  EXPECT_EQ(whole.Extent.maxX, INT_MAX);
  EXPECT_EQ(whole.Extent.minY, INT_MIN);
  EXPECT_GE(whole.Extent.maxY, INT_MAX - 1);
}

TEST(DrawArea, ContourCapturesOneClosedPath) {
  TDrawArea area;
  area.BeginContour();
  ASSERT_NE(area.Contour, nullptr);
  EXPECT_TRUE(area.ContourOpen);
  area.MoveTo(0, 0);  // the contour is still empty: a plain move
  EXPECT_TRUE(area.Contour->empty());
  area.LineTo(1000, 0);  // the first line stores both ends
  EXPECT_EQ(*area.Contour, (std::vector<TContourPoint>{{0, 0}, {1000, 0}}));
  area.MoveTo(1000, 1000);  // inside a contour a move continues the path
  EXPECT_EQ(*area.Contour, (std::vector<TContourPoint>{{0, 0}, {1000, 0}, {1000, 1000}}));
  EXPECT_EQ(area.Extent.maxY, 1000);
  EXPECT_DOUBLE_EQ(area.PathLength, 2000.0);

  area.BeginContour();  // discards the points captured so far
  EXPECT_TRUE(area.Contour->empty());
  area.EndContour();
  EXPECT_EQ(area.Contour, nullptr);
  EXPECT_FALSE(area.ContourOpen);
  area.EndContour();  // a second end does nothing
  EXPECT_FALSE(area.ContourOpen);

  area.MoveTo(5000, 5000);  // after the contour a move is a move again
  EXPECT_EQ(area.Extent.maxX, 1000);
}

TEST(DrawArea, TransformRotatesShearsScalesAndOffsets) {
  struct Case {
    const char* name;
    int rotation, scaleX, scaleY, shear;
    TPoint pre, post, in, out;
  };
  const Case cases[] = {
      {"mirror x", 0, -1000, 1000, 0, {}, {}, {1000, 500}, {-1000, 500}},
      {"quarter turn", 90000, 1000, 1000, 0, {}, {}, {1000, 0}, {0, 1000}},
      {"turn back", -90000, 1000, 1000, 0, {}, {}, {1000, 0}, {0, -1000}},
      {"shear adds k y to x", 0, 1000, 1000, 500, {}, {}, {0, 1000}, {500, 1000}},
      {"half scale rounds away from zero", 0, 500, 500, 0, {}, {}, {3, -3}, {2, -2}},
      {"offsets around the matrix", 90000, 1000, 1000, 0, {100, 0}, {5000, 0}, {0, 0}, {5000, 100}},
      {"offsets without a matrix", 0, 1000, 1000, 0, {100, 200}, {-50, 7}, {1, 1}, {51, 208}},
  };
  for (const Case& c : cases) {
    TDrawArea area;
    area.SetRotation(c.rotation);
    area.SetScale(c.scaleX, c.scaleY);
    area.SetShear(c.shear);
    area.SetOffsets(c.pre.x, c.pre.y, c.post.x, c.post.y);
    EXPECT_EQ(area.TransformPoint(c.in), c.out) << c.name;
    area.MoveTo(c.in.x, c.in.y);
    EXPECT_EQ(area.LastPoint, c.out) << c.name;
    EXPECT_EQ(area.CurrentPoint, c.in) << c.name;
  }
}

TEST(DrawArea, IdentityFollowsTheTransformSettings) {
  TDrawArea area;
  area.SetScale(-1000, 1000);
  EXPECT_FALSE(area.Identity);
  area.SetRotation(0);
  area.SetShear(0);
  area.SetScale(1000, 1000);
  EXPECT_TRUE(area.Identity);
  area.SetShear(1);
  EXPECT_FALSE(area.Identity);
  area.Reset();
  EXPECT_TRUE(area.Identity);
  EXPECT_EQ(area.TransformPoint(TPoint{7, 9}), (TPoint{7, 9}));
}

TEST(DrawArea, ResetRestoresTheTransformAndKeepsTheMeasurements) {
  TDrawArea area;
  area.SetLineWidth(300);
  area.SetToolWidth(1000);
  area.SetPenColor(0x123456);
  area.SetRotation(45000);
  area.SetOffsets(1, 2, 3, 4);
  area.MoveTo(0, 0);
  area.LineTo(1000, 0);
  const TDrawExtent box = area.Extent;
  const double length = area.PathLength;
  area.Reset();
  EXPECT_EQ(area.Rotation, 0);
  EXPECT_EQ(area.ScaleX, 1000);
  EXPECT_EQ(area.ScaleY, 1000);
  EXPECT_EQ(area.PreOffset, (TPoint{0, 0}));
  EXPECT_EQ(area.PostOffset, (TPoint{0, 0}));
  EXPECT_EQ(area.ToolWidth, -1);
  EXPECT_EQ(area.LineWidth, 300);
  EXPECT_EQ(area.GetPenColor(), 0x123456);
  EXPECT_EQ(area.Extent, box);
  EXPECT_EQ(area.PathLength, length);
}

TEST(DrawArea, TinyOrBrokenResolutionsStillEnd) {
  for (double resolution : {0.0, -5.0, 1e-9, std::nan("")}) {
    RecordingArea area;
    area.SetResolution(resolution);
    area.MoveTo(1000000, 0);
    area.Arc(0, 2 * kPi, 1000000, 1);
    EXPECT_EQ(area.Lines.back(), (TPoint{1000000, 0})) << resolution;
    EXPECT_LE(area.Lines.size(), 110000u) << resolution;
  }
}

}  // namespace

namespace {

TEST(DrawArea, BrokenAnglesNeitherHangNorExplode) {
  struct Case {
    const char* name;
    double start, end;
    int direction;
    size_t maxLines;
  };
  const Case cases[] = {
      {"end far below the start", 0, -1e300, 1, 200},
      {"end far above the start", 0, 1e300, 1, 200},
      {"many turns", 0, 1000 * 2 * kPi + 1, 1, 200},
      {"clockwise over nearly a whole turn", 0, 1e-9, -1, 200},
      {"clockwise over a whole turn but a little", 0, 0.01, -1, 200},
  };
  for (const Case& c : cases) {
    RecordingArea area;
    area.MoveTo(1000, 0);
    area.Arc(c.start, c.end, 1000, c.direction);
    EXPECT_GE(area.Lines.size(), 1u) << c.name;
    EXPECT_LE(area.Lines.size(), c.maxLines) << c.name;
    for (TPoint p : area.Lines) EXPECT_NEAR(std::hypot(p.x, p.y), 1000.0, 1.5) << c.name;
  }

  // A clockwise arc over all of the turn but 1e-9: about one full circle of normal pieces.
  RecordingArea nearlyFull;
  nearlyFull.MoveTo(1000, 0);
  nearlyFull.Arc(0, 1e-9, 1000, -1);
  EXPECT_NEAR(nearlyFull.PathLength, 2 * kPi * 1000, 10);
  EXPECT_EQ(nearlyFull.Lines.back(), (TPoint{1000, 0}));

  RecordingArea notANumber;
  notANumber.MoveTo(1000, 0);
  notANumber.Arc(std::nan(""), 1, 1000, 1);
  notANumber.Arc(0, HUGE_VAL, 1000, 1);
  EXPECT_TRUE(notANumber.Lines.empty());
}

}  // namespace
