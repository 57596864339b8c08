#include "platform/qt/StorableText.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>

#include <cstdio>
#include <utility>
#include <vector>

#include "platform/core/codepage.h"
#include "platform/qt/Translation.h"

namespace platform {
namespace {

const TTranslation& Texts() {
  static const TTranslation texts("StorableText", {
      {"Title", "Zeichen nicht speicherbar", "Characters cannot be stored"},
      {"Text", "Der Text enthält Zeichen, die nicht gespeichert werden können: ",
       "The text contains characters that cannot be stored: "},
      {"Field1", "Das Feld \"", "The field \""},
      {"Field2", "\" enthält Zeichen, die nicht gespeichert werden können: ",
       "\" contains characters that cannot be stored: "},
      {"Advice", "Bitte ersetzen oder entfernen Sie diese Zeichen. Es wurde nichts gespeichert.",
       "Please replace or remove them. Nothing has been stored."},
  });
  return texts;
}

std::string Text(const char* key) { return Texts().GetTextOrEnglish(key); }

// "ω" (U+03C9): the code names a character that the message's font may not draw. A
// no-break space keeps the two on one line.
std::string Named(char32_t c) {
  std::string out = "\"";
  AppendUtf8(out, c);
  char code[16];
  std::snprintf(code, sizeof code, "\"\u00A0(U+%04X)", static_cast<unsigned>(c));
  return out + code;
}

// A label's caption without its mnemonic marks and closing colon.
std::string CaptionOf(const QLabel& label) {
  QString caption;
  const QString text = label.text();
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    caption += text[i];
  }
  caption = caption.trimmed();
  // "Firma*:": the closing colon and the mark of a required field are no part of the name.
  while (caption.endsWith(QLatin1Char(':')) || caption.endsWith(QLatin1Char('*'))) caption.chop(1);
  return caption.trimmed().toStdString();
}

std::string FieldCaption(const QWidget* field) {
  for (const QLabel* label : field->window()->findChildren<QLabel*>())
    if (label->buddy() == field) return CaptionOf(*label);
  return {};
}

// Brings the pages that hold `field` to the front, outermost first.
void ShowPagesOf(QWidget* field) {
  std::vector<std::pair<QWidget*, QWidget*>> pages;  // (page container, its child on the way)
  for (QWidget* w = field; w && !w->isWindow(); w = w->parentWidget()) {
    QWidget* parent = w->parentWidget();
    if (qobject_cast<QStackedWidget*>(parent)) pages.emplace_back(parent, w);
  }
  for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
    auto* stack = static_cast<QStackedWidget*>(it->first);
    // A tab widget's pages lie in a stack of its own: the tab bar follows only its own call.
    if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()); tabs && tabs->indexOf(it->second) >= 0)
      tabs->setCurrentWidget(it->second);
    else
      stack->setCurrentWidget(it->second);
  }
}

}  // namespace

std::string NotStorableText(std::string_view utf8, std::string_view caption) {
  const std::u32string lacking = Unrepresentable1252(utf8);
  if (lacking.empty()) return {};
  std::string named;
  for (const char32_t c : lacking) named += (named.empty() ? "" : ", ") + Named(c);
  const std::string opening =
      caption.empty() ? Text("Text") : Text("Field1") + std::string(caption) + Text("Field2");
  return opening + named + ".\n" + Text("Advice");
}

std::string NotStorableTitle() { return Text("Title"); }

QString StoredFieldText(const QWidget* field) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(field)) return edit->text();
  if (const auto* edit = qobject_cast<const QPlainTextEdit*>(field)) return edit->toPlainText();
  if (const auto* edit = qobject_cast<const QTextEdit*>(field)) return edit->toPlainText();
  if (const auto* combo = qobject_cast<const QComboBox*>(field)) return combo->currentText();
  return {};
}

bool FieldsStorable(const std::vector<QWidget*>& fields, const TTellNotStorable& tell) {
  for (QWidget* field : fields) {
    if (!field) continue;
    const std::string text = NotStorableText(StoredFieldText(field).toStdString(), FieldCaption(field));
    if (text.empty()) continue;
    ShowPagesOf(field);
    field->setFocus();
    tell(text, NotStorableTitle());
    return false;
  }
  return true;
}

bool TextStorable(std::string_view utf8, const TTellNotStorable& tell) {
  const std::string text = NotStorableText(utf8);
  if (text.empty()) return true;
  tell(text, NotStorableTitle());
  return false;
}

}  // namespace platform
