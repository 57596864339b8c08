#pragma once
// Message boxes and file dialogs of Qt as both programs use them: the programs put these
// behind their own prompt interfaces, which tests script. Texts are UTF-8.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/ModalResult.h"

class QMessageBox;
class QWidget;

enum class TMessageIcon { None, Information, Warning, Error, Question };

// Button sets of a message box. YesNoDefaultNo: Yes and No with No the default button (Enter
// and Escape answer No), for a question whose Yes loses something. YesNoCancelDefaultNo: the
// same with Cancel, which Escape answers.
enum class TMessageButtons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo, YesNoCancelDefaultNo };

struct TFileDialogRequest {
  std::string Title;
  // "description|pattern|description|pattern...", patterns separated by ";".
  std::string Filter;
  // Without the dot. A save dialog with a default extension gives a name that does not end in
  // the chosen filter entry's extension that extension (SavedFileName).
  std::string DefaultExtension;
  std::filesystem::path InitialFolder;
  std::string FileName;          // proposed file name
  int FilterIndex = 1;           // the filter entry the dialog starts with, from 1
  bool AskBeforeOverwriting = false;
  bool MultiSelect = false;      // open dialogs: several files may be chosen
};

// What a save dialog gives: the file as typed (folder and name) and the filter entry chosen.
struct TSaveFileAnswer {
  TSaveFileAnswer(std::filesystem::path file, int filterIndex = 1) : File(std::move(file)), FilterIndex(filterIndex) {}
  std::filesystem::path File;
  int FilterIndex = 1;  // from 1
};

// What a save dialog with a check box gives and starts from.
struct TSaveWithCheckBox {
  std::string CheckBoxCaption;   // the box's caption (UTF-8); given by the caller
  std::filesystem::path File;    // the chosen file, as typed (no extension added)
  int FilterIndex = 1;           // the filter entry, from 1
  bool Checked = false;
};

namespace platform {

// The file a save dialog's answer names. A request with a default extension gives a name that
// does not end in the chosen filter entry's extension (any case) that extension appended
// ("v1.2 Platte" -> "v1.2 Platte.vzk"); an entry for every file ("*.*", "*") takes the name as
// typed, and so does a request without a default extension. A request without a filter uses
// the default extension itself.
std::filesystem::path SavedFileName(const TFileDialogRequest& fileDialog, const TSaveFileAnswer& answer);

// The question before a save dialog's file replaces an existing one, in the program's language.
std::string ReplaceFileQuestion(const std::filesystem::path& file);

// A save dialog run until it names a file: `ask` shows the dialog, the answer's file is the
// one SavedFileName makes of it; when the request asks before overwriting and that file
// exists, `replace` asks ReplaceFileQuestion (its text and the dialog's title), and No shows
// the dialog again with that file proposed. Nothing when the user cancelled the dialog.
std::optional<std::filesystem::path> ChooseSaveFile(
    TFileDialogRequest fileDialog, const std::function<std::optional<TSaveFileAnswer>(const TFileDialogRequest&)>& ask,
    const std::function<bool(const std::string& text, const std::string& title)>& replace);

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
// save dialog the file as typed and the filter entry chosen, asking nothing (ChooseSaveFile
// makes the name and asks before an existing file is replaced).
std::vector<std::filesystem::path> AskOpenFileNames(QWidget* parent, const TFileDialogRequest& fileDialog);
std::optional<TSaveFileAnswer> AskSaveFileName(QWidget* parent, const TFileDialogRequest& fileDialog);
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
