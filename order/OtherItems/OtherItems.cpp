/*
 * Turns the sections of waren.ini into articles and prices them by quantity. LoadCatalogue builds
 * a TItem per section, and the constructor fills the quantity steps before the formulas and
 * discounts, because both lists are matched to steps by position. Price and Factor go through the
 * same step search, so a quantity's formula and discount belong together. The overloads without
 * codes use the process-wide site and language, so SetSiteTexts has to run before them.
 */
#include "order/OtherItems/OtherItems.h"

#include "order/Meklib/Meklib.h"
#include "platform/core/ini.h"
#include "platform/core/site.h"

namespace {

// Empty until SetSiteTexts runs. With an empty code the name prefix is just "Name:", which matches
// the names of all languages, and the last one read wins.
std::string& Language() {
  static std::string code;
  return code;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Reads an integer of the section; a value that is none makes the section unreadable.
int32_t ReadInt(std::string_view section, std::string_view key, std::string_view text) {
  // The conversion error becomes a TCatalogueError because that is the type LoadCatalogue catches
  // to leave out a single section.
  try {
    return StrToInt(text);
  } catch (const EConvertError&) {
    throw TCatalogueError("waren.ini [" + std::string(section) + "] " + std::string(key) + ": '" +
                          std::string(text) + "' is not a valid integer value");
  }
}

}  // namespace

std::string LanguageCodeFromIndex(int languageIndex) {
  switch (languageIndex) {
    case 1: return "EN";
    case 2: return "FR";
    default: return "DE";
  }
}

void SetSiteTexts(std::string_view siteCode, int languageIndex) {
  platform::SetSiteCode(siteCode);
  Language() = LanguageCodeFromIndex(languageIndex);
}

const std::string& LanguageCode() { return Language(); }

std::string NextListItem(std::string& list) {
  // Empty elements are kept: "10,,25" yields "10", "" and "25". After a trailing comma the list is
  // empty, so a caller looping until empty sees no further element.
  size_t comma = list.find(',');
  if (comma == std::string::npos) {
    std::string item = std::move(list);
    // A moved-from string has no guaranteed content, and the callers rely on an empty list as
    // their end mark.
    list.clear();
    return item;
  }
  std::string item = list.substr(0, comma);
  list.erase(0, comma + 1);
  return item;
}

TItem::TItem(const platform::IniFile& ini, std::string_view section)
    : TItem(ini, section, platform::SiteCode(), LanguageCode()) {}

TItem::TItem(const platform::IniFile& ini, std::string_view section, std::string_view siteCode,
             std::string_view languageCode)
    : Name(section) {
  const std::string namePrefix = "Name:" + std::string(languageCode);
  for (const std::string& key : ini.ReadSection(section)) {
    if (StartsWith(key, "Parameter")) {
      // The three characters after "Parameter": Parameter007 is number 7.
      std::string digits = key.substr(9, 3);
      TParameter p;
      p.Number = ReadInt(section, key, digits);
      p.Text = ini.ReadString(section, key);
      // The number is written without leading zeros here, so Parameter007 looks for P7Kurz.
      p.ShortText = ini.ReadString(section, "P" + std::to_string(p.Number) + "Kurz", p.Text);
      Parameters.push_back(std::move(p));
    }
    if (StartsWith(key, namePrefix)) Name = ini.ReadString(section, key);
    if (StartsWith(key, "Avalability")) {
      // An empty site code is contained in nothing.
      std::string sites = ini.ReadString(section, key);
      Available = !siteCode.empty() && sites.find(siteCode) != std::string::npos;
    }
  }

  // The implicit step takes position 0, so thresholds 10,25 make three steps (0, 10, 25) and the
  // first formula and discount apply below 10.
  Steps.push_back(TStaffel{});
  std::string thresholds = ini.ReadString(section, "StaffelMengen");
  while (!thresholds.empty()) {
    std::string item = NextListItem(thresholds);
    TStaffel step;
    step.Threshold = ReadInt(section, "StaffelMengen", item);
    Steps.push_back(std::move(step));
  }

  const std::string priceKey = siteCode == "DE01" ? "Preis" : "Preis:" + std::string(siteCode);
  std::string formulas = ini.ReadString(section, priceKey);
  // With three steps, "a,b" gives a, b, b. An empty element does not repeat: "a,,c" leaves the
  // second formula empty, which prices at 0.
  for (size_t i = 0; i < Steps.size(); ++i) {
    if (!formulas.empty()) Steps[i].Formula = NextListItem(formulas);
    else if (i > 0) Steps[i].Formula = Steps[i - 1].Formula;
  }

  std::string discounts = ini.ReadString(section, "Rabatt");
  for (size_t i = 0; i < Steps.size(); ++i) {
    if (!discounts.empty()) {
      std::string item = NextListItem(discounts);
      // A discount of 15 gives 100000 - 15000 = 85000. The product is formed in 64 bits so that a
      // large value is caught by the range check instead of overflowing.
      int64_t factor = 100000 - 1000 * int64_t{ReadInt(section, "Rabatt", item)};
      if (factor < INT32_MIN || factor > INT32_MAX)
        throw TCatalogueError("waren.ini [" + std::string(section) + "] Rabatt: '" + item +
                              "' is out of range");
      Steps[i].Factor = static_cast<int32_t>(factor);
    } else if (i > 0) {
      Steps[i].Factor = Steps[i - 1].Factor;
    }
  }

  OrderNumber = ini.ReadString(section, "VuvorovNr");
}

const TStaffel& TItem::FindStaffel(int32_t quantity) const {
  const size_t n = Steps.size();
  if (n == 0) {
    // Only a table emptied after reading gets here; it prices at 0 without discount.
    static const TStaffel kNone{};
    return kNone;
  }
  // With thresholds 0, 10, 25 a quantity of 12 takes the second step, 25 the last and -1 the
  // first. Steps are compared in file order; nothing sorts them.
  for (size_t i = 0; i + 1 < n; ++i)
    if (Steps[i].Threshold <= quantity && quantity < Steps[i + 1].Threshold) return Steps[i];
  if (quantity >= Steps[n - 1].Threshold) return Steps[n - 1];
  return Steps[0];
}

const TParameter* TItem::FindParameter(int32_t number) const {
  for (const TParameter& p : Parameters)
    if (p.Number == number) return &p;
  return nullptr;
}

double TItem::Price(int32_t quantity, TParameterValues& values) const {
  return EvalFormula(FindStaffel(quantity).Formula, values);
}

int32_t TItem::Factor(int32_t quantity) const { return FindStaffel(quantity).Factor; }

TItems LoadCatalogue(const platform::IniFile& ini) {
  return LoadCatalogue(ini, platform::SiteCode(), LanguageCode());
}

TItems LoadCatalogue(const platform::IniFile& ini, std::string_view siteCode,
                     std::string_view languageCode) {
  TItems items;
  for (const std::string& section : ini.ReadSections()) {
    // Caught inside the loop, so one unreadable section does not end the loading. Other exception
    // types pass through to the caller.
    try {
      auto item = std::make_unique<TItem>(ini, section, siteCode, languageCode);
      if (item->Available) items.push_back(std::move(item));
    } catch (const TCatalogueError& e) {
      LogError(e.what());
    }
  }
  return items;
}
