/*
 * Checks how the material tables are read from ini files and what stands in for absent values.
 * Sections are materials, found by index or by the number in their Nummer key, and numbered keys
 * inside a section make up its colours and thickness rows. The tests write a small file, then
 * query one table object, which reads the file again for its lookups and keeps the replacements of
 * the material it loaded last. The list parsing and unit conversion beneath the thickness rows are
 * tested on their own at the end.
 */
#include "panel/files/Material.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel/files/ConfigFiles.h"
#include "platform/core/codepage.h"
#include "tests/panel/files/conf_folder.h"

namespace {

// Test text is written here as UTF-8 and stored in code page 1252, so keys such as MaxGroß2 reach
// the reader in the encoding it looks for.
class MaterialTest : public ConfFolderTest {
 protected:
  void WriteMaterial(const std::string& utf8, const char* name = "Material.ini") {
    dir.Write(name, platform::To1252(utf8));
  }
};

const char kNumbered[] =
    "[Zehn]\r\nNummer=10\r\n"
    "[Zwanzig]\r\nNummer=20\r\nNameGB=Twenty\r\n"
    "[Dreißig]\r\nNummer=30\r\nNameGB=Thirty\r\n";

std::vector<int> Numbers(const TMatColorList& list) {
  std::vector<int> n;
  for (const auto& c : list) n.push_back(c->Number);
  return n;
}

}  // namespace

// A hit returns the index, a miss the negated index of the nearest material. For 26, number 30 is
// 4 away and 20 is 6 away, so index 2 comes back as -2. Index 0 has no negative, so a miss near
// the first entry needs kNotFoundNearFirst to differ from a hit there.
TEST_F(MaterialTest, FindMaterialTellsFoundFromNearest) {
  WriteMaterial(kNumbered);
  TMaterial m(0);
  ASSERT_EQ(m.Count(), 3);
  struct Case {
    int number, result, nearest;
  };
  const std::vector<Case> cases = {
      {20, 1, 1},
      {26, -2, 2},  // nearest is 30
      {25, -1, 1},  // 20 and 30 equally near: the first wins
      {10, 0, 0},   // found at index 0
      {12, TMaterial::kNotFoundNearFirst, 0},  // not found, nearest at index 0
      {-1, TMaterial::kNotFoundNearFirst, 0},
      {1000, -2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    // Starts at a value no case expects, which proves that the call sets it on hits and misses
    // alike.
    int nearest = -99;
    EXPECT_EQ(m.FindMaterial(c.number, &nearest), c.result);
    EXPECT_EQ(m.FindMaterial(c.number), c.result);
    EXPECT_EQ(nearest, c.nearest);
  }
}

// No file is written, so kinds 0 and 1 find nothing, and kind 2 has no file at all. Outputs start
// with old contents (5 and "old") to show that a failed lookup still resets them.
TEST_F(MaterialTest, MissingFileOrUnknownKindGivesEmptyTable) {
  for (uint8_t kind : {0, 1, 2}) {
    SCOPED_TRACE(int{kind});
    TMaterial m(kind);
    EXPECT_EQ(m.Count(), 0);
    int nearest = 5;
    EXPECT_LT(m.FindMaterial(10, &nearest), 0);
    EXPECT_EQ(nearest, -1);
    EXPECT_EQ(m.GetColor(10, 1), nullptr);
    EXPECT_EQ(m.GetMaterialNumber(0), -1);
    std::vector<std::string> names{"old"};
    m.GetMaterialNames(names);
    EXPECT_TRUE(names.empty());
    TMatColorList colours;
    EXPECT_FALSE(m.LoadColors(0, colours));
    EXPECT_TRUE(colours.empty());
    TMaterialColor c;
    EXPECT_FALSE(m.LoadThicknesses(0, c));
  }
}

TEST_F(MaterialTest, KindChoosesTheFile) {
  WriteMaterial("[Alu]\r\nNummer=1\r\n");
  WriteMaterial("[Acryl]\r\nNummer=7\r\n[PVC]\r\n", "materiall.ini");
  TMaterial milling(0), laser(1);
  EXPECT_EQ(milling.SectionNames(), std::vector<std::string>{"Alu"});
  EXPECT_EQ(laser.SectionNames(), (std::vector<std::string>{"Acryl", "PVC"}));
  EXPECT_EQ(laser.GetMaterialNumber(0), 7);
  // PVC exists but has no Nummer, so -1 can mean a material without a number as well as an index
  // out of range.
  EXPECT_EQ(laser.GetMaterialNumber(1), -1);
  EXPECT_EQ(laser.GetMaterialNumber(2), -1);
  EXPECT_EQ(laser.GetMaterialNumber(-1), -1);
}

TEST_F(MaterialTest, MaterialNamesByDataLanguage) {
  WriteMaterial(kNumbered);
  TMaterial m(0);
  std::vector<std::string> names;
  m.GetMaterialNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"Zehn", "Zwanzig", platform::To1252("Dreißig")}));
  // The language is read at the time of the call, so the same table object answers differently
  // after the switch. Zehn has no NameGB and keeps its section name. The names replace the old
  // contents of the list, unlike LoadColors, which appends.
  DataLanguage = 1;
  m.GetMaterialNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"Zehn", "Twenty", "Thirty"}));
  DataLanguage = 2;
  m.GetMaterialNames(names);
  EXPECT_TRUE(names.empty());
}

TEST_F(MaterialTest, ColoursWithNamesValuesAndReplacements) {
  const std::string longName(70, 'n');
  WriteMaterial(
      "[Alu]\r\nNummer=1\r\nNameGB=Aluminium\r\nNameKurz=Alu\r\nNameKurzGB=Alu\r\n"
      "Name1=" + longName + "\r\n"
      "Name2=schwarz eloxiert\r\nNameGB2=black anodised\r\nNameKurz2=schw.\r\n"
      "Farbe2=1315860\r\nPreisBasis2=2500\r\nPreisVolumen2=20000\r\nPreisFlaeche2=350\r\n"
      "Dichte2=2700\r\n"
      "Name3=rot\r\nErsetzen3=5\r\n"
      "Name5=rubinrot\r\nErsetzen5=-1\r\n"
      "name6=klein\r\n");
  TMaterial m(0);
  TMaterialColor* one = m.GetColor(1, 1);
  ASSERT_NE(one, nullptr);
  // FullName keeps all 70 characters; the names per language are cut to 63. Colour 1 has Name1
  // alone, so the English and short names fall back to it.
  EXPECT_EQ(one->FullName, longName);
  EXPECT_EQ(one->Name(0), std::string(63, 'n'));
  EXPECT_EQ(one->Name(1), std::string(63, 'n'));
  EXPECT_EQ(one->ShortName(0), std::string(63, 'n'));
  EXPECT_EQ(one->ShortName(1), std::string(63, 'n'));
  EXPECT_EQ(one->Farbe, 0);
  EXPECT_EQ(one->PreisBasis, 0);
  EXPECT_EQ(one->Dichte, 6000);
  EXPECT_EQ(one->Dicken, (TMatDickeList{{2000, 0, 0}}));  // no Dicken1: one of 2 mm

  TMaterialColor* two = m.GetColor(1, 2);  // invalidates `one`
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->Name(1), "black anodised");
  EXPECT_EQ(two->ShortName(0), "schw.");
  // Without NameKurzGB2 the English short name falls back to the English name, not to the German
  // short name "schw.".
  EXPECT_EQ(two->ShortName(1), "black anodised");
  EXPECT_EQ(two->Farbe, 1315860);
  EXPECT_EQ(two->PreisBasis, 2500);
  EXPECT_EQ(two->PreisVolumen, 20000);
  EXPECT_EQ(two->PreisFlaeche, 350);
  EXPECT_EQ(two->Dichte, 2700);

  // Withdrawn colour 3 is not offered; its replacement is known.
  EXPECT_EQ(m.GetColor(1, 3), nullptr);
  // Ersetzen5=-1 means no replacement, so colour 5 stays on offer and has no entry here.
  EXPECT_EQ(m.Replacements(), (std::map<int, int>{{3, 5}}));
  EXPECT_NE(m.GetColor(1, 5), nullptr);

  TMatColorList list;
  ASSERT_TRUE(m.LoadColors(0, list));
  // The key name6 is in lower case and still defines colour 6.
  EXPECT_EQ(Numbers(list), (std::vector<int>{1, 2, 5, 6}));  // NameGB2, NameKurz, ... define none
  ASSERT_TRUE(m.LoadColors(0, list));  // appends; the caller clears
  EXPECT_EQ(list.size(), 8u);
  EXPECT_EQ(m.GetColor(1, 3), nullptr);
  EXPECT_FALSE(m.Replacements().empty());
  EXPECT_EQ(m.GetColor(2, 3), nullptr);  // material 2 is not in the table
  EXPECT_TRUE(m.Replacements().empty());  // and the replacements of material 1 are gone
}

// True means the material was read, even when it has no colours. Ersetzen1 without a Name1 does
// not create one.
TEST_F(MaterialTest, MaterialWithoutColours) {
  WriteMaterial("[Leer]\r\nNummer=4\r\nNameGB=Empty\r\nErsetzen1=2\r\n");
  TMaterial m(0);
  TMatColorList list;
  EXPECT_TRUE(m.LoadColors(0, list));
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(m.GetColor(4, 0), nullptr);
  EXPECT_EQ(m.GetColor(4, 1), nullptr);
}

// Name1a raises an error, while keys such as NameGB2 and NameKurz are passed over. One bad key
// fails the whole material: even asking for the well-formed colour 1 throws.
TEST_F(MaterialTest, ColourKeyThatIsNoIntegerRaisesAConfigurationError) {
  WriteMaterial("[Alu]\r\nNummer=1\r\nName1=gut\r\nName1a=kaputt\r\n");
  TMaterial m(0);
  TMatColorList list;
  try {
    m.LoadColors(0, list);
    ADD_FAILURE() << "no error";
  } catch (const TConfigError& e) {
    EXPECT_EQ(e.Value(), "1a");
    EXPECT_EQ(e.Key(), "Name1a");
  }
  EXPECT_THROW(m.GetColor(1, 1), TConfigError);
}

TEST_F(MaterialTest, ThicknessesWithSizeLimits) {
  WriteMaterial("[Alu]\r\nNummer=1\r\n"
      "Name1=a\r\nDicken1=1.5,2, 3\r\nMaxKlein1=400,500\r\n"
      "Name2=b\r\nDicken2= 4.35 ,10\r\nMaxKlein2=480,400.5\r\nMaxGroß2=1000,800\r\n");
  TMaterial m(0);
  TMatColorList list;
  ASSERT_TRUE(m.LoadColors(0, list));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->Dicken, (TMatDickeList{{1500, 400000, 0}, {2000, 500000, 0}, {3000, 0, 0}}));
  EXPECT_EQ(list[1]->Dicken, (TMatDickeList{{4350, 480000, 1000000}, {10000, 400500, 800000}}));

  TMaterialColor c;
  c.Number = 1;
  ASSERT_TRUE(m.LoadThicknesses(0, c));
  EXPECT_EQ(c.Dicken.size(), 3u);
  // The same object held three rows before; loading replaces them with the single default row
  // instead of adding to them.
  c.Number = 9;  // no such keys
  ASSERT_TRUE(m.LoadThicknesses(0, c));
  EXPECT_EQ(c.Dicken, (TMatDickeList{{2000, 0, 0}}));
}

TEST_F(MaterialTest, EveryLookupReadsTheFileAgain) {
  WriteMaterial("[Alu]\r\nNummer=1\r\nName1=natur\r\n");
  TMaterial m(0);
  EXPECT_EQ(m.GetMaterialNumber(0), 1);
  WriteMaterial("[Alu]\r\nNummer=2\r\nName1=silber\r\n");
  EXPECT_EQ(m.GetMaterialNumber(0), 2);
  ASSERT_NE(m.GetColor(2, 1), nullptr);
  EXPECT_EQ(m.GetColor(2, 1)->Name(0), "silber");
}

// Takes the number at the front and removes the item with its comma and the spaces after it. Text
// behind the number is dropped, so "12mm, 4" gives 12 and leaves "4". An item without a number
// counts as 0, and in "1e,2" the exponent lacks digits, so just the 1 is read.
TEST(TakeListNumber, TakesOneItem) {
  struct Case {
    const char* before;
    double value;
    const char* after;
  };
  const std::vector<Case> cases = {
      {"1.5,2, 3", 1.5, "2, 3"},
      {"  3", 3, ""},
      {"2,   4", 2, "4"},
      {"", 0, ""},
      {",5", 0, "5"},
      {"abc,5", 0, "5"},
      {"12mm, 4", 12, "4"},
      {"-0.5,1", -0.5, "1"},
      {".5", 0.5, ""},
      {"1e2,", 100, ""},
      {"1e,2", 1, "2"},
      {"7 ,8", 7, "8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    std::string list = c.before;
    EXPECT_DOUBLE_EQ(TakeListNumber(list), c.value);
    EXPECT_EQ(list, c.after);
  }
}

// The double nearest to 4.35 lies slightly below it, yet the result must be 4350, not 4349. Real
// fractions of a micrometre are cut off: 1.0015 mm is 1001.5 µm and gives 1001. Values too large
// for int32 stop at INT32_MAX.
TEST(TakeListNumber, MillimetresTruncateAsWritten) {
  EXPECT_EQ(MillimetresToMicrometres(4.35), 4350);
  EXPECT_EQ(MillimetresToMicrometres(1.0015), 1001);
  EXPECT_EQ(MillimetresToMicrometres(0.0009), 0);
  EXPECT_EQ(MillimetresToMicrometres(-2.5), -2500);
  EXPECT_EQ(MillimetresToMicrometres(1e12), INT32_MAX);
}
