// THPGLFile: building strokes, drawing, the reference cross and the per-pen minimum;
// TDrawPart: distances and the rearrangements the path ordering uses.
#include "panel/Hpglfile/HpglFile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "panel/Grafik/DrawArea.h"
#include "panel/Hpglfile/HpglStream.h"
#include "panel/files/CodeStream.h"
#include "platform/core/rounding.h"

namespace {

// Adds in 64 bits and stops at the int32 limits instead of wrapping: INT32_MAX plus 5 stays
// INT32_MAX.
int32_t AddClamped(int32_t a, int64_t b) {
  return static_cast<int32_t>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}

bool IsStroke(const TDrawCommand& c) { return c.Type == DrawLine || c.Type == DrawArc; }

// The result is the squared distance, which is enough to compare by and saves the root. Converting
// to double before subtracting keeps far-apart coordinates from overflowing.
double PointDistance(TPoint a, TPoint b) {
  const double dx = static_cast<double>(a.x) - b.x;
  const double dy = static_cast<double>(a.y) - b.y;
  return dx * dx + dy * dy;
}

void Grow(TPoint& min, TPoint& max, TPoint p) {
  min.x = std::min(min.x, p.x);
  min.y = std::min(min.y, p.y);
  max.x = std::max(max.x, p.x);
  max.y = std::max(max.y, p.y);
}

}  // namespace

// ------------------------------------------------------------------------------ draw parts

double SegmentDistance(TPoint q, TPoint v, TPoint p, double* along) {
  const double dx = static_cast<double>(v.x) - q.x;
  const double dy = static_cast<double>(v.y) - q.y;
  const double rx = static_cast<double>(p.x) - q.x;
  const double ry = static_cast<double>(p.y) - q.y;
  const double dot = dx * rx + dy * ry;
  const double length2 = dx * dx + dy * dy;
  // False when p lies behind q or the segment has no length; the result is then the distance to q,
  // and nothing is divided by zero.
  const bool ahead = dot > 0 && length2 > 0;
  if (along) *along = ahead ? dot / length2 : 0;
  // Squared length of the projection of p on the segment. For q (0,0), v (10,0), p (4,3): dot 40,
  // along 0.4, t2 16, result 25 - 16 = 9. For p (13,4), t2 is 169 and exceeds 100, so the distance
  // to v counts, 9 + 16 = 25, and along is 1.3, not capped at 1.
  const double t2 = ahead ? dot * dot / length2 : 0;
  if (t2 > length2) {
    const double ex = static_cast<double>(p.x) - v.x;
    const double ey = static_cast<double>(p.y) - v.y;
    return ex * ex + ey * ey;
  }
  return rx * rx + ry * ry - t2;
}


TPartDistance TDrawPart::DistanceTo(TPoint p) const {
  TPartDistance result;
  if (!IsClosed()) {
    const double ds = PointDistance(p, Start);
    const double de = PointDistance(p, End);
    if (ds < de) return {ds, TPartDistance::AtStart};
    return {de, TPartDistance::AtEnd};
  }
  TPoint q = Start;
  for (std::size_t i = 0; i < Commands.size(); ++i) {
    const TDrawCommand& c = Commands[i];
    if (!IsStroke(c)) continue;
    const TPoint v{c.X, c.Y};
    const double d = SegmentDistance(q, v, p);
    // Squared starts at -1, which no real distance undercuts, so the first stroke has to be let in
    // by the Nowhere test.
    if (result.Position == TPartDistance::Nowhere || d < result.Squared) {
      result.Squared = d;
      result.Position = static_cast<int32_t>(i);
    }
    q = v;
  }
  return result;
}

void TDrawPart::RotateClosedPart(TPoint p, int32_t position) {
  if (!IsClosed()) {
    // An open part goes by `position` alone; p plays no role for it.
    if (position == TPartDistance::AtEnd) Reverse();
    return;
  }
  // Turns away the negative markers, such as Nowhere from a part without strokes, before they are
  // used as an index.
  if (position < 0 || static_cast<std::size_t>(position) >= Commands.size()) return;
  const auto at = Commands.begin() + position;
  TPoint q = Start;
  // Commands store their end point but not their start, so the start of the chosen one is found by
  // walking there from Start.
  for (auto it = Commands.begin(); it != at; ++it) {
    if (IsStroke(*it)) q = {it->X, it->Y};
  }
  const TDrawCommand& c = *at;
  const TPoint v{c.X, c.Y};
  double t = 0;
  SegmentDistance(q, v, p, &t);
  // From the middle of the segment on, its end v is the nearer vertex. With commands A B C D and
  // position 1, t = 0.7 gives C D A B starting at the end of B, and t = 0.2 gives B C D A starting
  // where B starts. Start and End are set together so that the part stays closed.
  if (t >= 0.5) {
    std::rotate(Commands.begin(), at + 1, Commands.end());
    Start = End = v;
  } else {
    std::rotate(Commands.begin(), at, Commands.end());
    Start = End = q;
  }
}

void TDrawPart::Reverse() {
  std::reverse(Commands.begin(), Commands.end());
  // After the order is turned round, each command still holds the point where it now begins, so
  // the points move up by one and the old Start becomes the last end. Start A with ends B, C
  // becomes start C with ends B, A.
  for (std::size_t j = 0; j + 1 < Commands.size(); ++j) {
    Commands[j].X = Commands[j + 1].X;
    Commands[j].Y = Commands[j + 1].Y;
  }
  if (!Commands.empty()) {
    Commands.back().X = Start.x;
    Commands.back().Y = Start.y;
  }
  for (TDrawCommand& c : Commands) {
    // The sign of the radius is the arc's direction. INT32_MIN has no positive counterpart in 32
    // bits, so it becomes INT32_MAX.
    if (c.Type == DrawArc) c.Radius = c.Radius == INT32_MIN ? INT32_MAX : -c.Radius;
  }
  std::swap(Start, End);
}

// The join is not checked. Since commands hold end points alone, the first stroke of `other` will
// run from wherever this part ended.
void TDrawPart::Append(const TDrawPart& other) {
  Commands.insert(Commands.end(), other.Commands.begin(), other.Commands.end());
  End = other.End;
}

bool TDrawPart::Draws() const { return std::any_of(Commands.begin(), Commands.end(), IsStroke); }

// ------------------------------------------------------------------------------ pen parts

void TPenPart::Draw(TDrawArea* area, bool fill) const {
  for (const TDrawPart& part : DrawParts) {
    area->MoveTo(part.Start.x, part.Start.y);
    if (fill && part.IsClosed()) area->BeginContour();
    for (const TDrawCommand& c : part.Commands) {
      if (c.Type == DrawLine) {
        area->LineTo(c.X, c.Y);
      } else if (c.Type == DrawArc) {
        area->ArcTo(c.X, c.Y, c.Radius);
      }
    }
    if (fill) area->EndContour();
  }
}

// The two strokes may be two parts of one line each, or one part of two lines, where the second
// begins at the end of the first. Lines (0,5)-(10,5) and (5,0)-(5,10) give CrossPoint (5,5).
void TPenPart::DetectCross() {
  Cross = false;
  if (DrawParts.empty() || DrawParts.size() > 2) return;
  std::size_t commands = 0;
  for (const TDrawPart& part : DrawParts) commands += part.Commands.size();
  if (commands != 2) return;
  const TDrawPart& first = DrawParts.front();
  if (first.Commands.empty() || first.Commands[0].Type != DrawLine) return;
  const TPoint s = first.Start;
  const TPoint p1{first.Commands[0].X, first.Commands[0].Y};
  TPoint a;
  TPoint b;
  if (first.Commands.size() == 2) {
    if (first.Commands[1].Type != DrawLine) return;
    a = p1;
    b = {first.Commands[1].X, first.Commands[1].Y};
  } else {
    // The first part holds one command here, so the total of two guarantees that another part
    // holds the second.
    const TDrawPart& last = DrawParts.back();
    if (last.Commands.empty() || last.Commands[0].Type != DrawLine) return;
    a = last.Start;
    b = {last.Commands[0].X, last.Commands[0].Y};
  }
  if (s.x == p1.x && a.y == b.y) {
    Cross = true;
    CrossPoint = {s.x, a.y};
  }
  if (s.y == p1.y && a.x == b.x) {
    Cross = true;
    CrossPoint = {a.x, s.y};
  }
}

void TPenPart::GrowBounds(TPoint a, TPoint b) {
  Grow(Min, Max, a);
  Grow(Min, Max, b);
}

// ------------------------------------------------------------------------------ drawing

THPGLFile::THPGLFile() { Clear(); }

THPGLFile::THPGLFile(const std::filesystem::path& path) : Name(path.string()) {
  Clear();
  THPGLStream stream(path);
  // Reported, not imported as an empty drawing: the user would never learn why it is empty.
  if (!stream.Opened()) throw TLoadError(TLoadError::CannotOpen);
  Parse(stream);
}

THPGLFile::THPGLFile(std::string name, const void* data, std::size_t size) : Name(std::move(name)) {
  Clear();
  THPGLStream stream(data, size);
  Parse(stream);
}

void THPGLFile::Clear() {
  PenParts.clear();
  // The box starts inside out: the first point grown into it sets both corners, and until then
  // IsEmpty is true.
  Min = {INT_MAX, INT_MAX};
  Max = {INT_MIN + 1, INT_MIN + 1};
  ResetState();
}

void THPGLFile::ResetState() {
  CurrentPoint = {0, 0};
  PenDown = false;
  Relative = false;
  // CurrentPen is left as it is and may no longer match this number; CurrentPenPart notices that
  // and looks the pen up again.
  PenNumber = 1;
}

// An unknown pen gets its part at once, before it draws anything. Parts therefore stand in the
// order of first selection, and Draw pairs pen assignments with them by that index, not by pen
// number. Adding a part can move the others, so references to pen parts do not survive this call.
void THPGLFile::SelectPen(int16_t number) {
  PenNumber = number;
  for (std::size_t i = 0; i < PenParts.size(); ++i) {
    if (PenParts[i].Pen == number) {
      CurrentPen = static_cast<int>(i);
      return;
    }
  }
  PenParts.emplace_back();
  PenParts.back().Pen = number;
  CurrentPen = static_cast<int>(PenParts.size()) - 1;
}

TPenPart& THPGLFile::CurrentPenPart() {
  if (CurrentPen < 0 || static_cast<std::size_t>(CurrentPen) >= PenParts.size() ||
      PenParts[static_cast<std::size_t>(CurrentPen)].Pen != PenNumber) {
    SelectPen(PenNumber);
  }
  return PenParts[static_cast<std::size_t>(CurrentPen)];
}

// Call this before CurrentPoint moves, because the stroke's start is taken from it. A pen that is
// lifted and brought back to its last end point goes on with the same part.
void THPGLFile::AddCommand(uint8_t type, int32_t x, int32_t y, int32_t radius) {
  TPenPart& pen = CurrentPenPart();
  // A stroke continues the pen's last part only where that part ended.
  if (pen.DrawParts.empty() || pen.DrawParts.back().End != CurrentPoint) {
    pen.DrawParts.emplace_back();
    pen.DrawParts.back().Start = pen.DrawParts.back().End = CurrentPoint;
  }
  TDrawPart& part = pen.DrawParts.back();
  part.Commands.push_back({type, x, y, type == DrawArc ? radius : 0});
  part.End = {x, y};
}

void THPGLFile::GrowBounds(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Both ends are needed: a move with the pen up grows no box, so the start of a stroke may not be
  // covered yet.
  CurrentPenPart().GrowBounds({x1, y1}, {x2, y2});
  Grow(Min, Max, {x1, y1});
  Grow(Min, Max, {x2, y2});
}

// The pen state is taken from `penDown`, not from the member. A pen-down point at the current
// position is still stored, as a line of no length.
void THPGLFile::AddPoint(int32_t x, int32_t y, bool penDown, bool relative) {
  const TPoint p =
      relative ? TPoint{AddClamped(CurrentPoint.x, x), AddClamped(CurrentPoint.y, y)} : TPoint{x, y};
  if (penDown) {
    AddCommand(DrawLine, p.x, p.y, 0);
    GrowBounds(CurrentPoint.x, CurrentPoint.y, p.x, p.y);
  }
  CurrentPoint = p;
}

void THPGLFile::AddArcPiece(int32_t x, int32_t y, int32_t radius) {
  const TPoint end{x, y};
  // A piece is stored as end point and radius, and with equal ends these would not fix its centre.
  // Nothing is recorded for it.
  if (end == CurrentPoint) return;
  if (PenDown) {
    AddCommand(DrawArc, x, y, radius);
    // The bulge of the arc is left out of the boxes.
    GrowBounds(CurrentPoint.x, CurrentPoint.y, x, y);
  }
  CurrentPoint = end;
}

// The arc starts at CurrentPoint and `sweep` is in degrees, positive counter-clockwise. The radius
// takes the sign of the sweep.
void THPGLFile::AddArc(int32_t cx, int32_t cy, double sweep) {
  const double rx = (static_cast<double>(cx) - CurrentPoint.x) * 0.001;
  const double ry = (static_cast<double>(cy) - CurrentPoint.y) * 0.001;
  int32_t radius = platform::RoundHalfAway(std::sqrt(rx * rx + ry * ry) * 1000);
  if (sweep < 0) radius = -radius;
  // More than two turns only retrace the circle; whole turns are dropped down to between
  // one and two, so the arc ends where it would and one command cannot make millions of
  // pieces.
  if (std::fabs(sweep) > 720) sweep = std::copysign(360 + std::fmod(std::fabs(sweep), 360.0), sweep);
  // Rotates CurrentPoint about the centre to get the end of the piece: (1000,0) turned by 90 about
  // (0,0) gives (0,1000). AddArcPiece then moves CurrentPoint, so the next piece starts at the
  // rounded end of this one.
  const auto piece = [&](double angle) {
    const double a = angle * std::numbers::pi / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double x = static_cast<double>(CurrentPoint.x) - cx;
    const double y = static_cast<double>(CurrentPoint.y) - cy;
    const int64_t ex = platform::RoundHalfAway64(x * c - y * s) + cx;
    const int64_t ey = platform::RoundHalfAway64(x * s + y * c) + cy;
    AddArcPiece(static_cast<int32_t>(std::clamp<int64_t>(ex, INT32_MIN, INT32_MAX)),
                static_cast<int32_t>(std::clamp<int64_t>(ey, INT32_MIN, INT32_MAX)), radius);
  };
  // End point and signed radius cannot tell an arc of more than half a turn from a shorter one, so
  // longer sweeps are split: 450 becomes 180, 180 and 90.
  while (sweep > 180) {
    piece(180);
    sweep -= 180;
  }
  while (sweep < -180) {
    piece(-180);
    sweep += 180;
  }
  piece(sweep);
}

void THPGLFile::Draw(TDrawArea* area, const TPenAssigns& pens, int skip, bool colour) const {
  static const TPenAssign defaultPen;
  for (std::size_t i = 0; i < PenParts.size(); ++i) {
    // `skip` is an index into PenParts, not a pen number.
    if (static_cast<int>(i) == skip) continue;
    const TPenAssign& pen = i < pens.size() ? pens[i] : defaultPen;
    area->SetLineWidth(pen.CutterValue);
    area->SetPenColor(colour && pen.ColorNumber != TPenAssign::NoColor ? pen.Color : 0);
    // Colour mode also decides about filling: without it closed parts are drawn as plain outlines
    // in colour 0.
    PenParts[i].Draw(area, colour);
  }
}

void THPGLFile::OrderDrawParts() {
  for (TPenPart& pen : PenParts) pen.OrderDrawParts();
}

void THPGLFile::DetectCrosses() {
  for (TPenPart& pen : PenParts) pen.DetectCross();
}

void THPGLFile::UpdatePenMinimum(const TPenAssigns& pens, int32_t scale) {
  static const TPenAssign defaultPen;
  for (std::size_t i = 0; i < PenParts.size(); ++i) {
    const TPenAssign& pen = i < pens.size() ? pens[i] : defaultPen;
    // The product is formed in 64 bits, as a large cutter value times 1000 exceeds int32. Cutter
    // 200 at scale 500 gives 400.
    const int32_t value = scale > 0 ? static_cast<int32_t>(std::clamp<int64_t>(
                                          int64_t{pen.CutterValue} * 1000 / scale, INT32_MIN, INT32_MAX))
                                    : INT32_MAX;
    int32_t& minimum = PenParts[i].PenMinimum;
    // Zero means unmarked, so the first value replaces it; a plain minimum would stay at 0. After
    // 400, a further use giving 200 lowers it to 200.
    minimum = minimum == 0 ? value : std::min(minimum, value);
  }
}

// UpdatePenMinimum can lower a marked value but not raise it, so a fresh count has to begin here.
void THPGLFile::ClearPenMarks() {
  for (TPenPart& pen : PenParts) pen.PenMinimum = 0;
}
