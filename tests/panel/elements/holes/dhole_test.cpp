/*
 * Tests the geometry, drawing, cutter choice, key form and record of a circular hole cut by one or
 * two flats. Make fills in the sizes and calls Recalc, which derives the contour points and cutter
 * radius that are compared with hand-computed numbers. Drawing goes into a LoggingArea, whose log
 * gives the order of the contour steps, and records pass through a memory image and back through a
 * TCodeRead. Lengths are in micrometres, angles in thousandths of a degree.
 */
#include "panel/elements/DHole.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "hole_support.h"

namespace {

using holetest::CutterTableTest;
using holetest::LoggingArea;
using ::testing::ElementsAre;

// Recalc comes last because it derives Points and CutterRadius from the sizes and the angle. A
// test that changes a size afterwards has to call it again.
std::unique_ptr<TDHole> Make(int diameter, int flat, int cutter, bool twoFlats, int angle = 0) {
  auto h = std::make_unique<TDHole>(nullptr);
  h->Diameter = diameter;
  h->FlatDistance = flat;
  h->CutterDiameter = cutter;
  h->TwoFlats = twoFlats;
  h->SetAngle(angle);
  h->Recalc();
  return h;
}

TEST(DHole, NewDHoleDefaultsAndTemplate) {
  TDHole d(nullptr);
  EXPECT_EQ(d.Type, etDHole);
  EXPECT_EQ(d.Diameter, 10000);
  EXPECT_EQ(d.FlatDistance, 8000);
  EXPECT_EQ(d.CutterDiameter, 3000);
  EXPECT_FALSE(d.TwoFlats);
  EXPECT_TRUE(d.AutoCutter);
  EXPECT_EQ(d.Unit, UnitNotSet);
  EXPECT_EQ(d.GetSaveSize(), 39);
  EXPECT_TRUE(d.CanMirror());
  EXPECT_TRUE(d.IsSideIndependent());

  d.Unit = UnitInch;
  // The defaults follow Unit: 0.4 x 25400 = 10160 and 0.3 x 25400 = 7620.
  d.SetUnitDefaults();
  EXPECT_EQ(d.Diameter, 10160);
  EXPECT_EQ(d.FlatDistance, 7620);

  auto source = Make(12000, 9000, 2000, true, 45000);
  source->Position = {5000, 6000};
  source->AutoCutter = false;
  source->Flags = 0x40;
  source->Unit = UnitInch;
  TDHole copy(nullptr, source.get());
  EXPECT_EQ(copy.Position, (TPoint{0, 0}));  // the position is not copied
  EXPECT_EQ(copy.Diameter, 12000);
  EXPECT_EQ(copy.FlatDistance, 9000);
  EXPECT_EQ(copy.CutterDiameter, 2000);
  EXPECT_TRUE(copy.TwoFlats);
  EXPECT_EQ(copy.Angle, 45000);
  EXPECT_FALSE(copy.AutoCutter);
  EXPECT_EQ(copy.Flags, 0x40);
  EXPECT_EQ(copy.Unit, UnitInch);
  // The points match although the positions differ, because they are relative to the hole's
  // centre.
  EXPECT_EQ(copy.Points, source->Points);
}

// A flat counts only while cutter <= F < D. 12000 and 10000 do not cut into the circle, and 2999
// is one short of the cutter, so a plain circle is left.
TEST(DHole, FlatOutsideItsRangeIsAFullCircle) {
  for (int flat : {12000, 10000, 2999}) {  // F >= D, or F below the cutter
    auto d = Make(10000, flat, 3000, false);
    d->Position = {100, 200};
    d->Recalc();
    EXPECT_FALSE(d->FlatInEffect()) << flat;
    EXPECT_EQ(d->GetExtentSize(), (TPoint{10000, 10000}));
    EXPECT_EQ(d->GetExtentOffset(), (TPoint{5000, 5000}));
    LoggingArea area;
    d->Draw(&area, true);
    EXPECT_THAT(area.Log, ElementsAre("begin", "circle 100 200 r5000", "end"));
    // Measured on demand: the circumference, as far as the flattened arc reaches.
    EXPECT_NEAR(d->GetPathLength(), 31416, 20);
  }
}

TEST(DHole, OneFlatContour) {
  // h = 3.0 mm, k = 1.5, m = 3.5, s = sqrt(12.25 - 2.25) = 3.1623 mm.
  auto d = Make(10000, 8000, 3000, false);
  EXPECT_TRUE(d->FlatInEffect());
  // With h = F - D / 2 = 3000, the corner arc's centre lies at (h - k, s) = (1500, 3162). The arc
  // meets the flat at (3000, 3162) and the circle on the line through both centres: 5000 / 3500 x
  // (1500, 3162) = (2143, 4518). Two mirrored points follow, then the far side of the circle.
  EXPECT_THAT(d->Points, ElementsAre(TPoint{2143, 4518}, TPoint{3000, 3162}, TPoint{3000, -3162},
                                     TPoint{2143, -4518}, TPoint{-5000, 0}));
  EXPECT_EQ(d->CutterRadius, 1500);

  // No Recalc is needed before drawing: Draw adds the position to the relative points, so (2143,
  // 4518) becomes (22143, 14518).
  d->Position = {20000, 10000};
  LoggingArea area;
  d->Draw(&area, true);
  // The circle part spans more than half a turn, where an end point and a radius alone would fit
  // two arcs. It is therefore drawn in two pieces through the far point.
  EXPECT_THAT(area.Log, ElementsAre("begin", "move 22143 14518", "arc 23000 13162 r-1500",
                                    "line 23000 6838", "arc 22143 5482 r-1500",
                                    "arc 15000 10000 r-5000", "arc 22143 14518 r-5000", "end"));

  // The extent is measured from the drawing: from the far side of the circle to the flat.
  d->Recalc();
  // 5000 to the far side plus h = 3000 to the flat.
  EXPECT_EQ(d->GetExtentSize().x, 8000);
  // Across the flat, the flattened arcs of the circle come within a few micrometres.
  EXPECT_NEAR(d->GetExtentSize().y, 10000, 10);
  EXPECT_EQ(d->GetExtentOffset().x, 5000);
  EXPECT_NEAR(d->GetExtentOffset().y, 5000, 5);
  // The path: circle arc, two corner arcs and the flat, about 29.2 mm; measured again after
  // every Recalc.
  const int length = d->GetPathLength();
  EXPECT_GT(length, 28000);
  EXPECT_LT(length, 30000);
  // This flat lies beyond the diameter, so the contour becomes the full circle. A length kept from
  // before would be below 30000 and fail.
  d->FlatDistance = 20000;
  d->Recalc();
  EXPECT_NEAR(d->GetPathLength(), 31416, 20);
}

TEST(DHole, TwoFlatsAndTurning) {
  // With two flats h is half their distance, 3500, so h - k = 2000 and s = sqrt(12.25 - 4) =
  // 2.8723 mm. Scaled by 5000 / 3500, (2000, 2872) gives (2857, 4103).
  auto d = Make(10000, 7000, 3000, true);
  EXPECT_THAT(d->Points, ElementsAre(TPoint{2857, 4103}, TPoint{3500, 2872}, TPoint{3500, -2872},
                                     TPoint{2857, -4103}, TPoint{-5000, 0}));
  LoggingArea area;
  d->Draw(&area, false);
  // The left flat uses the right-hand points with x negated. Each circle part is now under half a
  // turn, so one arc is enough and the far point (-5000, 0) is not visited.
  EXPECT_THAT(area.Log, ElementsAre("move 2857 4103", "arc 3500 2872 r-1500", "line 3500 -2872",
                                    "arc 2857 -4103 r-1500", "arc -2857 -4103 r-5000",
                                    "arc -3500 -2872 r-1500", "line -3500 2872",
                                    "arc -2857 4103 r-1500", "arc 2857 4103 r-5000", "end"));
  EXPECT_EQ(d->GetExtentSize().x, 7000);

  // A quarter turn puts the flats above and below.
  auto turned = Make(10000, 7000, 3000, true, 90000);
  // A quarter turn takes (x, y) to (-y, x), so (3500, 2872) lands here.
  EXPECT_EQ(turned->Points[1], (TPoint{-2872, 3500}));
  EXPECT_EQ(turned->GetExtentSize().y, 7000);
  EXPECT_NEAR(turned->GetExtentSize().x, 10000, 10);
}

TEST(DHole, Mirroring) {
  auto d = Make(10000, 8000, 3000, false, 30000);
  // MirrorX gives 180000 - 30000 = 150000. MirrorY repeats that, back to 30000, and adds 180000.
  d->MirrorX();
  EXPECT_EQ(d->Angle, 150000);
  d->MirrorY();  // MirrorX, then half a turn
  EXPECT_EQ(d->Angle, 210000);
}

TEST(DHole, CutterRadiusIsHalfTheCutter) {
  // Halved as integers: in floating point some even diameters come out a micrometre short.
  for (int c : {3000, 3001, 8014, 16002, 1}) {
    // Odd diameters round down, 3001 to 1500 and 1 to 0. The flat of 30000 exceeds each cutter in
    // the list, so it stays in effect.
    auto d = Make(40000, 30000, c, false);
    EXPECT_EQ(d->CutterRadius, c / 2) << c;
  }
}

TEST(DHole, DegenerateSizesGiveDefinedPoints) {
  // Two flats as far apart as the cutter, the circle a micrometre larger: the flat line lies
  // beyond the cutter's reach, where the root would be of a negative number.
  auto tight = Make(3001, 3000, 3000, true);
  ASSERT_TRUE(tight->FlatInEffect());
  for (const TPoint& p : tight->Points) {
    EXPECT_LE(std::abs(p.x), 1501);
    EXPECT_EQ(p.y, 0);
  }
  // A zero cutter: sharp corners.
  auto sharp = Make(10000, 8000, 0, false);
  EXPECT_EQ(sharp->CutterRadius, 0);
  EXPECT_EQ(sharp->Points[0], sharp->Points[1]);
  // With k = 0 the corner arc shrinks to a point where the flat meets the circle: s = sqrt(25 - 9)
  // = 4 mm.
  EXPECT_EQ(sharp->Points[1], (TPoint{3000, 4000}));
  // Sizes at the ends of the int range.
  auto huge = Make(INT32_MAX, INT32_MAX - 1, 1, true, 359999);
  EXPECT_TRUE(huge->FlatInEffect());
  // The range is compared with signs, -3000 <= -2000 < -1000, so this flat is in effect and Draw
  // has to cope with negative sizes.
  auto negative = Make(-1000, -2000, -3000, false);
  EXPECT_TRUE(negative->FlatInEffect());
  LoggingArea area;
  negative->Draw(&area, true);
  EXPECT_EQ(area.Log.front(), "begin");
}

TEST(DHoleRecord, WrittenAndReadBackWithTheAutomaticCutter) {
  auto a = Make(12000, 9500, 2500, true, 123456);
  a->Position = {-100, 200};
  a->Flags = 0x80 | 0x4000 | 0x20000000;
  a->Unit = UnitMillimetre;
  a->AutoCutter = true;
  auto b = Make(10000, 8000, 3000, false);
  b->AutoCutter = false;
  b->Flags = TElement::FlagAutoCutter;
  // Saving changes the elements themselves: AutoCutter is copied into bit 0x100 of Flags. That is
  // why Flags is checked after this call, with the bit gained by a and lost by b.
  const auto image = holetest::Image({a.get(), b.get()});
  EXPECT_EQ(a->Flags & TElement::FlagAutoCutter, TElement::FlagAutoCutter);
  EXPECT_EQ(b->Flags & TElement::FlagAutoCutter, 0);  // cleared when saved without

  // Flags start at byte 8, the sizes at 13 and 17, the angle at 21, and the cutter at 27. Byte 25
  // holds TwoFlats, byte 26 is written as 0, and the last eight bytes are zero.
  const auto body = holetest::FirstBody(image, TDHole::RecordSize);
  EXPECT_EQ(record::GetInt32(body.data() + 8), 0x80 | 0x4000 | 0x20000000 | 0x100);
  EXPECT_EQ(record::GetInt32(body.data() + 13), 12000);
  EXPECT_EQ(record::GetInt32(body.data() + 17), 9500);
  EXPECT_EQ(record::GetInt32(body.data() + 21), 123456);
  EXPECT_EQ(body[25], 1);
  EXPECT_EQ(body[26], 0);
  EXPECT_EQ(record::GetInt32(body.data() + 27), 2500);
  EXPECT_THAT(std::vector<uint8_t>(body.begin() + 31, body.end()), ::testing::Each(0));

  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  // The options stand between the header and the first record, so they have to be read first.
  reader.ReadOptions(nullptr);
  auto backA = holetest::ReadNext<TDHole>(reader, etDHole);
  auto backB = holetest::ReadNext<TDHole>(reader, etDHole);
  ASSERT_TRUE(backA && backB);
  EXPECT_EQ(backA->Position, a->Position);
  EXPECT_EQ(backA->Flags, a->Flags);
  EXPECT_EQ(backA->Diameter, 12000);
  EXPECT_EQ(backA->FlatDistance, 9500);
  EXPECT_EQ(backA->CutterDiameter, 2500);
  EXPECT_EQ(backA->Angle, 123456);
  EXPECT_TRUE(backA->TwoFlats);
  EXPECT_TRUE(backA->AutoCutter);
  EXPECT_EQ(backA->Points, a->Points);
  EXPECT_EQ(backA->GetExtentSize(), a->GetExtentSize());
  EXPECT_FALSE(backB->AutoCutter);
  EXPECT_FALSE(backB->TwoFlats);

  // Saved again, the automatic cutter stays.
  const auto again = holetest::Image({backA.get()});
  EXPECT_EQ(record::GetInt32(holetest::FirstBody(again, TDHole::RecordSize).data() + 8) & 0x100,
            0x100);
}

TEST(DHoleRecord, OlderRecordsKeepTheAutomaticCutterInTheirOwnByte) {
  std::vector<uint8_t> body(TDHole::RecordSize, 0);
  record::PutInt32(body.data() + 13, 10000);
  record::PutInt32(body.data() + 17, 8000);
  record::PutInt32(body.data() + 21, 400000);  // an angle beyond a turn comes back normalised
  body[26] = 1;
  record::PutInt32(body.data() + 27, 3000);
  // In a version 20 record byte 26 carries the automatic cutter while flag bit 0x100 is clear.
  // Saving again moves it into the flag and leaves the byte 0.
  const auto image = holetest::RawImage({{etDHole, body}}, "20");
  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  reader.ReadOptions(nullptr);
  auto d = holetest::ReadNext<TDHole>(reader, etDHole);
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->AutoCutter);
  EXPECT_EQ(d->Angle, 40000);
  const auto again = holetest::FirstBody(holetest::Image({d.get()}), TDHole::RecordSize);
  EXPECT_EQ(again[26], 0);
  EXPECT_EQ(record::GetInt32(again.data() + 8), 0x100);
}

// The ratio is p / D, where p is F for one flat and (F + D) / 2 for two: (7000 + 10000) / 2 /
// 10000 = 0.85. It limits the cutter size, and the largest milling cutter within that limit and
// within F is taken. Engraving and thread cutters do not count, so F = 800 selects nothing
// although the table has a 500 engraving cutter.
TEST_F(CutterTableTest, SelectCutterByHowMuchTheFlatsLeave) {
  struct Case {
    const char* what;
    int diameter, flat;
    bool twoFlats;
    int index, cutter;
  } cases[] = {
      {"ratio 0.8: up to 3 mm", 10000, 8000, false, 4, 3000},
      {"ratio 0.75: up to 2.5 mm", 10000, 7500, false, 3, 2500},
      {"ratio 0.6: up to 2 mm", 10000, 6000, false, 2, 2000},
      {"two flats, ratio 0.85: up to 3 mm", 10000, 7000, true, 4, 3000},
      {"two flats, ratio 0.7: up to 2.5 mm", 10000, 4000, true, 3, 2500},
      {"flats over 8 mm apart: 3 mm whatever the ratio", 20000, 9000, false, 4, 3000},
      {"F above D: p is the diameter", 10000, 12000, false, 4, 3000},
      {"a narrow flat: only the cutter that fits into it", 10000, 1500, false, 1, 1000},
      {"no cutter fits: the cutter diameter is kept", 10000, 800, false, -1, 1234},
      {"negative diameter: nothing fits", -10000, 8000, false, -1, 1234},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // No table row has 1234, so a kept diameter can be told from a selected one.
    auto d = Make(c.diameter, c.flat, 1234, c.twoFlats);
    EXPECT_EQ(d->SelectCutter(cutters.get()), c.index);
    EXPECT_EQ(d->CutterDiameter, c.cutter);
  }
  auto zero = Make(0, 0, 1234, false);
  EXPECT_EQ(zero->SelectCutter(cutters.get()), -1);
  EXPECT_EQ(zero->CutterDiameter, 1234);
  auto noTable = Make(10000, 8000, 1234, false);
  EXPECT_EQ(noTable->SelectCutter(nullptr), -1);
  EXPECT_EQ(noTable->CutterDiameter, 1234);
  // No geometry check of its own.
  EXPECT_EQ(noTable->CheckGeometry(cutters.get()), 0);
}

TEST_F(CutterTableTest, DHoleFromItsKeyForm) {
  // A key is a letter, the diameter, an x and the flat distance, each number being two digits, a
  // separator and a digit for tenths of a millimetre. E means one flat, Z two.
  auto one = TDHole::FromKey(nullptr, "E10,5x08,0", {7000, 8000}, 90000, 0x41, cutters.get());
  ASSERT_TRUE(one);
  EXPECT_EQ(one->Diameter, 10500);
  EXPECT_EQ(one->FlatDistance, 8000);
  EXPECT_FALSE(one->TwoFlats);
  EXPECT_EQ(one->Position, (TPoint{7000, 8000}));
  EXPECT_EQ(one->Angle, 90000);
  EXPECT_EQ(one->Flags, 0x41);
  EXPECT_EQ(one->Unit, UnitMillimetre);
  EXPECT_TRUE(one->AutoCutter);
  EXPECT_EQ(one->CutterDiameter, 2500);  // ratio 8 / 10.5 = 0.76
  EXPECT_TRUE(one->FlatInEffect());
  EXPECT_EQ(one->CutterRadius, 1250);  // the contour follows the chosen cutter

  // Two flats raise the ratio for the same sizes: (8 + 10.5) / 2 / 10.5 = 0.88.
  auto two = TDHole::FromKey(nullptr, "Z10,5x08,0", {}, 0, 0, cutters.get());
  ASSERT_TRUE(two);
  EXPECT_TRUE(two->TwoFlats);
  EXPECT_EQ(two->CutterDiameter, 3000);  // ratio 0.88

  // Without a table the new D-hole's cutter stays.
  auto unselected = TDHole::FromKey(nullptr, "E06,0x04,5", {}, 0, 0, nullptr);
  ASSERT_TRUE(unselected);
  EXPECT_EQ(unselected->Diameter, 6000);
  EXPECT_EQ(unselected->FlatDistance, 4500);
  EXPECT_EQ(unselected->CutterDiameter, 3000);

  // A key that does not parse completely gives no hole at all, not one with some sizes left at
  // their defaults.
  for (const char* bad : {"", "E10,5", "10x08,0", "E10,5x08,", "E1a,5x08,0", "E10,5x08,x", "x"}) {
    EXPECT_FALSE(TDHole::ParseKey(bad)) << bad;
    EXPECT_FALSE(TDHole::FromKey(nullptr, bad, {}, 0, 0, cutters.get())) << bad;
  }
  // Only the first 'x' counts; any separator between the digits does.
  const auto form = TDHole::ParseKey("D12.0x10.5 extra x");
  ASSERT_TRUE(form);
  EXPECT_EQ(form->Diameter, 12000);
  EXPECT_EQ(form->FlatDistance, 10500);
  // D counts as two flats, like Z above.
  EXPECT_TRUE(form->TwoFlats);
}

}  // namespace
