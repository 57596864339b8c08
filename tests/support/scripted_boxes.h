#pragma once
// The message boxes of a program's prompt interface, scripted: answers are given in order and
// every box is recorded; a box nobody scripted fails the test.
#include <gtest/gtest.h>

#include <deque>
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
  TModalResult MessageBox(const std::string& text, const std::string& title, TMessageIcon icon,
                          TMessageButtons buttons) override {
    boxes.push_back({text, title, icon, buttons});
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected message box: " << text;
      return mrCancel;
    }
    const TModalResult answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::deque<TModalResult> answers;
  std::vector<Box> boxes;
};

}  // namespace qxtest
