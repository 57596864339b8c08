/*
 * Turns a carrier's comma-separated tables into lookups of zones and prices. TCSVFile::Parse
 * splits the text into rows once; TRates::Read and TCountry::Read then walk those rows through
 * Cell and convert them into plain vectors. PostalNumber maps the postal codes of a chart and
 * those a caller looks up to the same kind of number, so both sides must pass the same country
 * code. The zone a chart yields is the key for TRates::Price, and -1 stands for "nothing found" at
 * each of these steps.
 */
#include "order/Versandkosten/ShippingTables.h"

#include <fstream>
#include <iterator>

#include "order/Meklib/Meklib.h"
#include "order/Meklib/OrderServices.h"
#include "platform/core/codepage.h"
#include "platform/core/numparse.h"
#include "platform/core/rounding.h"
#include "platform/core/text.h"

namespace {

// Cell returns a reference, so its answer for a missing field needs an object that outlives the
// call.
const std::string kEmpty;

// The cell as an integer; anything else names the file, row and column.
int32_t IntCell(const TCSVFile& table, int row, int column, std::string_view text) {
  // The conversion error alone does not say which cell failed. Rethrown as TShippingTableError it
  // names the place, and TShippingCosts catches exactly this type to leave out one carrier and go
  // on.
  try {
    return StrToInt(text);
  } catch (const EConvertError&) {
    throw TShippingTableError("Fehler in der Versandtabelle " + table.Name() + ", Zeile " +
                              std::to_string(row + 1) + ", Spalte " +
                              std::to_string(column + 1) + ": \"" + std::string(text) +
                              "\" ist keine ganze Zahl");
  }
}

// The decimal number at the start of the text ("." as decimal point); text after it is
// ignored, and a text that does not begin with a number reads as 0.
double LeadingNumber(std::string_view text) {
  // Measures the longest prefix of the form sign, digits, point, digits: "12.5 lbs" is cut to
  // "12.5".
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  // A sign or a point without a digit is no number.
  if (digits == 0) return 0;
  std::string number(text.substr(0, i));
  // A point without decimals is removed before parsing, so "5." is read as "5".
  if (number.back() == '.') number.pop_back();
  return platform::ParseConfigNumber(number).value_or(0);
}

}  // namespace

// ---- TCSVFile ---------------------------------------------------------------------------

TCSVFile::TCSVFile(const std::filesystem::path& fileName)
    : name_(platform::EngineTextOfName(fileName.string())) {
  // Binary mode hands the line ends over unchanged; Parse tells the three kinds apart itself.
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    LogError(ShownText("Nicht gefunden:", "Not found:") + name_);
    return;
  }
  Parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

TCSVFile TCSVFile::FromText(std::string_view text, std::string_view name) {
  TCSVFile table;
  table.name_ = name;
  table.Parse(text);
  return table;
}

void TCSVFile::Parse(std::string_view text) {
  size_t pos = 0;
  for (;;) {
    // A line ends at CR LF, LF or a lone CR; the text after the last line end is a row too.
    size_t end = text.find_first_of("\r\n", pos);
    const bool last = end == std::string_view::npos;
    if (last) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (line.size() > kMaxLineLength) {
      // The new row is not stored yet, hence the + 1 for a line number counted from 1.
      LogError(ShownText("Zeile zu lang (mehr als ", "Line too long (more than ") +
               std::to_string(kMaxLineLength) + ShownText(" Zeichen) in ", " characters) in ") + name_ +
               ShownText(", Zeile ", ", line ") + std::to_string(rows_.size() + 1));
      line = line.substr(0, kMaxLineLength);
    }

    // A blank line is stored as a row without fields, so that row indexes stay in step with the
    // line numbers in messages.
    std::vector<std::string>& row = rows_.emplace_back();
    // The loop ends as soon as nothing is left, which is why a trailing comma adds no field, while
    // "a,,b" gives three fields with an empty one in the middle.
    while (!line.empty()) {
      const size_t comma = line.find(',');
      std::string_view field = platform::Trim(line.substr(0, comma));
      line = comma == std::string_view::npos ? std::string_view() : line.substr(comma + 1);
      // Trimming came first, so blanks inside the quotes survive. The size test keeps a lone quote
      // from being taken as both the opening and the closing one.
      if (field.size() > 1 && field.front() == '"' && field.back() == '"') {
        field = field.substr(1, field.size() - 2);
      }
      row.emplace_back(field);
    }

    if (last) break;
    pos = end + 1;
    // Without this step the LF of a CR LF pair would end a second, empty row.
    if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  }
}

const std::string& TCSVFile::Cell(int row, int column) const {
  // Readers rely on this check: they ask for cells of short rows without testing the length first.
  if (row < 0 || row >= RowCount() || column < 0 || column >= FieldCount(row)) return kEmpty;
  return rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

int TCSVFile::FieldCount(int row) const {
  if (row < 0 || row >= RowCount()) return 0;
  return static_cast<int>(rows_[static_cast<size_t>(row)].size());
}

// ---- Numbers ----------------------------------------------------------------------------

int32_t PostalNumber(std::string_view countryCode, std::string_view postalCode) {
  // The cast to unsigned keeps bytes above 127 from becoming negative. The callers below check the
  // length before they index.
  auto c = [&](size_t i) { return static_cast<int32_t>(static_cast<unsigned char>(postalCode[i])); };
  if (countryCode == "CA") {
    if (postalCode.size() < 3) return -1;
    // The last letter has 26 values and the digit before it 10, so one step of the first letter is
    // worth 260. Codes in capitals thus sort as their text does: "K1A" gives 10 * 260 + 1 * 26 + 0
    // = 2626.
    return (c(0) - 'A') * 260 + (c(1) - '0') * 26 + (c(2) - 'A');
  }
  if (countryCode == "XX") {
    if (postalCode.size() < 2) return -1;
    // "DE" gives 3 * 26 + 4 = 82.
    return (c(0) - 'A') * 26 + (c(1) - 'A');
  }
  // 64 bits hold the one digit that passes the 32-bit limit, so the test after each digit sees the
  // true value. Leading zeros vanish: "01067" gives 1067.
  int64_t number = 0;
  size_t i = 0;
  for (; i < postalCode.size() && postalCode[i] >= '0' && postalCode[i] <= '9'; ++i) {
    number = number * 10 + (postalCode[i] - '0');
    if (number > INT32_MAX) return -1;
  }
  return i == 0 ? -1 : static_cast<int32_t>(number);
}

int32_t RoundHalfUp(double x) { return platform::ClampToInt32(static_cast<long double>(x) + 0.5L); }

int64_t RoundHalfUp64(double x) { return platform::ClampToInt64(static_cast<long double>(x) + 0.5L); }

// ---- TRates -----------------------------------------------------------------------------

void TRates::Read(const TCSVFile& table) {
  // Rows above the header are skipped; the first match ends the search and also fixes the units
  // for the whole table.
  int header = -1;
  bool pounds = false;
  for (int r = 0; r < table.RowCount() && header < 0; ++r) {
    const std::string& first = table.Cell(r, 0);
    if (first == "WEIGHT") {
      header = r;
    } else if (first.find("Weight Not To Exceed") != std::string::npos) {
      header = r;
      pounds = true;
    }
  }
  // Without a header the table stays empty, and Price then answers -1 for every request.
  if (header < 0) return;

  // The column each zone's prices stand in; a column without "Zone" is left out, so no
  // zone takes the prices of its neighbour.
  std::vector<int> columns;
  for (int k = 1; k < table.FieldCount(header); ++k) {
    const std::string& name = table.Cell(header, k);
    if (name.find("Zone") == std::string::npos) {
      LogError(ShownText("Achtung: Keine Zone", "Warning: no zone"));
      continue;
    }
    // The number is what follows the first four characters, at most ten of them: "Zone12" gives
    // 12.
    const std::string number = name.size() > 4 ? name.substr(4, 10) : std::string();
    Zones.push_back({IntCell(table, header, k, number), {}});
    columns.push_back(k);
  }

  for (int r = header + 1; r < table.RowCount(); ++r) {
    const std::string& first = table.Cell(r, 0);
    if (first.empty()) continue;
    // Pounds become hundredths of a gram: 1 lb is 0.45359237 * 1000 * 100 = 45359.237, stored as
    // 45359. The result is 64 bits wide because large pound limits pass 32 bits.
    const int64_t weight = pounds ? RoundHalfUp64(LeadingNumber(first) * 0.45359237 * 1000 * 100)
                                  : IntCell(table, r, 0, first);
    // In the pound form a row that begins with other text, such as a footnote, reads as 0 and is
    // dropped here.
    if (weight == 0) continue;
    // Each weight gets exactly one price per zone in the loop below; Price depends on both lists
    // sharing the row index.
    Weights.push_back(weight);
    for (size_t z = 0; z < Zones.size(); ++z) {
      const std::string& cell = table.Cell(r, columns[z]);
      // A negative price marks "no price" in either form; converted, the pound form's -1
      // would become a price of -999 thousandths.
      const double number = pounds ? LeadingNumber(cell) : IntCell(table, r, columns[z], cell);
      // Rounding absorbs the binary error of decimals, so 12.35 becomes 12350. Integer cells fit a
      // double exactly and are cast back unchanged.
      Zones[z].Prices.push_back(number < 0 ? -1 : pounds ? RoundHalfUp(number * 1000)
                                                          : static_cast<int32_t>(number));
    }
  }
}

int32_t TRates::Price(int64_t weight, int32_t zoneNumber) const {
  for (const TZone& zone : Zones) {
    if (zone.Number != zoneNumber) continue;
    for (size_t i = 0; i < Weights.size() && i < zone.Prices.size(); ++i) {
      // The first sufficient limit in file order wins, so rows must ascend by weight. With limits
      // 100000 and 200000, a weight of 100000 takes the first row and 100001 the second.
      if (Weights[i] >= weight) return zone.Prices[i];
    }
    return -1;
  }
  return -1;
}

// ---- TCountry ---------------------------------------------------------------------------

TCountry::TCountry(std::string_view countryCode, const std::filesystem::path& fileName)
    : Code(countryCode) {
  Read(TCSVFile(fileName));
}

TCountry::TCountry(std::string_view countryCode, const TCSVFile& table) : Code(countryCode) {
  Read(table);
}

void TCountry::Read(const TCSVFile& table) {
  // A table without this mark leaves the chart without services and areas, so its lookups find
  // nothing.
  if (table.Cell(0, 0) != "ZIP") return;
  for (int k = 1; k < table.FieldCount(0); ++k) Services.push_back(table.Cell(0, k));

  for (int r = 1; r < table.RowCount(); ++r) {
    const std::string& codes = table.Cell(r, 0);
    if (codes.size() < 2) continue;
    TPostalArea area;
    // Starting from -1 makes the services that a short row does not reach count as not served.
    area.Zones.assign(Services.size(), -1);
    const size_t dash = codes.find('-');
    if (dash != std::string::npos) {
      // Both ends are converted by the chart's own country rule: in a "CA" chart "K1A-K9Z" becomes
      // 2626 to 2859.
      area.Low = PostalNumber(Code, std::string_view(codes).substr(0, dash));
      area.High = PostalNumber(Code, std::string_view(codes).substr(dash + 1));
    } else {
      area.Low = area.High = PostalNumber(Code, codes);
    }
    // The first field is the code, hence the - 1. Cells beyond the last service are ignored, which
    // keeps the index inside Zones.
    const int fields = std::min<int>(table.FieldCount(r) - 1, static_cast<int>(Services.size()));
    for (int j = 1; j <= fields; ++j) {
      const std::string& cell = table.Cell(r, j);
      if (cell != "-") area.Zones[static_cast<size_t>(j - 1)] = IntCell(table, r, j, cell);
    }
    Areas.push_back(std::move(area));
  }
}

int32_t TCountry::Zone(std::string_view serviceId, int32_t postalNumber) const {
  for (size_t c = 0; c < Services.size(); ++c) {
    if (Services[c] != serviceId) continue;
    for (const TPostalArea& area : Areas) {
      // The first area that holds the number decides even when its entry is -1; a later
      // overlapping area is not asked, so file order matters.
      if (area.Low <= postalNumber && postalNumber <= area.High) return area.Zones[c];
    }
  }
  return -1;
}

std::vector<std::string> TCountry::ServicesAt(int32_t postalNumber) const {
  std::vector<std::string> ids;
  for (const TPostalArea& area : Areas) {
    if (area.Low <= postalNumber && postalNumber <= area.High) {
      for (size_t c = 0; c < Services.size(); ++c) {
        if (area.Zones[c] >= 0) ids.push_back(Services[c]);
      }
      // Stops at the first matching area, as Zone does, so that both methods judge a number by the
      // same row.
      break;
    }
  }
  return ids;
}
