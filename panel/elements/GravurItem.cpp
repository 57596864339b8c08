#include "panel/elements/GravurItem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "panel/Grafik/DrawAreaScreen.h"
#include "panel/elements/ElementOwner.h"
#include "panel/files/CodeStream.h"
#include "panel/files/Cutters.h"
#include "panel/files/GravurColors.h"
#include "platform/core/record.h"
#include "platform/core/rounding.h"

namespace record = platform::record;

using platform::ClampToInt32;
using platform::RoundHalfAway64;

namespace {

// Offsets of the record body after the common opening.
enum : int {
  kKind = 13,
  kHeight = 14,
  kWidth = 18,
  kLineWidth = 22,
  kUseCutterDiameter = 26,
  kFill = 27,
  kAngle = 28,
  kCutterDiameter = 32,
  kCutterKind = 36,  // int16
  kFillColor = 38,
  kColorNumber = 42,  // int16
  kCornerRadius = 44,
  // 48: 20 reserved bytes, zero
};

int32_t Clamp32(int64_t v) { return ClampToInt32(static_cast<long double>(v)); }

// Half of -v and of v, as the shape's corners; integer halving, truncated toward zero.
int32_t LowHalf(int32_t v) { return Clamp32(-int64_t{v} / 2); }
int32_t HighHalf(int32_t v) { return v / 2; }

}  // namespace

TGravurItem::TGravurItem(TElementOwner* owner, const TGravurItem* source)
    : TElement(etGravurItem, owner) {
  if (source) {
    Assign(source);
    return;
  }
  Kind = ShapeLine;
  CutterDiameter = 400;
  Angle = 0;
  CutterKind = 0;
  SetUnitDefaults();
  AutoCutter = false;
  UseCutterDiameter = true;
  Fill = false;
  // The first in-fill colour, name, number and value alike, so that the new item is drawn
  // in the colour it names.
  const TGravurColor* first = GravurColors ? GravurColors->Get(0) : nullptr;
  ColorName = first ? first->SectionName.substr(0, kMaxColorName) : std::string();
  FillColor = first ? first->Farbe : 0;
  ColorNumber = first ? first->Nummer : 0;
  Recalc();
}

TGravurItem::TGravurItem(TElementOwner* owner, TCodeRead* reader) : TElement(etGravurItem, owner) {
  Load(reader);
}

TGravurItem::~TGravurItem() = default;

void TGravurItem::Assign(const TGravurItem* source) {
  if (!source) return;
  Position = source->Position;
  Kind = source->Kind;
  Height = source->Height;
  Width = source->Width;
  LineWidth = source->LineWidth;
  CornerRadius = source->CornerRadius;
  UseCutterDiameter = source->UseCutterDiameter;
  Angle = source->Angle;
  Fill = source->Fill;
  CutterDiameter = source->CutterDiameter;
  CutterKind = source->CutterKind;
  AutoCutter = source->AutoCutter;
  Unit = source->Unit;
  Flags = source->Flags;
  ColorName = source->ColorName;
  ColorNumber = source->ColorNumber;
  FillColor = source->FillColor;
  Recalc();
}

int TGravurItem::GetSaveSize() { return RecordSize; }

void TGravurItem::Save(TCodeWrite* writer) {
  Flags = AutoCutter ? Flags | FlagAutoCutter : Flags & ~FlagAutoCutter;
  uint8_t body[RecordSize] = {};
  PutRecordOpening(body);
  body[kKind] = Kind;
  record::PutInt32(body + kHeight, Height);
  record::PutInt32(body + kWidth, Width);
  record::PutInt32(body + kLineWidth, LineWidth);
  body[kUseCutterDiameter] = UseCutterDiameter ? 1 : 0;
  body[kFill] = Fill ? 1 : 0;
  record::PutInt32(body + kAngle, Angle);
  record::PutInt32(body + kCutterDiameter, CutterDiameter);
  record::PutInt16(body + kCutterKind, CutterKind);
  record::PutInt32(body + kFillColor, FillColor);
  record::PutInt16(body + kColorNumber, ColorNumber);
  record::PutInt32(body + kCornerRadius, CornerRadius);
  writer->WriteBytes(body, RecordSize);
}

void TGravurItem::Load(TCodeRead* reader) {
  uint8_t body[RecordSize] = {};
  // A short read leaves the stream failed; the reader then discards this element.
  if (reader->ReadBytes(body, RecordSize) != RecordSize) return;
  TakeRecordOpening(body);
  Kind = body[kKind];
  Height = record::GetInt32(body + kHeight);
  Width = record::GetInt32(body + kWidth);
  LineWidth = record::GetInt32(body + kLineWidth);
  UseCutterDiameter = body[kUseCutterDiameter] != 0;
  Fill = body[kFill] != 0;
  Angle = NormalizeAngle(record::GetInt32(body + kAngle));
  CutterDiameter = record::GetInt32(body + kCutterDiameter);
  CutterKind = record::GetInt16(body + kCutterKind);
  FillColor = record::GetInt32(body + kFillColor);
  ColorNumber = record::GetInt16(body + kColorNumber);
  CornerRadius = record::GetInt32(body + kCornerRadius);
  AutoCutter = (Flags & FlagAutoCutter) != 0;
  ColorName.clear();
  Recalc();
}

void TGravurItem::SetUnitDefaults() {
  if (Unit == UnitInch) {
    Width = Height = 10160;
    LineWidth = 381;
  } else {
    Width = Height = 10000;
    LineWidth = 400;
  }
  CornerRadius = 0;
  if (Owner) SelectCutter(Owner->GetCutters());
  LineWidth = CutterDiameter;
}

int TGravurItem::SelectCutter(TCutters* cutters) {
  if (!cutters) return -1;
  int index = cutters->FindLargest(0, LineWidth, kCutterMilling);
  if (index < 0) index = cutters->FindLargest(0, LineWidth, kCutterEngraving);
  if (index >= 0) CutterDiameter = cutters->GetCutter(index)->Durchmesser;
  return index;
}

int TGravurItem::CheckGeometry(TCutters*) {
  const int64_t p = LineWidth;
  const int64_t c = CutterDiameter;
  if (p < c && (!Fill || Kind == ShapeLine)) return CheckLineBelowCutter;
  if (Kind == ShapeRectangle && Height < 2 * int64_t{CornerRadius}) return CheckHeightBelowCorners;
  if (Kind == ShapeRectangle && Width < 2 * int64_t{CornerRadius}) return CheckWidthBelowCorners;
  if (Fill && (Kind == ShapeRectangle || Kind == ShapeEllipse) && (Height + p < c || Width + p < c)) {
    return CheckAreaTooSmall;
  }
  return CheckOk;
}

void TGravurItem::Draw(TDrawArea* area, bool full) {
  area->Reset();
  area->SetPenColor(full ? FillColor : 0);
  area->SetBrushColor(full ? FillColor : 0);
  area->SetOffsets(0, 0, Position.x, Position.y);
  area->SetLineWidth(LineWidth);
  area->SetRotation(Angle);
  const bool contour = full && Fill;
  switch (Kind) {
    case ShapeLine:
      area->SetToolWidth(CutterDiameter);
      area->MoveTo(LowHalf(Width), 0);
      area->LineTo(HighHalf(Width), 0);
      break;
    case ShapeRectangle:
      area->SetToolWidth(CutterDiameter);
      if (contour) area->BeginContour();
      area->RoundRect(LowHalf(Width), LowHalf(Height), HighHalf(Width), HighHalf(Height), CornerRadius);
      break;
    case ShapeEllipse: {
      if (contour) area->BeginContour();
      // The circle of the width, squeezed to the height. No tool width: the screen draws it
      // as a plain stroke.
      const int32_t squeeze = Width == 0 ? Height : Clamp32(int64_t{1000} * Height / Width);
      area->SetScale(1000, squeeze);
      area->ArcAt(0, 0, HighHalf(Width), 0, 2 * std::numbers::pi);
      break;
    }
    default: break;
  }
  area->EndContour();
}

void TGravurItem::Recalc() {
  // A screen area without a canvas: it measures what the view would draw.
  TDrawAreaScreen area;
  Draw(&area, false);
  area.Reset();
  TDrawExtent box = area.Extent;
  // A shape that draws nothing (an unknown kind) has the box of its reference point.
  if (box.IsEmpty()) box = {Position.x, Position.y, Position.x, Position.y};
  const int64_t p = LineWidth;
  ExtentSize = {Clamp32(int64_t{box.maxX} - box.minX + p), Clamp32(int64_t{box.maxY} - box.minY + p)};
  ExtentOffset = {Clamp32(int64_t{Position.x} - box.minX + p / 2),
                  Clamp32(int64_t{Position.y} - box.minY + p / 2)};
  StrokeLength = CalcStrokeLength();
}

double TGravurItem::CalcStrokeLength() const {
  const int64_t p = LineWidth;
  const int64_t c = CutterDiameter;
  const int64_t H = Height;
  const int64_t W = Width;
  // Half the cutter's sideways step between two passes.
  const double halfStep = static_cast<double>(c) * (CutterKind == kCutterEngraving ? 0.8 : 1.3333) * 0.5;
  const bool line = Kind == ShapeLine;

  double length = 0;
  if (c >= 0 && std::llabs(c - p) < 10 && !Fill) {
    // One pass along the shape.
    length = static_cast<double>(line ? W : 2 * H + 2 * W);
  } else {
    // Rings from the outside in: A and B are the sides of the outermost ring's path, s the
    // room left for the rings inside.
    int64_t A = 0, B = 0, s = 0;
    if (Fill || line) {
      if (line) {
        A = p - c;
        B = W;
      } else {
        A = H + p - c;
        B = W + p - c;
      }
      s = std::max<int64_t>(RoundHalfAway64(static_cast<double>(std::min(A, B)) - halfStep) / 2, 0);
      A -= 2 * s;
      B -= 2 * s;
    } else {
      s = p - c;
      B = W - s;
      A = H - s;
    }
    // A cutter of 0 (or a factor that rounds the step to nothing) still steps by 1 µm, and
    // a line narrower than its cutter still makes one ring.
    const int64_t t = std::max<int64_t>(RoundHalfAway64(halfStep), 1);
    const int64_t n = std::max<int64_t>(s / t + 1, 1);
    s /= n;
    const int64_t m = s < 10 ? 1 : n + 1;
    length = (static_cast<double>(A) + static_cast<double>(B) +
              static_cast<double>(m - 1) * 2.0 * static_cast<double>(s)) *
             2.0 * static_cast<double>(m);
  }
  if (Kind == ShapeEllipse) length = std::round(length * (std::numbers::pi / 4));
  return length;
}
