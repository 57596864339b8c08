// Preparing library pictures for an angle: reference marker, sizes in micrometres, nominal
// sizes, the rewritten header and window, and the pictures that are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "panel/files/LibPicture.h"
#include "tests/panel/files/lib_fixture.h"

namespace {

using libtest::Marker;
using libtest::RectPicture;
namespace wmf = platform::wmf;
namespace record = platform::record;

std::optional<TPreparedPicture> Prepare(std::string& picture, int angle, int nominalWidth = 0,
                                        int nominalHeight = 0) {
  return PrepareLibraryPicture(libtest::Span(picture), angle, nominalWidth, nominalHeight);
}

TEST(LibPicture, MarkerAtTheCentreGivesHalfWidthAndHeight) {
  // 1000 x 500 units of 10 µm: 10 mm x 5 mm.
  std::string picture = RectPicture(0, 0, 1000, 500, 2540, Marker{500, 250});
  const auto p = Prepare(picture, 0);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->RotatedWidth, 10000);
  EXPECT_EQ(p->RotatedHeight, 5000);
  EXPECT_EQ(p->Width, 10000);
  EXPECT_EQ(p->Height, 5000);
  EXPECT_EQ(p->RefX, 5000);
  EXPECT_EQ(p->RefY, 2500);
}

TEST(LibPicture, WithoutMarkerTheReferenceIsThePicturesOrigin) {
  // Drawn from (200, 100) to (1200, 600): the origin lies outside and widens the box.
  std::string picture = RectPicture(200, 100, 1200, 600, 2540);
  auto p = Prepare(picture, 0);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->RefX, 0);
  EXPECT_EQ(p->RefY, 0);
  EXPECT_EQ(p->RotatedWidth, 12000);
  EXPECT_EQ(p->RotatedHeight, 6000);

  // Lines in another colour, or a marker line of one point, set no reference.
  libgen::MetafileWriter w;
  w.Pen(wmf::PenSolid, kLibMarkerColor + 1);
  w.Add(wmf::SelectObject, {0});
  w.Add(wmf::Polyline, {2, 700, 200, 700, 500});
  w.Pen(wmf::PenSolid, kLibMarkerColor);
  w.Add(wmf::Polyline, {1, 900, 300});
  w.Add(wmf::Polygon, {3, 200, 100, 1200, 100, 1200, 600});
  picture = w.Finish(200, 100, 1200, 600, 2540, 2);
  p = Prepare(picture, 0);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->RefX, 0);
  EXPECT_EQ(p->RefY, 0);
}

TEST(LibPicture, MarkerLinesBecomeInvisible) {
  std::string picture = RectPicture(0, 0, 1000, 500, 2540, Marker{500, 250});
  ASSERT_TRUE(Prepare(picture, 0));
  std::vector<uint16_t> penStyles;
  wmf::ForEachRecord(libtest::Span(picture), [&](const wmf::Record& r) {
    if (r.Function == wmf::CreatePenIndirect) penStyles.push_back(r.UWord(0));
    return true;
  });
  EXPECT_EQ(penStyles, (std::vector<uint16_t>{wmf::PenSolid, wmf::PenNull}));
}

TEST(LibPicture, NominalSizeWinsWhateverTheUnits) {
  for (uint16_t inch : {254, 1000, 1440, 2540, 25400}) {
    SCOPED_TRACE(inch);
    std::string picture = RectPicture(0, 0, 700, 300, inch, Marker{350, 150});
    const auto p = Prepare(picture, 0, 20000, 10000);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->RotatedWidth, 20000);
    EXPECT_EQ(p->RotatedHeight, 10000);
    EXPECT_EQ(p->Width, 20000);
    EXPECT_EQ(p->Height, 10000);
    EXPECT_EQ(p->RefX, 10000);
    EXPECT_EQ(p->RefY, 5000);
  }
}

TEST(LibPicture, HeaderWindowAndPointsAreRewritten) {
  // Drawn from (-300, -200) to (700, 300), turned by 90 degrees.
  std::string picture = RectPicture(-300, -200, 700, 300, 2540, Marker{200, 50});
  const auto p = Prepare(picture, 90000);
  ASSERT_TRUE(p);
  const auto h = wmf::PlaceableHeader::Read(reinterpret_cast<const uint8_t*>(picture.data()));
  EXPECT_EQ(h.Left, 0);
  EXPECT_EQ(h.Top, 0);
  EXPECT_EQ(h.Right, 500);
  EXPECT_EQ(h.Bottom, 1000);
  EXPECT_EQ(h.Checksum, h.ComputeChecksum());
  std::vector<std::pair<int, int>> org, ext;
  wmf::ForEachRecord(libtest::Span(picture), [&](const wmf::Record& r) {
    if (r.Function == wmf::SetWindowOrg) org.emplace_back(r.Word(1), r.Word(0));
    if (r.Function == wmf::SetWindowExt) ext.emplace_back(r.Word(1), r.Word(0));
    return true;
  });
  EXPECT_EQ(org, (std::vector<std::pair<int, int>>{{0, 0}}));
  EXPECT_EQ(ext, (std::vector<std::pair<int, int>>{{500, 1000}}));
  const auto points = libtest::PicturePoints(picture);
  const auto [minX, maxX] = std::minmax_element(points.begin(), points.end());
  EXPECT_EQ(minX->first, 0);
  EXPECT_EQ(maxX->first, 500);
  int minY = INT32_MAX, maxY = INT32_MIN;
  for (const auto& q : points) {
    minY = std::min(minY, q.second);
    maxY = std::max(maxY, q.second);
  }
  EXPECT_EQ(minY, 0);
  EXPECT_EQ(maxY, 1000);
}

TEST(LibPicture, QuarterTurnSwapsTheSizes) {
  std::string plain = RectPicture(0, 0, 1000, 400, 2540, Marker{250, 100});
  std::string turned = plain;
  const auto a = Prepare(plain, 0);
  const auto b = Prepare(turned, 90000);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(b->RotatedWidth, a->Height);
  EXPECT_EQ(b->RotatedHeight, a->Width);
  EXPECT_EQ(b->Width, a->Width);
  EXPECT_EQ(b->Height, a->Height);
  // Turned counter-clockwise on the screen, the top edge becomes the left one and the left
  // edge the bottom one: the marker, 2.5 mm from the left and 1 mm from the top, ends 1 mm
  // from the left and 2.5 mm from the bottom of the 10 mm high box.
  EXPECT_EQ(b->RefX, 1000);
  EXPECT_EQ(b->RefY, 7500);

  // With a nominal size the turned picture takes it across: 20 mm wide becomes 20 mm high.
  std::string nominal = RectPicture(0, 0, 1000, 400, 2540, Marker{250, 100});
  const auto n = Prepare(nominal, 270000, 20000, 10000);
  ASSERT_TRUE(n);
  EXPECT_EQ(n->RotatedWidth, 10000);
  EXPECT_EQ(n->RotatedHeight, 20000);
  EXPECT_EQ(n->Width, 20000);
  EXPECT_EQ(n->Height, 10000);
}

TEST(LibPicture, NominalSizeAtAnyAngleIsNotDistorted) {
  // A square picture with a nominal size of 20 mm x 10 mm, turned by 30 degrees: the box of
  // a 20 x 10 rectangle turned by 30 degrees.
  std::string picture = RectPicture(0, 0, 1000, 1000, 2540, Marker{500, 500});
  const auto p = Prepare(picture, 30000, 20000, 10000);
  ASSERT_TRUE(p);
  const double c = std::cos(30 * M_PI / 180), s = std::sin(30 * M_PI / 180);
  EXPECT_NEAR(p->RotatedWidth, 20000 * c + 10000 * s, 40);
  EXPECT_NEAR(p->RotatedHeight, 20000 * s + 10000 * c, 40);
  EXPECT_NEAR(p->RefX, p->RotatedWidth / 2.0, 40);
  EXPECT_NEAR(p->RefY, p->RotatedHeight / 2.0, 40);
  EXPECT_EQ(p->Width, 20000);
  EXPECT_EQ(p->Height, 10000);
  // The turned points keep the proportions: the window is the box of the turned points.
  const auto h = wmf::PlaceableHeader::Read(reinterpret_cast<const uint8_t*>(picture.data()));
  EXPECT_NEAR(static_cast<double>(h.Right) / h.Bottom,
              static_cast<double>(p->RotatedWidth) / p->RotatedHeight, 0.01);
}

TEST(LibPicture, SizesComeFromTheDrawingUnitsNotFromThePlaceableBox) {
  // 1000 x 500 units of 1/1000 inch (25.4 mm x 12.7 mm), marker at the centre, in a
  // placeable box twice the drawing's size: the box says how large the picture is played,
  // not how large the part is.
  for (int angle : {0, 90000}) {
    SCOPED_TRACE(angle);
    std::string picture = RectPicture(0, 0, 1000, 500, 1000, Marker{500, 250}, 2);
    const auto p = Prepare(picture, angle);
    ASSERT_TRUE(p);
    const bool across = angle == 90000;
    EXPECT_EQ(p->Width, 25400);
    EXPECT_EQ(p->Height, 12700);
    EXPECT_EQ(p->RotatedWidth, across ? 12700 : 25400);
    EXPECT_EQ(p->RotatedHeight, across ? 25400 : 12700);
    EXPECT_EQ(p->RefX, across ? 6350 : 12700);
    EXPECT_EQ(p->RefY, across ? 12700 : 6350);
    // The new box keeps the ratio of box to window: twice the turned drawing.
    const auto h = wmf::PlaceableHeader::Read(reinterpret_cast<const uint8_t*>(picture.data()));
    EXPECT_EQ(h.Right, across ? 1000 : 2000);
    EXPECT_EQ(h.Bottom, across ? 2000 : 1000);
  }
}

TEST(LibPicture, TheWindowOriginDoesNotChangeTheScale) {
  // Window (500, 500) + (1000, 500) over a placeable box of the same size: one window unit
  // is one placeable unit.
  std::string picture = RectPicture(500, 500, 1500, 1000, 2540, Marker{1000, 750});
  auto p = Prepare(picture, 0);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->RotatedWidth, 10000);
  EXPECT_EQ(p->RotatedHeight, 5000);
  // The placeable box and the window are the points' span, so the picture fills its box.
  const auto h = wmf::PlaceableHeader::Read(reinterpret_cast<const uint8_t*>(picture.data()));
  EXPECT_EQ(h.Right, 1000);
  EXPECT_EQ(h.Bottom, 500);
  wmf::ForEachRecord(libtest::Span(picture), [&](const wmf::Record& r) {
    if (r.Function == wmf::SetWindowExt) {
      EXPECT_EQ(r.Word(1), 1000);
      EXPECT_EQ(r.Word(0), 500);
    }
    return true;
  });

  // A window extent of no width keeps the placeable units; nothing divides by zero.
  libgen::MetafileWriter w;
  w.Add(wmf::SetWindowOrg, {100, 100});
  w.Add(wmf::SetWindowExt, {0, 0});
  w.Add(wmf::Polygon, {3, 0, 0, 1000, 0, 1000, 500});
  picture = w.Finish(0, 0, 1000, 500, 2540, 0);
  p = Prepare(picture, 0);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->RotatedWidth, 10000);
  // Nor does a nominal size on a drawing without extent.
  w = {};
  w.Add(wmf::Polygon, {2, 0, 0, 0, 0});
  picture = w.Finish(0, 0, 0, 0, 2540, 0);
  p = Prepare(picture, 45000, 5000, 5000);
  ASSERT_TRUE(p);
}

TEST(LibPicture, PicturesThatCannotBeUsedAreRefused) {
  struct Case {
    const char* name;
    std::string picture;
    int angle = 0;
    int nominal = 0;
  };
  std::string wrongKey = RectPicture(0, 0, 100, 100, 2540);
  wrongKey[0] ^= 1;
  std::string longer = RectPicture(0, 0, 100, 100, 2540);
  record::PutUInt32(reinterpret_cast<uint8_t*>(longer.data()) + wmf::kSizeField, 0xFFFFFFFF);
  libgen::MetafileWriter wide;
  wide.Add(wmf::Polygon, {2, -20000, 0, 20000, 0});
  Case cases[] = {
      {"no placeable key", wrongKey},
      {"0 units per inch", RectPicture(0, 0, 100, 100, 0)},
      {"size beyond the bytes", longer},
      {"too short", std::string(30, '\0')},
      // Turned by 45 degrees, (30000, 30000) lies 42426 units out.
      {"wraps when turned", RectPicture(0, 0, 30000, 30000, 2540), 45000},
      {"wider than 16 bits", wide.Finish(0, 0, 100, 100, 2540, 0)},
      {"larger than ten metres", RectPicture(0, 0, 30000, 30000, 10)},
      {"nominal larger than ten metres", RectPicture(0, 0, 100, 100, 2540), 0, 20'000'000},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Prepare(c.picture, c.angle, c.nominal, c.nominal));
  }
}

TEST(LibPicture, DamagedRecordsEndTheWalk) {
  // A record of size 0 after the drawing: what came before counts, the rest is not read.
  std::string picture = RectPicture(0, 0, 1000, 500, 2540, Marker{500, 250});
  // The second record (after the window origin's 10 bytes) gets the size 0.
  record::PutUInt32(reinterpret_cast<uint8_t*>(picture.data()) + wmf::kRecordsStart + 10, 0);
  const auto p = Prepare(picture, 0);
  ASSERT_TRUE(p);
  // Only the window origin was read: no drawing, no marker.
  EXPECT_EQ(p->RotatedWidth, 0);
  EXPECT_EQ(p->RotatedHeight, 0);
}

}  // namespace
