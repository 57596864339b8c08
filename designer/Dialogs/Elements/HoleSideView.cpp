// The hole dialog's side view: a cross-section through the hole's axis with the panel
// material on both sides, the bore, countersink cone and flat sink, thread lines, the floor of
// a blind hole, and dimension lines with their values.
//
// Document frame of the view: micrometres, the panel's lower surface at y = 0 and its upper
// surface at y = T (the thickness), y up, x from the left edge of the drawn material. The
// section goes through a screen drawing area; dimensions go onto the canvas in pixels.
//
// Every length and pixel position is formed in 64 bits or double and brought to int through
// the clamping helpers: a cone angle of 360 degrees, a huge diameter or a paint box of a few
// pixels draws a strange picture at worst, never an undefined conversion or a division by
// zero.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Dialogs/Elements/EditHoleDlg.h"
#include "panel/Grafik/DrawAreaScreen.h"
#include "panel/elements/Units.h"
#include "platform/core/numformat.h"
#include "platform/core/rounding.h"
#include "panel/files/PanelServices.h"

using platform::CanvasPoint;
using platform::ClampToInt32;
using platform::RoundHalfAway;

namespace {

// Pixel values beyond this are off any screen: a dimension that would need them is left out.
constexpr double kFarPixels = 1e6;

int32_t Half(int64_t v) { return ClampToInt32(v / 2); }  // truncates towards zero

platform::CanvasPen Pen(uint8_t style, int width, int32_t color = 0) { return {color, width, style}; }

}  // namespace

void TEditHoleDlg::PaintBoxPaint(platform::Canvas& canvas) {
  const platform::CanvasSize size = canvas.GetSize();
  const int pw = size.cx;
  const int ph = size.cy;
  // A box without room inside its 2-pixel border has no scale.
  if (pw - 4 <= 0 || ph - 4 <= 0) return;

  const THole& h = *Hole;
  const int64_t T = Thickness;
  const int64_t D = h.Diameter;
  const int64_t K = h.ConeDiameter;
  const int64_t F = h.FlatDepth;
  const int64_t C = h.CoreDiameter;
  const int64_t H = h.Depth;
  const bool countersink = h.CountersinkKind != 0;
  const bool thread = h.ThreadKind != 0;
  const bool shallow = h.Blind && H < T;
  const int unit = h.Unit == UnitInch ? UnitInch : UnitMillimetre;

  // 1.-2. Widths.
  const int64_t top = countersink ? K : D;
  if (countersink) {
    BottomDiameter = Hole->DiameterAtDepth(ClampToInt32(T));
    BottomConeDepth = Hole->ConeDepthAt(ClampToInt32(T));
  }
  int64_t margin = top > 3000 ? top / 2 : 1500;
  int64_t W = top + 2 * margin;
  const int64_t V = static_cast<int64_t>(1.5 * static_cast<double>(T));

  // 3. Scale (µm per pixel); a tall box widens the picture to its width.
  const double sx = static_cast<double>(W) / (pw - 4);
  const double sy = static_cast<double>(V) / (ph - 4);
  double scale;
  if (sx > sy) {
    scale = sx == 0 ? 1.0 : sx;
  } else {
    scale = sy == 0 ? 1.0 : sy;
    const int64_t e = platform::RoundHalfAway64(((pw - 4) * sy - static_cast<double>(W)) / 2);
    margin += e;
    W += 2 * e;
  }
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1.0;
  Margin = ClampToInt32(margin);
  const int32_t width = ClampToInt32(W);

  // 4. The panel centred vertically.
  const int oy = ClampToInt32(((ph - 4) - static_cast<double>(V) * 2 / 3 / scale) / 2 + 2);
  TDrawAreaScreen area;
  area.Canvas = &canvas;
  area.SetResolution(scale);
  area.PixelOffset = {2, oy};
  area.DocOrigin = {0, 0};
  area.CanvasHeight = ph;
  const auto pixel = [&](int64_t x, int64_t y) { return area.DocToPixel(ClampToInt32(x), ClampToInt32(y)); };

  // 5. Material: filled pieces, then their outlines.
  canvas.SetPen(Pen(platform::psClear, 2));
  canvas.SetBrush({0xEEEEEE, platform::bsSolid});
  for (bool left : {true, false}) {
    area.BeginContour();
    DrawSection(area, width, left);
    area.EndContour();
  }
  area.Flush();
  canvas.SetPen(Pen(platform::psSolid, 2));
  DrawSection(area, width, true);
  DrawSection(area, width, false);
  area.Flush();

  // 6. Thread lines, light on the material.
  const int64_t runOut = unit == UnitInch ? 508 : 500;
  const int64_t L = shallow ? H - runOut : T;
  if (thread) {
    canvas.SetPen(Pen(platform::psDot, 1, 0xFFFFFF));
    const CanvasPoint l0 = pixel((W - D) / 2, T), l1 = pixel((W - D) / 2, T - L);
    const CanvasPoint r0 = pixel((W + D) / 2, T), r1 = pixel((W + D) / 2, T - L);
    for (int copy = 0; copy < 2; ++copy) {
      canvas.MoveTo(l0.x + copy, l0.y);
      canvas.LineTo(l1.x + copy, l1.y);
      canvas.MoveTo(r0.x - copy, r0.y);
      canvas.LineTo(r1.x - copy, r1.y);
      if (shallow) {
        canvas.MoveTo(l1.x, l1.y + copy);
        canvas.LineTo(r1.x, r1.y + copy);
      }
    }
  }

  // 7. Dimensions.
  canvas.SetPen(Pen(platform::psSolid, 1));
  canvas.SetBrush({0xFFFFFF, platform::bsClear});
  const auto length = [unit](int64_t microns) { return FormatMicrons(unit, ClampToInt32(microns), false); };
  // A length the user enters shows as its field holds it, and not at all while the field
  // refuses its text (the hole then keeps the length it had).
  const auto entered = [&](const TNumberEdit* field, std::string text) { return field->Refused() ? std::string() : text; };
  const int64_t BD = BottomDiameter;
  const int64_t BCD = BottomConeDepth;
  if (countersink) {
    const int64_t y = shallow ? T - H : 0;
    DrawWidthDimension(canvas, pixel((W - BD) / 2, y), pixel((W + BD) / 2, y), ph - 20, length(BD));
  } else {
    DrawWidthDimension(canvas, pixel((W - D) / 2, T), pixel((W + D) / 2, T), 16, entered(EditD, length(D)));
  }
  DrawHeightDimension(canvas, pixel(W, 0), pixel(W, T), pw - 20, length(T));
  if (shallow) {
    if (!countersink) DrawHeightDimension(canvas, pixel(W / 2, T - H), pixel(W / 2, T), pw / 2, entered(EditT, length(H)));
    DrawHeightDimension(canvas, pixel(W / 2, T - H), pixel(W / 2, 0), pw / 2, length(T - H));
  }
  if (thread) {
    DrawWidthDimension(canvas, pixel((W - C) / 2, T), pixel((W + C) / 2, T), ph - 20, length(C));
    if (shallow) {
      DrawHeightDimension(canvas, pixel((W - D) / 2, T - L), pixel((W - D) / 2, T), 16, length(L));
      DrawHeightDimension(canvas, pixel((W - D) / 2, T - L), pixel((W - D) / 2, T - H), 16, length(runOut));
    }
  }
  if (countersink) {
    const CanvasPoint a = pixel((W - K) / 2, T - F), b = pixel((W + K) / 2, T - F);
    DrawWidthDimension(canvas, a, b, 16, entered(EditKDurch, length(K)));
    const double wall = std::hypot(static_cast<double>(K - BD) / 2, static_cast<double>(BCD));
    DrawAngleDimension(canvas, a, b, h.ConeAngle / 2, ClampToInt32(wall / scale / 2),
                       entered(EditKWinkel, platform::FormatFloat("0", h.ConeAngle * 0.001, ShownNumberSeparators())));
    DrawHeightDimension(canvas, pixel((W - BD) / 2, T - F - BCD), pixel((W - K) / 2, T - F), 20, length(BCD));
    if (F > 10) DrawHeightDimension(canvas, pixel((W - K) / 2, T - F), pixel((W - K) / 2, T), 20, entered(EditFlachT, length(F)));
  }
}

void TEditHoleDlg::DrawSection(TDrawArea& area, int32_t width, bool leftPiece) {
  const THole& h = *Hole;
  const int64_t W = width;
  const int64_t T = Thickness;
  const int64_t D = h.Diameter;
  const int64_t K = h.ConeDiameter;
  const int64_t F = h.FlatDepth;
  const int64_t C = h.CoreDiameter;
  const int64_t H = h.Depth;
  const int64_t M = Margin;
  const int64_t BD = BottomDiameter;
  const int64_t BCD = BottomConeDepth;
  const bool countersink = h.CountersinkKind != 0;
  const bool thread = h.ThreadKind != 0;
  const auto line = [&area](int64_t dx, int64_t dy) { area.LineRel(ClampToInt32(dx), ClampToInt32(dy)); };

  if (h.Blind && H < T) {
    // One section with a floor; the left call draws all of it.
    if (!leftPiece) return;
    area.MoveTo(0, 0);
    line(W, 0);
    area.MoveRel(0, ClampToInt32(T));
    if (countersink) {
      line(-M, 0);
      line(0, -F);
      line(-Half(K - BD), -BCD);
      line(0, -(H - BCD - F));
      line(-BD, 0);
      line(0, H - BCD - F);
      line(-Half(K - BD), BCD);
      line(0, F);
      line(-M, 0);
    } else if (thread) {
      line(-Half(W - C), 0);
      line(0, -H);
      line(-C, 0);
      line(0, H);
      line(-Half(W - C), 0);
    } else {
      line(-M, 0);
      line(0, -H);
      line(-D, 0);
      line(0, H);
      line(-M, 0);
    }
    return;
  }
  const int64_t s = leftPiece ? 1 : -1;
  area.MoveTo(leftPiece ? 0 : width, 0);
  if (countersink) {
    line(s * Half(W - BD), 0);
    line(0, T - BCD - F);
    line(-s * Half(K - BD), BCD);
    line(0, F);
    line(-s * M, 0);
  } else if (thread) {
    line(s * Half(W - C), 0);
    line(0, T);
    line(-s * Half(W - C), 0);
  } else {
    line(s * M, 0);
    line(0, T);
    line(-s * M, 0);
  }
}

void TEditHoleDlg::DrawWidthDimension(platform::Canvas& canvas, CanvasPoint a, CanvasPoint b, int row,
                                      const std::string& text) {
  const int d = row < a.y ? 1 : -1;
  canvas.MoveTo(a.x, a.y);
  canvas.LineTo(a.x, row - 3 * d);
  canvas.MoveTo(b.x, b.y);
  canvas.LineTo(b.x, row - 3 * d);
  canvas.MoveTo(a.x, row);
  canvas.LineTo(b.x, row);
  const platform::CanvasSize extent = canvas.TextExtent(text);
  const int x = ClampToInt32((int64_t{a.x} + b.x) / 2 - extent.cx / 2);
  canvas.TextOut(x, d == 1 ? row - extent.cy - 2 : row + 2, text);
}

void TEditHoleDlg::DrawHeightDimension(platform::Canvas& canvas, CanvasPoint a, CanvasPoint b, int column,
                                       const std::string& text) {
  // Extension lines end 3 pixels past the column, seen from the points.
  const int past = column >= a.x ? column + 3 : column - 3;
  canvas.MoveTo(a.x, a.y);
  canvas.LineTo(past, a.y);
  canvas.MoveTo(b.x, b.y);
  canvas.LineTo(past, b.y);
  const platform::CanvasSize extent = canvas.TextExtent(text);
  const int m = ClampToInt32((int64_t{a.y} + b.y) / 2);
  const int textX = column - extent.cx / 2;
  if (std::abs(int64_t{a.y} - b.y) < extent.cy) {
    canvas.MoveTo(column, a.y);
    canvas.LineTo(column, b.y);
    canvas.TextOut(textX, b.y < a.y ? m - extent.cy - 2 : m, text);
    return;
  }
  const int upper = std::min(a.y, b.y);
  const int lower = std::max(a.y, b.y);
  const int gapTop = m - extent.cy / 2;
  canvas.MoveTo(column, upper);
  canvas.LineTo(column, gapTop);
  canvas.MoveTo(column, lower);
  canvas.LineTo(column, gapTop + extent.cy);
  canvas.TextOut(textX, gapTop, text);
}

void TEditHoleDlg::DrawAngleDimension(platform::Canvas& canvas, CanvasPoint a, CanvasPoint b, int halfAngle,
                                      int reduction, const std::string& text) {
  if (halfAngle == 0) return;
  const double phi = halfAngle * 0.001 * std::numbers::pi / 180;
  const double cx = (static_cast<double>(a.x) + b.x) / 2;
  const double apex = std::trunc((cx - a.x) / std::tan(phi) + a.y);
  const double r = std::trunc((cx - a.x) / std::sin(phi) - reduction);
  // A cone of 0 or 360 degrees has its apex at infinity: there is no angle to draw.
  if (!std::isfinite(apex) || !std::isfinite(r) || std::fabs(apex) > kFarPixels || std::fabs(r) > kFarPixels)
    return;
  const int icx = ClampToInt32(std::trunc(cx));
  const int iApex = ClampToInt32(apex);
  const int ir = ClampToInt32(r);
  canvas.Arc(icx - ir, iApex - ir, icx + ir, iApex + ir, b.x, b.y, a.x, a.y);
  const platform::CanvasSize extent = canvas.TextExtent(text);
  canvas.TextOut(icx - extent.cx / 2, iApex - ir - extent.cy, text);
}
