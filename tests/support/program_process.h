#pragma once
// One of the programs started by a test as a process of its own: offscreen, on a private
// installation, registry and runtime folder, with the exchange traced on standard error.
#include <signal.h>

#include <gtest/gtest.h>

#include <QtCore/QProcess>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/qt/Installation.h"
#include "platform/qt/IpcFiles.h"
#include "platform/qt/Registry.h"
#include "platform/qt/RuntimeDir.h"
#include "platform/qt/WindowMessages.h"
#include "tests/support/event_pump.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace qxtest {

inline constexpr int kProgramPatienceMs = 90000;

struct ProgramFolders {
  std::filesystem::path Install;
  std::filesystem::path Registry;
  std::filesystem::path Runtime;
};

// Starts `program` with `arguments`; false when it could not be started.
inline bool StartProgram(QProcess& process, const QString& program, const QStringList& arguments,
                         const ProgramFolders& folders) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("QT_LOGGING_RULES", "qx.exchange.info=true");
  env.insert(platform::kInstallDirVariable, QString::fromStdString(folders.Install.string()));
  env.insert(platform::kRegistryDirVariable, QString::fromStdString(folders.Registry.string()));
  env.insert(platform::kRuntimeDirVariable, QString::fromStdString(folders.Runtime.string()));
  env.insert("XDG_DATA_HOME", QString::fromStdString((folders.Runtime / "xdg").string()));
  process.setProcessEnvironment(env);
  process.start(program, arguments);
  return process.waitForStarted(kProgramPatienceMs);
}

// True once the process `pid` has registered its window of `className` (the test's own
// runtime folder must be that of the program).
inline bool WindowRegistered(std::string_view className, int64_t pid) {
  const auto window = platform::FindWindowByClass(className);
  return window && window->handle == pid;
}

inline void KillProgram(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.kill();
  process.waitForFinished(kProgramPatienceMs);
}

// Kills the program as a crash would: nothing of its own runs at the end.
inline void CrashProgram(QProcess& process) {
  ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
  process.waitForFinished(kProgramPatienceMs);
}

// A descriptor of the listening socket of the window that the process `pid` registered as
// `className`, taken from that process (pidfd_getfd), or an invalid one. Held past the
// process's death it keeps the socket taking connections that nobody serves, as a socket of a
// killed program does until the kernel has closed its last descriptor.
inline platform::ipc_detail::Fd TakeWindowSocket(int64_t pid, std::string_view className) {
  const auto window = platform::FindWindowByClass(className);
  if (!window || window->handle != pid) return {};
  const platform::ipc_detail::Fd process(static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0)));
  if (!process.valid()) return {};
  std::error_code ec;
  const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& entry : std::filesystem::directory_iterator(fds, ec)) {
    const int target = std::atoi(entry.path().filename().c_str());
    platform::ipc_detail::Fd fd(static_cast<int>(::syscall(SYS_pidfd_getfd, process.get(), target, 0)));
    if (!fd.valid()) continue;
    sockaddr_un address{};
    socklen_t length = sizeof address;
    int listening = 0;
    socklen_t size = sizeof listening;
    if (::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
        address.sun_family == AF_UNIX && window->address == address.sun_path &&
        ::getsockopt(fd.get(), SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening)
      return fd;
  }
  return {};
}

// Ends every process that runs with `runtime` as its runtime folder: the programs a test
// started, and the programs they started in turn (the ordering tool starts the design program
// detached). They are asked to end, and killed when they have not within a few seconds.
inline void EndProgramsOf(const std::filesystem::path& runtime) {
  const std::string marker = std::string(platform::kRuntimeDirVariable) + "=" + runtime.string();
  auto running = [&] {
    std::vector<pid_t> pids;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
      const std::string name = entry.path().filename().string();
      if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
      const pid_t pid = static_cast<pid_t>(std::stol(name));
      if (pid == ::getpid()) continue;
      const std::string environ = ReadAll(entry.path() / "environ");
      for (size_t at = 0; at < environ.size();) {
        const size_t end = environ.find('\0', at);
        if (environ.compare(at, (end == std::string::npos ? environ.size() : end) - at, marker) == 0)
          pids.push_back(pid);
        if (end == std::string::npos) break;
        at = end + 1;
      }
    }
    return pids;
  };
  for (const pid_t pid : running()) ::kill(pid, SIGTERM);
  for (int i = 0; i < 100 && !running().empty(); ++i) PumpUntil([] { return false; }, 50);
  for (const pid_t pid : running()) ::kill(pid, SIGKILL);
}

// A test that starts `program` (registering its window as `className`) on a copy of the
// shipped installation, in a registry and runtime folder of its own, which the test program
// uses as well.
class ProgramProcessTest : public ::testing::Test {
 protected:
  ProgramProcessTest(QString program, std::string className)
      : program_(std::move(program)), className_(std::move(className)) {}
  // Nothing the test started outlives it.
  void TearDown() override { EndProgramsOf(runtime_); }
  void SetUp() override {
    // A copy: the programs create folders in their installation.
    std::filesystem::copy(QX_SHIPPED_DATA_DIR, Install(), std::filesystem::copy_options::recursive);
    std::filesystem::remove(Install() / "HKEY_LOCAL_MACHINE.json");
  }
  std::filesystem::path Install() const { return dir_.path() / "install"; }
  void Start(QProcess& process, const QStringList& arguments) {
    ASSERT_TRUE(StartProgram(process, program_, arguments, {Install(), dir_.path() / "registry", runtime_}));
  }
  // The window of the process `pid`, once it is registered.
  bool Registered(int64_t pid) { return WindowRegistered(className_, pid); }
  static bool Wait(const std::function<bool()>& done) { return PumpUntil(done, kProgramPatienceMs); }

  TempDir dir_;
  std::filesystem::path runtime_ = dir_.path() / "runtime";
  ScopedEnv runtimeEnv_{platform::kRuntimeDirVariable, runtime_.string()};

 private:
  QString program_;
  std::string className_;
};

}  // namespace qxtest
