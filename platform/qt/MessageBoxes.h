#pragma once
// Message boxes and file dialogs of Qt as both programs use them: the programs put these
// behind their own prompt interfaces, which tests script. Texts are UTF-8.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/ModalResult.h"

class QMessageBox;
class QWidget;

enum class TMessageIcon { None, Information, Warning, Error, Question };

// Button sets of a message box. YesNoDefaultNo: Yes and No with No the default button (Enter
// and Escape answer No), for a question whose Yes loses something.
enum class TMessageButtons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo };

struct TFileDialogRequest {
  std::string Title;
  // "description|pattern|description|pattern...", patterns separated by ";".
  std::string Filter;
  std::string DefaultExtension;  // without the dot; added when the typed name has none
  std::filesystem::path InitialFolder;
  std::string FileName;          // proposed file name
  bool AskBeforeOverwriting = false;
  bool MultiSelect = false;      // open dialogs: several files may be chosen
};

// What a save dialog with a check box gives and starts from.
struct TSaveWithCheckBox {
  std::string CheckBoxCaption;   // the box's caption (UTF-8); given by the caller
  std::filesystem::path File;    // the chosen file, as typed (no extension added)
  int FilterIndex = 1;           // the filter entry, from 1
  bool Checked = false;
};

namespace platform {

// Qt's filter text ("A (*.x);;B (*.*)") for a filter of the TFileDialogRequest form.
std::string QtFileFilter(const std::string& filter);

// Gives `box` the text, caption, icon and buttons of a message box, as ShowMessageBox shows it.
void PrepareMessageBox(QMessageBox& box, const std::string& text, const std::string& title, TMessageIcon icon,
                       TMessageButtons buttons);

// A modal message box over `parent`; the button pressed (mrCancel for the close box).
TModalResult ShowMessageBox(QWidget* parent, const std::string& text, const std::string& title,
                            TMessageIcon icon, TMessageButtons buttons);

// Modal file dialogs over `parent`. The open dialog gives the existing files chosen, in the
// dialog's order (several only when the request allows), none when the user cancelled; the
// save dialog the file chosen, asking before it overwrites one when the request says so.
std::vector<std::filesystem::path> AskOpenFileNames(QWidget* parent, const TFileDialogRequest& fileDialog);
std::optional<std::filesystem::path> AskSaveFileName(QWidget* parent, const TFileDialogRequest& fileDialog);
// The save dialog with a check box below its own controls (Qt's own dialog: the desktop's
// cannot take one), starting from `check`'s filter entry and box state; the chosen file is
// taken as typed. Nothing when the user cancelled.
std::optional<TSaveWithCheckBox> AskSaveFileNameWithCheckBox(QWidget* parent, const TFileDialogRequest& fileDialog,
                                                             const TSaveWithCheckBox& check);
// A modal dialog that chooses an existing folder, starting in `start`; nothing when the user
// cancelled. The same dialog as the file dialogs, showing folders only.
std::optional<std::filesystem::path> AskFolder(QWidget* parent, const std::string& title,
                                               const std::filesystem::path& start);

}  // namespace platform
