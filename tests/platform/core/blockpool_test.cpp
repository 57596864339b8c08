#include "platform/core/blockpool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace {

using platform::BlockPool;

std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST(BlockPool, BlocksFollowOneAnotherAlignedAndApart) {
  // Blocks asked for one after the other lie one after the other, each rounded up to the
  // granule, whatever their sizes: a list made in that order is walked through memory forwards.
  BlockPool pool;
  const std::vector<std::size_t> sizes{1, 16, 17, 100, 160, 1024, 8, 33};
  std::vector<void*> blocks;
  for (std::size_t size : sizes) {
    void* block = pool.Allocate(size);
    ASSERT_EQ(Address(block) % BlockPool::kGranule, 0u) << size;
    std::memset(block, 0xA5, size);
    blocks.push_back(block);
  }
  for (std::size_t i = 1; i < blocks.size(); ++i) {
    const std::size_t rounded = (sizes[i - 1] + 15) / 16 * 16;
    EXPECT_EQ(Address(blocks[i]) - Address(blocks[i - 1]), rounded) << i;
  }
  EXPECT_EQ(Address(blocks.front()) % BlockPool::kRegionSize, 0u);
  EXPECT_EQ(pool.RegionCount(), 1u);
  for (std::size_t i = 0; i < blocks.size(); ++i) pool.Free(blocks[i], sizes[i]);
}

TEST(BlockPool, AFreedBlockServesItsOwnSizeOnly) {
  BlockPool pool;
  void* a = pool.Allocate(100);  // 112 bytes
  void* b = pool.Allocate(64);
  pool.Free(a, 100);
  // Another size does not get it, a size of the same class does (the newest freed first).
  void* other = pool.Allocate(128);
  EXPECT_NE(other, a);
  void* same = pool.Allocate(112);
  EXPECT_EQ(same, a);
  void* fresh = pool.Allocate(100);
  EXPECT_NE(fresh, a);
  for (auto [p, size] : {std::pair{b, 64}, {other, 128}, {same, 112}, {fresh, 100}}) {
    pool.Free(p, static_cast<std::size_t>(size));
  }
}

TEST(BlockPool, LargeBlocksComeFromTheGeneralAllocator) {
  BlockPool pool;
  void* large = pool.Allocate(BlockPool::kLargestBlock + 1);
  std::memset(large, 1, BlockPool::kLargestBlock + 1);
  EXPECT_EQ(pool.RegionCount(), 0u);
  pool.Free(large, BlockPool::kLargestBlock + 1);
  pool.Free(nullptr, 64);  // as delete of a null pointer
}

TEST(BlockPool, BlocksOfManyRegionsAreDistinct) {
  // Two and a half regions of 1 KiB blocks: each new region is aligned, no block is handed out
  // twice while it is in use, and freed blocks are taken again before a new region.
  BlockPool pool;
  const std::size_t perRegion = BlockPool::kRegionSize / BlockPool::kLargestBlock;
  std::vector<void*> blocks;
  for (std::size_t i = 0; i < perRegion * 5 / 2; ++i) {
    void* block = pool.Allocate(BlockPool::kLargestBlock);
    static_cast<unsigned char*>(block)[0] = static_cast<unsigned char>(i);
    static_cast<unsigned char*>(block)[BlockPool::kLargestBlock - 1] = static_cast<unsigned char>(i);
    blocks.push_back(block);
  }
  EXPECT_EQ(pool.RegionCount(), 3u);
  std::vector<void*> sorted = blocks;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const auto* bytes = static_cast<unsigned char*>(blocks[i]);
    ASSERT_EQ(bytes[0], static_cast<unsigned char>(i));
    ASSERT_EQ(bytes[BlockPool::kLargestBlock - 1], static_cast<unsigned char>(i));
  }
  for (void* block : blocks) pool.Free(block, BlockPool::kLargestBlock);
  for (std::size_t i = 0; i < perRegion; ++i) blocks[i] = pool.Allocate(BlockPool::kLargestBlock);
  EXPECT_EQ(pool.RegionCount(), 3u);
  for (std::size_t i = 0; i < perRegion; ++i) pool.Free(blocks[i], BlockPool::kLargestBlock);
}

TEST(BlockPool, ThreadsShareOnePool) {
  // Each thread keeps its blocks filled with its own mark while the others allocate and free:
  // a block handed to two threads at once shows as a foreign mark.
  BlockPool pool;
  constexpr int kThreads = 4;
  constexpr int kRounds = 20000;
  std::vector<int> damaged(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&pool, &damaged, t] {
      std::vector<std::pair<unsigned char*, std::size_t>> held;
      for (int i = 0; i < kRounds; ++i) {
        const std::size_t size = 16 + static_cast<std::size_t>((i * 7 + t * 13) % 200);
        auto* block = static_cast<unsigned char*>(pool.Allocate(size));
        std::memset(block, t + 1, size);
        held.emplace_back(block, size);
        if (i % 3 == 2) {
          // Frees one of the older blocks, after checking it still carries the mark.
          auto [old, oldSize] = held[held.size() / 2];
          held.erase(held.begin() + static_cast<std::ptrdiff_t>(held.size() / 2));
          if (std::count(old, old + oldSize, static_cast<unsigned char>(t + 1)) !=
              static_cast<std::ptrdiff_t>(oldSize)) {
            ++damaged[t];
          }
          pool.Free(old, oldSize);
        }
      }
      for (auto [block, size] : held) pool.Free(block, size);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(damaged, std::vector<int>(kThreads, 0));
}

#ifdef QX_ADDRESS_SANITIZER
TEST(BlockPoolDeathTest, AFreedBlockCannotBeReadUnderTheSanitizer) {
  BlockPool pool;
  auto* block = static_cast<volatile unsigned char*>(pool.Allocate(64));
  block[0] = 1;
  pool.Free(const_cast<unsigned char*>(block), 64);
  EXPECT_DEATH(static_cast<void>(block[8]), "use-after-poison");
  // The rest of the region, never handed out, is as closed.
  EXPECT_DEATH(static_cast<void>(block[200]), "use-after-poison");
}
#endif

}  // namespace
