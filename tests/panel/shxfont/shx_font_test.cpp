#include "panel/shxfont/ShxFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/panel/shxfont/recording_area.h"
#include "tests/panel/shxfont/shx_fixture.h"

using shxtest::Header;
using shxtest::Make;
using shxtest::NormalFile;
using shxtest::RecordingArea;
using Ops = std::vector<std::string>;

namespace {

// What drawing `text` asks of the area, at text height `height` with the advance unchanged.
Ops Draw(const TFontInfo* font, int height, const std::string& text) {
  TShxFont shx(font);
  shx.Height = height;
  shx.CharSpacingFactor = 1;
  RecordingArea area;
  shx.DrawText(text, area);
  return area.ops;
}

// Draws "A" (shape 65 = `codes`) with one unit = 10 µm; the ops without the final
// SetOffsets.
Ops DrawA(const std::vector<int>& codes) {
  // Shapes the subshape cases call.
  const auto font = shxtest::Font(NormalFile(
      {Header(1), Make(65, codes), Make(66, {0x10, 0}), Make(258, {0x14, 0})}));
  Ops ops = Draw(font.get(), 10, "A");
  EXPECT_EQ(ops.back(), "O 0 0 0 0");
  ops.pop_back();
  return ops;
}

// Records which shapes DrawText asks for instead of drawing them.
class ShapeRecorder : public TShxFont {
 public:
  using TShxFont::TShxFont;
  void DrawShape(int32_t number) override { drawn.push_back(number); }
  std::vector<int32_t> drawn;
};

std::vector<int32_t> Codes(const std::string& fileBytes, const std::string& text) {
  const auto font = shxtest::Font(fileBytes);
  ShapeRecorder recorder(font.get());
  TDrawArea area;
  recorder.DrawText(text, area);
  return recorder.drawn;
}

}  // namespace

TEST(ShxFont, ScaleIsTheIntegerQuotientOfHeightAndHeightByte) {
  const auto font = shxtest::Font(NormalFile({Header(21), Make(65, {0xA0, 0})}));
  // 10 units of 119 µm (2500 div 21), not of 119.05.
  EXPECT_EQ(Draw(font.get(), 2500, "A").front(), "L 1190 0");
}

TEST(ShxFont, VectorBytesStepInSixteenDirections) {
  // Length 2 in each direction, one unit = 10 µm.
  const int expected[16][2] = {{20, 0},    {20, 10},  {20, 20},   {10, 20},  {0, 20},   {-10, 20},
                               {-20, 20},  {-20, 10}, {-20, 0},   {-20, -10}, {-20, -20}, {-10, -20},
                               {0, -20},   {10, -20}, {20, -20},  {20, -10}};
  for (int d = 0; d < 16; ++d) {
    SCOPED_TRACE(d);
    const std::string end = std::to_string(expected[d][0]) + " " + std::to_string(expected[d][1]);
    EXPECT_EQ(DrawA({0x20 | d, 0}), (Ops{"L " + end, "M " + end}));
  }
}

TEST(ShxFont, ShapeCodes) {
  struct Case {
    const char* what;
    std::vector<int> codes;
    Ops ops;
  };
  const Case cases[] = {
      {"pen up and down", {2, 0x10, 1, 0x14, 0}, {"M 10 0", "L 10 10", "M 10 10"}},
      {"code 15 does nothing", {15, 0x10, 0}, {"L 10 0", "M 10 0"}},
      {"multiply, divide, divide by 0 ignored",
       {4, 3, 0x10, 3, 2, 0x10, 3, 0, 0x10, 0},
       {"L 30 0", "L 45 0", "L 60 0", "M 60 0"}},
      {"the sixth push is ignored, its pop gives the fifth position",
       {2, 5, 0x10, 5, 0x10, 5, 0x10, 5, 0x10, 5, 0x10, 5, 0x10, 6, 0x14, 6, 0x14, 0},
       {"M 10 0", "M 20 0", "M 30 0", "M 40 0", "M 50 0", "M 60 0", "M 40 10", "M 30 10",
        "M 30 10"}},
      {"pop on an empty stack is ignored", {6, 0x10, 0}, {"L 10 0", "M 10 0"}},
      {"offset", {8, 3, -2, 0}, {"L 30 -20", "M 30 -20"}},
      {"offset list up to 0, 0", {9, 1, 1, 2, -1, 0, 0, 0x10, 0},
       {"L 10 10", "L 30 0", "L 40 0", "M 40 0"}},
      {"14 skips a whole offset list", {14, 9, 1, 1, 2, 2, 0, 0, 0x10, 0}, {"L 10 0", "M 10 0"}},
      {"14 skips a vector", {14, 0x14, 0x10, 0}, {"L 10 0", "M 10 0"}},
      {"14 skips an offset", {14, 8, 5, 5, 0x10, 0}, {"L 10 0", "M 10 0"}},
      {"14 skips a fractional arc", {14, 11, 1, 2, 3, 4, 5, 0x10, 0}, {"L 10 0", "M 10 0"}},
      {"14 skips a bulge list", {14, 13, 1, 1, 10, 2, 2, 20, 0, 0, 0x10, 0}, {"L 10 0", "M 10 0"}},
      {"14 skips a subshape", {14, 7, 66, 0x10, 0}, {"L 10 0", "M 10 0"}},
      {"14 before 0 still ends the shape", {14, 0, 0x10, 0}, {"M 0 0"}},
      // r = 20 from 45 to 135 degrees; the next point continues from the arc's end.
      {"octant arc", {10, 2, 0x12, 0x10, 0}, {"A 0.7854 2.3562 20 1", "L -18 0", "M -18 0"}},
      {"octant arc clockwise", {10, 1, 0xA4, 0}, {"A 1.5708 -1.5708 10 -1", "M 0 -20"}},
      {"no octants: a full circle", {10, 1, 0xB0, 0}, {"A 2.3562 8.6394 10 1", "M 0 0"}},
      {"fractional arc", {11, 64, 128, 0, 3, 0x21, 0}, {"A 1.7671 2.9452 30 1", "M -24 -24"}},
      {"bulge 127 is a half circle", {12, 2, 0, 127, 0}, {"T 20 0 10", "M 20 0"}},
      {"negative bulge turns clockwise", {12, 0, 2, -127, 0}, {"T 0 20 -10", "M 0 20"}},
      {"bulge 64", {12, 4, 0, 64, 0}, {"T 40 0 25", "M 40 0"}},
      {"bulge 0 is a line", {12, 2, 0, 0, 0}, {"L 20 0", "M 20 0"}},
      {"bulge list up to 0, 0", {13, 2, 0, 127, 0, 2, 0, 0, 0, 0x10, 0},
       {"T 20 0 10", "L 20 20", "L 30 20", "M 30 20"}},
      {"subshape leaves the pen up", {7, 66, 0x14, 0}, {"L 10 0", "M 10 0", "M 10 10", "M 10 10"}},
      {"subshape with a 16-bit number", {7, 0, 1, 2, 0x10, 0},
       {"L 0 10", "M 0 10", "M 10 10", "M 10 10"}},
      {"missing subshape", {7, 99, 0x10, 0}, {"L 10 0", "M 10 0"}},
      // Shapes cut off inside a command end there; the rest of their bytes is not there.
      {"no terminator", {0x10}, {"L 10 0", "M 10 0"}},
      {"offset cut off", {0x10, 8, 5}, {"L 10 0", "M 10 0"}},
      {"offset list cut off", {9, 1, 1, 2}, {"L 10 10", "M 10 10"}},
      {"arc cut off", {10, 1}, {"M 0 0"}},
      {"bulge list cut off", {13, 2, 0}, {"M 0 0"}},
      {"16-bit subshape cut off", {7, 0, 1}, {"M 0 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DrawA(c.codes), c.ops);
  }
}

TEST(ShxFont, EscapesAndDoubleByteCodes) {
  // Each character of the texts has a shape, so that none is drawn as "?".
  std::vector<shxtest::Shape> normalShapes = {Header(21)};
  for (int code : {int{'6'}, int{'?'}, int{'A'}, int{'B'}, int{'a'}, int{'x'}, 92, 0x40, 0x81}) normalShapes.push_back(Make(code, {0}));
  const std::string normal = NormalFile(normalShapes);
  const std::string big = shxtest::BigFile({Header(21), Make('A', {0}), Make(0x8140, {0})});
  struct Case {
    std::string text;
    bool bigFont;
    std::vector<int32_t> shapes;
  };
  const Case cases[] = {
      {"A\\65\\B", false, {65, 65, 66}},
      {"\\\\", false, {92}},
      {"\\123456", false, {12345, '6'}},
      {"\\x", false, {92, 'x'}},
      {"a\\", false, {'a', 92}},
      {"\\65\\\\", false, {65, 92}},
      {"\\007a", false, {7, 'a'}},
      {"\x81\x40", false, {0x81, 0x40}},
      {"\x81\x40", true, {0x8140}},
      {"A\x81", true, {65}},  // the text ends in a lead byte: it ends there
      {"\\65\x81\x40", true, {65, 0x8140}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Codes(c.bigFont ? big : normal, c.text), c.shapes);
  }
}

TEST(ShxFont, SpaceAdvancesByItsWidthAndTheWordSpacing) {
  // Shape 32 moves 10 units (100 µm) with the pen up; shape 65 draws one unit.
  const auto font = shxtest::Font(NormalFile({Header(1), Make(32, {2, 0xA0, 0}), Make(65, {0x10, 0})}));
  TShxFont shx(font.get());
  EXPECT_EQ(shx.Height, 1);
  EXPECT_EQ(shx.WordSpacingFactor, 1.0);
  EXPECT_EQ(shx.CharSpacingFactor, 0.0);
  EXPECT_EQ(shx.SpaceWidth, 0.0);  // character spacing 0 makes every advance 0

  shx.Height = 10;
  shx.CharSpacingFactor = 1.5;
  shx.UpdateSpaceWidth();
  shx.WordSpacingFactor = 2;
  shx.UpdateSpaceWidth();
  EXPECT_DOUBLE_EQ(shx.SpaceWidth, 150);  // 100 x 1.5; the word spacing is not in it

  RecordingArea area;
  shx.DrawText(" A", area);
  // 100 x 1.5 + (2 - 1) x 150 = 300 µm before the A.
  EXPECT_EQ(area.ops, (Ops{"M 100 0", "M 300 0", "L 310 0", "M 315 0", "O 0 0 0 0"}));
}

TEST(ShxFont, MeasureTextGivesBoxAndStrokeLength) {
  // Pen up to (1, 1), then two unit strokes: up and right.
  const auto font = shxtest::Font(
      NormalFile({Header(1), Make(65, {2, 8, 1, 1, 1, 0x14, 0x10, 0}), Make(32, {2, 0x20, 0})}));
  TShxFont shx(font.get());
  shx.Height = 10;
  shx.CharSpacingFactor = 1;
  shx.UpdateSpaceWidth();

  TDrawArea plain;
  EXPECT_EQ(shx.MeasureText("A", plain), (TTextMeasure{{10, 10}, {20, 20}, 20}));
  // The box and length are measured afresh each time.
  EXPECT_EQ(shx.MeasureText("A", plain), (TTextMeasure{{10, 10}, {20, 20}, 20}));
  EXPECT_EQ(shx.MeasureText(" A", plain), (TTextMeasure{{30, 10}, {40, 20}, 20}));
  // Nothing drawn: every side is 0, not the starting extreme.
  EXPECT_EQ(shx.MeasureText("", plain), (TTextMeasure{{0, 0}, {0, 0}, 0}));
  EXPECT_EQ(shx.MeasureText("  ", plain), (TTextMeasure{{0, 0}, {0, 0}, 0}));

  TDrawArea doubled;
  doubled.SetScale(2000, 1000);
  EXPECT_EQ(shx.MeasureText("A", doubled), (TTextMeasure{{20, 10}, {40, 20}, 30}));
}

TEST(ShxFont, FontsThatCannotBeScaledDrawNothing) {
  const std::vector<std::string> files = {
      NormalFile({Header(0), Make(65, {0x10, 0})}),          // height byte 0
      NormalFile({Make(65, {0x10, 0})}),                     // no shape 0
      NormalFile({Make(0, {}, "empty"), Make(65, {0x10, 0})}),  // shape 0 without codes
  };
  for (const auto& bytes : files) {
    const auto font = shxtest::Font(bytes);
    EXPECT_EQ(Draw(font.get(), 1000, "AA"), Ops{"O 0 0 0 0"});
  }
  EXPECT_EQ(Draw(nullptr, 1000, "A"), Ops{"O 0 0 0 0"});
}

// A character the font has no shape for is engraved as "?", as the text dialog tells the user;
// a shape number written out that the font lacks draws nothing, and so does a character in a
// font without "?".
TEST(ShxFont, ACharacterWithoutShapeIsDrawnAsQuestionMark) {
  const auto font = shxtest::Font(NormalFile({Header(1), Make('A', {0x10, 0}), Make('?', {0x14, 0})}));
  EXPECT_EQ(Draw(font.get(), 10, "AZ\\90A"),
            (Ops{"L 10 0", "M 10 0", "L 10 10", "M 10 10", "L 20 10", "M 20 10", "O 0 0 0 0"}));
  EXPECT_EQ(TShxFont(font.get()).LackedCodes("AZ\\90A\xD5Z\\"), (std::vector<int32_t>{'Z', 0xD5, 92}));
  EXPECT_TRUE(TShxFont(font.get()).HasShape('?'));
  EXPECT_FALSE(TShxFont(font.get()).HasShape('Z'));
  EXPECT_TRUE(TShxFont(nullptr).LackedCodes("Z").empty());

  const auto without = shxtest::Font(NormalFile({Header(1), Make('A', {0x10, 0})}));
  EXPECT_EQ(Draw(without.get(), 10, "AZA"), (Ops{"L 10 0", "M 10 0", "L 20 0", "M 20 0", "O 0 0 0 0"}));
}

TEST(ShxFont, SubshapesThatCallThemselvesEnd) {
  // Directly: each level draws one unit and calls itself again.
  const auto direct = shxtest::Font(NormalFile({Header(1), Make(65, {0x10, 7, 65, 0})}));
  int lines = 0;
  for (const auto& op : Draw(direct.get(), 10, "A")) lines += op[0] == 'L';
  EXPECT_EQ(lines, TShxFont::kMaxSubshapeDepth + 1);

  // Fanning out: every level calls itself 200 times. Without a bound on the work this
  // would run for ages.
  std::vector<int> codes = {0x10};
  for (int i = 0; i < 200; ++i) codes.insert(codes.end(), {7, 65});
  codes.push_back(0);
  const auto fan = shxtest::Font(NormalFile({Header(1), Make(65, codes)}));
  TShxFont wide(fan.get());
  wide.Height = 10;
  wide.CharSpacingFactor = 1;
  TDrawArea plain;
  const TTextMeasure m = wide.MeasureText("AA", plain);
  EXPECT_GT(m.PathLength, 0);
  EXPECT_LE(m.PathLength, 10 * 2 * TShxFont::kMaxShapeWork);
}

TEST(ShxFont, HugeArcsCountAgainstTheWork) {
  // Multiplied to a radius of millions of µm, then arcs over and over: each is drawn in
  // many pieces, so the shape stops long before its bytes are through.
  std::vector<int> codes = {4, 255, 4, 255};
  for (int i = 0; i < 20000; ++i) codes.insert(codes.end(), {10, 255, 0x08});
  codes.push_back(0);
  const auto font = shxtest::Font(NormalFile({Header(1), Make(65, codes)}));
  int arcs = 0;
  for (const auto& op : Draw(font.get(), 100, "A")) arcs += op[0] == 'A';
  EXPECT_GT(arcs, 0);
  EXPECT_LT(arcs, 20000);
}
