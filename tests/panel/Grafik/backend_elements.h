#pragma once
// Small elements of the back-end tests' own, drawing the way panel elements do: Reset, line
// width, tool width, colours, then the path.
#include <numbers>
#include <vector>

#include "panel/Grafik/DrawArea.h"
#include "panel/elements/Element.h"
#include "panel/elements/PanelOutline.h"
#include "platform/core/canvas.h"

namespace backendtest {

constexpr int32_t kBlack = 0x000000;
constexpr int32_t kRed = 0x0000FF;     // Windows RGB: red in the low byte
constexpr int32_t kBlue = 0xFF0000;
constexpr int32_t kGreen = 0x00FF00;

// The panel outline: a rectangle from (0, 0) to its size, thin black line.
class Outline : public TElement, public TPanelOutline {
 public:
  Outline(TPoint size, int32_t thickness) : TElement(etBorder, nullptr), Size(size), Thickness(thickness) {
    Recalc();
  }
  void Draw(TDrawArea* area, bool) override {
    area->Reset();
    area->SetLineWidth(0);
    area->SetPenColor(kBlack);
    area->MoveTo(0, 0);
    area->LineTo(Size.x, 0);
    area->LineTo(Size.x, Size.y);
    area->LineTo(0, Size.y);
    area->LineTo(0, 0);
  }
  int32_t GetThickness() const override { return Thickness; }
  uint8_t GetMachiningKind() const override { return 0; }

  TPoint Size;
  int32_t Thickness;
};

// A round hole: a filled circle about its position.
class Hole : public TElement {
 public:
  Hole(TPoint centre, int radius, int32_t color) : TElement(etHole, nullptr), Radius(radius), Color(color) {
    Position = centre;
    Recalc();
  }
  void Draw(TDrawArea* area, bool) override {
    area->Reset();
    area->SetLineWidth(0);
    area->SetToolWidth(Radius);
    area->SetPenColor(Color);
    area->SetBrushColor(Color);
    area->BeginContour();
    area->ArcAt(Position.x, Position.y, Radius, 0, 2 * std::numbers::pi);
    area->EndContour();
  }
  int Radius;
  int32_t Color;
};

// An engraved line from the position by `delta`, `width` wide with a cutter of `tool`.
class Stroke : public TElement {
 public:
  Stroke(TPoint start, TPoint delta, int width, int tool, int32_t color)
      : TElement(etTextGravur, nullptr), Delta(delta), Width(width), Tool(tool), Color(color) {
    Position = start;
    Recalc();
  }
  void Draw(TDrawArea* area, bool) override {
    area->Reset();
    area->SetLineWidth(Width);
    area->SetToolWidth(Tool);
    area->SetPenColor(Color);
    area->MoveTo(Position.x, Position.y);
    area->LineRel(Delta.x, Delta.y);
  }
  TPoint Delta;
  int Width;
  int Tool;
  int32_t Color;
};

// Records what a drawing puts on a canvas, in device pixels.
class RecordingCanvas : public platform::Canvas {
 public:
  struct Polygon {
    std::vector<platform::CanvasPoint> Points;
    platform::CanvasPen Pen;
    platform::CanvasBrush Brush;
  };
  struct Line {
    platform::CanvasPoint From, To;
    platform::CanvasPen Pen;
  };

  const platform::CanvasPen& GetPen() const override { return Pen; }
  void SetPen(const platform::CanvasPen& pen) override { Pen = pen; }
  const platform::CanvasBrush& GetBrush() const override { return Brush; }
  void SetBrush(const platform::CanvasBrush& brush) override { Brush = brush; }
  const platform::CanvasFont& GetFont() const override { return Font; }
  void SetFont(const platform::CanvasFont& font) override { Font = font; }
  void MoveTo(int x, int y) override { Pos = {x, y}; }
  void LineTo(int x, int y) override {
    Lines.push_back({Pos, {x, y}, Pen});
    Pos = {x, y};
  }
  platform::CanvasPoint GetPenPos() const override { return Pos; }
  void Polygon(std::span<const platform::CanvasPoint> points) override {
    Polygons.push_back({{points.begin(), points.end()}, Pen, Brush});
  }
  // Recorded as its lines, and as one call.
  void Polyline(std::span<const platform::CanvasPoint> points) override {
    for (std::size_t i = 1; i < points.size(); ++i) Lines.push_back({points[i - 1], points[i], Pen});
    ++Polylines;
  }
  void Rectangle(int, int, int, int) override {}
  void FillRect(int, int, int, int) override {}
  void Ellipse(int, int, int, int) override {}
  void Arc(int, int, int, int, int, int, int, int) override {}
  void StretchDraw(int, int, int, int, std::span<const uint8_t>) override {}
  void TextOut(int, int, std::string_view) override {}
  platform::CanvasSize TextExtent(std::string_view) const override { return {}; }
  platform::CanvasSize GetSize() const override { return {}; }
  int GetPixelsPerInchX() const override { return 96; }
  int GetPixelsPerInchY() const override { return 96; }

  platform::CanvasPen Pen;
  platform::CanvasBrush Brush;
  platform::CanvasFont Font;
  platform::CanvasPoint Pos;
  std::vector<Line> Lines;
  std::vector<struct Polygon> Polygons;
  int Polylines = 0;
};

}  // namespace backendtest
