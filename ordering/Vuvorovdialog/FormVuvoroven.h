#pragma once
// The order dialog, the last step of the order command: which profile the order goes out
// with, a summary of the order, the delivery and invoice addresses of that profile (vuvorov.ini
// markup drawn by the markup renderer), the terms of business, the customer's own order number,
// and the two ways to send: online (result Yes) or as an order file (No); Cancel orders
// nothing. A profile protected at level "2" needs its password in every showing before either
// way can be chosen.
//
// Painting only draws: which profile is unlocked here, the payment mark and the address labels
// are decided when a profile is selected, so an order without a payment kind opens the
// profile form's payment page before it goes out.
#include <QtWidgets/QDialog>

#include <filesystem>
#include <functional>
#include <string>

#include "order/Canvas/TextToCanvas.h"
#include "order/Meklib/Meklib.h"
#include "ordering/Profile/CompletenessCheck.h"
#include "ordering/Profile/ProfileProtection.h"
#include "platform/core/canvas.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFormBekanntInfo;
class TProfilePrompts;
class TStammdaten;

// What the dialog needs of the main window's settings (texts Windows-1252).
struct TOrderDialogEnvironment {
  std::filesystem::path ConfPath;  // vuvorov.ini
  std::string SiteCountry = "DE";  // the first two letters of the site code
  int LanguageIndex = 0;
  std::string AgbUrl, AgbLabel, AgbButton;
};

// The completeness check as the order workflow runs it: with the order flag set, again while
// the user chooses to complete the data. The state it ends in (pcsStop ends the order).
TProfileCheckState CheckProfileForOrder(TStammdaten& profileForm);

class TFormVuvoroven : public QDialog {
 public:
  TFormVuvoroven(TStammdaten& profileForm, TProfilePrompts& dialogs, TFormBekanntInfo& questionnaire,
                 TOrderDialogEnvironment environment, QWidget* parent = nullptr);
  ~TFormVuvoroven() override;

  // Handlers.
  void FormShow();
  void FormActivate();
  void ComboProfilCloseUp();
  void BtnEditProfileClick();
  void ButtonPSWClick();
  void ButtonVuvoroven1Click();
  void ButtonVuvoroven2Click();
  void AGBBtnClick();
  void EditAufNrKdChange();
  // Draws the delivery (false) or invoice (true) address of the active profile; the right and
  // bottom edges of the text drawn.
  platform::CanvasSize PaintAddress(platform::Canvas& canvas, bool invoice);

  bool SelectProfile();
  bool CheckPaymentKind();
  void RecheckProfile();
  // Closes the dialog with Cancel while it is being shown.
  void CloseIfShowing();

  bool UnlockedHere(int number) const { return unlockedHere_.IsUnlocked(number); }
  bool PaymentMark() const { return paymentMark_; }

  // The customer's own order number (Windows-1252); kept from one order to the next.
  std::string OwnOrderNumber;

  QLabel* Label2;
  QComboBox* ComboProfil;
  QPushButton* BtnEditProfile;
  QGroupBox* GroupBoxZusammen;
  QLabel *Label1, *LabelPos, *Label3, *LabelPreis, *LabelZahlungHeader, *LabelZahlung;
  QGroupBox* GroupBoxSecurity;
  QLabel* Label5;
  QPushButton* ButtonPSW;
  QGroupBox* GroupSonst;
  QLabel* Label7;
  QLineEdit* EditAufNrKd;
  QGroupBox* GroupLiAdr;
  QWidget* PaintBoxLiAdr;
  QGroupBox* GroupReAdr;
  QWidget* PaintBoxReAdr;
  QLabel* LabelWieLiAdr;
  QLabel* LabelAGB;
  QPushButton* AGBBtn;
  QLabel* Label6;
  QGroupBox* GroupBoxOnline;
  QLabel* Label4;
  QPushButton* ButtonVuvoroven1;
  QGroupBox* GroupBoxSave;
  QLabel* Label8;
  QPushButton* ButtonVuvoroven2;
  QPushButton* ButtonCancel;

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void reject() override;

 private:
  void BuildControls();
  // False, after telling the user, while the own order number holds characters the code page
  // lacks: the dialog stays open.
  bool TextsStorable();
  void ShowUnlocked(bool unlocked);
  void ShowPaymentKind();
  void ShowInvoiceLabel();
  void Guarded(const char* what, const std::function<void()>& handler);

  TStammdaten& form_;
  TProfilePrompts& dialogs_;
  TFormBekanntInfo& questionnaire_;
  TOrderDialogEnvironment env_;
  TextToCanvas deliveryRenderer_{nullptr};
  TextToCanvas invoiceRenderer_{nullptr};
  TStringList deliveryMarkup_, invoiceMarkup_;
  TProfileUnlocks unlockedHere_;
  bool paymentMark_ = false;
  bool selectOnActivate_ = false;
  bool showing_ = false;
};
