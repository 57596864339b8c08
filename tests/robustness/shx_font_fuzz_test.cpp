// Damaged SHX fonts: every font loads (perhaps with entries left out) or is refused, and
// whatever loaded draws any text without fault and in bounded time.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "panel/shxfont/ShxFont.h"
#include "platform/core/codepage.h"
#include "tests/panel/shxfont/shx_fixture.h"
#include "tests/robustness/mutate.h"

namespace {

constexpr int kDamagedFiles = 1500;
constexpr int kRandomShapes = 1500;

const std::string& ProbeText() {
  static const std::string text =
      platform::FromUtf8("Frontplatte ÄÖÜäöüß µ° ±Ø 0123456789 \\65\\\\ \\1234", platform::CodePage::Cp850);
  return text;
}

// Loads the bytes and draws the probe text and, with `everyShape`, every shape the file has.
void LoadAndDraw(const std::string& bytes, bool everyShape = true) {
  const auto font = shxtest::Font(bytes);
  const TShxFontFile& file = *font->FontFile;
  if (file.State() == TShxLoadState::Refused) {
    EXPECT_EQ(file.EntryCount(), 0);
  }
  for (const TShxEntry& e : file.Entries()) {
    ASSERT_GE(e.Length, 0);
    ASSERT_LE(static_cast<std::size_t>(e.Offset) + (e.Data - e.Bytes) + e.Length, bytes.size());
  }
  shxtest::MeasureAndDrawShapes(font.get(), ProbeText(), everyShape ? SIZE_MAX : 0);
}

std::string ShippedSans() { return qxfuzz::Shipped("Font/hsans.shx"); }

std::string BigSeed() {
  using shxtest::Make;
  return shxtest::BigFile({shxtest::Header(21, "Gross"), Make(0x8140, {2, 0x20, 1, 0x14, 0x10, 0}),
                           Make(0x41, {1, 10, 2, 0x12, 12, 4, 0, 64, 7, 0, 0x81, 0x40, 0}),
                           Make(0x20, {2, 0x80, 0})});
}

}  // namespace

TEST(ShxFontFuzz, EveryTruncationLoadsOrIsRefused) {
  for (const std::string& seed : {ShippedSans(), BigSeed()}) {
    ASSERT_GT(seed.size(), 100u);
    for (std::size_t n = 0; n <= seed.size(); ++n) {
      SCOPED_TRACE(n);
      LoadAndDraw(seed.substr(0, n));
    }
  }
}

TEST(ShxFontFuzz, DamagedFilesLoadOrAreRefused) {
  const std::string seeds[] = {ShippedSans(), qxfuzz::Shipped("Font/hscript.shx"), BigSeed()};
  for (int i = 0; i < qxfuzz::Cases(kDamagedFiles); ++i) {
    SCOPED_TRACE(i);
    std::mt19937 rng(4100u + static_cast<uint32_t>(i));
    LoadAndDraw(i % 10 == 0 ? qxfuzz::RandomBytes(rng, 512) : qxfuzz::Mutate(seeds[i % 3], rng));
  }
}

TEST(ShxFontFuzz, RandomShapeCodesDrawWithoutFault) {
  for (int i = 0; i < qxfuzz::Cases(kRandomShapes); ++i) {
    SCOPED_TRACE(i);
    std::mt19937 rng(7700u + static_cast<uint32_t>(i));
    // Shape 65 (drawn by the probe text) of random codes; now and then it calls itself and
    // shape 66, also random, so subshapes nest to the limit and fan out to the work bound.
    std::string a = qxfuzz::RandomBytes(rng, 256);
    std::string b = qxfuzz::RandomBytes(rng, 64);
    for (int k = i % 16 == 0 ? 3 : 0; k > 0; --k) {
      const std::size_t at = rng() % (a.size() + 1);
      a.insert(at, rng() % 2 ? std::string("\x07\x41", 2) : std::string("\x07\x00\x00\x42", 4));
    }
    const std::string bytes =
        i % 2 ? shxtest::NormalFile({shxtest::Header(21), {65, std::string(1, '\0') + a},
                                     {66, std::string(1, '\0') + b}})
              : shxtest::BigFile({shxtest::Header(21), {65, std::string(1, '\0') + a},
                                  {66, std::string(1, '\0') + b}});
    LoadAndDraw(bytes, false);
  }
}
