// Material tables (Material.ini): names, numbers, colours and thicknesses read on demand,
// or TConfigError for a colour key that is no number. Lookups answer inside the table.
#include <algorithm>

#include "fuzz/support/config_folder.h"
#include "panel/files/ConfigFiles.h"
#include "panel/files/Material.h"

std::vector<std::string> qxfuzz::Seeds() { return {Shipped("Material.ini"), Shipped("MaterialL.ini")}; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  PutConfigFile("Material.ini", Text(data, size));
  try {
    TMaterial table(0);
    std::vector<std::string> names;
    table.GetMaterialNames(names);
    QX_FUZZ_CHECK(static_cast<int>(names.size()) == table.Count(), "one name per material");
    // Each lookup reads the file again: a few materials per input are enough.
    const int count = table.Count();
    for (int k : {-1, 0, count - 1, count}) {
      const int number = table.GetMaterialNumber(k);
      if (k < 0 || k >= count) {
        QX_FUZZ_CHECK(number == -1, "no number outside the table");
        TMatColorList none;
        QX_FUZZ_CHECK(!table.LoadColors(k, none) && none.empty(), "no colours outside the table");
        continue;
      }
      int nearest = -2;
      const int found = table.FindMaterial(number, &nearest);
      QX_FUZZ_CHECK(found >= 0 && found <= k && table.GetMaterialNumber(found) == number,
                    "a material's number finds the first material of that number");
      QX_FUZZ_CHECK(nearest == found, "found is nearest");
      TMatColorList colours;
      QX_FUZZ_CHECK(table.LoadColors(k, colours), "colours of a material in the table");
      for (const auto& c : colours) {
        QX_FUZZ_CHECK(c->Names[0].size() <= TMaterialColor::kMaxName &&
                          c->Names[1].size() <= TMaterialColor::kMaxName,
                      "colour name length");
      }
      // Each lookup reads the file again: one withdrawn colour is enough.
      if (!table.Replacements().empty()) (void)table.GetColor(number, table.Replacements().begin()->second);
      if (colours.empty()) continue;
      TMaterialColor copy;
      copy.Number = colours.back()->Number;
      QX_FUZZ_CHECK(table.LoadThicknesses(k, copy), "thicknesses of a material in the table");
      if (TMaterialColor* c = table.GetColor(number, copy.Number))
        QX_FUZZ_CHECK(c->Number == copy.Number, "GetColor gives the colour asked for");
    }
    int nearest = -2;
    const int missing = table.FindMaterial(-2147483647 - 1, &nearest);
    QX_FUZZ_CHECK(missing < 0 || table.GetMaterialNumber(missing) == -2147483647 - 1, "FindMaterial");
    QX_FUZZ_CHECK(nearest >= -1 && nearest < std::max(count, 1), "nearest index");
  } catch (const TConfigError&) {
    // A colour key "Name<n>" whose n is no number.
  }
  return 0;
}
