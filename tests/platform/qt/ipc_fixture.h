#pragma once
// Shared by the exchange tests: every test gets its own runtime folder (so tests run in
// parallel without meeting), and a peer program driven over its standard input.
#include <gtest/gtest.h>
#include <signal.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <chrono>
#include <functional>
#include <string>

#include "platform/qt/RuntimeDir.h"
#include "platform/qt/WindowMessages.h"
#include "tests/support/event_pump.h"
#include "tests/support/temp_dir.h"

namespace ipctest {

// Waits for success; generous because the machine may be loaded and sanitised.
constexpr int kPatienceMs = 60000;

// Runs the event loop until `done` holds or the patience is over.
inline bool Pump(const std::function<bool()>& done, int ms = kPatienceMs) {
  return qxtest::PumpUntil(done, ms);
}

class IpcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv(platform::kRuntimeDirVariable, QByteArray::fromStdString(dir_.path().string()));
    platform::SetSendTimeout(std::chrono::milliseconds(kPatienceMs));
  }
  void TearDown() override { qunsetenv(platform::kRuntimeDirVariable); }

  qxtest::TempDir dir_;
};

class Peer {
 public:
  Peer() {
    process_.setProgram(QStringLiteral(QX_IPC_PEER));
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
    if (!process_.waitForStarted(kPatienceMs)) ADD_FAILURE() << "peer did not start";
    std::string hello = NextLine();
    if (hello.rfind("hello ", 0) != 0) ADD_FAILURE() << "peer said: " << hello;
  }
  ~Peer() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.closeWriteChannel();  // end of input ends the peer
    if (!process_.waitForFinished(kPatienceMs)) {
      process_.kill();
      process_.waitForFinished(kPatienceMs);
    }
  }

  int64_t pid() const { return process_.processId(); }

  void Write(const std::string& line) {
    process_.write(QByteArray::fromStdString(line + "\n"));
    process_.waitForBytesWritten(kPatienceMs);
  }
  // The next line the peer prints; the test's own windows are served meanwhile.
  std::string NextLine() {
    Pump([this] {
      if (process_.canReadLine()) return true;
      if (process_.state() == QProcess::NotRunning) return true;
      process_.waitForReadyRead(5);
      return process_.canReadLine();
    });
    if (!process_.canReadLine()) return "<no answer>";
    return process_.readLine().trimmed().toStdString();
  }
  std::string Command(const std::string& line) {
    Write(line);
    return NextLine();
  }

  void Signal(int sig) { ::kill(static_cast<pid_t>(pid()), sig); }
  void Kill() {
    process_.kill();
    process_.waitForFinished(kPatienceMs);
  }

 private:
  QProcess process_;
};

}  // namespace ipctest
