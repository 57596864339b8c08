#pragma once
// The shipping-cost engine: every carrier ("vendor") with a file in the shipping folder,
// its services with delivery times and payment surcharges, its rate table and zone charts.
//
// The shipping folder holds, per vendor with a two-character name such as "UP":
//   UP.ini          one section per service; the section name is the service id and begins
//                   with the vendor's name (UP1, UP2, ...). Keys: NameDE, NameGB, TimeFrom,
//                   TimeTo (working days), Payments (comma-separated payment codes),
//                   Costs<code> (fixed surcharge, thousandths of the currency unit) and
//                   CostsValue<code> (1/100000 of the order value).
//   UPRates.dat     the rate table (ShippingTables.h)
//   UPZonesDE.dat   a zone chart per destination country; UPZonesXX.dat for whole countries
// File names are matched without regard to letter case; the folder is read in name order.
//
// Units: weights in hundredths of a gram, prices in thousandths of the currency unit (-1 no
// price), order values in cents, times in working days (-1 unknown).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "order/Meklib/Meklib.h"
#include "order/Versandkosten/ShippingTables.h"

namespace platform {
class IniFile;
}

struct TPayment {
  std::string Code;          // for example "KK"
  int32_t Fixed = 0;         // thousandths of the currency unit
  int32_t Proportional = 0;  // 1/100000 of the order value
};

struct TShipping {
  std::string Id;
  std::string Names[2];  // German, English (Windows-1252)
  std::vector<TPayment> Payments;
  int32_t TimeFrom = -1;
  int32_t TimeTo = -1;
};

struct TShippingInfo {
  std::string ServiceId;
  int32_t Price = -1;     // thousandths of the currency unit, -1 = no price
  int32_t TimeFrom = -1;  // working days, -1 unknown
  int32_t TimeTo = -1;
  bool PaymentFound = false;  // the service accepts the payment code
  // The destination lies in a zone of the service, but the rate table has no price for the
  // weight there (beyond its last row, or no column for the zone): the price is missing for
  // the weight, not for the address.
  bool RateMissing = false;
  bool operator==(const TShippingInfo&) const = default;
};

// The payments a service accepts: the trimmed elements of "Payments" (empty elements are
// no code) with their "Costs" + code and "CostsValue" + code.
std::vector<TPayment> ReadPayments(const platform::IniFile& ini, std::string_view section);

class TVendor {
 public:
  // Reads the vendor's file and the tables beside it. Raises TShippingTableError when a
  // table holds a cell that is no integer.
  explicit TVendor(const std::filesystem::path& iniFile);

  // The ids that the vendor's chart for the country serves at the postal number; without
  // such a chart those that its "XX" chart serves for the country; else none.
  std::vector<std::string> ServicesFor(std::string_view countryCode, int32_t postalNumber) const;
  // The name of the first service with that id: German for language 0, English for 1 and 2
  // (the services have no French names), German for any other index; "???" when the
  // vendor has no such service.
  std::string ServiceName(int32_t languageIndex, std::string_view serviceId) const;
  // Price and times of the service to the destination. The proportional payment surcharge
  // is taken of the order value in cents and converted to thousandths; surcharges are
  // added only to a price the tables give, so "no price" stays -1.
  // The weight is the order's whole weight (hundredths of a gram), without a 32-bit limit.
  TShippingInfo GetShippingInfo(int64_t weight, std::string_view serviceId,
                                std::string_view countryCode, int32_t postalNumber,
                                std::string_view paymentCode, int32_t orderValueCents) const;

  const std::string& Name() const { return name_; }
  const TRates& Rates() const { return rates_; }
  const std::vector<TShipping>& Services() const { return services_; }
  const std::vector<std::unique_ptr<TCountry>>& Charts() const { return charts_; }

 private:
  std::string name_;  // the file name in capitals without ".INI"
  TRates rates_;
  std::vector<TShipping> services_;
  std::vector<std::unique_ptr<TCountry>> charts_;
};

// The listed service an order's choice comes to, as a position in `listedIds`: the chosen
// service wherever it is listed; with no service chosen yet (a new order, or one read from a
// file, which holds only a position), the stored position when the list has it; otherwise
// the first listed service, as a new order takes. -1 when nothing is listed.
int32_t ChosenServiceIndex(const std::vector<std::string>& listedIds, std::string_view chosenId,
                           int32_t storedIndex);

class TShippingCosts {
 public:
  // A vendor for every "*.ini" of the folder. A vendor whose tables cannot be read is
  // reported through LogError and left out; a missing folder gives no vendors.
  explicit TShippingCosts(const std::filesystem::path& folder);
  ~TShippingCosts();
  TShippingCosts(const TShippingCosts&) = delete;
  TShippingCosts& operator=(const TShippingCosts&) = delete;

  // 0 German names, 1 English (2, French, shows the English names).
  void SetLanguageIndex(int32_t languageIndex) { languageIndex_ = languageIndex; }
  int32_t LanguageIndex() const { return languageIndex_; }

  // Stores the destination; no service is selected afterwards.
  void SetDestination(std::string_view countryCode, std::string_view postalCode);
  // The ids of the services that reach the destination, vendor by vendor, become the
  // listed ids and their display names the items (when given); no service is selected.
  void ListServices(TStringList* items);
  // Selects the listed service at the index and the vendor whose name is its id's first
  // two characters (the last such vendor; none when no name matches).
  void SelectService(int32_t index);
  // The selected service's id; empty when none is selected or the index is not listed.
  std::string SelectedServiceId() const;
  // Price and times of the selected service. Without a selection, or when the selected
  // service has no vendor: no id or the selected id, price -1, times -1, no payment.
  TShippingInfo GetShippingInfo(int64_t weight, std::string_view paymentCode,
                                int32_t orderValueCents) const;

  const std::vector<std::unique_ptr<TVendor>>& Vendors() const { return vendors_; }
  const std::vector<std::string>& ListedServiceIds() const { return listedIds_; }
  int32_t SelectedIndex() const { return selectedIndex_; }
  const TVendor* SelectedVendor() const { return selectedVendor_; }
  const std::string& DestinationCountry() const { return destinationCountry_; }
  int32_t DestinationPostalNumber() const { return destinationNumber_; }

 private:
  std::vector<std::unique_ptr<TVendor>> vendors_;  // in the folder's name order
  int32_t languageIndex_ = 0;
  int32_t selectedIndex_ = -1;
  const TVendor* selectedVendor_ = nullptr;
  std::string destinationCountry_;
  int32_t destinationNumber_ = -1;
  std::vector<std::string> listedIds_;
};
