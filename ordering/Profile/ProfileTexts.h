#pragma once
// Texts by key of the profile form: the profile store's messages.
#include "platform/qt/Translation.h"

const TTranslation& ProfileTexts();
