// Closing the program while a command shows a box or dialog: the quit signals close the main
// window from inside the box's event loop. The close waits until the box has returned, so
// the command goes on with its document window; then the program closes as its close box
// would, asking about unsaved documents.
#include <signal.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtWidgets/QMdiArea>

#include <fstream>
#include <memory>

#include "designer/Dialogs/Tools/EditOptionsDlg.h"
#include "designer/Dialogs/Tools/ProgressDlg.h"
#include "designer/Main/ProgramServices.h"
#include "main_fixture.h"
#include "platform/qt/PrintTarget.h"
#include "platform/qt/QuitSignals.h"
#include "platform/qt/ShownBoxes.h"
#include "tests/support/empty_panel.h"
#include "tests/support/quit_while_shown.h"

namespace {

using designertest::Pump;
using designertest::WindowTest;

using qxtest::QuitWhileShown;

// The progress window of a load, with a quit arriving at its first look at the events.
class QuitDuringProgress : public TProgressDlg {
 public:
  explicit QuitDuringProgress(QWidget& window) : TProgressDlg(&window), window_(window) {}
  void ProcessMessages() override {
    if (!quitSent_) {
      quitSent_ = true;
      QuitWhileShown(window_);
    }
    TProgressDlg::ProcessMessages();
  }

 private:
  QWidget& window_;
  bool quitSent_ = false;
};

class ProgramCloseTest : public WindowTest {
 protected:
  std::filesystem::path SavedDocument(const std::string& name) {
    return qxtest::SaveEmptyPanel(Install() / "Frontplatten" / name);
  }
  int WindowCount() { return static_cast<int>(Form().MDIArea->subWindowList().size()); }
  // The main window ends once the boxes have returned and the event loop runs.
  bool ClosesAfterwards() { return Pump([&] { return !Form().isVisible(); }, 10000); }
  void QuitAtNextBoxes(int count) {
    for (int i = 0; i < count - 1; ++i) prompts_.whileShown.push_back(nullptr);
    prompts_.whileShown.push_back([this] { QuitWhileShown(Form()); });
  }
};

TEST_F(ProgramCloseTest, TheLoadErrorBoxKeepsItsDocumentWindowUntilItReturns) {
  const std::filesystem::path damaged = Install() / "Frontplatten" / "Kaputt.vzk";
  std::ofstream(damaged) << "kein Dokument";
  TMainForm& form = Form();
  form.AddRecentFile(damaged.string());
  prompts_.answers = {mrOK};
  QuitAtNextBoxes(1);
  EXPECT_EQ(form.OpenDocument(damaged.string(), false, std::nullopt), nullptr);
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].title, "Datei kann nicht geöffnet werden");
  EXPECT_TRUE(form.Settings.RecentFiles.empty()) << "the box's command went on";
  EXPECT_TRUE(form.isVisible()) << "not closed under the box";
  EXPECT_TRUE(ClosesAfterwards());
  EXPECT_EQ(prompts_.boxes.size(), 1u);
}

TEST_F(ProgramCloseTest, TheProgressOfALoadKeepsItsDocumentWindowUntilTheLoadEnds) {
  const std::filesystem::path file = SavedDocument("Panel.vzk");
  TMainForm& form = Form();
  QuitDuringProgress progress(form);
  const TProgramServices services(prompts_, progress, form);
  TDocumentWindow* doc = form.OpenDocument(file.string(), false, std::nullopt);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->FileName(), file.string());
  EXPECT_EQ(WindowCount(), 1);
  EXPECT_TRUE(ClosesAfterwards());
  EXPECT_TRUE(prompts_.boxes.empty()) << "a loaded document has nothing to save";
}

// A dialog of a main-window command, a file dialog of a document window's command and the
// unsaved-changes question of the close itself: each returns to its command with its window
// and document alive, and the program closes afterwards, asking what is left to ask then.
// (A window that is closing takes no second close: Qt drops it.)
TEST_F(ProgramCloseTest, EveryKindOfBoxHoldsTheCloseBackUntilItReturns) {
  struct Case {
    const char* name;
    std::deque<TModalResult> answers;  // the boxes of the command and of the close, in order
    std::function<void(TMDIChild&)> run;
    size_t boxes;  // shown in all
    bool closes;
  };
  const Case cases[] = {
      {"the options dialog of the main window, then the question about the new document",
       {mrNo},
       [this](TMDIChild&) {
         TEditOptionsDlg dialog(prompts_, &Form());
         Form().SetDialogs({&dialog, nullptr, nullptr});
         prompts_.modal = [&](QDialog&) {
           QuitWhileShown(Form());
           dialog.FormShow();
           return static_cast<int>(mrOK);
         };
         Form().EditOptionItemClick();
         prompts_.modal = nullptr;
         Form().SetDialogs({});
         EXPECT_TRUE(prompts_.boxes.empty()) << "asked only once the dialog has returned";
       },
       1, true},
      {"the save dialog of the document window's Save As; the saved document is not asked about",
       {mrNo},
       [this](TMDIChild& doc) {
         const std::filesystem::path file = Install() / "Frontplatten" / "Gesichert.vzk";
         prompts_.saveAnswers = {file};
         QuitAtNextBoxes(1);
         Form().RunDocumentCommand(TDocCommand::SaveAs);
         EXPECT_FALSE(doc.Modified());
         EXPECT_EQ(doc.FileName(), file.string());
         EXPECT_TRUE(std::filesystem::exists(file));
       },
       0, true},
      {"the close's own question: a request meanwhile is the one being asked about; Cancel keeps all",
       {mrCancel},
       [this](TMDIChild&) {
         QuitAtNextBoxes(1);
         Form().close();
       },
       1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form_.reset();
    prompts_.boxes.clear();
    TMDIChild* doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    prompts_.answers = c.answers;
    c.run(*doc);
    EXPECT_TRUE(Form().isVisible()) << "not closed under the box";
    EXPECT_EQ(WindowCount(), 1);
    if (c.closes)
      EXPECT_TRUE(ClosesAfterwards());
    else
      QCoreApplication::processEvents();
    EXPECT_EQ(prompts_.boxes.size(), c.boxes);
    EXPECT_EQ(Form().isVisible(), !c.closes);
    prompts_.whileShown.clear();
    prompts_.answers = {mrNo};
    Form().close();
  }
}

// The close box asks about the unsaved document; a quit signal under that question waits for
// it: the question stays and its answer decides. An answer that ends the program serves the quit
// too; Cancel keeps the program, and the quit then asks in its own right (answered Cancel
// again here).
TEST_F(ProgramCloseTest, AQuitUnderTheCloseBoxQuestionWaitsForTheAnswer) {
  for (const qxtest::CloseAnswer& c : qxtest::kCloseAnswers) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file =
        Install() / "Frontplatten" / ("Platte" + std::to_string(&c - qxtest::kCloseAnswers) + ".vzk");
    form_.reset();
    NewDocument();
    TMainForm& form = Form();
    const platform::CloseOnQuitSignals closeOnQuit(&form);
    prompts_.boxes.clear();
    prompts_.answers = {c.answer, mrCancel};
    prompts_.saveAnswers = {file};
    bool shownUnder = false;
    prompts_.whileShown = {[&] {
      qxtest::RaiseWhileShown(SIGTERM);
      shownUnder = form.isVisible() && WindowCount() == 1;
    }};
    EXPECT_EQ(qxtest::CloseByCloseBox(form), c.closes);
    EXPECT_TRUE(shownUnder) << "the program went under its own question";
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    ASSERT_EQ(prompts_.boxes.size(), c.closes ? 1u : 2u) << "the quit asks again after Cancel";
    EXPECT_EQ(prompts_.boxes[0].title, "Datei schließen");
    EXPECT_EQ(form.isVisible(), !c.closes);
    EXPECT_EQ(std::filesystem::exists(file), c.saved);
    if (!c.closes) {
      EXPECT_EQ(WindowCount(), 1);
    }
    prompts_.saveAnswers.clear();
    prompts_.answers = {mrNo};
    form.close();
  }
}

// Three documents: A changed since its save, C saved and unchanged, an untitled one changed.
// The close asks A, then the untitled one (C has nothing to ask); the first Cancel ends the
// whole close with every window kept, and only when both have agreed do all three close,
// none asked twice. File>Exit, the close box and a quit signal take the same way.
TEST_F(ProgramCloseTest, TheFirstCancelKeepsEveryWindowAndAgreedWindowsCloseWithoutAskingAgain) {
  struct Case {
    const char* name;
    std::deque<TModalResult> answers;  // A's question, then the untitled one's
    bool closes;
    bool savedA;
  };
  const Case cases[] = {
      {"Cancel to the first question", {mrCancel}, false, false},
      {"No to the first, Cancel to the second", {mrNo, mrCancel}, false, false},
      {"Yes to the first saves it, Cancel to the second", {mrYes, mrCancel}, false, true},
      {"No to both", {mrNo, mrNo}, true, false},
  };
  enum Way { Exit, CloseBox, QuitSignal };
  for (const Way way : {Exit, CloseBox, QuitSignal}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (way == Exit ? " (File>Exit)" : way == CloseBox ? " (close box)" : " (SIGTERM)"));
      form_.reset();
      prompts_.boxes.clear();
      const std::filesystem::path fileA = SavedDocument("A.vzk");
      const std::filesystem::path fileC = SavedDocument("C.vzk");
      const auto savedBytes = [](const std::filesystem::path& file) { return std::filesystem::file_size(file); };
      const uintmax_t sizeA = savedBytes(fileA);
      TMainForm& form = Form();
      TDocumentWindow* a = form.OpenDocument(fileA.string(), false, std::nullopt);
      TDocumentWindow* cWindow = form.OpenDocument(fileC.string(), false, std::nullopt);
      ASSERT_TRUE(a && cWindow);
      a->PanelDoc().InsertFromCommands("B 10 20 3.2;");
      a->DocumentChanged();
      TDocumentWindow* untitled = NewDocument();
      ASSERT_NE(untitled, nullptr);
      ASSERT_EQ(WindowCount(), 3);
      prompts_.answers = c.answers;
      // The window in front while each question shows.
      std::vector<TDocumentWindow*> inFront;
      prompts_.whileShown = {[&] { inFront.push_back(form.ActiveDocument()); },
                             [&] { inFront.push_back(form.ActiveDocument()); }};
      if (way == Exit) {
        form.Action("FileExitItem")->trigger();
      } else if (way == CloseBox) {
        EXPECT_EQ(qxtest::CloseByCloseBox(form), c.closes);
      } else {
        const platform::CloseOnQuitSignals closeOnQuit(&form);
        ASSERT_TRUE(qxtest::RaiseAndAwaitBox(SIGTERM, [&] { return prompts_.boxes.size(); }));
        Pump([&] { return prompts_.answers.empty(); }, 10000);
      }
      for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
      ASSERT_EQ(prompts_.boxes.size(), c.answers.size()) << "each window asked once at most";
      EXPECT_NE(prompts_.boxes[0].text.find("A.vzk"), std::string::npos);
      if (c.answers.size() > 1) EXPECT_NE(prompts_.boxes[1].text.find("Unbenannt"), std::string::npos);
      std::vector<TDocumentWindow*> asked = {a, untitled};
      asked.resize(c.answers.size());
      EXPECT_EQ(inFront, asked) << "the window asked about is in front";
      prompts_.whileShown.clear();
      EXPECT_EQ(form.isVisible(), !c.closes);
      EXPECT_EQ(WindowCount(), c.closes ? 0 : 3) << "no window closed before every one agreed";
      EXPECT_EQ(savedBytes(fileA) != sizeA, c.savedA) << "A's file holds the hole only after Yes";
      if (!c.closes) {
        EXPECT_EQ(a->Modified(), !c.savedA);
        prompts_.answers = {mrNo, mrNo};
        form.close();
        EXPECT_FALSE(form.isVisible());
      }
    }
  }
}

TEST_F(ProgramCloseTest, TheQuitSignalsCloseTheWindowAsItsCloseBoxDoes) {
  TMainForm& form = Form();
  NewDocument();
  {
    const platform::CloseOnQuitSignals closeOnQuit(&form);
    // Each signal asks about the unsaved document; Cancel keeps the program.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(signal);
      prompts_.answers = {mrCancel};
      ASSERT_TRUE(qxtest::RaiseAndAwaitBox(signal, [&] { return prompts_.boxes.size(); }));
      EXPECT_EQ(prompts_.boxes.back().title, "Datei schließen");
      EXPECT_TRUE(form.isVisible());
      EXPECT_EQ(WindowCount(), 1);
    }
    prompts_.answers = {mrNo};
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(ClosesAfterwards());
  }
  // The handling before comes back with the end of the holder.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction now = {};
    ASSERT_EQ(::sigaction(signal, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL) << signal;
  }
}

// Notes, for each box or dialog, whether it counted as shown.
struct RecordingPrompts : TPrompts {
  TModalResult DoMessageBox(const std::string&, const std::string&, TMessageIcon, TMessageButtons) override {
    return Seen(mrOK);
  }
  std::optional<std::filesystem::path> DoOpenFileName(const TFileDialogRequest&) override { return Seen(std::nullopt); }
  std::optional<TSaveFileAnswer> DoSaveFileName(const TFileDialogRequest&) override { return Seen(std::nullopt); }
  std::optional<TSaveWithCheckBox> DoSaveFileNameWithCheckBox(const TFileDialogRequest&,
                                                              const TSaveWithCheckBox&) override {
    return Seen(std::nullopt);
  }
  bool DoPrinterSetup(platform::PrinterMetrics&, const std::filesystem::path&) override { return Seen(false); }
  std::optional<std::filesystem::path> DoChooseFolder(const std::string&, const std::filesystem::path&) override {
    return Seen(std::nullopt);
  }
  int DoShowModal(QDialog&) override { return Seen(0); }
  std::optional<std::string> DoInputQuery(const std::string&, const std::string&, const std::string&) override {
    return Seen(std::nullopt);
  }
  bool OpenWithShell(const std::string&) override { return false; }
  template <typename T>
  T Seen(T answer) {
    seen.push_back(platform::BoxShown());
    return answer;
  }
  std::vector<bool> seen;
};

// Every box and dialog the program's prompts show holds the close back while it shows.
TEST(ProgramPromptsTest, EveryPromptCountsAsAShownBox) {
  RecordingPrompts prompts;
  QDialog dialog;
  platform::QtPrinter printer;
  ASSERT_FALSE(platform::BoxShown());
  prompts.MessageBox("", "", TMessageIcon::None, TMessageButtons::Ok);
  prompts.OpenFileName({});
  prompts.SaveFileName({});
  prompts.SaveFileNameWithCheckBox({}, {});
  prompts.PrinterSetup(printer);
  prompts.ChooseFolder("", {});
  prompts.ShowModal(dialog);
  prompts.InputQuery("", "", "");
  EXPECT_EQ(prompts.seen, std::vector<bool>(8, true));
  EXPECT_FALSE(platform::BoxShown());
}

}  // namespace
