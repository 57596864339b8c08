#pragma once
// The profile form: creates, renames, deletes and selects customer profiles and edits the
// active one on three pages (recipient, invoice address, payment). Its rules live in
// ProfileEditing.h, ProfileProtection.h and CompletenessCheck.h; the form shows their
// results and writes what the user types into the profile list at once. Keys are written
// under the active profile's prefix; fills by the program write nothing.
#include <QDialog>
#include <QPointer>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "order/Meklib/Meklib.h"
#include "order/Stringlistlogic/StringListLogic.h"
#include "ordering/Profile/CompletenessCheck.h"
#include "ordering/Profile/PasswordDialogs.h"
#include "ordering/Profile/ProfileEditing.h"
#include "ordering/Profile/ProfileForm.h"
#include "ordering/Profile/ProfileProtection.h"
#include "ordering/Profile/WidgetLogicForm.h"
#include "platform/core/ini.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TBigWarn;
class TPrompts;
class TProfileDestination;
class TProfilePrompts;
class TProfileStore;

// What the form needs of the program around it.
struct TStammdatenEnvironment {
  std::filesystem::path ConfPath;  // vuvorov.ini and nations.ini
  std::string SiteCode = "DE01";   // "Standort"
  int LanguageIndex = 0;           // 0 German, 1 English, 2 French data texts
  // Windows-1252 texts of the main window's settings.
  std::string PrivacyLine1, PrivacyLine2, PrivacyButton, PrivacyUrl, TaxNumberLabel;
  TProfileDestination* Destination = nullptr;  // the main window's shipping and tax
  QComboBox* MainProfileBox = nullptr;         // refilled at OK
  QComboBox* OrderProfileBox = nullptr;
  // The main window's shipping cost and service as shown; empty when not given.
  std::function<std::string()> ShippingSnapshot;
  std::function<void()> CloseOrderDialog;
};

class TStammdaten : public QDialog, public TProfileForm, private TCompletenessHost {
 public:
  TStammdaten(TProfileStore& store, TProfilePrompts& prompts, TPrompts& messages,
              TStammdatenEnvironment environment, QWidget* parent = nullptr);
  ~TStammdaten() override;

  // TProfileForm: the main window's "Profile bearbeiten" and its tax rule.
  void EditProfiles() override;
  // Both answer for the active profile as stored, whether or not the form has been shown.
  bool ResellerOffered() const override;
  bool ResellerTicked() const override;

  // The order dialog, made after this form: its profile box, refilled at OK, and how it is
  // closed when a changed shipping choice ends the order.
  void SetOrderDialog(QComboBox* profileBox, std::function<void()> close) {
    env_.OrderProfileBox = profileBox;
    env_.CloseOrderDialog = std::move(close);
  }

  // The profile box.
  void BuildProfileIndex();
  void FillProfileCombo(QComboBox* box) const;
  int ComboIndexOfActive() const;
  void ShowActiveProfile();
  void SwitchProfile(int index);
  void ShowPage(int n);
  void SelectActiveProfile();

  // Form handlers.
  void FormActivate();
  void PageControl1Change();
  void ComboProfilCloseUp();
  void ButtonNeuesProfilClick();
  void ButtonProfilChangeClick();
  void ButtonProfilKillClick();
  void BtnPasswdClick();
  void ButtonOKClick();
  void ButtonCancelClick();
  // The profiles as the form opened: every way of closing the form other than OK (Cancel,
  // the close box, Esc) puts them back, in this run and, where OK stored changes before the
  // form closed, in the store.
  void RememberProfiles();
  void done(int result) override;
  void PPBtnClick();
  void ButtonVervollClick();
  void EvalRulesClick();

  // Pages and the password gate.
  void TabSheet1Show();
  void TabSheet2Show();
  void TabSheet3Show();
  void UpdateResellerOption();
  void BlankPages();
  int CheckProfilePassword(int level) override;
  void MarkUnlocked() { Unlocks.MarkUnlocked(ActiveNumber()); }
  bool IsUnlocked() const override { return Unlocks.IsUnlocked(ActiveNumber()); }

  // Field handlers: an edit of the table of text fields wrote its text.
  void EditChange(QLineEdit* edit);
  void ComboAnredeCloseUp();
  void ComboAnredeChange();
  void ComboRAnredeCloseUp();
  void ComboLandCloseUp();
  void ComboRLandCloseUp();
  void ComboStaatCloseUp();
  void ComboRStaatCloseUp();
  // Enter in the state box while its list is closed takes the shown state.
  void ComboStaatKeyDown(int key);
  void CheckBoxXtraAddresseClick();
  void FillStateCombo(const std::string& country);
  void FillRStateCombo(const std::string& country);
  void ComboZahlungCloseUp();
  void ComboBoxCreditCardCloseUp();
  void ComboCCStaatCloseUp();
  void ButtonCopyAdressClick();
  void CheckBoxParcelAccountClick();
  void ComboBoxParcelAccountCloseUp();
  void CheckBoxResellerClick();
  void UpdateDestination();
  void UpdateTaxData();
  void ShowStatementAddress();

  // The completeness check; the outcome is ProfileCheckState.
  void CheckComplete();
  int FindLabelByCaption(const std::string& text);
  int FindNextLabelByCaption(int start, const std::string& text);

  // State.
  TProfileStore& Store;
  std::string ProtectionLevel = "0";
  std::vector<TLand> Countries;
  bool CheckForOrder = false;
  TProfileCheckState ProfileCheckState = pcsUnchecked;
  std::string DestCountry, DestPostalCode, DestState, InvoiceState;
  platform::IniFile VuvorovIni, NationsIni;
  TStringList RuleLines, EuCountries, NaftaCountries, ResellerLines, ParcelServices, CountryLines,
      PaymentKinds, StateLines;
  std::unique_ptr<StringListLogic> Rules;
  QPointer<QWidget> FocusTarget;
  std::vector<int> ComboToProfile;  // profile number of each entry of the profile box
  int LastComboIndex = -1;
  TProfileUnlocks Unlocks;
  bool SeparateInvoice = false;
  TFormPasswd* FormPasswd;
  TPasswordDlg* PasswordDlg;
  TBigWarn* BigWarn;

  // Controls (object names as written).
  QLabel* LabelProfil;
  QComboBox* ComboProfil;
  QPushButton *ButtonNeuesProfil, *ButtonProfilChange, *ButtonProfilKill, *BtnPasswd;
  QLabel* LabelError;
  QTabWidget* PageControl1;
  QWidget *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet3Contents;
  QComboBox *ComboAnrede, *ComboLand, *ComboStaat;
  QComboBox *ComboRAnrede, *ComboRLand, *ComboRStaat;
  QLineEdit *EditVorname, *EditName, *EditFirma, *EditAbteilung, *EditStrasse, *EditPLZ, *EditStadt,
      *EditEmail, *EditPhoneNr, *EditFaxNr, *EditHandy, *EditURL, *EditKdNr, *EditTaxNr;
  QLineEdit *EditRVorname, *EditRName, *EditRFirma, *EditRAbteilung, *EditRStrasse, *EditRPLZ,
      *EditRStadt, *EditREmail, *EditRPhoneNr, *EditRFaxNr, *EditRHandy;
  QLabel* LabelStNr;
  QCheckBox *CheckBoxReseller, *CheckBoxXtraAddresse;
  QComboBox *ComboZahlung, *ComboBoxCreditCard, *ComboCCStaat, *ComboBoxParcelAccount;
  QGroupBox *GroupBoxCreditCard, *GroupBoxCCAdress, *GroupBoxRechnung, *GroupBoxVorkasse,
      *GroupBoxEinzug, *GroupBoxVCheck, *GroupBoxPersonalDelivery;
  QLineEdit *EditCCVorname, *EditCCName, *EditCCNumber, *EditCCExp, *EditCCZip, *EditCCStreet,
      *EditCCCity, *EditBEName, *EditBEKtoNr, *EditBEBank, *EditBEBLZ, *EditParcelAccount;
  QLabel *LabelBankDE01, *LabelBankUS01, *LabelParcel0, *LabelParcel1;
  QPushButton* ButtonCopyAdress;
  QCheckBox* CheckBoxParcelAccount;
  QLabel *LabelOptional, *LabelPrivacyPolicy;
  QPushButton *PPBtn, *ButtonOK, *ButtonCancel;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TTextField {
    QLineEdit* Edit;
    const char* Key;
    bool Invoice;  // written only with a separate invoice address
    bool Digits;   // masked numbers: stored without blanks
  };

  void BuildControls();
  void Translate();
  void Connect();
  int ActiveNumber() const;
  std::string Value(std::string_view key) const;
  int IntValue(std::string_view key) const;
  void Store1252(std::string_view key, const std::string& value);
  void SetEditText(QLineEdit* edit, std::string_view key);
  void FillActivePage();
  // The entry of the invoice country box the invoice page shows: the stored country, else
  // the site's, else the delivery country's entry.
  int ShownInvoiceCountry() const;
  // Stores the countries the pages show where the profile has none yet: the delivery
  // country (when `delivery`) and, with a separate invoice address, the invoice country.
  // True when something was stored.
  bool StoreShownCountries(bool delivery);
  void FillState(QComboBox* box, const std::string& country);
  void SelectAnrede(QComboBox* box, std::string_view indexKey, std::string_view textKey);
  bool PaymentLocked() const;
  void ShowPaymentGroup(int code);
  void RefreshProfileBoxes();
  const TTextField* FieldOf(const QLineEdit* edit) const;
  // A profile name, asked again while it holds characters the code page lacks.
  std::optional<std::string> AskProfileName(const std::string& proposal);
  // The profile keeps its texts in the code page: a typed text with a character it lacks is
  // refused with a message naming it, and the field shows `stored` again (false).
  bool TypedTextStorable(QWidget* field, const QString& stored);

  // TCompletenessHost.
  void FillPagesForEvaluation() override;
  void RestoreAfterEvaluation() override;
  TModalResult ShowWarning(const std::string& section, const TStringList& lines) override;
  std::string ShippingSnapshot() override;
  void OpenIncompletePage(int page, const std::string& firstMissing) override;
  void CloseOrderDialog() override;

  TProfilePrompts& prompts_;
  TPrompts& messages_;
  TStammdatenEnvironment env_;
  TWidgetLogicForm logicForm_;
  std::vector<TTextField> fields_;
  // The labels with a field, in creation order (the tab widget reorders its pages' children).
  std::vector<QLabel*> labels_;
  QGroupBox* shownGroup_ = nullptr;
  bool blanking_ = false;
  // Saved around the completeness check's evaluation.
  int savedPage_ = 0;
  bool savedVisible_ = false;
  bool savedFilled_ = false;  // the open page showed the profile's data (not a locked page)
  bool savedUnlocked_ = false;
  // What RememberProfiles kept, until the form closes.
  struct TProfilesAtOpen {
    TStringList Profiles;
    int ActiveNumber = 0;
    int HighestNumber = 0;
    std::string ActivePrefix, ActiveName;
  };
  std::optional<TProfilesAtOpen> atOpen_;
  bool storedSinceOpen_ = false;
};
