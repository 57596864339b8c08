// The real program on a copy of the shipped installation: it starts and ends cleanly, a second
// start hands its command line to the first and ends with code 0, and an atom left by a
// killed instance delays a start by the wait and is gone after the next one ends; the blocks
// that carry the paths go with their last holder, or at the next start after a crash; a killed
// instance whose socket still takes connections is not asked to take the next start.
#include <gtest/gtest.h>
#include <signal.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "designer/Main/SingleInstance.h"
#include "platform/qt/Atoms.h"
#include "platform/qt/RuntimeDir.h"
#include "tests/support/empty_panel.h"
#include "tests/support/event_pump.h"
#include "tests/support/program_process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kPatienceMs = qxtest::kProgramPatienceMs;

class QuellixProcessTest : public qxtest::ProgramProcessTest {
 protected:
  QuellixProcessTest() : ProgramProcessTest(QStringLiteral(QX_QUELLIX), kInstanceName) {}
  // Asks the program to end as the session does; it closes its window and ends.
  static void Close(QProcess& process) {
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    process.waitForFinished(kPatienceMs);
  }
  std::string Log(QProcess& process) { return log_ += process.readAllStandardError().toStdString(); }

  std::filesystem::path Document(const std::string& name) {
    return qxtest::SaveEmptyPanel(Install() / "Frontplatten" / name);
  }

  // The shared blocks in the runtime folder, by file name.
  std::vector<std::string> Blocks() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(runtime_)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("m-", 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string BlockOf(QProcess& process, int index) {
    return "m-Quellix" + std::to_string(process.processId()) + std::to_string(index);
  }

  std::string log_;
};

TEST_F(QuellixProcessTest, StartsOnTheShippedInstallationAndEndsCleanlyWhenClosed) {
  QProcess program;
  Start(program, {});
  ASSERT_TRUE(Wait([&] { return Registered(program.processId()) || program.state() == QProcess::NotRunning; }))
      << Log(program);
  ASSERT_EQ(program.state(), QProcess::Running) << Log(program);
  // Started without arguments it activates itself; its atom marks it.
  ASSERT_TRUE(Wait([&] { return Log(program).find("activate") != std::string::npos; })) << log_;
  EXPECT_NE(platform::FindGlobalAtom(kInstanceName), 0);
  Close(program);
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << Log(program);
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_EQ(platform::FindGlobalAtom(kInstanceName), 0) << "the atom goes with the program";
  EXPECT_EQ(log_.find("ERROR"), std::string::npos) << log_;
}

TEST_F(QuellixProcessTest, SecondStartHandsItsPathsToTheFirstAndEnds) {
  const std::filesystem::path a = Document("A.vzk");
  QProcess first;
  Start(first, {QString::fromStdString(a.string())});
  ASSERT_TRUE(Wait([&] { return Log(first).find("open document " + a.string()) != std::string::npos; })) << log_;

  const std::filesystem::path b = Document("B.vzk");
  QProcess second;
  Start(second, {QString::fromStdString(b.string()), "/x"});
  ASSERT_TRUE(second.waitForFinished(kPatienceMs));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  // Sent, not posted: the first instance took the path before the second one ended.
  ASSERT_TRUE(Wait([&] { return Log(first).find("open document " + b.string()) != std::string::npos; })) << log_;

  // Without arguments the second start asks the first to come to the front.
  auto activations = [&] {
    size_t n = 0;
    for (size_t at = log_.find("activate"); at != std::string::npos; at = log_.find("activate", at + 1)) ++n;
    return n;
  };
  Log(first);
  const size_t before = activations();
  QProcess third;
  Start(third, {});
  ASSERT_TRUE(third.waitForFinished(kPatienceMs));
  EXPECT_EQ(third.exitCode(), 0);
  ASSERT_TRUE(Wait([&] {
    Log(first);
    return activations() > before;
  })) << log_;
  EXPECT_EQ(first.state(), QProcess::Running);
  Close(first);
  EXPECT_EQ(first.exitCode(), 0) << log_;
}

TEST_F(QuellixProcessTest, TheBlocksOfForwardedPathsGoWithTheirLastHolder) {
  const std::filesystem::path a = Document("A.vzk");
  QProcess first;
  Start(first, {QString::fromStdString(a.string())});
  ASSERT_TRUE(Wait([&] { return Log(first).find("open document " + a.string()) != std::string::npos; })) << log_;
  // The program hands its own path to itself: its block lives with it, for its user only.
  const std::string firstBlock = BlockOf(first, 1);
  ASSERT_EQ(Blocks(), std::vector<std::string>{firstBlock});
  EXPECT_EQ(std::filesystem::status(runtime_ / firstBlock).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(std::filesystem::status(runtime_).permissions(), std::filesystem::perms::owner_all);

  // A second start's block goes when it ends, after the first has read the path.
  const std::filesystem::path b = Document("B.vzk");
  QProcess second;
  Start(second, {QString::fromStdString(b.string())});
  ASSERT_TRUE(second.waitForFinished(kPatienceMs));
  EXPECT_EQ(second.exitCode(), 0);
  ASSERT_TRUE(Wait([&] { return Log(first).find("open document " + b.string()) != std::string::npos; })) << log_;
  EXPECT_EQ(Blocks(), std::vector<std::string>{firstBlock});

  // A program that dies leaves its block; the next start removes it, and its own goes
  // when it is closed.
  qxtest::CrashProgram(first);
  ASSERT_EQ(Blocks(), std::vector<std::string>{firstBlock});
  QProcess next;
  Start(next, {QString::fromStdString(b.string())});
  ASSERT_TRUE(Wait([&] {
    Log(next);
    return Blocks() == std::vector<std::string>{BlockOf(next, 1)};
  })) << log_;
  Close(next);
  EXPECT_EQ(next.exitCode(), 0) << log_;
  EXPECT_EQ(Blocks(), std::vector<std::string>{});
}

TEST_F(QuellixProcessTest, AnAtomOfAKilledInstanceDelaysTheNextStartAndIsGoneAfterIt) {
  QProcess killed;
  Start(killed, {});
  ASSERT_TRUE(Wait([&] { return Registered(killed.processId()); })) << Log(killed);
  qxtest::CrashProgram(killed);
  ASSERT_NE(platform::FindGlobalAtom(kInstanceName), 0) << "left behind";

  QElapsedTimer timer;
  timer.start();
  QProcess next;
  Start(next, {});
  ASSERT_TRUE(Wait([&] { return Registered(next.processId()) || next.state() == QProcess::NotRunning; }));
  const qint64 elapsed = timer.elapsed();
  EXPECT_EQ(next.state(), QProcess::Running) << Log(next);
  EXPECT_GE(elapsed, 2000);
  Close(next);
  EXPECT_EQ(next.exitCode(), 0);
  EXPECT_EQ(platform::FindGlobalAtom(kInstanceName), 0);
  qxtest::KillProgram(next);
}

TEST_F(QuellixProcessTest, AKilledInstanceWhoseSocketStillTakesConnectionsIsNotAskedToTakeTheStart) {
  const std::filesystem::path a = Document("A.vzk");
  QProcess killed;
  Start(killed, {});
  ASSERT_TRUE(Wait([&] { return Registered(killed.processId()); })) << Log(killed);
  const int64_t killedPid = killed.processId();
  // Its socket outlives it here, as while the kernel tears a killed program down.
  const auto held = qxtest::TakeWindowSocket(killedPid, kInstanceName);
  ASSERT_TRUE(held.valid());
  qxtest::CrashProgram(killed);
  log_.clear();

  // The next start opens its document itself; it never waited for the dead one to answer.
  QProcess next;
  Start(next, {QString::fromStdString(a.string())});
  ASSERT_TRUE(Wait([&] {
    return Log(next).find("open document " + a.string()) != std::string::npos || next.state() == QProcess::NotRunning;
  })) << log_;
  EXPECT_EQ(next.state(), QProcess::Running) << log_;
  EXPECT_EQ(log_.find("did not take"), std::string::npos) << log_;
  for (const auto& entry : std::filesystem::directory_iterator(runtime_))
    EXPECT_EQ(entry.path().filename().string().find("." + std::to_string(killedPid) + "."), std::string::npos)
        << entry.path();
  Close(next);
  EXPECT_EQ(next.exitCode(), 0) << log_;
}

}  // namespace
