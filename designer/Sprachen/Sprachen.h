#pragma once
// The design program's languages: 0 German, 1 English.
//
// Every form and data module keeps its texts in a TTranslation table (German and English per
// key, platform/qt/Translation.h). SwitchLanguage switches all of them at once: it sets the
// active language, tells every registered listener (forms re-caption themselves there),
// switches the number and date settings and the help file, and remembers the language in
// CurrentLanguage.
//
// A language index other than 0 and 1 selects a language for which no table holds texts:
// texts by key are then empty (GetTextOrDefault gives the key), the number and date settings
// and the help file stay as they were.
#include <QString>

#include <array>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/numformat.h"
#include "platform/qt/Translation.h"

// Number, money and date settings of the active language.
struct TFormatSettings {
  std::string CurrencyString;
  char DateSeparator = '.';
  char DecimalSeparator = ',';
  char ThousandSeparator = '.';
  std::string ShortDateFormat = "dd.MM.yyyy";
  std::string ShortTimeFormat = "hh:mm";
  std::array<std::string, 7> ShortDayNames;  // Sunday first
  std::array<std::string, 7> LongDayNames;
  std::array<std::string, 12> ShortMonthNames;
  std::array<std::string, 12> LongMonthNames;

  platform::Separators Separators() const { return {DecimalSeparator, ThousandSeparator}; }
};

// The settings of language 0 or 1.
TFormatSettings FormatSettingsFor(int language);

// The active language as the translation tables see it (starts at 0, German).
int ActiveLanguage();
// The number and date settings of the active language.
const TFormatSettings& FormatSettings();
// The help file last chosen by SwitchLanguage (empty before the first switch).
const std::filesystem::path& ApplicationHelpFile();

// Listeners are called with the new language after the tables switched. The id removes one.
int AddLanguageListener(std::function<void(int language)> listener);
void RemoveLanguageListener(int id);

// Switches the whole user interface to `language` and sets CurrentLanguage.
void SwitchLanguage(int language);
