#pragma once
// How the ordering tool shows its long-lived dialogs modally. The windows call this interface
// instead of QDialog::exec(), so that tests can drive a dialog through its handlers and
// give its answer without a blocking event loop. The program installs the Qt runner.
#include <string>

#include "platform/qt/ModalResult.h"
#include "platform/qt/ShownBoxes.h"

class QDialog;
class QWidget;

class TModalDialogs {
 public:
  virtual ~TModalDialogs() = default;
  // Shows the dialog modally and gives its result (mrOK, mrCancel, ...). While it is shown
  // the main window's closing waits (platform/qt/ShownBoxes.h).
  int ShowModal(QDialog& dialog) {
    const platform::ShownBox shown;
    return DoShowModal(dialog);
  }

 protected:
  virtual int DoShowModal(QDialog& dialog) = 0;
};

// A warning box with OK over `parent`, shown through `dialogs` (tests see a QMessageBox):
// for dialogs that have no message prompts of their own. Texts are UTF-8.
void ShowWarningBox(TModalDialogs& dialogs, QWidget* parent, const std::string& text, const std::string& title);

// QDialog::exec().
class TQtModalDialogs : public TModalDialogs {
 protected:
  int DoShowModal(QDialog& dialog) override;
};
