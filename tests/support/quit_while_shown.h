#pragma once
// What a quit signal does while a box shows: the main window is asked to close, and the box's
// event loop runs what that posted, the deletion of closed windows included.
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

namespace qxtest {

inline void QuitWhileShown(QWidget& window) {
  window.close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

}  // namespace qxtest
