#include "designer/Main/Program.h"

#include <QtCore/QDebug>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <exception>
#include <string>
#include <vector>

#include "designer/Main/MainTexts.h"
#include "designer/Main/SingleInstance.h"
#include "designer/Main/SplashForm.h"
#include "designer/Modulchild/Modulchild.h"
#include "designer/Modulmenutrans/Modulmenutrans.h"
#include "designer/Modulpreis/Modulpreis.h"
#include "platform/qt/Atoms.h"
#include "platform/qt/FitToContent.h"
#include "platform/qt/FormPlacement.h"
#include "platform/qt/Installation.h"
#include "platform/qt/ProgramStart.h"
#include "platform/qt/QuitSignals.h"
#include "platform/qt/Registry.h"
#include "platform/qt/SharedMapping.h"

TQuellixProgram::TTranslationModules::TTranslationModules() {
  // The menus' shortcut texts before any menu is built; the document window's and the
  // quotation's texts before the engine asks for them.
  DataModuleMenuTrans();
  DataModuleChild();
  DataModulePreis();
}

TQuellixProgram::TQuellixProgram(TPrompts& prompts, const TMainForm::TEnvironment& environment)
    : prompts_(prompts), mainForm_(prompts, documents_, environment) {
  mainForm_.SetDialogs({&editOptionsDlg_, &infoDlg_, &editMakroDlg_});
  priceForm_.PrintTarget = &printer_;
  priceForm_.PrinterMetrics = &printer_;
  priceForm_.ChoosePrinter = [this](const std::filesystem::path& pdf) {
    return platform::ShowPrinterDialog(&priceForm_, printer_, pdf);
  };
}

namespace {

constexpr int kSplashMilliseconds = 2000;

// A second start tells the user in the language of the settings.
void UseLanguageOfSettings() {
  try {
    const auto language = platform::RegistryStore(platform::RegistryRoot::CurrentUser)
                              .Load()
                              .ReadInteger(kRegistryKey, "Language");
    SetActiveTranslationLanguage(static_cast<int>(language.value_or(0)));
  } catch (const std::exception&) {
    // Unreadable settings: the texts stay German.
  }
}

}  // namespace

int RunQuellix(int argc, char** argv) {
  // The arguments as given, before Qt takes its own options out of argv.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Varnoth"));
  // Every window at least as wide as its caption, message boxes included.
  FitWindowsToCaptions();
  // Every window on a screen, however it was placed last time and at whatever scale.
  platform::KeepWindowsOnScreen();
  TQtPrompts prompts;

  // Shared blocks left by processes that died (forwarded paths among them) go first.
  platform::SharedMapping::RemoveAbandoned();
  const THandover handover = HandOverToRunningInstance(arguments);
  if (handover.HandedOver) {
    if (!handover.Refused.empty()) {
      UseLanguageOfSettings();
      prompts.MessageBox(RefusedArgumentsText(arguments, handover.Refused), MainTexts().GetText("MainForm"),
                         TMessageIcon::Warning, TMessageButtons::Ok);
    }
    return 0;
  }
  platform::AddGlobalAtom(kInstanceName);

  try {
    TSplashForm splash(prompts);
    prompts.SetSplash(&splash);
    splash.ShowNow();
    QElapsedTimer shown;
    shown.start();

    // Every setting and table, then the forms and dialogs that read them.
    TQuellixProgram program(prompts, {platform::InstallationFolder(), QCoreApplication::applicationDirPath().toStdString(),
                                      QCoreApplication::applicationFilePath().toStdString()});
    TMainForm& mainForm = program.MainForm();
    prompts.SetParent(&mainForm);
    const platform::CloseOnQuitSignals closeOnQuit(&mainForm);
    if (!mainForm.InstanceWindow().Register(kInstanceName)) qWarning() << "a second start will not find this one";

    mainForm.SetCommandLine(arguments);
    // The ordering tool starts the program minimised to fill panel data.
    if (platform::TakeStartMinimizedHint())
      mainForm.showMinimized();
    else
      mainForm.show();
    splash.raise();
    // The splash stays at least its time; messages posted meanwhile are served.
    if (const qint64 rest = kSplashMilliseconds - shown.elapsed(); rest > 0) {
      QEventLoop wait;
      QTimer::singleShot(static_cast<int>(rest), &wait, &QEventLoop::quit);
      wait.exec();
    }
    prompts.SetSplash(nullptr);
    splash.close();

    // A window closed during the wait (the session asked the program to end) ends it here.
    if (mainForm.isVisible()) application.exec();
    prompts.SetParent(nullptr);
  } catch (const std::exception& e) {
    prompts.SetParent(nullptr);
    prompts.MessageBox(MainTexts().GetText("StartFailed") + e.what(), MainTexts().GetText("MainForm"),
                       TMessageIcon::Error, TMessageButtons::Ok);
  }
  RemoveInstanceAtoms(kInstanceName);
  return 0;
}
