#pragma once
// The proxy logon dialog, shown when a proxy asks the upload for a logon. Its fields keep
// what was typed from one logon to the next.
#include <QtWidgets/QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TProxyPasswdDlg : public QDialog {
 public:
  explicit TProxyPasswdDlg(QWidget* parent = nullptr);

  // Handler: focus to the user name, its whole text selected.
  void FormShow();

  QLabel* Label1;
  QLineEdit* EditPassword;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QLabel* Label2;
  QLabel* Label3;
  QLineEdit* EditUsername;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;  // Escape and the close box answer Cancel
};
