#include "ordering/Prompts/Prompts.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMessageBox>

#include "platform/core/codepage.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

std::string QtFileFilter(const std::string& filter) {
  std::string result;
  for (int i = 1;; i += 2) {
    const std::string description = GetField(filter, i, '|');
    const std::string pattern = GetField(filter, i + 1, '|');
    if (description.empty() && pattern.empty()) break;
    if (!result.empty()) result += ";;";
    std::string patterns = pattern;
    for (char& c : patterns)
      if (c == ';') c = ' ';
    // Qt takes the patterns from the last parentheses of an entry; most descriptions end in
    // them already.
    const std::string shown = "(" + patterns + ")";
    const bool named = description.size() >= shown.size() &&
                       description.compare(description.size() - shown.size(), shown.size(), shown) == 0;
    result += named ? description : description + " " + shown;
    if (pattern.empty()) break;
  }
  return result;
}

TModalResult TQtPrompts::MessageBox(const std::string& text, const std::string& title,
                                    TMessageIcon icon, TMessageButtons buttons) {
  QMessageBox box(parent_);
  box.setText(Q(text));
  box.setWindowTitle(Q(title));
  switch (icon) {
    case TMessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case TMessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case TMessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case TMessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case TMessageIcon::Question: box.setIcon(QMessageBox::Question); break;
  }
  switch (buttons) {
    case TMessageButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case TMessageButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case TMessageButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case TMessageButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Ok: return mrOK;
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    default: return mrCancel;
  }
}

std::optional<std::filesystem::path> TQtPrompts::SaveFileName(const TFileDialogSpec& spec) {
  QFileDialog dialog(parent_, Q(spec.Title), QString::fromStdString(spec.InitialFolder.string()),
                     Q(QtFileFilter(spec.Filter)));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!spec.DefaultExtension.empty()) dialog.setDefaultSuffix(Q(spec.DefaultExtension));
  if (!spec.AskBeforeOverwriting) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!spec.FileName.empty()) dialog.selectFile(Q(spec.FileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

void TPromptErrorDisplay::ShowError(const std::string& text) {
  const std::string utf8 = platform::Utf8From1252(text);
  qWarning().noquote() << "Error:" << QString::fromStdString(utf8);
  prompts_.MessageBox(utf8, QCoreApplication::applicationName().toStdString(), TMessageIcon::Error,
                      TMessageButtons::Ok);
}
