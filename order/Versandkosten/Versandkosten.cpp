/*
 * Loads every carrier of a folder and prices the service chosen for an order. Each TVendor
 * combines its ini settings with one rate table and its zone charts; TShippingCosts keeps the
 * destination, the listed service ids and the selection. The calls build on each other:
 * SetDestination, ListServices, SelectService, then GetShippingInfo. The first two drop the
 * selection, because an index has a meaning only within the list it was taken from.
 */
#include "order/Versandkosten/Versandkosten.h"

#include <algorithm>

#include "platform/core/codepage.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/rounding.h"
#include "platform/core/text.h"

// ---- Payments ---------------------------------------------------------------------------

std::vector<TPayment> ReadPayments(const platform::IniFile& ini, std::string_view section) {
  // The list gives the codes, and each code forms its own keys: "KK, NA" leads to CostsKK,
  // CostsValueKK, CostsNA and CostsValueNA. A missing amount counts as 0.
  std::vector<TPayment> payments;
  const std::string value = ini.ReadString(section, "Payments");
  std::string_view rest = platform::Trim(value);
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string code(platform::Trim(rest.substr(0, comma)));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    // An empty element ("KK,,NA") names no payment; taken as a code it would match the
    // empty code of a profile without payment kind.
    if (code.empty()) continue;
    payments.push_back({code, ini.ReadInteger(section, "Costs" + code, 0),
                        ini.ReadInteger(section, "CostsValue" + code, 0)});
  }
  return payments;
}

// ---- TVendor ----------------------------------------------------------------------------

TVendor::TVendor(const std::filesystem::path& iniFile) {
  const platform::IniFile ini(iniFile);
  const std::vector<std::string> sections = ini.ReadSections();
  for (size_t i = 0; i < sections.size(); ++i) {
    const std::string& section = sections[i];
    TShipping service;
    service.Id = section;
    // Fallbacks chain: the position of the section stands in for a missing NameDE, NameDE for
    // NameGB, and TimeFrom for TimeTo. Each value must therefore be read after the one it falls
    // back on.
    service.Names[0] = ini.ReadString(section, "NameDE", std::to_string(i));
    service.Names[1] = ini.ReadString(section, "NameGB", service.Names[0]);
    service.TimeFrom = ini.ReadInteger(section, "TimeFrom", -1);
    service.TimeTo = ini.ReadInteger(section, "TimeTo", service.TimeFrom);
    service.Payments = ReadPayments(ini, section);
    services_.push_back(std::move(service));
  }

  // The name is the prefix of the data files and is also compared with the first two characters of
  // service ids in SelectService, so a carrier needs a two-character ini name for its services to
  // be priced.
  name_ = platform::Upper1252(platform::EngineTextOfName(iniFile.filename().string()));
  // Capitals come first, so an extension in any case is found.
  if (const size_t ext = name_.find(".INI"); ext != std::string::npos) name_.erase(ext, 4);

  const std::filesystem::path folder = iniFile.parent_path();
  const std::string nativeName = platform::NameOfEngineText(name_);
  // Without a rate file the table stays empty and every zone ends without a price.
  if (auto rates = platform::FindFileNoCase(folder, nativeName + "Rates.dat")) {
    rates_.Read(TCSVFile(*rates));
  }
  for (const std::filesystem::path& file : platform::ListFiles(folder, nativeName + "Zones??.dat")) {
    const std::string fileName = platform::EngineTextOfName(file.filename().string());
    const size_t dot = fileName.find('.');
    if (dot == std::string::npos || dot < 2) continue;  // a vendor name with a "."
    // Country codes are compared in capitals, since the file names are matched without
    // case; a second file whose name differs only in case is the same chart.
    const std::string code = platform::Upper1252(fileName.substr(dot - 2, 2));
    // The two characters before the first dot are the country: in "ABZonesDE.dat" the dot is at 9,
    // so the code is taken from 7 and gives "DE".
    const bool known = std::any_of(charts_.begin(), charts_.end(),
                                   [&](const auto& chart) { return chart->Code == code; });
    if (!known) charts_.push_back(std::make_unique<TCountry>(code, file));
  }
}

std::vector<std::string> TVendor::ServicesFor(std::string_view countryCode,
                                              int32_t postalNumber) const {
  for (const auto& chart : charts_) {
    // A chart of the country's own settles the list even when it yields no service; the "XX" chart
    // is asked when there is no such chart.
    if (chart->Code == countryCode) return chart->ServicesAt(postalNumber);
  }
  for (const auto& chart : charts_) {
    // In the "XX" chart the country code itself takes the place of the postal code: "FR" is looked
    // up as 5 * 26 + 17 = 147.
    if (chart->Code == "XX") return chart->ServicesAt(PostalNumber("XX", countryCode));
  }
  return {};
}

std::string TVendor::ServiceName(int32_t languageIndex, std::string_view serviceId) const {
  // Names has two places; language indexes 1 and 2 share the NameGB text, and every other value
  // gets NameDE.
  const int position = languageIndex == 1 || languageIndex == 2 ? 1 : 0;
  for (const TShipping& service : services_) {
    if (service.Id == serviceId) return service.Names[position];
  }
  return "???";
}

TShippingInfo TVendor::GetShippingInfo(int64_t weight, std::string_view serviceId,
                                       std::string_view countryCode, int32_t postalNumber,
                                       std::string_view paymentCode,
                                       int32_t orderValueCents) const {
  TShippingInfo info;
  info.ServiceId = serviceId;
  const TShipping* service = nullptr;
  for (const TShipping& s : services_) {
    if (s.Id == serviceId) service = &s;
  }
  if (service) {
    info.TimeFrom = service->TimeFrom;
    info.TimeTo = service->TimeTo;
  }

  int32_t zone = -1;
  for (const auto& chart : charts_) {
    if (chart->Code == countryCode) zone = chart->Zone(serviceId, postalNumber);
  }
  // Unlike ServicesFor, this also falls back on "XX" when the country has a chart but no zone for
  // this service.
  if (zone == -1) {
    for (const auto& chart : charts_) {
      if (chart->Code == "XX") zone = chart->Zone(serviceId, PostalNumber("XX", countryCode));
    }
  }
  info.Price = zone == -1 ? -1 : rates_.Price(weight, zone);
  // Separates "zone known, but no price for this weight" from "not served". It is set before the
  // surcharges change the price.
  info.RateMissing = zone != -1 && info.Price < 0;

  if (service) {
    // The sum is kept in 64 bits so that large surcharges cannot wrap before the clamp below.
    int64_t price = info.Price;
    for (const TPayment& payment : service->Payments) {
      if (payment.Code != paymentCode) continue;
      info.PaymentFound = true;
      // A missing price must stay -1; a surcharge added to it would look like a real price.
      // PaymentFound is still reported.
      if (info.Price < 0) continue;
      // Proportional: 1/100000 of the order value in cents, times 10 for thousandths.
      price += platform::RoundHalfAway64(static_cast<long double>(payment.Proportional) *
                                         orderValueCents / 10000.0L) +
               payment.Fixed;
    }
    info.Price = platform::ClampToInt32(price);
  }
  return info;
}

// ---- TShippingCosts ---------------------------------------------------------------------

TShippingCosts::TShippingCosts(const std::filesystem::path& folder) {
  for (const std::filesystem::path& file : platform::ListFiles(folder, "*.ini")) {
    try {
      // The vendor is stored after its constructor has succeeded, so a bad table leaves no
      // half-read carrier behind and the next ini file is still loaded.
      vendors_.push_back(std::make_unique<TVendor>(file));
    } catch (const TShippingTableError& e) {
      LogError(e.what());
    }
  }
}

TShippingCosts::~TShippingCosts() = default;

void TShippingCosts::SetDestination(std::string_view countryCode, std::string_view postalCode) {
  destinationCountry_ = countryCode;
  destinationNumber_ = PostalNumber(countryCode, postalCode);
  // The listed ids still belong to the old destination, so ListServices has to run before a
  // service is selected again.
  selectedIndex_ = -1;
  selectedVendor_ = nullptr;
}

int32_t ChosenServiceIndex(const std::vector<std::string>& listedIds, std::string_view chosenId,
                           int32_t storedIndex) {
  if (listedIds.empty()) return -1;
  // An id outranks the stored index, because positions shift when the list changes. With "AB1" and
  // "AB2" listed, the id "AB2" gives 1, while an unlisted id gives 0 whatever the stored index
  // says.
  if (!chosenId.empty()) {
    const auto it = std::find(listedIds.begin(), listedIds.end(), chosenId);
    if (it != listedIds.end()) return static_cast<int32_t>(it - listedIds.begin());
  } else if (storedIndex >= 0 && static_cast<size_t>(storedIndex) < listedIds.size()) {
    return storedIndex;
  }
  return 0;
}

void TShippingCosts::ListServices(TStringList* items) {
  listedIds_.clear();
  if (items) items->clear();
  for (const auto& vendor : vendors_) {
    for (std::string& id : vendor->ServicesFor(destinationCountry_, destinationNumber_)) {
      // Names and ids are appended in the same order, so an index in the shown list is valid for
      // listedIds_ too. The name must be fetched before the id is moved away.
      if (items) items->push_back(vendor->ServiceName(languageIndex_, id));
      listedIds_.push_back(std::move(id));
    }
  }
  selectedIndex_ = -1;
  selectedVendor_ = nullptr;
}

void TShippingCosts::SelectService(int32_t index) {
  selectedIndex_ = index;
  selectedVendor_ = nullptr;
  const std::string id = SelectedServiceId();
  // An index outside the list yields an empty id and leaves no vendor selected.
  if (id.empty()) return;
  const std::string prefix = id.substr(0, 2);
  for (const auto& vendor : vendors_) {
    // The pointer refers to an object owned by vendors_.
    if (vendor->Name() == prefix) selectedVendor_ = vendor.get();
  }
}

std::string TShippingCosts::SelectedServiceId() const {
  if (selectedIndex_ < 0 || static_cast<size_t>(selectedIndex_) >= listedIds_.size()) return {};
  return listedIds_[static_cast<size_t>(selectedIndex_)];
}

TShippingInfo TShippingCosts::GetShippingInfo(int64_t weight, std::string_view paymentCode,
                                              int32_t orderValueCents) const {
  // No selection gives a default result. An index without a matching vendor gives its id, empty
  // when out of range, with -1 for the numbers.
  if (selectedIndex_ == -1) return {};
  if (!selectedVendor_) return {SelectedServiceId(), -1, -1, -1, false};
  return selectedVendor_->GetShippingInfo(weight, SelectedServiceId(), destinationCountry_,
                                          destinationNumber_, paymentCode, orderValueCents);
}
