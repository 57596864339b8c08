// The tool windows behind the document window's interfaces: the system-hole command, the
// macro tool and the price command of a real document window, and the price button beside the
// tool bar, which follows every change of the active document.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "designer/Dialogs/Tools/BemerkForm.h"
#include "designer/Dialogs/Tools/EditMakroDlg.h"
#include "designer/Dialogs/Tools/EditOptionsDlg.h"
#include "designer/Dialogs/Tools/FormPreisCalc.h"
#include "designer/Dialogs/Tools/InsertSpezialDlg.h"
#include "designer/Dialogs/Tools/ToolWindows.h"
#include "panel/document/UndoData.h"
#include "panel/elements/RectHole.h"
#include "panel/files/MacroFile.h"
#include "tests/designer/child/child_fixture.h"
#include "tests/panel/support/element_makers.h"

namespace {

// The tests run real documents through the main window's commands, mouse and key handlers. Each
// tool dialog is wrapped in an adapter, and an installer object hands the adapter to the document
// window for the length of a test. Modal dialogs are answered by a handler in prompts_.modal,
// which works the dialog's controls and returns its result, so it has to be set before the command
// that opens the dialog. Results are read back from the panel, its undo stack, the macro files on
// disk and the text of the price button, whose fixture builds on this one.
class ToolWindowsWiringTest : public childtest::ChildTest {
 protected:
  void Select(QListWidget* list, const char* text) {
    // The name has to match exactly one entry. A failed ASSERT leaves only this helper, and the
    // calling test goes on.
    const auto items = list->findItems(QString::fromUtf8(text), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text;
    list->setCurrentItem(items[0]);
  }
  // A macro "Loch" of one hole in the file "Standard.qxm" of the installation's macro folder.
  void MakeHoleMacro() {
    const std::filesystem::path folder = Install() / "Makros";
    std::filesystem::create_directories(folder);
    GlobalOptions.MacroPath = folder;
    TPlatte scratch;
    TElement* hole = qxtest::NewHole(0, 0, 3000, &scratch);
    scratch.AppendElement(hole);
    // The hole is selected before the image is taken, because the macro is meant to hold the
    // selected elements.
    scratch.SelectElement(hole, false, true);
    const std::vector<uint8_t> image = scratch.WriteImage(nullptr);
    // The temporary created with true makes the file and is gone at the end of the statement,
    // before the next line opens the same file with false to add the macro.
    TMacroFile(folder / "Standard.qxm", true);
    ASSERT_TRUE(TMacroFile(folder / "Standard.qxm", false).AddMacro("Loch", image.data(), int32_t(image.size())));
  }
  // The document saved, so that it counts as unchanged.
  void Save(TMDIChild* doc, const char* name = "Platte.vzk") {
    // SavePanelAs takes its file name from this list of answers, so the answer is set before the
    // call.
    prompts_.saveAnswers = {Install() / "Frontplatten" / name};
    ASSERT_TRUE(doc->SavePanelAs());
    ASSERT_FALSE(doc->Modified());
  }
};

TEST_F(ToolWindowsWiringTest, TheSystemHoleCommandInsertsOneStepAndMarksTheDocument) {
  TMDIChild* doc = Doc();
  EXPECT_FALSE(doc->CanRun(TDocCommand::SystemHoles)) << "not offered without its dialog";
  const std::filesystem::path folder = Install() / "System";
  std::filesystem::create_directories(folder);
  // Negative coordinates count from the far edge: on the 100x100 panel, -10 lies at 100 - 10 = 90,
  // which the position check below expects as 90000 in panel units.
  std::ofstream(folder / "rack.ini") << "[Main]\nName=Rack\n[100x100]\nA=B 10 10 3\nB=B -10 -10 3;\n";
  GlobalOptions.SpecialPath = folder;
  // Each object refers to the one declared before it. Destruction runs in reverse, so the
  // installer goes before the adapter and the adapter before the dialog.
  TInsertSpezialDlg dialog(prompts_);
  TSystemHolesOfDialog systemHoles(dialog, prompts_);
  TInstallSystemHolesDialog installed(&systemHoles);
  ASSERT_TRUE(doc->CanRun(TDocCommand::SystemHoles));
  // Without this save, the check after Cancel could not tell an untouched document from one that
  // was already modified.
  Save(doc);

  prompts_.modal = [&](QDialog&) { return int{mrCancel}; };
  doc->Run(TDocCommand::SystemHoles);
  EXPECT_FALSE(doc->Modified()) << "Cancel changes nothing";

  // The dialog is not really shown here, so the handler calls FormShow itself to fill the list
  // before it picks an entry.
  prompts_.modal = [&](QDialog&) {
    dialog.FormShow();
    Select(dialog.ListSystem, "Rack");
    return int{mrOK};
  };
  doc->Run(TDocCommand::SystemHoles);
  EXPECT_TRUE(doc->Modified());
  // A new document starts with one element and the set adds two holes: 1 + 2 = 3. Both holes share
  // a single insert-list undo step.
  EXPECT_EQ(doc->PanelDoc().GetElementCount(), 3);
  EXPECT_EQ(doc->PanelDoc().GetUndoKind(), ukInsertList);
  EXPECT_EQ(doc->PanelDoc().GetLastElement()->GetPosition(), (TPoint{90000, 90000}));
}

TEST_F(ToolWindowsWiringTest, TheMacroToolInsertsAtTheSnappedPointAndMarksTheDocument) {
  MakeHoleMacro();
  TEditMakroDlg dialog(prompts_);
  TMacroMakerOfDialog macros(dialog, prompts_);
  TInstallMacroMaker installed(&macros);

  TMDIChild* doc = Doc();
  // With a grid of 10000 and no offset or origin, a coordinate goes to the nearest multiple of
  // 10000: the press at 41200, 28900 lands at 40000, 30000.
  doc->DocOptions().Snap = true;
  doc->DocOptions().GridX = doc->DocOptions().GridY = 10000;
  doc->DocOptions().GridOffsetX = doc->DocOptions().GridOffsetY = 0;
  doc->DocOptions().OriginX = doc->DocOptions().OriginY = 0;
  doc->SetMacroMode();
  // OKBtnClick reports whether the input was accepted. A refusal becomes Cancel, so nothing would
  // be inserted and the element count below would fail.
  prompts_.modal = [&](QDialog&) {
    dialog.FormShow();
    EXPECT_EQ(dialog.ListMacros->count(), 1);
    return dialog.OKBtnClick() ? int{mrOK} : int{mrCancel};
  };
  // The press alone opens the dialog and inserts the macro; no release is needed.
  doc->PaintBoxMouseDown(Qt::LeftButton, Qt::NoModifier, Px(doc, 41200, 28900));
  ASSERT_EQ(doc->PanelDoc().GetElementCount(), 2);
  EXPECT_EQ(doc->PanelDoc().GetLastElement()->GetPosition(), (TPoint{40000, 30000}));
  EXPECT_TRUE(doc->Modified());

  // The create-macro command stores the one selected element.
  doc->PanelDoc().ClearSelection();
  // The selection is cleared first so that exactly one element, the macro just inserted, is
  // stored.
  doc->PanelDoc().SelectElement(doc->PanelDoc().GetLastElement(), false, true);
  ASSERT_TRUE(doc->CanRun(TDocCommand::CreateMacro));
  prompts_.modal = [&](QDialog&) {
    dialog.FormShow();
    EXPECT_TRUE(dialog.CreateMode);
    dialog.EditMakroName->setText(QStringLiteral("Zweites Loch"));
    return dialog.OKBtnClick() ? int{mrOK} : int{mrCancel};
  };
  doc->Run(TDocCommand::CreateMacro);
  // The file is opened anew, so the check reads what was written to disk and not the dialog's
  // state.
  EXPECT_GE(TMacroFile(GlobalOptions.MacroPath / "Standard.qxm", false).FindMacro("Zweites Loch"), 0);
}

// An inserted macro becomes the selection, as every other insert does: with three holes
// selected, a Delete after the insert removes the macro, not the holes; the undo steps stay
// one per command.
TEST_F(ToolWindowsWiringTest, AnInsertedMacroBecomesTheSelectionSoThatDeleteRemovesIt) {
  MakeHoleMacro();
  TEditMakroDlg dialog(prompts_);
  TMacroMakerOfDialog macros(dialog, prompts_);
  TInstallMacroMaker installed(&macros);
  // Only the last case needs this one: its M key asks for a typed point instead of using the mouse
  // position.
  TInstallCoordinatesDialog coordinates(&coordinates_);

  struct Case {
    const char* name;
    std::function<void(TMDIChild*)> insert;
  };
  // The first two cases send press and release, so the selection checked afterwards is the one
  // left by the whole click. All three aim at 70000, 70000, which is on the grid, so snapping does
  // not move it.
  const Case cases[] = {
      {"the macro tool and a click",
       [this](TMDIChild* doc) {
         Form().Action("MacroBtn")->trigger();
         doc->PaintBoxMouseDown(Qt::LeftButton, Qt::NoModifier, Px(doc, 70000, 70000));
         doc->PaintBoxMouseUp(Qt::LeftButton, Qt::NoModifier, Px(doc, 70000, 70000));
       }},
      {"Insert > Macro object and a click",
       [this](TMDIChild* doc) {
         Form().Action("InsertMacroItem")->trigger();
         doc->PaintBoxMouseDown(Qt::LeftButton, Qt::NoModifier, Px(doc, 70000, 70000));
         doc->PaintBoxMouseUp(Qt::LeftButton, Qt::NoModifier, Px(doc, 70000, 70000));
       }},
      {"Insert > Macro object and the point typed",
       [this](TMDIChild* doc) {
         Form().Action("InsertMacroItem")->trigger();
         // The typed point is queued before the key press that asks for it.
         coordinates_.answers = {{.Action = 0, .X = 70000, .Y = 70000}};
         doc->FormKeyDown(Qt::Key_M, Qt::NoModifier);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMDIChild* doc = Doc();
    doc->DocOptions().Snap = true;
    doc->DocOptions().GridX = doc->DocOptions().GridY = 10000;
    doc->DocOptions().GridOffsetX = doc->DocOptions().GridOffsetY = 0;
    doc->DocOptions().OriginX = doc->DocOptions().OriginY = 0;
    TPlatte& panel = doc->PanelDoc();
    const std::vector<TElement*> holes = {Hole(doc, 20000, 20000), Hole(doc, 40000, 20000), Hole(doc, 60000, 20000)};
    panel.SelectList(holes);
    ASSERT_EQ(panel.GetSelectionCount(), 3);
    // Taken after the three holes are in place, so the later comparisons count only the steps of
    // the insert and the delete.
    const int undo = panel.GetUndoCount();
    prompts_.modal = [&](QDialog&) {
      dialog.FormShow();
      return dialog.OKBtnClick() ? int{mrOK} : int{mrCancel};
    };

    c.insert(doc);
    // One starting element, three holes and the macro make 5. Had the holes stayed selected, the
    // Delete below would leave 5 - 3 = 2 elements instead of 4.
    ASSERT_EQ(panel.GetElementCount(), 5);
    TElement* macro = panel.GetLastElement();
    EXPECT_EQ(macro->GetPosition(), (TPoint{70000, 70000}));
    EXPECT_EQ(panel.GetSelection(), std::vector<TElement*>{macro});
    EXPECT_EQ(panel.GetUndoCount(), undo + 1);
    EXPECT_TRUE(doc->Modified());

    // Delete removes the macro; the three holes stay where they were.
    Form().RunDocumentCommand(TDocCommand::Delete);
    ASSERT_EQ(panel.GetElementCount(), 4);
    // The holes are looked up by pointer, so the check shows that these very elements survived and
    // not just that the count fits.
    for (TElement* hole : holes) EXPECT_GE(panel.IndexOfElement(hole), 0);
    // Undo brings the macro back; the next undo takes back the insert.
    Form().RunDocumentCommand(TDocCommand::Undo);
    EXPECT_EQ(panel.GetElementCount(), 5);
    // The position is read from the panel's last element again, not through the earlier macro
    // pointer, which the test does not rely on after the delete.
    EXPECT_EQ(panel.GetLastElement()->GetPosition(), (TPoint{70000, 70000}));
    Form().RunDocumentCommand(TDocCommand::Undo);
    EXPECT_EQ(panel.GetElementCount(), 4);
    EXPECT_EQ(panel.GetUndoCount(), undo);

    // The No is ready in case closing asks about saving. Pumping events until the list of
    // documents is empty lets the next case start without this one; panel must not be used after
    // that.
    prompts_.answers = {mrNo};
    Form().RunDocumentCommand(TDocCommand::Close);
    designertest::Pump([&] { return Form().Documents().empty(); });
  }
}

// The macro manager as the program builds it (beside the main window, reached through the
// document window's macro tool and the main window's command), in each of its three uses,
// with the files and macros chosen by mouse clicks on the lists.
TEST_F(ToolWindowsWiringTest, TheMacroListsFollowAMouseClickInEveryUse) {
  MakeHoleMacro();  // "Loch" in Standard.qxm
  TPlatte scratch;
  const auto addMacro = [&scratch](const char* file, const char* name, TElement* element) {
    scratch.AppendElement(element);
    // The scratch panel keeps the elements of earlier calls, so the selection is narrowed to the
    // new one before the image is written.
    scratch.ClearSelection();
    scratch.SelectElement(element, false, true);
    const std::vector<uint8_t> image = scratch.WriteImage(nullptr);
    const std::filesystem::path path = GlobalOptions.MacroPath / file;
    // An existing file is only added to. Standard.qxm already holds "Loch", and the list check
    // below expects both macros in it.
    if (!std::filesystem::exists(path)) TMacroFile(path, true);
    ASSERT_TRUE(TMacroFile(path, false).AddMacro(name, image.data(), int32_t(image.size())));
  };
  addMacro("Standard.qxm", "Rechteck", qxtest::NewCutout(0, 0, 12500, 30000, &scratch));
  addMacro("Anders.qxm", "Fenster", qxtest::NewCutout(0, 0, 5000, 5000, &scratch));
  TEditMakroDlg dialog(prompts_, &Form());
  TMacroMakerOfDialog macros(dialog, prompts_);
  TInstallMacroMaker installed(&macros);
  // The same dialog is reached in two ways: through the installed macro maker for insert and
  // create, and through the main window's dialogs for the menu action.
  Form().SetDialogs({nullptr, nullptr, &dialog});
  TMDIChild* doc = Doc();

  // A press and release over the middle of the entry, as the user clicks it.
  const auto click = [](QListWidget* list, const char* text) {
    const auto items = list->findItems(QString::fromUtf8(text), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text;
    // visualItemRect is relative to the viewport and may lie outside the visible part, so the
    // entry is scrolled into view first. The click goes to the viewport because that is the widget
    // of an item view that receives mouse events.
    list->scrollToItem(items[0]);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(items[0]).center());
    EXPECT_TRUE(items[0]->isSelected()) << text;
  };
  const auto items = [](const QListWidget* list) {
    std::vector<std::string> names;
    for (int i = 0; i < list->count(); ++i) names.push_back(list->item(i)->text().toStdString());
    return names;
  };

  enum class Use { Insert, Create, Manage };
  struct Case {
    const char* name;
    Use use;
  } cases[] = {{"insert a macro", Use::Insert}, {"create a macro", Use::Create}, {"manage macro files", Use::Manage}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The three cases share one dialog, so its memory is reset each time. Starting on the other
    // file means that the click on "Standard" has to change the macro list.
    dialog.LastFile = "Anders";  // the file chosen before: the other one
    dialog.LastMacro.clear();
    // Most checks sit inside the handler. Without this flag, a command that never opened the
    // dialog would pass.
    bool shown = false;
    prompts_.modal = [&](QDialog& d) {
      EXPECT_EQ(&d, &dialog);
      shown = true;
      dialog.show();  // shows the lists as the modal showing does
      EXPECT_EQ(dialog.ListFiles->currentItem()->text().toStdString(), "Anders");
      click(dialog.ListFiles, "Standard");
      EXPECT_THAT(items(dialog.ListMacros), ::testing::ElementsAre("Loch", "Rechteck"));
      EXPECT_TRUE(dialog.RenFileBtn->isEnabled());
      EXPECT_TRUE(dialog.DelFileBtn->isEnabled());
      EXPECT_TRUE(dialog.ReorgFileBtn->isEnabled());
      click(dialog.ListMacros, "Rechteck");
      EXPECT_TRUE(dialog.RenMacroBtn->isEnabled());
      EXPECT_TRUE(dialog.DelMacroBtn->isEnabled());
      // Clicking a macro in create mode copies its name into the edit field. That name is already
      // in use, so OK is disabled and this case can only end with Cancel.
      if (c.use == Use::Create) {
        EXPECT_EQ(dialog.EditMakroName->text().toStdString(), "Rechteck") << "the clicked macro's name is taken";
        EXPECT_FALSE(dialog.OKBtn->isEnabled()) << "the name is taken";
      } else {
        EXPECT_NE(dynamic_cast<TRectHole*>(dialog.PreviewElement()), nullptr) << "the preview shows the clicked macro";
        EXPECT_NE(dialog.LabelSize->text().toStdString(), "-");
      }
      (c.use == Use::Insert ? dialog.OKBtn : dialog.CancelBtn)->click();
      EXPECT_FALSE(dialog.isVisible());
      // The buttons are really clicked here, so the result is the one the dialog set itself when
      // it closed.
      return dialog.result();
    };
    const int before = doc->PanelDoc().GetElementCount();
    switch (c.use) {
      case Use::Insert:
        doc->SetMacroMode();
        doc->PaintBoxMouseDown(Qt::LeftButton, Qt::NoModifier, Px(doc, 50000, 50000));
        ASSERT_EQ(doc->PanelDoc().GetElementCount(), before + 1);
        EXPECT_NE(dynamic_cast<TRectHole*>(doc->PanelDoc().GetLastElement()), nullptr) << "the clicked macro is inserted";
        break;
      case Use::Create:
        doc->PanelDoc().ClearSelection();
        // All cases work on one document, so the last element here is the cut-out inserted by the
        // first case.
        doc->PanelDoc().SelectElement(doc->PanelDoc().GetLastElement(), false, true);
        ASSERT_TRUE(doc->CanRun(TDocCommand::CreateMacro));
        doc->Run(TDocCommand::CreateMacro);
        break;
      case Use::Manage:
        Form().Action("MacroFilesItem")->trigger();
        break;
    }
    EXPECT_TRUE(shown);
  }
}

TEST_F(ToolWindowsWiringTest, ThePriceCommandShowsTheQuotationAndAChangedOptionMarksTheDocument) {
  // The price tables have to be in the installation folder before a price is calculated.
  for (const char* file : {"Preise.ini", "PreiseL.ini", "MaterialL.ini"})
    std::filesystem::copy_file(std::filesystem::path(QX_SHIPPED_DATA_DIR) / file, Install() / file,
                               std::filesystem::copy_options::overwrite_existing);
  TFormPreisCalc form(prompts_);
  TPriceWindowOfForm window(form, prompts_);
  TInstallPriceWindow installed(&window);
  TMDIChild* doc = Doc();
  Hole(doc, 20000, 20000);
  ASSERT_TRUE(doc->CanRun(TDocCommand::CalcPrice));
  // Set before the save, so that the saved document is unmodified and only the click in the price
  // window can mark it as changed.
  doc->DocOptions().KdMat = false;
  // The head names the file as the system does, characters the code page lacks included.
  Save(doc, "Pänel ω 😀 19inch.vzk");
  // The value stays negative if the window is never shown, so the check for a positive price also
  // proves that the handler ran.
  double shownPrice = -1;
  prompts_.modal = [&](QDialog& d) {
    EXPECT_EQ(&d, &form);
    const std::vector<std::string> lines = form.Lines();
    // EXPECT is used because an ASSERT needs a function that returns void, and this handler
    // returns the modal result.
    EXPECT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Preisberechnung für die Datei:");
    EXPECT_EQ(lines[1], (Install() / "Frontplatten" / "Pänel ω 😀 19inch.vzk").string());
    shownPrice = form.Price;
    EXPECT_FALSE(form.CheckKdMat->isChecked());
    form.CheckKdMat->setChecked(true);
    // setChecked does not emit clicked, so the click handler is called by hand. The window then
    // closes with Cancel and the option is still kept: it takes effect on the click, not on OK.
    form.CheckKdMatClick();
    return int{mrCancel};
  };
  doc->Run(TDocCommand::CalcPrice);
  EXPECT_GT(shownPrice, 0);
  EXPECT_TRUE(doc->DocOptions().KdMat);
  EXPECT_TRUE(doc->Modified());
}

// Filling the notes and showing them are separate: after Clear, AddLine and Fit the form is still
// hidden, and only SetShown changes that. Lines are joined by a line break with none after the
// last.
TEST(NotesWindowOfFormTest, TheDocumentWindowsNotesReachTheForm) {
  TBemerkForm form;
  TNotesWindowOfForm notes(form);
  notes.Clear();
  notes.AddLine("Nicht auslegen!");
  notes.AddLine("Benötigte Farben:");
  notes.Fit();
  EXPECT_EQ(form.Memo->toPlainText().toStdString(), "Nicht auslegen!\nBenötigte Farben:");
  EXPECT_FALSE(notes.IsShown());
  notes.SetShown(true);
  EXPECT_TRUE(notes.IsShown());
  EXPECT_TRUE(form.isVisible());
  notes.SetShown(false);
  EXPECT_FALSE(form.isVisible());
}

// ---------------------------------------------------------------------- the price button

// The amount the price button shows, read with the current language's separators, so that a
// text in the other language's format reads as another amount; NaN when it shows none.
double ShownPrice(TMainForm& form) {
  const QString text = form.Action("PreisBtn")->text();
  // The amount ends at the last space, and what follows is the currency. With no space, or nothing
  // before it, there is no amount to read.
  const qsizetype space = text.lastIndexOf(QLatin1Char(' '));
  if (space <= 0) return std::numeric_limits<double>::quiet_NaN();
  const platform::Separators sep = ShownNumberSeparators();
  QString number;
  for (const QChar c : text.left(space)) {
    if (c == QLatin1Char(sep.thousands)) continue;
    number += c == QLatin1Char(sep.decimal) ? QChar(u'.') : c;
  }
  bool ok = false;
  const double amount = number.toDouble(&ok);
  // NaN fails every EXPECT_NEAR, so a button without an amount cannot pass by chance.
  return ok ? amount : std::numeric_limits<double>::quiet_NaN();
}

// The document's price computed anew.
double FreshPrice(TMDIChild* doc) {
  // The document's own options go into the calculation, so a changed option moves this price just
  // as a changed element does. The button is not involved, which makes this an independent value
  // to compare with.
  return doc->PanelDoc().CalcPrice(doc->DocOptions().GravurAus, doc->DocOptions().KdMat, nullptr, nullptr);
}

class PriceButtonTest : public ToolWindowsWiringTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, because the files are copied into the installation folder.
    ToolWindowsWiringTest::SetUp();
    for (const char* file : {"Preise.ini", "PreiseL.ini", "MaterialL.ini"})
      std::filesystem::copy_file(std::filesystem::path(QX_SHIPPED_DATA_DIR) / file, Install() / file,
                                 std::filesystem::copy_options::overwrite_existing);
  }
  // A set of system holes and a macro of one hole, in the folders of the installation.
  void MakeSystemHolesAndMacro() {
    const std::filesystem::path system = Install() / "System";
    std::filesystem::create_directories(system);
    std::ofstream(system / "rack.ini") << "[Main]\nName=Rack\n[100x100]\nA=B 10 10 3\nB=B -10 -10 3;\n";
    // The dialogs find their files through GlobalOptions, so the test calls this before it creates
    // them.
    GlobalOptions.SpecialPath = system;
    MakeHoleMacro();
  }
};

TEST_F(PriceButtonTest, ThePriceFollowsEveryChangeOfTheDocument) {
  MakeSystemHolesAndMacro();
  TInsertSpezialDlg holesDialog(prompts_);
  TSystemHolesOfDialog systemHoles(holesDialog, prompts_);
  TInstallSystemHolesDialog installHoles(&systemHoles);
  TEditMakroDlg macroDialog(prompts_);
  TMacroMakerOfDialog macros(macroDialog, prompts_);
  TInstallMacroMaker installMacros(&macros);
  TEditOptionsDlg optionsDialog(prompts_, &Form());
  Form().SetDialogs({&optionsDialog, nullptr, nullptr});

  // On the clipboard: two holes and a rectangular cut-out.
  TMDIChild* source = Doc();
  // The source document is the active one here, so Copy takes these three elements. Each case
  // later opens its own document, and the first one pastes them there.
  source->PanelDoc().SelectList({Hole(source, 20000, 20000), Hole(source, 40000, 20000),
                                 source->PanelDoc().NewElement(etRectHole, 0, 60000, 60000, false)});
  Form().RunDocumentCommand(TDocCommand::Copy);

  struct Case {
    const char* name;
    std::function<void(TMDIChild*)> prepare;  // the document before the change
    std::function<void(TMDIChild*)> change;
  };
  // Leaves one selected hole in the document, for the cases that drag it, undo it or change its
  // flags.
  const auto hole = [](TMDIChild* doc) { doc->PanelDoc().SelectList({Hole(doc, 30000, 30000)}); };
  const Case cases[] = {
      {"paste into a new document", nullptr, [&](TMDIChild*) { Form().RunDocumentCommand(TDocCommand::Paste); }},
      {"drop a copy", hole,
       [](TMDIChild* doc) {
         doc->PaintBoxMouseDown(Qt::LeftButton, Qt::ControlModifier, Px(doc, 30000, 30000));
         doc->PaintBoxMouseMove(Qt::ControlModifier, Px(doc, 70000, 70000));
         doc->PaintBoxMouseUp(Qt::LeftButton, Qt::ControlModifier, Px(doc, 70000, 70000));
       }},
      {"undo", hole, [&](TMDIChild*) { Form().RunDocumentCommand(TDocCommand::Undo); }},
      {"redo",
       [&](TMDIChild* doc) {
         hole(doc);
         // The undo goes straight to the panel and not through a command, so the only command that
         // runs in this case is the redo under test.
         doc->PanelDoc().UndoLast();
       },
       [&](TMDIChild*) { Form().RunDocumentCommand(TDocCommand::Redo); }},
      {"macro insert",
       [&](TMDIChild* doc) {
         doc->SetMacroMode();
         prompts_.modal = [&](QDialog&) {
           macroDialog.FormShow();
           return macroDialog.OKBtnClick() ? int{mrOK} : int{mrCancel};
         };
       },
       [](TMDIChild* doc) { doc->PaintBoxMouseDown(Qt::LeftButton, Qt::NoModifier, Px(doc, 50000, 50000)); }},
      {"system holes",
       [&](TMDIChild*) {
         prompts_.modal = [&](QDialog&) {
           holesDialog.FormShow();
           Select(holesDialog.ListSystem, "Rack");
           return int{mrOK};
         };
       },
       [&](TMDIChild*) { Form().RunDocumentCommand(TDocCommand::SystemHoles); }},
      {"back-side flag of the selection", hole,
       [&](TMDIChild*) {
         QAction* item = Form().Action("PopFlagsBackItem");
         // setChecked does not trigger the action, so its handler is called directly with the item
         // already in its new state.
         item->setChecked(true);
         Form().PopFlagsNoBackItemClick(item);
       }},
      {"OK of the options dialog",
       [&](TMDIChild*) {
         prompts_.modal = [&](QDialog&) {
           optionsDialog.FormShow();
           // The box is toggled from its current state and not set to a fixed one, so the option
           // changes whatever it was before.
           optionsDialog.CheckKdMat->setChecked(!optionsDialog.CheckKdMat->isChecked());
           EXPECT_TRUE(optionsDialog.OKBtnClick());
           return int{mrOK};
         };
       },
       [&](TMDIChild*) { Form().EditOptionItemClick(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMDIChild* doc = Doc();
    if (c.prepare) c.prepare(doc);
    // The preparation may bypass the commands, so the button is brought up to date by hand. There
    // is no such call after the change: the command itself has to refresh the price.
    doc->UpdatePriceDisplay();
    const double before = FreshPrice(doc);
    // A price shown with two decimals is off by at most 0.005 through rounding, so that is the
    // tolerance.
    ASSERT_NEAR(ShownPrice(Form()), before, 0.005);
    c.change(doc);
    // The button follows the active document, so the comparison only means something while this
    // document is still active.
    ASSERT_EQ(Form().ActiveDocument(), doc);
    const double after = FreshPrice(doc);
    // Had the price stayed the same, a button that was never refreshed would pass the next check.
    EXPECT_GT(std::abs(after - before), 0.005) << "a change of the price";
    EXPECT_NEAR(ShownPrice(Form()), after, 0.005);
  }
}

TEST_F(PriceButtonTest, ALanguageSwitchShowsThePriceInTheNewLanguagesFormat) {
  TMDIChild* doc = Doc();
  Hole(doc, 30000, 30000);
  doc->UpdatePriceDisplay();
  const double price = FreshPrice(doc);
  ASSERT_NEAR(ShownPrice(Form()), price, 0.005);
  // The price is calculated once, since the language changes only its format. UpdatePriceDisplay
  // is not called again, so the switch itself has to rewrite the text; one left in the old format
  // would read as a different amount.
  for (const int language : {kLanguageEnglish, kLanguageGerman}) {
    SwitchLanguage(language);
    EXPECT_NEAR(ShownPrice(Form()), price, 0.005) << Form().Action("PreisBtn")->text().toStdString();
  }
}

}  // namespace
