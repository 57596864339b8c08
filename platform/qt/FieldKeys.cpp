#include "platform/qt/FieldKeys.h"

#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>

void MoveFocusOnTab(QPlainTextEdit* field) { field->setTabChangesFocus(true); }

void TurnPagesByKeys(QTabWidget* pages) {
  const auto turn = [pages](int step) {
    const int count = pages->count();
    if (count < 2) return;
    // Round at the ends, past pages that cannot be shown.
    int index = pages->currentIndex();
    for (int i = 0; i < count; ++i) {
      index = ((index + step) % count + count) % count;
      if (pages->isTabEnabled(index) && pages->isTabVisible(index)) break;
    }
    pages->setCurrentIndex(index);
  };
  const struct {
    QKeyCombination key;
    int step;
  } keys[] = {
      {Qt::CTRL | Qt::Key_Tab, 1},
      {Qt::CTRL | Qt::Key_PageDown, 1},
      // Shift+Tab arrives as Backtab, with or without the Shift it came from.
      {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1},
      {Qt::CTRL | Qt::Key_Backtab, -1},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1},
      {Qt::CTRL | Qt::Key_PageUp, -1},
  };
  for (const auto& k : keys) {
    auto* shortcut = new QShortcut(QKeySequence(k.key), pages);
    // Wherever the focus is in the window, the dialog's buttons included.
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, pages, [turn, step = k.step] { turn(step); });
    // Two of the keys may stand for one key press (Shift+Tab with its Shift): still one step.
    QObject::connect(shortcut, &QShortcut::activatedAmbiguously, pages, [turn, step = k.step] { turn(step); });
  }
}
