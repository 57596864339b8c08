#pragma once
// Texts by key of the upload form: control captions ("FormTransfer.<control>"), the status
// line, the messages and the reasons of failed requests.
#include "platform/qt/Translation.h"

const TTranslation& TransferTexts();
