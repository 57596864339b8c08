#include "platform/qt/ShownBoxes.h"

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

// Refuses the close events of the window handles it watches.
class RefuseCloses : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Close) return false;
    event->ignore();
    return true;
  }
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
  if (QWindow* handle = window->windowHandle()) {
    refuseCloses_ = std::make_unique<RefuseCloses>();
    handle->installEventFilter(refuseCloses_.get());
  }
}

// The filter goes with its object.
MainWindowClose::~MainWindowClose() = default;

}  // namespace platform
