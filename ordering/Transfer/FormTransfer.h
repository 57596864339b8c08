#pragma once
// The upload form: sends one finished order file to the maker's order service and tells the
// user, and its caller, how it went. The caller fills the order file, the two addresses, the
// description and the maximum size, shows the form modally and reads Result(): the
// reference number the service gave, or "Error".
//
// One run: a check GET of the check address (with host-not-found retried once through the
// system proxy); at least 2000 ms after the start the body is built and POSTed to the upload
// address; the outcome shows no earlier than 3000 ms after the start. Window messages run all
// the while, so Cancel works; Cancel before the POST keeps the order from being sent, Cancel
// during a request ends it. Outcomes: success (a positive decimal number), an error page
// (any other reply), aborted, the proxy question (host not found, once per showing), and the
// transmission error. Every failure leaves the order file alone and keeps Retry and Save open.
#include <QtWidgets/QDialog>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "ordering/Prompts/Prompts.h"
#include "ordering/Transfer/HttpClient.h"

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class TEditSettingsDlg;
class TModalDialogs;
class TProfileStore;
class TProxyPasswdDlg;
class TTransferClock;
class TVuvorovSettings;

// The result of a run that sent nothing.
inline constexpr const char* kTransferError = "Error";

// What the form works with; all outlive it.
struct TTransferServices {
  TPrompts& Prompts;
  TModalDialogs& Dialogs;
  THttpClient& Http;
  TTransferClock& Clock;
  TVuvorovSettings& Settings;
  TEditSettingsDlg& SettingsDialog;
  TProxyPasswdDlg& LogonDialog;
};

class TFormTransfer : public QDialog {
 public:
  explicit TFormTransfer(const TTransferServices& services, QWidget* parent = nullptr);
  ~TFormTransfer() override;

  // Set by the caller before the form is shown. Texts are Windows-1252 and go out as they are.
  std::filesystem::path OrderFilePath;
  std::string DescriptionValue;  // the field "Description"
  std::string MaxSizeValue;      // the field "MAX_FILE_SIZE"
  std::string UploadAddress;     // the POST's target
  std::string CheckAddress;      // the check's target
  TFileDialogRequest SaveDialogAuftrag;  // Save: the order-file dialog as the caller prepared it
  // The profile service; its active profile's "Email" goes with the order. Null: none.
  void SetProfiles(const TProfileStore* profiles) { profiles_ = profiles; }

  // The outcome of the last completed run: the reference number or "Error"; empty before
  // the first run.
  const std::string& Result() const { return result_; }
  // The reason of the last check's failure (UTF-8) and its socket error code (-1: none).
  const std::string& ErrorText() const { return errorText_; }
  int ErrorCode() const { return errorCode_; }
  bool Running() const { return running_; }

  // Handlers.
  void FormShow();
  void FormActivate();
  void ButtonWdhClick();
  void ButtonAbbruchClick();
  void ButtonSpeichernClick();
  void IdHTTP1Work(TWorkMode mode, int64_t count);
  // The proxy asks for a logon: the logon dialog; true with its user name and password on OK.
  bool IdHTTP1Authorization(std::string& user, std::string& password);

  // One run.
  void Button1Click();
  bool CheckConnection();
  void ApplyProxySettings();
  // The reply as plain text for the message, the upload script's name left out.
  std::string ErrorPageText(std::string_view reply) const;

  // "Size in KB" as the form shows it: at least 1, "#,##0" with the shown separators.
  static std::string FileSizeText(uint64_t bytes);

  THttpClient& IdHTTP1;
  QProgressBar* PBar1;
  QPushButton* ButtonSchliessen;
  QLabel* Label1;
  QLabel* LabelFileSize;
  QPushButton* ButtonWdh;
  QPushButton* ButtonSpeichern;
  QPushButton* ButtonAbbruch;
  QLabel* Label2;
  QFrame* Bevel1;
  QLabel* StatusText;
  QLabel* LabelProzent;

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  std::string PostOrder();
  void ShowOutcome(bool failed, std::string reason, const std::string& reply);
  void EndFailedRun();
  void SetStatus(const std::string& utf8);
  // The bar at `position` (held in its range) and the percentage beside it, from the bar.
  void ShowProgress(int64_t position);
  void Guarded(void (TFormTransfer::*handler)());

  TPrompts& prompts_;
  TModalDialogs& dialogs_;
  TTransferClock& clock_;
  TVuvorovSettings& settings_;
  TEditSettingsDlg& settingsDialog_;
  TProxyPasswdDlg& logonDialog_;
  const TProfileStore* profiles_ = nullptr;

  bool abort_ = false;
  bool armed_ = false;
  bool proxyAsked_ = false;
  bool running_ = false;
  std::string errorText_;
  int errorCode_ = -1;
  std::string result_;
  int progressShift_ = 0;  // bodies beyond the progress bar's range count in larger units
};
