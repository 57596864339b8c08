/*
 * Shows the program's boxes and dialogs with Qt and hands addresses and files to the desktop. The
 * protected methods run inside the public calls of TPrompts, which hold a ShownBox meanwhile, so
 * none is taken here. The windows open over parent_, and a cancelled question for a file, folder
 * or text comes back as an empty optional.
 */
#include "designer/Prompts/Prompts.h"

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QDialog>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include "platform/qt/PrintTarget.h"

// Without a splash set this does nothing, and hiding a hidden one has no effect, so callers need
// not check.
void TQtPrompts::HideSplash() {
  if (splash_) splash_->hide();
}

TModalResult TQtPrompts::DoMessageBox(const std::string& text, const std::string& title,
                                      TMessageIcon icon, TMessageButtons buttons) {
  HideSplash();
  return platform::ShowMessageBox(parent_, text, title, icon, buttons);
}

std::optional<std::filesystem::path> TQtPrompts::DoOpenFileName(const TFileDialogRequest& fileDialog) {
  HideSplash();
  // The platform call answers with a list, but this prompt wants one file: the first is taken, and
  // an empty list means cancelled.
  const std::vector<std::filesystem::path> chosen = platform::AskOpenFileNames(parent_, fileDialog);
  if (chosen.empty()) return std::nullopt;
  return chosen.front();
}

std::optional<TSaveFileAnswer> TQtPrompts::DoSaveFileName(const TFileDialogRequest& fileDialog) {
  return platform::AskSaveFileName(parent_, fileDialog);
}

std::optional<TSaveWithCheckBox> TQtPrompts::DoSaveFileNameWithCheckBox(const TFileDialogRequest& fileDialog,
                                                                        const TSaveWithCheckBox& check) {
  return platform::AskSaveFileNameWithCheckBox(parent_, fileDialog, check);
}

bool TQtPrompts::DoPrinterSetup(platform::PrinterMetrics& printer, const std::filesystem::path& proposedFile) {
  // The program's printer is the QPrinter one; another has no dialog of Qt's.
  auto* qtPrinter = dynamic_cast<platform::QtPrinter*>(&printer);
  return qtPrinter && platform::ShowPrinterDialog(parent_, *qtPrinter, proposedFile);
}

std::optional<std::filesystem::path> TQtPrompts::DoChooseFolder(const std::string& title,
                                                                const std::filesystem::path& start) {
  return platform::AskFolder(parent_, title, start);
}

int TQtPrompts::DoShowModal(QDialog& dialog) {
  HideSplash();
  return dialog.exec();
}

std::optional<std::string> TQtPrompts::DoInputQuery(const std::string& title, const std::string& prompt,
                                                    const std::string& value) {
  HideSplash();
  bool ok = false;
  const QString text = QInputDialog::getText(parent_, QString::fromStdString(title), QString::fromStdString(prompt),
                                             QLineEdit::Normal, QString::fromStdString(value), &ok);
  // Tells Cancel from an empty answer: OK on an empty line gives an empty string, not nullopt.
  if (!ok) return std::nullopt;
  return text.toStdString();
}

bool TQtPrompts::OpenWithShell(const std::string& target) {
  const QString text = QString::fromStdString(target);
  QUrl url;
  // "mailto:" has no "://" and so needs its own test. What matches neither web nor mail form is
  // taken as a file; fromLocalFile keeps a name such as "/docs/a#1.pdf" whole, where QUrl(text)
  // would cut it at the "#" as a fragment.
  if (text.contains(QStringLiteral("://")) || text.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
    url = QUrl(text);
  else if (text.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
    url = QUrl(QStringLiteral("http://") + text);  // as the shell takes a bare web address
  else
    url = QUrl::fromLocalFile(text);
  return QDesktopServices::openUrl(url);
}
