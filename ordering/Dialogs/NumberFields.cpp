/*
 * Builds the refusal messages for number input and shows or clears the refused state of a field. A
 * caller parses the typed text, for instance with WholeNumberOf, builds one of the messages and
 * passes it to MarkRefused, where an empty message means accepted. The state lives in a dynamic
 * property of the field itself, so nothing has to be kept beside the widget.
 */
#include "ordering/Dialogs/NumberFields.h"

#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QWidget>

#include "platform/qt/Translation.h"

namespace {

const TTranslation& Texts() {
  static const TTranslation texts("NumberFields", {
      {"RefusedInteger", "Fehler: \"%1\" ist hier nicht erlaubt; erlaubt sind ganze Zahlen von %2 bis %3.",
       "Error: \"%1\" is not allowed here; allowed are whole numbers from %2 to %3."},
      {"Refused", "Fehler: \"%1\" ist hier nicht erlaubt; erlaubt sind Zahlen von %2 bis %3.",
       "Error: \"%1\" is not allowed here; allowed are numbers from %2 to %3."},
      {"RefusedDigits", "Fehler: \"%1\" ist hier nicht erlaubt; erlaubt sind höchstens %2 Ziffern.",
       "Error: \"%1\" is not allowed here; allowed are at most %2 digits."},
  });
  return texts;
}

// The light red of a refused field's background, and its text.
const QColor kRefusedBase(0xFF, 0xD0, 0xD0);
const QColor kRefusedText(0xC0, 0x00, 0x00);
const char kRefusedProperty[] = "qxRefused";

}  // namespace

QString RefusedWholeNumberText(const QString& typed, long long minimum, long long maximum) {
  // One arg call with three values fills all places at once, so a typed "%2" is shown as typed and
  // not replaced by the minimum.
  return Texts().GetQText("RefusedInteger").arg(typed, QString::number(minimum), QString::number(maximum));
}

QString RefusedNumberText(const QString& typed, const QString& minimum, const QString& maximum) {
  return Texts().GetQText("Refused").arg(typed, minimum, maximum);
}

QString RefusedDigitsText(const QString& typed, int digits) {
  return Texts().GetQText("RefusedDigits").arg(typed, QString::number(digits));
}

void MarkRefused(QWidget* field, const QString& message) {
  const bool refused = !message.isEmpty();
  // Colours change only when the state flips; a new message on a field already refused goes on to
  // the tooltip below.
  if (refused != IsMarkedRefused(field)) {
    field->setProperty(kRefusedProperty, refused);
    // Both directions start from the application's palette for this kind of field, so clearing
    // needs no stored colours.
    QPalette palette = QApplication::palette(field);
    if (refused) {
      palette.setColor(QPalette::Base, kRefusedBase);
      palette.setColor(QPalette::Text, kRefusedText);
    }
    field->setPalette(palette);
  }
  if (message != field->toolTip()) field->setToolTip(message);
  // Said at once, where the user types, not only when the pointer rests on the field.
  if (refused && field->isVisible())
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), message, field);
  else if (!refused && QToolTip::isVisible() && QToolTip::text() != message)
    QToolTip::hideText();
}

bool IsMarkedRefused(const QWidget* field) { return field->property(kRefusedProperty).toBool(); }

std::optional<long long> WholeNumberOf(const QString& text) {
  QString t = text.trimmed();
  if (t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
  if (t.isEmpty()) return std::nullopt;
  // The digits are checked by hand because toLongLong would also take a sign: "+5" gives 5, but
  // "-5", "++5" and "1 000" give nothing.
  for (const QChar c : t)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  bool ok = false;
  const long long value = t.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return value;
}
