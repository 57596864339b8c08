#pragma once
// A raster drawing surface in device pixels (x to the right, y downwards): the window view,
// a printer page, a dialog preview or an image. The engines draw on it without knowing the
// device; the program implements it (on QPainter).
//
// The semantics are those of the classic Windows canvas the engines were written for:
// - colours are Windows RGB values 0x00BBGGRR (the high byte is ignored);
// - a pen of width 0 or 1 draws one pixel; styled pens (dash, dot, ...) wider than one pixel
//   draw solid; wide pens have round ends and joins;
// - LineTo draws from the current position and moves it; Polygon fills with the brush
//   (alternate filling: overlapping parts cancel) and outlines with the pen;
// - Rectangle, Ellipse and Arc take a bounding box whose right and bottom edges lie outside
//   the shape;
// - TextOut puts the top-left corner of the text at (x, y) in the font colour and, while the
//   brush is not clear, fills the text's cell with the brush colour first.
// Text is Windows-1252, like all engine text, unless the canvas says it takes UTF-8
// (TextCode): the programs' own prints of names and shown texts draw so.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// Pen styles, numbered as the engines store them.
enum CanvasPenStyle : uint8_t {
  psSolid = 0,
  psDash = 1,
  psDot = 2,
  psDashDot = 3,
  psDashDotDot = 4,
  psClear = 5,
  psInsideFrame = 6,
};

// Brush styles, numbered as the engines store them.
enum CanvasBrushStyle : uint8_t {
  bsSolid = 0,
  bsClear = 1,
  bsHorizontal = 2,
  bsVertical = 3,
  bsFDiagonal = 4,
  bsBDiagonal = 5,
  bsCross = 6,
  bsDiagCross = 7,
};

struct CanvasPen {
  int32_t Color = 0;  // Windows RGB
  int32_t Width = 1;  // pixels; 0 and 1 both draw one pixel, negative counts as 0
  uint8_t Style = psSolid;

  friend bool operator==(const CanvasPen&, const CanvasPen&) = default;
};

struct CanvasBrush {
  int32_t Color = 0xFFFFFF;  // Windows RGB
  uint8_t Style = bsSolid;

  friend bool operator==(const CanvasBrush&, const CanvasBrush&) = default;
};

struct CanvasFont {
  std::string Name = "MS Sans Serif";  // Windows-1252; the device picks a similar face
  int32_t Size = 8;                    // points, used while PixelHeight is 0
  int32_t PixelHeight = 0;             // character height in device pixels; 0 = use Size
  int32_t Color = 0;                   // Windows RGB
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;

  friend bool operator==(const CanvasFont&, const CanvasFont&) = default;
};

struct CanvasPoint {
  int32_t x = 0;
  int32_t y = 0;

  friend bool operator==(const CanvasPoint&, const CanvasPoint&) = default;
};

struct CanvasSize {
  int32_t cx = 0;
  int32_t cy = 0;

  friend bool operator==(const CanvasSize&, const CanvasSize&) = default;
};

// What TextOut and TextExtent take (the font's name is always Windows-1252).
enum class CanvasTextCode : uint8_t { Cp1252, Utf8 };

class Canvas {
 public:
  virtual ~Canvas() = default;

  // Drawing objects; each Set takes effect for everything drawn afterwards.
  virtual const CanvasPen& GetPen() const = 0;
  virtual void SetPen(const CanvasPen& pen) = 0;
  virtual const CanvasBrush& GetBrush() const = 0;
  virtual void SetBrush(const CanvasBrush& brush) = 0;
  virtual const CanvasFont& GetFont() const = 0;
  virtual void SetFont(const CanvasFont& font) = 0;

  // Lines from the current position.
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
  virtual CanvasPoint GetPenPos() const = 0;
  // The lines from each point to the next, in one call: the same pixels as MoveTo to the
  // first point and LineTo through the others (every line with its own ends, a styled pen's
  // pattern starting anew on each), but the current position is not moved.
  virtual void Polyline(std::span<const CanvasPoint> points) = 0;

  // Closed, filled and outlined shapes; the current position is not moved.
  virtual void Polygon(std::span<const CanvasPoint> points) = 0;
  virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
  virtual void FillRect(int x1, int y1, int x2, int y2) = 0;  // brush only, no outline
  virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
  // Part of the ellipse in the box (x1, y1)-(x2, y2), counter-clockwise on the screen from
  // the ray through (x3, y3) to the ray through (x4, y4); equal rays draw the whole ellipse.
  virtual void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;

  // Plays a placeable Windows metafile (platform/core/metafile.h), its window stretched so
  // that its corners land on the pixels (x1, y1) and (x2 - 1, y2 - 1); nothing is drawn
  // outside that box. Bytes that hold no placeable metafile draw nothing. Pen, brush and
  // current position of the canvas are left as they were.
  virtual void StretchDraw(int x1, int y1, int x2, int y2, std::span<const uint8_t> metafile) = 0;

  // Text in the current font.
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  virtual CanvasSize TextExtent(std::string_view text) const = 0;
  virtual CanvasTextCode TextCode() const { return CanvasTextCode::Cp1252; }

  // The device behind the canvas: its size in pixels and how many pixels make an inch, so
  // that callers can map lengths (printing to scale, markers of a fixed size).
  virtual CanvasSize GetSize() const = 0;
  virtual int GetPixelsPerInchX() const = 0;
  virtual int GetPixelsPerInchY() const = 0;
};

}  // namespace platform
