#pragma once
// How a panel lies on printer pages: its size at a scale, the pages it needs when the print
// is tiled, where it sits on them, and the view of each page in printer pixels. Lengths are
// micrometres unless named pixels; no widgets here.
#include <cstdint>

#include "platform/qt/PrintTarget.h"

// Neighbouring tiles overlap by this much, so that they can be glued.
inline constexpr int32_t kTileOverlap = 5000;

// Why a layout cannot be made.
enum class TLayoutRefusal {
  None,
  ZeroExtent,     // the document has no width or no height: nothing to fit
  PageTooSmall,   // tiling on a printable page not larger than the overlap
};

struct TPageLayout {
  int32_t PageWidth = 0;    // one page; less the overlap on each axis when tiled
  int32_t PageHeight = 0;
  int32_t PrintWidth = 0;   // the panel at the scale
  int32_t PrintHeight = 0;
  int TileColumns = 1;
  int TileRows = 1;
  int PageCount = 1;
  // The print's top left corner on the area of all pages, from that area's top left corner.
  int32_t OffsetX = 0;
  int32_t OffsetY = 0;
  bool Tiled = false;
  TLayoutRefusal Refusal = TLayoutRefusal::None;
};

// Micrometres of `pixels` printer pixels at `resolution` pixels per inch, rounded; 0 for a
// resolution that is not positive.
int32_t PixelsToMicrons(int pixels, int resolution);

// The whole printable page of `page` in micrometres (width, height) as a layout without a
// panel.
TPageLayout WholePage(const platform::PrinterPage& page);

// The layout of a panel of `panelWidth` x `panelHeight` at `scalePercent`, tiled when `tile`
// and the print is larger than the page. Tiles are counted by ceiling division, so a print
// that is an exact multiple of the reduced page gets no blank row or column. Where the reduced
// page would not be positive the print is laid out untiled and the layout says PageTooSmall.
TPageLayout ComputePageLayout(int32_t panelWidth, int32_t panelHeight, double scalePercent, bool tile,
                              const platform::PrinterPage& page);

// The scale (percent) that fits the panel on one whole page, 0.1 below the exact ratio so
// that rounding never tiles it; nothing (Refusal ZeroExtent) for a panel without extent.
struct TFitScale {
  double Percent = 0;
  TLayoutRefusal Refusal = TLayoutRefusal::None;
};
TFitScale FitScale(int32_t panelWidth, int32_t panelHeight, const platform::PrinterPage& page);

// Preview pixels per micrometre for a box of `width` x `height` pixels; 0 for an empty page.
double PreviewScale(const TPageLayout& layout, int width, int height);

// The number (from 1) of the page on which the tile in `column` (0: left) and `row` (0: the
// bottom of the panel) is printed: pages run left to right, rows from the bottom upwards.
// The preview labels its tiles with it, so a label names the page that comes out.
int TilePageNumber(const TPageLayout& layout, int column, int row);

// One page of the print in printer pixels: what TPlatte::SetFixedView takes.
struct TPrintPage {
  int Number = 0;          // TilePageNumber of the tile
  int Column = 0;
  int Row = 0;             // 0: the bottom of the panel
  int Width = 0;           // pixels of the page
  int Height = 0;
  double Scale = 0;        // document micrometres per pixel
  int OffsetX = 0;         // the panel's left and bottom margins on the page, pixels
  int OffsetY = 0;
};

// The pages of `layout` at `scalePercent` for a printer of `resolution` pixels per inch, in
// printing order: left to right, rows from the bottom of the panel upwards.
class TPrintPages {
 public:
  TPrintPages(const TPageLayout& layout, double scalePercent, int resolution);
  int Count() const { return Layout.TileColumns * Layout.TileRows; }
  // Page `index` (0 .. Count() - 1) in printing order.
  TPrintPage Page(int index) const;

 private:
  TPageLayout Layout;
  double Scale;          // scale factor
  double MicronsPerPixel;
};
