/*
 * Carries out the engines' canvas calls with a QPainter. The setters keep pen, brush and font as
 * canvas values and push their Qt forms to the painter, so outlines and shapes use what the
 * painter holds, while FillRect and the text methods convert the stored values on the spot.
 * Corners of rectangles and ellipses may come in either order, with the right and bottom edge
 * outside. MoveTo and LineTo move the pen position; Polyline leaves it alone.
 */
#include "platform/qt/QtCanvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QWidget>
#include <QPaintDevice>
#include <QPolygon>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/core/codepage.h"
#include "platform/qt/MetafilePlayer.h"

namespace platform {

namespace {

QString FromEngineText(std::string_view text) { return QString::fromStdString(Utf8From1252(text)); }

QPolygon ToPolygon(std::span<const CanvasPoint> points) {
  QPolygon polygon;
  polygon.reserve(static_cast<qsizetype>(points.size()));
  for (const CanvasPoint& p : points) polygon.append(QPoint(p.x, p.y));
  return polygon;
}

// The box of two corners with its right and bottom edge outside, as Qt's rectangle of the
// pixels it covers with a one-pixel outline.
QRect OutlineBox(int x1, int y1, int x2, int y2) {
  // Corners (10, 10) and (20, 15) give a 9 by 4 QRect; drawRect's outline adds one pixel each way,
  // covering x 10 to 19 and y 10 to 14.
  const int left = std::min(x1, x2);
  const int top = std::min(y1, y2);
  const int right = std::max(x1, x2);
  const int bottom = std::max(y1, y2);
  return QRect(left, top, std::max(0, right - left - 1), std::max(0, bottom - top - 1));
}

}  // namespace

double EllipseRayAngle(const QRectF& box, const QPointF& p) {
  // Dividing by the radii turns the ellipse into a unit circle, and dy is flipped because y grows
  // downwards. In a 200 by 100 box centred at (100, 50), the point (200, 0) gives dx 1 and dy 1,
  // so 45 degrees, though the ray looks flatter on screen.
  const QPointF c = box.center();
  const double rx = std::fabs(box.width()) / 2;
  const double ry = std::fabs(box.height()) / 2;
  const double dx = rx > 0 ? (p.x() - c.x()) / rx : p.x() - c.x();
  const double dy = ry > 0 ? (c.y() - p.y()) / ry : c.y() - p.y();
  if (dx == 0 && dy == 0) return 0;
  return std::atan2(dy, dx) * 180.0 / std::numbers::pi;
}

QColor ColorFromRgb(int32_t rgb) {
  // Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
  const auto v = static_cast<uint32_t>(rgb);
  return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                static_cast<int>((v >> 16) & 0xFF));
}

int32_t RgbFromColor(const QColor& color) {
  return static_cast<int32_t>(static_cast<uint32_t>(color.red()) |
                              (static_cast<uint32_t>(color.green()) << 8) |
                              (static_cast<uint32_t>(color.blue()) << 16));
}

QtCanvas::QtCanvas(QPainter* painter) : Painter(painter) { Init(); }

// OwnPainter must stay declared before Painter: members are built in that order, and Painter takes
// its pointer.
QtCanvas::QtCanvas(QPaintDevice* device)
    : OwnPainter(std::make_unique<QPainter>(device)), Painter(OwnPainter.get()) {
  Init();
}

QtCanvas::~QtCanvas() {
  if (OwnPainter && OwnPainter->isActive()) OwnPainter->end();
}

// Brings the painter in line with the stored members. The early returns of SetPen and SetBrush
// depend on this, as they skip the painter when the value is unchanged.
void QtCanvas::Init() {
  Painter->setRenderHint(QPainter::Antialiasing, false);
  Painter->setPen(MakePen());
  Painter->setBrush(MakeBrush());
  Painter->setFont(MakeFont());
}

QPen QtCanvas::MakePen() const {
  if (Pen.Style == psClear) return QPen(Qt::NoPen);
  const int width = std::max(0, Pen.Width);
  QPen pen(ColorFromRgb(Pen.Color));
  // Width 0 in Qt is the one-pixel cosmetic pen, which is what widths 0 and 1 draw here.
  pen.setWidth(width <= 1 ? 0 : width);
  Qt::PenStyle style = Qt::SolidLine;
  // Dash styles hold for one-pixel pens; a psDash pen of width 3 draws solid.
  if (width <= 1) {
    switch (Pen.Style) {
      case psDash: style = Qt::DashLine; break;
      case psDot: style = Qt::DotLine; break;
      case psDashDot: style = Qt::DashDotLine; break;
      case psDashDotDot: style = Qt::DashDotDotLine; break;
      default: break;
    }
  }
  pen.setStyle(style);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

QBrush QtCanvas::MakeBrush() const {
  Qt::BrushStyle style = Qt::SolidPattern;
  switch (Brush.Style) {
    case bsClear: return QBrush(Qt::NoBrush);
    case bsHorizontal: style = Qt::HorPattern; break;
    case bsVertical: style = Qt::VerPattern; break;
    case bsFDiagonal: style = Qt::FDiagPattern; break;
    case bsBDiagonal: style = Qt::BDiagPattern; break;
    case bsCross: style = Qt::CrossPattern; break;
    case bsDiagCross: style = Qt::DiagCrossPattern; break;
    default: break;
  }
  return QBrush(ColorFromRgb(Brush.Color), style);
}

QString QtCanvas::Shown(std::string_view text) const {
  return Code == CanvasTextCode::Utf8 ? QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                                      : FromEngineText(text);
}

QFont QtCanvas::MakeFont() const {
  QFont font(FromEngineText(Font.Name));
  if (Font.PixelHeight != 0) {
    // The sign is dropped, so -16 and 16 both mean 16 pixels. The lower limit of 1 is there
    // because Qt refuses font sizes of zero or less.
    font.setPixelSize(std::max(1, std::abs(Font.PixelHeight)));
  } else {
    font.setPointSize(std::max(1, Font.Size));
  }
  font.setBold(Font.Bold);
  font.setItalic(Font.Italic);
  font.setUnderline(Font.Underline);
  font.setStrikeOut(Font.StrikeOut);
  return font;
}

void QtCanvas::SetPen(const CanvasPen& pen) {
  // The painter always holds the canvas's pen: setting the same one again changes nothing
  // and would cost a QPen per element.
  if (pen == Pen) return;
  Pen = pen;
  Painter->setPen(MakePen());
}

void QtCanvas::SetBrush(const CanvasBrush& brush) {
  if (brush == Brush) return;
  Brush = brush;
  Painter->setBrush(MakeBrush());
}

void QtCanvas::SetFont(const CanvasFont& font) {
  Font = font;
  Painter->setFont(MakeFont());
}

void QtCanvas::MoveTo(int x, int y) { PenPos = {x, y}; }

void QtCanvas::LineTo(int x, int y) {
  Painter->drawLine(QPoint(PenPos.x, PenPos.y), QPoint(x, y));
  PenPos = {x, y};
}

void QtCanvas::Polygon(std::span<const CanvasPoint> points) {
  if (points.empty()) return;
  // With the odd-even rule, areas enclosed twice stay unfilled, such as the middle of a
  // five-pointed star drawn in one stroke.
  Painter->drawPolygon(ToPolygon(points), Qt::OddEvenFill);
}

void QtCanvas::Polyline(std::span<const CanvasPoint> points) {
  // This check also keeps size() - 1 from wrapping round on an empty span.
  if (points.size() < 2) return;
  // Separate lines, not drawPolyline: Qt draws a polyline's inner corners without the ends a
  // single line gets, which moves pixels even for the one-pixel solid pen. drawLines puts the
  // same pixels as one drawLine per segment.
  Lines.clear();
  Lines.reserve(points.size() - 1);
  for (std::size_t i = 1; i < points.size(); ++i) {
    Lines.emplace_back(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
  }
  Painter->drawLines(Lines.data(), static_cast<int>(Lines.size()));
}

void QtCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  Painter->drawRect(OutlineBox(x1, y1, x2, y2));
}

void QtCanvas::FillRect(int x1, int y1, int x2, int y2) {
  // A QRect made from two points includes both, hence the - 1: x from 10 to 20 fills pixels 10 to
  // 19. Equal x or equal y values give an invalid box, and nothing is filled.
  const QRect box = QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                          QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
  if (box.isValid()) Painter->fillRect(box, MakeBrush());
}

void QtCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  Painter->drawEllipse(OutlineBox(x1, y1, x2, y2));
}

void QtCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  const QRect box = OutlineBox(x1, y1, x2, y2);
  const QRectF ellipse(QPointF(x1, y1), QPointF(x2, y2));
  const double start = EllipseRayAngle(ellipse, QPointF(x3, y3));
  // Angles run counter-clockwise. A start ray at 90 degrees and an end ray at 0 give -90, which
  // becomes 270; drawArc takes sixteenths of a degree, so it gets 1440 and 4320.
  double span = EllipseRayAngle(ellipse, QPointF(x4, y4)) - start;
  while (span <= 0) span += 360;  // equal rays: the whole ellipse
  Painter->drawArc(box, static_cast<int>(std::lround(start * 16)),
                   static_cast<int>(std::lround(span * 16)));
}

void QtCanvas::StretchDraw(int x1, int y1, int x2, int y2, std::span<const uint8_t> metafile) {
  PlayMetafile(*Painter, x1, y1, x2, y2, metafile);
}

void QtCanvas::TextOut(int x, int y, std::string_view text) {
  const QString s = Shown(text);
  const QFont font = MakeFont();
  const QFontMetrics metrics(font, Painter->device());
  if (Brush.Style != bsClear) {
    Painter->fillRect(QRect(x, y, metrics.horizontalAdvance(s), metrics.height()),
                      ColorFromRgb(Brush.Color));
  }
  // Qt draws text in the pen's colour, so the pen is swapped for the font colour. Restoring it
  // keeps the painter equal to Pen, as SetPen assumes.
  Painter->save();
  Painter->setPen(ColorFromRgb(Font.Color));
  Painter->setFont(font);
  // The caller gives the top of the text, drawText wants the baseline.
  Painter->drawText(QPoint(x, y + metrics.ascent()), s);
  Painter->restore();
}

CanvasSize QtCanvas::TextExtent(std::string_view text) const {
  const QFontMetrics metrics(MakeFont(), Painter->device());
  return {metrics.horizontalAdvance(Shown(text)), metrics.height()};
}

CanvasSize QtCanvas::GetSize() const {
  const QPaintDevice* device = Painter->device();
  if (!device) return {};
  return {device->width(), device->height()};
}

int QtCanvas::GetPixelsPerInchX() const {
  const QPaintDevice* device = Painter->device();
  return device ? device->logicalDpiX() : 96;
}

int QtCanvas::GetPixelsPerInchY() const {
  const QPaintDevice* device = Painter->device();
  return device ? device->logicalDpiY() : 96;
}

void DrawLikeWidget(const QWidget& widget, QSize least, const std::function<void(Canvas&)>& draw) {
  // An image without width or height cannot be painted on, hence the 1 by 1 minimum. Each
  // dimension is enlarged separately: a 300 by 0 widget with least 200 by 50 gives 300 by 50.
  QImage image(widget.size().expandedTo(least).expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  // Dots per metre from dots per inch.
  image.setDotsPerMeterX(static_cast<int>(std::lround(widget.logicalDpiX() / 0.0254)));
  // 96 dpi becomes 3780 dots per metre. Fonts sized in points depend on this for their pixel size.
  image.setDotsPerMeterY(static_cast<int>(std::lround(widget.logicalDpiY() / 0.0254)));
  image.fill(Qt::transparent);
  // Declared after the image, so the canvas ends its painter before the image is destroyed.
  QtCanvas canvas(&image);
  draw(canvas);
}

}  // namespace platform
