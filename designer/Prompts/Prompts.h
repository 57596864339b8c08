#pragma once
// What the design program asks of the user through modal boxes, file and folder dialogs and
// the desktop's shell. The windows call this interface; the program installs the Qt one,
// tests script a fake. Texts are UTF-8.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/qt/MessageBoxes.h"

class QDialog;
class QWidget;

namespace platform {
class PrinterMetrics;
}

class TPrompts {
 public:
  virtual ~TPrompts() = default;
  virtual TModalResult MessageBox(const std::string& text, const std::string& title,
                                  TMessageIcon icon, TMessageButtons buttons) = 0;
  // The chosen file; nothing when the user cancelled.
  virtual std::optional<std::filesystem::path> OpenFileName(const TFileDialogRequest& fileDialog) = 0;
  virtual std::optional<std::filesystem::path> SaveFileName(const TFileDialogRequest& fileDialog) = 0;
  // A save dialog with a check box below it, starting with filter entry `check.FilterIndex`
  // and the box as `check.Checked`: the file as typed, the entry and the box's state chosen;
  // nothing when the user cancelled.
  virtual std::optional<TSaveWithCheckBox> SaveFileNameWithCheckBox(const TFileDialogRequest& fileDialog,
                                                                   const TSaveWithCheckBox& check) = 0;
  // The printer's settings dialog (printer, paper, copies); false when the user cancelled.
  virtual bool PrinterSetup(platform::PrinterMetrics& printer) = 0;
  // An existing folder chosen (and possibly made) in the folder dialog; nothing on Cancel.
  virtual std::optional<std::filesystem::path> ChooseFolder(const std::string& title,
                                                            const std::filesystem::path& start) = 0;
  // Shows one of the program's long-lived dialogs modally; its result (QDialog::result()).
  virtual int ShowModal(QDialog& dialog) = 0;
  // A line of text asked for in a small box with `title` and `prompt`, proposing `value`;
  // nothing when the user cancelled.
  virtual std::optional<std::string> InputQuery(const std::string& title, const std::string& prompt,
                                                const std::string& value) = 0;
  // Opens a web or mail address ("http...", "www...", "mailto:...") or a file with the
  // program the desktop has for it; false when the desktop could not.
  virtual bool OpenWithShell(const std::string& target) = 0;
};

// The Qt dialogs over the given parent window, and the desktop services.
class TQtPrompts : public TPrompts {
 public:
  explicit TQtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  // The splash of the start stays above every window: a box asked for while it shows would
  // hide behind it, so the splash goes first.
  void SetSplash(QWidget* splash) { splash_ = splash; }
  TModalResult MessageBox(const std::string& text, const std::string& title, TMessageIcon icon,
                          TMessageButtons buttons) override;
  std::optional<std::filesystem::path> OpenFileName(const TFileDialogRequest& fileDialog) override;
  std::optional<std::filesystem::path> SaveFileName(const TFileDialogRequest& fileDialog) override;
  std::optional<TSaveWithCheckBox> SaveFileNameWithCheckBox(const TFileDialogRequest& fileDialog,
                                                           const TSaveWithCheckBox& check) override;
  bool PrinterSetup(platform::PrinterMetrics& printer) override;
  std::optional<std::filesystem::path> ChooseFolder(const std::string& title,
                                                    const std::filesystem::path& start) override;
  int ShowModal(QDialog& dialog) override;
  std::optional<std::string> InputQuery(const std::string& title, const std::string& prompt,
                                        const std::string& value) override;
  bool OpenWithShell(const std::string& target) override;

 private:
  void HideSplash();
  QWidget* parent_;
  QWidget* splash_ = nullptr;
};
