#pragma once
// The price calculation of a panel and its quotation.
//
// TPreis reads the price list of its machining kind (PriceList.h), prices the material and
// the fixed extras, and writes the quotation: a text table of 79 characters per line with
// one line per priced item (type 12, position 13, remark 36 and price 10 characters between
// " | " separators), the sum, the quantity-discount table, header and footer lines. The
// element calculators TPreisFraes and TPreisLaser (PreisFraes.h) derive from it.
//
// A calculation lives for one call of TPlatte::CalcPrice: constructed, handed every element,
// finished, read, deleted. Money is in floating-point currency units; every line's price
// counts rounded to cents. Shown numbers use the user's separators (PanelServices.h). Text is
// Windows-1252.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "panel/Preis/PriceList.h"
#include "panel/files/PanelServices.h"

class TBorder;
class TCutters;

// One step of the quantity discounts: from `Quantity` pieces, `Price` per piece.
struct TStaffelPreis {
  int32_t Quantity = 0;
  double Price = 0;     // currency units
  double Discount = 0;  // percent
};

class TPreis : public TPriceCalculation {
 public:
  // Reads the price list `iniName` from the configuration folder (a missing file gives its
  // defaults) and, when `lines` is given, writes the quotation head; then the preparing line
  // and, unless the customer supplies the material, the material line. `lines` is not owned.
  // A broken discount key raises TConfigError (PriceList.h).
  TPreis(const TBorder& outline, std::vector<std::string>* lines, bool customerMaterial,
         const char* iniName);
  // The same on a price list already read.
  TPreis(const TBorder& outline, std::vector<std::string>* lines, bool customerMaterial,
         TPriceList list);

  // TPriceCalculation. TPreis prices no element itself.
  void PriceElement(TElement* element) override {}
  void AddEngravingExtras() override;
  void Finish(int value) override;
  std::string GetDiscountScale() override;
  double GetTotal() override { return total_; }

  // Appends one line (when lines are kept) and adds the price, rounded to cents, to the
  // total when it is above 0. A negative price marks an item that cannot be made: its price
  // column reads "------". A type or position longer than its column is cut; a remark longer
  // than its column goes on in lines below (with empty type, position and price columns); a
  // price longer than its column widens the line, so no digit is ever lost.
  void AddQuotationLine(const std::string& type, const std::string& position,
                        const std::string& remark, double price);

  // The discount steps from the applicable table (customer material or not) and the total.
  void BuildDiscountSteps();
  // Appends the four-line discount table (when lines are kept).
  void PrintDiscountTable();

  // Records the in-fill colour number of an engraving (negative: no fill).
  void AddUsedColour(int32_t number) { usedColours_.insert(number); }

  const TPriceList& List() const { return list_; }
  const std::vector<TStaffelPreis>& Steps() const { return steps_; }
  const std::set<int32_t>& UsedCutters() const { return usedCutters_; }
  const std::set<int32_t>& UsedColours() const { return usedColours_; }
  double InfillLength() const { return infillLength_; }
  double InfillArea() const { return infillArea_; }
  bool BackSide() const { return backSide_; }

 protected:
  bool KeepsLines() const { return lines_ != nullptr; }
  // The discount table of this calculation's material mode.
  const TDiscountTable& Discounts() const;

  std::vector<std::string>* lines_;
  TPriceList list_;
  double total_ = 0;
  std::vector<TStaffelPreis> steps_;
  bool backSide_ = false;
  double infillLength_ = 0;  // millimetres of stroke to lay out with colour
  double infillArea_ = 0;    // in-fill area measure
  int32_t thickness_ = 0;    // of the panel, micrometres
  bool customerMaterial_;
  std::set<int32_t> usedCutters_;  // cutter table indices
  std::set<int32_t> usedColours_;  // engraving colour numbers, -1 for none

 private:
  void WriteHead();
};

// The quotation's separator rule below the table head.
inline constexpr const char* kQuotationRule =
    "-------------+---------------+--------------------------------------+-----------";
