#pragma once
// Case rules for Windows-1252 engine text and for native (UTF-8) file names.
#include <string>
#include <string_view>

namespace platform {

// Windows-1252 letters, accented ones included (Ä/ä, Š/š, Ÿ/ÿ, ...); "ß" has no upper case.
unsigned char Upper1252(unsigned char c);
unsigned char Lower1252(unsigned char c);
std::string Upper1252(std::string_view s);
std::string Lower1252(std::string_view s);
// <0, 0, >0 like strcmp, ignoring case.
int CompareNoCase1252(std::string_view a, std::string_view b);
inline bool EqualsNoCase1252(std::string_view a, std::string_view b) {
  return CompareNoCase1252(a, b) == 0;
}

// UTF-8 file names: ASCII and Latin-1 letters compared without case.
int CompareNoCaseUtf8(std::string_view a, std::string_view b);
inline bool EqualsNoCaseUtf8(std::string_view a, std::string_view b) {
  return CompareNoCaseUtf8(a, b) == 0;
}

// `name` as the text of a menu entry or button that shows it as it is: every "&" doubled, so
// that none marks the entry's key (the entry's own "&N" goes before it).
std::string MenuText(std::string_view name);

// Leading and trailing blanks and control characters (<= ' ') removed, as Trim does.
std::string_view Trim(std::string_view s);

}  // namespace platform
