#pragma once
// The panel engine's services of the design program, installed in one place for the run:
// message boxes through the prompts, the user's language (the document window's texts and
// the number format), the progress dialog, the global cutter tables of the main window, the
// price calculation and the HPGL store of every document. The tables of engraving colours and
// fonts and the element libraries are installed by the main window, which keeps them.
#include "designer/Modulchild/Modulchild.h"
#include "panel/files/PanelServices.h"

class TMainForm;
class TPrompts;

class TProgramServices {
 public:
  TProgramServices(TPrompts& prompts, TProgressDisplay& progress, const TMainForm& mainForm);
  TProgramServices(const TProgramServices&) = delete;
  TProgramServices& operator=(const TProgramServices&) = delete;

 private:
  // ShowMessage: a message box with the program's title and an OK button.
  class TMessageBoxes : public TUserMessages {
   public:
    explicit TMessageBoxes(TPrompts& prompts) : prompts_(prompts) {}
    void ShowMessage(const std::string& text) override;

   private:
    TPrompts& prompts_;
  };

  TMessageBoxes messages_;
  TEngineLanguage language_;
  TInstallUserMessages installMessages_;
  TInstallUserLanguage installLanguage_;
  TInstallProgressDisplay installProgress_;
  TInstallDocumentServices installDocuments_;
};
