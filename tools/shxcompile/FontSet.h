#pragma once
// The fonts of the default installation and how each is made from a Hershey font.
//
// The Hershey glyphs stand for the characters 32 to 126 and keep their codes. The letters
// and signs that engraved panels need beyond them go to their code-page-850 numbers, built
// from the font's own glyphs where they can be (umlauts from the base letter and the dot of
// the full stop, Ø from O, ± from +, µ from u with a descender) and drawn here where the
// font has nothing to build them from (ß, °).
//
// Units: Hershey units throughout; the capitals of every shipped source stand on y = 9 and
// reach up to y = -12 (y down), so one shape unit is a 21st of the text height.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/shxcompile/Hershey.h"
#include "tools/shxcompile/ShxWriter.h"

namespace shxcompile {

// One shipped font.
struct TFontRecipe {
  std::string Source;  // Hershey file without ".jhf"
  std::string File;    // shape file written into the font folder
  std::string Name;    // name of shape 0 (the font's name in the programs)
  int Baseline = 9;    // Hershey y of the baseline
  int CapTop = -12;    // Hershey y of the top of the capitals
  // Drawn by the compiler, in the source's Hershey coordinates.
  std::vector<TStroke> SharpS;   // ß
  int SharpSLeft = 0, SharpSRight = 0;
  TStroke MuTail;                // the descender that turns u into µ
};

const std::vector<TFontRecipe>& ShippedFonts();

// Code-page-850 numbers of the characters added to the Hershey set.
enum : int {
  kCp850AUmlautSmall = 0x84,
  kCp850OUmlautSmall = 0x94,
  kCp850UUmlautSmall = 0x81,
  kCp850AUmlaut = 0x8E,
  kCp850OUmlaut = 0x99,
  kCp850UUmlaut = 0x9A,
  kCp850SharpS = 0xE1,
  kCp850Micro = 0xE6,
  kCp850Degree = 0xF8,
  kCp850PlusMinus = 0xF1,
  kCp850OSlash = 0x9D,
};

// Every glyph of the font in Hershey form (y down), by character code: the source's glyphs
// for 32 to 126 and the added ones. Raises std::runtime_error when the source lacks a glyph
// the additions are built from.
std::map<int, THersheyGlyph> BuildGlyphs(const TFontRecipe& recipe, std::string_view jhfText);

// The same glyphs in shape units (x from the left bound, y up from the baseline) with the
// font's metrics: what WriteShapeFile takes.
TShapeFont BuildShapeFont(const TFontRecipe& recipe, std::string_view jhfText);

// The shape file of the recipe compiled from the text of its Hershey file.
std::string CompileFont(const TFontRecipe& recipe, std::string_view jhfText);

}  // namespace shxcompile
