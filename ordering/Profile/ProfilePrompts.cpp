/*
 * Puts the profile form's questions to the user through Qt: strings go in and come back as UTF-8,
 * with parent_ as the owner of the text prompt.
 */
#include "ordering/Profile/ProfilePrompts.h"

#include <QDesktopServices>
#include <QDialog>
#include <QInputDialog>
#include <QUrl>

std::optional<std::string> TQtProfilePrompts::DoAskText(const std::string& title,
                                                        const std::string& prompt,
                                                        const std::string& proposal) {
  bool ok = false;
  const QString text = QInputDialog::getText(parent_, QString::fromStdString(title),
                                             QString::fromStdString(prompt), QLineEdit::Normal,
                                             QString::fromStdString(proposal), &ok);
  // An empty text confirmed with OK is still an answer; only ok tells it from Cancel.
  if (!ok) return std::nullopt;
  return text.toStdString();
}

int TQtProfilePrompts::DoShowModal(QDialog& dialog) { return dialog.exec(); }

void TQtProfilePrompts::OpenUrl(const std::string& url) {
  QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}
