// Painting a document through the screen back-end onto an image, and the QPainter canvas.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include "backend_elements.h"
#include "panel/Grafik/DrawAreaScreen.h"
#include "panel/document/Platte.h"
#include "platform/qt/QtCanvas.h"

namespace {

using backendtest::kBlue;
using backendtest::kRed;

QImage WhiteImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

bool IsWhite(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(255, 255, 255); }

// Any pixel of the 3 x 3 square around (x, y) in `color` (Windows RGB), or any non-white one
// when color is -1.
bool InkedNear(const QImage& image, TPoint p, int32_t color = -1) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int x = p.x + dx, y = p.y + dy;
      if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
      const QRgb pixel = image.pixel(x, y);
      if (color == -1 ? pixel != qRgb(255, 255, 255)
                      : pixel == platform::ColorFromRgb(color).rgb()) {
        return true;
      }
    }
  }
  return false;
}

// Records the material depth it was drawn with.
class DepthProbe : public backendtest::Outline {
 public:
  using Outline::Outline;
  void Draw(TDrawArea* area, bool full) override {
    SeenDepth = area->Depth;
    Outline::Draw(area, full);
  }
  int SeenDepth = 0;
};

class PaintTest : public ::testing::Test {
 protected:
  PaintTest() {
    // A panel of 100 mm x 50 mm in a window of 420 x 220 pixels: 250 µm per pixel, the
    // panel from pixel (10, 10) to (410, 210).
    outline = new DepthProbe({100000, 50000}, 2500);
    doc.AppendElement(outline);
    doc.AppendElement(new backendtest::Hole({20000, 25000}, 5000, kRed));
    doc.AppendElement(new backendtest::Stroke({60000, 25000}, {30000, 0}, 2000, 3000, kBlue));
    doc.SetWindowSize(420, 220);
  }

  TPlatte doc;
  DepthProbe* outline;
};

TEST_F(PaintTest, DocumentIsPaintedWhereItsElementsAre) {
  ASSERT_DOUBLE_EQ(doc.GetScale(), 250.0);
  QImage image = WhiteImage(420, 220);
  {
    platform::QtCanvas canvas(&image);
    doc.Paint(&canvas, false, true, false);
  }
  EXPECT_EQ(outline->SeenDepth, 2500);

  // The outline: its four edges are inked, the window around the panel is not.
  EXPECT_TRUE(InkedNear(image, doc.DocToScreen(50000, 0), backendtest::kBlack));
  EXPECT_TRUE(InkedNear(image, doc.DocToScreen(50000, 50000), backendtest::kBlack));
  EXPECT_TRUE(InkedNear(image, doc.DocToScreen(0, 25000), backendtest::kBlack));
  EXPECT_TRUE(InkedNear(image, doc.DocToScreen(100000, 25000), backendtest::kBlack));
  EXPECT_TRUE(IsWhite(image, 3, 3));
  EXPECT_TRUE(IsWhite(image, 415, 110));
  EXPECT_TRUE(IsWhite(image, 210, 216));

  // The hole is a filled red disc of 5 mm radius (20 pixels).
  const TPoint centre = doc.DocToScreen(20000, 25000);
  EXPECT_EQ(image.pixel(centre.x, centre.y), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(centre.x + 15, centre.y), qRgb(255, 0, 0));
  EXPECT_TRUE(IsWhite(image, centre.x + 25, centre.y));
  EXPECT_TRUE(IsWhite(image, centre.x + 15, centre.y + 15));  // outside the disc, inside its box

  // The engraved line: blue along it with its 2 mm width (8 pixels), white 3 mm beside it.
  const TPoint middle = doc.DocToScreen(75000, 25000);
  EXPECT_EQ(image.pixel(middle.x, middle.y), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(middle.x, middle.y + 3), qRgb(0, 0, 255));
  EXPECT_TRUE(IsWhite(image, middle.x, middle.y + 12));
  EXPECT_TRUE(IsWhite(image, doc.DocToScreen(94000, 25000).x, middle.y));

  // Inside the panel, away from the elements, nothing.
  const TPoint empty = doc.DocToScreen(45000, 40000);
  EXPECT_TRUE(IsWhite(image, empty.x, empty.y));
}

TEST_F(PaintTest, BackSideElementThatCannotBeMirroredGetsARedBaseBrush) {
  // An outline drawn with the base brush only: a closed contour after Reset.
  class Filled : public TElement {
   public:
    Filled() : TElement(etRectHole, nullptr) { Recalc(); }
    void Draw(TDrawArea* area, bool) override {
      area->Reset();
      area->SetLineWidth(0);
      area->BeginContour();
      area->MoveTo(30000, 5000);
      area->LineTo(40000, 5000);
      area->LineTo(40000, 15000);
      area->LineTo(30000, 15000);
      area->EndContour();
    }
    bool CanMirror() override { return false; }
  };
  auto* element = new Filled;
  element->Flags |= TElement::FlagBackSide;
  doc.AppendElement(element);
  doc.SetWindowSize(420, 220);

  QImage image = WhiteImage(420, 220);
  {
    platform::QtCanvas canvas(&image);
    doc.Paint(&canvas, false, true, false);
  }
  const TPoint inside = doc.DocToScreen(35000, 10000);
  EXPECT_EQ(image.pixel(inside.x, inside.y), qRgb(255, 0, 0));
}

TEST_F(PaintTest, WithoutCanvasNothingIsPaintedAndNothingBreaks) {
  doc.Paint(nullptr, true, true, false);
  EXPECT_EQ(outline->SeenDepth, 2500);
}

TEST(QtCanvas, ColoursAreWindowsRgb) {
  EXPECT_EQ(platform::ColorFromRgb(0x0000FF), QColor(255, 0, 0));
  EXPECT_EQ(platform::ColorFromRgb(0x00FF0000), QColor(0, 0, 255));
  EXPECT_EQ(platform::ColorFromRgb(0x7F123456), QColor(0x56, 0x34, 0x12));  // high byte ignored
  EXPECT_EQ(platform::RgbFromColor(QColor(0x56, 0x34, 0x12)), 0x123456);
}

TEST(QtCanvas, ShapesAndTextInk) {
  // Fonts need the application object; drawing lines and shapes does not.
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  QImage image = WhiteImage(200, 100);
  platform::CanvasSize shortText, longText;
  {
    platform::QtCanvas canvas(&image);
    EXPECT_EQ(canvas.GetSize(), (platform::CanvasSize{200, 100}));
    EXPECT_GT(canvas.GetPixelsPerInchX(), 0);

    canvas.SetPen({kBlue, 3, platform::psSolid});
    canvas.MoveTo(10, 10);
    canvas.LineTo(60, 10);
    EXPECT_EQ(canvas.GetPenPos(), (platform::CanvasPoint{60, 10}));

    canvas.SetPen({0, 1, platform::psSolid});
    canvas.SetBrush({kRed, platform::bsSolid});
    canvas.Ellipse(100, 10, 140, 50);
    canvas.SetBrush({0, platform::bsClear});
    canvas.Rectangle(150, 10, 190, 50);
    canvas.Arc(10, 40, 50, 80, 50, 60, 10, 60);  // upper half, counter-clockwise

    platform::CanvasFont font;
    font.PixelHeight = 14;
    canvas.SetFont(font);
    shortText = canvas.TextExtent("Ab");
    longText = canvas.TextExtent("Abcdef \xC4\xD6");  // Windows-1252 umlauts
    canvas.TextOut(60, 70, "Text");
  }
  EXPECT_EQ(image.pixel(35, 10), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(35, 11), qRgb(0, 0, 255));  // 3 pixels wide
  EXPECT_TRUE(IsWhite(image, 35, 14));
  EXPECT_EQ(image.pixel(120, 30), qRgb(255, 0, 0));  // filled ellipse
  EXPECT_TRUE(IsWhite(image, 170, 30));              // clear brush: only the frame
  EXPECT_FALSE(IsWhite(image, 150, 30));
  EXPECT_TRUE(InkedNear(image, {30, 40}));   // top of the arc
  EXPECT_TRUE(IsWhite(image, 30, 79));       // its lower half is not drawn
  EXPECT_GT(shortText.cx, 0);
  EXPECT_GT(shortText.cy, 0);
  EXPECT_GT(longText.cx, shortText.cx);
  bool inked = false;
  for (int y = 70; y < 70 + shortText.cy && !inked; ++y) {
    for (int x = 60; x < 100 && !inked; ++x) inked = !IsWhite(image, x, y);
  }
  EXPECT_TRUE(inked);
}

}  // namespace
