#pragma once
// Installed as the error display for the life of a test, records what LogError shows;
// removes the error list again at the end so tests stay independent.
#include <string>
#include <vector>

#include "order/Meklib/Meklib.h"
#include "order/Meklib/OrderServices.h"

namespace qxtest {

class RecordingErrorDisplay : public TErrorDisplay {
 public:
  ~RecordingErrorDisplay() override { DeleteErrorList(); }
  void ShowError(const std::string& text) override { shown.push_back(text); }

  std::vector<std::string> shown;

 private:
  TInstallErrorDisplay install_{this};
};

}  // namespace qxtest
