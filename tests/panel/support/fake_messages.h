#pragma once
// Records what the engine would show the user; answers translation texts (of both modules)
// in German or, when `english` is set, from a small English table. Installed for its own life.
#include <map>
#include <string>
#include <vector>

#include "panel/files/PanelServices.h"

class FakeMessages : public TUserMessages, public TUserLanguage {
 public:
  void ShowMessage(const std::string& text) override { shown.push_back(text); }
  std::string ChildText(std::string_view key, std::string_view germanText) override {
    if (english) {
      auto it = englishTexts.find(std::string(key));
      if (it != englishTexts.end()) return it->second;
    }
    return std::string(germanText);
  }
  std::string QuoteText(std::string_view key, std::string_view germanText) override {
    return ChildText(key, germanText);
  }
  platform::Separators NumberSeparators() override { return separators; }

  bool english = false;
  std::map<std::string, std::string> englishTexts;
  platform::Separators separators = platform::kGermanSeparators;
  std::vector<std::string> shown;

 private:
  TInstallUserMessages installMessages_{this};
  TInstallUserLanguage installLanguage_{this};
};
