#include "tools/shxcompile/ShxWriter.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "platform/core/record.h"

namespace shxcompile {

namespace {

constexpr char kSignature[] = "AutoCAD-86 shapes 1.0\r\n\x1A";  // 24 bytes with the end mark

enum : uint8_t { kEnd = 0, kPenDown = 1, kPenUp = 2, kOffset = 8, kOffsets = 9 };

// Unit steps of the 16 vector directions, doubled so that the half steps are integers.
constexpr int kDir2X[16] = {2, 2, 2, 1, 0, -1, -2, -2, -2, -2, -2, -1, 0, 1, 2, 2};
constexpr int kDir2Y[16] = {0, 1, 2, 2, 2, 2, 2, 1, 0, -1, -2, -2, -2, -2, -2, -1};
constexpr int kMaxVector = 15;
constexpr int kMaxOffset = 127;

// The vector byte that moves exactly by (dx, dy), or 0 when none does.
uint8_t VectorByte(int dx, int dy) {
  const int length = std::max(std::abs(dx), std::abs(dy));
  if (length < 1 || length > kMaxVector) return 0;
  for (int d = 0; d < 16; ++d) {
    if (kDir2X[d] * length == 2 * dx && kDir2Y[d] * length == 2 * dy)
      return static_cast<uint8_t>(length << 4 | d);
  }
  return 0;
}

// Moves of one pen state, collected and written with the fewest codes: vector bytes where
// they fit, offsets between them.
class TMoveWriter {
 public:
  explicit TMoveWriter(std::string& out) : out_(out) {}

  void Move(int dx, int dy) {
    // Longer than one offset can hold (never in a Hershey glyph, but a font may be large):
    // equal pieces that each fit.
    const int pieces = std::max({1, (std::abs(dx) + kMaxOffset - 1) / kMaxOffset,
                                 (std::abs(dy) + kMaxOffset - 1) / kMaxOffset});
    int doneX = 0, doneY = 0;
    for (int i = 1; i <= pieces; ++i) {
      const int x = dx * i / pieces;
      const int y = dy * i / pieces;
      Step(x - doneX, y - doneY);
      doneX = x;
      doneY = y;
    }
  }

  void Flush() {
    if (offsets_.size() == 1) {
      out_ += static_cast<char>(kOffset);
      AppendPair(offsets_.front());
    } else if (!offsets_.empty()) {
      out_ += static_cast<char>(kOffsets);
      for (const auto& p : offsets_) AppendPair(p);
      out_ += '\0';
      out_ += '\0';
    }
    offsets_.clear();
  }

 private:
  void Step(int dx, int dy) {
    if (dx == 0 && dy == 0) return;
    if (const uint8_t v = VectorByte(dx, dy)) {
      Flush();
      out_ += static_cast<char>(v);
    } else {
      offsets_.push_back({dx, dy});
    }
  }

  void AppendPair(const TUnitPoint& p) {
    out_ += static_cast<char>(static_cast<int8_t>(p.x));
    out_ += static_cast<char>(static_cast<int8_t>(p.y));
  }

  std::string& out_;
  std::vector<TUnitPoint> offsets_;
};

void AppendU16(std::string& out, int v) {
  uint8_t field[2];
  platform::record::PutInt16(field, v);
  out.append(reinterpret_cast<const char*>(field), sizeof field);
}

}  // namespace

std::string EncodeGlyph(const TShapeGlyph& glyph) {
  std::string out;
  TMoveWriter moves(out);
  out += static_cast<char>(kPenUp);
  TUnitPoint at{0, 0};
  const auto moveTo = [&](TUnitPoint p) {
    moves.Move(p.x - at.x, p.y - at.y);
    at = p;
  };
  bool placed = false;
  for (const TStroke& stroke : glyph.Strokes) {
    if (stroke.size() < 2) continue;  // a single point draws nothing
    if (!placed && stroke.front() == at) {
      // The first stroke starts at the origin. The area's pen may be anywhere before the
      // first glyph of a text, so it is moved there explicitly, with an empty offset.
      out += static_cast<char>(kOffset);
      out += '\0';
      out += '\0';
    }
    placed = true;
    moveTo(stroke.front());
    moves.Flush();
    out += static_cast<char>(kPenDown);
    for (std::size_t i = 1; i < stroke.size(); ++i) moveTo(stroke[i]);
    moves.Flush();
    out += static_cast<char>(kPenUp);
  }
  moveTo({glyph.Advance, 0});
  moves.Flush();
  out += static_cast<char>(kEnd);
  return out;
}

std::string WriteShapeFile(const TShapeFont& font) {
  if (font.Above < 1 || font.Above > 255 || font.Below < 0 || font.Below > 255)
    throw std::invalid_argument("font metrics outside one byte");

  // Shape 0: the font's name, then above, below, modes (0: horizontal only) and the end.
  std::vector<std::pair<int, std::string>> shapes;
  shapes.push_back({0, font.Name + '\0' + static_cast<char>(font.Above) +
                           static_cast<char>(font.Below) + '\0' + '\0'});
  for (const auto& [number, glyph] : font.Glyphs) {
    if (number < 1 || number > 0xFFFF)
      throw std::invalid_argument("shape number " + std::to_string(number) + " out of range");
    shapes.push_back({number, std::string(1, '\0') + EncodeGlyph(glyph)});
  }

  std::string out(kSignature, sizeof kSignature - 1);
  AppendU16(out, 0);                      // first shape number
  AppendU16(out, shapes.back().first);    // last shape number
  AppendU16(out, static_cast<int>(shapes.size()));
  for (const auto& [number, bytes] : shapes) {
    if (bytes.size() > 0xFFFF)
      throw std::invalid_argument("shape " + std::to_string(number) + " is too long");
    AppendU16(out, number);
    AppendU16(out, static_cast<int>(bytes.size()));
  }
  for (const auto& shape : shapes) out += shape.second;
  return out;
}

}  // namespace shxcompile
