// The panel-data link watching the design program while a request waits: the looks of the
// window's timer, with the design program's presence and the clock given by the test and
// the records filled as the design program would.
#include "ordering/PanelData/PanelDataLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "exchange/PanelDataArea.h"
#include "order/IOUnit/Auftrag.h"
#include "order/IOUnit/FileInfo.h"
#include "platform/qt/RuntimeDir.h"
#include "platform/qt/SharedMapping.h"
#include "tests/order/IOUnit/order_fixture.h"
#include "tests/support/scoped_env.h"

namespace {

using Result = TPanelDataLink::TTickResult;

// One look of the timer: whether a design program is there, when (milliseconds after the
// request started), which records the design program filled just before, and what the look
// says.
struct Look {
  bool present;
  int atMs;
  std::vector<int> filled;
  Result expected;
};

struct Case {
  const char* name;
  bool presentAtStart;    // a design program runs when the request starts
  std::vector<Look> looks;
  std::vector<int32_t> states;  // of the two lines afterwards
};

class PanelDataLinkTest : public qxtest::OrderTest {
 protected:
  PanelDataLinkTest() : order("") {}

  // Fills record k as the design program does: the figures, then the status.
  static void Fill(int k) {
    platform::SharedMapping block = platform::SharedMapping::Open(kPanelDataAreaName, platform::MappingAccess::ReadWrite);
    platform::SharedView view = block.Map();
    ASSERT_TRUE(view.IsWritable());
    TFileInfo answer;
    answer.Price = 1000 * (k + 1);
    answer.WidthUm = 100000;
    answer.HeightUm = 50000;
    answer.ThicknessUm = 2000;
    answer.DiscountText = "1=0";
    answer.Weight = 4200;
    answer.Status = kFileInfoFilled;
    ASSERT_TRUE(WritePanelDataAnswer(std::span<uint8_t>(view.WritableData(), view.Size()), k, answer));
  }

  qxtest::ScopedEnv runtime_{platform::kRuntimeDirVariable, (dir.path() / "runtime").string()};
  TAuftrag order;
};

TEST_F(PanelDataLinkTest, ADesignProgramClosedBeforeItAnsweredEndsTheRequest) {
  const int g = static_cast<int>(TPanelDataLink(kPanelDataAreaName).Grace().count());
  const int timeout = static_cast<int>(TPanelDataLink(kPanelDataAreaName).Timeout().count());
  ASSERT_LT(g, timeout / 2);
  constexpr int32_t kNew = kStateNewPanel;
  const std::vector<Case> cases{
      {"seen, then gone for the grace",
       false,
       {{true, 300, {}, Result::Waiting},
        {false, 600, {}, Result::Waiting},
        {false, 600 + g - 1, {}, Result::Waiting},
        {false, 600 + g, {}, Result::DesignerClosed}},
       {kNew, kNew}},
      {"running at the start, closed before the first look",
       true,
       {{false, 300, {}, Result::Waiting}, {false, 300 + g, {}, Result::DesignerClosed}},
       {kNew, kNew}},
      {"gone briefly and back: the grace starts again",
       true,
       {{false, 300, {}, Result::Waiting},
        {true, 300 + g - 1, {}, Result::Waiting},
        {false, 600 + g, {}, Result::Waiting},
        {false, 600 + 2 * g - 1, {0, 1}, Result::Waiting},
        {false, 900 + 2 * g, {}, Result::Finished}},
       {0, 0}},
      {"never seen: only the time-out ends it",
       false,
       {{false, 300, {}, Result::Waiting},
        {false, 300 + 2 * g, {}, Result::Waiting},
        {false, timeout - 1, {}, Result::Waiting},
        {false, timeout, {}, Result::TimedOut}},
       {kNew, kNew}},
      {"every record filled as it went: taken, and the request finishes",
       true,
       {{false, 300, {}, Result::Waiting},
        {false, 300 + g, {0, 1}, Result::Waiting},
        {false, 600 + g, {}, Result::Finished}},
       {0, 0}},
      {"one record filled before it went: taken, the other keeps waiting",
       true,
       {{false, 300, {}, Result::Waiting}, {false, 300 + g, {0}, Result::DesignerClosed}},
       {0, kNew}},
  };
  const std::string document = dir.Write("a.vzk", "panel").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    order.Lines.clear();
    order.AddPanelFile(document);
    order.AddPanelFile(document);
    bool present = c.presentAtStart;
    const auto start = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
    auto now = start;
    TPanelDataLink link(kPanelDataAreaName, [&] { return present; }, [&] { return now; });
    ASSERT_EQ(link.Request(order, [] { return true; }).Result, TPanelDataLink::TStartResult::Started);
    for (const Look& look : c.looks) {
      SCOPED_TRACE(look.atMs);
      for (const int k : look.filled) Fill(k);
      present = look.present;
      now = start + std::chrono::milliseconds(look.atMs);
      EXPECT_EQ(link.Tick(order).Result, look.expected);
    }
    EXPECT_FALSE(link.Pending());
    for (size_t i = 0; i < c.states.size(); ++i) EXPECT_EQ(order.Lines[i]->State, c.states[i]) << "line " << i;
  }
}

// The presence of a design program in an earlier request counts for nothing in the next: it
// starts unseen.
TEST_F(PanelDataLinkTest, TheNextRequestStartsUnseen) {
  order.AddPanelFile(dir.Write("a.vzk", "panel").string());
  bool present = true;
  auto now = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
  TPanelDataLink link(kPanelDataAreaName, [&] { return present; }, [&] { return now; });
  ASSERT_EQ(link.Request(order, [] { return true; }).Result, TPanelDataLink::TStartResult::Started);
  present = false;
  EXPECT_EQ(link.Tick(order).Result, Result::Waiting);
  now += link.Grace();
  ASSERT_EQ(link.Tick(order).Result, Result::DesignerClosed);

  ASSERT_EQ(link.Request(order, [] { return true; }).Result, TPanelDataLink::TStartResult::Started);
  now += link.Grace() * 2;
  EXPECT_EQ(link.Tick(order).Result, Result::Waiting);
  now += link.Timeout();
  EXPECT_EQ(link.Tick(order).Result, Result::TimedOut);
}

}  // namespace
