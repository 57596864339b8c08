#pragma once
// The main window's view of a document window, and the document window's view of the main
// window.
//
// Every document command of the menus, tool bars and popups reaches the active document
// window through TDocumentWindow: the main window runs a command only when the window says
// it can (so a command a window does not offer stays disabled), and File>New, File>Open and
// forwarded paths make their windows through TDocumentWindowFactory. The document window
// reaches the main window's status bar, menu state, recent files and dialogs through
// TDocumentHost.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "panel/files/OptionsRecord.h"

class QAction;
class QCursor;
class QMenu;
class QWidget;
class TPlatte;
class TPrompts;
struct TFileDialogRequest;

// The commands of the menus, tool bars and popups that the active document window carries
// out itself.
enum class TDocCommand {
  Close, Save, SaveAs, Export, Print, EditBorder, CalcPrice, OrderPanel,
  Undo, Redo, Repeat, Cut, Copy, Paste, HpglFiles,
  Move, GridAlign, Align, Group, UnGroup, CreateMacro, Delete, EditSelected,
  ShowAll, SystemHoles,
};

// Sizes of a panel made from the panel-creation area, micrometres.
struct TPanelSizes {
  int32_t Height = 0;
  int32_t Width = 0;
  int32_t Radius = 0;  // the first corner radius
};

class TDocumentWindow {
 public:
  virtual ~TDocumentWindow() = default;

  // The widget that goes into the main window's document area (it is this object).
  virtual QWidget* Widget() = 0;

  // A new untitled panel named `name` (the default outline, or one of `sizes`); false when
  // no panel was made (its dialog was cancelled; the window then closes itself).
  virtual bool NewPanel(const std::string& name, const std::optional<TPanelSizes>& sizes) = 0;
  // Loads the document at `path`; false, after telling the user why, when it could not be
  // loaded (the window then closes itself).
  virtual bool OpenPanel(const std::string& path) = 0;

  // Full path of the document, or the name given to a new one.
  virtual const std::string& FileName() const = 0;
  virtual TPlatte& PanelDoc() = 0;
  virtual TOptions& DocOptions() = 0;
  virtual bool Modified() const = 0;
  // True when the document's file is no longer what this window last read from it or wrote
  // to it (another window, another program or a copy changed it, or it is gone): the window
  // does not show the file as it is on disk. False for an untitled document.
  virtual bool FileChangedOnDisk() const = 0;

  // Asks about unsaved changes, as the window's own close does; true when it may close.
  virtual bool CloseQuery() = 0;
  // Closes the window without asking again: its question was answered already. False when
  // it stays (a print of it is running).
  virtual bool CloseAsked() = 0;

  // The undo depth from the settings.
  virtual void ApplyUndoLimit() = 0;
  // Tools: insert `type` (0 the select tool) with the engraving-item shape `subType`.
  virtual void SetInsertType(uint8_t type, uint8_t subType) = 0;
  virtual void SetZoomMode() = 0;
  virtual void SetOriginMode() = 0;
  virtual void SetMacroMode() = 0;
  // The status bar's tool, selection and position texts.
  virtual void UpdateStatusText() = 0;
  // Paints the document anew after a change of its view options.
  virtual void Redraw() = 0;
  // The end of every command that changed the document from outside the window: marks it
  // modified, refreshes the selection, the menu state, the price button and the picture.
  virtual void DocumentChanged() = 0;
  // The price button shows the document's price anew, in the current language's number
  // format: after a change of the language or of the options the price depends on.
  virtual void UpdatePriceDisplay() = 0;

  virtual bool CanRun(TDocCommand command) const = 0;
  virtual void Run(TDocCommand command) = 0;
  // The captions and visibility of the undo, redo and repeat items and of the edit popup's
  // group items follow the document; called by the main window after its own menu state.
  virtual void UpdateMenuState() = 0;

  // The panel's price in currency units, shown in the price window unless `silent`; the
  // quantity-discount text goes to `discountScale` when given. 0 without an outline.
  virtual double CalcPanelPrice(bool silent, std::string* discountScale) = 0;
  // The weight figure of the panel for the ordering tool (after CalcPanelPrice, which
  // refreshes the density); 0 without an outline.
  virtual int32_t PanelWeight() = 0;
};

class TDocumentHost {
 public:
  virtual ~TDocumentHost() = default;
  virtual TPrompts& Prompts() = 0;
  // Text of status panel 0 (position), 1 (drag distance) or 3 (tool and messages).
  virtual void SetStatusText(int panel, const std::string& text) = 0;
  // A message in panel 3 that the refresh ending the command leaves standing: it stays
  // until panel 3 is given a text other than the one it replaced, or for a few seconds.
  virtual void ShowStatusMessage(const std::string& text) = 0;
  virtual void AddRecentFile(const std::string& path) = 0;
  virtual void RemoveRecentFile(const std::string& path) = 0;
  // The save dialog of documents, as the main window keeps it.
  virtual TFileDialogRequest SaveDialogRequest() const = 0;
  // The menu and tool-bar state follows the active document window.
  virtual void UpdateMenuItems() = 0;
  // The grid selector of the status bar follows the active document's options.
  virtual void SelectGridComboEntry() = 0;
  // A menu or tool-bar item by object name ("UndoItem", "PreisBtn", ...); null when unknown.
  virtual QAction* Action(std::string_view name) const = 0;
  // Sets the caption of a menu item, keeping the shortcut text the item shows beside it.
  virtual void SetItemCaption(std::string_view name, const std::string& caption) = 0;
  // The edit popup menu of the document windows.
  virtual QMenu* EditPopup() const = 0;
  // The document window's mouse cursor of that number (5 "COPY_WIRE" ... 41 "MACRO_WIRE").
  virtual QCursor DocumentCursor(int number) const = 0;
  // Switches to the select tool (its button goes down).
  virtual void SelectTool() = 0;
  // Brings the main window to the front.
  virtual void BringToFront() = 0;
  // Tells the user that the ordering tool could not be started.
  virtual void OrderToolNotStarted() = 0;
};

class TDocumentWindowFactory {
 public:
  virtual ~TDocumentWindowFactory() = default;
  // A new, empty document window; the caller puts its widget into the document area, which
  // owns it from then on.
  virtual TDocumentWindow* Create(TDocumentHost& host) = 0;
};
