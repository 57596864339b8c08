#pragma once
// The message boxes of a program's prompt interface, scripted: answers are given in order and
// every box is recorded; a box nobody scripted fails the test. What happens while a box shows
// (its event loop runs whatever arrives meanwhile) is scripted too.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/MessageBoxes.h"

namespace qxtest {

template <typename Prompts>
class ScriptedBoxes : public Prompts {
 public:
  struct Box {
    std::string text, title;
    TMessageIcon icon;
    TMessageButtons buttons;
  };
  TModalResult DoMessageBox(const std::string& text, const std::string& title, TMessageIcon icon,
                            TMessageButtons buttons) override {
    boxes.push_back({text, title, icon, buttons});
    WhileShown();
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected message box: " << text;
      return mrCancel;
    }
    const TModalResult answer = answers.front();
    answers.pop_front();
    return answer;
  }

  // Runs the next entry of `whileShown`: called by every box and dialog of the fake while it
  // "shows", before it answers.
  void WhileShown() {
    if (whileShown.empty()) return;
    const std::function<void()> run = std::move(whileShown.front());
    whileShown.pop_front();
    if (run) run();
  }

  std::deque<TModalResult> answers;
  std::vector<Box> boxes;
  // One entry per box or dialog shown from now on, in order; an empty entry does nothing.
  std::deque<std::function<void()>> whileShown;
};

}  // namespace qxtest
