/*
 * Lets the user edit the proxy settings held in a shared settings record. Showing the dialog
 * copies the record into the controls; OK copies the controls back, saves the record and closes,
 * while Cancel only closes. A bad port is marked during typing and reported on OK, but does not
 * keep the dialog open. The record is changed before it is saved, so a failed save still leaves
 * the new values in force for the running program.
 */
#include "ordering/Settings/EditSettingsDlg.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <exception>

#include "order/Meklib/Meklib.h"
#include "ordering/Dialogs/Captions.h"
#include "ordering/Dialogs/NumberFields.h"
#include "platform/qt/ModalResult.h"
#include "ordering/Prompts/Prompts.h"
#include "ordering/Settings/SettingsTexts.h"
#include "ordering/Settings/VuvorovSettings.h"

TEditSettingsDlg::TEditSettingsDlg(TVuvorovSettings& settings, TPrompts& prompts, QWidget* parent)
    : QDialog(parent), settings_(settings), prompts_(prompts) {
  setObjectName("EditSettingsDlg");
  OKBtn = Named(new QPushButton, "OKBtn");
  CancelBtn = Named(new QPushButton, "CancelBtn");
  GroupBox1 = Named(new QGroupBox, "GroupBox1");
  CheckUseProxy = Named(new QCheckBox, "CheckUseProxy");
  EditProxyServer = Named(new QLineEdit, "EditProxyServer");
  LabelProxyServer = Named(new QLabel, "LabelProxyServer");
  EditProxyPort = Named(new QLineEdit, "EditProxyPort");
  LabelProxyPort = Named(new QLabel, "LabelProxyPort");
  LabelProxyServer->setBuddy(EditProxyServer);
  LabelProxyPort->setBuddy(EditProxyPort);
  EditProxyServer->setMinimumWidth(220);
  // Ports run from 1 to 65535. Another text stays as typed, marked with the limits, and OK
  // stores no port for it and says so; the field holds three characters more than a port has,
  // so a digit too many is shown and refused, never cut off.
  EditProxyPort->setMaxLength(8);
  EditProxyPort->setMaximumWidth(80);
  // An empty field is not refused, as it stands for no port. \"70000\" parses but exceeds 65535
  // and \"80a\" does not parse, so both are marked; \"8080\" passes and hands over an empty text.
  connect(EditProxyPort, &QLineEdit::textChanged, this, [this](const QString& text) {
    const auto port = WholeNumberOf(text);
    const bool refused = !text.trimmed().isEmpty() && (!port || *port < 1 || *port > 65535);
    MarkRefused(EditProxyPort, refused ? RefusedWholeNumberText(text.trimmed(), 1, 65535) : QString());
  });
  OKBtn->setDefault(true);

  auto* grid = new QGridLayout(GroupBox1);
  grid->addWidget(CheckUseProxy, 0, 0, 1, 2);
  grid->addWidget(LabelProxyServer, 1, 0);
  grid->addWidget(EditProxyServer, 1, 1);
  grid->addWidget(LabelProxyPort, 2, 0);
  grid->addWidget(EditProxyPort, 2, 1, Qt::AlignLeft);
  grid->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GroupBox1);
  layout->addLayout(buttons);

  // A change of the check box by code counts as well.
  connect(CheckUseProxy, &QCheckBox::toggled, this, [this] { CheckUseProxyClick(); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });

  // Captions are looked up by object name, so the controls must be named before this call.
  TranslateControls(*this, SettingsTexts());
  // No toggled signal has come yet, so the fields are brought in line with the unchecked box by
  // hand.
  CheckUseProxyClick();
}

// Filling the controls on showing discards whatever a cancelled showing left typed in them.
void TEditSettingsDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TEditSettingsDlg::reject() { done(mrCancel); }

void TEditSettingsDlg::FormShow() {
  CheckUseProxy->setChecked(settings_.ProxyEnable);
  // setChecked emits toggled only when the state changes; the direct call covers the case where it
  // stays the same.
  CheckUseProxyClick();
  EditProxyServer->setText(QString::fromStdString(settings_.ProxyHost));
  // Port 0 means none and appears as an empty field, which OKBtnClick turns back into 0.
  EditProxyPort->setText(settings_.ProxyPort == 0 ? QString() : QString::number(settings_.ProxyPort));
}

// Disabled fields keep their text, and OK stores it even with the proxy switched off, so host and
// port are still there when it is switched on again.
void TEditSettingsDlg::CheckUseProxyClick() {
  const bool on = CheckUseProxy->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(EditProxyServer), static_cast<QWidget*>(LabelProxyServer),
                     static_cast<QWidget*>(EditProxyPort), static_cast<QWidget*>(LabelProxyPort)})
    w->setEnabled(on);
}

void TEditSettingsDlg::OKBtnClick() {
  const std::string portText = EditProxyPort->text().toStdString();
  const std::optional<int32_t> port = TryStrToInt(portText);
  const bool validPort = port && *port >= 1 && *port <= 65535;
  if (!portText.empty() && !validPort) {
    // Stored as no port, as before; the user learns why the proxy has none.
    prompts_.MessageBox(SettingsTexts().GetText("PortInvalid1") + portText +
                            SettingsTexts().GetText("PortInvalid2"),
                        SettingsTexts().GetText("PortInvalidTitle"), TMessageIcon::Warning,
                        TMessageButtons::Ok);
  }
  settings_.ProxyEnable = CheckUseProxy->isChecked();
  settings_.ProxyHost = EditProxyServer->text().toStdString();
  // \"8080\" is stored as 8080; \"70000\" or an empty field is stored as 0.
  settings_.ProxyPort = validPort ? *port : 0;
  // Catching here lets the dialog close with OK after a failed save, so a caller waiting for mrOK
  // goes on with the new values.
  try {
    settings_.Save();
  } catch (const std::exception& e) {
    prompts_.MessageBox(SettingsTexts().GetText("SettingsNotSaved") + e.what(),
                        SettingsTexts().GetText("PortInvalidTitle"), TMessageIcon::Error,
                        TMessageButtons::Ok);
  }
  done(mrOK);
}
