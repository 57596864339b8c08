#include "ordering/Main/Program.h"

#include <QtCore/QDebug>
#include <QtWidgets/QApplication>

#include <exception>
#include <string>
#include <vector>

#include "ordering/Bekannt/BekanntInfo.h"
#include "ordering/Bekannt/HardwareQuery.h"
#include "ordering/Dialogs/AddItemDlg.h"
#include "ordering/History/FormHistory.h"
#include "ordering/Main/FormEnvironments.h"
#include "ordering/Main/SingleInstance.h"
#include "ordering/Print/QuotationPrinter.h"
#include "ordering/Profile/ProfilePrompts.h"
#include "ordering/Profile/ProfileStore.h"
#include "ordering/Profile/Stammdaten.h"
#include "ordering/Prompts/ModalDialogs.h"
#include "ordering/Prompts/Prompts.h"
#include "ordering/Settings/EditSettingsDlg.h"
#include "ordering/Settings/ProxyPasswdDlg.h"
#include "ordering/Settings/VuvorovSettings.h"
#include "ordering/Transfer/FormTransfer.h"
#include "ordering/Transfer/HttpClient.h"
#include "ordering/Transfer/OrderSending.h"
#include "ordering/Transfer/TransferClock.h"
#include "ordering/Vuvorovdialog/FormVuvoroven.h"
#include "ordering/Vuvorovdialog/OrderForms.h"
#include "platform/core/codepage.h"
#include "platform/qt/Atoms.h"
#include "platform/qt/FitToContent.h"
#include "platform/qt/FormPlacement.h"
#include "platform/qt/Installation.h"
#include "platform/qt/ProgramStart.h"
#include "platform/qt/QuitSignals.h"
#include "platform/qt/SharedMapping.h"

TVuvorovProgram::TVuvorovProgram(const TVuvorovOutside& outside, const TMainForm::TEnvironment& environment)
    : mainForm_(std::make_unique<TMainForm>(outside.Prompts, environment)) {
  TMainForm& mainForm = *mainForm_;
  // The profile store, the profile service of the whole tool.
  profiles_ = std::make_unique<TProfileStore>();
  profiles_->LoadAtStart(mainForm.Settings().ConfPath);
  mainForm.SetProfileStore(profiles_.get());
  profiles_->SelectActiveProfile();

  // The profile form, made right after the main window; "Profile bearbeiten" shows it and the
  // main window refills its own profile box afterwards.
  stammdaten_ = std::make_unique<TStammdaten>(*profiles_, outside.ProfilePrompts, outside.Prompts,
                                               ProfileFormEnvironment(mainForm), &mainForm);
  mainForm.SetProfileForm(stammdaten_.get());

  // The proxy settings (a damaged registry was reported by the main window already), the
  // upload with its two proxy dialogs, and the order history.
  proxySettings_ = std::make_unique<TVuvorovSettings>();
  proxySettings_->Load();
  editSettingsDlg_ = std::make_unique<TEditSettingsDlg>(*proxySettings_, outside.Prompts, &mainForm);
  proxyPasswdDlg_ = std::make_unique<TProxyPasswdDlg>();
  formTransfer_ = std::make_unique<TFormTransfer>(
      TTransferServices{outside.Prompts, outside.Dialogs, outside.Http, SystemTransferClock(), *proxySettings_,
                        *editSettingsDlg_, *proxyPasswdDlg_},
      &mainForm);
  formTransfer_->SetProfiles(profiles_.get());
  formHistory_ = std::make_unique<TFormHistory>(mainForm.Settings().ConfPath, mainForm.Settings().ProjectPath,
                                                outside.Prompts, &mainForm);
  sendingForms_ = std::make_unique<TSendingForms>(
      TSendingForms{outside.Dialogs, outside.Prompts, *formTransfer_, *editSettingsDlg_, *formHistory_});
  mainForm.SetSendingForms(sendingForms_.get());

  // The goods dialog on the main window's catalogue, and the quotation's printer.
  addItemDlg_ = std::make_unique<TAddItemDlg>(mainForm.Catalogue, outside.Dialogs, &mainForm);
  mainForm.SetGoodsDialog(addItemDlg_.get());
  quotationPrinter_ = std::make_unique<TQtQuotationPrinter>(outside.Prompts, &mainForm);
  mainForm.SetQuotationPrinter(quotationPrinter_.get());

  // The order command's questionnaire and order dialog.
  questionnaire_ = std::make_unique<TFormBekanntInfo>(*profiles_, outside.ProfilePrompts, *stammdaten_->BigWarn,
                                                      outside.Hardware, &mainForm);
  orderDialog_ = std::make_unique<TFormVuvoroven>(*stammdaten_, outside.ProfilePrompts, *questionnaire_,
                                                  OrderDialogEnvironment(mainForm.Settings()), &mainForm);
  orderForms_ = std::make_unique<TOrderForms>(
      TOrderForms{*stammdaten_, outside.ProfilePrompts, *questionnaire_, *orderDialog_});
  mainForm.SetOrderForms(orderForms_.get());
}

TVuvorovProgram::~TVuvorovProgram() {
  // The main window lets go of the forms before they go.
  mainForm_->SetOrderForms(nullptr);
  mainForm_->SetQuotationPrinter(nullptr);
  mainForm_->SetGoodsDialog(nullptr);
  mainForm_->SetSendingForms(nullptr);
  mainForm_->SetProfileForm(nullptr);
  mainForm_->SetProfileStore(nullptr);
  orderForms_.reset();
  orderDialog_.reset();
  questionnaire_.reset();
  quotationPrinter_.reset();
  addItemDlg_.reset();
  sendingForms_.reset();
  formHistory_.reset();
  formTransfer_.reset();
  proxyPasswdDlg_.reset();
  editSettingsDlg_.reset();
  proxySettings_.reset();
  stammdaten_.reset();
  profiles_.reset();
  mainForm_.reset();
}

int RunVuvorov(int argc, char** argv) {
  // The arguments as given, before Qt takes its own options out of argv.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  QApplication application(argc, argv);
  // Every window at least as wide as its caption, message boxes included.
  FitWindowsToCaptions();
  // Every window on a screen, however it was placed last time and at whatever scale.
  platform::KeepWindowsOnScreen();

  // Shared blocks left by processes that died (forwarded paths among them) go first.
  platform::SharedMapping::RemoveAbandoned();
  if (HandOverToRunningInstance(arguments)) return 0;
  platform::AddGlobalAtom(kInstanceName);

  TQtPrompts prompts;
  TPromptErrorDisplay errorDisplay(prompts);
  const TInstallErrorDisplay installedErrorDisplay(&errorDisplay);
  try {
    QApplication::setApplicationName(QStringLiteral("Rudedadevuza Zedavoziv"));
    TQtProfilePrompts profilePrompts;
    TQtModalDialogs dialogs;
    TCurlHttpClient http;
    const LinuxHardwareSource hardware;
    TVuvorovProgram program({prompts, profilePrompts, dialogs, http, hardware},
                            {platform::InstallationFolder(), platform::ProgramBeside("Quellix")});
    TMainForm& mainForm = program.MainForm();
    prompts.SetParent(&mainForm);
    profilePrompts.SetParent(&mainForm);
    // The session's request to end asks about an unsaved order like the close box.
    const platform::CloseOnQuitSignals closeOnQuit(&mainForm);
    if (!mainForm.InstanceWindow().Register(kInstanceName))
      qWarning() << "a second start will not find this one";

    mainForm.SetCommandLine(arguments);
    mainForm.show();
    application.exec();
    prompts.SetParent(nullptr);
  } catch (const std::exception& e) {
    prompts.SetParent(nullptr);
    prompts.MessageBox(platform::Utf8From1252(e.what()), "Rudedadevuza Zedavoziv", TMessageIcon::Error,
                       TMessageButtons::Ok);
  }
  RemoveInstanceAtoms(kInstanceName);
  return 0;
}
