/*
 * Exercises TCodeWrite and TCodeRead, which write and read a document image: an 8-byte header with
 * tag and count, a presence byte with an optional 669-byte options record, then a scrambled
 * stream. Options have to be handled before the stream, because they lie in front of it and
 * scrambling starts behind them. A negative count marks a stream cut into blocks of at most 51200
 * raw bytes, each behind an 8-byte head and compressed only when that makes it shorter. Running
 * out of data or room sets a lasting Failed state, while contradictory or damaged blocks raise
 * TLoadError.
 */
#include "panel/files/CodeStream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <cstring>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "panel/files/OptionsRecord.h"
#include "platform/core/record.h"
#include "platform/core/scramble.h"

namespace record = platform::record;

namespace {

using platform::kScrambleKey101;
using platform::kScrambleKey97;

// Cuts the string to the number of bytes delivered, so a short read shows in its length. n must
// not be negative.
std::string ReadString(TCodeRead& r, int32_t n) {
  std::string s(static_cast<size_t>(n), '\0');
  const int32_t got = r.ReadBytes(reinterpret_cast<uint8_t*>(s.data()), n);
  s.resize(static_cast<size_t>(got));
  return s;
}

TEST(CodeStream, HeaderOptionsAndScrambledStream) {
  // Sized exactly for header, presence byte, options and 200 stream bytes, which is why the
  // writer's final position must equal the size of the image.
  std::vector<uint8_t> image(8 + 1 + 669 + 200, 0xEE);
  TOptionsRecord options;
  for (size_t i = 0; i < options.Bytes.size(); ++i) options.Bytes[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> data(200);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
  {
    TCodeWrite w(image.data(), 3, static_cast<int32_t>(image.size()));
    w.WriteOptions(&options);
    // Writes of 150 and 50 bytes must give the same stream as one of 200. The key positions carry
    // on between calls, so byte 199 uses 199 % 101 = 98 and 199 % 97 = 5.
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
  // Without compression the bytes are in the image as soon as WriteBytes returns, so the reader
  // below can start without a call of Finish.
  w.WriteBytes(reinterpret_cast<const uint8_t*>("abc"), 3);
  EXPECT_EQ(image[8], 0);
  TCodeRead r(image.data(), static_cast<int32_t>(image.size()));
  TOptionsRecord untouched;
  // The fill value shows that an absent record leaves the destination as it was.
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
  // The presence byte is not scrambled, so it can be changed in place.
  withOptions[8] = 7;
  TCodeRead r2(withOptions.data(), static_cast<int32_t>(withOptions.size()));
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
  // Only 4 of the 10 stream bytes are left. A write that does not fit is dropped whole, unlike a
  // read, which delivers the part it has.
  EXPECT_EQ(w.WriteBytes(data, 6), 0);  // does not fit: nothing written, the writer fails
  EXPECT_TRUE(w.Failed());
  EXPECT_EQ(w.WriteBytes(data, 1), 0);  // and writes nothing more
  EXPECT_EQ(w.GetImagePosition(), 8 + 1 + 6);
  for (size_t i = 8 + 1 + 6; i < image.size(); ++i) EXPECT_EQ(image[i], 0xAB);

  uint8_t tiny[4];
  // 4 bytes cannot hold the 8-byte header, so the writer has already failed when the constructor
  // returns.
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
  EXPECT_EQ(ReadString(r, 10), "45");  // what is there, and the stream has failed
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(ReadString(r, 1), "");

  // Options announced but cut off.
  std::vector<uint8_t> cut(8 + 1 + 100);
  // Announces 669 bytes of options with only 100 behind the presence byte.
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
  TCodeRead r4(nullptr, 100);
  EXPECT_TRUE(r4.Failed());
}

TEST(CodeStream, VersionAndCompressedCount) {
  std::vector<uint8_t> image(9, 0);
  // The two digits at the end of the tag are the version: QX26 gives 26.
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
    // INT32_MIN has no positive counterpart in 32 bits and negating it would overflow, so the
    // count becomes INT32_MAX.
    EXPECT_EQ(c.GetHeader().Count, count == -5 ? 5 : INT32_MAX);
  }
}

}  // namespace

namespace {

// Removes the scrambling of everything from `from` on (the stream of an image without
// options starts at 9).
std::vector<uint8_t> Unscrambled(const std::vector<uint8_t>& image, size_t from) {
  // Works on a copy. XOR with the same keys undoes itself, but ScrambleBytes starts them at
  // position 0, so `from` must be exactly where the writer began to scramble.
  std::vector<uint8_t> stream(image.begin() + static_cast<long>(from), image.end());
  platform::ScrambleBytes(stream.data(), stream.size());
  return stream;
}

// The head of a block: how many bytes follow it, then how many they expand to. Equal values mean
// that the bytes are stored as they are.
struct Block {
  int32_t stored;
  int32_t raw;
};

// Steps from head to head over the stored bytes and ends when fewer than 8 bytes remain. The
// stream must already be unscrambled and intact, since the stored lengths are followed as they
// stand.
std::vector<Block> BlockHeads(const std::vector<uint8_t>& stream) {
  std::vector<Block> blocks;
  for (size_t at = 0; at + 8 <= stream.size();) {
    const Block b{record::GetInt32(stream.data() + at), record::GetInt32(stream.data() + at + 4)};
    blocks.push_back(b);
    at += 8 + static_cast<size_t>(b.stored);
  }
  return blocks;
}

// Bytes that compress well (a pattern) or not at all (random).
std::vector<uint8_t> Data(size_t n, bool compressible, uint32_t seed = 1) {
  std::vector<uint8_t> data(n);
  uint32_t x = seed;
  for (size_t i = 0; i < n; ++i) {
    // Unsigned arithmetic wraps, so the overflow is well defined. The random case takes the top
    // byte, because the low bits of such a generator repeat in short cycles.
    x = x * 1664525u + 1013904223u;
    data[i] = compressible ? static_cast<uint8_t>(i % 13) : static_cast<uint8_t>(x >> 24);
  }
  return data;
}

// A compressed image of `data`, written in pieces of `step` bytes.
std::vector<uint8_t> CompressedImage(const std::vector<uint8_t>& data, size_t step) {
  // Room for the worst case, all blocks stored raw: 9 bytes in front, the data, and 8 bytes per
  // head. For 120000 bytes, 120000 / 51200 + 1 gives 3 heads.
  std::vector<uint8_t> image(9 + data.size() + 8 * (data.size() / 51200 + 1));
  TCodeWrite w(image.data(), 1, static_cast<int32_t>(image.size()), true);
  w.WriteOptions(nullptr);
  for (size_t at = 0; at < data.size(); at += step) {
    const size_t n = std::min(step, data.size() - at);
    EXPECT_EQ(w.WriteBytes(data.data() + at, static_cast<int32_t>(n)), static_cast<int32_t>(n));
  }
  // Until this call the writer cannot know that a block with fewer than 51200 bytes is the last
  // one, so the position is the length of the image only afterwards.
  w.Finish();
  EXPECT_FALSE(w.Failed());
  image.resize(static_cast<size_t>(w.GetImagePosition()));
  return image;
}

}  // namespace

TEST(CodeStreamBlocks, FullBlocksThenTheRestEachCompressedOnlyWhenShorter) {
  for (bool compressible : {true, false}) {
    SCOPED_TRACE(compressible);
    const std::vector<uint8_t> data = Data(2 * 51200 + 17600, compressible);
    // 1000 does not divide 51200, so some writes straddle the end of a block and have to be split
    // between two of them.
    const std::vector<uint8_t> image = CompressedImage(data, 1000);
    EXPECT_EQ(record::GetInt32(image.data() + 4), -1);  // the count marks compression
    const std::vector<Block> blocks = BlockHeads(Unscrambled(image, 9));
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].raw, 51200);
    EXPECT_EQ(blocks[1].raw, 51200);
    EXPECT_EQ(blocks[2].raw, 17600);
    for (const Block& b : blocks) {
      if (compressible) {
        EXPECT_LT(b.stored, b.raw);
      } else {
        EXPECT_EQ(b.stored, b.raw);  // zlib's output would not be shorter: stored raw
      }
    }

    // Read back in pieces that cross the block boundaries at odd places.
    TCodeRead r(image.data(), static_cast<int32_t>(image.size()));
    EXPECT_TRUE(r.IsCompressed());
    EXPECT_EQ(r.GetHeader().Count, 1);
    r.ReadOptions(nullptr);
    std::vector<uint8_t> back(data.size());
    size_t at = 0;
    // 51199 stops one byte before the end of the first block, 6 takes that byte and 5 of the
    // second, and 51200 takes the other 51195 and 5 of the third. One more byte leaves 17594 for
    // the read after the loop.
    for (int32_t step : {51199, 6, 51200, 1}) {
      ASSERT_EQ(r.ReadBytes(back.data() + at, step), step);
      at += static_cast<size_t>(step);
    }
    ASSERT_EQ(r.ReadBytes(back.data() + at, static_cast<int32_t>(data.size() - at)),
              static_cast<int32_t>(data.size() - at));
    EXPECT_EQ(back, data);
    EXPECT_FALSE(r.Failed());
    uint8_t more;
    EXPECT_EQ(r.ReadBytes(&more, 1), 0);  // the stream ends with the last block
    EXPECT_TRUE(r.Failed());
  }
}

// Other readers of the format get what zlib's `compress` makes of each block, byte for byte,
// also when one writer packs many blocks one after the other.
TEST(CodeStreamBlocks, PackedBlockHoldsExactlyTheCompressOutputOfItsBytes) {
  // Records of a pattern with varying fields: matches at many distances, as in documents.
  std::vector<uint8_t> data = Data(4 * 51200 + 9000, false);
  for (size_t i = 0; i < data.size(); ++i) {
    // In every 24 bytes the first 18 follow a pattern that changes each 4800 bytes, while the last
    // 6 stay random. The blocks therefore do shrink, as the check of b.stored below needs, yet are
    // not trivial to pack.
    if (i % 24 < 18) data[i] = static_cast<uint8_t>((i % 24) * 7 + (i / 4800) % 5);
  }
  const std::vector<uint8_t> stream = Unscrambled(CompressedImage(data, 700), 9);
  // `at` counts through the stored stream with its heads and `rawAt` through the source data. Both
  // must advance for each block, or a block would be compared with the wrong source bytes.
  size_t at = 0;
  size_t rawAt = 0;
  for (const Block& b : BlockHeads(stream)) {
    SCOPED_TRACE(rawAt);
    ASSERT_LT(b.stored, b.raw);
    std::vector<uint8_t> expected(compressBound(static_cast<uLong>(b.raw)));
    // Goes into compress as the room available and comes back as the size used, hence the resize
    // after the call.
    uLongf length = static_cast<uLongf>(expected.size());
    ASSERT_EQ(compress(expected.data(), &length, data.data() + rawAt, static_cast<uLong>(b.raw)), Z_OK);
    expected.resize(length);
    const std::vector<uint8_t> stored(stream.begin() + static_cast<long>(at + 8),
                                      stream.begin() + static_cast<long>(at + 8 + static_cast<size_t>(b.stored)));
    EXPECT_EQ(stored, expected);
    at += 8 + static_cast<size_t>(b.stored);
    rawAt += static_cast<size_t>(b.raw);
  }
  EXPECT_EQ(rawAt, data.size());
}

TEST(CodeStreamBlocks, ExactlyFullBlockIsWrittenOnce) {
  const std::vector<uint8_t> data = Data(51200, true);
  const std::vector<uint8_t> image = CompressedImage(data, 51200);
  const std::vector<Block> blocks = BlockHeads(Unscrambled(image, 9));
  // Finish must not add an empty block behind one that is just full: a head with 0 raw bytes is
  // refused by the reader.
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].raw, 51200);
}

TEST(CodeStreamBlocks, NoElementsMeansNoCompression) {
  // A count of 0 cannot carry the sign, so the stream is written plain.
  std::vector<uint8_t> image(9 + 3);
  TCodeWrite w(image.data(), 0, static_cast<int32_t>(image.size()), true);
  w.WriteOptions(nullptr);
  w.WriteBytes(reinterpret_cast<const uint8_t*>("abc"), 3);
  w.Finish();
  EXPECT_FALSE(w.Failed());
  EXPECT_EQ(record::GetInt32(image.data() + 4), 0);
  TCodeRead r(image.data(), static_cast<int32_t>(image.size()));
  r.ReadOptions(nullptr);
  EXPECT_EQ(ReadString(r, 3), "abc");
}

TEST(CodeStreamBlocks, CompressedImageDoesNotOverrunASmallBuffer) {
  const std::vector<uint8_t> data = Data(60000, false);
  // The capacity is far below the first random block of 51200 bytes, which does not shrink. The 16
  // bytes behind it must keep their 0xAB.
  std::vector<uint8_t> image(9 + 1000 + 16, 0xAB);
  const int32_t capacity = 9 + 1000;
  {
    // The writer lives in a scope of its own, so the check of the guard bytes also covers what its
    // destructor does.
    TCodeWrite w(image.data(), 1, capacity, true);
    w.WriteOptions(nullptr);
    w.WriteBytes(data.data(), static_cast<int32_t>(data.size()));
    w.Finish();
    EXPECT_TRUE(w.Failed());
  }
  for (size_t i = capacity; i < image.size(); ++i) EXPECT_EQ(image[i], 0xAB);
}

// A stream of one block whose head and stored bytes are given, scrambled as the writer would.
static std::vector<uint8_t> OneBlock(int32_t stored, int32_t raw, const std::vector<uint8_t>& bytes) {
  // The bytes start as zero, so the presence byte at 8 says that no options follow and the block
  // head starts at 9. `stored` need not agree with the size of `bytes`, which lets a caller build
  // false heads.
  std::vector<uint8_t> image(9 + 8);
  std::memcpy(image.data(), "QX31", 4);
  record::PutInt32(image.data() + 4, -1);
  record::PutInt32(image.data() + 9, stored);
  record::PutInt32(image.data() + 13, raw);
  image.insert(image.end(), bytes.begin(), bytes.end());
  // Has to come last: head and stored bytes are scrambled in one run from key position 0.
  platform::ScrambleBytes(image.data() + 9, image.size() - 9);
  return image;
}

TEST(CodeStreamBlocks, DamagedBlockHeadsAreRefusedBeforeAnyAllocation) {
  const std::vector<uint8_t> some(64, 7);
  struct Case {
    const char* what;
    int32_t stored, raw;
  };
  // A head is valid with raw from 1 to 51200 and stored from 1 to raw, and each case breaks at
  // least one of these limits. "stored longer than raw" has all its 64 bytes present, so it is
  // refused for its head and not for a cut stream.
  for (const Case& c : {Case{"no raw bytes", 0, 0}, Case{"raw beyond a block", 51201, 51201},
                        Case{"negative raw", 10, -5}, Case{"nothing stored", 0, 10},
                        Case{"stored longer than raw", 64, 10},
                        Case{"huge", INT32_MAX, INT32_MAX}, Case{"negative stored", INT32_MIN, 10}}) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> image = OneBlock(c.stored, c.raw, some);
    TCodeRead r(image.data(), static_cast<int32_t>(image.size()));
    r.ReadOptions(nullptr);
    uint8_t b;
    // Caught by hand because EXPECT_THROW would not give access to the error's code.
    try {
      // The head is examined when the first byte is asked for. The constructor and ReadOptions
      // stand outside the try, so a throw from them would fail the test.
      r.ReadBytes(&b, 1);
      ADD_FAILURE() << "no error";
    } catch (const TLoadError& e) {
      EXPECT_EQ(e.Code, 10);
    }
  }
}

TEST(CodeStreamBlocks, BlocksThatDoNotExpandToTheirRawSizeAreDamaged) {
  const std::vector<uint8_t> data = Data(100, true);
  std::vector<uint8_t> packed(compressBound(100));
  uLongf length = packed.size();
  ASSERT_EQ(compress(packed.data(), &length, data.data(), 100), Z_OK);
  packed.resize(length);
  std::vector<uint8_t> garbage = packed;
  // Changes bits in the middle, behind the short zlib header, so the damage has to be noticed
  // while expanding or by the checksum at the end.
  garbage[garbage.size() / 2] ^= 0x55;
  struct Case {
    const char* what;
    int32_t raw;
    std::vector<uint8_t> bytes;
  };
  // The packed bytes expand to exactly 100, so heads that announce 200 or 50 must be refused just
  // like damaged bytes.
  for (const Case& c : {Case{"expands to fewer bytes", 200, packed},
                        Case{"expands to more bytes", 50, packed}, Case{"not zlib", 100, garbage}}) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> image = OneBlock(static_cast<int32_t>(c.bytes.size()), c.raw, c.bytes);
    TCodeRead r(image.data(), static_cast<int32_t>(image.size()));
    r.ReadOptions(nullptr);
    uint8_t b;
    EXPECT_THROW(r.ReadBytes(&b, 1), TLoadError);
  }
  // The good block reads.
  const std::vector<uint8_t> image = OneBlock(static_cast<int32_t>(packed.size()), 100, packed);
  TCodeRead r(image.data(), static_cast<int32_t>(image.size()));
  r.ReadOptions(nullptr);
  std::vector<uint8_t> back(100);
  EXPECT_EQ(r.ReadBytes(back.data(), 100), 100);
  EXPECT_EQ(back, data);
}

TEST(CodeStreamBlocks, StreamCutInsideABlockFailsWithoutReadingFurther) {
  const std::vector<uint8_t> data = Data(70000, false);
  const std::vector<uint8_t> image = CompressedImage(data, 70000);
  // Random data is stored raw, so the first block takes 8 + 51200 bytes behind the front 9. The
  // cuts fall in the first head, in the first block's bytes, 3 bytes into the second head, and one
  // byte before the end.
  for (size_t cut : {size_t{9 + 4}, size_t{9 + 8 + 100}, size_t{9 + 8 + 51200 + 3}, image.size() - 1}) {
    SCOPED_TRACE(cut);
    TCodeRead r(image.data(), static_cast<int32_t>(cut));
    r.ReadOptions(nullptr);
    std::vector<uint8_t> back(data.size());
    // A cut stream gives a short count and a failed reader, whereas a head or block that
    // contradicts itself throws.
    EXPECT_LT(r.ReadBytes(back.data(), static_cast<int32_t>(back.size())),
              static_cast<int32_t>(back.size()));
    EXPECT_TRUE(r.Failed());
    EXPECT_LE(r.GetImagePosition(), static_cast<int64_t>(cut));
  }
}

TEST(CodeStreamBlocks, ReadBytesIntoGrowsOnlyWithTheData) {
  std::vector<uint8_t> image(9 + 10);
  TCodeWrite w(image.data(), 1, static_cast<int32_t>(image.size()));
  w.WriteOptions(nullptr);
  w.WriteBytes(reinterpret_cast<const uint8_t*>("0123456789"), 10);
  TCodeRead r(image.data(), static_cast<int32_t>(image.size()));
  r.ReadOptions(nullptr);
  // ReadBytesInto appends, and the x in front shows that earlier content is kept.
  std::string out = "x";
  EXPECT_TRUE(r.ReadBytesInto(out, 4));
  EXPECT_EQ(out, "x0123");
  // A length the data cannot hold: what is there, then a failed stream, no huge string.
  EXPECT_FALSE(r.ReadBytesInto(out, int64_t{1} << 40));
  EXPECT_EQ(out, "x0123456789");
  EXPECT_TRUE(r.Failed());
  // A fresh reader, because the first one has failed and would return false for that reason alone.
  TCodeRead again(image.data(), static_cast<int32_t>(image.size()));
  again.ReadOptions(nullptr);
  std::string none;
  EXPECT_FALSE(again.ReadBytesInto(none, -1));
}

TEST(CodeStreamWriter, ScramblingDoesNotChangeTheCallersBytes) {
  std::ostringstream out;
  const std::vector<uint8_t> data = Data(700, false);
  // The caller's buffer is const to the writer, so scrambling needs a buffer of its own; the copy
  // would reveal a change made in place.
  const std::vector<uint8_t> copy = data;
  {
    // This constructor writes to an ostream and takes no capacity, so the only limit is an error
    // of the stream itself.
    TCodeWrite w(out, 1, false);
    w.WriteOptions(nullptr);
    EXPECT_EQ(w.WriteBytes(data.data(), 700), 700);  // longer than the scratch buffer
    w.Finish();
    EXPECT_FALSE(w.Failed());
  }
  EXPECT_EQ(data, copy);
  const std::string file = out.str();
  const std::vector<uint8_t> bytes(file.begin(), file.end());
  ASSERT_EQ(bytes.size(), 9u + 700u);
  EXPECT_EQ(Unscrambled(bytes, 9), data);
}

TEST(CodeStreamWriter, AFailingFileStopsTheWriter) {
  // A stream that takes 20 bytes and then reports errors.
  struct Limited : std::streambuf {
    int left = 20;
    // No put area is set, so each character arrives here on its own. Once `left` is used up, eof
    // tells the ostream that the write has failed.
    int overflow(int c) override { return left-- > 0 ? c : traits_type::eof(); }
  } buffer;
  std::ostream out(&buffer);
  TCodeWrite w(out, 1, false);
  w.WriteOptions(nullptr);
  const std::vector<uint8_t> data = Data(100, true);
  // Header and presence byte take 9 of the 20 bytes, so at most 11 data bytes can get through. The
  // result is still 0, since a write that breaks off reports nothing as written.
  EXPECT_EQ(w.WriteBytes(data.data(), 100), 0);
  EXPECT_TRUE(w.Failed());
  EXPECT_EQ(w.WriteBytes(data.data(), 1), 0);
}
