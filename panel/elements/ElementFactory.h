#pragma once
// The element factory: which class builds the element of each record type of the document
// stream (panel/files/CodeStream.h), and which class makes new elements of a type; and the
// element records themselves, read and written through the stream.
//
// A type without a loader is damaged data for ReadElement (TLoadError 10), never skipped, so
// a document with records this program cannot build is refused instead of silently losing
// them.
//
// Built-in loaders are listed in ElementFactory.cpp, one line per element class. A loader
// reads the record body through the reader (TCodeRead::ReadBytes) and returns the element;
// it may return another element in its place (an element that converts itself while
// loading). ReadElement discards the result when the stream failed meanwhile.
#include <cstdint>
#include <memory>

class TCodeRead;
class TCodeWrite;
class TElement;
class TElementOwner;

// Reads records until one element is built: HPGL drawings (type 100) on the way go into the
// owner's store; the element type's loader builds the element. Returns null when the stream
// failed (an element left incomplete is deleted). Raises TLoadError 10 for a record type
// without a loader, or a drawing record when there is no owner or it has no store. An
// element whose unit is not set gets millimetres.
std::unique_ptr<TElement> ReadElement(TCodeRead* reader, TElementOwner* owner);

// The record head (the element's type, GetSaveSize), then the element's Save. Nothing once
// the writer has failed.
void WriteElement(TCodeWrite* writer, TElement* element);
// The same with GetStateSize and SaveState (edit snapshots).
void WriteElementState(TCodeWrite* writer, TElement* element);

using TElementLoader = std::unique_ptr<TElement> (*)(TElementOwner* owner, TCodeRead* reader);

// The loader of an element class with a load constructor (owner, reader).
template <class T>
std::unique_ptr<TElement> LoadElement(TElementOwner* owner, TCodeRead* reader) {
  return std::make_unique<T>(owner, reader);
}

// The loader of element record type `type`, or null when that type cannot be built.
TElementLoader FindElementLoader(int32_t type);

// Installs `loader` (null removes it) for an element type 1..10 and returns the one it
// replaces; other types raise std::invalid_argument. For the program's start-up and tests;
// not for use while a document is being read.
TElementLoader RegisterElementLoader(int32_t type, TElementLoader loader);

// The maker of new elements of a class: a new element of the class, a copy of `source` when it
// is given and of that class, else null (source given) or one with the class's defaults
// (no source).
using TElementMaker = std::unique_ptr<TElement> (*)(TElementOwner* owner, const TElement* source);

template <class T>
std::unique_ptr<TElement> MakeElement(TElementOwner* owner, const TElement* source) {
  if (!source) return std::make_unique<T>(owner, static_cast<const T*>(nullptr));
  const T* typed = dynamic_cast<const T*>(source);
  return typed ? std::make_unique<T>(owner, typed) : nullptr;
}

// The maker of new elements of `type`, or null when no class of that type is built (the
// outline and groups are made by their own constructors and have no maker).
TElementMaker FindElementMaker(int32_t type);

// Installs `maker` (null removes it) for an element type 1..10 and returns the one it
// replaces; other types raise std::invalid_argument. For the program's start-up and tests.
TElementMaker RegisterElementMaker(int32_t type, TElementMaker maker);
