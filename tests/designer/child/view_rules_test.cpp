// Grid snapping, zoom ranges and the status texts of the document window.
#include <gtest/gtest.h>

#include "designer/Child/ViewRules.h"
#include "designer/Sprachen/Sprachen.h"
#include "tests/designer/main/main_fixture.h"

namespace {

TEST(SnapToGridTest, GoesToTheNearestLineAndHalfWayAwayFromTheBase) {
  struct Case {
    int32_t spacing, base, value, expected;
  };
  const Case cases[] = {
      {500, 0, 240, 0},     {500, 0, 250, 500},   {500, 0, -250, -500}, {500, 0, 750, 1000},
      {500, 0, -240, 0},    {500, 100, 349, 100}, {500, 100, 350, 600}, {500, 100, -150, -400},
      {3, 0, 1, 0},         {3, 0, 2, 3},         {3, 0, -1, 0},        {3, 0, -2, -3},
      {635, 0, 317, 0},     {635, 0, 318, 635},   {635, 0, -318, -635}, {1, 0, 12345, 12345},
      {1, 7, -999, -999},   {0, 0, 1234, 1234},   {-500, 0, 240, 240},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SnapToGridLine(c.value, c.spacing, c.base), c.expected)
        << c.value << " on " << c.spacing << " from " << c.base;
}

TEST(SnapToGridTest, BaseIsOffsetPlusOriginAndAZeroSpacingKeepsBothAxes) {
  TOptions o;
  o.GridX = 500;
  o.GridY = 1000;
  o.GridOffsetX = 100;
  o.OriginX = 50;
  o.OriginY = 300;
  EXPECT_EQ(SnapToGrid({400, 900}, o), (TPoint{650, 1300}));
  o.GridY = 0;
  EXPECT_EQ(SnapToGrid({400, 901}, o), (TPoint{400, 901}));
  o.GridY = 1000;
  o.GridX = 0;
  EXPECT_EQ(SnapToGrid({401, 900}, o), (TPoint{401, 900}));
}

TEST(ZoomRangesTest, CapsAt30000KeepingTheAspectAndFitsBelowTheClientSize) {
  // A panel twice as wide as high in a 400 x 300 client area, origin pixel at (20, 250).
  TScrollRanges r;
  r = ZoomRanges(r, 400, 300, 2.0, {20, 250}, 2);
  EXPECT_EQ(r, (TScrollRanges{800, 400}));
  for (int i = 0; i < 10; ++i) r = ZoomRanges(r, 400, 300, 2.0, {0, 0}, 2);
  EXPECT_EQ(r, (TScrollRanges{30000, 15000}));
  // A tall panel caps its height.
  EXPECT_EQ(ZoomRanges({20000, 20000}, 400, 300, 0.5, {0, 0}, 4), (TScrollRanges{15000, 30000}));
  // Zooming out below the client size returns to the fitted view; factor 0 shows all.
  EXPECT_EQ(ZoomRanges({800, 400}, 400, 300, 2.0, {0, 0}, 0.25), (TScrollRanges{}));
  EXPECT_EQ(ZoomRanges({30000, 15000}, 400, 300, 2.0, {0, 0}, 0), (TScrollRanges{}));
  // A panel without height counts as square rather than dividing by zero.
  EXPECT_EQ(ZoomRanges({}, 400, 300, 0.0, {0, 300}, 2), (TScrollRanges{800, 800}));
}

TEST(ZoomRangesTest, ADraggedRectangleWithoutWidthOrHeightNeverDividesByZero) {
  EXPECT_FALSE(ZoomFactorForRect(0, 0, 400, 300, {}).has_value());
  EXPECT_DOUBLE_EQ(*ZoomFactorForRect(0, 50, 400, 300, {}), (300 - 30 - 16) / 50.0);
  EXPECT_DOUBLE_EQ(*ZoomFactorForRect(-100, 0, 400, 300, {800, 600}), (400 - 30) / 100.0);
  EXPECT_DOUBLE_EQ(*ZoomFactorForRect(100, 100, 400, 300, {800, 600}), (300 - 30) / 100.0);
}

TEST(PanelWeightTest, LengthsEnterInDecimetres) {
  EXPECT_EQ(PanelWeightFigure(100000, 100000, 2000, 27), 54);
  EXPECT_EQ(PanelWeightFigure(0, 100000, 2000, 27), 0);
  EXPECT_EQ(PanelWeightFigure(483000, 133000, 4000, 27), 694);  // 27 x 4.83 x 1.33 x 0.04 x 100
}

class StatusTextTest : public designertest::WindowTest {};

TEST_F(StatusTextTest, PositionsAndDistancesInTheDocumentUnit) {
  SwitchLanguage(kLanguageEnglish);
  EXPECT_EQ(PositionText(0, 12500, 3000), "X: 12.50  Y: 3.00");
  EXPECT_EQ(PositionText(1, 25400, -12700), "X: 1.0000  Y: -0.5000");
  EXPECT_EQ(DistanceText(0, 1000, -2500), "DX: 1.00 DY: -2.50");
  EXPECT_EQ(PositionText(7, 1000, 1000), "");
  EXPECT_EQ(DistanceText(2, 1000, 1000), "");
}

}  // namespace
