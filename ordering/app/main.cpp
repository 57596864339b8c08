// Vuvorov, the ordering tool: one instance per user; a second start hands its command line
// to the running one and ends.
#include <QtCore/QDebug>
#include <QtWidgets/QApplication>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "ordering/Bekannt/BekanntInfo.h"
#include "ordering/Bekannt/HardwareQuery.h"
#include "ordering/Main/FormEnvironments.h"
#include "ordering/Main/MainForm.h"
#include "ordering/Dialogs/AddItemDlg.h"
#include "ordering/History/FormHistory.h"
#include "ordering/Print/QuotationPrinter.h"
#include "ordering/Main/SingleInstance.h"
#include "ordering/Profile/ProfilePrompts.h"
#include "ordering/Profile/ProfileStore.h"
#include "ordering/Profile/Stammdaten.h"
#include "ordering/Prompts/ModalDialogs.h"
#include "ordering/Prompts/Prompts.h"
#include "ordering/Settings/EditSettingsDlg.h"
#include "ordering/Settings/ProxyPasswdDlg.h"
#include "ordering/Settings/VuvorovSettings.h"
#include "ordering/Transfer/FormTransfer.h"
#include "ordering/Transfer/OrderSending.h"
#include "ordering/Transfer/TransferClock.h"
#include "ordering/Vuvorovdialog/FormVuvoroven.h"
#include "ordering/Vuvorovdialog/OrderForms.h"
#include "platform/core/codepage.h"
#include "platform/qt/FitToContent.h"
#include "platform/qt/Installation.h"
#include "platform/qt/Atoms.h"
#include "platform/qt/ProgramStart.h"
#include "platform/qt/QuitSignals.h"
#include "platform/qt/SharedMapping.h"

int main(int argc, char** argv) {
  // The arguments as given, before Qt takes its own options out of argv.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  QApplication application(argc, argv);
  // Every window at least as wide as its caption, message boxes included.
  FitWindowsToCaptions();

  // Shared blocks left by processes that died (forwarded paths among them) go first.
  platform::SharedMapping::RemoveAbandoned();
  if (HandOverToRunningInstance(arguments)) return 0;
  platform::AddGlobalAtom(kInstanceName);

  TQtPrompts prompts;
  TPromptErrorDisplay errorDisplay(prompts);
  const TInstallErrorDisplay installedErrorDisplay(&errorDisplay);
  try {
    QApplication::setApplicationName(QStringLiteral("Rudedadevuza Zedavoziv"));
    TMainForm mainForm(prompts, {platform::InstallationFolder(), platform::ProgramBeside("Quellix")});
    prompts.SetParent(&mainForm);
    // The session's request to end asks about an unsaved order like the close box.
    const platform::CloseOnQuitSignals closeOnQuit(&mainForm);
    if (!mainForm.InstanceWindow().Register(kInstanceName))
      qWarning() << "a second start will not find this one";

    // The profile form's store, the profile service of the whole tool.
    TProfileStore profiles;
    profiles.LoadAtStart(mainForm.Settings().ConfPath);
    mainForm.SetProfileStore(&profiles);
    // Shipping and tax follow the active profile from the start.
    profiles.SelectActiveProfile();

    // The profile form, made once right after the main window; "Profile bearbeiten" shows it
    // and the main window refills its own profile box afterwards.
    TQtProfilePrompts profilePrompts(&mainForm);
    TStammdaten stammdaten(profiles, profilePrompts, prompts, ProfileFormEnvironment(mainForm), &mainForm);
    mainForm.SetProfileForm(&stammdaten);

    // The proxy settings (a damaged registry was reported by the main window already), the
    // upload with its two proxy dialogs, and the order history.
    TVuvorovSettings proxySettings;
    proxySettings.Load();
    TQtModalDialogs dialogs;
    TEditSettingsDlg editSettingsDlg(proxySettings, prompts, &mainForm);
    TProxyPasswdDlg proxyPasswdDlg;
    TQtHttpClient http;
    TFormTransfer formTransfer({prompts, dialogs, http, SystemTransferClock(), proxySettings,
                                editSettingsDlg, proxyPasswdDlg},
                               &mainForm);
    formTransfer.SetProfiles(&profiles);
    TFormHistory formHistory(mainForm.Settings().ConfPath, mainForm.Settings().ProjectPath, prompts,
                             &mainForm);
    TSendingForms sendingForms{dialogs, prompts, formTransfer, editSettingsDlg, formHistory};
    mainForm.SetSendingForms(&sendingForms);

    // The goods dialog on the main window's catalogue.
    TAddItemDlg addItemDlg(mainForm.Catalogue, dialogs, &mainForm);
    mainForm.SetGoodsDialog(&addItemDlg);
    // The quotation's printer.
    TQtQuotationPrinter quotationPrinter(prompts, &mainForm);
    mainForm.SetQuotationPrinter(&quotationPrinter);

    // The order command's questionnaire and order dialog.
    const LinuxHardwareSource hardware;
    TFormBekanntInfo questionnaire(profiles, profilePrompts, *stammdaten.BigWarn, hardware, &mainForm);
    TFormVuvoroven orderDialog(stammdaten, profilePrompts, questionnaire, OrderDialogEnvironment(mainForm.Settings()),
                               &mainForm);
    TOrderForms orderForms{stammdaten, profilePrompts, questionnaire, orderDialog};
    mainForm.SetOrderForms(&orderForms);

    mainForm.SetCommandLine(arguments);
    mainForm.show();
    application.exec();
    mainForm.SetOrderForms(nullptr);
    mainForm.SetQuotationPrinter(nullptr);
    mainForm.SetGoodsDialog(nullptr);
    mainForm.SetSendingForms(nullptr);
    mainForm.SetProfileForm(nullptr);
    mainForm.SetProfileStore(nullptr);
  } catch (const std::exception& e) {
    prompts.SetParent(nullptr);
    prompts.MessageBox(platform::Utf8From1252(e.what()), "Rudedadevuza Zedavoziv", TMessageIcon::Error,
                       TMessageButtons::Ok);
  }
  RemoveInstanceAtoms(kInstanceName);
  return 0;
}
