// Price lists (Preise.ini, PreiseL.ini): a list or TConfigError; a calculation on any list
// prices an outline and a hole, finishes its quotation and gives its discount scale.
#include <algorithm>

#include "fuzz/support/fuzz_target.h"
#include "panel/Preis/PreisFraes.h"
#include "panel/elements/Border.h"
#include "panel/elements/Hole.h"
#include "panel/files/ConfigFiles.h"
#include "panel/files/Cutters.h"

std::vector<std::string> qxfuzz::Seeds() { return {Shipped("Preise.ini"), Shipped("PreiseL.ini")}; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  static TBorder outline(nullptr);
  static THole hole(nullptr);
  static TCutters cutters;
  static const bool ready = [] {
    outline.Width = 100000;
    outline.Height = 50000;
    outline.Thickness = 2000;
    outline.BasePrice = 2500;
    hole.Recalc();
    cutters.Insert(std::make_unique<TCutter>());
    return true;
  }();
  (void)ready;
  for (const char* language : {"", "GB"}) {
    TPriceList list;
    try {
      list = ReadPriceList(Text(data, size), language);
    } catch (const TConfigError& e) {
      // NUL bytes of a damaged key are shown as blanks.
      std::string key = e.Key();
      std::replace(key.begin(), key.end(), '\0', ' ');
      QX_FUZZ_CHECK(std::string(e.what()).find(key) != std::string::npos, "the error names its key: " + key);
      continue;
    }
    for (bool customerMaterial : {false, true}) {
      std::vector<std::string> lines;
      TPreisFraes price(outline, &lines, customerMaterial, &cutters, list);
      price.PriceElement(&outline);
      price.PriceElement(&hole);
      price.AddEngravingExtras();
      price.Finish(0);
      QX_FUZZ_CHECK(price.GetDiscountScale().rfind("1=0", 0) == 0, "the discount scale starts at one piece");
      QX_FUZZ_CHECK(!lines.empty(), "a quotation");
    }
  }
  return 0;
}
