// The real program, started twice: the second start hands its command line to the first and
// ends with code 0; an atom left by a killed instance delays a start by the wait, no more.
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
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kPatienceMs = 60000;

bool Wait(const std::function<bool()>& done) { return qxtest::PumpUntil(done, kPatienceMs); }

class InstanceProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shipped installation, copied so that the start may create its project folder.
    std::filesystem::copy(QX_SHIPPED_DATA_DIR, Install(), std::filesystem::copy_options::recursive);
    std::filesystem::remove(Install() / "HKEY_LOCAL_MACHINE.json");
  }
  std::filesystem::path Install() const { return dir_.path() / "install"; }

  void Start(QProcess& process, const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_LOGGING_RULES", "qx.exchange.info=true");
    env.insert(platform::kInstallDirVariable, QString::fromStdString(Install().string()));
    env.insert(platform::kRegistryDirVariable, QString::fromStdString((dir_.path() / "registry").string()));
    env.insert(platform::kRuntimeDirVariable, QString::fromStdString(runtime_.string()));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QX_VUVOROV), arguments);
    ASSERT_TRUE(process.waitForStarted(kPatienceMs));
  }
  // The window of the process `pid`, once it is registered.
  bool Registered(int64_t pid) {
    const auto window = platform::FindWindowByClass(kInstanceName);
    return window && window->handle == pid;
  }
  static void Stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.kill();
    process.waitForFinished(kPatienceMs);
  }
  static std::string Log(QProcess& process) { return process.readAllStandardError().toStdString(); }

  qxtest::TempDir dir_;
  std::filesystem::path runtime_ = dir_.path() / "runtime";
  qxtest::ScopedEnv runtimeEnv_{platform::kRuntimeDirVariable, runtime_.string()};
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
  EXPECT_EQ(firstLog.find("Error:"), std::string::npos) << firstLog;
  Stop(first);
}

TEST_F(InstanceProcessTest, AtomOfAKilledInstanceDelaysTheNextStartByTheWaitOnly) {
  QProcess killed;
  Start(killed, {});
  ASSERT_TRUE(Wait([&] { return Registered(killed.processId()); })) << Log(killed);
  ::kill(static_cast<pid_t>(killed.processId()), SIGKILL);
  killed.waitForFinished(kPatienceMs);
  ASSERT_NE(platform::FindGlobalAtom(kInstanceName), 0);  // left behind

  QElapsedTimer timer;
  timer.start();
  QProcess next;
  Start(next, {});
  ASSERT_TRUE(Wait([&] { return Registered(next.processId()) || next.state() == QProcess::NotRunning; }));
  const qint64 elapsed = timer.elapsed();
  EXPECT_EQ(next.state(), QProcess::Running) << Log(next);
  EXPECT_GE(elapsed, 2000);
  EXPECT_LT(elapsed, 2000 + 15000);  // the rest is the start itself, slow under the sanitizers
  Stop(next);
}

}  // namespace
