#pragma once
// The carriers' comma-separated tables in the shipping folder: rate tables (price by weight
// and zone) and zone charts (zone by service and postal code, one chart per destination
// country, "XX" for the chart of whole countries).
//
// Units: weights in hundredths of a gram (1 kg = 100000), prices in thousandths of the
// currency unit, -1 meaning no price (a negative price in a table reads as -1).
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A table cell that must hold an integer and does not. The message names the file, the
// row and column (from 1) and the text; the engine reports it and drops the carrier.
class TShippingTableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The rows of a comma-separated file, each a list of trimmed fields. There is no quoting:
// every comma splits, a comma at the end of a line adds no field, and a field enclosed in
// double quotes loses them. The text after the last line end is one more row (usually
// empty).
class TCSVFile {
 public:
  // Lines are read up to this many characters; the rest of a longer line is dropped with
  // a message.
  static constexpr size_t kMaxLineLength = 9999;

  // A file that cannot be opened gives "Nicht gefunden:" + its name (shown and logged) and
  // an empty table.
  explicit TCSVFile(const std::filesystem::path& fileName);
  // The same rows from text in memory; `name` only names the source in messages.
  static TCSVFile FromText(std::string_view text, std::string_view name = {});

  // The field, or an empty text when the row or the column does not exist (from 0).
  const std::string& Cell(int row, int column) const;
  int RowCount() const { return static_cast<int>(rows_.size()); }
  int FieldCount(int row) const;
  const std::string& Name() const { return name_; }

 private:
  TCSVFile() = default;
  void Parse(std::string_view text);

  std::string name_;  // Windows-1252, for messages
  std::vector<std::vector<std::string>> rows_;
};

// The number a postal code is compared as:
//   "CA": the forward sortation area, (c1 - 'A') * 260 + (c2 - '0') * 26 + (c3 - 'A');
//   "XX": a two-letter country code, (c1 - 'A') * 26 + (c2 - 'A');
//   else: the leading decimal digits.
// -1 when the code is too short, does not begin with a digit or the number does not fit.
int32_t PostalNumber(std::string_view countryCode, std::string_view postalCode);

// x + 0.5 truncated toward zero (halves up for x >= 0), clamped to 32 bits.
int32_t RoundHalfUp(double x);
// The same, clamped to 64 bits: the weights of a rate table in pounds.
int64_t RoundHalfUp64(double x);

struct TZone {
  int32_t Number = 0;
  std::vector<int32_t> Prices;  // one per weight row
};

// Price by weight and zone. The header row is the first whose first field is "WEIGHT"
// (weights and prices as integers in the units above) or contains "Weight Not To Exceed"
// (weights in pounds and prices in currency units as decimal numbers). Every further
// header column whose name contains "Zone" is a zone ("Zone3" is zone 3).
class TRates {
 public:
  // Fills an empty table. A header column without "Zone" gives "Achtung: Keine Zone"
  // (shown and logged) and its prices are not read. Raises TShippingTableError for a
  // weight, price or zone number in the integer form that is not an integer.
  void Read(const TCSVFile& table);

  // The price of the zone at the first row whose weight limit is at least the weight; -1
  // when the weight exceeds the last row or the table has no such zone. The weight is an
  // order's whole weight, which may pass the 32 bits of the integer form's cells.
  int32_t Price(int64_t weight, int32_t zoneNumber) const;

  // Weight limit of each row, in file order. 64 bits: a row in pounds may lie beyond
  // 21,474.83647 kg, the largest weight 32 bits hold in this unit.
  std::vector<int64_t> Weights;
  std::vector<TZone> Zones;      // in column order
};

struct TPostalArea {
  int32_t Low = 0;   // postal numbers, inclusive
  int32_t High = 0;
  std::vector<int32_t> Zones;  // one per service column, -1 where it does not serve
};

// The zone chart of one destination country: first row "ZIP" followed by service ids, then
// one row per postal area ("10000-19999" or a single code) with a zone or "-" per service.
class TCountry {
 public:
  // Raises TShippingTableError for a zone field that is not an integer.
  TCountry(std::string_view countryCode, const std::filesystem::path& fileName);
  TCountry(std::string_view countryCode, const TCSVFile& table);

  // The zone of the first area holding the number, in the first column of that service
  // whose areas hold it; -1 when none.
  int32_t Zone(std::string_view serviceId, int32_t postalNumber) const;
  // The services with a zone in the first area holding the number, in column order.
  std::vector<std::string> ServicesAt(int32_t postalNumber) const;

  std::string Code;
  std::vector<TPostalArea> Areas;      // in file order
  std::vector<std::string> Services;   // service id of each column

 private:
  void Read(const TCSVFile& table);
};
