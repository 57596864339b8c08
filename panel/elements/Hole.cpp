#include "panel/elements/Hole.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "panel/Grafik/DrawArea.h"
#include "panel/elements/HoleTables.h"
#include "panel/files/CodeStream.h"
#include "panel/files/Cutters.h"
#include "platform/core/canvas.h"
#include "platform/core/record.h"
#include "platform/core/rounding.h"

namespace record = platform::record;

using platform::ClampToInt32;
using platform::RoundHalfAway;

namespace {

// Offsets of the record body.
enum : int {
  kDiameter = 13,
  kCountersinkKind = 17,
  kThreadKind = 18,
  kBlind = 19,
  kDepthHigh = 20,  // int8: depth bits 16..23, signed
  kDepthLow = 21,   // uint16: depth bits 0..15
  // 23: 4 reserved bytes, zero
  // The extension, from THole::BaseRecordSize on.
  kFreeCountersink = 27,
  kFreeThread = 28,
  kPitch = 29,
  kBore = 33,
  kCone = 37,
  kFlatDepth = 41,
  kConeAngle = 45,
  // 49: 8 reserved bytes, zero
};

constexpr int32_t kGrey = 0xE0E0E0;
constexpr int32_t kWhite = 0xFFFFFF;

// cot of half the cone angle (1/1000 degree); finite and above 0 for a usable angle.
long double CotHalfAngle(int32_t coneAngle) {
  return 1.0L / std::tan(coneAngle * std::numbers::pi_v<long double> / 360000.0L);
}

}  // namespace

THole::THole(TElementOwner* owner, const THole* source) : TElement(etHole, owner) {
  if (source) Assign(source);
  Recalc();
}

THole::THole(TElementOwner* owner, TCodeRead* reader) : TElement(etHole, owner) { Load(reader); }

THole::~THole() = default;

void THole::Assign(const THole* source) {
  if (!source) return;
  Position = source->Position;
  Diameter = source->Diameter;
  CountersinkKind = source->CountersinkKind;
  ThreadKind = source->ThreadKind;
  FreeCountersink = source->FreeCountersink;
  FreeThread = source->FreeThread;
  Pitch = source->Pitch;
  BoreDiameter = source->BoreDiameter;
  ConeDiameter = source->ConeDiameter;
  FlatDepth = source->FlatDepth;
  ConeAngle = source->ConeAngle;
  Blind = source->Blind;
  Depth = source->Depth;
  Flags = source->Flags;
  Unit = source->Unit;
}

int THole::GetSaveSize() { return RecordSize; }

void THole::Save(TCodeWrite* writer) {
  uint8_t body[RecordSize] = {};
  PutRecordOpening(body);
  record::PutInt32(body + kDiameter, Diameter);
  body[kCountersinkKind] = CountersinkKind;
  body[kThreadKind] = ThreadKind;
  body[kBlind] = Blind ? 1 : 0;
  // 24 bits hold the depth; a deeper value is kept at the nearest one they hold instead of
  // wrapping round to a depth of the other sign.
  const int32_t depth = std::clamp(Depth, MinStoredDepth, MaxStoredDepth);
  record::PutInt8(body + kDepthHigh, depth >> 16);
  record::PutInt16(body + kDepthLow, depth & 0xFFFF);
  body[kFreeCountersink] = FreeCountersink ? 1 : 0;
  body[kFreeThread] = FreeThread ? 1 : 0;
  record::PutInt32(body + kPitch, Pitch);
  record::PutInt32(body + kBore, BoreDiameter);
  record::PutInt32(body + kCone, ConeDiameter);
  record::PutInt32(body + kFlatDepth, FlatDepth);
  record::PutInt32(body + kConeAngle, ConeAngle);
  writer->WriteBytes(body, RecordSize);
}

void THole::Load(TCodeRead* reader) {
  uint8_t body[RecordSize] = {};
  // Documents before the extension's version end the record after the base part.
  const int size = reader->Version >= ExtensionVersion ? RecordSize : BaseRecordSize;
  // A short read leaves the stream failed; the reader then discards this element.
  if (reader->ReadBytes(body, size) != size) return;
  TakeRecordOpening(body);
  Diameter = record::GetInt32(body + kDiameter);
  CountersinkKind = body[kCountersinkKind];
  ThreadKind = body[kThreadKind];
  Blind = body[kBlind] != 0;
  Depth = record::GetInt8(body + kDepthHigh) * 65536 + record::GetUInt16(body + kDepthLow);
  // Without the extension the zeros make Recalc look the values up again.
  FreeCountersink = body[kFreeCountersink] != 0;
  FreeThread = body[kFreeThread] != 0;
  Pitch = record::GetInt32(body + kPitch);
  BoreDiameter = record::GetInt32(body + kBore);
  ConeDiameter = record::GetInt32(body + kCone);
  FlatDepth = record::GetInt32(body + kFlatDepth);
  ConeAngle = record::GetInt32(body + kConeAngle);
  Recalc();
}

bool THole::CanMirror() { return true; }
void THole::MirrorX() {}
void THole::MirrorY() {}
bool THole::IsSideIndependent() { return CountersinkKind == 0 && ThreadKind == 0; }

void THole::SetUnitDefaults() {
  if (Unit == UnitInch) {
    Diameter = 3810;
    Depth = 1270;
  } else {
    Diameter = 3000;
    Depth = 1000;
  }
}

int THole::LookupCountersink() {
  const TCountersinkTable* table = CountersinkTable(CountersinkKind);
  if (!table || table->Rows.empty()) return -1;
  const auto rows = table->Rows;
  if (Diameter < rows.front().Nominal) return -1;
  std::size_t a = 0;
  while (a + 1 < rows.size() && rows[a + 1].Nominal <= Diameter) ++a;
  const TCountersinkRow& lower = rows[a];
  FlatDepth = lower.FlatDepth;
  ConeAngle = table->ConeAngle;
  if (lower.Nominal == Diameter || a + 1 == rows.size()) {
    BoreDiameter = lower.Bore;
    ConeDiameter = lower.Cone;
    return lower.Nominal == Diameter ? static_cast<int>(a) : -1;
  }
  // Between two rows: linear in the diameter. Nominal diameters increase strictly.
  const TCountersinkRow& upper = rows[a + 1];
  const double t =
      (static_cast<double>(Diameter) - lower.Nominal) / (upper.Nominal - lower.Nominal);
  BoreDiameter = lower.Bore + RoundHalfAway((upper.Bore - lower.Bore) * t);
  ConeDiameter = lower.Cone + RoundHalfAway((upper.Cone - lower.Cone) * t);
  return -1;
}

int THole::LookupThread() {
  if (const TThreadTable* table = ThreadTable(ThreadKind)) {
    for (std::size_t i = 0; i < table->Rows.size(); ++i) {
      if (std::abs(int64_t{table->Rows[i].Nominal} - Diameter) < 10) {
        Pitch = table->Rows[i].Pitch;
        return static_cast<int>(i);
      }
    }
  }
  Pitch = 0;
  return -1;
}

void THole::Recalc() {
  int32_t e = Diameter;
  if (CountersinkKind != 0) {
    if (BoreDiameter == 0) LookupCountersink();
    e = ConeDiameter;
    // cot(angle / 2) x half the difference of cone and bore (halved as integers). An angle
    // without a cone (see the header) has no depth instead of an infinite or undefined one.
    const int64_t halfStep = (int64_t{ConeDiameter} - BoreDiameter) / 2;
    ConeDepth = HasUsableConeAngle() ? RoundHalfAway(CotHalfAngle(ConeAngle) * halfStep) : 0;
  }
  if (ThreadKind != 0) {
    if (Pitch == 0) LookupThread();
    // Twice the thread's depth comes off the nominal diameter.
    const int32_t reduction = RoundHalfAway(0.625L * Pitch / std::tan(std::numbers::pi / 6));
    CoreDiameter = ClampToInt32(static_cast<long double>(Diameter) - reduction);
  }
  ExtentSize = {e, e};
  ExtentOffset = {e / 2, e / 2};
  // The nominal circumference, also with a countersink.
  PathLength = RoundHalfAway(std::numbers::pi * static_cast<long double>(Diameter));
}

int THole::DiameterAtDepth(int d) {
  if (Blind) d = std::min(d, Depth);
  const int64_t depth = d;
  if (depth >= int64_t{FlatDepth} + ConeDepth || depth < 0) return BoreDiameter;
  // Above the cone's end. Without a cone the step keeps the cone diameter down to the flat
  // depth; with one the cone's formula applies (also within the flat depth).
  if (!HasUsableConeAngle()) return ConeDiameter;
  const long double shrink = 2.0L * (depth - FlatDepth) / CotHalfAngle(ConeAngle);
  return ClampToInt32(static_cast<long double>(ConeDiameter) - platform::RoundHalfAway64(shrink));
}

int THole::ConeDepthAt(int d) {
  if (Blind) d = std::min(d, Depth);
  const int64_t depth = d;
  if (depth >= int64_t{FlatDepth} + ConeDepth || depth < 0) return ConeDepth;
  return ClampToInt32(static_cast<long double>(depth - FlatDepth));
}

int THole::CheckGeometry(TCutters* cutters) {
  int32_t bore = ThreadKind != 0 ? CoreDiameter : Diameter;
  if (CountersinkKind != 0) bore = BoreDiameter;
  if (!cutters || cutters->FindLargest(0, bore, kCutterMilling) < 0) return CheckNoMillingCutter;
  if (ThreadKind != 0) {
    // A thread cutter no larger than the mean of nominal and core diameter plus 70 µm, for
    // at least the thread's pitch.
    const int32_t mean = ClampToInt32((int64_t{Diameter} + CoreDiameter) / 2 + 70);
    if (cutters->FindThreadCutter(mean, Pitch) < 0) return CheckNoThreadCutter;
  }
  if (CountersinkKind == 0) return CheckOk;
  if (ConeAngle < 0 || ConeAngle > MaxConeAngle) return CheckConeAngle;
  if (FlatDepth < 0) return CheckFlatDepth;
  return CheckOk;
}

int32_t THole::SmallestBore(const TCutters* cutters) {
  // FindLargest(0, bore) finds a milling cutter of a positive diameter up to the bore.
  int32_t smallest = -1;
  if (!cutters) return smallest;
  for (int i = 0; i < cutters->Count(); ++i) {
    const TCutter* c = cutters->GetCutter(i);
    if (c->Art == kCutterMilling && c->Durchmesser > 0 && (smallest < 0 || c->Durchmesser < smallest))
      smallest = c->Durchmesser;
  }
  return smallest;
}

void THole::Draw(TDrawArea* area, bool full) {
  area->Reset();
  const int x = Position.x;
  const int y = Position.y;
  int r = Diameter / 2;
  if (CountersinkKind != 0) {
    // The cone, grey; seen from the front through the panel when it lies on the back side.
    area->SetBrushColor(kGrey);
    if (Flags & FlagBackSide) {
      area->SetPenStyle(PenStyleDot);
      area->SetBrushStyle(platform::bsDiagCross);
    }
    if (full) area->BeginContour();
    area->ArcAt(x, y, ConeDiameter / 2, 0, 2 * std::numbers::pi);
    area->EndContour();
    area->SetBrushColor(kWhite);
    area->SetBrushStyle(BrushStyleSolid);
    // The opening left at the area's depth: the bore when the depth is unknown (-1).
    r = DiameterAtDepth(area->Depth) / 2;
  }
  // A blind hole that ends inside the panel shows its bottom.
  if (Blind && Depth < area->Depth) area->SetBrushColor(kGrey);
  if (ThreadKind != 0) {
    r = CoreDiameter / 2;
    area->ArcAt(x, y, Diameter / 2, 0, 3 * std::numbers::pi / 2);
  }
  if (full) area->BeginContour();
  area->ArcAt(x, y, r, 0, 2 * std::numbers::pi);
  area->EndContour();
}
