#pragma once
// Texts by key of the upload form: control captions ("FormTransfer.<control>"), the status
// line, the messages and the reasons of failed requests.
#include <string>

#include "platform/qt/Translation.h"

const TTranslation& TransferTexts();

// The message of a failed request in the current language (UTF-8): the text of `opening`, the
// reason, the text of `closing` (keys of TransferTexts). The closing text ends the reason's
// sentence with a stop of its own, so a reason that ends with one is put in without it.
std::string ReasonMessage(const char* opening, std::string reason, const char* closing);
