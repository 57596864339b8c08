// A panel with a text in the installation's default font, painted offscreen the way the
// document window paints it: ink where the letters' strokes are, none between them.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "panel/document/Platte.h"
#include "panel/elements/TextGravur.h"
#include "panel/files/GravurColors.h"
#include "panel/files/PanelServices.h"
#include "panel/shxfont/FontInfos.h"
#include "platform/qt/QtCanvas.h"
#include "text_support.h"

namespace {

const std::filesystem::path kData = QX_SHIPPED_DATA_DIR;
constexpr int32_t kRed = 204;  // the installation's "Rot", Windows RGB

// Whether a pixel of the 3 x 3 square around p has the colour.
bool InkedNear(const QImage& image, TPoint p, int32_t color) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int x = p.x + dx, y = p.y + dy;
      if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
      if (image.pixel(x, y) == platform::ColorFromRgb(color).rgb()) return true;
    }
  }
  return false;
}

// Distance in pixels from p to the segment a..b.
double Distance(TPoint p, TPoint a, TPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

class TextPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GlobalOptions.FontPath = kData / "Font" / "";
    GlobalOptions.ConfPath = kData / "";
    fonts_ = std::make_unique<TFontInfos>();
    fontsInstalled_.emplace(fonts_.get());
    colors_ = std::make_unique<TGravurColors>();
    colorsInstalled_.emplace(colors_.get());
  }

  FakeMessages messages_;
  std::unique_ptr<TFontInfos> fonts_;
  std::unique_ptr<TGravurColors> colors_;

 private:
  TScopedSettings settings_;
  std::optional<TInstallFontInfos> fontsInstalled_;
  std::optional<TInstallGravurColors> colorsInstalled_;
};

TEST_F(TextPaintTest, ATextInTheDefaultFontIsInkedWhereItsLettersAre) {
  ASSERT_NE(fonts_->GetDefaultFont(), nullptr);
  ASSERT_EQ(fonts_->GetDefaultFont()->FileName, "hsans.shx");

  // A panel of 100 mm x 50 mm in a window of 420 x 220 pixels: 250 µm per pixel. The text
  // is 16 mm high (64 pixels), centred on the panel, in red.
  TPlatte doc;
  texttest::AddOutline(doc, 100000, 50000);
  auto* text = new TTextGravur(&doc);
  EXPECT_EQ(text->FontName, fonts_->GetDefaultFont()->InternalName);
  text->SetLines({"HELO"});
  text->Height = 16000;
  text->CutterDiameter = 500;
  text->Alignment = TTextGravur::AlignCentre;
  text->FillColor = kRed;
  text->Position = {50000, 25000};
  text->Recalc();
  doc.AppendElement(text);
  doc.SetWindowSize(420, 220);
  ASSERT_DOUBLE_EQ(doc.GetScale(), 250.0);

  QImage image(420, 220, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    platform::QtCanvas canvas(&image);
    doc.Paint(&canvas, false, true, false);
  }
  EXPECT_TRUE(messages_.shown.empty());

  // The letters' strokes in pixels.
  texttest::StrokeArea strokes;
  text->Draw(&strokes, false);
  ASSERT_GT(strokes.Strokes.size(), 10u);
  std::vector<std::pair<TPoint, TPoint>> segments;
  for (const auto& s : strokes.Strokes)
    segments.push_back({doc.DocToScreen(s.from.x, s.from.y), doc.DocToScreen(s.to.x, s.to.y)});

  // Ink along every stroke.
  int probed = 0;
  for (const auto& [a, b] : segments) {
    for (double t : {0.0, 0.5, 1.0}) {
      const TPoint p{static_cast<int>(std::lround(a.x + t * (b.x - a.x))),
                     static_cast<int>(std::lround(a.y + t * (b.y - a.y)))};
      EXPECT_TRUE(InkedNear(image, p, kRed)) << p.x << "," << p.y;
      ++probed;
    }
  }
  EXPECT_GT(probed, 30);

  // No ink anywhere more than 4 pixels from a stroke (the stroke is 2 pixels wide); inside
  // the letters' box that leaves the gaps in and between them.
  const int left = text->Position.x - text->GetExtentOffset().x;
  const int fromX = doc.DocToScreen(left, 0).x;
  const int toX = doc.DocToScreen(left + text->GetExtentSize().x, 0).x;
  int clear = 0, inked = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const TPoint p{x, y};
      double nearest = 1e9;
      for (const auto& [a, b] : segments) nearest = std::min(nearest, Distance(p, a, b));
      const bool red = image.pixel(x, y) == platform::ColorFromRgb(kRed).rgb();
      if (red) ++inked;
      if (nearest > 4) {
        EXPECT_FALSE(red) << x << "," << y;
        if (x > fromX && x < toX) ++clear;
      }
    }
  }
  EXPECT_GT(inked, 200);
  EXPECT_GT(clear, 1000);  // there are gaps within the text's width
}

}  // namespace
