/*
 * Turns a double into text by a pattern. FormatFloat picks a section by the value's sign, Analyse
 * reduces that section to literals and placeholder counts, and Digits rounds the value to that
 * many decimals as digit strings, which FormatFloat then trims, pads, groups and signs. Rounding
 * works on decimal text, so no binary arithmetic shifts a half.
 */
#include "platform/core/numformat.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {
namespace {

// Splits a pattern at ";" outside quotes.
std::vector<std::string_view> Sections(std::string_view pattern) {
  std::vector<std::string_view> out;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      out.push_back(pattern.substr(start, i - start));
      start = i + 1;
    }
  }
  // Added even when empty, so there is at least one section and FormatFloat may read sections[0];
  // "0;" gives "0" and an empty one.
  out.push_back(pattern.substr(start));
  return out;
}

struct Layout {
  std::string prefix, suffix;  // literal text around the number
  int minInt = 0;              // '0' placeholders before the point
  int minFrac = 0;             // up to the last '0' after the point
  int maxFrac = 0;             // all placeholders after the point
  bool thousands = false;
  bool empty = true;           // no placeholder at all
};

Layout Analyse(std::string_view section) {
  Layout l;
  bool inNumber = false, afterPoint = false, done = false;
  char quote = 0;
  int fracPos = 0;
  for (char c : section) {
    if (quote) {
      if (c == quote) quote = 0;
      else (done ? l.suffix : l.prefix).push_back(c);
      continue;
    }
    bool placeholder = c == '0' || c == '#';
    bool numberChar = placeholder || c == '.' || c == ',';
    if (!done && numberChar) {
      inNumber = true;
      if (placeholder) {
        l.empty = false;
        if (afterPoint) {
          ++fracPos;
          l.maxFrac = fracPos;
          // "0.0#" ends with minFrac 1 and maxFrac 2: 2.5 keeps one decimal, 2.25 both.
          if (c == '0') l.minFrac = fracPos;
        } else if (c == '0' || l.minInt > 0) {
          ++l.minInt;
        }
      } else if (c == '.') {
        afterPoint = true;
      } else {
        l.thousands = !afterPoint;
      }
      continue;
    }
    // The first other character ends the number for good, and later placeholders become suffix
    // text. This must precede the opening quote, so that quoted text behind the number lands in
    // the suffix.
    if (inNumber) done = true;
    if (c == '"' || c == '\'') quote = c;
    else (done ? l.suffix : l.prefix).push_back(c);
  }
  return l;
}

// Decimal digits of |value| rounded to `decimals` places, halves away from zero, after
// taking the value to 18 significant digits. Returns the integer and fraction digits.
void Digits(double value, int decimals, std::string& intPart, std::string& fracPart) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17e", std::fabs(value));
  // buf = d.ddddddddddddddddde±XX
  std::string mantissa;
  mantissa.push_back(buf[0]);
  // Skips buf[1], the decimal point, which may follow the process locale.
  mantissa.append(buf + 2, 17);
  int exp10 = std::atoi(buf + 20);
  // Digit string with the decimal point after position pointPos.
  int pointPos = exp10 + 1;
  std::string digits = mantissa;
  if (pointPos <= 0) {
    // 0.00125 has exp10 -3 and pointPos -2: three zeros give "000125...", with the point after the
    // first.
    digits.insert(0, static_cast<size_t>(1 - pointPos), '0');
    pointPos = 1;
  }
  int keep = pointPos + decimals;
  if (static_cast<int>(digits.size()) < keep) digits.append(static_cast<size_t>(keep) - digits.size(), '0');
  bool roundUp = static_cast<int>(digits.size()) > keep && digits[static_cast<size_t>(keep)] >= '5';
  digits.resize(static_cast<size_t>(keep));
  if (roundUp) {
    int i = keep - 1;
    for (; i >= 0; --i) {
      if (digits[static_cast<size_t>(i)] == '9') {
        digits[static_cast<size_t>(i)] = '0';
      } else {
        ++digits[static_cast<size_t>(i)];
        break;
      }
    }
    if (i < 0) {
      // The carry ran off the front: 9.5 to 0 decimals turns "9" into "0", then "10" with pointPos
      // 2.
      digits.insert(digits.begin(), '1');
      ++pointPos;
    }
  }
  intPart = digits.substr(0, static_cast<size_t>(pointPos));
  fracPart = digits.substr(static_cast<size_t>(pointPos));
  // 0.5 leaves intPart empty; minInt decides later whether a 0 is shown.
  size_t nz = intPart.find_first_not_of('0');
  intPart = nz == std::string::npos ? std::string() : intPart.substr(nz);
}

}  // namespace

std::string FormatFloat(std::string_view pattern, double value, Separators sep) {
  // NaN and infinities must leave here, since Digits reads the printed text by fixed positions.
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  auto sections = Sections(pattern);
  std::string_view section = sections[0];
  bool negative = value < 0;
  bool ownSign = false;  // the negative section carries its own sign
  // Tests the value before rounding: 0.001 still takes the first section. An empty section falls
  // back to the first.
  if (value == 0 && sections.size() >= 3 && !sections[2].empty()) {
    section = sections[2];
  } else if (negative && sections.size() >= 2 && !sections[1].empty()) {
    section = sections[1];
    ownSign = true;
  }
  Layout l = Analyse(section);
  if (l.empty) return l.prefix + l.suffix;

  std::string intPart, fracPart;
  Digits(value, l.maxFrac, intPart, fracPart);
  while (static_cast<int>(fracPart.size()) > l.minFrac && !fracPart.empty() && fracPart.back() == '0')
    fracPart.pop_back();
  // Must come before the padding, which fills intPart. -0.001 with "0.00" thus gives "0.00"
  // without a sign.
  bool zero = intPart.empty() && fracPart.find_first_not_of('0') == std::string::npos;
  if (static_cast<int>(intPart.size()) < l.minInt)
    intPart.insert(0, static_cast<size_t>(l.minInt) - intPart.size(), '0');

  // The sign goes before everything, literal prefix included.
  std::string number;
  for (size_t i = 0; i < intPart.size(); ++i) {
    // 1234567 gets separators before indexes 1 and 4: "1,234,567". Padding zeros are grouped too.
    if (l.thousands && i > 0 && (intPart.size() - i) % 3 == 0) number.push_back(sep.thousands);
    number.push_back(intPart[i]);
  }
  if (!fracPart.empty()) {
    number.push_back(sep.decimal);
    number += fracPart;
  }
  std::string sign = negative && !ownSign && !zero ? "-" : "";
  return sign + l.prefix + number + l.suffix;
}

}  // namespace platform
