#include "panel/elements/DHole.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "panel/Grafik/DrawArea.h"
#include "panel/elements/Units.h"
#include "panel/files/CodeStream.h"
#include "panel/files/Cutters.h"
#include "platform/core/record.h"
#include "platform/core/rounding.h"

namespace record = platform::record;

using platform::ClampToInt32;
using platform::RoundHalfAway;

namespace {

// Offsets of the record body.
enum : int {
  kDiameter = 13,
  kFlatDistance = 17,
  kAngle = 21,
  kTwoFlats = 25,
  kOldAutoCutter = 26,  // the automatic cutter of older documents; written as 0
  kCutterDiameter = 27,
  // 31: 8 reserved bytes, zero
};

constexpr double kTwoPi = 2 * std::numbers::pi;

// The point mirrored through the origin, without overflow at the int range's end.
TPoint Opposite(TPoint p) {
  return {ClampToInt32(-static_cast<long double>(p.x)),
          ClampToInt32(-static_cast<long double>(p.y))};
}

TPoint Offset(TPoint base, TPoint p) {
  return {ClampToInt32(static_cast<long double>(base.x) + p.x),
          ClampToInt32(static_cast<long double>(base.y) + p.y)};
}

// A millimetre key field "dd,d" as micrometres; nothing when it has another shape.
std::optional<int32_t> KeyLength(std::string_view field) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (field.size() != 4 || !digit(field[0]) || !digit(field[1]) || !digit(field[3]))
    return std::nullopt;
  const int whole = (field[0] - '0') * 10 + (field[1] - '0');
  return RoundHalfAway((whole + (field[3] - '0') * 0.1) * 1000);
}

}  // namespace

TDHole::TDHole(TElementOwner* owner, const TDHole* source) : TElement(etDHole, owner) {
  if (source) {
    Diameter = source->Diameter;
    FlatDistance = source->FlatDistance;
    TwoFlats = source->TwoFlats;
    Angle = source->Angle;
    CutterDiameter = source->CutterDiameter;
    AutoCutter = source->AutoCutter;
    Flags = source->Flags;
    Unit = source->Unit;
  } else {
    CutterDiameter = 3000;
    Angle = 0;
    TwoFlats = false;
    AutoCutter = true;
    SetUnitDefaults();
  }
  Recalc();
}

TDHole::TDHole(TElementOwner* owner, TCodeRead* reader) : TElement(etDHole, owner) { Load(reader); }

TDHole::~TDHole() = default;

int TDHole::GetSaveSize() { return RecordSize; }

void TDHole::Save(TCodeWrite* writer) {
  Flags = AutoCutter ? Flags | FlagAutoCutter : Flags & ~FlagAutoCutter;
  uint8_t body[RecordSize] = {};
  PutRecordOpening(body);
  record::PutInt32(body + kDiameter, Diameter);
  record::PutInt32(body + kFlatDistance, FlatDistance);
  record::PutInt32(body + kAngle, Angle);
  body[kTwoFlats] = TwoFlats ? 1 : 0;
  record::PutInt32(body + kCutterDiameter, CutterDiameter);
  writer->WriteBytes(body, RecordSize);
}

void TDHole::Load(TCodeRead* reader) {
  uint8_t body[RecordSize] = {};
  // A short read leaves the stream failed; the reader then discards this element.
  if (reader->ReadBytes(body, RecordSize) != RecordSize) return;
  TakeRecordOpening(body);
  Diameter = record::GetInt32(body + kDiameter);
  FlatDistance = record::GetInt32(body + kFlatDistance);
  Angle = NormalizeAngle(record::GetInt32(body + kAngle));
  TwoFlats = body[kTwoFlats] != 0;
  CutterDiameter = record::GetInt32(body + kCutterDiameter);
  AutoCutter = body[kOldAutoCutter] != 0 || (Flags & FlagAutoCutter) != 0;
  Recalc();
}

bool TDHole::CanMirror() { return true; }

void TDHole::MirrorX() { SetAngle(180000 - Angle); }

void TDHole::SetUnitDefaults() {
  if (Unit == UnitInch) {
    Diameter = 10160;
    FlatDistance = 7620;
  } else {
    Diameter = 10000;
    FlatDistance = 8000;
  }
}

bool TDHole::FlatInEffect() const {
  return !(FlatDistance >= Diameter || FlatDistance < CutterDiameter);
}

void TDHole::Recalc() {
  PathLength = -1;
  if (!FlatInEffect()) {
    ExtentSize = {Diameter, Diameter};
    ExtentOffset = {Diameter / 2, Diameter / 2};
    return;
  }
  // Millimetres while computing.
  const double R = Diameter * 0.0005;
  const double r = CutterDiameter * 0.0005;
  // Distance of the flat line from the centre.
  double h = TwoFlats ? FlatDistance * 0.0005 : FlatDistance * 0.001 - R;
  if (FlatDistance == CutterDiameter) h += 0.001;
  // The cutter's centre in the corner lies at (k, s): on the circle of radius m = R - r
  // about the centre, r inside the flat. m > 0 since c <= F < D. The 1 µm added for F = c
  // can put the flat line beyond that circle when D is only a micrometre or two above c;
  // the centre then stays on the circle (s = 0, the flat shrinks to a point of the circle)
  // instead of taking the root of a negative number.
  const double m = R - r;
  const double k = std::max(-m, std::min(h - r, m));
  const double s = std::sqrt(std::max(0.0, m * m - k * k));
  const double toCircle = R / m;
  Points[0] = {RoundHalfAway(1000 * k * toCircle), RoundHalfAway(1000 * s * toCircle)};
  Points[1] = {RoundHalfAway(1000 * (k + r)), RoundHalfAway(1000 * s)};
  Points[2] = {RoundHalfAway(1000 * (k + r)), RoundHalfAway(-1000 * s)};
  Points[3] = {RoundHalfAway(1000 * k * toCircle), RoundHalfAway(-1000 * s * toCircle)};
  Points[4] = {static_cast<int32_t>(-int64_t{Diameter} / 2), 0};
  for (TPoint& p : Points) RotatePoint(p, Angle * 0.001);
  // Half the diameter, truncated toward zero (integer halving: the product c x 0.0005 x
  // 1000 in floating point comes out 1 µm short for some even diameters).
  CutterRadius = CutterDiameter / 2;
  TElement::Recalc();
}

void TDHole::Draw(TDrawArea* area, bool full) {
  area->Reset();
  if (full) area->BeginContour();
  // Points are relative to the position; -P is P mirrored through it.
  const auto at = [this](TPoint p) { return Offset(Position, p); };
  const auto arcTo = [&](TPoint p, int radius) { area->ArcTo(at(p).x, at(p).y, radius); };
  const auto lineTo = [&](TPoint p) { area->LineTo(at(p).x, at(p).y); };
  const int halfD = Diameter / 2;
  if (FlatInEffect()) {
    const int corner = -CutterRadius;
    area->MoveTo(at(Points[0]).x, at(Points[0]).y);
    arcTo(Points[1], corner);
    lineTo(Points[2]);
    arcTo(Points[3], corner);
    if (TwoFlats) {
      arcTo(Opposite(Points[0]), -halfD);
      arcTo(Opposite(Points[1]), corner);
      lineTo(Opposite(Points[2]));
      arcTo(Opposite(Points[3]), corner);
    } else {
      arcTo(Points[4], -halfD);
    }
    arcTo(Points[0], -halfD);
  } else {
    area->ArcAt(Position.x, Position.y, halfD, 0, kTwoPi);
  }
  area->EndContour();
}

int TDHole::SelectCutter(TCutters* cutters) {
  if (!cutters || Diameter == 0) return -1;
  const int32_t p = std::min(Diameter, FlatDistance);
  // How much of the circle the flats leave.
  double ratio = static_cast<double>(p) / Diameter;
  if (TwoFlats) ratio = ratio * 0.5 + 0.5;
  int32_t limit = ratio >= 0.8 ? 3000 : ratio >= 0.7 ? 2500 : 2000;
  if (p > 8000) limit = 3000;
  const int index = cutters->FindLargest(0, std::min(limit, p), kCutterMilling);
  if (index >= 0) CutterDiameter = cutters->GetCutter(index)->Durchmesser;
  return index;
}

std::optional<TDHole::KeyForm> TDHole::ParseKey(std::string_view key) {
  const std::size_t x = key.find('x');
  if (x == std::string_view::npos || x < 4 || key.size() < x + 5) return std::nullopt;
  const auto diameter = KeyLength(key.substr(x - 4, 4));
  const auto flat = KeyLength(key.substr(x + 1, 4));
  if (!diameter || !flat) return std::nullopt;
  return KeyForm{*diameter, *flat, key.front() != 'E'};
}

std::unique_ptr<TDHole> TDHole::FromKey(TElementOwner* owner, std::string_view key, TPoint position,
                                        int angle, int32_t flags, TCutters* cutters) {
  const auto form = ParseKey(key);
  if (!form) return nullptr;
  auto hole = std::make_unique<TDHole>(owner);
  hole->Position = position;
  hole->Diameter = form->Diameter;
  hole->FlatDistance = form->FlatDistance;
  hole->SetAngle(angle);
  hole->TwoFlats = form->TwoFlats;
  hole->AutoCutter = true;
  hole->Flags = flags;
  hole->Unit = UnitMillimetre;
  hole->Recalc();
  // The contour's corners follow the cutter chosen for the new sizes.
  if (hole->SelectCutter(cutters) >= 0) hole->Recalc();
  return hole;
}
