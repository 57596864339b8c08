#include "panel/document/Platte.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "panel/Grafik/DrawArea.h"
#include "panel/Grafik/DrawAreaScreen.h"
#include "panel/document/UndoData.h"
#include "panel/elements/PanelOutline.h"
#include "panel/elements/Plane.h"
#include "platform/core/rounding.h"

using platform::ClampToInt32;
using platform::RoundHalfAway;

namespace {

constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kRed = 0x0000FF;

bool Matches(uint8_t type, uint8_t t1, uint8_t t2, uint8_t t3) {
  // Type 0 stands for "no type" and matches nothing.
  return type != 0 && (type == t1 || type == t2 || type == t3);
}

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Hands every element of a group to the price calculation, nested groups walked.
void PriceChildren(TElement* group, TPriceCalculation& price) {
  group->ForEachChild([&](TElement* child) {
    if (child->Type == etGroup) {
      PriceChildren(child, price);
    } else {
      price.PriceElement(child);
    }
  });
}

void NumberFile(TElement* element, THpglStore* store, int& counter) {
  if (element->Type == etHPGLGravur) {
    THPGLFile* file = element->GetHpglFile();
    if (file && store && store->GetSaveNumber(file) == 0) store->SetSaveNumber(file, counter++);
  } else if (element->Type == etGroup) {
    element->ForEachChild([&](TElement* child) { NumberFile(child, store, counter); });
  }
}

void MarkFileUsed(TElement* element) {
  if (element->Type == etHPGLGravur) {
    if (element->GetHpglFile()) element->MarkHpglFileUsed();
  } else if (element->Type == etGroup) {
    element->ForEachChild(MarkFileUsed);
  }
}

}  // namespace

TPlatte::TPlatte() {
  if (DocumentServices().MakeHpglStore) HpglStore = DocumentServices().MakeHpglStore();
}

TPlatte::~TPlatte() {
  ClearSelection();
  for (TElement* e = First; e;) {
    TElement* next = e->Next;
    delete e;
    e = next;
  }
  // Records hold only elements outside the list, so the order against the list is free.
  for (TUndoData* r = UndoOldest; r;) {
    TUndoData* newer = r->Newer;
    delete r;
    r = newer;
  }
  DeleteRedoStack();
}

void TPlatte::AppendElement(TElement* element) {
  const bool first = First == nullptr;
  LinkElement(element);
  if (first) {
    Changed();
    return;
  }
  // The extent of the list so far is current: widening it by the new element gives what a
  // walk over the whole list would, so building a document stays linear.
  TExtentBounds bounds{ExtentOrigin.x, ExtentOrigin.y, int64_t{ExtentOrigin.x} + ExtentSize.x,
                       int64_t{ExtentOrigin.y} + ExtentSize.y, true};
  AddToExtent(bounds, element);
  MarkFileUsed(element);
  SetExtentAndFit(bounds);
}

void TPlatte::InsertElementAt(TElement* element, int index) {
  LinkElementAt(element, index);
  Changed();
}

void TPlatte::LinkElementAt(TElement* element, int index) {
  if (index < 0 || index >= ElementCount) {
    LinkElement(element);
    return;
  }
  TElement* previous = nullptr;
  TElement* at = First;
  for (int i = 0; i < index; ++i) {
    previous = at;
    at = at->Next;
  }
  element->Next = at;
  if (previous) {
    previous->Next = element;
  } else {
    First = element;
  }
  ++ElementCount;
}

int TPlatte::IndexOfElement(const TElement* element) const {
  int i = 0;
  for (TElement* e = First; e; e = e->Next, ++i) {
    if (e == element) return i;
  }
  return -1;
}

std::vector<int> TPlatte::UnlinkElements(const std::vector<TElement*>& elements,
                                         const TTakenVisitor& taken) {
  const std::size_t n = elements.size();
  std::vector<int> places(n, -1);
  // References in list order (a selection made along the list, a record made of one) leave
  // in one walk that compares each element with the next reference still in the list: no
  // marks to write first, and the references ahead name the elements the walk is about to
  // reach, so these are fetched early instead of one miss after the other along the list.
  std::size_t k = 0;  // references before k have left the list, or were null
  while (k < n && !elements[k]) ++k;
  TElement* previous = nullptr;
  int index = 0;
  for (TElement* e = First; e && k < n; ++index) {
    if (k + TElement::FetchAhead < n) {
      // Only a visitor reads more of the element than its link.
      TElement* ahead = elements[k + TElement::FetchAhead];
      if (taken) {
        TElement::Fetch(ahead);
      } else {
        TElement::FetchLink(ahead);
      }
    }
    TElement* next = e->Next;
    if (e != elements[k]) {
      previous = e;
    } else {
      places[k] = index;
      Unlink(e, previous, next);
      if (taken) taken(e, k);
      do ++k;
      while (k < n && !elements[k]);
    }
    e = next;
  }
  if (k < n) UnlinkOutOfOrder(elements, k, places, taken);
  // Elements outside the document are no longer under the cursor; their owner may free them.
  std::erase_if(HitList, [this](const TElement* e) { return !e->Next && e != Last; });
  return places;
}

void TPlatte::Unlink(TElement* e, TElement* previous, TElement* next) {
  if (previous) {
    previous->Next = next;
  } else {
    First = next;
  }
  if (Last == e) Last = previous;
  e->Next = nullptr;
  --ElementCount;
}

void TPlatte::UnlinkOutOfOrder(const std::vector<TElement*>& elements, std::size_t from,
                               std::vector<int>& places, const TTakenVisitor& taken) {
  // Each element carries its place in `elements` while the list is walked once more; the
  // first of repeated references gets the place in the list.
  const std::size_t n = elements.size();
  std::size_t left = 0;
  for (std::size_t i = n; i-- > from;) {
    if (!elements[i]) continue;
    elements[i]->BatchIndex = static_cast<int32_t>(i);
    ++left;
  }
  // `index` counts places of the list as it was before the first walk: the places that walk
  // emptied (rising, in places[0, from)) are skipped.
  std::size_t emptied = 0;
  const auto skipEmptied = [&](int& index) {
    for (; emptied < from; ++emptied) {
      if (places[emptied] > index) break;
      if (places[emptied] == index) ++index;
    }
  };
  TElement* previous = nullptr;
  int index = 0;
  for (TElement* e = First; e && left > 0; ++index) {
    skipEmptied(index);
    TElement* next = e->Next;
    if (e->BatchIndex < 0) {
      previous = e;
    } else {
      const auto at = static_cast<std::size_t>(e->BatchIndex);
      places[at] = index;
      e->BatchIndex = -1;
      --left;
      Unlink(e, previous, next);
      if (taken) taken(e, at);
    }
    e = next;
  }
  // Only references outside the list (or repeated) are still marked.
  if (left > 0) {
    for (std::size_t i = from; i < n; ++i) {
      if (elements[i]) elements[i]->BatchIndex = -1;
    }
  }
}

void TPlatte::LinkElementsAt(const std::vector<TElement*>& elements,
                             const std::vector<int>& places) {
  // `at` is the element at place `index`, `previous` the one before it. Each new element
  // becomes the element at its place, so the walk stays in front of it for the next one.
  TElement* previous = nullptr;
  TElement* at = First;
  int index = 0;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (i + TElement::FetchAhead < elements.size()) {
      TElement::FetchLink(elements[i + TElement::FetchAhead]);
    }
    TElement* e = elements[i];
    const int target = places[i] < 0 ? INT_MAX : places[i];
    while (at && index < target) {
      previous = at;
      at = at->Next;
      ++index;
    }
    e->Next = at;
    if (previous) {
      previous->Next = e;
    } else {
      First = e;
    }
    if (!at) Last = e;
    at = e;
    ++ElementCount;
  }
}

void TPlatte::RemoveElement(TElement* element) {
  // Only the last element of the list has no successor: any other without one is not linked.
  if (!element || (!element->Next && element != Last)) return;
  TElement* previous = nullptr;
  for (TElement* e = First; e; previous = e, e = e->Next) {
    if (e != element) continue;
    if (previous) {
      previous->Next = e->Next;
    } else {
      First = e->Next;
    }
    if (Last == e) Last = previous;
    e->Next = nullptr;
    --ElementCount;
    // An element outside the document is no longer under the cursor; its owner may free it.
    std::erase(HitList, e);
    return;
  }
}

void TPlatte::AddToExtent(TExtentBounds& bounds, TElement* element) const {
  const TPoint pos = element->GetPosition();
  if (!bounds.any) {
    bounds.minX = bounds.maxX = pos.x;
    bounds.minY = bounds.maxY = pos.y;
    bounds.any = true;
  }
  const TPoint offset = element->GetExtentOffset();
  const TPoint size = element->GetExtentSize();
  const int64_t left = int64_t{pos.x} - offset.x;
  const int64_t bottom = int64_t{pos.y} - offset.y;
  bounds.minX = std::min(bounds.minX, left);
  bounds.minY = std::min(bounds.minY, bottom);
  bounds.maxX = std::max(bounds.maxX, left + size.x);
  bounds.maxY = std::max(bounds.maxY, bottom + size.y);
}

void TPlatte::StoreBox(const TExtentBounds& bounds, TPoint& origin, TPoint& size) {
  if (!bounds.any) return;
  origin = {Clamp32(bounds.minX), Clamp32(bounds.minY)};
  size = {Clamp32(bounds.maxX - bounds.minX), Clamp32(bounds.maxY - bounds.minY)};
}

void TPlatte::SetExtentAndFit(const TExtentBounds& bounds) {
  StoreBox(bounds, ExtentOrigin, ExtentSize);
  FitToWindow();
}

void TPlatte::Changed() {
  // One walk for the extent, the drawings in use (MarkUsedHpglFiles) and the selection box.
  // A selection in list order (made along the list, or by an undo record of one) is met one
  // element after the other: its box is measured on the way, and the selection names the
  // elements the walk is about to reach, which are fetched ahead of it.
  ClearHpglMarks();
  const bool drawings = HpglStore && HpglStore->GetCount() > 0;
  const std::size_t selected = Selection.size();
  std::size_t met = 0;
  TExtentBounds bounds, box;
  for (TElement* e = First; e; e = e->Next) {
    if (met < selected && e == Selection[met]) {
      if (met + TElement::FetchAhead < selected) {
        TElement::Fetch(Selection[met + TElement::FetchAhead]);
      }
      AddToExtent(box, e);
      ++met;
    }
    AddToExtent(bounds, e);
    if (drawings) MarkFileUsed(e);
  }
  SetExtentAndFit(bounds);
  if (met < selected) {
    UpdateSelectionBox();
  } else {
    StoreBox(box, SelectionOrigin, SelectionSize);
  }
}

void TPlatte::SetWindowSize(int width, int height) {
  WindowWidth = width;
  WindowHeight = height;
  FixedView = false;
  FitToWindow();
}

void TPlatte::SetFixedView(int width, int height, double scale, int offsetX, int offsetY) {
  WindowWidth = width;
  WindowHeight = height;
  // Only a positive scale can map the view; any other keeps the one in use.
  if (scale > 0 && std::isfinite(scale)) Scale = scale;
  PixelMargins = {offsetX, offsetY};
  FixedView = true;
  FitToWindow();
}

void TPlatte::FitToWindow() {
  if (ExtentSize.x == 0) return;
  const double width = ExtentSize.x;
  const double height = ExtentSize.y;

  if (FixedView) {
    if (PixelMargins.x == -1 && PixelMargins.y == -1) {
      PixelMargins.x = ClampToInt32((WindowWidth - width / Scale) * 0.5);
      PixelMargins.y = ClampToInt32((WindowHeight - height / Scale) * 0.5);
    }
    return;
  }

  // A window without pixels (minimised, not laid out yet) has no view to fit; the previous
  // view stays until the window has a size again.
  if (WindowWidth <= 0 || WindowHeight <= 0) return;

  // 2.5 % of the window on each side, at most 10 pixels.
  int marginX = std::min(ClampToInt32(WindowWidth * 0.05 * 0.5), 10);
  int marginY = std::min(ClampToInt32(WindowHeight * 0.05 * 0.5), 10);
  const double rx = width / (WindowWidth - 2.0 * marginX);
  const double ry = height / (WindowHeight - 2.0 * marginY);
  if (rx > ry) {
    Scale = rx == 0 ? 1.0 : rx;
    marginY = ClampToInt32((WindowHeight - 2.0 * marginY - height / Scale) * 0.5 + marginY);
  } else {
    Scale = ry == 0 ? 1.0 : ry;
    marginX = ClampToInt32((WindowWidth - 2.0 * marginX - width / Scale) * 0.5 + marginX);
  }
  PixelMargins = {marginX, marginY};
}

TPoint TPlatte::DocToScreen(int x, int y) const {
  const double px = (static_cast<double>(x) - ExtentOrigin.x) / Scale + PixelMargins.x;
  const double py =
      WindowHeight - (static_cast<double>(y) - ExtentOrigin.y) / Scale - PixelMargins.y;
  return {RoundHalfAway(px), RoundHalfAway(py)};
}

TPoint TPlatte::ScreenToDoc(int px, int py) const {
  const double x = (static_cast<double>(px) - PixelMargins.x) * Scale + ExtentOrigin.x;
  const double y =
      (static_cast<double>(WindowHeight) - py - PixelMargins.y) * Scale + ExtentOrigin.y;
  return {RoundHalfAway(x), RoundHalfAway(y)};
}

int TPlatte::HitTest(int x, int y) {
  HitList.clear();  // keeps its capacity: this runs on every mouse press
  for (TElement* e = First; e; e = e->Next) {
    if (e == First) continue;  // the outline is never hit
    if (e->HitTest({x, y}, true)) HitList.push_back(e);
  }
  return static_cast<int>(HitList.size());
}

void TPlatte::ClearSelection() {
  Selection.clear();
  SelectedSet.clear();
}

bool TPlatte::IsSelected(const TElement* element) const { return SelectedSet.contains(element); }

void TPlatte::SelectElement(TElement* element, bool toggle, bool updateBox) {
  if (SelectedSet.insert(element)) {
    Selection.push_back(element);
  } else if (toggle) {
    SelectedSet.erase(element);
    Selection.erase(std::find(Selection.begin(), Selection.end(), element));
  }
  if (updateBox) UpdateSelectionBox();
}

void TPlatte::SelectList(const std::vector<TElement*>& elements, bool updateBox) {
  ClearSelection();
  Selection.reserve(elements.size());
  SelectedSet.reserve(elements.size());
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (i + TElement::FetchAhead < elements.size()) {
      SelectedSet.Fetch(elements[i + TElement::FetchAhead]);
    }
    if (elements[i] != First) SelectElement(elements[i], false, false);
  }
  if (updateBox) UpdateSelectionBox();
}

void TPlatte::UpdateSelectionBox() {
  TExtentBounds box;
  for (TElement* e : Selection) AddToExtent(box, e);
  StoreBox(box, SelectionOrigin, SelectionSize);  // an empty selection keeps the box
}

void TPlatte::GetSelectionBox(TPoint& min, TPoint& max) const {
  min = SelectionOrigin;
  max = {Clamp32(int64_t{SelectionOrigin.x} + SelectionSize.x),
         Clamp32(int64_t{SelectionOrigin.y} + SelectionSize.y)};
}

bool TPlatte::IsInSelectionBox(int x, int y) const {
  if (Selection.empty()) return false;
  return SelectionOrigin.x <= x && x <= int64_t{SelectionOrigin.x} + SelectionSize.x &&
         SelectionOrigin.y <= y && y <= int64_t{SelectionOrigin.y} + SelectionSize.y;
}

uint8_t TPlatte::GetSelectedType() const {
  return Selection.empty() ? 0 : Selection.front()->Type;
}

TPoint TPlatte::GetSelectionReference() const {
  if (Selection.size() == 1) return Selection.front()->GetPosition();
  return {SelectionOrigin.x + SelectionSize.x / 2, SelectionOrigin.y + SelectionSize.y / 2};
}

int32_t TPlatte::GetSelectionFlags(int32_t* priority) const {
  if (Selection.empty()) return 0;
  int32_t flags = ~0;
  int32_t shared = Selection.front()->GetPriority();
  for (TElement* e : Selection) {
    flags &= e->Flags;
    if (e->GetPriority() != shared) shared = -1;
  }
  if (priority) *priority = shared;
  return flags;
}

void TPlatte::ChangeSelectionFlags(int32_t clearMask, int32_t setMask) {
  for (TElement* e : Selection) e->Flags = (e->Flags & ~clearMask) | setMask;
}

void TPlatte::Paint(platform::Canvas* canvas, bool markers, bool full, bool fixedMarkerSize) {
  TDrawAreaScreen area;
  area.Canvas = canvas;
  area.SetResolution(Scale);
  area.DocOrigin = ExtentOrigin;
  area.PixelOffset = PixelMargins;
  area.CanvasHeight = WindowHeight;
  area.Depth = GetPanelThickness();
  if (canvas) {
    // The window's pixels in document micrometres, widened by a border for pen widths.
    const platform::CanvasSize size = canvas->GetSize();
    const double resolution = area.Resolution > 0 && std::isfinite(area.Resolution) ? area.Resolution : 1.0;
    constexpr double kBorderPixels = 32;
    const auto docX = [&](double px) {
      return static_cast<int64_t>(std::floor((px - PixelMargins.x) * resolution)) + ExtentOrigin.x;
    };
    const auto docY = [&](double py) {
      return static_cast<int64_t>(std::floor((WindowHeight - py - PixelMargins.y) * resolution)) +
             ExtentOrigin.y;
    };
    PaintWindow = TPaintWindow{docX(-kBorderPixels), docY(size.cy + kBorderPixels),
                               docX(size.cx + kBorderPixels) + 1, docY(-kBorderPixels) + 1};
  }
  try {
    Draw(&area, markers, full, fixedMarkerSize);
    area.Flush();
  } catch (...) {
    PaintWindow.reset();
    throw;
  }
  PaintWindow.reset();
}

bool TPlatte::OutsidePaintWindow(TElement* element, int32_t margin) const {
  // A library element puts texts and pictures on the canvas itself, not bounded by its extent.
  if (!PaintWindow || element->Type == etLibElement) return false;
  const TPoint pos = element->GetPosition();
  const TPoint offset = element->GetExtentOffset();
  const TPoint size = element->GetExtentSize();
  // Half the element's own size and 10 mm more on every side: what an element draws beyond
  // its measured extent (line widths, cutters, pens of a drawing) stays well within that.
  constexpr int64_t kBeyondExtent = 10000;
  const int64_t grow = std::max(std::abs(int64_t{size.x}), std::abs(int64_t{size.y})) / 2 +
                       kBeyondExtent + std::abs(int64_t{margin});
  const int64_t left = int64_t{pos.x} - offset.x - grow;
  const int64_t bottom = int64_t{pos.y} - offset.y - grow;
  const int64_t right = left + size.x + 2 * grow;
  const int64_t top = bottom + size.y + 2 * grow;
  return right < PaintWindow->left || left > PaintWindow->right || top < PaintWindow->bottom ||
         bottom > PaintWindow->top;
}

void TPlatte::Draw(TDrawArea* area, bool markers, bool full, bool fixedMarkerSize) {
  area->SetLayer(LayerOutline);
  DrawTypes(area, full, etBorder, 0, 0);
  area->SetLayer(LayerEngraving);
  DrawTypes(area, full, etTextGravur, etHPGLGravur, etGravurItem);
  area->SetLayer(LayerCutouts);
  DrawTypes(area, full, etPlane, 0, 0);
  DrawTypes(area, full, etHole, etDHole, etRectHole);
  DrawTypes(area, full, etLibElement, 0, 0);
  area->SetLayer(LayerMarkers);
  if (!markers) return;
  // Five pixels at the current view, or 1 mm where the view is not the screen's.
  const int halfSize = fixedMarkerSize ? 1000 : ClampToInt32(Scale * 5);
  for (TElement* e = First; e; e = e->Next) {
    if (OutsidePaintWindow(e, halfSize)) continue;
    area->Reset();
    area->SetPenColor(kRed);
    e->DrawMarker(area, halfSize);
  }
}

void TPlatte::DrawTypes(TDrawArea* area, bool full, uint8_t t1, uint8_t t2, uint8_t t3) {
  for (TElement* e = First; e; e = e->Next) {
    if (Matches(e->Type, t1, t2, t3)) {
      const bool back = (e->Flags & TElement::FlagBackSide) != 0;
      area->SetBaseBrushColor(kWhite);
      if (back) {
        area->SetBasePenStyle(PenStyleDot);
        if (!e->CanMirror()) area->SetBaseBrushColor(kRed);
      }
      // Every element starts from Reset, so one left out changes nothing for the next.
      if (!OutsidePaintWindow(e)) e->Draw(area, full);
      if (back) area->SetBasePenStyle(PenStyleSolid);
    }
    if (e->Type == etGroup) DrawChildrenOfTypes(e, area, full, t1, t2, t3);
  }
}

void TPlatte::DrawChildrenOfTypes(TElement* group, TDrawArea* area, bool full, uint8_t t1,
                                  uint8_t t2, uint8_t t3) {
  group->ForEachChild([&](TElement* child) {
    const bool back = (child->Flags & TElement::FlagBackSide) != 0;
    if (Matches(child->Type, t1, t2, t3)) {
      // White first, as for top-level elements: the red of a back-side sibling that cannot
      // be mirrored must not carry over to the children drawn after it.
      area->SetBaseBrushColor(kWhite);
      if (back) {
        area->SetBasePenStyle(PenStyleDot);
        if (!child->CanMirror()) area->SetBaseBrushColor(kRed);
      }
      if (!OutsidePaintWindow(child)) child->Draw(area, full);
    }
    if (child->Type == etGroup) DrawChildrenOfTypes(child, area, full, t1, t2, t3);
    if (back) area->SetBasePenStyle(PenStyleSolid);
  });
}

namespace {

void DeepestPlaneIn(TElement* e, int32_t& deepest) {
  if (e->Type == etPlane) {
    if (const auto* plane = dynamic_cast<const TPlane*>(e)) deepest = std::max(deepest, plane->Depth);
  } else if (e->Type == etGroup) {
    e->ForEachChild([&](TElement* child) { DeepestPlaneIn(child, deepest); });
  }
}

}  // namespace

int32_t TPlatte::GetDeepestPlane() const {
  int32_t deepest = 0;
  for (TElement* e = First; e; e = e->Next) DeepestPlaneIn(e, deepest);
  return deepest;
}

int32_t TPlatte::GetPanelThickness() const {
  for (TElement* e = First; e; e = e->Next) {
    if (e->Type != etBorder) continue;
    const auto* outline = dynamic_cast<const TPanelOutline*>(e);
    return outline ? outline->GetThickness() : 0;
  }
  return 0;
}

void TPlatte::SetMachiningKind(uint8_t kind) {
  const TDocumentServices& services = DocumentServices();
  TCutters* table = nullptr;
  if ((kind == 0 || kind == 1) && services.CutterTable) table = services.CutterTable(kind);
  if (Cutters && Cutters != table) ShowUserMessage(ChildText("MachiningSwitch", "Muss noch was passieren"));
  Cutters = table;
}

double TPlatte::CalcPrice(bool fillEngravings, bool customerMaterial,
                          std::vector<std::string>* lines, std::string* discountScale) {
  if (!First) return 0;
  const auto* outline = dynamic_cast<const TPanelOutline*>(First);
  if (First->Type != etBorder || !outline) return 0;
  TPriceRequest request;
  request.MachiningKind = outline->GetMachiningKind();
  switch (request.MachiningKind) {
    case 0:
      request.PriceFile = "Preise.ini";
      break;
    case 1:
      request.PriceFile = "PreiseL.ini";
      break;
    default:
      return 0;  // no price calculation exists for this kind
  }
  const TDocumentServices& services = DocumentServices();
  if (!services.MakePriceCalculation) {
    throw std::logic_error("no price calculation is installed");
  }
  request.Outline = First;
  request.Lines = lines;
  request.CustomerMaterial = customerMaterial;
  request.Cutters = Cutters;
  std::unique_ptr<TPriceCalculation> price = services.MakePriceCalculation(request);
  if (!price) return 0;

  for (TElement* e = First; e; e = e->Next) {
    if (e->Type == etGroup) {
      PriceChildren(e, *price);
    } else {
      price->PriceElement(e);
    }
  }
  if (fillEngravings) price->AddEngravingExtras();
  price->Finish(0);
  if (discountScale) *discountScale = price->GetDiscountScale();
  return price->GetTotal();
}

void TPlatte::NumberHpglFiles(bool selectionOnly) {
  if (!HpglStore) return;  // no store, no drawings to number
  HpglStore->ClearNumbers();
  // No element refers to a drawing outside the store, so an empty store spares the walk,
  // which on a large document costs a cache miss per element.
  if (HpglStore->GetCount() == 0) return;
  int counter = 1;
  if (selectionOnly) {
    for (TElement* e : Selection) NumberFile(e, HpglStore.get(), counter);
  } else {
    for (TElement* e = First; e; e = e->Next) NumberFile(e, HpglStore.get(), counter);
  }
}

void TPlatte::ClearHpglMarks() {
  if (HpglStore) {
    HpglStore->ClearUsed();
    HpglStore->ClearPenMarks();
  }
}

void TPlatte::MarkUsedHpglFiles() {
  ClearHpglMarks();
  if (!HpglStore || HpglStore->GetCount() == 0) return;  // no drawing to mark
  for (TElement* e = First; e; e = e->Next) MarkFileUsed(e);
}

bool TPlatte::DeleteHpglFile(int index) {
  if (!HpglStore || index < 0 || index >= HpglStore->GetCount()) return false;
  // A record that may still put an element back needs the drawing where it is.
  if (HpglFileKeptByUndo(index)) return false;
  TElement* engravingTemplate = GetTemplate(etHPGLGravur);
  if (engravingTemplate && engravingTemplate->GetHpglFile() == HpglStore->GetFile(index)) {
    engravingTemplate->ForgetHpglFile();
  }
  HpglStore->Delete(index);
  return true;
}

int TPlatte::TemplateIndex(uint8_t type) {
  switch (type) {
    case etHole: return 0;
    case etDHole: return 1;
    case etRectHole: return 2;
    case etPlane: return 3;
    case etTextGravur: return 4;
    case etLibElement: return 5;
    case etHPGLGravur: return 6;
    case etGravurItem: return 7;
    default: return -1;
  }
}

TElement* TPlatte::GetTemplate(uint8_t type) const {
  const int i = TemplateIndex(type);
  return i < 0 ? nullptr : Templates[i].get();
}

void TPlatte::SetTemplate(uint8_t type, std::unique_ptr<TElement> element) {
  const int i = TemplateIndex(type);
  if (i < 0) throw std::invalid_argument("element type without a template");
  if (element && element->Type != type) {
    throw std::invalid_argument("template of another element type");
  }
  Templates[i] = std::move(element);
}

int TPlatte::EditHookIndex(uint8_t type) {
  switch (type) {
    case etHole: return 0;
    case etRectHole: return 1;
    case etBorder: return 2;
    case etPlane: return 3;
    case etTextGravur: return 4;
    case etLibElement: return 5;
    case etHPGLGravur: return 6;
    case etGroup: return 7;
    case etDHole: return 8;
    case etGravurItem: return 9;
    default: return -1;
  }
}

void TPlatte::SetEditHook(uint8_t type, TEditElementEvent hook) {
  const int i = EditHookIndex(type);
  if (i < 0) throw std::invalid_argument("unknown element type");
  EditHooks[i] = std::move(hook);
}

bool TPlatte::HasEditHook(uint8_t type) const {
  const TEditElementEvent* hook = GetEditHook(type);
  return hook && *hook;
}

const TEditElementEvent* TPlatte::GetEditHook(uint8_t type) const {
  const int i = EditHookIndex(type);
  return i < 0 ? nullptr : &EditHooks[i];
}
