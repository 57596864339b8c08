// The configuration tables shipped in data/ are what both programs run on out of the box:
// every key the readers look at must be there (no value may come from a default), and the
// tables must make sense together.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "panel/files/Cutters.h"
#include "panel/files/PanelServices.h"
#include "panel/files/GravurColors.h"
#include "panel/files/Material.h"
#include "platform/core/codepage.h"
#include "platform/core/ini.h"

namespace {

// The build has to define QX_SHIPPED_DATA_DIR as the path of the data folder.
const std::filesystem::path kData = QX_SHIPPED_DATA_DIR;

class ShippedTables : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    GlobalOptions.ConfPath = kData;
    DataLanguage = GetParam();
  }

 private:
  // As a member it is constructed before SetUp changes the global options and language, and
  // destroyed after the test has ended.
  TScopedSettings settings_;
};

// Asks the ini file directly, because the table readers fill in defaults and would hide an absent
// key. The expectations are not fatal, so one run lists all missing keys of a section.
void ExpectKeys(const platform::IniFile& ini, const std::string& section,
                const std::vector<std::string>& keys) {
  for (const auto& key : keys)
    EXPECT_TRUE(ini.ValueExists(section, key))
        << ini.FileName().filename() << " [" << platform::Utf8From1252(section) << "] "
        << platform::Utf8From1252(key);
}

// Works on its own copy, since TakeListNumber eats the list from the front: "1.5,2" takes two
// rounds, an empty string none.
int ListLength(std::string list) {
  int n = 0;
  while (!list.empty()) TakeListNumber(list), ++n;
  return n;
}

// Reads the file twice, raw and through TCutters, and compares the two views. The raw side proves
// that keys exist, the table side that the values are usable.
void CheckCutterFile(const char* name, int language) {
  platform::IniFile ini(kData / name);
  ASSERT_TRUE(ini.Exists()) << name;
  ExpectKeys(ini, "Global", {"ID"});
  TCutters table(name, false);
  EXPECT_EQ(table.MachineID(), ini.ReadString("Global", "ID"));
  ASSERT_GT(table.Count(), 0);
  for (const auto& c : table.Items()) {
    ExpectKeys(ini, c->SectionName,
               {"NameGB", "Art", "Prioritaet", "Durchmesser", "WerzeugNummer", "Maschine",
                "MaxTiefe", "MaxEintauchTiefe", "MaxDurchbruchTiefe", "MaxEinTiefeSchlicht",
                "MaxDurchTiefeSchlicht", "VorschubXY", "VorschubZ", "VorschubXYZ", "VorschubS",
                "GravurTiefe", "SpezialParameter1", "SpezialParameter2", "SpezialParameter3",
                "MaxGewSteigung"});
    EXPECT_LT(c->SectionName.size(), 32u) << "name would be cut";
    EXPECT_EQ(c->Name(1), ini.ReadString(c->SectionName, "NameGB"));
    EXPECT_FALSE(c->Name(language).empty());
    EXPECT_EQ(table.FindByName(c->Name(language), language), c.get());  // names are unique
    EXPECT_GT(c->Durchmesser, 0);
    EXPECT_GE(c->Art, 0);
    EXPECT_LE(c->Art, 2);
    EXPECT_FALSE(c->Maschinen.empty());
    // For thread cutters the order must be Durchmesser < SpezialParameter1 < SpezialParameter2.
    if (c->Art == kCutterThread) {
      EXPECT_LT(c->SpezialParameter1, c->SpezialParameter2);
      EXPECT_GT(c->MaxGewSteigung, 0);
      EXPECT_LT(c->Durchmesser, c->SpezialParameter1);
    }
  }
  // Every diameter finds itself through the nearest-cutter rule.
  for (int i = 0; i < table.Count(); ++i) {
    const TCutter& c = *table.GetCutter(i);
    // Thread cutters are left out, because the search below is made for kCutterEngraving.
    if (c.Art > kCutterEngraving) continue;
    TCutterChoice choice = NearestCutter(&table, c.Durchmesser, kCutterEngraving);
    EXPECT_TRUE(choice.exact);
    // Compares diameters, not indices, as two cutters may share a diameter and the search returns
    // one of them.
    EXPECT_EQ(table.GetCutter(choice.index)->Durchmesser, c.Durchmesser);
  }
}

}  // namespace

TEST_P(ShippedTables, MillingCutters) {
  CheckCutterFile("Werkzeug.ini", GetParam());
  TCutters table("Werkzeug.ini", false);
  // Milling cutters from 0.6 to 10 mm, engraving cutters, thread cutters for M3 to M8.
  EXPECT_EQ(table.GetCutter(table.FindNearestAbove(0, kCutterMilling))->Durchmesser, 600);
  EXPECT_EQ(table.GetCutter(table.FindLargest(0, 100000, kCutterMilling))->Durchmesser, 10000);
  EXPECT_GE(table.FindNearestAbove(0, kCutterEngraving), 0);
  for (int thread : {3000, 4000, 5000, 6000, 8000}) EXPECT_GE(table.FindLargest(thread, thread, 2), 0);
  // M3 (core 2459 µm, pitch 0.5 mm) as the round hole asks for it.
  EXPECT_GE(table.FindThreadCutter((3000 + 2459) / 2 + 70, 500), 0);
  // A close request not in the table lands on a neighbour, not on an extreme.
  TCutterChoice choice = NearestCutter(&table, 2800, kCutterEngraving);
  EXPECT_FALSE(choice.exact);
  // 3000 is 200 µm away from the wanted 2800, and the inexact flag tells the caller that it got a
  // substitute.
  EXPECT_EQ(table.GetCutter(choice.index)->Durchmesser, 3000);
}

TEST_P(ShippedTables, LaserCutters) {
  CheckCutterFile("WerkzeugL.ini", GetParam());
  TCutters table("WerkzeugL.ini", false);
  EXPECT_GE(table.FindNearestAbove(0, kCutterMilling), 0);
}

TEST_P(ShippedTables, Materials) {
  const int language = GetParam();
  std::map<std::pair<int, int>, std::string> millingColours;  // (material, colour) -> name
  // Kind 0 must come first: it fills millingColours, which the pass for kind 1 looks its colours
  // up in.
  for (uint8_t kind : {0, 1}) {
    SCOPED_TRACE(int{kind});
    TMaterial table(kind);
    platform::IniFile ini(table.FilePath());
    ASSERT_TRUE(ini.Exists());
    ASSERT_GT(table.Count(), 0);
    std::vector<std::string> names;
    table.GetMaterialNames(names);
    ASSERT_EQ(static_cast<int>(names.size()), table.Count());
    // Created anew for each kind, so a number must be unique within one file but may occur in
    // both. Laser materials even need this, as their colours are looked up under the same number.
    std::set<int> numbers;
    for (int m = 0; m < table.Count(); ++m) {
      const std::string& section = table.SectionNames()[m];
      SCOPED_TRACE(platform::Utf8From1252(section));
      // NameKurz / NameKurzGB: the material's short name the ordering tool shows.
      ExpectKeys(ini, section, {"Nummer", "NameGB", "NameKurz", "NameKurzGB"});
      EXPECT_EQ(names[m], language == 0 ? section : ini.ReadString(section, "NameGB"));
      const int number = table.GetMaterialNumber(m);
      EXPECT_TRUE(numbers.insert(number).second) << "material number twice: " << number;
      int nearest = -1;
      // The lookup by number has to lead back to the index the number came from, which a duplicate
      // number would break.
      EXPECT_EQ(table.FindMaterial(number, &nearest), m);

      TMatColorList colours;
      ASSERT_TRUE(table.LoadColors(m, colours));
      ASSERT_FALSE(colours.empty());
      // Collects the colours on offer, for checking the replacement targets after the loop.
      std::set<int> available;
      for (const auto& c : colours) {
        const std::string n = std::to_string(c->Number);
        ExpectKeys(ini, section,
                   {"NameGB" + n, "NameKurz" + n, "NameKurzGB" + n, "Ersetzen" + n, "Farbe" + n,
                    "PreisBasis" + n, "PreisVolumen" + n, "PreisFlaeche" + n, "Dichte" + n,
                    "Dicken" + n, "MaxKlein" + n, platform::To1252("MaxGroß") + n});
        // Names per language hold 63 characters, so FullName has to stay below 64 to appear uncut.
        EXPECT_LT(c->FullName.size(), 64u) << "name would be cut";
        EXPECT_EQ(c->Name(1), ini.ReadString(section, "NameGB" + n));
        EXPECT_EQ(c->ShortName(language),
                  ini.ReadString(section, (language == 0 ? "NameKurz" : "NameKurzGB") + n));
        EXPECT_TRUE(available.insert(c->Number).second);
        EXPECT_GT(c->PreisFlaeche, 0);
        // An absent density would read as 6000 and pass both bounds, so the key check above is
        // what notices it.
        EXPECT_GT(c->Dichte, 1000);
        EXPECT_LT(c->Dichte, 9000);
        // Every thickness has both size limits, in millimetres 1.5 to 10.
        const int items = static_cast<int>(c->Dicken.size());
        // The raw lists are counted because the reader fills a short limit list with 0:
        // thicknesses "2,3" with the limit "400" would still give two rows.
        EXPECT_EQ(ListLength(ini.ReadString(section, "Dicken" + n)), items);
        EXPECT_EQ(ListLength(ini.ReadString(section, "MaxKlein" + n)), items);
        EXPECT_EQ(ListLength(ini.ReadString(section, platform::To1252("MaxGroß") + n)), items);
        for (const auto& d : c->Dicken) {
          EXPECT_GE(d.Dicke, 1500);
          EXPECT_LE(d.Dicke, 10000);
          EXPECT_GT(d.MaxKlein, 0);
          EXPECT_GE(d.MaxGross, d.MaxKlein);
        }
        // LoadColors went by index, this goes by material number; both ways must reach the same
        // colour.
        TMaterialColor* same = table.GetColor(number, c->Number);
        ASSERT_NE(same, nullptr);
        EXPECT_EQ(same->Name(language), c->Name(language));
        if (kind == 0) {
          millingColours[{number, c->Number}] = c->FullName;
        } else {
          // The ordering tool names every panel from Material.ini, laser panels included.
          auto it = millingColours.find({number, c->Number});
          ASSERT_NE(it, millingColours.end()) << "laser colour missing in Material.ini";
          // The full names must match exactly, so renaming a colour in one file means renaming it
          // in the other.
          EXPECT_EQ(it->second, c->FullName);
        }
      }
      // A withdrawn colour still has its names and points at a colour that is offered.
      for (auto [withdrawn, by] : table.Replacements()) {
        // The replacements are those of the material loaded last. The GetColor calls above asked
        // for this same material, so they still belong to it.
        const std::string n = std::to_string(withdrawn);
        ExpectKeys(ini, section, {"NameGB" + n, "NameKurz" + n, "NameKurzGB" + n});
        // The target must itself be on offer, so a replacement that points at another withdrawn
        // colour fails.
        EXPECT_TRUE(available.count(by)) << withdrawn << " -> " << by;
      }
    }
  }
}

TEST_P(ShippedTables, EngravingColours) {
  const int language = GetParam();
  platform::IniFile ini(kData / "Gravur.ini");
  TGravurColors table;
  ASSERT_GT(table.Count(), 0);
  std::set<int> numbers;
  std::set<int> rgb;
  for (const auto& c : table.Items()) {
    ExpectKeys(ini, c.SectionName, {"Nummer", "Farbe", "NameGB", "NameKurz", "NameKurzGB"});
    EXPECT_TRUE(numbers.insert(c.Nummer).second);
    EXPECT_TRUE(rgb.insert(c.Farbe).second);
    // The colour has to fit in the low 24 bits; a negative value such as -1 has higher bits set
    // and fails.
    EXPECT_EQ(c.Farbe & ~0xFFFFFF, 0);
    EXPECT_FALSE(c.Name(language).empty());
    EXPECT_FALSE(c.ShortName(language).empty());
  }
  // The text engraving's default fill colour is number 0.
  EXPECT_GE(table.FindByNumber(0), 0);
}

// Runs each test above once per data language. The generator puts German or English in the test
// name in place of the parameter's index.
INSTANTIATE_TEST_SUITE_P(DataLanguages, ShippedTables, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "German" : "English"; });
