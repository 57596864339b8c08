#pragma once
// What a quit signal does while a box shows, and a real quit signal raised in the test process.
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QWidget>
#include <csignal>
#include <cstddef>
#include <functional>

#include "tests/support/event_pump.h"

namespace qxtest {

// The main window is asked to close, and the box's event loop runs what that posted, the
// deletion of closed windows included.
inline void QuitWhileShown(QWidget& window) {
  window.close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// Raises `signal` and runs the event loop until the close it asks for shows a box: `shown`
// counts the boxes shown so far. False when the raise fails or no box comes within 10 s.
inline bool RaiseAndAwaitBox(int signal, const std::function<std::size_t()>& shown) {
  const std::size_t before = shown();
  if (std::raise(signal) != 0) return false;
  return PumpUntil([&] { return shown() > before; }, 10000);
}

}  // namespace qxtest
