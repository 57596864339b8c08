// nations.ini as the profile form uses it: the countries, the states of each country and the
// EU and NAFTA lists, with a profile that names a country and states. The form shows its
// pages and takes every country and state the user can pick; the boxes list what the lines
// give, and every stored country is one of the list.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>

#include <algorithm>
#include <cstdlib>

#include "fuzz/support/fuzz_target.h"
#include "order/Meklib/Meklib.h"
#include "ordering/Profile/ProfileEditing.h"
#include "ordering/Profile/ProfilePrompts.h"
#include "ordering/Profile/ProfileStore.h"
#include "ordering/Profile/Stammdaten.h"
#include "ordering/Prompts/Prompts.h"
#include "platform/qt/ModalResult.h"
#include "platform/core/ini.h"
#include "platform/qt/Registry.h"

namespace {

// Every question is answered with Cancel; nothing is shown.
class NoPrompts : public TProfilePrompts, public TPrompts {
 public:
  void OpenUrl(const std::string&) override {}

 protected:
  std::optional<std::string> DoAskText(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  int DoShowModal(QDialog&) override { return mrCancel; }
  TModalResult DoMessageBox(const std::string&, const std::string&, TMessageIcon, TMessageButtons) override {
    return mrCancel;
  }
  std::optional<TSaveFileAnswer> DoSaveFileName(const TFileDialogRequest&) override { return std::nullopt; }
  std::vector<std::filesystem::path> DoOpenFileNames(const TFileDialogRequest&) override { return {}; }
};

// The application lives to the end of the process and is never destroyed: destroying it in
// the exit handlers runs after parts of Qt it needs have ended.
void StartQt() {
  static QApplication* application = nullptr;
  if (application) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "fuzz_nations_ini";
  static char* argv[] = {name, nullptr};
  application = new QApplication(argc, argv);
}

// The most picks tried per box, so that a long list costs no more than a short one.
constexpr int kPicks = 12;

// Picks each of the first countries of `countries` and, for each, the first states of
// `states`, as a user would; `page` is shown after each country.
void PickCountriesAndStates(TStammdaten& form, QComboBox& countries, QComboBox& states, int page) {
  for (int i = -1; i < std::min(countries.count(), kPicks); ++i) {
    countries.setCurrentIndex(i);
    countries.activated(i);
    for (int s = -1; s < std::min(states.count(), kPicks); ++s) {
      states.setCurrentIndex(s);
      states.activated(s);
    }
    form.ShowPage(page);
  }
}

}  // namespace

// The font configuration that the widgets load once keeps its caches to the end of the
// process without a pointer LeakSanitizer knows of; they are no leak of the form.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

std::vector<std::string> qxfuzz::Seeds() {
  return {Shipped("nations.ini"),
          "[countries]\nDE=Deutschland\nUS=USA=United States\n=Leer=Empty\nCA\n[StaatenUS]\nTexas=TX\n=\n"
          "[StaatenCA]\nQuebec\n[EU]\nDE=1\n[NAFTA]\nUS\nCA=\n"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  StartQt();
  const std::filesystem::path conf = FreshDir("conf");
  WriteFile(conf / "nations.ini", Text(data, size));
  static const std::string vuvorovIni = Shipped("vuvorov.ini");
  WriteFile(conf / "vuvorov.ini", vuvorovIni);

  const platform::IniFile nations(conf / "nations.ini");
  const TStringList countryLines = nations.ReadSectionValues("countries");

  TProfileStore store(platform::RegistryStore(conf / "HKCU.json", false));
  store.Profiles = {"ProfilX=2",        "ActiveProfile=1",   "001ProfilName=Werkstatt", "001LandISO=US",
                    "001StateIdx=2",    "001qXRaddr=1",      "001RLandISO=CA",          "001RStateIdx=40",
                    "002ProfilName=B",  "002LandISO=ZZ",     "002StateIdx=-3"};
  store.HighestNumber = 2;
  store.ActiveNumber = 1;
  store.SelectPrefixOnly();
  NoPrompts prompts;
  for (int language : {0, 1, 2}) {
    TStammdatenEnvironment env;
    env.ConfPath = conf;
    env.SiteCode = language == 1 ? "US01" : "DE01";
    env.LanguageIndex = language;
    TStammdaten form(store, prompts, prompts, env);
    const std::vector<TLand> countries = LoadCountries(countryLines, language);
    QX_FUZZ_CHECK(form.ComboLand->count() == static_cast<int>(countries.size()) &&
                      form.ComboRLand->count() == form.ComboLand->count(),
                  "a country per line");
    form.ShowActiveProfile();
    for (int page : {0, 1}) form.ShowPage(page);
    PickCountriesAndStates(form, *form.ComboLand, *form.ComboStaat, 0);
    form.CheckBoxXtraAddresse->setChecked(true);
    form.CheckBoxXtraAddresse->clicked(true);
    PickCountriesAndStates(form, *form.ComboRLand, *form.ComboRStaat, 1);
    const std::string land = store.GetProfileValue("LandISO");
    QX_FUZZ_CHECK(land == "US" || CountryIndexOf(countries, land) >= 0, "the stored country is listed");
    (void)DestinationOf(store, env.SiteCode.substr(0, 2));
  }
  return 0;
}
