/*
 * Leaves null alone, and skips raising when the window is already active.
 */
#include "exchange/Foreground.h"

#include <QtWidgets/QWidget>

void ForceForeground(QWidget* window) {
  if (!window) return;
  if (window->isMinimized()) window->showNormal();
  if (window->isActiveWindow()) return;
  window->raise();
  window->activateWindow();
}
