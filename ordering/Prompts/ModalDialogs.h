#pragma once
// How the ordering tool shows its long-lived dialogs modally. The windows call this interface
// instead of QDialog::exec(), so that tests can drive a dialog through its handlers and
// give its answer without a blocking event loop. The program installs the Qt runner.
#include "platform/qt/ModalResult.h"
#include "platform/qt/ShownBoxes.h"

class QDialog;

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

// QDialog::exec().
class TQtModalDialogs : public TModalDialogs {
 protected:
  int DoShowModal(QDialog& dialog) override;
};
