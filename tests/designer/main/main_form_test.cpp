// The main window driven through its handlers: grid selector, tools, production flags,
// option commands, files, exchange messages, help, the ordering tool and the status bar.
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <fstream>

#include "designer/Child/ChildDialogs.h"
#include "designer/Dialogs/Tools/InfoDlg.h"
#include "designer/Dialogs/Tools/ProgressDlg.h"
#include "designer/Main/MainTexts.h"
#include "designer/Main/ProgramServices.h"
#include "exchange/ArgumentBlock.h"
#include "exchange/Messages.h"
#include "main_fixture.h"
#include "panel/files/PanelServices.h"
#include "panel/elements/Border.h"
#include "panel/elements/Hole.h"
#include "panel/files/CodeStream.h"
#include "tests/panel/support/element_makers.h"
#include "tests/support/cut_off_write.h"

namespace {

using designertest::WindowTest;

std::string Caption(QAction* action) { return action->text().section(QLatin1Char('\t'), 0, 0).toStdString(); }
std::string ShortCutText(QAction* action) { return action->text().section(QLatin1Char('\t'), 1).toStdString(); }

class MainFormTest : public WindowTest {
 protected:
  // A saved panel document of 120 x 80 mm.
  std::filesystem::path SavedDocument(const std::string& name) {
    const std::filesystem::path file = Install() / "Frontplatten" / name;
    TPlatte doc;
    auto* border = dynamic_cast<TBorder*>(doc.NewElement(etBorder, 0, 0, 0, false));
    border->Width = 120000;
    border->Height = 80000;
    border->Recalc();
    TOptionsRecord record;
    PackOptions(BuiltInDefaultOptions(), record);
    doc.SaveDocument(file, &record);
    return file;
  }
  platform::WindowMessage OpenFileMessage(const std::string& path, int64_t sender, int index, int mode = 0) {
    std::string error;
    EXPECT_TRUE(CreateArgumentBlock(sender, index, path, error)) << error;
    return {MSG_OPEN_FILE, static_cast<uintptr_t>(sender), (intptr_t{mode} << 24) | index, sender, true};
  }
  int WindowCount() { return static_cast<int>(Form().MDIArea->subWindowList().size()); }
};

TEST_F(MainFormTest, GridSelectorListsThePresetsAndFollowsTheActiveDocument) {
  TMainForm& form = Form();
  const std::vector<std::string> german = {"0,25mm", "0,50mm", "1,00mm", "2,00mm", "2,50mm", "0,0100\"",
                                           "0,0250\"", "0,0500\"", "0,1000\"", "Benutz...", "Aus"};
  ASSERT_EQ(form.ComboGrid->count(), 11);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(form.ComboGrid->itemText(i).toStdString(), german[i]) << i;
  // No document: disabled, no entry.
  EXPECT_FALSE(form.ComboGrid->isEnabled());
  EXPECT_EQ(form.ComboGrid->currentIndex(), -1);

  TMDIChild* doc = NewDocument();
  ASSERT_TRUE(doc);
  EXPECT_TRUE(form.ComboGrid->isEnabled());
  EXPECT_EQ(form.ComboGrid->currentIndex(), 1) << "500 / 500, snapping";
  form.ComboGridCloseUp(3);
  EXPECT_EQ(doc->DocOptions().GridX, 2000);
  EXPECT_EQ(doc->DocOptions().GridY, 2000);
  EXPECT_EQ(form.ComboGrid->currentIndex(), 3);
  doc->DocOptions().GridOffsetX = 100;
  form.ComboGridCloseUp(6);
  EXPECT_EQ(doc->DocOptions().GridX, 635);
  EXPECT_EQ(doc->DocOptions().GridOffsetX, 0);
  form.ComboGridCloseUp(kGridOffEntry);
  EXPECT_FALSE(doc->DocOptions().Snap);
  EXPECT_EQ(form.ComboGrid->currentIndex(), kGridOffEntry);
  EXPECT_EQ(doc->DocOptions().GridX, 635) << "switching snapping off keeps the spacing";

  SwitchLanguage(kLanguageEnglish);
  EXPECT_EQ(form.ComboGrid->itemText(0).toStdString(), "0.25mm");
  EXPECT_EQ(form.ComboGrid->itemText(9).toStdString(), "User...");
  EXPECT_EQ(form.ComboGrid->itemText(10).toStdString(), "Off");
  EXPECT_EQ(form.ComboGrid->currentIndex(), kGridOffEntry) << "the entry stays through the switch";
}

TEST_F(MainFormTest, AStartInEnglishShowsEnglishTextsAndNumbers) {
  SetUser([](platform::RegistryData& d) { d.WriteInteger(kRegistryKey, "Language", 1); });
  // The window is made before the program installs the engine's language services.
  TInstallUserLanguage noEngineLanguage(nullptr);
  TMainForm& form = Form();
  EXPECT_EQ(form.Menu("FileMenu")->title().toStdString(), "&File");
  EXPECT_EQ(form.ComboGrid->itemText(1).toStdString(), "0.50mm");
  EXPECT_EQ(form.ComboGrid->itemText(7).toStdString(), "0.0500\"");
  EXPECT_EQ(form.StatusText(2), "Grid:");
}

// Open and save offer the document type in the program's language.
TEST_F(MainFormTest, TheFileDialogsNameTheDocumentTypeInTheLanguage) {
  TMainForm& form = Form();
  EXPECT_EQ(form.OpenDialogRequest().Filter, "Frontplatte (*.vzk)|*.vzk|Alle Dateien (*.*)|*.*");
  EXPECT_EQ(form.SaveDialogRequest().Filter, "Frontplatte (*.vzk)|*.vzk|Alle Dateien (*.*)|*.*");
  SwitchLanguage(kLanguageEnglish);
  EXPECT_EQ(form.OpenDialogRequest().Filter, "Frontpanel (*.vzk)|*.vzk|All files (*.*)|*.*");
  EXPECT_EQ(form.SaveDialogRequest().Filter, "Frontpanel (*.vzk)|*.vzk|All files (*.*)|*.*");
}

TEST_F(MainFormTest, NewDocumentsAreNumberedInTheLanguage) {
  TMainForm& form = Form();
  EXPECT_EQ(NewDocument()->FileName(), "Unbenannt1");
  EXPECT_EQ(NewDocument()->FileName(), "Unbenannt2");
  EXPECT_EQ(form.ActiveDocument()->Widget()->windowTitle().toStdString(), "Unbenannt2");
  SwitchLanguage(kLanguageEnglish);
  EXPECT_EQ(NewDocument()->FileName(), "Untitled3");
  EXPECT_TRUE(form.ActiveDocument()->Modified()) << "a new panel is not saved yet";
}

TEST_F(MainFormTest, MenusAndShortcutsSpeakTheLanguage) {
  TMainForm& form = Form();
  EXPECT_EQ(form.Menu("FileMenu")->title().toStdString(), "&Datei");
  EXPECT_EQ(ShortCutText(form.Action("RedoItem")), "Umsch+Strg+Z");
  EXPECT_EQ(ShortCutText(form.Action("SelectDelItem")), "Entf");
  EXPECT_EQ(Caption(form.Action("FileOpenItem")), "Ö&ffnen...");
  EXPECT_EQ(form.Action("HoleBtn")->toolTip().toStdString(), "Bohrung einfügen");
  EXPECT_EQ(form.windowTitle().toStdString(), "Varnoth");
  SwitchLanguage(kLanguageEnglish);
  EXPECT_EQ(form.Menu("FileMenu")->title().toStdString(), "&File");
  EXPECT_EQ(form.Menu("EditMenu")->title().toStdString(), "&Edit");
  EXPECT_EQ(form.Menu("InsertGravurItem")->title().toStdString(), "Engraving &object");
  EXPECT_EQ(ShortCutText(form.Action("RedoItem")), "Shift+Ctrl+Z");
  EXPECT_EQ(ShortCutText(form.Action("SelectDelItem")), "Del");
  EXPECT_EQ(ShortCutText(form.Action("HelpContextItem")), "F1");
  EXPECT_EQ(Caption(form.Action("PopupEditItem")), "&Properties...");
  EXPECT_EQ(form.Action("HoleBtn")->toolTip().toStdString(), "Insert Thru-hole");
  EXPECT_EQ(form.Action("RedoItem")->shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Z));
}

TEST_F(MainFormTest, EngravingItemsChooseTheirShapeAndTheButtonsImage) {
  TMainForm& form = Form();
  TMDIChild* doc = NewDocument();
  struct Case {
    const char* item;
    uint8_t subType;
    int image;
  };
  const Case cases[] = {{"InsertGravRectItem", 4, kImageGravRect},
                        {"InsertGravEllipseItem", 5, kImageGravEllipse},
                        {"InsertGravLineItem", 3, kImageGravLine}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    form.Action(c.item)->trigger();
    EXPECT_EQ(doc->InsertType(), 10);
    EXPECT_EQ(doc->InsertSubType(), c.subType);
    EXPECT_EQ(form.GravItemTag(), c.image);
    EXPECT_TRUE(form.Action("GravItemBtn")->isChecked());
    // The button shows the chosen shape with the drop-down mark.
    EXPECT_EQ(form.Images.Normal[kGravItemImageIndex].toImage(),
              GravItemImage(form.Images.Normal[static_cast<size_t>(c.image)], false).toImage());
  }
  // The other tools release the engraving-item button.
  form.Action("InsertHoleItem")->trigger();
  EXPECT_FALSE(form.Action("GravItemBtn")->isChecked());
  EXPECT_TRUE(form.Action("HoleBtn")->isChecked());
  EXPECT_EQ(doc->InsertType(), 3);
  EXPECT_EQ(doc->ToolMode(), TMDIChild::ToolInsert);
  EXPECT_NE(form.StatusText(3).find("Bohrung einfügen"), std::string::npos) << form.StatusText(3);
  form.Action("ShowZoomItem")->trigger();
  EXPECT_TRUE(form.Action("ZoomBtn")->isChecked());
  EXPECT_EQ(doc->ToolMode(), TMDIChild::ToolZoom);
  form.Action("SetOrgItem")->trigger();
  EXPECT_TRUE(form.Action("OrgBtn")->isChecked());
  EXPECT_EQ(doc->ToolMode(), TMDIChild::ToolOrigin);
  form.Action("InsertMacroItem")->trigger();
  EXPECT_EQ(doc->ToolMode(), TMDIChild::ToolMacro);
  form.Action("SelectModeItem")->trigger();
  EXPECT_TRUE(form.Action("SelectBtn")->isChecked());
  EXPECT_EQ(doc->ToolMode(), TMDIChild::ToolSelect);
  EXPECT_EQ(doc->InsertType(), 0);
}

TEST_F(MainFormTest, HoldingTheEngravingItemButtonOpensItsDropDown) {
  TMainForm& form = Form();
  TMDIChild* doc = NewDocument();
  form.DropGravItemClick(kImageGravEllipse);
  form.GravItemBtnMouseDown();
  EXPECT_TRUE(form.TimerSubIcon->isActive());
  EXPECT_EQ(form.TimerSubIcon->interval(), 250);
  EXPECT_EQ(doc->InsertSubType(), 5) << "a press inserts the last chosen kind";
  // A short click: released before the timer fired.
  form.GravItemBtnMouseUp();
  EXPECT_FALSE(form.TimerSubIcon->isActive());
  EXPECT_FALSE(form.PopupGravItems->isVisible());
  // Held: the timer opens the drop-down below the button.
  form.GravItemBtnMouseDown();
  ASSERT_TRUE(designertest::Pump([&] { return form.PopupGravItems->isVisible(); }));
  EXPECT_FALSE(form.TimerSubIcon->isActive());
  QWidget* button = form.ToolBarInsert->widgetForAction(form.Action("GravItemBtn"));
  EXPECT_EQ(form.PopupGravItems->pos().y(), button->mapToGlobal(QPoint(0, button->height())).y());
  form.Action("DropGravRectItem")->trigger();
  EXPECT_EQ(doc->InsertSubType(), 4);
  form.PopupGravItems->hide();
}

TEST_F(MainFormTest, PriorityTwoChangesOnlyBits14And15OfTheSelection) {
  SetMachine([](platform::RegistryData& d) { d.WriteInteger(kRegistryKey, "Admin", 64); });
  TMainForm& form = Form();
  TMDIChild* doc = NewDocument();
  TPlatte& panel = doc->PanelDoc();
  THole* a = qxtest::NewHole(10000, 10000, 2000, &panel);
  THole* b = qxtest::NewHole(20000, 10000, 2000, &panel);
  THole* c = qxtest::NewHole(30000, 10000, 2000, &panel);
  a->Flags = 0x4000 | 0x40 | 0x1;
  b->Flags = 0xC000 | 0x20 | 0x100;
  c->Flags = 0x4000;
  for (THole* h : {a, b, c}) panel.AppendElement(h);
  panel.SelectElement(a, false, false);
  panel.SelectElement(b, true, true);
  form.UpdateMenuItems();
  EXPECT_TRUE(form.Menu("PopupFlagsItem")->menuAction()->isVisible());
  EXPECT_TRUE(form.Menu("PopupFlagsItem")->menuAction()->isEnabled());
  EXPECT_FALSE(form.Action("PopFlagsPrio1Item")->isChecked()) << "the selection has no common priority";

  form.Action("PopFlagsPrio2Item")->trigger();
  EXPECT_EQ(a->Flags, 0x8000 | 0x40 | 0x1);
  EXPECT_EQ(b->Flags, 0x8000 | 0x20 | 0x100);
  EXPECT_EQ(c->Flags, 0x4000) << "not selected";
  EXPECT_TRUE(doc->Modified());
  EXPECT_TRUE(form.Action("PopFlagsPrio2Item")->isChecked());

  // "Keep group" clicked on: only its bit changes; the others' marks show common bits only.
  form.Action("PopFlagsKeepGroup")->trigger();
  EXPECT_EQ(a->Flags, 0x8000 | 0x40 | 0x20 | 0x1);
  EXPECT_EQ(b->Flags, 0x8000 | 0x20 | 0x100);
  EXPECT_TRUE(form.Action("PopFlagsKeepGroup")->isChecked());
  EXPECT_FALSE(form.Action("PopFlagsBackItem")->isChecked());
  form.Action("PopFlagsKeepGroup")->trigger();
  EXPECT_EQ(a->Flags, 0x8000 | 0x40 | 0x1);
  EXPECT_EQ(b->Flags, 0x8000 | 0x100);
}

TEST_F(MainFormTest, ProductionFlagsShowAtAccessLevel64Only) {
  for (const int admin : {0, 31, 63, 65, 64 + 256}) {
    SetMachine([&](platform::RegistryData& d) { d.WriteInteger(kRegistryKey, "Admin", admin); });
    form_.reset();
    // 64 + 256 has the low byte 64.
    EXPECT_EQ(Form().Menu("PopupFlagsItem")->menuAction()->isVisible(), admin % 256 == 64) << admin;
  }
}

TEST_F(MainFormTest, OptionCommandsActOnTheActiveDocumentOrTheDefaults) {
  TMainForm& form = Form();
  // Without a document: the defaults; the unit button opens nothing.
  EXPECT_EQ(form.UnitBtn->text().toStdString(), "mm");
  form.Action("PopupInch")->trigger();
  EXPECT_EQ(form.Settings.DefaultOptions.Unit, 1);
  EXPECT_EQ(form.UnitBtn->text().toStdString(), "\"");
  form.Action("ShowGridViewItem")->trigger();
  EXPECT_TRUE(form.Settings.DefaultOptions.ShowGrid);
  EXPECT_TRUE(form.Action("ShowGridViewItem")->isChecked());
  EXPECT_TRUE(form.Action("PopupGridView")->isChecked());
  form.UnitBtnClick();
  EXPECT_FALSE(form.PopupGrid->isVisible());

  // A new document takes the defaults, and the commands then act on it.
  TMDIChild* doc = NewDocument();
  EXPECT_EQ(doc->DocOptions().Unit, 1);
  form.Action("PopupMilimeter")->trigger();
  EXPECT_EQ(doc->DocOptions().Unit, 0);
  EXPECT_EQ(form.Settings.DefaultOptions.Unit, 1);
  EXPECT_EQ(form.UnitBtn->text().toStdString(), "mm");
  form.Action("ShowGridOnItem")->trigger();
  EXPECT_FALSE(doc->DocOptions().Snap);
  EXPECT_FALSE(form.Action("PopupGridOn")->isChecked());
  form.Action("ShowWireModeItem")->trigger();
  EXPECT_TRUE(doc->DocOptions().OutlineMode);
  form.Action("ShowOriginItem")->trigger();
  EXPECT_FALSE(doc->DocOptions().ShowRefPoints);
  form.UnitBtnClick();
  EXPECT_TRUE(form.PopupGrid->isVisible());
  form.PopupGrid->hide();

  doc->DocOptions().GridX = 1;
  doc->DocOptions().GridY = 3;
  form.Action("ShowGridHalfItem")->trigger();
  EXPECT_EQ(doc->DocOptions().GridX, 1);
  EXPECT_EQ(doc->DocOptions().GridY, 2);
  form.Action("ShowGridDoubleItem")->trigger();
  EXPECT_EQ(doc->DocOptions().GridX, 2);
  EXPECT_EQ(doc->DocOptions().GridY, 4);
  EXPECT_EQ(form.Settings.DefaultOptions.GridX, 500);
}

TEST_F(MainFormTest, CtrlWTogglesTheOutlineModeAndCtrlF4ClosesTheDocument) {
  TMainForm& form = Form();
  TMDIChild* doc = NewDocument();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  // Keys reach the shortcuts as typed into the document.
  QTest::keyClick(doc, Qt::Key_W, Qt::ControlModifier);
  EXPECT_TRUE(doc->DocOptions().OutlineMode);
  EXPECT_TRUE(form.Action("ShowWireModeItem")->isChecked());
  QTest::keyClick(doc, Qt::Key_W, Qt::ControlModifier);
  EXPECT_FALSE(doc->DocOptions().OutlineMode);
  ASSERT_EQ(WindowCount(), 1) << "Ctrl+W does not close the document";
  prompts_.answers = {mrNo};  // not saved
  QTest::keyClick(doc, Qt::Key_F4, Qt::ControlModifier);
  EXPECT_TRUE(designertest::Pump([&] { return WindowCount() == 0; }));
}

TEST_F(MainFormTest, DocumentCommandsAreOfferedAsTheActiveWindowCanRunThem) {
  TMainForm& form = Form();
  for (const char* name : {"FileSaveItem", "FileCloseItem", "UndoItem", "SelectBtn", "HoleBtn", "WindowTileItem",
                           "InsertHoleItem", "ShowZoomItem"})
    EXPECT_FALSE(form.Action(name)->isEnabled()) << name << " without a document";
  for (const char* name : {"FileNewItem", "FileOpenItem", "EditOptionItem", "ShowGridViewItem", "HelpAboutItem"})
    EXPECT_TRUE(form.Action(name)->isEnabled()) << name;
  EXPECT_FALSE(form.Action("OrderOpenPrgItem")->isEnabled()) << "no ordering tool beside the program";

  NewDocument();
  for (const char* name : {"FileSaveItem", "FileSaveAsItem", "FileCloseItem", "SaveBtn", "SelectBtn", "HoleBtn",
                           "WindowTileItem", "InsertHoleItem", "ShowZoomItem", "CopyItem", "ShowAllItem"})
    EXPECT_TRUE(form.Action(name)->isEnabled()) << name << " with a document";
  // Commands the document window does not offer stay disabled.
  for (const char* name : {"UndoItem", "FilePrintItem", "HPGLFilesItem", "SelectDelItem", "PopupDelItem", "CalcPriceBtn"})
    EXPECT_FALSE(form.Action(name)->isEnabled()) << name;
  // Closing the last document disables them again; an unsaved one is asked about.
  prompts_.answers = {mrNo};
  form.Action("FileCloseItem")->trigger();
  ASSERT_TRUE(designertest::Pump([&] { return WindowCount() == 0; }));
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].text, "Änderungen in 'Unbenannt1' speichern?");
  EXPECT_EQ(prompts_.boxes[0].title, "Datei schließen");
  EXPECT_FALSE(form.Action("FileSaveItem")->isEnabled());
}

TEST_F(MainFormTest, ForwardedPathsOpenOnceAndBringTheOpenWindowToTheFront) {
  TMainForm& form = Form();
  const std::filesystem::path file = SavedDocument("Panel.vzk");
  form.Dispatch(OpenFileMessage(file.string(), 620001, 1));
  ASSERT_EQ(WindowCount(), 1);
  TDocumentWindow* first = form.ActiveDocument();
  EXPECT_EQ(first->FileName(), file.string());
  EXPECT_FALSE(first->Modified());
  EXPECT_EQ(form.Settings.RecentFiles.front(), file.string());
  NewDocument();
  ASSERT_EQ(WindowCount(), 2);

  // The same path in other letters, with a load mode in the high bits: no second window.
  std::string upper = file.string();
  upper.replace(upper.size() - 9, 9, "PANEL.VZK");
  form.Dispatch(OpenFileMessage(upper, 620001, 2, 0));
  EXPECT_EQ(WindowCount(), 2);
  EXPECT_EQ(form.ActiveDocument(), first);
  // A minimised program comes to the front with the document.
  NewDocument();
  form.showMinimized();
  form.Dispatch(OpenFileMessage(upper, 620001, 3, 0));
  EXPECT_EQ(WindowCount(), 3);
  EXPECT_FALSE(form.isMinimized());
  // The document area activates the window once the program is active again.
  EXPECT_TRUE(designertest::Pump([&] { return form.ActiveDocument() == first; }));

  // File>Open opens a second window of an open document.
  prompts_.openAnswers = {file};
  form.FileOpenItemClick();
  EXPECT_EQ(WindowCount(), 4);
  ASSERT_EQ(prompts_.dialogs.size(), 1u);
  EXPECT_EQ(prompts_.dialogs[0].Filter, "Frontplatte (*.vzk)|*.vzk|Alle Dateien (*.*)|*.*");
  EXPECT_EQ(prompts_.dialogs[0].DefaultExtension, "vzk");
}

TEST_F(MainFormTest, AMissingDocumentIsReportedAndLeavesTheRecentFiles) {
  const std::string missing = (Install() / "Frontplatten" / "weg.vzk").string();
  SetUser([&](platform::RegistryData& d) {
    d.CreateKey(kRecentFileListKey);
    d.WriteText(kRecentFileListKey, "File1", missing);
  });
  TMainForm& form = Form();
  ASSERT_EQ(form.Settings.RecentFiles.size(), 1u);
  prompts_.answers = {mrOK};
  form.Dispatch(OpenFileMessage(missing, 620002, 1));
  EXPECT_EQ(WindowCount(), 0);
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].text, "Kann die Datei '" + missing + "' nicht finden.");
  EXPECT_EQ(prompts_.boxes[0].title, "Datei kann nicht geöffnet werden");
  EXPECT_TRUE(form.Settings.RecentFiles.empty());
  EXPECT_FALSE(form.QueueBusy());
}

TEST_F(MainFormTest, RecentFilesAreListedAndOpenedFromTheMenu) {
  const std::filesystem::path a = SavedDocument("A.vzk");
  const std::filesystem::path b = SavedDocument("B.vzk");
  TMainForm& form = Form();
  EXPECT_FALSE(form.findChild<QAction*>("NRecent")->isVisible());
  form.AddRecentFile(a.string());
  form.AddRecentFile(b.string());
  QAction* first = form.findChild<QAction*>("FileRecent1Item");
  QAction* second = form.findChild<QAction*>("FileRecent2Item");
  // The current folder is the documents folder: its entries show by file name.
  EXPECT_EQ(first->text().toStdString(), "&1 B.vzk");
  EXPECT_EQ(second->text().toStdString(), "&2 A.vzk");
  EXPECT_FALSE(form.findChild<QAction*>("FileRecent3Item")->isVisible());
  EXPECT_TRUE(form.findChild<QAction*>("NRecent")->isVisible());
  second->trigger();
  ASSERT_EQ(WindowCount(), 1);
  EXPECT_EQ(form.ActiveDocument()->FileName(), a.string());
  // An open document is brought to the front, not opened again.
  NewDocument();
  form.FileRecentItemClick(0);  // A is now first
  EXPECT_EQ(WindowCount(), 2);
  EXPECT_EQ(form.ActiveDocument()->FileName(), a.string());
}

// What a menu shows of an entry's text: "&&" as "&", and a single "&" only marks the key.
std::string ShownEntry(const QString& text) {
  std::string shown;
  const std::string t = text.toStdString();
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '&' && i + 1 < t.size()) ++i;
    shown += t[i];
  }
  return shown;
}

// File names with "&" show as they are in the recent-file list and the window menu, and each
// entry keeps its own number key.
TEST_F(MainFormTest, NamesWithAnAmpersandShowAsTheyAreInTheMenus) {
  std::filesystem::create_directories(Install() / "Frontplatten" / "Müller & Söhne");
  const std::filesystem::path company = SavedDocument("Müller & Söhne/Platte ä 1.vzk");
  const std::filesystem::path cartoon = SavedDocument("Tom&Jerry.vzk");
  TMainForm& form = Form();
  form.AddRecentFile(company.string());
  form.AddRecentFile(cartoon.string());
  const struct {
    const char* item;
    std::string shown;
    int key;
  } recent[] = {{"FileRecent1Item", "1 Tom&Jerry.vzk", Qt::Key_1},
                {"FileRecent2Item", "2 Müller & Söhne/Platte ä 1.vzk", Qt::Key_2}};
  for (const auto& r : recent) {
    const QAction* item = form.findChild<QAction*>(r.item);
    EXPECT_EQ(ShownEntry(item->text()), r.shown);
    EXPECT_EQ(QKeySequence::mnemonic(item->text()), QKeySequence(Qt::ALT | r.key)) << r.shown;
  }

  // The window menu lists the documents by their captions.
  form.FileRecentItemClick(1);  // the company's, which becomes the first
  form.FileRecentItemClick(1);
  ASSERT_EQ(form.Documents().size(), 2u);
  QMenu* menu = form.Menu("WindowItem");
  ASSERT_NE(menu, nullptr);
  QMetaObject::invokeMethod(menu, "aboutToShow");
  std::vector<std::string> shown;
  for (const QAction* a : menu->actions()) {
    if (!a->property("documentEntry").toBool() || a->isSeparator()) continue;
    shown.push_back(ShownEntry(a->text()));
    EXPECT_EQ(QKeySequence::mnemonic(a->text()), QKeySequence(Qt::ALT | (Qt::Key_0 + static_cast<int>(shown.size()))))
        << shown.back();
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"1 Platte ä 1.vzk", "2 Tom&Jerry.vzk"}));
}

TEST_F(MainFormTest, HelpIsOpenedThroughTheShellOrItsAbsenceReported) {
  TMainForm& form = Form();
  prompts_.answers = {mrOK};
  form.Action("HelpContextItem")->trigger();
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].text, "Die Hilfedatei '" + (Install() / "Quellix.hlp").string() + "' ist nicht vorhanden.");
  EXPECT_TRUE(prompts_.shell.empty());

  SwitchLanguage(kLanguageEnglish);
  std::ofstream(Install() / "QuellixEng.hlp") << "help";
  form.Action("HelpTipsItem")->trigger();
  EXPECT_EQ(prompts_.shell, std::vector<std::string>{(Install() / "QuellixEng.hlp").string()});
  prompts_.shellAnswer = false;
  prompts_.answers = {mrOK};
  form.Action("HelpKeyItem")->trigger();
  ASSERT_EQ(prompts_.boxes.size(), 2u);
  EXPECT_NE(prompts_.boxes[1].text.find("cannot be opened"), std::string::npos);
}

TEST_F(MainFormTest, TheOrderingToolIsStartedFromBesideTheProgram) {
  std::filesystem::create_directories(Bin());
  const std::filesystem::path started = dir_.path() / "started";
  {
    std::ofstream tool(Bin() / "Vuvorov");
    tool << "#!/bin/sh\necho \"$#\" > '" << started.string() << "'\n";
  }
  std::filesystem::permissions(Bin() / "Vuvorov", std::filesystem::perms::owner_all);
  TMainForm& form = Form();
  ASSERT_TRUE(form.Action("OrderOpenPrgItem")->isEnabled());
  form.Action("OrderOpenPrgItem")->trigger();
  ASSERT_TRUE(designertest::Pump([&] { return std::filesystem::exists(started); }));
  EXPECT_TRUE(designertest::Pump([&] { return qxtest::ReadAll(started) == "0\n"; }))
      << "no arguments: " << qxtest::ReadAll(started);

  // A tool that cannot be started is reported.
  std::filesystem::permissions(Bin() / "Vuvorov", std::filesystem::perms::owner_read);
  prompts_.answers = {mrOK};
  form.OrderOpenPrgItemClick();
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_NE(prompts_.boxes[0].text.find("kann nicht gestartet werden"), std::string::npos);
}

TEST_F(MainFormTest, TheAboutBoxOpensItsLinksWithTheShell) {
  TMainForm& form = Form(false);
  TInfoDlg info(prompts_, &form);
  form.SetDialogs({nullptr, &info});
  bool shown = false;
  prompts_.modal = [&](QDialog& dialog) {
    shown = &dialog == &info;
    return int{mrOK};
  };
  form.Action("HelpAboutItem")->trigger();
  EXPECT_TRUE(shown);
  EXPECT_EQ(info.windowTitle().toStdString(), "Info über Varnoth");
  EXPECT_TRUE(info.URLClick(info.LabelMailEurope));
  EXPECT_TRUE(info.URLClick(info.LabelWebAmerica));
  ASSERT_EQ(prompts_.shell.size(), 2u);
  EXPECT_EQ(prompts_.shell[0], "mailto:" + info.LabelMailEurope->text().toStdString());
  EXPECT_EQ(prompts_.shell[1], info.LabelWebAmerica->text().toStdString());
  EXPECT_EQ(prompts_.shell[1].find('@'), std::string::npos);
  prompts_.shellAnswer = false;
  prompts_.answers = {mrOK};
  EXPECT_FALSE(info.URLClick(info.LabelWebEurope));
  EXPECT_EQ(prompts_.boxes.size(), 1u);
}

TEST_F(MainFormTest, DamagedTablesAreReportedWhenTheWindowFirstShows) {
  {
    std::ofstream tools(Install() / "Werkzeug.ini");
    tools << "[Allgemein]\nMaschine=abc\n";
  }
  TMainForm& form = Form(false);
  EXPECT_NE(form.MillingCutters(), nullptr) << "an empty table stands in";
  EXPECT_TRUE(prompts_.boxes.empty());
  prompts_.answers = {mrOK};
  form.show();
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].text.rfind("Beim Laden der Einstellungen und Tabellen:", 0), 0u) << prompts_.boxes[0].text;
  EXPECT_NE(prompts_.boxes[0].text.find("abc"), std::string::npos) << prompts_.boxes[0].text;
}

// A save written in place that was cut off (the program ended while it wrote the file) is
// told of when the window first shows, in the program's language, naming the file and the
// backup of its old content; the backup stays, and the next start tells nothing more.
TEST_F(MainFormTest, ASaveCutOffIsToldAtTheNextStart) {
  const std::string oldContent(1000, 'o');
  for (const int language : {kLanguageGerman, kLanguageEnglish}) {
    SCOPED_TRACE(language);
    SetUser([&](platform::RegistryData& d) { d.WriteInteger(kRegistryKey, "Language", language); });
    const auto file = dir_.path() / ("zerschnitten" + std::to_string(language) + ".vzk");
    std::ofstream(file, std::ios::binary) << oldContent;
    ASSERT_TRUE(qxtest::LeaveCutOffWrite(file, std::string(100000, 'n')));
    std::filesystem::path backup;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      if (entry.path().extension() == ".backup") backup = entry.path();
    ASSERT_FALSE(backup.empty());
    prompts_.boxes.clear();
    prompts_.answers = {mrOK};
    Form(true);
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].text,
              language == kLanguageGerman
                  ? "Das Speichern der Datei '" + file.string() +
                        "' wurde unterbrochen, die Datei ist unvollständig.\n\nIhr Inhalt vor dem Speichern ist in "
                        "der Sicherungskopie '" + backup.string() + "' erhalten."
                  : "Saving the file '" + file.string() +
                        "' was interrupted; the file is incomplete.\n\nIts content from before the save is kept in "
                        "the backup copy '" + backup.string() + "'.");
    EXPECT_EQ(prompts_.boxes[0].title, language == kLanguageGerman ? "Speichern unterbrochen" : "Save interrupted");
    EXPECT_EQ(prompts_.boxes[0].icon, TMessageIcon::Warning);
    EXPECT_TRUE(qxtest::ReadAll(backup) == oldContent) << "the backup holds the old content";
    form_.reset();
    prompts_.boxes.clear();
    Form(true);
    EXPECT_TRUE(prompts_.boxes.empty()) << "told once";
    form_.reset();
    std::filesystem::remove(backup);
  }
}

TEST_F(MainFormTest, ClosingTheProgramAsksAboutUnsavedDocuments) {
  TMainForm& form = Form();
  NewDocument();
  prompts_.answers = {mrCancel};
  EXPECT_FALSE(form.close());
  EXPECT_EQ(WindowCount(), 1);
  // Saved under a name the user chooses, then it closes.
  const std::filesystem::path file = Install() / "Frontplatten" / "Neu.vzk";
  prompts_.answers = {mrYes};
  prompts_.saveAnswers = {file};
  EXPECT_TRUE(form.close());
  EXPECT_TRUE(std::filesystem::exists(file));
  ASSERT_EQ(prompts_.dialogs.size(), 1u);
  EXPECT_EQ(prompts_.dialogs[0].FileName, "Unbenannt1");
  EXPECT_TRUE(prompts_.dialogs[0].AskBeforeOverwriting);
  EXPECT_EQ(form.Settings.RecentFiles.front(), file.string());
}

TEST_F(MainFormTest, TheProgramInstallsTheEngineServicesOfItsRun) {
  TMainForm& form = Form(false);
  TProgressDlg progress(&form);
  {
    TProgramServices services(prompts_, progress, form);
    const TPanelServices& installed = TPanelServices::Current();
    EXPECT_EQ(installed.Progress, &progress);
    EXPECT_EQ(DocumentServices().CutterTable(0), form.MillingCutters());
    EXPECT_EQ(DocumentServices().CutterTable(1), form.LaserCutters());
    EXPECT_NE(form.LaserCutters(), nullptr) << "WerkzeugL.ini is there";
    EXPECT_EQ(DocumentServices().CutterTable(2), nullptr);
    // Documents get a store for HPGL drawings and can be priced.
    TPlatte doc;
    EXPECT_NE(doc.GetHpglStore(), nullptr);
    EXPECT_TRUE(DocumentServices().MakePriceCalculation);
    // Engine messages reach the user in a message box; engine texts follow the language.
    prompts_.answers = {mrOK};
    ShowUserMessage("Gr\xf6\xdf" "e");  // Windows-1252
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].text, "Größe");
    SwitchLanguage(kLanguageEnglish);
    EXPECT_EQ(ChildText("InsertNames3", "Bohrung"), "Thru-Hole");
    EXPECT_EQ(ShownNumberSeparators().decimal, '.');
  }
  EXPECT_EQ(TPanelServices::Current().Progress, nullptr) << "the installers end with the program";
  EXPECT_FALSE(DocumentServices().MakeHpglStore);
}

// Plays the program becoming the active application while a document loads (the load lets
// events through): the document area activates the window that is still loading, without its
// outline, and the program's activation refreshes the commands; they are those of no document
// until the load has ended.
class ActivatingProgress : public TProgressDisplay {
 public:
  explicit ActivatingProgress(TMainForm& form) : form_(form) {}
  void Show(const std::string&) override {
    const QList<QMdiSubWindow*> windows = form_.MDIArea->subWindowList();
    if (windows.isEmpty()) return;
    windows.back()->show();
    form_.MDIArea->setActiveSubWindow(windows.back());
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    auto* loading = dynamic_cast<TDocumentWindow*>(windows.back()->widget());
    activatedWhileLoading = form_.MDIArea->activeSubWindow() == windows.back() && loading &&
                            !loading->PanelDoc().GetFirstElement();
    activeWhileLoading = form_.ActiveDocument();
  }
  void SetProgress(int32_t, const std::string&) override {}
  void ProcessMessages() override {}
  bool Cancelled() override { return false; }
  void Close() override {}
  bool activatedWhileLoading = false;
  TDocumentWindow* activeWhileLoading = nullptr;

 private:
  TMainForm& form_;
};

class PriceWindowStandIn : public TPriceWindow {
 public:
  std::vector<std::string>& TextLines() override { return lines_; }
  void SetDocument(double price, TOptions*, TPlatte*, const std::string&) override { price_ = price; }
  void ShowModal() override {}
  double Price() const override { return price_; }
  bool OptionsChanged() const override { return false; }

 private:
  std::vector<std::string> lines_;
  double price_ = 0;
};

class SystemHolesStandIn : public TSystemHolesDialog {
 public:
  bool InsertSystemHoles(TPlatte&) override { return false; }
};

TEST_F(MainFormTest, AfterAStartWithADocumentPathTheCommandsFollowTheLoadedDocument) {
  for (const char* file : {"Preise.ini", "PreiseL.ini", "MaterialL.ini"})
    std::filesystem::copy_file(std::filesystem::path(QX_SHIPPED_DATA_DIR) / file, Install() / file,
                               std::filesystem::copy_options::overwrite_existing);
  const std::filesystem::path file = SavedDocument("Platte.vzk");
  TMainForm& form = Form();
  ActivatingProgress progress(form);
  TProgramServices services(prompts_, progress, form);
  PriceWindowStandIn price;
  const TInstallPriceWindow installPrice(&price);
  SystemHolesStandIn systemHoles;
  const TInstallSystemHolesDialog installSystemHoles(&systemHoles);
  // What the start posts to its own window for the path on its command line; the commands
  // are looked at as the load leaves them, before any later event could refresh them.
  form.Dispatch(OpenFileMessage(file.string(), 620003, 1));
  ASSERT_EQ(WindowCount(), 1);
  EXPECT_TRUE(progress.activatedWhileLoading);
  EXPECT_EQ(progress.activeWhileLoading, nullptr);
  for (const char* name : {"InsertSpezialBtn", "InsertSpezialItem", "CalcPriceBtn", "FileCalcItem", "PreisBtn"})
    EXPECT_TRUE(form.Action(name)->isEnabled()) << name;
  EXPECT_FALSE(form.Action("PreisBtn")->text().isEmpty());
  // The documents go before the services they were made with.
  form_.reset();
}

// A hint longer than the room a narrower window leaves is cut with "..." and shown whole in
// the panel's tool tip; at the first size it shows whole, without a tool tip.
TEST_F(MainFormTest, AHintTooLongForTheWindowEndsInDotsAndShowsWholeInItsToolTip) {
  TMainForm& form = Form();
  TMDIChild* doc = NewDocument();
  form.show();
  auto* panel = form.findChild<QLabel*>(QStringLiteral("StatusPanel3"));
  ASSERT_NE(panel, nullptr);
  for (const int language : {kLanguageGerman, kLanguageEnglish}) {
    SwitchLanguage(language);
    doc->SetInsertType(etRectHole, 0);
    const std::string whole = form.StatusText(3);
    // The first size less half the hint's width: about half of it is left to show.
    const int half = panel->fontMetrics().horizontalAdvance(QString::fromStdString(whole)) / 2;
    form.resize(form.FirstSize(QRect(0, 0, 4000, 3000)).width() - half, 500);
    QCoreApplication::processEvents();
    const std::string shown = panel->text().toStdString();
    ASSERT_GT(shown.size(), 3u) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 3), "...") << shown;
    EXPECT_EQ(whole.rfind(shown.substr(0, shown.size() - 3), 0), 0u) << shown << " of " << whole;
    EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()), panel->contentsRect().width());
    EXPECT_EQ(panel->toolTip().toStdString(), whole);
    EXPECT_EQ(form.StatusText(3), whole) << "the host reads the whole hint";
    form.resize(form.FirstSize(QRect(0, 0, 4000, 3000)));
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->text().toStdString(), whole);
    EXPECT_TRUE(panel->toolTip().isEmpty());
  }
  SwitchLanguage(kLanguageGerman);
}

TEST_F(MainFormTest, ALanguageSwitchShowsThePositionAndTheHintInTheNewLanguage) {
  TMainForm& form = Form();
  TMDIChild* doc = NewDocument();
  doc->DocOptions().Snap = false;
  doc->SetInsertType(etRectHole, 0);
  doc->PaintBoxMouseMove(Qt::NoModifier, QPoint(40, 40));
  const std::string germanPosition = form.StatusText(0);
  const std::string germanHint = form.StatusText(3);
  ASSERT_NE(germanPosition.find(','), std::string::npos) << germanPosition;
  SwitchLanguage(kLanguageEnglish);
  std::string english = germanPosition;
  std::replace(english.begin(), english.end(), ',', '.');
  EXPECT_EQ(form.StatusText(0), english) << "the same position, without moving the mouse";
  EXPECT_NE(form.StatusText(3), germanHint);
  SwitchLanguage(kLanguageGerman);
  EXPECT_EQ(form.StatusText(0), germanPosition);
  EXPECT_EQ(form.StatusText(3), germanHint);
}

// The hint of a chosen insert tool, the tool's name included, is the one the tool gives when
// chosen anew in the language switched to.
TEST_F(MainFormTest, ALanguageSwitchTranslatesTheWholeHintOfTheChosenTool) {
  TMainForm& form = Form();
  NewDocument();
  struct Case {
    const char* tool;
    int from, to;
  } cases[] = {{"InsertHoleItem", kLanguageEnglish, kLanguageGerman},
               {"InsertHoleItem", kLanguageGerman, kLanguageEnglish},
               {"InsertTextGravurItem", kLanguageGerman, kLanguageEnglish},
               {"InsertGravRectItem", kLanguageEnglish, kLanguageGerman},
               {"InsertMacroItem", kLanguageGerman, kLanguageEnglish}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " from language " + std::to_string(c.from));
    SwitchLanguage(c.from);
    form.Action(c.tool)->trigger();
    const std::string before = form.StatusText(3);
    SwitchLanguage(c.to);
    const std::string switched = form.StatusText(3);
    EXPECT_NE(switched, before);
    form.Action(c.tool)->trigger();  // chosen again in the new language
    EXPECT_EQ(switched, form.StatusText(3));
  }
  SwitchLanguage(kLanguageEnglish);
  form.Action("InsertHoleItem")->trigger();
  SwitchLanguage(kLanguageGerman);
  EXPECT_EQ(form.StatusText(3).rfind(" Bohrung einfügen: ", 0), 0u) << form.StatusText(3);
  form.Action("SelectModeItem")->trigger();
}

// A document that becomes active shows no position until the mouse moves over it: none of the
// document active before, in that one's unit.
// A new document starts with the select tool, and the tool bar shows it at once, whatever
// tool the document before it had and whether or not the window system activates the new
// window (no window system here: the main window is not shown).
TEST_F(MainFormTest, ANewDocumentShowsTheSelectToolItStartsWith) {
  TMainForm& form = Form(false);
  const auto pressed = [&] {
    std::vector<std::string> down;
    for (const char* name : {"SelectBtn", "ZoomBtn", "OrgBtn", "HoleBtn", "RectHoleBtn", "DHoleBtn", "PlaneBtn",
                             "LibElementBtn", "TextGravurBtn", "HPGLGravurBtn", "GravItemBtn", "MacroBtn"})
      if (form.Action(name)->isChecked()) down.push_back(name);
    return down;
  };
  for (const char* item : {"DropGravLineItem", "InsertHoleItem", "ShowZoomItem", "InsertMacroItem"}) {
    SCOPED_TRACE(item);
    form.FileNewItemClick();
    form.Action(item)->trigger();
    ASSERT_NE(pressed(), std::vector<std::string>{"SelectBtn"});
    form.FileNewItemClick();
    const auto* doc = dynamic_cast<TMDIChild*>(form.ActiveDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->ToolMode(), TMDIChild::ToolSelect);
    EXPECT_EQ(pressed(), std::vector<std::string>{"SelectBtn"});
    EXPECT_EQ(form.StatusText(3), "") << "no hint of another tool";
  }
}

TEST_F(MainFormTest, ANewOrActivatedDocumentShowsNoPositionOfAnother) {
  TMainForm& form = Form();
  TMDIChild* inch = NewDocument();
  inch->DocOptions().Unit = UnitInch;
  inch->DocOptions().Snap = false;
  form.UpdateOptionItems();
  inch->PaintBoxMouseMove(Qt::NoModifier, QPoint(40, 40));
  ASSERT_FALSE(form.StatusText(0).empty());

  form.FileNewItemClick();  // a new document in millimetres
  auto* metric = dynamic_cast<TMDIChild*>(form.ActiveDocument());
  ASSERT_NE(metric, nullptr);
  ASSERT_NE(metric, inch);
  EXPECT_EQ(metric->DocOptions().Unit, UnitMillimetre);
  EXPECT_EQ(form.StatusText(0), "") << "no position of the inch document";
  EXPECT_EQ(form.StatusText(1), "");
  SwitchLanguage(kLanguageEnglish);
  EXPECT_EQ(form.StatusText(0), "") << "nor after a language switch";
  SwitchLanguage(kLanguageGerman);
  metric->DocOptions().Snap = false;
  metric->PaintBoxMouseMove(Qt::NoModifier, QPoint(40, 40));
  const std::string metricPosition = form.StatusText(0);
  EXPECT_FALSE(metricPosition.empty()) << "its own position once the mouse moves";

  // Back to the inch document: nothing of the millimetre document's position.
  form.MDIArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(inch->parentWidget()));
  ASSERT_TRUE(designertest::Pump([&] { return form.ActiveDocument() == inch; }));
  EXPECT_NE(form.StatusText(0), metricPosition);
}

TEST_F(MainFormTest, TheStatusBarShowsWholeCoordinatesBesideALongHintAndNothingOfAClosedDocument) {
  TMainForm& form = Form();
  const auto* position = form.findChild<QLabel*>(QStringLiteral("StatusPanel0"));
  ASSERT_NE(position, nullptr);
  for (const int language : {kLanguageGerman, kLanguageEnglish}) {
    SwitchLanguage(language);
    for (const uint8_t unit : {0, 1}) {
      SCOPED_TRACE("language " + std::to_string(language) + ", unit " + std::to_string(unit));
      TMDIChild* doc = NewDocument();
      // The origin far to the left of and above the panel: X of three digits, Y negative.
      doc->DocOptions().Unit = unit;
      doc->DocOptions().Snap = false;
      doc->DocOptions().OriginX = -900000;
      doc->DocOptions().OriginY = 900000;
      form.UpdateOptionItems();
      doc->SetInsertType(etRectHole, 0);  // the longest hint of a tool
      doc->PaintBoxMouseMove(Qt::NoModifier, QPoint(40, 40));
      // The window as narrow as it may be made.
      form.resize(form.minimumSizeHint().width(), form.height());
      QCoreApplication::processEvents();
      ASSERT_FALSE(position->text().isEmpty());
      EXPECT_GE(position->contentsRect().width(), position->fontMetrics().horizontalAdvance(position->text()))
          << position->text().toStdString() << " beside " << form.StatusText(3);
      EXPECT_TRUE(position->isVisible());
      EXPECT_LE(position->mapTo(&form, position->rect().topRight()).x(), form.width()) << "inside the window";
      // A position further out than any panel reaches widens the panel.
      doc->DocOptions().OriginX = 1'500'000'000;
      doc->DocOptions().OriginY = 1'500'000'000;
      doc->PaintBoxMouseMove(Qt::NoModifier, QPoint(41, 41));
      form.resize(form.minimumSizeHint().width(), form.height());
      QCoreApplication::processEvents();
      EXPECT_GE(position->contentsRect().width(), position->fontMetrics().horizontalAdvance(position->text()))
          << position->text().toStdString();
    }
  }

  // With the last document closed the bar shows neither the position nor the selection.
  for (const uint8_t unit : {0, 1}) {
    SCOPED_TRACE("unit " + std::to_string(unit));
    TMDIChild* doc = NewDocument();
    doc->DocOptions().Unit = unit;
    TPlatte& panel = doc->PanelDoc();
    panel.SelectList({panel.NewElement(etPlane, 0, 30000, 30000, false), panel.NewElement(etHole, 0, 60000, 60000, false),
                      panel.NewElement(etHole, 0, 70000, 70000, false)});
    doc->UpdateStatusText();
    doc->PaintBoxMouseMove(Qt::NoModifier, QPoint(40, 40));
    ASSERT_FALSE(form.StatusText(0).empty());
    ASSERT_FALSE(form.StatusText(3).empty());
    prompts_.answers.assign(static_cast<size_t>(WindowCount()), mrNo);
    form.MDIArea->closeAllSubWindows();
    ASSERT_TRUE(designertest::Pump([&] { return WindowCount() == 0; }));
    for (const int status : {0, 1, 3}) EXPECT_EQ(form.StatusText(status), "") << "status panel " << status;
  }
}

// A placement stored at scale 1 and read at a larger scale (or on a smaller screen) lies
// partly beyond the screen and is larger than it: the window opens on the screen, its title
// bar, its tool bars and its status bar inside the screen's available area.
TEST_F(MainFormTest, AWindowPlacedOnALargerScreenOpensWhollyOnThisOne) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  SetUser([&](platform::RegistryData& d) {
    const std::string key = std::string(kRegistryKey) + "\\FormState\\" + kMainFormPlacement;
    d.WriteInteger(key, "PosX", area.left() + area.width() * 3 / 4);
    d.WriteInteger(key, "PosY", area.top() + area.height() / 2);
    d.WriteInteger(key, "Width", area.width() * 3 / 2);
    d.WriteInteger(key, "Height", area.height() * 3 / 2);
  });
  TMainForm& form = Form();
  QCoreApplication::processEvents();
  // The title bar is on the screen; in each direction in which the window's minimum size fits
  // the screen (on this desktop's fonts), the whole window is, shrunk to it.
  const QRect frame = form.frameGeometry();
  EXPECT_TRUE(area.contains(frame.topLeft()));
  const QSize room = area.size() - (frame.size() - form.size());
  EXPECT_LE(form.width(), std::max(room.width(), form.minimumWidth()));
  EXPECT_LE(form.height(), std::max(room.height(), form.minimumHeight()));
  for (QWidget* shown : {static_cast<QWidget*>(&form), static_cast<QWidget*>(form.statusBar())}) {
    const QRect rect(shown->mapToGlobal(QPoint(0, 0)), shown->size());
    if (form.minimumWidth() <= room.width())
      EXPECT_TRUE(rect.left() >= area.left() && rect.right() <= area.right()) << shown->objectName().toStdString();
    if (form.minimumHeight() <= room.height())
      EXPECT_TRUE(rect.top() >= area.top() && rect.bottom() <= area.bottom()) << shown->objectName().toStdString();
  }
}

}  // namespace
