// One panel-data request on the bytes of the shared block: which lines are asked for, the
// records written, and what finished records do to their lines.
#include "order/IOUnit/PanelDataRequest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "order/IOUnit/Auftrag.h"
#include "order/IOUnit/FileInfo.h"
#include "tests/order/IOUnit/order_fixture.h"

namespace {

using ::testing::ElementsAre;
using qxtest::OrderTest;

// Plays both sides of the exchange in one buffer: Start writes the request, Answer fills a record
// as the design program would, and ConsumeRecords brings the results into the order.
class PanelDataRequestTest : public OrderTest {
 protected:
  PanelDataRequestTest() : order("") {}
  // Records follow the 4-byte count without gaps. The span writes straight into the block and is
  // invalid once Start assigns a new one; k must lie within the request.
  std::span<uint8_t, kFileInfoSize> Record(int k) {
    return std::span<uint8_t>(block).subspan(4 + kFileInfoSize * static_cast<size_t>(k)).first<kFileInfoSize>();
  }
  void Answer(int k, int32_t status, int32_t price = 0) {
    // Decoding first keeps the path and line index that the request wrote; only the answered
    // fields are replaced.
    TFileInfo info = DecodeFileInfo(Record(k));
    info.Price = price;
    info.HeightUm = 50000;
    info.WidthUm = 100000;
    info.ThicknessUm = 2000;
    info.DiscountText = "1=0\n10=5000";
    info.Remark = "vom Entwurf";
    info.Weight = 4200;
    info.Flags = kFileInfoInFill;
    info.Status = status;
    EncodeFileInfo(info, Record(k));
  }
  TPanelDataRequest Start() {
    const std::vector<int> lines = LinesToRequest(order, nullptr);
    // The filler is not zero, so a byte that WriteRequest fails to set cannot pass for an empty
    // field.
    block.assign(PanelDataBlockSize(static_cast<int32_t>(lines.size())), 0xEE);
    return WriteRequest(block, order, lines);
  }

  TAuftrag order;
  std::vector<uint8_t> block;
};

TEST_F(PanelDataRequestTest, RecordsForThePanelLinesThatNeedData) {
  order.AddPanelFile((dir / "a.vzk").string());
  order.AddPanelFile((dir / "b.vzk").string()).State = 0;
  order.AddGoodsLine(Article("Knopf")).State = kStateNeedsData;  // never asked for
  order.AddPanelFile((dir / "c.vzk").string());
  const TPanelDataRequest request = Start();
  // Two of the four lines are asked for, which makes 2 * 2088 + 100 = 4276 bytes.
  EXPECT_EQ(block.size(), 2u * 2088 + 100);
  ASSERT_EQ(request.Count(), 2);
  EXPECT_EQ(qxtest::Get32(std::string(block.begin(), block.end()), 0), 2);
  const TFileInfo first = DecodeFileInfo(Record(0));
  EXPECT_EQ(first.Path, (dir / "a.vzk").string());
  EXPECT_EQ(first.LineIndex, 0);
  EXPECT_EQ(first.Status, kFileInfoWaiting);
  EXPECT_EQ(DecodeFileInfo(Record(1)).LineIndex, 3);
  EXPECT_EQ(request.Lines[1], order.Lines[3].get());
}

TEST_F(PanelDataRequestTest, APathTooLongForItsSlotIsNotAskedFor) {
  const std::string longName(600, 'x');
  TFile& line = order.AddPanelFile((dir / longName).string());
  std::vector<std::string> tooLong;
  EXPECT_TRUE(LinesToRequest(order, &tooLong).empty());
  // Marked defect, the line no longer looks as if an answer were still to come.
  EXPECT_EQ(line.State, kStateDefect);
  EXPECT_THAT(tooLong, ElementsAre(line.Path));
}

TEST_F(PanelDataRequestTest, AnswersOneTenOneAndTheLookAfterwards) {
  const auto doc = dir.Write("a.vzk", "panel");
  for (int i = 0; i < 3; ++i) order.AddPanelFile(doc.string()).Quantity = i == 2 ? 10 : 1;
  const TPanelDataRequest request = Start();
  // The document changes after the request, so the stamps from adding the lines are out of date
  // and must be stored anew when the answers are taken.
  dir.Write("a.vzk", "panel, saved by the design program");

  TConsumeResult look = ConsumeRecords(block, order, request);
  EXPECT_EQ(look.Done, 0);
  EXPECT_EQ(look.Taken, 0);
  EXPECT_TRUE(look.RowsDue);  // still waiting

  Answer(0, kFileInfoFilled, 2500);
  Answer(1, kFileInfoCannotOpen);
  Answer(2, kFileInfoFilled, 2500);
  // Cleared so that the check below shows it was taking the answers that marked the order as
  // changed.
  order.Modified = false;
  look = ConsumeRecords(block, order, request);
  // A failed answer counts as taken too. Done counts only the records found already consumed,
  // hence 0 on this look and 3 on the next.
  EXPECT_EQ(look.Taken, 3);
  EXPECT_EQ(look.Done, 0);
  EXPECT_TRUE(order.Modified);
  EXPECT_EQ(order.Lines[0]->State, 0);
  EXPECT_EQ(order.Lines[1]->State, kStateDefect);
  EXPECT_EQ(order.Lines[2]->State, 0);
  const auto& first = static_cast<const TFile&>(*order.Lines[0]);
  EXPECT_EQ(first.Price, 2500);
  EXPECT_EQ(first.WidthUm, 100000);
  EXPECT_EQ(first.Remark, "vom Entwurf");
  EXPECT_TRUE(first.IsLayout());
  EXPECT_EQ(first.Factor, 100000);
  // The line of ten pieces gets the step of its quantity from the new discount table.
  EXPECT_EQ(order.Lines[2]->Factor, 95000);
  // The stamps are the documents' as they are now: no new data is needed.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(order.PanelFileChanged(i)) << i;
  // The mark in the block keeps a later look from applying the same answer twice.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(ReadFileInfoStatus(Record(k)), kFileInfoConsumed);

  // Consumed records end the request on the next look.
  look = ConsumeRecords(block, order, request);
  EXPECT_EQ(look.Done, 3);
  EXPECT_FALSE(look.RowsDue);
}

TEST_F(PanelDataRequestTest, RecordsOfRemovedLinesAreDropped) {
  for (const char* name : {"a.vzk", "b.vzk", "c.vzk"}) order.AddPanelFile((dir / name).string());
  TPanelDataRequest request = Start();
  // The first line goes while the design program works: the others move up.
  request.Forget({order.Lines[0].get()});
  order.RemoveLine(0);
  for (int k = 0; k < 3; ++k) Answer(k, kFileInfoFilled, 100 * (k + 1));
  const TConsumeResult look = ConsumeRecords(block, order, request);
  EXPECT_EQ(look.Taken, 3);
  ASSERT_EQ(order.Lines.size(), 2u);
  // The records still carry indices 1 and 2, but their lines now sit at 0 and 1. The prices arrive
  // correctly because the request goes by line pointers.
  EXPECT_EQ(order.Lines[0]->Price, 200);
  EXPECT_EQ(order.Lines[1]->Price, 300);

  // A replaced order: nothing of the old request reaches the new lines.
  TAuftrag other("");
  other.AddPanelFile((dir / "x.vzk").string());
  request.ForgetAll();
  // The records are filled afresh, so only the forgotten pointers keep the 999 out of the other
  // order.
  for (int k = 0; k < 3; ++k) Answer(k, kFileInfoFilled, 999);
  ConsumeRecords(block, other, request);
  EXPECT_EQ(other.Lines[0]->State, kStateNewPanel);
  EXPECT_EQ(other.Lines[0]->Price, 0);
}

TEST_F(PanelDataRequestTest, AStrangeStatusOrAShortBlockTouchesNothing) {
  order.AddPanelFile((dir / "a.vzk").string());
  const TPanelDataRequest request = Start();
  // The record is complete apart from its unknown status, so the status alone must hold it back;
  // the line goes on waiting.
  Answer(0, 7, 100);
  TConsumeResult look = ConsumeRecords(block, order, request);
  EXPECT_EQ(look.Taken, 0);
  EXPECT_EQ(order.Lines[0]->State, kStateNewPanel);
  // The count in the first four bytes still says one record, but 100 bytes cannot hold its 2088,
  // so the length has to be checked before reading.
  std::vector<uint8_t> shorter(block.begin(), block.begin() + 100);
  look = ConsumeRecords(shorter, order, request);
  EXPECT_EQ(look.Taken, 0);
  EXPECT_EQ(look.Done, 0);
}

}  // namespace
