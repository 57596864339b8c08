#include "panel/elements/Group.h"

#include <algorithm>
#include <climits>

#include "panel/Grafik/DrawArea.h"
#include "panel/elements/ElementFactory.h"
#include "panel/elements/ElementOwner.h"
#include "panel/elements/Units.h"
#include "panel/files/CodeStream.h"
#include "platform/core/record.h"
#include "platform/core/rounding.h"

namespace record = platform::record;

namespace {

// Offsets of the record head.
enum : int {
  kMode = 0,
  kCount = 1,  // -1 in an edit snapshot: no children follow
  kReferenceIndex = 5,
  kFlags = 9,
  // 13: 4 reserved bytes, zero
};

// Pen colours of the children's markers.
constexpr int32_t kChildMarkerColor = 0x8000;        // green
constexpr int32_t kChildMarkerAltColor = 0xC0C0C0;   // when the pen already is green

constexpr int kTalliedUnits = TGroup::TChildMeasure::TalliedUnits;

int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// current + delta for an angle that need not be normalised (a child group keeps what it is
// given). Beyond the int range the same direction is kept in 0..359999.
int AddAngle(int current, int64_t delta) {
  const int64_t sum = int64_t{current} + delta;
  if (sum >= INT32_MIN && sum <= INT32_MAX) return static_cast<int>(sum);
  int64_t r = sum % 360000;
  if (r < 0) r += 360000;
  return static_cast<int>(r);
}

// Counts a group record in while its children are read; one nested deeper than MaxNesting is
// damaged data.
class LoadDepthGuard {
 public:
  explicit LoadDepthGuard(TCodeRead* reader) : depth_(reader->NestingDepth) {
    if (depth_ >= TGroup::MaxNesting) throw TLoadError(TLoadError::Damaged);
    ++depth_;
  }
  ~LoadDepthGuard() { --depth_; }
  LoadDepthGuard(const LoadDepthGuard&) = delete;
  LoadDepthGuard& operator=(const LoadDepthGuard&) = delete;

 private:
  int32_t& depth_;
};

}  // namespace

TGroup::TGroup(TElementOwner* owner) : TElement(etGroup, owner) {}

TGroup::TGroup(TElementOwner* owner, TCodeRead* reader) : TElement(etGroup, owner) {
  Load(reader);
  Angle = 0;
}

TGroup::~TGroup() = default;

void TGroup::AddChild(TElement* element) {
  if (!element) return;
  element->Next = nullptr;
  children_.emplace_back(element);
}

void TGroup::TakeUnlinkedElements(const std::vector<TElement*>& elements,
                                  const TChildMeasure& measure) {
  // Only references that are elements were measured: a count of all of them says that
  // there is no null among them.
  const bool measured = children_.empty() && measure.count == elements.size();
  children_.reserve(children_.size() + elements.size());
  for (TElement* e : elements) {
    if (e) children_.emplace_back(e);
  }
  if (measured) {
    Recalc(measure);
  } else {
    Recalc();
  }
}

void TGroup::ReleaseChildren() {
  for (auto& child : children_) child.release();
  children_.clear();
  Recalc();
}

void TGroup::LoadChildren(TCodeRead* reader, int n) {
  const LoadDepthGuard depth(reader);
  for (int i = 0; i < n; ++i) {
    std::unique_ptr<TElement> child = ReadElement(reader, Owner);
    if (!child) break;  // the stream failed; nothing half-read is kept
    child->Next = nullptr;
    children_.push_back(std::move(child));
  }
}

TElement* TGroup::GetChild(int index) const {
  if (index < 0 || index >= GetChildCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)].get();
}

void TGroup::Save(TCodeWrite* writer) {
  uint8_t head[HeadSize] = {};
  head[kMode] = ReferenceMode;
  record::PutInt32(head + kCount, GetChildCount());
  record::PutInt32(head + kReferenceIndex, ReferenceIndex);
  record::PutInt32(head + kFlags, Flags);
  writer->WriteBytes(head, HeadSize);
  for (auto& child : children_) WriteElement(writer, child.get());
}

void TGroup::SaveState(TCodeWrite* writer) {
  uint8_t head[HeadSize] = {};
  head[kMode] = ReferenceMode;
  record::PutInt32(head + kCount, -1);
  record::PutInt32(head + kReferenceIndex, ReferenceIndex);
  record::PutInt32(head + kFlags, Flags);
  writer->WriteBytes(head, HeadSize);
}

void TGroup::Load(TCodeRead* reader) {
  uint8_t head[HeadSize] = {};
  // A short read leaves the stream failed; the reader then discards this element.
  if (reader->ReadBytes(head, HeadSize) != HeadSize) return;
  ReferenceMode = head[kMode];
  const int32_t count = record::GetInt32(head + kCount);
  ReferenceIndex = record::GetInt32(head + kReferenceIndex);
  Flags = record::GetInt32(head + kFlags);
  if (count >= 0) LoadChildren(reader, count);
  Recalc();
}

int TGroup::GetSaveSize() {
  int64_t size = HeadSize;
  for (auto& child : children_) size += 6 + int64_t{child->GetSaveSize()};
  return Clamp32(size);
}

int TGroup::GetStateSize() { return HeadSize; }

void TGroup::SetPosition(int x, int y) {
  const int64_t dx = int64_t{x} - Position.x;
  const int64_t dy = int64_t{y} - Position.y;
  for (auto& child : children_) {
    const TPoint p = child->GetPosition();
    child->SetPosition(Clamp32(p.x + dx), Clamp32(p.y + dy));
  }
  Position = {x, y};
}

int TGroup::SetAngle(int angle) {
  const int64_t delta = int64_t{angle} - Angle;
  // Whole turns do not move anything; the rest turns the offsets.
  const double turn = static_cast<double>(delta % 360000) * 0.001;
  for (auto& child : children_) {
    const TPoint p = child->GetPosition();
    TPoint offset{Clamp32(int64_t{p.x} - Position.x), Clamp32(int64_t{p.y} - Position.y)};
    RotatePoint(offset, turn);
    child->SetPosition(Clamp32(int64_t{Position.x} + offset.x),
                       Clamp32(int64_t{Position.y} + offset.y));
    child->SetAngle(AddAngle(child->GetAngle(), delta));
    child->Recalc();
  }
  Angle = angle;
  Recalc();
  return angle;
}

bool TGroup::CanMirror() {
  return std::all_of(children_.begin(), children_.end(),
                     [](const auto& child) { return child->CanMirror(); });
}

void TGroup::MirrorX() { MirrorChildren(true); }

void TGroup::MirrorY() { MirrorChildren(false); }

void TGroup::MirrorChildren(bool aboutVertical) {
  if (!CanMirror()) return;
  const TPoint g = Position;
  for (auto& child : children_) {
    const TPoint p = child->GetPosition();
    // The child moves to its mirrored place first and is then mirrored about its own
    // (moved) position. For a plain element the order makes no difference; a child group
    // whose reference point is a corner of its box would otherwise land a box width off,
    // because mirroring moves that corner to the other side.
    if (aboutVertical) {
      child->SetPosition(Clamp32(2 * int64_t{g.x} - p.x), p.y);
      child->MirrorX();
    } else {
      child->SetPosition(p.x, Clamp32(2 * int64_t{g.y} - p.y));
      child->MirrorY();
    }
    // Mirroring leaves measuring to the caller; here the group is that caller.
    child->Recalc();
  }
  Recalc();
}

bool TGroup::IsSideIndependent() {
  return std::all_of(children_.begin(), children_.end(), [](const auto& child) {
    return child->IsSideIndependent() || (child->Flags & FlagBackSide) != 0;
  });
}

void TGroup::PutChildrenOnBackSide() {
  // Nested groups pass it on at once: a loaded document must look the same after saving
  // and loading again, which it would not if each reload moved the flag one level down.
  for (auto& child : children_) {
    child->Flags |= FlagBackSide;
    if (child->Type == etGroup) static_cast<TGroup*>(child.get())->PutChildrenOnBackSide();
  }
}

void TGroup::MeasureChild(TChildMeasure& measure, TElement* child, std::size_t index) const {
  const TPoint p = child->GetPosition();
  const TPoint offset = child->GetExtentOffset();
  const TPoint size = child->GetExtentSize();
  const int64_t left = int64_t{p.x} - offset.x;
  const int64_t bottom = int64_t{p.y} - offset.y;
  for (const int64_t x : {left, left + size.x}) {
    measure.minX = std::min(measure.minX, x);
    measure.maxX = std::max(measure.maxX, x);
  }
  for (const int64_t y : {bottom, bottom + size.y}) {
    measure.minY = std::min(measure.minY, y);
    measure.maxY = std::max(measure.maxY, y);
  }
  if (child->Unit < kTalliedUnits) ++measure.tally[child->Unit];
  if (static_cast<int64_t>(index) == ReferenceIndex) measure.reference = child;
  ++measure.count;
}

void TGroup::Recalc() {
  TChildMeasure measure;
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (i + FetchAhead < children_.size()) Fetch(children_[i + FetchAhead].get());
    MeasureChild(measure, children_[i].get(), i);
  }
  Recalc(measure);
}

void TGroup::Recalc(const TChildMeasure& measure) {
  referenceChild_ = nullptr;
  if (children_.empty()) {
    ExtentSize = {};
    Position = {};
    ExtentOffset = {};
    return;
  }
  // A group that can be made from the back puts all of its elements there.
  if ((Flags & FlagBackSide) != 0 && IsSideIndependent()) PutChildrenOnBackSide();

  const int64_t minX = measure.minX, minY = measure.minY;
  const int64_t maxX = measure.maxX, maxY = measure.maxY;
  referenceChild_ = measure.reference;
  int unit = 0;
  for (int u = 1; u < kTalliedUnits; ++u) {
    if (measure.tally[u] > measure.tally[unit]) unit = u;
  }
  Unit = static_cast<uint8_t>(unit);

  const TPoint centre{Clamp32((minX + maxX) / 2), Clamp32((minY + maxY) / 2)};
  switch (ReferenceMode) {
    case RefLowerLeft:
      Position = {Clamp32(minX), Clamp32(minY)};
      break;
    case RefUpperLeft:
      Position = {Clamp32(minX), Clamp32(maxY)};
      break;
    case RefCentre:
      Position = centre;
      break;
    case RefLowerRight:
      Position = {Clamp32(maxX), Clamp32(minY)};
      break;
    case RefUpperRight:
      Position = {Clamp32(maxX), Clamp32(maxY)};
      break;
    case RefChild:
      // A reference index that names no child (damaged data) takes the centre.
      Position = referenceChild_ ? referenceChild_->GetPosition() : centre;
      break;
    default:
      break;  // the position stays as it is
  }
  ExtentOffset = {Clamp32(Position.x - minX), Clamp32(Position.y - minY)};
  ExtentSize = {Clamp32(maxX - minX), Clamp32(maxY - minY)};
}

void TGroup::Draw(TDrawArea* area, bool full) {
  area->Reset();
  for (auto& child : children_) child->Draw(area, full);
}

void TGroup::DrawMarker(TDrawArea* area, int halfSize) {
  const int color = area->GetPenColor();
  area->SetPenColor(color == kChildMarkerColor ? kChildMarkerAltColor : kChildMarkerColor);
  for (auto& child : children_) child->DrawMarker(area, halfSize);
  area->SetPenColor(color);
  TElement::DrawMarker(area, halfSize);
}

bool TGroup::HitTest(TPoint point, bool flag) {
  return std::any_of(children_.begin(), children_.end(),
                     [&](const auto& child) { return child->HitTest(point, flag); });
}

void TGroup::ForEachChild(const std::function<void(TElement*)>& visit) {
  for (auto& child : children_) visit(child.get());
}
