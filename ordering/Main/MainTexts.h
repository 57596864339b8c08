#pragma once
// Texts by key of the ordering tool's main window: control captions (keyed by the control's
// object name) and messages.
#include "platform/qt/Translation.h"

const TTranslation& MainTexts();
