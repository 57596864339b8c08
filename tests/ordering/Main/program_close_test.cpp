// Closing the ordering tool the way the session does (SIGTERM, SIGINT, SIGHUP) asks about an
// unsaved order like the close box; a close that arrives while a command shows a box waits
// until the command is done, so what the command changes after the box is asked about too.
#include <signal.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QDialog>

#include "ordering/Profile/ProfilePrompts.h"
#include "ordering/Prompts/ModalDialogs.h"
#include "platform/qt/QuitSignals.h"
#include "platform/qt/ShownBoxes.h"
#include "tests/support/quit_while_shown.h"
#include "window_fixture.h"

namespace {

using mainftest::Pump;
using mainftest::WindowTest;

constexpr const char* kSaveQuestion = "Soll das Projekt 'Unbenannt.vzp' gespeichert werden?";

using qxtest::QuitWhileShown;

class ProgramCloseTest : public WindowTest {
 protected:
  std::unique_ptr<TMainForm> Shown() {
    auto form = Make();
    form->show();
    return form;
  }
  bool ClosesAfterwards(TMainForm& form) { return Pump([&] { return !form.isVisible(); }, 10000); }
};

TEST_F(ProgramCloseTest, TheQuitSignalsAskAboutTheUnsavedOrder) {
  auto form = Shown();
  PanelWithData(*form, "a.vzk", 100);
  ASSERT_TRUE(form->Order->Modified);
  const platform::CloseOnQuitSignals closeOnQuit(form.get());
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    prompts_.answers = {mrCancel};
    ASSERT_TRUE(qxtest::RaiseAndAwaitBox(signal, [&] { return prompts_.boxes.size(); }));
    EXPECT_EQ(prompts_.boxes.back().text, kSaveQuestion);
    EXPECT_TRUE(form->isVisible()) << "Cancel keeps the tool and its order";
    EXPECT_EQ(form->Order->Lines.size(), 1u);
  }
  // Saved under the name chosen, then the tool closes.
  const std::filesystem::path project = dir_.path() / "Auftrag.vzp";
  prompts_.answers = {mrYes};
  prompts_.saveAnswers = {project};
  ASSERT_EQ(::raise(SIGTERM), 0);
  EXPECT_TRUE(ClosesAfterwards(*form));
  EXPECT_EQ(TAuftrag(project.string()).Lines.size(), 1u);
}

// The close box asks about the unsaved order; a quit signal under that question waits for it:
// the question stays and its answer decides. An answer that ends the program serves the quit
// too; Cancel keeps the program, and the quit then asks in its own right (answered Cancel
// again here).
TEST_F(ProgramCloseTest, AQuitUnderTheCloseBoxQuestionWaitsForTheAnswer) {
  for (const qxtest::CloseAnswer& c : qxtest::kCloseAnswers) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path project =
        dir_.path() / ("Auftrag" + std::to_string(&c - qxtest::kCloseAnswers) + ".vzp");
    auto form = Shown();
    PanelWithData(*form, "a.vzk", 100);
    const platform::CloseOnQuitSignals closeOnQuit(form.get());
    prompts_.boxes.clear();
    prompts_.answers = {c.answer, mrCancel};
    prompts_.saveAnswers = {project};
    bool shownUnder = false;
    prompts_.whileShown = {[&] {
      qxtest::RaiseWhileShown(SIGTERM);
      shownUnder = form->isVisible();
    }};
    EXPECT_EQ(qxtest::CloseByCloseBox(*form), c.closes);
    EXPECT_TRUE(shownUnder) << "the tool went under its own question";
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    ASSERT_EQ(prompts_.boxes.size(), c.closes ? 1u : 2u) << "the quit asks again after Cancel";
    EXPECT_EQ(prompts_.boxes[0].text, kSaveQuestion);
    EXPECT_EQ(form->isVisible(), !c.closes);
    EXPECT_EQ(std::filesystem::exists(project), c.saved);
    if (!c.closes) {
      EXPECT_EQ(form->Order->Lines.size(), 1u);
      EXPECT_TRUE(form->Order->Modified);
    }
    prompts_.answers = {mrNo};
    form->close();
  }
}

TEST_F(ProgramCloseTest, AQuitDuringTheDeleteQuestionSavesTheOrderWithoutTheDeletedLine) {
  auto form = Shown();
  for (const char* name : {"a.vzk", "b.vzk", "c.vzk"}) PanelWithData(*form, name, 100);
  form->SelectRows({1});
  const std::filesystem::path project = dir_.path() / "Auftrag.vzp";
  prompts_.answers = {mrYes, mrYes};  // delete; then save
  prompts_.saveAnswers = {project};
  prompts_.whileShown = {[&] { QuitWhileShown(*form); }};
  form->RemoveFileClick();
  EXPECT_EQ(form->Order->Lines.size(), 2u);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(prompts_.boxes.size(), 1u) << "the close asks only once the command is done";
  EXPECT_TRUE(ClosesAfterwards(*form));
  ASSERT_EQ(prompts_.boxes.size(), 2u);
  EXPECT_EQ(prompts_.boxes[1].text, kSaveQuestion);
  EXPECT_EQ(TAuftrag(project.string()).Lines.size(), 2u);
}

TEST_F(ProgramCloseTest, AQuitDuringTheOpenDialogAsksAboutTheDocumentsChosenInIt) {
  auto form = Shown();
  ASSERT_FALSE(form->Order->Modified);
  prompts_.openAnswers = {{dir_.path() / "a.vzk"}};
  prompts_.whileShown = {[&] { QuitWhileShown(*form); }};
  prompts_.answers = {mrNo};
  form->ActionAddFileExecute();
  EXPECT_EQ(form->Order->Lines.size(), 1u);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(prompts_.boxes.empty());
  EXPECT_TRUE(ClosesAfterwards(*form));
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].text, kSaveQuestion);
}

// Every box and dialog the tool's interfaces show holds the close back while it shows.
TEST_F(ProgramCloseTest, EveryPromptOfTheToolCountsAsAShownBox) {
  struct Recording : TPrompts {
    TModalResult DoMessageBox(const std::string&, const std::string&, TMessageIcon, TMessageButtons) override {
      seen.push_back(platform::BoxShown());
      return mrOK;
    }
    std::optional<TSaveFileAnswer> DoSaveFileName(const TFileDialogRequest&) override {
      seen.push_back(platform::BoxShown());
      return std::nullopt;
    }
    std::vector<std::filesystem::path> DoOpenFileNames(const TFileDialogRequest&) override {
      seen.push_back(platform::BoxShown());
      return {};
    }
    std::vector<bool> seen;
  } prompts;
  struct RecordingProfile : TProfilePrompts {
    std::optional<std::string> DoAskText(const std::string&, const std::string&, const std::string&) override {
      seen.push_back(platform::BoxShown());
      return std::nullopt;
    }
    int DoShowModal(QDialog&) override {
      seen.push_back(platform::BoxShown());
      return mrCancel;
    }
    void OpenUrl(const std::string&) override {}
    std::vector<bool> seen;
  } profile;
  QDialog dialog;
  ASSERT_FALSE(platform::BoxShown());
  prompts.MessageBox("", "", TMessageIcon::None, TMessageButtons::Ok);
  prompts.SaveFileName({});
  prompts.OpenFileNames({});
  profile.AskText("", "", "");
  static_cast<TModalDialogs&>(profile).ShowModal(dialog);
  EXPECT_EQ(prompts.seen, std::vector<bool>(3, true));
  EXPECT_EQ(profile.seen, std::vector<bool>(2, true));
  EXPECT_FALSE(platform::BoxShown());
}

}  // namespace
