#pragma once
// The engine's way to the user. The program installs an implementation at start (message
// box, translation modules); tests install a fake. Without one, messages are dropped and
// texts are the built-in German ones, so the engine never depends on the user interface.
#include <string>
#include <string_view>

class TUserMessages {
 public:
  virtual ~TUserMessages() = default;
  // Shows `text` (Windows-1252, "\n" breaks lines) and returns when the user closed it.
  virtual void ShowMessage(const std::string& text) = 0;
  // Text of `key` in the document window's translation module, in the current language;
  // `germanText` is the module's German text of that key.
  virtual std::string ChildText(std::string_view key, std::string_view germanText) = 0;
  // Text of `key` in the quotation's translation module, in the current language;
  // `germanText` is the module's German text of that key.
  virtual std::string QuoteText(std::string_view key, std::string_view germanText) {
    return std::string(germanText);
  }
};

// Not owned; null removes the installed implementation.
void SetUserMessages(TUserMessages* messages);

// Shortcuts used by the engine: they go to the installed implementation, if any.
void ShowUserMessage(const std::string& text);
std::string ChildText(std::string_view key, std::string_view germanText);
std::string QuoteText(std::string_view key, std::string_view germanText);
