#pragma once
// Names and captions of a form's controls. Controls carry their names as object names; the
// captions come from the form's translation table: the window title under the form's object
// name, each control's text under "<form>.<control>" (labels, buttons, check boxes, group
// boxes).
#include <QtCore/QString>

class QWidget;
class TTranslation;

// The control with its object name set.
template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

void TranslateControls(QWidget& form, const TTranslation& texts);
