// Forwarding a command line to the running ordering tool, and the window's answers to the
// exchange messages.
#include <memory>

#include "exchange/ArgumentBlock.h"
#include "exchange/Messages.h"
#include "main_fixture.h"
#include "ordering/Main/MainForm.h"
#include "ordering/Main/SingleInstance.h"
#include "platform/qt/Atoms.h"
#include "platform/qt/SharedMapping.h"
#include "platform/qt/WindowMessages.h"
#include "tests/support/recording_transport.h"

namespace {

using mainftest::MainTest;

using qxtest::RecordingTransport;
using D = RecordingTransport::Delivery;

class ForwardCommandLineTest : public MainTest {
 protected:
  std::vector<D> Forward(const std::vector<std::string>& arguments, bool send) {
    RecordingTransport transport;
    transport.handle = nextHandle_++;  // blocks stay for the test program's life
    ForwardCommandLine(arguments, transport, send);
    return transport.deliveries;
  }
  static inline int64_t nextHandle_ = 700000;
};

TEST_F(ForwardCommandLineTest, PathsAndSwitchesBecomeMessages) {
  const std::string longPath(1024, 'p');
  struct Case {
    std::vector<std::string> arguments;
    bool send;
    std::vector<D> expected;
  };
  const Case cases[] = {
      {{"p.vzp", "/a", "d1.vzk", "d2.vzk"}, true,
       {{MSG_OPEN_FILE, 1, true, "p.vzp"}, {MSG_ADD_ORDER, 3, true, "d1.vzk"},
        {MSG_ADD_ORDER, 4, true, "d2.vzk"}}},
      {{"/A", "d.vzk", "p.vzp"}, false,
       {{MSG_ADD_ORDER, 2, false, "d.vzk"}, {MSG_ADD_ORDER, 3, false, "p.vzp"}}},
      {{"-a", "d.vzk"}, true, {{MSG_ADD_ORDER, 2, true, "d.vzk"}}},
      {{"/xa", "/Ab", "/home/u/p.vzp"}, true,
       {{MSG_OPEN_FILE, 1, true, "/xa"}, {MSG_OPEN_FILE, 2, true, "/Ab"},
        {MSG_OPEN_FILE, 3, true, "/home/u/p.vzp"}}},
      {{}, true, {{MSG_ACTIVATE, 0, false, std::nullopt}}},
      {{"/a", "/x", "-I"}, true, {}},
      {{"", longPath, "ok.vzp"}, true, {{MSG_OPEN_FILE, 3, true, "ok.vzp"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.front());
    EXPECT_EQ(Forward(c.arguments, c.send), c.expected);
  }
}

TEST_F(ForwardCommandLineTest, NoRunningInstanceWithoutTheAtom) {
  // A window of the class is there, but without the atom it is not even looked for: the
  // answer comes at once however long the patience.
  int received = 0;
  platform::MessageWindow window([&](const platform::WindowMessage&) { return ++received, intptr_t{1}; });
  ASSERT_TRUE(window.Register(kInstanceName));
  EXPECT_FALSE(HandOverToRunningInstance({"p.vzp"}, std::chrono::hours(1)));
  EXPECT_EQ(received, 0);
}

TEST_F(ForwardCommandLineTest, AnAtomWithoutWindowIsWaitedForThenGivenUp) {
  const platform::GlobalAtom atom = platform::AddGlobalAtom(kInstanceName);
  ASSERT_NE(atom, 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(HandOverToRunningInstance({"p.vzp"}, std::chrono::milliseconds(300)));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(300));
  platform::DeleteGlobalAtom(atom);
}

class MessageMapTest : public MainTest {
 protected:
  void SetUp() override {
    dir_.Write("install/vuvorov.ini", "[misc]\nStandort=DE01\n");
    form_ = std::make_unique<TMainForm>(prompts_, TMainForm::TEnvironment{Install(), "Quellix"});
  }
  // A message as a second start (handle `sender`) sends it, its block in place.
  platform::WindowMessage PathMessage(uint32_t message, int64_t sender, int index, const std::string& path) {
    std::string error;
    EXPECT_TRUE(CreateArgumentBlock(sender, index, path, error)) << error;
    return {message, static_cast<uintptr_t>(sender), index, sender, true};
  }
  std::unique_ptr<TMainForm> form_;
};

TEST_F(MessageMapTest, OpenFileReplacesTheOrderAndAddOrderAppendsPanelLines) {
  const std::string project = (dir_.path() / "p.vzp").string();
  form_->Dispatch(PathMessage(MSG_OPEN_FILE, 810001, 1, project));
  EXPECT_EQ(form_->Order->ProjectPath, project);
  EXPECT_EQ(form_->windowTitle().toStdString(), "Rudedadevuza Zedavoziv - p");
  // The high bits of lParam (a load mode) do not change the block that is read.
  platform::WindowMessage add = PathMessage(MSG_ADD_ORDER, 810001, 2, "/docs/d1.vzk");
  add.lParam = 0x05000002;
  form_->Dispatch(add);
  ASSERT_EQ(form_->Order->Lines.size(), 1u);
  EXPECT_EQ(form_->Order->GetLinePath(0), "/docs/d1.vzk");
  EXPECT_EQ(form_->Order->Lines[0]->State, kStateNewPanel);
  EXPECT_TRUE(form_->Order->Modified);

  // A modified order is not replaced behind the user's back: Cancel keeps it.
  prompts_.answers = {mrCancel};
  form_->Dispatch(PathMessage(MSG_OPEN_FILE, 810001, 3, (dir_.path() / "q.vzp").string()));
  EXPECT_EQ(form_->Order->ProjectPath, project);
  EXPECT_EQ(prompts_.boxes.size(), 1u);
}

TEST_F(MessageMapTest, UnreadableEmptyOrOverlongArgumentsAreIgnored) {
  const std::string before = form_->Order->ProjectPath;
  // No block at all.
  form_->Dispatch({MSG_OPEN_FILE, 810002, 1, 810002, true});
  form_->Dispatch({MSG_ADD_ORDER, 810002, 2, 810002, true});
  // A block that holds an empty text, and one whose text does not end within 1024 bytes.
  platform::SharedMapping empty = platform::SharedMapping::Create(TArgumentBlock::Name(810002, 3), 1024);
  platform::SharedMapping full = platform::SharedMapping::Create(TArgumentBlock::Name(810002, 4), 2048);
  {
    platform::SharedView view = full.Map();
    std::fill(view.WritableData(), view.WritableData() + view.Size(), uint8_t{'z'});
  }
  form_->Dispatch({MSG_OPEN_FILE, 810002, 3, 810002, true});
  form_->Dispatch({MSG_ADD_ORDER, 810002, 3, 810002, true});
  form_->Dispatch({MSG_OPEN_FILE, 810002, 4, 810002, true});
  form_->Dispatch({MSG_ADD_ORDER, 810002, 4, 810002, true});
  EXPECT_EQ(form_->Order->ProjectPath, before);
  EXPECT_TRUE(form_->Order->Lines.empty());
  EXPECT_FALSE(form_->Order->Modified);
  EXPECT_TRUE(errors_.shown.empty());
}

TEST_F(MessageMapTest, OwnCommandLineIsServedOnceTheWindowIsShown) {
  const std::string project = (dir_.path() / "start.vzp").string();
  form_->SetCommandLine({project, "/a", "d1.vzk", "d2.vzk"});
  form_->show();
  ASSERT_TRUE(mainftest::Pump([&] { return form_->Order->Lines.size() == 2; }));
  EXPECT_EQ(form_->Order->ProjectPath, project);
  EXPECT_EQ(form_->Order->GetLinePath(0), "d1.vzk");
  EXPECT_EQ(form_->Order->GetLinePath(1), "d2.vzk");
  // Shown again (restored from hiding), it does not serve the command line twice.
  form_->hide();
  form_->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(form_->Order->Lines.size(), 2u);
}

TEST_F(MessageMapTest, StartWithoutArgumentsActivatesTheWindow) {
  form_->showMinimized();
  ASSERT_TRUE(mainftest::Pump([&] { return !form_->isMinimized(); }));
  EXPECT_TRUE(form_->isVisible());
}

TEST_F(MessageMapTest, PanelDataReadyMarksChangedDocuments) {
  const auto doc = dir_.Write("a.vzk", "panel");
  form_->AddPanelLine(doc.string());
  form_->Order->Lines[0]->State = 0;  // its data came
  dir_.Write("a.vzk", "panel, edited");
  form_->Dispatch({MSG_INFOS_READY, 0, 0, 1, true});
  EXPECT_EQ(form_->Order->Lines[0]->State, kStateNeedsData);
}

}  // namespace
