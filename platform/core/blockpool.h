#pragma once
// Memory for many small objects that are walked one after the other, such as the elements of
// a large document.
//
// The general allocator scatters a document of 200,000 elements over some 8,000 pages of
// 4 KiB, more than the processor's address cache holds, so that a walk over the list pays a
// page-table walk every few elements. A pool hands out blocks from regions of 2 MiB, one after
// the other in the order they are asked for, and lets the kernel back each region with one
// large page where it can (Linux: madvise MADV_HUGEPAGE); without large pages the blocks are
// still as close together as the general allocator puts them.
//
// Blocks are multiples of 16 bytes (the alignment of any object) up to kLargestBlock; a freed
// block goes onto the free list of its size and is handed out again for that size. Larger
// requests go to the general allocator. Regions go back to the system only with the pool.
// All members may be called from any thread.
#include <array>
#include <cstddef>
#include <mutex>
#include <vector>

// 1 in a build under the address sanitizer. The pool then poisons free blocks and the unused
// rest of its regions, so that a use after free is reported until the block is handed out
// again; users that want each freed block held back longer take the sanitizer's heap instead.
#if defined(__SANITIZE_ADDRESS__)
#define QX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QX_ADDRESS_SANITIZER 1
#endif
#endif

namespace platform {

class BlockPool {
 public:
  static constexpr std::size_t kGranule = 16;
  static constexpr std::size_t kLargestBlock = 1024;
  static constexpr std::size_t kRegionSize = std::size_t{2} << 20;

  BlockPool() = default;
  // Gives the regions back: every block must have been freed before.
  ~BlockPool();
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  // A block of at least `size` bytes, aligned to kGranule. Raises std::bad_alloc when the
  // system has no memory left.
  void* Allocate(std::size_t size);
  // Takes back a block that Allocate gave for the same `size`.
  void Free(void* block, std::size_t size) noexcept;

  // Regions taken from the system so far.
  std::size_t RegionCount() const;

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  static constexpr std::size_t kClasses = kLargestBlock / kGranule;

  void* TakeRegion();  // a new region of kRegionSize, aligned to kRegionSize

  mutable std::mutex mutex_;
  std::array<FreeBlock*, kClasses> free_{};  // by (size / kGranule) - 1
  char* next_ = nullptr;                     // the unused rest of the newest region
  char* end_ = nullptr;
  std::vector<void*> regions_;
};

}  // namespace platform
