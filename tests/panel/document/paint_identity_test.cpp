// Pictures of a panel with every element kind, painted offscreen through the screen
// back-end at several views, against fingerprints of the pictures the unchanged painting
// code made. Any changed pixel changes a fingerprint; a failure prints the new one.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "panel/document/Platte.h"
#include "panel/elements/DHole.h"
#include "panel/Hpglfile/HpglFiles.h"
#include "panel/elements/GravurItem.h"
#include "panel/elements/Group.h"
#include "panel/elements/HPGLGravur.h"
#include "panel/elements/Hole.h"
#include "panel/elements/Plane.h"
#include "panel/elements/RectHole.h"
#include "panel/elements/TextGravur.h"
#include "platform/qt/QtCanvas.h"
#include "tests/panel/Hpglfile/hpgl_support.h"
#include "tests/panel/elements/text/text_support.h"

namespace {

// 64-bit FNV-1a over the picture's pixels, row by row.
uint64_t Fingerprint(const QImage& image) {
  uint64_t hash = 1469598103934665603ULL;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = image.constScanLine(y);
    for (int i = 0; i < image.width() * 4; ++i) {
      hash ^= row[i];
      hash *= 1099511628211ULL;
    }
  }
  return hash;
}

class PaintIdentityTest : public texttest::TextTest {
 protected:
  // A panel of 160 mm x 80 mm with holes, a D-hole, cut-outs (one turned, one on the back
  // side), planes of two shapes, a group holding a hole and a cut-out, two texts, an HPGL
  // drawing engraved twice (once turned and larger) and engraved lines, rectangles and ellipses.
  void Build() {
    texttest::AddOutline(doc, 160000, 80000);
    for (int i = 0; i < 6; ++i) {
      auto* hole = new THole(&doc);
      hole->Diameter = 2000 + i * 1500;
      hole->SetPosition(12000 + i * 14000, 12000 + (i % 2) * 6000);
      hole->Recalc();
      doc.AppendElement(hole);
    }
    auto* dhole = new TDHole(&doc);
    dhole->SetPosition(110000, 15000);
    dhole->Recalc();
    doc.AppendElement(dhole);
    for (int i = 0; i < 3; ++i) {
      auto* cutout = new TRectHole(&doc);
      cutout->Width = 12000 + i * 4000;
      cutout->Height = 8000;
      cutout->CornerRadius = i * 2000;
      cutout->SetPosition(20000 + i * 30000, 40000);
      if (i == 1) cutout->SetAngle(30000);
      if (i == 2) cutout->Flags |= TElement::FlagBackSide;
      cutout->Recalc();
      doc.AppendElement(cutout);
    }
    for (uint8_t shape : {TPlane::ShapeCircle, TPlane::ShapeRectangle}) {
      auto* plane = new TPlane(&doc);
      plane->Shape = shape;
      plane->InnerWidth = 14000;
      plane->InnerHeight = 9000;
      plane->SetPosition(shape == TPlane::ShapeCircle ? 120000 : 145000, 40000);
      plane->Recalc();
      doc.AppendElement(plane);
    }
    auto* inner = new THole(&doc);
    inner->Diameter = 5000;
    inner->SetPosition(20000, 65000);
    inner->Recalc();
    auto* innerCutout = new TRectHole(&doc);
    innerCutout->Width = 10000;
    innerCutout->Height = 6000;
    innerCutout->SetPosition(35000, 65000);
    innerCutout->Recalc();
    doc.AppendElement(inner);
    doc.AppendElement(innerCutout);
    doc.SelectList({inner, innerCutout});
    ASSERT_TRUE(doc.GroupSelection());
    doc.ClearSelection();
    for (int i = 0; i < 2; ++i) {
      auto* text = new TTextGravur(&doc);
      text->SetLines({i == 0 ? "ABC" : "HI"});
      text->Height = 6000 + i * 4000;
      text->CutterDiameter = 300 + i * 400;
      text->SetPosition(70000 + i * 40000, 60000);
      if (i == 1) text->SetAngle(90000);
      text->Recalc();
      doc.AppendElement(text);
    }
  }

  // The drawing engraved at `position`, scaled in per mille and turned in 1/1000 degree.
  void Engrave(THPGLFile* file, int32_t scale, int32_t angle, TPoint position) {
    auto* drawing = new THPGLGravur(&doc);
    drawing->File = file;
    drawing->PenAssigns = file->PenAssigns;
    drawing->Scale = scale;
    drawing->SetAngle(angle);
    drawing->SetPosition(position.x, position.y);
    drawing->Recalc();
    doc.AppendElement(drawing);
  }

  void AddEngravings() {
    auto* store = dynamic_cast<THPGLFiles*>(doc.GetHpglStore());
    ASSERT_NE(store, nullptr);
    THPGLFile* file = store->Add(hpgltest::Plot(
        std::string(hpgltest::kMicrometres) +
            "SP1;PU100,200;PD5100,200,5100,3200,100,3200,100,200;SP2;PU4000,1000;PD6000,1000;"
            "PU5000,0;PD5000,1500;",
        "box"));
    for (int i = 0; i < 2; ++i) {
      Engrave(file, 1000 + i * 1500, i * 45000, {90000 + i * 30000, 70000 - i * 8000});
    }
    for (uint8_t kind : {TEngravingShape::ShapeLine, TEngravingShape::ShapeRectangle,
                         TEngravingShape::ShapeEllipse}) {
      auto* item = new TGravurItem(&doc);
      item->Kind = kind;
      item->Width = 12000;
      item->Height = 7000;
      item->LineWidth = kind == TEngravingShape::ShapeLine ? 1500 : 400;
      item->CornerRadius = kind == TEngravingShape::ShapeRectangle ? 2000 : 0;
      item->Fill = kind == TEngravingShape::ShapeEllipse;
      item->FillColor = 0;  // black, as the fingerprints were taken
      item->SetPosition(12000 + kind * 15000, 28000);
      if (kind == TEngravingShape::ShapeLine) item->SetAngle(20000);
      item->Recalc();
      doc.AppendElement(item);
    }
  }

  // A panel of engraved lines: an HPGL plot of long connected strokes in three pens (a spiral,
  // a zigzag with steps of one or two pixels at the fitted view, a star) engraved three times,
  // and lines of text with thin and thick cutters, one turned.
  void BuildEngravedLines() {
    texttest::AddOutline(doc, 160000, 80000);
    std::string plot(hpgltest::kMicrometres);
    plot += "SP1;PU20000,20000;PD";
    for (int i = 1; i <= 240; ++i) {
      const double a = i * 0.13;
      const double r = 600 + i * 75.0;
      plot += std::to_string(20000 + static_cast<int>(r * std::cos(a))) + "," +
              std::to_string(20000 + static_cast<int>(r * std::sin(a))) + (i < 240 ? "," : ";");
    }
    plot += "SP2;PU0,0;PD";
    for (int i = 1; i <= 120; ++i) {
      plot += std::to_string(i * 330) + "," + std::to_string((i % 2) * 500 + (i % 7) * 90) +
              (i < 120 ? "," : ";");
    }
    plot += "SP3;PU30000,5000;PD";
    for (int i = 1; i <= 11; ++i) {
      const double a = i * 2.5132741228718345;  // 144 degrees
      plot += std::to_string(30000 + static_cast<int>(5000 * std::sin(a))) + "," +
              std::to_string(10000 - static_cast<int>(5000 * std::cos(a))) + (i < 11 ? "," : ";");
    }
    auto* store = dynamic_cast<THPGLFiles*>(doc.GetHpglStore());
    ASSERT_NE(store, nullptr);
    THPGLFile* file = store->Add(hpgltest::Plot(plot, "lines"));
    for (int i = 0; i < 3; ++i) {
      Engrave(file, 800 + i * 400, i * 30000, {30000 + i * 50000, 30000 + (i % 2) * 15000});
    }
    const char* lines[] = {"ENGRAVED 0123456789", "Quick brown fox jumps", "WMAVXKZ"};
    for (int i = 0; i < 3; ++i) {
      auto* text = new TTextGravur(&doc);
      text->SetLines({lines[i]});
      text->Height = 3000 + i * 2500;
      text->CutterDiameter = i == 2 ? 1200 : 150 + i * 150;
      text->SetPosition(50000 + i * 20000, 12000 + i * 25000);
      if (i == 1) text->SetAngle(15000);
      text->Recalc();
      doc.AppendElement(text);
    }
  }

  uint64_t Picture(bool markers) {
    QImage image(500, 260, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      platform::QtCanvas canvas(&image);
      doc.Paint(&canvas, markers, true, false);
    }
    return Fingerprint(image);
  }

  TInstallDocumentServices services{
      {.MakeHpglStore = [] { return std::make_unique<THPGLFiles>(); }}};
  TPlatte doc;
};

TEST_F(PaintIdentityTest, PicturesStayPixelIdenticalAtEveryView) {
  Build();
  AddEngravings();
  struct View {
    const char* name;
    double zoom;      // against the fitted scale; 0 = fitted to the window
    int offsetX, offsetY;
    bool markers;
  };
  const View views[] = {
      {"fitted", 0, 0, 0, false},
      {"fitted with markers", 0, 0, 0, true},
      {"zoomed in on the middle", 3, -500, -260, false},
      {"zoomed in, panel cut at the left", 2.5, -150, 10, true},
      {"zoomed out", 0.4, 150, 80, false},
      {"far zoom on a hole", 12, -1300, -300, false},
  };
  std::vector<uint64_t> seen;
  for (const View& v : views) {
    doc.SetWindowSize(500, 260);
    if (v.zoom > 0) doc.SetFixedView(500, 260, doc.GetScale() / v.zoom, v.offsetX, v.offsetY);
    seen.push_back(Picture(v.markers));
  }
  const std::vector<uint64_t> expected = {
      0x4bdb96a2a477832bULL, 0x7d628e47411cd03dULL, 0x41132149f011fe3eULL,
      0x45fa481c810d13a6ULL, 0x6c757384021971a6ULL, 0x1ff8804a0d39617eULL,
  };
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i], expected[i]) << views[i].name << ": 0x" << std::hex << seen[i] << "ULL";
  }
}

TEST_F(PaintIdentityTest, EngravedLinesStayPixelIdenticalAtEveryZoom) {
  BuildEngravedLines();
  struct View {
    const char* name;
    double zoom;  // against the fitted scale; 0 = fitted to the window
    int offsetX, offsetY;
  };
  const View views[] = {
      {"fitted", 0, 0, 0},
      {"zoomed out", 0.5, 120, 60},
      {"zoomed in on the spiral", 3, -100, -300},
      {"zoomed in on the star", 4, -900, -500},
      {"far zoom on the star", 8, -1900, -1000},
  };
  std::vector<uint64_t> seen;
  for (const View& v : views) {
    doc.SetWindowSize(500, 260);
    if (v.zoom > 0) doc.SetFixedView(500, 260, doc.GetScale() / v.zoom, v.offsetX, v.offsetY);
    seen.push_back(Picture(false));
  }
  const std::vector<uint64_t> expected = {
      0x351a5c455c5a8b33ULL, 0xd4cdcca9de6fd1d3ULL, 0x661aa65d41c0d243ULL,
      0xb8cfd9b3114c5803ULL, 0x0d31d4c90f3f7d03ULL,
  };
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i], expected[i]) << views[i].name << ": 0x" << std::hex << seen[i] << "ULL";
  }
}

}  // namespace
