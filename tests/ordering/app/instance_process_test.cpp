// The real program, started twice: the second start hands its command line to the first and
// ends with code 0; an atom left by a killed instance delays a start by the wait, and a killed
// instance whose socket still takes connections is not taken for a running one.
#include <gtest/gtest.h>
#include <signal.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <chrono>
#include <functional>
#include <string>

#include "ordering/Main/SingleInstance.h"
#include "platform/qt/Installation.h"
#include "platform/qt/Registry.h"
#include "platform/qt/Atoms.h"
#include "platform/qt/RuntimeDir.h"
#include "platform/qt/WindowMessages.h"
#include "tests/support/event_pump.h"
#include "tests/support/program_process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kPatienceMs = qxtest::kProgramPatienceMs;

class InstanceProcessTest : public qxtest::ProgramProcessTest {
 protected:
  InstanceProcessTest() : ProgramProcessTest(QStringLiteral(QX_VUVOROV), kInstanceName) {}
  static void Stop(QProcess& process) { qxtest::KillProgram(process); }
  static std::string Log(QProcess& process) { return process.readAllStandardError().toStdString(); }
};

TEST_F(InstanceProcessTest, SecondStartHandsItsPathsToTheFirstAndEnds) {
  QProcess first;
  Start(first, {});
  std::string firstLog;
  ASSERT_TRUE(Wait([&] {
    firstLog += Log(first);
    return Registered(first.processId()) || first.state() == QProcess::NotRunning;
  })) << firstLog;
  ASSERT_EQ(first.state(), QProcess::Running) << firstLog;
  // Started without arguments, it activated itself; nothing went wrong on the way.
  ASSERT_TRUE(Wait([&] {
    firstLog += Log(first);
    return firstLog.find("activate") != std::string::npos;
  })) << firstLog;

  const std::string project = (dir_.path() / "p.vzp").string();
  QProcess second;
  Start(second, {QString::fromStdString(project), "/A", "/docs/d1.vzk", "-a", "/docs/d2.vzk"});
  ASSERT_TRUE(second.waitForFinished(kPatienceMs));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  // Sent, not posted: the first instance served every path before the second one ended, so
  // its log holds them all once the pipe is read.
  Wait([&] {
    firstLog += Log(first);
    return firstLog.find("/docs/d2.vzk") != std::string::npos;
  });
  const size_t open = firstLog.find("open project " + project);
  const size_t add1 = firstLog.find("add document /docs/d1.vzk");
  const size_t add2 = firstLog.find("add document /docs/d2.vzk");
  EXPECT_NE(open, std::string::npos) << firstLog;
  EXPECT_NE(add1, std::string::npos) << firstLog;
  EXPECT_NE(add2, std::string::npos) << firstLog;
  EXPECT_LT(open, add1);
  EXPECT_LT(add1, add2);

  // Without arguments the second start asks the first to come to the front.
  auto count = [](const std::string& log) {
    size_t n = 0;
    for (size_t at = log.find("activate"); at != std::string::npos; at = log.find("activate", at + 1)) ++n;
    return n;
  };
  const size_t activations = count(firstLog);
  QProcess third;
  Start(third, {});
  ASSERT_TRUE(third.waitForFinished(kPatienceMs));
  EXPECT_EQ(third.exitCode(), 0);
  ASSERT_TRUE(Wait([&] {
    firstLog += Log(first);
    return count(firstLog) > activations;
  })) << firstLog;

  EXPECT_EQ(first.state(), QProcess::Running);
  // The added documents are asked for at the design program; where none is installed beside
  // the ordering tool, that is the only error.
  const std::string_view designerMissing = "Error: Varnoth kann nicht gestartet werden:";
  for (size_t at = firstLog.find("Error:"); at != std::string::npos; at = firstLog.find("Error:", at + 1))
    EXPECT_EQ(firstLog.compare(at, designerMissing.size(), designerMissing), 0) << firstLog;
  Stop(first);
}

TEST_F(InstanceProcessTest, AtomOfAKilledInstanceDelaysTheNextStartByTheWait) {
  QProcess killed;
  Start(killed, {});
  ASSERT_TRUE(Wait([&] { return Registered(killed.processId()); })) << Log(killed);
  qxtest::CrashProgram(killed);
  ASSERT_NE(platform::FindGlobalAtom(kInstanceName), 0);  // left behind

  QElapsedTimer timer;
  timer.start();
  QProcess next;
  Start(next, {});
  ASSERT_TRUE(Wait([&] { return Registered(next.processId()) || next.state() == QProcess::NotRunning; }));
  const qint64 elapsed = timer.elapsed();
  EXPECT_EQ(next.state(), QProcess::Running) << Log(next);
  EXPECT_GE(elapsed, 2000);
  Stop(next);
}

TEST_F(InstanceProcessTest, AKilledInstanceWhoseSocketStillTakesConnectionsIsNotHandedTheStart) {
  QProcess killed;
  Start(killed, {});
  ASSERT_TRUE(Wait([&] { return Registered(killed.processId()); })) << Log(killed);
  const int64_t killedPid = killed.processId();
  // Its socket outlives it here, as while the kernel tears a killed program down.
  const auto held = qxtest::TakeWindowSocket(killedPid, kInstanceName);
  ASSERT_TRUE(held.valid());
  qxtest::CrashProgram(killed);
  ASSERT_EQ(killed.state(), QProcess::NotRunning);

  // The next start is the program, with its window, never a silent end.
  QProcess next;
  Start(next, {});
  std::string nextLog;
  ASSERT_TRUE(Wait([&] {
    nextLog += Log(next);
    return Registered(next.processId()) || next.state() == QProcess::NotRunning;
  })) << nextLog;
  ASSERT_EQ(next.state(), QProcess::Running) << "exit code " << next.exitCode() << "\n" << nextLog;
  ASSERT_TRUE(Wait([&] {
    nextLog += Log(next);
    return nextLog.find("activate") != std::string::npos;
  })) << nextLog;
  // The dead instance's socket and lock are gone from the runtime folder.
  for (const auto& entry : std::filesystem::directory_iterator(runtime_))
    EXPECT_EQ(entry.path().filename().string().find("." + std::to_string(killedPid) + "."), std::string::npos)
        << entry.path();
  Stop(next);
}

}  // namespace
