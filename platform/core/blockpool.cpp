/*
 * Hands out small blocks from large regions and keeps freed ones for reuse. Allocate first looks
 * in the free list of the rounded size, then cuts from the newest region, and takes another region
 * when the rest is too short. Free must get the size given to Allocate, since the size alone
 * selects the list or the general allocator. One mutex guards the lists, the region bounds and the
 * region table.
 */
#include "platform/core/blockpool.h"

#include <cstdint>
#include <new>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#define QX_POOL_MMAP 1
#endif

#ifdef QX_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#define QX_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define QX_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define QX_POISON(p, n) ((void)(p), (void)(n))
#define QX_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace platform {

namespace {

// The mask needs kGranule to be a power of two: 17 becomes 32. Size 0 becomes 16, so that the list
// index cannot wrap below zero.
std::size_t RoundUp(std::size_t size) {
  return size == 0 ? BlockPool::kGranule
                   : (size + BlockPool::kGranule - 1) & ~(BlockPool::kGranule - 1);
}

void ReleaseRegion(void* region) {
  // The addresses may be used again by others, so no poison may stay on them.
  QX_UNPOISON(region, BlockPool::kRegionSize);
#ifdef QX_POOL_MMAP
  munmap(region, BlockPool::kRegionSize);
#else
  ::operator delete(region, std::align_val_t{BlockPool::kRegionSize});
#endif
}

}  // namespace

BlockPool::~BlockPool() {
  for (void* region : regions_) ReleaseRegion(region);
}

void* BlockPool::TakeRegion() {
#ifdef QX_POOL_MMAP
  // Twice the size, then the unaligned ends go back: a large page needs an aligned region.
  const std::size_t span = 2 * kRegionSize;
  void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  auto* base = static_cast<char*>(mapped);
  const auto address = reinterpret_cast<std::uintptr_t>(base);
  // If base lies 1 MiB past a 2 MiB boundary, region starts 1 MiB further on and 1 MiB is left
  // over at the tail. An aligned base leaves the whole second half as tail.
  char* region = base + ((kRegionSize - address % kRegionSize) % kRegionSize);
  if (region > base) munmap(base, static_cast<std::size_t>(region - base));
  char* tail = region + kRegionSize;
  if (tail < base + span) munmap(tail, static_cast<std::size_t>(base + span - tail));
#ifdef MADV_HUGEPAGE
  madvise(region, kRegionSize, MADV_HUGEPAGE);  // only advice: small pages serve as well
#endif
  return region;
#else
  return ::operator new(kRegionSize, std::align_val_t{kRegionSize});
#endif
}

void* BlockPool::Allocate(std::size_t size) {
  if (size > kLargestBlock) return ::operator new(size);
  size = RoundUp(size);
  const std::lock_guard lock(mutex_);
  FreeBlock*& head = free_[size / kGranule - 1];
  if (head) {
    FreeBlock* block = head;
    // The link to the next free block lies inside this block, so it can be read only after
    // unpoisoning.
    QX_UNPOISON(block, size);
    head = block->next;
    return block;
  }
  // Both pointers start as null, so the first request also takes a region.
  if (static_cast<std::size_t>(end_ - next_) < size) {
    // The rest of the old region (less than one block) stays unused. Room for the new
    // region's entry comes first, so that a region once taken is always recorded.
    if (regions_.size() == regions_.capacity()) regions_.reserve(2 * regions_.size() + 8);
    void* region = TakeRegion();
    regions_.push_back(region);
    next_ = static_cast<char*>(region);
    end_ = next_ + kRegionSize;
    QX_POISON(next_, kRegionSize);
  }
  void* block = next_;
  next_ += size;
  QX_UNPOISON(block, size);
  return block;
}

void BlockPool::Free(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size > kLargestBlock) {
    ::operator delete(block);
    return;
  }
  size = RoundUp(size);
  const std::lock_guard lock(mutex_);
  FreeBlock*& head = free_[size / kGranule - 1];
  auto* freed = static_cast<FreeBlock*>(block);
  // The link overwrites the start of the freed block and must be written before the block is
  // poisoned.
  freed->next = head;
  head = freed;
  QX_POISON(block, size);
}

std::size_t BlockPool::RegionCount() const {
  const std::lock_guard lock(mutex_);
  return regions_.size();
}

}  // namespace platform
