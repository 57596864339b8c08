/*
 * Feeds the shape file reader with files built in memory and checks which shapes can be found
 * afterwards. The fixture supplies well-formed normal and big fonts, and single bytes are then
 * changed or cut off to damage them. The load state tells three failures apart: the file could not
 * be opened, its contents were refused as a whole, or some shapes were lost while the rest stay
 * usable. Lookups answer null for a shape that is absent or lost, whatever the state.
 */
#include "panel/shxfont/ShxFontFile.h"

#include <gtest/gtest.h>

#include <string>

#include "panel/files/PanelServices.h"
#include "tests/panel/shxfont/shx_fixture.h"
#include "tests/support/temp_dir.h"

using shxtest::BigFile;
using shxtest::Header;
using shxtest::Make;
using shxtest::NormalFile;

namespace {

std::string Codes(const TShxEntry& e) {
  // The length is passed explicitly because shape codes contain zero bytes, which would end a C
  // string early.
  return std::string(reinterpret_cast<const char*>(e.Data), static_cast<std::size_t>(e.Length));
}

}  // namespace

TEST(ShxFontFile, ReadsANormalShapeFile) {
  const std::string bytes =
      NormalFile({Header(21, "Probe"), Make(65, {1, 0x14, 0}, "A"), Make(66, {0x10, 0}),
                  Make(65, {0x20, 0}, "second A")});
  const TShxFontFile file("probe.shx", bytes);
  EXPECT_EQ(file.State(), TShxLoadState::Loaded);
  EXPECT_FALSE(file.BigFont);
  EXPECT_EQ(file.EntryCount(), 4);
  EXPECT_EQ(file.GetFontName(), "Probe");
  EXPECT_EQ(file.FileName(), "probe.shx");

  // Shape 65 begins at byte 56: 30 bytes of header, four index entries of 4 bytes, then the 10
  // bytes of shape 0. Bytes points at its name, and Data points past the name's NUL at the first
  // code.
  const TShxEntry* a = file.FindShape(65);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Length, 3);  // byte count less "A" and its NUL
  EXPECT_EQ(Codes(*a), std::string("\x01\x14\x00", 3));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a->Bytes)), "A");
  // The first of two entries with one number wins; the bytes follow the index in order.
  EXPECT_EQ(a->Offset, 30 + 4 * 4 + static_cast<int>(Header(21, "Probe").bytes.size()));
  EXPECT_EQ(Codes(*file.FindShape(66)), std::string("\x10\x00", 2));
  EXPECT_EQ(file.FindShape(0)->Data[0], 21);
  EXPECT_EQ(file.FindShape(67), nullptr);
  EXPECT_EQ(file.FindShape(-1), nullptr);
  // Cut to 16 bits this number would be 65, so the lookup has to compare the full value.
  EXPECT_EQ(file.FindShape(65 + 65536), nullptr);
}

TEST(ShxFontFile, ReadsABigFontThroughItsOffsets) {
  const std::string bytes =
      BigFile({Header(10, "Gross"), Make(0x8140, {0x14, 0}), Make(0x41, {0x10, 0x10, 0})});
  const TShxFontFile file("big.shx", bytes);
  EXPECT_EQ(file.State(), TShxLoadState::Loaded);
  EXPECT_TRUE(file.BigFont);
  EXPECT_EQ(file.GetFontName(), "Gross");
  // 0x8140 has the top bit of its 16-bit field set. Numbers must be read as unsigned, or this
  // shape would be stored under a negative one.
  ASSERT_NE(file.FindShape(0x8140), nullptr);
  EXPECT_EQ(Codes(*file.FindShape(0x8140)), std::string("\x14\x00", 2));
  EXPECT_EQ(Codes(*file.FindShape(0x41)), std::string("\x10\x10\x00", 3));
  // The fixture stores the bytes in reverse order: the offsets, not the index order, count.
  EXPECT_GT(file.FindShape(0)->Offset, file.FindShape(0x41)->Offset);
}

TEST(ShxFontFile, NameFallsBackToTheFileName) {
  // No shape 0, and a shape 0 with an empty name.
  EXPECT_EQ(TShxFontFile("x.shx", NormalFile({Make(65, {0})})).GetFontName(), "x.shx");
  EXPECT_EQ(TShxFontFile("y.shx", NormalFile({Header(9, "")})).GetFontName(), "y.shx");
}

TEST(ShxFontFile, AnEntryOfZeroBytesIsMissing) {
  // Shape 66 has a byte count of 0, so it lacks even the NUL of an empty name. That counts as an
  // absent shape, not as damage, and shape 65 after it is still read from the right place.
  const std::string bytes = NormalFile({Header(9), {66, ""}, Make(65, {0x10, 0})});
  const TShxFontFile file("z.shx", bytes);
  EXPECT_EQ(file.State(), TShxLoadState::Loaded);
  EXPECT_EQ(file.FindShape(66), nullptr);
  ASSERT_NE(file.FindShape(65), nullptr);
  EXPECT_EQ(Codes(*file.FindShape(65)), std::string("\x10\x00", 2));
}

TEST(ShxFontFile, LoadsFromTheFontFolder) {
  qxtest::TempDir dir;
  TScopedSettings settings;
  GlobalOptions.FontPath = dir.path() / "";
  dir.Write("a.shx", NormalFile({Header(21, "Aus Datei"), Make(65, {0})}));
  {
    // Given only a name, the constructor reads the file from the global font path; the other tests
    // pass the bytes directly.
    const TShxFontFile file("a.shx");
    EXPECT_EQ(file.State(), TShxLoadState::Loaded);
    EXPECT_EQ(file.GetFontName(), "Aus Datei");
    EXPECT_NE(file.FindShape(65), nullptr);
  }
  {
    const TShxFontFile missing("nothere.shx");
    EXPECT_EQ(missing.State(), TShxLoadState::CannotOpen);
    EXPECT_EQ(missing.EntryCount(), 0);
    EXPECT_FALSE(missing.BigFont);
    EXPECT_EQ(missing.GetFontName(), "nothere.shx");
  }
  // A folder with a font's name exists but cannot be read as a file, so it reports the same state
  // as a missing one.
  std::filesystem::create_directory(dir.path() / "folder.shx");
  EXPECT_EQ(TShxFontFile("folder.shx").State(), TShxLoadState::CannotOpen);
}

// Damaged files: what is left of them, and how the file reports it.
TEST(ShxFontFile, DamagedFilesAreBoundedByTheirBytes) {
  const std::string normal = NormalFile({Header(21), Make(65, {0x10, 0}), Make(66, {0x20, 0})});
  const std::string big = BigFile({Header(21), Make(65, {0x10, 0})});
  // The signature takes 24 bytes and three 16-bit fields follow, which makes 30; each of the three
  // index entries adds 4, so the shape bytes start at 42.
  const std::size_t normalIndexEnd = 30 + 3 * 4;

  std::string bigPastEnd = big;  // offset of shape 65 (index entry 1) beyond the end
  // Big font entries start at 51 and take 8 bytes, with the offset in the last four, low byte
  // first. Shape 65 moves from offset 67 to 240, in a file of 80 bytes.
  bigPastEnd[51 + 8 + 4] = static_cast<char>(0xF0);
  std::string bigNegative = big;  // offset with the sign bit set
  bigNegative[51 + 8 + 7] = static_cast<char>(0x80);
  std::string bigLong = big;  // byte count of shape 65 larger than what is left
  // The count becomes 255, but only 13 bytes remain from offset 67 on.
  bigLong[51 + 8 + 2] = static_cast<char>(0xFF);
  std::string normalCount = normal;  // entry count far beyond the file
  // The low byte of the count turns 3 entries into 255, whose index alone would need 1020 bytes.
  normalCount[28] = static_cast<char>(0xFF);
  std::string noNul = NormalFile({Header(21), Make(65, {0x10, 0}), {66, "no terminator"}});

  struct Case {
    const char* what;
    std::string bytes;
    TShxLoadState state;
    std::vector<int> present, missing;
  };
  // Two outcomes are separated here. If the header or index is incomplete, nothing can be located
  // and the file is refused. If the index is whole but a shape does not fit or has no NUL, only
  // that shape is lost and the file is marked as damaged.
  const Case cases[] = {
      {"empty file", "", TShxLoadState::Refused, {}, {0}},
      {"header cut", normal.substr(0, 29), TShxLoadState::Refused, {}, {0}},
      {"index cut", normal.substr(0, normalIndexEnd - 1), TShxLoadState::Refused, {}, {0}},
      {"count beyond the file", normalCount, TShxLoadState::Refused, {}, {0, 65}},
      {"last shape cut", normal.substr(0, normal.size() - 1), TShxLoadState::Damaged, {0, 65}, {66}},
      {"only the index", normal.substr(0, normalIndexEnd), TShxLoadState::Damaged, {}, {0, 65, 66}},
      {"name without NUL", noNul, TShxLoadState::Damaged, {0, 65}, {66}},
      {"big header cut", big.substr(0, 50), TShxLoadState::Refused, {}, {0}},
      {"big offset past the end", bigPastEnd, TShxLoadState::Damaged, {0}, {65}},
      {"big negative offset", bigNegative, TShxLoadState::Damaged, {0}, {65}},
      {"big count past the end", bigLong, TShxLoadState::Damaged, {0}, {65}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TShxFontFile file("d.shx", c.bytes);
    EXPECT_EQ(file.State(), c.state);
    for (int n : c.present) EXPECT_NE(file.FindShape(n), nullptr) << n;
    for (int n : c.missing) EXPECT_EQ(file.FindShape(n), nullptr) << n;
    for (const TShxEntry& e : file.Entries()) {
      // Every entry lies inside the file.
      EXPECT_GE(e.Data, e.Bytes);
      // Offset plus name plus codes must not pass the end of the file, so code that walks an entry
      // by its Length stays inside the bytes.
      EXPECT_LE(static_cast<std::size_t>(e.Offset) + (e.Data - e.Bytes) + e.Length, c.bytes.size());
    }
  }
}

TEST(ShxFontFile, RefusesFilesBeyondTheSizeLimit) {
  std::string huge = NormalFile({Header(21), Make(65, {0})});
  // Zero bytes pad an otherwise valid font to one byte over the limit, so its size is the only
  // reason to refuse it.
  huge.resize(TShxFontFile::kMaxFileSize + 1, '\0');
  const TShxFontFile file("huge.shx", huge);
  EXPECT_EQ(file.State(), TShxLoadState::Refused);
  EXPECT_EQ(file.EntryCount(), 0);
}
