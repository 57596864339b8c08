/*
 * Maps element type codes to the functions that build elements, and moves single elements through
 * the document stream. Two tables indexed by type, one for loading and one for making, start from
 * built-in lists and can be changed at run time. Reading takes a record head, looks up the loader
 * and lets it consume the body. Writing needs no table, since the element itself supplies its
 * type, size and body.
 */
#include "panel/elements/ElementFactory.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "panel/elements/Border.h"
#include "panel/elements/DHole.h"
#include "panel/elements/Element.h"
#include "panel/elements/ElementOwner.h"
#include "panel/elements/GravurItem.h"
#include "panel/elements/Group.h"
#include "panel/elements/HPGLGravur.h"
#include "panel/elements/Hole.h"
#include "panel/elements/LibElement.h"
#include "panel/elements/Plane.h"
#include "panel/elements/RectHole.h"
#include "panel/elements/TextGravur.h"
#include "panel/files/CodeStream.h"
#include "panel/files/HpglStore.h"

namespace {

// A library element of an old kind converts itself while loading; its replacement takes its
// place.
std::unique_ptr<TElement> LoadLibElement(TElementOwner* owner, TCodeRead* reader) {
  auto element = std::make_unique<TLibElement>(owner, reader);
  // The constructor has already read the body, so a replacement is known by now; when there is
  // one, the element first built is destroyed on return.
  std::unique_ptr<TElement> replacement = element->TakeReplacement();
  if (replacement) return replacement;
  return element;
}

// Every element class that is built. Record types missing here are refused as damaged data.
constexpr std::pair<ElementType, TElementLoader> kBuiltInLoaders[] = {
    {etGroup, &LoadElement<TGroup>},
    {etBorder, &LoadElement<TBorder>},
    {etHole, &LoadElement<THole>},
    {etRectHole, &LoadElement<TRectHole>},
    {etPlane, &LoadElement<TPlane>},
    {etTextGravur, &LoadElement<TTextGravur>},
    {etLibElement, &LoadLibElement},
    {etHPGLGravur, &LoadElement<THPGLGravur>},
    {etDHole, &LoadElement<TDHole>},
    {etGravurItem, &LoadElement<TGravurItem>},
};

// Every element class that users insert from a template.
constexpr std::pair<ElementType, TElementMaker> kBuiltInMakers[] = {
    {etHole, &MakeElement<THole>},
    {etRectHole, &MakeElement<TRectHole>},
    {etPlane, &MakeElement<TPlane>},
    {etTextGravur, &MakeElement<TTextGravur>},
    {etLibElement, &MakeElement<TLibElement>},
    {etHPGLGravur, &MakeElement<THPGLGravur>},
    {etDHole, &MakeElement<TDHole>},
    {etGravurItem, &MakeElement<TGravurItem>},
};

constexpr int32_t kFirstType = etGroup;
constexpr int32_t kLastType = etGravurItem;

// Filled on the first call, so a registration made during static initialisation also finds the
// built-in entries. Types index the table directly, hence 10 + 1 slots, with slot 0 left null.
std::array<TElementLoader, kLastType + 1>& Loaders() {
  static std::array<TElementLoader, kLastType + 1> loaders = [] {
    std::array<TElementLoader, kLastType + 1> table{};
    for (const auto& [type, loader] : kBuiltInLoaders) table[type] = loader;
    return table;
  }();
  return loaders;
}

std::array<TElementMaker, kLastType + 1>& Makers() {
  static std::array<TElementMaker, kLastType + 1> makers = [] {
    std::array<TElementMaker, kLastType + 1> table{};
    for (const auto& [type, maker] : kBuiltInMakers) table[type] = maker;
    return table;
  }();
  return makers;
}

}  // namespace

TElementLoader FindElementLoader(int32_t type) {
  // The type can come straight from a file, so it is checked while still signed: -1 or 11 gives
  // null, as does a type whose slot is empty.
  if (type < kFirstType || type > kLastType) return nullptr;
  return Loaders()[static_cast<std::size_t>(type)];
}

TElementLoader RegisterElementLoader(int32_t type, TElementLoader loader) {
  if (type < kFirstType || type > kLastType) throw std::invalid_argument("unknown element type");
  return std::exchange(Loaders()[static_cast<std::size_t>(type)], loader);
}

TElementMaker FindElementMaker(int32_t type) {
  if (type < kFirstType || type > kLastType) return nullptr;
  return Makers()[static_cast<std::size_t>(type)];
}

TElementMaker RegisterElementMaker(int32_t type, TElementMaker maker) {
  if (type < kFirstType || type > kLastType) throw std::invalid_argument("unknown element type");
  return std::exchange(Makers()[static_cast<std::size_t>(type)], maker);
}

std::unique_ptr<TElement> ReadElement(TCodeRead* reader, TElementOwner* owner) {
  for (;;) {
    TRecordHead head;
    if (!reader->ReadRecordHead(head)) return nullptr;
    // A drawing record is not an element, so the loop goes on to the next head: types 100, 100, 3
    // store two drawings and then return the hole.
    if (head.Type == RecordHpglFile) {
      THpglStore* store = owner ? owner->GetHpglStore() : nullptr;
      if (!store) throw TLoadError(TLoadError::Damaged);
      store->ReadFile(reader);
      if (reader->Failed()) return nullptr;
      continue;
    }
    const TElementLoader loader = FindElementLoader(head.Type);
    if (!loader) throw TLoadError(TLoadError::Damaged);
    std::unique_ptr<TElement> element = loader(owner, reader);
    // A load constructor cut short still yields an object, only partly filled, so the stream has
    // to be asked as well as the pointer.
    if (reader->Failed() || !element) return nullptr;
    if (element->Unit == UnitNotSet) element->Unit = UnitMillimetre;
    return element;
  }
}

void WriteElement(TCodeWrite* writer, TElement* element) {
  if (writer->Failed()) return;
  // The head announces the body's length before the body exists, so GetSaveSize must equal the
  // bytes Save writes.
  writer->WriteRecordHead(element->Type, element->GetSaveSize());
  if (!writer->Failed()) element->Save(writer);
}

void WriteElementState(TCodeWrite* writer, TElement* element) {
  if (writer->Failed()) return;
  // A class whose SaveState writes a different length than Save must override GetStateSize too.
  writer->WriteRecordHead(element->Type, element->GetStateSize());
  if (!writer->Failed()) element->SaveState(writer);
}
