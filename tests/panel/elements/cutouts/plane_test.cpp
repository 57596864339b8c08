/*
 * Pins down the behaviour of TPlane, a milled pocket with or without an island: defaults, extent
 * and path length, drawing calls, cutter choice and the stored record. Most tests build a plane
 * through Make, which sets the public fields and then recalculates, and compare the results with
 * figures worked out by hand from the sizes. Drawing is checked twice over, as a measured extent
 * in a TDrawArea and as an exact sequence of calls in a LoggingArea. The cutter tests pass a table
 * directly to SelectCutter or install one through a document, and the record tests check byte
 * offsets before reading the planes back.
 */
#include "panel/elements/Plane.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cutout_support.h"
#include "tests/panel/elements/holes/hole_support.h"

namespace {

using holetest::CutterTableTest;
using holetest::LoggingArea;
using ::testing::ElementsAre;

// Lengths are in thousandths of a millimetre. The tests fill this by position, so reordering the
// members would silently change their cases; members left out at the end of a braced list keep the
// defaults given here.
struct Sizes {
  int width = 30000, height = 20000, innerWidth = 8000, innerHeight = 6000;
  int corner = 1500, cutter = 3000;
};

// The plane has no document. Its fields are assigned directly, so Recalc has to come last: extent
// and path length are derived from the values set before it. With the default position the centre
// is the origin, and logged coordinates can be read as offsets from the centre.
std::unique_ptr<TPlane> Make(uint8_t shape, Sizes s = {}, int angle = 0, TPoint position = {}) {
  auto p = std::make_unique<TPlane>(nullptr);
  p->Shape = shape;
  p->Width = s.width;
  p->Height = s.height;
  p->InnerWidth = s.innerWidth;
  p->InnerHeight = s.innerHeight;
  p->CornerRadius = s.corner;
  p->CutterDiameter = s.cutter;
  p->Position = position;
  p->SetAngle(angle);
  p->Recalc();
  return p;
}

// Index of the first log entry equal to `entry` at or after `from`; the log's size when none.
size_t Find(const std::vector<std::string>& log, const std::string& entry, size_t from = 0) {
  // `from` must not exceed the log's size, or the starting iterator would lie past the end.
  // Callers test for absence by comparing the result with the size, and must do so before using it
  // as an index.
  return static_cast<size_t>(std::find(log.begin() + static_cast<long>(from), log.end(), entry) -
                             log.begin());
}

TEST(Plane, NewPlaneDefaultsAndTemplate) {
  TPlane p(nullptr);
  EXPECT_EQ(p.Type, etPlane);
  // The last stored field, the inner width, starts at byte 43 and takes four bytes, which gives
  // 47.
  EXPECT_EQ(p.GetSaveSize(), 47);
  EXPECT_EQ(p.Shape, TPlane::ShapeCircle);
  EXPECT_EQ(p.Width, 10000);
  EXPECT_EQ(p.Height, 10000);
  EXPECT_EQ(p.InnerWidth, 5000);
  EXPECT_EQ(p.InnerHeight, 5000);
  EXPECT_EQ(p.Depth, 1000);
  EXPECT_EQ(p.CutterDiameter, 3000);
  EXPECT_EQ(p.CornerRadius, 1500);
  EXPECT_TRUE(p.AutoCutter);
  EXPECT_EQ(p.GetExtentSize(), (TPoint{10000, 10000}));
  EXPECT_TRUE(p.CanMirror());
  EXPECT_FALSE(p.IsSideIndependent());  // a pocket is milled from its own side

  // The inch defaults are round inch values close to the metric ones: 10160 is 0.4 inch, 5080 is
  // 0.2 inch and 1016 is 0.04 inch. The unit must be set first, since SetUnitDefaults goes by it.
  p.Unit = UnitInch;
  p.SetUnitDefaults();
  EXPECT_EQ(p.Width, 10160);
  EXPECT_EQ(p.Height, 10160);
  EXPECT_EQ(p.InnerWidth, 5080);
  EXPECT_EQ(p.InnerHeight, 5080);
  EXPECT_EQ(p.Depth, 1016);

  // The values differ from a new plane's defaults, so a field the copying constructor forgot would
  // show up as its default.
  auto source = Make(TPlane::ShapeRectangleInCircle, {30000, 20000, 9000, 7000, 700, 2000}, 45000);
  source->Depth = 1700;
  source->AutoCutter = false;
  source->Flags = 0x40;
  source->Unit = UnitInch;
  // A position away from the origin is needed to show that the copy does not take it over.
  source->Position = {1, 2};
  TPlane copy(nullptr, source.get());
  EXPECT_EQ(copy.Position, (TPoint{0, 0}));
  EXPECT_EQ(copy.Shape, TPlane::ShapeRectangleInCircle);
  EXPECT_EQ(copy.Width, 30000);
  EXPECT_EQ(copy.Height, 20000);
  EXPECT_EQ(copy.InnerWidth, 9000);
  EXPECT_EQ(copy.InnerHeight, 7000);
  EXPECT_EQ(copy.CornerRadius, 700);
  EXPECT_EQ(copy.CutterDiameter, 2000);
  EXPECT_EQ(copy.Depth, 1700);
  EXPECT_EQ(copy.Angle, 45000);
  EXPECT_FALSE(copy.AutoCutter);
  EXPECT_EQ(copy.Flags, 0x40);
  EXPECT_EQ(copy.Unit, UnitInch);

  // Mirroring turns 30 degrees into 360 - 30 = 330 degrees.
  p.SetAngle(30000);
  p.MirrorX();
  EXPECT_EQ(p.Angle, 330000);
}

TEST(Plane, TheSixShapes) {
  // Sizes: outer 30 x 20 mm, island 8 x 6 mm with corners of 1.5 mm, cutter 3 mm; centred at
  // (1000, 2000). Path lengths are the perimeters of the outlines drawn.
  struct Case {
    uint8_t shape;
    TPoint extent;
    // A rectangle's perimeter is its straight sides less the corners plus four quarter arcs: 30000
    // - 2 * 1500 = 27000, 20000 - 2 * 1500 = 17000, and 2 * pi * 1500 = 9425. The outer circle has
    // radius 10000, giving 62832. A round island takes its diameter from the inner height of 6000,
    // giving 2 * pi * 3000 = 18850. Ring shapes count both outlines.
    double path;
  } cases[] = {
      {TPlane::ShapeCircle, {20000, 20000}, 62832},
      {TPlane::ShapeRectangle, {30000, 20000}, 2 * (27000 + 17000) + 9425},
      {TPlane::ShapeCircleInCircle, {20000, 20000}, 62832 + 18850},
      {TPlane::ShapeCircleInRectangle, {30000, 20000}, 2 * (27000 + 17000) + 9425 + 18850},
      {TPlane::ShapeRectangleInCircle, {20000, 20000}, 62832 + 2 * (5000 + 3000) + 9425},
      {TPlane::ShapeRectangleInRectangle, {30000, 20000},
       2 * (27000 + 17000) + 9425 + 2 * (5000 + 3000) + 9425},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.shape));
    auto p = Make(c.shape, {}, 0, {1000, 2000});
    EXPECT_EQ(p->GetExtentSize(), c.extent);
    EXPECT_EQ(p->GetExtentOffset(), (TPoint{c.extent.x / 2, c.extent.y / 2}));
    EXPECT_EQ(p->CornerRadius, 1500);  // ring shapes only borrow the cutter radius for Recalc
    EXPECT_NEAR(p->GetPathLength(), c.path, 40);
    // What is drawn lies in the extent.
    TDrawArea area;
    p->Draw(&area, true);
    EXPECT_NEAR(area.Extent.minX, 1000 - c.extent.x / 2, 3);
    EXPECT_NEAR(area.Extent.maxX, 1000 + c.extent.x / 2, 3);
    EXPECT_NEAR(area.Extent.minY, 2000 - c.extent.y / 2, 3);
    EXPECT_NEAR(area.Extent.maxY, 2000 + c.extent.y / 2, 3);
    // Every drawing leaves the area untransformed.
    EXPECT_TRUE(area.Identity);
    EXPECT_EQ(area.PostOffset, (TPoint{}));
  }
  // The dialog's list order maps to the codes 0, 1, 19, 18, 17, 16.
  EXPECT_THAT(TPlane::kListedShapes, ElementsAre(0, 1, 19, 18, 17, 16));
}

TEST(Plane, RoundShapesAreMeasuredByTheirHeightAlone) {
  for (uint8_t shape : {TPlane::ShapeCircle, TPlane::ShapeCircleInCircle,
                        TPlane::ShapeRectangleInCircle}) {
    // The width of 5000 and the 45 degree turn would both change the extent if they entered into
    // it; the expected box is the height of 20000 in both directions.
    auto p = Make(shape, {5000, 20000, 4000, 4000, 500, 3000}, 45000);
    EXPECT_EQ(p->GetExtentSize(), (TPoint{20000, 20000}));
    EXPECT_EQ(p->GetExtentOffset(), (TPoint{10000, 10000}));
  }
  // The rectangle keeps its own corner relief: corners of 0.5 mm with a 3 mm cutter overrun.
  auto rect = Make(TPlane::ShapeRectangle, {30000, 20000, 0, 0, 500, 3000});
  EXPECT_GT(rect->GetExtentSize().x, 30000);
  // A shape code this program does not know is a circle.
  auto unknown = Make(7, {30000, 20000, 0, 0, 500, 3000});
  EXPECT_EQ(unknown->GetExtentSize(), (TPoint{20000, 20000}));
  LoggingArea area;
  unknown->Draw(&area, true);
  EXPECT_THAT(area.Log, ElementsAre("brush E0E0E0", "begin", "circle 0 0 r10000", "end"));
}

TEST(Plane, RingDrawsOneFilledContourThenBothOutlines) {
  // Corner radius and cutter radius differ on purpose. The outer arcs have the cutter's radius,
  // 3000 / 2 = 1500, so the top side ends at -15000 + 1500 = -13500. The island's arcs have the
  // corner radius of 1000, so its top side ends at -4000 + 1000 = -3000.
  auto p = Make(TPlane::ShapeRectangleInRectangle, {30000, 20000, 8000, 6000, 1000, 3000});
  LoggingArea area;
  p->Draw(&area, true);
  const std::vector<std::string> outer = {
      "line -13500 10000", "arc -15000 8500 r1500", "line -15000 -8500", "arc -13500 -10000 r1500",
      "line 13500 -10000", "arc 15000 -8500 r1500", "line 15000 8500",   "arc 13500 10000 r1500",
      "line 0 10000"};
  const std::vector<std::string> inner = {
      "line -3000 3000", "arc -4000 2000 r1000", "line -4000 -2000", "arc -3000 -3000 r1000",
      "line 3000 -3000", "arc 4000 -2000 r1000", "line 4000 2000",   "arc 3000 3000 r1000",
      "line 0 3000"};
  // The order matters: the start point and pen style 5 are set before the contour begins.
  // Afterwards the pen goes back to style 0 and both outlines are drawn again as separate strokes.
  std::vector<std::string> expected = {"brush E0E0E0", "move 0 10000", "pen style 5", "begin"};
  expected.insert(expected.end(), outer.begin(), outer.end());
  // Inside the contour the move to the island joins the two outlines.
  expected.insert(expected.end(), {"move 0 3000", "line 0 3000"});
  expected.insert(expected.end(), inner.begin(), inner.end());
  expected.insert(expected.end(), {"end", "pen style 0", "move 0 10000"});
  expected.insert(expected.end(), outer.begin(), outer.end());
  expected.push_back("move 0 3000");
  expected.insert(expected.end(), inner.begin(), inner.end());
  EXPECT_EQ(area.Log, expected);

  // Strokes only: the two outlines.
  LoggingArea strokes;
  p->Draw(&strokes, false);
  // Find returns the log's size for a missing entry, so these two lines assert that neither a
  // contour nor the fill's pen occurs.
  EXPECT_EQ(Find(strokes.Log, "begin"), strokes.Log.size());
  EXPECT_EQ(Find(strokes.Log, "pen style 5"), strokes.Log.size());

  // Round contours are two half circles each.
  auto round = Make(TPlane::ShapeCircleInCircle);
  LoggingArea circles;
  round->Draw(&circles, false);
  // The start point appears twice because the opening move is made even without a fill, and the
  // outer outline then makes its own. Each half circle is logged by its end point: from the top to
  // the bottom and back to the top.
  EXPECT_THAT(circles.Log, ElementsAre("brush E0E0E0", "move 0 10000", "move 0 10000",
                                       "arc 0 -10000 r10000", "arc 0 10000 r10000", "move 0 3000",
                                       "arc 0 -3000 r3000", "arc 0 3000 r3000"));
}

TEST(Plane, TurnedRingFillStartsOnTheTurnedOutline) {
  // A tall ring turned by a quarter: it lies 30 mm wide and 10 mm high. The fill must not
  // start at the unturned top of the outline, 15 mm above the centre.
  auto p = Make(TPlane::ShapeCircleInRectangle, {10000, 30000, 0, 5000, 500, 3000}, 90000);
  EXPECT_EQ(p->GetExtentSize(), (TPoint{30000, 10000}));
  TDrawArea area;
  p->Draw(&area, true);
  // A fill starting at the unturned top would stretch the measured extent to 15000 here, so this
  // limit is what catches it.
  EXPECT_NEAR(area.Extent.maxY, 5000, 2);
  EXPECT_NEAR(area.Extent.minY, -5000, 2);
  EXPECT_NEAR(area.Extent.maxX, 15000, 2);
}

TEST(Plane, BackSideIsDottedWithACrossedFill) {
  for (uint8_t shape : {TPlane::ShapeCircle, TPlane::ShapeRectangle,
                        TPlane::ShapeRectangleInCircle}) {
    SCOPED_TRACE(static_cast<int>(shape));
    auto p = Make(shape);
    p->Flags = TElement::FlagBackSide;
    LoggingArea area;
    p->Draw(&area, true);
    const auto& log = area.Log;
    EXPECT_THAT(std::vector<std::string>(log.begin(), log.begin() + 3),
                ElementsAre("brush E0E0E0", "pen style 2", "brush style 7"));
    // The outlines after the ring's fill keep the back side's dotted pen.
    const size_t end = Find(log, "end");
    // The lines below index the log with `end`, so a missing entry has to stop the test here.
    ASSERT_LT(end, log.size());
    // A log may finish with the end of the contour, and then there is no next entry to look at. A
    // ring goes on with its two outlines and has to set the pen first.
    if (end + 1 < log.size()) {
      EXPECT_EQ(log[end + 1], "pen style 2");
    }
    // Style 0 is what a front side ring returns to after its fill; finding it here would mean that
    // the outlines had lost the dotted pen.
    EXPECT_EQ(Find(log, "pen style 0"), log.size());
  }
}

TEST(Plane, InnerGapAtTheCorners) {
  struct Case {
    const char* what;
    uint8_t shape;
    Sizes sizes;
    // The island with width 2000 and corners of 1000 has no straight top side left. It yields
    // 10000, not the 10000 - 1000 - 2000 = 7000 that the formula of the case above would give.
    // Shapes without a rectangular island report 100000, far more than the sizes used here.
    int gap;
  } cases[] = {
      // 10 mm radius - 1 mm corner - |(3, 2)| mm = 5.394 mm.
      {"rectangle in circle", TPlane::ShapeRectangleInCircle, {30000, 20000, 8000, 6000, 1000, 3000}, 5394},
      {"island corners as round as the island", TPlane::ShapeRectangleInCircle,
       {30000, 20000, 2000, 6000, 1000, 3000}, 10000},
      // The outer corner arc's centre (13.5, 8.5) mm, the island's corner (14, 9) mm.
      {"rectangle in rectangle", TPlane::ShapeRectangleInRectangle,
       {30000, 20000, 28000, 18000, 1000, 3000}, 1500 - 707 - 200},
      {"island inside the corner arcs", TPlane::ShapeRectangleInRectangle,
       {30000, 20000, 8000, 6000, 1000, 3000}, 9800},
      {"circle", TPlane::ShapeCircle, {}, 100000},
      {"rectangle", TPlane::ShapeRectangle, {}, 100000},
      {"circle in circle", TPlane::ShapeCircleInCircle, {}, 100000},
      {"circle in rectangle", TPlane::ShapeCircleInRectangle, {}, 100000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Make(c.shape, c.sizes)->GetInnerGap(), c.gap) << c.what;
  }
}

TEST_F(CutterTableTest, PlaneCutterByShape) {
  struct Case {
    const char* what;
    uint8_t shape;
    Sizes sizes;
    // The table holds 1000, 2000, 2500 and 3000 at indices 1 to 4. The starting diameter of 1234
    // matches none of them, so it shows whether SelectCutter wrote a value; with index -1 it must
    // remain. Examples: a ring from 20000 down to 15000 is (20000 - 15000) / 2 = 2500 wide and
    // takes index 3. An island of 16000 x 10000 in a circle leaves 10000 - 1000 - |(7000, 4000)| =
    // 938 at its corners, too little for the smallest cutter.
    int index, cutter;
  } cases[] = {
      {"circle: up to its diameter", TPlane::ShapeCircle, {5000, 20000, 0, 0, 0, 1234}, 4, 3000},
      {"small circle", TPlane::ShapeCircle, {5000, 1500, 0, 0, 0, 1234}, 1, 1000},
      {"rectangle: twice the corner", TPlane::ShapeRectangle, {10000, 10000, 0, 0, 750, 1234}, 1, 1000},
      {"rectangle: sharp corners take the smallest", TPlane::ShapeRectangle,
       {10000, 10000, 0, 0, 0, 1234}, 1, 1000},
      {"rectangle: at most the smaller side", TPlane::ShapeRectangle,
       {2200, 8000, 0, 0, 5000, 1234}, 2, 2000},
      {"circle in circle: half the ring", TPlane::ShapeCircleInCircle,
       {0, 20000, 0, 10000, 0, 1234}, 4, 3000},
      {"circle in circle: narrow ring", TPlane::ShapeCircleInCircle,
       {0, 20000, 0, 15000, 0, 1234}, 3, 2500},
      {"circle in rectangle", TPlane::ShapeCircleInRectangle,
       {30000, 20000, 0, 15000, 0, 1234}, 3, 2500},
      {"rectangle in circle: the corner gap limits", TPlane::ShapeRectangleInCircle,
       {0, 20000, 14000, 6000, 1000, 1234}, 2, 2000},
      {"rectangle in circle: no cutter passes the corners", TPlane::ShapeRectangleInCircle,
       {0, 20000, 16000, 10000, 1000, 1234}, -1, 1234},
      {"rectangle in rectangle", TPlane::ShapeRectangleInRectangle,
       {30000, 20000, 20000, 12000, 1000, 1234}, 4, 3000},
      {"rectangle in rectangle: narrow side", TPlane::ShapeRectangleInRectangle,
       {30000, 20000, 26000, 14000, 1000, 1234}, 1, 1000},
      {"unknown shape: as a circle", 7, {5000, 20000, 0, 0, 0, 1234}, 4, 3000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto p = Make(c.shape, c.sizes);
    EXPECT_EQ(p->SelectCutter(cutters.get()), c.index);
    EXPECT_EQ(p->CutterDiameter, c.cutter);
  }
  // Without a table the diameter Make has set stays as it is.
  auto noTable = Make(TPlane::ShapeCircle);
  EXPECT_EQ(noTable->SelectCutter(nullptr), -1);
  EXPECT_EQ(noTable->CutterDiameter, 3000);
  EXPECT_EQ(noTable->CheckGeometry(cutters.get()), 0);  // the dialog checks planes itself

  // A new plane in a document takes the largest cutter for 10 mm.
  cutouttest::DocumentWithTable d(cutters.get());
  // The constructor chooses the cutter itself through the document's table. The corner radius
  // expected with it is half the cutter's diameter. The document is declared first, so it outlives
  // the plane that points to it.
  TPlane fresh(&d.doc);
  EXPECT_EQ(fresh.CutterDiameter, 3000);
  EXPECT_EQ(fresh.CornerRadius, 1500);
}

TEST(PlaneCutters, EmptyTableChoosesNothing) {
  TCutters empty;
  for (uint8_t shape : TPlane::kListedShapes) {
    SCOPED_TRACE(static_cast<int>(shape));
    auto p = Make(shape, {10000, 10000, 2000, 2000, 0, 1234});
    EXPECT_EQ(p->SelectCutter(&empty), -1);
    EXPECT_EQ(p->CutterDiameter, 1234);
  }
  cutouttest::DocumentWithTable d(&empty);
  TPlane fresh(&d.doc);
  // The constructor also copes with an empty table and keeps the default diameter.
  EXPECT_EQ(fresh.CutterDiameter, 3000);
}

TEST(PlaneRecord, WrittenAndReadBack) {
  auto a = Make(TPlane::ShapeRectangleInCircle, {30000, 20000, 9000, 7000, 700, 2000}, 123456,
                {-100, 200});
  a->Depth = 1700;
  a->Flags = 0x40 | 0x8000;
  a->Unit = UnitMillimetre;
  // 200 is 0xC8, negative as a signed byte, so the 16-bit shape word becomes 0xFFC8, stored low
  // byte first.
  auto b = Make(200, {});  // a shape code above 127 goes out sign-extended
  b->AutoCutter = false;
  b->Unit = UnitInch;
  const auto image = holetest::Image({a.get(), b.get()});

  const auto body = holetest::FirstBody(image, TPlane::RecordSize);
  EXPECT_EQ(record::GetInt32(body.data()), -100);
  EXPECT_EQ(record::GetInt32(body.data() + 4), 200);
  // The automatic cutter choice travels as bit 0x100 of the stored flags. Reading moves it back
  // into AutoCutter and clears it, which is why the flags read back below equal the original ones
  // without that bit.
  EXPECT_EQ(record::GetInt32(body.data() + 8), 0x40 | 0x8000 | 0x100);
  EXPECT_EQ(body[12], UnitMillimetre);
  // Height comes before width in the record, for the island as well. The sizes are unequal so that
  // a swapped pair cannot pass unnoticed.
  EXPECT_EQ(record::GetInt32(body.data() + 13), 20000);  // height
  EXPECT_EQ(record::GetInt32(body.data() + 17), 30000);  // width
  EXPECT_EQ(record::GetInt32(body.data() + 21), 700);
  EXPECT_EQ(record::GetInt32(body.data() + 25), 123456);
  EXPECT_EQ(record::GetInt32(body.data() + 29), 1700);
  EXPECT_EQ(record::GetInt32(body.data() + 33), 2000);
  EXPECT_EQ(record::GetInt16(body.data() + 37), 18);
  EXPECT_EQ(record::GetInt32(body.data() + 39), 7000);  // inner height
  EXPECT_EQ(record::GetInt32(body.data() + 43), 9000);  // inner width

  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  reader.ReadOptions(nullptr);
  // Both calls advance the same reader, so the planes must be read in the order in which they were
  // written.
  auto backA = holetest::ReadNext<TPlane>(reader, etPlane);
  auto backB = holetest::ReadNext<TPlane>(reader, etPlane);
  ASSERT_TRUE(backA && backB);
  EXPECT_EQ(backA->Shape, TPlane::ShapeRectangleInCircle);
  EXPECT_EQ(backA->Position, a->Position);
  EXPECT_EQ(backA->Flags, a->Flags);
  EXPECT_EQ(backA->Width, 30000);
  EXPECT_EQ(backA->Height, 20000);
  EXPECT_EQ(backA->InnerWidth, 9000);
  EXPECT_EQ(backA->InnerHeight, 7000);
  EXPECT_EQ(backA->CornerRadius, 700);
  EXPECT_EQ(backA->CutterDiameter, 2000);
  EXPECT_EQ(backA->Depth, 1700);
  EXPECT_EQ(backA->Angle, 123456);
  EXPECT_TRUE(backA->AutoCutter);
  // The record has no field for the extent, so equality here shows that loading recalculates it.
  EXPECT_EQ(backA->GetExtentSize(), a->GetExtentSize());
  EXPECT_EQ(backB->Shape, 200);
  EXPECT_FALSE(backB->AutoCutter);
  EXPECT_EQ(backB->Unit, UnitInch);

  // FirstBody yields the first record of an image, so the second plane gets an image of its own.
  const auto second = holetest::FirstBody(holetest::Image({b.get()}), TPlane::RecordSize);
  EXPECT_EQ(second[37], 0xC8);
  EXPECT_EQ(second[38], 0xFF);

  // The reader takes the low byte of the shape word only.
  std::vector<uint8_t> raw(body);
  // The low byte of 0x0111 is 0x11, or 17, the code of a circle in a rectangle; the high byte must
  // have no effect.
  record::PutInt16(raw.data() + 37, 0x0111);
  const auto rawImage = holetest::RawImage({{etPlane, raw}}, "31");
  TCodeRead rawReader(rawImage.data(), static_cast<int32_t>(rawImage.size()));
  rawReader.ReadOptions(nullptr);
  auto odd = holetest::ReadNext<TPlane>(rawReader, etPlane);
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->Shape, TPlane::ShapeCircleInRectangle);
}

}  // namespace
