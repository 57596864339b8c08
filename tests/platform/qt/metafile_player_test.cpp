// The metafile player, through the QPainter canvas onto images: window mapping, objects,
// shapes, clipping to the target box, and records it skips.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "platform/core/metafile.h"
#include "platform/qt/QtCanvas.h"
#include "tools/libgen/MetafileWriter.h"

namespace {

namespace wmf = platform::wmf;
using libgen::MetafileWriter;

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kWhite = 0xFFFFFF;

std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

class PlayerTest : public ::testing::Test {
 protected:
  PlayerTest() : image(200, 120, QImage::Format_RGB32) { image.fill(Qt::white); }

  // Plays `picture` into the box (x1, y1)-(x2, y2), right and bottom edges outside. The
  // default box puts a window of 100 x 100 on whole pixels: x from 20 to 120, y in half
  // steps from 10 to 60.
  void Play(const std::string& picture, int x1 = 20, int y1 = 10, int x2 = 121, int y2 = 61) {
    platform::QtCanvas canvas(&image);
    canvas.StretchDraw(x1, y1, x2, y2, Bytes(picture));
  }

  QRgb At(int x, int y) const { return image.pixel(x, y); }
  bool White(int x, int y) const { return At(x, y) == qRgb(255, 255, 255); }
  bool Red(int x, int y) const { return At(x, y) == qRgb(255, 0, 0); }
  bool Black(int x, int y) const { return At(x, y) == qRgb(0, 0, 0); }

  // Any non-white pixel outside the box (x1, y1)-(x2, y2).
  bool InkOutside(int x1, int y1, int x2, int y2) const {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((x < x1 || x >= x2 || y < y1 || y >= y2) && !White(x, y)) return true;
    return false;
  }

  QImage image;
};

// A red filled rectangle without outline over the window's (x0, y0)-(x1, y1).
void RedBlock(MetafileWriter& w, int x0, int y0, int x1, int y1) {
  w.Pen(wmf::PenNull, kBlack);
  w.Brush(wmf::BrushSolid, kRed);
  w.Add(wmf::SelectObject, {0});
  w.Add(wmf::SelectObject, {1});
  w.Add(wmf::Polygon, {4, x0, y0, x1, y0, x1, y1, x0, y1});
}

TEST_F(PlayerTest, WindowOriginAndExtentMapOntoTheBox) {
  // Window (100, 200) + (1000, 500) onto the box: 10 window units per pixel; the window's
  // right half is red.
  MetafileWriter w;
  w.Add(wmf::SetWindowOrg, {200, 100});
  w.Add(wmf::SetWindowExt, {500, 1000});
  RedBlock(w, 600, 200, 1100, 700);
  Play(w.Finish(0, 0, 10, 10, 1000, 2));
  EXPECT_TRUE(Red(75, 12));
  EXPECT_TRUE(Red(118, 58));
  EXPECT_TRUE(White(65, 30));
  EXPECT_TRUE(White(22, 30));
  EXPECT_FALSE(InkOutside(20, 10, 121, 61));
}

TEST_F(PlayerTest, WithoutWindowRecordsThePlaceableBoxIsTheWindow) {
  MetafileWriter w;
  RedBlock(w, -50, -50, 0, 0);  // the top-left quarter of the box (-50, -50)-(50, 50)
  Play(w.Finish(-50, -50, 50, 50, 1000, 2));
  EXPECT_TRUE(Red(25, 15));
  EXPECT_TRUE(White(110, 50));
  EXPECT_TRUE(White(30, 50));
}

TEST_F(PlayerTest, AWindowWithoutExtentDrawsNothing) {
  for (int extent : {0, 1}) {
    SCOPED_TRACE(extent);
    image.fill(Qt::white);
    MetafileWriter w;
    w.Add(wmf::SetWindowExt, {extent == 0 ? 0 : 100, 0});  // width 0
    RedBlock(w, 0, 0, 100, 100);
    Play(w.Finish(0, 0, 100, 100, 1000, 2));
    EXPECT_FALSE(InkOutside(0, 0, 0, 0));
  }
  // Nor does an empty box or bytes that are no placeable metafile.
  MetafileWriter w;
  RedBlock(w, 0, 0, 100, 100);
  const std::string picture = w.Finish(0, 0, 100, 100, 1000, 2);
  Play(picture, 20, 10, 20, 60);
  Play(picture.substr(1));
  Play(std::string());
  EXPECT_FALSE(InkOutside(0, 0, 0, 0));
}

TEST_F(PlayerTest, NothingIsDrawnOutsideTheBox) {
  MetafileWriter w;
  w.Add(wmf::SetWindowExt, {100, 100});
  RedBlock(w, -500, -500, 600, 600);
  w.Add(wmf::Ellipse, {900, 900, -900, -900});
  Play(w.Finish(0, 0, 100, 100, 1000, 2));
  EXPECT_TRUE(Red(20, 10));
  EXPECT_TRUE(Red(120, 60));
  EXPECT_FALSE(InkOutside(20, 10, 121, 61));
}

TEST_F(PlayerTest, PensAndBrushesComeFromTheSelectedObjects) {
  MetafileWriter w;
  w.Add(wmf::SetWindowExt, {100, 100});
  w.Pen(wmf::PenSolid, kBlack);     // 0
  w.Brush(wmf::BrushNull, kWhite);  // 1
  w.Brush(wmf::BrushSolid, kRed);   // 2
  w.Add(wmf::SelectObject, {0});
  w.Add(wmf::SelectObject, {1});
  // Left: outline only.
  w.Add(wmf::Polygon, {4, 10, 10, 40, 10, 40, 90, 10, 90});
  // Right: red fill with the black outline.
  w.Add(wmf::SelectObject, {2});
  w.Add(wmf::Polygon, {4, 60, 10, 90, 10, 90, 90, 60, 90});
  Play(w.Finish(0, 0, 100, 100, 1000, 3));
  EXPECT_TRUE(White(45, 35));
  EXPECT_TRUE(Black(30, 35));  // the left edge
  EXPECT_TRUE(Red(95, 35));
  EXPECT_TRUE(Black(80, 35));
}

TEST_F(PlayerTest, DeletedAndUnknownObjectsAreNotSelected) {
  MetafileWriter w;
  w.Add(wmf::SetWindowExt, {100, 100});
  w.Brush(wmf::BrushSolid, kRed);  // 0
  w.Pen(wmf::PenNull, kBlack);     // 1
  w.Add(wmf::SelectObject, {1});
  w.Add(wmf::DeleteObject, {0});
  w.Add(wmf::SelectObject, {0});     // deleted: the white brush stays
  w.Add(wmf::SelectObject, {7});     // beyond the table
  w.Brush(wmf::BrushSolid, kBlack);  // takes slot 0 again
  w.Brush(wmf::BrushSolid, kRed);    // the table of two is full: lost
  w.Add(wmf::Polygon, {4, 0, 0, 50, 0, 50, 100, 0, 100});
  w.Add(wmf::SelectObject, {0});
  w.Add(wmf::Polygon, {4, 50, 0, 100, 0, 100, 100, 50, 100});
  Play(w.Finish(0, 0, 100, 100, 1000, 2));
  EXPECT_TRUE(White(40, 30));
  EXPECT_TRUE(Black(100, 30));
}

TEST_F(PlayerTest, PolyPolygonsFillAlternately) {
  MetafileWriter w;
  w.Add(wmf::SetWindowExt, {100, 100});
  RedBlock(w, 0, 0, 0, 0);
  // A square with a square hole, and a separate small square.
  w.Add(wmf::PolyPolygon, {3,  4,  4,   4,                      //
                           0,  0,  60,  0,  60,  100, 0,  100,  //
                           20, 20, 40,  20, 40,  80,  20, 80,   //
                           80, 40, 100, 40, 100, 60,  80, 60});
  Play(w.Finish(0, 0, 100, 100, 1000, 2));
  EXPECT_TRUE(Red(25, 30));
  EXPECT_TRUE(White(50, 35));  // the hole
  EXPECT_TRUE(Red(111, 35));
  EXPECT_TRUE(White(90, 35));
}

TEST_F(PlayerTest, RectanglesEllipsesAndArcs) {
  MetafileWriter w;
  w.Add(wmf::SetWindowExt, {100, 100});
  RedBlock(w, 0, 0, 0, 0);
  w.Add(wmf::Rectangle, {40, 40, 0, 0});  // bottom, right, top, left
  w.Add(wmf::Ellipse, {100, 100, 60, 60});
  // A quarter of the circle in the box (0, 60)-(40, 100): counter-clockwise from the ray to
  // the right to the ray upwards, its upper right quarter.
  w.Pen(wmf::PenSolid, kBlack);
  w.Add(wmf::SelectObject, {2});
  w.Add(wmf::Arc, {60, 20, 80, 40, 100, 40, 60, 0});  // end, start, box
  Play(w.Finish(0, 0, 100, 100, 1000, 3));
  EXPECT_TRUE(Red(30, 15));     // inside the rectangle
  EXPECT_TRUE(Red(100, 50));    // the ellipse's middle
  EXPECT_TRUE(White(118, 41));  // beyond the ellipse, inside its box's corner
  // The arc's ellipse has its centre on pixel (40, 50).
  bool upperRight = false, lowerLeft = false;
  for (int y = 38; y < 63; ++y) {
    for (int x = 18; x < 63; ++x) {
      if (!Black(x, y)) continue;
      if (x > 42 && y < 48) upperRight = true;
      if (x < 38 && y > 52) lowerLeft = true;
    }
  }
  EXPECT_TRUE(upperRight);
  EXPECT_FALSE(lowerLeft);
}

TEST_F(PlayerTest, ShortAndUnknownRecordsAreSkipped) {
  MetafileWriter w;
  w.Add(wmf::SetWindowExt, {100, 100});
  w.Add(wmf::SetWindowOrg, {50});               // one parameter short
  w.Add(0x0626, {1, 2, 3});                     // a record pictures do not use
  w.Add(wmf::CreatePenIndirect, {0, 0, 0, 0});  // short
  w.Add(wmf::Polygon, {30, 0, 0, 100, 0});      // more points than it holds
  w.Add(wmf::PolyPolygon, {2, 9, 9, 0, 0});
  w.Add(wmf::Arc, {0, 0, 0});
  RedBlock(w, 0, 0, 100, 100);
  Play(w.Finish(0, 0, 100, 100, 1000, 2));
  EXPECT_TRUE(Red(70, 35));
}

TEST_F(PlayerTest, TheCanvasKeepsItsOwnPenAndBrush) {
  platform::QtCanvas canvas(&image);
  platform::CanvasPen pen;
  pen.Color = 0x00FF00;
  canvas.SetPen(pen);
  MetafileWriter w;
  RedBlock(w, 0, 0, 100, 100);
  const std::string picture = w.Finish(0, 0, 100, 100, 1000, 2);
  canvas.StretchDraw(20, 10, 120, 60, Bytes(picture));
  EXPECT_EQ(canvas.GetPen(), pen);
  canvas.MoveTo(150, 100);
  canvas.LineTo(190, 100);
  EXPECT_EQ(image.pixel(170, 100), qRgb(0, 255, 0));
}

}  // namespace
