#pragma once
// The description the default macro files are generated from: a UTF-8 text of lines, "#"
// starts a comment.
//
//   file <name>                    a macro file <name>.qxm
//   macro <name> = <definition>    a macro of the last file, made of the items of an
//                                  element-definition text (TPlatte::InsertFromCommands) on a
//                                  200 x 200 mm panel; two or more elements become a group
//                                  about the middle of their box
//
// The stored elements do not carry the mark of elements inserted from a definition text, so
// a macro placed by the user is not taken for a system hole.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace macrogen {

struct MacroSpec {
  std::string Name;        // Windows-1252
  std::string Definition;  // Windows-1252
};

struct MacroFileSpec {
  std::string Name;  // file name without ".qxm", UTF-8
  std::vector<MacroSpec> Macros;
};

// Raises std::runtime_error "line <n>: <what>" for a line it cannot take.
std::vector<MacroFileSpec> ParseDescription(std::string_view text);

// The memory image of one macro. Raises std::runtime_error when the definition is refused
// or yields no element.
std::vector<uint8_t> BuildMacro(const MacroSpec& macro);

// Writes every file of the description into `folder` (which must exist), replacing files of
// the same names.
void WriteMacroFiles(const std::vector<MacroFileSpec>& files, const std::filesystem::path& folder);

}  // namespace macrogen
