// Damaged configuration INI files: the INI reader and the panel tables built on it
// (cutters, materials, engraving colours) end in a value, a default or TConfigError, never
// in a crash or an endless loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel/files/ConfigFiles.h"
#include "panel/files/Cutters.h"
#include "panel/files/PanelServices.h"
#include "panel/files/GravurColors.h"
#include "panel/files/Material.h"
#include "platform/core/ini.h"
#include "tests/panel/files/conf_folder.h"
#include "tests/robustness/mutate.h"

namespace {

constexpr int kIniCases = 4000;
constexpr int kTableCases = 1500;

// Every kind of read on every section and key the file lists, and on names it lacks.
void ReadEverything(const platform::IniFile& ini) {
  for (const std::string& section : ini.ReadSections()) {
    EXPECT_TRUE(ini.SectionExists(section));
    const std::vector<std::string> keys = ini.ReadSection(section);
    const std::vector<std::string> pairs = ini.ReadSectionValues(section);
    EXPECT_EQ(keys.size(), pairs.size());
    for (const std::string& key : keys) {
      EXPECT_TRUE(ini.ValueExists(section, key));
      (void)ini.ReadString(section, key, "d");
      (void)ini.ReadInteger(section, key, 7);
      (void)ini.ReadBool(section, key, true);
      (void)ini.ReadFloat(section, key, 1.5);
    }
    EXPECT_EQ(ini.ReadInteger(section, "\x01no such key", 42), 42);
  }
  EXPECT_EQ(ini.ReadString("\x01no such section", "k", "def"), "def");
}

TEST(IniFileFuzz, DamagedTextReadsWithoutFault) {
  const std::string seeds[] = {qxfuzz::Shipped("Werkzeug.ini"), qxfuzz::Shipped("Material.ini"),
                               qxfuzz::Shipped("nations.ini"), qxfuzz::Shipped("Gravur.ini")};
  for (int i = 0; i < qxfuzz::Cases(kIniCases); ++i) {
    const std::string text = qxfuzz::Case(seeds[i % 4], 101, i);
    SCOPED_TRACE(i);
    ReadEverything(platform::IniFile::FromText(text));
  }
}

TEST(IniFileFuzz, DamagedFileReadsWithoutFault) {
  qxtest::TempDir dir;
  const std::string seed = qxfuzz::Shipped("waren.ini");
  for (int i = 0; i < qxfuzz::Cases(300); ++i) {
    SCOPED_TRACE(i);
    ReadEverything(platform::IniFile(dir.Write("x.ini", qxfuzz::Case(seed, 102, i))));
  }
}

// A long damaged file (sections and keys by the ten thousand, many repeated): every
// lookup goes straight to its name, so reading it all stays linear in its size.
TEST(IniFileFuzz, LongFileOfManySectionsAndKeys) {
  std::string text;
  for (int i = 0; i < 60000; ++i) text += "[s" + std::to_string(i % 40000) + "]\nk=" + std::to_string(i) + "\n";
  text += "[Big]\n";
  for (int i = 0; i < 60000; ++i) text += "K" + std::to_string(i % 40000) + "=" + std::to_string(i) + "\n";
  const platform::IniFile ini = platform::IniFile::FromText(text);
  ASSERT_EQ(ini.ReadSections().size(), 40001u);
  EXPECT_EQ(ini.ReadInteger("S39999", "K", -1), 39999);  // the first of a repeated section
  EXPECT_EQ(ini.ReadInteger("big", "k5", -1), 5);       // the first of a repeated key
  EXPECT_EQ(ini.ReadSectionValues("Big").size(), 60000u);
  ReadEverything(ini);
}

TEST(StrToIntDefFuzz, RandomTextGivesValueOrDefault) {
  for (int i = 0; i < qxfuzz::Cases(kIniCases); ++i) {
    std::mt19937 rng(103 + i);
    const std::string text = i % 2 ? qxfuzz::RandomTokens(rng, 24) : qxfuzz::RandomBytes(rng, 24);
    (void)platform::StrToIntDef(text, -5);
  }
}

class ConfigTableFuzz : public ConfFolderTest {};

TEST_F(ConfigTableFuzz, DamagedCutterTable) {
  const std::string seed = qxfuzz::Shipped("Werkzeug.ini");
  for (int i = 0; i < qxfuzz::Cases(kTableCases); ++i) {
    SCOPED_TRACE(i);
    dir.Write("Werkzeug.ini", qxfuzz::Case(seed, 201, i));
    try {
      TCutters table("Werkzeug.ini", false);
      for (int k = 0; k < table.Count(); ++k) {
        const TCutter* c = table.GetCutter(k);
        ASSERT_NE(c, nullptr);
        EXPECT_LE(c->SectionName.size(), TCutters::kMaxName);
        EXPECT_GE(c->MaxDurchbruchTiefe, 0);
        EXPECT_EQ(table.FindByName(c->Name(0), 0), c);
      }
      EXPECT_EQ(table.GetCutter(table.Count()), nullptr);
      EXPECT_EQ(table.GetCutter(-1), table.GetCutter(0));  // a negative index means the first
      for (int kind : {kCutterMilling, kCutterEngraving, kCutterThread}) {
        (void)table.FindLargest(0, 10000, kind);
        (void)table.FindNearestAbove(2500, kind);
        (void)NearestCutter(&table, 2500, kind);
        (void)FindCutterByDiameter(&table, 3000, kind);
      }
      (void)table.FindThreadCutter(4000, 700);
    } catch (const TConfigError&) {
      // A "Maschine" list with a non-number: the documented error.
    }
  }
}

// A cutter table of many sections with few distinct priorities: loaded in falling
// priority, file order kept among equals.
TEST_F(ConfigTableFuzz, LongCutterTable) {
  std::string text;
  for (int i = 0; i < 50000; ++i)
    text += "[c" + std::to_string(i) + "]\nPrioritaet=" + std::to_string(i % 3) + "\n";
  dir.Write("Werkzeug.ini", text);
  TCutters table("Werkzeug.ini", false);
  ASSERT_EQ(table.Count(), 50000);
  EXPECT_EQ(table.GetCutter(0)->SectionName, "c2");
  EXPECT_EQ(table.GetCutter(1)->SectionName, "c5");
  EXPECT_EQ(table.GetCutter(16666)->SectionName, "c1");  // after the 16666 of priority 2
  EXPECT_EQ(table.GetCutter(49999)->SectionName, "c49998");
  for (int k = 1; k < table.Count(); ++k)
    ASSERT_GE(table.GetCutter(k - 1)->Prioritaet, table.GetCutter(k)->Prioritaet);
}

TEST_F(ConfigTableFuzz, DamagedMaterialTable) {
  const std::string seed = qxfuzz::Shipped("Material.ini");
  for (int i = 0; i < qxfuzz::Cases(kTableCases); ++i) {
    SCOPED_TRACE(i);
    dir.Write("Material.ini", qxfuzz::Case(seed, 202, i));
    try {
      TMaterial m(0);
      std::vector<std::string> names;
      m.GetMaterialNames(names);
      EXPECT_EQ(static_cast<int>(names.size()), m.Count());
      // Every file read again per call: one material per case, and the indexes beside.
      for (int k : {-1, m.Count() ? i % m.Count() : 0, m.Count()}) {
        const int number = m.GetMaterialNumber(k);
        int nearest = 0;
        (void)m.FindMaterial(number, &nearest);
        TMatColorList colours;
        if (!m.LoadColors(k, colours)) continue;
        for (const auto& c : colours) {
          EXPECT_LE(c->Names[0].size(), TMaterialColor::kMaxName);
          EXPECT_LE(c->Names[1].size(), TMaterialColor::kMaxName);
        }
        // Each of these reads the file again: once per material is enough.
        if (!colours.empty()) {
          TMaterialColor copy;
          copy.Number = colours.back()->Number;
          (void)m.LoadThicknesses(k, copy);
          (void)m.GetColor(number, copy.Number);
        }
      }
    } catch (const TConfigError&) {
      // A colour key "Name<n>" whose n is no number: the documented error.
    }
  }
}

TEST_F(ConfigTableFuzz, DamagedEngravingColours) {
  const std::string seed = qxfuzz::Shipped("Gravur.ini");
  for (int i = 0; i < qxfuzz::Cases(kTableCases); ++i) {
    SCOPED_TRACE(i);
    dir.Write("Gravur.ini", qxfuzz::Case(seed, 203, i));
    TGravurColors colours;
    for (int k = 0; k < colours.Count(); ++k) {
      const TGravurColor* c = colours.Get(k);
      ASSERT_NE(c, nullptr);
      (void)colours.FindByName(c->Name(0));
      (void)colours.FindByNumber(c->Nummer);
    }
    EXPECT_EQ(colours.Get(colours.Count()), nullptr);
    EXPECT_EQ(colours.Get(-1), nullptr);
  }
}

TEST(TakeListNumberFuzz, RandomListsEndWithoutFault) {
  for (int i = 0; i < qxfuzz::Cases(kIniCases); ++i) {
    std::mt19937 rng(204 + i);
    std::string list = qxfuzz::RandomTokens(rng, 40);
    // Each call takes at least one item or empties the list; the cap catches a stuck list.
    for (int n = 0; n < 100 && !list.empty(); ++n) (void)TakeListNumber(list);
    EXPECT_TRUE(list.empty()) << i;
    (void)MillimetresToMicrometres(std::uniform_real_distribution<double>(-1e12, 1e12)(rng));
  }
}

}  // namespace
