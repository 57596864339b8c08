/*
 * Computes a price by recursively cutting the formula text, without a token list or tree. Eval
 * splits at the loosest operator outside parentheses, evaluates both sides and combines them,
 * until a piece without an operator is left to be read as an operand. SplitAtOperator and
 * SkipParentheses find the cuts, and EvalFunction applies the named functions. One parameter map
 * is passed by reference through the whole recursion, so parameters met on the way are added to
 * the caller's values.
 */
#include "order/OtherItems/PriceFormula.h"

#include <cmath>
#include <string>

#include "order/Meklib/Meklib.h"
#include "platform/core/numparse.h"
#include "platform/core/rounding.h"
#include "platform/core/text.h"

const char* TParsError::what() const noexcept { return "Syntax error in price formula"; }

const char* TFormulaValueError::what() const noexcept {
  return "Price formula has no finite value";
}

namespace {

// Deep enough for any real formula; a text nested deeper is refused rather than
// exhausting the stack.
constexpr int kMaxDepth = 500;

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Applied to intermediate results too, because a later step could hide an overflow: 1 divided by
// infinity would be a plausible 0.
double Finite(double v) {
  if (!std::isfinite(v)) throw TFormulaValueError();
  return v;
}

// The longest beginning of t that reads as digits [. digits] [e|E digits].
double ReadLeadingNumber(std::string_view t) {
  size_t i = 0;
  while (i < t.size() && IsDigit(t[i])) ++i;
  // The point counts only with a digit behind it, so "12.5kg" reads as 12.5 and "12.x" as 12. The
  // exponent below follows the same rule.
  if (i + 1 < t.size() && t[i] == '.' && IsDigit(t[i + 1])) {
    i += 2;
    while (i < t.size() && IsDigit(t[i])) ++i;
  }
  if (i + 1 < t.size() && (t[i] == 'e' || t[i] == 'E') && IsDigit(t[i + 1])) {
    i += 2;
    while (i < t.size() && IsDigit(t[i])) ++i;
  }
  auto v = platform::ParseConfigNumber(t.substr(0, i));
  if (!v) throw TFormulaValueError();  // only an exponent beyond the double range
  return *v;
}

double Eval(std::string_view text, TParameterValues& values, int depth) {
  // Operators use up depth as well as parentheses: each further "+" puts the rest of the text one
  // level down, so a plain sum may have at most 501 terms.
  if (depth > kMaxDepth) throw TParsError();
  std::string_view left, right;
  // The order of these four splits is the precedence. "8/2*3" is cut at "*" first and gives 4*3 =
  // 12, while "8/4/2" is cut at the first "/" and gives 8/2 = 4.
  if (SplitAtOperator(text, '+', left, right))
    return Finite(Eval(left, values, depth + 1) + Eval(right, values, depth + 1));
  if (SplitAtOperator(text, '-', left, right))
    return Finite(Eval(left, values, depth + 1) - Eval(right, values, depth + 1));
  if (SplitAtOperator(text, '*', left, right))
    return Finite(Eval(left, values, depth + 1) * Eval(right, values, depth + 1));
  if (SplitAtOperator(text, '/', left, right)) {
    double dividend = Eval(left, values, depth + 1);
    double divisor = Eval(right, values, depth + 1);
    if (divisor == 0) throw TFormulaValueError();
    return Finite(dividend / divisor);
  }

  std::string_view t = platform::Trim(text);
  if (t.empty()) return 0;
  const int length = static_cast<int>(t.size());
  char first = t[0];
  if (first == '(') {
    // The opening parenthesis must close at the very last character. In "(1)(2)" it closes at
    // position 3 of 6, so the text is refused.
    if (SkipParentheses(t, 1) != length) throw TParsError();
    return Eval(t.substr(1, t.size() - 2), values, depth + 1);
  }
  if (IsDigit(first)) return ReadLeadingNumber(t);
  if (IsAsciiLetter(first)) {
    for (size_t i = 0; i < t.size(); ++i) {
      char c = t[i];
      if (c == '(') {
        // In "sqrt(9)" the parenthesis at position 5 must close at 7, the length. The argument is
        // passed on as "(9)" and unwrapped by the parenthesis branch above.
        if (SkipParentheses(t, static_cast<int>(i) + 1) != length) throw TParsError();
        double argument = Eval(t.substr(i), values, depth + 1);
        return Finite(EvalFunction(t.substr(0, i), argument));
      }
      if (!IsAsciiLetter(c) && !IsDigit(c)) throw TParsError();
    }
    // Without parentheses only a capital P may lead; "p1" is a syntax error, although function
    // names ignore case.
    if (first != 'P') throw TParsError();
    int32_t number = StrToInt(t.substr(1));
    // A missing parameter reads as 0 and stays in the line's values from now on.
    auto [it, added] = values.try_emplace(number, 0.0);
    return Finite(it->second);
  }
  // Any other first character makes the whole piece 0 without an error, so ".5" counts as 0: a
  // number has to begin with a digit.
  return 0;
}

}  // namespace

double EvalFormula(std::string_view text, TParameterValues& values) {
  return Eval(text, values, 0);
}

bool SplitAtOperator(std::string_view text, char op, std::string_view& left,
                     std::string_view& right) {
  const int length = static_cast<int>(text.size());
  for (int i = 1; i <= length; ++i) {
    char c = text[static_cast<size_t>(i - 1)];
    if (c == op) {
      left = text.substr(0, static_cast<size_t>(i - 1));
      right = text.substr(static_cast<size_t>(i));
      return true;
    }
    // Jumps to the closing parenthesis, and the loop goes on behind it. In "2*(3+4)" a search for
    // "+" jumps from 3 to 7 and finds nothing.
    if (c == '(') i = SkipParentheses(text, i);
  }
  return false;
}

int SkipParentheses(std::string_view text, int p) {
  const int length = static_cast<int>(text.size());
  // The parenthesis at p is already counted, so reading starts one position later and ends when
  // the depth is back at 0.
  int depth = 1;
  do {
    ++p;
    if (p > length || p < 1) throw TParsError();
    char c = text[static_cast<size_t>(p - 1)];
    if (c == '(') ++depth;
    else if (c == ')') --depth;
  } while (depth != 0);
  return p;
}

double EvalFunction(std::string_view name, double x) {
  std::string lower;
  // Only ASCII letters are folded, independent of the locale.
  for (char c : name) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  if (lower == "sqrt") {
    if (x < 0) throw TFormulaValueError();
    return std::sqrt(x);
  }
  // Overflow here and in exp is not checked; Eval passes the returned value through Finite.
  if (lower == "sqr") return x * x;
  // In 64 bits: a value beyond 21474836.47 must not be cut to the 32-bit range.
  if (lower == "round2")
    return static_cast<double>(platform::RoundHalfAway64(static_cast<long double>(x) * 100) * 0.01L);
  if (lower == "sin") return std::sin(x);
  if (lower == "cos") return std::cos(x);
  if (lower == "tan") return std::tan(x);
  if (lower == "exp") return std::exp(x);
  return 0;
}
