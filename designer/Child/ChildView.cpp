// The document window's view: the scrolled area, painting (panel, grid, origin marker and the
// overlays of frame, highlight, crosshair and rubber bands) and zooming.
#include "designer/Child/ChildView.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>

#include "designer/Child/MDIChild.h"
#include "designer/Prompts/Prompts.h"
#include "platform/core/rounding.h"
#include "platform/qt/QtCanvas.h"

// ---------------------------------------------------------------------- the scrolled area

TDocumentView::TDocumentView(TMDIChild& window) : QAbstractScrollArea(&window), window_(window) {
  setObjectName(QStringLiteral("PaintBox"));
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Without tracking, Qt sends moves only while a button is held, and the crosshair could not
  // follow a free mouse.
  viewport()->setMouseTracking(true);
  // Qt need not erase the viewport before a paint, because the frame drawn there has no
  // transparent pixels.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // Scroll bars move the picture while they are dragged.
  horizontalScrollBar()->setTracking(true);
  verticalScrollBar()->setTracking(true);
}

template <typename F>
void TDocumentView::Guard(F&& handler) {
  // Takes exceptions derived from std::exception, so that they don't unwind through Qt's event
  // dispatch. What the handler had done before it threw stays done.
  try {
    handler();
  } catch (const std::exception& e) {
    window_.host_.Prompts().MessageBox(e.what(), window_.windowTitle().toStdString(), TMessageIcon::Error,
                                       TMessageButtons::Ok);
  }
}

QPoint TDocumentView::PaintBoxPixel(QPointF p) const {
  // Rounds to whole pixels first, then adds the scroll position: a click at (100.4, 50.6) with the
  // bars at 300 and 200 becomes (400, 251).
  return p.toPoint() + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void TDocumentView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  Guard([&] { window_.PaintView(painter, event->rect()); });
}

void TDocumentView::resizeEvent(QResizeEvent* event) {
  // The scroll ranges depend on the viewport's size, so they are computed anew on every resize,
  // together with the picture.
  QAbstractScrollArea::resizeEvent(event);
  window_.ViewResized();
}

// Qt calls this when a scroll bar's value changes. The pixels are not shifted as the base class
// would do it; the backing image is rebuilt for the new position instead.
void TDocumentView::scrollContentsBy(int, int) { window_.Repaint(); }

void TDocumentView::mousePressEvent(QMouseEvent* e) {
  Guard([&] { window_.PaintBoxMouseDown(e->button(), e->modifiers(), PaintBoxPixel(e->position())); });
}

void TDocumentView::mouseMoveEvent(QMouseEvent* e) {
  Guard([&] { window_.PaintBoxMouseMove(e->modifiers(), PaintBoxPixel(e->position())); });
}

void TDocumentView::mouseReleaseEvent(QMouseEvent* e) {
  Guard([&] { window_.PaintBoxMouseUp(e->button(), e->modifiers(), PaintBoxPixel(e->position())); });
}

void TDocumentView::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) Guard([&] { window_.PaintBoxDblClick(); });
}

void TDocumentView::keyPressEvent(QKeyEvent* e) {
  bool handled = false;
  Guard([&] {
    // The key itself is offered first; its first character follows only if the key was not taken.
    // Keys without text, such as Shift alone, stop after the first step. If a handler throws
    // before returning true, the event counts as unhandled and goes on to the parent widget.
    handled = window_.FormKeyDown(e->key(), e->modifiers());
    if (!handled && !e->text().isEmpty()) handled = window_.FormKeyPress(e->text().at(0));
  });
  if (handled)
    e->accept();
  else
    e->ignore();
}

void TDocumentView::keyReleaseEvent(QKeyEvent* e) {
  Guard([&] { window_.FormKeyUp(e->key()); });
  // A release is left unaccepted even after the window has seen it, so the parent widget gets it
  // too.
  e->ignore();
}

void TDocumentView::contextMenuEvent(QContextMenuEvent* e) {
  // The edit popup pops up by itself in the select tool only, and not while a choice runs.
  if (e->reason() != QContextMenuEvent::Mouse) return;
  if (window_.toolMode_ != TMDIChild::ToolSelect || window_.insertType_ != 0 || window_.choiceActive_) return;
  if (QMenu* popup = window_.host_.EditPopup()) popup->popup(e->globalPos());
}

// ---------------------------------------------------------------------- origin marker

void MakeOriginMarker(QImage& image, QImage& mask) {
  // White in an AND leaves the picture as it is, blue keeps only its blue channel. The centre of
  // this image is pixel (9, 9).
  mask = QImage(19, 19, QImage::Format_RGB32);
  mask.fill(Qt::white);
  {
    QPainter p(&mask);
    p.setPen(QColor(0, 0, 255));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRect(3, 3, 12, 12));
    p.drawLine(0, 9, 19, 9);
    p.drawLine(9, 0, 9, 19);
  }
  // Black in an OR changes nothing, white turns a pixel white. This image is one pixel larger on
  // each side than the mask, so its centre is (10, 10). Its circles of 14 and 10 lie just outside
  // and inside the mask's circle of 12 and give it a white rim. The shapes are filled black, so
  // each one wipes what it covers of those before it; their order matters.
  image = QImage(21, 21, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter p(&image);
    p.setPen(Qt::white);
    p.setBrush(Qt::black);
    p.drawEllipse(QRect(3, 3, 14, 14));
    p.drawEllipse(QRect(5, 5, 10, 10));
    p.drawRect(QRect(0, 9, 11, 11));
    p.drawRect(QRect(9, 0, 11, 11));
  }
}

using platform::ClampToInt32;
using platform::RoundHalfAway;
using platform::RoundHalfAway64;

namespace {

// Combines `source` into `target` at `at` pixel by pixel, as the raster operations of the
// marker and grid do; pixels outside the target are skipped.
template <typename Op>
void Combine(QImage& target, const QImage& source, QPoint at, Op op) {
  for (int y = 0; y < source.height(); ++y) {
    const int ty = at.y() + y;
    if (ty < 0 || ty >= target.height()) continue;
    auto* line = reinterpret_cast<QRgb*>(target.scanLine(ty));
    const auto* src = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    for (int x = 0; x < source.width(); ++x) {
      const int tx = at.x() + x;
      if (tx < 0 || tx >= target.width()) continue;
      // The top byte is forced to 0xFF, as Format_RGB32 expects. For example, 0xFF123456 OR black
      // stays the same, and AND blue then leaves 0xFF000056.
      line[tx] = op(line[tx], src[x]) | 0xFF000000u;
    }
  }
}

// XOR keeps the grid visible on light and dark ground, but a second XOR with the same colour gives
// the old pixel back. Callers must therefore avoid touching a pixel twice.
void XorPixel(QImage& image, int x, int y, QRgb colour) {
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
  auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
  line[x] = (line[x] ^ colour) | 0xFF000000u;
}

// XOR-ed onto white, this shows as blue (0x0000FF), and the silver below as dark grey (0x3F3F3F).
constexpr QRgb kGridYellow = 0x00FFFF00u;  // the Windows colour 0x00FFFF
constexpr QRgb kGridSilver = 0x00C0C0C0u;

// The smallest multiple of `spacing` (µm) that is more than `minPixels` wide, and never less
// than two pixels, so that drawing stays bounded however small the spacing is.
double GridStep(int32_t spacing, double measured, double scale) {
  // Both `spacing` and `scale` (µm per pixel) must be above zero; PaintGrid checks this. With
  // spacing 1000 and measured 3500 the step is 1000 * (3 + 1) = 4000; a measured 4000 already
  // gives 5000.
  double step = spacing * (std::trunc(measured / spacing) + 1);
  // A negative `measured` can bring the step to zero or below: -1500 with spacing 1000 gives 1000
  // * (-1 + 1) = 0, which becomes 1000.
  if (step < spacing) step = spacing;
  // With spacing 1, measured 0 and scale 350 the step would be 1 µm, far below a pixel; it becomes
  // ceil(700 / 1) = 700 µm, two pixels.
  if (step / scale < 2) step = spacing * std::ceil(2 * scale / spacing);
  return step;
}

}  // namespace

// ---------------------------------------------------------------------- painting

QSize TMDIChild::ClientSize() const { return view_->viewport()->size(); }

QPoint TMDIChild::ScrollPosition() const {
  return {view_->horizontalScrollBar()->value(), view_->verticalScrollBar()->value()};
}

void TMDIChild::SetScrollPosition(QPoint position) {
  // The bars limit the values to their ranges, so after a zoom ApplyRanges has to run before this.
  view_->horizontalScrollBar()->setValue(position.x());
  view_->verticalScrollBar()->setValue(position.y());
}

QSize TMDIChild::PaintBoxSize() const {
  // A zero ranges_.H means that the picture has no size of its own: it takes the visible area's
  // size, and nothing is left to scroll.
  return ranges_.H == 0 ? ClientSize() : QSize(ranges_.H, ranges_.V);
}

void TMDIChild::Repaint() {
  // To be called whenever the document, its options or the scale change: RenderView notices a new
  // size or scroll position by itself, but not these. The paint is only queued, so several calls
  // in a row cost one rebuild.
  backingValid_ = false;
  view_->viewport()->update();
}

// Keeps the backing image, so a moving crosshair or rubber band doesn't draw the document again.
void TMDIChild::RepaintOverlay() { view_->viewport()->update(); }

void TMDIChild::SetPrinting(bool printing) {
  printing_ = printing;
  // PaintView draws nothing while printing_ is set, so the view has to catch up once printing
  // ends.
  if (!printing) Repaint();
}

void TMDIChild::ApplyRanges() {
  const QSize client = ClientSize();
  const QSize box = PaintBoxSize();
  QScrollBar* h = view_->horizontalScrollBar();
  QScrollBar* v = view_->verticalScrollBar();
  // The bar covers what doesn't fit: a box 3000 wide in a client area of 800 gives 0 to 2200, and
  // a page step of 800.
  h->setRange(0, std::max(0, box.width() - client.width()));
  h->setPageStep(std::max(1, client.width()));
  h->setSingleStep(30);
  v->setRange(0, std::max(0, box.height() - client.height()));
  v->setPageStep(std::max(1, client.height()));
  v->setSingleStep(30);
  // The document is fitted to the whole box, not to its visible part. That is why DocToScreen,
  // ScreenToDoc and the mouse handlers share paint-box pixels, independent of scrolling.
  panelDoc_.SetWindowSize(box.width(), box.height());
}

void TMDIChild::ViewResized() {
  ApplyRanges();
  Repaint();
}

void TMDIChild::PaintView(QPainter& painter, QRect area) {
  if (printing_) return;
  const QImage frame = RenderView();
  // The frame has the viewport's coordinates, so the same rectangle serves as source and target.
  painter.drawImage(area.topLeft(), frame, area);
}

QImage TMDIChild::RenderView() {
  const QPoint offset = ScrollPosition();
  if (!backingValid_ || backing_.size() != ClientSize() || backingOffset_ != offset) RebuildBacking();
  // The overlays go onto a copy. Drawn into the backing image they would stay there, and the next
  // paint would invert them on top of their old traces.
  QImage frame = backing_.copy();
  PaintOverlays(frame, offset);
  return frame;
}

void TMDIChild::RebuildBacking() {
  const QPoint offset = ScrollPosition();
  // An image without width or height can't be painted on, so an empty viewport still gets one
  // pixel.
  backing_ = QImage(ClientSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  backing_.fill(Qt::white);
  {
    // The document draws the pixels of its canvas, (0, 0) on: for the moment of painting its
    // view is shifted by the scroll position, so that it draws (and leaves out) exactly what
    // the visible area shows. The fitted view of the whole picture comes back afterwards.
    const TPoint margins = panelDoc_.GetPixelMargins();
    // The horizontal scroll comes off the left margin, the vertical one off the height. Scrolled
    // by (300, 200), with a height of 3000 and a left margin of 20, the view gets height 2800 and
    // margin -280; the scale is unchanged.
    panelDoc_.SetFixedView(panelDoc_.GetWindowWidth(), panelDoc_.GetWindowHeight() - offset.y(),
                           panelDoc_.GetScale(), margins.x - offset.x(), margins.y);
    // A destructor puts the view back even when Paint throws; otherwise later mouse positions
    // would be converted with the shifted view. It runs at the end of this block, after the canvas
    // is gone and before the grid and marker, which subtract the offset themselves.
    struct TRestore {
      TMDIChild& window;
      ~TRestore() { window.ApplyRanges(); }
    } restore{*this};
    platform::QtCanvas canvas(&backing_);
    panelDoc_.Paint(&canvas, options_.ShowRefPoints, !options_.OutlineMode, false);
  }
  // The grid is XOR-ed onto the finished document, and the marker comes after it so that grid
  // nodes don't break up its colours.
  if (options_.ShowGrid) PaintGrid(backing_, offset);
  PaintOriginMarker(backing_, offset);
  // Remembered for RenderView's comparison. The valid flag is set last, because restoring the view
  // may move a scroll bar, and that clears it.
  backingOffset_ = offset;
  backingValid_ = true;
}

void TMDIChild::PaintGrid(QImage& image, QPoint offset) {
  const TOptions& o = options_;
  const double scale = panelDoc_.GetScale();
  // No grid without a spacing: nothing to step by.
  if (o.GridX <= 0 || o.GridY <= 0 || !(scale > 0)) return;
  // Two 32-bit values are added here; the wider type and the clamp keep the sum from overflowing.
  const TPoint base{ClampToInt32(static_cast<long double>(o.GridOffsetX) + o.OriginX),
                    ClampToInt32(static_cast<long double>(o.GridOffsetY) + o.OriginY)};
  const TPoint b = panelDoc_.DocToScreen(base.x, base.y);
  const int m = o.MinGridPixels;
  // Measures the minimum distance in µm by going m pixels right and up from the base node;
  // document y grows upwards, hence the minus. At 350 µm per pixel, m = 10 gives 3500, and a
  // spacing of 1000 becomes a step of 4000.
  const TPoint q = panelDoc_.ScreenToDoc(b.x + m, b.y - m);
  const double stepX = GridStep(o.GridX, static_cast<double>(q.x) - base.x, scale);
  const double stepY = GridStep(o.GridY, static_cast<double>(q.y) - base.y, scale);
  // Distances stay fractional and only the final positions are rounded. At 4000 / 350 = 11.43
  // pixels, column 100 lies 1143 pixels from the base; a rounded distance of 11 would put it at
  // 1100.
  const double columnDistance = stepX / scale;
  const double rowDistance = stepY / scale;

  // Only the nodes of the visible area, in paint-box pixels: columns b.x + k C, rows b.y - k R.
  const int w = image.width();
  const int h = image.height();
  const double left = offset.x(), top = offset.y();
  // Indices count from the base node and are negative to its left. One extra pixel at each side
  // lets the arms of a cross just outside reach in. With left 300, b.x 20, width 800 and distance
  // 11.43, they run from 25 to 94.
  const auto k0 = static_cast<long long>(std::ceil((left - 1 - b.x) / columnDistance));
  const auto k1 = static_cast<long long>(std::floor((left + w + 1 - b.x) / columnDistance));
  std::vector<int> columns;
  for (long long k = k0; k <= k1; ++k) columns.push_back(RoundHalfAway(b.x + k * columnDistance - left));

  if (rowDistance > 1000) {
    // Far apart: silver lines, a row's line with the columns' lines down to the next row.
    const int length = RoundHalfAway(rowDistance);
    // Row indices grow upwards, so the lower edge gives the first and the upper edge the last. The
    // range goes one row distance beyond the top, because the column lines of a row above the view
    // hang down into it.
    const auto r0 = static_cast<long long>(std::ceil((b.y - (top + h + 1)) / rowDistance));
    const auto r1 = static_cast<long long>(std::floor((b.y - (top - rowDistance - 1)) / rowDistance));
    for (long long r = r0; r <= r1; ++r) {
      const int row = RoundHalfAway(b.y - r * rowDistance - top);
      for (int x = 0; x < w; ++x) XorPixel(image, x, row, kGridSilver);
      // Starts below the row's line: XOR-ing the crossing pixel a second time would make it
      // vanish.
      for (int column : columns)
        for (int y = std::max(row + 1, 0); y < std::min(row + length, h); ++y) XorPixel(image, column, y, kGridSilver);
    }
    return;
  }
  // Above 25 pixels each node is a cross of five pixels; in a closer grid it is a single dot.
  const bool crosses = rowDistance > 25;
  const auto r0 = static_cast<long long>(std::ceil((b.y - (top + h + 1)) / rowDistance));
  const auto r1 = static_cast<long long>(std::floor((b.y - (top - 1)) / rowDistance));
  for (long long r = r0; r <= r1; ++r) {
    const int row = RoundHalfAway(b.y - r * rowDistance - top);
    for (int column : columns) {
      XorPixel(image, column, row, kGridYellow);
      if (!crosses) continue;
      XorPixel(image, column, row - 1, kGridYellow);
      XorPixel(image, column, row + 1, kGridYellow);
      XorPixel(image, column - 1, row, kGridYellow);
      XorPixel(image, column + 1, row, kGridYellow);
    }
  }
}

void TMDIChild::PaintOriginMarker(QImage& image, QPoint offset) {
  const TPoint o = panelDoc_.DocToScreen(options_.OriginX, options_.OriginY);
  const QPoint at = QPoint(o.x, o.y) - offset;
  // The different shifts put both centres, (10, 10) and (9, 9), on the origin's pixel. The OR has
  // to come first: where white and blue meet, white AND blue leaves blue.
  Combine(image, markerImage_, at - QPoint(10, 10), [](QRgb d, QRgb s) { return d | s; });
  Combine(image, markerMask_, at - QPoint(9, 9), [](QRgb d, QRgb s) { return d & s; });
}

void TMDIChild::PaintOverlays(QImage& image, QPoint offset) {
  QPainter p(&image);
  p.translate(-offset);
  p.setBrush(Qt::NoBrush);
  // This mode inverts the pixels under the pen, so the black of the pens below doesn't matter;
  // only their line style shows.
  p.setCompositionMode(QPainter::RasterOp_NotDestination);
  auto pixel = [this](TPoint d) {
    const TPoint s = panelDoc_.DocToScreen(d.x, d.y);
    return QPoint(s.x, s.y);
  };
  // Document y grows upwards and screen y downwards, so the corners arrive swapped and must be put
  // in order.
  auto box = [&](TPoint a, TPoint b) { return QRect(pixel(a), pixel(b)).normalized(); };

  // The selection frame, dashed.
  if (panelDoc_.GetSelectionCount() > 0) {
    p.setPen(QPen(Qt::black, 0, Qt::DashLine));
    p.drawRect(box(selMin_, selMax_));
  }
  // The outline of the selection being moved, dotted.
  if (moveArmed_ && dragging_) {
    // The selection's box isn't changed by the drag; the offset is added only for drawing, and the
    // dashed frame stays at the old place.
    p.setPen(QPen(Qt::black, 0, Qt::DotLine));
    p.drawRect(box({selMin_.x + moveDelta_.x, selMin_.y + moveDelta_.y},
                   {selMax_.x + moveDelta_.x, selMax_.y + moveDelta_.y}));
  }
  // The rubber band: solid for a new element, dotted for selecting and zooming.
  if (dragKind_ != 0 && dragging_) {
    p.setPen(QPen(Qt::black, 0, dragKind_ == 3 ? Qt::SolidLine : Qt::DotLine));
    if (dragShape_ == 1)
      p.drawLine(pixel(dragShapeStart_), pixel(dragPoint_));
    else if (dragShape_ == 3)
      p.drawEllipse(box(dragShapeStart_, dragPoint_));
    else
      p.drawRect(box(dragShapeStart_, dragPoint_));
  }
  // The crosshair through the mouse.
  if (options_.CrossCursors && crossShown_) {
    p.setPen(QPen(Qt::black, 0, Qt::SolidLine));
    // Starts at the scroll offset, since the painter is shifted to paint-box pixels, and so spans
    // just the visible area.
    p.drawLine(offset.x(), mousePixel_.y(), offset.x() + image.width(), mousePixel_.y());
    p.drawLine(mousePixel_.x(), offset.y(), mousePixel_.x(), offset.y() + image.height());
  }
  // The candidate of a running element choice, in red, one pixel beyond its extent.
  if (choiceActive_ && candidateIndex_ >= 0 && candidateIndex_ < static_cast<int>(panelDoc_.GetHitList().size())) {
    TElement* e = panelDoc_.GetHitList()[static_cast<size_t>(candidateIndex_)];
    const TPoint pos = e->GetPosition(), off = e->GetExtentOffset(), size = e->GetExtentSize();
    const TPoint low{pos.x - off.x, pos.y - off.y};
    // Red needs normal drawing, as inversion ignores the pen's colour. The mode isn't set back, so
    // an inverted overlay must be drawn before this.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QPen(Qt::red, 0, Qt::SolidLine));
    p.drawRect(box(low, {low.x + size.x, low.y + size.y}).adjusted(-1, -1, 1, 1));
  }
}

// ---------------------------------------------------------------------- zoom

void TMDIChild::ZoomAt(int px, int py, double factor) {
  // The point, and the origin below, must be converted before ApplyRanges changes the scale.
  // Afterwards the same document point is looked up at its new pixel and scrolled to the middle:
  // at x = 2400 in a client area of 800, the bar goes to 2000, or as near as its range allows.
  const TPoint p = panelDoc_.ScreenToDoc(px, py);
  const TPoint extent = panelDoc_.GetExtentSize();
  const double ratio = extent.y > 0 ? static_cast<double>(extent.x) / extent.y : 1.0;
  const TPoint origin = panelDoc_.DocToScreen(0, 0);
  const QSize client = ClientSize();
  ranges_ = ZoomRanges(ranges_, client.width(), client.height(), ratio, origin, factor);
  ApplyRanges();
  const TPoint centre = panelDoc_.DocToScreen(p.x, p.y);
  SetScrollPosition(QPoint(centre.x - client.width() / 2, centre.y - client.height() / 2));
  // Needed even if the scroll position came out the same, because RenderView doesn't notice a
  // changed scale.
  Repaint();
  UpdateCursor();
}

void TMDIChild::ZoomToRect(int x1, int y1, int x2, int y2) {
  const QSize client = ClientSize();
  const auto factor = ZoomFactorForRect(x1 - x2, y1 - y2, client.width(), client.height(), ranges_);
  // A rectangle without width and height is no zoom.
  if (!factor) return;
  // The corners may come in any order, as only their middle counts. Dividing by 2.0 keeps the
  // half: 101 and 204 give 152.5, rounded to 153.
  ZoomAt(RoundHalfAway((x1 + x2) / 2.0), RoundHalfAway((y1 + y2) / 2.0), *factor);
}
