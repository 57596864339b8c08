// The pieces of the font compiler: the Hershey reader and the shape writer, the writer
// checked against the engine's own shape interpreter.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "panel/shxfont/ShxFont.h"
#include "tests/panel/shxfont/recording_area.h"
#include "tests/panel/shxfont/shx_fixture.h"
#include "tools/shxcompile/Hershey.h"
#include "tools/shxcompile/ShxWriter.h"

using namespace shxcompile;

namespace {

std::string Bytes(std::vector<int> codes) {
  std::string s;
  for (int c : codes) s += static_cast<char>(static_cast<uint8_t>(c));
  return s;
}

}  // namespace

TEST(Hershey, ReadsBoundsAndStrokes) {
  // A space, and "!" as the Hershey files hold it: a stem and a dot.
  const auto glyphs = ParseJhf("12345  1JZ\n12345  9MWRFRT RRYQZR[SZRY\n");
  ASSERT_EQ(glyphs.size(), 2u);
  EXPECT_EQ(glyphs[0].Left, -8);
  EXPECT_EQ(glyphs[0].Right, 8);
  EXPECT_TRUE(glyphs[0].Strokes.empty());
  EXPECT_EQ(glyphs[1].Left, -5);
  EXPECT_EQ(glyphs[1].Right, 5);
  ASSERT_EQ(glyphs[1].Strokes.size(), 2u);
  EXPECT_EQ(glyphs[1].Strokes[0], (TStroke{{0, -12}, {0, 2}}));
  EXPECT_EQ(glyphs[1].Strokes[1], (TStroke{{0, 7}, {-1, 8}, {0, 9}, {1, 8}, {0, 7}}));

  // A record may run on over line breaks; CR LF ends lines as well.
  EXPECT_EQ(ParseJhf(" 2226  9MWRFRT RRY\r\nQZR[SZRY")[0].Strokes, glyphs[1].Strokes);
}

TEST(Hershey, RefusesBrokenRecords) {
  for (const char* text : {"12345  9MWRFRT", "12345 x9MWRF", "12345", "12345  2JZ\x01R",
                           "12345  0"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ParseJhf(text), std::runtime_error);
  }
}

TEST(ShxWriter, EncodesMovesWithTheFewestCodes) {
  struct Case {
    const char* what;
    TShapeGlyph glyph;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {"empty glyph: pen up, advance", {16, {}}, {2, 8, 16, 0, 0}},
      {"vectors where they fit, offsets between",
       {16, {{{2, 0}, {2, 10}, {5, 11}, {20, 11}}}},
       {2, 0x20, 1, 0xA4, 8, 3, 1, 0xF0, 2, 8, -4, -11, 0}},
      // The first stroke starts at the origin: the pen still moves there, by an empty offset.
      {"half steps", {0, {{{0, 0}, {4, 2}, {6, 1}, {5, 3}}}},
       {2, 8, 0, 0, 1, 0x41, 0x2F, 0x25, 2, 8, -5, -3, 0}},
      {"several offsets in a list", {0, {{{0, 0}, {1, 3}, {2, 6}}}},
       {2, 8, 0, 0, 1, 9, 1, 3, 1, 3, 0, 0, 2, 8, -2, -6, 0}},
      {"long moves in pieces", {300, {}}, {2, 9, 100, 0, 100, 0, 100, 0, 0, 0, 0}},
      {"repeated points and single points draw nothing",
       {1, {{{3, 3}}, {{1, 0}, {1, 0}, {2, 0}}}},
       {2, 0x10, 1, 0x10, 2, 0x18, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(EncodeGlyph(c.glyph), Bytes(c.codes));
  }
}

TEST(ShxWriter, WritesHeaderIndexAndShapeZero) {
  TShapeFont font;
  font.Name = "Probe";
  font.Above = 21;
  font.Below = 7;
  font.Glyphs[66] = {1, {}};
  font.Glyphs[65] = {2, {}};
  const std::string file = WriteShapeFile(font);
  EXPECT_EQ(file.substr(0, 24), "AutoCAD-86 shapes 1.0\r\n\x1A");
  EXPECT_EQ(file.substr(24, 6), Bytes({0, 0, 66, 0, 3, 0}));  // first, last, count
  const std::string zero = "Probe" + Bytes({0, 21, 7, 0, 0});
  // Index in number order: 0, 65, 66.
  EXPECT_EQ(file.substr(30, 12), Bytes({0, 0, 10, 0, 65, 0, 4, 0, 66, 0, 4, 0}));
  EXPECT_EQ(file.substr(42), zero + Bytes({0, 2, 0x20, 0, 0, 2, 0x10, 0}));

  const TShxFontFile read("probe.shx", file);
  EXPECT_EQ(read.State(), TShxLoadState::Loaded);
  EXPECT_EQ(read.GetFontName(), "Probe");
  EXPECT_EQ(read.EntryCount(), 3);

  for (int bad : {0, 65536}) {
    TShapeFont wrong = font;
    wrong.Glyphs[bad] = {1, {}};
    EXPECT_THROW(WriteShapeFile(wrong), std::invalid_argument) << bad;
  }
  TShapeFont flat = font;
  flat.Above = 0;
  EXPECT_THROW(WriteShapeFile(flat), std::invalid_argument);
}

// Random glyphs through writer and interpreter: the lines drawn are the strokes times the
// scale, and every glyph ends with the pen up on the baseline at its advance.
TEST(ShxWriter, TheInterpreterDrawsExactlyTheWrittenStrokes) {
  std::mt19937 rng(17);
  std::uniform_int_distribution<int> coord(-60, 60);
  std::uniform_int_distribution<int> small(-3, 3);
  std::uniform_int_distribution<int> count(0, 6);
  TShapeFont font;
  font.Name = "Zufall";
  font.Above = 21;
  for (int code = 33; code < 90; ++code) {
    TShapeGlyph g;
    g.Advance = std::uniform_int_distribution<int>(0, 40)(rng);
    for (int s = count(rng); s > 0; --s) {
      TStroke stroke{{coord(rng), coord(rng)}};
      if (g.Strokes.empty() && code % 4 == 0) stroke.front() = {0, 0};  // starts at the origin
      for (int p = count(rng) + 1; p > 0; --p) {
        // Short steps (most fit a vector) and long ones.
        const bool longStep = rng() % 3 == 0;
        stroke.push_back({stroke.back().x + (longStep ? coord(rng) : small(rng)),
                          stroke.back().y + (longStep ? coord(rng) : small(rng))});
      }
      g.Strokes.push_back(stroke);
    }
    font.Glyphs[code] = g;
  }
  const auto info = shxtest::Font(WriteShapeFile(font));
  TShxFont shx(info.get());
  shx.Height = 21 * 7;  // one unit = 7 µm
  shx.CharSpacingFactor = 1;
  for (const auto& [code, g] : font.Glyphs) {
    SCOPED_TRACE(code);
    shxtest::RecordingArea area;
    shx.DrawText(std::string(1, static_cast<char>(code)), area);
    std::vector<std::string> expected;
    for (const TStroke& s : g.Strokes) {
      for (std::size_t i = 1; i < s.size(); ++i)
        if (s[i] != s[i - 1]) expected.push_back("L " + std::to_string(7 * s[i].x) + " " +
                                                 std::to_string(7 * s[i].y));
    }
    std::vector<std::string> lines;
    for (const auto& op : area.ops)
      if (op[0] == 'L') lines.push_back(op);
    EXPECT_EQ(lines, expected);
    ASSERT_GE(area.ops.size(), 2u);
    EXPECT_EQ(area.ops.front()[0], 'M');  // the pen is up before the first point
    EXPECT_EQ(area.ops[area.ops.size() - 2], "M " + std::to_string(7 * g.Advance) + " 0");
  }
}
