/*
 * Builds small font folders with a Schrift.ini beside them and checks the list that TFontInfos
 * makes of both. The fixture points the global font path at a temporary folder; each test writes
 * its files first and constructs the list afterwards, because construction is what reads them.
 * Settings are joined to a font through the name stored inside it, not through its file name.
 * Lookups return pointers to the list's own entries, so tests compare addresses to tell which
 * entry was chosen.
 */
#include "panel/shxfont/FontInfos.h"

#include <gtest/gtest.h>

#include "panel/files/PanelServices.h"
#include "platform/core/codepage.h"
#include "tests/panel/files/conf_folder.h"
#include "tests/panel/shxfont/shx_fixture.h"

using shxtest::Header;
using shxtest::Make;
using shxtest::NormalFile;

namespace {

// Fonts in <temp>/Font, Schrift.ini in <temp>.
class FontInfosTest : public ConfFolderTest {
 protected:
  // The font path is set after the base has run, so nothing the base sets up can replace it.
  // Joining an empty component leaves a trailing separator on the path.
  void SetUp() override {
    ConfFolderTest::SetUp();
    GlobalOptions.FontPath = dir.path() / "Font" / "";
    std::filesystem::create_directories(GlobalOptions.FontPath);
  }

  void AddFont(const std::string& file, const std::string& name) {
    dir.Write("Font/" + file, NormalFile({Header(21, name), Make(65, {0x10, 0})}));
  }
  // Test texts are UTF-8 in the source, but the settings file is stored in Windows-1252.
  void Ini(const std::string& utf8) { dir.Write("Schrift.ini", platform::To1252(utf8)); }
};

}  // namespace

TEST_F(FontInfosTest, ListsTheFontsSortedWithTheirSettings) {
  AddFont("c.SHX", "Gamma");
  AddFont("a.shx", "Alpha");
  AddFont("B.shx", "Beta");
  dir.Write("Font/readme.txt", "not a font");
  // The AutoFraes values are whole thousandths of a millimetre: 250 is read as 0.25 and 9000 as
  // 9.0.
  Ini("[Alpha]\r\nNameGB=Alpha EN\r\nAutoFraesA=250\r\nAutoFraesB=9000\r\n"
      "[beta]\r\nAutoFraesB=100\r\n"
      "[Gamma]\r\nAutoFraesB=101\r\nAutoFraesA=x\r\n");
  const TFontInfos list;
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Get(0)->FileName, "a.shx");
  EXPECT_EQ(list.Get(1)->FileName, "B.shx");
  EXPECT_EQ(list.Get(2)->FileName, "c.SHX");
  EXPECT_EQ(list.Get(3), nullptr);
  EXPECT_EQ(list.Get(-1), nullptr);

  const TFontInfo& alpha = *list.Get(0);
  EXPECT_EQ(alpha.InternalName, "Alpha");
  EXPECT_EQ(alpha.Name(0), "Alpha");
  EXPECT_EQ(alpha.Name(1), "Alpha EN");
  EXPECT_DOUBLE_EQ(alpha.AutoFraesA, 0.25);
  EXPECT_DOUBLE_EQ(alpha.AutoFraesB, 9.0);
  EXPECT_TRUE(alpha.AutoMilling);
  ASSERT_NE(alpha.FontFile, nullptr);
  EXPECT_NE(alpha.FontFile->FindShape(65), nullptr);

  // Section names match without case; 0.1 mm is not above 0.1 mm.
  const TFontInfo& beta = *list.Get(1);
  // The beta section has no NameGB, so the second language shows the internal name.
  EXPECT_EQ(beta.Name(1), "Beta");
  EXPECT_DOUBLE_EQ(beta.AutoFraesB, 0.1);
  EXPECT_FALSE(beta.AutoMilling);

  const TFontInfo& gamma = *list.Get(2);
  // AutoFraesB alone decides here: 101 gives 0.101 mm, just above the limit, while AutoFraesA is
  // unusable.
  EXPECT_TRUE(gamma.AutoMilling);
  EXPECT_EQ(gamma.AutoFraesA, 0.0);  // not a number: the default

  // No font marked: the first one in the list.
  EXPECT_EQ(list.GetDefaultFont(), &alpha);
}

TEST_F(FontInfosTest, TheLastMarkedFontIsTheDefault) {
  AddFont("a.shx", "Alpha");
  AddFont("b.shx", "Beta");
  AddFont("c.shx", "Gamma");
  // Gamma is marked first in the settings but comes last in the font list, and it wins over Beta.
  // The order of the list counts, not that of the sections. Default=0 is no mark.
  Ini("[Gamma]\r\nDefault=1\r\n[Beta]\r\nDefault=1\r\n[Alpha]\r\nDefault=0\r\n");
  const TFontInfos list;
  EXPECT_EQ(list.GetDefaultFont(), list.Get(2));
  EXPECT_EQ(list.GetDefaultFont()->InternalName, "Gamma");
}

TEST_F(FontInfosTest, FindFontComparesExactly) {
  AddFont("a.shx", "Alpha");
  AddFont("b.shx", "Alpha");
  const TFontInfos list;
  // Two files carry the same internal name, and the first in list order is found.
  EXPECT_EQ(list.FindFont("Alpha"), list.Get(0));
  EXPECT_EQ(list.FindFont("alpha"), nullptr);
  EXPECT_EQ(list.FindFont("Alpha "), nullptr);
  EXPECT_EQ(list.FindFont(""), nullptr);
}

TEST_F(FontInfosTest, OemNamesAreShownInWindowsCharacters) {
  // "Größe" in code page 850 inside the font; the section is in Windows-1252.
  AddFont("g.shx", platform::FromUtf8("Größe", platform::CodePage::Cp850));
  Ini("[Größe]\r\nNameGB=Size\r\n");
  const TFontInfos list;
  ASSERT_EQ(list.Count(), 1);
  const TFontInfo& f = *list.Get(0);
  // The literal is split because a following e would be read as another hex digit. The internal
  // name keeps the font's own bytes, and FindFont needs exactly these; only the displayed name is
  // converted.
  EXPECT_EQ(f.InternalName, "Gr\x94\xE1" "e");
  EXPECT_EQ(f.Name(0), platform::To1252("Größe"));
  EXPECT_EQ(f.Name(1), "Size");
  EXPECT_EQ(list.FindFont(f.InternalName), &f);
}

TEST_F(FontInfosTest, UnreadableFontsStayListed) {
  AddFont("b.shx", "Beta");
  dir.Write("Font/a.shx", "AutoCAD-86 shapes 1.0\r\n");  // cut off in the header
  const TFontInfos list;
  ASSERT_EQ(list.Count(), 2);
  // A refused file keeps its sorted place and takes its file name as internal name. It can even
  // become the default, so having a default font does not mean having shapes.
  const TFontInfo& broken = *list.Get(0);
  EXPECT_EQ(broken.FontFile->State(), TShxLoadState::Refused);
  EXPECT_EQ(broken.FontFile->EntryCount(), 0);
  EXPECT_EQ(broken.InternalName, "a.shx");
  EXPECT_EQ(list.GetDefaultFont(), &broken);
}

TEST_F(FontInfosTest, NoFontsNoDefault) {
  const TFontInfos empty;
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_EQ(empty.GetDefaultFont(), nullptr);

  GlobalOptions.FontPath = dir.path() / "no such folder" / "";
  const TFontInfos missing;
  EXPECT_EQ(missing.Count(), 0);
  EXPECT_EQ(missing.GetDefaultFont(), nullptr);
}
