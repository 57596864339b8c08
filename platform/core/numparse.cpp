/*
 * Checks the trimmed text character by character while copying it into a form with "." as the
 * point, then lets std::from_chars convert the copy, so the process locale has no say.
 */
#include "platform/core/numparse.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/core/text.h"

namespace platform {

std::optional<double> ParseShownNumber(std::string_view text, char decimalSeparator) {
  std::string_view t = Trim(text);
  if (t.empty()) return std::nullopt;
  std::string s;
  s.reserve(t.size());
  size_t i = 0;
  if (t[i] == '+' || t[i] == '-') s.push_back(t[i++]);
  bool digits = false, point = false, exponent = false;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      s.push_back(c);
    } else if (c == decimalSeparator && !point && !exponent) {
      point = true;
      s.push_back('.');
    } else if ((c == 'e' || c == 'E') && digits && !exponent) {
      exponent = true;
      s.push_back('e');
      if (i + 1 < t.size() && (t[i + 1] == '+' || t[i + 1] == '-')) s.push_back(t[++i]);
      // Refuses "1e" and "1e+", where no exponent digits follow.
      if (i + 1 >= t.size()) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  const char* first = s.data();
  // std::from_chars accepts a leading minus but no plus.
  if (*first == '+') ++first;
  double value = 0;
  auto [ptr, ec] = std::from_chars(first, s.data() + s.size(), value);
  // The whole copy must be consumed; a value out of range, such as "1e999", is refused rather than
  // clamped.
  if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<double> ParseConfigNumber(std::string_view text) { return ParseShownNumber(text, '.'); }

}  // namespace platform
