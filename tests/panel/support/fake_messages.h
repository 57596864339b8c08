#pragma once
// Records what the engine would show the user; answers translation texts in German or,
// when `english` is set, from a small English table.
#include <map>
#include <string>
#include <vector>

#include "panel/files/UserMessages.h"

class FakeMessages : public TUserMessages {
 public:
  FakeMessages() { SetUserMessages(this); }
  ~FakeMessages() override { SetUserMessages(nullptr); }

  void ShowMessage(const std::string& text) override { shown.push_back(text); }
  std::string ChildText(std::string_view key, std::string_view germanText) override {
    if (english) {
      auto it = englishTexts.find(std::string(key));
      if (it != englishTexts.end()) return it->second;
    }
    return std::string(germanText);
  }

  bool english = false;
  std::map<std::string, std::string> englishTexts;
  std::vector<std::string> shown;
};
