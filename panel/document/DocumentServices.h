#pragma once
// Services a panel document calls on without knowing who provides them: the global cutter
// tables, the price calculation and the store of HPGL drawings (the user is reached through
// UserMessages.h). The program
// installs them at start-up; tests install their own. A service that is not installed is
// treated as described at each member.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "panel/files/HpglStore.h"

class TCutters;
class TElement;

// One price calculation of a panel. It lives for one call of TPlatte::CalcPrice.
class TPriceCalculation {
 public:
  virtual ~TPriceCalculation() = default;
  // Prices one element (never a group: the document hands the group's children instead) and
  // writes its quotation line.
  virtual void PriceElement(TElement* element) = 0;
  // In-fill and multicolour lines, when engravings are laid out with colour.
  virtual void AddEngravingExtras() = 0;
  // Tool changes, back side, sum, discount table and footer.
  virtual void Finish(int value) = 0;
  // The quantity-discount transfer text.
  virtual std::string GetDiscountScale() = 0;
  // Sum of all priced lines, in currency units; read after Finish.
  virtual double GetTotal() = 0;
};

// What a price calculation is made from.
struct TPriceRequest {
  uint8_t MachiningKind = 0;        // 0 milling, 1 laser cutting
  const char* PriceFile = nullptr;  // "Preise.ini" or "PreiseL.ini", in the configuration folder
  TElement* Outline = nullptr;      // the panel outline (type etBorder)
  std::vector<std::string>* Lines = nullptr;  // quotation text to append to, or null
  bool CustomerMaterial = false;
  TCutters* Cutters = nullptr;      // the document's cutter table, not owned
};

struct TDocumentServices {
  // The global cutter table of a machining kind (0 milling, 1 laser), or null when that table
  // is absent. Not installed: no table for any kind.
  std::function<TCutters*(uint8_t kind)> CutterTable;
  // Makes the price calculation for a request. Not installed: pricing a panel is an error.
  std::function<std::unique_ptr<TPriceCalculation>(const TPriceRequest&)> MakePriceCalculation;
  // Makes the empty HPGL store of a new document. Not installed: documents have no store and
  // cannot hold HPGL drawings.
  std::function<std::unique_ptr<THpglStore>()> MakeHpglStore;
};

// The services of this program; one set, used by every document.
TDocumentServices& DocumentServices();
