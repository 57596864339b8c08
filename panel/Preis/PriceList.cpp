/*
 * Turns a price file into a TPriceList in one pass. The overall factor is read first because the
 * money values are multiplied by it; ratios and limits stay free of it. The discount tables and
 * the header and footer texts follow, with the language suffix choosing the date key and text
 * sections.
 */
#include "panel/Preis/PriceList.h"

#include <string>

#include "panel/files/ConfigFiles.h"
#include "panel/files/PanelServices.h"
#include "platform/core/ini.h"

namespace {

// Step numbers are at most five characters long (the key's characters 6 to 10), so a table
// never grows beyond this many entries, whatever the file says.
constexpr int kMaxStep = 99999;

void ReadDiscountTable(const platform::IniFile& ini, const std::string& section,
                       TDiscountTable& table) {
  table.Entries.clear();
  for (const std::string& key : ini.ReadSection(section)) {
    // The key is "Menge" followed by the step number; what stands at characters 6 to 10 is
    // the number, and must be one.
    if (key.find("Menge") == std::string::npos) continue;
    // "Menge12" gives "12"; text after the tenth character is ignored.
    const std::string digits = key.size() > 5 ? key.substr(5, 5) : std::string();
    const int n = ConfigToInt(digits, ini.FileName(), section, key);
    // Keeps the index n - 1 below from going negative and bounds the resize.
    if (n < 1 || n > kMaxStep) continue;
    // Entries are placed by step number, not file order: "Menge3" read first makes three entries,
    // and steps the file leaves out stay at quantity 0, discount 0.
    if (table.Entries.size() < static_cast<std::size_t>(n)) table.Entries.resize(n);
    const std::string step = std::to_string(n);
    table.Entries[n - 1] = {ini.ReadInteger(section, "Menge" + step, 1),
                            ini.ReadInteger(section, "Rabatt" + step, 0)};
  }
  table.Request = ini.ReadInteger(section, "Anfrage", 0);
}

std::vector<std::string> SectionValues(const platform::IniFile& ini, const std::string& section) {
  std::vector<std::string> values;
  for (const std::string& key : ini.ReadSection(section))
    values.push_back(ini.ReadString(section, key));
  return values;
}

}  // namespace

TPriceList ReadPriceList(const platform::IniFile& ini, std::string_view languageSuffix) {
  const std::string suffix(languageSuffix);
  TPriceList p;
  p.CompanyName = ini.ReadString("Firma", "Name", "");
  p.Date = ini.ReadString("Firma", "Datum" + suffix, "");
  p.Currency = ini.ReadString("Firma", "Waehrung", "\x80");

  auto raw = [&](const char* section, const char* key, int def) {
    return ini.ReadInteger(section, key, def) * 0.001;
  };
  // Must precede every price() call, which reads p.Factor: with 1400 here, a key of 2500 becomes
  // 2.5 * 1.4 = 3.5.
  p.Factor = raw("Preise", "PreisFaktor", 1400);
  // A price key: thousandths of the currency unit, scaled by the overall factor.
  auto price = [&](const char* key) { return raw("Preise", key, 0) * p.Factor; };
  p.VorNacharbeit = price("VorNacharbeit");
  p.MaterialOffset = raw("Preise", "MaterialOffset", 0);
  p.AuslegenBasis = price("AuslegenBasis");
  p.AuslegenStrecke = price("AuslegenStrecke");
  p.AuslegenFlaeche = price("AuslegenFlaeche");
  p.MehrFarbBasis = price("MehrFarbBasis");
  p.MehrFarb = price("MehrFarb");
  p.WerkzeugWechsel = price("WerkzeugWechsel");
  p.Rueckseite = price("Rueckseite");

  p.Rahmen = price("Rahmen");
  p.RahmenBasis = price("RahmenBasis");
  p.Bohrung = price("Bohrung");
  p.BohrungBasis = price("BohrungBasis");
  p.DBohrung = price("D-Bohrung");
  p.DBohrungBasis = price("D-BohrungBasis");
  p.Senkung = price("Senkung");
  p.SenkungBasis = price("SenkungBasis");
  p.Gewinde = price("Gewinde");
  p.GewindeBasis = price("GewindeBasis");
  p.RechtDurch = price("RechtDurch");
  p.RechtDurchBasis = price("RechtDurchBasis");
  p.Planflaeche = price("Planflaeche");
  p.PlanflaecheBasis = price("PlanflaecheBasis");
  p.PlanflaecheRand = price("PlanflaecheRand");
  p.BibElement = price("BibElement");
  p.Gravur = price("Gravur");
  p.GravurBasis = price("GravurBasis");
  // These ratios multiply prices that already contain the overall factor; using price() here would
  // apply it twice.
  p.ZwPlanenFaktor = raw("Preise", "ZwPlanenFaktor", 1000);
  p.PlanflaecheRundFaktor = raw("Preise", "PlanflaecheRundFaktor", 0);

  // Stays in whole micrometres because MillingPrice compares it directly with a cutter diameter.
  p.RechtDurchGrenzD = ini.ReadInteger("Parameter", "RechtDurchGrenzD", 0);
  // The default 700 becomes 0.7, so three further passes in CutterPassFactor cost 1 + 3 * 0.7 =
  // 3.1 times one pass.
  p.MultiSchrittFaktor = raw("Parameter", "MultiSchrittFaktor", 700);
  p.MultiSchrittFaktorGravur = raw("Parameter", "MultiSchrittFaktorGravur", 1000);

  // A malformed step key in either table throws out of this function, so no partly filled list is
  // returned.
  ReadDiscountTable(ini, "Rabatt", p.Discounts);
  ReadDiscountTable(ini, "RabattKDMat", p.DiscountsCustomerMaterial);

  p.Header = SectionValues(ini, "KopfText" + suffix);
  p.Footer = SectionValues(ini, "FussText" + suffix);
  p.FooterCustomerMaterial = SectionValues(ini, "FussTextKdMat" + suffix);
  return p;
}

// The parsed file is only needed during the call, as the list holds its own strings.
TPriceList ReadPriceList(std::string_view text, std::string_view languageSuffix) {
  return ReadPriceList(platform::IniFile::FromText(text), languageSuffix);
}

// Values of DataLanguage other than 1 get the keys and sections without a suffix.
std::string PriceLanguageSuffix() { return DataLanguage == 1 ? "GB" : ""; }
