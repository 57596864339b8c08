#pragma once
// A set of element references for look-ups beside the selection list: open addressing in one
// flat table, so that selecting a hundred thousand elements allocates one table instead of a
// node each. Clearing keeps the table for the next use, which empties it when it is about as
// large as needed (a fresh table of a large selection costs a page fault per 4 KiB) and
// releases it when it is far larger. The elements themselves are never touched (references
// to freed elements may be erased and looked up like any other).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class TElement;

class TElementSet {
 public:
  bool contains(const TElement* element) const {
    if (size_ == 0) return false;
    for (std::size_t i = Home(element);; i = Next(i)) {
      if (slots_[i] == element) return true;
      if (!slots_[i]) return false;
    }
  }

  // False when the element was in the set already.
  bool insert(const TElement* element) {
    if (cleared_) Reuse(size_ + 1);
    if ((size_ + 1) * 2 > slots_.size()) Grow(size_ + 1);
    std::size_t i = Home(element);
    for (; slots_[i]; i = Next(i)) {
      if (slots_[i] == element) return false;
    }
    slots_[i] = element;
    ++size_;
    return true;
  }

  void erase(const TElement* element) {
    if (size_ == 0) return;
    std::size_t i = Home(element);
    for (; slots_[i] != element; i = Next(i)) {
      if (!slots_[i]) return;
    }
    // Shift back the entries behind the gap that cannot be found past it any more.
    for (std::size_t j = Next(i);; j = Next(j)) {
      if (!slots_[j]) break;
      const std::size_t home = Home(slots_[j]);
      // The entry at j may fill the gap at i unless its home lies cyclically in (i, j].
      const bool homeBetween = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (homeBetween) continue;
      slots_[i] = slots_[j];
      i = j;
    }
    slots_[i] = nullptr;
    --size_;
  }

  void clear() {
    size_ = 0;
    cleared_ = !slots_.empty();
  }

  // Room for `count` elements without growing.
  void reserve(std::size_t count) {
    if (cleared_) Reuse(count);
    if (count * 2 > slots_.size()) Grow(count);
  }

  std::size_t size() const { return size_; }

  // Asks the processor for the slot where looking up or inserting `element` starts: a run
  // of inserts into a large set calls it some places ahead, so that the misses of the table
  // overlap instead of each being paid in full.
  void Fetch(const TElement* element) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[Home(element)], 1);
  }

 private:
  std::size_t Home(const TElement* element) const {
    // Fibonacci hashing of the address: the top bits of the product, which spread evenly
    // even the addresses of elements allocated one after the other at a fixed stride (lower
    // bits of the product repeat with a period that packs them into a part of the table).
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(element));
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ULL) >> shift_);
  }
  std::size_t Next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }

  // Empties the table that clear() left, for `count` elements: zeroed when they fill at least
  // a sixteenth of it, released otherwise (also when it is too small: Grow makes another).
  void Reuse(std::size_t count) {
    cleared_ = false;
    if (count * 2 > slots_.size() || slots_.size() > 16 * std::max<std::size_t>(count, 8)) {
      slots_ = {};
    } else {
      std::fill(slots_.begin(), slots_.end(), nullptr);
    }
  }

  void Grow(std::size_t count) {
    std::size_t capacity = 16;
    shift_ = 60;
    while (capacity < count * 2) {
      capacity *= 2;
      --shift_;
    }
    std::vector<const TElement*> old(capacity, nullptr);
    old.swap(slots_);
    size_ = 0;
    for (const TElement* e : old) {
      if (e) insert(e);
    }
  }

  std::vector<const TElement*> slots_;  // empty, or a power of two 2^(64 - shift_) slots
  std::size_t size_ = 0;
  int shift_ = 64;
  bool cleared_ = false;  // the entries in slots_ were cleared (size_ is 0), not yet removed
};
