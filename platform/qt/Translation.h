#pragma once
// Texts by key in German and English, the translation tables of every form and data module
// of both programs. One language is active per process: the design program switches it at
// run time, the ordering tool sets it once at start.
//
// A language index other than 0 and 1 selects a language for which no table holds texts:
// texts by key are then empty (GetTextOrDefault gives the key).
#include <QString>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kLanguageGerman = 0;
inline constexpr int kLanguageEnglish = 1;

// The language the tables answer in (starts at 0, German).
int ActiveTranslationLanguage();
// Sets the tables' language, and with it the language of Qt's own texts (standard dialogs
// and buttons, key names of QKeySequence::NativeText) and Qt's default locale (the dates,
// sizes and numbers Qt writes itself, German or US English): German loads Qt's German translation
// "qtbase_de" from Qt's translations folder, every other language goes back to Qt's English.
// Where that folder or file is missing, Qt's texts stay English. Qt's texts change only while
// an application object exists: a program sets its language after making it.
void SetActiveTranslationLanguage(int language);

// A message worded when it is shown, in the language active then: what a program collects
// before its language is known (the problems of its start) and shows later. UTF-8.
using TDeferredText = std::function<std::string()>;

// Texts of one form or data module by key. Texts are UTF-8.
class TTranslation {
 public:
  struct Entry {
    const char* Key;
    const char* German;
    const char* English;
  };

  TTranslation(std::string name, std::initializer_list<Entry> entries);

  const std::string& Name() const { return name_; }
  bool HasKey(std::string_view key) const { return Find(key) != nullptr; }
  std::vector<std::string> Keys() const;

  // The text of `key` in the active language; empty when the key is missing.
  std::string GetText(std::string_view key) const;
  // As GetText, but the key itself when the key is missing or has no text in this language.
  std::string GetTextOrDefault(std::string_view key) const;
  // As GetText, but the English text where the active language has none (a language without
  // tables): for messages, which must never be empty.
  std::string GetTextOrEnglish(std::string_view key) const;
  // The text in a given language (0 or 1), whatever language is active.
  std::string GetTextIn(std::string_view key, int language) const;

  // The same text for the places it goes to: Qt widgets, and engine text (Windows-1252).
  QString GetQText(std::string_view key) const { return QString::fromStdString(GetText(key)); }
  std::string GetText1252(std::string_view key) const;

 private:
  const Entry* Find(std::string_view key) const;
  std::string name_;
  std::vector<Entry> entries_;
};
