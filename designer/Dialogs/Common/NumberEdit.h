#pragma once
// The number fields of the element dialogs, and the one way lengths reach them.
//
// TNumberEdit is a spin field that shows its value with a fixed number of decimals and the
// decimal separator of the user's language (ShownNumberSeparators, through FormatFloat), and
// reads typed text with that separator. It remembers the exact value it was given: while its
// text is the one it showed, Number() and Microns() give that value back unchanged, so a
// dialog closed without an edit never moves anything by the rounding of the display (a point
// at 10.004 mm stays 10004 µm although the field shows "10,00"). Once the text differs, the
// typed value counts.
//
// Lengths are int micrometres in the elements and are shown in the element's unit:
//   unit 0 (millimetres): 2 decimals, arrows step 0.5
//   unit 1 (inches):      4 decimals, arrows step 0.01
// converted with UnitToMicrons / MicronsToUnit (Units.h; halves away from zero towards
// micrometres). SetMicrons sets that format together with the value; a dialog never formats
// a length field any other way.
//
// Typing: the decimal separator may be typed as "," or "." in either language (the fields
// have no digit grouping); the field shows it as the language's. No key is dropped: a text
// that is no number, or a number outside the field's range, stays as typed and the field is
// refused (Refused(): marked red, its window's error line names the field and its range and
// OK waits, see TNumberFieldWindow). A refused text stays as typed until the user changes it:
// leaving the field, Enter, hiding and showing it (a page or a shape switched around it), its
// window losing or gaining the activation, a new range, or a refill of the value it already
// holds never put another number in its place; a value set by code outside the range is
// shown as it is and refused, not clamped. Only a different value set by code replaces it.
// While a field is refused it holds no number of the user's: Number() and Microns() give the
// value it was last given by code, so that a window reading a refused field it hides stores
// nothing the user did not type.
//
// The field's textChanged also comes when its text becomes refused or is taken again (what
// Number() gives changes then). Changes made by code fire the field's change signals like
// typing does (as the dialogs'
// handlers expect); the dialogs' Ready guard keeps their handlers quiet while they fill. A
// field with the keyboard focus that already holds the value being set keeps its text, so a
// dialog that refreshes its fields after every keystroke never rewrites what the user is
// typing.
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QSpinBox>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

class QFocusEvent;
class QHideEvent;
class QShowEvent;
class QPaintEvent;
class QKeyEvent;

// A window whose number fields refuse what was typed into them: told whenever a field's
// text changes, so that it shows the refusal (error line, OK) at once.
class TNumberFieldWindow {
 public:
  virtual void NumberFieldChanged() = 0;

 protected:
  ~TNumberFieldWindow() = default;
};

// What the number fields share: the refusal, its mark and what keeps a refused text.
template <class Spin>
class TRefusingField : public Spin {
 public:
  using Spin::Spin;
  // The text is no number the field takes (no number, a fraction in an integer field, or
  // outside the range).
  virtual bool Refused() const = 0;
  // The error line about the refused text, naming the field by `caption` ("Width: " or
  // empty) and what it takes, in the language's words and separator.
  virtual std::string RefusalMessage(const std::string& caption) const = 0;
  // The window closes: a refused text the user typed gives way to the value the field holds,
  // so that the window's next showing fills the field afresh.
  virtual void GiveUpRefusedText() = 0;

 protected:
  // Marks the field and tells its window; called after every change of the text.
  void TextChanged();
  // Runs `change` (a step of Qt's own that writes the value's text into the field) and puts
  // a refused text back as it was.
  template <class F>
  void KeepRefusedText(F&& change);
  // Runs `change` (a new range) and keeps the text, refused when the range no longer takes it.
  template <class F>
  void KeepTextInNewRange(F&& change);
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 public:
  // The range. Qt writes the range's end into the field when its value lies outside a new
  // range; here the text stays, refused when the range no longer takes it, and no change
  // signal comes. (These hide the spin box's own, which the dialogs call through the field's
  // type.)
  using Value = decltype(std::declval<const Spin&>().value());
  void setRange(Value minimum, Value maximum);
  void setMinimum(Value minimum);
  void setMaximum(Value maximum);
  // The arrows' step: Qt writes the value into the field with it; a refused text stays.
  void setSingleStep(Value step);

 protected:
  // The red mark and the tooltip follow Refused().
  void Mark();

 private:
  bool marked_ = false;
};

class TNumberEdit : public TRefusingField<QDoubleSpinBox> {
 public:
  // A field named `name` (its objectName), 2 decimals, step 1, range 0..1000.
  explicit TNumberEdit(const char* name, QWidget* parent = nullptr);

  // Shown decimals and the step of the arrows.
  void SetFormat(int decimals, double step);
  int ShownDecimals() const { return decimals_; }

  // Shows `value` (refused when outside the range); Number() gives it back exactly while
  // the text stays as shown. A refused text typed by the user stays when `value` is the one
  // the field holds (a window filling its fields again).
  void SetNumber(double value);
  double Number() const;
  // A value entered for the user (the calculator's result): shown as if typed, refused when
  // outside the range.
  void Enter(double value);

  bool Refused() const override;
  std::string RefusalMessage(const std::string& caption) const override;
  void GiveUpRefusedText() override;

  // Length fields: the unit's format (above), then the length in that unit.
  void SetMicrons(int unit, int32_t microns);
  // The length in micrometres: exactly what SetMicrons was given while the text is unchanged
  // or refused (and the unit the same), else the typed value converted from `unit`. A
  // refused text typed by the user stays when SetMicrons is given the length the field
  // holds, also in another unit: it is then read in the new unit once the user changes it.
  int32_t Microns(int unit) const;

  // Shows the value again with the current language's separator (after a language switch);
  // the exact value is kept.
  void Reformat();

  // The arrows' step and decimals of a unit: (2, 0.5) for millimetres, (4, 0.01) for inches.
  static int UnitDecimals(int unit) { return unit == 1 ? 4 : 2; }
  static double UnitStep(int unit) { return unit == 1 ? 0.01 : 0.5; }

 protected:
  QString textFromValue(double value) const override;
  double valueFromText(const QString& text) const override;
  QValidator::State validate(QString& text, int& pos) const override;
  void fixup(QString& text) const override;

 private:
  // Shows `value` as set by code (SetNumber without its care for a typed text).
  void ShowNumber(double value);
  bool TextUnchanged() const;
  // The field shows a text the user typed that it refuses.
  bool TypedAndRefused() const;
  // The number the text stands for (the exact value while it is the shown one).
  std::optional<double> TextNumber() const;

  int decimals_ = 2;
  double exact_ = 0;                    // the value last set by code
  std::optional<int32_t> exactMicrons_;  // and its micrometres, for a length
  int exactUnit_ = 0;
  QString shown_;                       // the text that showed it
};

// The integer fields (counts, rack units): digits only, no digit grouping; a separator or a
// fraction typed stays in the text and the field is refused, as TNumberEdit refuses.
class TIntegerEdit : public TRefusingField<QSpinBox> {
 public:
  // A field named `name` (its objectName), range 0..100.
  explicit TIntegerEdit(const char* name, QWidget* parent = nullptr);

  // Shows `value`; a refused text stays when `value` is the one the field already holds (a
  // window filling its fields again), a different value replaces it. (Hides the spin box's
  // own, which the dialogs call through the field's type.)
  void setValue(int value);

  bool Refused() const override;
  std::string RefusalMessage(const std::string& caption) const override;
  void GiveUpRefusedText() override;

 protected:
  QString textFromValue(int value) const override;
  int valueFromText(const QString& text) const override;
  QValidator::State validate(QString& text, int& pos) const override;
  void fixup(QString& text) const override;

 private:
  std::optional<long long> TextNumber() const;
};

// The first refused number field of `window` that the user can reach (enabled, not hidden),
// and the error line that tells about it ("Error: Width: "0" is not allowed; allowed are
// numbers from 1,00 to 10000,00."), named by the field's label. Null / empty without one.
QAbstractSpinBox* FirstRefusedField(const QWidget* window);
std::string RefusalText(const QAbstractSpinBox* field);
// Every number field of `window` gives up a refused text (GiveUpRefusedText): called when
// the window closes.
void GiveUpRefusedTexts(QWidget* window);
// For windows without a live check (the OK of the settings, print and macro dialogs): the
// first refused field, also on a page not shown, is brought forward (its page shown) and
// focused; null when there is none.
QAbstractSpinBox* BringRefusedFieldForward(QWidget* window);

// A length member of an element and the field that shows it: a dialog lists its length
// fields once and reads or writes them all in the element's unit.
template <class E>
struct TLengthField {
  TNumberEdit* Field;
  int32_t E::*Member;
};

template <class E>
void WriteLengths(std::span<const TLengthField<E>> fields, const E& element, int unit) {
  for (const TLengthField<E>& f : fields) f.Field->SetMicrons(unit, element.*f.Member);
}

template <class E>
void ReadLengths(std::span<const TLengthField<E>> fields, E& element, int unit) {
  for (const TLengthField<E>& f : fields) element.*f.Member = f.Field->Microns(unit);
}
