/*
 * Checks text conversion between UTF-8 and the code pages 1252, 850 and 949 in both directions.
 * The two single-byte pages are compared with iconv and sent back again, byte by byte, while the
 * double-byte page is checked with chosen strings. What a page cannot hold leaves FromUtf8 as a
 * question mark, and Unrepresentable tells which characters those are.
 */
#include "platform/core/codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

using platform::CodePage;
using platform::FromUtf8;
using platform::ToUtf8;

namespace {

// The C library's converter as an independent reference for the single-byte tables.
std::string Reference(unsigned char byte, const char* from) {
  iconv_t cd = iconv_open("UTF-8", from);
  char in = static_cast<char>(byte);
  char* src = &in;
  // iconv advances src and dst as it works, so dst - out is the length of the UTF-8 sequence.
  size_t srcLeft = 1;
  char out[8];
  char* dst = out;
  size_t dstLeft = sizeof out;
  size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return {};
  return std::string(out, static_cast<size_t>(dst - out));
}

}  // namespace

TEST(CodePage, SingleByteTablesAgreeWithReferenceAndRoundTrip) {
  struct Case {
    CodePage cp;
    const char* iconvName;
  } cases[] = {{CodePage::Cp1252, "CP1252"}, {CodePage::Cp850, "IBM850"}};
  for (const auto& c : cases) {
    // The counter is an int because an unsigned char would wrap after 0xFF and the loop would not
    // end.
    for (int b = 0x20; b <= 0xFF; ++b) {
      std::string byte(1, static_cast<char>(b));
      std::string utf8 = ToUtf8(byte, c.cp);
      std::string ref = Reference(static_cast<unsigned char>(b), c.iconvName);
      // An empty reference means iconv has no character for the byte; such a byte must still
      // survive the round trip below.
      if (!ref.empty()) {
        EXPECT_EQ(utf8, ref) << "cp " << static_cast<int>(c.cp) << " byte " << b;
      }
      EXPECT_EQ(FromUtf8(utf8, c.cp), byte) << "cp " << static_cast<int>(c.cp) << " byte " << b;
    }
  }
}

TEST(CodePage, KnownCharacters) {
  EXPECT_EQ(ToUtf8("\x80", CodePage::Cp1252), "€");
  // The literal is split before the e because a hex escape swallows each hex digit that follows
  // it.
  EXPECT_EQ(ToUtf8("Gr\xF6\xDF" "e", CodePage::Cp1252), "Größe");
  EXPECT_EQ(ToUtf8("\x81", CodePage::Cp850), "ü");
  EXPECT_EQ(FromUtf8("Größe", CodePage::Cp850), "Gr\x94\xE1" "e");
  EXPECT_EQ(FromUtf8("ø 10 mm", CodePage::Cp1252), "\xF8 10 mm");
  // 850 has no euro sign: its 0xD5 is the dotless i.
  EXPECT_EQ(FromUtf8("5 € Grüße", CodePage::Cp850), "5 ? Gr\x81\xE1" "e");
  EXPECT_EQ(ToUtf8("\xD5", CodePage::Cp850), "ı");
}

TEST(CodePage, UnrepresentableBecomesQuestionMark) {
  EXPECT_EQ(FromUtf8("a€b", CodePage::Cp850), "a?b");
  EXPECT_EQ(FromUtf8("日本", CodePage::Cp1252), "??");
  EXPECT_EQ(FromUtf8("x\xFFy", CodePage::Cp1252), "x?y");  // malformed UTF-8
  EXPECT_EQ(FromUtf8("Ω", CodePage::Cp949), "\xA5\xD8");   // Greek is in 949
  EXPECT_EQ(FromUtf8("€", CodePage::Cp949), "\xA2\xE6");
  EXPECT_EQ(FromUtf8("\xE2\x82", CodePage::Cp949), "??");  // cut sequence
}

TEST(CodePage, UnrepresentableNamesWhatBecomesQuestionMarksOnce) {
  using platform::Unrepresentable;
  EXPECT_EQ(Unrepresentable("Größe 5 °C", CodePage::Cp850), U"");
  // The euro sign occurs twice but is listed once, and a real question mark in the text is not
  // reported.
  EXPECT_EQ(Unrepresentable("a€b€?한", CodePage::Cp850), U"€한");
  EXPECT_EQ(Unrepresentable("x\xFFy", CodePage::Cp850), U"\uFFFD");
  EXPECT_EQ(Unrepresentable("한€Ωä", CodePage::Cp949), U"ä");  // umlauts are not in 949
  EXPECT_EQ(Unrepresentable("Ω\u0E01", CodePage::Cp949), U"\u0E01");  // Thai is not in 949
}

TEST(CodePage, Cp949DoubleBytes) {
  const std::string hangul = "한국어";
  std::string bytes = FromUtf8(hangul, CodePage::Cp949);
  // Each syllable takes two bytes, so three characters give six.
  EXPECT_EQ(bytes, "\xC7\xD1\xB1\xB9\xBE\xEE");
  EXPECT_EQ(ToUtf8(bytes, CodePage::Cp949), hangul);
  EXPECT_EQ(ToUtf8("A\xC7\xD1z", CodePage::Cp949), "A한z");
  // A lead byte at the very end has no partner.
  EXPECT_EQ(ToUtf8("A\xC7", CodePage::Cp949), "A?");
}
