#include "designer/Dialogs/Common/NumberEdit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "panel/elements/Units.h"
#include "panel/files/PanelServices.h"
#include "platform/core/numformat.h"
#include "platform/core/numparse.h"

namespace {

// Qt rounds a spin field's value to its decimals; the field keeps more than it shows so that
// the value typed or set is what Number() reads.
constexpr int kHeldDecimals = 9;

std::string Pattern(int decimals) { return decimals <= 0 ? "0" : "0." + std::string(decimals, '0'); }

}  // namespace

TNumberEdit::TNumberEdit(const char* name, QWidget* parent) : QDoubleSpinBox(parent) {
  setObjectName(QString::fromLatin1(name));
  QDoubleSpinBox::setDecimals(kHeldDecimals);
  setRange(0, 1000);
  setSingleStep(1);
  setAccelerated(true);
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

void TNumberEdit::SetFormat(int decimals, double step) {
  setSingleStep(step);
  if (decimals == decimals_) return;
  decimals_ = decimals;
  Reformat();
}

void TNumberEdit::SetNumber(double value) {
  if (!std::isfinite(value)) value = 0;
  // The user is typing this very value: the text stays as typed.
  if (hasFocus() && Number() == value) return;
  exactMicrons_.reset();
  exact_ = std::clamp(value, minimum(), maximum());
  setValue(exact_);  // shows textFromValue(exact_), also when the value was already there
  shown_ = text();
}

double TNumberEdit::Number() const { return TextUnchanged() ? exact_ : value(); }

void TNumberEdit::SetMicrons(int unit, int32_t microns) {
  // The user is typing this very length: the text stays as typed.
  if (hasFocus() && decimals_ == UnitDecimals(unit) && Microns(unit) == microns) return;
  SetFormat(UnitDecimals(unit), UnitStep(unit));
  SetNumber(MicronsToUnit(unit, microns));
  // A length the range clamped is no longer the element's: only an unclamped one is kept.
  if (exact_ == MicronsToUnit(unit, microns)) {
    exactMicrons_ = microns;
    exactUnit_ = unit;
  }
}

int32_t TNumberEdit::Microns(int unit) const {
  if (exactMicrons_ && exactUnit_ == unit && TextUnchanged()) return *exactMicrons_;
  return UnitToMicrons(unit, Number());
}

void TNumberEdit::Reformat() {
  const bool unchanged = TextUnchanged();
  setValue(value());  // shows the value again through textFromValue
  if (unchanged) shown_ = text();
}

bool TNumberEdit::TextUnchanged() const { return !shown_.isEmpty() && text() == shown_; }

QString TNumberEdit::textFromValue(double value) const {
  return QString::fromStdString(platform::FormatFloat(Pattern(decimals_), value, ShownNumberSeparators()));
}

double TNumberEdit::valueFromText(const QString& text) const {
  const auto v = platform::ParseShownNumber(text.toStdString(), ShownNumberSeparators().decimal);
  return v ? *v : value();
}

QValidator::State TNumberEdit::validate(QString& text, int&) const {
  const std::string t = text.trimmed().toStdString();
  const char separator = ShownNumberSeparators().decimal;
  if (t.empty() || t == "-" || t == "+") return QValidator::Intermediate;
  for (char c : t)
    if (!((c >= '0' && c <= '9') || c == separator || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return QValidator::Invalid;
  const auto v = platform::ParseShownNumber(t, separator);
  if (!v) return QValidator::Intermediate;
  return *v >= minimum() && *v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

void TNumberEdit::fixup(QString& text) const { text = textFromValue(value()); }
