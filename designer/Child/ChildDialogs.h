#pragma once
// What the document window needs of the dialogs and windows around it: the element dialogs'
// edit events, the coordinates dialog, the align dialog, the price window, the notes window,
// the panel dialog's material lookup, the element-choice dialog and the macros.
//
// Each dialog's own code implements its interface and the program installs one object per
// interface for the run (TInstallCoordinatesDialog and its siblings below); tests install
// scripted fakes. A command whose dialog is not installed is not offered: the window's CanRun
// answers false for it and the main window keeps it disabled. Texts are UTF-8, lengths in
// micrometres.
#include <cstdint>
#include <string>
#include <vector>

#include "designer/Child/DocumentWindow.h"
#include "panel/files/OptionsRecord.h"
#include "platform/core/scoped.h"

class TBorder;
class TElement;
class TPlatte;

// The coordinates dialog: a point relative to the origin, entered or used to move or rotate
// the selection.
class TCoordinatesDialog {
 public:
  virtual ~TCoordinatesDialog() = default;
  struct TRequest {
    std::string Caption;   // the dialog's title
    int32_t X = 0, Y = 0;  // the point shown, relative to the origin
    uint8_t Unit = 0;      // 0 mm, 1 inch
    bool PointEntry = false;  // true: a point is entered; false: move or rotate the selection
  };
  struct TAnswer {
    int Action = -1;          // -1 cancelled, 0 move (or the point entered), 1 rotate
    int32_t X = 0, Y = 0;     // the point entered, relative to the origin
    double Angle = 0;         // degrees, for rotating
    bool MakeCopy = false;    // move or rotate a copy
  };
  virtual TAnswer Show(const TRequest& request) = 0;
};

// The align dialog: told how many elements are selected, it answers how to line them up.
class TAlignDialog {
 public:
  virtual ~TAlignDialog() = default;
  struct TAnswer {
    bool Ok = false;
    bool Distribute = false;    // distribute (with Span) instead of align (with Reference)
    uint8_t Horizontal = 0;     // the modes of TPlatte::AlignSelection / DistributeSelection
    uint8_t Vertical = 0;
    uint8_t Reference = 0;
    uint8_t Span = 0;
  };
  virtual TAnswer Show(int selectedCount) = 0;
};

// The price window: the quotation text and the price of one document.
class TPriceWindow {
 public:
  virtual ~TPriceWindow() = default;
  // The quotation's lines (Windows-1252); the window shows them.
  virtual std::vector<std::string>& TextLines() = 0;
  // Before showing: the price, the document's options (the window may change its in-fill and
  // customer-material options and price again), the document and its file name. The window
  // clears OptionsChanged here.
  virtual void SetDocument(double price, TOptions* options, TPlatte* document, const std::string& fileName) = 0;
  // Shows the window modally; the user may change the two options and price again.
  virtual void ShowModal() = 0;
  virtual double Price() const = 0;
  // The user changed an option of the document since SetDocument.
  virtual bool OptionsChanged() const = 0;
};

// The notes window beside the main window (at access level 64).
class TNotesWindow {
 public:
  virtual ~TNotesWindow() = default;
  virtual void Clear() = 0;
  virtual void AddLine(const std::string& line) = 0;  // UTF-8
  // Sizes itself to its text.
  virtual void Fit() = 0;
  virtual bool IsShown() const = 0;
  virtual void SetShown(bool shown) = 0;
};

// The panel dialog's material lookup, without showing the dialog: refreshes the outline's
// quotation names of material and colour and its prices and density from the material file
// for its material, colour, thickness and machining kind.
class TPanelMaterials {
 public:
  virtual ~TPanelMaterials() = default;
  virtual void Refresh(TBorder& outline) = 0;
};

// The element-choice dialog: lists the elements under the cursor while a choice runs. It calls
// the window's SetChoiceCandidate on every change of its list and EndElementChoice on OK
// (false), Cancel and Escape (true).
class TChoiceWindow;
class TElementChoiceDialog {
 public:
  virtual ~TElementChoiceDialog() = default;
  // Shows the list of `hits` without modality, centred at (x, y) in screen pixels.
  virtual void Start(TChoiceWindow& window, const std::vector<TElement*>& hits, int x, int y) = 0;
  virtual void SelectLine(int index) = 0;
  virtual bool IsShown() const = 0;
  virtual void Hide() = 0;
};
class TChoiceWindow {
 public:
  virtual ~TChoiceWindow() = default;
  virtual void SetChoiceCandidate(int index) = 0;
  virtual void EndElementChoice(bool cancel) = 0;
};

// The macros: makes a macro from one element (with its own dialogs), and inserts the macro
// chosen in the main window into a document at a point.
class TMacroMaker {
 public:
  virtual ~TMacroMaker() = default;
  virtual void CreateMacro(TElement* element) = 0;
  // The inserted element (owned by the document), null when nothing was inserted.
  virtual TElement* InsertMacroAt(TPlatte& document, int32_t x, int32_t y) = 0;
};

// The system holes: the user picks a set and what happens to old system holes, and the set's
// holes go into the document as one undo step.
class TSystemHolesDialog {
 public:
  virtual ~TSystemHolesDialog() = default;
  // True when the document changed.
  virtual bool InsertSystemHoles(TPlatte& document) = 0;
};

// The element dialogs: installs one edit event per element type (TPlatte::SetEditHook) into
// the document of a new document window, which calls it from its constructor.
class TElementEditEvents {
 public:
  virtual ~TElementEditEvents() = default;
  virtual void Install(TDocumentWindow& window) = 0;
  // The HPGL files dialog on the document's store (the main window's "HPGL-Dateien...");
  // false when there is none to show.
  virtual bool CanEditHpglFiles() const { return false; }
  virtual void EditHpglFiles(TPlatte& document) {}
};

// The installed dialogs; null while none is installed.
class TChildDialogs : public platform::ServiceSet<TChildDialogs> {
 public:
  TCoordinatesDialog* Coordinates = nullptr;
  TAlignDialog* Align = nullptr;
  TPriceWindow* Price = nullptr;
  TNotesWindow* Notes = nullptr;
  TPanelMaterials* Materials = nullptr;
  TElementChoiceDialog* Choice = nullptr;
  TMacroMaker* Macros = nullptr;
  TElementEditEvents* EditEvents = nullptr;
  TSystemHolesDialog* SystemHoles = nullptr;
};

using TInstallCoordinatesDialog = platform::ScopedInstall<TChildDialogs, &TChildDialogs::Coordinates>;
using TInstallAlignDialog = platform::ScopedInstall<TChildDialogs, &TChildDialogs::Align>;
using TInstallPriceWindow = platform::ScopedInstall<TChildDialogs, &TChildDialogs::Price>;
using TInstallNotesWindow = platform::ScopedInstall<TChildDialogs, &TChildDialogs::Notes>;
using TInstallPanelMaterials = platform::ScopedInstall<TChildDialogs, &TChildDialogs::Materials>;
using TInstallElementChoiceDialog = platform::ScopedInstall<TChildDialogs, &TChildDialogs::Choice>;
using TInstallMacroMaker = platform::ScopedInstall<TChildDialogs, &TChildDialogs::Macros>;
using TInstallElementEditEvents = platform::ScopedInstall<TChildDialogs, &TChildDialogs::EditEvents>;
using TInstallSystemHolesDialog = platform::ScopedInstall<TChildDialogs, &TChildDialogs::SystemHoles>;

inline const TChildDialogs& ChildDialogs() { return TChildDialogs::Current(); }
