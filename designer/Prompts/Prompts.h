#pragma once
// What the design program asks of the user through modal boxes, file and folder dialogs and
// the desktop's shell. The windows call this interface; the program installs the Qt one,
// tests script a fake. Texts are UTF-8.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/qt/MessageBoxes.h"
#include "platform/qt/ShownBoxes.h"

class QDialog;
class QWidget;

namespace platform {
class PrinterMetrics;
}

class TPrompts {
 public:
  virtual ~TPrompts() = default;
  // Every box and dialog holds back the closing of the main window while it is shown, so the
  // command that asked goes on with its window and document (platform/qt/ShownBoxes.h).
  TModalResult MessageBox(const std::string& text, const std::string& title, TMessageIcon icon,
                          TMessageButtons buttons) {
    const platform::ShownBox shown;
    return DoMessageBox(text, title, icon, buttons);
  }
  // The chosen file; nothing when the user cancelled.
  std::optional<std::filesystem::path> OpenFileName(const TFileDialogRequest& fileDialog) {
    const platform::ShownBox shown;
    return DoOpenFileName(fileDialog);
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
  // A save dialog with a check box below it, starting with filter entry `check.FilterIndex`
  // and the box as `check.Checked`: the file as typed, the entry and the box's state chosen;
  // nothing when the user cancelled.
  std::optional<TSaveWithCheckBox> SaveFileNameWithCheckBox(const TFileDialogRequest& fileDialog,
                                                           const TSaveWithCheckBox& check) {
    const platform::ShownBox shown;
    return DoSaveFileNameWithCheckBox(fileDialog, check);
  }
  // The printer's settings dialog (printer, paper, copies); false when the user cancelled.
  // Where the printer writes a file, the dialog proposes `proposedFile` (when given), and a file
  // named there is the job's output file.
  bool PrinterSetup(platform::PrinterMetrics& printer, const std::filesystem::path& proposedFile = {}) {
    const platform::ShownBox shown;
    return DoPrinterSetup(printer, proposedFile);
  }
  // An existing folder chosen (and possibly made) in the folder dialog; nothing on Cancel.
  std::optional<std::filesystem::path> ChooseFolder(const std::string& title, const std::filesystem::path& start) {
    const platform::ShownBox shown;
    return DoChooseFolder(title, start);
  }
  // Shows one of the program's long-lived dialogs modally; its result (QDialog::result()).
  int ShowModal(QDialog& dialog) {
    const platform::ShownBox shown;
    return DoShowModal(dialog);
  }
  // A line of text asked for in a small box with `title` and `prompt`, proposing `value`;
  // nothing when the user cancelled.
  std::optional<std::string> InputQuery(const std::string& title, const std::string& prompt,
                                        const std::string& value) {
    const platform::ShownBox shown;
    return DoInputQuery(title, prompt, value);
  }
  // Opens a web or mail address ("http...", "www...", "mailto:...") or a file with the
  // program the desktop has for it; false when the desktop could not.
  virtual bool OpenWithShell(const std::string& target) = 0;

 protected:
  // What shows the box or dialog of the call of the same name.
  virtual TModalResult DoMessageBox(const std::string& text, const std::string& title, TMessageIcon icon,
                                    TMessageButtons buttons) = 0;
  virtual std::optional<std::filesystem::path> DoOpenFileName(const TFileDialogRequest& fileDialog) = 0;
  // The save dialog: the file as typed and the filter entry chosen.
  virtual std::optional<TSaveFileAnswer> DoSaveFileName(const TFileDialogRequest& fileDialog) = 0;
  virtual std::optional<TSaveWithCheckBox> DoSaveFileNameWithCheckBox(const TFileDialogRequest& fileDialog,
                                                                      const TSaveWithCheckBox& check) = 0;
  virtual bool DoPrinterSetup(platform::PrinterMetrics& printer, const std::filesystem::path& proposedFile) = 0;
  virtual std::optional<std::filesystem::path> DoChooseFolder(const std::string& title,
                                                              const std::filesystem::path& start) = 0;
  virtual int DoShowModal(QDialog& dialog) = 0;
  virtual std::optional<std::string> DoInputQuery(const std::string& title, const std::string& prompt,
                                                  const std::string& value) = 0;
};

// The Qt dialogs over the given parent window, and the desktop services.
class TQtPrompts : public TPrompts {
 public:
  explicit TQtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  // The splash of the start stays above every window: a box asked for while it shows would
  // hide behind it, so the splash goes first.
  void SetSplash(QWidget* splash) { splash_ = splash; }
  bool OpenWithShell(const std::string& target) override;

 protected:
  TModalResult DoMessageBox(const std::string& text, const std::string& title, TMessageIcon icon,
                            TMessageButtons buttons) override;
  std::optional<std::filesystem::path> DoOpenFileName(const TFileDialogRequest& fileDialog) override;
  std::optional<TSaveFileAnswer> DoSaveFileName(const TFileDialogRequest& fileDialog) override;
  std::optional<TSaveWithCheckBox> DoSaveFileNameWithCheckBox(const TFileDialogRequest& fileDialog,
                                                              const TSaveWithCheckBox& check) override;
  bool DoPrinterSetup(platform::PrinterMetrics& printer, const std::filesystem::path& proposedFile) override;
  std::optional<std::filesystem::path> DoChooseFolder(const std::string& title,
                                                      const std::filesystem::path& start) override;
  int DoShowModal(QDialog& dialog) override;
  std::optional<std::string> DoInputQuery(const std::string& title, const std::string& prompt,
                                          const std::string& value) override;

 private:
  void HideSplash();
  QWidget* parent_;
  QWidget* splash_ = nullptr;
};
