#pragma once
// The ordering tool as its start makes it, on the shipped installation, with scripted dialogs:
// modal showings run the test's steps in turn; a step may show the dialog for real
// (offscreen), act on its widgets as a user would and end it. Uploads are not part of these
// tests.
#include <QtWidgets/QDialog>

#include <memory>
#include <string>
#include <vector>

#include "ordering/Bekannt/HardwareQuery.h"
#include "ordering/Main/Program.h"
#include "ordering/Profile/ProfilePrompts.h"
#include "ordering/Profile/ProfileStore.h"
#include "ordering/Profile/Stammdaten.h"
#include "ordering/Prompts/ModalDialogs.h"
#include "ordering/Transfer/HttpClient.h"
#include "ordering/Vuvorovdialog/FormVuvoroven.h"
#include "platform/qt/Translation.h"
#include "tests/ordering/Bekannt/scripted_dialogs.h"
#include "window_fixture.h"

namespace mainftest {

// Uploads are not part of these tests: a showing fails the test.
class NoUploads : public TModalDialogs {
 protected:
  int DoShowModal(QDialog& dialog) override {
    ADD_FAILURE() << "unexpected dialog " << dialog.objectName().toStdString();
    return mrCancel;
  }
};

// A profile that the shipped rules count complete, paid by invoice, that asks no questionnaire.
inline TStringList CompleteProfile(const std::string& number, const std::string& name, const std::string& country,
                                   const std::string& postalCode) {
  return {number + "ProfilName=" + name,   number + "Vorname=Eva",          number + "Name=Meier",
          number + "Strasse=Hauptstr. 1",  number + "PLZ=" + postalCode,    number + "Stadt=Ort",
          number + "LandISO=" + country,   number + "Email=eva@meier.invalid", number + "PhoneNr=030 123",
          number + "ZahlungIdx=1",         number + "AnredeIdx=1",         number + "qKennenDontAsk=1"};
}

class ProgramTest : public WindowTest {
 protected:
  void SetUp() override {
    std::filesystem::copy(QX_SHIPPED_DATA_DIR, Install(), std::filesystem::copy_options::recursive);
    saved_ = OrderSettings();
  }
  void TearDown() override {
    program.reset();
    OrderSettings() = saved_;
    SetActiveTranslationLanguage(kLanguageGerman);
  }

  // The program in `language` with the profiles of `lines` in its store (the store's lines,
  // "ActiveProfile" and "ProfilX" among them), made as its start makes it; the clock is the
  // test's and the timer is stopped.
  void Start(const TStringList& lines, int language = kLanguageGerman) {
    SetLanguage(language);
    TProfileStore stored;
    stored.Profiles = lines;
    ASSERT_TRUE(stored.SaveProfiles());
    program = std::make_unique<TVuvorovProgram>(TVuvorovOutside{prompts_, dialogs, uploads, http, hardware},
                                                TMainForm::TEnvironment{Install(), "/bin/true"});
    window = &program->MainForm();
    store = &program->Profiles();
    window->SetClock(&clock_);
    window->Timer1->stop();
  }
  // A panel line with its data: price in cents, weight in hundredths of a gram.
  void AddPanel(const std::string& name, int32_t price, int32_t weight) {
    const auto document = dir_.Write("docs/" + name, "QX31 panel document");
    PanelWithData(*window, document.string(), price, weight);
    window->Order->StoreFileStamp(static_cast<int>(window->Order->Lines.size()) - 1);
  }
  // An amount as the main window shows it.
  QString Money(double cents) const {
    return QString::fromStdString(platform::Utf8From1252(window->MoneyText(cents)));
  }

  // The modal showings of the profile form, the order dialog, the password prompt and the
  // warnings: each runs the next step of the script.
  qxtest::ScriptedDialogs dialogs;
  NoUploads uploads;
  TCurlHttpClient http;
  LinuxHardwareSource hardware;
  std::unique_ptr<TVuvorovProgram> program;
  TMainForm* window = nullptr;
  TProfileStore* store = nullptr;
  TOrderSettings saved_;
};

}  // namespace mainftest
