#pragma once
// The forms of the order workflow on a small installation: the profile form with its store,
// the questionnaire with a scripted hardware source and the order dialog, all showing their
// modal dialogs through one script. The rules count a profile complete when it has a name.
#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "order/Meklib/OrderServices.h"
#include "ordering/Bekannt/BekanntInfo.h"
#include "ordering/Bekannt/HardwareQuery.h"
#include "ordering/Profile/PasswordDialogs.h"
#include "ordering/Profile/ProfileStore.h"
#include "ordering/Profile/Stammdaten.h"
#include "ordering/Prompts/Prompts.h"
#include "ordering/Vuvorovdialog/FormVuvoroven.h"
#include "platform/core/codepage.h"
#include "tests/ordering/Bekannt/scripted_dialogs.h"

namespace ordertest {

// The sections of vuvorov.ini the order workflow reads; a test adds its own.
inline const char* kOrderIni =
    "[paymentDE01]\nKreditkarte=0\nRechnung=1\nVorkasse=3\n"
    "[StammdatenRules]\nStringX=1\nS001=LabelName\nGetCaption=true\nGetFocusedText=true\n"
    "StrArgs=GetFocusedText\nAtomX=1\nDefaultAtomOperation=qLengthBigger=0\nA001=qLengthBigger=0\n"
    "RulesX=1\nRuleAndColsX=8\nR001=OR=A001\nE000=1\nE001=1\nE002=1\nE003=1\n"
    "[IncompleteMSGVuvorov:DE]\nTitle=Daten fehlen\n"
    "[AdresseDE]\nL1=><IGet=Vorname> <IGet=Name>\nL2=><IGet=Strasse>\n"
    "[AdresseRechnungDE]\nL1=><IGet=RName>\n"
    "[BekanntComboDE]\nK1=0=0=Zeitschrift=Magazine=Magazine\nK2=0=1=Messe=Fair=Salon\n"
    "[BekanntAbfrageDE]\nL1=>Wie haben Sie uns kennengelernt?\n";

class FixedHardware : public THardwareSource {
 public:
  std::optional<TVersion> Version() const override { return TVersion{6, 1, 0, 3, "#1"}; }
  TMemory Memory() const override { return {1, 2, 3, 4}; }
  TScreen Screen() const override { return {800, 600, 24}; }
  TSystem System() const override { return {9, 8664, 6}; }
  std::optional<TProcessor> Processor() const override { return std::nullopt; }
  int MeasureCpuMHz() const override { return 0; }
};

// Message boxes of the profile form: answered OK unless scripted.
class AnsweringMessages : public TPrompts {
 public:
  TModalResult DoMessageBox(const std::string& text, const std::string& title, TMessageIcon, TMessageButtons) override {
    boxes.push_back(title + "|" + text);
    if (answers.empty()) return mrOK;
    const TModalResult a = answers.front();
    answers.pop_front();
    return a;
  }
  std::optional<TSaveFileAnswer> DoSaveFileName(const TFileDialogRequest&) override { return std::nullopt; }
  std::vector<std::filesystem::path> DoOpenFileNames(const TFileDialogRequest&) override { return {}; }
  std::deque<TModalResult> answers;
  std::vector<std::string> boxes;
};

// Steps of the script.
inline qxtest::ScriptedDialogs::Step TypePassword(const std::string& password) {
  return [password](QDialog& d) {
    dynamic_cast<TPasswordDlg&>(d).Password->setText(QString::fromStdString(password));
    return mrOK;
  };
}

// The forms, made on demand (after the test has written its files and profiles).
class OrderForms {
 public:
  OrderForms(const std::filesystem::path& conf, TProfileStore& store, TPrompts& messages,
             TStammdatenEnvironment environment = {})
      : store_(store) {
    environment.ConfPath = conf;
    if (environment.SiteCode.empty()) environment.SiteCode = "DE01";
    form = std::make_unique<TStammdaten>(store, dialogs, messages, environment);
    questionnaire = std::make_unique<TFormBekanntInfo>(store, dialogs, *form->BigWarn, hardware);
    TOrderDialogEnvironment env;
    env.ConfPath = conf;
    env.SiteCountry = environment.SiteCode.substr(0, 2);
    env.LanguageIndex = environment.LanguageIndex;
    env.AgbUrl = "http://terms.invalid/agb";
    env.AgbLabel = "Es gelten unsere AGB.";
    env.AgbButton = "AGB";
    dialog = std::make_unique<TFormVuvoroven>(*form, dialogs, *questionnaire, env);
  }

  qxtest::ScriptedDialogs dialogs;
  FixedHardware hardware;
  std::unique_ptr<TStammdaten> form;
  std::unique_ptr<TFormBekanntInfo> questionnaire;
  std::unique_ptr<TFormVuvoroven> dialog;

 private:
  TProfileStore& store_;
};

}  // namespace ordertest
