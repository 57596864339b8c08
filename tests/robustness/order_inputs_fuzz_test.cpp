// Damaged inputs of the order side: the goods catalogue and its price formulas, the shipping
// folder (vendor INI files, rate tables, zone charts), holiday lines and the exchange record
// of the design program. Each ends in a value or its documented error.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "order/IOUnit/Auftrag.h"
#include "order/IOUnit/FileInfo.h"
#include "order/IOUnit/PanelDataRequest.h"
#include "order/Kalender/FeierTage.h"
#include "order/Meklib/Meklib.h"
#include "order/OtherItems/OtherItems.h"
#include "order/OtherItems/PriceFormula.h"
#include "order/Versandkosten/ShippingTables.h"
#include "order/Versandkosten/Versandkosten.h"
#include "platform/core/datetime.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "tests/order/support/recording_error_display.h"
#include "tests/robustness/mutate.h"

namespace {

// A formula's documented outcomes: a value, or one of its three errors.
void Evaluate(std::string_view formula, TParameterValues& values) {
  // These three errors count as valid outcomes. Any other exception leaves the function and fails
  // the calling test, so a new kind of error has to be added here on purpose.
  try {
    (void)EvalFormula(formula, values);
  } catch (const TParsError&) {
  } catch (const TFormulaValueError&) {
  } catch (const EConvertError&) {
  }
}

TEST(PriceFormulaFuzz, RandomFormulasEndInValueOrDefinedError) {
  const std::vector<std::string> seeds = {
      "P1*0.12", "round2(2.8+P1*0.015)", "sqrt(P1*P2)/(P3-1)", "sqr(P1)+exp(P2)-tan(P3)",
      "((P1+2)*(P2-3))/4e2", "10-2-3", "2*-3", "1e-3", "round2(sin(P1)*cos(P2))"};
  for (int i = 0; i < qxfuzz::Cases(6000); ++i) {
    SCOPED_TRACE(i);
    std::mt19937 rng(301 + i);
    // The values provoke edge cases: P1*P2 is negative, so its square root has no real value, and
    // P3 = 0 makes a division by it possible. Mutated formulas may also name parameters that are
    // not in the map.
    TParameterValues values{{1, 2.5}, {2, -1e300}, {3, 0}};
    const std::string formula = i % 3 == 0
                                    ? qxfuzz::RandomTokens(rng, 80)
                                    : qxfuzz::Mutate(seeds[i % seeds.size()], rng);
    Evaluate(formula, values);
  }
}

TEST(PriceFormulaFuzz, DeepNestingIsRefusedNotOverflowingTheStack) {
  // Nested parentheses, functions and operator chains far beyond any catalogue.
  const std::vector<std::string> deep = {
      std::string(200000, '(') + "1" + std::string(200000, ')'),
      [] {
        std::string s;
        for (int i = 0; i < 50000; ++i) s += "sqrt(";
        return s + "4" + std::string(50000, ')');
      }(),
      [] {
        // This chain has no parentheses, so it tests whether the length of a formula alone can use
        // up the stack, which a limit on nested parentheses would not catch.
        std::string s = "1";
        for (int i = 0; i < 100000; ++i) s += "-1";
        return s;
      }(),
      [] {
        std::string s = "2";
        for (int i = 0; i < 100000; ++i) s += "/2";
        return s;
      }(),
      std::string(200000, '('),
      std::string(200000, ')'),
      std::string(200000, '-'),
  };
  // Either a value or a defined error is accepted here. The failure looked for is a crash of the
  // whole test program.
  for (const std::string& formula : deep) {
    TParameterValues values;
    Evaluate(formula, values);
  }
}

// round2 of a value beyond 21474836.47 once came back cut to that 32-bit limit.
TEST(PriceFormulaFuzz, Round2KeepsLargeValues) {
  TParameterValues values;
  // In hundredths this is 3000000012.5, above the 32-bit limit of 2147483647. The input is exact
  // in binary, so it is a true tie, and .13 requires rounding away from zero; rounding to even
  // would give .12.
  EXPECT_DOUBLE_EQ(EvalFormula("round2(30000000.125)", values), 30000000.13);
  EXPECT_DOUBLE_EQ(EvalFormula("round2(0-5e9)", values), -5e9);
}

// Loads the catalogue at two sites and prices every article at each of its steps.
void LoadAndPrice(const platform::IniFile& ini) {
  for (const char* site : {"DE01", "US01"}) {
    TItems items = LoadCatalogue(ini, site, "DE");
    for (const auto& item : items) {
      ASSERT_FALSE(item->Steps.empty());
      for (const TStaffel& step : item->Steps) {
        TParameterValues values;
        // Each declared parameter gets a value, so that an intact formula can be calculated and
        // does not end early for lack of input.
        for (const TParameter& p : item->Parameters) values[p.Number] = 3;
        try {
          (void)item->Price(step.Threshold, values);
        } catch (const TParsError&) {
        } catch (const TFormulaValueError&) {
        } catch (const EConvertError&) {
        }
        (void)item->Factor(step.Threshold);
      }
      (void)item->FindStaffel(-1);
      (void)item->FindParameter(1);
    }
  }
}

TEST(CatalogueFuzz, DamagedWarenIniLoadsOrReportsPerSection) {
  qxtest::RecordingErrorDisplay display;
  const std::string seed = qxfuzz::Shipped("waren.ini");
  // Three cases in eight damage a single line, which leaves the other sections readable, so that
  // pricing is reached and not just the loading.
  for (int i = 0; i < qxfuzz::Cases(2000); ++i) {
    SCOPED_TRACE(i);
    LoadAndPrice(platform::IniFile::FromText(qxfuzz::Case(seed, 302, i)));
  }
}

// A copy of the shipped shipping folder with one file damaged.
class ShippingFolderFuzz : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto shipped = std::filesystem::path(QX_SHIPPED_DATA_DIR) / "shipping";
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
      names_.push_back(entry.path().filename().string());
      originals_.push_back(qxtest::ReadAll(entry.path()));
    }
    // The order of a directory listing is unspecified. Sorting makes case i damage the same file
    // on each machine, so a failure can be repeated by its number.
    std::sort(names_.begin(), names_.end());
    // The contents were collected in listing order and no longer match the sorted names, so they
    // are read again by name. Without this a file would be written with another file's contents.
    for (size_t k = 0; k < names_.size(); ++k) originals_[k] = qxtest::ReadAll(shipped / names_[k]);
  }

  std::vector<std::string> names_, originals_;
};

TEST_F(ShippingFolderFuzz, DamagedFileLoadsOrReportsThatFile) {
  qxtest::RecordingErrorDisplay display;
  ASSERT_FALSE(names_.empty());
  for (int i = 0; i < qxfuzz::Cases(1500); ++i) {
    SCOPED_TRACE(i);
    qxtest::TempDir dir;
    // Exactly one file is damaged per case, taken in turn; the others are written as shipped, so a
    // fault can be traced to that file.
    const size_t damaged = static_cast<size_t>(i) % names_.size();
    for (size_t k = 0; k < names_.size(); ++k)
      dir.Write(names_[k], k == damaged ? qxfuzz::Case(originals_[k], 303, i) : originals_[k]);
    TShippingCosts costs(dir.path());
    for (const char* country : {"DE", "US", "CA", "FR", "XX", ""}) {
      // The code alternates between five digits and the Canadian form with letters, whatever the
      // country, so each country also meets codes of a foreign format.
      costs.SetDestination(country, i % 2 ? "80331" : "K1A 0B1");
      TStringList services;
      costs.ListServices(&services);
      // The range runs from one before the first service to one past the last. With an empty list
      // it still tries -1 and 0.
      for (int s = -1; s <= static_cast<int>(services.size()); ++s) {
        costs.SelectService(s);
        for (int32_t weight : {-1, 0, 200000, 2147483647})
          (void)costs.GetShippingInfo(weight, "NA", 2147483647);
      }
    }
  }
}

TEST(ShippingTableFuzz, RandomTablesReadOrRaiseTheTableError) {
  qxtest::RecordingErrorDisplay display;
  const std::string rates = qxfuzz::Shipped("shipping/EXRates.dat");
  const std::string zones = qxfuzz::Shipped("shipping/PSZonesDE.dat");
  for (int i = 0; i < qxfuzz::Cases(4000); ++i) {
    SCOPED_TRACE(i);
    // Odd cases damage the rate table, even ones the zone chart. Both readers below get the table
    // either way, so each also meets the other's layout.
    const TCSVFile table = TCSVFile::FromText(qxfuzz::Case(i % 2 ? rates : zones, 304, i), "t");
    // Rows and columns start at -1 and end one past the last, to test reads outside the table. The
    // limit of 64 columns keeps a damaged line with very many fields from slowing the run.
    for (int r = -1; r <= table.RowCount(); ++r)
      for (int c = -1; c <= table.FieldCount(r) && c < 64; ++c) (void)table.Cell(r, c);
    try {
      TRates read;
      read.Read(table);
      // A rate table that was accepted must be rectangular: each zone has one price per weight
      // step, so an index found in Weights is valid in Prices too.
      for (const TZone& z : read.Zones) EXPECT_EQ(z.Prices.size(), read.Weights.size());
      // The smallest value is written as a difference because 2147483648 does not fit an int; its
      // negation would have a wider type, and the list could not be deduced.
      for (int32_t weight : {-2147483647 - 1, 0, 1, 500, 2147483647})
        for (int32_t zone : {-1, 0, 1, 5, 2147483647}) (void)read.Price(weight, zone);
    } catch (const TShippingTableError&) {
    }
    // A separate try block, so that a table refused as rates is still tried as a country.
    try {
      TCountry country("DE", table);
      // Services and the zones of an area are parallel lists, so a service's position must be
      // valid in each area.
      for (const TPostalArea& a : country.Areas) EXPECT_EQ(a.Zones.size(), country.Services.size());
      for (int32_t postal : {-1, 0, 80331, 2147483647}) {
        (void)country.ServicesAt(postal);
        for (const std::string& service : country.Services) (void)country.Zone(service, postal);
        (void)country.Zone("", postal);
      }
    } catch (const TShippingTableError&) {
    }
  }
}

TEST(ShippingTableFuzz, RandomPostalCodes) {
  for (int i = 0; i < qxfuzz::Cases(4000); ++i) {
    std::mt19937 rng(305 + i);
    // The length is checked before each token is added, so the last one may pass the limit: 15
    // bytes followed by 4294967296 make 25.
    const std::string code = qxfuzz::RandomTokens(rng, 16);
    for (const char* country : {"DE", "US", "CA", "XX", "GB", ""}) (void)PostalNumber(country, code);
  }
}

TEST(HolidayFuzz, DamagedHolidayLinesMarkDaysWithoutFault) {
  const platform::IniFile nations(std::filesystem::path(QX_SHIPPED_DATA_DIR) / "nations.ini");
  std::vector<std::string> seedLines;
  for (const std::string& section : nations.ReadSections())
    for (const std::string& line : nations.ReadSectionValues(section))
      if (!line.empty() && std::strchr("sfrSFR", line[0])) seedLines.push_back(line);
  // Checked before the company lines are added, since afterwards the list could not be empty and
  // missing shipped data would go unnoticed.
  ASSERT_FALSE(seedLines.empty());
  // Company holidays over a range of days of one year.
  seedLines.push_back("r231224-3112=Betriebsferien");
  seedLines.push_back("r020126-0601=Inventur");

  for (int i = 0; i < qxfuzz::Cases(1500); ++i) {
    SCOPED_TRACE(i);
    std::mt19937 rng(306 + i);
    TStringList lines;
    const int count = std::uniform_int_distribution<int>(1, 6)(rng);
    for (int n = 0; n < count; ++n) {
      const std::string& seed = seedLines[rng() % seedLines.size()];
      // The third and sixth lines are random tokens and the others damaged real lines, so nonsense
      // stands among entries that may still be readable.
      lines.push_back(n % 3 == 2 ? qxfuzz::RandomTokens(rng, 24) : qxfuzz::Mutate(seed, rng));
    }
    TFeierTage calendar(lines);
    // One calendar is moved from year to year, so marks left over from the previous year would
    // show. 2000 and 2012 are leap years, 1900 is not despite being divisible by four.
    for (int year : {1900, 2000, 2012, 2023, 2026}) {
      calendar.SetYear(year);
      // A leap year has 366 days, so 367 lies past the end of any year and must still give a valid
      // answer.
      for (int day = 0; day <= 367; ++day) {
        const int32_t line = calendar.HolidayLine(day);
        // The result is an index into lines, or -1 for none; a caller may use any other value as
        // an index without a further check.
        EXPECT_GE(line, -1);
        EXPECT_LT(line, static_cast<int32_t>(lines.size()));
      }
    }
    const auto first = platform::TryEncodeDate(2024, 1, 1);
    ASSERT_TRUE(first);
    // Steps of seven from 1 January 2024 reach 53 Mondays, the last on 30 December.
    for (int day = 0; day < 366; day += 7) (void)calendar.IsWorkingDay(*first + day);
  }
}

TEST(FileInfoFuzz, RandomRecordsDecodeToBoundedFieldsAndRoundTrip) {
  for (int i = 0; i < qxfuzz::Cases(3000); ++i) {
    SCOPED_TRACE(i);
    std::mt19937 rng(307 + i);
    std::array<uint8_t, kFileInfoSize> record{};
    // Random bytes, or a valid record with damaged text slots (no terminating NUL).
    if (i % 2) {
      for (auto& b : record) b = static_cast<uint8_t>(rng() % 256);
    } else {
      TFileInfo info;
      info.Path = "/tmp/a.qpx";
      EncodeFileInfo(info, record);
      // Setting the lowest bit keeps the byte from being zero, so these writes can remove a
      // terminating NUL but not add one.
      for (int n = 0; n < 40; ++n) record[rng() % record.size()] = static_cast<uint8_t>(rng() | 1);
    }
    const TFileInfo info = DecodeFileInfo(record);
    // A slot without NUL is taken whole, never read beyond.
    EXPECT_LE(info.Path.size(), kFileInfoPathSlot);
    EXPECT_LE(info.DiscountText.size(), kFileInfoDiscountSlot);
    EXPECT_LE(info.Remark.size(), kFileInfoRemarkSlot);
    // The status can be read without decoding the record, and both ways must agree.
    EXPECT_EQ(ReadFileInfoStatus(record), info.Status);

    // Written back, texts keep what fits before the terminating NUL.
    std::array<uint8_t, kFileInfoSize> again{};
    EncodeFileInfo(info, again);
    const TFileInfo back = DecodeFileInfo(again);
    // Encoding reserves one byte of the slot for the NUL, so a text that filled the whole slot
    // loses its last character and a shorter one comes back unchanged.
    EXPECT_EQ(back.Path, info.Path.substr(0, kFileInfoPathSlot - 1));
    EXPECT_EQ(back.DiscountText, info.DiscountText.substr(0, kFileInfoDiscountSlot - 1));
    EXPECT_EQ(back.Remark, info.Remark.substr(0, kFileInfoRemarkSlot - 1));
    EXPECT_EQ(back.Price, info.Price);
    EXPECT_EQ(back.Flags, info.Flags);
  }
}

// A design program that writes anything into the panel-data block: every look ends, lines
// only ever get data, the defect mark or nothing, and the look never reaches beyond the
// block or the order.
TEST(PanelDataFuzz, AnyBlockContentIsConsumedSafely) {
  qxtest::RecordingErrorDisplay errors;
  for (int i = 0; i < qxfuzz::Cases(400); ++i) {
    SCOPED_TRACE(i);
    std::mt19937 rng(311 + i);
    TAuftrag order("");
    const int lines = 1 + static_cast<int>(rng() % 5);
    for (int k = 0; k < lines; ++k) order.AddPanelFile("/nowhere/p" + std::to_string(k) + ".vzk");
    const std::vector<int> asked = LinesToRequest(order, nullptr);
    std::vector<uint8_t> block(PanelDataBlockSize(static_cast<int32_t>(asked.size())));
    TPanelDataRequest request = WriteRequest(block, order, asked);
    // All lines must have been asked for, because the loop below writes a status into one record
    // per line; with fewer records it would run past the block.
    ASSERT_EQ(request.Count(), lines);
    // Random bytes over the records, with statuses the design program may write.
    for (size_t b = 0; b < block.size(); ++b)
      if (rng() % 3 == 0) block[b] = static_cast<uint8_t>(rng());
    const int32_t statuses[] = {0, 1, 10, 100, -1, 2, 1 << 30};
    // The records follow a head of 4 bytes, so record 2 starts at 4 + 2 * kFileInfoSize. The
    // statuses are written after the random bytes, which would otherwise overwrite them.
    for (int k = 0; k < lines; ++k)
      WriteFileInfoStatus(std::span<uint8_t>(block).subspan(4 + kFileInfoSize * static_cast<size_t>(k)).first<kFileInfoSize>(),
                          statuses[rng() % 7]);
    // In about a quarter of the cases the first line is withdrawn while its record stays in the
    // block, so the look meets a record whose line is no longer waiting.
    if (rng() % 4 == 0) request.Forget({order.Lines[0].get()});
    // In about one case in five the look gets a shortened view, which may be empty or end in the
    // middle of a record.
    const size_t shown = rng() % 5 == 0 ? rng() % block.size() : block.size();
    const TConsumeResult look = ConsumeRecords(std::span<uint8_t>(block).first(shown), order, request);
    EXPECT_LE(look.Done + look.Taken, lines);
    for (const auto& line : order.Lines)
      EXPECT_TRUE(line->State == 0 || line->State == kStateDefect || line->State == kStateNewPanel) << line->State;
  }
}

}  // namespace
