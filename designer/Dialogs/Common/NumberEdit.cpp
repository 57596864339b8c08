#include "designer/Dialogs/Common/NumberEdit.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSignalBlocker>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "designer/Sprachen/Sprachen.h"
#include "panel/elements/Units.h"
#include "panel/files/PanelServices.h"
#include "platform/core/numformat.h"
#include "platform/core/numparse.h"

namespace {

// Qt rounds a spin field's value to its decimals; the field keeps more than it shows so that
// the value typed or set is what Number() reads.
constexpr int kHeldDecimals = 9;

std::string Pattern(int decimals) { return decimals <= 0 ? "0" : "0." + std::string(decimals, '0'); }

const TTranslation& Texts() {
  static const TTranslation texts("NumberEdit", {
      {"Refused", "Fehler: %1\"%2\" ist hier nicht erlaubt; erlaubt sind Zahlen von %3 bis %4.",
       "Error: %1\"%2\" is not allowed here; allowed are numbers from %3 to %4."},
      {"RefusedInteger", "Fehler: %1\"%2\" ist hier nicht erlaubt; erlaubt sind ganze Zahlen von %3 bis %4.",
       "Error: %1\"%2\" is not allowed here; allowed are whole numbers from %3 to %4."},
  });
  return texts;
}

// The text of `key` with its %1.. filled in.
std::string Fill(const char* key, std::initializer_list<std::string> args) {
  QString text = Texts().GetQText(key);
  for (const std::string& a : args) text = text.arg(QString::fromStdString(a));
  return text.toStdString();
}

// The typed text with the other decimal separator turned into the language's: the length
// and angle fields have no digit grouping, so either key means the decimal point.
QString WithLanguageSeparator(QString text) {
  const char decimal = ShownNumberSeparators().decimal;
  const QChar other = QChar::fromLatin1(decimal == ',' ? '.' : ',');
  return text.replace(other, QChar::fromLatin1(decimal));
}

// The light red of a refused field's background, and its text.
const QColor kRefusedBase(0xFF, 0xD0, 0xD0);
const QColor kRefusedText(0xC0, 0x00, 0x00);

}  // namespace

// ---- TRefusingField ------------------------------------------------------------------------

template <class Spin>
void TRefusingField<Spin>::TextChanged() {
  const bool wasRefused = marked_;
  Mark();
  // Refused, the field holds the value it was given; taken again, the typed one: what it
  // gives has changed although Qt saw no new value, so its window's handlers are told.
  if (marked_ != wasRefused) emit this->textChanged(this->text());
  if (auto* window = dynamic_cast<TNumberFieldWindow*>(this->window())) window->NumberFieldChanged();
}

template <class Spin>
void TRefusingField<Spin>::paintEvent(QPaintEvent* event) {
  // Qt's setValue rewrites the text with the line's signals blocked: the mark follows here.
  Mark();
  Spin::paintEvent(event);
}

template <class Spin>
void TRefusingField<Spin>::Mark() {
  const bool refused = Refused();
  if (refused != marked_) {
    marked_ = refused;
    QPalette palette = QApplication::palette(this);
    if (refused) {
      palette.setColor(QPalette::Base, kRefusedBase);
      palette.setColor(QPalette::Text, kRefusedText);
    }
    this->setPalette(palette);
  }
  // The mark says why, also where the window has no error line.
  const QString tip = refused ? QString::fromStdString(RefusalText(this)) : QString();
  if (tip != this->toolTip()) this->setToolTip(tip);
}

// Qt's spin field puts its last accepted value back into a text it does not take when it
// loses the focus, on Enter and when it is hidden: a refused text stays as typed instead.
template <class Spin>
void TRefusingField<Spin>::focusOutEvent(QFocusEvent* event) {
  if (!Refused()) return Spin::focusOutEvent(event);
  QCoreApplication::sendEvent(this->lineEdit(), event);
  QWidget::focusOutEvent(event);
  emit this->editingFinished();
}

template <class Spin>
void TRefusingField<Spin>::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && Refused()) {
    event->ignore();  // on to the dialog, whose OK waits
    return;
  }
  Spin::keyPressEvent(event);
}

template <class Spin>
void TRefusingField<Spin>::hideEvent(QHideEvent* event) {
  if (!Refused()) return Spin::hideEvent(event);
  QWidget::hideEvent(event);
}

template <class Spin>
template <class F>
void TRefusingField<Spin>::KeepRefusedText(F&& change) {
  if (!Refused()) {
    change();
    return;
  }
  QLineEdit* line = this->lineEdit();
  const QString typed = line->text();
  const int cursor = line->cursorPosition();
  change();
  if (line->text() != typed) {
    // Put back as Qt wrote it: quietly, nothing the user typed has changed.
    const QSignalBlocker quiet(line);
    line->setText(typed);
    line->setCursorPosition(cursor);
  }
  Mark();
}

// Shown again (its page or group shown), Qt writes the last accepted value into the field.
template <class Spin>
void TRefusingField<Spin>::showEvent(QShowEvent* event) {
  KeepRefusedText([&] { Spin::showEvent(event); });
}

// When its window loses the activation (another window, a message box, the calculator on
// another field), Qt takes the text as if the field were left; a new locale writes the value
// again.
template <class Spin>
void TRefusingField<Spin>::changeEvent(QEvent* event) {
  KeepRefusedText([&] { Spin::changeEvent(event); });
}

template <class Spin>
template <class F>
void TRefusingField<Spin>::KeepTextInNewRange(F&& change) {
  QLineEdit* line = this->lineEdit();
  const QString before = line->text();
  const int cursor = line->cursorPosition();
  const bool wasRefused = Refused();
  // Only a text the user typed is kept; the value's own text, written by code, follows the
  // range as Qt puts the value into it.
  const bool typed = wasRefused || line->isModified();
  {
    // Qt puts a value outside the new range to the range's end and writes it into the
    // field, telling the window: neither a number nobody typed nor a change nobody made.
    const QSignalBlocker quiet(this);
    change();
  }
  if (typed && line->text() != before) {
    const QSignalBlocker quiet(line);
    line->setText(before);
    line->setModified(true);
    line->setCursorPosition(cursor);
  }
  if (Refused() != wasRefused) TextChanged();  // refused now, or taken
  else Mark();
}

template <class Spin>
void TRefusingField<Spin>::setRange(Value minimum, Value maximum) {
  KeepTextInNewRange([&] { Spin::setRange(minimum, maximum); });
}

template <class Spin>
void TRefusingField<Spin>::setMinimum(Value minimum) {
  KeepTextInNewRange([&] { Spin::setMinimum(minimum); });
}

template <class Spin>
void TRefusingField<Spin>::setMaximum(Value maximum) {
  KeepTextInNewRange([&] { Spin::setMaximum(maximum); });
}

template <class Spin>
void TRefusingField<Spin>::setSingleStep(Value step) {
  KeepRefusedText([&] { Spin::setSingleStep(step); });
}

template class TRefusingField<QDoubleSpinBox>;
template class TRefusingField<QSpinBox>;

// ---- TNumberEdit ---------------------------------------------------------------------------

TNumberEdit::TNumberEdit(const char* name, QWidget* parent) : TRefusingField<QDoubleSpinBox>(parent) {
  setObjectName(QString::fromLatin1(name));
  QDoubleSpinBox::setDecimals(kHeldDecimals);
  setRange(0, 1000);
  setSingleStep(1);
  setAccelerated(true);
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  // The line's own signal: the field's textChanged comes only with a new value.
  connect(lineEdit(), &QLineEdit::textChanged, this, [this] { TextChanged(); });
  // A field starts showing 0 (the spin box writes its text only when it is shown).
  QDoubleSpinBox::setValue(0);
  shown_ = text();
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
  // The value a refused text holds comes back (the window fills its fields again): the
  // text stays as typed.
  if (TypedAndRefused() && !exactMicrons_ && value == exact_) return;
  ShowNumber(value);
}

void TNumberEdit::ShowNumber(double value) {
  exactMicrons_.reset();
  exact_ = value;
  shown_.clear();
  const double inRange = std::clamp(value, minimum(), maximum());
  setValue(inRange);  // shows textFromValue(inRange), also when the value was already there
  // A value outside the range is shown as it is (and refused), never as the range's end.
  if (inRange != value) lineEdit()->setText(textFromValue(value));
  shown_ = text();
  TextChanged();
}

void TNumberEdit::GiveUpRefusedText() {
  if (!TypedAndRefused()) return;
  const QSignalBlocker quiet(this);
  const std::optional<int32_t> microns = exactMicrons_;
  ShowNumber(exact_);
  exactMicrons_ = microns;
}

double TNumberEdit::Number() const { return TextUnchanged() || Refused() ? exact_ : value(); }

void TNumberEdit::Enter(double value) {
  if (!std::isfinite(value)) return;
  if (value >= minimum() && value <= maximum()) setValue(value);
  else lineEdit()->setText(textFromValue(value));
}

std::optional<double> TNumberEdit::TextNumber() const {
  if (TextUnchanged()) return exact_;
  return platform::ParseShownNumber(WithLanguageSeparator(text()).toStdString(), ShownNumberSeparators().decimal);
}

bool TNumberEdit::Refused() const {
  const auto v = TextNumber();
  return !v || *v < minimum() || *v > maximum();
}

std::string TNumberEdit::RefusalMessage(const std::string& caption) const {
  const platform::Separators separators = ShownNumberSeparators();
  return Fill("Refused", {caption, text().trimmed().toStdString(),
                          platform::FormatFloat(Pattern(decimals_), minimum(), separators),
                          platform::FormatFloat(Pattern(decimals_), maximum(), separators)});
}

void TNumberEdit::SetMicrons(int unit, int32_t microns) {
  // The user is typing this very length: the text stays as typed.
  if (hasFocus() && decimals_ == UnitDecimals(unit) && Microns(unit) == microns) return;
  if (TypedAndRefused() && exactMicrons_ == microns) {
    // The length a refused text holds comes back, perhaps in another unit: the text stays
    // as typed, the field takes the unit's format and holds the length in it.
    SetFormat(UnitDecimals(unit), UnitStep(unit));
    exact_ = MicronsToUnit(unit, microns);
    exactUnit_ = unit;
    shown_ = textFromValue(exact_);
    Mark();
    return;
  }
  SetFormat(UnitDecimals(unit), UnitStep(unit));
  SetNumber(MicronsToUnit(unit, microns));
  exactMicrons_ = microns;
  exactUnit_ = unit;
}

int32_t TNumberEdit::Microns(int unit) const {
  if (exactMicrons_ && exactUnit_ == unit && (TextUnchanged() || Refused())) return *exactMicrons_;
  return UnitToMicrons(unit, Number());
}

void TNumberEdit::Reformat() {
  const bool unchanged = TextUnchanged();
  if (unchanged && Refused()) lineEdit()->setText(textFromValue(exact_));  // outside the range
  else if (Refused()) lineEdit()->setText(WithLanguageSeparator(text()));  // as typed
  else setValue(value());  // shows the value again through textFromValue
  if (unchanged) shown_ = text();
}

bool TNumberEdit::TextUnchanged() const { return !shown_.isEmpty() && text() == shown_; }

bool TNumberEdit::TypedAndRefused() const { return !TextUnchanged() && Refused(); }

QString TNumberEdit::textFromValue(double value) const {
  return QString::fromStdString(platform::FormatFloat(Pattern(decimals_), value, ShownNumberSeparators()));
}

double TNumberEdit::valueFromText(const QString& text) const {
  const auto v = platform::ParseShownNumber(WithLanguageSeparator(text).toStdString(), ShownNumberSeparators().decimal);
  return v ? *v : value();
}

QValidator::State TNumberEdit::validate(QString& text, int&) const {
  // Either separator key gives the language's; nothing typed is dropped (a text the field
  // does not take is refused, and shown so).
  text = WithLanguageSeparator(text);
  const auto v = platform::ParseShownNumber(text.toStdString(), ShownNumberSeparators().decimal);
  return v && *v >= minimum() && *v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

void TNumberEdit::fixup(QString& text) const {
  // A refused text stays as typed; only a text that is a number in range is tidied.
  if (Refused()) return;
  text = textFromValue(value());
}

// ---- TIntegerEdit --------------------------------------------------------------------------

TIntegerEdit::TIntegerEdit(const char* name, QWidget* parent) : TRefusingField<QSpinBox>(parent) {
  setObjectName(QString::fromLatin1(name));
  setRange(0, 100);
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  connect(lineEdit(), &QLineEdit::textChanged, this, [this] { TextChanged(); });
  QSpinBox::setValue(0);  // shown from the start, as TNumberEdit
}

void TIntegerEdit::setValue(int value) {
  if (Refused() && value == this->value()) return Mark();
  QSpinBox::setValue(value);
  Mark();
}

void TIntegerEdit::GiveUpRefusedText() {
  if (!Refused()) return;
  const QSignalBlocker quiet(this);
  QSpinBox::setValue(value());  // writes the value's text
  Mark();
}

std::optional<long long> TIntegerEdit::TextNumber() const {
  const std::string t = text().trimmed().toStdString();
  const char* first = t.data();
  const char* last = first + t.size();
  if (first != last && *first == '+') ++first;
  long long v = 0;
  auto [ptr, ec] = std::from_chars(first, last, v);
  if (first == last || ec != std::errc() || ptr != last) return std::nullopt;
  return v;
}

bool TIntegerEdit::Refused() const {
  const auto v = TextNumber();
  return !v || *v < minimum() || *v > maximum();
}

std::string TIntegerEdit::RefusalMessage(const std::string& caption) const {
  return Fill("RefusedInteger",
              {caption, text().trimmed().toStdString(), std::to_string(minimum()), std::to_string(maximum())});
}

QString TIntegerEdit::textFromValue(int value) const { return QString::number(value); }

int TIntegerEdit::valueFromText(const QString&) const {
  const auto v = TextNumber();
  return v && *v >= minimum() && *v <= maximum() ? static_cast<int>(*v) : value();
}

QValidator::State TIntegerEdit::validate(QString& text, int&) const {
  // Checked on the text given, which is not yet the field's.
  const std::string t = text.trimmed().toStdString();
  const char* first = t.data();
  const char* last = first + t.size();
  if (first != last && *first == '+') ++first;
  long long v = 0;
  auto [ptr, ec] = std::from_chars(first, last, v);
  const bool number = first != last && ec == std::errc() && ptr == last;
  return number && v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

void TIntegerEdit::fixup(QString& text) const {
  if (Refused()) return;
  text = textFromValue(value());
}

// ---- The refusal as the window tells it ------------------------------------------------------

namespace {

const TRefusingField<QDoubleSpinBox>* AsNumber(const QAbstractSpinBox* f) {
  return dynamic_cast<const TRefusingField<QDoubleSpinBox>*>(f);
}
const TRefusingField<QSpinBox>* AsInteger(const QAbstractSpinBox* f) {
  return dynamic_cast<const TRefusingField<QSpinBox>*>(f);
}

bool IsRefused(const QAbstractSpinBox* f) {
  if (const auto* n = AsNumber(f)) return n->Refused();
  if (const auto* i = AsInteger(f)) return i->Refused();
  return false;
}

// The caption of the label that names `field` ("&Width:" -> "Width:"), empty without one.
std::string Caption(const QAbstractSpinBox* field) {
  for (const QLabel* label : field->window()->findChildren<QLabel*>()) {
    if (label->buddy() != field) continue;
    // The mnemonic's "&" goes, a doubled "&&" stands for one.
    const QString shown = label->text();
    QString text;
    for (qsizetype i = 0; i < shown.size(); ++i) {
      if (shown[i] == QLatin1Char('&') && ++i >= shown.size()) break;
      text += shown[i];
    }
    text = text.trimmed();
    if (text.isEmpty()) return {};
    if (!text.endsWith(QLatin1Char(':'))) text += QLatin1Char(':');
    return text.toStdString() + " ";
  }
  return {};
}

}  // namespace

QAbstractSpinBox* FirstRefusedField(const QWidget* window) {
  for (QAbstractSpinBox* f : window->findChildren<QAbstractSpinBox*>())
    if (f->isEnabled() && f->isVisibleTo(window) && IsRefused(f)) return f;
  return nullptr;
}

void GiveUpRefusedTexts(QWidget* window) {
  for (QAbstractSpinBox* f : window->findChildren<QAbstractSpinBox*>()) {
    if (auto* n = dynamic_cast<TRefusingField<QDoubleSpinBox>*>(f)) n->GiveUpRefusedText();
    else if (auto* i = dynamic_cast<TRefusingField<QSpinBox>*>(f)) i->GiveUpRefusedText();
  }
}

QAbstractSpinBox* BringRefusedFieldForward(QWidget* window) {
  for (QAbstractSpinBox* f : window->findChildren<QAbstractSpinBox*>()) {
    if (!f->isEnabled() || !IsRefused(f)) continue;
    // A page of a tab or stack that is not shown is made the current one.
    for (QWidget* w = f; w && w != window; w = w->parentWidget())
      if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget())) {
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) tabs->setCurrentWidget(w);
        else stack->setCurrentWidget(w);
      }
    f->setFocus();
    return f;
  }
  return nullptr;
}

std::string RefusalText(const QAbstractSpinBox* field) {
  if (!field) return {};
  const std::string caption = Caption(field);
  if (const auto* n = AsNumber(field)) return n->RefusalMessage(caption);
  if (const auto* i = AsInteger(field)) return i->RefusalMessage(caption);
  return {};
}
