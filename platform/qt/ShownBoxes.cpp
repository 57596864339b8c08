#include "platform/qt/ShownBoxes.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

int g_shown = 0;
// The windows whose close waits for the shown boxes, in the order they were asked to close.
std::vector<QPointer<QWidget>>& Waiting() {
  static std::vector<QPointer<QWidget>> windows;
  return windows;
}

// The main-window closes that run, innermost last.
std::vector<MainWindowClose*>& Running() {
  static std::vector<MainWindowClose*> closes;
  return closes;
}

// Closes `window` from the event loop, unless it has gone or is closed already: a close that
// ended with the window gone needs no second one, and a second one would ask again.
void PostClose(QWidget* window) {
  QMetaObject::invokeMethod(
      window, [window = QPointer<QWidget>(window)] { if (window && window->isVisible()) window->close(); },
      Qt::QueuedConnection);
}

}  // namespace

// Refuses what would end a window whose close runs: a close event of its handle, and the
// application's quit (the session manager's end of the session sends one), which would end
// every event loop, the question's too, and the program without the answer. `refused` is set
// when a request came, to be served once the close is over.
class RefuseCloses : public QObject {
 public:
  RefuseCloses(QWindow* handle, bool& refused) : handle_(handle), refused_(refused) {
    handle->installEventFilter(this);
    QCoreApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool refuse = (watched == handle_ && event->type() == QEvent::Close) ||
                        (watched == QCoreApplication::instance() && event->type() == QEvent::Quit);
    if (refuse) {
      event->ignore();
      refused_ = true;
    }
    return refuse;
  }

 private:
  const QObject* handle_;
  bool& refused_;
};

ShownBox::ShownBox() { ++g_shown; }

ShownBox::~ShownBox() {
  if (--g_shown > 0) return;
  // Posted, not called: the command that showed the box goes on first, and the close runs
  // from the event loop (where a box shown by then holds it back again).
  std::vector<QPointer<QWidget>> windows;
  windows.swap(Waiting());
  for (const QPointer<QWidget>& window : windows)
    if (window) PostClose(window);
}

bool BoxShown() { return g_shown > 0; }

MainWindowClose::MainWindowClose(QWidget* window) : window_(window), waits_(BoxShown()) {
  if (waits_) {
    std::vector<QPointer<QWidget>>& waiting = Waiting();
    if (std::find(waiting.begin(), waiting.end(), window) == waiting.end()) waiting.emplace_back(window);
    return;
  }
  // A second close() sends its close event to the window's handle, and Qt answers it there
  // for the widget that is closing: the handle is where it is refused.
  if (QWindow* handle = window->windowHandle()) refuseCloses_ = std::make_unique<RefuseCloses>(handle, requested_);
  Running().push_back(this);
}

// A request refused under the close's questions waited for them like a request under any
// box: once they are answered it closes the window in its own right, asking again, where the
// answer kept the window.
MainWindowClose::~MainWindowClose() {
  if (waits_) return;
  std::vector<MainWindowClose*>& running = Running();
  running.erase(std::remove(running.begin(), running.end(), this), running.end());
  if (requested_ && window_) PostClose(window_);
}

void RequestClose(QWidget* window) {
  // Qt drops a close() of a window that close() is closing already, so a close that runs
  // takes the request itself.
  for (MainWindowClose* close : Running()) {
    if (close->window_ == window) {
      close->requested_ = true;
      return;
    }
  }
  window->close();
}

}  // namespace platform
