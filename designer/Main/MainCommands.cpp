// The main window's own commands: tools, options and grid, production flags, files, the
// ordering tool, the options dialog, windows and help.
#include <QtGui/QAction>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include "designer/Dialogs/Tools/EditMakroDlg.h"
#include "designer/Dialogs/Tools/EditOptionsDlg.h"
#include "designer/Dialogs/Tools/InfoDlg.h"
#include "designer/Main/MainForm.h"
#include "designer/Main/MainTexts.h"
#include "designer/Prompts/Help.h"
#include "designer/Prompts/Prompts.h"
#include "designer/Sprachen/Sprachen.h"
#include "panel/document/Platte.h"
#include "panel/elements/Element.h"
#include "panel/elements/Units.h"
#include "panel/files/PanelServices.h"
#include "platform/core/text.h"
#include "platform/qt/ProgramStart.h"

// ---------------------------------------------------------------------- tools

void TMainForm::InsertBtnClicked(QAction* sender) {
  QAction* grav = Action("GravItemBtn");
  // Any other tool releases GravItemBtn before the states are read, so its old mark cannot reach
  // down.GravItem below.
  if (sender != grav) grav->setChecked(false);
  TInsertButtons down;
  down.Hole = Action("HoleBtn")->isChecked();
  down.RectHole = Action("RectHoleBtn")->isChecked();
  down.DHole = Action("DHoleBtn")->isChecked();
  down.Plane = Action("PlaneBtn")->isChecked();
  down.GravItem = grav->isChecked();
  down.LibElement = Action("LibElementBtn")->isChecked();
  down.HpglGravur = Action("HPGLGravurBtn")->isChecked();
  down.TextGravur = Action("TextGravurBtn")->isChecked();
  // The type comes from the button states, not from sender; gravItemTag_, the image
  // SetGravItemImage took last, tells which of the drop-down's entries GravItemBtn stands for.
  const TInsertType type = InsertTypeFromButtons(down, gravItemTag_);
  // Without a document the buttons keep their marks, but no window is given a tool.
  if (TDocumentWindow* doc = ActiveDocument()) doc->SetInsertType(type.Type, type.SubType);
}

void TMainForm::InsertItemClick(QAction* button) {
  // The mark has to be set first, because InsertBtnClicked reads which buttons are down.
  button->setChecked(true);
  InsertBtnClicked(button);
}

// SelectBtn has no field in TInsertButtons; InsertBtnClicked sees it only as the absence of the
// buttons listed there.
void TMainForm::SelectModeItemClick() { InsertItemClick(Action("SelectBtn")); }

void TMainForm::ZoomBtnClick() {
  // Zooming goes straight to the document instead of through InsertBtnClicked, so GravItemBtn has
  // to be released here.
  Action("GravItemBtn")->setChecked(false);
  if (TDocumentWindow* doc = ActiveDocument()) doc->SetZoomMode();
}

void TMainForm::SetOrgItemClick() {
  Action("OrgBtn")->setChecked(true);
  if (TDocumentWindow* doc = ActiveDocument()) doc->SetOriginMode();
}

void TMainForm::InsertMacroItemClick() {
  Action("MacroBtn")->setChecked(true);
  if (TDocumentWindow* doc = ActiveDocument()) doc->SetMacroMode();
}

void TMainForm::GravItemBtnMouseDown() {
  // Press and release share this timer. Held for its 250 ms, the button opens the drop-down;
  // released sooner, GravItemBtnMouseUp stops the timer and only the tool is chosen.
  TimerSubIcon->start();
  // eventFilter consumes the left press and release, so the button never toggles by itself and is
  // marked here.
  Action("GravItemBtn")->setChecked(true);
  InsertBtnClicked(Action("GravItemBtn"));
}

void TMainForm::GravItemBtnMouseUp() {
  TimerSubIcon->stop();
  // TimerSubIconTimer empties the tool tip when it opens the drop-down; it is put back here and in
  // DropGravItemClick.
  Action("GravItemBtn")->setToolTip(MainTexts().GetQText("GravItemBtn"));
}

void TMainForm::TimerSubIconTimer() {
  // The timer repeats; left running, it would open the menu again every 250 ms.
  TimerSubIcon->stop();
  QAction* grav = Action("GravItemBtn");
  // No hint over the drop-down.
  grav->setToolTip(QString());
  QWidget* button = ToolBarInsert->widgetForAction(grav);
  // The menu's top left corner goes to the button's bottom left corner. popup() returns at once,
  // and a choice arrives later in DropGravItemClick.
  PopupGravItems->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void TMainForm::DropGravItemClick(int image) {
  // This goes before InsertBtnClicked, which reads the gravItemTag_ stored here; the other way
  // round the document would get the previous choice.
  SetGravItemImage(image);
  QAction* grav = Action("GravItemBtn");
  grav->setChecked(true);
  InsertBtnClicked(grav);
  grav->setToolTip(MainTexts().GetQText("GravItemBtn"));
}

void TMainForm::SetGravItemImage(int image) {
  // An index outside the list leaves the icon and gravItemTag_ as they were. One check serves both
  // lists, since Normal and Disabled are filled in pairs and stay equally long.
  if (image < 0 || image >= static_cast<int>(Images.Normal.size())) return;
  const QPixmap normal = GravItemImage(Images.Normal[static_cast<size_t>(image)], false);
  const QPixmap disabled = GravItemImage(Images.Disabled[static_cast<size_t>(image)], true);
  // The button's composed picture has a slot of its own in the lists. While they are too short for
  // it the picture is appended, afterwards it is overwritten, so repeated choices do not lengthen
  // them.
  if (Images.Normal.size() > static_cast<size_t>(kGravItemImageIndex)) {
    Images.Normal[kGravItemImageIndex] = normal;
    Images.Disabled[kGravItemImageIndex] = disabled;
  } else {
    Images.Normal.push_back(normal);
    Images.Disabled.push_back(disabled);
  }
  QIcon icon;
  icon.addPixmap(normal, QIcon::Normal);
  icon.addPixmap(disabled, QIcon::Disabled);
  Action("GravItemBtn")->setIcon(icon);
  gravItemTag_ = image;
}

// ---------------------------------------------------------------------- menu and option state

void TMainForm::UpdateMenuItems() {
  // MDIArea is null once the destructor has deleted it.
  if (!MDIArea) return;
  TDocumentWindow* doc = ActiveDocument();
  UpdateActionStates();
  if (doc) {
    doc->UpdateMenuState();
  } else {
    Action("PreisBtn")->setText(QString());
    Action("PreisBtn")->setVisible(false);
    // The three captions go back to their plain texts; SetItemCaption leaves the shortcut part of
    // each standing.
    for (const char* item : {"UndoItem", "RedoItem", "RepeatItem"}) SetItemCaption(item, MainTexts().GetText(item));
    // Nothing is left to show a position, a distance, a selection or a message of.
    StatusMessageTimer->stop();
    for (const int panel : {0, 1}) statusPanels_[panel]->clear();
    // The hint label keeps its whole text apart from the shown one, so clearing the label alone
    // would let the old hint return at the next resize.
    SetHintText({});
  }

  // Production flags: at access level 64 only, marked as every selected element has them.
  const bool flags = GlobalOptions.Admin == 64;
  Menu("PopupFlagsItem")->menuAction()->setVisible(flags);
  // Without a document the priority stays -1, which matches none of the entries 0 to 3.
  int32_t priority = -1;
  int32_t common = 0;
  if (doc) common = doc->PanelDoc().GetSelectionFlags(&priority);
  const bool selected = doc && doc->PanelDoc().GetSelectionCount() > 0;
  Menu("PopupFlagsItem")->menuAction()->setEnabled(selected);
  for (int p = 0; p < 4; ++p)
    Action("PopFlagsPrio" + std::to_string(p) + "Item")->setChecked(selected && priority == p);
  Action("PopFlagsKeepGroup")->setChecked(selected && (common & TElement::FlagKeepGroup));
  Action("PopFlagsBackItem")->setChecked(selected && (common & TElement::FlagBackSide));
  Action("PopFlagsNoBackItem")->setChecked(selected && (common & TElement::FlagNeverBackSide));

  UpdateOptionItems();
  SelectGridComboEntry();
}

void TMainForm::UpdateOptionItems() {
  const TOptions& o = CurrentOptions();
  Action("ShowGridOnItem")->setChecked(o.Snap);
  Action("PopupGridOn")->setChecked(o.Snap);
  Action("ShowGridViewItem")->setChecked(o.ShowGrid);
  Action("PopupGridView")->setChecked(o.ShowGrid);
  Action("ShowOriginItem")->setChecked(o.ShowRefPoints);
  Action("ShowWireModeItem")->setChecked(o.OutlineMode);
  // Unit 0 is millimetres and 1 is inches; the unit button shows the inch sign for every value but
  // 0.
  Action("PopupMilimeter")->setChecked(o.Unit == 0);
  Action("PopupInch")->setChecked(o.Unit == 1);
  UnitBtn->setText(o.Unit == 0 ? QStringLiteral("mm") : QStringLiteral("\""));
  // The status texts are worded anew because the unit may have changed.
  if (TDocumentWindow* doc = ActiveDocument()) doc->UpdateStatusText();
}

void TMainForm::FillGridCombo() {
  // The entry is kept by index, since a language switch rewords the list without reordering it. At
  // the first fill it is -1, and restoring that undoes Qt's own selection of the first item added.
  const int entry = ComboGrid->currentIndex();
  const QSignalBlocker block(ComboGrid);
  ComboGrid->clear();
  for (const TGridPreset& preset : kGridPresets)
    ComboGrid->addItem(QString::fromStdString(
        FormatMicrons(preset.Unit, preset.Spacing, true, FormatSettings().Separators())));
  // These two follow the presets in this order; ComboGridCloseUp tells them apart by position,
  // through kGridUserEntry and kGridOffEntry.
  ComboGrid->addItem(MainTexts().GetQText("GridUser"));
  ComboGrid->addItem(MainTexts().GetQText("GridOff"));
  ComboGrid->setCurrentIndex(entry);
}

void TMainForm::SelectGridComboEntry() {
  TDocumentWindow* doc = ActiveDocument();
  ComboGrid->setEnabled(doc != nullptr);
  const QSignalBlocker block(ComboGrid);
  ComboGrid->setCurrentIndex(GridComboEntry(doc ? &doc->DocOptions() : nullptr));
}

void TMainForm::ComboGridCloseUp(int entry) {
  TDocumentWindow* doc = ActiveDocument();
  if (!doc) return;
  if (entry >= 0 && entry < static_cast<int>(kGridPresets.size())) {
    TOptions& o = doc->DocOptions();
    // A preset makes the grid square and starts it at the origin again: both axes get its spacing
    // and both offsets become 0.
    o.GridX = o.GridY = kGridPresets[static_cast<size_t>(entry)].Spacing;
    o.GridOffsetX = o.GridOffsetY = 0;
    doc->Redraw();
  } else if (entry == kGridUserEntry) {
    EditOptionItemClick();
  }
  // Every entry but kGridOffEntry turns snapping on, the user entry even after a cancelled dialog.
  // Switching off leaves the spacing as it was.
  doc->DocOptions().Snap = entry != kGridOffEntry;
  UpdateOptionItems();
  // The selector goes to the entry that fits the options now in force, which need not be the one
  // clicked: the dialog may have been cancelled or may have set other values.
  SelectGridComboEntry();
}

void TMainForm::ChangeOptions(void (*change)(TOptions&), bool redraw) {
  // The change goes to the active document's options, or to the defaults for new documents when
  // none is open. The marks and the selector are refreshed after it, as they read the same
  // options. A plain function pointer takes only lambdas without captures.
  change(CurrentOptions());
  UpdateOptionItems();
  SelectGridComboEntry();
  if (TDocumentWindow* doc = ActiveDocument(); doc && redraw) doc->Redraw();
}

void TMainForm::ShowGridHalfItemClick() {
  ChangeOptions([](TOptions& o) {
    // Each axis is scaled from its own spacing, so unequal spacings are not replaced by a common
    // one.
    o.GridX = ScaledGridSpacing(o.GridX, 0.5);
    o.GridY = ScaledGridSpacing(o.GridY, 0.5);
  }, true);
}

void TMainForm::ShowGridDoubleItemClick() {
  ChangeOptions([](TOptions& o) {
    o.GridX = ScaledGridSpacing(o.GridX, 2);
    o.GridY = ScaledGridSpacing(o.GridY, 2);
  }, true);
}

void TMainForm::ShowGridOnItemClick() {
  ChangeOptions([](TOptions& o) { o.Snap = !o.Snap; }, false);
  // The cursor shows the new state at once.
  QCursor::setPos(QCursor::pos());
}

void TMainForm::ShowGridViewItemClick() {
  ChangeOptions([](TOptions& o) { o.ShowGrid = !o.ShowGrid; }, true);
}

void TMainForm::ShowOriginItemClick() {
  ChangeOptions([](TOptions& o) { o.ShowRefPoints = !o.ShowRefPoints; }, true);
}

void TMainForm::ShowWireModeItemClick() {
  ChangeOptions([](TOptions& o) { o.OutlineMode = !o.OutlineMode; }, true);
}

void TMainForm::PopupUntisClick(uint8_t unit) {
  // Only the unit of display changes; no stored length is converted here.
  CurrentOptions().Unit = unit;
  UpdateOptionItems();
}

void TMainForm::UnitBtnClick() {
  if (!ActiveDocument()) return;
  QStatusBar* bar = statusBar();
  // The menu is asked for one bar height above the bar's top left corner; Qt shifts a popup that
  // would leave the screen back onto it.
  PopupGrid->popup(bar->mapToGlobal(QPoint(0, -bar->height())));
}

// ---------------------------------------------------------------------- production flags

void TMainForm::PopFlagsPrioItemClick(int priority) {
  TDocumentWindow* doc = ActiveDocument();
  if (!doc || doc->PanelDoc().GetSelectionCount() == 0) return;
  // The whole priority mask is cleared along with setting the new value, so that no bit of the old
  // priority mixes with it.
  doc->PanelDoc().ChangeSelectionFlags(kPriorityMask, PrioritySetMask(priority));
  doc->DocumentChanged();
}

void TMainForm::PopFlagsNoBackItemClick(QAction* item) {
  TDocumentWindow* doc = ActiveDocument();
  if (!doc || doc->PanelDoc().GetSelectionCount() == 0) return;
  const struct {
    const char* Name;
    int32_t Bit;
  } items[] = {{"PopFlagsKeepGroup", TElement::FlagKeepGroup},
               {"PopFlagsBackItem", TElement::FlagBackSide},
               {"PopFlagsNoBackItem", TElement::FlagNeverBackSide}};
  int32_t clear = 0;
  int32_t set = 0;
  for (const auto& i : items) {
    QAction* a = Action(i.Name);
    // The clicked bit is always cleared and, when the item is now marked, set as well, so setting
    // has to win over clearing. With PopFlagsKeepGroup marked, switching PopFlagsBackItem on gives
    // clear = FlagBackSide and set = FlagKeepGroup | FlagBackSide; switching it off gives the same
    // clear and set = FlagKeepGroup.
    if (a == item) clear = i.Bit;
    if (a->isChecked()) set |= i.Bit;
  }
  // The marks of the other two items show bits every selected element has already, so only
  // the clicked item's bit changes.
  doc->PanelDoc().ChangeSelectionFlags(clear, set);
  doc->DocumentChanged();
}

// ---------------------------------------------------------------------- documents and files

bool TMainForm::CanRunDocumentCommand(TDocCommand command) const {
  const TDocumentWindow* doc = ActiveDocument();
  return doc && doc->CanRun(command);
}

void TMainForm::RunDocumentCommand(TDocCommand command) {
  // A command the document cannot run now is dropped without a message. The menu is refreshed
  // either way, from whichever document is active afterwards.
  if (TDocumentWindow* doc = ActiveDocument(); doc && doc->CanRun(command)) doc->Run(command);
  UpdateMenuItems();
}

void TMainForm::FileNewItemClick() {
  // The number is that of the open documents plus one: with two open, the new name ends in 3.
  const std::string name = Text("NewName") + std::to_string(Documents().size() + 1);
  OpenDocument(name, true, std::nullopt);
}

void TMainForm::FileOpenItemClick() {
  const auto file = prompts_.OpenFileName(OpenDialogRequest());
  // A cancelled dialog gives no file, and nothing is opened.
  if (file) OpenDocument(file->string(), false, std::nullopt);
}

void TMainForm::UpdateRecentMenu() {
  std::error_code ec;
  const std::vector<std::string> captions =
      Settings.RecentMenuCaptions(std::filesystem::current_path(ec).string());
  for (size_t i = 0; i < recentItems_.size(); ++i) {
    // The menu has a fixed set of entries: those without a caption are hidden, and captions beyond
    // the set are not shown.
    const bool used = i < captions.size();
    recentItems_[i]->setText(used ? QString::fromStdString(captions[i]) : MainTexts().GetQText("FileRecentItem"));
    recentItems_[i]->setVisible(used);
  }
  recentSeparator_->setVisible(!captions.empty());
}

void TMainForm::FileRecentItemClick(int entry) {
  if (entry < 0 || static_cast<size_t>(entry) >= Settings.RecentFiles.size()) return;
  // The path is copied because AddRecentFile and RemoveRecentFile change the list, and a reference
  // into it might not outlive that.
  const std::string path = Settings.RecentFiles[static_cast<size_t>(entry)];
  for (TDocumentWindow* doc : Documents()) {
    // A file that is already open gets its window activated instead of a second one.
    if (doc->FileName() == path) {
      MDIArea->setActiveSubWindow(SubWindowOf(doc));
      return;
    }
  }
  OpenDocument(path, false, std::nullopt);
}

void TMainForm::OrderOpenPrgItemClick() {
  if (OrderToolPath.empty()) return;
  if (!platform::StartProgram(OrderToolPath, {}, platform::ShowMode::Normal)) OrderToolNotStarted();
}

void TMainForm::OrderToolNotStarted() {
  prompts_.MessageBox(Text("OrderToolFailed1") + OrderToolPath.string() + Text("OrderToolFailed2"), Text("MainForm"),
                      TMessageIcon::Error, TMessageButtons::Ok);
}

void TMainForm::EditOptionItemClick() {
  TEditOptionsDlg* dialog = dialogs_.EditOptionsDlg;
  if (!dialog) return;
  TDocumentWindow* doc = ActiveDocument();
  // The dialog works on these options in place. Without a document they are the defaults
  // themselves, so EditedOptions and Defaults then point to the same object.
  TOptions& edited = doc ? doc->DocOptions() : Settings.DefaultOptions;
  TMainSettings::TOptionsDialogOutcome outcome;
  // Both earlier states have to be copied before the dialog runs, since PriceKeyAfter is read from
  // the very options it edits.
  outcome.Before = GlobalOptions;
  outcome.PriceKeyBefore = edited.PriceKey;
  dialog->EditedOptions = &edited;
  dialog->Defaults = &Settings.DefaultOptions;
  outcome.Ok = prompts_.ShowModal(*dialog) == mrOK;
  outcome.SetAsDefault = dialog->SetAsDefault();
  outcome.PriceKeyAfter = edited.PriceKey;
  if (outcome.Ok && doc) {
    doc->ApplyUndoLimit();
    doc->Redraw();
  }
  // This runs after Cancel too, with outcome.Ok telling the two apart; its result says whether the
  // font list has to be built anew.
  if (Settings.AfterOptionsDialog(outcome)) RebuildFontList();
  // Engravings in colour, customer material, the price key and the price lists' folder all
  // count in the price.
  if (outcome.Ok && doc) doc->UpdatePriceDisplay();
  UpdateOptionItems();
  SelectGridComboEntry();
  // What the options dialog's OK could not store.
  ShowProblems("SettingsSaveProblem");
}

// ---------------------------------------------------------------------- windows and help

void TMainForm::SetItemCaption(std::string_view name, const std::string& caption) {
  QAction* action = Action(name);
  if (!action) return;
  const QString text = action->text();
  // Qt menu texts carry the shortcut behind a tab, and that part is kept: "Undo\tCtrl+Z" with the
  // caption "Undo move" becomes "Undo move\tCtrl+Z".
  const qsizetype tab = text.indexOf(QLatin1Char('\t'));
  action->setText(QString::fromStdString(caption) + (tab >= 0 ? text.mid(tab) : QString()));
}

QCursor TMainForm::DocumentCursor(int number) const {
  const auto it = Cursors.find(number);
  // A number without a loaded cursor gives the arrow.
  return it != Cursors.end() ? it->second : QCursor(Qt::ArrowCursor);
}

void TMainForm::BringToFront() {
  raise();
  activateWindow();
}

void TMainForm::RefreshWindowMenu() {
  QMenu* menu = Menu("WindowItem");
  for (QAction* a : menu->actions())
    if (a->property("documentEntry").toBool()) {
      menu->removeAction(a);
      // The entry is deleted later, not at once, as its own triggered signal may still be running.
      // actions() returned a copy of the list, so removing entries does not disturb the loop.
      a->deleteLater();
    }
  const QList<QMdiSubWindow*> windows = MDIArea->subWindowList();
  for (qsizetype i = 0; i < windows.size(); ++i) {
    QAction* a = i == 0 ? menu->addSeparator() : nullptr;
    // The separator carries the mark too, or it would stay behind at the next refresh and they
    // would pile up. Without windows there is none.
    if (a) a->setProperty("documentEntry", true);
    QMdiSubWindow* sub = windows[i];
    // The position is the access key: the first window reads "&1 " before its title, the second
    // "&2 ".
    a = menu->addAction(QStringLiteral("&%1 ").arg(i + 1) +
                        QString::fromStdString(platform::MenuText(sub->windowTitle().toStdString())));
    a->setProperty("documentEntry", true);
    a->setCheckable(true);
    a->setChecked(sub == MDIArea->currentSubWindow());
    connect(a, &QAction::triggered, this, [this, sub] { MDIArea->setActiveSubWindow(sub); });
  }
}

void TMainForm::WindowArrangeItemClick() {
  // The minimised windows in a row along the bottom of the document area.
  int x = 0;
  for (QMdiSubWindow* sub : MDIArea->subWindowList()) {
    if (!sub->isMinimized()) continue;
    // Each frame stands on the viewport's lower edge, right of the one before: frames 160 wide go
    // to x = 0, 160 and 320.
    sub->move(x, MDIArea->viewport()->height() - sub->height());
    x += sub->width();
  }
}

void TMainForm::WindowMinimizeItemClick() {
  const QList<QMdiSubWindow*> windows = MDIArea->subWindowList();
  // The list is in order of creation, so the newest window is minimised first and the oldest last.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) (*it)->showMinimized();
}

void TMainForm::HelpContextItemClick() { ::ShowHelpFile(prompts_); }

void TMainForm::HelpAboutItemClick() {
  // A dialog that was not supplied makes the command do nothing, here and in MacroFilesItemClick.
  if (dialogs_.InfoDlg) prompts_.ShowModal(*dialogs_.InfoDlg);
}

void TMainForm::MacroFilesItemClick() {
  if (dialogs_.EditMakroDlg) ManageMacroFiles(*dialogs_.EditMakroDlg, prompts_);
}
