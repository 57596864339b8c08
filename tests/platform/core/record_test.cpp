/*
 * Checks how integers and text are stored in and read from fixed places of a raw byte buffer. The
 * tests compare the stored bytes themselves besides reading them back, so an error made alike by a
 * Put and its Get cannot cancel out. Guard bytes around a field show a write outside it.
 */
#include "platform/core/record.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace record = platform::record;

namespace {

// Integer fields: stored bytes and what each Get makes of them.
TEST(RecordFields, IntegersAreLittleEndianAtTheirAddress) {
  std::array<uint8_t, 12> r;
  // Byte 0 belongs to no field below and must still hold this filler in the comparison.
  r.fill(0xEE);
  record::PutInt8(r.data() + 1, 0x1FE);  // low 8 bits
  record::PutInt16(r.data() + 2, -2);
  record::PutInt32(r.data() + 4, 0x12345678);
  record::PutUInt32(r.data() + 8, 0xFEDCBA98u);
  EXPECT_EQ(r, (std::array<uint8_t, 12>{0xEE, 0xFE, 0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12, 0x98, 0xBA,
                                        0xDC, 0xFE}));

  // One stored byte, two readings: 0xFE is 254 unsigned and 254 - 256 = -2 signed.
  EXPECT_EQ(record::GetUInt8(r.data() + 1), 0xFE);
  EXPECT_EQ(record::GetInt8(r.data() + 1), -2);
  EXPECT_EQ(record::GetInt16(r.data() + 2), -2);
  EXPECT_EQ(record::GetUInt16(r.data() + 2), 0xFFFE);
  EXPECT_EQ(record::GetInt32(r.data() + 4), 0x12345678);
  EXPECT_EQ(record::GetUInt32(r.data() + 8), 0xFEDCBA98u);
  EXPECT_EQ(record::GetInt32(r.data() + 8), static_cast<int32_t>(0xFEDCBA98u));

  // A 16-bit field keeps the low bits of a wider value.
  record::PutInt16(r.data(), 70000);
  // 70000 - 65536 leaves 4464.
  EXPECT_EQ(record::GetUInt16(r.data()), 70000 & 0xFFFF);
}

struct TextCase {
  const char* what;
  std::string text;
  // Built with an explicit length, since a plain literal would end at its first NUL.
  std::string field;  // the stored field of 6 bytes
  std::string read;   // what GetText gives back
};

TEST(RecordFields, TextFieldsEndInNulAndHoldNothingBehindIt) {
  const TextCase cases[] = {
      {"short", "abc", std::string("abc\0\0\0", 6), "abc"},
      {"empty", "", std::string(6, '\0'), ""},
      {"exactly size - 1", "abcde", std::string("abcde\0", 6), "abcde"},
      {"cut to size - 1", "abcdefgh", std::string("abcde\0", 6), "abcde"},
      {"ends at its own NUL", std::string("ab\0cd", 5), std::string("ab\0\0\0\0", 6), "ab"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Written over a field that held something else: nothing of it remains.
    std::vector<uint8_t> r(8, 'x');
    record::PutText(r.data() + 1, 6, c.text);
    // Comparing the raw bytes reveals an old 'x' behind the NUL, which GetText would not show.
    EXPECT_EQ(std::string(r.begin() + 1, r.begin() + 7), c.field);
    EXPECT_EQ(r[0], 'x');
    EXPECT_EQ(r[7], 'x');
    EXPECT_EQ(record::GetText(r.data() + 1, 6), c.read);
  }
}

TEST(RecordFields, TextWithoutNulIsReadToTheEndOfItsFieldOnly) {
  const std::string bytes = "abcdefXYZ";
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  // With no NUL in the field, only the size keeps the read from running on into "XYZ".
  EXPECT_EQ(record::GetText(p, 6), "abcdef");
  EXPECT_EQ(record::GetText(p, 0), "");

  std::array<uint8_t, 2> untouched{'q', 'r'};
  // A field of size 0 has no room even for the NUL, so nothing may be written.
  record::PutText(untouched.data(), 0, "abc");
  EXPECT_EQ(untouched, (std::array<uint8_t, 2>{'q', 'r'}));
}

}  // namespace
