#pragma once
// Names and captions of a form's controls. Controls carry their names as object names; the
// captions come from the form's translation table: the window title under the form's object
// name, each control's text under "<form>.<control>" (labels, buttons, check boxes, group
// boxes).
#include <QtCore/QString>

#include "platform/qt/Named.h"

class QWidget;
class TTranslation;

void TranslateControls(QWidget& form, const TTranslation& texts);
