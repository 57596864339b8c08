#pragma once
// Texts by key of the document window: element type names, undo and repeat names, status texts,
// file, save, export and colour messages. German and English, UTF-8.
#include "designer/Sprachen/Sprachen.h"
#include "panel/files/PanelServices.h"

class TDataModuleChild : public TTranslation {
 public:
  TDataModuleChild();
};

// The one instance, alive for the whole run.
TDataModuleChild& DataModuleChild();

// The user's language as the panel engine asks for it: the texts of this module and of the
// quotation's module (Modulpreis) and the number format of the active language. The program
// installs one for its run (TInstallUserLanguage).
class TEngineLanguage : public TUserLanguage {
 public:
  // The module's text of `key` in the active language; `germanText` where the module has
  // none (an unknown key, or a language without texts).
  std::string ChildText(std::string_view key, std::string_view germanText) override;
  // The same from the quotation's module.
  std::string QuoteText(std::string_view key, std::string_view germanText) override;
  platform::Separators NumberSeparators() override;
};
