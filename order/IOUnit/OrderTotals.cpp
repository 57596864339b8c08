/*
 * Works out the tax rate, payment code and shipping charge from the values passed in, keeping no
 * state between calls. The tax rate starts at 0 and changes only for a matching site and
 * destination.
 */
#include "order/IOUnit/OrderTotals.h"

#include <array>
#include <string_view>

#include "platform/core/ini.h"

namespace {

// Countries whose customers without a tax number pay German tax, in this order.
constexpr std::array<std::string_view, 15> kEuCountries = {
    "BE", "DK", "FI", "FR", "GR", "GB", "UK", "IE", "IT", "LI", "NL", "AT", "PT", "ES", "SE"};

int32_t RateOf(const TStringList& misc, std::string_view key, int32_t fallback) {
  return platform::StrToIntDef(GetListValue(misc, key), fallback);
}

}  // namespace

int32_t TaxRateFor(const TTaxQuery& q, const TStringList& misc) {
  // A tax number of blanks is none.
  const bool taxNumber = IsFilled(q.TaxNumber);
  int32_t rate = 0;
  if (q.Site == "US01") {
    if (q.Country == "US" && q.State == "WA") rate = RateOf(misc, "US:MwSt", kDefaultUsTaxRate);
    // Must follow the line above, since it takes the rate back. A tax number alone is enough when
    // the reseller choice was not offered; otherwise the box must be ticked too.
    if (taxNumber && (!q.ResellerOffered || q.ResellerTicked)) rate = 0;
  } else if (q.Site == "DE01") {
    bool listed = false;
    for (std::string_view country : kEuCountries) listed = listed || q.Country == country;
    if (q.Country == "DE" || (listed && !taxNumber))
      rate = RateOf(misc, "DE:MwSt", kDefaultDeTaxRate);
  }
  return rate;
}

std::string PaymentCodeFor(int32_t index) {
  static constexpr std::array<const char*, 7> kCodes = {"KK", "RE", "NA", "VK", "EC", "BZ", "BE"};
  return index >= 0 && index < static_cast<int32_t>(kCodes.size()) ? kCodes[static_cast<size_t>(index)]
                                                                   : "";
}

TShippingCharge ShippingChargeFor(int32_t price) {
  if (price < 0) return {0, true};
  // Adding 5 before the integer division rounds halves up: 1234 gives 123 cents, 1235 gives 124.
  // The 64-bit sum cannot overflow for prices near the int32_t maximum.
  return {static_cast<int32_t>((int64_t{price} + 5) / 10), false};
}
