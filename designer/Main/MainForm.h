#pragma once
// The design program's main window: the frame of the document windows with the menus, the
// tool bar, the status bar with the unit button and the grid selector, the popup menus the
// document windows show, the engraving-item drop-down, the images and the mouse cursors.
//
// Its constructor loads every setting and table before any document exists. Its commands act
// on the active document window (through TDocumentWindow) or, where a command concerns the
// options and no document is open, on the default options. One action table holds every
// command: object name (also the key of its text), shortcut, image, handler and when it is
// enabled; the menus, the tool bar and the popups are built from it and translated again at
// every language switch.
//
// The window is also the receiver of the exchange messages: paths of second starts and of the
// ordering tool are opened through its load queue, one after the other.
#include <QtCore/QPointer>
#include <QtWidgets/QMainWindow>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "designer/Child/DocumentWindow.h"
#include "designer/Main/LoadQueue.h"
#include "designer/Main/MainRules.h"
#include "designer/Pictures/Pictures.h"
#include "designer/Settings/Settings.h"
#include "panel/files/PanelServices.h"
#include "platform/qt/MessageBoxes.h"
#include "platform/qt/WindowMessages.h"
#include "platform/qt/WriteFailures.h"

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
class TCutters;
class TEditMakroDlg;
class TEditOptionsDlg;
class TFontInfos;
class TGravurColors;
class TInfoDlg;
class TLibElementIO;
class TPrompts;
struct TFileInfo;

// The registry section of the window's placement.
inline constexpr const char* kMainFormPlacement = "Main";

class TMainForm : public QMainWindow, public TDocumentHost {
 public:
  struct TEnvironment {
    std::filesystem::path InstallFolder;     // the installation (ProgramPath)
    std::filesystem::path ExecutableFolder;  // the programs' folder (the ordering tool's)
    std::filesystem::path ProgramFile;       // the design program, for the file type
    bool UpdateDesktopDatabases = true;      // after registering the file type
  };
  // The long-lived dialogs the window opens; made after the window, owned by their maker.
  struct TDialogs {
    TEditOptionsDlg* EditOptionsDlg = nullptr;
    TInfoDlg* InfoDlg = nullptr;
    TEditMakroDlg* EditMakroDlg = nullptr;
  };

  // Builds the window and loads the settings and tables in their order.
  TMainForm(TPrompts& prompts, TDocumentWindowFactory& documents, const TEnvironment& environment,
            QWidget* parent = nullptr);
  ~TMainForm() override;

  void SetDialogs(const TDialogs& dialogs) { dialogs_ = dialogs; }
  // The program's own arguments, handed to the window itself when it is first shown.
  void SetCommandLine(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }
  // The window that receives the exchange messages; the program registers it under the
  // instance name.
  platform::MessageWindow& InstanceWindow() { return *instanceWindow_; }

  // Settings, and the tables that live for the whole run.
  TMainSettings Settings;
  TCutters* MillingCutters() const { return millingCutters_.get(); }
  TCutters* LaserCutters() const { return laserCutters_.get(); }  // null without WerkzeugL.ini

  // Documents.
  TDocumentWindow* ActiveDocument() const;
  std::vector<TDocumentWindow*> Documents() const;
  // The active document's options, or the defaults without a document.
  TOptions& CurrentOptions();

  // The message map of the exchange and its handlers.
  intptr_t Dispatch(const platform::WindowMessage& message);
  void MsgOpenFile(const platform::WindowMessage& message);
  // "/I": every record of the panel-data area is queued (mode 2); "/C": every record of the
  // panel-creation area makes a new panel (mode 3). MainPanelData.cpp.
  void MsgFileInfos();
  void MsgFileCreate();
  // Answers panel-data record `index` from the window (null: the document could not be
  // opened) and tells the ordering tool once every record is answered. The figures are those
  // of the file as it is on disk, which the order embeds: a window that is modified, or whose
  // file changed since it read or wrote it, is not asked; the file is read for the record.
  void FillFileInfo(TDocumentWindow* window, int32_t index);
  // Inserts the element-definition text of panel-creation record `index` into the window's
  // new panel.
  void InsertFileCreateElements(TDocumentWindow* window, int32_t index);
  void ActivateApplication();
  void QueueLoadFile(TLoadFile request);
  // The open window of the document at `path` (letter case aside) that a request serves:
  // one that shows the file as it is on disk or holds changes of its own before one that an
  // outside change of the file left behind; among equals the first. Null when none is open.
  TDocumentWindow* FindOpenDocument(const std::string& path) const;
  bool QueueBusy() const { return loadQueue_.QueueBusy(); }
  // A new document window with a new panel named `path` (createNew) or the document loaded
  // from `path`; null when no document resulted.
  TDocumentWindow* OpenDocument(const std::string& path, bool createNew,
                                const std::optional<TPanelSizes>& sizes);

  // When first shown: the window's own command line, posted to itself.
  void FormShow();

  // Tools.
  void InsertBtnClicked(QAction* sender);
  void ZoomBtnClick();
  void SetOrgItemClick();
  void SelectModeItemClick();
  void InsertItemClick(QAction* button);  // the Insert menu's element items
  void InsertMacroItemClick();
  void DropGravItemClick(int image);
  void GravItemBtnMouseDown();
  void GravItemBtnMouseUp();
  void TimerSubIconTimer();
  void SetGravItemImage(int image);
  int GravItemTag() const { return gravItemTag_; }

  // Menu and option state.
  void UpdateMenuItems() override;
  void UpdateOptionItems();
  void FillGridCombo();
  void SelectGridComboEntry() override;
  void ComboGridCloseUp(int entry);
  void ShowGridHalfItemClick();
  void ShowGridDoubleItemClick();
  void ShowGridOnItemClick();
  void ShowGridViewItemClick();
  void ShowOriginItemClick();
  void ShowWireModeItemClick();
  void PopupUntisClick(uint8_t unit);
  void UnitBtnClick();

  // Production flags of the selection.
  void PopFlagsPrioItemClick(int priority);
  void PopFlagsNoBackItemClick(QAction* item);

  // File, order, options, window and help commands.
  void FileNewItemClick();
  void FileOpenItemClick();
  void FileRecentItemClick(int entry);
  void UpdateRecentMenu();
  void OrderOpenPrgItemClick();
  void EditOptionItemClick();
  void WindowArrangeItemClick();
  void WindowMinimizeItemClick();
  void HelpContextItemClick();
  void HelpAboutItemClick();
  void MacroFilesItemClick();
  void RunDocumentCommand(TDocCommand command);
  bool CanRunDocumentCommand(TDocCommand command) const;

  // The file dialogs.
  TFileDialogRequest OpenDialogRequest() const;

  // TDocumentHost.
  TPrompts& Prompts() override { return prompts_; }
  void SetStatusText(int panel, const std::string& text) override;
  void ShowStatusMessage(const std::string& text) override;
  std::string StatusText(int panel) const;
  // The window's first size on a screen whose free area is `available` (empty: no screen):
  // 800 x 600, wider where the status bar needs it to show the widest tool hint whole and the
  // screen allows, and never below the window's minimum.
  QSize FirstSize(const QRect& available) const;
  // The end of a status message's time: panel 3 shows the active document's text again.
  void StatusMessageTimerTimer();
  void AddRecentFile(const std::string& path) override;
  void RemoveRecentFile(const std::string& path) override;
  TFileDialogRequest SaveDialogRequest() const override;

  // Controls; actions are found by their object names.
  QAction* Action(std::string_view name) const override;
  QMenu* EditPopup() const override { return PopupEdit; }
  void SetItemCaption(std::string_view name, const std::string& caption) override;
  QCursor DocumentCursor(int number) const override;
  void SelectTool() override { SelectModeItemClick(); }
  void BringToFront() override;
  void OrderToolNotStarted() override;
  QMenu* Menu(std::string_view name) const;
  QMdiArea* MDIArea = nullptr;
  QToolBar* ToolBarInsert = nullptr;
  QToolButton* UnitBtn = nullptr;
  QComboBox* ComboGrid = nullptr;
  QTimer* TimerSubIcon = nullptr;
  QTimer* StatusMessageTimer = nullptr;  // runs while a status message stands
  QMenu* PopupEdit = nullptr;
  QMenu* PopupGravItems = nullptr;
  QMenu* PopupGrid = nullptr;
  TImageLists Images;
  std::map<int, QCursor> Cursors;  // by the numbers the document window uses

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Failed writes of the engines are told in the program's language while the window lives.
  platform::ScopedWriteFailureWords writeFailureWords_{&WriteFailureText1252};
  struct TActionRow;
  static const std::vector<TActionRow>& ActionTable();
  void BuildActions();
  void UpdateActionStates();
  void ApplyImages();
  void BuildMenus();
  void BuildToolBar();
  void BuildStatusBar();
  void FitPositionPanel();
  void WidenPositionPanel(const QString& text);  // to hold `text` whole
  void SetHintText(const QString& text);         // panel 3, cut with "..." where it must be
  void BuildPopups();
  void LoadImageLists();
  void LoadCursors();
  void LoadTables();
  void LoadLibraries();
  void Translate();
  // The settings' problems gathered so far in one box under the heading of that text key
  // (loading at start, saving after the options dialog); nothing when there are none.
  void ShowProblems(std::string_view heading = "SettingsProblem");
  // Tells of each write in place found cut off at the start, naming file and backup.
  void ShowLeftBackups();
  void RefreshWindowMenu();
  void RebuildFontList();
  void ChangeOptions(void (*change)(TOptions&), bool redraw);
  QMdiSubWindow* SubWindowOf(TDocumentWindow* window) const;
  void ReportRefusedArguments(const std::vector<int>& refused);
  // The request's mode once its window is open or found (null: none).
  void FinishLoad(const TLoadFile& request, TDocumentWindow* window);
  // Writes the answer of panel-data record `index` and tells the ordering tool once every
  // record is answered.
  void WriteFileInfo(const TFileInfo& answer, int32_t index);
  // Asks every document window about its unsaved changes, one after the other; true when
  // every one agreed to close (none closed yet), false at the first that stays.
  bool EveryDocumentMayClose();
  // An error that ended a command: shown in a message box, the program goes on.
  void ReportError(const std::string& what);
  std::string Text(std::string_view key) const;

  TPrompts& prompts_;
  TDocumentWindowFactory& documents_;
  TEnvironment environment_;
  TDialogs dialogs_;
  std::vector<std::string> arguments_;
  std::unique_ptr<platform::MessageWindow> instanceWindow_;
  TLoadQueue loadQueue_;
  std::map<std::string, QAction*, std::less<>> actions_;
  std::map<std::string, QMenu*, std::less<>> menus_;
  QActionGroup* toolGroup_ = nullptr;
  QPointer<QMdiSubWindow> frontWindow_;  // to activate when the minimised frame is restored
  std::vector<QAction*> recentItems_;
  QAction* recentSeparator_ = nullptr;
  QLabel* statusPanels_[4] = {};
  // The document window whose position and distance panels 0 and 1 may show: another one
  // becoming active clears them until the mouse moves over it.
  QPointer<QMdiSubWindow> statusWindow_;
  // Windows whose documents are being made or read: listed, but no one's active document
  // until they are shown.
  std::vector<QMdiSubWindow*> opening_;
  std::string textUnderMessage_;  // panel 3's text that the standing message replaced
  std::unique_ptr<TCutters> millingCutters_;
  std::unique_ptr<TCutters> laserCutters_;
  std::unique_ptr<TGravurColors> gravurColors_;
  std::unique_ptr<TFontInfos> fontInfos_;
  // The run's tables, installed for the engine for as long as the window keeps them.
  std::optional<TInstallGravurColors> installGravurColors_;
  std::optional<TInstallFontInfos> installFontInfos_;
  std::unique_ptr<TLibElementIO> libElementIO_;
  std::optional<TInstallLibElementIO> installLibElementIO_;
  int gravItemTag_ = kImageGravLine;
  int languageListener_ = 0;
  bool shown_ = false;
  // From the first question of a close of this window until the close is taken back (or
  // the window is shown again): requests of the ordering tool are answered from the files,
  // and nothing is opened or brought to the front.
  bool quitting_ = false;
};
