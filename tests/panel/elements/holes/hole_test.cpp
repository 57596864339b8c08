/*
 * Tests a round hole that can carry a countersink, a thread or a limited depth, and the tables its
 * sizes come from. A nominal Diameter and a kind go into Recalc, which looks up the table values
 * and derives the cone depth, core diameter and extent that the drawing and depth tests rely on.
 * BoreDiameter and Pitch steer this: 0 asks Recalc for a lookup, while any other value is kept
 * with what was typed beside it. The record tests cover the 57-byte body and the older 27-byte
 * one, and the last test sends a document through a file. Lengths are in micrometres, angles in
 * thousandths of a degree.
 */
#include "panel/elements/Hole.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hole_support.h"
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/elements/DHole.h"
#include "tests/support/temp_dir.h"
#include "panel/elements/HoleTables.h"
#include "platform/core/rounding.h"

namespace {

using holetest::CutterTableTest;
using holetest::LoggingArea;
using ::testing::ElementsAre;

// A hole of `diameter` with the given countersink and thread kinds, recalculated.
std::unique_ptr<THole> Make(int diameter, uint8_t countersink = 0, uint8_t thread = 0) {
  // Bore and pitch are still 0 at this point, so Recalc looks them up when a kind is given. Kind 0
  // means no countersink or no thread.
  auto h = std::make_unique<THole>(nullptr);
  h->Diameter = diameter;
  h->CountersinkKind = countersink;
  h->ThreadKind = thread;
  h->Recalc();
  return h;
}

TEST(HoleTables, KindsAndShapeOfTheTables) {
  // Kinds count from 1. Kind 0 and the first number past the last kind give null, and the expected
  // lists below are indexed with kind - 1.
  EXPECT_EQ(CountersinkTable(0), nullptr);
  EXPECT_EQ(CountersinkTable(7), nullptr);
  EXPECT_EQ(ThreadTable(0), nullptr);
  EXPECT_EQ(ThreadTable(6), nullptr);
  const std::vector<size_t> countersinkRows{22, 11, 8, 10, 16, 16};
  const std::vector<int> angles{90000, 90000, 80000, 75000, 100000, 80000};
  for (int kind = 1; kind <= kCountersinkKinds; ++kind) {
    const TCountersinkTable* t = CountersinkTable(kind);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Rows.size(), countersinkRows[kind - 1]) << kind;
    EXPECT_EQ(t->ConeAngle, angles[kind - 1]) << kind;
    // The nominal sizes have to rise strictly: interpolating between neighbours and recognising
    // sizes below the first or beyond the last row depend on that order, and two equal neighbours
    // would leave an interval of zero width.
    for (size_t i = 1; i < t->Rows.size(); ++i)
      EXPECT_LT(t->Rows[i - 1].Nominal, t->Rows[i].Nominal);
  }
  const std::vector<size_t> threadRows{15, 8, 12, 17, 25};
  for (int kind = 1; kind <= kThreadKinds; ++kind) {
    const TThreadTable* t = ThreadTable(kind);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Rows.size(), threadRows[kind - 1]) << kind;
    for (size_t i = 1; i < t->Rows.size(); ++i)
      EXPECT_LT(t->Rows[i - 1].Nominal, t->Rows[i].Nominal);
  }
  // Texts as the dialog lists them (Windows-1252).
  EXPECT_STREQ(CountersinkTable(1)->Label,
               platform::To1252("Für normale Senkkopfschrauben (DIN 74A)").c_str());
  EXPECT_STREQ(CountersinkTable(5)->Label,
               platform::To1252("Für ANSI Senkschrauben 100° (B18.6.3-1972)").c_str());
  EXPECT_STREQ(ThreadTable(2)->Rows[7].Name, "M10 x 1.0");
  EXPECT_STREQ(ThreadTable(5)->Rows[14].Name, "1-1/16\"");
  EXPECT_STREQ(CountersinkTable(6)->Rows[12].Name, "1/4\"");
  EXPECT_STREQ(ThreadTable(3)->Rows[0].Name, "#1");
}

TEST(Hole, NewHoleDefaultsAndTemplate) {
  THole plain(nullptr);
  EXPECT_EQ(plain.Type, etHole);
  EXPECT_EQ(plain.Diameter, 3000);
  EXPECT_EQ(plain.Unit, UnitNotSet);
  EXPECT_EQ(plain.GetSaveSize(), 57);
  EXPECT_EQ(plain.GetExtentSize(), (TPoint{3000, 3000}));
  EXPECT_EQ(plain.GetExtentOffset(), (TPoint{1500, 1500}));
  EXPECT_EQ(plain.GetPathLength(), 9425);  // round(pi x 3000)
  EXPECT_TRUE(plain.IsSideIndependent());

  THole source(nullptr);
  source.Position = {1000, 2000};
  source.Angle = 45000;
  source.Diameter = 4000;
  source.CountersinkKind = 2;
  source.ThreadKind = 1;
  source.FreeCountersink = true;
  source.FreeThread = true;
  // Pitch and bore are not 0, so the recalculation in the template constructor keeps these typed
  // values instead of fetching table rows for a 4 mm hole.
  source.Pitch = 650;
  source.BoreDiameter = 4300;
  source.ConeDiameter = 8100;
  source.FlatDepth = 120;
  source.ConeAngle = 85000;
  source.Blind = true;
  source.Depth = 1500;
  source.Flags = 0x41;
  source.Unit = UnitInch;
  THole copy(nullptr, &source);
  EXPECT_EQ(copy.Position, source.Position);
  EXPECT_EQ(copy.Angle, 0);  // not copied
  EXPECT_EQ(copy.Diameter, 4000);
  EXPECT_EQ(copy.CountersinkKind, 2);
  EXPECT_EQ(copy.ThreadKind, 1);
  EXPECT_TRUE(copy.FreeCountersink && copy.FreeThread && copy.Blind);
  EXPECT_EQ(copy.Pitch, 650);
  EXPECT_EQ(copy.BoreDiameter, 4300);
  EXPECT_EQ(copy.ConeDiameter, 8100);
  EXPECT_EQ(copy.FlatDepth, 120);
  EXPECT_EQ(copy.ConeAngle, 85000);
  EXPECT_EQ(copy.Depth, 1500);
  EXPECT_EQ(copy.Flags, 0x41);
  EXPECT_EQ(copy.Unit, UnitInch);
  EXPECT_EQ(copy.GetExtentSize(), (TPoint{8100, 8100}));  // recalculated: the cone
  // A countersink or a thread ties the hole to one side of the panel, which the plain hole above
  // is not.
  EXPECT_FALSE(copy.IsSideIndependent());

  // Inch defaults are 0.15 x 25400 = 3810 and 0.05 x 25400 = 1270. Changing Unit alone converts
  // nothing; SetUnitDefaults overwrites diameter and depth.
  copy.SetUnitDefaults();
  EXPECT_EQ(copy.Diameter, 3810);
  EXPECT_EQ(copy.Depth, 1270);
  copy.Unit = UnitMillimetre;
  copy.SetUnitDefaults();
  EXPECT_EQ(copy.Diameter, 3000);
  EXPECT_EQ(copy.Depth, 1000);
}

TEST(Hole, MirroringLeavesItAsItIs) {
  auto h = Make(3000, 1);
  h->Angle = 30000;
  EXPECT_TRUE(h->CanMirror());
  // Both calls are allowed and have no effect on Angle, unlike on a D-hole, where turning moves
  // the flats.
  h->MirrorX();
  h->MirrorY();
  EXPECT_EQ(h->Angle, 30000);
  EXPECT_FALSE(h->IsSideIndependent());  // countersunk: one side only
  EXPECT_FALSE(Make(3000, 0, 1)->IsSideIndependent());
}

// One lookup case: kind and diameter go in, lookup is the row index LookupCountersink returns, and
// the rest is what Recalc leaves in the hole. The index is -1 unless the diameter hits a row
// exactly, even when interpolation or the last row has supplied values.
struct CountersinkCase {
  uint8_t kind;
  int diameter;
  int lookup;
  int bore, cone, flatDepth, angle, coneDepth;
};

TEST(Hole, CountersinkLookup) {
  // The cone depth is cot(angle / 2) x (cone - bore) / 2. For M3 that is 1 x (6000 - 3200) / 2 =
  // 1400, for the rivet 1.3032 x (5200 - 3100) / 2 = 1368. 3250 lies halfway between two rows:
  // bore and cone are interpolated, while the flat depth is taken from the lower row.
  const CountersinkCase cases[] = {
      // Exactly M3: the row, cone depth round(cot 45 x 1400).
      {1, 3000, 7, 3200, 6000, 250, 90000, 1400},
      // Between M3 and M3.5: interpolated, flat depth from M3.
      {1, 3250, -1, 3450, 6500, 250, 90000, 1525},
      // Beyond M20: the last row.
      {1, 25000, -1, 21000, 37000, 1700, 90000, 8000},
      // Rivets, 75 degrees: cot 37.5 x 1050 = 1368.4.
      {4, 3000, 5, 3100, 5200, 0, 75000, 1368},
      // Below the first row (M2.2): nothing looked up, and no cone without an angle.
      {3, 2000, -1, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " / " + std::to_string(c.diameter));
    THole h(nullptr);
    h.Diameter = c.diameter;
    h.CountersinkKind = c.kind;
    EXPECT_EQ(h.LookupCountersink(), c.lookup);
    // The direct call may already have filled in the bore, and Recalc looks up only while it is 0.
    // Without the reset its own lookup would go untested.
    h.BoreDiameter = 0;
    h.Recalc();  // looks up again and computes the cone
    EXPECT_EQ(h.BoreDiameter, c.bore);
    EXPECT_EQ(h.ConeDiameter, c.cone);
    EXPECT_EQ(h.FlatDepth, c.flatDepth);
    EXPECT_EQ(h.ConeAngle, c.angle);
    EXPECT_EQ(h.ConeDepth, c.coneDepth);
    // The extent is that of the cone. In the last case it is therefore 0, although the nominal
    // diameter is 2000.
    const int e = c.cone;
    EXPECT_EQ(h.GetExtentSize(), (TPoint{e, e}));
    EXPECT_EQ(h.GetExtentOffset(), (TPoint{e / 2, e / 2}));
    // The path follows the nominal circle, also with a countersink.
    EXPECT_EQ(h.GetPathLength(), platform::RoundHalfAway(3.14159265358979323846 * c.diameter));
  }
}

TEST(Hole, LookupKeepsTypedValuesOnceTheBoreIsKnown) {
  auto h = Make(3000, 1);
  h->FreeCountersink = true;
  h->BoreDiameter = 3400;
  h->ConeDiameter = 7000;
  h->ConeAngle = 120000;
  // The bore is known, so the table's 3200, 6000 and 90000 do not return. Only the cone depth is
  // derived anew, from (7000 - 3400) / 2 = 1800.
  h->Recalc();
  EXPECT_EQ(h->BoreDiameter, 3400);
  EXPECT_EQ(h->ConeDiameter, 7000);
  // cot 60 degrees x 1800 = 1039.2
  EXPECT_EQ(h->ConeDepth, 1039);

  // A kind change with the bore reset to 0 looks up again; below the table nothing changes.
  h->CountersinkKind = 3;
  h->Diameter = 2000;
  h->BoreDiameter = 0;
  // Kind 3 begins at 2.2 mm, so 2000 finds nothing. The old cone diameter stays, and the bore
  // remains 0, which still asks for a lookup.
  h->Recalc();
  EXPECT_EQ(h->ConeDiameter, 7000);
  EXPECT_EQ(h->BoreDiameter, 0);
}

TEST(Hole, ThreadLookupAndCore) {
  THole h(nullptr);
  h.ThreadKind = 1;
  // The tolerance excludes its limit: 3005 is 5 away from 3000 and matches, 3010 is 10 away and
  // does not. A miss also clears the pitch found before.
  h.Diameter = 3005;  // within 10 µm of M3
  EXPECT_EQ(h.LookupThread(), 5);
  EXPECT_EQ(h.Pitch, 500);
  h.Diameter = 3010;
  EXPECT_EQ(h.LookupThread(), -1);
  EXPECT_EQ(h.Pitch, 0);

  // The part taken off the diameter is 312.5 / 0.57735 = 541, rounded.
  auto m3 = Make(3000, 0, 1);
  EXPECT_EQ(m3->Pitch, 500);
  EXPECT_EQ(m3->CoreDiameter, 2459);  // 3000 - round(0.625 x 500 / tan 30)
  EXPECT_EQ(m3->GetExtentSize(), (TPoint{3000, 3000}));

  // No row: pitch 0 and a core equal to the diameter; looked up again at every Recalc.
  auto odd = Make(3300, 0, 1);
  EXPECT_EQ(odd->Pitch, 0);
  EXPECT_EQ(odd->CoreDiameter, 3300);
  // The pitch of 0 left by the miss makes the next Recalc search again, and 4000 has a row.
  odd->Diameter = 4000;
  odd->Recalc();
  EXPECT_EQ(odd->Pitch, 700);

  // A typed pitch stays.
  auto fine = Make(3000, 0, 2);
  EXPECT_EQ(fine->Pitch, 350);
  // Not 0, so Recalc takes it as typed and does not put back the 350.
  fine->Pitch = 400;
  fine->Recalc();
  EXPECT_EQ(fine->Pitch, 400);
}

TEST(Hole, DiameterAndConeDepthAtDepth) {
  // M3, kind 1: bore 3200, cone 6000, flat depth 250, cone depth 1400, cone ends at 1650.
  auto h = Make(3000, 1);
  struct Case {
    int d, diameter, coneDepth;
  } cases[] = {
      {-1, 3200, 1400},   {0, 6500, -250},  // the formula holds above the flat depth as well
      {250, 6000, 0},     {1000, 4500, 750},  {1649, 3202, 1399},
      {1650, 3200, 1400}, {5000, 3200, 1400},
  };
  // Past the flat depth the diameter shrinks by 2 x tan 45 = 2 per micrometre: at 1000 it is 6000
  // - 2 x 750 = 4500, with 1000 - 250 = 750 of the cone used. At 0 the same formula gives 6500 and
  // a negative cone depth. From 1650 on the bore's 3200 is the lower limit, and a depth of -1
  // gives the bore and the full cone.
  for (const auto& c : cases) {
    EXPECT_EQ(h->DiameterAtDepth(c.d), c.diameter) << c.d;
    EXPECT_EQ(h->ConeDepthAt(c.d), c.coneDepth) << c.d;
  }
  // A blind hole ends the depth at its own.
  h->Blind = true;
  h->Depth = 500;
  // The depth of 1000 is cut to the hole's 500: 6000 - 2 x 250 = 5500, and 500 - 250 = 250 of the
  // cone.
  EXPECT_EQ(h->DiameterAtDepth(1000), 5500);
  EXPECT_EQ(h->ConeDepthAt(1000), 250);
}

// Cone angles without a cone give no undefined value anywhere: no cone depth and a flat step
// of the cone diameter down to the flat depth. The check accepts the two ends of 0 to 180
// degrees (180 is a flat counterbore) and refuses the angles beyond them.
TEST_F(CutterTableTest, ConeAnglesWithoutAConeAreDefinedAndRefusedBeyondTheRange) {
  const struct {
    int angle;
    int check;
  } cases[] = {
      {0, THole::CheckOk},
      {180000, THole::CheckOk},
      {-1, THole::CheckConeAngle},
      {180001, THole::CheckConeAngle},
      {-90000, THole::CheckConeAngle},
      {270000, THole::CheckConeAngle},
      {360000, THole::CheckConeAngle},
      {INT32_MIN, THole::CheckConeAngle},
      {INT32_MAX, THole::CheckConeAngle},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    auto h = Make(3000, 1);
    h->FreeCountersink = true;
    // Make has already looked up a bore of 3200, so the Recalc below keeps this angle instead of
    // restoring 90000.
    h->ConeAngle = c.angle;
    h->Recalc();
    EXPECT_EQ(h->ConeDepth, 0);
    // With no cone the sides are straight: 6000 wide above the flat depth of 250, and 3200 from
    // there on. ConeDepthAt still subtracts the flat depth, 100 - 250 = -150.
    EXPECT_EQ(h->DiameterAtDepth(100), 6000);
    EXPECT_EQ(h->DiameterAtDepth(250), 3200);
    EXPECT_EQ(h->ConeDepthAt(100), -150);
    EXPECT_EQ(h->CheckGeometry(cutters.get()), c.check);
    LoggingArea area;
    // A panel of 100 ends inside the flat step, so the inner circle has the step's radius of 3000
    // and not the bore's 1600.
    area.Depth = 100;
    h->Draw(&area, true);
    EXPECT_THAT(area.Log, ::testing::Contains("circle 0 0 r3000"));  // the step's own circle
  }
  // Just inside the range: a very deep or a very flat cone, clamped where it exceeds the int
  // range, and accepted.
  auto steep = Make(3000, 1);
  // cot 0.0005 degrees is about 114592. Multiplied by nearly 1000000000, half the difference
  // between cone and bore, it is far beyond an int, so the cone depth is held at INT32_MAX. At
  // depth 1000 the diameter loses 2 x 750 x tan 0.0005 degrees, about 0.013.
  steep->ConeAngle = 1;
  steep->ConeDiameter = 2000000000;
  steep->Recalc();
  EXPECT_EQ(steep->ConeDepth, INT32_MAX);
  EXPECT_EQ(steep->DiameterAtDepth(1000), 2000000000 - 0);  // shrinks by less than a micrometre
  EXPECT_EQ(steep->CheckGeometry(cutters.get()), THole::CheckOk);
  auto flat = Make(3000, 1);
  flat->ConeAngle = 179999;
  flat->Recalc();
  EXPECT_EQ(flat->ConeDepth, 0);  // cot(89.9995 degrees) x 1400 = 0.01
  EXPECT_EQ(flat->CheckGeometry(cutters.get()), THole::CheckOk);
  // Below the first countersink row the angle stays 0: the check refuses the bore first.
  auto small = Make(2000, 3);
  EXPECT_EQ(small->ConeDepth, 0);
  EXPECT_EQ(small->CheckGeometry(cutters.get()), THole::CheckNoMillingCutter);
}

// The milling cutter has to fit the bore of a countersunk hole or the core of a threaded one, and
// a thread needs a thread cutter as well. M1.6 shows the difference: its core of 1221 takes the 1
// mm cutter, so the code reported is the one for the thread cutter.
TEST_F(CutterTableTest, CheckGeometryCodes) {
  struct Case {
    const char* what;
    int diameter;
    uint8_t countersink, thread;
    int flatDepth;  // applied after the lookup when not 0
    int expected;
  } cases[] = {
      {"plain 3 mm", 3000, 0, 0, 0, THole::CheckOk},
      {"plain 1.5 mm: the 1 mm cutter", 1500, 0, 0, 0, THole::CheckOk},
      {"plain 0.8 mm: no milling cutter (the engraving cutter does not count)", 800, 0, 0, 0,
       THole::CheckNoMillingCutter},
      {"M3 thread: core 2459, thread cutter 2500 <= 2799, pitch 500", 3000, 0, 1, 0,
       THole::CheckOk},
      {"M2 thread: thread cutter larger than 1853", 2000, 0, 1, 0, THole::CheckNoThreadCutter},
      {"M4 thread: pitch 700 above the cutter's 500", 4000, 0, 1, 0, THole::CheckNoThreadCutter},
      {"M1.6 thread: core 1221 takes the 1 mm cutter, no thread cutter", 1600, 0, 1, 0,
       THole::CheckNoThreadCutter},
      {"M3 countersunk: bore 3200", 3000, 1, 0, 0, THole::CheckOk},
      {"rivet M1 countersunk: bore 1050", 1000, 4, 0, 0, THole::CheckOk},
      {"countersink with a negative flat depth", 3000, 1, 0, -1, THole::CheckFlatDepth},
      {"countersunk M3 thread", 3000, 1, 1, 0, THole::CheckOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto h = Make(c.diameter, c.countersink, c.thread);
    // Set only after Make, because the lookup inside Recalc writes FlatDepth itself. CheckGeometry
    // judges the field as it stands, so no second Recalc follows.
    if (c.flatDepth != 0) h->FlatDepth = c.flatDepth;
    EXPECT_EQ(h->CheckGeometry(cutters.get()), c.expected);
  }
  // Without a table no cutter fits.
  EXPECT_EQ(Make(3000)->CheckGeometry(nullptr), THole::CheckNoMillingCutter);
  // A default-constructed table offers no cutter and gives the same code as a null one.
  TCutters empty;
  EXPECT_EQ(Make(3000)->CheckGeometry(&empty), THole::CheckNoMillingCutter);
  // No cutter selection of its own.
  auto h = Make(3000);
  // The table holds cutters that would fit 3 mm, yet -1 comes back; only the D-hole picks one for
  // itself.
  EXPECT_EQ(h->SelectCutter(cutters.get()), -1);
}

TEST(Hole, DrawPlainThreadedAndBlind) {
  auto plain = Make(3000);
  plain->Position = {10000, 20000};
  LoggingArea a;
  plain->Draw(&a, true);
  EXPECT_THAT(a.Log, ElementsAre("begin", "circle 10000 20000 r1500", "end"));

  // The second argument of Draw decides whether a contour is begun. The end call comes in both
  // cases, so a caller passing false has to expect it.
  LoggingArea strokes;
  plain->Draw(&strokes, false);
  EXPECT_THAT(strokes.Log, ElementsAre("circle 10000 20000 r1500", "end"));

  // The nominal circle of a thread is an open three-quarter arc drawn before the contour begins,
  // so the contour consists of the core circle alone. Its radius is 2459 / 2, cut to 1229.
  auto m3 = Make(3000, 0, 1);
  LoggingArea t;
  m3->Draw(&t, true);
  EXPECT_THAT(t.Log,
              ElementsAre("circle 0 0 r1500 three-quarter", "begin", "circle 0 0 r1229", "end"));

  // A blind hole ending inside a 2 mm panel shows a grey bottom; a measuring area (depth -1)
  // does not.
  auto blind = Make(5000);
  blind->Blind = true;
  blind->Depth = 1000;
  LoggingArea screen;
  // The hole stops at 1000 of 2000, so material remains below it and the grey brush is set before
  // the contour.
  screen.Depth = 2000;
  blind->Draw(&screen, true);
  EXPECT_THAT(screen.Log, ElementsAre("brush E0E0E0", "begin", "circle 0 0 r2500", "end"));
  LoggingArea measuring;
  blind->Draw(&measuring, true);
  EXPECT_THAT(measuring.Log, ElementsAre("begin", "circle 0 0 r2500", "end"));
}

TEST(Hole, DrawCountersunk) {
  auto h = Make(3000, 1);
  // Measuring: cone, then the bore as inner circle.
  LoggingArea measuring;
  // The order matters: the grey cone is drawn first and the white inner circle over it. Drawn the
  // other way round, the cone would cover the bore.
  h->Draw(&measuring, true);
  EXPECT_THAT(measuring.Log,
              ElementsAre("brush E0E0E0", "begin", "circle 0 0 r3000", "end", "brush FFFFFF",
                          "brush style 0", "begin", "circle 0 0 r1600", "end"));
  // On a 1 mm panel the inner circle is the cone's diameter at the back: 4500.
  LoggingArea thin;
  // The cone has not reached the bore at this depth: 6000 - 2 x (1000 - 250) = 4500, so the inner
  // radius is 2250 instead of 1600.
  thin.Depth = 1000;
  h->Draw(&thin, false);
  EXPECT_THAT(thin.Log, ElementsAre("brush E0E0E0", "circle 0 0 r3000", "end", "brush FFFFFF",
                                    "brush style 0", "circle 0 0 r2250", "end"));
  // On the back side the cone is dotted and cross-hatched.
  h->Flags |= TElement::FlagBackSide;
  LoggingArea back;
  h->Draw(&back, true);
  EXPECT_THAT(back.Log, ElementsAre("brush E0E0E0", "pen style 2", "brush style 7", "begin",
                                    "circle 0 0 r3000", "end", "brush FFFFFF", "brush style 0",
                                    "begin", "circle 0 0 r1600", "end"));
}

TEST(HoleRecord, WrittenAsVersion31AndReadBack) {
  THole h(nullptr);
  h.Position = {-12000, 34000};
  h.Flags = 0x40 | 0x8000 | 0x10000000;  // a bit outside the named ones too
  h.Unit = UnitInch;
  h.Diameter = 4000;
  h.CountersinkKind = 2;
  h.ThreadKind = 4;
  h.FreeCountersink = true;
  h.FreeThread = true;
  // Pitch and bore are not 0, so neither the Recalc below nor the one after reading replaces the
  // typed values. What comes back must therefore come from the record.
  h.Pitch = 640;
  h.BoreDiameter = 4400;
  h.ConeDiameter = 8200;
  h.FlatDepth = 310;
  h.ConeAngle = 82000;
  h.Blind = true;
  h.Depth = 100000;
  h.Recalc();
  auto next = Make(2500);
  next->Position = {1, 2};

  // The second record shows that reading the first one stops exactly at its end.
  const auto image = holetest::Image({&h, next.get()});
  EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "QX31");

  // The body as stored: depth 100000 = 1 x 65536 + 34464.
  const auto body = holetest::FirstBody(image, THole::RecordSize);
  // Bytes 0 to 26 are the base part: position, flags at 8, unit at 12, diameter at 13, the two
  // kinds, Blind at 19 and the depth in bytes 20 to 22, followed by four zero bytes. The extension
  // starts at 27 with the two free switches, then pitch, bore, cone, flat depth and angle as
  // 32-bit values, and ends with eight zero bytes.
  EXPECT_EQ(record::GetInt32(body.data()), -12000);
  EXPECT_EQ(record::GetInt32(body.data() + 8), 0x40 | 0x8000 | 0x10000000);
  EXPECT_EQ(body[12], UnitInch);
  EXPECT_EQ(record::GetInt32(body.data() + 13), 4000);
  EXPECT_EQ(body[17], 2);
  EXPECT_EQ(body[18], 4);
  EXPECT_EQ(body[19], 1);
  EXPECT_EQ(body[20], 1);
  // The low word has to be read unsigned: 34464 is above 32767 and would otherwise turn negative.
  EXPECT_EQ(record::GetUInt16(body.data() + 21), 34464);
  EXPECT_THAT(std::vector<uint8_t>(body.begin() + 23, body.begin() + 27), ElementsAre(0, 0, 0, 0));
  EXPECT_EQ(body[27], 1);
  EXPECT_EQ(body[28], 1);
  EXPECT_EQ(record::GetInt32(body.data() + 29), 640);
  EXPECT_EQ(record::GetInt32(body.data() + 33), 4400);
  EXPECT_EQ(record::GetInt32(body.data() + 37), 8200);
  EXPECT_EQ(record::GetInt32(body.data() + 41), 310);
  EXPECT_EQ(record::GetInt32(body.data() + 45), 82000);
  EXPECT_THAT(std::vector<uint8_t>(body.begin() + 49, body.end()), ::testing::Each(0));

  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  EXPECT_EQ(reader.Version, 31);
  reader.ReadOptions(nullptr);
  auto back = holetest::ReadNext<THole>(reader, etHole);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Position, h.Position);
  EXPECT_EQ(back->Flags, h.Flags);
  EXPECT_EQ(back->Unit, UnitInch);
  EXPECT_EQ(back->Diameter, 4000);
  EXPECT_EQ(back->CountersinkKind, 2);
  EXPECT_EQ(back->ThreadKind, 4);
  EXPECT_TRUE(back->FreeCountersink && back->FreeThread && back->Blind);
  EXPECT_EQ(back->Pitch, 640);
  EXPECT_EQ(back->BoreDiameter, 4400);
  EXPECT_EQ(back->ConeDiameter, 8200);
  EXPECT_EQ(back->FlatDepth, 310);
  EXPECT_EQ(back->ConeAngle, 82000);
  EXPECT_EQ(back->Depth, 100000);
  // Cone depth and core diameter have no place in the body. They match because reading
  // recalculates them from the stored values.
  EXPECT_EQ(back->ConeDepth, h.ConeDepth);
  EXPECT_EQ(back->CoreDiameter, h.CoreDiameter);
  EXPECT_EQ(back->GetExtentSize(), h.GetExtentSize());
  auto second = holetest::ReadNext<THole>(reader, etHole);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Position, (TPoint{1, 2}));
  EXPECT_EQ(second->Diameter, 2500);
}

TEST(HoleRecord, DepthKeepsItsSignAndIsHeldAtTheStoredRange) {
  // The depth is a signed high byte and an unsigned low word. -5 is stored as 0xFF and 65531,
  // which gives -65536 + 65531 on reading. 65535 fills only the low word and -65536 only the high
  // byte, so a mistake in either half shows.
  const struct {
    int32_t depth, stored;
  } cases[] = {
      {0, 0},
      {-5, -5},
      {65535, 65535},
      {-65536, -65536},
      {THole::MaxStoredDepth, THole::MaxStoredDepth},
      {THole::MinStoredDepth, THole::MinStoredDepth},
      // Beyond 24 bits the depth stays the deepest one stored instead of turning negative.
      {THole::MaxStoredDepth + 1, THole::MaxStoredDepth},
      {INT32_MAX, THole::MaxStoredDepth},
      {INT32_MIN, THole::MinStoredDepth},
  };
  for (const auto& c : cases) {
    auto h = Make(3000);
    h->Blind = true;
    h->Depth = c.depth;
    const auto image = holetest::Image({h.get()});
    TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
    reader.ReadOptions(nullptr);
    auto back = holetest::ReadNext<THole>(reader, etHole);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Depth, c.stored) << c.depth;
  }
}

// A body as version 23 wrote it: the 27 bytes without the extension.
std::vector<uint8_t> OldBody(int32_t x, int32_t diameter, uint8_t countersink, uint8_t thread,
                             bool blind, int32_t depth) {
  std::vector<uint8_t> body(THole::BaseRecordSize, 0);
  record::PutInt32(body.data(), x);
  record::PutInt32(body.data() + 4, 500);
  record::PutInt32(body.data() + 8, 0x01);
  body[12] = UnitMillimetre;
  record::PutInt32(body.data() + 13, diameter);
  body[17] = countersink;
  body[18] = thread;
  body[19] = blind ? 1 : 0;
  // Same split as in the current record: 100000 becomes 1 and 34464, and -2 becomes 0xFF and
  // 65534, which read back as -65536 + 65534.
  body[20] = static_cast<uint8_t>(depth >> 16);
  record::PutInt16(body.data() + 21, depth & 0xFFFF);
  return body;
}

TEST(HoleRecord, Version23RecordsHaveNoExtensionAndLookUpAgain) {
  // These records store neither bore nor pitch, so both have to come from the tables while
  // reading. The first needs a countersink and a thread row, the second an interpolated
  // countersink, and the third checks a negative depth.
  const auto image = holetest::RawImage({{etHole, OldBody(1000, 3000, 1, 1, false, 0)},
                                         {etHole, OldBody(2000, 3250, 1, 0, true, 100000)},
                                         {etHole, OldBody(3000, 5000, 0, 0, true, -2)}},
                                        "23");
  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  EXPECT_EQ(reader.Version, 23);
  reader.ReadOptions(nullptr);

  auto a = holetest::ReadNext<THole>(reader, etHole);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Position, (TPoint{1000, 500}));
  EXPECT_EQ(a->Flags, 0x01);
  EXPECT_FALSE(a->FreeCountersink || a->FreeThread);
  EXPECT_EQ(a->BoreDiameter, 3200);
  EXPECT_EQ(a->ConeDiameter, 6000);
  EXPECT_EQ(a->FlatDepth, 250);
  EXPECT_EQ(a->ConeAngle, 90000);
  EXPECT_EQ(a->Pitch, 500);
  EXPECT_EQ(a->CoreDiameter, 2459);

  // The next records start right after the 27 bytes.
  auto b = holetest::ReadNext<THole>(reader, etHole);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Position.x, 2000);
  EXPECT_EQ(b->BoreDiameter, 3450);
  EXPECT_EQ(b->ConeDiameter, 6500);
  EXPECT_TRUE(b->Blind);
  EXPECT_EQ(b->Depth, 100000);
  auto c = holetest::ReadNext<THole>(reader, etHole);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Position.x, 3000);
  EXPECT_EQ(c->Diameter, 5000);
  EXPECT_EQ(c->Depth, -2);
  // Ending exactly at the image's size proves that each record used 27 bytes. Expecting the 30
  // extension bytes as well would have run into the next record.
  EXPECT_EQ(reader.GetImagePosition(), static_cast<int32_t>(image.size()));
}

TEST(HoleRecord, ExtensionIsReadFromVersion26On) {
  auto h = Make(3000, 1);
  h->FreeCountersink = true;
  h->BoreDiameter = 3300;
  h->Recalc();
  auto image = holetest::Image({h.get()});
  // Only the version digits change, from 31 to 26; the body keeps its 57 bytes. If the extension
  // were skipped at this version, the bore would come back as the table's 3200 instead of 3300.
  image[2] = '2';
  image[3] = '6';
  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  reader.ReadOptions(nullptr);
  auto back = holetest::ReadNext<THole>(reader, etHole);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->FreeCountersink);
  EXPECT_EQ(back->BoreDiameter, 3300);
}

TEST(HoleRecord, TruncatedRecordFailsTheStream) {
  auto h = Make(3000);
  auto image = holetest::Image({h.get()});
  // The byte cut off belongs to the zero tail and carries no value. The record must fail all the
  // same, and ReadNext then returns null instead of a partly read hole.
  image.resize(image.size() - 1);
  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  reader.ReadOptions(nullptr);
  EXPECT_FALSE(holetest::ReadNext<THole>(reader, etHole));
  EXPECT_TRUE(reader.Failed());
}

}  // namespace

// Three elements are written to an image, saved, loaded and written again. Equal images mean that
// no stored field and no position in the element order changed on the way.
TEST(HoleRecord, DocumentWithHolesSurvivesAFile) {
  qxtest::TempDir dir;
  TPlatte doc;
  auto* outline = new TBorder(&doc);
  auto* hole = new THole(&doc);
  // New elements carry the unset unit (255), which a load turns into 0.
  outline->Unit = hole->Unit = UnitMillimetre;
  doc.AppendElement(outline);
  hole->Position = {20000, 15000};
  doc.AppendElement(hole);
  // FromKey sets millimetres itself, so this element needs no unit assigned. The null table leaves
  // its cutter at the default of 3000.
  std::unique_ptr<TDHole> dhole = TDHole::FromKey(&doc, "Z10,5x08,0", {40000, 15000}, 90000, 0, nullptr);
  ASSERT_NE(dhole, nullptr);
  // release gives up the pointer, so the unique_ptr does not delete an element the document still
  // links to.
  doc.AppendElement(dhole.release());
  const std::vector<uint8_t> before = doc.WriteImage(nullptr);

  const auto file = dir / "holes.vzk";
  EXPECT_EQ(doc.SaveDocument(file, nullptr), 0);
  TPlatte loaded;
  loaded.LoadDocument(file, nullptr);
  // This has to stop the test on a mismatch, because the lines below follow Next pointers that a
  // shorter list would not have.
  ASSERT_EQ(loaded.GetElementCount(), 3);
  TElement* second = loaded.GetFirstElement()->Next;
  EXPECT_NE(dynamic_cast<THole*>(second), nullptr);
  EXPECT_NE(dynamic_cast<TDHole*>(second->Next), nullptr);
  EXPECT_EQ(loaded.WriteImage(nullptr), before);
}
