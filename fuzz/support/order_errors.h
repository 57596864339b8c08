#pragma once
// The documented outcomes of pricing by formula: a value, or one of its three errors.
#include <cmath>
#include <exception>
#include <optional>

#include "order/Meklib/Meklib.h"
#include "order/Meklib/OrderServices.h"
#include "order/OtherItems/PriceFormula.h"

namespace qxfuzz {

// The value of `price()`, or nothing when it raised one of the formula errors; a value is
// always finite.
template <class Price>
std::optional<double> PriceOrError(Price price) {
  try {
    const double value = price();
    QX_FUZZ_CHECK(std::isfinite(value), "a price is finite");
    return value;
  } catch (const TParsError&) {
  } catch (const TFormulaValueError&) {
  } catch (const EConvertError&) {
  }
  return std::nullopt;
}

// Logged errors of the engine go nowhere (installed once per process).
inline void QuietErrorDisplay() {
  struct Quiet : TErrorDisplay {
    void ShowError(const std::string&) override {}
  };
  static Quiet quiet;
  static const TInstallErrorDisplay installed(&quiet);
}

}  // namespace qxfuzz
