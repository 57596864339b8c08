#include "platform/qt/FieldKeys.h"

#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>

namespace {

// The position of the letter after the text's mnemonic "&", -1 without one ("&&" shows "&").
qsizetype MnemonicAt(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] != QLatin1Char('&')) return i + 1;
    ++i;
  }
  return -1;
}

}  // namespace

void GiveMenuEntriesKeysOfTheirOwn(QMenu* menu) {
  if (!menu) return;
  const QList<QAction*> actions = menu->actions();
  QString used;  // the keys taken, lower case
  for (const QAction* action : actions) {
    const qsizetype at = MnemonicAt(action->text());
    if (at >= 0 && !used.contains(action->text()[at].toLower())) used += action->text()[at].toLower();
  }
  QString seen;  // the keys of the entries before
  for (QAction* action : actions) {
    if (action->isSeparator()) continue;
    QString text = action->text();
    const qsizetype at = MnemonicAt(text);
    if (at < 0) continue;
    const QChar key = text[at].toLower();
    if (!seen.contains(key)) {
      seen += key;
      continue;
    }
    // The shared "&" goes; a letter of the entry's own text (before a shortcut's tab) that no
    // entry uses gets one.
    text.remove(at - 1, 1);
    const qsizetype end = text.contains(QLatin1Char('\t')) ? text.indexOf(QLatin1Char('\t')) : text.size();
    for (qsizetype i = 0; i < end; ++i) {
      const QChar c = text[i].toLower();
      if (!text[i].isLetter() || used.contains(c) || (i > 0 && text[i - 1] == QLatin1Char('&'))) continue;
      text.insert(i, QLatin1Char('&'));
      used += c;
      seen += c;
      break;
    }
    action->setText(text);
  }
}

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
