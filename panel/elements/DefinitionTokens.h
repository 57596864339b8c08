#pragma once
// Token readers of the element-definition texts (system holes, created panels, macros).
//
// The cursor is the rest of the text still to read: each reader takes what it consumed off
// its front. The end of the view and a NUL byte both end the text, so a text from a file or
// from shared memory written by another program is never read past its bounds, whether it
// is terminated or not. Tokens are returned as owned strings of any length.
#include <cstdint>
#include <string>
#include <string_view>

// The next token:
// - blanks and commas before it are skipped (a semicolon is not);
// - a token that starts with a double quote runs to the next double quote or the end of the
//   text; blanks, commas and semicolons inside belong to it; the closing quote is consumed;
// - any other token runs up to the first NUL, blank, comma or semicolon, and the cursor stays
//   on that character. A semicolon therefore yields empty tokens until the caller steps over
//   it, and so does the end of the text.
std::string ReadToken(std::string_view& cursor);

// The next token as a decimal number with "." as decimal point whatever the language: an
// optional sign, digits, a fraction and an exponent. A token that does not start with a
// number gives 0, characters after the number are ignored, and a number outside the range
// of double gives 0.
double ReadNumberToken(std::string_view& cursor);

// The next token as a number times 1000, rounded half away from zero (clamped to int32): a
// length in millimetres as micrometres, an angle in degrees as 1/1000 degree. Flags of the
// definition texts are read this way too, so a flag counts as set from 0.0005 up.
int32_t ReadLengthToken(std::string_view& cursor);
