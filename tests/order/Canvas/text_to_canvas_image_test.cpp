// The markup renderer on a real device: an image painted offscreen through the QPainter
// canvas gets ink inside the boxes the renderer reports, and nowhere else.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include "order/Canvas/TextToCanvas.h"
#include "platform/qt/QtCanvas.h"
#include "tests/support/recording_canvas.h"

namespace {

bool IsInk(QRgb pixel) { return pixel != qRgb(255, 255, 255); }

TEST(MarkupOnImage, InkLiesWhereTheRendererDrew) {
  MarkupShared() = TMarkupShared{};
  QImage image(460, 220, QImage::Format_RGB32);
  image.fill(Qt::white);
  TStringList values{"001Name=Meier"};
  std::vector<qxtest::RecordingCanvas::Text> texts;
  {
    platform::QtCanvas device(&image);
    qxtest::RecordingCanvas canvas(&device);
    TextToCanvas text(&canvas);
    text.Width = 460;
    text.KeyPrefix = "001";
    text.SetValueList(&values);
    text.DrawLines({"x=><Size=10>Kunde: <Bold=1><IGet=Name><Bold=0>",
                    "x=>Zweite Zeile\\pnach dem Umbruch",
                    "x=><Vorschub=2><SpaltenEin=3>", "x=>links",
                    "x=><Spalte=3>", "x=>rechts"});
    texts = canvas.Texts;
  }
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_GT(texts[1].x, texts[0].x);
  EXPECT_GT(texts[2].y, texts[1].y) << "the second line is lower";
  EXPECT_EQ(texts[5].x, 302) << "the third column";

  // Every text has ink in its box...
  for (const auto& t : texts) {
    SCOPED_TRACE(t.text);
    bool inked = false;
    for (int y = t.y; y < t.y + t.extent.cy && !inked; ++y)
      for (int x = t.x; x < t.x + t.extent.cx && !inked; ++x) inked = IsInk(image.pixel(x, y));
    EXPECT_TRUE(inked);
  }
  // ...and there is no ink outside the boxes (one pixel of slack for overhanging glyphs).
  int stray = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (!IsInk(image.pixel(x, y))) continue;
      bool inside = false;
      for (const auto& t : texts) {
        inside = x >= t.x - 1 && x <= t.x + t.extent.cx && y >= t.y - 1 && y <= t.y + t.extent.cy;
        if (inside) break;
      }
      if (!inside) ++stray;
    }
  }
  EXPECT_EQ(stray, 0);
  MarkupShared() = TMarkupShared{};
}

}  // namespace

int main(int argc, char** argv) {
  // Also when the test list is read, which runs without the tests' environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // fonts need the application object
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
