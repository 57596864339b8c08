// Cutter tables (Werkzeug.ini): a table or TConfigError. A table is in priority order with
// its guards kept, and every lookup answers inside it.
#include "fuzz/support/config_folder.h"
#include "panel/files/ConfigFiles.h"
#include "panel/files/Cutters.h"

// Puts the input in place as Werkzeug.ini, builds a TCutters table from it and asks that table for
// cutters by index, name, diameter and pitch. The constructor is given only the file name, so
// PutConfigFile has to run first. Both shipped tables serve as seeds, and each is read under the
// name Werkzeug.ini.
std::vector<std::string> qxfuzz::Seeds() { return {Shipped("Werkzeug.ini"), Shipped("WerkzeugL.ini")}; }

namespace {

// -1 stands for no cutter found and is the only answer an empty table may give; a table of three
// also allows 0 to 2.
void CheckIndex(int index, const TCutters& table, const char* what) {
  QX_FUZZ_CHECK(index >= -1 && index < table.Count(), what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  PutConfigFile("Werkzeug.ini", Text(data, size));
  std::unique_ptr<TCutters> read;
  try {
    read = std::make_unique<TCutters>("Werkzeug.ini", false);
  } catch (const TConfigError&) {
    return 0;  // a "Maschine" list with a non-number
  }
  const TCutters& table = *read;
  for (int k = 0; k < table.Count(); ++k) {
    const TCutter* c = table.GetCutter(k);
    QX_FUZZ_CHECK(c != nullptr, "every index below the count has a cutter");
    QX_FUZZ_CHECK(c->SectionName.size() <= TCutters::kMaxName, "section name length");
    QX_FUZZ_CHECK(c->MaxEintauchTiefe >= 1 && c->MaxEinTiefeSchlicht >= 1, "pass depths step down");
    QX_FUZZ_CHECK(c->MaxDurchbruchTiefe >= 0 && c->MaxDurchTiefeSchlicht >= 0, "pass depths not negative");
    // Equal neighbours are allowed: priorities 5, 5, 2 pass, while 2, 5 fails.
    if (k > 0) QX_FUZZ_CHECK(table.GetCutter(k - 1)->Prioritaet >= c->Prioritaet, "priority order");
    for (int language : {0, 1}) {
      // Names are compared, not pointers or indices, because two cutters may share a name and the
      // lookup may then return the other one.
      const TCutter* named = table.FindByName(c->Name(language), language);
      QX_FUZZ_CHECK(named != nullptr && named->Name(language) == c->Name(language), "found by its name");
    }
  }
  QX_FUZZ_CHECK(table.GetCutter(table.Count()) == nullptr, "nothing past the end");
  // On an empty table both sides are null, since index 0 then equals the count.
  QX_FUZZ_CHECK(table.GetCutter(-1) == table.GetCutter(0), "a negative index gives the first");
  for (int kind : {int{kCutterMilling}, int{kCutterEngraving}, int{kCutterThread}, 7}) {
    for (int diameter : {-1, 0, 800, 2500, 6000, 2147483647}) {
      CheckIndex(table.FindLargest(0, diameter, kind), table, "FindLargest");
      CheckIndex(table.FindNearestAbove(diameter, kind), table, "FindNearestAbove");
      const TCutterChoice choice = NearestCutter(&table, diameter, kind);
      CheckIndex(choice.index, table, "NearestCutter");
      // An exact choice needs a real index: GetCutter turns -1 into the first cutter, or null if
      // there is none.
      if (choice.exact) QX_FUZZ_CHECK(table.GetCutter(choice.index)->Durchmesser == diameter, "exact");
      CheckIndex(FindCutterByDiameter(&table, diameter, kind), table, "FindCutterByDiameter");
    }
  }
  for (int pitch : {0, 700, -1}) CheckIndex(table.FindThreadCutter(4000, pitch), table, "FindThreadCutter");
  return 0;
}
