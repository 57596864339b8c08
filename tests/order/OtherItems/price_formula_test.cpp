/*
 * Pins the values and errors that price formulas give, including results that differ from ordinary
 * arithmetic. The evaluator splits the text at operators outside parentheses and evaluates the
 * pieces in turn, so the order of splitting decides the grouping. Parameters come from a map that
 * evaluation may also extend. Failures have three types: bad syntax, a parameter number that
 * cannot be converted, and a value that is not finite.
 */
#include "order/OtherItems/PriceFormula.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "order/Meklib/Meklib.h"

using ::testing::ElementsAre;
using ::testing::Pair;

namespace {

// The map is discarded, so a test that looks at added parameters calls EvalFormula with its own
// map instead.
double Eval(std::string_view text) {
  TParameterValues values;
  return EvalFormula(text, values);
}

// The results follow from splitting at "+", then "-", then "*", then "/", with an empty piece
// counting as 0. So 10-2+3 is (10-2)+3 = 11, but 10-2-3 is 10-(2-3) = 11 and 8/2/2 is 8/(2/2) = 8.
// A formula that needs subtraction from the left must carry parentheses.
TEST(PriceFormula, SplittingOrderGivesTheStoredResults) {
  struct Case {
    const char* text;
    double expected;
  } cases[] = {
      {"", 0},
      {"   ", 0},
      {"  2 + 3  ", 5},
      {"2*3-1", 5},
      {"1-2*3", -5},
      {"8/2*2", 8},
      {"2*8/2", 8},
      {"10-2-3", 11},  // "-" groups to the right
      {"(10-2)-3", 5},
      {"10-2+3", 11},
      {"8/2/2", 8},
      {"-2*3", -6},
      {"2*-3", -3},  // (2*0)-3
      {"2*(-3)", -6},
      {"-3", -3},
      {"1e-3", -2},  // a negative exponent does not survive the split at "-"
      {"2.5e2", 250},
      {"2.5E2", 250},
      {"1.25", 1.25},
      {"2abc", 2},  // the rest of a number is ignored
      {"2.", 2},
      {"2e", 2},
      {".5", 0},
      {"$3", 0},
      {"()", 0},
      {"((1+2))*(3)", 9},
      {" ( 4 ) ", 4},
      {"3*", 0},
      {"*3", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Eval(c.text), c.expected) << "'" << c.text << "'";
}

// Function names ignore case, and an unknown name gives 0 instead of an error. Halves are rounded
// away from zero: 2.125 is exact in binary and becomes 2.13, and -2.125 becomes -2.13.
TEST(PriceFormula, Functions) {
  struct Case {
    const char* text;
    double expected;
  } cases[] = {
      {"sqrt(16)+1", 5}, {"SQRT(16)", 4},      {"sqrt(4)*2", 4},  {"foo(3)", 0},
      {"sqr(3)", 9},     {"sqr(1+2)*2", 18},   {"exp(0)", 1},     {"sin(0)", 0},
      {"cos(0)", 1},     {"tan(0)", 0},        {"Round2(1.004)", 1},
      {"round2(2.125)", 2.13},
      {"round2(-2.125)", -2.13},
      // The binary value is rounded, not the decimal: 1.345 lies just below its decimal
      // (and times 100 in double precision would give exactly 134.5), 2.345 just above.
      {"round2(1.345)", 1.34},
      {"round2(2.345)", 2.35},
      {"round2(1.005)", 1.0},
      {"round2(2.8+40*0.015)", 3.4},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Eval(c.text), c.expected) << c.text;
  EXPECT_DOUBLE_EQ(Eval("sin(1)"), std::sin(1.0));
  EXPECT_DOUBLE_EQ(Eval("exp(1)"), std::exp(1.0));
}

// A missing parameter counts as 0 and is inserted, so the caller can see afterwards which
// undeclared numbers a formula named. P7 and P007 share the key 7.
TEST(PriceFormula, ParametersAndMissingParametersStayInTheMap) {
  TParameterValues values{{1, 2.5}, {2, 40}};
  EXPECT_DOUBLE_EQ(EvalFormula("P1*10", values), 25);
  EXPECT_DOUBLE_EQ(EvalFormula("round2(0.35+P2*0.012)", values), 0.83);
  EXPECT_DOUBLE_EQ(EvalFormula("P7", values), 0);
  EXPECT_DOUBLE_EQ(EvalFormula(" P007 + 1", values), 1) << "the number is read as an integer";
  EXPECT_THAT(values, ElementsAre(Pair(1, 2.5), Pair(2, 40.0), Pair(7, 0.0)));
  // An argument is evaluated even for an unknown function name.
  EXPECT_DOUBLE_EQ(EvalFormula("nothing(P9)", values), 0);
  EXPECT_EQ(values.count(9), 1u);
}

// "p1" fails because the parameter letter must be upper case, although function names ignore case.
// "sqrt (4)" fails because no blank may stand before the parenthesis, and "(1)(2)" is not taken as
// a product.
TEST(PriceFormula, MalformedTextRaisesTParsError) {
  for (const char* text : {"p1", "P1.5", "(1+2", "(1)(2)", "sqrt(4)x", "sqrt (4)", "x_1", "(",
                           "1+(2", "sqrt(4", "a b"}) {
    TParameterValues values;
    EXPECT_THROW(EvalFormula(text, values), TParsError) << text;
  }
  // "P" followed by no integer is a conversion error, not a syntax error.
  for (const char* text : {"P", "Px", "P1x", "P99999999999"}) {
    TParameterValues values;
    // P99999999999 consists of digits but is beyond 32 bits, so it fails in the same way as
    // letters do.
    EXPECT_THROW(EvalFormula(text, values), EConvertError) << text;
  }
}

// P2 is absent from the map and counts as 0, so P1/P2 divides by zero. 1e999 already overflows as
// a literal, while sqr(1e200) overflows as a result.
TEST(PriceFormula, ValuesThatAreNotFiniteAreRefused) {
  // A customer's parameter of 0 must not turn into an unbounded price.
  for (const char* text : {"1/0", "P1/P2", "10/(2-2)", "sqrt(-1)", "1e999", "exp(1000)",
                           "sqr(1e200)", "1e200*1e200"}) {
    TParameterValues values{{1, 5}};
    EXPECT_THROW(EvalFormula(text, values), TFormulaValueError) << text;
  }
  EXPECT_DOUBLE_EQ(Eval("0/5"), 0);
}

// Each parenthesis and each split at "+" costs a level of recursion, and a stack overflow could
// not be caught like an exception. The exact limit is left open: 100 additions must pass and 20000
// must not.
TEST(PriceFormula, DeepTextIsRefusedInsteadOfExhaustingTheStack) {
  std::string nested = std::string(2000, '(') + "1" + std::string(2000, ')');
  EXPECT_THROW(Eval(nested), TParsError);
  std::string sum = "1";
  for (int i = 0; i < 20000; ++i) sum += "+1";
  EXPECT_THROW(Eval(sum), TParsError);
  // Long but ordinary formulas are fine.
  std::string moderate = "1";
  for (int i = 0; i < 100; ++i) moderate += "+1";
  EXPECT_DOUBLE_EQ(Eval(moderate), 101);
}

TEST(PriceFormula, Helpers) {
  std::string_view left, right;
  ASSERT_TRUE(SplitAtOperator("(1+2)+3", '+', left, right));
  EXPECT_EQ(left, "(1+2)");
  EXPECT_EQ(right, "3");
  EXPECT_FALSE(SplitAtOperator("(1+2)", '+', left, right));
  EXPECT_THROW(SplitAtOperator("(1+2", '+', left, right), TParsError);

  // The start index lies just behind the opening parenthesis and the result just behind its
  // partner. The outer group opens at 0 and closes at 6, giving 7; the inner one opens at 2 and
  // closes at 4, giving 5.
  EXPECT_EQ(SkipParentheses("(a(b)c)d", 1), 7);
  EXPECT_EQ(SkipParentheses("(a(b)c)d", 3), 5);
  EXPECT_THROW(SkipParentheses("((a)", 1), TParsError);

  EXPECT_DOUBLE_EQ(EvalFunction("SqRt", 9), 3);
  EXPECT_DOUBLE_EQ(EvalFunction("unknown", 9), 0);
}

}  // namespace
