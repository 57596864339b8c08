// The rules behind the main window's grid selector, grid commands and tool buttons, and its
// load queue.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "designer/Main/LoadQueue.h"
#include "designer/Main/MainRules.h"

namespace {

// Snap is decided first: 500/500 is entry 1 with snap on and the Off entry with it off. With snap
// on, an entry is picked when both spacings are equal, match a preset and both offsets are 0. An
// offset of 10 or even -1 leads to the user entry, and so do 500/250 and the unlisted 333 and 0.
TEST(GridComboTest, EntryFollowsSpacingOffsetsAndSnap) {
  struct Case {
    int32_t x, y, offsetX, offsetY;
    bool snap;
    int entry;
  };
  const Case cases[] = {
      {500, 500, 0, 0, true, 1},    {500, 250, 0, 0, true, kGridUserEntry},
      {500, 500, 0, 0, false, kGridOffEntry}, {250, 250, 0, 0, true, 0},
      {2500, 2500, 0, 0, true, 4},  {254, 254, 0, 0, true, 5},
      {2540, 2540, 0, 0, true, 8},  {1270, 1270, 0, 0, true, 7},
      {500, 500, 10, 0, true, kGridUserEntry}, {500, 500, 0, -1, true, kGridUserEntry},
      {333, 333, 0, 0, true, kGridUserEntry},  {0, 0, 0, 0, true, kGridUserEntry},
  };
  for (const Case& c : cases) {
    TOptions o = BuiltInDefaultOptions();
    o.GridX = c.x;
    o.GridY = c.y;
    o.GridOffsetX = c.offsetX;
    o.GridOffsetY = c.offsetY;
    o.Snap = c.snap;
    EXPECT_EQ(GridComboEntry(&o), c.entry) << c.x << "/" << c.y << " offsets " << c.offsetX << "," << c.offsetY;
  }
  // Without options there is no entry to show, and -1 is the index a Qt combo box takes as no
  // selection.
  EXPECT_EQ(GridComboEntry(nullptr), -1);
}

// The order counts as much as the values, because a preset's position is the entry number
// GridComboEntry returns: 500 stands at 1, 2500 at 4 and 2540 at 8. Moving a row would shift those
// entries.
TEST(GridComboTest, PresetsInTheirUnits) {
  const std::vector<std::pair<int32_t, uint8_t>> expected = {
      {250, 0}, {500, 0}, {1000, 0}, {2000, 0}, {2500, 0}, {254, 1}, {635, 1}, {1270, 1}, {2540, 1}};
  // The sizes are asserted first because the loop below indexes the preset table by the length of
  // the expected list.
  ASSERT_EQ(kGridPresets.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(kGridPresets[i].Spacing, expected[i].first) << i;
    EXPECT_EQ(kGridPresets[i].Unit, expected[i].second) << i;
  }
}

// Half of 3 is 1.5 and becomes 2, half of -3 becomes -2, and half of 1 stays 1, so halving does
// not bring a nonzero spacing down to 0. Doubling 600000 gives the bound, and -600000 its
// negative. A spacing that is already beyond the bound comes back unchanged, as INT32_MAX does,
// instead of being pulled down to it.
TEST(GridSpacingTest, HalvingRoundsAwayFromZeroAndDoublingStopsAtTheBound) {
  struct Case {
    int32_t spacing;
    double factor;
    int32_t result;
  };
  const Case cases[] = {
      {1, 0.5, 1},          {3, 0.5, 2},         {500, 0.5, 250},       {0, 0.5, 0},
      {-3, 0.5, -2},        {500, 2, 1000},      {600000, 2, kMaxGridSpacing},
      {kMaxGridSpacing, 2, kMaxGridSpacing},     {INT32_MAX, 2, INT32_MAX},
      {INT32_MAX / 2 + 1, 2, INT32_MAX / 2 + 1}, {-600000, 2, -kMaxGridSpacing},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScaledGridSpacing(c.spacing, c.factor), c.result) << c.spacing << " x " << c.factor;
  // Doubled again and again, a spacing never turns negative or zero.
  int32_t spacing = 700;
  // Forty doublings go well past the int32_t range: 700 times 2 to the power of 22 is 2936012800,
  // above INT32_MAX. A product that wrapped around would turn up here as a value of zero or less.
  for (int i = 0; i < 40; ++i) {
    spacing = ScaledGridSpacing(spacing, 2);
    ASSERT_GT(spacing, 0);
  }
  EXPECT_EQ(spacing, kMaxGridSpacing);
}

TEST(InsertTypeTest, ButtonsChooseByTheirPrecedence) {
  struct Case {
    TInsertButtons down;
    int image;
    TInsertType type;
  };
  // Pointers to members let a case name just the buttons that are down. Those not named keep the
  // default of TInsertButtons, which the first case relies on when it expects type 0 for an empty
  // list.
  auto buttons = [](std::initializer_list<bool TInsertButtons::*> pressed) {
    TInsertButtons b;
    for (auto member : pressed) b.*member = true;
    return b;
  };
  using B = TInsertButtons;
  const Case cases[] = {
      {buttons({}), kImageGravLine, {0, 0}},
      {buttons({&B::Hole}), kImageGravLine, {3, 0}},
      {buttons({&B::RectHole}), kImageGravLine, {4, 0}},
      {buttons({&B::DHole}), kImageGravLine, {9, 0}},
      {buttons({&B::Plane}), kImageGravLine, {5, 0}},
      {buttons({&B::LibElement}), kImageGravLine, {7, 0}},
      {buttons({&B::HpglGravur}), kImageGravLine, {8, 0}},
      {buttons({&B::TextGravur}), kImageGravLine, {6, 0}},
      {buttons({&B::GravItem}), kImageGravLine, {10, 3}},
      {buttons({&B::GravItem}), kImageGravRect, {10, 4}},
      {buttons({&B::GravItem}), kImageGravEllipse, {10, 5}},
      {buttons({&B::GravItem}), 7, {10, 0}},
      // Several down at once: plane before cut-out before D-hole before hole; the engraving
      // item, library element, HPGL and text engraving before those.
      {buttons({&B::Hole, &B::Plane}), kImageGravLine, {5, 0}},
      {buttons({&B::Hole, &B::RectHole}), kImageGravLine, {4, 0}},
      {buttons({&B::Hole, &B::DHole}), kImageGravLine, {9, 0}},
      {buttons({&B::Plane, &B::GravItem}), kImageGravRect, {10, 4}},
      {buttons({&B::GravItem, &B::LibElement}), kImageGravLine, {10, 3}},
      {buttons({&B::LibElement, &B::HpglGravur, &B::TextGravur}), kImageGravLine, {7, 0}},
      {buttons({&B::HpglGravur, &B::TextGravur, &B::Plane}), kImageGravLine, {8, 0}},
      {buttons({&B::TextGravur, &B::Hole}), kImageGravLine, {6, 0}},
  };
  // The cases carry no name, so the index in the message tells which one failed.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const TInsertType t = InsertTypeFromButtons(cases[i].down, cases[i].image);
    EXPECT_EQ(t.Type, cases[i].type.Type) << "case " << i;
    EXPECT_EQ(t.SubType, cases[i].type.SubType) << "case " << i;
  }
}

// A priority from 0 to 3 fits two bits and is moved up by 14: 1 becomes 0x4000, 2 becomes 0x8000
// and 3 fills the whole mask. Clearing the mask before setting a new value leaves bits 0 to 13 as
// they were.
TEST(ProductionFlagsTest, PriorityLivesInBits14And15) {
  EXPECT_EQ(kPriorityMask, 0xC000);
  EXPECT_EQ(PrioritySetMask(0), 0);
  EXPECT_EQ(PrioritySetMask(1), 0x4000);
  EXPECT_EQ(PrioritySetMask(2), 0x8000);
  EXPECT_EQ(PrioritySetMask(3), 0xC000);
}

// A queue whose opening lets "messages" run: requests may arrive while one is worked.
class LoadQueueTest : public ::testing::Test {
 protected:
  // The callbacks write one line per step into log_, so a test can compare the order of the steps
  // as text. They capture this and reach the members below while a request is being worked.
  LoadQueueTest()
      : queue_({.FindOpen = [this](const std::string& path) -> TDocumentWindow* {
                  log_.push_back("find " + path);
                  // One path counts as already open. The address of marker_ merely serves as a
                  // pointer that is not null; the callbacks here test it and do not look behind
                  // it.
                  return path == "open.vzk" ? reinterpret_cast<TDocumentWindow*>(&marker_) : nullptr;
                },
                .Open = [this](const TLoadFile& r) -> TDocumentWindow* {
                  log_.push_back("open " + r.Path + (r.CreateNew ? " new" : ""));
                  // An empty std::function throws when it is called, so tests that set no hook
                  // pass by here.
                  if (onOpen_) {
                    auto run = std::move(onOpen_);
                    run();
                  }
                  // The throw comes after the log line and takes the place of a result. Other
                  // paths return null, an opening that gave no window, and Finish still runs for
                  // them and logs "none".
                  if (r.Path == "throws") throw std::runtime_error("damaged");
                  return nullptr;
                },
                .BringToFront = [this](TDocumentWindow*) { log_.push_back("front"); },
                .Finish = [this](const TLoadFile& r, TDocumentWindow* w) {
                  log_.push_back("mode " + std::to_string(r.Mode) + (w ? " window" : " none"));
                }}) {}

  int marker_ = 0;
  std::vector<std::string> log_;
  std::function<void()> onOpen_;
  // Declared last, so the log, the marker and the hook exist before the queue and outlive it.
  TLoadQueue queue_;
};

TEST_F(LoadQueueTest, RequestsArrivingDuringALoadAreWorkedAfterItBeforeTheCallReturns) {
  onOpen_ = [this] {
    EXPECT_TRUE(queue_.QueueBusy());
    queue_.QueueLoadFile({.Path = "b.vzk", .Mode = 0, .Index = 2});
    queue_.QueueLoadFile({.Path = "open.vzk", .Mode = 0, .Index = 3});
    // The two lines are "find a.vzk" and "open a.vzk". Both nested calls have returned by now and
    // have added nothing to the log, so they did no more than store their requests.
    EXPECT_EQ(log_.size(), 2u) << "the running loop works them, not the nested call";
  };
  queue_.QueueLoadFile({.Path = "a.vzk", .Mode = 0, .Index = 1});
  EXPECT_FALSE(queue_.QueueBusy());
  EXPECT_EQ(queue_.Pending(), 0u);
  const std::vector<std::string> expected = {"find a.vzk", "open a.vzk",    "mode 0 none",
                                             "find b.vzk", "open b.vzk",    "mode 0 none",
                                             "find open.vzk", "front",      "mode 0 window"};
  EXPECT_EQ(log_, expected);
}

// A request that makes a new document skips the search for an open window: the first one logs no
// "find", although its path is one FindOpen would report. The second has the same path without the
// flag, so it finds the window and brings it to the front.
TEST_F(LoadQueueTest, EachRequestKeepsWhetherItMakesANewDocument) {
  queue_.QueueLoadFile({.Path = "open.vzk", .Mode = 3, .Index = 0, .CreateNew = true,
                        .Sizes = TPanelSizes{100000, 50000, 2000}});
  queue_.QueueLoadFile({.Path = "open.vzk", .Mode = 0, .Index = 1});
  const std::vector<std::string> expected = {"open open.vzk new", "mode 3 none", "find open.vzk", "front",
                                             "mode 0 window"};
  EXPECT_EQ(log_, expected);
}

TEST_F(LoadQueueTest, AFailedLoadLeavesTheQueueWorkable) {
  // The exception reaches the caller, and the busy state has to be released on that way out too.
  // If it stayed set, the next request would be stored for a running loop that no longer exists.
  EXPECT_THROW(queue_.QueueLoadFile({.Path = "throws"}), std::runtime_error);
  EXPECT_FALSE(queue_.QueueBusy());
  // Cleared so that the last line checked below can come only from the second request.
  log_.clear();
  queue_.QueueLoadFile({.Path = "a.vzk"});
  EXPECT_EQ(log_.back(), "mode 0 none");
}

// Mixed queues against a fake opener: requests that arrive while the first one opens its
// document are worked after it, each with its own mode, index, new-document flag and sizes.
TEST(LoadQueueMixTest, EachRequestIsWorkedWithItsOwnModeFlagAndSizesInArrivalOrder) {
  // The order is height, width, radius, as the log shows: 100000x80000 r2000. The two sets differ
  // in each value, so sizes handed to the wrong request are noticed.
  const TPanelSizes large{100000, 80000, 2000};
  const TPanelSizes small{50000, 40000, 0};
  // The two makers differ in mode, flag and sizes: a creation logs mode 3 and carries sizes, a
  // request for panel data logs mode 2 and carries none.
  auto create = [](std::string path, int32_t index, TPanelSizes sizes) {
    return TLoadFile{.Path = std::move(path), .Mode = LoadCreateElements, .Index = index, .CreateNew = true,
                     .Sizes = sizes};
  };
  auto data = [](std::string path, int32_t index) {
    return TLoadFile{.Path = std::move(path), .Mode = LoadFillFileInfo, .Index = index, .CreateNew = false,
                     .Sizes = std::nullopt};
  };
  struct Case {
    const char* name;
    TLoadFile first;
    std::vector<TLoadFile> duringFirstOpen;
    std::vector<std::string> expected;
  };
  // In the second case open.vzk comes twice. The creation opens it without a search, and the data
  // request behind it finds the window and brings it forward. missing.vzk is searched, then opened
  // without a result, and its Finish still runs, with no window.
  const std::vector<Case> cases = {
      {"panel data arriving during a creation run",
       create("C1.vzk", 0, large),
       {data("p.vzk", 0), create("C2.vzk", 1, small)},
       {"open C1.vzk new 100000x80000 r2000", "mode 3 #0 window", "find p.vzk", "open p.vzk", "mode 2 #0 window",
        "open C2.vzk new 50000x40000 r0", "mode 3 #1 window"}},
      {"creation arriving during a panel-data run",
       data("p.vzk", 0),
       {create("open.vzk", 0, small), data("open.vzk", 1), data("missing.vzk", 2)},
       {"find p.vzk", "open p.vzk", "mode 2 #0 window", "open open.vzk new 50000x40000 r0", "mode 3 #0 window",
        "find open.vzk", "front", "mode 2 #1 window", "find missing.vzk", "open missing.vzk", "mode 2 #2 none"}},
      {"a creation that made no panel reaches no window",
       create("cancelled.vzk", 0, large),
       {data("p.vzk", 0)},
       {"open cancelled.vzk new 100000x80000 r2000", "mode 3 #0 none", "find p.vzk", "open p.vzk",
        "mode 2 #0 window"}},
  };
  int window = 0;
  for (const Case& c : cases) {
    std::vector<std::string> log;
    // A copy, because the case is const and the requests are moved out. The first Open empties it;
    // otherwise each later Open would queue the same requests again and the queue would not run
    // dry.
    std::vector<TLoadFile> arriving = c.duringFirstOpen;
    TLoadQueue* self = nullptr;
    TLoadQueue queue({.FindOpen = [&](const std::string& path) -> TDocumentWindow* {
                        log.push_back("find " + path);
                        return path == "open.vzk" ? reinterpret_cast<TDocumentWindow*>(&window) : nullptr;
                      },
                      .Open = [&](const TLoadFile& r) -> TDocumentWindow* {
                        std::string line = "open " + r.Path;
                        // Flag and sizes are written just when they are set. Values left over from
                        // the request before would show: p.vzk worked after C1.vzk would read
                        // "open p.vzk new 100000x80000 r2000".
                        if (r.CreateNew) line += " new";
                        if (r.Sizes)
                          line += " " + std::to_string(r.Sizes->Height) + "x" + std::to_string(r.Sizes->Width) +
                                  " r" + std::to_string(r.Sizes->Radius);
                        log.push_back(line);
                        // Loading lets messages run: the others arrive now, once.
                        for (TLoadFile& request : std::exchange(arriving, {})) self->QueueLoadFile(std::move(request));
                        const bool made = r.Path != "cancelled.vzk" && r.Path != "missing.vzk";
                        return made ? reinterpret_cast<TDocumentWindow*>(&window) : nullptr;
                      },
                      .BringToFront = [&](TDocumentWindow*) { log.push_back("front"); },
                      .Finish = [&](const TLoadFile& r, TDocumentWindow* w) {
                        log.push_back("mode " + std::to_string(r.Mode) + " #" + std::to_string(r.Index) +
                                      (w ? " window" : " none"));
                      }});
    // The Open callback queues through this pointer, so it must be set before the first request is
    // handed over.
    self = &queue;
    queue.QueueLoadFile(c.first);
    EXPECT_EQ(log, c.expected) << c.name;
    EXPECT_EQ(queue.Pending(), 0u) << c.name;
    EXPECT_FALSE(queue.QueueBusy()) << c.name;
  }
}

TEST_F(LoadQueueTest, RequestsWaitWhileADocumentLoadsOutsideTheQueue) {
  {
    // The hold lasts as long as this object, so it needs a name; a temporary would be released at
    // the end of the statement.
    const TLoadQueue::THold hold = queue_.Hold();
    queue_.QueueLoadFile({.Path = "open.vzk", .Mode = 2, .Index = 0, .CreateNew = false, .Sizes = std::nullopt});
    {
      // The inner hold ends while the outer one still stands. The log must stay empty after that,
      // so releasing one hold does not start the queue as long as another remains.
      const TLoadQueue::THold nested = queue_.Hold();
    }
    EXPECT_TRUE(log_.empty()) << "served only after the load";
    EXPECT_EQ(queue_.Pending(), 1u);
  }
  // No further call was made on the queue: the end of the outer hold worked the waiting request.
  const std::vector<std::string> expected = {"find open.vzk", "front", "mode 2 window"};
  EXPECT_EQ(log_, expected);
  EXPECT_EQ(queue_.Pending(), 0u);
}

}  // namespace
