// A carrier's comma-separated table read as a rate table and as a zone chart: a table or
// the table error; rows are as long as the header says, and lookups answer.
#include <algorithm>

#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/order_errors.h"
#include "order/Versandkosten/ShippingTables.h"

std::vector<std::string> qxfuzz::Seeds() {
  std::vector<std::string> seeds;
  for (const auto& entry : std::filesystem::directory_iterator(ShippedDir() / "shipping"))
    if (entry.path().extension() == ".dat") seeds.push_back(ReadFile(entry.path()));
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  static const bool ready = (QuietErrorDisplay(), true);
  (void)ready;
  const TCSVFile table = TCSVFile::FromText(Text(data, size), "input.dat");
  for (int r = -1; r <= table.RowCount(); ++r) {
    QX_FUZZ_CHECK(table.FieldCount(r) >= 0, "field count");
    for (int c = -1; c <= table.FieldCount(r) && c < 64; ++c) (void)table.Cell(r, c);
  }
  QX_FUZZ_CHECK(table.Cell(table.RowCount(), 0).empty(), "nothing past the last row");
  try {
    TRates rates;
    rates.Read(table);
    for (const TZone& z : rates.Zones) {
      QX_FUZZ_CHECK(z.Prices.size() == rates.Weights.size(), "a price per weight");
      for (int32_t price : z.Prices) QX_FUZZ_CHECK(price >= -1, "a price or -1 for none");
    }
    for (int32_t weight : {-2147483647 - 1, 0, 1, 500, 100000, 2147483647}) {
      for (const TZone& z : rates.Zones) (void)rates.Price(weight, z.Number);
      if (rates.Zones.empty()) QX_FUZZ_CHECK(rates.Price(weight, 1) == -1, "no zone, no price");
    }
  } catch (const TShippingTableError&) {
  }
  for (const char* code : {"DE", "CA", "XX"}) {
    try {
      const TCountry country(code, table);
      for (const TPostalArea& a : country.Areas)
        QX_FUZZ_CHECK(a.Zones.size() == country.Services.size(), "a zone per service");
      for (int32_t postal : {-1, 0, 80331, 2147483647}) {
        for (const std::string& service : country.ServicesAt(postal)) {
          // With its id in one column only, a service listed there has its zone there.
          if (std::count(country.Services.begin(), country.Services.end(), service) == 1)
            QX_FUZZ_CHECK(country.Zone(service, postal) >= 0, "a listed service has a zone there");
        }
        (void)country.Zone("", postal);
      }
    } catch (const TShippingTableError&) {
    }
  }
  for (std::string_view code : {"DE", "CA", "XX"})
    for (int r = 0; r < table.RowCount() && r < 16; ++r) (void)PostalNumber(code, table.Cell(r, 0));
  return 0;
}
