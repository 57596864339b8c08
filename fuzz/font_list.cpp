// The font list's settings (Schrift.ini) over the shipped fonts: every font is listed once
// with its file, found by its name, and a default is chosen.
#include "fuzz/support/config_folder.h"
#include "panel/shxfont/FontInfos.h"

std::vector<std::string> qxfuzz::Seeds() {
  return {Shipped("Schrift.ini"), "[Hershey Schreibschrift]\nDefault=1\nAutoFraesB=-2147483648\nAutoFraesA=$7FFFFFFF\n"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  PutConfigFile("Schrift.ini", Text(data, size));
  GlobalOptions.FontPath = ShippedDir() / "Font";
  const TFontInfos fonts;
  QX_FUZZ_CHECK(fonts.Count() == 2, "every shipped font listed");
  QX_FUZZ_CHECK(fonts.GetDefaultFont() != nullptr, "a default font");
  for (int k = 0; k < fonts.Count(); ++k) {
    const TFontInfo* font = fonts.Get(k);
    QX_FUZZ_CHECK(font && font->FontFile && font->FontFile->EntryCount() > 0, "a font with its file");
    QX_FUZZ_CHECK(fonts.FindFont(font->InternalName) == font, "found by its name");
  }
  QX_FUZZ_CHECK(fonts.Get(fonts.Count()) == nullptr && fonts.Get(-1) == nullptr, "nothing outside");
  return 0;
}
