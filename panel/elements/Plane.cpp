#include "panel/elements/Plane.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "panel/Grafik/DrawArea.h"
#include "panel/elements/ElementOwner.h"
#include "panel/files/CodeStream.h"
#include "panel/files/Cutters.h"
#include "platform/core/record.h"
#include "platform/core/rounding.h"

namespace record = platform::record;

using platform::ClampToInt32;
using platform::RoundHalfAway64;

namespace {

// Offsets of the record body after the common opening.
enum : int {
  // 13 to 28: height, width, corner radius, angle (the fields of every rounded rectangle)
  kDepth = 29,
  kCutterDiameter = 33,
  kShape = 37,  // int16
  kInnerHeight = 39,
  kInnerWidth = 43,
};

// What the cutter limit keeps free between the cutter and the island, in µm.
constexpr int32_t kIslandClearance = 300;
// What GetInnerGap keeps free at the corners of a rectangle in a rectangle.
constexpr int32_t kCornerClearance = 200;

int32_t Clamp32(int64_t v) { return ClampToInt32(static_cast<long double>(v)); }

bool RoundOuter(uint8_t shape) {
  return shape == TPlane::ShapeCircleInCircle || shape == TPlane::ShapeRectangleInCircle;
}

bool RoundInner(uint8_t shape) {
  return shape == TPlane::ShapeCircleInCircle || shape == TPlane::ShapeCircleInRectangle;
}

}  // namespace

TPlane::TPlane(TElementOwner* owner, const TPlane* source) : TRoundRect(etPlane, owner) {
  if (source) {
    CornerRadius = source->CornerRadius;
    CutterDiameter = source->CutterDiameter;
    Height = source->Height;
    Width = source->Width;
    Angle = source->Angle;
    Depth = source->Depth;
    Shape = source->Shape;
    InnerHeight = source->InnerHeight;
    InnerWidth = source->InnerWidth;
    AutoCutter = source->AutoCutter;
    Unit = source->Unit;
    Flags = source->Flags;
  } else {
    CornerRadius = 1500;
    CutterDiameter = 3000;
    Angle = 0;
    Shape = ShapeCircle;
    SetUnitDefaults();
    AutoCutter = true;
  }
  Recalc();
}

TPlane::TPlane(TElementOwner* owner, TCodeRead* reader) : TRoundRect(etPlane, owner) {
  Load(reader);
}

TPlane::~TPlane() = default;

bool TPlane::IsKnownShape(uint8_t shape) {
  return std::find(std::begin(kListedShapes), std::end(kListedShapes), shape) !=
         std::end(kListedShapes);
}

int TPlane::GetSaveSize() { return RecordSize; }

void TPlane::Save(TCodeWrite* writer) {
  uint8_t body[RecordSize] = {};
  PutSharedFields(body);
  record::PutInt32(body + kDepth, Depth);
  record::PutInt32(body + kCutterDiameter, CutterDiameter);
  // The shape byte goes out sign-extended to 16 bits; readers take the low byte.
  record::PutInt16(body + kShape, static_cast<int8_t>(Shape));
  record::PutInt32(body + kInnerHeight, InnerHeight);
  record::PutInt32(body + kInnerWidth, InnerWidth);
  writer->WriteBytes(body, RecordSize);
}

void TPlane::Load(TCodeRead* reader) {
  uint8_t body[RecordSize] = {};
  // A short read leaves the stream failed; the reader then discards this element.
  if (reader->ReadBytes(body, RecordSize) != RecordSize) return;
  TakeSharedFields(body);
  Depth = record::GetInt32(body + kDepth);
  CutterDiameter = record::GetInt32(body + kCutterDiameter);
  Shape = body[kShape];
  InnerHeight = record::GetInt32(body + kInnerHeight);
  InnerWidth = record::GetInt32(body + kInnerWidth);
  Recalc();
}

bool TPlane::CanMirror() { return true; }

void TPlane::MirrorX() { SetAngle(360000 - Angle); }

bool TPlane::IsSideIndependent() { return false; }

void TPlane::SetUnitDefaults() {
  if (Unit == UnitInch) {
    Width = Height = 10160;
    InnerHeight = InnerWidth = 5080;
    Depth = 1016;
  } else {
    Width = Height = 10000;
    InnerHeight = InnerWidth = 5000;
    Depth = 1000;
  }
  CornerRadius = 5000;
  if (Owner) SelectCutter(Owner->GetCutters());
  CornerRadius = CutterDiameter / 2;
}

void TPlane::Recalc() {
  const uint8_t shape = IsKnownShape(Shape) ? Shape : uint8_t{ShapeCircle};
  switch (shape) {
    case ShapeRectangle:
      TRoundRect::Recalc();
      break;
    case ShapeCircleInRectangle:
    case ShapeRectangleInRectangle: {
      // The outer corners of a ring are made by the cutter itself.
      const int32_t cornerRadius = CornerRadius;
      CornerRadius = CutterDiameter / 2;
      TRoundRect::Recalc();
      CornerRadius = cornerRadius;
      break;
    }
    default:  // a round outer contour
      ExtentSize = {Height, Height};
      ExtentOffset = {Height / 2, Height / 2};
      PathLength = -1;
      break;
  }
}

int32_t TPlane::GetInnerGap() const {
  if (Shape == ShapeRectangleInCircle) {
    const int64_t cx = InnerWidth / 2 - int64_t{CornerRadius};
    const int64_t cy = InnerHeight / 2 - int64_t{CornerRadius};
    if (cx <= 0 || cy <= 0) return 10000;
    // From the centre to the island's corner arc centre, in millimetres.
    const double mx = cx * 0.001;
    const double my = cy * 0.001;
    const int64_t reach = RoundHalfAway64(std::sqrt(mx * mx + my * my) * 1000);
    return Clamp32(Height / 2 - int64_t{CornerRadius} - reach);
  }
  if (Shape == ShapeRectangleInRectangle) {
    const int64_t k = CutterDiameter / 2;
    const int64_t ox = Width / 2 - k;
    const int64_t oy = Height / 2 - k;
    const int64_t ix = InnerWidth / 2;
    const int64_t iy = InnerHeight / 2;
    if (ox >= ix || oy >= iy) return 10000 - kCornerClearance;
    // From the outer corner arc's centre to the island's corner.
    const int64_t reach = RoundHalfAway64(
        std::hypot(static_cast<double>(ix - ox), static_cast<double>(iy - oy)));
    return Clamp32(k - reach - kCornerClearance);
  }
  return kNoGap;
}

int TPlane::SelectCutter(TCutters* cutters) {
  if (!cutters) return -1;
  const int64_t h = Height;
  const int64_t w = Width;
  const int64_t ih = InnerHeight;
  const int64_t iw = InnerWidth;
  int64_t limit = h;  // a circle, and shapes this program does not know
  switch (Shape) {
    case ShapeRectangle: {
      limit = 2 * int64_t{CornerRadius};
      int32_t smallest = 0;
      if (SmallestMillingDiameter(cutters, smallest)) limit = std::max<int64_t>(limit, smallest);
      limit = std::min({limit, h, w});
      break;
    }
    case ShapeCircleInCircle:
      limit = (h - ih) / 2;
      break;
    case ShapeCircleInRectangle:
      limit = std::min(w - ih, h - ih) / 2;
      break;
    case ShapeRectangleInCircle:
      limit = std::min(h - iw, h - ih) / 2;
      break;
    case ShapeRectangleInRectangle:
      limit = std::min(w - iw, h - ih) / 2 - kIslandClearance;
      break;
    default:
      break;
  }
  limit = std::min<int64_t>(limit, int64_t{GetInnerGap()} - kIslandClearance);
  const int index = cutters->FindLargest(0, Clamp32(limit), kCutterMilling);
  if (index >= 0) CutterDiameter = cutters->GetCutter(index)->Durchmesser;
  return index;
}

void TPlane::Draw(TDrawArea* area, bool full) {
  area->Reset();
  area->SetBrushColor(kFillColor);
  const bool backSide = (Flags & FlagBackSide) != 0;
  if (backSide) {
    area->SetPenStyle(PenStyleDot);
    area->SetBrushStyle(BrushStyleDiagCross);
  }
  const uint8_t shape = IsKnownShape(Shape) ? Shape : uint8_t{ShapeCircle};
  if (shape == ShapeCircle) {
    if (full) area->BeginContour();
    area->ArcAt(Position.x, Position.y, Height / 2, 0, 2 * std::numbers::pi);
    area->EndContour();
    return;
  }
  if (shape == ShapeRectangle) {
    TRoundRect::Draw(area, full);
    return;
  }

  // Ring shapes are drawn about (0, 0), turned, then moved to the position. The transform is
  // set before the first point so that the fill starts where the outline does.
  area->SetOffsets(0, 0, Position.x, Position.y);
  area->SetRotation(Angle);
  area->MoveTo(0, Height / 2);
  if (full) {
    // One contour of both outlines (joined at the top): the ring between them is filled.
    area->SetPenStyle(PenStyleClear);
    area->BeginContour();
    DrawOuterContour(area, shape);
    area->MoveRel(0, Clamp32((int64_t{InnerHeight} - Height) / 2));
    DrawInnerContour(area, shape);
    area->EndContour();
    // The outlines keep the pen of the plane's side.
    area->SetPenStyle(backSide ? PenStyleDot : PenStyleSolid);
  }
  area->MoveTo(0, Height / 2);
  DrawOuterContour(area, shape);
  area->MoveTo(0, InnerHeight / 2);
  DrawInnerContour(area, shape);
  area->SetRotation(0);
  area->SetOffsets(0, 0, 0, 0);
}

void TPlane::DrawOuterContour(TDrawArea* area, uint8_t shape) const {
  // From the top middle (0, height / 2), counter-clockwise. Steps in 64 bits, clamped: sizes
  // near the int range's ends must not overflow.
  const int64_t h = Height;
  if (RoundOuter(shape)) {
    area->ArcToRel(0, Clamp32(-h), Clamp32(h / 2));
    area->ArcToRel(0, Clamp32(h), Clamp32(h / 2));
    return;
  }
  const int64_t w = Width;
  const int64_t c = CutterDiameter;  // twice the corner radius k of the outer corners
  const int32_t k = Clamp32(c / 2);
  area->LineRel(Clamp32(-w / 2 + k), 0);
  area->ArcToRel(-k, -k, k);
  area->LineRel(0, Clamp32(c - h));
  area->ArcToRel(k, -k, k);
  area->LineRel(Clamp32(w - c), 0);
  area->ArcToRel(k, k, k);
  area->LineRel(0, Clamp32(h - c));
  area->ArcToRel(-k, k, k);
  area->LineRel(Clamp32(-w / 2 + k), 0);
}

void TPlane::DrawInnerContour(TDrawArea* area, uint8_t shape) const {
  // From the top middle (0, inner height / 2), counter-clockwise.
  const int64_t a = InnerHeight;
  if (RoundInner(shape)) {
    area->ArcToRel(0, Clamp32(-a), Clamp32(a / 2));
    area->ArcToRel(0, Clamp32(a), Clamp32(a / 2));
    return;
  }
  const int64_t b = InnerWidth;
  const int64_t r64 = CornerRadius;
  const int32_t r = CornerRadius;
  const int32_t nr = Clamp32(-r64);
  area->LineRel(Clamp32(-b / 2 + r64), 0);
  area->ArcToRel(nr, nr, r);
  area->LineRel(0, Clamp32(2 * r64 - a));
  area->ArcToRel(r, nr, r);
  area->LineRel(Clamp32(b - 2 * r64), 0);
  area->ArcToRel(r, r, r);
  area->LineRel(0, Clamp32(a - 2 * r64));
  area->ArcToRel(nr, r, r);
  area->LineRel(Clamp32(-b / 2 + r64), 0);
}
