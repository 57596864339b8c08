#include "panel/Grafik/DrawAreaScreen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/rounding.h"

using platform::ClampToInt32;
using platform::RoundHalfAway;

namespace {

// The difference of two coordinates, which may exceed the int range.
int32_t Sub(int32_t a, int64_t b) { return ClampToInt32(static_cast<long double>(a) - b); }
int32_t Add(int32_t a, int64_t b) { return ClampToInt32(static_cast<long double>(a) + b); }

}  // namespace

TDrawAreaScreen::TDrawAreaScreen() = default;
TDrawAreaScreen::~TDrawAreaScreen() = default;

int32_t TDrawAreaScreen::LengthToPixels(double micrometres) const {
  // A resolution that maps nothing (0, negative, not a number) counts as one µm per pixel.
  const double resolution = Resolution > 0 && std::isfinite(Resolution) ? Resolution : 1.0;
  return RoundHalfAway(micrometres / resolution);
}

platform::CanvasPoint TDrawAreaScreen::DocToPixel(int32_t x, int32_t y) const {
  const double resolution = Resolution > 0 && std::isfinite(Resolution) ? Resolution : 1.0;
  const double px = (static_cast<double>(x) - DocOrigin.x) / resolution + PixelOffset.x;
  const double py =
      CanvasHeight - (static_cast<double>(y) - DocOrigin.y) / resolution - PixelOffset.y;
  return {RoundHalfAway(px), RoundHalfAway(py)};
}

void TDrawAreaScreen::Flush() {
  if (Run.size() >= 2 && Canvas) {
    Canvas->Polyline(Run);
    Canvas->MoveTo(Run.back().x, Run.back().y);
  }
  Run.clear();
}

void TDrawAreaScreen::PutPen(const platform::CanvasPen& pen) {
  if (pen == Canvas->GetPen()) return;
  Flush();
  Canvas->SetPen(pen);
}

void TDrawAreaScreen::PutBrush(const platform::CanvasBrush& brush) {
  if (brush == Canvas->GetBrush()) return;
  Flush();
  Canvas->SetBrush(brush);
}

void TDrawAreaScreen::Reset() {
  // Each element starts here, and may draw on the canvas itself next.
  Flush();
  TDrawArea::Reset();
  if (Canvas) {
    Canvas->SetPen(SavedPen);
    Canvas->SetBrush(SavedBrush);
  }
}

void TDrawAreaScreen::MoveTo(int x, int y) {
  TDrawArea::MoveTo(x, y);
  if (Canvas) {
    const platform::CanvasPoint p = DocToPixel(LastPoint);
    // A move to where the pending lines end continues them.
    if (!Run.empty() && Run.back() == p) return;
    Flush();
    Canvas->MoveTo(p.x, p.y);
  }
}

void TDrawAreaScreen::LineTo(int x, int y) {
  if (ToolWidth >= 0 && ToolWidth < int64_t{LineWidth} - 10 && !ContourOpen) {
    BandLineTo(x, y);
    return;
  }
  TDrawArea::LineTo(x, y);
  // Inside a contour nothing reaches the canvas until EndContour fills it.
  if (!ContourOpen && Canvas) {
    if (Run.empty()) Run.push_back(Canvas->GetPenPos());
    Run.push_back(DocToPixel(LastPoint));
  }
}

// A stroke wider than the cutter: a quadrilateral around the stroke, filled in the pen colour
// and outlined with a pen of the tool width, so that fill and outline together are as wide
// as the line.
void TDrawAreaScreen::BandLineTo(int x, int y) {
  const int32_t keptBrush = BrushColor;
  const int32_t width = LineWidth;
  const int32_t tool = ToolWidth;
  const TPoint c = CurrentPoint;
  const TPoint p{x, y};

  SetBrushColor(PenColor);
  SetLineWidth(tool);

  const double dx = static_cast<double>(p.x) - c.x;
  const double dy = static_cast<double>(p.y) - c.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  // The corner offset is perpendicular to the stroke, half the band wide. A stroke of no
  // length has no direction: its band shrinks to the point instead of dividing by zero.
  TPoint o;
  if (length > 0) {
    const double f = (static_cast<double>(width) - tool) / length * 0.5;
    o = {RoundHalfAway(dy * f), RoundHalfAway(-dx * f)};
  }

  BeginContour();
  MoveTo(Add(c.x, o.x), Add(c.y, o.y));
  LineTo(Sub(c.x, o.x), Sub(c.y, o.y));
  LineTo(Sub(p.x, o.x), Sub(p.y, o.y));
  LineTo(Add(p.x, o.x), Add(p.y, o.y));
  LineTo(Add(c.x, o.x), Add(c.y, o.y));
  EndContour();

  SetBrushColor(keptBrush);
  SetLineWidth(width);
  // The stroke ends at p, for the area and for the canvas's own pen position.
  MoveTo(p.x, p.y);
}

void TDrawAreaScreen::RoundRect(int x1, int y1, int x2, int y2, int r) {
  // Sums in 64 bits: corners and radii near the int range must not overflow.
  const int64_t L = LineWidth;
  const int64_t T = ToolWidth;
  if (!(T >= 0 && T < L - 10)) {
    if (r < T / 2 && ContourOpen) r = ClampToInt32((T - L) / 2);
    TDrawArea::RoundRect(x1, y1, x2, y2, r);
    return;
  }

  // Band: an outer and an inner outline, filled in between by the polygon's alternate
  // filling, together as wide as the line.
  int64_t w = L;
  if (r < L / 2) w = std::max<int64_t>(2 * int64_t{r}, T);
  const int64_t m = (L - w) / 2;
  SetLineWidth(ClampToInt32(w));
  SetToolWidth(-1);
  int64_t outer = r > 0 ? m + r : 0;
  const int64_t inner = r > m ? r - m : 0;
  const auto grown = [&](int64_t grow, int64_t radius) {
    TDrawArea::RoundRect(ClampToInt32(x1 - grow), ClampToInt32(y1 - grow),
                         ClampToInt32(x2 + grow), ClampToInt32(y2 + grow),
                         ClampToInt32(radius));
  };
  if (!ContourOpen) {
    SetBrushColor(PenColor);
    BeginContour();
    grown(m, outer);
    if (m < int64_t{x2} - x1 && m < int64_t{y2} - y1) grown(-m, inner);
    EndContour();
  } else {
    if (T / 2 > outer) outer = (T - L) / 2;
    grown(m, outer);
    EndContour();
  }
  SetLineWidth(ClampToInt32(L));
  SetToolWidth(ClampToInt32(T));
}

void TDrawAreaScreen::SetLineWidth(int width) {
  if (Canvas) {
    platform::CanvasPen pen = Canvas->GetPen();
    pen.Width = LengthToPixels(width);
    PutPen(pen);
  }
  LineWidth = kRecordedLineWidth;
}

void TDrawAreaScreen::SetPenColor(int rgb) {
  TDrawArea::SetPenColor(rgb);
  if (Canvas) {
    platform::CanvasPen pen = Canvas->GetPen();
    pen.Color = rgb;
    PutPen(pen);
  }
}

void TDrawAreaScreen::SetBrushColor(int rgb) {
  TDrawArea::SetBrushColor(rgb);
  if (Canvas) {
    platform::CanvasBrush brush = Canvas->GetBrush();
    brush.Color = rgb;
    PutBrush(brush);
  }
}

void TDrawAreaScreen::SetBrushStyle(uint8_t style) {
  TDrawArea::SetBrushStyle(style);
  if (Canvas) {
    platform::CanvasBrush brush = Canvas->GetBrush();
    brush.Style = style;
    PutBrush(brush);
  }
}

void TDrawAreaScreen::SetPenStyle(uint8_t style) {
  TDrawArea::SetPenStyle(style);
  if (Canvas) {
    platform::CanvasPen pen = Canvas->GetPen();
    pen.Style = style;
    PutPen(pen);
  }
}

void TDrawAreaScreen::SetBasePenStyle(int style) { SavedPen.Style = static_cast<uint8_t>(style); }

void TDrawAreaScreen::SetBaseBrushColor(int rgb) { SavedBrush.Color = rgb; }

void TDrawAreaScreen::EndContour() {
  if (ContourOpen && Canvas && Contour && !Contour->empty()) {
    std::vector<platform::CanvasPoint> pixels;
    pixels.reserve(Contour->size() + 1);
    for (const TContourPoint& q : *Contour) pixels.push_back(DocToPixel(q.x, q.y));
    if (Contour->front() != Contour->back()) {
      pixels.push_back(DocToPixel(Contour->front().x, Contour->front().y));
    }
    Flush();
    Canvas->Polygon(pixels);
  }
  TDrawArea::EndContour();
}
