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

// A path without "/A" opens a project. One that names no project to open (a panel document,
// missing or not) is reported and never becomes the project's path: the order keeps its new
// name, and saving offers that name and never writes over the panel document.
TEST_F(MessageMapTest, APathThatNamesNoProjectIsReportedAndNeverSavedOver) {
  const std::string panel = "QX31 the user's panel document";
  const auto project = dir_.path() / "Projekt.vzp";
  {
    TAuftrag saved(project.string());
    saved.AddPanelFile("Platte.vzk");
    ASSERT_TRUE(saved.WriteOrderFile(false));
  }
  struct Case {
    const char* what;
    std::filesystem::path path;
    std::optional<std::string> contents;  // the file there; none: missing
    std::string message;                  // shown, empty: none
    bool opened;
  };
  const auto missing = dir_.path() / "Fehlt \u03a9.vzk";  // a name the code page lacks: shown whole
  const auto existing = dir_.path() / "Platte \u00e4.vzk";
  const Case cases[] = {
      {"missing panel document", missing, std::nullopt, "Die Datei wurde nicht gefunden: " + missing.string(), false},
      {"existing panel document", existing, panel, "Die Datei ist keine Projektdatei: " + existing.string(), false},
      {"project", project, std::nullopt, "", true},
  };
  int sender = 810100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    form_.reset();
    form_ = std::make_unique<TMainForm>(prompts_, TMainForm::TEnvironment{Install(), "Quellix"});
    if (c.contents) dir_.Write(c.path.filename().string(), *c.contents);
    const std::string fresh = form_->Order->ProjectPath;
    errors_.shown.clear();
    form_->Dispatch(PathMessage(MSG_OPEN_FILE, ++sender, 1, c.path.string()));
    EXPECT_EQ(errors_.shown, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    if (c.opened) {
      EXPECT_EQ(form_->Order->ProjectPath, c.path.string());
      EXPECT_EQ(form_->Order->Lines.size(), 1u);
      continue;
    }
    EXPECT_EQ(form_->Order->ProjectPath, fresh);
    EXPECT_EQ(form_->windowTitle().toStdString(), "Rudedadevuza Zedavoziv - Unbenannt");
    EXPECT_TRUE(form_->Order->IsNew);
    // "Projekt speichern" asks for a name and offers the usual one.
    prompts_.dialogs.clear();
    prompts_.saveAnswers = {std::nullopt};
    EXPECT_FALSE(form_->FileSaveItemClick());
    ASSERT_EQ(prompts_.dialogs.size(), 1u);
    EXPECT_EQ(prompts_.dialogs[0].FileName, "Unbenannt.vzp");
    EXPECT_TRUE(prompts_.boxes.empty());
    EXPECT_EQ(std::filesystem::exists(c.path), c.contents.has_value());
    if (c.contents) EXPECT_EQ(qxtest::ReadAll(c.path), *c.contents);
  }
}

// Saving never writes a project as a panel document or over one, whatever name is chosen (with
// "All files", which takes the name as typed; an existing file is asked about first).
TEST_F(MessageMapTest, AProjectIsNeverSavedAsAPanelDocument) {
  const std::string panel = "QX31 the user's panel document";
  dir_.Write("Platte.vzk", panel);
  dir_.Write("Platte.vzp", panel);  // a panel document under a project's name
  const std::string fresh = form_->Order->ProjectPath;
  for (const char* name : {"Platte.vzk", "Neu.VZK", "Platte.vzp"}) {
    SCOPED_TRACE(name);
    const auto chosen = dir_.path() / name;
    errors_.shown.clear();
    prompts_.saveAnswers = {TSaveFileAnswer(chosen, 2)};
    if (std::filesystem::exists(chosen)) prompts_.answers = {mrYes};
    EXPECT_FALSE(form_->FileSaveAsItemClick());
    EXPECT_EQ(errors_.shown, std::vector<std::string>{"Ein Projekt wird nicht als Frontplattendatei gespeichert: " +
                                                      chosen.string()});
    EXPECT_EQ(form_->Order->ProjectPath, fresh);
    EXPECT_TRUE(form_->Order->IsNew);
  }
  EXPECT_EQ(qxtest::ReadAll(dir_.path() / "Platte.vzk"), panel);
  EXPECT_EQ(qxtest::ReadAll(dir_.path() / "Platte.vzp"), panel);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "Neu.VZK"));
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
