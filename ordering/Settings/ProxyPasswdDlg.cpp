/*
 * Asks for the user name and password of a proxy. The dialog stores nothing elsewhere: after mrOK
 * the caller reads the two edit fields directly. Showing it sets the focus but leaves both fields
 * as they are.
 */
#include "ordering/Settings/ProxyPasswdDlg.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "ordering/Dialogs/Captions.h"
#include "platform/qt/ModalResult.h"
#include "ordering/Settings/SettingsTexts.h"

TProxyPasswdDlg::TProxyPasswdDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("ProxyPasswdDlg");
  Label1 = Named(new QLabel, "Label1");
  EditPassword = Named(new QLineEdit, "EditPassword");
  EditPassword->setEchoMode(QLineEdit::Password);
  OKBtn = Named(new QPushButton, "OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = Named(new QPushButton, "CancelBtn");
  Label2 = Named(new QLabel, "Label2");
  Label3 = Named(new QLabel, "Label3");
  EditUsername = Named(new QLineEdit, "EditUsername");
  EditUsername->setMinimumWidth(200);
  // The label numbers do not follow the layout: Label3 belongs to the user name, Label1 to the
  // password, and Label2 is the text above both.
  Label3->setBuddy(EditUsername);
  Label1->setBuddy(EditPassword);

  auto* grid = new QGridLayout;
  grid->addWidget(Label3, 0, 0);
  grid->addWidget(EditUsername, 0, 1);
  grid->addWidget(Label1, 1, 0);
  grid->addWidget(EditPassword, 1, 1);
  grid->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label2);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  // The password field is created before the user name, and Qt's default tab order follows
  // creation, so the order on screen is set explicitly.
  setTabOrder(EditUsername, EditPassword);
  setTabOrder(EditPassword, OKBtn);
  setTabOrder(OKBtn, CancelBtn);

  connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOK); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });

  TranslateControls(*this, SettingsTexts());
}

void TProxyPasswdDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TProxyPasswdDlg::reject() { done(mrCancel); }

// With the kept name selected, typing replaces it, while Tab leaves it and goes on to the
// password.
void TProxyPasswdDlg::FormShow() {
  EditUsername->setFocus();
  EditUsername->selectAll();
}
