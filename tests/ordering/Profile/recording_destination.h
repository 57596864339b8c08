#pragma once
// Records the destination reports of the profile store and the profile form.
#include <string>
#include <vector>

#include "ordering/Profile/ProfileStore.h"

namespace qxtest {

class RecordingDestination : public TProfileDestination {
 public:
  void SetShippingDestination(const std::string& country, const std::string& postalCode) override {
    calls.push_back("ship " + country + " " + postalCode);
  }
  void UpdateTaxRate(const std::string& country, const std::string& state,
                     const std::string& taxNumber) override {
    calls.push_back("tax " + country + " " + state + " " + taxNumber);
  }
  std::vector<std::string> calls;
};

}  // namespace qxtest
