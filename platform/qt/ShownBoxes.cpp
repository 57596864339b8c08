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

// Refuses what would end a window whose close runs: a close event of its handle, and the
// application's quit (the session manager's end of the session sends one), which would end
// every event loop, the question's too, and the program without the answer.
class RefuseCloses : public QObject {
 public:
  explicit RefuseCloses(QWindow* handle) : handle_(handle) {
    handle->installEventFilter(this);
    QCoreApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool refused = (watched == handle_ && event->type() == QEvent::Close) ||
                         (watched == QCoreApplication::instance() && event->type() == QEvent::Quit);
    if (refused) event->ignore();
    return refused;
  }

 private:
  const QObject* handle_;
};

}  // namespace

ShownBox::ShownBox() { ++g_shown; }

ShownBox::~ShownBox() {
  if (--g_shown > 0) return;
  // Posted, not called: the command that showed the box goes on first, and the close runs
  // from the event loop (where a box shown by then holds it back again).
  std::vector<QPointer<QWidget>> windows;
  windows.swap(Waiting());
  for (const QPointer<QWidget>& window : windows)
    if (window)
      QMetaObject::invokeMethod(
          window.data(), [window] { if (window) window->close(); }, Qt::QueuedConnection);
}

bool BoxShown() { return g_shown > 0; }

MainWindowClose::MainWindowClose(QWidget* window) : waits_(BoxShown()) {
  if (waits_) {
    std::vector<QPointer<QWidget>>& waiting = Waiting();
    if (std::find(waiting.begin(), waiting.end(), window) == waiting.end()) waiting.emplace_back(window);
    return;
  }
  // A second close() sends its close event to the window's handle, and Qt answers it there
  // for the widget that is closing: the handle is where it is refused.
  if (QWindow* handle = window->windowHandle()) refuseCloses_ = std::make_unique<RefuseCloses>(handle);
}

// The filters go with their object.
MainWindowClose::~MainWindowClose() = default;

}  // namespace platform
