#pragma once
// Writer of normal SHX shape files from stroke glyphs.
//
// Every glyph is written the same way: pen up; for each stroke a pen-up move to its first
// point (also when the first stroke starts at the origin, so that the area's pen is moved
// there before anything is drawn), pen down, the moves along it, pen up; last a pen-up move to (advance, 0), so the
// next glyph starts on the baseline at this one's advance. Moves are vector bytes where one
// of the 16 directions fits exactly with a length of 1 to 15, else offsets (code 8 for one,
// code 9 lists for several). No arcs, no scale changes, no subshapes: every point lies on
// the unit grid, and the drawn strokes are the glyph's strokes times the font's scale.
#include <cstdint>
#include <map>
#include <string>

#include "tools/shxcompile/Hershey.h"

namespace shxcompile {

// One glyph in shape units: x from the glyph's left bound, y up from the baseline.
struct TShapeGlyph {
  int Advance = 0;
  std::vector<TStroke> Strokes;
};

// The codes of one glyph after its (empty) name: pen moves as described above, ending in 0.
std::string EncodeGlyph(const TShapeGlyph& glyph);

struct TShapeFont {
  std::string Name;  // name of shape 0, OEM characters
  int Above = 0;     // height of capitals in shape units: the scale divisor of every reader
  int Below = 0;     // depth of the descenders
  std::map<int, TShapeGlyph> Glyphs;  // by shape number (1..65535)
};

// The bytes of the shape file: header, index in shape-number order, then shape 0 and every
// glyph. Raises std::invalid_argument for a glyph number outside 1..65535, metrics outside a
// byte, or a shape longer than its 16-bit byte count.
std::string WriteShapeFile(const TShapeFont& font);

}  // namespace shxcompile
