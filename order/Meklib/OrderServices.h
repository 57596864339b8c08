#pragma once
// The order engine's ways to the program that runs it, in one place.
//
// The engine reaches the user (error messages, a question) and the running program (the tax
// rate now in force, the order text, the desktop's text colours) only through what is
// below, and reads the settings and the goods catalogue that the main window sets up at
// start. The program installs
// each with the scoped installer named beside it; tests install fakes the same way. An
// installer puts back what it replaced when it ends, so installers nest
// (platform/core/scoped.h). Nothing installed is owned by the engine. Where nothing is
// installed the engine carries on as each interface states.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/numformat.h"
#include "platform/core/scoped.h"

class TItem;

// The goods catalogue (OtherItems.h).
using TItems = std::vector<std::unique_ptr<TItem>>;

// ---- Settings of the ordering tool -----------------------------------------------------

// One copy for the program. The main window fills them at start-up; until then the folders
// are empty and the engine reads no configuration file.
struct TOrderSettings {
  std::filesystem::path ConfPath;        // configuration folder: Material.ini, profiles, ...
  std::filesystem::path AuftragPath;     // offered when an order file is saved for e-mail
  std::filesystem::path ProjectPath;     // folder of new projects
  std::filesystem::path DocumentFolder;  // offered by the file dialogs
  int LanguageIndex = 0;                 // data texts: 0 German, 1 English, 2 French
  int32_t DefaultProductionId = 0;       // production option a new order starts with
  // Separators of shown numbers in the current language.
  platform::Separators ShownSeparators = platform::kGermanSeparators;
  // Language of the forms and of the engine's messages: 0 German, 1 English.
  int ShownLanguage = 0;
};

TOrderSettings& OrderSettings();

// A message of the engine in the forms' language (ShownLanguage): `english` for 1, `german`
// otherwise. Both texts Windows-1252.
std::string ShownText(std::string_view german, std::string_view english);

// ---- The program -----------------------------------------------------------------------

// How LogError (Meklib.h) shows a message: the program's message box with an OK button. Not
// installed: messages go to the standard error stream.
class TErrorDisplay {
 public:
  virtual ~TErrorDisplay() = default;
  // `text` in the system's encoding (UTF-8), so that a file name in it is shown whole.
  virtual void ShowError(const std::string& text) = 0;
};

// The running program's side of an order. Not installed: the tax rate is 0, the order text
// empty and every question answered with no.
class TOrderHost {
 public:
  virtual ~TOrderHost() = default;
  // The tax rate now in force, 1/1000 percent (16000 = 16 %).
  virtual int32_t CurrentTaxRate() const = 0;
  // The customer block that an order file carries (Windows-1252, lines separated by LF).
  virtual std::string OrderText() const = 0;
  // A project file exists at `path` but could not be read; saving would replace it. True
  // when the user agrees to replace it.
  virtual bool ConfirmOverwriteUnreadProject(const std::filesystem::path& path) = 0;
  // The project file at `path` changed on disk since the order read or last wrote it (another
  // instance, a copy, a sync tool); saving would replace that change. True when the user
  // agrees to replace it.
  virtual bool ConfirmReplaceChangedProject(const std::filesystem::path& path) = 0;
  // The order cannot be written to `file`: its code page lacks characters of the paths of
  // these panel documents (native names, UTF-8). Tells the user; nothing is written.
  virtual void ReportNamesNotStorable(const std::filesystem::path& file,
                                      const std::vector<std::string>& names) = 0;
};

// The desktop's text colours that the markup tags clInfo and clWindow select (Windows RGB).
// Not installed: the standard Windows colours.
struct TSystemTextColors {
  int32_t InfoText = 0x000000;
  int32_t WindowText = 0x000000;
};

// ---- What is installed -----------------------------------------------------------------

// What is installed now (TOrderServices::Current()); only the installers below change it.
class TOrderServices : public platform::ServiceSet<TOrderServices> {
 public:
  TErrorDisplay* Errors = nullptr;
  TOrderHost* Host = nullptr;
  // The catalogue the main window loaded at start-up, published for the whole program so
  // that goods lines read from files find their articles. Not installed: no article is
  // found.
  const TItems* Catalogue = nullptr;
  TSystemTextColors TextColors;
};

using TInstallErrorDisplay = platform::ScopedInstall<TOrderServices, &TOrderServices::Errors>;
using TInstallOrderHost = platform::ScopedInstall<TOrderServices, &TOrderServices::Host>;
using TInstallCatalogue = platform::ScopedInstall<TOrderServices, &TOrderServices::Catalogue>;
using TInstallSystemTextColors =
    platform::ScopedInstall<TOrderServices, &TOrderServices::TextColors>;

// Shortcuts of the engine: what is installed now.
inline TOrderHost* OrderHost() { return TOrderServices::Current().Host; }
inline const TItems* Catalogue() { return TOrderServices::Current().Catalogue; }
inline const TSystemTextColors& SystemTextColors() { return TOrderServices::Current().TextColors; }
