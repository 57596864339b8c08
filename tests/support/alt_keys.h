#pragma once
// Alt keys that two controls of one window share: the buttons, the labels that name a control,
// the group boxes, tabs and menu titles a window shows at once (each page of a tab control
// with the rest of the window), and the entries of each of its menus. Pressing a shared key
// only moves between its owners, so each key names one control.
#include <QtCore/QCoreApplication>
#include <QtCore/QSignalBlocker>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace qxtest {

// The Alt key of a control's text ("&Datei" gives "d"); none for a text without one.
inline QChar AltKey(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toLower();
    ++i;  // "&&" shows one "&"
  }
  return {};
}

// Controls that share an Alt key in what a window shows at once: its buttons, labels that
// name a control, group boxes, tabs and menu titles, each page of a tab control with the
// rest of the window; and entries of one menu that share a key.
inline std::vector<std::string> SharedAltKeys(QWidget& window, bool show) {
  std::vector<std::string> shared;
  std::set<std::string> reported;  // a clash outside the pages shows on every page
  const auto report = [&](const std::string& where, const std::map<QChar, QStringList>& keys) {
    for (const auto& [key, owners] : keys) {
      const std::string clash = "Alt+" + QString(key).toStdString() + ": " + owners.join(", ").toStdString();
      if (owners.size() > 1 && reported.insert(clash).second)
        shared.push_back(where + " " + clash);
    }
  };
  const auto add = [](std::map<QChar, QStringList>& keys, const QObject* owner, const QString& text) {
    const QChar key = AltKey(text);
    if (!key.isNull()) keys[key] << QString(owner->objectName().isEmpty() ? QString::fromLatin1(owner->metaObject()->className()) : owner->objectName()) + " \"" + text + "\"";
  };
  const auto shown = [&](const std::string& where) {
    std::map<QChar, QStringList> keys;
    for (QWidget* w : window.findChildren<QWidget*>()) {
      if (!w->isVisibleTo(&window)) continue;
      if (auto* button = qobject_cast<QAbstractButton*>(w)) add(keys, button, button->text());
      else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy()) add(keys, label, label->text());
      else if (auto* box = qobject_cast<QGroupBox*>(w)) add(keys, box, box->title());
      else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
        for (int i = 0; i < tabs->count(); ++i)
          if (tabs->isTabVisible(i)) add(keys, tabs, tabs->tabText(i));
      } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
        for (const QAction* action : bar->actions())
          if (action->isVisible()) add(keys, bar, action->text());
      }
    }
    report(where, keys);
  };
  if (show) window.show();
  QCoreApplication::processEvents();
  shown("");
  for (QTabWidget* pages : window.findChildren<QTabWidget*>()) {
    if (!pages->isVisibleTo(&window)) continue;
    const int current = pages->currentIndex();
    const QSignalBlocker quiet(pages);  // the pages are looked at, not filled
    for (int i = 0; i < pages->count(); ++i) {
      if (!pages->isTabVisible(i) || i == current) continue;
      pages->setCurrentIndex(i);
      shown(pages->tabText(i).toStdString() + ":");
    }
    pages->setCurrentIndex(current);
  }
  for (const QMenu* menu : window.findChildren<QMenu*>()) {
    std::map<QChar, QStringList> keys;
    for (const QAction* action : menu->actions())
      if (action->isVisible() && !action->isSeparator()) add(keys, action, action->text());
    report(menu->title().toStdString() + ":", keys);
  }
  window.hide();
  return shared;
}

}  // namespace qxtest
