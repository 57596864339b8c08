// Quellix, the design program: one instance per user; a second start hands its command line
// to the running one and ends.
#include <QtCore/QDebug>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <exception>
#include <string>
#include <vector>

#include "designer/Child/ChildDialogs.h"
#include "designer/Dialogs/Elements/EditEvents.h"
#include "designer/Child/MDIChild.h"
#include "designer/Dialogs/Elements/ChildDialogServices.h"
#include "designer/Dialogs/Elements/EditBorderDlg.h"
#include "designer/Dialogs/Elements/EditDHoleDlg.h"
#include "designer/Dialogs/Elements/EditGravItemDlg.h"
#include "designer/Dialogs/Elements/EditGroupDlg.h"
#include "designer/Dialogs/Elements/EditHPGLFilesDlg.h"
#include "designer/Dialogs/Elements/EditHPGLGravurDlg.h"
#include "designer/Dialogs/Elements/EditHoleDlg.h"
#include "designer/Dialogs/Elements/EditKoordDlg.h"
#include "designer/Dialogs/Elements/EditLibElementDlg.h"
#include "designer/Dialogs/Elements/EditPlaneDlg.h"
#include "designer/Dialogs/Elements/EditRectHoleDlg.h"
#include "designer/Dialogs/Elements/EditTextGravurDlg.h"
#include "designer/Dialogs/Tools/AlignDlg.h"
#include "designer/Dialogs/Tools/BemerkForm.h"
#include "designer/Dialogs/Tools/EditMakroDlg.h"
#include "designer/Dialogs/Tools/SelectElementDlg.h"
#include "designer/Dialogs/Tools/EditOptionsDlg.h"
#include "designer/Dialogs/Tools/FormPreisCalc.h"
#include "designer/Dialogs/Tools/InfoDlg.h"
#include "designer/Dialogs/Tools/InsertSpezialDlg.h"
#include "designer/Print/PrintingDlg.h"
#include "designer/Dialogs/Tools/ProgressDlg.h"
#include "designer/Dialogs/Tools/ToolWindows.h"
#include "designer/Main/MainForm.h"
#include "designer/Main/MainTexts.h"
#include "designer/Main/ProgramServices.h"
#include "designer/Main/SingleInstance.h"
#include "designer/Main/SplashForm.h"
#include "designer/Modulchild/Modulchild.h"
#include "designer/Modulmenutrans/Modulmenutrans.h"
#include "designer/Modulpreis/Modulpreis.h"
#include "designer/Print/PanelOutput.h"
#include "designer/Prompts/Prompts.h"
#include "platform/qt/Atoms.h"
#include "platform/qt/FitToContent.h"
#include "platform/qt/Installation.h"
#include "platform/qt/PrintTarget.h"
#include "platform/qt/ProgramStart.h"
#include "platform/qt/QtLibrary.h"
#include "platform/qt/QuitSignals.h"
#include "platform/qt/Registry.h"
#include "platform/qt/SharedMapping.h"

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

int main(int argc, char** argv) {
  // The arguments as given, before Qt takes its own options out of argv.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Varnoth"));
  // Every window at least as wide as its caption, message boxes included.
  FitWindowsToCaptions();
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

    // The long-lived forms and modules, the menus' shortcut texts first.
    DataModuleMenuTrans();
    TMDIChildFactory documents;
    TMainForm mainForm(prompts, documents,
                       {platform::InstallationFolder(), QCoreApplication::applicationDirPath().toStdString(),
                        QCoreApplication::applicationFilePath().toStdString()});
    prompts.SetParent(&mainForm);
    const platform::CloseOnQuitSignals closeOnQuit(&mainForm);
    if (!mainForm.InstanceWindow().Register(kInstanceName)) qWarning() << "a second start will not find this one";
    TEditOptionsDlg editOptionsDlg(prompts, &mainForm);
    TProgressDlg progressDlg(&mainForm);
    platform::QtPrinter printer;
    TPrintingDlg printingDlg(prompts, printer, &mainForm);
    TAtPrintingDlg atPrintingDlg(&mainForm);
    TExportDialog exportDialog;
    platform::QtLibraryLoader exportLoader;
    TInstallOutputForms outputForms({&printingDlg, &atPrintingDlg, &printer, &exportDialog, &exportLoader});
    DataModuleChild();
    DataModulePreis();
    TInfoDlg infoDlg(prompts, &mainForm);
    TEditMakroDlg editMakroDlg(prompts, &mainForm);
    mainForm.SetDialogs({&editOptionsDlg, &infoDlg, &editMakroDlg});
    // What the document windows open: the coordinates dialog and the panel dialog's material
    // lookup for prices.
    TEditKoordDlg editKoordDlg(prompts, &mainForm);
    TCoordinatesOfDialog coordinates(editKoordDlg);
    const TInstallCoordinatesDialog installCoordinates(&coordinates);
    TPanelMaterialsOfFile panelMaterials(prompts);
    const TInstallPanelMaterials installPanelMaterials(&panelMaterials);
    // The element dialogs the document windows' edit events show.
    TEditBorderDlg editBorderDlg(prompts, &mainForm);
    TEditHoleDlg editHoleDlg(prompts, &mainForm);
    TEditRectHoleDlg editRectHoleDlg(prompts, &mainForm);
    TEditPlaneDlg editPlaneDlg(prompts, &mainForm);
    TEditDHoleDlg editDHoleDlg(prompts, &mainForm);
    TEditGravItemDlg editGravItemDlg(prompts, &mainForm);
    TEditLibElementDlg editLibElementDlg(prompts, &mainForm);
    TEditGroupDlg editGroupDlg(prompts, &mainForm);
    TEditTextGravurDlg editTextGravurDlg(prompts, &mainForm);
    TEditHPGLFilesDlg editHPGLFilesDlg(prompts, &mainForm);
    TEditHPGLGravurDlg editHPGLGravurDlg(prompts, editHPGLFilesDlg, &mainForm);
    TEditEvents editEvents(prompts, {.Border = &editBorderDlg,
                                     .Hole = &editHoleDlg,
                                     .RectHole = &editRectHoleDlg,
                                     .Plane = &editPlaneDlg,
                                     .TextGravur = &editTextGravurDlg,
                                     .HPGLGravur = &editHPGLGravurDlg,
                                     .HpglFiles = &editHPGLFilesDlg,
                                     .DHole = &editDHoleDlg,
                                     .GravItem = &editGravItemDlg,
                                     .LibElement = &editLibElementDlg,
                                     .Group = &editGroupDlg});
    const TInstallElementEditEvents installEditEvents(&editEvents);
    TAlignDlg alignDlg(prompts, &mainForm);
    const TInstallAlignDialog installAlign(&alignDlg);
    TSelectElementDlg selectElementDlg(prompts, &mainForm);
    const TInstallElementChoiceDialog installChoice(&selectElementDlg);
    TProgramServices services(prompts, progressDlg, mainForm);
    // The tool windows the document windows reach; the price window prints on the printer.
    TFormPreisCalc priceForm(prompts, &mainForm);
    priceForm.PrintTarget = &printer;
    priceForm.PrinterMetrics = &printer;
    priceForm.ChoosePrinter = [&] { return platform::ShowPrinterDialog(&priceForm, printer); };
    TPriceWindowOfForm priceWindow(priceForm, prompts);
    TBemerkForm notesForm(&mainForm);
    TNotesWindowOfForm notesWindow(notesForm);
    TMacroMakerOfDialog macroMaker(editMakroDlg, prompts);
    TInsertSpezialDlg insertSpezialDlg(prompts, &mainForm);
    TSystemHolesOfDialog systemHoles(insertSpezialDlg, prompts);
    const TInstallPriceWindow installPrice(&priceWindow);
    const TInstallNotesWindow installNotes(&notesWindow);
    const TInstallMacroMaker installMacros(&macroMaker);
    const TInstallSystemHolesDialog installSystemHoles(&systemHoles);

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
