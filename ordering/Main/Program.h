#pragma once
// The ordering tool as it runs: the main window, the profile store and the profile form, the
// upload with its proxy dialogs, the history, the goods dialog, the quotation's printer, the
// questionnaire and the order dialog, made in the order of the program's start and wired into
// the main window. main() makes one for the run with the Qt dialogs; tests make one with
// scripted dialogs to use the program as the user gets it.
#include <memory>

#include "ordering/Main/MainForm.h"

class TAddItemDlg;
class TEditSettingsDlg;
class TFormBekanntInfo;
class TFormHistory;
class TFormTransfer;
class TFormVuvoroven;
class THardwareSource;
class THttpClient;
class TModalDialogs;
class TProfilePrompts;
class TProfileStore;
class TProxyPasswdDlg;
class TQtQuotationPrinter;
class TStammdaten;
class TVuvorovSettings;
struct TOrderForms;
struct TSendingForms;

// What the program shows and reaches outside itself; each must outlive the program.
struct TVuvorovOutside {
  TPrompts& Prompts;                // message boxes and file dialogs
  TProfilePrompts& ProfilePrompts;  // the profile form, questionnaire, order dialog, password prompt
  TModalDialogs& Dialogs;           // the upload, its proxy dialogs and the goods dialog
  THttpClient& Http;
  const THardwareSource& Hardware;
};

class TVuvorovProgram {
 public:
  // Order of construction: the main window (it loads the settings and tables and reports a
  // damaged store), the profile store loaded and its active profile chosen (shipping and tax
  // follow it from the start), the profile form, the proxy settings with the upload and the
  // history, the goods dialog, the quotation's printer, then the questionnaire and the order
  // dialog, which read the profile form.
  TVuvorovProgram(const TVuvorovOutside& outside, const TMainForm::TEnvironment& environment);
  ~TVuvorovProgram();
  TVuvorovProgram(const TVuvorovProgram&) = delete;
  TVuvorovProgram& operator=(const TVuvorovProgram&) = delete;

  TMainForm& MainForm() { return *mainForm_; }
  TProfileStore& Profiles() { return *profiles_; }
  TStammdaten& ProfileForm() { return *stammdaten_; }
  TFormVuvoroven& OrderDialog() { return *orderDialog_; }

 private:
  std::unique_ptr<TMainForm> mainForm_;
  std::unique_ptr<TProfileStore> profiles_;
  std::unique_ptr<TStammdaten> stammdaten_;
  std::unique_ptr<TVuvorovSettings> proxySettings_;
  std::unique_ptr<TEditSettingsDlg> editSettingsDlg_;
  std::unique_ptr<TProxyPasswdDlg> proxyPasswdDlg_;
  std::unique_ptr<TFormTransfer> formTransfer_;
  std::unique_ptr<TFormHistory> formHistory_;
  std::unique_ptr<TSendingForms> sendingForms_;
  std::unique_ptr<TAddItemDlg> addItemDlg_;
  std::unique_ptr<TQtQuotationPrinter> quotationPrinter_;
  std::unique_ptr<TFormBekanntInfo> questionnaire_;
  std::unique_ptr<TFormVuvoroven> orderDialog_;
  std::unique_ptr<TOrderForms> orderForms_;
};

// The program's run: a second start hands its command line to the running instance and
// ends; otherwise the program above, its main window shown with the command line, the message
// loop until the main window closes. Returns the process's exit code.
int RunVuvorov(int argc, char** argv);
