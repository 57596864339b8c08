#pragma once
// The proxy settings dialog: whether the upload goes through a proxy, and which. OK stores
// the choice in the settings record and the registry; Cancel, Escape and the close box leave
// both untouched, so the next showing shows the stored choice again.
#include <QtWidgets/QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TPrompts;
class TVuvorovSettings;

class TEditSettingsDlg : public QDialog {
 public:
  TEditSettingsDlg(TVuvorovSettings& settings, TPrompts& prompts, QWidget* parent = nullptr);

  // Handlers.
  void FormShow();            // the controls from the settings record
  void CheckUseProxyClick();  // the server and port fields follow the check box
  void OKBtnClick();          // the record from the controls, saved; closes with OK

  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QGroupBox* GroupBox1;
  QCheckBox* CheckUseProxy;
  QLineEdit* EditProxyServer;
  QLabel* LabelProxyServer;
  QLineEdit* EditProxyPort;
  QLabel* LabelProxyPort;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;  // Escape and the close box answer Cancel

 private:
  TVuvorovSettings& settings_;
  TPrompts& prompts_;
};
