/*
 * Works out how a scaled panel lies on printer pages and what part of it each page shows.
 * ComputePageLayout turns the page into micrometres, tiles if asked and needed, and centres the
 * print on the area of all pages. TPrintPages takes that layout and converts it page by page into
 * pixels. Preview and print share TilePageNumber, so their numbering agrees.
 */
#include "designer/Print/PageLayout.h"

#include <algorithm>

#include "platform/core/rounding.h"

using platform::ClampToInt32;
using platform::RoundHalfAway;

namespace {

// Pages needed for `length` on pages of `page`: at least one.
int TilesFor(int32_t length, int32_t page) {
  // Ceiling division in 64 bits, so the sum cannot overflow; `page` must be positive. On pages of
  // 205000, a length of 410000 gives 2 and 410001 gives 3.
  const int64_t tiles = (static_cast<int64_t>(length) + page - 1) / page;
  return static_cast<int>(std::clamp<int64_t>(tiles, 1, INT32_MAX));
}

}  // namespace

int32_t PixelsToMicrons(int pixels, int resolution) {
  if (resolution <= 0) return 0;
  return RoundHalfAway(pixels * (25400.0L / resolution));
}

TPageLayout WholePage(const platform::PrinterPage& page) {
  TPageLayout layout;
  layout.PageWidth = PixelsToMicrons(page.Width, page.ResolutionX);
  layout.PageHeight = PixelsToMicrons(page.Height, page.ResolutionX);
  return layout;
}

TPageLayout ComputePageLayout(int32_t panelWidth, int32_t panelHeight, double scalePercent, bool tile,
                              const platform::PrinterPage& page) {
  TPageLayout layout = WholePage(page);
  const double s = scalePercent / 100;
  layout.PrintWidth = RoundHalfAway(panelWidth * static_cast<long double>(s));
  layout.PrintHeight = RoundHalfAway(panelHeight * static_cast<long double>(s));
  // One axis too large is enough to tile, and then both lose the overlap. A print of 400000 x
  // 200000 on a 210000 x 297000 page gets reduced pages of 205000 x 292000, so 2 columns and 1
  // row.
  if (tile && (layout.PrintWidth > layout.PageWidth || layout.PrintHeight > layout.PageHeight)) {
    if (layout.PageWidth <= kTileOverlap || layout.PageHeight <= kTileOverlap) {
      layout.Refusal = TLayoutRefusal::PageTooSmall;
    } else {
      layout.Tiled = true;
      layout.PageWidth -= kTileOverlap;
      layout.PageHeight -= kTileOverlap;
      layout.TileColumns = TilesFor(layout.PrintWidth, layout.PageWidth);
      layout.TileRows = TilesFor(layout.PrintHeight, layout.PageHeight);
    }
  }
  layout.PageCount = ClampToInt32(static_cast<int64_t>(layout.TileColumns) * layout.TileRows);
  // Half of the free space; in that example (410000 - 400000) / 2 = 5000. An untiled print larger
  // than its page gets a negative offset and sticks out equally on both sides.
  layout.OffsetX = RoundHalfAway((static_cast<long double>(layout.TileColumns) * layout.PageWidth - layout.PrintWidth) * 0.5L);
  layout.OffsetY = RoundHalfAway((static_cast<long double>(layout.TileRows) * layout.PageHeight - layout.PrintHeight) * 0.5L);
  return layout;
}

TFitScale FitScale(int32_t panelWidth, int32_t panelHeight, const platform::PrinterPage& page) {
  if (panelWidth <= 0 || panelHeight <= 0) return {0, TLayoutRefusal::ZeroExtent};
  const TPageLayout whole = WholePage(page);
  // The tighter axis decides: a 420000 x 297000 panel on a 210000 x 297000 page has ratios 0.5 and
  // 1, which gives 49.9 percent.
  const double ratio = std::min(static_cast<double>(whole.PageHeight) / panelHeight,
                                static_cast<double>(whole.PageWidth) / panelWidth);
  return {ratio * 100 - 0.1, TLayoutRefusal::None};
}

double PreviewScale(const TPageLayout& layout, int width, int height) {
  if (layout.PageWidth <= 0 || layout.PageHeight <= 0) return 0;
  return std::min((height - 1.0) / layout.PageHeight / layout.TileRows,
                  (width - 1.0) / layout.PageWidth / layout.TileColumns);
}

int TilePageNumber(const TPageLayout& layout, int column, int row) {
  return ClampToInt32(static_cast<int64_t>(row) * layout.TileColumns + column + 1);
}

TPrintPages::TPrintPages(const TPageLayout& layout, double scalePercent, int resolution)
    : Layout(layout), Scale(scalePercent * 0.01), MicronsPerPixel(resolution > 0 ? 25400.0 / resolution : 0) {}

TPrintPage TPrintPages::Page(int index) const {
  TPrintPage page;
  page.Column = index % Layout.TileColumns;
  page.Row = index / Layout.TileColumns;
  page.Number = TilePageNumber(Layout, page.Column, page.Row);
  // Without a usable resolution or scale only column, row and number are filled in; the pixel
  // sizes stay 0.
  if (MicronsPerPixel <= 0 || Scale <= 0) return page;
  const double u = MicronsPerPixel;
  page.Width = RoundHalfAway(Layout.PageWidth / u);
  page.Height = RoundHalfAway(Layout.PageHeight / u);
  page.Scale = u / Scale;
  // Each step truncates, as the pages are laid one after the other.
  int x = ClampToInt32(Layout.OffsetX / u);
  // Each column further right moves the panel one page width to the left, so the offset turns
  // negative after the first page.
  for (int c = 0; c < page.Column; ++c) x = ClampToInt32(x - Layout.PageWidth / u);
  int y = ClampToInt32(Layout.OffsetY / u);
  for (int r = 0; r < page.Row; ++r) y = ClampToInt32(y - Layout.PageHeight / u);
  page.OffsetX = x;
  page.OffsetY = y;
  return page;
}
