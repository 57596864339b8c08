/*
 * Checks the fixed-size binary record for one panel line: EncodeFileInfo writes a TFileInfo into
 * it, DecodeFileInfo reads it back, and two further functions touch the status word alone. Numbers
 * are 32-bit values at fixed offsets, texts fill slots of 512 or 1024 bytes. The first test looks
 * the bytes up by offset, because a round trip would not notice two fields swapped on both sides.
 */
#include "order/IOUnit/FileInfo.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/order/IOUnit/order_fixture.h"

namespace {

using Record = std::array<uint8_t, kFileInfoSize>;

std::string AsString(const Record& r) { return std::string(r.begin(), r.end()); }

TEST(FileInfoRecord, EveryFieldAtItsOffset) {
  TFileInfo info;
  info.Path = "/home/anna/Frontplatte.vzk";
  info.LineIndex = 3;
  info.MaterialNumber = 7;
  info.ColourNumber = 2;
  info.HeightUm = 128400;
  info.WidthUm = 482600;
  info.ThicknessUm = 2000;
  info.Price = 4321;
  info.DiscountText = "1=0\n10=5000\n50=*";
  info.Remark = "Bemerkung";
  info.Weight = 345678;
  info.Flags = kFileInfoInFill | kFileInfoCustomerMaterial;
  info.Status = kFileInfoFilled;
  Record r;
  // None of the encoded values contains this byte, so one that turns up afterwards is a byte the
  // encoder left unwritten.
  r.fill(0xEE);
  EncodeFileInfo(info, r);
  const std::string s = AsString(r);

  EXPECT_EQ(s.substr(0, info.Path.size() + 1), info.Path + '\0');
  EXPECT_EQ(qxtest::Get32(s, 512), 3);
  EXPECT_EQ(qxtest::Get32(s, 516), 7);
  EXPECT_EQ(qxtest::Get32(s, 520), 2);
  EXPECT_EQ(qxtest::Get32(s, 524), 128400);
  EXPECT_EQ(qxtest::Get32(s, 528), 482600);
  EXPECT_EQ(qxtest::Get32(s, 532), 2000);
  EXPECT_EQ(qxtest::Get32(s, 536), 4321);
  EXPECT_EQ(s.substr(540, info.DiscountText.size() + 1), info.DiscountText + '\0');
  EXPECT_EQ(s.substr(1052, 10), std::string("Bemerkung") + '\0');
  EXPECT_EQ(qxtest::Get32(s, 2076), 345678);
  EXPECT_EQ(qxtest::Get32(s, 2080), 3);
  EXPECT_EQ(qxtest::Get32(s, 2084), 1);
  // The rest of every text slot is cleared, not left as it was.
  EXPECT_EQ(s.find('\xEE'), std::string::npos);

  TFileInfo back = DecodeFileInfo(r);
  EXPECT_EQ(back.Path, info.Path);
  EXPECT_EQ(back.LineIndex, 3);
  EXPECT_EQ(back.MaterialNumber, 7);
  EXPECT_EQ(back.ColourNumber, 2);
  EXPECT_EQ(back.HeightUm, 128400);
  EXPECT_EQ(back.WidthUm, 482600);
  EXPECT_EQ(back.ThicknessUm, 2000);
  EXPECT_EQ(back.Price, 4321);
  EXPECT_EQ(back.DiscountText, info.DiscountText);
  EXPECT_EQ(back.Remark, "Bemerkung");
  EXPECT_EQ(back.Weight, 345678);
  EXPECT_EQ(back.Flags, 3);
  EXPECT_EQ(back.Status, 1);
}

// A slot gives up one byte for the terminating NUL, so 512 bytes hold 511 characters and 1024 hold
// 1023. LineIndex and Weight stand directly behind a text slot, where an overrun would land first.
TEST(FileInfoRecord, TextsLongerThanTheirSlotAreCutAndNeverOverrun) {
  TFileInfo info;
  info.Path = std::string(600, 'p');
  info.DiscountText = std::string(600, 'd');
  info.Remark = std::string(2000, 'r');
  info.LineIndex = 0x11223344;
  info.Weight = 99;
  Record r{};
  EncodeFileInfo(info, r);
  TFileInfo back = DecodeFileInfo(r);
  EXPECT_EQ(back.Path, std::string(511, 'p'));
  EXPECT_EQ(back.DiscountText, std::string(511, 'd'));
  EXPECT_EQ(back.Remark, std::string(1023, 'r'));
  // The neighbouring numbers survive the long texts.
  EXPECT_EQ(back.LineIndex, 0x11223344);
  EXPECT_EQ(back.Weight, 99);
}

TEST(FileInfoRecord, ASlotWithoutTerminatorIsReadOnlyToItsEnd) {
  // The decoder has to stop at the slot size by itself. It then returns one character more than
  // the encoder would store, 512 against 511.
  Record r;
  r.fill('A');  // no NUL anywhere, as a faulty writer might leave it
  TFileInfo back = DecodeFileInfo(r);
  EXPECT_EQ(back.Path.size(), 512u);
  EXPECT_EQ(back.DiscountText.size(), 512u);
  EXPECT_EQ(back.Remark.size(), 1024u);
}

TEST(FileInfoRecord, StatusWordAlone) {
  Record r{};
  TFileInfo info;
  info.Path = "a.vzk";
  info.Status = kFileInfoWaiting;
  EncodeFileInfo(info, r);
  EXPECT_EQ(ReadFileInfoStatus(r), kFileInfoWaiting);
  // The status changes in place, without encoding the record again, so the path written before
  // must still decode.
  WriteFileInfoStatus(r, kFileInfoConsumed);
  EXPECT_EQ(ReadFileInfoStatus(r), 100);
  EXPECT_EQ(DecodeFileInfo(r).Path, "a.vzk");
}

}  // namespace
