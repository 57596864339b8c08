// Pricing a panel beside repainting it.
//
// The document window prices the panel after every edit (the price display) and repaints it;
// pricing must cost less than the repaint. Both run on the same panel of 10,000 elements
// (holes, countersunk and threaded holes, D-holes, cut-outs, planes, text engravings and
// groups of holes) with the shipped price list, cutter table, fonts and colours; the repaint
// draws the whole panel onto a window-
// sized image through the screen back-end, as the document view does.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "panel/Preis/PreisFraes.h"
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/elements/DHole.h"
#include "panel/elements/Group.h"
#include "panel/elements/Hole.h"
#include "panel/elements/Plane.h"
#include "panel/elements/RectHole.h"
#include "panel/elements/TextGravur.h"
#include "panel/files/Cutters.h"
#include "panel/files/PanelServices.h"
#include "panel/files/GravurColors.h"
#include "panel/shxfont/FontInfos.h"
#include "platform/qt/QtCanvas.h"

namespace {

constexpr int kWindowWidth = 1600;
constexpr int kWindowHeight = 1000;

// The shipped installation, installed for the whole run as the program does.
struct Setup {
  Setup() {
    GlobalOptions.ConfPath = QX_SHIPPED_DATA_DIR;
    GlobalOptions.FontPath = GlobalOptions.ConfPath / "Font" / "";
    milling = std::make_unique<TCutters>("Werkzeug.ini", false);
    fonts = std::make_unique<TFontInfos>();
    colours = std::make_unique<TGravurColors>();
    installFonts = std::make_unique<TInstallFontInfos>(fonts.get());
    installColours = std::make_unique<TInstallGravurColors>(colours.get());
    TDocumentServices services;
    services.CutterTable = [this](uint8_t kind) { return kind == 0 ? milling.get() : nullptr; };
    services.MakePriceCalculation = MakePriceCalculation;
    installServices = std::make_unique<TInstallDocumentServices>(services);
  }
  std::unique_ptr<TCutters> milling;
  std::unique_ptr<TFontInfos> fonts;
  std::unique_ptr<TGravurColors> colours;
  std::unique_ptr<TInstallFontInfos> installFonts;
  std::unique_ptr<TInstallGravurColors> installColours;
  std::unique_ptr<TInstallDocumentServices> installServices;
};

Setup& Installed() {
  static Setup setup;
  return setup;
}

// A 19-inch panel with `count` elements besides the outline, spread over its face.
void FillPanel(TPlatte& doc, int count) {
  auto* outline = new TBorder(&doc);
  outline->Width = 482600;
  outline->Height = 265900;
  outline->Thickness = 3000;
  outline->UpdateMaterial();
  doc.AppendElement(outline);
  doc.SetMachiningKind(0);
  for (int i = 0; i < count; ++i) {
    const TPoint at{5000 + (i * 37) % 470000, 5000 + (i * 53) % 255000};
    TElement* e = nullptr;
    switch (i % 9) {
      case 0:
      case 1: {
        auto* hole = new THole(&doc);
        hole->Diameter = 2000 + (i % 40) * 100;
        e = hole;
        break;
      }
      case 2: {
        auto* hole = new THole(&doc);
        hole->Diameter = 3000;
        hole->CountersinkKind = 1;
        e = hole;
        break;
      }
      case 3: {
        auto* hole = new THole(&doc);
        hole->Diameter = 4000;
        hole->ThreadKind = 1;
        e = hole;
        break;
      }
      case 4:
        e = new TDHole(&doc);
        break;
      case 5: {
        auto* cutout = new TRectHole(&doc);
        cutout->Width = 20000;
        cutout->Height = 10000;
        e = cutout;
        break;
      }
      case 6: {
        auto* plane = new TPlane(&doc);
        plane->Shape = TPlane::ShapeRectangleInRectangle;
        e = plane;
        break;
      }
      case 7: {
        auto* text = new TTextGravur(&doc);
        text->SetLines({"IN " + std::to_string(i % 100)});
        text->ColorNumber = i % 3;
        e = text;
        break;
      }
      default: {
        auto* group = new TGroup(&doc);
        for (int k = 0; k < 2; ++k) {
          auto* hole = new THole(&doc);
          hole->Position = {at.x + k * 5000, at.y};
          hole->Unit = UnitMillimetre;
          hole->Recalc();
          group->AddChild(hole);
        }
        group->Recalc();
        doc.AppendElement(group);
        continue;
      }
    }
    e->Position = at;
    e->Unit = UnitMillimetre;
    e->SelectCutter(doc.GetCutters());
    e->Recalc();
    doc.AppendElement(e);
  }
  doc.SetWindowSize(kWindowWidth, kWindowHeight);
}

// What the price display does after every edit: no quotation, no discount scale.
void BM_PricePanel(benchmark::State& state) {
  Installed();
  TPlatte doc;
  FillPanel(doc, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(doc.CalcPrice(false, false, nullptr, nullptr));
}
BENCHMARK(BM_PricePanel)->Arg(10000)->Unit(benchmark::kMillisecond);

// The price window: the whole quotation with the discount scale.
void BM_PriceQuotation(benchmark::State& state) {
  Installed();
  TPlatte doc;
  FillPanel(doc, static_cast<int>(state.range(0)));
  std::vector<std::string> lines;
  std::string scale;
  for (auto _ : state) {
    lines.clear();
    benchmark::DoNotOptimize(doc.CalcPrice(true, false, &lines, &scale));
  }
  state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_PriceQuotation)->Arg(10000)->Unit(benchmark::kMillisecond);

// A full repaint of the same panel in the document view.
void BM_RepaintPanel(benchmark::State& state) {
  Installed();
  TPlatte doc;
  FillPanel(doc, static_cast<int>(state.range(0)));
  QImage image(kWindowWidth, kWindowHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    image.fill(Qt::white);
    platform::QtCanvas canvas(&image);
    doc.Paint(&canvas, false, true, false);
  }
}
BENCHMARK(BM_RepaintPanel)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Painting needs the GUI library, not a screen.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
