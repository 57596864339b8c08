// The fonts of the default installation (data/Font with data/Schrift.ini): compiled again
// from the Hershey package they are the same bytes, they load as the program loads them, and
// what they draw is the Hershey source times the font's scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "panel/files/PanelServices.h"
#include "panel/shxfont/FontInfos.h"
#include "panel/shxfont/ShxFont.h"
#include "platform/core/codepage.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "tests/panel/shxfont/recording_area.h"
#include "tests/support/temp_dir.h"
#include "tools/shxcompile/FontSet.h"

using namespace shxcompile;

namespace {

const std::filesystem::path kData = QX_SHIPPED_DATA_DIR;
const std::filesystem::path kHershey = QX_HERSHEY_DIR;
// Letters such as Ä, µ and Ø lie outside the codes 32 to 126 that the source lines hold, so the
// text also covers the built glyphs.
const char* const kProbeText = "Frontplatte ÄÖÜäöüß µ° ±Ø 0123456789";

// Missing source is recorded as a failure but does not stop the test: the caller goes on with an
// empty text.
std::string Source(const TFontRecipe& recipe) {
  const std::string text = qxtest::ReadAll(kHershey / (recipe.Source + ".jhf"));
  if (text.empty())
    ADD_FAILURE() << "missing " << recipe.Source << ".jhf: install hershey-fonts-data";
  return text;
}

// A glyph read straight from its line of the .jhf file, apart from the compiler's reader.
struct PlainGlyph {
  // Source units with x counted from the letter R; y grows downwards.
  int left = 0, right = 0;
  std::vector<TStroke> strokes;
};

// Relies on one glyph for each line, in code order from the space on. For A, code 65, the loop
// reads 34 lines and keeps the last.
PlainGlyph LineGlyph(const std::string& jhf, int code) {
  std::istringstream in(jhf);
  std::string line;
  for (int i = 32; i <= code; ++i) std::getline(in, line);
  PlainGlyph g;
  // Eight characters come first, five for the glyph's number and three for its count of pairs.
  const std::string body = line.substr(8);
  // Coordinates are letters counted from R: M is -5 and W is 5.
  g.left = body[0] - 'R';
  g.right = body[1] - 'R';
  // The first stroke has no separator before it, so it is opened here.
  g.strokes.emplace_back();
  // Takes whole pairs only, so a carriage return left at the end of the line is passed over.
  for (std::size_t i = 2; i + 1 < body.size(); i += 2) {
    // A space followed by R lifts the pen. It must be caught before decoding, which would turn the
    // space into the coordinate -50.
    if (body[i] == ' ' && body[i + 1] == 'R')
      g.strokes.emplace_back();
    else
      g.strokes.back().push_back({body[i] - 'R', body[i + 1] - 'R'});
  }
  // A glyph without points, such as the space, ends up with no strokes instead of one empty
  // stroke.
  if (g.strokes.back().empty()) g.strokes.pop_back();
  return g;
}

// Box (lower left, upper right) and stroke length of Hershey strokes drawn at scale s with
// the baseline at `baseline`, x counted from `left`: what the shape should draw.
TTextMeasure Expected(const THersheyGlyph& g, int baseline, int s) {
  TTextMeasure m;
  bool any = false;
  double length = 0;
  for (const TStroke& stroke : g.Strokes) {
    for (std::size_t i = 0; i < stroke.size(); ++i) {
      // Turns y round, because the source counts downwards and the shape upwards from the
      // baseline. A point 21 units above the baseline at scale 119 lands at 2499.
      const TPoint p{(stroke[i].x - g.Left) * s, (baseline - stroke[i].y) * s};
      // The first point sets both corners; starting from a default value would draw that value
      // into the box. A glyph without points keeps the default.
      if (!any) m.LowerLeft = m.UpperRight = p;
      any = true;
      m.LowerLeft = {std::min(m.LowerLeft.x, p.x), std::min(m.LowerLeft.y, p.y)};
      m.UpperRight = {std::max(m.UpperRight.x, p.x), std::max(m.UpperRight.y, p.y)};
      // Counts within a stroke only, as the way from one stroke to the next is made with the pen
      // up.
      if (i > 0) length += std::hypot(stroke[i].x - stroke[i - 1].x, stroke[i].y - stroke[i - 1].y);
    }
  }
  // Scaled and rounded once at the end, so rounding errors of single lines do not add up.
  m.PathLength = static_cast<int32_t>(std::lround(length * s));
  return m;
}

// The settings member is built before SetUp runs, so it exists by the time GlobalOptions is
// changed.
class ShippedFontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Joining an empty name puts a separator at the end of the path.
    GlobalOptions.FontPath = kData / "Font" / "";
    GlobalOptions.ConfPath = kData / "";
    // Takes no arguments, so both paths have to be set before it is made.
    list_ = std::make_unique<TFontInfos>();
  }

  const TFontInfo& Font(const TFontRecipe& recipe) {
    const TFontInfo* f = list_->FindFont(recipe.Name);
    // Ends the test with the font's name in the message instead of handing out a null reference.
    // The font stays in list_, so the reference is good for the length of the test.
    if (!f) throw std::runtime_error("font not installed: " + recipe.Name);
    return *f;
  }

  std::unique_ptr<TFontInfos> list_;

 private:
  TScopedSettings settings_;
};

}  // namespace

TEST_F(ShippedFontsTest, CompiledAgainTheyAreTheSameBytes) {
  for (const TFontRecipe& recipe : ShippedFonts()) {
    SCOPED_TRACE(recipe.File);
    const std::string shipped = qxtest::ReadAll(kData / "Font" / recipe.File);
    // Keeps an absent or empty font from being reported as merely out of date.
    ASSERT_FALSE(shipped.empty());
    EXPECT_TRUE(CompileFont(recipe, Source(recipe)) == shipped)
        << "data/Font is out of date: run shxcompile " << kHershey << " data/Font";
  }
}

TEST_F(ShippedFontsTest, TheInstallationListsThemWithTheirSettings) {
  std::vector<std::string> files;
  for (const auto& f : platform::ListFiles(kData / "Font", "*.shx"))
    files.push_back(f.filename().string());
  std::vector<std::string> recipes;
  for (const TFontRecipe& r : ShippedFonts()) recipes.push_back(r.File);
  // Only the recipes are sorted; the files are taken in the order ListFiles gives, so that order
  // has to be by name.
  std::sort(recipes.begin(), recipes.end());
  EXPECT_EQ(files, recipes);

  const platform::IniFile ini(kData / "Schrift.ini");
  ASSERT_TRUE(ini.Exists());
  int marked = 0;
  for (const TFontRecipe& recipe : ShippedFonts()) {
    SCOPED_TRACE(recipe.Name);
    const TFontInfo& font = Font(recipe);
    EXPECT_EQ(font.FontFile->State(), TShxLoadState::Loaded);
    EXPECT_EQ(font.FileName, recipe.File);
    // The keys must really stand in the ini file: a value filled in by default would not be
    // enough.
    for (const char* key : {"NameGB", "Default", "AutoFraesA", "AutoFraesB"})
      EXPECT_TRUE(ini.ValueExists(font.Name(0), key)) << key;
    EXPECT_NE(font.Name(1), font.Name(0));
    EXPECT_TRUE(font.AutoMilling);
    // Counts the fonts marked as default; a missing key reads as 0 and adds nothing.
    marked += ini.ReadInteger(font.Name(0), "Default", 0) != 0;
  }
  EXPECT_EQ(marked, 1);
  // Compares addresses: the default must be the very entry of the first recipe, not just one like
  // it.
  EXPECT_EQ(list_->GetDefaultFont(), &Font(ShippedFonts().front()));
  // The loop has found a section for each font, so a larger number would mean one that belongs to
  // no shipped font.
  EXPECT_EQ(ini.ReadSections().size(), ShippedFonts().size());

  // The acknowledgement the Hershey licence asks for travels with the fonts.
  const std::string thanks = qxtest::ReadAll(kData / "Font" / "Hershey-Fonts.txt");
  for (const char* line : {"The Hershey Fonts were originally created by Dr.",
                           "A. V. Hershey while working at the U. S.",
                           "National Bureau of Standards.",
                           "The format of the Font data in this distribution",
                           "James Hurt", "Cognition, Inc.", "900 Technology Park Drive",
                           "Billerica, MA 01821", "(mit-eddie!ci-dandelion!hurt)"})
    EXPECT_NE(thanks.find(line), std::string::npos) << line;
}

TEST_F(ShippedFontsTest, TheReaderOfTheCompilerReadsTheSourceAsItStands) {
  for (const TFontRecipe& recipe : ShippedFonts()) {
    SCOPED_TRACE(recipe.Source);
    const std::string jhf = Source(recipe);
    const auto glyphs = BuildGlyphs(recipe, jhf);
    // The 95 printable ASCII codes, which are the ones LineGlyph can find by counting lines.
    for (int code = 32; code <= 126; ++code) {
      const PlainGlyph plain = LineGlyph(jhf, code);
      const THersheyGlyph& g = glyphs.at(code);
      EXPECT_EQ(g.Left, plain.left) << code;
      EXPECT_EQ(g.Right, plain.right) << code;
      EXPECT_EQ(g.Strokes, plain.strokes) << code;
    }
    // Built letters keep every stroke of their base letter.
    const std::pair<int, char> built[] = {{kCp850AUmlaut, 'A'}, {kCp850OUmlaut, 'O'},
                                          {kCp850UUmlaut, 'U'}, {kCp850AUmlautSmall, 'a'},
                                          {kCp850OUmlautSmall, 'o'}, {kCp850UUmlautSmall, 'u'},
                                          {kCp850Micro, 'u'}, {kCp850OSlash, 'O'}};
    // Pairs a built glyph with its base letter; the micro sign grows out of u and the crossed O
    // out of O.
    for (const auto& [code, base] : built) {
      const PlainGlyph plain = LineGlyph(jhf, base);
      const THersheyGlyph& g = glyphs.at(code);
      // Must stop on failure: std::equal below reads as many strokes from the built glyph as the
      // base letter has.
      ASSERT_GT(g.Strokes.size(), plain.strokes.size()) << code;
      EXPECT_TRUE(std::equal(plain.strokes.begin(), plain.strokes.end(), g.Strokes.begin())) << code;
      // Only the width is compared, so the bounds may shift, but the built letter takes as much
      // room as its base.
      EXPECT_EQ(g.Right - g.Left, plain.right - plain.left) << code;
    }
  }
}

TEST_F(ShippedFontsTest, TheProbeTextDrawsTheSourceTimesTheScale) {
  const std::string text = platform::FromUtf8(kProbeText, platform::CodePage::Cp850);
  // The probe text has no question mark of its own, so one found here would stand for a letter
  // that code page 850 cannot hold.
  ASSERT_EQ(text.find('?'), std::string::npos);
  for (const TFontRecipe& recipe : ShippedFonts()) {
    SCOPED_TRACE(recipe.Name);
    const auto glyphs = BuildGlyphs(recipe, Source(recipe));
    TShxFont shx(&Font(recipe));
    shx.Height = 2500;
    shx.CharSpacingFactor = 1;
    shx.UpdateSpaceWidth();
    // Whole-number division: with 21 units from baseline to cap top, 2500 / 21 gives 119, and
    // capitals come out 2499 high. The expected boxes are computed with this same factor.
    const int s = 2500 / (recipe.Baseline - recipe.CapTop);
    ASSERT_EQ(s, 119);
    for (const char c : text) {
      // Where char is signed, codes above 127 would be negative and miss their glyph.
      const int code = static_cast<uint8_t>(c);
      SCOPED_TRACE(code);
      ASSERT_NE(Font(recipe).FontFile->FindShape(code), nullptr);
      TDrawArea area;
      // Measured one character at a time, so each box starts at the glyph's own origin.
      const TTextMeasure drawn = shx.MeasureText(std::string(1, c), area);
      const TTextMeasure expected = Expected(glyphs.at(code), recipe.Baseline, s);
      EXPECT_EQ(drawn.LowerLeft, expected.LowerLeft);
      EXPECT_EQ(drawn.UpperRight, expected.UpperRight);
      // Corners must match exactly, while the length may differ by one because it is a rounded sum
      // of square roots.
      EXPECT_NEAR(drawn.PathLength, expected.PathLength, 1);
    }
  }
}

TEST_F(ShippedFontsTest, EveryGlyphStartsPenUpAndEndsOnTheBaselineAtItsAdvance) {
  for (const TFontRecipe& recipe : ShippedFonts()) {
    SCOPED_TRACE(recipe.Name);
    const TShapeFont shapes = BuildShapeFont(recipe, Source(recipe));
    const TFontInfo& font = Font(recipe);
    // The one entry more is shape 0, which holds the font's name and heights.
    EXPECT_EQ(font.FontFile->EntryCount(), static_cast<int>(shapes.Glyphs.size()) + 1);
    TShxFont shx(&font);
    // Ten times the 21 units of cap height, so one font unit is drawn as 10.
    shx.Height = 21 * 10;
    shx.CharSpacingFactor = 1;
    for (const TShxEntry& e : font.FontFile->Entries()) {
      if (e.Number == 0) continue;
      SCOPED_TRACE(e.Number);
      shxtest::RecordingArea area;
      // Addresses the shape by number, as in \65, so no code needs turning into a character first.
      shx.DrawText("\\" + std::to_string(e.Number), area);
      // The line before last is read below by its distance from the end.
      ASSERT_GE(area.ops.size(), 3u);
      EXPECT_EQ(area.ops.front()[0], 'M');
      for (const auto& op : area.ops) EXPECT_TRUE(op[0] != 'A' && op[0] != 'T') << op;
      const int advance = shapes.Glyphs.at(e.Number).Advance;
      // An advance of 16 must give the move "M 160 0": up to the next glyph's start, on the
      // baseline.
      EXPECT_EQ(area.ops[area.ops.size() - 2], "M " + std::to_string(10 * advance) + " 0");
      EXPECT_EQ(shx.PenDown, 0);
    }
  }
}
