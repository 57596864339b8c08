// The shipping folder that comes with the installation: it loads without a message, and
// every country of nations.ini can be sent a parcel of 2 kg at a price.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "order/Versandkosten/Versandkosten.h"
#include "platform/core/ini.h"
#include "tests/order/support/recording_error_display.h"
#include "tests/support/temp_dir.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

const std::filesystem::path kData(QX_SHIPPED_DATA_DIR);
constexpr int32_t kTwoKilograms = 200000;

// A postal code of the capital or a large city, where the country's chart needs one.
std::string SamplePostalCode(const std::string& country) {
  static const std::map<std::string, std::string> codes = {
      {"DE", "80331"}, {"US", "98101"}, {"CA", "K1A 0B1"}, {"AT", "1010"}, {"CH", "8001"},
  };
  const auto it = codes.find(country);
  return it == codes.end() ? "1000" : it->second;
}

}  // namespace

TEST(ShippedShipping, LoadsBothCarriersWithoutMessage) {
  qxtest::RecordingErrorDisplay display;
  TShippingCosts costs(kData / "shipping");
  EXPECT_THAT(display.shown, IsEmpty());
  ASSERT_EQ(costs.Vendors().size(), 2u);
  for (const auto& vendor : costs.Vendors()) {
    SCOPED_TRACE(vendor->Name());
    EXPECT_THAT(vendor->Rates().Weights, Not(IsEmpty()));
    EXPECT_THAT(vendor->Charts(), Not(IsEmpty()));
    for (const TShipping& service : vendor->Services()) {
      EXPECT_EQ(service.Id.substr(0, 2), vendor->Name());
      EXPECT_GT(service.TimeFrom, 0);
      EXPECT_GE(service.TimeTo, service.TimeFrom);
      EXPECT_THAT(service.Payments, Not(IsEmpty()));
    }
  }
}

TEST(ShippedShipping, PricesTwoKilogramsToEveryListedCountry) {
  qxtest::RecordingErrorDisplay display;
  const platform::IniFile nations(kData / "nations.ini");
  const std::vector<std::string> countries = nations.ReadSection("countries");
  ASSERT_GE(countries.size(), 5u);
  TShippingCosts costs(kData / "shipping");

  for (int language : {0, 1, 2}) {
    costs.SetLanguageIndex(language);
    for (const std::string& country : countries) {
      SCOPED_TRACE(country + " language " + std::to_string(language));
      TStringList items;
      costs.SetDestination(country, SamplePostalCode(country));
      costs.ListServices(&items);
      ASSERT_THAT(items, Not(IsEmpty()));
      for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_NE(items[i], "???");
        costs.SelectService(static_cast<int32_t>(i));
        const TShippingInfo info = costs.GetShippingInfo(kTwoKilograms, "KK", 25000);
        EXPECT_EQ(info.ServiceId, costs.ListedServiceIds()[i]);
        EXPECT_GT(info.Price, 0);
        EXPECT_TRUE(info.PaymentFound);
        EXPECT_GT(info.TimeFrom, 0);
      }
    }
  }
  EXPECT_THAT(display.shown, IsEmpty());
}

TEST(ShippedShipping, EveryPostalAreaOfTheCountryChartsIsPriced) {
  TShippingCosts costs(kData / "shipping");
  for (const auto& vendor : costs.Vendors()) {
    for (const auto& chart : vendor->Charts()) {
      if (chart->Code == "XX") continue;
      for (const TPostalArea& area : chart->Areas) {
        for (int32_t number : {area.Low, area.High}) {
          SCOPED_TRACE(vendor->Name() + " " + chart->Code + " " + std::to_string(number));
          const auto ids = vendor->ServicesFor(chart->Code, number);
          ASSERT_THAT(ids, Not(IsEmpty()));
          for (const std::string& id : ids) {
            EXPECT_GT(vendor->GetShippingInfo(kTwoKilograms, id, chart->Code, number, "", 0).Price,
                      0);
          }
        }
      }
    }
  }
}

TEST(ShippedShipping, SamplePrices) {
  TShippingCosts costs(kData / "shipping");
  struct Case {
    const char* country;
    const char* postalCode;
    const char* service;
    int32_t price;
  } cases[] = {
      {"DE", "80331", "PS1", 5900},     // mainland, zone 1
      {"DE", "25980", "PS1", 10900},    // an island, zone 2
      {"DE", "80331", "EX1", 16900},    // 2 kg is 4.41 lb: the 5 lb row
      {"US", "98101", "EX1", 79900},    // western zone 6
      {"CA", "K1A 0B1", "EX1", 72500},  // eastern zone 5
      {"CH", "8001", "PS1", 24900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.country) + " " + c.service);
    costs.SetDestination(c.country, c.postalCode);
    costs.ListServices(nullptr);
    const auto& ids = costs.ListedServiceIds();
    const auto it = std::find(ids.begin(), ids.end(), c.service);
    ASSERT_NE(it, ids.end());
    costs.SelectService(static_cast<int32_t>(it - ids.begin()));
    EXPECT_EQ(costs.GetShippingInfo(kTwoKilograms, "", 0).Price, c.price);
  }
  // The standard carrier does not go overseas; its heaviest row has no price to zone 5.
  costs.SetDestination("US", "98101");
  costs.ListServices(nullptr);
  EXPECT_THAT(costs.ListedServiceIds(), ElementsAre("EX1"));
  const TVendor& ps = *costs.Vendors()[1];
  ASSERT_EQ(ps.Name(), "PS");
  EXPECT_EQ(ps.Rates().Price(3150000, 5), -1);
}

// The service an order's choice comes to when its destination lists the services anew: the
// chosen one where it is still listed, else the first; an order read from a file (its
// position only) keeps the position the list has.
TEST(ShippedShipping, TheChoiceFollowsTheServiceNotItsPosition) {
  TShippingCosts costs(kData / "shipping");
  struct Case {
    const char* country;
    const char* postalCode;
    const char* chosen;
    int32_t stored;
    const char* comesTo;
  } cases[] = {
      {"DE", "70173", "PS1", 1, "PS1"}, {"DE", "70173", "EX1", 0, "EX1"},
      {"US", "62701", "PS1", 1, "EX1"},  // the parcel does not go overseas
      {"US", "62701", "EX1", 0, "EX1"}, {"CH", "8001", "PS1", 0, "PS1"},
      {"CH", "8001", "", 1, "PS1"},      // read from a file
      {"US", "62701", "", 1, "EX1"},     // a position beyond the list
      {"DE", "70173", "", 0, "EX1"},     // a new order
      {"DE", "70173", "XY9", 1, "EX1"},  // a service no longer offered anywhere
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.country) + " " + c.chosen + " " + std::to_string(c.stored));
    costs.SetDestination(c.country, c.postalCode);
    costs.ListServices(nullptr);
    const int32_t index = ChosenServiceIndex(costs.ListedServiceIds(), c.chosen, c.stored);
    ASSERT_GE(index, 0);
    EXPECT_EQ(costs.ListedServiceIds()[static_cast<size_t>(index)], c.comesTo);
  }
  EXPECT_EQ(ChosenServiceIndex({}, "EX1", 0), -1);
}
