#pragma once
// The element factory of the document reader: which class builds the element of each record
// type. A type without a loader is damaged data for the reader (TLoadError 10), never
// skipped, so a document with records this program cannot build is refused instead of
// silently losing them.
//
// Built-in loaders are listed in ElementFactory.cpp, one line per element class. A loader
// reads the record body through the reader (TCodeRead::ReadBytes) and returns the element;
// it may return another element in its place (an element that converts itself while
// loading). The reader discards the result when the stream failed meanwhile.
#include <cstdint>
#include <memory>

class TCodeRead;
class TElement;
class TPlatte;

using TElementLoader = std::unique_ptr<TElement> (*)(TPlatte* owner, TCodeRead* reader);

// The loader of an element class with a load constructor (owner, reader).
template <class T>
std::unique_ptr<TElement> LoadElement(TPlatte* owner, TCodeRead* reader) {
  return std::make_unique<T>(owner, reader);
}

// The loader of element record type `type`, or null when that type cannot be built.
TElementLoader FindElementLoader(int32_t type);

// Installs `loader` (null removes it) for an element type 1..10 and returns the one it
// replaces; other types raise std::invalid_argument. For the program's start-up and tests;
// not for use while a document is being read.
TElementLoader RegisterElementLoader(int32_t type, TElementLoader loader);
