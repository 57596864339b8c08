/*
 * Stands in for the user and for the machine in tests that drive the real main window. A prompt
 * the program raises is recorded first, then answered from a queue or a callback the test filled
 * beforehand; where none is left, the test fails but the program carries on as if the user had
 * cancelled. The fixture fills its installation folder in SetUp and builds the main window on the
 * first call of Form(), so a test can still change files or registry data before that call. The
 * window takes its prompts from the same object the test scripts.
 */
#pragma once
// Shared by the design program's window tests: a private installation (the shipped tables
// and fonts), registry, runtime and desktop folder for every test, the settings and the
// language put back afterwards, and scripted prompts.
#include <gtest/gtest.h>

#include <QtWidgets/QDialog>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "designer/Child/MDIChild.h"
#include "designer/Main/MainForm.h"
#include "designer/Modulchild/Modulchild.h"
#include "designer/Prompts/Prompts.h"
#include "designer/Sprachen/Sprachen.h"
#include "panel/files/PanelServices.h"
#include "platform/qt/Registry.h"
#include "platform/qt/RuntimeDir.h"
#include "tests/support/event_pump.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scripted_boxes.h"
#include "tests/support/temp_dir.h"

namespace designertest {

// Answers in the order given; a box or dialog nobody scripted fails the test.
class ScriptedPrompts : public qxtest::ScriptedBoxes<TPrompts> {
 public:
  std::optional<std::filesystem::path> DoOpenFileName(const TFileDialogRequest& fileDialog) override {
    return Next(openAnswers, fileDialog, "open");
  }
  std::optional<TSaveFileAnswer> DoSaveFileName(const TFileDialogRequest& fileDialog) override {
    return Next(saveAnswers, fileDialog, "save");
  }
  // Does the work of Next by hand, because the starting state of the check box has to be recorded
  // too before WhileShown runs.
  std::optional<TSaveWithCheckBox> DoSaveFileNameWithCheckBox(const TFileDialogRequest& fileDialog,
                                                              const TSaveWithCheckBox& check) override {
    dialogs.push_back(fileDialog);
    checkBoxStarts.push_back(check);
    WhileShown();
    if (checkBoxAnswers.empty()) {
      ADD_FAILURE() << "unexpected save dialog with a check box";
      return std::nullopt;
    }
    auto answer = checkBoxAnswers.front();
    checkBoxAnswers.pop_front();
    return answer;
  }
  // The proposed file is only recorded; the callback gets the printer itself and may change it.
  // Unlike a queued answer, the callback stays in place for later calls.
  bool DoPrinterSetup(platform::PrinterMetrics& printer, const std::filesystem::path& proposedFile) override {
    printerProposals.push_back(proposedFile);
    WhileShown();
    if (!printerSetup) {
      ADD_FAILURE() << "unexpected printer dialog";
      return false;
    }
    return printerSetup(printer);
  }
  // Title and start folder are dropped: an empty request goes into dialogs, so its size still
  // counts folder choices.
  std::optional<std::filesystem::path> DoChooseFolder(const std::string&, const std::filesystem::path&) override {
    return Next(folderAnswers, TFileDialogRequest{}, "folder");
  }
  // Nothing here shows the dialog; a callback that needs it visible calls show() itself. The
  // callback is not used up, so a second dialog opened while it runs comes back to the same
  // callback.
  int DoShowModal(QDialog& dialog) override {
    WhileShown();
    if (!modal) {
      ADD_FAILURE() << "unexpected dialog: " << dialog.objectName().toStdString();
      return mrCancel;
    }
    return modal(dialog);
  }
  // Opens nothing and never fails the test; a test checks shell for the targets.
  bool OpenWithShell(const std::string& target) override {
    shell.push_back(target);
    return shellAnswer;
  }
  std::optional<std::string> DoInputQuery(const std::string& title, const std::string& prompt,
                                          const std::string& value) override {
    inputs.push_back({title, prompt, value});
    WhileShown();
    if (inputAnswers.empty()) {
      ADD_FAILURE() << "unexpected input box: " << prompt;
      return std::nullopt;
    }
    auto answer = inputAnswers.front();
    inputAnswers.pop_front();
    return answer;
  }

  // An entry of std::nullopt plays a user who cancels, which differs from an empty queue: that
  // fails the test.
  std::deque<std::optional<std::filesystem::path>> openAnswers, folderAnswers;
  // A save dialog's answer: the file as typed, with the first filter entry unless it names another.
  std::deque<std::optional<TSaveFileAnswer>> saveAnswers;
  std::function<int(QDialog&)> modal;  // plays the user of the next modal dialogs
  std::deque<std::optional<TSaveWithCheckBox>> checkBoxAnswers;
  std::vector<TSaveWithCheckBox> checkBoxStarts;  // what each save dialog with a box started from
  std::function<bool(platform::PrinterMetrics&)> printerSetup;  // plays the printer dialog
  std::vector<std::filesystem::path> printerProposals;           // the file each printer dialog proposed
  bool shellAnswer = true;
  std::vector<TFileDialogRequest> dialogs;
  std::vector<std::string> shell;
  struct Input {
    std::string title, prompt, value;
  };
  std::deque<std::optional<std::string>> inputAnswers;  // plays the user of the next input boxes
  std::vector<Input> inputs;

 private:
  template <typename Answer>
  std::optional<Answer> Next(std::deque<std::optional<Answer>>& queue, const TFileDialogRequest& fileDialog,
                             const char* kind) {
    // Recorded before the queue is looked at, so an unexpected dialog is listed as well. With
    // openAnswers = {plot, plot}, two open dialogs each get plot and a third adds a failure and
    // returns std::nullopt.
    dialogs.push_back(fileDialog);
    WhileShown();
    if (queue.empty()) {
      ADD_FAILURE() << "unexpected " << kind << " dialog";
      return std::nullopt;
    }
    auto answer = queue.front();
    queue.pop_front();
    return answer;
  }
};

inline bool Pump(const std::function<bool()>& done, int ms = 30000) { return qxtest::PumpUntil(done, ms); }

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::error_code ec;
    oldDir_ = std::filesystem::current_path(ec);
    const std::filesystem::path shipped = QX_SHIPPED_DATA_DIR;
    // Must come first: it also creates Install() itself, and copy_file does not create missing
    // folders.
    std::filesystem::create_directories(Install() / "Frontplatten");
    for (const char* file : {"Werkzeug.ini", "WerkzeugL.ini", "Gravur.ini", "Schrift.ini", "Material.ini", "vuvorov.ini"})
      std::filesystem::copy_file(shipped / file, Install() / file);
    std::filesystem::copy(shipped / "Font", Install() / "Font", std::filesystem::copy_options::recursive);
    SwitchLanguage(kLanguageGerman);
  }
  void TearDown() override {
    // The window goes while the prompts, the settings and the language objects it was built among
    // still exist.
    form_.reset();
    SwitchLanguage(kLanguageGerman);
    std::error_code ec;
    // Leaves the temporary folder before dir_ is destroyed. The error code keeps a failure, such
    // as an empty oldDir_, from throwing.
    std::filesystem::current_path(oldDir_, ec);
  }

  std::filesystem::path Install() const { return dir_.path() / "install"; }
  std::filesystem::path Bin() const { return dir_.path() / "bin"; }

  // The main window on the installation, shown (offscreen) as the program shows it.
  TMainForm& Form(bool show = true) {
    // Only the call that builds the window heeds show: Form(false) followed by Form() leaves it
    // hidden.
    if (!form_) {
      form_ = std::make_unique<TMainForm>(prompts_, documents_,
                                          TMainForm::TEnvironment{Install(), Bin(), Bin() / "Quellix", false});
      if (show) form_->show();
    }
    return *form_;
  }
  // Null when the active document is not a TMDIChild.
  TMDIChild* NewDocument() {
    Form().FileNewItemClick();
    return dynamic_cast<TMDIChild*>(Form().ActiveDocument());
  }
  void SetUser(const std::function<void(platform::RegistryData&)>& change) {
    platform::RegistryStore(platform::RegistryRoot::CurrentUser).Change(change);
  }
  void SetMachine(const std::function<void(platform::RegistryData&)>& change) {
    platform::RegistryStore(platform::RegistryRoot::LocalMachine).Change(change);
  }

  // Declared first because the initialisers below call dir_.path(); being destroyed in reverse
  // order, it outlives them all.
  qxtest::TempDir dir_;
  qxtest::ScopedEnv registry_{platform::kRegistryDirVariable, (dir_.path() / "registry").string()};
  qxtest::ScopedEnv runtime_{platform::kRuntimeDirVariable, (dir_.path() / "runtime").string()};
  qxtest::ScopedEnv dataHome_{"XDG_DATA_HOME", (dir_.path() / "xdg").string()};
  qxtest::ScopedEnv readOnly_{platform::kRegistryReadOnlyVariable, std::nullopt};
  TScopedSettings settings_;
  TEngineLanguage engineLanguage_;
  // Holds the address of engineLanguage_, so it has to stay declared after it.
  TInstallUserLanguage installLanguage_{&engineLanguage_};
  ScriptedPrompts prompts_;
  TMDIChildFactory documents_;
  std::unique_ptr<TMainForm> form_;
  std::filesystem::path oldDir_;
};

}  // namespace designertest
