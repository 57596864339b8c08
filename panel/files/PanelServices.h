#pragma once
// The panel engine's ways to the program that runs it, in one place.
//
// The engine reaches the user (message boxes, the progress dialog with its Cancel button, the
// texts of the document window's translation module and the number format of the user's
// language), the program's tables and makers (cutter tables, price calculation, HPGL store)
// and the developer trace only through the interfaces below. The program installs its
// implementation of each with the scoped installer named beside it when it starts; tests
// install fakes the same way. An installer puts back what it replaced when it ends, so
// installers nest (platform/core/scoped.h). Nothing installed is owned by the engine. Where
// nothing is installed the engine carries on as each interface states, so it never depends
// on the user interface.
//
// The design program's settings (GlobalOptions and the further globals read at start) and
// the run's tables (engraving colours, fonts) live here as well: the program's settings code
// and main window fill them, the engine reads them.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "panel/files/HpglStore.h"
#include "platform/core/numformat.h"
#include "platform/core/scoped.h"
#include "platform/core/site.h"

class TCutters;
class TElement;
class TFontInfos;
class TGravurColors;
class TLibElementIO;

// ---- Settings of the design program --------------------------------------------------

// The one settings object. The settings code fills it from the registry before any document
// exists.
struct TGlobalOptions {
  std::filesystem::path ProgramPath;  // the installation folder; folders end in a separator
  std::filesystem::path DocPath;      // documents; the current directory at start
  std::filesystem::path MacroPath;    // macro files
  std::filesystem::path ConfPath;     // configuration INI files
  std::filesystem::path LibPath;      // element libraries
  std::filesystem::path FontPath;     // SHX fonts
  std::filesystem::path SpecialPath;  // system-hole sets
  int32_t UndoLevels = 0;             // undo depth of every document window
  int32_t Language = 0;               // user interface: 0 German, 1 English
  int32_t Pricekey = 0;
  int8_t Admin = 0;                   // access level (signed low byte of the stored value)
};

inline TGlobalOptions GlobalOptions;

inline std::filesystem::path OrderToolPath;  // the ordering tool beside the program, or empty
inline int32_t DataLanguage = 0;             // names from data files: 0 German, 1 English
inline int32_t CurrentLanguage = 0;          // language last given to SwitchLanguage

// Keeps every setting above as it is now and puts them all back when it ends, for code that
// changes some of them for a while (a test, for one case).
class TScopedSettings {
 private:
  platform::ScopedValue<TGlobalOptions> options_{GlobalOptions};
  platform::ScopedSite site_;
  platform::ScopedValue<std::filesystem::path> orderTool_{OrderToolPath};
  platform::ScopedValue<int32_t> dataLanguage_{DataLanguage};
  platform::ScopedValue<int32_t> currentLanguage_{CurrentLanguage};
};

// The run's tables; null while none is installed. The main window makes them after the
// cutter tables and installs each for as long as it keeps it.
inline TGravurColors* GravurColors = nullptr;  // engraving colours (GravurColors.h)
inline TFontInfos* FontInfos = nullptr;        // the installed SHX fonts (FontInfos.h); built
                                               // anew when the font folder changes
inline TLibElementIO* LibElementIO = nullptr;  // the element libraries of LibPath
                                               // (LibElementIO.h), read once for the run

using TInstallGravurColors = platform::ScopedGlobal<GravurColors>;
using TInstallFontInfos = platform::ScopedGlobal<FontInfos>;
using TInstallLibElementIO = platform::ScopedGlobal<LibElementIO>;

// ---- The user --------------------------------------------------------------------------

// Message boxes. Not installed: messages are dropped.
class TUserMessages {
 public:
  virtual ~TUserMessages() = default;
  // Shows `text` (Windows-1252, "\n" breaks lines) and returns when the user closed it.
  virtual void ShowMessage(const std::string& text) = 0;
};

// The user's language as the engine needs it. Not installed: texts are the built-in German
// ones and numbers are shown with German separators.
class TUserLanguage {
 public:
  virtual ~TUserLanguage() = default;
  // Text of `key` in the document window's translation module, in the current language
  // (Windows-1252); `germanText` is the module's German text of that key.
  virtual std::string ChildText(std::string_view key, std::string_view germanText) = 0;
  // Text of `key` in the quotation's translation module, in the current language
  // (Windows-1252); `germanText` is the module's German text of that key.
  virtual std::string QuoteText(std::string_view key, std::string_view germanText) = 0;
  // Separators of numbers shown to the user in the current language.
  virtual platform::Separators NumberSeparators() = 0;
};

// The progress dialog of long engine operations (Progress.h). Not installed: nothing is shown
// and nothing is ever cancelled.
class TProgressDisplay {
 public:
  virtual ~TProgressDisplay() = default;
  // Shows the dialog without modality with `caption` (UTF-8: a file name in it as the system
  // holds it); showing clears its cancel flag.
  virtual void Show(const std::string& caption) = 0;
  // Moves the bar (range 0..100) and writes `label` beside it.
  virtual void SetProgress(int32_t percent, const std::string& label) = 0;
  // Lets pending window messages run: the dialog repaints and a click on Cancel is seen.
  virtual void ProcessMessages() = 0;
  // Set by the Cancel button; stays set until the dialog is shown again.
  virtual bool Cancelled() = 0;
  virtual void Close() = 0;
};

// ---- The program's tables and makers ---------------------------------------------------

// One price calculation of a panel. It lives for one call of TPlatte::CalcPrice.
class TPriceCalculation {
 public:
  virtual ~TPriceCalculation() = default;
  // Prices one element (never a group: the document hands the group's children instead) and
  // writes its quotation line.
  virtual void PriceElement(TElement* element) = 0;
  // In-fill and multicolour lines, when engravings are laid out with colour.
  virtual void AddEngravingExtras() = 0;
  // Tool changes, back side, sum, discount table and footer.
  virtual void Finish(int value) = 0;
  // The quantity-discount transfer text.
  virtual std::string GetDiscountScale() = 0;
  // Sum of all priced lines, in currency units; read after Finish.
  virtual double GetTotal() = 0;
};

// What a price calculation is made from.
struct TPriceRequest {
  uint8_t MachiningKind = 0;        // 0 milling, 1 laser cutting
  const char* PriceFile = nullptr;  // "Preise.ini" or "PreiseL.ini", in the configuration folder
  TElement* Outline = nullptr;      // the panel outline (type etBorder)
  std::vector<std::string>* Lines = nullptr;  // quotation text to append to, or null
  bool CustomerMaterial = false;
  TCutters* Cutters = nullptr;      // the document's cutter table, not owned
};

// What every panel document calls on; one set for all documents. A member that is not set is
// treated as described at it.
struct TDocumentServices {
  // The global cutter table of a machining kind (0 milling, 1 laser), or null when that table
  // is absent. Not set: no table for any kind.
  std::function<TCutters*(uint8_t kind)> CutterTable{};
  // Makes the price calculation for a request. Not set: pricing a panel is an error.
  std::function<std::unique_ptr<TPriceCalculation>(const TPriceRequest&)>
      MakePriceCalculation{};
  // Makes the empty HPGL store of a new document. Not set: documents have no store and
  // cannot hold HPGL drawings.
  std::function<std::unique_ptr<THpglStore>()> MakeHpglStore{};
};

// ---- Developer trace -------------------------------------------------------------------

// Where DebugOutput (DebugOutput.h) writes. Not installed: the log (standard error).
class TDebugSink {
 public:
  virtual ~TDebugSink() = default;
  virtual void Write(std::string_view text) = 0;
};

// ---- What is installed -----------------------------------------------------------------

// The implementations installed now (TPanelServices::Current()); only the installers below
// change them.
class TPanelServices : public platform::ServiceSet<TPanelServices> {
 public:
  TUserMessages* Messages = nullptr;
  TUserLanguage* Language = nullptr;
  TProgressDisplay* Progress = nullptr;
  TDebugSink* Debug = nullptr;
  TDocumentServices Documents;
};

using TInstallUserMessages = platform::ScopedInstall<TPanelServices, &TPanelServices::Messages>;
using TInstallUserLanguage = platform::ScopedInstall<TPanelServices, &TPanelServices::Language>;
using TInstallProgressDisplay =
    platform::ScopedInstall<TPanelServices, &TPanelServices::Progress>;
using TInstallDebugSink = platform::ScopedInstall<TPanelServices, &TPanelServices::Debug>;
using TInstallDocumentServices =
    platform::ScopedInstall<TPanelServices, &TPanelServices::Documents>;

// ---- Shortcuts of the engine -----------------------------------------------------------
// They go to what is installed, or do what the interface states for nothing installed.

void ShowUserMessage(const std::string& text);
std::string ChildText(std::string_view key, std::string_view germanText);
std::string QuoteText(std::string_view key, std::string_view germanText);
platform::Separators ShownNumberSeparators();
const TDocumentServices& DocumentServices();
