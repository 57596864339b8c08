/*
 * Checks the conversion between the options structure and its fixed byte record, in both
 * directions. Numbers are little-endian at fixed offsets, in bytes 0 to 29 and 649 to 656, with
 * reserved bytes between and after them. Packing writes the whole record, and unpacking sets the
 * fields from the used bytes alone, so a changed offset would misread records already stored.
 */
#include "panel/files/OptionsRecord.h"

#include <gtest/gtest.h>

namespace {

TOptions Sample() {
  TOptions o;
  o.GridX = 1270;
  o.GridY = -2;
  o.GridOffsetX = 0x01020304;
  o.GridOffsetY = -100000;
  o.OriginX = 123456;
  o.OriginY = -654321;
  o.MinGridPixels = 1000;
  o.Snap = true;
  o.ShowGrid = false;
  o.ShowRefPoints = true;
  o.OutlineMode = true;
  o.CrossCursors = false;
  o.Unit = 1;
  o.PriceKey = 1400;
  o.GravurAus = false;
  o.KdMat = true;
  return o;
}

TEST(OptionsRecord, PacksEveryFieldAtItsOffsetLittleEndian) {
  TOptionsRecord r;
  // Filled with a value other than 0 so that a reserved byte which packing left untouched would
  // show up below.
  r.Bytes.fill(0xEE);
  PackOptions(Sample(), r);
  const auto& b = r.Bytes;
  EXPECT_EQ(b[0], 0xF6); EXPECT_EQ(b[1], 0x04); EXPECT_EQ(b[2], 0); EXPECT_EQ(b[3], 0);  // 1270
  EXPECT_EQ(b[4], 0xFE); EXPECT_EQ(b[7], 0xFF);                                          // -2
  EXPECT_EQ(b[8], 0x04); EXPECT_EQ(b[9], 0x03); EXPECT_EQ(b[10], 0x02); EXPECT_EQ(b[11], 0x01);
  EXPECT_EQ(b[16], 0xE8); EXPECT_EQ(b[17], 0x03);  // 1000 as int16
  EXPECT_EQ(b[18], 1); EXPECT_EQ(b[19], 0); EXPECT_EQ(b[20], 1); EXPECT_EQ(b[21], 1);
  EXPECT_EQ(b[22], 0); EXPECT_EQ(b[23], 1);
  // PriceKey 1400 is 0x0578, stored as 78 05 00 00.
  EXPECT_EQ(b[24], 0x78); EXPECT_EQ(b[25], 0x05); EXPECT_EQ(b[26], 0); EXPECT_EQ(b[27], 0);
  EXPECT_EQ(b[28], 0); EXPECT_EQ(b[29], 1);
  // OriginX 123456 is 0x0001E240. Offset 649 is no multiple of four, so these two int32 values are
  // not aligned within the record.
  EXPECT_EQ(b[649], 0x40); EXPECT_EQ(b[650], 0xE2); EXPECT_EQ(b[651], 0x01); EXPECT_EQ(b[652], 0);
  EXPECT_EQ(b[653], 0x0F); EXPECT_EQ(b[656], 0xFF);
  for (size_t i = 30; i < 649; ++i) ASSERT_EQ(b[i], 0) << i;
  for (size_t i = 657; i < 669; ++i) ASSERT_EQ(b[i], 0) << i;

  TOptions back;
  UnpackOptions(back, r);
  EXPECT_EQ(back, Sample());
}

TEST(OptionsRecord, ZeroRecordUnpacksToAllZero) {
  TOptionsRecord r;
  // Starting from filled options shows that unpacking overwrites old values with zeros.
  TOptions o = Sample();
  UnpackOptions(o, r);
  EXPECT_EQ(o, TOptions{});
}

// A flag byte other than 0 reads as true and is written back as 1, so 255 does not survive a round
// trip. Unit is a number and keeps its 17.
TEST(OptionsRecord, FlagBytesAndUnitRoundTrip) {
  TOptionsRecord r;
  r.Bytes[18] = 2;
  r.Bytes[22] = 255;
  r.Bytes[29] = 7;
  r.Bytes[23] = 17;
  TOptions o;
  UnpackOptions(o, r);
  EXPECT_TRUE(o.Snap);
  EXPECT_TRUE(o.CrossCursors);
  EXPECT_TRUE(o.KdMat);
  EXPECT_FALSE(o.ShowGrid);
  EXPECT_EQ(o.Unit, 17);
  TOptionsRecord again;
  PackOptions(o, again);
  EXPECT_EQ(again.Bytes[18], 1);
  EXPECT_EQ(again.Bytes[22], 1);
  EXPECT_EQ(again.Bytes[29], 1);
  EXPECT_EQ(again.Bytes[23], 17);
}

TEST(OptionsRecord, ReservedBytesAreIgnoredAndWrittenAsZero) {
  TOptionsRecord clean;
  PackOptions(Sample(), clean);
  TOptionsRecord dirty = clean;
  for (size_t i = 30; i < 649; ++i) dirty.Bytes[i] = static_cast<uint8_t>(i);
  for (size_t i = 657; i < 669; ++i) dirty.Bytes[i] = 0xAA;
  TOptions a, b;
  UnpackOptions(a, clean);
  UnpackOptions(b, dirty);
  EXPECT_EQ(a, b);
  TOptionsRecord repacked;
  PackOptions(b, repacked);
  EXPECT_EQ(repacked.Bytes, clean.Bytes);
}

// The two bytes form 0xFFC8, which is 65480 unsigned but -56 as int16; the sign has to survive the
// widening.
TEST(OptionsRecord, MinGridPixelsIsSignExtended) {
  TOptionsRecord r;
  r.Bytes[16] = 0xC8;  // -56
  r.Bytes[17] = 0xFF;
  TOptions o;
  UnpackOptions(o, r);
  EXPECT_EQ(o.MinGridPixels, -56);
}

TEST(OptionsRecord, OriginLivesAtTheEndOfTheRecord) {
  TOptionsRecord r;
  r.Bytes[649] = 0x10;
  r.Bytes[650] = 0x27;  // 10000
  r.Bytes[653] = 0x20;
  r.Bytes[654] = 0x4E;  // 20000
  TOptions o;
  UnpackOptions(o, r);
  EXPECT_EQ(o.GridX, 0);
  EXPECT_EQ(o.GridOffsetY, 0);
  EXPECT_EQ(o.OriginX, 10000);
  EXPECT_EQ(o.OriginY, 20000);
}

TEST(OptionsRecord, BuiltInDefaults) {
  const TOptions d = BuiltInDefaultOptions();
  EXPECT_EQ(d.GridX, 500);
  EXPECT_EQ(d.GridY, 500);
  EXPECT_EQ(d.GridOffsetX, 0);
  EXPECT_EQ(d.OriginY, 0);
  EXPECT_EQ(d.MinGridPixels, 4);
  EXPECT_TRUE(d.Snap);
  EXPECT_FALSE(d.ShowGrid);
  EXPECT_TRUE(d.ShowRefPoints);
  EXPECT_FALSE(d.OutlineMode);
  EXPECT_TRUE(d.CrossCursors);
  EXPECT_EQ(d.Unit, 0);
  EXPECT_EQ(d.PriceKey, 1400);
  EXPECT_TRUE(d.GravurAus);
  EXPECT_FALSE(d.KdMat);
}

// Missing bytes stay 0, and data beyond the record's last byte, index 668, is dropped.
TEST(OptionsRecord, FromBytesCopiesAtMostTheRecordSize) {
  std::string shortData("\x01\x02", 2);
  EXPECT_EQ(TOptionsRecord::FromBytes(shortData).Bytes[1], 2);
  EXPECT_EQ(TOptionsRecord::FromBytes(shortData).Bytes[2], 0);
  std::string longData(700, '\x05');
  EXPECT_EQ(TOptionsRecord::FromBytes(longData).Bytes[668], 5);
}

}  // namespace
