/*
 * Keeps the number and date settings, the help file and the listener list as process-wide state,
 * and changes them together in SwitchLanguage. The order there matters: the translation tables and
 * the settings change first, so a listener that re-captions a form already reads the new ones. The
 * combo boxes are refitted after the listeners, because their width depends on the new entries.
 * The help file and CurrentLanguage follow at the end.
 */
#include "designer/Sprachen/Sprachen.h"

#include <map>

#include "panel/files/PanelServices.h"
#include "platform/qt/FitToContent.h"

namespace {

TFormatSettings activeFormat = FormatSettingsFor(kLanguageGerman);
std::filesystem::path helpFile;
int nextListenerId = 1;

// The map is built on first use, so a listener can be added even while other files' static objects
// are being constructed. It is ordered by id, which makes listeners run in the order they were
// added.
std::map<int, std::function<void(int)>>& Listeners() {
  static std::map<int, std::function<void(int)>> listeners;
  return listeners;
}

}  // namespace

// Any index other than English yields the German settings, so a caller that wants to keep the
// present ones for an unknown language has to test the index itself, as SwitchLanguage does.
TFormatSettings FormatSettingsFor(int language) {
  TFormatSettings f;
  if (language == kLanguageEnglish) {
    f.CurrencyString = "$";
    f.DateSeparator = '/';
    f.DecimalSeparator = '.';
    // English amounts group thousands with ",", so that "1,234.50" never reads as 1.2345.
    f.ThousandSeparator = ',';
    f.ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    f.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    f.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    f.LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                        "July",    "August",   "September", "October", "November", "December"};
  } else {
    f.CurrencyString = "DM";
    f.DateSeparator = '.';
    f.DecimalSeparator = ',';
    f.ThousandSeparator = '.';
    f.ShortDayNames = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    f.LongDayNames = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
    f.ShortMonthNames = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                         "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    f.LongMonthNames = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                        "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  }
  // The date and time formats are the German ones in both languages.
  f.ShortDateFormat = "dd.MM.yyyy";
  f.ShortTimeFormat = "hh:mm";
  return f;
}

int ActiveLanguage() { return ActiveTranslationLanguage(); }
const TFormatSettings& FormatSettings() { return activeFormat; }
const std::filesystem::path& ApplicationHelpFile() { return helpFile; }

// Ids count up from 1 and are not given out again after a removal, so a stale id cannot hit a
// later listener.
int AddLanguageListener(std::function<void(int)> listener) {
  const int id = nextListenerId++;
  Listeners().emplace(id, std::move(listener));
  return id;
}

void RemoveLanguageListener(int id) { Listeners().erase(id); }

void SwitchLanguage(int language) {
  SetActiveTranslationLanguage(language);
  if (language == kLanguageGerman || language == kLanguageEnglish) {
    activeFormat = FormatSettingsFor(language);
  }
  // A listener may remove itself or add another while it runs: call a copy.
  const auto listeners = Listeners();
  // Because the copy is walked, a listener removed during this round is still called once more,
  // and one added now is first called at the next switch.
  for (const auto& [id, listener] : listeners) listener(language);
  // The combo boxes worded anew are as wide as their new entries.
  FitCombosToEntriesAgain();
  if (language == kLanguageGerman)
    helpFile = GlobalOptions.ProgramPath / "Quellix.hlp";
  else if (language == kLanguageEnglish)
    helpFile = GlobalOptions.ProgramPath / "QuellixEng.hlp";
  CurrentLanguage = language;
}
