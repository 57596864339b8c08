// The main window's action table and the menus, tool bar and popups built from it.
#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include "designer/Main/MainForm.h"
#include "designer/Main/MainTexts.h"
#include "designer/Modulmenutrans/Modulmenutrans.h"
#include "panel/document/Platte.h"
#include "panel/files/PanelServices.h"

namespace {

// BuildActions turns the kind into a checkable state and membership of a group. The kind has no
// say in what a click runs or when the action is enabled.
enum class TActionKind {
  Command,  // runs its handler
  Check,    // shows a state with a check mark
  Tool,     // a tool button of the one group: pressing one releases the others
  Priority, // a production priority: at most one checked
  Unit,     // a unit of the grid popup: one checked
};

constexpr int S = kShortCutShift;
constexpr int C = kShortCutCtrl;
// These are Windows virtual-key codes, not Qt::Key values. Letters need no constant, since their
// code equals the upper-case character: C | 'S' is Ctrl+S, and a bare 'Z' is the key without a
// modifier.
constexpr int kTab = 9, kEnter = 13, kDel = 46, kF1 = 112, kPlus = 0xBB;

// The With... functions are the conditions rows put in Enabled; UpdateActionStates calls them anew
// each time, so they must be cheap and change nothing.
bool WithDocument(const TMainForm& f) { return f.ActiveDocument() != nullptr; }
bool WithSelection(const TMainForm& f) {
  const TDocumentWindow* doc = f.ActiveDocument();
  // The cast is there because PanelDoc is called on a non-const window; just the selection count
  // is read. Without an active document the test ends before the call.
  return doc && const_cast<TDocumentWindow*>(doc)->PanelDoc().GetSelectionCount() > 0;
}
bool WithOrderTool(const TMainForm&) { return !OrderToolPath.empty(); }
[[maybe_unused]] bool Never(const TMainForm&) { return false; }

using Handler = void (*)(TMainForm&, QAction*);

}  // namespace

// One row describes one action, whether it appears in a menu, in the tool bar or in both. Rows are
// written with designated initialisers, so they must name the fields in the order declared here,
// and a field left out keeps its default. When Command is set it takes precedence: Run and Enabled
// are then not looked at.
struct TMainForm::TActionRow {
  // Must be unique, because menus, tool bar and handlers look the action up by it.
  const char* Name;  // object name; also the key of its text in MainTexts
  int ShortCut = 0;  // Windows shortcut value (virtual key | Shift | Ctrl | Alt)
  int Image = -1;    // index in the image lists
  TActionKind Kind = TActionKind::Command;
  // A plain function pointer, so the lambdas in the table can't capture anything; they get the
  // form and the triggered action as arguments.
  Handler Run = nullptr;
  bool (*Enabled)(const TMainForm&) = nullptr;  // null: always
  std::optional<TDocCommand> Command{};          // runs on the active document window instead
};

// The table is built at the first call and lives until the program ends. Its rows never move, and
// the connections made in BuildActions rely on that by keeping pointers to them.
const std::vector<TMainForm::TActionRow>& TMainForm::ActionTable() {
  using K = TActionKind;
  using D = TDocCommand;
  // A menu item and its tool button are separate rows with separate actions. They stay in step by
  // sharing a command or handler: FileSaveItem and SaveBtn both carry D::Save, so both run the
  // same thing and are enabled together. A new function with an item and a button therefore needs
  // two rows, plus an entry in a menu layout and in the tool bar layout.
  static const std::vector<TActionRow> rows = {
      // File.
      {.Name = "FileNewItem", .Run = [](TMainForm& f, QAction*) { f.FileNewItemClick(); }},
      {.Name = "FileOpenItem", .Run = [](TMainForm& f, QAction*) { f.FileOpenItemClick(); }},
      {.Name = "FileCloseItem", .Command = D::Close},
      {.Name = "FileSaveItem", .ShortCut = C | 'S', .Command = D::Save},
      {.Name = "FileSaveAsItem", .Command = D::SaveAs},
      {.Name = "FileExportItem", .Command = D::Export},
      {.Name = "FilePrintItem", .ShortCut = C | 'P', .Command = D::Print},
      {.Name = "FileEditBorderItem", .ShortCut = C | 'F', .Command = D::EditBorder},
      {.Name = "FileCalcItem", .Command = D::CalcPrice},
      {.Name = "FileExitItem", .Run = [](TMainForm& f, QAction*) { f.close(); }},
      // Edit.
      {.Name = "UndoItem", .ShortCut = C | 'Z', .Command = D::Undo},
      {.Name = "RedoItem", .ShortCut = S | C | 'Z', .Command = D::Redo},
      {.Name = "RepeatItem", .ShortCut = C | 'R', .Command = D::Repeat},
      {.Name = "CutItem", .ShortCut = C | 'X', .Command = D::Cut},
      {.Name = "CopyItem", .ShortCut = C | 'C', .Command = D::Copy},
      {.Name = "PasteItem", .ShortCut = C | 'V', .Command = D::Paste},
      {.Name = "HPGLFilesItem", .ShortCut = C | 'H', .Command = D::HpglFiles},
      {.Name = "MacroFilesItem", .ShortCut = C | 'K',
       .Run = [](TMainForm& f, QAction*) { f.MacroFilesItemClick(); }},
      {.Name = "EditOptionItem", .ShortCut = C | 'E',
       .Run = [](TMainForm& f, QAction*) { f.EditOptionItemClick(); }},
      // Selection.
      {.Name = "SelectModeItem", .ShortCut = kTab,
       .Run = [](TMainForm& f, QAction*) { f.SelectModeItemClick(); }, .Enabled = WithDocument},
      {.Name = "SelectMoveItem", .ShortCut = C | 'M', .Command = D::Move},
      {.Name = "SelectGridAlignItem", .Command = D::GridAlign},
      {.Name = "SelectAlignItem", .ShortCut = S | 'A', .Command = D::Align},
      {.Name = "SelectGroupItem", .ShortCut = S | 'G', .Command = D::Group},
      {.Name = "SelectUnGroupItem", .ShortCut = S | 'U', .Command = D::UnGroup},
      {.Name = "SelectMacroItem", .ShortCut = S | 'M', .Command = D::CreateMacro},
      {.Name = "SelectDelItem", .ShortCut = kDel, .Command = D::Delete},
      {.Name = "SelectEditItem", .ShortCut = kEnter, .Command = D::EditSelected},
      // View.
      {.Name = "ShowZoomItem", .ShortCut = 'Z',
       .Run = [](TMainForm& f, QAction*) {
         // Checking the button releases the other tools of the group but doesn't emit triggered,
         // so the button's own handler isn't run by it and has to be called on the next line.
         f.Action("ZoomBtn")->setChecked(true);
         f.ZoomBtnClick();
       },
       .Enabled = WithDocument},
      {.Name = "ShowAllItem", .ShortCut = C | 'A', .Command = D::ShowAll},
      {.Name = "ShowOriginItem", .ShortCut = 'U', .Kind = K::Check,
       .Run = [](TMainForm& f, QAction*) { f.ShowOriginItemClick(); }},
      {.Name = "ShowWireModeItem", .ShortCut = C | 'W', .Kind = K::Check,
       .Run = [](TMainForm& f, QAction*) { f.ShowWireModeItemClick(); }},
      {.Name = "ShowGridOnItem", .ShortCut = 'G', .Kind = K::Check,
       .Run = [](TMainForm& f, QAction*) { f.ShowGridOnItemClick(); }},
      {.Name = "ShowGridViewItem", .ShortCut = C | 'G', .Kind = K::Check,
       .Run = [](TMainForm& f, QAction*) { f.ShowGridViewItemClick(); }},
      {.Name = "ShowGridHalfItem", .ShortCut = kPlus,
       .Run = [](TMainForm& f, QAction*) { f.ShowGridHalfItemClick(); }},
      {.Name = "ShowGridDoubleItem", .ShortCut = C | kPlus,
       .Run = [](TMainForm& f, QAction*) { f.ShowGridDoubleItemClick(); }},
      {.Name = "SetOrgItem", .ShortCut = 'N',
       .Run = [](TMainForm& f, QAction*) { f.SetOrgItemClick(); }, .Enabled = WithDocument},
      // Insert: each item presses its tool button.
      {.Name = "InsertHoleItem", .ShortCut = 'B',
       .Run = [](TMainForm& f, QAction*) { f.InsertItemClick(f.Action("HoleBtn")); },
       .Enabled = WithDocument},
      {.Name = "InsertRectHoleItem", .ShortCut = 'R',
       .Run = [](TMainForm& f, QAction*) { f.InsertItemClick(f.Action("RectHoleBtn")); },
       .Enabled = WithDocument},
      {.Name = "InsertDHoleItem", .ShortCut = 'D',
       .Run = [](TMainForm& f, QAction*) { f.InsertItemClick(f.Action("DHoleBtn")); },
       .Enabled = WithDocument},
      {.Name = "InsertPlaneItem", .ShortCut = 'F',
       .Run = [](TMainForm& f, QAction*) { f.InsertItemClick(f.Action("PlaneBtn")); },
       .Enabled = WithDocument},
      {.Name = "InsertLibElementItem", .ShortCut = 'E',
       .Run = [](TMainForm& f, QAction*) { f.InsertItemClick(f.Action("LibElementBtn")); },
       .Enabled = WithDocument},
      {.Name = "InsertTextGravurItem", .ShortCut = 'T',
       .Run = [](TMainForm& f, QAction*) { f.InsertItemClick(f.Action("TextGravurBtn")); },
       .Enabled = WithDocument},
      {.Name = "InsertHPGLGravurItem", .ShortCut = 'H',
       .Run = [](TMainForm& f, QAction*) { f.InsertItemClick(f.Action("HPGLGravurBtn")); },
       .Enabled = WithDocument},
      {.Name = "InsertGravLineItem", .ShortCut = S | 'L',
       .Run = [](TMainForm& f, QAction*) { f.DropGravItemClick(kImageGravLine); },
       .Enabled = WithDocument},
      {.Name = "InsertGravRectItem", .ShortCut = S | 'R',
       .Run = [](TMainForm& f, QAction*) { f.DropGravItemClick(kImageGravRect); },
       .Enabled = WithDocument},
      {.Name = "InsertGravEllipseItem", .ShortCut = S | 'E',
       .Run = [](TMainForm& f, QAction*) { f.DropGravItemClick(kImageGravEllipse); },
       .Enabled = WithDocument},
      {.Name = "InsertMacroItem", .ShortCut = 'K',
       .Run = [](TMainForm& f, QAction*) { f.InsertMacroItemClick(); }, .Enabled = WithDocument},
      {.Name = "InsertSpezialItem", .ShortCut = 'S', .Command = D::SystemHoles},
      // Order.
      {.Name = "OrderPanelItem", .Command = D::OrderPanel},
      {.Name = "OrderOpenPrgItem", .Run = [](TMainForm& f, QAction*) { f.OrderOpenPrgItemClick(); },
       .Enabled = WithOrderTool},
      // Window.
      {.Name = "WindowCascadeItem", .Run = [](TMainForm& f, QAction*) { f.MDIArea->cascadeSubWindows(); },
       .Enabled = WithDocument},
      {.Name = "WindowTileItem", .Run = [](TMainForm& f, QAction*) { f.MDIArea->tileSubWindows(); },
       .Enabled = WithDocument},
      {.Name = "WindowArrangeItem", .Run = [](TMainForm& f, QAction*) { f.WindowArrangeItemClick(); },
       .Enabled = WithDocument},
      {.Name = "WindowMinimizeItem", .Run = [](TMainForm& f, QAction*) { f.WindowMinimizeItemClick(); },
       .Enabled = WithDocument},
      // Help: the help file has no topics of its own here; each item opens it.
      {.Name = "HelpContextItem", .ShortCut = kF1,
       .Run = [](TMainForm& f, QAction*) { f.HelpContextItemClick(); }},
      {.Name = "HelpTipsItem", .Run = [](TMainForm& f, QAction*) { f.HelpContextItemClick(); }},
      {.Name = "HelpKeyItem", .Run = [](TMainForm& f, QAction*) { f.HelpContextItemClick(); }},
      {.Name = "HelpAboutItem", .Run = [](TMainForm& f, QAction*) { f.HelpAboutItemClick(); }},

      // Tool bar.
      {.Name = "NewBtn", .Image = 0, .Run = [](TMainForm& f, QAction*) { f.FileNewItemClick(); }},
      {.Name = "OpenBtn", .Image = 1, .Run = [](TMainForm& f, QAction*) { f.FileOpenItemClick(); }},
      {.Name = "SaveBtn", .Image = 2, .Command = D::Save},
      {.Name = "PrintBtn", .Image = 3, .Command = D::Print},
      {.Name = "CutBtn", .Image = 4, .Command = D::Cut},
      {.Name = "CopyBtn", .Image = 5, .Command = D::Copy},
      {.Name = "PasteBtn", .Image = 6, .Command = D::Paste},
      {.Name = "ExitBtn", .Image = 7, .Run = [](TMainForm& f, QAction*) { f.close(); }},
      {.Name = "SelectBtn", .Image = 8, .Kind = K::Tool,
       .Run = [](TMainForm& f, QAction* a) { f.InsertBtnClicked(a); }, .Enabled = WithDocument},
      {.Name = "ZoomBtn", .Image = 9, .Kind = K::Tool,
       .Run = [](TMainForm& f, QAction*) { f.ZoomBtnClick(); }, .Enabled = WithDocument},
      {.Name = "OrgBtn", .Image = 10, .Kind = K::Tool,
       .Run = [](TMainForm& f, QAction*) { f.SetOrgItemClick(); }, .Enabled = WithDocument},
      {.Name = "HoleBtn", .Image = 11, .Kind = K::Tool,
       .Run = [](TMainForm& f, QAction* a) { f.InsertBtnClicked(a); }, .Enabled = WithDocument},
      {.Name = "RectHoleBtn", .Image = 12, .Kind = K::Tool,
       .Run = [](TMainForm& f, QAction* a) { f.InsertBtnClicked(a); }, .Enabled = WithDocument},
      {.Name = "DHoleBtn", .Image = 13, .Kind = K::Tool,
       .Run = [](TMainForm& f, QAction* a) { f.InsertBtnClicked(a); }, .Enabled = WithDocument},
      {.Name = "PlaneBtn", .Image = 14, .Kind = K::Tool,
       .Run = [](TMainForm& f, QAction* a) { f.InsertBtnClicked(a); }, .Enabled = WithDocument},
      {.Name = "LibElementBtn", .Image = 15, .Kind = K::Tool,
       .Run = [](TMainForm& f, QAction* a) { f.InsertBtnClicked(a); }, .Enabled = WithDocument},
      {.Name = "TextGravurBtn", .Image = 16, .Kind = K::Tool,
       .Run = [](TMainForm& f, QAction* a) { f.InsertBtnClicked(a); }, .Enabled = WithDocument},
      {.Name = "HPGLGravurBtn", .Image = 17, .Kind = K::Tool,
       .Run = [](TMainForm& f, QAction* a) { f.InsertBtnClicked(a); }, .Enabled = WithDocument},
      // Pressed and held through its mouse handlers (eventFilter); the keyboard clicks it.
      {.Name = "GravItemBtn", .Image = kGravItemImageIndex, .Kind = K::Tool,
       .Run = [](TMainForm& f, QAction* a) { f.InsertBtnClicked(a); }, .Enabled = WithDocument},
      {.Name = "MacroBtn", .Image = 18, .Kind = K::Tool,
       .Run = [](TMainForm& f, QAction*) { f.InsertMacroItemClick(); }, .Enabled = WithDocument},
      {.Name = "InsertSpezialBtn", .Image = 19, .Command = D::SystemHoles},
      {.Name = "CalcPriceBtn", .Image = kPriceImageIndex, .Command = D::CalcPrice},
      {.Name = "PreisBtn", .Command = D::CalcPrice},

      // The edit popup: the twins of the selection items.
      {.Name = "PopupMove", .ShortCut = C | 'M', .Command = D::Move},
      {.Name = "PopupGridAlign", .Command = D::GridAlign},
      {.Name = "PopupAlign", .ShortCut = S | 'A', .Command = D::Align},
      {.Name = "PopupGroup", .ShortCut = S | 'G', .Command = D::Group},
      {.Name = "PopupUnGroup", .ShortCut = S | 'U', .Command = D::UnGroup},
      {.Name = "PopupMacroItem", .ShortCut = S | 'M', .Command = D::CreateMacro},
      {.Name = "PopupDelItem", .ShortCut = kDel, .Command = D::Delete},
      {.Name = "PopFlagsPrio0Item", .Kind = K::Priority,
       .Run = [](TMainForm& f, QAction*) { f.PopFlagsPrioItemClick(0); }, .Enabled = WithSelection},
      {.Name = "PopFlagsPrio1Item", .Kind = K::Priority,
       .Run = [](TMainForm& f, QAction*) { f.PopFlagsPrioItemClick(1); }, .Enabled = WithSelection},
      {.Name = "PopFlagsPrio2Item", .Kind = K::Priority,
       .Run = [](TMainForm& f, QAction*) { f.PopFlagsPrioItemClick(2); }, .Enabled = WithSelection},
      {.Name = "PopFlagsPrio3Item", .Kind = K::Priority,
       .Run = [](TMainForm& f, QAction*) { f.PopFlagsPrioItemClick(3); }, .Enabled = WithSelection},
      {.Name = "PopFlagsKeepGroup", .Kind = K::Check,
       .Run = [](TMainForm& f, QAction* a) { f.PopFlagsNoBackItemClick(a); }, .Enabled = WithSelection},
      {.Name = "PopFlagsBackItem", .Kind = K::Check,
       .Run = [](TMainForm& f, QAction* a) { f.PopFlagsNoBackItemClick(a); }, .Enabled = WithSelection},
      {.Name = "PopFlagsNoBackItem", .Kind = K::Check,
       .Run = [](TMainForm& f, QAction* a) { f.PopFlagsNoBackItemClick(a); }, .Enabled = WithSelection},
      {.Name = "PopupEditItem", .ShortCut = kEnter, .Command = D::EditSelected},
      // The engraving-item drop-down.
      {.Name = "DropGravLineItem", .Image = kImageGravLine,
       .Run = [](TMainForm& f, QAction*) { f.DropGravItemClick(kImageGravLine); }},
      {.Name = "DropGravRectItem", .Image = kImageGravRect,
       .Run = [](TMainForm& f, QAction*) { f.DropGravItemClick(kImageGravRect); }},
      {.Name = "DropGravEllipseItem", .Image = kImageGravEllipse,
       .Run = [](TMainForm& f, QAction*) { f.DropGravItemClick(kImageGravEllipse); }},
      // The grid popup of the unit button.
      {.Name = "PopupGridView", .Kind = K::Check,
       .Run = [](TMainForm& f, QAction*) { f.ShowGridViewItemClick(); }},
      {.Name = "PopupGridOn", .Kind = K::Check,
       .Run = [](TMainForm& f, QAction*) { f.ShowGridOnItemClick(); }},
      {.Name = "PopupMilimeter", .Kind = K::Unit,
       .Run = [](TMainForm& f, QAction*) { f.PopupUntisClick(0); }},
      {.Name = "PopupInch", .Kind = K::Unit,
       .Run = [](TMainForm& f, QAction*) { f.PopupUntisClick(1); }},
  };
  return rows;
}

namespace {

// Menus by name and their items; "-" is a separator, a name in `Submenus` a submenu.
struct TMenuLayout {
  // Serves as the menu's object name, as its key in menus_ and as the key of its title in
  // MainTexts.
  const char* Name;
  std::vector<const char*> Items;
};

// The order here is the order on the menu bar. An entry such as "InsertGravurItem" has no row in
// the action table; it names a submenu. The recent files are missing from "FileMenu" because
// BuildMenus appends them.
const std::vector<TMenuLayout>& MainMenus() {
  static const std::vector<TMenuLayout> menus = {
      {"FileMenu", {"FileNewItem", "FileOpenItem", "FileCloseItem", "-", "FileSaveItem", "FileSaveAsItem",
                    "-", "FileExportItem", "FilePrintItem", "-", "FileEditBorderItem", "FileCalcItem", "-",
                    "FileExitItem"}},
      {"EditMenu", {"UndoItem", "RedoItem", "RepeatItem", "-", "CutItem", "CopyItem", "PasteItem", "-",
                    "HPGLFilesItem", "MacroFilesItem", "-", "EditOptionItem"}},
      {"SelectMenu", {"SelectModeItem", "-", "SelectMoveItem", "SelectGridAlignItem", "SelectAlignItem", "-",
                      "SelectGroupItem", "SelectUnGroupItem", "-", "SelectMacroItem", "-", "SelectDelItem",
                      "SelectEditItem"}},
      {"ViewMenu", {"ShowZoomItem", "ShowAllItem", "-", "ShowOriginItem", "ShowWireModeItem", "-",
                    "ShowGridOnItem", "ShowGridViewItem", "ShowGridHalfItem", "ShowGridDoubleItem", "-",
                    "SetOrgItem"}},
      {"InsertMenu", {"InsertHoleItem", "InsertRectHoleItem", "InsertDHoleItem", "InsertPlaneItem",
                      "InsertLibElementItem", "InsertTextGravurItem", "InsertHPGLGravurItem",
                      "InsertGravurItem", "InsertMacroItem", "-", "InsertSpezialItem"}},
      {"OrderMenu", {"OrderPanelItem", "OrderOpenPrgItem"}},
      {"WindowItem", {"WindowCascadeItem", "WindowTileItem", "WindowArrangeItem", "WindowMinimizeItem"}},
      {"HelpMenu", {"HelpContextItem", "-", "HelpTipsItem", "HelpKeyItem", "-", "HelpAboutItem"}},
  };
  return menus;
}

// A name listed here must not also be an action's name: when a menu is filled, the submenu is
// looked up first and would hide the action.
const std::vector<TMenuLayout>& Submenus() {
  static const std::vector<TMenuLayout> menus = {
      {"InsertGravurItem", {"InsertGravLineItem", "InsertGravRectItem", "InsertGravEllipseItem"}},
      {"PopupFlagsItem", {"PopFlagsPrio0Item", "PopFlagsPrio1Item", "PopFlagsPrio2Item", "PopFlagsPrio3Item",
                          "-", "PopFlagsKeepGroup", "PopFlagsBackItem", "PopFlagsNoBackItem"}},
      {"PopupUnits", {"PopupMilimeter", "PopupInch"}},
  };
  return menus;
}

// These menus are not put on the menu bar. They may hold submenus too, as "PopupEdit" does with
// "PopupFlagsItem" and "PopupGrid" with "PopupUnits".
const std::vector<TMenuLayout>& Popups() {
  static const std::vector<TMenuLayout> menus = {
      {"PopupEdit", {"PopupMove", "PopupGridAlign", "PopupAlign", "PopupGroup", "PopupUnGroup",
                     "PopupMacroItem", "PopupDelItem", "PopupFlagsItem", "-", "PopupEditItem"}},
      {"PopupGravItems", {"DropGravLineItem", "DropGravRectItem", "DropGravEllipseItem"}},
      {"PopupGrid", {"PopupGridView", "PopupGridOn", "PopupUnits"}},
  };
  return menus;
}

// The tool bar; "|" is a separator.
const std::vector<const char*>& ToolBarLayout() {
  // Each entry other than the separator has to be the name of a row in the action table, since
  // BuildToolBar looks it up there.
  static const std::vector<const char*> buttons = {
      "NewBtn",  "OpenBtn",  "SaveBtn",  "PrintBtn", "|", "CutBtn", "CopyBtn", "PasteBtn", "|", "ExitBtn",
      "|", "SelectBtn", "ZoomBtn", "OrgBtn", "|", "HoleBtn", "RectHoleBtn", "DHoleBtn", "PlaneBtn",
      "LibElementBtn", "TextGravurBtn", "HPGLGravurBtn", "GravItemBtn", "|", "MacroBtn",
      "InsertSpezialBtn", "|", "CalcPriceBtn", "PreisBtn"};
  return buttons;
}

// The ending of the name decides whether Translate sets a hint: "HoleBtn" gets one,
// "InsertHoleItem" doesn't.
bool IsButton(std::string_view name) { return name.ends_with("Btn"); }

}  // namespace

// Makes one QAction for each row of the table and files it under its name. It has to run before
// BuildMenus and BuildToolBar, which take their actions from there, and before Translate, which
// gives the actions their texts.
void TMainForm::BuildActions() {
  toolGroup_ = new QActionGroup(this);
  // With this policy a click on the pressed tool leaves it pressed, so the user can change the
  // tool but can't end up without one.
  toolGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
  auto* priorities = new QActionGroup(this);
  // Unlike the tools, the priorities may all be unchecked, and clicking the checked one clears it.
  priorities->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  // A new QActionGroup is exclusive by default, which is what the two units need.
  auto* units = new QActionGroup(this);
  for (const TActionRow& row : ActionTable()) {
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(row.Name));
    // Zero stands for no shortcut. Other values are Windows codes and need converting to a Qt key
    // sequence.
    if (row.ShortCut) action->setShortcut(KeySequenceFromShortCut(row.ShortCut));
    switch (row.Kind) {
      case TActionKind::Command: break;
      case TActionKind::Check: action->setCheckable(true); break;
      case TActionKind::Tool: action->setCheckable(true); toolGroup_->addAction(action); break;
      case TActionKind::Priority: action->setCheckable(true); priorities->addAction(action); break;
      case TActionKind::Unit: action->setCheckable(true); units->addAction(action); break;
    }
    // The connection outlives this loop, so it keeps the row's address, which stays valid because
    // the table is static and constant.
    const TActionRow* r = &row;
    // The triggered signal comes from a click, a shortcut or trigger(), but not from setChecked.
    // Code can therefore set check marks to match the program's state without starting the
    // command.
    connect(action, &QAction::triggered, this, [this, r, action] {
      // No exception may leave an event handler: it is reported and the program goes on.
      try {
        // A row with a command goes to the active document window and its Run is ignored; a row
        // with neither does nothing when clicked.
        if (r->Command)
          RunDocumentCommand(*r->Command);
        else if (r->Run)
          r->Run(*this, action);
      } catch (const std::exception& e) {
        ReportError(e.what());
      }
    });
    actions_.emplace(row.Name, action);
  }
  // An exclusive group starts with nothing checked, so the first tool is pressed here. Its handler
  // doesn't run, because checking by code doesn't trigger the action.
  Action("SelectBtn")->setChecked(true);
}

// Works out the enabled state of each action afresh. A row with a command asks
// CanRunDocumentCommand, a row with a condition asks that, and a row with neither stays enabled:
// "FileNewItem" is always available, while "ZoomBtn" needs an open document. Nothing is remembered
// between calls, so it must be called again after a change in the documents or the selection.
void TMainForm::UpdateActionStates() {
  for (const TActionRow& row : ActionTable()) {
    bool enabled = true;
    if (row.Command)
      enabled = CanRunDocumentCommand(*row.Command);
    else if (row.Enabled)
      enabled = row.Enabled(*this);
    Action(row.Name)->setEnabled(enabled);
  }
}

// Builds submenus, main menus and popups from the layouts, then adds the parts the layouts don't
// hold. The actions must exist already. Titles are still empty here; Translate sets them.
void TMainForm::BuildMenus() {
  // Each entry is tried as a separator, then as a menu, then as an action. The lookup of a menu
  // gives null for a name not made yet, so a submenu has to be made before any menu that contains
  // it is filled; otherwise its name would be taken for an action.
  auto fill = [this](QMenu* menu, const std::vector<const char*>& items) {
    for (const char* item : items) {
      if (std::string_view(item) == "-")
        menu->addSeparator();
      else if (QMenu* sub = Menu(item))
        menu->addMenu(sub);
      else
        menu->addAction(Action(item));
    }
  };
  auto make = [this](const char* name) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QString::fromLatin1(name));
    // A submenu or main menu appears in its parent through this action, which gets the same name
    // so that it can be found there too.
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    // Registering the menu here is what lets the filling step and Translate find it by name.
    menus_.emplace(name, menu);
    return menu;
  };
  // All submenus are made before the first is filled, so one could contain another whatever their
  // order in the layout.
  for (const TMenuLayout& layout : Submenus()) make(layout.Name);
  for (const TMenuLayout& layout : Submenus()) fill(Menu(layout.Name), layout.Items);
  for (const TMenuLayout& layout : MainMenus()) {
    QMenu* menu = make(layout.Name);
    fill(menu, layout.Items);
    menuBar()->addMenu(menu);
  }
  // Popups come after the submenus they contain and get no call to addMenu on the menu bar.
  for (const TMenuLayout& layout : Popups()) fill(make(layout.Name), layout.Items);
  PopupEdit = Menu("PopupEdit");
  PopupGravItems = Menu("PopupGravItems");
  PopupGrid = Menu("PopupGrid");

  // Five recent-file items behind the File menu's last separator.
  QMenu* file = Menu("FileMenu");
  // The File menu is already filled at this point, so the separator and the recent files land
  // below "FileExitItem".
  recentSeparator_ = file->addSeparator();
  recentSeparator_->setObjectName(QStringLiteral("NRecent"));
  // The handler counts from 0 and the object names from 1: i = 0 gives "FileRecent1Item". These
  // items are kept in recentItems_ and not in actions_, so UpdateActionStates and Translate leave
  // them alone; they start with an empty text.
  for (int i = 0; i < kMaxRecentFiles; ++i) {
    auto* item = file->addAction(QString());
    item->setObjectName(QStringLiteral("FileRecent%1Item").arg(i + 1));
    // The index is captured by value, because the loop variable is gone when the item is clicked.
    connect(item, &QAction::triggered, this, [this, i] {
      try {
        FileRecentItemClick(i);
      } catch (const std::exception& e) {
        ReportError(e.what());
      }
    });
    recentItems_.push_back(item);
  }
  // The Window menu is brought up to date each time it is about to open, so it needn't follow the
  // opening and closing of documents.
  connect(Menu("WindowItem"), &QMenu::aboutToShow, this, [this] { RefreshWindowMenu(); });
}

// Puts the actions on the tool bar in layout order. The bar makes a QToolButton for each action
// and the action drives it, so text, icon, check mark and enabled state set later on the action
// show on the button.
void TMainForm::BuildToolBar() {
  ToolBarInsert = addToolBar(QString());
  ToolBarInsert->setObjectName(QStringLiteral("ToolBarInsert"));
  ToolBarInsert->setMovable(false);
  ToolBarInsert->setIconSize(QSize(kToolImageSize, kToolImageSize));
  for (const char* name : ToolBarLayout()) {
    if (std::string_view(name) == "|")
      ToolBarInsert->addSeparator();
    else
      ToolBarInsert->addAction(Action(name));
  }
  // The price display: a flat button of its own, kept hidden; the document window keeps its
  // caption at the current price.
  Action("PreisBtn")->setVisible(false);
  // The button exists only after its action was added to the bar, so this can't move above the
  // loop. The filter is needed because a QAction reports a completed click but not the press and
  // release of the mouse.
  if (auto* button = qobject_cast<QToolButton*>(ToolBarInsert->widgetForAction(Action("GravItemBtn")))) {
    button->setObjectName(QStringLiteral("GravItemBtn"));
    button->installEventFilter(this);
  }
}

// Gives the rows their icons from the loaded image lists and can be run again when the lists
// change. A row without an image (-1), or with an index past the end of the normal list, keeps the
// icon it has. With 20 images, for example, index 19 is used and index 20 is skipped. The range is
// checked against the normal list and the same index is used in the disabled one, so both must
// have the same length.
void TMainForm::ApplyImages() {
  for (const TActionRow& row : ActionTable()) {
    if (row.Image < 0 || row.Image >= static_cast<int>(Images.Normal.size())) continue;
    QIcon icon;
    icon.addPixmap(Images.Normal[static_cast<size_t>(row.Image)], QIcon::Normal);
    // With a pixmap of its own for this state, Qt doesn't derive a greyed one from the normal
    // image.
    icon.addPixmap(Images.Disabled[static_cast<size_t>(row.Image)], QIcon::Disabled);
    Action(row.Name)->setIcon(icon);
  }
}

// Sets the texts of the window in the current language. Actions, menus, status panels, unit button
// and grid box must all exist before the first call. It can be repeated after a change of
// language, since each text is looked up again by name and nothing is added.
void TMainForm::Translate() {
  const TTranslation& t = MainTexts();
  setWindowTitle(t.GetQText("MainForm"));
  for (const auto& [name, action] : actions_) {
    // The row's name is the text's key, so a new action needs an entry of the same name in
    // MainTexts.
    const QString text = t.GetQText(name);
    // The price display keeps the price the document window put there; its text is its hint.
    if (name != "PreisBtn") action->setText(text);
    // Tool buttons show their text as the hint.
    if (IsButton(name)) action->setToolTip(text);
  }
  // A menu may lack a text, which is why the key is tested first; a menu without one keeps its
  // title as it is.
  for (const auto& [name, menu] : menus_)
    if (t.HasKey(name)) menu->setTitle(t.GetQText(name));
  statusPanels_[2]->setText(t.GetQText("GridLabel"));
  UnitBtn->setToolTip(t.GetQText("UnitBtn"));
  ComboGrid->setToolTip(t.GetQText("ComboGrid"));
  // Stays behind the loops above, so that it works on the texts of the new language.
  ApplyLocalShortCutTexts(this);
}
