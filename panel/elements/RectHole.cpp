/*
 * Creates, stores, draws and checks a cut-out on top of TRoundRect, which supplies the contour,
 * the extent and the shared record fields. Building one from defaults or a template, and loading
 * one in full, end in Recalc, since drawing uses the corner points computed there. Choosing a
 * cutter changes only CutterDiameter, so the points stay as they were until the next Recalc.
 */
#include "panel/elements/RectHole.h"

#include <algorithm>

#include "panel/Grafik/DrawArea.h"
#include "panel/elements/ElementOwner.h"
#include "panel/files/CodeStream.h"
#include "panel/files/Cutters.h"
#include "platform/core/record.h"
#include "platform/core/rounding.h"

namespace record = platform::record;

namespace {

// Offsets of the record body after the common opening.
enum : int {
  // 13 to 28: height, width, corner radius, angle (the fields of every rounded rectangle)
  kCutterDiameter = 29,
  // 33: 8 reserved bytes, zero
};

}  // namespace

TRectHole::TRectHole(TElementOwner* owner, const TRectHole* source)
    : TRoundRect(etRectHole, owner) {
  if (source) {
    CornerRadius = source->CornerRadius;
    CutterDiameter = source->CutterDiameter;
    Height = source->Height;
    Width = source->Width;
    Angle = source->Angle;
    AutoCutter = source->AutoCutter;
    Unit = source->Unit;
    Flags = source->Flags;
  } else {
    // Set before SetUnitDefaults, which halves it for the corner radius (1500) when no cutter is
    // found.
    CutterDiameter = 3000;
    SetUnitDefaults();
    Angle = 0;
    AutoCutter = true;
  }
  Recalc();
}

TRectHole::TRectHole(TElementOwner* owner, TCodeRead* reader) : TRoundRect(etRectHole, owner) {
  Load(reader);
}

TRectHole::~TRectHole() = default;

int TRectHole::GetSaveSize() { return RecordSize; }

void TRectHole::Save(TCodeWrite* writer) {
  uint8_t body[RecordSize] = {};
  PutSharedFields(body);
  record::PutInt32(body + kCutterDiameter, CutterDiameter);
  writer->WriteBytes(body, RecordSize);
}

void TRectHole::Load(TCodeRead* reader) {
  uint8_t body[RecordSize] = {};
  // A short read leaves the stream failed; the reader then discards this element.
  if (reader->ReadBytes(body, RecordSize) != RecordSize) return;
  TakeSharedFields(body);
  CutterDiameter = record::GetInt32(body + kCutterDiameter);
  Recalc();
}

bool TRectHole::CanMirror() { return true; }

// The shape is symmetric about its own axes, so its mirror image differs only in the angle: 30000
// becomes 330000.
void TRectHole::MirrorX() { SetAngle(360000 - Angle); }

bool TRectHole::IsSideIndependent() { return true; }

void TRectHole::Draw(TDrawArea* area, bool full) {
  area->Reset();
  TRoundRect::Draw(area, full);
}

int TRectHole::SelectCutter(TCutters* cutters) {
  if (!cutters) return -1;
  int64_t limit = std::min(Width, Height);
  // Doubled in 64 bits, as a large radius would overflow 32. With sides of 10000 and radius 1000
  // the limit is 2000; a smallest cutter of 2400 raises it to 2400.
  const int64_t corners = 2 * int64_t{CornerRadius};
  if (corners < limit) {
    limit = corners;
    int32_t smallest = 0;
    if (SmallestMillingDiameter(cutters, smallest)) limit = std::max<int64_t>(limit, smallest);
  }
  const int index = cutters->FindLargest(0, platform::ClampToInt32(limit), kCutterMilling);
  if (index >= 0) CutterDiameter = cutters->GetCutter(index)->Durchmesser;
  return index;
}

// The first failing test decides the result, and equality passes: height 3000 with radius 1500 is
// accepted.
int TRectHole::CheckGeometry(TCutters*) {
  const int64_t corners = 2 * int64_t{CornerRadius};
  if (Height < corners) return CheckHeightBelowCorners;
  if (Width < corners) return CheckWidthBelowCorners;
  if (Height < CutterDiameter) return CheckHeightBelowCutter;
  if (Width < CutterDiameter) return CheckWidthBelowCutter;
  return CheckOk;
}

void TRectHole::SetUnitDefaults() {
  Width = Height = Unit == UnitInch ? 10160 : 10000;
  // A provisional radius, large enough that the corners hardly limit the cutter choice: 2 x 5000
  // equals the metric side.
  CornerRadius = 5000;
  if (Owner) SelectCutter(Owner->GetCutters());
  CornerRadius = CutterDiameter / 2;
}
