#pragma once
// The inputs of an order's totals that come from the site and the customer: the tax rate
// by site, destination and tax number, the payment code of the customer's payment kind,
// and what a shipping price of the shipping-cost engine charges.
//
// Tax rates in 1/1000 percent (16000 = 16 %); shipping prices in thousandths of the
// currency unit (-1 = no price); charges in cents.
#include <cstdint>
#include <string>

#include "order/Meklib/Meklib.h"

// Used where vuvorov.ini [misc] has no integer under the key.
inline constexpr int32_t kDefaultUsTaxRate = 880;   // "US:MwSt"
inline constexpr int32_t kDefaultDeTaxRate = 1600;  // "DE:MwSt"

struct TTaxQuery {
  std::string Site;       // "US01", "DE01", ...
  std::string Country;    // destination country code
  std::string State;      // destination state code
  std::string TaxNumber;  // the customer's tax number
  // The profile form offers the reseller choice for the invoice country, and its box is
  // ticked.
  bool ResellerOffered = false;
  bool ResellerTicked = false;
};

// The tax rate for the order: at "US01" the rate of "US:MwSt" for Washington, nothing for a
// customer with a tax number who is a reseller (or cannot say so); at "DE01" the rate of
// "DE:MwSt" in Germany and, for customers without a tax number, in the listed countries of
// the European market; 0 everywhere else. `misc` are the lines of vuvorov.ini [misc].
int32_t TaxRateFor(const TTaxQuery& query, const TStringList& misc);

// The payment code of a payment kind index (the profile's "ZahlungIdx"): "KK", "RE", "NA",
// "VK", "EC", "BZ", "BE" for 0 to 6; empty for anything else.
std::string PaymentCodeFor(int32_t index);

struct TShippingCharge {
  int32_t Cents = 0;   // what the order is charged
  bool NoPrice = false;  // the engine has no price for this weight or zone
};

// A price of the engine as charged: thousandths rounded to whole cents, half a cent away from
// zero, once; that amount is what is shown, added and printed, so the totals are the sums of
// the amounts shown. A missing price (negative) charges nothing and says so.
TShippingCharge ShippingChargeFor(int32_t price);
