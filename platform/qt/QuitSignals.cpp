#include "platform/qt/QuitSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QtCore/QDebug>
#include <QtCore/QPointer>
#include <QtCore/QSocketNotifier>
#include <QtWidgets/QWidget>

#include <array>

#include "platform/qt/ShownBoxes.h"

namespace platform {

namespace {

constexpr std::array kQuitSignals = {SIGTERM, SIGINT, SIGHUP};

// Made once and kept for the whole process: a signal may arrive at any time.
int g_pipe[2] = {-1, -1};

// The handler only writes a byte; the event loop reads it and does the work.
void OnQuitSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

}  // namespace

struct CloseOnQuitSignals::State {
  std::unique_ptr<QSocketNotifier> notifier;
  std::array<struct sigaction, kQuitSignals.size()> before = {};
  bool installed = false;
};

CloseOnQuitSignals::CloseOnQuitSignals(QWidget* window) : state_(std::make_unique<State>()) {
  if (g_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) {
    g_pipe[0] = g_pipe[1] = -1;
    qWarning() << "quit signals are not handled: no socket pair";
    return;
  }
  ::fcntl(g_pipe[0], F_SETFL, ::fcntl(g_pipe[0], F_GETFL) | O_NONBLOCK);
  // A signal that an earlier holder did not serve any more is not for this window.
  char stale[16];
  while (::read(g_pipe[0], stale, sizeof stale) > 0) {
  }
  state_->notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
  QPointer<QWidget> target(window);
  QObject::connect(state_->notifier.get(), &QSocketNotifier::activated, [target] {
    char bytes[16];
    [[maybe_unused]] const ssize_t n = ::read(g_pipe[0], bytes, sizeof bytes);
    if (target) RequestClose(target);
  });
  struct sigaction action = {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < kQuitSignals.size(); ++i) ::sigaction(kQuitSignals[i], &action, &state_->before[i]);
  state_->installed = true;
}

CloseOnQuitSignals::~CloseOnQuitSignals() {
  if (!state_->installed) return;
  for (size_t i = 0; i < kQuitSignals.size(); ++i) ::sigaction(kQuitSignals[i], &state_->before[i], nullptr);
}

}  // namespace platform
