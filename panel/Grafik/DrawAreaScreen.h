#pragma once
// The screen back-end of the drawing interface: renders onto a canvas (the document view,
// printer pages, dialog previews) and keeps all measuring of TDrawArea.
//
// The owner sets Canvas, PixelOffset, DocOrigin, CanvasHeight and the resolution (µm per
// pixel) right after construction. A transformed point (x, y) lands on pixel
//   px = round((x - DocOrigin.x) / Resolution + PixelOffset.x)
//   py = round(CanvasHeight - (y - DocOrigin.y) / Resolution - PixelOffset.y)
// (y grows downwards on the canvas). Without a canvas nothing is drawn and the area only
// measures; elements measure their extent that way.
//
// The recorded line width is always 20 µm, whatever SetLineWidth is given (the canvas pen
// gets the real width in pixels). A stroke whose tool width T lies in 0 <= T < width - 10 is
// drawn as a band: a quadrilateral filled in the pen colour and outlined with a pen of the
// tool width, together as wide as the line. Contours are filled as polygons at EndContour.
//
// Connected lines in one pen reach the canvas as one Polyline: LineTo collects them, and they
// are handed over before anything else goes to the canvas (a move elsewhere, another pen or
// brush, a contour, Reset) and at Flush. Whoever draws with a canvas calls Flush when done.
//
// Code that puts text or pictures on the canvas itself does so right after Reset (or calls
// Flush first), reads Canvas and maps points with DocToPixel.
#include <vector>

#include "panel/Grafik/DrawArea.h"
#include "platform/core/canvas.h"

class TDrawAreaScreen : public TDrawArea {
 public:
  // Line width the screen records whatever the caller sets (µm).
  static constexpr int32_t kRecordedLineWidth = 20;

  TDrawAreaScreen();
  ~TDrawAreaScreen() override;

  void Reset() override;
  void RoundRect(int x1, int y1, int x2, int y2, int cornerRadius) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void SetLineWidth(int width) override;
  void SetPenColor(int rgb) override;
  void SetBrushColor(int rgb) override;
  void SetBrushStyle(uint8_t style) override;
  void SetPenStyle(uint8_t style) override;
  void SetBasePenStyle(int style) override;
  void SetBaseBrushColor(int rgb) override;
  void EndContour() override;
  // Hands the collected lines to the canvas.
  void Flush();

  // Pixel of a transformed point (see above).
  platform::CanvasPoint DocToPixel(int32_t x, int32_t y) const;
  platform::CanvasPoint DocToPixel(TPoint p) const { return DocToPixel(p.x, p.y); }
  // A length in µm as pixels at the current resolution, rounded.
  int32_t LengthToPixels(double micrometres) const;

  platform::Canvas* Canvas = nullptr;  // not owned; null = measure only
  TPoint PixelOffset;                  // pixels added after scaling
  TPoint DocOrigin;                    // µm mapped to the pixel offset
  int32_t CanvasHeight = 0;            // pixels; the y axis is flipped about it

  // What Reset puts on the canvas: the panel drawing sets the style and colour of the next
  // element's outline and fill through SetBasePenStyle and SetBaseBrushColor.
  platform::CanvasPen SavedPen;
  platform::CanvasBrush SavedBrush;

 private:
  void BandLineTo(int x, int y);
  void PutPen(const platform::CanvasPen& pen);
  void PutBrush(const platform::CanvasBrush& brush);

  // The pending polyline in pixels: where it starts, then the end of each line; empty when
  // nothing is pending.
  std::vector<platform::CanvasPoint> Run;
};
