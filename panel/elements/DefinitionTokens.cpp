/*
 * Cuts a definition text into tokens and reads them as text, numbers or lengths. The caller's view
 * is the only state: each read moves its start past what was taken, so fields must be read in
 * their written order. A length read builds on the number read, which builds on the token read.
 */
#include "panel/elements/DefinitionTokens.h"

#include <charconv>
#include <cmath>

#include "panel/elements/Element.h"
#include "panel/elements/Units.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Length of the decimal number at the start of `t` (sign, digits, fraction, exponent), 0 when
// there is none. "inf", "nan" and hexadecimal forms are no numbers here.
std::size_t NumberPrefix(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  }
  // ".5" and "5." pass, a lone sign or point does not.
  if (digits == 0) return 0;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    // The exponent counts only when a digit follows: "2e+3" gives 4, "2e+" gives 1.
    std::size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    if (j < t.size() && IsDigit(t[j])) {
      while (j < t.size() && IsDigit(t[j])) ++j;
      i = j;
    }
  }
  return i;
}

}  // namespace

// An unquoted token stops before a semicolon or NUL, which stays in the cursor, so further calls
// return empty tokens there. Quotes keep separators: "a,b" is one token.
std::string ReadToken(std::string_view& cursor) {
  std::size_t i = 0;
  while (i < cursor.size() && (cursor[i] == ' ' || cursor[i] == ',')) ++i;
  std::string token;
  if (i < cursor.size() && cursor[i] == '"') {
    const std::size_t start = ++i;
    while (i < cursor.size() && cursor[i] != '"' && cursor[i] != '\0') ++i;
    token.assign(cursor.substr(start, i - start));
    if (i < cursor.size() && cursor[i] == '"') ++i;
  } else {
    const std::size_t start = i;
    while (i < cursor.size()) {
      const char c = cursor[i];
      if (c == '\0' || c == ' ' || c == ',' || c == ';') break;
      ++i;
    }
    token.assign(cursor.substr(start, i - start));
  }
  cursor.remove_prefix(i);
  return token;
}

double ReadNumberToken(std::string_view& cursor) {
  const std::string token = ReadToken(cursor);
  std::string_view t = token;
  while (!t.empty() && IsSpace(t.front())) t.remove_prefix(1);
  const std::size_t n = NumberPrefix(t);
  if (n == 0) return 0;
  std::string_view number = t.substr(0, n);
  bool negative = false;
  // from_chars rejects a leading plus, so the sign is taken off here and applied at the end.
  if (number.front() == '+' || number.front() == '-') {
    negative = number.front() == '-';
    number.remove_prefix(1);
  }
  double value = 0;
  const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // Out of range, such as 1e999, reads as 0, just like a missing number.
  if (ec != std::errc() || !std::isfinite(value)) return 0;
  return negative ? -value : value;
}

int32_t ReadLengthToken(std::string_view& cursor) {
  return UnitToMicrons(UnitMillimetre, ReadNumberToken(cursor));
}
