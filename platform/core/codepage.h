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
// What To1252 would turn into "?": a writer of user text asks this before it stores.
inline std::u32string Unrepresentable1252(std::string_view utf8) { return Unrepresentable(utf8, CodePage::Cp1252); }

// ---- File names and engine texts ------------------------------------------------------
// File names and paths are held in the system's encoding (UTF-8 here): the file system, Qt
// and our own files of names (history, registry) take them as they are. Engine texts are
// Windows-1252. A name becomes engine text, or engine text a name, only through these
// three, so every crossing can be found by their names:
//   EngineTextOfName   a name where engine text goes (a message, a field of a stored file in
//                      the code page); what Windows-1252 lacks becomes "?", so a writer
//                      asks EngineTextHoldsName first and tells the user instead;
//   NameOfEngineText   engine text that names a file (a path read from an order file);
//   EngineTextHoldsName  whether EngineTextOfName keeps the name whole.
std::string EngineTextOfName(std::string_view name);
std::string NameOfEngineText(std::string_view text);
bool EngineTextHoldsName(std::string_view name);

// A name read from one of our stored files in the code page. Files written before names
// were stored in the code page hold them in UTF-8: text that is well-formed UTF-8 and not
// plain ASCII is taken as such (Windows-1252 text of real names never is), anything else
// as Windows-1252.
std::string NameOfStoredText(std::string_view text);

// True when `s` is well-formed UTF-8 (ASCII included).
bool IsWellFormedUtf8(std::string_view s);

// Decodes one UTF-8 sequence at `pos`, advancing it. Malformed input yields U+FFFD and
// advances by one byte, so every byte is consumed exactly once.
char32_t DecodeUtf8(std::string_view s, size_t& pos);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace platform
