// Damaged price lists: reading one ends in a list or TConfigError, and a calculation on any
// list that reads prices, finishes its quotation and gives its discount scale without fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel/Preis/PreisFraes.h"
#include "panel/elements/Border.h"
#include "panel/elements/Hole.h"
#include "panel/files/ConfigFiles.h"
#include "panel/files/Cutters.h"
#include "tests/robustness/mutate.h"

namespace {

constexpr int kCases = 3000;

TEST(PriceListFuzz, DamagedPriceListsPriceWithoutFault) {
  const std::string seeds[] = {qxfuzz::Shipped("Preise.ini"), qxfuzz::Shipped("PreiseL.ini")};
  TBorder outline(nullptr);
  outline.Width = 100000;
  outline.Height = 50000;
  outline.Thickness = 2000;
  outline.BasePrice = 2500;
  THole hole(nullptr);
  hole.Recalc();
  TCutters cutters;
  cutters.Insert(std::make_unique<TCutter>());
  int refused = 0;
  for (int i = 0; i < qxfuzz::Cases(kCases); ++i) {
    SCOPED_TRACE(i);
    const std::string text = qxfuzz::Case(seeds[i % 2], 211, i);
    TPriceList list;
    try {
      list = ReadPriceList(std::string_view(text), i % 3 == 0 ? "GB" : "");
    } catch (const TConfigError& e) {
      EXPECT_NE(std::string(e.what()).find(e.Key()), std::string::npos);
      ++refused;
      continue;
    }
    for (bool customerMaterial : {false, true}) {
      std::vector<std::string> lines;
      TPreisFraes price(outline, &lines, customerMaterial, &cutters, list);
      price.PriceElement(&outline);
      price.PriceElement(&hole);
      price.AddEngravingExtras();
      price.Finish(0);
      const std::string scale = price.GetDiscountScale();
      EXPECT_EQ(scale.rfind("1=0", 0), 0u);
      EXPECT_FALSE(lines.empty());
    }
  }
  // The damage reaches the discount keys now and then, not always.
  EXPECT_GT(refused, 0);
  EXPECT_LT(refused, qxfuzz::Cases(kCases) / 2);
}

}  // namespace
