#pragma once
// The price list of one machining kind: Preise.ini (milling) or PreiseL.ini (laser cutting) in
// the configuration folder. Read once per price calculation, never written.
//
// Units: prices in the file are integers in thousandths of the currency unit. Every price key
// is scaled by the overall factor (PreisFaktor / 1000) when read, so the values below are
// currency units ready to use; the exceptions say so at their member. Texts are Windows-1252.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class IniFile;
}

// One entry of a discount table: from `Quantity` pieces, `Discount` whole percent off.
struct TRabatt {
  int32_t Quantity = 0;
  int32_t Discount = 0;
  bool operator==(const TRabatt&) const = default;
};

// One discount table with the quantity from which prices are on request (0 = never).
struct TDiscountTable {
  std::vector<TRabatt> Entries;  // entry n - 1 from the keys Menge<n> and Rabatt<n>
  int32_t Request = 0;           // "Anfrage"
};

struct TPriceList {
  // [Firma]
  std::string CompanyName;  // "Name"
  std::string Date;         // "Datum" + language suffix
  std::string Currency;     // "Waehrung"; the euro sign (byte 0x80) when missing

  // [Preise], framework keys.
  double Factor = 1.4;             // "PreisFaktor" x 0.001, unscaled
  double VorNacharbeit = 0;        // per panel
  double MaterialOffset = 0;       // millimetres added to width and height; unscaled
  double AuslegenBasis = 0;        // engraving in-fill: fixed
  double AuslegenStrecke = 0;      //   per metre of in-fill length
  double AuslegenFlaeche = 0;      //   per unit of the in-fill area measure
  double MehrFarbBasis = 0;        // multicolour surcharge: fixed
  double MehrFarb = 0;             //   per colour beyond the first
  double WerkzeugWechsel = 0;      // per tool change
  double Rueckseite = 0;           // machining the back side

  // [Preise], element keys: a rate and its fixed part ("...Basis").
  double Rahmen = 0, RahmenBasis = 0;
  double Bohrung = 0, BohrungBasis = 0;
  double DBohrung = 0, DBohrungBasis = 0;  // "D-Bohrung", "D-BohrungBasis"
  double Senkung = 0, SenkungBasis = 0;
  double Gewinde = 0, GewindeBasis = 0;
  double RechtDurch = 0, RechtDurchBasis = 0;
  double Planflaeche = 0, PlanflaecheBasis = 0;
  double PlanflaecheRand = 0;
  double BibElement = 0;
  double Gravur = 0, GravurBasis = 0;
  double ZwPlanenFaktor = 1.0;         // x 0.001 only
  double PlanflaecheRundFaktor = 0;    // x 0.001 only

  // [Parameter]
  int32_t RechtDurchGrenzD = 0;          // micrometres, unscaled
  double MultiSchrittFaktor = 0.7;       // x 0.001 only
  double MultiSchrittFaktorGravur = 1.0; // x 0.001 only

  // [Rabatt] for the maker's material, [RabattKDMat] for customer material.
  TDiscountTable Discounts;
  TDiscountTable DiscountsCustomerMaterial;

  // The values of [KopfText], [FussText] and [FussTextKdMat] (each + language suffix) in
  // file order: header and footer lines of the quotation.
  std::vector<std::string> Header;
  std::vector<std::string> Footer;
  std::vector<std::string> FooterCustomerMaterial;
};

// Reads a price list. `languageSuffix` is "" for German data texts and "GB" for English.
// A missing file (or section, or key) gives the defaults above; a value that is not an
// integer counts as missing. A discount key "Menge" followed by something that is not a step
// number raises TConfigError (ConfigFiles.h), whose message names the file, section and key.
TPriceList ReadPriceList(const platform::IniFile& ini, std::string_view languageSuffix);

// The same from the bytes of a price file (Windows-1252), for readers of text in memory.
TPriceList ReadPriceList(std::string_view text, std::string_view languageSuffix);

// The suffix of the data language's keys and sections: "GB" for English, else none.
std::string PriceLanguageSuffix();
