#pragma once
// User texts that are stored in Windows-1252 (names, remarks, profile, order and project
// fields). A text that the code page cannot hold whole is refused before anything is stored:
// the user is told which characters it lacks, in the program's language, and the field gets
// the focus, so no character becomes "?" unseen. A text of code-page characters only passes
// untouched and is stored as before.
#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qt/MessageBoxes.h"

class QWidget;

namespace platform {

// Shows a warning (text, title; UTF-8): the program's scripted message box.
using TTellNotStorable = std::function<void(const std::string& text, const std::string& title)>;

// A warning through a program's prompts (anything with MessageBox(text, title, icon, buttons)).
template <class Prompts>
TTellNotStorable WarnThrough(Prompts& prompts) {
  return [&prompts](const std::string& text, const std::string& title) {
    prompts.MessageBox(text, title, TMessageIcon::Warning, TMessageButtons::Ok);
  };
}

// The message that names the characters of `utf8` Windows-1252 lacks, each once, in the
// active language; `caption` (may be empty) names the field. Empty when the text holds none.
std::string NotStorableText(std::string_view utf8, std::string_view caption = {});
std::string NotStorableTitle();

// The text a field holds as its writer reads it: a line edit's text, a text edit's plain
// text, a combo box's current text; empty for other widgets.
QString StoredFieldText(const QWidget* field);

// The fields in order: at the first whose text Windows-1252 cannot hold, its tab page is
// brought to the front, it gets the focus, the user is told (the field named by the label
// whose buddy it is) and the answer is false. True when every field can be stored whole.
bool FieldsStorable(const std::vector<QWidget*>& fields, const TTellNotStorable& tell);

// A text that no field holds (a name typed into an input box): false, after telling the
// user, when Windows-1252 cannot hold it whole.
bool TextStorable(std::string_view utf8, const TTellNotStorable& tell);

}  // namespace platform
