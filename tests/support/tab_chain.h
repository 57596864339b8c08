#pragma once
// The controls of a window that Tab moves through, in the order Tab takes them, as Qt's own
// focus chain walk picks them: shown, enabled, taking focus by Tab.
#include <QtWidgets/QWidget>

#include <vector>

namespace qxtest {

inline std::vector<QWidget*> TabStops(QWidget& window) {
  std::vector<QWidget*> stops;
  QWidget* w = &window;
  do {
    w = w->nextInFocusChain();
    if (w != &window && w->window() == &window && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&window) &&
        w->isEnabled() && !w->focusProxy())
      stops.push_back(w);
  } while (w != &window);
  return stops;
}

}  // namespace qxtest
