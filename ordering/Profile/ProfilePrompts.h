#pragma once
// What the profile form asks of the user beyond message boxes: a text prompt, the modal
// showing of its dialogs, and the browser. The program installs the Qt implementation;
// tests script the answers (a modal showing becomes a call that fills the dialog through its
// handlers and returns a result).
#include <optional>
#include <string>

#include "ordering/Prompts/ModalDialogs.h"

class QWidget;

class TProfilePrompts : public TModalDialogs {
 public:
  // A one-line text prompt (UTF-8); nothing on Cancel.
  std::optional<std::string> AskText(const std::string& title, const std::string& prompt,
                                     const std::string& proposal) {
    const platform::ShownBox shown;
    return DoAskText(title, prompt, proposal);
  }
  // Opens an address with the desktop's default program.
  virtual void OpenUrl(const std::string& url) = 0;

 protected:
  virtual std::optional<std::string> DoAskText(const std::string& title, const std::string& prompt,
                                               const std::string& proposal) = 0;
};

class TQtProfilePrompts : public TProfilePrompts {
 public:
  explicit TQtProfilePrompts(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  void OpenUrl(const std::string& url) override;

 protected:
  std::optional<std::string> DoAskText(const std::string& title, const std::string& prompt,
                                       const std::string& proposal) override;
  int DoShowModal(QDialog& dialog) override;

 private:
  QWidget* parent_;
};
