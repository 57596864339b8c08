#pragma once
// Reader of Hershey fonts in the .jhf text form.
//
// One glyph per record: five characters glyph number, three characters vertex count, then
// that many vertices of two characters each (a record may wrap onto following lines). Each
// character is a coordinate: its code less the code of "R". The first vertex holds the left
// and right bounds of the glyph; the others are stroke points, x to the right and y down,
// with the vertex " R" lifting the pen between strokes. The glyphs of a file stand for the
// characters from 32 upwards, one after the other.
#include <string_view>
#include <vector>

namespace shxcompile {

struct TUnitPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const TUnitPoint&, const TUnitPoint&) = default;
};

using TStroke = std::vector<TUnitPoint>;

struct THersheyGlyph {
  int Left = 0;   // bounds in the glyph's own coordinates
  int Right = 0;
  std::vector<TStroke> Strokes;  // y down
};

// Every glyph of the text in file order. A record that is cut off or holds a character
// outside the printable range raises std::runtime_error naming the record.
std::vector<THersheyGlyph> ParseJhf(std::string_view text);

}  // namespace shxcompile
