/*
 * Writes small vendor folders to a temporary directory and checks what TShippingCosts and TVendor
 * make of them. A query runs in a fixed order: SetDestination, ListServices, SelectService with a
 * position in that list, then GetShippingInfo. The listed ids and the selection are state inside
 * TShippingCosts, so a position has meaning only for the latest list, and a new destination drops
 * the selection. Tests that expect or rule out messages create the RecordingErrorDisplay before
 * the folder is loaded.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "order/Versandkosten/Versandkosten.h"
#include "platform/core/ini.h"
#include "tests/order/support/recording_error_display.h"
#include "tests/support/temp_dir.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Two vendors: UP with a German chart and one for whole countries, DP with a chart for
// whole countries only. Zones 1 to 3; 1 kg and 5 kg rows.
void WriteTwoVendors(const qxtest::TempDir& dir) {
  // The gaps are deliberate inputs: UP2 has no English name, no TimeTo and no payments, and ZZ9
  // has an id that does not begin with its vendor's name. The tests below rely on these gaps and
  // on the order of the sections.
  dir.Write("UP.ini",
            "[UP1]\r\nNameDE=UP Paket\r\nNameGB=UP parcel\r\nTimeFrom=2\r\nTimeTo=4\r\n"
            "Payments= KK , NA \r\nCostsNA=5000\r\nCostsValueNA=2000\r\nCostsKK=300\r\n"
            "[UP2]\r\nNameDE=UP Express\r\nTimeFrom=1\r\n"
            "[ZZ9]\r\n");
  dir.Write("UPRates.dat", "WEIGHT,Zone1,Zone2,Zone3\r\n100000,5000,8000,12000\r\n"
                           "500000,7000,11000,-1\r\n");
  dir.Write("UPZonesDE.dat", "ZIP,UP1,UP2,ZZ9\r\n01000-49999,1,2,1\r\n50000-99999,1,-,1\r\n");
  dir.Write("UPZonesXX.dat", "ZIP,UP1,UP2\r\nAT,2,2\r\nCH,3,-\r\n");
  dir.Write("DP.ini", "[DP1]\r\nNameDE=DP Standard\r\nNameGB=DP standard\r\nPayments=RE\r\n");
  dir.Write("DPRates.dat", "WEIGHT,Zone1\r\n500000,4000\r\n");
  dir.Write("DPZonesXX.dat", "ZIP,DP1\r\nDE,1\r\nAT,1\r\n");
}

// Selects the listed service with the id and asks for the price.
TShippingInfo Query(TShippingCosts& costs, const std::string& id, int32_t weight,
                    const std::string& payment = "", int32_t valueCents = 0) {
  // The position comes from the latest list, so ListServices has to run first. An id that is not
  // listed fails the check and then yields the list's size as position, which selects nothing and
  // gives the price -1.
  const auto& ids = costs.ListedServiceIds();
  const auto it = std::find(ids.begin(), ids.end(), id);
  EXPECT_NE(it, ids.end()) << id << " not listed";
  costs.SelectService(static_cast<int32_t>(it - ids.begin()));
  return costs.GetShippingInfo(weight, payment, valueCents);
}

}  // namespace

TEST(ShippingCosts, ListsServicesInFolderOrderThenSectionOrder) {
  qxtest::RecordingErrorDisplay display;
  qxtest::TempDir dir;
  WriteTwoVendors(dir);
  TShippingCosts costs(dir.path());
  EXPECT_THAT(display.shown, IsEmpty());
  ASSERT_EQ(costs.Vendors().size(), 2u);
  EXPECT_EQ(costs.Vendors()[0]->Name(), "DP");
  EXPECT_EQ(costs.Vendors()[1]->Name(), "UP");

  // The old entry shows that the list is replaced, not appended to.
  TStringList items = {"stale entry"};
  costs.SetDestination("DE", "12345");
  costs.ListServices(&items);
  EXPECT_THAT(costs.ListedServiceIds(), ElementsAre("DP1", "UP1", "UP2", "ZZ9"));
  EXPECT_THAT(items, ElementsAre("DP Standard", "UP Paket", "UP Express", "2"));
  // Listing alone selects nothing; the caller has to choose a position.
  EXPECT_EQ(costs.SelectedIndex(), -1);

  // UP2 does not serve the south; ZZ9 has no names at all.
  costs.SetLanguageIndex(1);
  costs.SetDestination("DE", "80331");
  costs.ListServices(&items);
  EXPECT_THAT(items, ElementsAre("DP standard", "UP parcel", "2"));
  costs.ListServices(nullptr);  // ids only
  EXPECT_THAT(costs.ListedServiceIds(), ElementsAre("DP1", "UP1", "ZZ9"));
}

TEST(ShippingCosts, ServiceNamesByLanguage) {
  qxtest::TempDir dir;
  WriteTwoVendors(dir);
  const TVendor up(dir / "UP.ini");
  EXPECT_EQ(up.ServiceName(0, "UP1"), "UP Paket");
  EXPECT_EQ(up.ServiceName(1, "UP1"), "UP parcel");
  EXPECT_EQ(up.ServiceName(2, "UP1"), "UP parcel");  // French shows the English name
  EXPECT_EQ(up.ServiceName(7, "UP1"), "UP Paket");
  EXPECT_EQ(up.ServiceName(-1, "UP1"), "UP Paket");
  EXPECT_EQ(up.ServiceName(1, "UP2"), "UP Express");  // no English name: the German one
  EXPECT_EQ(up.ServiceName(0, "ZZ9"), "2");          // its position among the sections
  EXPECT_EQ(up.ServiceName(1, "ZZ9"), "2");
  EXPECT_EQ(up.ServiceName(0, "UP7"), "???");
}

TEST(ShippingCosts, PriceAndTimesOfTheSelectedService) {
  qxtest::TempDir dir;
  WriteTwoVendors(dir);
  TShippingCosts costs(dir.path());
  costs.SetDestination("DE", "12345");
  costs.ListServices(nullptr);

  // The values are id, price, TimeFrom, TimeTo, whether the payment was found, and a last flag
  // that is set when the address has a zone but the weight has no price.
  EXPECT_EQ(Query(costs, "UP1", 100000), (TShippingInfo{"UP1", 5000, 2, 4, false}));
  EXPECT_EQ(Query(costs, "UP1", 100001), (TShippingInfo{"UP1", 7000, 2, 4, false}));
  // Postal code 12345 is in zone 2 for UP2, and 300000 falls into the row of 500000, hence 11000.
  // UP2 gives no TimeTo, so TimeFrom stands for both; DP1 gives neither and reports -1 twice.
  EXPECT_EQ(Query(costs, "UP2", 300000), (TShippingInfo{"UP2", 11000, 1, 1, false}));
  // Beyond the last row: the address has its zone, the weight no rate.
  EXPECT_EQ(Query(costs, "UP1", 500001), (TShippingInfo{"UP1", -1, 2, 4, false, true}));
  EXPECT_EQ(Query(costs, "DP1", 200000), (TShippingInfo{"DP1", 4000, -1, -1, false}));
  // The last query chose DP1, and DP is the first vendor. The pointer refers to the vendor held by
  // costs, so it must not be used after costs is gone.
  EXPECT_EQ(costs.SelectedVendor(), costs.Vendors()[0].get());
}

TEST(ShippingCosts, PaymentSurchargesInThousandths) {
  qxtest::TempDir dir;
  WriteTwoVendors(dir);
  TShippingCosts costs(dir.path());
  costs.SetDestination("DE", "12345");
  costs.ListServices(nullptr);
  // 2 % of 100.00 (10000 cents) is 2.00, that is 2000 thousandths, plus the fixed 5.00.
  EXPECT_EQ(Query(costs, "UP1", 100000, "NA", 10000),
            (TShippingInfo{"UP1", 5000 + 2000 + 5000, 2, 4, true}));
  // 333 cents are 3330 thousandths; 2 % of that is 66.6, rounded to 67. The fixed part of 5000 is
  // added after this.
  EXPECT_EQ(Query(costs, "UP1", 100000, "NA", 333), (TShippingInfo{"UP1", 5000 + 67 + 5000, 2, 4, true}));
  EXPECT_EQ(Query(costs, "UP1", 100000, "KK", 10000).Price, 5300);
  // A code the service does not list, and the empty code: no surcharge.
  EXPECT_EQ(Query(costs, "UP1", 100000, "RE", 10000), (TShippingInfo{"UP1", 5000, 2, 4, false}));
  EXPECT_EQ(Query(costs, "UP1", 100000, "", 10000), (TShippingInfo{"UP1", 5000, 2, 4, false}));
}

TEST(ShippingCosts, NoPriceStaysNoPriceWithASurcharge) {
  qxtest::TempDir dir;
  WriteTwoVendors(dir);
  TShippingCosts costs(dir.path());
  costs.SetDestination("DE", "12345");
  costs.ListServices(nullptr);
  // The surcharge of 2000 + 5000 must not be added to the marker -1, or the result would look like
  // a price of 6999. The payment is still reported as found.
  EXPECT_EQ(Query(costs, "UP1", 600000, "NA", 10000), (TShippingInfo{"UP1", -1, 2, 4, true, true}));
}

TEST(ShippingCosts, CountriesWithoutChartUseTheChartOfWholeCountries) {
  qxtest::TempDir dir;
  WriteTwoVendors(dir);
  TShippingCosts costs(dir.path());
  TStringList items;
  // UP has no chart for CH, so the country code is looked up in its XX chart and the postal code
  // plays no part. UP2 has "-" there and drops out of the list.
  costs.SetDestination("CH", "8001");
  costs.ListServices(&items);
  EXPECT_THAT(costs.ListedServiceIds(), ElementsAre("UP1"));  // DP has no row for CH
  EXPECT_EQ(Query(costs, "UP1", 100000).Price, 12000);       // zone 3
  costs.SetDestination("AT", "1010");
  costs.ListServices(&items);
  EXPECT_THAT(costs.ListedServiceIds(), ElementsAre("DP1", "UP1", "UP2"));
  EXPECT_EQ(Query(costs, "UP2", 100000).Price, 8000);  // zone 2
  // Neither a chart of its own nor a row in the chart of whole countries.
  costs.SetDestination("US", "98101");
  costs.ListServices(&items);
  EXPECT_THAT(items, IsEmpty());
}

TEST(ShippingCosts, WithoutSelectionOrVendorThereIsNoPrice) {
  qxtest::TempDir dir;
  WriteTwoVendors(dir);
  TShippingCosts costs(dir.path());
  EXPECT_EQ(costs.GetShippingInfo(100000, "NA", 10000), (TShippingInfo{"", -1, -1, -1, false}));
  costs.SetDestination("DE", "12345");
  costs.ListServices(nullptr);
  EXPECT_EQ(costs.GetShippingInfo(100000, "NA", 10000), (TShippingInfo{"", -1, -1, -1, false}));

  // ZZ9 stands in UP's file but its id names no vendor.
  EXPECT_EQ(Query(costs, "ZZ9", 100000), (TShippingInfo{"ZZ9", -1, -1, -1, false}));
  EXPECT_EQ(costs.SelectedVendor(), nullptr);

  // Four services are listed, so 4 is the first position past the end. Such positions clear the
  // selection instead of keeping the previous one.
  for (int32_t index : {4, 100, -2}) {
    costs.SelectService(index);
    EXPECT_EQ(costs.SelectedServiceId(), "") << index;
    EXPECT_EQ(costs.SelectedVendor(), nullptr);
    EXPECT_EQ(costs.GetShippingInfo(100000, "", 0).Price, -1) << index;
  }
  // A new destination drops the selection.
  costs.SelectService(0);
  costs.SetDestination("AT", "1010");
  EXPECT_EQ(costs.SelectedIndex(), -1);
  EXPECT_EQ(costs.SelectedServiceId(), "");
}

TEST(ShippingCosts, VendorWithoutRateTableHasNoPrices) {
  qxtest::TempDir dir;
  // There is deliberately no UPRates.dat. The service is still listed through its zone, with its
  // time and payment, and the last flag tells this from an address that is not served.
  dir.Write("UP.ini", "[UP1]\nTimeFrom=3\nPayments=NA\nCostsNA=5000\n");
  dir.Write("UPZonesXX.dat", "ZIP,UP1\nDE,1\n");
  TShippingCosts costs(dir.path());
  costs.SetDestination("DE", "12345");
  costs.ListServices(nullptr);
  EXPECT_EQ(Query(costs, "UP1", 100000, "NA", 10000), (TShippingInfo{"UP1", -1, 3, 3, true, true}));
}

TEST(ShippingCosts, AnEmptyOrMissingFolderHasNoVendors) {
  qxtest::RecordingErrorDisplay display;
  qxtest::TempDir dir;
  // A missing folder is treated like an empty one, without exception or message. The list passed
  // in is still emptied, so no services of an earlier destination remain.
  for (const auto& folder : {dir.path(), dir / "missing"}) {
    TShippingCosts costs(folder);
    EXPECT_THAT(costs.Vendors(), IsEmpty());
    TStringList items = {"old"};
    costs.SetDestination("DE", "12345");
    costs.ListServices(&items);
    EXPECT_THAT(items, IsEmpty());
  }
  EXPECT_THAT(display.shown, IsEmpty());
}

TEST(ShippingCosts, FileNamesAreMatchedWithoutCase) {
  qxtest::RecordingErrorDisplay display;
  qxtest::TempDir dir;
  dir.Write("up.INI", "[UP1]\nNameDE=UP Paket\n");
  dir.Write("uprates.DAT", "WEIGHT,Zone1,Zone2\n100000,5000,6000\n");
  dir.Write("upzonesde.dat", "ZIP,UP1\n01000-99999,1\n");
  // Where the file system ignores case, this write replaces the file above. Elsewhere both exist,
  // and which is read depends on the order in which the folder lists them, so the test accepts the
  // price of zone 1 or zone 2.
  dir.Write("UPZonesDE.dat", "ZIP,UP1\n01000-99999,2\n");  // the same name: read once
  dir.Write("UPZONESat.Dat", "ZIP,UP1\n1000-9999,2\n");
  TShippingCosts costs(dir.path());
  EXPECT_THAT(display.shown, IsEmpty());
  ASSERT_EQ(costs.Vendors().size(), 1u);
  const TVendor& up = *costs.Vendors()[0];
  EXPECT_EQ(up.Name(), "UP");
  // The codes are turned into capitals and sorted, so AT precedes DE however the files were
  // spelled or found.
  ASSERT_EQ(up.Charts().size(), 2u);
  EXPECT_EQ(up.Charts()[0]->Code, "AT");
  EXPECT_EQ(up.Charts()[1]->Code, "DE");
  costs.SetDestination("DE", "12345");
  costs.ListServices(nullptr);
  const int32_t firstListed = Query(costs, "UP1", 100000).Price;
  EXPECT_TRUE(firstListed == 5000 || firstListed == 6000);
  // Asking the vendor directly must use the same chart as the way through the list.
  EXPECT_EQ(up.GetShippingInfo(100000, "UP1", "DE", 12345, "", 0).Price, firstListed);
  costs.SetDestination("AT", "1010");
  costs.ListServices(nullptr);
  EXPECT_EQ(Query(costs, "UP1", 100000).Price, 6000);
}

TEST(ShippingCosts, AVendorWithADamagedTableIsReportedAndLeftOut) {
  qxtest::RecordingErrorDisplay display;
  qxtest::TempDir dir;
  WriteTwoVendors(dir);
  // "5.00" is not an integer, which the WEIGHT form requires. The error drops the whole vendor
  // rather than its rates alone, and loading goes on with the others.
  dir.Write("UPRates.dat", "WEIGHT,Zone1\n100000,5.00\n");
  TShippingCosts costs(dir.path());
  ASSERT_EQ(display.shown.size(), 1u);
  EXPECT_THAT(display.shown[0], HasSubstr("UPRates.dat, Zeile 2, Spalte 2: \"5.00\""));
  ASSERT_EQ(costs.Vendors().size(), 1u);
  EXPECT_EQ(costs.Vendors()[0]->Name(), "DP");

  // The rates are readable again, so the second message can come only from the chart. The folder
  // is read on construction, which is why a new TShippingCosts is needed, and its message is added
  // behind the first.
  dir.Write("UPRates.dat", "WEIGHT,Zone1\n100000,5000\n");
  dir.Write("UPZonesDE.dat", "ZIP,UP1,UP2\n01000-49999,,2\n");
  TShippingCosts again(dir.path());
  ASSERT_EQ(display.shown.size(), 2u);
  EXPECT_THAT(display.shown[1], HasSubstr("UPZonesDE.dat, Zeile 2, Spalte 2"));
}

TEST(ReadPayments, TrimmedCodesWithTheirSurcharges) {
  // Entries that are empty between commas are dropped. NA has no CostsValueNA and gets 0, and a
  // section that does not exist gives no payments.
  const platform::IniFile ini = platform::IniFile::FromText(
      "[UP1]\nPayments=  KK ,, NA ,\nCostsKK=300\nCostsValueKK=150\nCostsNA=5000\n");
  const std::vector<TPayment> payments = ReadPayments(ini, "UP1");
  ASSERT_EQ(payments.size(), 2u);
  EXPECT_EQ(payments[0].Code, "KK");
  EXPECT_EQ(payments[0].Fixed, 300);
  EXPECT_EQ(payments[0].Proportional, 150);
  EXPECT_EQ(payments[1].Code, "NA");
  EXPECT_EQ(payments[1].Fixed, 5000);
  EXPECT_EQ(payments[1].Proportional, 0);
  EXPECT_THAT(ReadPayments(ini, "UP2"), IsEmpty());
}
