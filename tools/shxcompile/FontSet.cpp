/*
 * Builds a shape font from Hershey text in two stages. BuildGlyphs parses the text, files its
 * glyphs under the codes 32 to 126 and then lets TComposer add further characters to the same map,
 * so the ASCII glyphs must be in place before composing starts. Up to there y runs down, in the
 * source's coordinates. BuildShapeFont then moves the points to the left bound and the baseline,
 * turns y up and measures the descenders for the writer.
 */
#include "tools/shxcompile/FontSet.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace shxcompile {

namespace {

constexpr int kFirstCode = 32;
constexpr int kLastCode = 126;

struct TBox {
  // The limits start inverted, so the first point added sets all four and a box without points
  // shows as minX > maxX.
  int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
  bool Empty() const { return minX > maxX; }
  void Add(TUnitPoint p) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
};

// The box of the glyph's points that lie at or above `lowestY` (y down).
TBox BoxAbove(const THersheyGlyph& g, int lowestY) {
  TBox box;
  for (const auto& s : g.Strokes)
    for (const auto& p : s)
      if (p.y <= lowestY) box.Add(p);
  return box;
}

TBox BoxOf(const THersheyGlyph& g) { return BoxAbove(g, INT_MAX); }

// Appends to `to`; `strokes` must not be its own list, since push_back would invalidate the loop.
void AddMoved(THersheyGlyph& to, const std::vector<TStroke>& strokes, int dx, int dy) {
  for (const auto& s : strokes) {
    TStroke moved;
    for (const auto& p : s) moved.push_back({p.x + dx, p.y + dy});
    to.Strokes.push_back(std::move(moved));
  }
}

class TComposer {
 public:
  TComposer(const TFontRecipe& recipe, std::map<int, THersheyGlyph>& glyphs)
      : recipe_(recipe), glyphs_(glyphs) {}

  // The reference stays valid while other codes are added, because std::map does not move its
  // elements. A glyph without points is refused, as its box would still hold the starting limits;
  // only the space may be empty.
  const THersheyGlyph& Base(char c) const {
    const auto it = glyphs_.find(static_cast<unsigned char>(c));
    if (it == glyphs_.end() || (c != ' ' && BoxOf(it->second).Empty()))
      throw std::runtime_error(recipe_.Source + " has no glyph for '" + std::string(1, c) +
                               "' to build on");
    return it->second;
  }

  // The base letter with two dots of the full stop over it: centred on the middle of the
  // letter's upper half, `spread` units left and right, their centres at `dotY`.
  void Umlaut(int code, char base, bool capital) {
    const int bandTop = capital ? recipe_.CapTop : BoxOf(Base('x')).minY;
    const int dotY = capital ? recipe_.CapTop - 3 : bandTop - 4;
    const int spread = capital ? 4 : 3;
    THersheyGlyph g = Base(base);
    // Only the upper half counts, so a tail low on one side does not pull the dots off centre. For
    // a capital with its top at -12 and the baseline at 9 the limit is -3 / 2 = -1.
    const TBox upper = BoxAbove(g, (bandTop + recipe_.Baseline) / 2);
    const int centre = (upper.minX + upper.maxX) / 2;
    const THersheyGlyph& dot = Base('.');
    const TBox dotBox = BoxOf(dot);
    const int dotX = (dotBox.minX + dotBox.maxX) / 2;
    const int dotCentreY = (dotBox.minY + dotBox.maxY) / 2;
    // The shift is taken from the full stop's own centre: if that is (0, 8), the dots of a capital
    // centred on x = 0 move by (-4, -23) and (4, -23).
    AddMoved(g, dot.Strokes, centre - spread - dotX, dotY - dotCentreY);
    AddMoved(g, dot.Strokes, centre + spread - dotX, dotY - dotCentreY);
    glyphs_[code] = std::move(g);
  }

  // The plus raised to the top of the capitals, a bar on the baseline under it.
  void PlusMinus(int code) {
    const THersheyGlyph& plus = Base('+');
    const TBox box = BoxOf(plus);
    THersheyGlyph g{plus.Left, plus.Right, {}};
    // A plus whose top is at y = -9 moves by -12 + 9 = -3. Its x stays as it was, so the bar can
    // use the unmoved box.
    AddMoved(g, plus.Strokes, 0, recipe_.CapTop - box.minY);
    g.Strokes.push_back({{box.minX, recipe_.Baseline}, {box.maxX, recipe_.Baseline}});
    glyphs_[code] = std::move(g);
  }

  // O with a stroke through it from lower left to upper right, one unit beyond its box.
  void OSlash(int code) {
    THersheyGlyph g = Base('O');
    const TBox box = BoxOf(g);
    // With y down, an O from -12 to 9 gets a stroke from y = 10 up to -13, which makes the font's
    // Below at least 1.
    g.Strokes.push_back({{box.minX, box.maxY + 1}, {box.maxX, box.minY - 1}});
    glyphs_[code] = std::move(g);
  }

  void Micro(int code) {
    THersheyGlyph g = Base('u');
    g.Strokes.push_back(recipe_.MuTail);
    glyphs_[code] = std::move(g);
  }

  void SharpS(int code) {
    glyphs_[code] = THersheyGlyph{recipe_.SharpSLeft, recipe_.SharpSRight, recipe_.SharpS};
  }

  // A small circle of radius 4 resting on the top of the capitals.
  void Degree(int code) {
    const int t = recipe_.CapTop;
    // The first point is repeated at the end to close the ring.
    TStroke ring = {{-1, t},     {-3, t + 1}, {-4, t + 3}, {-4, t + 5}, {-3, t + 7},
                    {-1, t + 8}, {1, t + 8},  {3, t + 7},  {4, t + 5},  {4, t + 3},
                    {3, t + 1},  {1, t},      {-1, t}};
    glyphs_[code] = THersheyGlyph{-7, 7, {ring}};
  }

 private:
  const TFontRecipe& recipe_;
  std::map<int, THersheyGlyph>& glyphs_;
};

}  // namespace

const std::vector<TFontRecipe>& ShippedFonts() {
  // Built once, on the first call, and kept until the program ends. Neither recipe sets Baseline
  // or CapTop, so 9 and -12 apply.
  static const std::vector<TFontRecipe> fonts = [] {
    std::vector<TFontRecipe> list;

    TFontRecipe sans;
    sans.Source = "futural";
    sans.File = "hsans.shx";
    sans.Name = "Hershey Grotesk";
    // Stem of b and h, a small bowl on top and a larger one below, as the 3 has them.
    sans.SharpS = {{{-6, 9}, {-6, -6}, {-5, -9}, {-4, -11}, {-2, -12}, {1, -12}, {3, -11},
                    {4, -10}, {5, -8}, {5, -6}, {4, -4}, {2, -3}, {-1, -2}},
                   {{-1, -2}, {2, -2}, {4, -1}, {5, 0}, {6, 2}, {6, 5}, {5, 7}, {4, 8}, {2, 9},
                    {-1, 9}}};
    sans.SharpSLeft = -10;
    sans.SharpSRight = 9;
    sans.MuTail = {{-5, 5}, {-5, 16}};
    list.push_back(sans);

    TFontRecipe script;
    script.Source = "scripts";
    script.File = "hscript.shx";
    script.Name = "Hershey Schreibschrift";
    // The looped stem of the script h, then the two bowls.
    script.SharpS = {{{-5, 4}, {-3, 1}, {0, -4}, {1, -6}, {2, -9}, {2, -11}, {1, -12}, {-1, -11},
                      {-2, -9}, {-3, -5}, {-4, 1}, {-5, 9}},
                     {{1, -12}, {3, -12}, {5, -11}, {6, -9}, {6, -7}, {5, -5}, {3, -4}, {2, -4},
                      {4, -3}, {5, -1}, {5, 2}, {4, 5}, {2, 7}, {0, 8}, {-2, 8}}};
    script.SharpSLeft = -5;
    script.SharpSRight = 9;
    script.MuTail = {{-6, 6}, {-9, 15}};
    list.push_back(script);
    return list;
  }();
  return fonts;
}

std::map<int, THersheyGlyph> BuildGlyphs(const TFontRecipe& recipe, std::string_view jhfText) {
  const std::vector<THersheyGlyph> source = ParseJhf(jhfText);
  if (source.size() < static_cast<std::size_t>(kLastCode - kFirstCode + 1))
    throw std::runtime_error(recipe.Source + " has " + std::to_string(source.size()) +
                             " glyphs, fewer than the printable ASCII characters");
  std::map<int, THersheyGlyph> glyphs;
  // The glyph's position gives its code, so 'A' (65) is source[33]; glyphs after the 95th are
  // ignored.
  for (int code = kFirstCode; code <= kLastCode; ++code)
    glyphs[code] = source[static_cast<std::size_t>(code - kFirstCode)];

  TComposer c(recipe, glyphs);
  c.Umlaut(kCp850AUmlautSmall, 'a', false);
  c.Umlaut(kCp850OUmlautSmall, 'o', false);
  c.Umlaut(kCp850UUmlautSmall, 'u', false);
  c.Umlaut(kCp850AUmlaut, 'A', true);
  c.Umlaut(kCp850OUmlaut, 'O', true);
  c.Umlaut(kCp850UUmlaut, 'U', true);
  c.SharpS(kCp850SharpS);
  c.Micro(kCp850Micro);
  c.Degree(kCp850Degree);
  c.PlusMinus(kCp850PlusMinus);
  c.OSlash(kCp850OSlash);
  return glyphs;
}

TShapeFont BuildShapeFont(const TFontRecipe& recipe, std::string_view jhfText) {
  TShapeFont font;
  font.Name = recipe.Name;
  font.Above = recipe.Baseline - recipe.CapTop;
  for (auto& [code, g] : BuildGlyphs(recipe, jhfText)) {
    TShapeGlyph shape;
    shape.Advance = g.Right - g.Left;
    for (const auto& s : g.Strokes) {
      TStroke out;
      for (const auto& p : s) {
        // With Left -10 and Baseline 9, the point (1, -12) becomes (11, 21). Below starts at 0 and
        // grows only for points under the baseline.
        out.push_back({p.x - g.Left, recipe.Baseline - p.y});
        font.Below = std::max(font.Below, p.y - recipe.Baseline);
      }
      shape.Strokes.push_back(std::move(out));
    }
    font.Glyphs[code] = std::move(shape);
  }
  return font;
}

std::string CompileFont(const TFontRecipe& recipe, std::string_view jhfText) {
  return WriteShapeFile(BuildShapeFont(recipe, jhfText));
}

}  // namespace shxcompile
