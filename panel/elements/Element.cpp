#include "panel/elements/Element.h"

#include <cmath>

#include "panel/Grafik/DrawArea.h"
#include "panel/Grafik/DrawAreaScreen.h"
#include "platform/core/blockpool.h"
#include "platform/core/record.h"
#include "platform/core/rounding.h"

namespace record = platform::record;

TElement::TElement(uint8_t type, TElementOwner* owner) : Type(type), Owner(owner) {}

TElement::~TElement() = default;

#ifdef QX_ADDRESS_SANITIZER
// Under the address sanitizer elements come from its heap, which holds a freed element back
// for a while and so reports a use after free that a pool's quick reuse would hide.
void* TElement::operator new(std::size_t size) { return ::operator new(size); }
void TElement::operator delete(void* element, std::size_t) noexcept { ::operator delete(element); }
#else
namespace {
// Never destroyed: an element may be freed by a static's destructor at exit.
platform::BlockPool& ElementPool() {
  static auto* pool = new platform::BlockPool;
  return *pool;
}
}  // namespace

void* TElement::operator new(std::size_t size) { return ElementPool().Allocate(size); }
void TElement::operator delete(void* element, std::size_t size) noexcept {
  ElementPool().Free(element, size);
}
#endif

void TElement::Save(TCodeWrite*) {}
void TElement::SaveState(TCodeWrite* writer) { Save(writer); }
void TElement::Load(TCodeRead*) {}
void TElement::LoadState(TCodeRead* reader) { Load(reader); }
int TElement::GetSaveSize() { return 0; }
int TElement::GetStateSize() { return GetSaveSize(); }
TPoint TElement::GetPosition() { return Position; }
void TElement::SetPosition(int x, int y) { Position = {x, y}; }
TPoint TElement::GetExtentOffset() { return ExtentOffset; }
TPoint TElement::GetExtentSize() { return ExtentSize; }
int TElement::GetAngle() { return Angle; }

int TElement::SetAngle(int angle) {
  Angle = NormalizeAngle(angle);
  return Angle;
}

bool TElement::CanMirror() { return false; }
void TElement::MirrorX() {}

void TElement::MirrorY() {
  if (!CanMirror()) return;
  MirrorX();
  // Mirroring about the x axis is mirroring about y turned by half a circle (the subtraction
  // only differs by a whole turn and keeps huge angles from overflowing).
  SetAngle(Angle > INT32_MAX - 180000 ? Angle - 180000 : Angle + 180000);
}

bool TElement::IsSideIndependent() { return CanMirror(); }

int TElement::GetPathLength() {
  if (PathLength != -1) return PathLength;
  TDrawArea area;
  area.PathLength = 0;
  Draw(&area, false);
  PathLength = platform::ClampToInt32(area.PathLength);
  return PathLength;
}

void TElement::Recalc() {
  // A screen area without a canvas: it measures what the view would draw.
  TDrawAreaScreen area;
  Draw(&area, false);
  // The box also holds the reference point.
  area.Reset();
  area.LineTo(Position.x, Position.y);
  const TDrawExtent& box = area.Extent;
  // Differences of coordinates near the int range's ends do not fit in an int: clamped.
  const auto difference = [](int32_t a, int32_t b) {
    return platform::ClampToInt32(static_cast<long double>(a) - b);
  };
  ExtentSize = {difference(box.maxX, box.minX), difference(box.maxY, box.minY)};
  ExtentOffset = {difference(Position.x, box.minX), difference(Position.y, box.minY)};
}

void TElement::Draw(TDrawArea*, bool) {}

void TElement::DrawMarker(TDrawArea* area, int h) {
  const int x = Position.x;
  const int y = Position.y;
  // A position near the ends of the int range (a damaged file) must not overflow: the arms
  // stop at the range's end.
  const auto at = [](int32_t v, int64_t d) {
    return platform::ClampToInt32(static_cast<long double>(v) + d);
  };
  area->MoveTo(at(x, -int64_t{h}), y);
  area->LineTo(at(x, h), y);
  area->MoveTo(x, at(y, -int64_t{h}));
  area->LineTo(x, at(y, h));
}

bool TElement::HitTest(TPoint point, bool) {
  const int64_t left = int64_t{Position.x} - ExtentOffset.x;
  const int64_t bottom = int64_t{Position.y} - ExtentOffset.y;
  return left <= point.x && point.x <= left + ExtentSize.x && bottom <= point.y &&
         point.y <= bottom + ExtentSize.y;
}

int TElement::SelectCutter(TCutters*) { return -1; }
int TElement::CheckGeometry(TCutters*) { return 0; }
void TElement::SetUnitDefaults() {}

void TElement::ForEachChild(const std::function<void(TElement*)>&) {}
THPGLFile* TElement::GetHpglFile() { return nullptr; }
void TElement::ForgetHpglFile() {}
void TElement::MarkHpglFileUsed() {}

void TElement::SetPriority(int priority) {
  Flags = (Flags & ~FlagPriorityMask) | ((priority & 3) << FlagPriorityShift);
}

void TElement::PutRecordOpening(uint8_t* body) const {
  record::PutInt32(body, Position.x);
  record::PutInt32(body + 4, Position.y);
  record::PutInt32(body + 8, Flags);
  body[12] = Unit;
}

void TElement::TakeRecordOpening(const uint8_t* body) {
  Position = {record::GetInt32(body), record::GetInt32(body + 4)};
  Flags = record::GetInt32(body + 8);
  Unit = body[12];
}

int TElement::NormalizeAngle(int angle) {
  // Same result as subtracting or adding whole turns one at a time, without the loop.
  int r = angle % 360000;
  if (r < 0) r += 360000;
  return r;
}
