#pragma once
// What a quit signal does while a box shows, and a real quit signal raised in the test process.
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QCloseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>
#include <csignal>
#include <cstddef>
#include <functional>

#include "platform/qt/ModalResult.h"
#include "tests/support/event_pump.h"

namespace qxtest {

// The answers to a main window's question about unsaved work, and what each leads to.
struct CloseAnswer {
  const char* name;
  TModalResult answer;
  bool closes;  // the program ends
  bool saved;   // the work was saved first
};
inline constexpr CloseAnswer kCloseAnswers[] = {
    {"Cancel keeps the program and its work", mrCancel, false, false},
    {"Yes saves, then the program ends", mrYes, true, true},
    {"No ends the program without saving", mrNo, true, false},
};

// The main window is asked to close, and the box's event loop runs what that posted, the
// deletion of closed windows included.
inline void QuitWhileShown(QWidget& window) {
  window.close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// The close box: the window system's close event, delivered to the window's handle. Qt holds
// the window as closing for the whole delivery, which close() does not; true when the window
// went.
inline bool CloseByCloseBox(QWidget& window) {
  QCloseEvent event;
  QCoreApplication::sendEvent(window.windowHandle(), &event);
  return event.isAccepted();
}

// Raises `signal` and lets the event loop serve it, as it would under a box.
inline void RaiseWhileShown(int signal) {
  if (std::raise(signal) != 0) return;
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Raises `signal` and runs the event loop until the close it asks for shows a box: `shown`
// counts the boxes shown so far. False when the raise fails or no box comes within 10 s.
inline bool RaiseAndAwaitBox(int signal, const std::function<std::size_t()>& shown) {
  const std::size_t before = shown();
  if (std::raise(signal) != 0) return false;
  return PumpUntil([&] { return shown() > before; }, 10000);
}

}  // namespace qxtest
