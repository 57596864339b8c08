#pragma once
// Captions of a form's controls from its translation table: the window title under the
// form's object name, each control's text under "<form>.<control>" (labels, buttons,
// check boxes, group boxes).
class QWidget;
class TTranslation;

void TranslateControls(QWidget& form, const TTranslation& texts);
