#pragma once
// The production and delivery options of the site, from vuvorov.ini:
//   [manufacturing<country>]  label=surcharge percent=minimum days=maximum days=id
//   [delivery]                label=cost in cents=days=id
// A line holding "**" anywhere is the preselected option of its section (the last such
// line counts). Each table has ten rows; lines after the tenth are not offered. A field
// that is missing or no integer reads as -1; a row no line filled holds -2 everywhere.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class IniFile;
}

inline constexpr size_t kServiceOptionRows = 10;

struct TProductionOption {
  int32_t MinDays = -2;    // working days of production
  int32_t MaxDays = -2;
  int32_t Surcharge = -2;  // percent of the order sum
  int32_t Id = -2;
};

struct TDeliveryOption {
  int32_t Days = -2;
  int32_t Cost = -2;  // cents
  int32_t Id = -2;
};

struct TServiceOptions {
  std::array<TProductionOption, kServiceOptionRows> Production{};
  std::vector<std::string> ProductionLabels;  // what the production box offers, row by row
  int ProductionPreselected = -1;
  std::array<TDeliveryOption, kServiceOptionRows> Delivery{};
  std::vector<std::string> DeliveryLabels;
  int DeliveryPreselected = -1;

  // The first row of that id; -1 when none.
  int FindProductionOption(int32_t id) const;
  int FindDeliveryOption(int32_t id) const;
};

// Reads both sections; `country` is the site's country code ("DE" reads manufacturingDE).
TServiceOptions ReadServiceOptions(const platform::IniFile& ini, std::string_view country);
