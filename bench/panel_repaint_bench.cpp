// Repainting a panel of holes through the screen back-end onto an image, against a bare
// QPainter drawing one primitive per element at the same places (an ellipse for a hole, a
// rectangle for the panel's outline), in the same iteration.
//
// "ratio_to_bare" is the document's repaint over the bare drawing. The zoomed case shows a
// window on about a tenth of the panel (a third of its width and height) and reports its
// time over the whole panel's ("ratio_to_whole"). "engine_ms" is the painting without a
// canvas (measuring and flattening only); "bare_zoomed_ms" the bare drawing in the zoomed
// window, where every visible hole covers nine times the pixels; "bare_polygons_ms" the bare
// drawing with a 24-cornered polygon per element instead of an ellipse.
//
// BM_RepaintMixed repaints the mixed panel of bench_documents.h (holes, countersunk holes,
// cut-outs and planes) and reports "ratio_to_replay": its time over replaying, on a fresh
// canvas of the same image, the canvas calls the repaint made (recorded once beforehand), so
// the engine's own share is what lies above 1; and "ratio_to_bare": its time over a bare
// QPainter drawing one primitive per element (an ellipse for a hole, a rectangle for the
// others) at the element's place and extent.
//
// BM_RepaintEngraved paints a panel of HPGL engravings (connected strokes of one pixel, 400
// segments per engraving) and reports "lines" (segments drawn) with its time, "engine_ms" (the
// painting without a canvas) and "bare_lines_ms": a bare QPainter drawing the same zigzags at
// the same places with one drawLine per segment.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "panel/document/Platte.h"
#include "bench/bench_documents.h"
#include "bench/thread_clock.h"
#include "panel/Hpglfile/HpglFiles.h"
#include "panel/elements/HPGLGravur.h"
#include "panel/files/PanelServices.h"
#include "platform/qt/QtCanvas.h"

namespace {

using bench::FillDocument;
using bench::FillMixedDocument;
using Clock = bench::ThreadClock;

constexpr int kWidth = 1600;
constexpr int kHeight = 500;


double Repaint(TPlatte& doc, QImage& image) {
  image.fill(Qt::white);
  const auto start = Clock::now();
  {
    platform::QtCanvas canvas(&image);
    doc.Paint(&canvas, false, true, false);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The engine's share: the same painting without a canvas measures and flattens every
// element but hands nothing to Qt.
double EngineOnly(TPlatte& doc) {
  const auto start = Clock::now();
  doc.Paint(nullptr, false, true, false);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// One primitive per element at its place and extent: an ellipse for a hole, a rectangle for
// anything else.
double BarePrimitives(TPlatte& doc, QImage& image) {
  image.fill(Qt::white);
  const auto start = Clock::now();
  {
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    const double scale = doc.GetScale();
    for (TElement* e = doc.GetFirstElement(); e; e = e->Next) {
      const TPoint p = doc.DocToScreen(e->GetPosition().x, e->GetPosition().y);
      const int w = static_cast<int>(e->GetExtentSize().x / scale);
      const int h = static_cast<int>(e->GetExtentSize().y / scale);
      if (e->Type == etHole) {
        painter.drawEllipse(p.x - w / 2, p.y - h / 2, w, h);
      } else {
        painter.drawRect(p.x - w / 2, p.y - h / 2, w, h);
      }
    }
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The bare drawing with what the canvas hands Qt for a hole: one outlined polygon per element,
// its circle cut into 24 corners.
double BarePolygons(TPlatte& doc, QImage& image) {
  image.fill(Qt::white);
  const auto start = Clock::now();
  {
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::white);
    QPolygon polygon(24);
    for (TElement* e = doc.GetFirstElement(); e; e = e->Next) {
      const TPoint p = doc.DocToScreen(e->GetPosition().x, e->GetPosition().y);
      const double r = e->GetExtentSize().x / doc.GetScale() / 2;
      for (int i = 0; i < 24; ++i) {
        const double a = i * 6.283185307179586 / 24;
        polygon[i] = QPoint(p.x + static_cast<int>(r * std::cos(a)), p.y + static_cast<int>(r * std::sin(a)));
      }
      painter.drawPolygon(polygon, Qt::OddEvenFill);
    }
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_Repaint(benchmark::State& state) {
  TPlatte doc;
  FillDocument(doc, static_cast<int>(state.range(0)));
  doc.SetWindowSize(kWidth, kHeight);
  const double wholeScale = doc.GetScale();
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  double repaint = 0, bare = 0, zoomed = 0, engine = 0, bareZoomed = 0, polygons = 0;
  for (auto _ : state) {
    doc.SetWindowSize(kWidth, kHeight);
    const double r = Repaint(doc, image);
    const double b = BarePrimitives(doc, image);
    engine += EngineOnly(doc);
    polygons += BarePolygons(doc, image);
    // A third of the width and height, from the middle of the panel.
    doc.SetFixedView(kWidth, kHeight, wholeScale / 3, -kWidth, -kHeight);
    const double z = Repaint(doc, image);
    bareZoomed += BarePrimitives(doc, image);
    repaint += r;
    bare += b;
    zoomed += z;
    state.SetIterationTime(r);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["bare_ms"] = bare / runs * 1e3;
  state.counters["zoomed_ms"] = zoomed / runs * 1e3;
  state.counters["engine_ms"] = engine / runs * 1e3;
  state.counters["bare_polygons_ms"] = polygons / runs * 1e3;
  state.counters["bare_zoomed_ms"] = bareZoomed / runs * 1e3;
  state.counters["ratio_to_bare"] = repaint / bare;
  state.counters["ratio_to_whole"] = zoomed / repaint;
}
BENCHMARK(BM_Repaint)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Records the calls made on a canvas, to play them again on another. Questions (sizes, text
// extents, resolution) are answered by the canvas given, which draws nothing meanwhile.
class TapeCanvas : public platform::Canvas {
 public:
  explicit TapeCanvas(platform::Canvas* device) : device_(device) {}

  const platform::CanvasPen& GetPen() const override { return pen_; }
  void SetPen(const platform::CanvasPen& pen) override {
    pen_ = pen;
    Record(kPen, pens_.size());
    pens_.push_back(pen);
  }
  const platform::CanvasBrush& GetBrush() const override { return brush_; }
  void SetBrush(const platform::CanvasBrush& brush) override {
    brush_ = brush;
    Record(kBrush, brushes_.size());
    brushes_.push_back(brush);
  }
  const platform::CanvasFont& GetFont() const override { return font_; }
  void SetFont(const platform::CanvasFont& font) override {
    font_ = font;
    Record(kFont, fonts_.size());
    fonts_.push_back(font);
  }
  void MoveTo(int x, int y) override {
    pos_ = {x, y};
    Record(kMoveTo, 0, {x, y});
  }
  void LineTo(int x, int y) override {
    pos_ = {x, y};
    Record(kLineTo, 0, {x, y});
  }
  platform::CanvasPoint GetPenPos() const override { return pos_; }
  void Polyline(std::span<const platform::CanvasPoint> points) override { Points(kPolyline, points); }
  void Polygon(std::span<const platform::CanvasPoint> points) override { Points(kPolygon, points); }
  void Rectangle(int x1, int y1, int x2, int y2) override { Record(kRectangle, 0, {x1, y1, x2, y2}); }
  void FillRect(int x1, int y1, int x2, int y2) override { Record(kFillRect, 0, {x1, y1, x2, y2}); }
  void Ellipse(int x1, int y1, int x2, int y2) override { Record(kEllipse, 0, {x1, y1, x2, y2}); }
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override {
    Record(kArc, 0, {x1, y1, x2, y2, x3, y3, x4, y4});
  }
  void StretchDraw(int x1, int y1, int x2, int y2, std::span<const uint8_t> metafile) override {
    Record(kStretchDraw, metafiles_.size(), {x1, y1, x2, y2});
    metafiles_.emplace_back(metafile.begin(), metafile.end());
  }
  void TextOut(int x, int y, std::string_view text) override {
    Record(kText, texts_.size(), {x, y});
    texts_.emplace_back(text);
  }
  platform::CanvasSize TextExtent(std::string_view text) const override {
    return device_->TextExtent(text);
  }
  platform::CanvasSize GetSize() const override { return device_->GetSize(); }
  int GetPixelsPerInchX() const override { return device_->GetPixelsPerInchX(); }
  int GetPixelsPerInchY() const override { return device_->GetPixelsPerInchY(); }

  std::size_t CallCount() const { return calls_.size(); }

  void Replay(platform::Canvas& c) const {
    for (const Call& k : calls_) {
      const int* a = k.Args;
      switch (k.What) {
        case kPen: c.SetPen(pens_[k.Index]); break;
        case kBrush: c.SetBrush(brushes_[k.Index]); break;
        case kFont: c.SetFont(fonts_[k.Index]); break;
        case kMoveTo: c.MoveTo(a[0], a[1]); break;
        case kLineTo: c.LineTo(a[0], a[1]); break;
        case kPolyline: c.Polyline(std::span(points_).subspan(k.Index, k.Count)); break;
        case kPolygon: c.Polygon(std::span(points_).subspan(k.Index, k.Count)); break;
        case kRectangle: c.Rectangle(a[0], a[1], a[2], a[3]); break;
        case kFillRect: c.FillRect(a[0], a[1], a[2], a[3]); break;
        case kEllipse: c.Ellipse(a[0], a[1], a[2], a[3]); break;
        case kArc: c.Arc(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); break;
        case kStretchDraw: c.StretchDraw(a[0], a[1], a[2], a[3], metafiles_[k.Index]); break;
        case kText: c.TextOut(a[0], a[1], texts_[k.Index]); break;
      }
    }
  }

 private:
  enum Kind : uint8_t {
    kPen, kBrush, kFont, kMoveTo, kLineTo, kPolyline, kPolygon, kRectangle, kFillRect,
    kEllipse, kArc, kStretchDraw, kText,
  };
  struct Call {
    Kind What;
    std::size_t Index;
    std::size_t Count;
    int Args[8];
  };

  void Record(Kind kind, std::size_t index, std::initializer_list<int> args = {}, std::size_t count = 0) {
    Call call{kind, index, count, {}};
    std::copy(args.begin(), args.end(), call.Args);
    calls_.push_back(call);
  }
  void Points(Kind kind, std::span<const platform::CanvasPoint> points) {
    Record(kind, points_.size(), {}, points.size());
    points_.insert(points_.end(), points.begin(), points.end());
  }

  platform::Canvas* device_;
  platform::CanvasPen pen_;
  platform::CanvasBrush brush_;
  platform::CanvasFont font_;
  platform::CanvasPoint pos_;
  std::vector<Call> calls_;
  std::vector<platform::CanvasPoint> points_;
  std::vector<platform::CanvasPen> pens_;
  std::vector<platform::CanvasBrush> brushes_;
  std::vector<platform::CanvasFont> fonts_;
  std::vector<std::vector<uint8_t>> metafiles_;
  std::vector<std::string> texts_;
};

double Replay(const TapeCanvas& tape, QImage& image) {
  image.fill(Qt::white);
  const auto start = Clock::now();
  {
    platform::QtCanvas canvas(&image);
    tape.Replay(canvas);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_RepaintMixed(benchmark::State& state) {
  TPlatte doc;
  FillMixedDocument(doc, static_cast<int>(state.range(0)));
  doc.SetWindowSize(kWidth, kHeight);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  // The recording asks its questions of a canvas on an image of its own.
  QImage probe(kWidth, kHeight, QImage::Format_RGB32);
  platform::QtCanvas device(&probe);
  TapeCanvas tape(&device);
  doc.Paint(&tape, false, true, false);
  double repaint = 0, replay = 0, bare = 0;
  for (auto _ : state) {
    const double r = Repaint(doc, image);
    replay += Replay(tape, image);
    bare += BarePrimitives(doc, image);
    repaint += r;
    state.SetIterationTime(r);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["canvas_calls"] = static_cast<double>(tape.CallCount());
  state.counters["replay_ms"] = replay / runs * 1e3;
  state.counters["bare_ms"] = bare / runs * 1e3;
  state.counters["ratio_to_replay"] = repaint / replay;
  state.counters["ratio_to_bare"] = repaint / bare;
}
BENCHMARK(BM_RepaintMixed)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// A plot in micrometres: a zigzag of 400 strokes, 20 mm long, drawn with pen 1.
std::string ZigzagPlot() {
  std::string plot = "IP0,0,4,4;SC0,100,0,100;SP1;PU0,0;PD";
  for (int i = 1; i <= 400; ++i) {
    plot += std::to_string(i * 50) + "," + std::to_string((i % 2) * 600 + (i % 5) * 40) +
            (i < 400 ? "," : ";");
  }
  return plot;
}

void BM_RepaintEngraved(benchmark::State& state) {
  TInstallDocumentServices services{
      {.MakeHpglStore = [] { return std::make_unique<THPGLFiles>(); }}};
  TPlatte doc;
  FillDocument(doc, 0);
  auto* store = dynamic_cast<THPGLFiles*>(doc.GetHpglStore());
  const std::string text = ZigzagPlot();
  THPGLFile* file = store->Add(std::make_unique<THPGLFile>("zigzag.plt", text.data(), text.size()));
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    auto* drawing = new THPGLGravur(&doc);
    drawing->File = file;
    drawing->PenAssigns = file->PenAssigns;
    drawing->SetPosition(12000 + (i % 20) * 23000, 6000 + (i / 20) * 2000 % 120000);
    drawing->Recalc();
    doc.AppendElement(drawing);
  }
  doc.SetWindowSize(kWidth, kHeight);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  // The zigzags' corners in pixels, for the bare drawing.
  std::vector<QPoint> corners;
  for (TElement* e = doc.GetFirstElement(); e; e = e->Next) {
    if (e->Type != etHPGLGravur) continue;
    for (int i = 0; i <= 400; ++i) {
      const TPoint p = doc.DocToScreen(e->GetPosition().x + i * 50,
                                       e->GetPosition().y + (i % 2) * 600 + (i % 5) * 40);
      corners.emplace_back(p.x, p.y);
    }
  }
  double engine = 0, bare = 0;
  for (auto _ : state) {
    state.SetIterationTime(Repaint(doc, image));
    engine += EngineOnly(doc);
    image.fill(Qt::white);
    const auto start = Clock::now();
    {
      QPainter painter(&image);
      painter.setPen(QPen(Qt::black, 0));
      for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
        if ((i + 1) % 401 != 0) painter.drawLine(corners[i], corners[i + 1]);
      }
    }
    bare += std::chrono::duration<double>(Clock::now() - start).count();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["lines"] = 400.0 * count;
  state.counters["engine_ms"] = engine / runs * 1e3;
  state.counters["bare_lines_ms"] = bare / runs * 1e3;
}
BENCHMARK(BM_RepaintEngraved)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
