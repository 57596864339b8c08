/*
 * Tests a rectangular cutout with rounded or cutter-relieved corners, from its geometry to its
 * saved record. Make writes the raw sizes and lets Recalc derive the radius, corner points and
 * extent that the checks then read, so a size changed later needs another Recalc first. Lengths
 * are in micrometres and angles in thousandths of a degree. Drawing is checked as a log of calls
 * or as a measured extent, records by byte offset and by reading them back, and the cutter choice
 * against small tables.
 */
#include "panel/elements/RectHole.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "cutout_support.h"
#include "panel/elements/ElementFactory.h"
#include "tests/panel/elements/holes/hole_support.h"

namespace {

using holetest::CutterTableTest;
using holetest::LoggingArea;
using ::testing::ElementsAre;

// Recalc comes last, so that the radius, points and extent are derived from all five values
// together and not from the constructor's defaults.
std::unique_ptr<TRectHole> Make(int width, int height, int corner, int cutter, int angle = 0) {
  auto r = std::make_unique<TRectHole>(nullptr);
  r->Width = width;
  r->Height = height;
  r->CornerRadius = corner;
  r->CutterDiameter = cutter;
  r->SetAngle(angle);
  r->Recalc();
  return r;
}

TEST(RectHole, CornerRadiusAtLeastTheCutterRadiusGivesPlainCorners) {
  // The radius 2000 is above the cutter's 3000 / 2 = 1500, so it is used as it is. The corner sits
  // at (10000, 5000), half of each side from the centre. P1 and P2 lie 2000 back from it along the
  // two edges, and P5, the arc's centre, 2000 in from both.
  auto r = Make(20000, 10000, 2000, 3000);
  EXPECT_EQ(r->EffectiveRadius, 2000);
  EXPECT_EQ(r->Points[TRoundRect::P1], (TPoint{8000, 5000}));
  EXPECT_EQ(r->Points[TRoundRect::P2], (TPoint{10000, 3000}));
  EXPECT_EQ(r->Points[TRoundRect::P3], (TPoint{10000, -3000}));
  EXPECT_EQ(r->Points[TRoundRect::P4], (TPoint{8000, -5000}));
  EXPECT_EQ(r->Points[TRoundRect::P5], (TPoint{8000, 3000}));
  EXPECT_EQ(r->Points[TRoundRect::P6], (TPoint{8000, -3000}));
  EXPECT_EQ(r->GetExtentSize(), (TPoint{20000, 10000}));
  EXPECT_EQ(r->GetExtentOffset(), (TPoint{10000, 5000}));
}

TEST(RectHole, SharpCornerGetsTheCutterRelief) {
  // E = 1500, a = 439.34, d = 1060.66: the cutter runs a half circle through the corner.
  auto r = Make(20000, 10000, 0, 3000);
  // The centre P5 lies d = 1500 / sqrt(2) = 1061 in from each edge, which puts it 1500 from the
  // corner, so the circle passes through it. The circle meets the edges 2d = 2121 from the corner,
  // which gives P1 and P2.
  EXPECT_EQ(r->EffectiveRadius, 1500);
  EXPECT_EQ(r->Points[TRoundRect::P1], (TPoint{10000 - 2121, 5000}));
  EXPECT_EQ(r->Points[TRoundRect::P2], (TPoint{10000, 5000 - 2121}));
  EXPECT_EQ(r->Points[TRoundRect::P5], (TPoint{10000 - 1061, 5000 - 1061}));
  EXPECT_EQ(r->Points[TRoundRect::P3], (TPoint{10000, -5000 + 2121}));
  EXPECT_EQ(r->Points[TRoundRect::P6], (TPoint{10000 - 1061, -5000 + 1061}));
  // The centre at 8939 plus the radius 1500 reaches 10439, which is a = 439 past the edge at
  // 10000. Opposite sides both bulge, so each dimension grows by 2 * 439 = 878.
  EXPECT_EQ(r->GetExtentSize(), (TPoint{20878, 10878}));
  EXPECT_EQ(r->GetExtentOffset(), (TPoint{10439, 5439}));

  // The drawn relief arc runs beyond the rectangle as far as the extent (up to the few
  // micrometres its flattening into strokes cuts off).
  TDrawArea area;
  r->Draw(&area, false);
  EXPECT_NEAR(area.Extent.maxX, 10439, 25);
  EXPECT_NEAR(area.Extent.maxY, 5439, 25);
  EXPECT_NEAR(area.Extent.minX, -10439, 25);
  // A relief smaller than the cutter's radius: E is still the cutter radius.
  auto partial = Make(20000, 10000, 1000, 3000);
  EXPECT_EQ(partial->EffectiveRadius, 1500);
  EXPECT_GT(partial->GetExtentSize().x, 20000);
  // A corner already rounded to 1000 needs less relief than a sharp one, so the extent stays below
  // the 20878 found above.
  EXPECT_LT(partial->GetExtentSize().x, 20878);
}

TEST(RectHole, TurnedHalfATurnLooksTheSame) {
  // 200 degrees is drawn and measured as 20 degrees.
  auto a = Make(20000, 10000, 0, 3000, 200000);
  auto b = Make(20000, 10000, 0, 3000, 20000);
  EXPECT_EQ(a->Points, b->Points);
  EXPECT_EQ(a->GetExtentSize(), b->GetExtentSize());
  EXPECT_EQ(a->Angle, 200000);  // the element keeps its own angle
  // A quarter turn swaps the sides of the extent.
  auto c = Make(20000, 10000, 2000, 3000, 90000);
  EXPECT_EQ(c->GetExtentSize(), (TPoint{10000, 20000}));
  auto d = Make(20000, 10000, 2000, 3000, 270000);
  EXPECT_EQ(d->GetExtentSize(), (TPoint{10000, 20000}));
}

TEST(RectHole, DrawsOneContourAboutItsPosition) {
  auto r = Make(20000, 10000, 2000, 3000);
  r->Position = {100, 200};
  LoggingArea area;
  r->Draw(&area, true);
  // Each coordinate is a corner point plus the position: P1 (8000, 5000) becomes 8100 5200. The
  // first half of the contour runs through P1 to P4 and the second through the same points
  // negated, so -P1 gives -7900 -4800. The last line returns to the start and closes the path.
  EXPECT_THAT(area.Log, ElementsAre("begin", "move 8100 5200", "arc 10100 3200 r-2000",
                                    "line 10100 -2800", "arc 8100 -4800 r-2000", "line -7900 -4800",
                                    "arc -9900 -2800 r-2000", "line -9900 3200",
                                    "arc -7900 5200 r-2000", "line 8100 5200", "end"));
  LoggingArea strokes;
  r->Draw(&strokes, false);
  EXPECT_EQ(strokes.Log.front(), "move 8100 5200");

  // The path length is measured on demand and again after every Recalc.
  EXPECT_EQ(r->PathLength, -1);
  // The straight parts are 20000 - 2 * 2000 = 16000 and 10000 - 2 * 2000 = 6000, each twice. The
  // four quarter arcs make one circle of 2 * pi * 2000 = 12566.
  EXPECT_NEAR(r->GetPathLength(), 2 * (16000 + 6000) + 12566, 20);
  r->Width = 30000;
  r->Recalc();
  EXPECT_NEAR(r->GetPathLength(), 2 * (26000 + 6000) + 12566, 20);
}

TEST(RectHole, NewCutoutDefaultsAndTemplate) {
  TRectHole r(nullptr);
  EXPECT_EQ(r.Type, etRectHole);
  // 33 bytes of fields and eight zero bytes, as the record test below lays them out.
  EXPECT_EQ(r.GetSaveSize(), 41);
  EXPECT_EQ(r.Width, 10000);
  EXPECT_EQ(r.Height, 10000);
  EXPECT_EQ(r.CutterDiameter, 3000);
  EXPECT_EQ(r.CornerRadius, 1500);  // half the cutter
  EXPECT_TRUE(r.AutoCutter);
  EXPECT_EQ(r.Unit, UnitNotSet);
  EXPECT_EQ(r.GetExtentSize(), (TPoint{10000, 10000}));
  EXPECT_TRUE(r.CanMirror());
  EXPECT_TRUE(r.IsSideIndependent());

  r.Unit = UnitInch;
  r.SetUnitDefaults();
  // 0.4 inch at 25400 micrometres to the inch, a round size in the chosen unit.
  EXPECT_EQ(r.Width, 10160);
  EXPECT_EQ(r.Height, 10160);

  auto source = Make(12000, 7000, 800, 2000, 45000);
  source->Position = {5000, 6000};
  source->AutoCutter = false;
  source->Flags = 0x41;
  source->Unit = UnitInch;
  // Only the position starts afresh at the origin. The points match without a Recalc here, so the
  // constructor leaves the derived values ready.
  TRectHole copy(nullptr, source.get());
  EXPECT_EQ(copy.Position, (TPoint{0, 0}));
  EXPECT_EQ(copy.Width, 12000);
  EXPECT_EQ(copy.Height, 7000);
  EXPECT_EQ(copy.CornerRadius, 800);
  EXPECT_EQ(copy.CutterDiameter, 2000);
  EXPECT_EQ(copy.Angle, 45000);
  EXPECT_FALSE(copy.AutoCutter);
  EXPECT_EQ(copy.Flags, 0x41);
  EXPECT_EQ(copy.Unit, UnitInch);
  EXPECT_EQ(copy.Points, source->Points);
}

TEST(RectHole, Mirroring) {
  auto r = Make(20000, 10000, 0, 3000, 30000);
  r->MirrorX();
  EXPECT_EQ(r->Angle, 330000);
  r->SetAngle(30000);
  r->MirrorY();  // MirrorX, then half a turn
  // 360000 - 30000 = 330000, plus 180000 is 510000, which is brought back into one turn as 150000.
  EXPECT_EQ(r->Angle, 150000);
}

// The corner checks compare a side with twice the corner radius, the cutter checks with the cutter
// diameter, and a side equal to its limit passes. For 3000 x 5000 with radius 2000 the height
// clears 4000 but the width does not. Only the first failure is reported, so a bad height hides a
// bad width.
TEST(RectHole, GeometryCheckCodesInTheirOrder) {
  struct Case {
    int width, height, corner, cutter, code;
  } cases[] = {
      {3000, 3000, 2000, 3000, TRectHole::CheckHeightBelowCorners},  // both fail: height first
      {3000, 5000, 2000, 3000, TRectHole::CheckWidthBelowCorners},
      {5000, 2000, 0, 3000, TRectHole::CheckHeightBelowCutter},
      {2000, 5000, 0, 3000, TRectHole::CheckWidthBelowCutter},
      {4000, 4000, 2000, 3000, TRectHole::CheckOk},  // exactly twice the radius
      {3000, 3000, 1500, 3000, TRectHole::CheckOk},  // exactly the cutter
      {1000, 1000, 0, 0, TRectHole::CheckOk},        // no cutter chosen yet
  };
  for (const Case& c : cases) {
    auto r = Make(c.width, c.height, c.corner, c.cutter);
    EXPECT_EQ(r->CheckGeometry(nullptr), c.code) << c.width << " x " << c.height;
  }
  // The loop compares by name and would not notice a renumbering, so two of the codes are pinned
  // as numbers.
  EXPECT_EQ(TRectHole::CheckHeightBelowCorners, -1);
  EXPECT_EQ(TRectHole::CheckWidthBelowCutter, -4);
}

TEST(RectHole, DegenerateSizesStayDefined) {
  // No cutter and no radius: sharp corners, the extent is the rectangle.
  auto sharp = Make(20000, 10000, 0, 0);
  EXPECT_EQ(sharp->EffectiveRadius, 0);
  EXPECT_EQ(sharp->Points[TRoundRect::P1], (TPoint{10000, 5000}));
  EXPECT_EQ(sharp->GetExtentSize(), (TPoint{20000, 10000}));
  LoggingArea area;
  sharp->Draw(&area, true);
  // Entry 2 follows the begin and the move. With radius 0 the points P1 and P2 coincide, and the
  // arc is still emitted, ending on the corner itself.
  EXPECT_EQ(area.Log[2], "arc 10000 5000 r0");
  // Sizes at the ends of the int range are clamped, never overflowed.
  auto huge = Make(INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX, 359999);
  // The position goes to the int limits too, so drawing has to add offsets to values that leave no
  // room for them.
  huge->Position = {INT32_MAX, INT32_MIN};
  TDrawArea measure;
  huge->Draw(&measure, true);
  EXPECT_GE(huge->GetExtentSize().x, 0);
}

TEST(RectHoleRecord, WrittenAndReadBack) {
  auto a = Make(20000, 10000, 1200, 2500, 123456);
  a->Position = {-100, 200};
  a->Flags = 0x80 | 0x4000 | 0x20000000;
  a->Unit = UnitInch;
  a->AutoCutter = true;
  auto b = Make(5000, 6000, 0, 3000);
  b->AutoCutter = false;
  // Saving takes the flag bit from AutoCutter, whatever Flags held before. Here a has the field
  // set and the bit clear, b the reverse, so both directions are covered.
  b->Flags = TElement::FlagAutoCutter;
  b->Unit = UnitMillimetre;
  const auto image = holetest::Image({a.get(), b.get()});
  EXPECT_EQ(b->Flags & TElement::FlagAutoCutter, 0);  // cleared when saved without

  const auto body = holetest::FirstBody(image, TRectHole::RecordSize);
  // The opening holds the position at 0 and 4, the flags at 8 and the unit byte at 12. Five ints
  // follow from 13, with the height ahead of the width.
  EXPECT_EQ(record::GetInt32(body.data()), -100);
  EXPECT_EQ(record::GetInt32(body.data() + 4), 200);
  EXPECT_EQ(record::GetInt32(body.data() + 8), 0x80 | 0x4000 | 0x20000000 | 0x100);
  EXPECT_EQ(body[12], UnitInch);
  EXPECT_EQ(record::GetInt32(body.data() + 13), 10000);  // height
  EXPECT_EQ(record::GetInt32(body.data() + 17), 20000);  // width
  EXPECT_EQ(record::GetInt32(body.data() + 21), 1200);
  EXPECT_EQ(record::GetInt32(body.data() + 25), 123456);
  EXPECT_EQ(record::GetInt32(body.data() + 29), 2500);
  EXPECT_THAT(std::vector<uint8_t>(body.begin() + 33, body.end()), ::testing::Each(0));

  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  // The options stand at the front of the image and have to be consumed before the first record
  // can be read.
  reader.ReadOptions(nullptr);
  auto backA = holetest::ReadNext<TRectHole>(reader, etRectHole);
  auto backB = holetest::ReadNext<TRectHole>(reader, etRectHole);
  ASSERT_TRUE(backA && backB);
  EXPECT_EQ(backA->Position, a->Position);
  EXPECT_EQ(backA->Flags, a->Flags);
  EXPECT_EQ(backA->Unit, UnitInch);
  EXPECT_EQ(backA->Width, 20000);
  EXPECT_EQ(backA->Height, 10000);
  EXPECT_EQ(backA->CornerRadius, 1200);
  EXPECT_EQ(backA->CutterDiameter, 2500);
  EXPECT_EQ(backA->Angle, 123456);
  EXPECT_TRUE(backA->AutoCutter);
  // The record holds no points, so equal points mean they were derived again from the sizes read.
  EXPECT_EQ(backA->Points, a->Points);
  EXPECT_EQ(backA->GetExtentSize(), a->GetExtentSize());
  EXPECT_FALSE(backB->AutoCutter);

  // A record cut short is not an element.
  const std::vector<uint8_t> shortImage(image.begin(), image.begin() + 9 + 6 + 20);
  TCodeRead cut(shortImage.data(), static_cast<int32_t>(shortImage.size()));
  cut.ReadOptions(nullptr);
  EXPECT_EQ(ReadElement(&cut, nullptr), nullptr);
}

// The limit is the smaller of the shorter side and twice the corner radius, and the largest
// milling cutter within it is taken: radius 1100 gives 2200, so 2000. A radius of 0 would allow no
// cutter at all, so it takes the smallest milling cutter instead. When nothing fits, the result is
// -1 and the diameter stays as it was.
TEST_F(CutterTableTest, SelectCutterByTheSmallerSideAndTheCorners) {
  struct Case {
    const char* what;
    int width, height, corner, index, cutter;
  } cases[] = {
      {"corners of 2 mm: limit 4 mm", 20000, 10000, 2000, 4, 3000},
      {"sharp corners: the smallest milling cutter", 20000, 10000, 0, 1, 1000},
      {"corners of 0.75 mm: limit 1.5 mm", 20000, 10000, 750, 1, 1000},
      {"large corners: the smaller side", 2400, 10000, 5000, 2, 2000},
      {"corners of 1.1 mm: limit 2.2 mm", 20000, 10000, 1100, 2, 2000},
      {"nothing fits the side", 800, 800, 400, -1, 1234},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // 1234 differs from the diameters the successful cases expect, so an untouched value can be
    // told from a chosen one.
    auto r = Make(c.width, c.height, c.corner, 1234);
    EXPECT_EQ(r->SelectCutter(cutters.get()), c.index);
    EXPECT_EQ(r->CutterDiameter, c.cutter);
  }
  auto noTable = Make(20000, 10000, 0, 1234);
  EXPECT_EQ(noTable->SelectCutter(nullptr), -1);
  EXPECT_EQ(noTable->CutterDiameter, 1234);
}

TEST(RectHoleCutters, EmptyOrMillingFreeTablesChooseNothing) {
  // An empty table has no smallest cutter to look up: nothing is chosen, nothing breaks.
  TCutters empty;
  // Radius 0 takes the path of the smallest cutter; 2000 and 5000 take the limit path, with limits
  // of 4000 and 10000.
  for (int corner : {0, 2000, 5000}) {
    auto r = Make(20000, 10000, corner, 1234);
    EXPECT_EQ(r->SelectCutter(&empty), -1);
    EXPECT_EQ(r->CutterDiameter, 1234);
  }
  // Only an engraving cutter: it stands in as the smallest, but no milling cutter is chosen.
  TCutters engraving;
  auto stichel = std::make_unique<TCutter>();
  stichel->Art = kCutterEngraving;
  stichel->Durchmesser = 500;
  engraving.Insert(std::move(stichel));
  auto r = Make(20000, 10000, 0, 1234);
  EXPECT_EQ(r->SelectCutter(&engraving), -1);
  EXPECT_EQ(r->CutterDiameter, 1234);
}

TEST_F(CutterTableTest, NewCutoutInADocumentTakesItsCutter) {
  cutouttest::DocumentWithTable d(cutters.get());
  TRectHole r(&d.doc);
  EXPECT_EQ(r.CutterDiameter, 3000);  // the largest that fits 10 x 10 mm
  EXPECT_EQ(r.CornerRadius, 1500);

  // A document whose milling table is empty keeps the default cutter.
  TCutters empty;
  cutouttest::DocumentWithTable e(&empty);
  TRectHole s(&e.doc);
  EXPECT_EQ(s.CutterDiameter, 3000);
  EXPECT_EQ(s.CornerRadius, 1500);
  // A template in a document: copied, no cutter choice.
  auto source = Make(9000, 9000, 300, 1000);
  // The same document gave a new cutout the 3000 cutter, yet the template's 1000 is kept.
  TRectHole copy(&d.doc, source.get());
  EXPECT_EQ(copy.CutterDiameter, 1000);
  EXPECT_EQ(copy.CornerRadius, 300);
}

}  // namespace
