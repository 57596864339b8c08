#include "panel/files/UserMessages.h"

namespace {
TUserMessages* installed = nullptr;
}

void SetUserMessages(TUserMessages* messages) { installed = messages; }

void ShowUserMessage(const std::string& text) {
  if (installed) installed->ShowMessage(text);
}

std::string ChildText(std::string_view key, std::string_view germanText) {
  return installed ? installed->ChildText(key, germanText) : std::string(germanText);
}

std::string QuoteText(std::string_view key, std::string_view germanText) {
  return installed ? installed->QuoteText(key, germanText) : std::string(germanText);
}
