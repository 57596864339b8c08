#include "panel/Grafik/DrawAreaScreen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfenv>
#include <numbers>

#include "backend_elements.h"

namespace platform {
void PrintTo(const CanvasPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
}  // namespace platform

namespace {

using backendtest::RecordingCanvas;
using platform::CanvasPoint;
using ::testing::ElementsAre;

// A screen where a pixel is a micrometre and y is simply negated: pixel = (x, -y).
void PlainMapping(TDrawAreaScreen& area, RecordingCanvas* canvas) {
  area.Canvas = canvas;
  area.SetResolution(1.0);
  area.DocOrigin = {0, 0};
  area.PixelOffset = {0, 0};
  area.CanvasHeight = 0;
}

// A drawing with lines, arcs, a rounded rectangle and a contour under a transform, the
// tool width at or above the line width so that no band is drawn.
void DrawSample(TDrawArea& area) {
  area.Reset();
  area.SetLineWidth(500);
  area.SetToolWidth(3000);
  area.SetPenColor(0x123456);
  area.MoveTo(1000, 2000);
  area.LineTo(8000, 2500);
  area.ArcTo(9000, 9000, 4000);
  area.RoundRect(-5000, -3000, 4000, 2000, 1500);
  area.SetOffsets(100, 200, -300, 400);
  area.SetRotation(30000);
  area.SetScale(1200, 800);
  area.BeginContour();
  area.ArcAt(0, 0, 2500, 0, std::numbers::pi);
  area.LineTo(0, -4000);
}

TEST(DrawAreaScreen, WithoutCanvasMeasuresTheSameStrokesAsTheBase) {
  TDrawArea base;
  TDrawAreaScreen screen;
  DrawSample(base);
  DrawSample(screen);
  EXPECT_EQ(screen.Extent, base.Extent);
  EXPECT_DOUBLE_EQ(screen.PathLength, base.PathLength);
  ASSERT_TRUE(screen.Contour && base.Contour);
  EXPECT_EQ(*screen.Contour, *base.Contour);
  EXPECT_EQ(screen.CurrentPoint, base.CurrentPoint);
  EXPECT_EQ(screen.LastPoint, base.LastPoint);
  // The screen records 20 µm whatever width it is given, so its ink box is 10 µm around the
  // points where the base's is 250 µm.
  EXPECT_EQ(screen.LineWidth, 20);
  EXPECT_EQ(screen.InkExtent.maxX, screen.Extent.maxX + 10);
  EXPECT_EQ(screen.InkExtent.minY, screen.Extent.minY - 10);
  EXPECT_EQ(base.InkExtent.maxX, base.Extent.maxX + 250);
  screen.EndContour();
  base.EndContour();
}

TEST(DrawAreaScreen, LineWidthSetsThePenInPixelsAndRecordsTwentyMicrometres) {
  RecordingCanvas canvas;
  TDrawAreaScreen area;
  area.Canvas = &canvas;
  area.SetResolution(84.0);
  area.SetLineWidth(500);
  EXPECT_EQ(canvas.Pen.Width, 6);  // round(5.95)
  EXPECT_EQ(area.LineWidth, 20);
  // So a band is drawn only for tool widths 0 to 9.
  area.MoveTo(0, 0);
  area.SetToolWidth(10);
  area.LineTo(1000, 0);
  EXPECT_TRUE(canvas.Polygons.empty());
  area.SetToolWidth(9);
  area.LineTo(2000, 0);
  EXPECT_EQ(canvas.Polygons.size(), 1u);
}

TEST(DrawAreaScreen, DocToPixelMapsTheViewAndFlipsY) {
  TDrawAreaScreen area;
  area.SetResolution(50.0);
  area.DocOrigin = {-1000, 2000};
  area.PixelOffset = {10, 20};
  area.CanvasHeight = 300;
  EXPECT_EQ(area.DocToPixel(-1000, 2000), (CanvasPoint{10, 280}));
  EXPECT_EQ(area.DocToPixel(4025, 7000), (CanvasPoint{111, 180}));  // 100.5 rounds away
  EXPECT_EQ(area.DocToPixel(-3475, 2000), (CanvasPoint{-40, 280}));  // -49.5 + 10 = -39.5
  // A resolution that maps nothing does not divide by zero.
  area.Resolution = 0;
  EXPECT_EQ(area.DocToPixel(-990, 2000), (CanvasPoint{20, 280}));
}

TEST(DrawAreaScreen, PlainLinesGoToTheCanvasOutsideContoursOnly) {
  RecordingCanvas canvas;
  TDrawAreaScreen area;
  PlainMapping(area, &canvas);
  area.SetOffsets(0, 0, 100, 0);  // the canvas gets the transformed point
  area.MoveTo(0, 0);
  area.LineTo(500, 300);
  area.Flush();
  ASSERT_EQ(canvas.Lines.size(), 1u);
  EXPECT_EQ(canvas.Lines[0].From, (CanvasPoint{100, 0}));
  EXPECT_EQ(canvas.Lines[0].To, (CanvasPoint{600, -300}));
  area.BeginContour();
  area.LineTo(900, 900);
  area.LineTo(0, 900);
  EXPECT_EQ(canvas.Lines.size(), 1u);
  area.EndContour();
  EXPECT_EQ(canvas.Polygons.size(), 1u);
}

// Connected lines in one pen go as one polyline, in the order they were drawn; anything else
// on the canvas (a move elsewhere, another pen, a contour, Reset) hands over what is pending
// first, so nothing is drawn out of order.
TEST(DrawAreaScreen, ConnectedLinesInOnePenGoAsOnePolyline) {
  RecordingCanvas canvas;
  TDrawAreaScreen area;
  PlainMapping(area, &canvas);
  area.MoveTo(0, 0);
  area.LineTo(100, 0);
  area.LineTo(100, 100);
  area.MoveTo(100, 100);        // where the lines end: they go on
  area.SetPenColor(0);          // the same pen: nothing changes
  area.LineTo(0, 100);
  EXPECT_TRUE(canvas.Lines.empty());
  area.MoveTo(500, 500);        // elsewhere
  EXPECT_EQ(canvas.Polylines, 1);
  ASSERT_EQ(canvas.Lines.size(), 3u);
  EXPECT_EQ(canvas.Lines[2].From, (CanvasPoint{100, -100}));
  EXPECT_EQ(canvas.Lines[2].To, (CanvasPoint{0, -100}));
  EXPECT_EQ(canvas.Pos, (CanvasPoint{500, -500}));

  area.LineTo(600, 500);
  area.SetPenColor(backendtest::kBlue);  // another pen
  area.LineTo(700, 500);
  ASSERT_EQ(canvas.Lines.size(), 4u);
  EXPECT_EQ(canvas.Lines[3].Pen.Color, 0);
  area.BeginContour();
  area.MoveTo(0, 0);
  area.LineTo(10, 0);
  area.LineTo(10, 10);
  area.EndContour();                     // the polygon comes after the blue line
  ASSERT_EQ(canvas.Lines.size(), 5u);
  EXPECT_EQ(canvas.Lines[4].Pen.Color, backendtest::kBlue);
  EXPECT_EQ(canvas.Lines[4].To, (CanvasPoint{700, -500}));
  EXPECT_EQ(canvas.Polygons.size(), 1u);

  area.MoveTo(0, 0);
  area.LineTo(0, 50);
  area.Reset();
  EXPECT_EQ(canvas.Lines.size(), 6u);
  EXPECT_EQ(canvas.Polylines, 4);
  area.Flush();  // nothing pending: nothing more
  EXPECT_EQ(canvas.Polylines, 4);
}

TEST(DrawAreaScreen, BandStrokeIsAFilledQuadrilateralAroundTheStroke) {
  RecordingCanvas canvas;
  TDrawAreaScreen area;
  PlainMapping(area, &canvas);
  area.SetPenColor(backendtest::kBlue);
  area.SetBrushColor(backendtest::kGreen);
  area.LineWidth = 200;  // as recorded; L - T = 200
  area.SetToolWidth(0);
  area.MoveTo(0, 0);
  area.LineTo(1000, 0);

  ASSERT_EQ(canvas.Polygons.size(), 1u);
  // Corners (0, -100), (0, 100), (1000, 100), (1000, -100), closed; pixel y is negated.
  EXPECT_THAT(canvas.Polygons[0].Points,
              ElementsAre(CanvasPoint{0, 100}, CanvasPoint{0, -100}, CanvasPoint{1000, -100},
                          CanvasPoint{1000, 100}, CanvasPoint{0, 100}));
  // Filled in the pen colour, outlined with a pen of the tool width.
  EXPECT_EQ(canvas.Polygons[0].Brush.Color, backendtest::kBlue);
  EXPECT_EQ(canvas.Polygons[0].Pen.Width, 0);
  EXPECT_TRUE(canvas.Lines.empty());
  // Afterwards: brush back, the current point at the stroke's end, the edges measured.
  EXPECT_EQ(area.BrushColor, backendtest::kGreen);
  EXPECT_EQ(canvas.Brush.Color, backendtest::kGreen);
  EXPECT_EQ(area.CurrentPoint, (TPoint{1000, 0}));
  EXPECT_EQ(canvas.Pos, (CanvasPoint{1000, 0}));
  EXPECT_EQ(area.Extent, (TDrawExtent{1000, 100, 0, -100}));
  EXPECT_DOUBLE_EQ(area.PathLength, 2 * 1000 + 2 * 200);
  EXPECT_FALSE(area.ContourOpen);
}

TEST(DrawAreaScreen, BandStrokeOfNoLengthShrinksToThePointWithoutDividingByZero) {
  RecordingCanvas canvas;
  TDrawAreaScreen area;
  PlainMapping(area, &canvas);
  area.LineWidth = 200;
  area.SetToolWidth(0);
  area.MoveTo(500, 700);

  std::feclearexcept(FE_ALL_EXCEPT);
  area.LineTo(500, 700);
  EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO | FE_INVALID));

  ASSERT_EQ(canvas.Polygons.size(), 1u);
  for (const CanvasPoint& p : canvas.Polygons[0].Points) EXPECT_EQ(p, (CanvasPoint{500, -700}));
  EXPECT_EQ(area.Extent, (TDrawExtent{500, 700, 500, 700}));
  EXPECT_EQ(area.CurrentPoint, (TPoint{500, 700}));
}

TEST(DrawAreaScreen, ContourIsFilledAsAClosedPolygon) {
  RecordingCanvas canvas;
  TDrawAreaScreen area;
  PlainMapping(area, &canvas);
  area.BeginContour();
  area.MoveTo(0, 0);
  area.LineTo(100, 0);
  area.LineTo(100, 100);
  area.EndContour();
  ASSERT_EQ(canvas.Polygons.size(), 1u);
  EXPECT_THAT(canvas.Polygons[0].Points,
              ElementsAre(CanvasPoint{0, 0}, CanvasPoint{100, 0}, CanvasPoint{100, -100},
                          CanvasPoint{0, 0}));

  // One that already ends where it began is not closed twice.
  area.BeginContour();
  area.MoveTo(0, 0);
  area.LineTo(100, 0);
  area.LineTo(0, 100);
  area.LineTo(0, 0);
  area.EndContour();
  ASSERT_EQ(canvas.Polygons.size(), 2u);
  EXPECT_EQ(canvas.Polygons[1].Points.size(), 4u);

  // An empty contour draws nothing.
  area.BeginContour();
  area.EndContour();
  EXPECT_EQ(canvas.Polygons.size(), 2u);
  EXPECT_FALSE(area.ContourOpen);
}

TEST(DrawAreaScreen, BandRoundRectIsOnePolygonWithTheInnerOutlineAsAHole) {
  RecordingCanvas canvas;
  TDrawAreaScreen area;
  PlainMapping(area, &canvas);
  area.SetPenColor(backendtest::kRed);
  area.SetBrushColor(backendtest::kGreen);
  area.LineWidth = 1000;
  area.SetToolWidth(200);
  // r = 0 < L / 2: w = max(0, 200) = 200, m = (1000 - 200) / 2 = 400.
  area.RoundRect(0, 0, 10000, 6000, 0);

  ASSERT_EQ(canvas.Polygons.size(), 1u);
  const auto& points = canvas.Polygons[0].Points;
  EXPECT_EQ(points.front(), (CanvasPoint{5000, -6400}));                // outer top middle
  EXPECT_NE(std::find(points.begin(), points.end(), CanvasPoint{5000, -5600}), points.end());
  EXPECT_EQ(area.Extent, (TDrawExtent{10400, 6400, -400, -400}));
  // The brush stays at the pen colour; tool width and line width come back.
  EXPECT_EQ(area.BrushColor, backendtest::kRed);
  EXPECT_EQ(area.ToolWidth, 200);
  EXPECT_EQ(area.LineWidth, 20);
}

TEST(DrawAreaScreen, ResetPutsTheSavedPenAndBrushOnTheCanvas) {
  RecordingCanvas canvas;
  TDrawAreaScreen area;
  area.Canvas = &canvas;
  area.SetPenColor(backendtest::kBlue);
  area.SetBasePenStyle(platform::psDot);
  area.SetBaseBrushColor(backendtest::kRed);
  EXPECT_EQ(canvas.Pen.Style, platform::psSolid);  // only at the next Reset
  EXPECT_EQ(canvas.Pen.Color, backendtest::kBlue);
  area.Reset();
  EXPECT_EQ(canvas.Pen, (platform::CanvasPen{0, 1, platform::psDot}));
  EXPECT_EQ(canvas.Brush, (platform::CanvasBrush{backendtest::kRed, platform::bsSolid}));

  area.SetPenStyle(platform::psClear);
  area.SetBrushStyle(platform::bsClear);
  EXPECT_EQ(canvas.Pen.Style, platform::psClear);
  EXPECT_EQ(canvas.Brush.Style, platform::bsClear);
  EXPECT_EQ(area.PenStyle, platform::psClear);
}

}  // namespace
