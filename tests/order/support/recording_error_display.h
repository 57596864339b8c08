#pragma once
// Installs itself as the error display for the life of a test and records what LogError
// shows; removes the error list again at the end so tests stay independent.
#include <string>
#include <vector>

#include "order/Meklib/Meklib.h"

namespace qxtest {

class RecordingErrorDisplay : public TErrorDisplay {
 public:
  RecordingErrorDisplay() { SetErrorDisplay(this); }
  ~RecordingErrorDisplay() override {
    SetErrorDisplay(nullptr);
    DeleteErrorList();
  }
  void ShowError(const std::string& text) override { shown.push_back(text); }

  std::vector<std::string> shown;
};

}  // namespace qxtest
