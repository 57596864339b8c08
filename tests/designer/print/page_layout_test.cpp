// The page layout of a print: scale, tiles, offsets, fitting and the pages in printer pixels.
#include "designer/Print/PageLayout.h"

#include <gtest/gtest.h>

namespace {

// A 600 dpi printer with 4960 x 7016 printable pixels: 209973 x 297011 µm.
platform::PrinterPage A4At600() {
  // The physical size equals the printable size, so no unprintable border enters the expected
  // figures. 4960 pixels are 4960 * 25400 / 600 = 209973.3 µm, rounded to 209973.
  platform::PrinterPage page;
  page.ResolutionX = page.ResolutionY = 600;
  page.Width = page.PhysicalWidth = 4960;
  page.Height = page.PhysicalHeight = 7016;
  return page;
}

// The physical size is left at its default here, so the layouts expected from these pages rest on
// the printable pixels and the resolution alone.
platform::PrinterPage Page(int resolution, int width, int height) {
  platform::PrinterPage page;
  page.ResolutionX = page.ResolutionY = resolution;
  page.Width = width;
  page.Height = height;
  return page;
}

TEST(PageLayoutTest, PagesTilesAndOffsets) {
  // Panel and page sizes and offsets are in micrometres, the scale in percent. When tiling takes
  // effect, each page gives up 5000 µm of overlap in both directions: 209973 becomes 204973.
  struct Case {
    const char* name;
    int32_t panelWidth, panelHeight;
    double scale;
    bool tile;
    platform::PrinterPage page;
    int32_t pageWidth, pageHeight;
    int columns, rows;
    int32_t offsetX, offsetY;
    TLayoutRefusal refusal;
  };
  // The first row traced: 483000 / 204973 = 2.36 needs 3 columns, and the offset centres the panel
  // on all of them: (3 * 204973 - 483000) / 2 = 65959.5, rounded to 65960. Untiled it is (209973 -
  // 483000) / 2 = -136513.5, rounded away from zero to -136514, so the panel hangs over both edges
  // equally.
  const Case cases[] = {
      {"wide panel tiled", 483000, 177000, 100, true, A4At600(), 204973, 292011, 3, 1, 65960, 57506,
       TLayoutRefusal::None},
      {"wide panel untiled", 483000, 177000, 100, false, A4At600(), 209973, 297011, 1, 1, -136514, 60006,
       TLayoutRefusal::None},
      {"exactly the page's width", 209973, 100000, 100, true, A4At600(), 209973, 297011, 1, 1, 0, 98506,
       TLayoutRefusal::None},
      {"one micrometre wider", 209974, 100000, 100, true, A4At600(), 204973, 292011, 2, 1, 99986, 96006,
       TLayoutRefusal::None},
      {"tall and narrow", 100000, 700000, 100, true, A4At600(), 204973, 292011, 1, 3, 52487, 88017,
       TLayoutRefusal::None},
      // Exact multiples of the reduced page need no blank row or column.
      {"exact multiple", 409946, 584022, 100, true, A4At600(), 204973, 292011, 2, 2, 0, 0, TLayoutRefusal::None},
      {"half scale", 483000, 177000, 50, true, A4At600(), 204973, 292011, 2, 1, 84223, 101756,
       TLayoutRefusal::None},
      {"double scale", 100000, 100000, 200, true, A4At600(), 209973, 297011, 1, 1, 4987, 48506,
       TLayoutRefusal::None},
      // 25 pixels at 127 dpi are exactly the overlap of 5000 µm: not tiled, and said so.
      {"page as small as the overlap", 100000, 100000, 100, true, Page(127, 25, 400), 5000, 80000, 1, 1,
       -47500, -10000, TLayoutRefusal::PageTooSmall},
      {"page just larger", 100000, 100000, 100, true, Page(127, 26, 400), 200, 75000, 500, 2, 0, 25000,
       TLayoutRefusal::None},
      {"printer without resolution", 100000, 100000, 100, true, Page(0, 4960, 7016), 0, 0, 1, 1, -50000,
       -50000, TLayoutRefusal::PageTooSmall},
      {"no width, tall", 0, 700000, 100, true, A4At600(), 204973, 292011, 1, 3, 102487, 88017,
       TLayoutRefusal::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TPageLayout l = ComputePageLayout(c.panelWidth, c.panelHeight, c.scale, c.tile, c.page);
    EXPECT_EQ(l.PageWidth, c.pageWidth);
    EXPECT_EQ(l.PageHeight, c.pageHeight);
    EXPECT_EQ(l.TileColumns, c.columns);
    EXPECT_EQ(l.TileRows, c.rows);
    EXPECT_EQ(l.PageCount, c.columns * c.rows);
    // Tiled tells the result and not the request: a panel of exactly the page's width asks for
    // tiling, but fits on one page and keeps the full page size.
    EXPECT_EQ(l.Tiled, c.columns * c.rows > 1);
    EXPECT_EQ(l.OffsetX, c.offsetX);
    EXPECT_EQ(l.OffsetY, c.offsetY);
    EXPECT_EQ(l.Refusal, c.refusal);
  }
}

TEST(PageLayoutTest, PrintSizeFollowsTheScaleRoundedHalfAway) {
  const TPageLayout l = ComputePageLayout(483001, 177001, 50, false, A4At600());
  EXPECT_EQ(l.PrintWidth, 241501);  // 241500.5
  EXPECT_EQ(l.PrintHeight, 88501);
  EXPECT_EQ(PixelsToMicrons(4960, 600), 209973);
  EXPECT_EQ(PixelsToMicrons(7016, 600), 297011);
  // A resolution of zero gives zero micrometres instead of a division by zero.
  EXPECT_EQ(PixelsToMicrons(100, 0), 0);
}

TEST(PageLayoutTest, FitIsJustBelowTheRatioOfTheWholePage) {
  // The ratio is taken from the full page without overlap, less 0.1 percentage points. 43.47 %
  // becomes 43.37 %, which prints 483000 µm as about 209490 and leaves some 480 µm spare, so
  // rounding cannot push the panel onto a second page.
  const TFitScale wide = FitScale(483000, 177000, A4At600());
  EXPECT_EQ(wide.Refusal, TLayoutRefusal::None);
  EXPECT_DOUBLE_EQ(wide.Percent, 209973.0 / 483000 * 100 - 0.1);
  EXPECT_EQ(ComputePageLayout(483000, 177000, wide.Percent, true, A4At600()).PageCount, 1);

  const TFitScale tall = FitScale(100000, 700000, A4At600());
  EXPECT_DOUBLE_EQ(tall.Percent, 297011.0 / 700000 * 100 - 0.1);
  EXPECT_EQ(ComputePageLayout(100000, 700000, tall.Percent, true, A4At600()).PageCount, 1);

  // With either extent zero there is no ratio to form, so the refusal is reported.
  for (auto [w, h] : {std::pair{0, 100000}, std::pair{100000, 0}, std::pair{0, 0}})
    EXPECT_EQ(FitScale(w, h, A4At600()).Refusal, TLayoutRefusal::ZeroExtent) << w << " x " << h;
}

TEST(PageLayoutTest, PreviewScaleFitsAllPagesIntoTheBox) {
  const TPageLayout l = ComputePageLayout(483000, 177000, 100, true, A4At600());
  // One pixel of the 160 is kept back in each direction. The three columns decide here: 159 /
  // 204973 / 3 is smaller than 159 / 292011 for the single row.
  EXPECT_DOUBLE_EQ(PreviewScale(l, 160, 160), std::min(159.0 / 292011, 159.0 / 204973 / 3));
  EXPECT_EQ(PreviewScale(ComputePageLayout(100, 100, 100, false, Page(0, 10, 10)), 160, 160), 0);
}

TEST(PageLayoutTest, PagesRunLeftToRightAndRowsFromTheBottomUp) {
  // 60 dpi: 496 x 701 pixels are 209973 x 296757 µm, 423.33 µm per pixel; tiled 2 x 3.
  const TPageLayout l = ComputePageLayout(300000, 800000, 100, true, Page(60, 496, 701));
  // The expected pages below hold only for this grid and these offsets, hence the assertions:
  // 300000 / 204973 needs 2 columns, 800000 / 291757 needs 3 rows.
  ASSERT_EQ(l.TileColumns, 2);
  ASSERT_EQ(l.TileRows, 3);
  ASSERT_EQ(l.OffsetX, 54973);
  ASSERT_EQ(l.OffsetY, 37636);
  const TPrintPages pages(l, 100, 60);
  ASSERT_EQ(pages.Count(), 6);
  struct Expected {
    int column, row, offsetX, offsetY;
  };
  // x: trunc(54973 / u) = 129, then trunc(129 - 204973 / u) = -355; y likewise from 88.
  const Expected expected[] = {{0, 0, 129, 88},   {1, 0, -355, 88},   {0, 1, 129, -601},
                               {1, 1, -355, -601}, {0, 2, 129, -1290}, {1, 2, -355, -1290}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const TPrintPage p = pages.Page(i);
    EXPECT_EQ(p.Number, i + 1);
    EXPECT_EQ(p.Column, expected[i].column);
    EXPECT_EQ(p.Row, expected[i].row);
    EXPECT_EQ(p.Number, p.Column + 2 * p.Row + 1);
    EXPECT_EQ(p.Width, 484);   // round(204973 / u)
    EXPECT_EQ(p.Height, 689);  // round(291757 / u)
    EXPECT_DOUBLE_EQ(p.Scale, 25400.0 / 60);
    // Each step starts from the pixel value already truncated. From the exact 129.86 the second
    // column would come to -354 instead of -355.
    EXPECT_EQ(p.OffsetX, expected[i].offsetX);
    EXPECT_EQ(p.OffsetY, expected[i].offsetY);
  }
  // At 200 % the document's micrometres per pixel halve.
  EXPECT_DOUBLE_EQ(TPrintPages(l, 200, 60).Page(0).Scale, 25400.0 / 60 / 2);
}

}  // namespace
