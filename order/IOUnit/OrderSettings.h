#pragma once
// Settings of the order engine, one copy for the program. The main window fills them at
// start-up; until then the folders are empty and the engine reads no configuration file.
// What the engine needs from the running program while it works (the current tax rate,
// the order text, a question to the user) it asks through TOrderHost.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/core/numformat.h"

struct TOrderSettings {
  std::filesystem::path ConfPath;        // configuration folder: Material.ini, profiles, ...
  std::filesystem::path AuftragPath;     // offered when an order file is saved for e-mail
  std::filesystem::path ProjectPath;     // folder of new projects
  std::filesystem::path DocumentFolder;  // offered by the file dialogs
  int LanguageIndex = 0;                 // data texts: 0 German, 1 English, 2 French
  int32_t DefaultProductionId = 0;       // production option a new order starts with
  // Separators of shown numbers in the current language.
  platform::Separators ShownSeparators = platform::kGermanSeparators;
};

TOrderSettings& OrderSettings();

// The program's side of the order engine; the main window installs one, tests install a
// fake. Without one the tax rate is 0, the order text empty and every question answered
// with no.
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
};

void SetOrderHost(TOrderHost* host);
TOrderHost* OrderHost();
