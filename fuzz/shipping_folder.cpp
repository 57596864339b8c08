// The shipping folder: vendor INI files with their rate tables and zone charts. The input
// holds the folder's files ("@@ <name>" lines, see fuzz_target.h). Vendors that cannot be
// read are left out; every destination, service and weight gets an answer.
#include <algorithm>
#include <set>

#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/order_errors.h"
#include "order/Versandkosten/Versandkosten.h"

std::vector<std::string> qxfuzz::Seeds() {
  std::vector<NamedFile> files;
  for (const auto& entry : std::filesystem::directory_iterator(ShippedDir() / "shipping"))
    files.push_back({entry.path().filename().string(), ReadFile(entry.path())});
  std::sort(files.begin(), files.end(), [](const NamedFile& a, const NamedFile& b) { return a.name < b.name; });
  std::vector<std::string> seeds = {JoinFiles(files)};
  // Each vendor alone.
  for (const char* vendor : {"EX", "PS"}) {
    std::vector<NamedFile> one;
    for (const NamedFile& f : files)
      if (f.name.rfind(vendor, 0) == 0) one.push_back(f);
    seeds.push_back(JoinFiles(one));
  }
  return seeds;
}

namespace {

// A plain file name of at most 64 bytes, or nothing.
std::string PlainName(const std::string& name) {
  std::string plain;
  for (char c : name.substr(0, 64))
    if (c != '/' && c != '\0') plain += c;
  return plain == "." || plain == ".." ? std::string() : plain;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  static const bool ready = (QuietErrorDisplay(), true);
  (void)ready;
  const std::filesystem::path folder = FreshDir("shipping");
  std::set<std::string> written;
  for (const NamedFile& f : SplitFiles(Text(data, size))) {
    const std::string name = PlainName(f.name);
    if (name.empty() || written.size() >= 32 || !written.insert(name).second) continue;
    WriteFile(folder / name, f.bytes);
  }

  TShippingCosts costs(folder);
  for (int32_t language : {0, 1, 2, 7}) {
    costs.SetLanguageIndex(language);
    for (const char* country : {"DE", "US", "CA", "XX", ""}) {
      costs.SetDestination(country, language % 2 ? "80331" : "K1A 0B1");
      TStringList names;
      costs.ListServices(&names);
      const auto& ids = costs.ListedServiceIds();
      QX_FUZZ_CHECK(names.size() == ids.size(), "a name per listed service");
      for (int32_t s = -1; s <= static_cast<int32_t>(ids.size()); ++s) {
        costs.SelectService(s);
        const bool listed = s >= 0 && s < static_cast<int32_t>(ids.size());
        QX_FUZZ_CHECK(costs.SelectedServiceId() == (listed ? ids[static_cast<size_t>(s)] : std::string()),
                      "the selected service");
        for (int32_t weight : {-1, 0, 200000, 2147483647}) {
          const TShippingInfo info = costs.GetShippingInfo(weight, "NA", 2147483647);
          // Surcharges (which may be negative) aside, a price comes from a table or is -1.
          if (!info.PaymentFound) QX_FUZZ_CHECK(info.Price >= -1, "a price or none: " + std::to_string(info.Price));
        }
      }
    }
  }
  return 0;
}
