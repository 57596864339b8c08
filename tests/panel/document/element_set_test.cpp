// The selection's look-up set against std::set over long random runs of inserts and erases,
// on few table slots (so entries collide, wrap around the table's end and are shifted back
// when one before them goes) and on many.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "panel/document/ElementSet.h"

namespace {

// Distinct addresses to look up; the set never reads through them.
std::vector<const TElement*> Addresses(std::size_t count) {
  std::vector<const TElement*> out;
  for (std::size_t i = 1; i <= count; ++i) {
    out.push_back(reinterpret_cast<const TElement*>(static_cast<std::uintptr_t>(i) * 24));
  }
  return out;
}

TEST(ElementSet, FollowsAnOrderedSetThroughInsertsAndErases) {
  struct {
    std::size_t distinct;  // addresses drawn from
    int steps;
  } cases[] = {{5, 2000}, {40, 20000}, {3000, 60000}};
  std::mt19937 random(7);
  for (const auto& c : cases) {
    const std::vector<const TElement*> pool = Addresses(c.distinct);
    TElementSet set;
    std::set<const TElement*> expected;
    for (int step = 0; step < c.steps; ++step) {
      const TElement* e = pool[random() % pool.size()];
      switch (random() % 5) {
        case 0:
        case 1:
          EXPECT_EQ(set.insert(e), expected.insert(e).second);
          break;
        case 2:
        case 3:
          set.erase(e);
          expected.erase(e);
          break;
        default:
          if (random() % 50 == 0) {
            set.clear();
            expected.clear();
          }
          break;
      }
      ASSERT_EQ(set.size(), expected.size()) << c.distinct << " at step " << step;
      if (step % 97 == 0) {
        for (const TElement* p : pool) {
          ASSERT_EQ(set.contains(p), expected.count(p) == 1) << c.distinct << " at step " << step;
        }
      }
    }
  }
}

TEST(ElementSet, ReserveKeepsWhatIsThereAndEmptyLooksUpNothing) {
  const std::vector<const TElement*> pool = Addresses(100);
  TElementSet set;
  EXPECT_FALSE(set.contains(pool[0]));
  set.erase(pool[0]);
  EXPECT_EQ(set.size(), 0u);
  for (int i = 0; i < 10; ++i) set.insert(pool[static_cast<std::size_t>(i)]);
  set.reserve(100000);
  for (std::size_t i = 0; i < pool.size(); ++i) EXPECT_EQ(set.contains(pool[i]), i < 10) << i;
  set.clear();
  for (const TElement* p : pool) EXPECT_FALSE(set.contains(p));
}

TEST(ElementSet, AClearedTableFindsNoneOfItsFormerEntries) {
  // 2000 entries fill 4096 slots. The next use keeps that table zeroed when it fills a
  // sixteenth of it, and gets another table when it is far smaller or too large.
  const std::vector<const TElement*> pool = Addresses(3000);
  for (const std::size_t next : {1u, 10u, 1500u, 3000u}) {
    TElementSet set;
    for (std::size_t i = 0; i < 2000; ++i) set.insert(pool[i]);
    set.clear();
    EXPECT_FALSE(set.contains(pool[0])) << next;
    set.reserve(next);
    // The last `next` addresses, some of them entries before the clear.
    for (std::size_t i = pool.size(); i-- > pool.size() - next;) EXPECT_TRUE(set.insert(pool[i]));
    EXPECT_EQ(set.size(), next);
    for (std::size_t i = 0; i < pool.size(); ++i) {
      ASSERT_EQ(set.contains(pool[i]), i >= pool.size() - next) << next << ": " << i;
    }
  }
}

}  // namespace
