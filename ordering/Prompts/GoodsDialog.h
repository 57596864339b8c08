#pragma once
// The goods dialog as the order list uses it: an article of the catalogue with the values
// of its parameters, chosen or changed modally. The program installs the dialog; tests
// script it.
#include <optional>

#include "order/OtherItems/PriceFormula.h"

class TItem;

struct TGoodsChoice {
  const TItem* Item = nullptr;  // an article of the published catalogue
  TParameterValues Values;      // parameter number -> value
};

class TGoodsDialog {
 public:
  virtual ~TGoodsDialog() = default;
  // Shows the dialog, filled with `current` when a goods line is edited (null: a new
  // line). The choice on OK; nothing on any other end.
  virtual std::optional<TGoodsChoice> Choose(const TGoodsChoice* current) = 0;
};
