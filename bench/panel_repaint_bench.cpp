// Repainting a panel of holes through the screen back-end onto an image, against a bare
// QPainter drawing one ellipse per element at the same places, in the same iteration.
//
// "ratio_to_bare" is the document's repaint over the bare drawing. The zoomed case shows a
// window on about a tenth of the panel (a third of its width and height) and reports its
// time over the whole panel's ("ratio_to_whole"). "engine_ms" is the painting without a
// canvas (measuring and flattening only); "bare_zoomed_ms" the bare drawing in the zoomed
// window, where every visible hole covers nine times the pixels; "bare_polygons_ms" the bare
// drawing with a 24-cornered polygon per element instead of an ellipse.
//
// BM_RepaintEngraved paints a panel of HPGL engravings (connected strokes of one pixel, 400
// segments per engraving) and reports "lines" (segments drawn) with its time, "engine_ms" (the
// painting without a canvas) and "bare_lines_ms": a bare QPainter drawing the same zigzags at
// the same places with one drawLine per segment.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "panel/document/Platte.h"
#include "bench/bench_documents.h"
#include "panel/Hpglfile/HpglFiles.h"
#include "panel/elements/HPGLGravur.h"
#include "panel/files/PanelServices.h"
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
