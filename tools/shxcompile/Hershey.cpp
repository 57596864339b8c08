/*
 * Reads the records one after the other through TRecordReader, which skips line breaks wherever
 * they fall, so the vertex count alone decides where a record ends. A wrong count therefore shifts
 * the reading of all that follows. Errors name the record by its position, counted from 1.
 */
#include "tools/shxcompile/Hershey.h"

#include <stdexcept>
#include <string>

namespace shxcompile {

namespace {

constexpr char kOrigin = 'R';
constexpr int kNumberWidth = 5;
constexpr int kCountWidth = 3;

// Characters of one record; line breaks inside a record are not part of it.
class TRecordReader {
 public:
  explicit TRecordReader(std::string_view text) : text_(text) {}

  // Skips line breaks only; trailing spaces would be taken as the start of another record.
  bool AtEnd() {
    while (pos_ < text_.size() && (text_[pos_] == '\n' || text_[pos_] == '\r')) ++pos_;
    return pos_ >= text_.size();
  }

  char Take(int record) {
    while (pos_ < text_.size() && (text_[pos_] == '\n' || text_[pos_] == '\r')) ++pos_;
    if (pos_ >= text_.size())
      throw std::runtime_error("glyph record " + std::to_string(record) + " is cut off");
    return text_[pos_++];
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

int Coordinate(char c, int record) {
  if (c < ' ' || c > '~')
    throw std::runtime_error("glyph record " + std::to_string(record) +
                             " holds a character outside the printable range");
  // The accepted characters give coordinates from -50 (space) to 44 ('~').
  return c - kOrigin;
}

int Field(TRecordReader& in, int width, int record) {
  std::string field;
  for (int i = 0; i < width; ++i) field += in.Take(record);
  const std::size_t first = field.find_first_not_of(' ');
  // Padding is allowed only on the left: "  8" gives 8, while "8  " or a sign is refused. Five
  // digits at most keep stoi within int.
  if (first == std::string::npos || field.find_first_not_of("0123456789", first) != std::string::npos)
    throw std::runtime_error("glyph record " + std::to_string(record) + " has no number in '" +
                             field + "'");
  return std::stoi(field.substr(first));
}

}  // namespace

std::vector<THersheyGlyph> ParseJhf(std::string_view text) {
  std::vector<THersheyGlyph> glyphs;
  TRecordReader in(text);
  while (!in.AtEnd()) {
    const int record = static_cast<int>(glyphs.size()) + 1;
    Field(in, kNumberWidth, record);  // the glyph's number in the Hershey set: not needed
    const int vertices = Field(in, kCountWidth, record);
    // The count includes the bounds, so 1 is a valid glyph without strokes, such as a space.
    if (vertices < 1)
      throw std::runtime_error("glyph record " + std::to_string(record) + " has no bounds");
    THersheyGlyph g;
    g.Left = Coordinate(in.Take(record), record);
    g.Right = Coordinate(in.Take(record), record);
    TStroke stroke;
    for (int v = 1; v < vertices; ++v) {
      const char a = in.Take(record);
      const char b = in.Take(record);
      // Compared before conversion, as the pair would otherwise become the point (-50, 0).
      if (a == ' ' && b == kOrigin) {
        if (!stroke.empty()) g.Strokes.push_back(std::move(stroke));
        // A moved-from vector has no specified content, so it is emptied before reuse.
        stroke.clear();
      } else {
        stroke.push_back({Coordinate(a, record), Coordinate(b, record)});
      }
    }
    // The last stroke needs no pen lift after it.
    if (!stroke.empty()) g.Strokes.push_back(std::move(stroke));
    glyphs.push_back(std::move(g));
  }
  return glyphs;
}

}  // namespace shxcompile
