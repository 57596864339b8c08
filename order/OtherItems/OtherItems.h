#pragma once
// The goods catalogue: articles other than panels (knobs, screws, spacers, ...) read from
// waren.ini, one section per article, with their parameters, quantity steps, price
// formulas and discounts; and the process-wide site and language texts that the whole
// ordering tool reads.
//
// Keys of an article's section (values Windows-1252):
//   Name:DE / Name:EN / Name:FR   display name per language (default: the section name)
//   ParameterNNN=<text>           a parameter the customer enters, number NNN; the text is
//                                 the label key of the goods dialog
//   P<n>Kurz=<short text>         short text of parameter n (default: its text)
//   Avalability=DE01,US01         sites that sell the article (missing: every site)
//   StaffelMengen=10,25           thresholds of the quantity steps after the implicit 0
//   Preis=<f0>,<f1>,...           price formula of one piece per step, site DE01
//   Preis:<site>=<f0>,...         the same at any other site
//   Rabatt=<p0>,<p1>,...          discount in whole percent per step
//   VuvorovNr=<article number>
// Missing list elements repeat the previous step's value.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "order/Meklib/OrderServices.h"
#include "order/OtherItems/PriceFormula.h"

namespace platform {
class IniFile;
}

// ---- Site and language -----------------------------------------------------------------

// "DE" for 0, "EN" for 1, "FR" for 2, "DE" for any other language index.
std::string LanguageCodeFromIndex(int languageIndex);

// Set once by the main window before the catalogue is read: the site (platform/core/site.h)
// and the language of the article texts.
void SetSiteTexts(std::string_view siteCode, int languageIndex);
const std::string& LanguageCode();  // "DE", "EN" or "FR"

// ---- Catalogue -------------------------------------------------------------------------

struct TParameter {
  std::string Text;       // label key of the input field, for example "Länge"
  std::string ShortText;  // shown with the value in the order line
  int32_t Number = 0;     // P<Number> in the formulas
};

struct TStaffel {
  int32_t Threshold = 0;   // smallest quantity the step applies to
  std::string Formula;     // price of one piece in currency units
  int32_t Factor = 100000; // discount factor in 1/100000
};

// A section of waren.ini that cannot be read: a parameter number, threshold or discount
// that is not an integer. The message names the section, the key and the value.
class TCatalogueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TItem {
 public:
  // Reads the section with the process-wide site and language codes.
  TItem(const platform::IniFile& ini, std::string_view section);
  TItem(const platform::IniFile& ini, std::string_view section, std::string_view siteCode,
        std::string_view languageCode);

  // The step for a quantity: the first whose threshold and the next step's bracket it,
  // else the last step when the quantity reaches its threshold, else the first step.
  const TStaffel& FindStaffel(int32_t quantity) const;
  // The first parameter with that number, or null.
  const TParameter* FindParameter(int32_t number) const;
  // Price of one piece in currency units; may add parameters the formula names to values.
  // Raises what EvalFormula raises.
  double Price(int32_t quantity, TParameterValues& values) const;
  int32_t Factor(int32_t quantity) const;

  bool Available = true;
  std::string Name;
  std::vector<TParameter> Parameters;
  std::vector<TStaffel> Steps;  // never empty; the first has threshold 0
  std::string OrderNumber;
};

// An article for every section of waren.ini in file order, kept when available at the
// site. A section that cannot be read is reported through LogError and left out.
TItems LoadCatalogue(const platform::IniFile& ini);
TItems LoadCatalogue(const platform::IniFile& ini, std::string_view siteCode,
                     std::string_view languageCode);

// The catalogue published for the whole program: Catalogue() and TInstallCatalogue in
// OrderServices.h.

// Takes the first element of a comma-separated list off the list: the text before the
// first ",", the list keeping the text after it; without a comma the whole list. No
// blanks are trimmed.
std::string NextListItem(std::string& list);
