/*
 * Runs a calculator driven by single key codes and shows it in a modal dialog. The number being
 * typed is kept as text with a point as separator, next to a stored operand, a pending operator
 * and a flag that tells whether the next digit starts a new number. Operators work strictly from
 * left to right, so 2 + 3 * 4 = gives 20. Buttons and keyboard feed the same key handler, and the
 * display is refreshed after each key. The dialog's value seeds the calculator at each showing and
 * is replaced only when OK succeeds.
 */
#include "designer/Dialogs/Common/Calculator.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <charconv>
#include <cmath>

#include "designer/Dialogs/Common/ButtonRow.h"
#include "designer/Prompts/Prompts.h"
#include "designer/Sprachen/Sprachen.h"
#include "panel/files/PanelServices.h"
#include "platform/core/numformat.h"
#include "platform/qt/ModalResult.h"

namespace {

const TTranslation& Texts() {
  static const TTranslation texts("CalculatorDlg", {
      {"CalculatorDlg", "Rechner", "Calculator"},
      {"OKBtn", "&OK", "&OK"},
      {"CancelBtn", "&Abbrechen", "&Cancel"},
      {"Error", "Fehler", "Error"},
  });
  return texts;
}

// Results are shown with up to 10 decimals and no trailing zeros.
constexpr const char* kResultPattern = "0.##########";

// Turns a result back into entry text. A value that is not finite becomes "0", and so does a tiny
// negative one that formats as "-0".
std::string EntryOf(double value) {
  if (!std::isfinite(value)) return "0";
  std::string s = platform::FormatFloat(kResultPattern, value, platform::kEnglishSeparators);
  return s == "-0" ? "0" : s;
}

// from_chars ignores the locale, so the entry must use a point whatever the language shows. It
// also accepts an unfinished "3." as 3; text it can't read leaves 0.
double NumberOf(const std::string& entry) {
  double v = 0;
  const char* first = entry.data();
  std::from_chars(first, first + entry.size(), v);
  return v;
}

}  // namespace

// ---- TCalculator -----------------------------------------------------------------------

void TCalculator::SetValue(double value) {
  *this = TCalculator();
  entry_ = EntryOf(value);
}

// Drops the pending operation along with the operand, so nothing of the failed calculation reaches
// the next one.
void TCalculator::Fail() {
  error_ = true;
  entry_ = "0";
  pending_ = 0;
  operand_ = 0;
  fresh_ = true;
}

// Combines operand and entry, or just reformats the entry when no operator is pending. The entry
// still holds the first number if none was typed after the operator, so 5 + = gives 10. As the
// result passes through text, later steps use the rounded value: 1 / 3 * 3 = gives 0.9999999999.
void TCalculator::Apply() {
  const double b = NumberOf(entry_);
  double r = b;
  switch (pending_) {
    case KeyPlus: r = operand_ + b; break;
    case KeyMinus: r = operand_ - b; break;
    case KeyMul: r = operand_ * b; break;
    case KeyDiv:
      if (b == 0) return Fail();
      r = operand_ / b;
      break;
    default: break;
  }
  if (!std::isfinite(r)) return Fail();
  pending_ = 0;
  entry_ = EntryOf(r);
  fresh_ = true;
}

void TCalculator::Press(char key) {
  if (key >= '0' && key <= '9') {
    // After an error a digit starts a new calculation; apart from that only the clear key gets
    // through, as the check further down drops the rest.
    if (error_) *this = TCalculator();
    // A finished number or a lone 0 is replaced rather than extended. A zero whose sign was
    // changed during typing keeps its minus, so "-0" followed by 5 becomes "-5".
    if (fresh_ || entry_ == "0") entry_.clear();
    else if (entry_ == "-0") entry_ = "-";
    // Further digits are dropped without notice; sign and point count towards the 20 characters.
    if (entry_.size() < 20) entry_.push_back(key);
    fresh_ = false;
    return;
  }
  if (key == KeyClear) {
    *this = TCalculator();
    return;
  }
  if (error_) return;
  switch (key) {
    case KeyPoint:
      // Starting a number with the point gives "0.", and a second point in the same number is
      // ignored.
      if (fresh_) entry_ = "0";
      if (entry_.find('.') == std::string::npos) entry_.push_back('.');
      fresh_ = false;
      break;
    case KeyPlus:
    case KeyMinus:
    case KeyMul:
    case KeyDiv:
      // A second number completes the earlier operation first, which makes chains run from left to
      // right. With no number typed in between, the new operator merely replaces the old one.
      if (pending_ && !fresh_) Apply();
      // The division just done may have failed; storing the operator now would carry it into the
      // error state.
      if (error_) return;
      operand_ = NumberOf(entry_);
      pending_ = key;
      fresh_ = true;
      break;
    case KeyEquals:
      Apply();
      break;
    case KeyPercent: {
      const double b = NumberOf(entry_);
      // With an operator pending, the percentage is taken of the first operand: 200 + 10 % puts 20
      // in the entry, and = then gives 220. Without one, 10 % is 0.1.
      entry_ = EntryOf(pending_ ? operand_ * b / 100 : b / 100);
      // Marks the percentage as a typed number, so a following operator calculates with it instead
      // of replacing the pending one.
      fresh_ = false;
      break;
    }
    case KeySign:
      if (entry_.starts_with('-')) entry_.erase(0, 1);
      else entry_.insert(0, 1, '-');
      break;
    case KeyBack:
      // A result or an operand already taken over can't be shortened digit by digit.
      if (fresh_) break;
      entry_.pop_back();
      // Keeps the entry a readable number: removing the last digit of "-5" would leave a bare
      // minus.
      if (entry_.empty() || entry_ == "-") entry_ = "0";
      break;
    case KeyClearEntry:
      // Operand and pending operator stay, so 8 + 5, clear entry, 2 = gives 10.
      entry_ = "0";
      fresh_ = true;
      break;
    default:
      break;
  }
}

double TCalculator::Value() const { return error_ ? 0 : NumberOf(entry_); }

// Only the returned copy gets the language's separator. In the error state the text is empty and
// the dialog supplies the translated word.
std::string TCalculator::Display(char decimal) const {
  if (error_) return {};
  std::string s = entry_;
  for (char& c : s)
    if (c == '.') c = decimal;
  return s;
}

// ---- TCalculatorDlg --------------------------------------------------------------------

TCalculatorDlg::TCalculatorDlg(TPrompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts) {
  setObjectName(QStringLiteral("CalculatorDlg"));
  auto* layout = new QVBoxLayout(this);
  Display = new QLabel;
  Display->setObjectName(QStringLiteral("Display"));
  Display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Display->setFrameShape(QFrame::Panel);
  Display->setFrameShadow(QFrame::Sunken);
  Display->setMinimumWidth(180);
  QFont font = Display->font();
  font.setPointSize(font.pointSize() + 4);
  Display->setFont(font);
  layout->addWidget(Display);

  struct TButton {
    const char* Name;
    const char* Text;
    char Key;
    int Row, Column;
  };
  static const TButton buttons[] = {
      {"BtnClear", "C", TCalculator::KeyClear, 0, 0},    {"BtnClearEntry", "CE", TCalculator::KeyClearEntry, 0, 1},
      {"BtnBack", "\u2190", TCalculator::KeyBack, 0, 2}, {"BtnDiv", "/", TCalculator::KeyDiv, 0, 3},
      {"Btn7", "7", '7', 1, 0}, {"Btn8", "8", '8', 1, 1}, {"Btn9", "9", '9', 1, 2}, {"BtnMul", "*", TCalculator::KeyMul, 1, 3},
      {"Btn4", "4", '4', 2, 0}, {"Btn5", "5", '5', 2, 1}, {"Btn6", "6", '6', 2, 2}, {"BtnMinus", "-", TCalculator::KeyMinus, 2, 3},
      {"Btn1", "1", '1', 3, 0}, {"Btn2", "2", '2', 3, 1}, {"Btn3", "3", '3', 3, 2}, {"BtnPlus", "+", TCalculator::KeyPlus, 3, 3},
      {"BtnSign", "\u00b1", TCalculator::KeySign, 4, 0}, {"Btn0", "0", '0', 4, 1},
      {"BtnPoint", ",", TCalculator::KeyPoint, 4, 2}, {"BtnEquals", "=", TCalculator::KeyEquals, 4, 3},
      {"BtnPercent", "%", TCalculator::KeyPercent, 5, 3},
  };
  auto* grid = new QGridLayout;
  for (const TButton& b : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(b.Text));
    button->setObjectName(QString::fromLatin1(b.Name));
    // Together with the missing focus policy this keeps a click on the keypad from taking focus
    // and default state away from OK.
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    const char key = b.Key;
    connect(button, &QPushButton::clicked, this, [this, key] { Press(key); });
    grid->addWidget(button, b.Row, b.Column);
  }
  layout->addLayout(grid);
  layout->addLayout(MakeButtonRow(OKBtn, CancelBtn));
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
  // Needs the display and both foot buttons to exist, since it sets their texts and refreshes the
  // display.
  Translate();
  languageListener_ = AddLanguageListener([this](int) { Translate(); });
}

// The listener captures this dialog, so it must be gone before the dialog is.
TCalculatorDlg::~TCalculatorDlg() { RemoveLanguageListener(languageListener_); }

void TCalculatorDlg::Translate() {
  const TTranslation& t = Texts();
  setWindowTitle(t.GetQText("CalculatorDlg"));
  OKBtn->setText(t.GetQText("OKBtn"));
  CancelBtn->setText(t.GetQText("CancelBtn"));
  // The decimal key shows the separator of the current language, which replaces the text given at
  // creation.
  if (auto* point = findChild<QPushButton*>(QStringLiteral("BtnPoint")))
    point->setText(QString(QChar::fromLatin1(ShownNumberSeparators().decimal)));
  ShowDisplay();
}

void TCalculatorDlg::ShowDisplay() {
  Display->setText(Calculator.Error() ? Texts().GetQText("Error")
                                      : QString::fromStdString(Calculator.Display(ShownNumberSeparators().decimal)));
  // Read before the state changes, so that the return from an error can be told from an ordinary
  // refresh.
  const bool wasEnabled = OKBtn->isEnabled();
  OKBtn->setEnabled(!Calculator.Error());
  // Disabling OK passed the focus, and with it the default, to Cancel; once the error is
  // cleared Enter is OK again.
  if (!wasEnabled && OKBtn->isEnabled()) FocusOK();
}

void TCalculatorDlg::FocusOK() {
  // A push button with the focus is the default while it has it (and takes Enter itself), so
  // OK gets both; the focus is remembered for the next showing of a hidden dialog.
  OKBtn->setDefault(true);
  OKBtn->setFocus(Qt::OtherFocusReason);
}

bool TCalculatorDlg::Execute() {
  // Every showing starts as the first: the seeded value, OK as the default button with the
  // focus, whatever an error or Cancel left the last time.
  Calculator.SetValue(Value);
  // Also refreshes the display, which enables OK again after an earlier error; it has to come
  // before the focus is set, as a disabled button can't take it.
  Translate();
  FocusOK();
  return prompts_.ShowModal(*this) == mrOK;
}

void TCalculatorDlg::Press(char key) {
  Calculator.Press(key);
  ShowDisplay();
}

void TCalculatorDlg::OKBtnClick() {
  // Enter arrives here from the keyboard even while the button is disabled.
  if (Calculator.Error()) return;
  // Completes a pending operation, so 5 * 3 followed by OK returns 15. If that fails, the dialog
  // stays open with the error shown and the value untouched.
  Calculator.Press(TCalculator::KeyEquals);
  if (Calculator.Error()) {
    ShowDisplay();
    return;
  }
  Value = Calculator.Value();
  done(mrOK);
}

void TCalculatorDlg::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  const char separator = ShownNumberSeparators().decimal;
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return OKBtnClick();
  if (event->key() == Qt::Key_Escape) return QDialog::keyPressEvent(event);
  if (event->key() == Qt::Key_Backspace) return Press(TCalculator::KeyBack);
  if (event->key() == Qt::Key_Delete) return Press(TCalculator::KeyClear);
  if (text.size() == 1) {
    const char c = text.at(0).toLatin1();
    // The typed character is passed on unchanged, so the calculator's codes for these keys must
    // equal the characters.
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '*' || c == '/' || c == '=' || c == '%')
      return Press(c);
    // Point and comma are both accepted next to the language's own separator, so either can be
    // typed in any language.
    if (c == separator || c == '.' || c == ',') return Press(TCalculator::KeyPoint);
  }
  QDialog::keyPressEvent(event);
}
