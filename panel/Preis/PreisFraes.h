#pragma once
// Element prices: TPreisFraes for panels made by milling, TPreisLaser for panels cut by laser
// (their engravings are milled all the same).
//
// Each element gets a price from its geometry, the price list and, for milled work, a depth
// pass factor from the document's cutter table; then its quotation line: kind, position
// (millimetres), a short description and the price. Along the way the calculator records the
// cutters and engraving fill colours the panel needs, whether anything lies on the back side
// and how much engraving is laid out with colour; TPreis turns these into the extra lines.
//
// Units: micrometres in, currency units out.
#include <string>

#include "panel/Preis/Preis.h"

class TElement;

class TPreisFraes : public TPreis {
 public:
  // TPreis on `iniName`; keeps the document's cutter table (not owned; may be null).
  TPreisFraes(const TBorder& outline, std::vector<std::string>* lines, bool customerMaterial,
              const TCutters* cutters, const char* iniName);
  TPreisFraes(const TBorder& outline, std::vector<std::string>* lines, bool customerMaterial,
              const TCutters* cutters, TPriceList list);

  void PriceElement(TElement* element) override;

  // How many times dearer milling `depth` is than one pass, with the largest cutter of
  // `kind` between `min` and `max` (the table's first cutter when none is): every further
  // pass below the cutter's single-pass depth adds the multi-step factor (of engraving
  // cutters for kind 1). The cutter is recorded as used. Without a cutter table, or with an
  // empty one, the factor is 1.
  double CutterPassFactor(int min, int max, int kind, int depth);

  // Price of an engraving stroke of `length` in an extent of `width` x `height`, engraved
  // with a cutter of `cutterDiameter` and `kind`. With `withFill` the stroke adds to the
  // in-fill length and area.
  double EngravingPrice(int length, int width, int height, int cutterDiameter, int kind,
                        bool withFill);

  // Records the back side and writes the element's quotation line with the price rounded to
  // cents.
  void DescribeElement(TElement* element, double price);

 protected:
  // The milling price of one element; types without a price give 0.
  double MillingPrice(TElement* element);
  // Price of the engravings, which are milled on either machine; 0 for other types.
  double EngravingElementPrice(TElement* element);

  const TCutters* cutters_;
};

class TPreisLaser : public TPreisFraes {
 public:
  using TPreisFraes::TPreisFraes;
  void PriceElement(TElement* element) override;
};

// Makes the calculation a document asks for: TPreisFraes for milling, TPreisLaser for laser
// cutting, on the request's price file. The program installs it as
// DocumentServices().MakePriceCalculation.
//
// A price file that cannot be used (a broken discount key) gives a calculation without a
// price: its total is 0 and its discount scale "1=0". When a quotation is wanted, the
// quotation is the error message, which the user is shown as well; without one nothing is
// shown, so that the price display after an edit never holds the user up.
std::unique_ptr<TPriceCalculation> MakePriceCalculation(const TPriceRequest& request);
