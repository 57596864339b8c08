// Repainting a panel of holes through the screen back-end onto an image, against a bare
// QPainter drawing one ellipse per element at the same places, in the same iteration.
//
// "ratio_to_bare" is the document's repaint over the bare drawing. The zoomed case shows a
// window on about a tenth of the panel (a third of its width and height) and reports its
// time over the whole panel's ("ratio_to_whole"). "engine_ms" is the painting without a
// canvas (measuring and flattening only); "bare_zoomed_ms" the bare drawing in the zoomed
// window, where every visible hole covers nine times the pixels; "bare_polygons_ms" the bare
// drawing with a 24-cornered polygon per element instead of an ellipse.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <chrono>
#include <cmath>

#include "panel/document/Platte.h"
#include "bench/bench_documents.h"
#include "platform/qt/QtCanvas.h"

namespace {

using bench::FillDocument;
using Clock = std::chrono::steady_clock;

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

double BareDrawing(TPlatte& doc, QImage& image) {
  image.fill(Qt::white);
  const auto start = Clock::now();
  {
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    for (TElement* e = doc.GetFirstElement(); e; e = e->Next) {
      const TPoint p = doc.DocToScreen(e->GetPosition().x, e->GetPosition().y);
      const int r = static_cast<int>(e->GetExtentSize().x / doc.GetScale() / 2);
      painter.drawEllipse(p.x - r, p.y - r, 2 * r, 2 * r);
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
    const double b = BareDrawing(doc, image);
    engine += EngineOnly(doc);
    polygons += BarePolygons(doc, image);
    // A third of the width and height, from the middle of the panel.
    doc.SetFixedView(kWidth, kHeight, wholeScale / 3, -kWidth, -kHeight);
    const double z = Repaint(doc, image);
    bareZoomed += BareDrawing(doc, image);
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

}  // namespace
