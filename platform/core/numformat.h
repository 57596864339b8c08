#pragma once
// FormatFloat as the class library defines it, for the patterns the programs use: "0.00",
// "0.0000", "#,##0.00", "0.##", "0", "#,##0" and their relatives, with quoted literals and
// up to three sections "positive;negative;zero".
//
// The value is first taken to 18 significant digits and then rounded at the pattern's
// last decimal with halves away from zero, so 0.125 with "0.00" gives "0.13" where printf
// gives "0.12". The separators are passed in: "." and "," for English, "," and "." for
// German.
#include <string>
#include <string_view>

namespace platform {

struct Separators {
  char decimal = '.';
  char thousands = ',';
};

inline constexpr Separators kEnglishSeparators{'.', ','};
inline constexpr Separators kGermanSeparators{',', '.'};

std::string FormatFloat(std::string_view pattern, double value, Separators sep = kEnglishSeparators);

}  // namespace platform
