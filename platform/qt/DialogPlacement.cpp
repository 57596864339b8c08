#include "platform/qt/DialogPlacement.h"

#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace platform {

const QWidget* ShownOwnerWindow(const QWidget& dialog) {
  const QWidget* owner = nullptr;
  for (const QWidget* parent = dialog.parentWidget(); parent; parent = parent->window()->parentWidget())
    if (parent->window()->isVisible()) owner = parent->window();
  if (owner) return owner;
  const QWidget* active = QApplication::activeWindow();
  return active && active != &dialog ? active : nullptr;
}

void CentreOver(QWidget& dialog, const QWidget& owner) {
  const QRect frame = owner.frameGeometry();
  const QRect client = owner.geometry();
  // How far the frame reaches left of and above the client area.
  const int left = client.left() - frame.left();
  const int top = client.top() - frame.top();
  const QSize framed = dialog.size() + QSize(frame.width() - client.width(), frame.height() - client.height());
  QPoint corner(frame.left() + (frame.width() - framed.width()) / 2,
                frame.top() + (frame.height() - framed.height()) / 2);
  if (const QScreen* screen = owner.screen()) {
    const QRect area = screen->availableGeometry();
    // The frame's top left corner stays on the screen, where the frame can be grabbed.
    corner.setX(std::max(area.left(), std::min(corner.x(), area.right() + 1 - framed.width())));
    corner.setY(std::max(area.top(), std::min(corner.y(), area.bottom() + 1 - framed.height())));
  }
  // The client area's place: where the desktop puts the frame then does not depend on whether
  // it already knows the dialog's frame.
  dialog.setGeometry(QRect(corner + QPoint(left, top), dialog.size()));
}

}  // namespace platform
