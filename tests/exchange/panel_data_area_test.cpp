// The design program's reading and writing of the two panel areas: counts held to what the
// area holds, answers that leave the ordering tool's fields alone, cents, discount texts cut
// between steps, and the panel-creation record.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "exchange/PanelDataArea.h"
#include "platform/core/record.h"

namespace {

// Builds a zero-filled area with the record count in its first four bytes. Count and size are
// independent, so a test can claim more records than the bytes hold. Below four bytes the count is
// left out, because writing it would run past the vector.
std::vector<uint8_t> Area(int32_t storedCount, size_t size) {
  std::vector<uint8_t> area(size);
  if (size >= 4) platform::record::PutInt32(area.data(), storedCount);
  return area;
}

TEST(PanelDataAreaTest, TheCountIsHeldToTheWholeRecordsTheAreaHolds) {
  struct Case {
    int32_t stored;
    size_t size;
    int32_t expected;
  };
  // Records start at byte 4, so the expected count is the smaller of the stored one and (size - 4)
  // / kFileInfoSize rounded down, with a negative count taken as 0.
  const std::vector<Case> cases = {
      {3, 3 * kFileInfoSize + 100, 3},     // as the ordering tool makes it
      {1000, 4 + kFileInfoSize, 1},        // claims more than it holds
      {2, 4 + 2 * kFileInfoSize - 1, 1},   // the last record cut short
      {-5, 4 + kFileInfoSize, 0},
      {0, 4 + kFileInfoSize, 0},
      {2, 3, 0},                           // not even the count
  };
  for (const Case& c : cases)
    EXPECT_EQ(AreaRecordCount(Area(c.stored, c.size), kFileInfoSize), c.expected) << c.stored << " in " << c.size;
  // One byte short of a single record, so even the largest possible count must yield no paths.
  EXPECT_EQ(ReadPanelDataPaths(Area(INT32_MAX, 4 + kFileInfoSize - 1)).size(), 0u);
}

TEST(PanelDataAreaTest, AnswersLeaveThePathAndLineIndexAndEndWithTheStatus) {
  std::vector<uint8_t> area = Area(2, 2 * kFileInfoSize + 100);
  // Record 1: a path that fills its slot without NUL, and a line index.
  std::fill_n(area.begin() + 4 + kFileInfoSize, kFileInfoPathSlot, uint8_t{'x'});
  platform::record::PutInt32(area.data() + 4 + kFileInfoSize + kFileInfoLineOffset, 17);
  // Taken after the setup, so the refused writes and the accepted one are compared with the same
  // bytes.
  const std::vector<uint8_t> before = area;

  EXPECT_EQ(ReadPanelDataPaths(area), (std::vector<std::string>{"", std::string(kFileInfoPathSlot, 'x')}));
  EXPECT_FALSE(EveryPanelDataAnswered(area));
  TFileInfo answer;
  // Path and line index differ from what the area holds, so an answer that copied them would show
  // up below.
  answer.Path = "ignored";
  answer.LineIndex = 99;
  answer.Price = 1213;
  answer.Remark = std::string(2000, 'r');
  answer.Status = kFileInfoFilled;
  // Two records have the indexes 0 and 1; 2 and -1 are the nearest ones outside.
  EXPECT_FALSE(WritePanelDataAnswer(area, 2, answer));
  EXPECT_FALSE(WritePanelDataAnswer(area, -1, answer));
  EXPECT_EQ(area, before) << "an index outside the records writes nothing";

  ASSERT_TRUE(WritePanelDataAnswer(area, 1, answer));
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 4 + kFileInfoSize + kFileInfoMaterialOffset, area.begin()))
      << "count, record 0, path and line index unchanged";
  const TFileInfo back = DecodeFileInfo(std::span<const uint8_t, kFileInfoSize>(area.data() + 4 + kFileInfoSize, kFileInfoSize));
  EXPECT_EQ(back.LineIndex, 17);
  EXPECT_EQ(back.Price, 1213);
  EXPECT_EQ(back.Remark, std::string(1023, 'r'));
  EXPECT_EQ(back.Status, kFileInfoFilled);
  EXPECT_FALSE(EveryPanelDataAnswered(area));
  // A failure status counts as an answer too, so the area is complete once record 0 has one.
  answer.Status = kFileInfoCannotOpen;
  ASSERT_TRUE(WritePanelDataAnswer(area, 0, answer));
  EXPECT_TRUE(EveryPanelDataAnswered(area));
}

TEST(PanelDataAreaTest, PricesBecomeCentsRoundedHalfAwayFromZero) {
  // 12.125 is exact in binary, so its 1212.5 cents are a true half and go to 1213, or -1213 when
  // negative. An amount too large for the field stops at INT32_MAX.
  const std::vector<std::pair<double, int32_t>> cases = {
      {12.125, 1213}, {12.124, 1212}, {0.0, 0}, {0.005, 1}, {-12.125, -1213},
      {0.285, 28},  // 28.499999999999996 in binary
      {1e12, INT32_MAX},
  };
  for (const auto& [price, cents] : cases) EXPECT_EQ(PriceInCents(price), cents) << price;
}

TEST(PanelDataAreaTest, ALongDiscountTextKeepsItsWholeStepsThatFit) {
  EXPECT_EQ(FitDiscountScale("1=0\n10=5000\n100=*"), "1=0\n10=5000\n100=*");
  // 4 + 507 = 511 characters still fit the default limit uncut.
  const std::string exact = "1=0\n" + std::string(507, '9');
  EXPECT_EQ(FitDiscountScale(exact), exact);
  // The steps end at characters 3, 11 and 17. A limit of 14 falls inside the third, so the text
  // goes back to 11 and loses the line break as well.
  EXPECT_EQ(FitDiscountScale("1=0\n10=5000\n100=*", 14), "1=0\n10=5000");
  EXPECT_EQ(FitDiscountScale("1=0\n10=5000\n100=*", 10), "1=0");
  EXPECT_EQ(FitDiscountScale("1=0\n10=5000\n100=*", 11), "1=0\n10=5000") << "a step that ends at the limit fits";
  EXPECT_EQ(FitDiscountScale(std::string(600, '1')), "") << "no step fits";
}

TEST(FileCreateAreaTest, RecordsReadBackAndSlotsWithoutNulStayInside) {
  std::vector<uint8_t> area = Area(5, 4 + 2 * kFileCreateSize);
  // The span points into the area itself, so encoding through it changes what the next read
  // returns; the vector must not be resized meanwhile.
  auto record = [&](size_t k) { return std::span<uint8_t, kFileCreateSize>(area.data() + 4 + k * kFileCreateSize, kFileCreateSize); };
  const TFileCreateInfo panel{.Path = "/home/anna/Ger\xC3\xA4t.vzk", .HeightUm = 80000, .WidthUm = 100000,
                              .RadiusUm = 2000, .Definition = "B 10 20 3.2;"};
  EncodeFileCreateInfo(panel, record(0));
  // Leaves no NUL anywhere in the last record, so only the slot sizes can end its texts.
  std::fill(record(1).begin(), record(1).end(), uint8_t{'y'});

  const std::vector<TFileCreateInfo> records = ReadFileCreateArea(area);
  ASSERT_EQ(records.size(), 2u) << "five claimed, two held";
  EXPECT_EQ(records[0].Path, panel.Path);
  EXPECT_EQ(records[0].HeightUm, 80000);
  EXPECT_EQ(records[0].WidthUm, 100000);
  EXPECT_EQ(records[0].RadiusUm, 2000);
  EXPECT_EQ(records[0].Definition, panel.Definition);
  EXPECT_EQ(records[1].Path, std::string(kFileCreatePathSlot, 'y'));
  EXPECT_EQ(records[1].Definition, std::string(kFileCreateTextSlot, 'y'));
  EXPECT_TRUE(ReadFileCreateRecord(area, 1).has_value());
  // Index 2 lies below the claimed count of 5 but beyond the bytes held.
  EXPECT_FALSE(ReadFileCreateRecord(area, 2).has_value());
  EXPECT_FALSE(ReadFileCreateRecord(area, -1).has_value());

  // A name longer than its slot is cut between characters.
  TFileCreateInfo longName = panel;
  // The two-byte character sits at offsets 514 and 515. It has to go as a whole, since half of it
  // would leave invalid UTF-8.
  longName.Path = std::string(514, 'a') + "\xC3\xA4" + "b";
  EncodeFileCreateInfo(longName, record(0));
  EXPECT_EQ(ReadFileCreateArea(area)[0].Path, std::string(514, 'a'));
}

}  // namespace
