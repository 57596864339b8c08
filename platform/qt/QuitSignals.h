#pragma once
// A request from outside to end the program (SIGTERM from the session or from kill, SIGINT
// from a terminal, SIGHUP when the terminal goes) closes the main window as its close box
// would: open documents and unsaved work are asked about, and the program ends normally,
// removing what it keeps in the runtime folder. A window that refuses to close keeps the
// program running; while a box is shown the close waits for it, and under the questions of a
// close already under way (the close box's) it is that close's (platform/qt/ShownBoxes.h).
#include <memory>

class QWidget;

namespace platform {

// Holds the signals' handling for its lifetime; the handling before it comes back when it
// ends. One at a time, on the thread of the application object.
class CloseOnQuitSignals {
 public:
  explicit CloseOnQuitSignals(QWidget* window);
  ~CloseOnQuitSignals();
  CloseOnQuitSignals(const CloseOnQuitSignals&) = delete;
  CloseOnQuitSignals& operator=(const CloseOnQuitSignals&) = delete;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
