#pragma once
// A control with its object name set: the name by which the translation tables, the stored
// window settings and the tests find it.
#include <QtCore/QObject>
#include <QtCore/QString>

template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}
