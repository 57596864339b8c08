#include "panel/files/ConfigFiles.h"

#include <algorithm>

#include "panel/files/PanelServices.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"

std::filesystem::path ConfigFilePath(std::string_view name, bool inProgramFolder) {
  const std::filesystem::path& folder =
      inProgramFolder ? GlobalOptions.ProgramPath : GlobalOptions.ConfPath;
  if (auto found = platform::FindFileNoCase(folder, name)) return *found;
  return folder / std::filesystem::path(std::string(name));
}

namespace {
// The message is shown as C text: a NUL byte from a damaged file would end it, so it is
// shown as a blank.
std::string Shown(std::string text) {
  std::replace(text.begin(), text.end(), '\0', ' ');
  return text;
}

std::string Describe(const std::string& value, const std::filesystem::path& file,
                     const std::string& section, const std::string& key) {
  return Shown("'" + value + ChildText("NoInteger", "' ist kein g\xFCltiger Integerwert (") +
               file.filename().string() + ", [" + section + "], " + key + ")");
}
}  // namespace

TConfigError::TConfigError(const std::string& value, const std::filesystem::path& file,
                           const std::string& section, const std::string& key)
    : std::runtime_error(Describe(value, file, section, key)),
      value_(value),
      file_(file),
      section_(section),
      key_(key) {}

std::string TConfigError::Text() const { return Describe(value_, file_, section_, key_); }

int ConfigToInt(std::string_view text, const std::filesystem::path& file,
                const std::string& section, const std::string& key) {
  // Two different defaults tell a real value from a refused one.
  int a = platform::StrToIntDef(text, 0);
  int b = platform::StrToIntDef(text, 1);
  if (a != b) throw TConfigError(std::string(text), file, section, key);
  return a;
}
