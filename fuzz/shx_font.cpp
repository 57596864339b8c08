// SHX shape files, normal and big fonts: a font loads (perhaps without its broken entries)
// or is refused with no entries; every entry lies inside the file, and the font draws any
// text and every shape it has in bounded work.
#include "fuzz/support/fuzz_target.h"
#include "platform/core/codepage.h"
#include "tests/panel/shxfont/shx_fixture.h"

std::vector<std::string> qxfuzz::Seeds() {
  using shxtest::Make;
  // The shipped fonts (made by our font compiler) and a big font of double-byte codes.
  return {Shipped("Font/hsans.shx"), Shipped("Font/hscript.shx"),
          shxtest::BigFile({shxtest::Header(21, "Gross"), Make(0x8140, {2, 0x20, 1, 0x14, 0x10, 0}),
                            Make(0x41, {1, 10, 2, 0x12, 12, 4, 0, 64, 7, 0, 0x81, 0x40, 0}),
                            Make(0x20, {2, 0x80, 0})})};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  static const std::string probe = platform::FromUtf8(
      "Frontplatte ÄÖÜäöüß µ° ±Ø 0123456789 \\65\\\\ \\1234", platform::CodePage::Cp850);
  const std::string bytes(Text(data, size));
  const auto font = shxtest::Font(bytes);
  const TShxFontFile& file = *font->FontFile;
  if (file.State() == TShxLoadState::Refused) QX_FUZZ_CHECK(file.EntryCount() == 0, "a refused font has no entries");
  for (const TShxEntry& e : file.Entries()) {
    QX_FUZZ_CHECK(e.Length >= 0 && static_cast<size_t>(e.Offset) + (e.Data - e.Bytes) + e.Length <= size,
                  "an entry lies inside the file");
    QX_FUZZ_CHECK(file.FindShape(e.Number) != nullptr, "an entry is found by its number");
  }

  shxtest::MeasureAndDrawShapes(font.get(), probe, 64);
  return 0;
}
