#pragma once
// Helpers shared by the source files of the main window.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <string>

#include "platform/core/codepage.h"

namespace mainform {

// Engine texts (Windows-1252) to and from what the widgets show. Names made from paths are
// native (UTF-8 here) and take FromName; they reach engine text only through
// platform::EngineTextOfName.
inline QString FromEngine(const std::string& text1252) {
  return QString::fromStdString(platform::Utf8From1252(text1252));
}

inline std::string ToEngine(const QString& text) { return platform::To1252(text.toStdString()); }

inline QString FromName(const std::string& nativeName) { return QString::fromStdString(nativeName); }

// The combo box shows `index` without firing the handlers of a user's choice.
inline void ShowIndex(QComboBox* box, int index) {
  if (box->currentIndex() == index) return;
  const QSignalBlocker block(box);
  box->setCurrentIndex(index);
}

}  // namespace mainform
