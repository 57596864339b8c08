// Forwarding the design program's command line: paths, "/I" and "/C", refused arguments,
// and the single-instance wait.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "designer/Main/SingleInstance.h"
#include "exchange/ArgumentBlock.h"
#include "exchange/Messages.h"
#include "designer/Sprachen/Sprachen.h"
#include "platform/qt/Atoms.h"
#include "platform/qt/RuntimeDir.h"
#include "platform/qt/SharedMapping.h"
#include "platform/qt/WindowMessages.h"
#include "tests/support/recording_transport.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

using qxtest::RecordingTransport;
using D = RecordingTransport::Delivery;

class ForwardTest : public ::testing::Test {
 protected:
  qxtest::TempDir dir_;
  qxtest::ScopedEnv runtime_{platform::kRuntimeDirVariable, dir_.path().string()};
  static inline int64_t nextHandle_ = 610000;  // blocks stay for the test program's life
};

TEST_F(ForwardTest, PathsAndSwitchesBecomeMessages) {
  struct Case {
    std::vector<std::string> arguments;
    bool send;
    std::vector<D> expected;
  };
  const Case cases[] = {
      {{"a.vzk", "/I", "b.vzk"}, true,
       {{MSG_OPEN_FILE, 1, true, "a.vzk"}, {MSG_FILE_INFOS, 0, true, std::nullopt},
        {MSG_OPEN_FILE, 3, true, "b.vzk"}}},
      {{"/c"}, false, {{MSG_FILE_CREATE, 0, false, std::nullopt}}},
      {{"-C"}, true, {{MSG_FILE_CREATE, 0, true, std::nullopt}}},
      {{"-i"}, false, {{MSG_FILE_INFOS, 0, false, std::nullopt}}},
      {{"/x", "-A"}, true, {}},
      // Only a slash or dash and one letter is a switch; absolute paths and longer words are paths.
      {{"/Cxyz", "/home/x.vzk", "/"}, true,
       {{MSG_OPEN_FILE, 1, true, "/Cxyz"}, {MSG_OPEN_FILE, 2, true, "/home/x.vzk"},
        {MSG_OPEN_FILE, 3, true, "/"}}},
      // Without arguments the activation is sent, also where the paths would be posted.
      {{}, false, {{MSG_ACTIVATE, 0, true, std::nullopt}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.front());
    RecordingTransport transport;
    transport.handle = nextHandle_++;
    const TForwardOutcome outcome = ForwardCommandLine(c.arguments, transport, c.send);
    EXPECT_EQ(transport.deliveries, c.expected);
    EXPECT_TRUE(outcome.Delivered);
    EXPECT_TRUE(outcome.Refused.empty());
  }
}

TEST_F(ForwardTest, TheBlockOfAPathIsNamedBySenderAndPosition) {
  RecordingTransport transport;
  transport.handle = 4711;
  ForwardCommandLine({"a.vzk", "/I", "b.vzk"}, transport, true);
  EXPECT_EQ(TArgumentBlock::Name(4711, 3), "Quellix47113");
  EXPECT_EQ(ReadArgumentBlock(4711, 3), "b.vzk");
}

TEST_F(ForwardTest, ArgumentsThatDoNotFitAreRefusedNotCutAndTheRestGoes) {
  RecordingTransport transport;
  transport.handle = nextHandle_++;
  const std::string longPath = "/" + std::string(1023, 'p');  // 1024 bytes
  const std::string fits = "/" + std::string(1022, 'q');      // 1023 bytes
  const TForwardOutcome outcome = ForwardCommandLine({longPath, fits, "c.vzk"}, transport, true);
  EXPECT_EQ(outcome.Refused, std::vector<int>{1});
  const std::vector<D> expected = {{MSG_OPEN_FILE, 2, true, fits}, {MSG_OPEN_FILE, 3, true, "c.vzk"}};
  EXPECT_EQ(transport.deliveries, expected);

  SwitchLanguage(kLanguageGerman);
  const std::string german = RefusedArgumentsText({longPath, fits, "c.vzk"}, outcome.Refused);
  EXPECT_NE(german.find("Das Argument '/ppp"), std::string::npos) << german;
  EXPECT_NE(german.find("länger als 1023 Bytes"), std::string::npos) << german;
  EXPECT_LT(german.size(), 300u) << "the path is shown by its beginning";
  SwitchLanguage(kLanguageEnglish);
  EXPECT_NE(RefusedArgumentsText({longPath}, {1}).find("longer than 1023 bytes"), std::string::npos);
  SwitchLanguage(kLanguageGerman);
  EXPECT_EQ(RefusedArgumentsText({"a.vzk"}, {}), "");
}

TEST_F(ForwardTest, ABlockNameThatExistsIsReportedAndNotOverwritten) {
  RecordingTransport transport;
  transport.handle = nextHandle_++;
  platform::SharedMapping foreign =
      platform::SharedMapping::Create(TArgumentBlock::Name(transport.handle, 1), TArgumentBlock::Size);
  ASSERT_TRUE(foreign);
  const TForwardOutcome outcome = ForwardCommandLine({"x.vzk"}, transport, true);
  EXPECT_EQ(outcome.Refused, std::vector<int>{1});
  EXPECT_TRUE(transport.deliveries.empty());
  EXPECT_EQ(foreign.Map().Data()[0], 0) << "the foreign block keeps its bytes";
  EXPECT_NE(RefusedArgumentsText({"x.vzk"}, outcome.Refused).find("'x.vzk'"), std::string::npos);
}

TEST_F(ForwardTest, AWindowThatDoesNotTakeTheMessagesIsNotAnAnswer) {
  RecordingTransport transport;
  transport.handle = nextHandle_++;
  transport.accept = false;
  EXPECT_FALSE(ForwardCommandLine({"/C"}, transport, true).Delivered);
  EXPECT_FALSE(ForwardCommandLine({}, transport, true).Delivered);
  EXPECT_FALSE(ForwardCommandLine({"/I"}, transport, true).Delivered);
}

TEST_F(ForwardTest, NoAtomMeansNoWait) {
  // A window of the class is there, but without the atom it is not even looked for: the
  // answer comes at once however long the patience.
  int received = 0;
  platform::MessageWindow window([&](const platform::WindowMessage&) { return ++received, intptr_t{1}; });
  ASSERT_TRUE(window.Register(kInstanceName));
  int tries = 0;
  EXPECT_FALSE(::HandOverToRunningInstance(
      kInstanceName, [&](TMessageTransport&) { return ++tries, true; }, std::chrono::hours(1)));
  EXPECT_EQ(tries, 0);
  EXPECT_FALSE(HandOverToRunningInstance({"a.vzk"}, std::chrono::hours(1)).HandedOver);
  EXPECT_EQ(received, 0);
}

TEST_F(ForwardTest, AnAtomWithoutAnsweringWindowIsRetriedUntilThePatienceEnds) {
  const platform::GlobalAtom atom = platform::AddGlobalAtom(kInstanceName);
  ASSERT_NE(atom, 0);
  // A window of the class that refuses every forwarding, as one that does not take messages.
  platform::MessageWindow window([](const platform::WindowMessage&) { return intptr_t{0}; });
  ASSERT_TRUE(window.Register(kInstanceName));
  int tries = 0;
  const auto start = std::chrono::steady_clock::now();
  const bool handed = ::HandOverToRunningInstance(
      kInstanceName, [&](TMessageTransport&) { return ++tries, false; }, std::chrono::milliseconds(300));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(handed);
  EXPECT_GT(tries, 1) << "the window is asked again while the patience lasts";
  EXPECT_GE(waited, std::chrono::milliseconds(300));

  // A window that takes the command line ends the start at the first try.
  tries = 0;
  EXPECT_TRUE(::HandOverToRunningInstance(kInstanceName, [&](TMessageTransport&) { return ++tries, true; }));
  EXPECT_EQ(tries, 1);
  RemoveInstanceAtoms(kInstanceName);
  EXPECT_EQ(platform::FindGlobalAtom(kInstanceName), 0);
}

// A running program that refuses a request (it is closing) is, to a second start, a program
// that is not running: the start waits out its patience and then runs on its own.
TEST_F(ForwardTest, ARefusedRequestIsNotAHandOver) {
  const platform::GlobalAtom atom = platform::AddGlobalAtom(kInstanceName);
  ASSERT_NE(atom, 0);
  int received = 0;
  platform::MessageWindow window([&](const platform::WindowMessage& m) {
    ++received;
    return m.message == MSG_FILE_INFOS ? intptr_t{0} : kRequestRefused;
  });
  ASSERT_TRUE(window.Register(kInstanceName));
  const auto found = platform::FindWindowByClass(kInstanceName);
  ASSERT_TRUE(found);
  TWindowTransport transport(*found);
  EXPECT_FALSE(ForwardCommandLine({"/C"}, transport, true).Delivered);
  EXPECT_FALSE(ForwardCommandLine({}, transport, true).Delivered);
  EXPECT_TRUE(ForwardCommandLine({"/I"}, transport, true).Delivered) << "panel data is still answered";
  EXPECT_EQ(received, 3);
  EXPECT_FALSE(HandOverToRunningInstance({}, std::chrono::milliseconds(300)).HandedOver);
  RemoveInstanceAtoms(kInstanceName);
}

TEST_F(ForwardTest, RemovingTheAtomsRemovesEveryAddedCount) {
  platform::AddGlobalAtom(kInstanceName);
  platform::AddGlobalAtom(kInstanceName);
  platform::AddGlobalAtom("Ordnix3.0");
  RemoveInstanceAtoms(kInstanceName);
  EXPECT_EQ(platform::FindGlobalAtom(kInstanceName), 0);
  EXPECT_NE(platform::FindGlobalAtom("Ordnix3.0"), 0);
}

}  // namespace
