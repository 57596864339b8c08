#pragma once
// Texts by key of the proxy settings dialog and the proxy logon dialog: control captions
// (keyed by the control's object name, prefixed with the form's name) and messages.
#include "platform/qt/Translation.h"

const TTranslation& SettingsTexts();
