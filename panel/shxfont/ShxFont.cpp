#include "panel/shxfont/ShxFont.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "panel/shxfont/FontInfos.h"
#include "panel/shxfont/ShxFontFile.h"
#include "platform/core/rounding.h"

using platform::ClampToInt32;
using platform::RoundHalfAway;

namespace {

constexpr double kOctant = std::numbers::pi / 4;

// Unit steps of the 16 vector directions, counter-clockwise from +x.
constexpr double kDirX[16] = {1, 1, 1, 0.5, 0, -0.5, -1, -1, -1, -1, -1, -0.5, 0, 0.5, 1, 1};
constexpr double kDirY[16] = {0, 0.5, 1, 1, 1, 1, 1, 0.5, 0, -0.5, -1, -1, -1, -1, -1, -0.5};

// Shape codes.
enum : uint8_t {
  kEnd = 0,
  kPenDown = 1,
  kPenUp = 2,
  kDivide = 3,
  kMultiply = 4,
  kPush = 5,
  kPop = 6,
  kSubshape = 7,
  kOffset = 8,
  kOffsets = 9,
  kOctantArc = 10,
  kFractionalArc = 11,
  kBulgeArc = 12,
  kBulgeArcs = 13,
  kVerticalOnly = 14,
  kNothing = 15,
};

// The arc pieces an area flattens one arc into at most; an arc costs the pieces it will be
// drawn with, so a damaged font full of huge arcs stops as early as one full of short lines.
constexpr double kMaxArcWork = 100000;

int64_t ArcWork(double radius, const TDrawArea& area) {
  const double resolution = std::max(area.Resolution, 1.0);
  const double pieces = std::fabs(radius) / resolution;
  return 1 + static_cast<int64_t>(std::isfinite(pieces) ? std::min(pieces, kMaxArcWork)
                                                         : kMaxArcWork);
}

}  // namespace

// The codes of one shape; nothing is ever read past its bytes.
class TShxFont::TCodeReader {
 public:
  TCodeReader(const uint8_t* data, int32_t length) : p_(data), end_(data + length) {}
  bool Has(std::ptrdiff_t n) const { return end_ - p_ >= n; }
  // Passes over n bytes; false (and nothing passed) when fewer are left.
  bool Skip(std::ptrdiff_t n) {
    if (!Has(n)) return false;
    p_ += n;
    return true;
  }
  uint8_t Byte() { return *p_++; }
  int8_t Signed() { return static_cast<int8_t>(*p_++); }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

TShxFont::TShxFont(const TFontInfo* font) : Font(font) { UpdateSpaceWidth(); }

const TShxFontFile* TShxFont::File() const { return Font ? Font->FontFile.get() : nullptr; }

double TShxFont::BaseScale() const {
  const TShxFontFile* file = File();
  const TShxEntry* zero = file ? file->FindShape(0) : nullptr;
  if (!zero || zero->Length < 1 || zero->Data[0] == 0) return 0;
  return std::fabs(static_cast<double>(Height / zero->Data[0]));
}

void TShxFont::UpdateSpaceWidth() {
  TDrawArea area;
  X = 0;
  Y = 0;
  SpaceWidth = 0;
  Target = &area;
  int64_t work = 0;
  RunShape(' ', 0, work);
  Target = nullptr;
  SpaceWidth = X;
}

namespace {

// Calls visit(code, escaped) for each shape DrawText draws, in order: `escaped` for a number
// written as "\" and digits, otherwise the character's code (two bytes in a big font).
template <class Visit>
void ForEachCode(std::string_view text, bool big, Visit visit) {
  const std::size_t n = text.size();
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
  const auto isDigit = [&](std::size_t i) { return i < n && byte(i) >= '0' && byte(i) <= '9'; };
  std::size_t i = 0;
  while (i < n) {
    const uint8_t c = byte(i);
    if (c == '\\') {
      // "\" and 1 to 5 digits: that shape number; "\" before anything else: the backslash
      // itself. One further "\" directly after either is swallowed.
      ++i;
      if (isDigit(i)) {
        int32_t number = 0;
        for (int digits = 0; digits < 5 && isDigit(i); ++digits, ++i)
          number = number * 10 + (byte(i) - '0');
        visit(number, true);
      } else {
        visit(int32_t{'\\'}, false);
      }
      if (i < n && byte(i) == '\\') ++i;
    } else if (big && c >= 0x80) {
      if (i + 1 >= n) break;  // a lead byte without its second byte ends the text
      visit(static_cast<int32_t>((c << 8) | byte(i + 1)), false);
      i += 2;
    } else {
      visit(int32_t{c}, false);
      ++i;
    }
  }
}

}  // namespace

bool TShxFont::HasShape(int32_t number) const {
  const TShxFontFile* file = File();
  return file && file->FindShape(number);
}

std::vector<int32_t> TShxFont::LackedCodes(std::string_view text) const {
  std::vector<int32_t> lacked;
  if (!File()) return lacked;
  ForEachCode(text, File()->BigFont, [&](int32_t code, bool escaped) {
    if (!escaped && !HasShape(code) && std::find(lacked.begin(), lacked.end(), code) == lacked.end())
      lacked.push_back(code);
  });
  return lacked;
}

void TShxFont::DrawText(std::string_view text, TDrawArea& target) {
  X = 0;
  Y = 0;
  Target = &target;
  const bool big = File() && File()->BigFont;
  ForEachCode(text, big, [&](int32_t code, bool escaped) {
    // A character the font has no shape for is engraved as "?", as the text dialog told
    // the user; a shape number written out draws that shape or nothing.
    DrawShape(escaped || HasShape(code) ? code : int32_t{'?'});
  });
  target.SetOffsets(0, 0, 0, 0);
  Target = nullptr;
}

TTextMeasure TShxFont::MeasureText(std::string_view text, TDrawArea& target) {
  constexpr int32_t kLow = -2000000;
  constexpr int32_t kHigh = 2000000;
  target.Extent = TDrawExtent{kLow, kLow, kHigh, kHigh};
  target.PathLength = 0;
  DrawText(text, target);
  const TDrawExtent& e = target.Extent;
  const auto keep = [](int32_t v, int32_t sentinel) { return v == sentinel ? 0 : v; };
  TTextMeasure m;
  m.LowerLeft = {keep(e.minX, kHigh), keep(e.minY, kHigh)};
  m.UpperRight = {keep(e.maxX, kLow), keep(e.maxY, kLow)};
  m.PathLength = RoundHalfAway(target.PathLength);
  return m;
}

void TShxFont::DrawShape(int32_t number) {
  int64_t work = 0;
  RunShape(number, 0, work);
}

void TShxFont::PenTo() {
  const int x = RoundHalfAway(X);
  const int y = RoundHalfAway(Y);
  if (PenDown)
    Target->LineTo(x, y);
  else
    Target->MoveTo(x, y);
}

void TShxFont::RunShape(int32_t number, int depth, int64_t& work) {
  if (!Target) return;
  // A font without a height byte (no shape 0, or a 0 there) cannot be scaled: it draws
  // nothing rather than dividing by zero.
  double s = BaseScale();
  if (s == 0) return;
  const TShxEntry* shape = File()->FindShape(number);
  if (!shape) return;

  PenDown = 1;
  const double startX = X;
  double stackX[kMaxStack];
  double stackY[kMaxStack];
  int stacked = 0;

  TCodeReader r(shape->Data, shape->Length);
  const auto move = [&](double dx, double dy) {
    X += dx * s;
    Y += dy * s;
    PenTo();
    ++work;
  };

  // Passes over the command `code` (its bytes read already up to the code itself) without
  // acting on it; false when the shape's bytes end inside it.
  const auto skip = [&](uint8_t code) {
    switch (code) {
      case kDivide:
      case kMultiply:
      case kSubshape:
        return r.Skip(1);
      case kOffset:
      case kOctantArc:
        return r.Skip(2);
      case kBulgeArc:
        return r.Skip(3);
      case kFractionalArc:
        return r.Skip(5);
      case kOffsets:
      case kBulgeArcs:
        for (;;) {
          if (!r.Has(2)) return false;
          const uint8_t dx = r.Byte();
          const uint8_t dy = r.Byte();
          if (dx == 0 && dy == 0) return true;
          if (code == kBulgeArcs && !r.Skip(1)) return false;
        }
      default:
        return true;
    }
  };

  bool running = true;
  // True when `n` more bytes are there; a command cut off ends the shape.
  const auto need = [&](std::ptrdiff_t n) {
    if (!r.Has(n)) running = false;
    return running;
  };
  while (running && r.Has(1) && work < kMaxShapeWork) {
    ++work;
    const uint8_t code = r.Byte();
    switch (code) {
      case kEnd:
        running = false;
        break;
      case kPenDown:
      case kPenUp:
        PenDown = code == kPenDown;
        break;
      case kDivide:
      case kMultiply:
        if (need(1)) {
          const uint8_t n = r.Byte();
          // Dividing by 0 has no meaning; the scale stays.
          if (code == kMultiply)
            s *= n;
          else if (n != 0)
            s /= n;
        }
        break;
      case kPush:
        if (stacked < kMaxStack) {
          stackX[stacked] = X;
          stackY[stacked] = Y;
          ++stacked;
        }
        break;
      case kPop:
        if (stacked > 0) {
          --stacked;
          X = stackX[stacked];
          Y = stackY[stacked];
        }
        break;
      case kSubshape:
        if (need(1)) {
          int32_t sub = r.Byte();
          if (sub == 0) {
            if (!need(2)) break;
            const uint8_t hi = r.Byte();
            sub = hi * 256 + r.Byte();
          }
          if (depth < kMaxSubshapeDepth) RunShape(sub, depth + 1, work);
        }
        break;
      case kOffset:
        if (need(2)) {
          const int8_t dx = r.Signed();
          move(dx, r.Signed());
        }
        break;
      case kOctantArc:
        if (need(2)) {
          const uint8_t radius = r.Byte();
          DrawArc(radius * s, r.Byte(), false, 0, 0, work);
        }
        break;
      case kFractionalArc:
        if (need(5)) {
          const uint8_t startOffset = r.Byte();
          const uint8_t endOffset = r.Byte();
          const uint8_t high = r.Byte();
          const uint8_t low = r.Byte();
          DrawArc((high * 256 + low) * s, r.Byte(), true, startOffset, endOffset, work);
        }
        break;
      case kBulgeArc:
        if (need(3)) {
          const int8_t dx = r.Signed();
          const int8_t dy = r.Signed();
          DrawBulge(dx * s, dy * s, r.Signed(), work);
        }
        break;
      case kOffsets:
      case kBulgeArcs:
        // Pairs (code 9) or triples (code 13) up to a 0, 0 pair.
        while (work < kMaxShapeWork && need(2)) {
          const int8_t dx = r.Signed();
          const int8_t dy = r.Signed();
          if (dx == 0 && dy == 0) break;
          if (code == kOffsets) {
            move(dx, dy);
          } else if (need(1)) {
            DrawBulge(dx * s, dy * s, r.Signed(), work);
          }
        }
        break;
      case kVerticalOnly:
        // Text is always horizontal: the next command is passed over. A 0 still ends the
        // shape.
        if (need(1)) {
          const uint8_t next = r.Byte();
          if (next == kEnd || !skip(next)) running = false;
        }
        break;
      case kNothing:
        break;
      default: {
        const int length = code >> 4;
        const int direction = code & 0x0F;
        move(length * kDirX[direction], length * kDirY[direction]);
        break;
      }
    }
  }

  X = startX + (X - startX) * CharSpacingFactor;
  if (number == ' ') X += (WordSpacingFactor - 1) * SpaceWidth;
  PenDown = 0;
  PenTo();
}

void TShxFont::DrawArc(double radius, uint8_t octants, bool fractional, int startOffset,
                       int endOffset, int64_t& work) {
  const double first = ((octants & 0x70) >> 4) * kOctant;
  const int span = octants & 7;
  ArcDirection = static_cast<int8_t>(octants) < 0 ? -1 : 1;
  ArcRadius = radius;
  if (fractional) {
    StartAngle = startOffset / 256.0 * kOctant + first;
    EndAngle = StartAngle + span * kOctant * ArcDirection + endOffset / 256.0 * kOctant;
  } else {
    StartAngle = first;
    EndAngle = StartAngle + span * kOctant * ArcDirection;
  }
  if (span == 0) {
    // No octants: a full circle, always counter-clockwise.
    EndAngle = StartAngle + 2 * std::numbers::pi;
    ArcDirection = 1;
  }
  work += ArcWork(ArcRadius, *Target);
  Target->Arc(StartAngle, EndAngle, ClampToInt32(ArcRadius), ArcDirection);
  X = Target->CurrentPoint.x;
  Y = Target->CurrentPoint.y;
}

void TShxFont::DrawBulge(double dx, double dy, int8_t bulge, int64_t& work) {
  BulgeDx = dx;
  BulgeDy = dy;
  Bulge = bulge;
  X += dx;
  Y += dy;
  if (bulge == 0) {
    ++work;
    PenTo();
    return;
  }
  // Bulge b of 127 is a half circle: r = chord / 2; smaller bulges give flatter arcs. A
  // positive bulge turns counter-clockwise.
  const double chord = std::sqrt(dx * dx + dy * dy);
  const double b = std::abs(static_cast<int>(bulge));
  double r = (127.0 / b + b / 127.0) * chord / 4;
  if (bulge < 0) r = -r;
  work += ArcWork(r, *Target);
  Target->ArcTo(RoundHalfAway(X), RoundHalfAway(Y), RoundHalfAway(r));
}
