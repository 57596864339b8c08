/*
 * Forwards the engine's calls to whatever TPanelServices holds at that moment. Current() is asked
 * again on every call, so an implementation installed or put back later takes effect at the next
 * one.
 */
#include "panel/files/PanelServices.h"

void ShowUserMessage(const std::string& text) {
  if (TUserMessages* messages = TPanelServices::Current().Messages) messages->ShowMessage(text);
}

std::string ChildText(std::string_view key, std::string_view germanText) {
  TUserLanguage* language = TPanelServices::Current().Language;
  // The fallback ignores the key and copies the text, so the result does not depend on the
  // caller's view.
  return language ? language->ChildText(key, germanText) : std::string(germanText);
}

std::string QuoteText(std::string_view key, std::string_view germanText) {
  TUserLanguage* language = TPanelServices::Current().Language;
  return language ? language->QuoteText(key, germanText) : std::string(germanText);
}

platform::Separators ShownNumberSeparators() {
  TUserLanguage* language = TPanelServices::Current().Language;
  return language ? language->NumberSeparators() : platform::kGermanSeparators;
}

const TDocumentServices& DocumentServices() { return TPanelServices::Current().Documents; }
