#pragma once
// The numbers the ordering tool's forms take. A field never cuts or drops what is typed into
// it: a text that is no number the field takes (beyond its limits, too many digits or
// decimals, a letter) stays as typed, the field is marked (light red, its text dark red) and
// its tooltip, shown at once, names what the field takes; what the field stands for keeps the
// value it had. The mark goes as soon as the text is one the field takes.
#include <QtCore/QString>

#include <optional>

class QWidget;

// The words of a refusal, in the language of the windows: `typed` as it stands, then the
// whole numbers or numbers from `minimum` to `maximum` (shown as given), or at most `digits`
// digits.
QString RefusedWholeNumberText(const QString& typed, long long minimum, long long maximum);
QString RefusedNumberText(const QString& typed, const QString& minimum, const QString& maximum);
QString RefusedDigitsText(const QString& typed, int digits);

// Marks `field` as refused with `message` and shows the message at the field; an empty
// message takes the mark away.
void MarkRefused(QWidget* field, const QString& message);
bool IsMarkedRefused(const QWidget* field);

// A whole number written in decimal digits (blanks at either end and a leading "+" allowed);
// nothing for any other text, also for a number beyond what long long holds.
std::optional<long long> WholeNumberOf(const QString& text);
