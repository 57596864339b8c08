/*
 * Carries out panel commands on a list of elements and lets each be reversed and repeated. A Do
 * method changes the document through its owner, stores what the reversal needs and sets the done
 * kind; Undo and Redo then branch on the kind and pass it to the other side. Positions and edit
 * snapshots are exchanged with the current state, so one routine serves both directions, while
 * inserts, deletes and groupings unlink and relink the same objects. The two kinds also decide
 * what the destructor frees, so they must match where the elements are.
 */
#include "panel/document/UndoData.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <stdexcept>
#include <utility>

#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/elements/ElementFactory.h"
#include "panel/elements/Group.h"
#include "panel/elements/Units.h"
#include "panel/files/CodeStream.h"
#include "platform/core/rounding.h"

namespace {

// Coordinates are summed in 64 bits and then held at the nearest int32_t limit, so a move past the
// end of the range stops there instead of wrapping to the opposite side.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// angle + delta for angles that need not be normalised (a group keeps what it is given). A
// sum beyond the int range keeps the same direction in 0..359999.
int AddAngle(int angle, int64_t delta) {
  const int64_t sum = int64_t{angle} + delta;
  if (sum >= INT32_MIN && sum <= INT32_MAX) return static_cast<int>(sum);
  // Example: 2147483647 + 1 leaves 83648, the same direction. For a negative sum the remainder is
  // negative too, so a full circle is added: -2147483648 - 1 leaves -83649, which becomes 276351.
  int64_t r = sum % 360000;
  if (r < 0) r += 360000;
  return static_cast<int>(r);
}

// Parents come before their contents in this order, and the element itself is not added.
// SwapPositions walks the result backwards to reach children before their group.
void AppendDescendants(TElement* element, std::vector<TElement*>& out) {
  element->ForEachChild([&](TElement* child) {
    out.push_back(child);
    AppendDescendants(child, out);
  });
}

// The element follows its contents here, and is included. Snapshots are written and read in this
// order, so state is loaded into the children before the group around them.
void AppendChildrenFirst(TElement* element, std::vector<TElement*>& out) {
  element->ForEachChild([&](TElement* child) { AppendChildrenFirst(child, out); });
  out.push_back(element);
}

// Edges of an element's extent rectangle (y up); halves of sizes truncated.
struct Edges {
  int64_t left, bottom, width, height;
  int64_t right() const { return left + width; }
  int64_t top() const { return bottom + height; }
};

// The offset is the distance from the left and bottom edges to the reference point. With x 100,
// offset 30 and width 80 the extent runs from 70 to 150 and its centre is 110. The 64-bit fields
// keep later sums from overflowing.
Edges EdgesOf(TElement* e) {
  const TPoint p = e->GetPosition();
  const TPoint offset = e->GetExtentOffset();
  const TPoint size = e->GetExtentSize();
  return {int64_t{p.x} - offset.x, int64_t{p.y} - offset.y, size.x, size.y};
}

// The coordinate distribution puts in place, by mode: 0 zero, 1 left / top edge, 2 centre,
// 3 right / bottom edge, 4 left / bottom edge (equal gaps), 5 the reference point.
int64_t ReferenceX(uint8_t mode, TElement* e) {
  const Edges b = EdgesOf(e);
  switch (mode) {
    case 1:
    case 4: return b.left;
    case 2: return b.left + b.width / 2;
    case 3: return b.right();
    case 5: return e->GetPosition().x;
    // With mode 0 every element reports 0, which makes the matching pass in DoDistribute a move by
    // nothing on this axis.
    default: return 0;
  }
}

int64_t ReferenceY(uint8_t mode, TElement* e) {
  const Edges b = EdgesOf(e);
  switch (mode) {
    case 1: return b.top();
    case 2: return b.bottom + b.height / 2;
    case 3:
    case 4: return b.bottom;
    case 5: return e->GetPosition().y;
    default: return 0;
  }
}

}  // namespace

TUndoData::TUndoData(TPlatte* owner, TElement* element) : References{element}, Owner(owner) {}

TUndoData::TUndoData(TPlatte* owner, std::vector<TElement*> elements)
    : References(std::move(elements)), Owner(owner) {
  if (References.empty()) throw std::invalid_argument("an undo record needs an element");
}

// Frees only what the document does not hold in the present state. The kinds are the sole evidence
// for that, so a wrong kind would mean a leak or a double delete. Earlier records are freed with
// the vector and judge their own elements.
TUndoData::~TUndoData() {
  const bool ownsElements =
      KindDone == ukDelete || KindUndone == ukInsert || KindUndone == ukInsertList ||
      ((KindUndone == ukMove || KindUndone == ukRotate) && Copy);
  if (ownsElements) {
    for (TElement* e : References) delete e;
  }
  // After an ungrouping, or an undone grouping, the group object is outside the document. In the
  // other states the document holds it and it must not be deleted here.
  if (KindDone == ukUngroup || KindUndone == ukGroup) delete Group;
}

void TUndoData::Undo() {
  // Copied first because the methods called below set KindDone themselves: undoing a grouping runs
  // DoUngroup, which leaves ukUngroup there.
  const uint8_t kind = KindDone;
  switch (kind) {
    case ukInsert:
    case ukInsertList:
      RemoveElements();
      break;
    case ukMove:
    case ukRotate:
      if (Copy) {
        // A copying move or rotation is undone by taking the copies out. The originals were never
        // touched, so no positions were saved for them.
        RemoveElements();
      } else {
        SwapPositions();
      }
      break;
    case ukAlign:
      SwapPositions();
      break;
    case ukEdit:
      SwapSnapshot();
      break;
    case ukDelete:
      ReinsertElements();
      break;
    case ukGroup:
      DoUngroup();
      break;
    case ukUngroup:
      DoGroup();
      break;
    default:
      return;
  }
  // The kinds change only after the work, since DoGroup and DoUngroup read KindDone to tell an
  // undo from a first run or a redo. This also overwrites the kind they set. If a step throws, the
  // kinds are not exchanged here.
  KindUndone = kind;
  KindDone = ukNothing;
  for (auto it = Earlier.rbegin(); it != Earlier.rend(); ++it) (*it)->Undo();
}

void TUndoData::Redo() {
  const uint8_t kind = KindUndone;
  // With nothing to redo, the earlier records are left alone too. Otherwise they run first, so
  // that this record finds the document as it was when its command ran.
  if (kind != ukNothing) {
    for (auto& record : Earlier) record->Redo();
  }
  switch (kind) {
    case ukInsert:
    case ukInsertList:
      DoInsert();
      break;
    case ukMove:
    case ukRotate:
      if (Copy) {
        // The copies kept their moved or turned positions while outside the document, so linking
        // them again is enough.
        DoInsert();
      } else {
        SwapPositions();
      }
      break;
    case ukAlign:
      SwapPositions();
      break;
    case ukEdit:
      SwapSnapshot();
      break;
    case ukDelete:
      DoDelete();
      break;
    case ukGroup:
      DoGroup();
      break;
    case ukUngroup:
      DoUngroup();
      break;
    default:
      return;
  }
  // Replaces whatever kind the Do method left: redoing an ukInsertList goes through DoInsert,
  // which sets ukInsert.
  KindDone = kind;
  KindUndone = ukNothing;
}

void TUndoData::DoInsert() {
  for (TElement* e : References) Owner->LinkElement(e);
  KindDone = ukInsert;
}

void TUndoData::DoInsertList() {
  DoInsert();
  KindDone = ukInsertList;
}

// The saved vectors are matched to this list by index, so the order must be the same when saving
// and when swapping. That holds as long as no group gains, loses or reorders children in between.
std::vector<TElement*> TUndoData::Tracked() const {
  std::vector<TElement*> tracked;
  for (TElement* e : References) {
    tracked.push_back(e);
    AppendDescendants(e, tracked);
  }
  return tracked;
}

void TUndoData::SavePositions() {
  const std::vector<TElement*> tracked = Tracked();
  SavedPositions.clear();
  SavedFlags.clear();
  // Elements inside groups are saved as well, because changing a group can shift its children and
  // rounding may keep the reverse change from restoring them exactly.
  for (TElement* e : tracked) {
    SavedPositions.push_back(e->GetPosition());
    SavedFlags.push_back(e->Flags);
  }
}

void TUndoData::DoMove(int32_t dx, int32_t dy, bool copy) {
  Copy = copy;
  if (copy) {
    // From here on References names the copies, so the insertion, selection and move below act on
    // them and the originals stay put.
    DuplicateElements();
    DoInsert();
    Owner->SelectList(References, false);
  } else {
    // Must come before the loop, which alters both positions and flags; otherwise undo would
    // restore the moved state.
    SavePositions();
  }
  for (TElement* e : References) {
    const TPoint p = e->GetPosition();
    e->SetPosition(Clamp32(int64_t{p.x} + dx), Clamp32(int64_t{p.y} + dy));
    if (dx != 0 || dy != 0) e->Flags |= TElement::FlagChanged;
  }
  KindDone = ukMove;
}

void TUndoData::DoRotate(int32_t cx, int32_t cy, int32_t angle, bool copy) {
  // Undo turns back by -angle; the one angle without a negative takes the equal turn a full
  // circle further on.
  if (angle == INT32_MIN) angle += 360000;
  // Kept for SwapPositions, which negates it before turning the elements back.
  Angle = angle;
  Copy = copy;
  if (copy) {
    DuplicateElements();
    DoInsert();
    Owner->SelectList(References, false);
  } else {
    SavePositions();
  }
  for (TElement* e : References) {
    const TPoint position = e->GetPosition();
    // The position is taken relative to the centre, turned, and shifted back. With centre (100,
    // 100), position (150, 100) and angle 90000, the point (50, 0) becomes (0, 50) and the element
    // lands at (100, 150). The factor 0.001 converts to degrees.
    TPoint p{Clamp32(int64_t{position.x} - cx), Clamp32(int64_t{position.y} - cy)};
    RotatePoint(p, angle * 0.001);
    e->SetPosition(Clamp32(int64_t{p.x} + cx), Clamp32(int64_t{p.y} + cy));
    e->SetAngle(AddAngle(e->GetAngle(), angle));
    e->Recalc();
    if (angle != 0) e->Flags |= TElement::FlagChanged;
  }
  KindDone = ukRotate;
}

void TUndoData::SwapPositions() {
  // After a rotation by 90000 the first undo turns by -90000 and the redo by 90000 again. For
  // moves and alignments the angle is 0, so only positions and flags change.
  Angle = -Angle;
  const std::vector<TElement*> tracked = Tracked();
  // Positions are restored by index, so a differing count would give elements the wrong values or
  // read past the end of the vectors.
  if (tracked.size() != SavedPositions.size()) {
    throw std::logic_error("the elements of an undo record changed under it");
  }
  std::vector<TPoint> positions;
  std::vector<int32_t> flags;
  // The current state is collected before anything is turned or moved; it becomes the saved state
  // for the opposite direction.
  for (TElement* e : tracked) {
    positions.push_back(e->GetPosition());
    flags.push_back(e->Flags);
  }
  // Turning a group turns its children about its position with rounding; the children's
  // saved positions then put them back exactly where they were.
  for (TElement* e : References) e->SetAngle(AddAngle(e->GetAngle(), Angle));
  // Runs after the turning, so the exact saved positions replace the rounded ones. Flags are
  // written last for each element, which also brings back the changed mark as it was.
  for (std::size_t i = 0; i < tracked.size(); ++i) {
    tracked[i]->SetPosition(SavedPositions[i].x, SavedPositions[i].y);
    tracked[i]->Flags = SavedFlags[i];
  }
  // Children before the groups that hold them.
  for (auto it = tracked.rbegin(); it != tracked.rend(); ++it) (*it)->Recalc();
  SavedPositions = std::move(positions);
  SavedFlags = std::move(flags);
  Owner->SelectList(References, false);
}

std::vector<TElement*> TUndoData::SnapshotOrder() const {
  std::vector<TElement*> order;
  for (TElement* e : References) AppendChildrenFirst(e, order);
  return order;
}

void TUndoData::CollectHpglFiles(TElement* element, std::vector<THPGLFile*>& files) {
  if (THPGLFile* file = element->GetHpglFile()) files.push_back(file);
  element->ForEachChild([&](TElement* child) { CollectHpglFiles(child, files); });
}

// Sizes the buffer from what the elements report, writes one record per element and trims the
// result to the bytes used. A full image has one record per reference; a state image follows
// SnapshotOrder, and ReadSnapshot depends on that same order.
std::vector<uint8_t> TUndoData::WriteSnapshot(bool full) {
  // Without save numbers HPGL engravings name their drawing by its place in the store.
  if (THpglStore* store = Owner->GetHpglStore()) store->ClearNumbers();
  const std::vector<TElement*> elements = full ? References : SnapshotOrder();
  // Summed in 64 bits, since the writer takes an int32_t size and many elements could exceed it.
  // The check below refuses such an image before it is allocated.
  int64_t size = TCodeWrite::HeaderSize + 1;
  for (TElement* e : elements) {
    size += int64_t{full ? e->GetSaveSize() : e->GetStateSize()} + TCodeRead::RecordHeadSize;
  }
  if (size > INT32_MAX) throw std::length_error("the elements are too large for a snapshot");
  std::vector<uint8_t> image(static_cast<std::size_t>(size));
  TCodeWrite writer(image.data(), static_cast<int32_t>(elements.size()),
                    static_cast<int32_t>(image.size()), false);
  writer.WriteOptions(nullptr);
  for (TElement* e : elements) {
    if (full) {
      WriteElement(&writer, e);
    } else {
      WriteElementState(&writer, e);
    }
  }
  writer.Finish();
  // Only an element that writes more than it says it does gets here.
  if (writer.Failed()) throw std::logic_error("an element wrote more than its size");
  image.resize(static_cast<std::size_t>(writer.GetImagePosition()));
  return image;
}

// Loads state into the existing objects, so pointers to them stay valid. Records are paired with
// elements by order alone: the head is read only to step over it, and a short head ends the
// loading.
void TUndoData::ReadSnapshot(const std::vector<uint8_t>& image) {
  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  reader.ReadOptions(nullptr);
  for (TElement* e : SnapshotOrder()) {
    uint8_t head[TCodeRead::RecordHeadSize];
    if (reader.ReadBytes(head, TCodeRead::RecordHeadSize) != TCodeRead::RecordHeadSize) break;
    e->LoadState(&reader);
    e->Recalc();
  }
  Owner->SelectList(References, false);
}

// Non-outline elements are skipped without leaving a gap, so entry i belongs to the i-th outline
// in snapshot order, not to the i-th element.
std::vector<TUndoData::OutlineExtras> TUndoData::CaptureOutlines() const {
  std::vector<OutlineExtras> outlines;
  for (TElement* e : SnapshotOrder()) {
    const auto* b = dynamic_cast<const TBorder*>(e);
    if (!b) continue;
    outlines.push_back({b->MachiningKind, b->ColorNumber, b->Color, b->BasePrice, b->VolumePrice,
                        b->AreaPrice, b->Density, b->ColorReplaced, b->ColorName,
                        b->ReplacedColorName, b->QuoteMaterialName, b->QuoteColorName});
  }
  return outlines;
}

void TUndoData::RestoreOutlines(const std::vector<OutlineExtras>& saved,
                                const std::vector<OutlineExtras>& before) {
  std::size_t i = 0;
  for (TElement* e : SnapshotOrder()) {
    auto* b = dynamic_cast<TBorder*>(e);
    if (!b) continue;
    // The index counts outlines only. Should there be more outlines than saved entries, the
    // remaining ones keep their values.
    if (i >= saved.size()) return;
    const OutlineExtras& x = saved[i];
    b->MachiningKind = x.machiningKind;
    b->ColorNumber = x.colorNumber;
    b->Color = x.color;
    b->BasePrice = x.basePrice;
    b->VolumePrice = x.volumePrice;
    b->AreaPrice = x.areaPrice;
    b->Density = x.density;
    b->ColorReplaced = x.colorReplaced;
    b->ColorName = x.colorName;
    b->ReplacedColorName = x.replacedColorName;
    b->QuoteMaterialName = x.quoteMaterialName;
    b->QuoteColorName = x.quoteColorName;
    // The panel dialog switches the cutter table with the machining kind; so does its undo.
    if (e == Owner->GetFirstElement() && i < before.size() &&
        before[i].machiningKind != x.machiningKind) {
      // Done only for the document's first element and only when the kind differs from the one
      // held before the swap, so other edits leave the cutter table alone.
      Owner->SetMachiningKind(x.machiningKind);
    }
    ++i;
  }
}

// To be called before the edit, because it records the present state and changes no element. The
// drawings are remembered as pointers so KeepsHpglFile can later look up their places in the
// store.
void TUndoData::DoEdit() {
  SnapshotFiles.clear();
  for (TElement* e : References) CollectHpglFiles(e, SnapshotFiles);
  Snapshot = WriteSnapshot(false);
  SnapshotOutlines = CaptureOutlines();
  KindDone = ukEdit;
}

void TUndoData::SwapSnapshot() {
  std::vector<THPGLFile*> files;
  for (TElement* e : References) CollectHpglFiles(e, files);
  // Current state and outline values must be captured before ReadSnapshot overwrites them; they
  // become the snapshot for the opposite direction.
  std::vector<uint8_t> current = WriteSnapshot(false);
  std::vector<OutlineExtras> currentOutlines = CaptureOutlines();
  ReadSnapshot(Snapshot);
  // Follows the reading, which recomputes these outline fields and would otherwise undo the
  // restoration. The values held before the swap are passed along to detect a changed machining
  // kind.
  RestoreOutlines(SnapshotOutlines, currentOutlines);
  Snapshot = std::move(current);
  SnapshotOutlines = std::move(currentOutlines);
  SnapshotFiles = std::move(files);
}

// Copies by writing full records to memory and building new elements from them. The writing order
// is that of References, so copy i stems from reference i.
void TUndoData::DuplicateElements() {
  const std::vector<uint8_t> image = WriteSnapshot(true);
  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  reader.ReadOptions(nullptr);
  // The copies are held by owning pointers until all have been read. If one fails, those already
  // made are freed and References still names the originals.
  std::vector<std::unique_ptr<TElement>> copies;
  for (std::size_t i = 0; i < References.size(); ++i) {
    std::unique_ptr<TElement> copy = ReadElement(&reader, Owner);
    if (!copy) throw std::logic_error("an element could not be read back from its own record");
    copy->Recalc();
    copies.push_back(std::move(copy));
  }
  for (std::size_t i = 0; i < References.size(); ++i) References[i] = copies[i].release();
}

void TUndoData::DoDelete() {
  RemoveElements();
  KindDone = ukDelete;
}

void TUndoData::RemoveElements() {
  // Place i belongs to reference i. ReinsertElements relies on this pairing, so the order of
  // References must not change in between.
  SavedPlaces = Owner->UnlinkElements(References);
}

void TUndoData::ReinsertElements() {
  // Back to the places they left: in rising order of place, each insertion finds the list as
  // it was up to that place. Elements taken out in the order of the list come back as they
  // are, without a sorted copy.
  const auto key = [](int place) { return place < 0 ? INT_MAX : place; };
  const bool inOrder = SavedPlaces.size() == References.size() &&
                       std::is_sorted(SavedPlaces.begin(), SavedPlaces.end(),
                                      [&](int a, int b) { return key(a) < key(b); });
  if (inOrder) {
    // Example: B and D left A B C D E from places 1 and 3. B at 1 gives A B C E, then D at 3 gives
    // the old list. Inserting D first would put it behind E.
    Owner->LinkElementsAt(References, SavedPlaces);
  } else {
    std::vector<std::pair<int, TElement*>> placed;
    placed.reserve(References.size());
    for (std::size_t i = 0; i < References.size(); ++i) {
      // A reference without a saved place is treated like a negative one and appended.
      placed.emplace_back(key(i < SavedPlaces.size() ? SavedPlaces[i] : -1), References[i]);
    }
    // The stable sort keeps references with equal keys in their own order, which matters for
    // several that are appended.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TElement*> elements;
    std::vector<int> places;
    elements.reserve(placed.size());
    places.reserve(placed.size());
    for (const auto& [place, e] : placed) {
      elements.push_back(e);
      places.push_back(place == INT_MAX ? -1 : place);
    }
    Owner->LinkElementsAt(elements, places);
  }
  Owner->SelectList(References, false);
}

// Works out one target per axis from the reference, then moves each other element by the
// difference to its own matching coordinate. Modes without a case leave their axis unchanged.
void TUndoData::DoAlign(uint8_t hMode, uint8_t vMode, TElement* reference) {
  SavePositions();
  const Edges r = EdgesOf(reference);
  const TPoint rp = reference->GetPosition();
  const bool panel = reference->Type == etBorder;
  int64_t rx = 0;
  switch (hMode) {
    case 1: rx = r.left; break;
    case 2: rx = r.left + r.width / 2; break;
    case 3: rx = r.right(); break;
    // Reference points are matched in mode 5, but for a panel outline the target lies half its
    // extent further on, on both axes.
    case 5: rx = rp.x + (panel ? r.width / 2 : 0); break;
    default: break;
  }
  int64_t ry = 0;
  switch (vMode) {
    case 1: ry = r.top(); break;
    case 2: ry = r.bottom + r.height / 2; break;
    case 3: ry = r.bottom; break;
    case 5: ry = rp.y + (panel ? r.height / 2 : 0); break;
    default: break;
  }
  for (TElement* e : References) {
    if (e == reference) continue;
    const Edges b = EdgesOf(e);
    const TPoint p = e->GetPosition();
    int64_t dx = 0;
    switch (hMode) {
      case 1: dx = rx - b.left; break;
      // Example: a reference with left 100 and width 51 has its centre at 125. An element with
      // left 0 and width 20 has its centre at 10, so it moves by 115.
      case 2: dx = rx - (b.left + b.width / 2); break;
      case 3: dx = rx - b.right(); break;
      case 5: dx = rx - p.x; break;
      default: break;
    }
    int64_t dy = 0;
    switch (vMode) {
      case 1: dy = ry - b.top(); break;
      case 2: dy = ry - (b.bottom + b.height / 2); break;
      case 3: dy = ry - b.bottom; break;
      case 5: dy = ry - p.y; break;
      default: break;
    }
    e->SetPosition(Clamp32(p.x + dx), Clamp32(p.y + dy));
    if (dx != 0 || dy != 0) e->Flags |= TElement::FlagChanged;
  }
  KindDone = ukAlign;
}

// Finds a range per axis, divides it into n evenly spaced targets and gives each target the lowest
// element still unplaced. The two axes are independent, so an element may be first in x and last
// in y.
void TUndoData::DoDistribute(uint8_t hMode, uint8_t vMode, uint8_t span, int32_t width,
                             int32_t height) {
  SavePositions();
  const std::vector<TElement*>& elements = References;
  const std::size_t n = elements.size();
  int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
  int64_t sumW = 0, sumH = 0;
  for (TElement* e : elements) {
    const Edges b = EdgesOf(e);
    const int64_t rx = ReferenceX(hMode, e);
    const int64_t ry = ReferenceY(vMode, e);
    minX = std::min(minX, rx);
    minY = std::min(minY, ry);
    // With equal gaps the range must reach the far edge of the last element, while the other modes
    // measure between reference coordinates only.
    maxX = std::max(maxX, hMode == 4 ? rx + b.width : rx);
    maxY = std::max(maxY, vMode == 4 ? ry + b.height : ry);
    sumW += b.width;
    sumH += b.height;
  }
  if (span == 2) {
    minX = minY = 0;
    maxX = width;
    maxY = height;
  } else if (span == 3) {
    // Example: three elements on a width of 800 give 8 parts and a margin of 100, so the range is
    // 100 to 700 and the targets are 100, 400 and 700.
    const double parts = 2.0 * static_cast<double>(n) + 2.0;
    const int64_t m = platform::RoundHalfAway64(width / parts);
    const int64_t k = platform::RoundHalfAway64(height / parts);
    minX = m;
    minY = k;
    maxX = int64_t{width} - m;
    maxY = int64_t{height} - k;
  }
  // Mode 0 makes all targets 0, equal to what ReferenceX and ReferenceY return for it, so the
  // positions on that axis stay as they are.
  if (hMode == 0) minX = maxX = 0;
  if (vMode == 0) minY = maxY = 0;
  // Only the free space is shared out in mode 4. Widths 10, 20 and 30 between 0 and 100 leave 40,
  // so the left edges go to 0, 20 + 10 = 30 and 40 + 30 = 70, with gaps of 20.
  if (hMode == 4) maxX -= sumW;
  if (vMode == 4) maxY -= sumH;

  std::vector<bool> placedX(n, false), placedY(n, false);
  int64_t runX = 0, runY = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // One element has no spacing to divide: it goes to the middle of the range.
    const double share = n == 1 ? 0.5 : static_cast<double>(i) / static_cast<double>(n - 1);
    const auto place = [&](uint8_t mode, int64_t lo, int64_t hi, int64_t run,
                           std::vector<bool>& placed, bool xAxis) -> int64_t {
      const int64_t target =
          lo + platform::RoundHalfAway64(static_cast<double>(hi - lo) * share) + (mode == 4 ? run : 0);
      std::size_t best = n;
      int64_t bestDistance = 0;
      for (std::size_t j = 0; j < n; ++j) {
        if (placed[j]) continue;
        const int64_t distance =
            (xAxis ? ReferenceX(mode, elements[j]) : ReferenceY(mode, elements[j])) - target;
        // The target is the same for all candidates, so the smallest signed distance picks the
        // lowest coordinate, not the nearest element. This keeps the elements in their spatial
        // order; on a tie the earlier reference wins.
        if (best == n || distance < bestDistance) {
          best = j;
          bestDistance = distance;
        }
      }
      // Each call places exactly one element and there are n calls per axis, so a free one is
      // always found and best is below n.
      TElement* e = elements[best];
      const TPoint p = e->GetPosition();
      if (xAxis) {
        e->SetPosition(Clamp32(p.x - bestDistance), p.y);
      } else {
        e->SetPosition(p.x, Clamp32(p.y - bestDistance));
      }
      placed[best] = true;
      // The size goes into the running sum, which moves the later mode 4 targets past the elements
      // already placed.
      return xAxis ? EdgesOf(e).width : EdgesOf(e).height;
    };
    runX += place(hMode, minX, maxX, runX, placedX, true);
    runY += place(vMode, minY, maxY, runY, placedY, false);
  }
  KindDone = ukAlign;
}

void TUndoData::DoGroup() {
  // Undoing an ungrouping puts the group back at the place it had.
  const bool restore = KindDone == ukUngroup;
  if (!Group) Group = new TGroup(Owner);
  // Out of the list in one walk, which measures each element for the group while it has it
  // at hand; the group then takes them without reading them again.
  TGroup::TChildMeasure measure;
  std::vector<int> places = Owner->UnlinkElements(
      References, [&](TElement* e, std::size_t i) { Group->MeasureChild(measure, e, i); });
  // Undoing an ungrouping needs only GroupPlace. In the other cases these places let a later undo
  // of the grouping put the children back.
  if (!restore) SavedPlaces = std::move(places);
  Group->TakeUnlinkedElements(References, measure);
  Owner->LinkElementAt(Group, restore ? GroupPlace : -1);
  Owner->ClearSelection();
  Owner->SelectElement(Group, false, false);
  KindDone = ukGroup;
}

void TUndoData::DoUngroup() {
  if (!Group) throw std::logic_error("no group to dissolve");
  // Undoing a grouping puts the children back at the places they had.
  const bool restore = KindDone == ukGroup;
  // Must be read while the group is still in the list. DoGroup uses it when the ungrouping is
  // undone.
  GroupPlace = Owner->IndexOfElement(Group);
  Owner->RemoveElement(Group);
  if (restore) {
    ReinsertElements();
  } else {
    // A first ungrouping and its redo append the children in reference order; only the undo of a
    // grouping uses saved places.
    for (TElement* e : References) Owner->LinkElement(e);
    Owner->SelectList(References, false);
  }
  Group->ReleaseChildren();
  KindDone = ukUngroup;
}

void TUndoData::AddEarlier(std::unique_ptr<TUndoData> record) { Earlier.push_back(std::move(record)); }

// Asks the earlier records first, since they are undone and redone along with this one. An index
// outside the store is not kept by this record.
bool TUndoData::KeepsHpglFile(int index) const {
  for (const auto& record : Earlier) {
    if (record->KeepsHpglFile(index)) return true;
  }
  THpglStore* store = Owner->GetHpglStore();
  if (!store || index < 0 || index >= store->GetCount()) return false;
  THPGLFile* file = store->GetFile(index);
  std::vector<THPGLFile*> used;
  for (TElement* e : References) CollectHpglFiles(e, used);
  // The group is checked separately because References names its children, not the group itself.
  if (Group) CollectHpglFiles(Group, used);
  if (std::find(used.begin(), used.end(), file) != used.end()) return true;
  // Example: if the snapshot names the drawing at place 5, deleting the one at 3 would shift it to
  // 4, so 3 must stay. Deleting place 6 would not disturb it.
  for (int i = index; i < store->GetCount(); ++i) {
    if (std::find(SnapshotFiles.begin(), SnapshotFiles.end(), store->GetFile(i)) !=
        SnapshotFiles.end()) {
      return true;
    }
  }
  return false;
}
