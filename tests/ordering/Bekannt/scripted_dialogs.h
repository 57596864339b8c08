#pragma once
// Modal dialogs of the order workflow, scripted: each showing runs the next step on the
// dialog (through its handlers) and gives the step's result; a showing nobody scripted fails
// the test. Text prompts and opened addresses are recorded.
#include <gtest/gtest.h>

#include <QtWidgets/QDialog>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ordering/Profile/ProfilePrompts.h"

namespace qxtest {

class ScriptedDialogs : public TProfilePrompts {
 public:
  using Step = std::function<int(QDialog&)>;

  int DoShowModal(QDialog& dialog) override {
    shown.push_back(dialog.objectName().toStdString());
    if (script.empty()) {
      ADD_FAILURE() << "unexpected dialog " << shown.back();
      return mrCancel;
    }
    Step step = std::move(script.front());
    script.pop_front();
    return step(dialog);
  }
  std::optional<std::string> DoAskText(const std::string&, const std::string& prompt, const std::string&) override {
    ADD_FAILURE() << "unexpected text prompt " << prompt;
    return std::nullopt;
  }
  void OpenUrl(const std::string& url) override { urls.push_back(url); }

  // A step that only answers.
  static Step Answer(int result) {
    return [result](QDialog&) { return result; };
  }

  std::deque<Step> script;
  std::vector<std::string> shown;
  std::vector<std::string> urls;
};

}  // namespace qxtest
