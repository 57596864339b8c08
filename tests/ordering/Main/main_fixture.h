#pragma once
// Shared by the main-window tests: a private installation folder, registry folder and
// runtime folder for every test, a scripted prompt and the recorded error display.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "exchange/RegistryKeys.h"
#include "ordering/Prompts/Prompts.h"
#include "platform/core/codepage.h"
#include "platform/qt/Registry.h"
#include "platform/qt/RuntimeDir.h"
#include "tests/order/support/recording_error_display.h"
#include "tests/support/event_pump.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scripted_boxes.h"
#include "tests/support/temp_dir.h"

namespace mainftest {

// Answers in the order given; a box or dialog nobody scripted fails the test.
class ScriptedPrompts : public qxtest::ScriptedBoxes<TPrompts> {
 public:
  std::optional<TSaveFileAnswer> DoSaveFileName(const TFileDialogRequest& fileDialog) override {
    dialogs.push_back(fileDialog);
    WhileShown();
    if (saveAnswers.empty()) {
      ADD_FAILURE() << "unexpected save dialog: " << fileDialog.Title;
      return std::nullopt;
    }
    auto answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
  }

  std::vector<std::filesystem::path> DoOpenFileNames(const TFileDialogRequest& fileDialog) override {
    dialogs.push_back(fileDialog);
    WhileShown();
    if (openAnswers.empty()) {
      ADD_FAILURE() << "unexpected open dialog: " << fileDialog.Title;
      return {};
    }
    auto answer = openAnswers.front();
    openAnswers.pop_front();
    return answer;
  }

  // A save dialog's answer: the file as typed, with the first filter entry unless it names another.
  std::deque<std::optional<TSaveFileAnswer>> saveAnswers;
  std::deque<std::vector<std::filesystem::path>> openAnswers;  // empty: cancelled
  std::vector<TFileDialogRequest> dialogs;
};

inline bool Pump(const std::function<bool()>& done, int ms = 30000) {
  return qxtest::PumpUntil(done, ms);
}

class MainTest : public ::testing::Test {
 protected:
  // The installation: the folder that stands in for the program's own.
  std::filesystem::path Install() const { return dir_.path() / "install"; }
  void WriteInstallFile(const std::string& name, const std::string& utf8) {
    dir_.Write("install/" + name, platform::To1252(utf8));
  }
  void SetMachine(const std::function<void(platform::RegistryData&)>& change) {
    platform::RegistryStore(platform::RegistryRoot::LocalMachine).Change(change);
  }
  void SetUser(const std::function<void(platform::RegistryData&)>& change) {
    platform::RegistryStore(platform::RegistryRoot::CurrentUser).Change(change);
  }
  void SetUserText(const char* name, const std::string& value) {
    SetUser([&](platform::RegistryData& d) { d.WriteText(kRegistryKey, name, value); });
  }

  qxtest::TempDir dir_;
  qxtest::ScopedEnv registry_{platform::kRegistryDirVariable, (dir_.path() / "registry").string()};
  qxtest::ScopedEnv runtime_{platform::kRuntimeDirVariable, (dir_.path() / "runtime").string()};
  qxtest::RecordingErrorDisplay errors_;
  ScriptedPrompts prompts_;
};

}  // namespace mainftest
