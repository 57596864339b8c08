/*
 * Passes modal showing on to Qt; the warning box goes through the same interface, so a replaced
 * runner sees it as well.
 */
#include "ordering/Prompts/ModalDialogs.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QMessageBox>

#include "platform/qt/MessageBoxes.h"

void ShowWarningBox(TModalDialogs& dialogs, QWidget* parent, const std::string& text, const std::string& title) {
  QMessageBox box(parent);
  platform::PrepareMessageBox(box, text, title, TMessageIcon::Warning, TMessageButtons::Ok);
  dialogs.ShowModal(box);
}

int TQtModalDialogs::DoShowModal(QDialog& dialog) { return dialog.exec(); }
