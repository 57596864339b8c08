/*
 * Opens the program's help file with whatever the system has set up for its type, and tells the
 * user in a warning when the file is absent or cannot be opened. The result is true only when the
 * file was handed over.
 */
#include "designer/Prompts/Help.h"

#include <filesystem>

#include "designer/Prompts/Prompts.h"
#include "designer/Sprachen/Sprachen.h"

namespace {

const TTranslation& HelpTexts() {
  static const TTranslation texts("Help", {
      {"Caption", "Hilfe", "Help"},
      {"Missing1", "Die Hilfedatei '", "The help file '"},
      {"Missing2", "' ist nicht vorhanden.", "' does not exist."},
      {"Failed1", "Die Hilfedatei '", "The help file '"},
      {"Failed2", "' kann nicht geöffnet werden: Für diesen Dateityp ist kein Programm eingerichtet.",
       "' cannot be opened: no program is set up for this type of file."},
  });
  return texts;
}

}  // namespace

bool ShowHelpFile(TPrompts& prompts) {
  const TTranslation& t = HelpTexts();
  const std::filesystem::path& file = ApplicationHelpFile();
  std::error_code ec;
  const char* problem = nullptr;
  // The error_code overload does not throw: a path that cannot be examined counts as missing.
  if (file.empty() || !std::filesystem::is_regular_file(file, ec))
    problem = "Missing";
  else if (!prompts.OpenWithShell(file.string()))
    problem = "Failed";
  if (!problem) return true;
  // The stem selects a pair of texts around the path: "Missing" gives Missing1, the path,
  // Missing2.
  const std::string key(problem);
  prompts.MessageBox(t.GetText(key + "1") + file.string() + t.GetText(key + "2"), t.GetText("Caption"),
                     TMessageIcon::Warning, TMessageButtons::Ok);
  return false;
}
