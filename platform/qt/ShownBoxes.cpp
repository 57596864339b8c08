#include "platform/qt/ShownBoxes.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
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

bool CloseAfterShownBoxes(QWidget* window) {
  if (!BoxShown()) return false;
  std::vector<QPointer<QWidget>>& waiting = Waiting();
  if (std::find(waiting.begin(), waiting.end(), window) == waiting.end()) waiting.emplace_back(window);
  return true;
}

}  // namespace platform
