/*
 * Checks the INI reader: how sections and keys are found, how values become strings, integers and
 * floats, what the listings contain, and when a cached parse is renewed. Most tests read one
 * fixture with repeated sections, repeated keys and odd values; the others write or parse small
 * texts of their own. Absent or unreadable values lead to the caller's default. Keys are looked up
 * as the bytes of the file, so names with umlauts or ß have to be converted to 1252 first.
 */
#include "platform/core/ini.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/core/codepage.h"
#include "tests/support/temp_dir.h"

using platform::IniFile;

namespace {

// Windows-1252 bytes, CR LF line ends, as the shipped configuration files are written.
const char kFixture[] =
    "; a comment line\r\n"
    "[Fraeser]\r\n"
    "Anzahl = 3 \r\n"
    "Name=Schaft; 3 mm\r\n"
    "ANZAHL=99\r\n"
    "Quoted=\" padded \"\r\n"
    "Hex=$1F\r\n"
    "Hex2=0x10\r\n"
    "Neg=-42\r\n"
    "Garbage=12abc\r\n"
    "Huge=99999999999\r\n"
    "Float=2.75\r\n"
    "Empty=\r\n"
    "MaxGro\xDF=400\r\n"
    "[ material ]\r\n"
    "Nummer=10\r\n"
    "[FRAESER]\r\n"
    "Anzahl=7\r\n"
    "Extra=1\r\n";

// Gives each test its own directory and a freshly parsed copy of the fixture.
class IniTest : public ::testing::Test {
 protected:
  qxtest::TempDir dir;
  // Members are initialised in the order of their declaration, so dir must stay above ini, whose
  // initialiser writes the file through it.
  IniFile ini{dir.Write("Werkzeug.ini", kFixture)};
};

}  // namespace

TEST_F(IniTest, LookupIgnoresCaseAndFirstMatchWins) {
  EXPECT_TRUE(ini.Exists());
  // Sections of the same name are not merged: the search stays in the first one, and there takes
  // the first of the repeated keys.
  EXPECT_EQ(ini.ReadInteger("fraeser", "anzahl", -1), 3);       // not 99, not 7
  EXPECT_FALSE(ini.ValueExists("Fraeser", "Extra"));            // only in the later duplicate section
  // The blanks inside the brackets of this section's header do not belong to its name.
  EXPECT_EQ(ini.ReadString("MATERIAL", "nummer"), "10");
}

TEST_F(IniTest, ValuesAreTrimmedAndKeepSemicolons) {
  EXPECT_EQ(ini.ReadString("Fraeser", "Name"), "Schaft; 3 mm");
  // Trimming stops at the quotes, and the quotes themselves are removed, so the inner blanks
  // survive.
  EXPECT_EQ(ini.ReadString("Fraeser", "Quoted"), " padded ");
  // A key with nothing after the equals sign counts as present, so the default is used only for
  // the missing key below.
  EXPECT_EQ(ini.ReadString("Fraeser", "Empty", "dflt"), "");
  EXPECT_EQ(ini.ReadString("Fraeser", "Missing", "dflt"), "dflt");
}

TEST_F(IniTest, MissingSectionOrFileGivesDefaults) {
  EXPECT_EQ(ini.ReadString("Nowhere", "Anzahl", "x"), "x");
  EXPECT_EQ(ini.ReadInteger("Nowhere", "Anzahl", 5), 5);
  EXPECT_FALSE(ini.SectionExists("Nowhere"));
  IniFile missing(dir / "absent.ini");
  EXPECT_FALSE(missing.Exists());
  EXPECT_EQ(missing.ReadInteger("A", "B", 17), 17);
  EXPECT_TRUE(missing.ReadSections().empty());
}

TEST_F(IniTest, IntegerForms) {
  struct {
    const char* key;
    int def;
    int expected;
  } cases[] = {
      {"Hex", 0, 31}, {"Hex2", 0, 16}, {"Neg", 0, -42},
      {"Garbage", 8, 8}, {"Huge", 9, 9}, {"Float", 4, 4}, {"Empty", 6, 6},
  };
  // The whole value must be a number, or the default comes back: 12abc gives 8 and not 12, and
  // 2.75 gives 4 and not 2.
  for (const auto& c : cases) EXPECT_EQ(ini.ReadInteger("Fraeser", c.key, c.def), c.expected) << c.key;
  // Hex digits may fill all 32 bits and then set the sign, whereas the decimal 2147483648 below is
  // out of range and gives the default.
  EXPECT_EQ(platform::StrToIntDef("$FFFFFFFF", 0), -1);
  EXPECT_EQ(platform::StrToIntDef(" +12", 0), 12);
  // The smallest integer has no positive counterpart in 32 bits, so a parser that negates at the
  // end must hold the digits in a wider or unsigned type.
  EXPECT_EQ(platform::StrToIntDef("-2147483648", 0), INT32_MIN);
  EXPECT_EQ(platform::StrToIntDef("2147483648", 3), 3);
  EXPECT_EQ(platform::StrToIntDef("0x", 3), 3);
  EXPECT_EQ(platform::StrToIntDef("x1F", 0), 31);
  EXPECT_EQ(platform::StrToIntDef("0X1f", 0), 31);
  EXPECT_EQ(platform::StrToIntDef("-$10", 0), -16);
  EXPECT_EQ(platform::StrToIntDef("$1FFFFFFFF", 2), 2);  // beyond 32 bits
  EXPECT_DOUBLE_EQ(ini.ReadFloat("Fraeser", "Float", 0), 2.75);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("Fraeser", "Garbage", 1.5), 1.5);
}

TEST_F(IniTest, Windows1252KeyFromUtf8Source) {
  // The source text is UTF-8, where ß takes two bytes, but the file holds the single byte DF.
  EXPECT_EQ(ini.ReadInteger("Fraeser", platform::To1252("MaxGroß"), 0), 400);
  EXPECT_EQ(ini.ReadInteger("Fraeser", platform::To1252("MAXGROß"), 0), 400);
}

TEST_F(IniTest, ListingsInFileOrder) {
  // The repeated section is listed once, under its first spelling.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Fraeser", "material"}));
  auto keys = ini.ReadSection("Fraeser");
  ASSERT_GE(keys.size(), 3u);
  EXPECT_EQ(keys[0], "Anzahl");
  EXPECT_EQ(keys[1], "Name");
  EXPECT_EQ(ini.ReadSectionValues("material"), (std::vector<std::string>{"Nummer=10"}));
}

TEST(IniFileText, ReadingNeverWritesAndToleratesOddLines) {
  qxtest::TempDir dir;
  const std::string text = "stray=before any section\n[A]\nno equals sign\nk=v\n[B\nx=1\n";
  auto file = dir.Write("odd.ini", text);
  IniFile ini(file);
  EXPECT_EQ(ini.ReadString("A", "k"), "v");
  // An entry above the first header belongs to no section, so it does not turn up in the one that
  // follows.
  EXPECT_EQ(ini.ReadString("A", "stray", "-"), "-");
  EXPECT_EQ(ini.ReadString("B", "x"), "1");  // unclosed bracket still names the section
  EXPECT_EQ(qxtest::ReadAll(file), text);
}

TEST(IniFileText, LinesWithoutKeyAndValueAreNoEntries) {
  // A stray line and an entry without a key name are neither found nor listed, so a
  // section read as key=value lines never yields "stray=".
  const IniFile ini = IniFile::FromText("[S]\r\nno equals sign\r\n=orphan value\r\nk=v\r\n");
  EXPECT_EQ(ini.ReadString("S", "no equals sign", "dflt"), "dflt");
  EXPECT_FALSE(ini.ValueExists("S", "no equals sign"));
  EXPECT_EQ(ini.ReadString("S", "", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadInteger("S", "no equals sign", 5), 5);
  EXPECT_EQ(ini.ReadSection("S"), std::vector<std::string>{"k"});
  EXPECT_EQ(ini.ReadSectionValues("S"), std::vector<std::string>{"k=v"});
}

TEST(IniFileCache, ParsesOncePerChangeOfTheFile) {
  qxtest::TempDir dir;
  const auto file = dir / "Material.ini";
  // Asking before the file exists makes sure that an empty result is not kept once the file
  // appears.
  const auto absent = IniFile::Cached(file);
  EXPECT_FALSE(absent->Exists());

  dir.Write("Material.ini", "[Alu]\nNummer=1\n");
  const auto first = IniFile::Cached(file);
  EXPECT_EQ(first->ReadInteger("Alu", "Nummer", -1), 1);
  EXPECT_EQ(IniFile::Cached(file), first);  // unchanged: the same parse

  // Same size, a later time; then another size at the same time: both count as changes.
  dir.Write("Material.ini", "[Alu]\nNummer=2\n");
  // The new text has the same length as the old one, so only the time can reveal the change.
  // Moving it by two seconds keeps the test independent of how finely the file system records
  // time.
  const auto stamp = std::filesystem::last_write_time(file) + std::chrono::seconds(2);
  std::filesystem::last_write_time(file, stamp);
  EXPECT_EQ(IniFile::Cached(file)->ReadInteger("Alu", "Nummer", -1), 2);
  dir.Write("Material.ini", "[Alu]\nNummer=345\n");
  // The time is set back to the earlier stamp, leaving the size, two digits longer, as the only
  // difference.
  std::filesystem::last_write_time(file, stamp);
  EXPECT_EQ(IniFile::Cached(file)->ReadInteger("Alu", "Nummer", -1), 345);
  // The parse handed out before stays valid for whoever holds it.
  EXPECT_EQ(first->ReadInteger("Alu", "Nummer", -1), 1);

  std::filesystem::remove(file);
  EXPECT_FALSE(IniFile::Cached(file)->Exists());
}
