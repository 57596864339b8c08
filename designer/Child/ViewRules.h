#pragma once
// The arithmetic of the document window apart from its widgets: grid snapping, the scroll
// ranges of a zoom, the zoom factor of a dragged rectangle, the position and distance texts
// of the status bar and the weight figure of a panel. Lengths are micrometres, sizes pixels.
#include <cstdint>
#include <optional>
#include <string>

#include "panel/Grafik/Point.h"
#include "panel/files/OptionsRecord.h"
#include "platform/core/numformat.h"

// `value` moved to the nearest line of a grid of `spacing` through `base`; a value exactly
// half-way between two lines goes to the line farther from the base. A spacing of 0 or less
// leaves the value alone.
int32_t SnapToGridLine(int32_t value, int32_t spacing, int32_t base);

// `point` moved to the nearest node of the document's grid (spacing, offset + origin); a
// spacing of 0 or less on either axis leaves both coordinates alone.
TPoint SnapToGrid(TPoint point, const TOptions& options);

// The scroll ranges of the view: the size of the whole picture in pixels; 0, 0 when the
// panel fits the client area and nothing scrolls.
struct TScrollRanges {
  int H = 0;
  int V = 0;
  bool operator==(const TScrollRanges&) const = default;
};
inline constexpr int kMaxScrollRange = 30000;

// The ranges after zooming by `factor` (0: the whole panel) from `current`, for a client
// area of clientW x clientH, a panel of aspect `ratio` (extent width / height) and the pixel
// `origin` of the document point (0, 0) in the view before zooming. Neither range exceeds
// kMaxScrollRange and the aspect is kept; ranges below the client size become 0.
TScrollRanges ZoomRanges(TScrollRanges current, int clientW, int clientH, double ratio, TPoint origin,
                         double factor);

// The factor that fits a dragged rectangle of w x h pixels into the client area (less a
// margin, and the room of a scroll bar that is not shown yet); nothing for a rectangle
// without width and height.
std::optional<double> ZoomFactorForRect(int w, int h, int clientW, int clientH, TScrollRanges ranges);

// Status texts: "X: 12.50  Y: 3.00" of a position, "DX: 1.00 DY: 2.00" of a distance; inches
// with four decimals; an unknown unit gives an empty text. The decimal separator is the
// language's.
std::string PositionText(uint8_t unit, int32_t x, int32_t y);
// The same with the given separators (the widest text a status panel must hold in any language).
std::string PositionText(uint8_t unit, int32_t x, int32_t y, platform::Separators separators);
std::string DistanceText(uint8_t unit, int32_t dx, int32_t dy);

// The weight figure of a panel of height, width and thickness (µm) at `density`: density x
// the three lengths in decimetres x 100, rounded half away from zero.
int32_t PanelWeightFigure(int32_t height, int32_t width, int32_t thickness, int32_t density);
