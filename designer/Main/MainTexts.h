#pragma once
// Texts of the main window by key: the captions of its menus and popups and the hints of its
// tool buttons (each under the control's name), the status bar, the file dialogs and the
// messages of its own commands. German and English, UTF-8.
#include "platform/qt/Translation.h"

const TTranslation& MainTexts();
