#pragma once
// Conversion between the 8-bit code pages of the stored formats and UTF-8.
//
// Engine text is kept as the formats define it (Windows-1252 for names, remarks and INI
// files; 850, or 949 for big fonts, for engraved text). It is converted where it meets Qt
// or the operating system. A character that the target code page cannot hold becomes "?",
// as the Windows conversion does with default flags.
#include <string>
#include <string_view>

namespace platform {

enum class CodePage { Cp1252 = 1252, Cp850 = 850, Cp949 = 949 };

std::string ToUtf8(std::string_view bytes, CodePage cp);
std::string FromUtf8(std::string_view utf8, CodePage cp);

// The characters of `utf8` that FromUtf8 would turn into "?" for `cp`, each once, in the
// order of their first appearance (a malformed sequence counts as U+FFFD).
std::u32string Unrepresentable(std::string_view utf8, CodePage cp);

// Shorthands for the common case: Windows-1252 engine text.
inline std::string Utf8From1252(std::string_view bytes) { return ToUtf8(bytes, CodePage::Cp1252); }
inline std::string To1252(std::string_view utf8) { return FromUtf8(utf8, CodePage::Cp1252); }

// Decodes one UTF-8 sequence at `pos`, advancing it. Malformed input yields U+FFFD and
// advances by one byte, so every byte is consumed exactly once.
char32_t DecodeUtf8(std::string_view s, size_t& pos);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace platform
