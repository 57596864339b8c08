/*
 * Parses small tables given as text or written to a temporary folder and checks the layers that
 * build on each other. TCSVFile cuts text into rows and cells; TRates turns such a table into
 * weight limits and prices per zone, and TCountry into zones per service and postal area.
 * PostalNumber supplies the number that TCountry looks up. Messages go to a RecordingErrorDisplay,
 * created before the table is read, while a damaged cell throws TShippingTableError. Weights are
 * in hundredths of a gram and prices in thousandths.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "order/Versandkosten/ShippingTables.h"
#include "tests/order/support/recording_error_display.h"
#include "tests/support/temp_dir.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Asks for the field count row by row because rows may differ in length. A row without fields
// becomes an empty vector, which is not the same as a row holding one empty cell.
std::vector<std::vector<std::string>> Rows(const TCSVFile& table) {
  std::vector<std::vector<std::string>> rows;
  for (int r = 0; r < table.RowCount(); ++r) {
    auto& row = rows.emplace_back();
    for (int c = 0; c < table.FieldCount(r); ++c) row.push_back(table.Cell(r, c));
  }
  return rows;
}

// Takes the first row alone. The row count is tested first because indexing an empty vector is
// undefined; a text without rows and a first row without fields therefore both come out as {}.
std::vector<std::string> Fields(std::string_view line) {
  return TCSVFile::FromText(line).RowCount() ? Rows(TCSVFile::FromText(line))[0]
                                             : std::vector<std::string>{};
}

}  // namespace

// ---- TCSVFile ---------------------------------------------------------------------------

TEST(CSVFile, SplitsAtEveryCommaWithoutQuoting) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Fields("a,,b"), (V{"a", "", "b"}));
  EXPECT_EQ(Fields("a,b,"), (V{"a", "b"}));      // a comma at the end adds no field
  EXPECT_EQ(Fields(",a"), (V{"", "a"}));
  EXPECT_EQ(Fields(""), V{});
  EXPECT_EQ(Fields("  Zone1 \t, 12 "), (V{"Zone1", "12"}));
  // Quotes do not protect a comma. They are stripped only when one field both begins and ends with
  // them, so "a,b" falls into two pieces that keep their single quote, and a field that is just
  // one quote stays as it is.
  EXPECT_EQ(Fields("\"x\",\"\",\",\"a,b\""), (V{"x", "", "\"", "\"a", "b\""}));
  // Blanks go before the quotes are looked at; in the other order the quotes would stay.
  EXPECT_EQ(Fields(" \"WEIGHT\" "), (V{"WEIGHT"}));
}

TEST(CSVFile, EveryLineEndStartsARowAndTheRestIsOneMore) {
  // CR LF counts as one line end. The one after "b,2" opens a third row with no fields, so a file
  // that ends in a line end has one row more than it has lines of data.
  EXPECT_THAT(Rows(TCSVFile::FromText("a,1\r\nb,2\r\n")),
              ElementsAre(ElementsAre("a", "1"), ElementsAre("b", "2"), IsEmpty()));
  EXPECT_THAT(Rows(TCSVFile::FromText("a\nb\rc")),
              ElementsAre(ElementsAre("a"), ElementsAre("b"), ElementsAre("c")));
  EXPECT_THAT(Rows(TCSVFile::FromText("a\r\n\r\nb")),
              ElementsAre(ElementsAre("a"), IsEmpty(), ElementsAre("b")));
}

TEST(CSVFile, CellsOutsideTheTableAreEmpty) {
  // The second row is shorter than the first, so column 1 exists in one and not in the other. A
  // reader of a table can ask for a cell without checking bounds.
  const TCSVFile table = TCSVFile::FromText("a,b\nc");
  EXPECT_EQ(table.Cell(0, 1), "b");
  EXPECT_EQ(table.Cell(1, 1), "");
  EXPECT_EQ(table.Cell(5, 0), "");
  EXPECT_EQ(table.Cell(-1, 0), "");
  EXPECT_EQ(table.Cell(0, -1), "");
}

TEST(CSVFile, AMissingFileIsReportedAndEmpty) {
  qxtest::RecordingErrorDisplay display;
  qxtest::TempDir dir;
  const TCSVFile table(dir / "UPRates.dat");
  EXPECT_EQ(table.RowCount(), 0);
  ASSERT_EQ(display.shown.size(), 1u);
  EXPECT_EQ(display.shown[0], "Nicht gefunden:" + (dir / "UPRates.dat").string());
}

TEST(CSVFile, AnOverLongLineIsCutReportedAndReadingGoesOn) {
  qxtest::RecordingErrorDisplay display;
  qxtest::TempDir dir;
  // The ",1" lies behind the cut, so the second row keeps a single field. The rest of the long
  // line is skipped rather than read as a new row, which keeps the row numbers in step with the
  // file. The fourth row is the empty one after the last line end.
  std::string text = "ZIP,A1\r\n" + std::string(20000, '7') + ",1\r\n10000-19999,2\r\n";
  const TCSVFile table(dir.Write("UPZonesDE.dat", text));
  ASSERT_EQ(display.shown.size(), 1u);
  EXPECT_THAT(display.shown[0], HasSubstr("Zeile zu lang"));
  EXPECT_THAT(display.shown[0], HasSubstr("UPZonesDE.dat, Zeile 2"));
  ASSERT_EQ(table.RowCount(), 4);
  EXPECT_EQ(table.Cell(1, 0), std::string(TCSVFile::kMaxLineLength, '7'));
  EXPECT_EQ(table.FieldCount(1), 1);
  EXPECT_EQ(table.Cell(2, 0), "10000-19999");
  EXPECT_EQ(table.Cell(2, 1), "2");
}

TEST(CSVFile, ALineOfTheLongestLengthIsReadWhole) {
  qxtest::RecordingErrorDisplay display;
  // The sevens and ",1" together make exactly kMaxLineLength characters; the appended "2" makes
  // the second line one longer.
  const std::string longest = std::string(TCSVFile::kMaxLineLength - 2, '7') + ",1";
  const TCSVFile table = TCSVFile::FromText(longest + "\r\n" + longest + "2\r\n");
  ASSERT_EQ(display.shown.size(), 1u);  // only the second line is one character too long
  EXPECT_THAT(display.shown[0], HasSubstr("Zeile 2"));
  EXPECT_EQ(table.Cell(0, 1), "1");
  EXPECT_EQ(table.Cell(1, 1), "1");  // its last character is dropped
}

// ---- Numbers ----------------------------------------------------------------------------

TEST(PostalNumber, ByCountry) {
  // US and DE codes are read as the digits up to the first other character, so "123-45" gives 123,
  // but a leading letter or blank leaves no digits and gives -1. Canada uses its first three
  // characters as letter, digit, letter with A as 0: K1A is 10 * 260 + 1 * 26 + 0 = 2626. XX takes
  // two letters in base 26: DE is 3 * 26 + 4 = 82.
  struct Case {
    const char* country;
    const char* code;
    int32_t number;
  } cases[] = {
      {"US", "123-45", 123},
      {"DE", "01067", 1067},
      {"DE", "D-80331", -1},
      {"DE", " 80331", -1},
      {"DE", "", -1},
      {"DE", "99999999999", -1},  // does not fit
      {"DE", "2147483647", INT32_MAX},
      {"CA", "K1A 0B1", 10 * 260 + 1 * 26 + 0},
      {"CA", "K1", -1},
      {"CA", "A0A", 0},
      {"XX", "DE", 3 * 26 + 4},
      {"XX", "D", -1},
      {"XX", "CH", 2 * 26 + 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PostalNumber(c.country, c.code), c.number) << c.country << " " << c.code;
  }
}

TEST(RoundHalfUp, AddsAHalfAndTruncates) {
  EXPECT_EQ(RoundHalfUp(0.5), 1);
  EXPECT_EQ(RoundHalfUp(1.49), 1);
  EXPECT_EQ(RoundHalfUp(0.45359237 * 100000), 45359);
  EXPECT_EQ(RoundHalfUp(-0.5), 0);
  // The cut goes toward zero after the half is added: -1.5 + 0.5 is -1.0. Values too large for the
  // type end at its maximum, since converting them directly would be undefined.
  EXPECT_EQ(RoundHalfUp(-1.5), -1);
  EXPECT_EQ(RoundHalfUp(1e20), INT32_MAX);
}

// ---- TRates -----------------------------------------------------------------------------

TEST(Rates, PriceByWeightRowAndZone) {
  qxtest::RecordingErrorDisplay display;
  TRates rates;
  // The title row before WEIGHT is passed over. Rows whose weight is empty or 0 are dropped with
  // their prices, so that weights and prices keep matching by position.
  rates.Read(TCSVFile::FromText("Rate chart 2010,EUR\r\n"
                                "WEIGHT,Zone1,Zone2,Zone10\r\n"
                                "100000,4900,9900,13900\r\n"
                                ",1,2,3\r\n"
                                "0,1,2,3\r\n"
                                "200000,5900,-1,15900\r\n"
                                "500000,7900,12900,19900\r\n"));
  EXPECT_THAT(display.shown, IsEmpty());
  EXPECT_THAT(rates.Weights, ElementsAre(100000, 200000, 500000));
  ASSERT_EQ(rates.Zones.size(), 3u);
  EXPECT_EQ(rates.Zones[2].Number, 10);

  // The row taken is the first whose limit is not below the weight: 150000 falls into the row of
  // 200000, where zone 2 holds -1.
  struct Case {
    int32_t weight, zone, price;
  } cases[] = {
      {1, 1, 4900},       {100000, 1, 4900},  // a weight equal to a limit takes that row
      {100001, 1, 5900},  {200000, 10, 15900}, {500000, 2, 12900},
      {150000, 2, -1},                         // "no price" in the table
      {500001, 1, -1},                         // beyond the last row
      {100000, 3, -1},                         // a zone the table lacks
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rates.Price(c.weight, c.zone), c.price) << c.weight << " zone " << c.zone;
  }
}

TEST(Rates, PoundFormConvertsWeightsAndPrices) {
  TRates rates;
  rates.Read(TCSVFile::FromText("Weight Not To Exceed (lbs),Zone2,Zone3\n"
                                "1,12.25,14\n"
                                "2.5 lbs,13.3 USD,n/a\n"));
  EXPECT_THAT(rates.Weights, ElementsAre(45359, RoundHalfUp(2.5 * 45359.237)));
  // This form is lenient: the number at the start of a cell counts and "USD" is ignored, while
  // "n/a" becomes a price of 0, not -1. Prices are scaled to thousandths, so 12.25 is stored as
  // 12250.
  EXPECT_THAT(rates.Zones[0].Prices, ElementsAre(12250, 13300));
  EXPECT_THAT(rates.Zones[1].Prices, ElementsAre(14000, 0));
  EXPECT_EQ(rates.Price(45359, 2), 12250);
  EXPECT_EQ(rates.Price(45360, 2), 13300);
}

// Rows in pounds beyond 21,474.83647 kg (the 32-bit limit of hundredths of a gram) keep their
// weights, and an order heavier than that finds its own row: the rows were cut to the limit,
// so an order of 25 t took the price of the 50,000 lb row (22.7 t), and a weight above the
// limit was not even passed whole.
TEST(Rates, RowsAndWeightsBeyondThirtyTwoBits) {
  TRates rates;
  rates.Read(TCSVFile::FromText("Weight Not To Exceed (lbs),Zone1\n"
                                "40000,1000\n"
                                "50000,2000\n"
                                "70000,3000\n"));
  // 50000 * 45359.237 is 2267961850, above the 32-bit maximum of 2147483647, so the limits need 64
  // bits.
  EXPECT_THAT(rates.Weights, ElementsAre(1814369480, 2267961850, 3175146590));
  const struct {
    int64_t weight;
    int32_t price;
  } cases[] = {
      {1814369480, 1000000},        {2147483647, 2000000},        {2267961850, 2000000},
      {2500000000, 3000000},        {3175146590, 3000000},        {3175146591, -1},
      {INT64_C(4294967296) + 100000, -1},  // not the 1 kg its low 32 bits would be
      {INT64_MAX, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(rates.Price(c.weight, 1), c.price) << c.weight;
  EXPECT_EQ(RoundHalfUp64(1e20), INT64_MAX);
  EXPECT_EQ(RoundHalfUp64(0.45359237 * 100000), 45359);
}

// "No price" stays -1 in both forms: the pound form once converted its -1 into a price of
// -999 thousandths, which the shipping cost then took as a (negative) price.
TEST(Rates, ANegativePriceIsNoPriceInBothForms) {
  for (const char* header : {"WEIGHT", "Weight Not To Exceed (lbs)"}) {
    TRates rates;
    rates.Read(TCSVFile::FromText(std::string(header) + ",Zone1,Zone2\n1,-1,-5\n"));
    EXPECT_THAT(rates.Zones[0].Prices, ElementsAre(-1)) << header;
    EXPECT_THAT(rates.Zones[1].Prices, ElementsAre(-1)) << header;
    EXPECT_EQ(rates.Price(1, 1), -1) << header;
  }
  TRates pounds;
  // The sign decides, not the size: even a quarter below zero is stored as -1.
  pounds.Read(TCSVFile::FromText("Weight Not To Exceed (lbs),Zone1\n1,-0.25\n"));
  EXPECT_THAT(pounds.Zones[0].Prices, ElementsAre(-1));
}

// The heading is matched with its case, so "Weight" starts no table. The read ends without an
// exception and leaves a table that answers -1.
TEST(Rates, WithoutHeaderTheTableIsEmpty) {
  TRates rates;
  rates.Read(TCSVFile::FromText("Weight,Zone1\n100000,10\n"));
  EXPECT_THAT(rates.Weights, IsEmpty());
  EXPECT_EQ(rates.Price(1, 1), -1);
}

TEST(Rates, AColumnWithoutZoneIsReportedAndItsPricesAreNotTaken) {
  qxtest::RecordingErrorDisplay display;
  TRates rates;
  // The cell "cheap" would be an error in a zone column; here it is skipped unread. Zone3 must
  // still get 30 from its own column and not slide one to the left.
  rates.Read(TCSVFile::FromText("WEIGHT,Zone1,Remark,Zone3\n100000,10,cheap,30\n"));
  EXPECT_THAT(display.shown, ElementsAre("Achtung: Keine Zone"));
  ASSERT_EQ(rates.Zones.size(), 2u);
  EXPECT_EQ(rates.Price(1, 1), 10);
  EXPECT_EQ(rates.Price(1, 3), 30);
}

TEST(Rates, ACellThatIsNoIntegerNamesFileRowAndColumn) {
  // With the WEIGHT heading, numbers must be plain integers, so "1 kg" fails although the pound
  // form accepts "2.5 lbs". A heading that begins with Zone but lacks a number is an error too,
  // unlike a heading such as Remark.
  const char* tables[] = {
      "WEIGHT,Zone1\n100000,abc\n",
      "WEIGHT,Zone1\n100000\n",        // a missing price
      "WEIGHT,Zone1\n1 kg,10\n",
      "WEIGHT,ZoneX\n100000,10\n",
      "WEIGHT,Zone\n100000,10\n",
  };
  for (const char* text : tables) {
    TRates rates;
    try {
      rates.Read(TCSVFile::FromText(text, "UPRates.dat"));
      ADD_FAILURE() << "no error for " << text;
    } catch (const TShippingTableError& e) {
      EXPECT_THAT(e.what(), HasSubstr("UPRates.dat, Zeile ")) << text;
    }
  }
  try {
    TRates rates;
    rates.Read(TCSVFile::FromText("WEIGHT,Zone1\n100000,abc\n", "UPRates.dat"));
  } catch (const TShippingTableError& e) {
    // Row and column are counted from 1 in the message, so Cell(1, 1) is named as row 2, column 2.
    EXPECT_THAT(e.what(), HasSubstr("Zeile 2, Spalte 2: \"abc\""));
  }
}

// ---- TCountry ---------------------------------------------------------------------------

TEST(Country, ZonesByServiceAndPostalArea) {
  // The heading lists the services, and a row gives their zones in the same order for a range or a
  // single code. "-" means that the service does not go there; a row that ends early means the
  // same for the services it leaves out.
  const TCountry chart("DE", TCSVFile::FromText("ZIP,A1,A2,A3\n"
                                                "10000-19999,1,-,3\n"
                                                "5,9,9,9\n"
                                                "20000,2,2\n"
                                                "30000-39999,4,5,6,7,8\n"));
  EXPECT_THAT(chart.Services, ElementsAre("A1", "A2", "A3"));
  ASSERT_EQ(chart.Areas.size(), 3u);  // the row "5" is ignored
  EXPECT_EQ(chart.Zone("A1", 10000), 1);
  EXPECT_EQ(chart.Zone("A3", 19999), 3);
  EXPECT_EQ(chart.Zone("A2", 15000), -1);
  EXPECT_EQ(chart.Zone("A3", 20000), -1);  // the row gives no zone for A3
  EXPECT_EQ(chart.Zone("A3", 35000), 6);  // fields beyond the services are not read
  EXPECT_EQ(chart.Zone("A1", 5), -1);
  EXPECT_EQ(chart.Zone("B1", 15000), -1);
  EXPECT_THAT(chart.ServicesAt(15000), ElementsAre("A1", "A3"));
  EXPECT_THAT(chart.ServicesAt(20000), ElementsAre("A1", "A2"));
  EXPECT_THAT(chart.ServicesAt(25000), IsEmpty());
}

TEST(Country, CanadaByForwardSortationAreaAndCountriesByCode) {
  // Ranges compare the numbers of PostalNumber: K1A is 2626, between A0A (0) and P9Z (4159); V6B
  // is 5617, between R0A (4420) and Y9Z (6499).
  const TCountry canada("CA", TCSVFile::FromText("ZIP,EX1\nA0A-P9Z,5\nR0A-Y9Z,6\n"));
  EXPECT_EQ(canada.Zone("EX1", PostalNumber("CA", "K1A 0B1")), 5);
  EXPECT_EQ(canada.Zone("EX1", PostalNumber("CA", "V6B 4Y8")), 6);
  const TCountry countries("XX", TCSVFile::FromText("ZIP,UP1\nAT,2\nCH,3\n"));
  EXPECT_EQ(countries.Zone("UP1", PostalNumber("XX", "CH")), 3);
  EXPECT_EQ(countries.Zone("UP1", PostalNumber("XX", "FR")), -1);
}

TEST(Country, WithoutZipTheChartIsEmpty) {
  const TCountry chart("DE", TCSVFile::FromText("PLZ,A1\n10000-19999,1\n"));
  EXPECT_THAT(chart.Services, IsEmpty());
  EXPECT_THAT(chart.Areas, IsEmpty());
  EXPECT_THAT(chart.ServicesAt(15000), IsEmpty());
}

TEST(Country, AZoneThatIsNoIntegerIsAnError) {
  // An empty cell with a further zone after it is an error, in contrast to "-" or a row that stops
  // early.
  for (const char* text : {"ZIP,A1\n10000-19999,x\n", "ZIP,A1,A2\n10000-19999,,2\n"}) {
    EXPECT_THROW(TCountry("DE", TCSVFile::FromText(text)), TShippingTableError) << text;
  }
}
