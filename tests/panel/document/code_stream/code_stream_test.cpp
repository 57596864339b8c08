/*
 * Builds code images in byte vectors with TCodeWrite and reads them back with TCodeRead, comparing
 * raw bytes as well as decoded results. An image starts with an 8-byte header (tag with version,
 * then count) and a byte telling whether a 669-byte options record follows; the record stays
 * plain, while the stream after it is XORed with two key tables. The options step therefore comes
 * before stream data on both sides. Failure is sticky: once a call runs out of room or data, later
 * calls transfer nothing.
 */
#include "panel/document/CodeStream.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "panel/document/OptionsRecord.h"
#include "panel/elements/Element.h"
#include "panel/elements/RecordBytes.h"
#include "platform/core/scramble.h"

namespace {

using platform::kScrambleKey101;
using platform::kScrambleKey97;

// An element whose body is its text; its edit snapshot is the text reversed.
class TextElement : public TElement {
 public:
  explicit TextElement(std::string text) : TElement(etHole, nullptr), Text(std::move(text)) {}
  void Save(TCodeWrite* w) override {
    w->WriteBytes(reinterpret_cast<const uint8_t*>(Text.data()), static_cast<int32_t>(Text.size()));
  }
  void SaveState(TCodeWrite* w) override {
    const std::string r(Text.rbegin(), Text.rend());
    w->WriteBytes(reinterpret_cast<const uint8_t*>(r.data()), static_cast<int32_t>(r.size()));
  }
  int GetSaveSize() override { return static_cast<int>(Text.size()); }
  // For "xyz" this gives 1003 although SaveState writes 3 bytes, so the size in a record head
  // reveals which size method the writer asked.
  int GetStateSize() override { return static_cast<int>(Text.size()) + 1000; }  // told apart
  std::string Text;
};

// The string is cut to the count that ReadBytes returned, so a short read shows up as a shorter
// string instead of trailing zeros.
std::string ReadString(TCodeRead& r, int32_t n) {
  std::string s(static_cast<size_t>(n), '\0');
  const int32_t got = r.ReadBytes(reinterpret_cast<uint8_t*>(s.data()), n);
  s.resize(static_cast<size_t>(got));
  return s;
}

TEST(CodeStream, HeaderOptionsAndScrambledStream) {
  // The size is exact, 878 bytes, so the last write must end right at the capacity without
  // failing.
  std::vector<uint8_t> image(8 + 1 + 669 + 200, 0xEE);
  TOptionsRecord options;
  for (size_t i = 0; i < options.Bytes.size(); ++i) options.Bytes[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> data(200);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
  {
    TCodeWrite w(image.data(), 3, static_cast<int32_t>(image.size()));
    w.WriteOptions(&options);
    // The second write starts at stream position 150, that is at 49 in the 101-byte table and 53
    // in the 97-byte one; restarting the keys per call would break byte 199 below.
    EXPECT_EQ(w.WriteBytes(data.data(), 150), 150);
    EXPECT_EQ(w.WriteBytes(data.data() + 150, 50), 50);
    EXPECT_FALSE(w.Failed());
    EXPECT_EQ(w.GetImagePosition(), static_cast<int32_t>(image.size()));
  }
  EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "QX31");
  EXPECT_EQ(record::GetInt32(image.data() + 4), 3);
  EXPECT_EQ(image[8], 1);
  EXPECT_EQ(std::memcmp(image.data() + 9, options.Bytes.data(), 669), 0);  // plain
  // Scrambling starts right after the options block, both tables at position 0; the 102nd
  // byte uses position 0 of the 101-byte table and 4 of the 97-byte table.
  const uint8_t* stream = image.data() + 9 + 669;
  EXPECT_EQ(stream[0], data[0] ^ kScrambleKey101[0] ^ kScrambleKey97[0]);
  EXPECT_EQ(stream[101], data[101] ^ kScrambleKey101[0] ^ kScrambleKey97[4]);
  EXPECT_EQ(stream[199], data[199] ^ kScrambleKey101[199 % 101] ^ kScrambleKey97[199 % 97]);

  TCodeRead r(image.data(), static_cast<int32_t>(image.size()));
  EXPECT_EQ(r.Version, 31);
  EXPECT_EQ(r.GetHeader().Count, 3);
  EXPECT_FALSE(r.IsCompressed());
  TOptionsRecord back;
  r.ReadOptions(&back);
  EXPECT_EQ(back.Bytes, options.Bytes);
  // The split at 77 differs from the writer's at 150, so matching data shows that call boundaries
  // leave no trace in the stream.
  std::vector<uint8_t> out(200);
  EXPECT_EQ(r.ReadBytes(out.data(), 77), 77);  // split reads keep the key positions
  EXPECT_EQ(r.ReadBytes(out.data() + 77, 123), 123);
  EXPECT_EQ(out, data);
  EXPECT_FALSE(r.Failed());
}

TEST(CodeStream, OptionsAbsentOrSkipped) {
  std::vector<uint8_t> image(8 + 1 + 3);
  TCodeWrite w(image.data(), 0, static_cast<int32_t>(image.size()));
  w.WriteOptions(nullptr);
  w.WriteBytes(reinterpret_cast<const uint8_t*>("abc"), 3);
  EXPECT_EQ(image[8], 0);
  TCodeRead r(image.data(), static_cast<int32_t>(image.size()));
  TOptionsRecord untouched;
  // A fill other than zero makes a write to the record visible when no options are present.
  untouched.Bytes.fill(5);
  r.ReadOptions(&untouched);
  EXPECT_EQ(untouched.Bytes[0], 5);
  EXPECT_EQ(ReadString(r, 3), "abc");

  // Any presence byte but 0 means present; with no destination the record is read and dropped.
  std::vector<uint8_t> withOptions(8 + 1 + 669 + 2);
  TCodeWrite w2(withOptions.data(), 0, static_cast<int32_t>(withOptions.size()));
  TOptionsRecord options;
  w2.WriteOptions(&options);
  w2.WriteBytes(reinterpret_cast<const uint8_t*>("ok"), 2);
  // The presence byte is not scrambled, so it can be patched in the finished image.
  withOptions[8] = 7;
  TCodeRead r2(withOptions.data(), static_cast<int32_t>(withOptions.size()));
  // The 669 bytes must be consumed even without a destination, or "ok" would be looked for inside
  // the record.
  r2.ReadOptions(nullptr);
  EXPECT_EQ(ReadString(r2, 2), "ok");
}

TEST(CodeStream, WriterStopsAtTheEndOfTheBuffer) {
  std::vector<uint8_t> image(8 + 1 + 10 + 4, 0xAB);  // 4 guard bytes beyond the capacity
  const int32_t capacity = 8 + 1 + 10;
  TCodeWrite w(image.data(), 1, capacity);
  w.WriteOptions(nullptr);
  const uint8_t data[16] = {};
  EXPECT_EQ(w.WriteBytes(data, 6), 6);
  EXPECT_EQ(w.WriteBytes(data, 6), 0);  // does not fit: nothing written, the writer fails
  EXPECT_TRUE(w.Failed());
  // One byte would fit in the 4 that are left; it is refused because the writer has already
  // failed.
  EXPECT_EQ(w.WriteBytes(data, 1), 0);  // and writes nothing more
  EXPECT_EQ(w.GetImagePosition(), 8 + 1 + 6);
  for (size_t i = 8 + 1 + 6; i < image.size(); ++i) EXPECT_EQ(image[i], 0xAB);

  // Four bytes cannot hold the 8-byte header, so the constructor itself reports the failure.
  uint8_t tiny[4];
  TCodeWrite none(tiny, 0, sizeof tiny);
  EXPECT_TRUE(none.Failed());
  std::vector<uint8_t> noOptions(8 + 100);
  TCodeWrite w3(noOptions.data(), 0, 8 + 100);
  TOptionsRecord options;
  w3.WriteOptions(&options);  // 670 bytes do not fit
  EXPECT_TRUE(w3.Failed());
}

TEST(CodeStream, ReaderStopsAtTheEndOfTheImage) {
  std::vector<uint8_t> image(8 + 1 + 5);
  TCodeWrite w(image.data(), 1, static_cast<int32_t>(image.size()));
  w.WriteOptions(nullptr);
  w.WriteBytes(reinterpret_cast<const uint8_t*>("12345"), 5);

  TCodeRead r(image.data(), static_cast<int32_t>(image.size()));
  r.ReadOptions(nullptr);
  EXPECT_EQ(ReadString(r, 3), "123");
  EXPECT_FALSE(r.Failed());
  // Unlike the writer, which refuses a block that does not fit as a whole, the reader hands over
  // the 2 bytes that remain.
  EXPECT_EQ(ReadString(r, 10), "45");  // what is there, and the stream has failed
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(ReadString(r, 1), "");

  // Options announced but cut off.
  std::vector<uint8_t> cut(8 + 1 + 100);
  cut[8] = 1;
  TCodeRead r2(cut.data(), static_cast<int32_t>(cut.size()));
  TOptionsRecord options;
  r2.ReadOptions(&options);
  EXPECT_TRUE(r2.Failed());
  EXPECT_EQ(ReadString(r2, 1), "");

  // Shorter than the header, or no image at all.
  TCodeRead r3(image.data(), 7);
  EXPECT_TRUE(r3.Failed());
  r3.ReadOptions(nullptr);
  EXPECT_EQ(ReadString(r3, 1), "");
  // A null image fails whatever length is claimed for it.
  TCodeRead r4(nullptr, 100);
  EXPECT_TRUE(r4.Failed());
}

TEST(CodeStream, VersionAndCompressedCount) {
  std::vector<uint8_t> image(9, 0);
  std::memcpy(image.data(), "QX26", 4);
  record::PutInt32(image.data() + 4, 5);
  TCodeRead r(image.data(), 9);
  EXPECT_EQ(r.Version, 26);
  EXPECT_EQ(r.GetHeader().Count, 5);

  // A negative count marks a block-compressed stream and is made positive, also the
  // smallest int.
  for (int32_t count : {-5, INT32_MIN}) {
    record::PutInt32(image.data() + 4, count);
    TCodeRead c(image.data(), 9);
    EXPECT_TRUE(c.IsCompressed());
    EXPECT_FALSE(c.Failed());
    // Negating INT32_MIN would overflow, so the count becomes the largest int instead.
    EXPECT_EQ(c.GetHeader().Count, count == -5 ? 5 : INT32_MAX);
  }
}

TEST(CodeStream, ElementRecordsAndSnapshots) {
  TextElement a("first body");
  TextElement b("xyz");
  // Each element record has a 6-byte head, a 16-bit type and a 32-bit size, before its body of 10
  // or 3 bytes.
  std::vector<uint8_t> image(8 + 1 + 6 + 10 + 6 + 3);
  TCodeWrite w(image.data(), 2, static_cast<int32_t>(image.size()));
  w.WriteOptions(nullptr);
  w.WriteElement(&a);
  w.WriteElementState(&b);
  EXPECT_FALSE(w.Failed());

  TCodeRead r(image.data(), static_cast<int32_t>(image.size()));
  r.ReadOptions(nullptr);
  uint8_t head[6];
  ASSERT_EQ(r.ReadBytes(head, 6), 6);
  EXPECT_EQ(record::GetInt16(head), etHole);
  EXPECT_EQ(record::GetInt32(head + 2), 10);
  EXPECT_EQ(ReadString(r, 10), "first body");
  ASSERT_EQ(r.ReadBytes(head, 6), 6);
  EXPECT_EQ(record::GetInt32(head + 2), 1003);  // the state size
  EXPECT_EQ(ReadString(r, 3), "zyx");

  // A record that does not fit leaves the writer failed, without the body.
  std::vector<uint8_t> small(8 + 1 + 6 + 5);
  TCodeWrite ws(small.data(), 1, static_cast<int32_t>(small.size()));
  ws.WriteOptions(nullptr);
  ws.WriteElement(&a);
  EXPECT_TRUE(ws.Failed());
  // The head fits and counts in the position; the 10-byte body meets 5 free bytes and is refused
  // whole.
  EXPECT_EQ(ws.GetImagePosition(), 8 + 1 + 6);
}

}  // namespace
