#pragma once
// Quantity discounts of one panel line, built from the discount text the design program
// sends with the panel's data: lines "quantity=discount" separated by line feeds, the
// discount in percent times 1000 ("1=0\n10=5000\n20=10000"); a line "n=*" marks prices on
// request from n pieces and adds no step.
#include <cstdint>
#include <string_view>
#include <vector>

class TRabattStaffel {
 public:
  // A line without "=", or whose quantity or discount is not a decimal integer, adds no
  // step; the other lines still do.
  explicit TRabattStaffel(std::string_view text);

  // The factor in 1/100000 (100000 = no discount) for that number of pieces: the step
  // whose threshold and the next one bracket the quantity; below the lowest step (0 pieces)
  // 100000; else the last step. A table without steps gives 100000.
  int32_t Factor(int32_t quantity) const;

  const std::vector<int32_t>& Thresholds() const { return thresholds_; }
  const std::vector<int32_t>& Factors() const { return factors_; }

 private:
  std::vector<int32_t> thresholds_;
  std::vector<int32_t> factors_;  // parallel to thresholds_
};
