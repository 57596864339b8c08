/*
 * Connects the prompt interface to the platform's Qt boxes and file dialogs, which open over the
 * parent window set at the time of the call. The error display builds on the same interface.
 */
#include "ordering/Prompts/Prompts.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>

#include "platform/core/codepage.h"

TModalResult TQtPrompts::DoMessageBox(const std::string& text, const std::string& title,
                                      TMessageIcon icon, TMessageButtons buttons) {
  return platform::ShowMessageBox(parent_, text, title, icon, buttons);
}

std::optional<TSaveFileAnswer> TQtPrompts::DoSaveFileName(const TFileDialogRequest& fileDialog) {
  return platform::AskSaveFileName(parent_, fileDialog);
}

std::vector<std::filesystem::path> TQtPrompts::DoOpenFileNames(const TFileDialogRequest& fileDialog) {
  return platform::AskOpenFileNames(parent_, fileDialog);
}

void TPromptErrorDisplay::ShowError(const std::string& text) {
  // Without noquote the log would show the text in quotation marks with its special characters
  // escaped.
  qWarning().noquote() << "Error:" << QString::fromStdString(text);
  prompts_.MessageBox(text, QCoreApplication::applicationName().toStdString(), TMessageIcon::Error,
                      TMessageButtons::Ok);
}
