#pragma once
// A progress dialog for tests: records what is shown and presses Cancel when told to.
// Installed for its own life.
#include <functional>
#include <string>
#include <vector>

#include "panel/files/Progress.h"

class FakeProgress : public TProgressDisplay {
 public:
  void Show(const std::string& caption) override {
    log.push_back("show " + caption);
    cancelled = false;
  }
  void SetProgress(int32_t percent, const std::string& label) override {
    positions.push_back(percent);
    labels.push_back(label);
  }
  void ProcessMessages() override {
    ++processed;
    // The user's click arrives while pending messages run.
    if (pressCancel && pressCancel(positions.back())) cancelled = true;
  }
  bool Cancelled() override { return cancelled; }
  void Close() override { log.push_back("close"); }

  // Answers, for the position just shown, whether the user presses Cancel now.
  std::function<bool(int32_t position)> pressCancel;
  bool cancelled = false;
  int processed = 0;
  std::vector<int32_t> positions;
  std::vector<std::string> labels;
  std::vector<std::string> log;

 private:
  TInstallProgressDisplay install_{this};
};
