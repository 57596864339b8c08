/*
 * Tests the base element through a box that draws itself as four relative strokes. The base knows
 * the box's size only from what Draw puts into a drawing area, and the extent, the reference point
 * offset and the path length all come from there. The path length is cached until it is set back
 * to -1, while Recalc renews the extent. Angles are in thousandths of a degree and kept within one
 * turn.
 */
#include "panel/elements/Element.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "panel/Grafik/DrawArea.h"

namespace {

// A plain rectangle of its own size, placed with its lower-left corner at (position + corner).
class BoxElement : public TElement {
 public:
  BoxElement(TPoint corner, TPoint size, bool mirrorable = false)
      : TElement(etRectHole, nullptr), Corner(corner), Size(size), Mirrorable(mirrorable) {}

  // Draws a closed path of length 2 * (width + height) and counts the call, so that tests can see
  // when a measurement was repeated. The position enters only through the offsets, which are
  // cleared at the end so that they do not shift whatever is drawn next into the same area.
  void Draw(TDrawArea* area, bool full) override {
    ++Draws;
    area->Reset();
    area->SetOffsets(0, 0, Position.x, Position.y);
    area->MoveTo(Corner.x, Corner.y);
    area->LineRel(Size.x, 0);
    area->LineRel(0, Size.y);
    area->LineRel(-Size.x, 0);
    area->LineRel(0, -Size.y);
    area->SetOffsets(0, 0, 0, 0);
  }
  bool CanMirror() override { return Mirrorable; }
  // Angle 0 gives 360000 here, which SetAngle turns back into 0.
  void MirrorX() override { SetAngle(360000 - Angle); }

  TPoint Corner;
  TPoint Size;
  bool Mirrorable;
  int Draws = 0;
};

TEST(Element, ConstructionDefaults) {
  BoxElement e({0, 0}, {10, 10});
  EXPECT_EQ(e.Type, etRectHole);
  EXPECT_EQ(e.Next, nullptr);
  EXPECT_EQ(e.Flags, 0);
  EXPECT_EQ(e.Unit, UnitNotSet);
  EXPECT_EQ(e.PathLength, -1);
  EXPECT_EQ(e.Angle, 0);
  EXPECT_EQ(e.GetPosition(), (TPoint{0, 0}));
  EXPECT_EQ(e.Brush.Color, 0xFFFFFF);
  EXPECT_EQ(e.Brush.Style, 0);
  EXPECT_EQ(e.GetSaveSize(), 0);
  EXPECT_EQ(e.GetStateSize(), 0);
  EXPECT_EQ(e.SelectCutter(nullptr), -1);
  EXPECT_EQ(e.CheckGeometry(nullptr), 0);
  EXPECT_EQ(e.GetHpglFile(), nullptr);
}

TEST(Element, SetAngleNormalisesIntoOneTurn) {
  struct Case {
    int in, out;
  };
  // The C++ remainder keeps the sign of the dividend, so a negative one needs a whole turn added:
  // INT32_MIN leaves -83648, which becomes 276352. A remainder of 0, as from -720000, has to stay
  // 0 and not become 360000.
  const Case cases[] = {{360000, 0},   {-1, 359999},        {720500, 500}, {-720000, 0},
                        {359999, 359999}, {0, 0},           {-360001, 359999},
                        {INT32_MAX, INT32_MAX % 360000},    {INT32_MIN, INT32_MIN % 360000 + 360000}};
  for (const Case& c : cases) {
    BoxElement e({0, 0}, {1, 1});
    EXPECT_EQ(e.SetAngle(c.in), c.out) << c.in;
    EXPECT_EQ(e.GetAngle(), c.out) << c.in;
  }
}

TEST(Element, RecalcMeasuresTheDrawingAndTheReferencePoint) {
  BoxElement e({-1000, -500}, {4000, 2000});
  e.SetPosition(5000, 7000);
  e.Recalc();
  EXPECT_EQ(e.GetExtentSize(), (TPoint{4000, 2000}));
  // The offset is the distance from the lower-left corner of the extent to the reference point, so
  // the position (5000, 7000) does not show in it.
  EXPECT_EQ(e.GetExtentOffset(), (TPoint{1000, 500}));

  // A drawing beside the reference point: the box reaches out to include it.
  BoxElement beside({10000, 0}, {2000, 1000});
  beside.SetPosition(0, 0);
  beside.Recalc();
  // The box spans 10000 to 12000 in x, and reaching back to the reference point at 0 makes the
  // width 12000.
  EXPECT_EQ(beside.GetExtentSize(), (TPoint{12000, 1000}));
  EXPECT_EQ(beside.GetExtentOffset(), (TPoint{0, 0}));
  EXPECT_EQ(beside.PathLength, -1);  // the base leaves the cached length alone
}

TEST(Element, HitTestIncludesTheBorders) {
  BoxElement e({-1000, -500}, {4000, 2000});
  e.SetPosition(0, 0);
  e.Recalc();  // extent from (-1000, -500) to (3000, 1500)
  struct Case {
    TPoint p;
    bool hit;
  };
  // Points on the border count as hits, and one micrometre further out does not.
  const Case cases[] = {{{-1000, -500}, true}, {{3000, 1500}, true}, {{0, 0}, true},
                        {{-1001, 0}, false},   {{3001, 0}, false},   {{0, 1501}, false},
                        {{0, -501}, false},    {{3000, -500}, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(e.HitTest(c.p, true), c.hit) << c.p.x << "," << c.p.y;
    EXPECT_EQ(e.HitTest(c.p, false), c.hit) << c.p.x << "," << c.p.y;
  }
}

TEST(Element, MirrorYOnlyWhenMirrorable) {
  BoxElement fixed({0, 0}, {10, 10}, false);
  fixed.SetAngle(30000);
  fixed.MirrorY();
  EXPECT_EQ(fixed.Angle, 30000);
  EXPECT_FALSE(fixed.IsSideIndependent());

  BoxElement free({0, 0}, {10, 10}, true);
  free.SetAngle(30000);
  free.MirrorY();  // MirrorX gives 330000, plus half a turn
  // 330000 + 180000 = 510000, less one turn of 360000.
  EXPECT_EQ(free.Angle, 150000);
  EXPECT_TRUE(free.IsSideIndependent());
}

TEST(Element, PathLengthIsMeasuredOnceAndAgainAfterInvalidation) {
  BoxElement e({0, 0}, {3000, 1000});
  EXPECT_EQ(e.GetPathLength(), 8000);
  EXPECT_EQ(e.GetPathLength(), 8000);
  EXPECT_EQ(e.Draws, 1);
  // A new size alone does not drop the cached length; whoever changes the geometry has to set
  // PathLength to -1.
  e.Size = {1000, 1000};
  EXPECT_EQ(e.GetPathLength(), 8000);  // still the cached value
  e.PathLength = -1;
  EXPECT_EQ(e.GetPathLength(), 4000);
  EXPECT_EQ(e.Draws, 2);
}

TEST(Element, MarkerIsACrossAtThePosition) {
  BoxElement e({0, 0}, {1, 1});
  e.SetPosition(2000, -3000);
  TDrawArea area;
  e.DrawMarker(&area, 500);
  // The extent lists maxX, maxY, minX, minY, each 500 from the position. The path length counts
  // the two strokes of 1000 but not the move between them.
  EXPECT_EQ(area.Extent, (TDrawExtent{2500, -2500, 1500, -3500}));
  EXPECT_DOUBLE_EQ(area.PathLength, 2000.0);
}

TEST(Element, MarkerAtTheEndsOfTheIntRangeStopsThere) {
  BoxElement e({0, 0}, {1, 1});
  e.SetPosition(INT32_MAX - 100, INT32_MIN + 100);
  TDrawArea area;
  e.DrawMarker(&area, 500);
  // The arms that would pass the int limits by 400 end at the limits, while the opposite ones keep
  // their full 500: 100 + 500 = 600 from the limit.
  EXPECT_EQ(area.Extent, (TDrawExtent{INT32_MAX, INT32_MIN + 600, INT32_MAX - 600, INT32_MIN}));
}

TEST(Element, RecordOpeningIsLittleEndianAndKeepsUnknownFlagBits) {
  BoxElement e({0, 0}, {1, 1});
  e.SetPosition(-2, 0x01020304);
  e.Flags = 0x7FFF3E5B;  // bits outside the named ones travel unchanged
  e.Unit = UnitNotSet;
  // One byte more than the opening, filled with 0xAA, shows that nothing is written past its end.
  uint8_t body[TElement::RecordOpeningSize + 1];
  std::memset(body, 0xAA, sizeof body);
  e.PutRecordOpening(body);
  const uint8_t expected[] = {0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01,
                              0x5B, 0x3E, 0xFF, 0x7F, 0xFF, 0xAA};
  EXPECT_EQ(0, std::memcmp(body, expected, sizeof expected));

  BoxElement back({0, 0}, {1, 1});
  back.TakeRecordOpening(body);
  EXPECT_EQ(back.GetPosition(), (TPoint{-2, 0x01020304}));
  EXPECT_EQ(back.Flags, 0x7FFF3E5B);
  EXPECT_EQ(back.Unit, UnitNotSet);
}

TEST(Element, PriorityLivesInBits14And15) {
  BoxElement e({0, 0}, {1, 1});
  e.Flags = TElement::FlagBackSide | TElement::FlagChanged;
  // Each pass overwrites the previous priority, so the old bits must be cleared first: setting 2
  // over 1 without that would read as 3.
  for (int p = 0; p < 4; ++p) {
    e.SetPriority(p);
    EXPECT_EQ(e.GetPriority(), p);
    EXPECT_EQ(e.Flags & ~TElement::FlagPriorityMask, TElement::FlagBackSide | TElement::FlagChanged);
    EXPECT_EQ(e.Flags & TElement::FlagPriorityMask, p << 14);
  }
}

}  // namespace
