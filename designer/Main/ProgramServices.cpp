/*
 * Connects the panel engine to the design program for as long as one TProgramServices object
 * lives: the constructor builds the message and language objects, then installs them together with
 * the progress display and the document services.
 */
#include "designer/Main/ProgramServices.h"

#include <QtCore/QCoreApplication>

#include "designer/Main/MainForm.h"
#include "designer/Prompts/Prompts.h"
#include "panel/Hpglfile/HpglFiles.h"
#include "panel/Preis/PreisFraes.h"
#include "platform/core/codepage.h"

namespace {

TDocumentServices DocumentServicesOf(const TMainForm& mainForm) {
  TDocumentServices services;
  // Holds the main window by reference, so the window must outlive these services. Kinds above 1
  // get a null table.
  services.CutterTable = [&mainForm](uint8_t kind) {
    return kind == 0 ? mainForm.MillingCutters() : kind == 1 ? mainForm.LaserCutters() : nullptr;
  };
  services.MakePriceCalculation = MakePriceCalculation;
  services.MakeHpglStore = [] { return std::make_unique<THPGLFiles>(); };
  return services;
}

}  // namespace

void TProgramServices::TMessageBoxes::ShowMessage(const std::string& text) {
  prompts_.MessageBox(platform::Utf8From1252(text), QCoreApplication::applicationName().toStdString(),
                      TMessageIcon::None, TMessageButtons::Ok);
}

// The installers take the addresses of messages_ and language_, so those two stay declared before
// them.
TProgramServices::TProgramServices(TPrompts& prompts, TProgressDisplay& progress, const TMainForm& mainForm)
    : messages_(prompts),
      installMessages_(&messages_),
      installLanguage_(&language_),
      installProgress_(&progress),
      installDocuments_(DocumentServicesOf(mainForm)) {}
