// The generator of the default library: its shapes, its description, and the shipped files
// it must reproduce.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "panel/Hpglfile/HpglFile.h"
#include "panel/files/LibElementIO.h"
#include "platform/core/files.h"
#include "tests/support/temp_dir.h"
#include "tools/libgen/Description.h"
#include "tools/libgen/LibraryFile.h"
#include "tools/libgen/Shapes.h"

namespace {

using namespace libgen;

// Starts inside out, the minima at 1e300 and the maxima at -1e300, so the first point taken in
// sets all four sides. An outline without points would leave it that way.
struct Extent {
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
};
// Measures the flattened outline, not the true curves: a round edge reaches its full size here
// only if Flatten puts a point on its outermost place.
Extent Box(const Outline& o) {
  Extent e;
  for (const Point& p : Flatten(o)) {
    e.minX = std::min(e.minX, p.x);
    e.minY = std::min(e.minY, p.y);
    e.maxX = std::max(e.maxX, p.x);
    e.maxY = std::max(e.maxY, p.y);
  }
  return e;
}

// The sign tells the direction: above zero means counter-clockwise, which the shape tests below
// rely on.
double Area(const Outline& o) { return SignedArea(Flatten(o)); }

TEST(LibgenShapes, ArcsEndOnTheQuarterAngles) {
  // A circle is four quarter arcs from its rightmost point round to it.
  const Outline circle = Circle(1000, -2000, 9700);
  // Stops here on any other count, because the loop below indexes the segments from 0 to 3.
  ASSERT_EQ(circle.Segments.size(), 4u);
  // Radius 4850 about (1000, -2000), counter-clockwise from the right: top at -2000 + 4850 = 2850,
  // left at 1000 - 4850 = -3850, bottom at -6850, and back to the right at 5850.
  const Point ends[] = {{1000, 2850}, {-3850, -2000}, {1000, -6850}, {5850, -2000}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(circle.Segments[i].IsArc);
    EXPECT_DOUBLE_EQ(circle.Segments[i].Sweep, M_PI / 2);
    // Compared without a tolerance: an end computed by sine and cosine with a rounding error left
    // in it would fail.
    EXPECT_EQ(circle.Segments[i].End.x, ends[i].x);
    EXPECT_EQ(circle.Segments[i].End.y, ends[i].y);
  }
  // No arc of any shape passes a quarter angle of its centre.
  for (const Outline& o : {DHole(0, 0, 9700, 8900), DSub(0, 0, 19200, 10800, 1000),
                           Rectangle(0, 0, 13200, 6000, 500)}) {
    Point from = o.Start;
    for (const Segment& s : o.Segments) {
      if (s.IsArc) {
        // Angles are counted in quarter turns, so a whole number is a direction along an axis.
        const double a0 = std::atan2(from.y - s.Centre.y, from.x - s.Centre.x) / (M_PI / 2);
        const double a1 = a0 + s.Sweep / (M_PI / 2);
        // Both ends must lie in the same quarter. An arc from 0 to 1 gives floor(1 - 1e-9) -
        // floor(1e-9) = 0, one from 0.5 to 1.5 gives 1 - 0 = 1 and fails. The 1e-9 lets an arc
        // touch a quarter angle, and min and max make the check work for either sign of the sweep.
        EXPECT_LE(std::floor(std::max(a0, a1) - 1e-9) - std::floor(std::min(a0, a1) + 1e-9), 0)
            << a0 << " " << a1;
      }
      // A segment stores only its end, so its start is the end of the one before it.
      from = s.End;
    }
    // The last segment must lead back to the start exactly, or the outline would not be closed.
    EXPECT_EQ(from.x, o.Start.x);
    EXPECT_EQ(from.y, o.Start.y);
  }
}

TEST(LibgenShapes, RoundEdgesStayWithinTheChordErrorAndKeepTheirBox) {
  const Outline outline = Circle(1000, -2000, 9700);
  const std::vector<Point> circle = Flatten(outline);
  const Extent e = Box(outline);
  // Holds only if the points at the quarter angles are among the flattened ones; otherwise the box
  // would be too small by up to the chord error.
  EXPECT_DOUBLE_EQ(e.minX, 1000 - 4850);
  EXPECT_DOUBLE_EQ(e.maxX, 1000 + 4850);
  EXPECT_DOUBLE_EQ(e.minY, -2000 - 4850);
  EXPECT_DOUBLE_EQ(e.maxY, -2000 + 4850);
  for (std::size_t i = 0; i < circle.size(); ++i) {
    const Point& p = circle[i];
    // The index wraps round, so the closing chord from the last point to the first is checked too.
    const Point& q = circle[(i + 1) % circle.size()];
    // The middle of each chord lies at most the chord error inside the circle.
    const double r = std::hypot((p.x + q.x) / 2 - 1000, (p.y + q.y) / 2 + 2000);
    EXPECT_LE(4850 - r, kChordError + 1e-9);
  }
  EXPECT_GT(Area(outline), 0);

  const Outline rect = Rectangle(0, 0, 13200, 6000, 500);
  const Extent r = Box(rect);
  // Rounded corners do not shrink a rectangle's box, as straight pieces remain on all four sides:
  // 13200 less two radii of 500 leaves 12200 along the width.
  EXPECT_NEAR(r.maxX - r.minX, 13200, 1e-6);
  EXPECT_NEAR(r.maxY - r.minY, 6000, 1e-6);
  EXPECT_GT(Area(rect), 0);

  // A D-sub opening: the wide side at the top, 10 degree sides.
  const Outline dsub = DSub(0, 0, 19200, 10800, 1000);
  const Extent d = Box(dsub);
  EXPECT_LT(d.maxX - d.minX, 19200);  // the rounded corners
  // Rounding takes less than one corner radius off either side.
  EXPECT_GT(d.maxX - d.minX, 19200 - 2 * 1000);
  EXPECT_NEAR(d.maxY - d.minY, 10800, 1e-6);
  // Half the width of each horizontal edge: the largest distance from x = 0 among the points
  // within 1e-6 of the top or bottom.
  double topWidth = 0, bottomWidth = 0;
  for (const Point& p : Flatten(dsub)) {
    if (std::fabs(p.y - d.maxY) < 1e-6) topWidth = std::max(topWidth, std::fabs(p.x));
    if (std::fabs(p.y - d.minY) < 1e-6) bottomWidth = std::max(bottomWidth, std::fabs(p.x));
  }
  EXPECT_GT(topWidth, bottomWidth);

  // A D-hole: flat on the right, the far side at the left edge.
  const Outline dhole = DHole(0, 0, 9700, 8900);
  const Extent h = Box(dhole);
  // The radius is 4850. The 8900 is measured from the far side at -4850, which puts the flat at x
  // = 4050. That is right of the centre, so the full height of 9700 remains.
  EXPECT_NEAR(h.minX, -4850, 1e-9);
  EXPECT_NEAR(h.maxX, 8900 - 4850, 1e-9);
  EXPECT_NEAR(h.maxY - h.minY, 9700, 1e-9);

  // Polygons are made counter-clockwise.
  EXPECT_GT(Area(Polygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}})), 0);
}

TEST(LibgenDescription, LinesItCannotTakeNameTheirLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"library A drawing", "line 1: library <key> picture|vector"},
      {"part A\n  circle 0 0", "line 2: circle takes 3 numbers"},
      {"part A\n\n  circle 0 0 x", "line 3: not a number: x"},
      {"circle 0 0 1", "line 1: circle outside a part"},
      {"names A | B", "line 1: names before a library or part"},
      {"part A\n  square 1 1", "line 2: unknown line: square"},
      {"part A\n  price 1.5", "line 2: not a number: 1.5"},
      {"part A\n  polygon 0 0 1 1", "line 2: polygon takes point pairs"},
      {"part A\n  circle 0 0 -3", "line 2: circle without diameter"},
      {"part A\n  dhole 0 0 5 6", "line 2: bad D-hole"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ParseDescription(c.text);
      // Reached only when nothing was thrown; without it an accepted text would pass unnoticed.
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // One valid text for several rules: comments on their own line and after a word, names in UTF-8,
  // an option in hexadecimal and a length with a fraction.
  const Description d = ParseDescription(
      "# a comment\nlibrary L picture # trailing\n  names Grüße | Greetings\npart P\n"
      "  options 0x1100\n  price 12\n  circle 0 0 1.5\n");
  ASSERT_EQ(d.Libraries.size(), 1u);
  // Names come out in code page 1252, one byte for each letter. The literal is split after \xDF
  // because the following e is a hex digit and would be read as part of the escape.
  EXPECT_EQ(d.Libraries[0].Names, (std::vector<std::string>{"Gr\xFC\xDF"
                                                            "e",
                                                            "Greetings"}));
  ASSERT_EQ(d.Parts.size(), 1u);
  EXPECT_EQ(d.Parts[0].Options, 0x1100);
  EXPECT_EQ(d.Parts[0].Price, 12);
  EXPECT_EQ(d.Parts[0].Outlines.size(), 1u);
}

std::string ReadDescription() { return qxtest::ReadAll(QX_LIBGEN_DESCRIPTION); }

TEST(LibgenShipped, TheShippedLibraryIsWhatTheDescriptionGives) {
  const auto files = GenerateLibraries(ParseDescription(ReadDescription()));
  const std::filesystem::path folder = std::filesystem::path(QX_SHIPPED_DATA_DIR) / "QXLib";
  // Names are collected on both sides so that a file left over in the folder fails as well as one
  // that is missing.
  std::set<std::string> shipped;
  for (const auto& path : platform::ListFiles(folder, "*"))
    shipped.insert(path.filename().string());
  std::set<std::string> generated;
  for (const GeneratedFile& f : files) {
    generated.insert(f.Name);
    // Regenerate with: build/test/bin/libgen tools/libgen/Bauteile.txt data/QXLib
    EXPECT_TRUE(qxtest::ReadAll(folder / f.Name) == f.Bytes) << f.Name << " is out of date";
  }
  EXPECT_EQ(shipped, generated);
}

TEST(LibgenShipped, BothLibrariesHoldTheCommonPartsAtTheirTrueSize) {
  TLibElementIO io(std::filesystem::path(QX_SHIPPED_DATA_DIR) / "QXLib");
  ASSERT_EQ(io.GetLibraryCount(), 2);
  for (int l = 0; l < 2; ++l) {
    io.SelectLibrary(l);
    EXPECT_EQ(io.GetLibrary(l)->Names.size(), 2u);
    for (const char* key : {"DSUB9", "DSUB15", "DSUB25", "XLR", "BNC", "USB-A", "USB-B", "RJ45",
                            "IEC-C14", "KIPP6", "LED3", "LED5"}) {
      SCOPED_TRACE(io.GetLibrary(l)->Head.KeyName + " " + key);
      const int index = io.FindElement(key);
      // A negative index must not reach GetElement.
      ASSERT_GE(index, 0);
      const TLibElementEntry& e = *io.GetElement(index);
      EXPECT_GT(e.Head.Price, 0);
      EXPECT_EQ(e.Names.size(), 2u);
      EXPECT_FALSE(e.Names[1].empty());
      // Vector entries are checked by their drawing and leave the loop by continue; the picture
      // checks further down are for the others.
      if (e.Head.IsVector()) {
        ASSERT_EQ(io.LoadElementData(index, 0, false), 1);
        const THPGLFile& drawing = *io.VectorDrawing;
        // The extent of the drawing must equal the nominal size to the last unit.
        EXPECT_EQ(drawing.Max.x - drawing.Min.x, e.Head.NominalWidth);
        EXPECT_EQ(drawing.Max.y - drawing.Min.y, e.Head.NominalHeight);
        // Guards the access to pen part 1, which has to hold pen 8 and a cross at the origin.
        ASSERT_EQ(drawing.GetPenCount(), 2);
        EXPECT_EQ(drawing.GetPenPart(1).Pen, 8);
        EXPECT_TRUE(drawing.GetPenPart(1).Cross);
        EXPECT_EQ(drawing.GetPenPart(1).CrossPoint, (TPoint{0, 0}));
        continue;
      }
      // The picture is loaded with the last argument off and on, and both results must have the
      // nominal size.
      for (bool second : {false, true}) {
        ASSERT_EQ(io.LoadElementData(index, 0, second), 1);
        // The nominal size is the picture's own: nothing is stretched.
        EXPECT_EQ(io.RotatedWidth, e.Head.NominalWidth);
        EXPECT_EQ(io.RotatedHeight, e.Head.NominalHeight);
      }
    }
  }
  // The D-sub 9 opening with its fixing holes 25 mm apart: 28.2 mm x 10.8 mm.
  io.SelectLibrary(0);
  // The index needs no check here: the loop above has found DSUB9 in library 0, or its ASSERT has
  // ended the test.
  const TLibElementHead& dsub = io.GetElement(io.FindElement("DSUB9"))->Head;
  EXPECT_EQ(dsub.NominalWidth, 28200);
  EXPECT_EQ(dsub.NominalHeight, 10800);
}

}  // namespace
