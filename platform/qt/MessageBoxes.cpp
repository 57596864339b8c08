#include "platform/qt/MessageBoxes.h"

#include <QtWidgets/QFileDialog>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMessageBox>

#include "platform/qt/Translation.h"

namespace platform {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The buttons speak the language of the program's texts.
const TTranslation& ButtonTexts() {
  static const TTranslation texts("MessageBoxes", {
      {"Ok", "OK", "OK"},
      {"Cancel", "Abbrechen", "&Cancel"},
      {"Yes", "&Ja", "&Yes"},
      {"No", "&Nein", "&No"},
  });
  return texts;
}

// The file dialog of a request; selectedFiles() holds the choice once it was accepted.
bool RunFileDialog(QWidget* parent, const TFileDialogRequest& fileDialog, bool save, QStringList& chosen) {
  QFileDialog dialog(parent, Q(fileDialog.Title), QString::fromStdString(fileDialog.InitialFolder.string()),
                     Q(QtFileFilter(fileDialog.Filter)));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (save)
    dialog.setFileMode(QFileDialog::AnyFile);
  else
    dialog.setFileMode(fileDialog.MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  if (!fileDialog.DefaultExtension.empty()) dialog.setDefaultSuffix(Q(fileDialog.DefaultExtension));
  if (save && !fileDialog.AskBeforeOverwriting) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!fileDialog.FileName.empty()) dialog.selectFile(Q(fileDialog.FileName));
  if (dialog.exec() != QDialog::Accepted) return false;
  chosen = dialog.selectedFiles();
  return !chosen.isEmpty();
}

}  // namespace

std::string QtFileFilter(const std::string& filter) {
  const QStringList fields = Q(filter).split(QLatin1Char('|'));
  QStringList entries;
  for (qsizetype i = 0; i < fields.size(); i += 2) {
    const QString& description = fields[i];
    const QString pattern = i + 1 < fields.size() ? fields[i + 1] : QString();
    if (description.isEmpty() && pattern.isEmpty()) break;
    // Qt takes the patterns from the last parentheses of an entry; most descriptions end in
    // them already.
    const QString shown = QLatin1Char('(') + QString(pattern).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                          QLatin1Char(')');
    entries << (description.endsWith(shown) ? description : description + QLatin1Char(' ') + shown);
    if (pattern.isEmpty()) break;
  }
  return entries.join(QStringLiteral(";;")).toStdString();
}

TModalResult ShowMessageBox(QWidget* parent, const std::string& text, const std::string& title,
                            TMessageIcon icon, TMessageButtons buttons) {
  QMessageBox box(parent);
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
  for (const auto& [button, key] : {std::pair{QMessageBox::Ok, "Ok"}, std::pair{QMessageBox::Cancel, "Cancel"},
                                    std::pair{QMessageBox::Yes, "Yes"}, std::pair{QMessageBox::No, "No"}})
    if (QAbstractButton* b = box.button(button)) b->setText(ButtonTexts().GetQText(key));
  switch (box.exec()) {
    case QMessageBox::Ok: return mrOK;
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    default: return mrCancel;
  }
}

std::vector<std::filesystem::path> AskOpenFileNames(QWidget* parent, const TFileDialogRequest& fileDialog) {
  QStringList chosen;
  std::vector<std::filesystem::path> files;
  if (RunFileDialog(parent, fileDialog, false, chosen))
    for (const QString& file : chosen) files.emplace_back(file.toStdString());
  return files;
}

std::optional<std::filesystem::path> AskSaveFileName(QWidget* parent, const TFileDialogRequest& fileDialog) {
  QStringList chosen;
  if (!RunFileDialog(parent, fileDialog, true, chosen)) return std::nullopt;
  return std::filesystem::path(chosen.front().toStdString());
}

}  // namespace platform
