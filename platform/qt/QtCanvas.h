#pragma once
// The canvas of the engines on a QPainter: the document view, printer pages, dialog
// previews and images all draw through it.
//
// Drawing is aliased (pixel for pixel, like the canvas the engines were written for). The
// canvas either works on a painter the caller has begun (paint events, printing) or begins
// and ends its own painter on a device (images).
#include <QLine>
#include <QPainter>
#include <QSize>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/canvas.h"

class QPaintDevice;
class QWidget;

namespace platform {

// Windows RGB (0x00BBGGRR, high byte ignored) to a Qt colour and back.
QColor ColorFromRgb(int32_t rgb);
int32_t RgbFromColor(const QColor& color);

// Angle in degrees, counter-clockwise on the screen, of the ray from the centre of the
// ellipse in `box` through `p`, in the ellipse's own parameter (the circle it is stretched
// from): what QPainter::drawArc takes for an arc that ends on that ray.
double EllipseRayAngle(const QRectF& box, const QPointF& p);

class QtCanvas : public Canvas {
 public:
  // Draws with `painter`, which must be active and outlive the canvas; its pen, brush and
  // font are replaced by the canvas's own.
  explicit QtCanvas(QPainter* painter);
  // Begins a painter of its own on `device` and ends it at destruction.
  explicit QtCanvas(QPaintDevice* device);
  ~QtCanvas() override;

  QtCanvas(const QtCanvas&) = delete;
  QtCanvas& operator=(const QtCanvas&) = delete;

  const CanvasPen& GetPen() const override { return Pen; }
  void SetPen(const CanvasPen& pen) override;
  const CanvasBrush& GetBrush() const override { return Brush; }
  void SetBrush(const CanvasBrush& brush) override;
  const CanvasFont& GetFont() const override { return Font; }
  void SetFont(const CanvasFont& font) override;

  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  CanvasPoint GetPenPos() const override { return PenPos; }
  void Polyline(std::span<const CanvasPoint> points) override;

  void Polygon(std::span<const CanvasPoint> points) override;
  void Rectangle(int x1, int y1, int x2, int y2) override;
  void FillRect(int x1, int y1, int x2, int y2) override;
  void Ellipse(int x1, int y1, int x2, int y2) override;
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
  void StretchDraw(int x1, int y1, int x2, int y2, std::span<const uint8_t> metafile) override;

  void TextOut(int x, int y, std::string_view text) override;
  CanvasSize TextExtent(std::string_view text) const override;
  CanvasTextCode TextCode() const override { return Code; }
  // Windows-1252 until set otherwise.
  void SetTextCode(CanvasTextCode code) { Code = code; }

  CanvasSize GetSize() const override;
  int GetPixelsPerInchX() const override;
  int GetPixelsPerInchY() const override;

  QPainter* GetPainter() const { return Painter; }

 private:
  void Init();
  QPen MakePen() const;
  QBrush MakeBrush() const;
  QFont MakeFont() const;
  QString Shown(std::string_view text) const;  // a text in the canvas's code

  std::unique_ptr<QPainter> OwnPainter;
  QPainter* Painter;
  CanvasPen Pen;
  CanvasBrush Brush;
  CanvasFont Font;
  CanvasPoint PenPos;
  CanvasTextCode Code = CanvasTextCode::Cp1252;
  std::vector<QLine> Lines;  // Polyline's segments, kept to reuse the memory
};

// Runs `draw` on a canvas of an image as large as `widget` (at least `least`) and of the
// widget's resolution, so that what the widget's paint would draw can be measured before it
// paints: text measures the same as on the widget.
void DrawLikeWidget(const QWidget& widget, QSize least, const std::function<void(Canvas&)>& draw);

}  // namespace platform
