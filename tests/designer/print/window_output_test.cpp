// The document window's print and export commands, from the main window's actions.
#include <QtGui/QAction>

#include "print_fixture.h"

namespace {

// The forms belong to the fixture, so they outlive the TInstallOutputForms object that a test
// creates with pointers to them. printer_ has to stay above settings_, which is constructed from
// it.
class WindowOutputTest : public designertest::WindowTest {
 protected:
  printtest::RecordingPrinter printer_;
  TPrintingDlg settings_{prompts_, printer_};
  TAtPrintingDlg progress_;
  TExportDialog exportDialog_;
  platform::QtLibraryLoader loader_;
};

// The same child window is asked before and after installation, so the result can change only
// through the installed forms.
TEST_F(WindowOutputTest, CommandsAreOfferedOnlyWithTheirForms) {
  TMDIChild* child = NewDocument();
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE(child->CanRun(TDocCommand::Print));
  EXPECT_FALSE(child->CanRun(TDocCommand::Export));

  TInstallOutputForms forms({&settings_, &progress_, &printer_, &exportDialog_, &loader_});
  Form().UpdateMenuItems();
  EXPECT_TRUE(child->CanRun(TDocCommand::Print));
  EXPECT_TRUE(child->CanRun(TDocCommand::Export));
  EXPECT_TRUE(Form().Action("FilePrintItem")->isEnabled());
  EXPECT_TRUE(Form().Action("PrintBtn")->isEnabled());
  EXPECT_TRUE(Form().Action("FileExportItem")->isEnabled());
}

TEST_F(WindowOutputTest, PrintStopsTheWindowsPaintingUntilItEnds) {
  TInstallOutputForms forms({&settings_, &progress_, &printer_, &exportDialog_, &loader_});
  TMDIChild* child = NewDocument();
  ASSERT_NE(child, nullptr);
  // Stands in for the user at the print settings: FormShow runs as it would on showing, then the
  // dialog ends with OK.
  prompts_.modal = [this](QDialog&) {
    settings_.FormShow();
    return static_cast<int>(mrOK);
  };
  const int width = child->PanelDoc().GetWindowWidth();
  const int height = child->PanelDoc().GetWindowHeight();
  std::vector<bool> printing;
  // Runs in the middle of the print, the moment at which both close attempts must be held back.
  printer_.OnPage = [&](int) {
    printing.push_back(child->Printing());
    // The window stays while its document prints; the program's close waits for the end.
    EXPECT_FALSE(child->close());
    Form().close();
    EXPECT_TRUE(Form().isVisible());
  };
  Form().RunDocumentCommand(TDocCommand::Print);
  // The close asked for during the page brings up its question only once events are pumped. Cancel
  // then keeps the main window open.
  prompts_.answers = {mrCancel};
  EXPECT_TRUE(designertest::Pump([&] { return prompts_.boxes.size() == 1; }, 10000)) << "asked after the print";
  EXPECT_TRUE(Form().isVisible());
  EXPECT_EQ(printer_.Calls, (std::vector<std::string>{"Begin Quellix [" + child->FileName() + "]", "End"}));
  EXPECT_EQ(printing, std::vector<bool>{true});
  EXPECT_FALSE(child->Printing());
  EXPECT_FALSE(child->PanelDoc().IsFixedView());
  EXPECT_EQ(child->PanelDoc().GetWindowWidth(), width);
  EXPECT_EQ(child->PanelDoc().GetWindowHeight(), height);
}

}  // namespace
