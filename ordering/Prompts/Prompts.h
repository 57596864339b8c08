#pragma once
// What the ordering tool asks of the user through modal boxes and file dialogs. The windows
// call these interfaces; the program installs the Qt ones, tests script fakes. Texts are
// UTF-8.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "order/Meklib/Meklib.h"
#include "order/Meklib/OrderServices.h"
#include "platform/qt/MessageBoxes.h"
#include "platform/qt/ShownBoxes.h"

class TPrompts {
 public:
  virtual ~TPrompts() = default;
  // Every box and dialog holds back the closing of the main window while it is shown, so the
  // command that asked goes on with its order (platform/qt/ShownBoxes.h).
  TModalResult MessageBox(const std::string& text, const std::string& title, TMessageIcon icon,
                          TMessageButtons buttons) {
    const platform::ShownBox shown;
    return DoMessageBox(text, title, icon, buttons);
  }
  // The file a save dialog names, its filter entry's extension added where the request has
  // a default extension; asked about before an existing one is replaced when the request says
  // so (platform::ChooseSaveFile). Nothing when the user cancelled.
  std::optional<std::filesystem::path> SaveFileName(const TFileDialogRequest& fileDialog) {
    const platform::ShownBox shown;
    return platform::ChooseSaveFile(
        fileDialog, [this](const TFileDialogRequest& request) { return DoSaveFileName(request); },
        [this](const std::string& text, const std::string& title) {
          return DoMessageBox(text, title, TMessageIcon::Warning, TMessageButtons::YesNo) == mrYes;
        });
  }
  // Existing files chosen to be opened, in the dialog's order; empty when the user
  // cancelled.
  std::vector<std::filesystem::path> OpenFileNames(const TFileDialogRequest& fileDialog) {
    const platform::ShownBox shown;
    return DoOpenFileNames(fileDialog);
  }

 protected:
  // What shows the box or dialog of the call of the same name.
  virtual TModalResult DoMessageBox(const std::string& text, const std::string& title, TMessageIcon icon,
                                    TMessageButtons buttons) = 0;
  // The save dialog: the file as typed and the filter entry chosen.
  virtual std::optional<TSaveFileAnswer> DoSaveFileName(const TFileDialogRequest& fileDialog) = 0;
  virtual std::vector<std::filesystem::path> DoOpenFileNames(const TFileDialogRequest& fileDialog) = 0;
};

// Message boxes and file dialogs of Qt, over the given parent window.
class QWidget;
class TQtPrompts : public TPrompts {
 public:
  explicit TQtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

 protected:
  TModalResult DoMessageBox(const std::string& text, const std::string& title, TMessageIcon icon,
                            TMessageButtons buttons) override;
  std::optional<TSaveFileAnswer> DoSaveFileName(const TFileDialogRequest& fileDialog) override;
  std::vector<std::filesystem::path> DoOpenFileNames(const TFileDialogRequest& fileDialog) override;

 private:
  QWidget* parent_;
};

// The error list's display: every logged error in a message box with an OK button, titled
// with the application's name, and in the warning log.
class TPromptErrorDisplay : public TErrorDisplay {
 public:
  explicit TPromptErrorDisplay(TPrompts& prompts) : prompts_(prompts) {}
  void ShowError(const std::string& text) override;  // UTF-8

 private:
  TPrompts& prompts_;
};
