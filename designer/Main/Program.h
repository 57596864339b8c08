#pragma once
// The design program as it runs: the translation modules, the main window, the engine's
// services and every long-lived dialog and tool window, made in the order of their needs and
// installed where the document windows find them. main() makes one for the run; tests make
// one to start the program as the user gets it.
//
// Order of construction (members below, in declaration order):
//   1. the translation modules, the menus' shortcut texts first (every menu needs them);
//   2. the main window, whose constructor loads every setting and table (user and machine
//      values, folders, fonts, the milling and laser cutter tables, engraving colours, the
//      element libraries, the language);
//   3. the progress dialog and the engine's services (message boxes, language, progress, the
//      cutter tables of the main window, the price calculation);
//   4. every dialog and tool window: several decide in their constructors from what 2 and 3
//      installed (the panel dialog offers laser cutting only when the laser cutter table is
//      there; number fields take the language's separators), so none may come earlier.
#include "designer/Child/ChildDialogs.h"
#include "designer/Child/MDIChild.h"
#include "designer/Dialogs/Elements/ChildDialogServices.h"
#include "designer/Dialogs/Elements/EditBorderDlg.h"
#include "designer/Dialogs/Elements/EditDHoleDlg.h"
#include "designer/Dialogs/Elements/EditEvents.h"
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
#include "designer/Dialogs/Tools/EditOptionsDlg.h"
#include "designer/Dialogs/Tools/FormPreisCalc.h"
#include "designer/Dialogs/Tools/InfoDlg.h"
#include "designer/Dialogs/Tools/InsertSpezialDlg.h"
#include "designer/Dialogs/Tools/ProgressDlg.h"
#include "designer/Dialogs/Tools/SelectElementDlg.h"
#include "designer/Dialogs/Tools/ToolWindows.h"
#include "designer/Main/MainForm.h"
#include "designer/Main/ProgramServices.h"
#include "designer/Print/PanelOutput.h"
#include "designer/Print/PrintingDlg.h"
#include "designer/Prompts/Prompts.h"
#include "platform/qt/PrintTarget.h"
#include "platform/qt/QtLibrary.h"

class TQuellixProgram {
 public:
  // `prompts` shows every box and modal dialog of the run; it must outlive the program.
  TQuellixProgram(TPrompts& prompts, const TMainForm::TEnvironment& environment);
  TQuellixProgram(const TQuellixProgram&) = delete;
  TQuellixProgram& operator=(const TQuellixProgram&) = delete;

  TMainForm& MainForm() { return mainForm_; }
  TEditBorderDlg& PanelDialog() { return editBorderDlg_; }
  TFormPreisCalc& PriceForm() { return priceForm_; }

 private:
  // Made by their first use; they live for the process.
  struct TTranslationModules {
    TTranslationModules();
  };

  TPrompts& prompts_;
  TTranslationModules modules_;
  TMDIChildFactory documents_;
  TMainForm mainForm_;
  TProgressDlg progressDlg_{&mainForm_};
  TProgramServices services_{prompts_, progressDlg_, mainForm_};

  // Output: printing, export and their progress.
  platform::QtPrinter printer_;
  TPrintingDlg printingDlg_{prompts_, printer_, &mainForm_};
  TAtPrintingDlg atPrintingDlg_{&mainForm_};
  TExportDialog exportDialog_;
  platform::QtLibraryLoader exportLoader_;
  TInstallOutputForms installOutputForms_{
      TOutputForms{&printingDlg_, &atPrintingDlg_, &printer_, &exportDialog_, &exportLoader_}};

  // The main window's own dialogs.
  TEditOptionsDlg editOptionsDlg_{prompts_, &mainForm_};
  TInfoDlg infoDlg_{prompts_, &mainForm_};
  TEditMakroDlg editMakroDlg_{prompts_, &mainForm_};

  // What the document windows open: the coordinates dialog and the panel dialog's material
  // lookup for prices.
  TEditKoordDlg editKoordDlg_{prompts_, &mainForm_};
  TCoordinatesOfDialog coordinates_{editKoordDlg_};
  TInstallCoordinatesDialog installCoordinates_{&coordinates_};
  TPanelMaterialsOfFile panelMaterials_{prompts_};
  TInstallPanelMaterials installPanelMaterials_{&panelMaterials_};

  // The element dialogs the document windows' edit events show.
  TEditBorderDlg editBorderDlg_{prompts_, &mainForm_};
  TEditHoleDlg editHoleDlg_{prompts_, &mainForm_};
  TEditRectHoleDlg editRectHoleDlg_{prompts_, &mainForm_};
  TEditPlaneDlg editPlaneDlg_{prompts_, &mainForm_};
  TEditDHoleDlg editDHoleDlg_{prompts_, &mainForm_};
  TEditGravItemDlg editGravItemDlg_{prompts_, &mainForm_};
  TEditLibElementDlg editLibElementDlg_{prompts_, &mainForm_};
  TEditGroupDlg editGroupDlg_{prompts_, &mainForm_};
  TEditTextGravurDlg editTextGravurDlg_{prompts_, &mainForm_};
  TEditHPGLFilesDlg editHPGLFilesDlg_{prompts_, &mainForm_};
  TEditHPGLGravurDlg editHPGLGravurDlg_{prompts_, editHPGLFilesDlg_, &mainForm_};
  TEditEvents editEvents_{prompts_, {.Border = &editBorderDlg_,
                                     .Hole = &editHoleDlg_,
                                     .RectHole = &editRectHoleDlg_,
                                     .Plane = &editPlaneDlg_,
                                     .TextGravur = &editTextGravurDlg_,
                                     .HPGLGravur = &editHPGLGravurDlg_,
                                     .HpglFiles = &editHPGLFilesDlg_,
                                     .DHole = &editDHoleDlg_,
                                     .GravItem = &editGravItemDlg_,
                                     .LibElement = &editLibElementDlg_,
                                     .Group = &editGroupDlg_}};
  TInstallElementEditEvents installEditEvents_{&editEvents_};
  TAlignDlg alignDlg_{prompts_, &mainForm_};
  TInstallAlignDialog installAlign_{&alignDlg_};
  TSelectElementDlg selectElementDlg_{prompts_, &mainForm_};
  TInstallElementChoiceDialog installChoice_{&selectElementDlg_};

  // The tool windows the document windows reach; the price window prints on the printer.
  TFormPreisCalc priceForm_{prompts_, &mainForm_};
  TPriceWindowOfForm priceWindow_{priceForm_, prompts_};
  TBemerkForm notesForm_{&mainForm_};
  TNotesWindowOfForm notesWindow_{notesForm_};
  TMacroMakerOfDialog macroMaker_{editMakroDlg_, prompts_};
  TInsertSpezialDlg insertSpezialDlg_{prompts_, &mainForm_};
  TSystemHolesOfDialog systemHoles_{insertSpezialDlg_, prompts_};
  TInstallPriceWindow installPrice_{&priceWindow_};
  TInstallNotesWindow installNotes_{&notesWindow_};
  TInstallMacroMaker installMacros_{&macroMaker_};
  TInstallSystemHolesDialog installSystemHoles_{&systemHoles_};
};

// The program's run: a second start hands its command line to the running instance and
// ends; otherwise the splash, the program above, its main window shown with the command line,
// the message loop until the main window closes. Returns the process's exit code.
int RunQuellix(int argc, char** argv);
