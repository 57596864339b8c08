// The catalogue that comes with the installation: it must load at every site without a
// message, and every article must price at every quantity step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "order/Meklib/Meklib.h"
#include "order/OtherItems/OtherItems.h"
#include "platform/core/ini.h"
#include "tests/order/support/recording_error_display.h"
#include "tests/support/temp_dir.h"

using ::testing::IsEmpty;

namespace {

// The build has to define the macro as a path string; there is no fallback.
const std::filesystem::path kWaren = std::filesystem::path(QX_SHIPPED_DATA_DIR) / "waren.ini";

// 0xC3 is the lead byte of the UTF-8 umlauts, so finding it means the file was saved in the wrong
// encoding. The label is searched together with CR LF, which checks the line ends too.
TEST(ShippedCatalogue, IsWindows1252WithParameterLabelsOfTheGoodsDialog) {
  std::string bytes = qxtest::ReadAll(kWaren);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.find("\xC3"), std::string::npos) << "UTF-8 sequence in a Windows-1252 file";
  EXPECT_NE(bytes.find("Parameter001=L\xE4nge\r\n"), std::string::npos);
}

class ShippedCatalogueAtSite : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedCatalogueAtSite, EveryArticlePricesAtEveryStep) {
  qxtest::RecordingErrorDisplay display;
  platform::IniFile ini(kWaren);
  ASSERT_TRUE(ini.Exists());
  const std::string site = GetParam();

  TItems items = LoadCatalogue(ini, site, "DE");
  EXPECT_THAT(display.shown, IsEmpty());
  // A lower bound keeps the loop below from passing on a nearly empty catalogue.
  ASSERT_GE(items.size(), 8u);

  std::set<std::string> numbers;
  for (const auto& item : items) {
    SCOPED_TRACE(item->Name);
    EXPECT_FALSE(item->OrderNumber.empty());
    EXPECT_TRUE(numbers.insert(item->OrderNumber).second) << "article number used twice";
    EXPECT_LE(item->Parameters.size(), 2u) << "the goods dialog takes two parameters";

    // Every parameter set to a length the article is made in.
    TParameterValues values;
    for (const TParameter& p : item->Parameters) values[p.Number] = 20;
    // Copied before the first price is computed, because evaluation inserts missing parameters
    // into the map; the comparison after the loop then reveals them.
    const TParameterValues declared = values;

    // Infinity lets the first step pass the comparison with any finite price.
    double previous = INFINITY;
    for (size_t i = 0; i < item->Steps.size(); ++i) {
      const TStaffel& step = item->Steps[i];
      SCOPED_TRACE("step from " + std::to_string(step.Threshold));
      EXPECT_FALSE(step.Formula.empty());
      // The step from 0 is priced at one piece, the others at their own threshold.
      const int32_t quantity = std::max(step.Threshold, 1);
      // Unsorted or repeated thresholds fail here, because the lookup would then return a
      // different step.
      EXPECT_EQ(&item->FindStaffel(quantity), &step);
      double price = 0;
      ASSERT_NO_THROW(price = item->Price(quantity, values));
      EXPECT_GT(price, 0);
      EXPECT_LE(price, previous) << "a larger quantity never costs more per piece";
      // The equality is exact: the price must be the very double that whole cents divided by 100
      // give, so stray fractions from a formula are caught.
      EXPECT_EQ(RoundHalfAway(price * 100.0L) / 100.0, price) << "whole cents";
      previous = price;
      // At 1000 units per percent this range allows discounts from 0 to just under 50 percent.
      EXPECT_GT(item->Factor(quantity), 50000);
      EXPECT_LE(item->Factor(quantity), 100000);
      if (i > 0) {
        EXPECT_LE(step.Factor, item->Steps[i - 1].Factor);
      }
    }
    EXPECT_EQ(values, declared) << "a formula names a parameter the article does not declare";
  }
}

INSTANTIATE_TEST_SUITE_P(Sites, ShippedCatalogueAtSite, ::testing::Values("DE01", "US01"));

// An article without a name in the chosen language takes its section name, so a loaded name that
// equals a section name reveals a missing translation.
TEST(ShippedCatalogue, NamesInEveryLanguageAndSiteOnlyArticles) {
  platform::IniFile ini(kWaren);
  TItems de = LoadCatalogue(ini, "DE01", "DE");
  TItems us = LoadCatalogue(ini, "US01", "EN");
  TItems fr = LoadCatalogue(ini, "DE01", "FR");
  // The loop below indexes both lists together, so different sizes must stop the test here.
  ASSERT_EQ(de.size(), fr.size());
  std::set<std::string> sections;
  for (const auto& s : ini.ReadSections()) sections.insert(s);
  for (size_t i = 0; i < de.size(); ++i) {
    EXPECT_EQ(sections.count(de[i]->Name), 0u) << de[i]->Name << " has no German name";
    EXPECT_EQ(sections.count(fr[i]->Name), 0u) << fr[i]->Name << " has no French name";
    EXPECT_NE(de[i]->Name, fr[i]->Name);
  }
  for (const auto& item : us) EXPECT_EQ(sections.count(item->Name), 0u) << item->Name << " has no English name";
  // Some articles are sold at one site only.
  std::set<std::string> deNumbers, usNumbers;
  for (const auto& item : de) deNumbers.insert(item->OrderNumber);
  for (const auto& item : us) usNumbers.insert(item->OrderNumber);
  EXPECT_NE(deNumbers, usNumbers);
}

}  // namespace
