// TPlatte: the editing commands and the undo and redo lists.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <stdexcept>

#include "panel/document/Platte.h"
#include "panel/document/UndoData.h"
#include "panel/elements/Border.h"
#include "panel/elements/ElementFactory.h"
#include "panel/elements/EngravingShape.h"
#include "panel/elements/Group.h"
#include "panel/elements/Hole.h"
#include "panel/elements/RectHole.h"
#include "panel/files/CodeStream.h"
#include "platform/core/rounding.h"

namespace {

// An editing command here builds a TUndoData record over the elements concerned, lets the record
// make the change or calls its DoEdit before changing the element itself, and passes it to
// EndCommand, which files it as the newest undo step and calls Changed. Undo steps form a doubly
// linked list from UndoOldest to UndoNewest; undone steps form a stack at RedoTop. UndoLast and
// RedoLast move a record between the two, while filing a new record empties the redo stack.
// Inserting, moving and rotating also fill the Repeat fields, from which RepeatLast issues the
// command again.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The difference is taken in 64 bits: INT32_MIN to INT32_MAX is 4294967295 apart, which is then
// cut to 2147483647 instead of wrapping.
int32_t Distance(int32_t a, int32_t b) { return Clamp32(std::llabs(int64_t{a} - b)); }

}  // namespace

// ------------------------------------------------------------------ undo and redo lists

bool TPlatte::EndCommand(std::unique_ptr<TUndoData> record) {
  // UndoLast and RedoLast pass null because they have already relinked their record; going through
  // PushUndo would throw the redo stack away.
  if (record) PushUndo(record.release());
  Changed();  // measures the selection box too
  return true;
}

// Takes ownership: the lists hold raw pointers, and a record is deleted when it falls off the old
// end, when the redo stack is dropped or in ClearUndo.
void TPlatte::PushUndo(TUndoData* record) {
  record->Newer = nullptr;
  record->Older = UndoNewest;
  if (UndoNewest) {
    UndoNewest->Newer = record;
  } else {
    UndoOldest = record;
  }
  UndoNewest = record;
  ++UndoCount;
  // With a limit of 0 the loop drops the record just added as well, so the list can become empty
  // here and UndoNewest must be reset with it.
  while (UndoCount > UndoLimit && UndoOldest) {
    TUndoData* oldest = UndoOldest;
    UndoOldest = oldest->Newer;
    if (UndoOldest) {
      UndoOldest->Older = nullptr;
    } else {
      UndoNewest = nullptr;
    }
    delete oldest;  // frees what it owns in its current state
    --UndoCount;
  }
  // The undone steps applied to a state that the new command has just replaced, so they can no
  // longer be redone.
  DeleteRedoStack();
}

void TPlatte::DeleteRedoStack() {
  for (TUndoData* r = RedoTop; r;) {
    TUndoData* below = r->Newer;
    delete r;
    r = below;
  }
  RedoTop = nullptr;
  RedoCount = 0;
}

bool TPlatte::UndoLast() {
  // Done before the test for a record, so the selection ends even when there is nothing to undo.
  // The step may also take selected elements out of the document.
  ClearSelection();
  TUndoData* record = UndoNewest;
  if (!record) return false;
  // Runs before any relinking: if it throws, the record is still the newest undo step and both
  // counts are right.
  record->Undo();
  UndoNewest = record->Older;
  if (UndoNewest) {
    UndoNewest->Newer = nullptr;
  } else {
    UndoOldest = nullptr;
  }
  --UndoCount;
  record->Older = nullptr;
  // In the redo stack Newer leads downwards. After commands A, B and C, undoing C and then B
  // leaves RedoTop at B with B's Newer at C, the order in which they are redone.
  record->Newer = RedoTop;
  if (RedoTop) RedoTop->Older = record;
  RedoTop = record;
  ++RedoCount;
  return EndCommand(nullptr);
}

bool TPlatte::RedoLast() {
  ClearSelection();
  TUndoData* record = RedoTop;
  if (!record) return false;
  record->Redo();
  RedoTop = record->Newer;
  if (RedoTop) RedoTop->Older = nullptr;
  --RedoCount;
  record->Newer = nullptr;
  // Linked in by hand rather than through PushUndo, which would delete the steps still waiting to
  // be redone.
  record->Older = UndoNewest;
  if (UndoNewest) {
    UndoNewest->Newer = record;
  } else {
    UndoOldest = record;
  }
  UndoNewest = record;
  ++UndoCount;
  return EndCommand(nullptr);
}

// Frees the undo list alone; records on the redo stack stay until DeleteRedoStack.
void TPlatte::ClearUndo() {
  for (TUndoData* r = UndoOldest; r;) {
    TUndoData* newer = r->Newer;
    delete r;
    r = newer;
  }
  UndoOldest = UndoNewest = nullptr;
  UndoCount = 0;
}

uint8_t TPlatte::GetUndoKind() const { return UndoNewest ? UndoNewest->GetKindDone() : 0; }

uint8_t TPlatte::GetRedoKind() const { return RedoTop ? RedoTop->GetKindUndone() : 0; }

// Both lists count: an undone step may still be redone and would then need its file again.
bool TPlatte::HpglFileKeptByUndo(int index) const {
  for (const TUndoData* r = UndoOldest; r; r = r->Newer) {
    if (r->KeepsHpglFile(index)) return true;
  }
  for (const TUndoData* r = RedoTop; r; r = r->Newer) {
    if (r->KeepsHpglFile(index)) return true;
  }
  return false;
}

// ------------------------------------------------------------------ helpers

std::unique_ptr<TElement> TPlatte::CopyElement(TElement* source) {
  // A maker may also return null; the element then takes the slower way below, written to a memory
  // image and read back.
  if (TElementMaker maker = FindElementMaker(source->Type)) {
    if (std::unique_ptr<TElement> copy = maker(this, source)) return copy;
  }
  // A class without a copy maker is copied through its own record.
  if (HpglStore) HpglStore->ClearNumbers();
  // Summed in 64 bits so that a huge element is caught by the test below instead of wrapping to a
  // small buffer. The terms are those GetImageSize uses for a selection of one, without the
  // HpglStore part.
  const int64_t size = int64_t{TCodeWrite::HeaderSize} + 1 + TCodeRead::RecordHeadSize +
                       source->GetSaveSize();
  if (size > INT32_MAX) throw std::length_error("the element is too large to be copied");
  std::vector<uint8_t> image(static_cast<std::size_t>(size));
  TCodeWrite writer(image.data(), 1, static_cast<int32_t>(size), false);
  // Options come before the element in the image, so they are written here and read below even
  // though there are none; leaving out either call would put writer and reader out of step.
  writer.WriteOptions(nullptr);
  WriteElement(&writer, source);
  writer.Finish();
  if (writer.Failed()) throw std::logic_error("an element wrote more than its size");
  // The reader gets the length actually written, which may be less than the buffer if the element
  // needed less than its GetSaveSize.
  TCodeRead reader(image.data(), static_cast<int32_t>(writer.GetImagePosition()));
  reader.ReadOptions(nullptr);
  std::unique_ptr<TElement> copy = ReadElement(&reader, this);
  if (!copy) throw std::logic_error("an element could not be read back from its own record");
  copy->Recalc();
  return copy;
}

// Returns true when the edit is to be dropped. A type without a hook gives true as well, so
// callers creating an element ask HasEditHook first; otherwise such a type could never be
// inserted.
bool TPlatte::CallEditHook(TElement* element) {
  const TEditElementEvent* hook = GetEditHook(element->Type);
  if (!hook || !*hook) return true;
  return (*hook)(element);
}

// ------------------------------------------------------------------ inserting

void TPlatte::AddElement(TElement* element, int32_t x, int32_t y) {
  // Ownership is taken at once, so the element is freed if copying the template or building the
  // record throws.
  std::unique_ptr<TElement> owned(element);
  // The template is a separate copy, so later edits of the inserted element do not reach it.
  // NewElement starts the next element of this type from it.
  if (TemplateIndex(element->Type) >= 0) SetTemplate(element->Type, CopyElement(element));
  element->SetPosition(x, y);
  auto record = std::make_unique<TUndoData>(this, element);
  owned.release();  // the record's insert hands it to the document
  record->DoInsert();

  // The next repeat continues the step between the last two inserts. An outline or a group
  // (a macro) cannot be made again from a template: nothing to repeat then, so that a new
  // document's outline is never inserted twice.
  const uint8_t type = element->Type;
  if (TemplateIndex(type) >= 0) {
    RepeatKind = RepeatInsert;
    RepeatValue = type;
  } else {
    RepeatKind = RepeatNothing;
    RepeatValue = 0;
  }
  // Continues the last step: after inserts at x 10000 and 15000 the next is 2 * 15000 - 10000 =
  // 20000. Must come before LastInsertPoint is overwritten.
  RepeatPoint = {Clamp32(2 * int64_t{x} - LastInsertPoint.x),
                 Clamp32(2 * int64_t{y} - LastInsertPoint.y)};
  LastInsertPoint = {x, y};
  EndCommand(std::move(record));
}

void TPlatte::InsertPasted(std::vector<std::unique_ptr<TElement>> pasted) {
  if (pasted.empty()) {
    EndCommand(nullptr);  // the selection was cleared
    return;
  }
  std::vector<TElement*> elements;
  elements.reserve(pasted.size());
  for (const auto& e : pasted) elements.push_back(e.get());
  // `pasted` still owns the elements while the record is built, so nothing leaks if that throws.
  auto record = std::make_unique<TUndoData>(this, elements);
  for (auto& e : pasted) e.release();  // the record's insert hands them to the document
  record->DoInsert();
  // Selected one by one (the selection was cleared when the paste began): into a document
  // without an outline the first pasted element is the first of the list, which a list
  // selection leaves out.
  for (TElement* e : elements) SelectElement(e, false, false);
  // Comes after the selecting, so that the selection box measured in Changed takes in the pasted
  // elements.
  EndCommand(std::move(record));
}

// An outline is made new; other types are copied from their template or, while there is none, made
// by their maker without a source. Returns null when the type cannot be made or the dialog is
// cancelled; otherwise the document owns the returned element.
TElement* TPlatte::NewElement(uint8_t type, uint8_t subKind, int32_t x, int32_t y,
                              bool withDialog) {
  std::unique_ptr<TElement> element;
  TElement* templ = nullptr;
  if (type == etBorder) {
    element = std::make_unique<TBorder>(this);
  } else if (TemplateIndex(type) >= 0) {
    templ = GetTemplate(type);
    if (templ) {
      element = CopyElement(templ);
    } else if (TElementMaker maker = FindElementMaker(type)) {
      element = maker(this, nullptr);
    }
  }
  if (!element) return nullptr;

  // A copy of a template keeps the template's cutter; one is chosen just for the first such
  // element made with a dialog.
  if ((type == etRectHole || type == etDHole) && !templ && withDialog) {
    element->SelectCutter(Cutters);
  }
  if (type == etGravurItem) {
    if (auto* shape = dynamic_cast<TEngravingShape*>(element.get())) {
      // Other values keep the shape the element came with: RepeatLast passes 0, so repeating an
      // ellipse gives an ellipse from the template.
      switch (subKind) {
        case 3: shape->SetShapeKind(TEngravingShape::ShapeLine); break;
        case 4: shape->SetShapeKind(TEngravingShape::ShapeRectangle); break;
        case 5: shape->SetShapeKind(TEngravingShape::ShapeEllipse); break;
        default: break;
      }
      // Another shape has another extent.
      element->Recalc();
    }
  }
  // The hook sees the element before it is in the document, so a cancel leaves no undo step and an
  // unchanged template.
  if (withDialog && HasEditHook(type) && CallEditHook(element.get())) return nullptr;
  TElement* added = element.release();
  AddElement(added, x, y);
  return added;
}

// Makes an element from two dragged corners: their midpoint becomes the position and the absolute
// differences the size, so the drag direction matters only for the angle of a line.
TElement* TPlatte::NewElementFromRect(uint8_t type, uint8_t tool, int32_t x1, int32_t y1,
                                      int32_t x2, int32_t y2, uint8_t unit, bool withDialog) {
  // Converted to double before adding, since the sum of two large coordinates can overflow 32
  // bits. 1000 and 4000 give 2500.
  const int32_t x = platform::RoundHalfAway((static_cast<double>(x1) + x2) * 0.5);
  const int32_t y = platform::RoundHalfAway((static_cast<double>(y1) + y2) * 0.5);
  const int32_t width = Distance(x2, x1);
  const int32_t height = Distance(y2, y1);

  std::unique_ptr<TElement> element;
  if (type == etHole || type == etRectHole || type == etGravurItem) {
    if (TElement* templ = GetTemplate(type)) {
      element = CopyElement(templ);
    } else if (TElementMaker maker = FindElementMaker(type)) {
      element = maker(this, nullptr);
    }
  }
  if (!element) return nullptr;  // not a dragged type, or its class is not built

  if (type == etHole) {
    auto* hole = dynamic_cast<THole*>(element.get());
    if (!hole) return nullptr;
    // The horizontal distance alone sets the diameter. Countersink and thread are reset because
    // the template may carry them.
    hole->Diameter = width;
    hole->CountersinkKind = 0;
    hole->ThreadKind = 0;
  } else if (type == etRectHole) {
    auto* cutout = dynamic_cast<TRectHole*>(element.get());
    if (!cutout) return nullptr;
    cutout->Width = width;
    cutout->Height = height;
    // The radius may come from a template of another size, so it is held to half the shorter side:
    // 3000 on a 6000 by 2000 cutout becomes 1000.
    cutout->CornerRadius = std::min({cutout->CornerRadius, height / 2, width / 2});
    cutout->SelectCutter(Cutters);
  } else {
    auto* shape = dynamic_cast<TEngravingShape*>(element.get());
    if (!shape) return nullptr;
    if (tool == 3) {
      // A line needs two different points; what was made for it is freed on return.
      if (x1 == x2 && y1 == y2) return nullptr;
      shape->SetShapeKind(TEngravingShape::ShapeLine);
      const double dx = static_cast<double>(x2) - x1;
      const double dy = static_cast<double>(y2) - y1;
      // Angles are in thousandths of a degree: dx = dy = 1000 gives 45 degrees, stored as 45000.
      // Swapping the end points turns the line by 180 degrees.
      element->SetAngle(
          platform::RoundHalfAway(std::atan2(dy, dx) * 180.0 / std::numbers::pi * 1000.0));
      // The width of a line is its length: dx 3000 and dy 4000 give sqrt(9 + 16) * 1000 = 5000.
      shape->SetShapeWidth(platform::RoundHalfAway(
          std::sqrt((dx / 1000) * (dx / 1000) + (dy / 1000) * (dy / 1000)) * 1000));
    } else if (tool == 4 || tool == 5) {
      shape->SetShapeKind(tool == 4 ? TEngravingShape::ShapeRectangle
                                    : TEngravingShape::ShapeEllipse);
      shape->SetShapeWidth(width);
      shape->SetShapeHeight(height);
      // A template may be turned, but the dragged box lies parallel to the axes.
      element->SetAngle(0);
    }
  }
  // Any result but 0 refuses the element before it reaches the document, and returning frees it.
  if (element->CheckGeometry(Cutters) != 0) return nullptr;
  element->Unit = unit;
  element->Recalc();
  if (withDialog && HasEditHook(type) && CallEditHook(element.get())) return nullptr;
  TElement* added = element.release();
  AddElement(added, x, y);
  return added;
}

// ------------------------------------------------------------------ editing in place

bool TPlatte::EditSelected() {
  // With nothing selected the first element, the document's outline, is edited. Several selected
  // elements are refused.
  if (Selection.empty()) return First ? EditElement(First) : false;
  if (Selection.size() == 1) return EditElement(Selection.front());
  return false;
}

bool TPlatte::EditElement(TElement* element) {
  if (!element) return false;
  auto record = std::make_unique<TUndoData>(this, element);
  // Must come before the hook, while the element still has the state an undo has to bring back.
  record->DoEdit();
  // The dialog changes the element only when the user confirms it; a cancelled edit leaves
  // no step behind.
  if (CallEditHook(element)) return false;
  element->Flags |= TElement::FlagChanged;
  return EndCommand(std::move(record));
}

bool TPlatte::MirrorSelected() {
  if (Selection.empty()) return false;
  // Works on the first selected element alone, however many are selected.
  TElement* element = Selection.front();
  if (!element->CanMirror()) return false;
  auto record = std::make_unique<TUndoData>(this, element);
  record->DoEdit();
  element->MirrorX();
  element->Recalc();
  return EndCommand(std::move(record));
}

// ------------------------------------------------------------------ moving and turning

bool TPlatte::MoveSelection(int32_t x, int32_t y, bool copy) {
  if (Selection.empty()) return false;
  const TPoint reference = GetSelectionReference();
  // The target point becomes an offset: with the reference at 5000 and x = 8000, the selection
  // moves by 3000. The offset, not the target, is kept for the repeat.
  const int32_t dx = Clamp32(int64_t{x} - reference.x);
  const int32_t dy = Clamp32(int64_t{y} - reference.y);
  auto record = std::make_unique<TUndoData>(this, Selection);
  record->DoMove(dx, dy, copy);
  RepeatKind = RepeatMove;
  RepeatValue = copy ? 1 : 0;
  RepeatPoint = {dx, dy};
  return EndCommand(std::move(record));
}

bool TPlatte::RotateSelection(int32_t cx, int32_t cy, int32_t angle, bool copy) {
  if (Selection.empty()) return false;
  auto record = std::make_unique<TUndoData>(this, Selection);
  record->DoRotate(cx, cy, angle, copy);
  RepeatKind = RepeatRotate;
  // A move keeps its copy flag in RepeatValue; here that field holds the angle, so the flag goes
  // to RepeatCopy.
  RepeatValue = angle;
  RepeatCopy = copy;
  RepeatPoint = {cx, cy};
  return EndCommand(std::move(record));
}

// ------------------------------------------------------------------ aligning and distributing

bool TPlatte::AlignSelection(uint8_t hMode, uint8_t vMode, uint8_t reference) {
  if (Selection.empty()) return false;
  // A single element would be aligned to itself, so the first element of the document becomes the
  // target.
  if (Selection.size() == 1) reference = 2;
  TElement* target = reference == 0 ? Selection.front()
                     : reference == 1 ? Selection.back()
                                      : First;
  if (!target) return false;  // the panel reference of a document without an outline
  auto record = std::make_unique<TUndoData>(this, Selection);
  record->DoAlign(hMode, vMode, target);
  return EndCommand(std::move(record));
}

bool TPlatte::DistributeSelection(uint8_t hMode, uint8_t vMode, uint8_t span) {
  if (Selection.empty()) return false;
  if (Selection.size() == 1) span = 3;
  const TPoint panel = First ? First->GetExtentSize() : TPoint{};
  auto record = std::make_unique<TUndoData>(this, Selection);
  record->DoDistribute(hMode, vMode, span, panel.x, panel.y);
  return EndCommand(std::move(record));
}

// ------------------------------------------------------------------ grouping and deleting

bool TPlatte::GroupSelection() {
  // The same command works both ways: one selected group is dissolved, two or more elements are
  // grouped.
  if (Selection.size() == 1 && Selection.front()->Type == etGroup) {
    auto* group = dynamic_cast<TGroup*>(Selection.front());
    if (!group || group->GetChildCount() == 0) return false;
    std::vector<TElement*> children;
    group->ForEachChild([&](TElement* child) { children.push_back(child); });
    auto record = std::make_unique<TUndoData>(this, children);
    // The selection points to the group that is about to be dissolved, so it is cleared first. The
    // children are already held in the record.
    ClearSelection();
    record->SetGroup(group);
    record->DoUngroup();
    return EndCommand(std::move(record));
  }
  if (Selection.size() < 2) return false;
  // The selection becomes the record's list: the command ends it anyway.
  auto record = std::make_unique<TUndoData>(this, std::move(Selection));
  // Selection has been moved from and must not be read again until this has reset it.
  ClearSelection();
  record->DoGroup();
  return EndCommand(std::move(record));
}

bool TPlatte::DeleteSelected() {
  if (Selection.empty()) return false;
  auto record = std::make_unique<TUndoData>(this, std::move(Selection));
  ClearSelection();
  // The removed elements stay with the record so that an undo can put them back; they are freed
  // with it.
  record->DoDelete();
  return EndCommand(std::move(record));
}

// ------------------------------------------------------------------ selecting and repeating

bool TPlatte::SelectInRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  bool added = false;
  // Starts behind the first element, so a rectangle around the whole panel does not select the
  // outline.
  for (TElement* e = First ? First->Next : nullptr; e; e = e->Next) {
    const TPoint p = e->GetPosition();
    const TPoint offset = e->GetExtentOffset();
    const TPoint size = e->GetExtentSize();
    // The extent starts at the position less the offset: position 5000, offset 1000 and size 2000
    // cover 4000 to 6000. The limits are inclusive, so a rectangle from 4000 to 6000 takes it,
    // while an element partly outside is left.
    const int64_t left = int64_t{p.x} - offset.x;
    const int64_t bottom = int64_t{p.y} - offset.y;
    if (left >= x1 && left + size.x <= x2 && bottom >= y1 && bottom + size.y <= y2) {
      SelectElement(e, false, false);
      added = true;
    }
  }
  if (added) UpdateSelectionBox();
  return added;
}

bool TPlatte::RepeatLast() {
  switch (RepeatKind) {
    case RepeatInsert:
      if (TemplateIndex(static_cast<uint8_t>(RepeatValue)) < 0) return false;
      // The insert goes through AddElement, which sets the next point: after 0 and 5000, repeats
      // land at 10000, 15000 and so on.
      return NewElement(static_cast<uint8_t>(RepeatValue), 0, RepeatPoint.x, RepeatPoint.y,
                        false) != nullptr;
    case RepeatMove: {
      if (Selection.empty()) return false;
      const TPoint reference = GetSelectionReference();
      // MoveSelection expects a target point and subtracts the reference again, so adding it here
      // yields the stored offset.
      return MoveSelection(Clamp32(int64_t{reference.x} + RepeatPoint.x),
                           Clamp32(int64_t{reference.y} + RepeatPoint.y), RepeatValue != 0);
    }
    case RepeatRotate:
      return RotateSelection(RepeatPoint.x, RepeatPoint.y, RepeatValue, RepeatCopy);
    default:
      return false;
  }
}
