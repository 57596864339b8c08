#pragma once
// Evaluator of the catalogue's price formulas, for example "P1*0.12" or
// "round2(2.8+P1*0.015)". The grammar is fixed by the order in which a text is split: at
// the first "+" outside parentheses, else the first "-", else "*", else "/"; so "+" binds
// loosest and "/" tightest, "-" and "/" group to the right (10-2-3 is 11), an empty side
// counts 0 (-3 is 0-3, 2*-3 is -3) and a negative exponent does not survive (1e-3 is -2).
// These rules are what the stored catalogues are priced by; they must not change.
//
// Operands: a number (digits, optional "." with digits, optional "e"/"E" with digits; the
// rest of the text is ignored), a parameter P<n>, a function name(expression) with the
// names sqrt, sqr, round2, sin, cos, tan, exp (any case; other names give 0), or a
// parenthesised expression. Positions in the helpers count from 1.
#include <cstdint>
#include <exception>
#include <map>
#include <string_view>

// The formula text is malformed. Carries no data.
class TParsError : public std::exception {
 public:
  const char* what() const noexcept override;
};

// The formula has no finite value: division by zero, the square root of a negative
// number, or an overflow. A price is never made of such a value.
class TFormulaValueError : public std::exception {
 public:
  const char* what() const noexcept override;
};

// The parameter values of one goods line, by parameter number.
using TParameterValues = std::map<int32_t, double>;

// Evaluates the text. A parameter without a value reads as 0 and is added to `values`
// with 0. Raises TParsError for malformed text, EConvertError for "P" followed by no
// integer, TFormulaValueError for a value that is not finite.
double EvalFormula(std::string_view text, TParameterValues& values);

// Whether op occurs outside parentheses; if it does, left and right are the texts before
// and after its first such occurrence. Unbalanced parentheses raise TParsError.
bool SplitAtOperator(std::string_view text, char op, std::string_view& left,
                     std::string_view& right);

// The position of the ")" closing the "(" at position p; TParsError when the text ends first.
int SkipParentheses(std::string_view text, int p);

// The named function of x; 0 for an unknown name.
double EvalFunction(std::string_view name, double x);
