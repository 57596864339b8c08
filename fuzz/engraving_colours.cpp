// Engraving colours (Gravur.ini): every colour listed is found by its name and number.
#include "fuzz/support/config_folder.h"
#include "panel/files/GravurColors.h"
#include "panel/files/PanelServices.h"

// Stores the input as Gravur.ini, builds the colour table from it and checks lookups by index,
// name and number against each other. Resolve is static and takes no table, so the table is
// installed before it is called.
std::vector<std::string> qxfuzz::Seeds() { return {Shipped("Gravur.ini")}; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  PutConfigFile("Gravur.ini", Text(data, size));
  TGravurColors colours;
  for (int k = 0; k < colours.Count(); ++k) {
    const TGravurColor* c = colours.Get(k);
    QX_FUZZ_CHECK(c != nullptr, "every index below the count has a colour");
    const int byName = colours.FindByName(c->SectionName);
    // Sections may repeat a name, and the lookup may then give an earlier one: if 0 and 3 match, k
    // = 3 may yield 0, but never a later index.
    QX_FUZZ_CHECK(byName >= 0 && byName <= k && colours.Get(byName)->SectionName == c->SectionName,
                  "found by its name");
    const int byNumber = colours.FindByNumber(c->Nummer);
    QX_FUZZ_CHECK(byNumber >= 0 && byNumber <= k && colours.Get(byNumber)->Nummer == c->Nummer,
                  "found by its number");
  }
  QX_FUZZ_CHECK(colours.Get(colours.Count()) == nullptr && colours.Get(-1) == nullptr, "nothing outside");
  // Stored colours mapped back to this table.
  const TInstallGravurColors installed(&colours);
  for (int k = 0; k < colours.Count() && k < 8; ++k) {
    const int resolved = TGravurColors::Resolve(colours.Get(k)->Name(0), colours.Get(k)->Nummer);
    QX_FUZZ_CHECK(resolved >= 0 && resolved < colours.Count(), "a listed colour resolves");
  }
  const int unknown = TGravurColors::Resolve("\x01", -5);
  // -1 is allowed here, and with an empty table it is the only answer that passes.
  QX_FUZZ_CHECK(unknown >= -1 && unknown < colours.Count(), "an unknown colour falls back");
  return 0;
}
