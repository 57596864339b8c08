/*
 * Places one drawing of the owner's HPGL store on the panel, scaled and turned about a chosen
 * reference point, and saves and loads that placement. The drawing is shared and only pointed to,
 * while each engraving keeps its own pen table. Load and Assign set the stored properties and then
 * call Recalc, which derives the pre-offset and measures the extent by a trial draw. Draw uses the
 * pre-offset as Recalc left it, so a change of drawing, reference mode, scale or angle needs a
 * Recalc before the next Draw.
 */
#include "panel/elements/HPGLGravur.h"

#include <algorithm>
#include <climits>

#include "panel/Grafik/DrawArea.h"
#include "panel/elements/ElementOwner.h"
#include "panel/files/CodeStream.h"
#include "panel/files/HpglStore.h"
#include "platform/core/record.h"
#include "platform/core/rounding.h"

namespace record = platform::record;

using platform::ClampToInt32;

namespace {

// Offsets of the record body after the common opening.
enum : int {
  kReferenceMode = 13,
  kPreOffsetX = 14,  // 14 to 37: pre-offset, extent size and extent offset, not read back
  kPreOffsetY = 18,
  kExtentWidth = 22,
  kExtentHeight = 26,
  kExtentOffsetX = 30,
  kExtentOffsetY = 34,
  kAngle = 38,
  kScale = 42,
  kFileReference = 46,
  kPenCount = 50,       // int16
  kReferencePart = 52,  // int16, written sign-extended from 8 bits
  kDrawReference = 54,
  // 55: 8 reserved bytes, zero
};

int32_t Clamp32(int64_t v) { return ClampToInt32(static_cast<long double>(v)); }

}  // namespace

THPGLGravur::THPGLGravur(TElementOwner* owner, const THPGLGravur* source)
    : TElement(etHPGLGravur, owner) {
  if (source) {
    Assign(source);
    return;
  }
  File = nullptr;
  ReferenceMode = RefCentre;
  Angle = 0;
  Scale = 1000;
  DrawReference = false;
  ReferencePart = 0;
  Recalc();
}

THPGLGravur::THPGLGravur(TElementOwner* owner, TCodeRead* reader) : TElement(etHPGLGravur, owner) {
  Load(reader);
}

THPGLGravur::~THPGLGravur() = default;

// The pointer to the drawing is shared with the source, the pen table is copied. Pre-offset and
// extent are not taken over but derived by the closing Recalc, which therefore has to come last.
void THPGLGravur::Assign(const THPGLGravur* source) {
  if (!source) return;
  ReferenceMode = source->ReferenceMode;
  ReferencePart = source->ReferencePart;
  DrawReference = source->DrawReference;
  Scale = source->Scale;
  Angle = source->Angle;
  File = source->File;
  Position = source->Position;
  Unit = source->Unit;
  PenAssigns = source->PenAssigns;
  Recalc();
}

int THPGLGravur::GetSaveSize() {
  const auto pens = static_cast<int>(std::min<std::size_t>(PenAssigns.size(), kMaxStoredPens));
  return BaseRecordSize + TPenAssign::RecordSize * pens;
}

// A positive result is a save number, zero or less is minus the place in the store: place 3 gives
// -3 and place 0 gives 0. Load relies on the same split.
int32_t THPGLGravur::FileReference() const {
  if (!File) return kNoFile;
  THpglStore* store = Owner ? Owner->GetHpglStore() : nullptr;
  if (!store) return kNoFile;
  const int number = store->GetSaveNumber(File);
  if (number > 0) return number;
  // A drawing that is not in the owner's store cannot be named; minus -1 would read back
  // as save number 1, another drawing.
  const int index = store->IndexOf(File);
  return index < 0 ? kNoFile : -index;
}

bool THPGLGravur::IsPenPart(int32_t part) const {
  return File && part >= 0 && part < File->GetPenCount();
}

void THPGLGravur::Save(TCodeWrite* writer) {
  uint8_t body[BaseRecordSize] = {};
  PutRecordOpening(body);
  body[kReferenceMode] = ReferenceMode;
  record::PutInt32(body + kPreOffsetX, PreOffset.x);
  record::PutInt32(body + kPreOffsetY, PreOffset.y);
  record::PutInt32(body + kExtentWidth, ExtentSize.x);
  record::PutInt32(body + kExtentHeight, ExtentSize.y);
  record::PutInt32(body + kExtentOffsetX, ExtentOffset.x);
  record::PutInt32(body + kExtentOffsetY, ExtentOffset.y);
  record::PutInt32(body + kAngle, Angle);
  record::PutInt32(body + kScale, Scale);
  record::PutInt32(body + kFileReference, FileReference());
  // The count is taken back from GetSaveSize, so the announced size, the stored count and the
  // assignments written agree even when the table is cut at kMaxStoredPens.
  const auto pens = static_cast<int32_t>((GetSaveSize() - BaseRecordSize) / TPenAssign::RecordSize);
  record::PutInt16(body + kPenCount, pens);
  record::PutInt16(body + kReferencePart, static_cast<int8_t>(ReferencePart));
  body[kDrawReference] = DrawReference ? 1 : 0;
  writer->WriteBytes(body, BaseRecordSize);
  if (static_cast<std::size_t>(pens) == PenAssigns.size()) {
    WritePenAssigns(writer, PenAssigns);
  } else {
    WritePenAssigns(writer, TPenAssigns(PenAssigns.begin(), PenAssigns.begin() + pens));
  }
}

void THPGLGravur::Load(TCodeRead* reader) {
  uint8_t body[BaseRecordSize] = {};
  // A short read leaves the stream failed; the reader then discards this element.
  if (reader->ReadBytes(body, BaseRecordSize) != BaseRecordSize) return;
  TakeRecordOpening(body);
  Angle = NormalizeAngle(record::GetInt32(body + kAngle));
  Scale = record::GetInt32(body + kScale);
  ReferencePart = record::GetInt16(body + kReferencePart);
  DrawReference = body[kDrawReference] != 0;
  ReferenceMode = body[kReferenceMode];

  File = nullptr;
  THpglStore* store = Owner ? Owner->GetHpglStore() : nullptr;
  const int32_t reference = record::GetInt32(body + kFileReference);
  if (store && reference != kNoFile) {
    if (reference > 0) {
      File = store->FindById(reference);
    } else {
      // Widened before negating, because minus INT32_MIN does not fit in 32 bits. A reference of 0
      // also comes here and means the first drawing.
      const int64_t index = -int64_t{reference};
      if (index < store->GetCount()) File = store->GetFile(static_cast<int>(index));
    }
  }

  // Read even when no drawing was found, so that the stream ends up behind this record.
  ReadPenAssigns(reader, PenAssigns, record::GetInt16(body + kPenCount));
  if (reader->Failed()) return;
  if (File) {
    // One assignment per pen part: what the record lacks comes from the drawing's own table.
    const auto pens = static_cast<std::size_t>(File->GetPenCount());
    const std::size_t had = PenAssigns.size();
    // Cuts surplus assignments as well as making room. With 2 stored and 4 pen parts, entries 2
    // and 3 are then filled from the drawing's table, as far as that reaches.
    PenAssigns.resize(pens);
    for (std::size_t i = had; i < pens && i < File->PenAssigns.size(); ++i) {
      PenAssigns[i] = File->PenAssigns[i];
    }
  }
  if (!IsPenPart(ReferencePart)) ReferencePart = 0;
  Recalc();
}

void THPGLGravur::Recalc() {
  if (!File) {
    ExtentSize = {0, 0};
    return;
  }
  if (File->IsEmpty()) {
    ExtentSize = {1000, 1000};
    ExtentOffset = {500, 500};
    return;
  }
  const int64_t minX = File->Min.x, minY = File->Min.y, maxX = File->Max.x, maxY = File->Max.y;
  // The pre-offset is the negated reference point: a drawing whose lower left corner is (100, 200)
  // gets (-100, -200) in mode RefLowerLeft.
  switch (ReferenceMode) {
    case RefLowerLeft: PreOffset = {Clamp32(-minX), Clamp32(-minY)}; break;
    case RefUpperLeft: PreOffset = {Clamp32(-minX), Clamp32(-maxY)}; break;
    // The sums are 64-bit, as two large coordinates can exceed 32 bits. Halving drops the
    // fraction: x from 100 to 501 gives -300.
    case RefCentre: PreOffset = {Clamp32(-(minX + maxX) / 2), Clamp32(-(minY + maxY) / 2)}; break;
    case RefLowerRight: PreOffset = {Clamp32(-maxX), Clamp32(-minY)}; break;
    case RefUpperRight: PreOffset = {Clamp32(-maxX), Clamp32(-maxY)}; break;
    case RefOrigin: PreOffset = {0, 0}; break;
    case RefCross:
      // A reference part that is not a pen of the drawing has no cross: the pre-offset stays.
      if (IsPenPart(ReferencePart)) {
        const TPoint cross = File->GetPenPart(ReferencePart).CrossPoint;
        PreOffset = {Clamp32(-int64_t{cross.x}), Clamp32(-int64_t{cross.y})};
      }
      break;
    default: break;  // any other mode keeps the previous pre-offset
  }

  // Measured with the position left at 0, so the extent is relative to the position and does not
  // depend on it.
  TDrawArea area;
  area.SetOffsets(PreOffset.x, PreOffset.y, 0, 0);
  area.SetRotation(Angle);
  area.SetScale(Scale, Scale);
  // Skips no pen part: the reference part counts towards the extent even when Draw leaves it out.
  File->Draw(&area, PenAssigns, -1, false);
  const TDrawExtent& box = area.Extent;
  if (box.IsEmpty()) {
    // Pens without strokes: nothing to measure.
    ExtentSize = {0, 0};
    ExtentOffset = {0, 0};
    return;
  }
  ExtentSize = {Clamp32(int64_t{box.maxX} - box.minX), Clamp32(int64_t{box.maxY} - box.minY)};
  // Distance from the box's lower left corner to the position: a box from -300 to 700 in x has
  // width 1000 and offset 300.
  ExtentOffset = {Clamp32(-int64_t{box.minX}), Clamp32(-int64_t{box.minY})};
}

void THPGLGravur::Draw(TDrawArea* area, bool full) {
  area->Reset();
  if (!File) return;
  area->SetOffsets(PreOffset.x, PreOffset.y, Position.x, Position.y);
  area->SetRotation(Angle);
  area->SetScale(Scale, Scale);
  area->SetBrushStyle(BrushStyleClear);
  const int skip = ReferenceMode == RefCross && !DrawReference ? ReferencePart : -1;
  File->Draw(area, PenAssigns, skip, full);
  // Back to no offset, no turn and scale 1:1, because the caller's area goes on to draw other
  // elements, as in a group.
  area->SetOffsets(0, 0, 0, 0);
  area->SetRotation(0);
  area->SetScale(1000, 1000);
}

void THPGLGravur::ForgetHpglFile() {
  File = nullptr;
  Recalc();
}

void THPGLGravur::MarkHpglFileUsed() {
  if (!File) return;
  File->Used = true;
  File->UpdatePenMinimum(PenAssigns, Scale);
}
