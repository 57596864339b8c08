// System-hole sets: size sections, the nearest size, and references resolved into one
// element-definition text, with broken references refused.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "panel/files/SystemHoleSets.h"
#include "tests/support/temp_dir.h"

namespace {

// Section names give width and height in millimetres and the parser returns whole micrometres, so
// 482.6x128.4 becomes 482600 and 128400. The separator is a lower-case x, both numbers must be
// there, and nothing may follow them.
TEST(SystemHoleSizes, OnlyNumberXNumberNamesAreSizes) {
  struct Case {
    const char* name;
    bool size;
    int32_t width, height;
  } cases[] = {
      {"100x40", true, 100000, 40000},
      {"482.6x128.4", true, 482600, 128400},
      {"0.0005x1", true, 1, 1000},  // micrometres rounded half away from zero
      {"Extras", false, 0, 0},
      {"x", false, 0, 0},
      {"100x", false, 0, 0},
      {"100X40", false, 0, 0},
      {"100x40mm", false, 0, 0},
      {"1.2.3x4", false, 0, 0},
      {"-5x4", false, 0, 0},
      {"99999999x1", false, 0, 0},  // beyond 32 bits of micrometres
  };
  for (const Case& c : cases) {
    const auto size = ParseSizeSection(c.name);
    EXPECT_EQ(size.has_value(), c.size) << c.name;
    // The values are compared only when a size was both expected and returned. This keeps an empty
    // result from being dereferenced after the check above has already reported the mismatch.
    if (size && c.size) {
      EXPECT_EQ(size->Width, c.width) << c.name;
      EXPECT_EQ(size->Height, c.height) << c.name;
    }
  }
}

// Main and Extras are not sizes, so three remain. The 120x60 section stands first in the text, yet
// an exact 100 by 40 mm request passes it over. A request of 101 by 40 mm lies 1 mm from both
// 100x40 and 102x40, and the earlier section wins. For 200 by 200 mm, 120x60 is nearest in width
// and in height.
TEST(SystemHoleSizes, TheNearestSizeWinsAndTheFirstOfEqualDistances) {
  const TSystemHoleSet set = TSystemHoleSet::FromText(
      "[Main]\nName=Gehäuse\n[Extras]\nA=B 1 1 1;\n[120x60]\nA=B 1 1 1;\n[100x40]\nA=B 2 2 2;\n[102x40]\nA=B 3 3 3;\n");
  ASSERT_EQ(set.Sizes().size(), 3u);
  EXPECT_EQ(set.BestSize(100000, 40000)->Section, "100x40");
  EXPECT_EQ(set.BestSize(101000, 40000)->Section, "100x40");
  EXPECT_EQ(set.BestSize(200000, 200000)->Section, "120x60");
  // A set without any size section gives an empty result, so callers must test it before reading
  // Section.
  EXPECT_FALSE(TSystemHoleSet::FromText("[Main]\nName=x\n[Extras]\nA=1\n").BestSize(1, 1));
}

TEST(SystemHoleValues, ReferencesExpandAndEveryValueEndsInASemicolon) {
  const TSystemHoleSet set = TSystemHoleSet::FromText(
      "[100x40]\n"
      "Plain=H 1 2 3\n"
      "All=[Common]\n"
      "One=[Common]@Bore;\n"
      "Nested=[Deep]@Inner;\n"
      "Empty=\n"
      "Blank=   \n"
      "Open=[Common\n"
      "Missing=[Nowhere]\n"
      "Trailing=[Common]@Bore; B 9 9 9;\n"
      "[Common]\n"
      "Bore=B 5 5 3\n"
      "Cut=R 1 1 2 2 0 1 0;\n"
      "[Deep]\n"
      "Inner=[Common]@Cut;\n");
  // The stored value has no semicolon and gets one, while values that already end in one, such as
  // Cut, do not get a second. Values can therefore be joined without a separator.
  EXPECT_EQ(set.ResolveValue("100x40", "Plain"), "H 1 2 3;");
  EXPECT_EQ(set.ResolveValue("100x40", "All"), "B 5 5 3;R 1 1 2 2 0 1 0;");
  EXPECT_EQ(set.ResolveValue("100x40", "One"), "B 5 5 3;");
  // Two hops are followed here: Nested leads to Inner in Deep, and that leads to Cut in Common.
  EXPECT_EQ(set.ResolveValue("100x40", "Nested"), "R 1 1 2 2 0 1 0;");
  EXPECT_EQ(set.ResolveValue("100x40", "Empty"), "");
  EXPECT_EQ(set.ResolveValue("100x40", "Blank"), "");
  // A reference without its closing bracket, or one to a section that does not exist, gives empty
  // text and raises no error.
  EXPECT_EQ(set.ResolveValue("100x40", "Open"), "");
  EXPECT_EQ(set.ResolveValue("100x40", "Missing"), "");
  // Whatever follows a reference in the same value is dropped, so B 9 9 9 does not appear.
  EXPECT_EQ(set.ResolveValue("100x40", "Trailing"), "B 5 5 3;");
  EXPECT_EQ(set.ResolveValue("100x40", "NoSuchKey"), "");
  // A section is its resolved values joined in the order of its keys: Plain, the two elements of
  // All, One, Nested and Trailing. Empty, Blank, Open and Missing add nothing, not even a
  // semicolon.
  EXPECT_EQ(set.ReadSection("100x40"),
            "H 1 2 3;B 5 5 3;R 1 1 2 2 0 1 0;B 5 5 3;R 1 1 2 2 0 1 0;B 5 5 3;");
  EXPECT_EQ(set.ReadSection("nosuch"), "");
}

TEST(SystemHoleValues, CyclesDepthAndSizeAreRefused) {
  struct Case {
    const char* text;
    TSystemHoleError::TKind kind;
  } cases[] = {
      {"[S]\nK=[S]\n", TSystemHoleError::Cycle},
      {"[S]\nK=[S]@K;\n", TSystemHoleError::Cycle},
      {"[S]\nK=[A]\n[A]\nJ=[B]@X;\n[B]\nX=[a]\n", TSystemHoleError::Cycle},  // names without case
  };
  for (const Case& c : cases) {
    const TSystemHoleSet set = TSystemHoleSet::FromText(c.text);
    try {
      // Reaching the next line means that nothing was thrown. In the third case the path runs from
      // S through the whole of A to X in B, which asks for A again, written as a.
      set.ReadSection("S");
      ADD_FAILURE() << c.text;
    } catch (const TSystemHoleError& e) {
      EXPECT_EQ(e.Kind, c.kind) << c.text;
    }
  }
  // A key that refers to another key of its own section is no cycle.
  EXPECT_EQ(TSystemHoleSet::FromText("[S]\nA=B 1 1 1\nK=[S]@A;\n").ReadSection("S"), "B 1 1 1;B 1 1 1;");

  // A chain deeper than the bound.
  std::string chain;
  // Sections L0 to L39 each refer to the next and L40 holds the only element. No section repeats,
  // so only the depth can stop this chain.
  for (int i = 0; i < 40; ++i) chain += "[L" + std::to_string(i) + "]\nK=[L" + std::to_string(i + 1) + "]\n";
  chain += "[L40]\nK=B 1 1 1\n";
  try {
    TSystemHoleSet::FromText(chain).ReadSection("L0");
    ADD_FAILURE() << "deep chain";
  } catch (const TSystemHoleError& e) {
    EXPECT_EQ(e.Kind, TSystemHoleError::TooDeep);
  }
  // Each level takes the next eight times: 8^8 copies are refused long before they are made.
  std::string doubling;
  // D0 to D7 have eight keys each, all referring to the next section. The nesting is shallow
  // enough to pass the depth bound, so the error must come from the size: 16,777,216 copies of an
  // eight-character element would be 128 MiB.
  for (int i = 0; i < 8; ++i) {
    doubling += "[D" + std::to_string(i) + "]\n";
    for (char k = 'A'; k < 'I'; ++k) doubling += std::string(1, k) + "=[D" + std::to_string(i + 1) + "]\n";
  }
  doubling += "[D8]\nK=B 1 1 1\n";
  try {
    TSystemHoleSet::FromText(doubling).ReadSection("D0");
    ADD_FAILURE() << "doubling";
  } catch (const TSystemHoleError& e) {
    EXPECT_EQ(e.Kind, TSystemHoleError::TooLarge);
  }
}

TEST(SystemHoleSetFiles, ListedSortedWithTheirNamesInTheDataLanguage) {
  qxtest::TempDir dir;
  // The stream is a temporary that closes at the end of the statement, so each file is complete on
  // disk before the folder is listed.
  auto write = [&](const char* name, const char* text) { std::ofstream(dir / name) << text; };
  write("b.ini", "[Main]\nName=Rack\nNameGB=Rack (EN)\n");
  write("A.INI", "[Main]\nName=Gehäuse\n");
  write("c.ini", "[100x40]\nA=B 1 1 1\n");
  write("notes.txt", "[Main]\nName=no set\n");
  std::vector<std::string> german, english;
  for (const auto& set : ListSystemHoleSets(dir.path(), false)) german.push_back(set.Name);
  for (const auto& set : ListSystemHoleSets(dir.path(), true)) english.push_back(set.Name);
  EXPECT_EQ(german, (std::vector<std::string>{"Gehäuse", "Rack", "c.ini"}));
  // Without NameGB the English list falls back to Name, and a file without a Main section is
  // listed under its file name. The extension matches without case, and notes.txt is left out
  // although its content would fit.
  EXPECT_EQ(english, (std::vector<std::string>{"Gehäuse", "Rack (EN)", "c.ini"}));
  // A folder that does not exist gives an empty list, not an exception.
  EXPECT_EQ(ListSystemHoleSets(dir / "missing", false).size(), 0u);
}

}  // namespace
