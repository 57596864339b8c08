#pragma once
// Texts by key of the history form: control captions ("FormHistory.<control>", column heads
// "FormHistory.<column>") and messages.
#include "platform/qt/Translation.h"

const TTranslation& HistoryTexts();
