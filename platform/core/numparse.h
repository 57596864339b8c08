#pragma once
// Locale-independent number parsing (never strtod, whose decimal point follows the
// process locale that Qt sets).
#include <optional>
#include <string_view>

namespace platform {

// Configuration files and definition texts: "." is the decimal point whatever the
// language. Surrounding blanks are allowed; sign, digits, fraction and exponent
// ("1e-3") as StrToFloat reads them; anything else is refused.
std::optional<double> ParseConfigNumber(std::string_view text);

// Values the user typed or sees: the current language's decimal separator; thousands
// separators are not accepted, as with StrToFloat.
std::optional<double> ParseShownNumber(std::string_view text, char decimalSeparator);

}  // namespace platform
