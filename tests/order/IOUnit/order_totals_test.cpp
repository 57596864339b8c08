// Tax rate by site, destination and tax number; payment codes; shipping charges.
#include "order/IOUnit/OrderTotals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace {

TEST(TaxRule, BySiteDestinationAndTaxNumber) {
  const TStringList misc = {"Standort=DE01", "US:MwSt=6500", "DE:MwSt=19000"};
  struct Case {
    const char *site, *country, *state, *taxNumber;
    bool offered, ticked;
    int32_t rate;
  };
  const Case cases[] = {
      {"US01", "US", "WA", "", false, false, 6500},
      {"US01", "US", "WA", "R-1", true, true, 0},
      {"US01", "US", "WA", "R-1", false, false, 0},  // not offered: the number alone counts
      {"US01", "US", "WA", "R-1", true, false, 6500},
      {"US01", "US", "OR", "", false, false, 0},
      {"US01", "DE", "", "", false, false, 0},
      {"DE01", "DE", "", "", false, false, 19000},
      {"DE01", "DE", "", "DE123", false, false, 19000},
      {"DE01", "FR", "", "", false, false, 19000},
      {"DE01", "FR", "", "FR999", false, false, 0},
      {"DE01", "LU", "", "", false, false, 0},
      {"DE01", "CH", "", "", false, false, 0},
      {"DE01", "de", "", "", false, false, 0},  // exact comparison
      {"GB01", "GB", "", "", false, false, 0},
      // A tax number of blanks is none: the customer pays tax as without one.
      {"DE01", "AT", "", " ", false, false, 19000},
      {"DE01", "AT", "", "   \t", false, false, 19000},
      {"DE01", "AT", "", "\xA0", false, false, 19000},
      {"DE01", "AT", "", " ATU123 ", false, false, 0},
      {"US01", "US", "WA", "  ", true, true, 6500},
      {"US01", "US", "WA", " ", false, false, 6500},
  };
  for (const Case& c : cases) {
    const TTaxQuery q{c.site, c.country, c.state, c.taxNumber, c.offered, c.ticked};
    EXPECT_EQ(TaxRateFor(q, misc), c.rate) << c.site << " " << c.country << " " << c.state << " "
                                           << c.taxNumber << " " << c.offered << c.ticked;
  }
}

TEST(TaxRule, MissingOrBrokenKeysGiveTheBuiltInRates) {
  for (const TStringList& misc : {TStringList{}, TStringList{"US:MwSt=viel", "DE:MwSt="}}) {
    EXPECT_EQ(TaxRateFor({"US01", "US", "WA", "", false, false}, misc), kDefaultUsTaxRate);
    EXPECT_EQ(TaxRateFor({"DE01", "DE", "", "", false, false}, misc), kDefaultDeTaxRate);
  }
}

TEST(PaymentCodes, OfTheSevenPaymentKinds) {
  const char* codes[] = {"KK", "RE", "NA", "VK", "EC", "BZ", "BE"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(PaymentCodeFor(i), codes[i]);
  EXPECT_EQ(PaymentCodeFor(-1), "");
  EXPECT_EQ(PaymentCodeFor(7), "");
}

TEST(ShippingCharge, ThousandthsRoundToCentsAndNoPriceChargesNothing) {
  // Half a cent and more is a cent: the amount shown is the amount charged.
  const std::pair<int32_t, int32_t> cents[] = {{12345, 1235}, {12344, 1234}, {96766, 9677}, {59169, 5917},
                                               {5, 1},         {4, 0},         {0, 0},         {INT32_MAX, 214748365}};
  for (const auto& [price, charged] : cents) {
    EXPECT_EQ(ShippingChargeFor(price).Cents, charged) << price;
    EXPECT_FALSE(ShippingChargeFor(price).NoPrice);
  }
  // The engine's "no price" plus a payment surcharge is still no price.
  for (int32_t price : {-1, -7}) {
    EXPECT_TRUE(ShippingChargeFor(price).NoPrice);
    EXPECT_EQ(ShippingChargeFor(price).Cents, 0);
  }
}

}  // namespace
