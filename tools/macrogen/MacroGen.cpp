/*
 * Reads a line-based description of macro files and writes each macro as the memory image of a
 * small document. ParseDescription only splits and converts the text; the definitions are tried
 * out later, when WriteMacroFiles calls BuildMacro for each macro. BuildMacro uses a fresh
 * document every time, so no element carries over from one macro to the next.
 */
#include "tools/macrogen/MacroGen.h"

#include <stdexcept>

#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/elements/Group.h"
#include "panel/files/MacroFile.h"
#include "platform/core/codepage.h"
#include "platform/core/text.h"

namespace macrogen {

namespace {

// Descends into groups as well, since a mark left on a child would be stored along with the group.
void ClearDefinitionMark(TElement* element) {
  element->Flags &= ~TElement::FlagFromDefinition;
  if (auto* group = dynamic_cast<TGroup*>(element)) group->ForEachChild(ClearDefinitionMark);
}

}  // namespace

std::vector<MacroFileSpec> ParseDescription(std::string_view text) {
  std::vector<MacroFileSpec> files;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = platform::Trim(text.substr(0, end));
    // A last line without a line break leaves the rest empty, which ends the loop. The count goes
    // up before blank lines and comments are skipped, so messages give the true line number.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    if (line.empty() || line.front() == '#') continue;
    auto fail = [&](const std::string& what) {
      throw std::runtime_error("line " + std::to_string(number) + ": " + what);
    };
    if (line.starts_with("file ")) {
      const std::string_view name = platform::Trim(line.substr(5));
      // Separators are refused so that the name cannot lead out of the target folder.
      if (name.empty() || name.find_first_of("/\\") != std::string_view::npos) {
        fail("a file needs a plain name");
      }
      files.push_back({std::string(name), {}});
    } else if (line.starts_with("macro ")) {
      if (files.empty()) fail("a macro before the first file");
      // The first "=" divides the line, so a definition may contain more of them but a name
      // cannot. The search cannot hit before position 6, as the line starts with "macro ".
      const std::size_t equals = line.find('=');
      if (equals == std::string_view::npos) fail("a macro needs \"=\" and its definition");
      // The name is checked after its conversion to Windows-1252, the form in which it is stored;
      // a letter that takes two bytes in UTF-8 takes one there.
      const std::string name = platform::To1252(platform::Trim(line.substr(6, equals - 6)));
      if (name.empty() || !TMacroFile::IsValidName(name)) fail("a macro name of 1 to 127 characters");
      files.back().Macros.push_back({name, platform::To1252(platform::Trim(line.substr(equals + 1)))});
    } else {
      fail("unknown line");
    }
  }
  return files;
}

std::vector<uint8_t> BuildMacro(const MacroSpec& macro) {
  TPlatte doc;
  doc.SetUndoLimit(1);
  // The outline is the 200 x 200 mm panel the definition is placed on. It goes in first, so the
  // walk from its Next below meets the inserted elements and leaves the outline out of the
  // selection.
  auto* outline = new TBorder(&doc);
  outline->Width = 200000;
  outline->Height = 200000;
  outline->Recalc();
  doc.AppendElement(outline);
  if (!doc.InsertFromCommands(macro.Definition)) {
    throw std::runtime_error("macro \"" + macro.Name + "\": the definition is refused");
  }
  std::vector<TElement*> elements;
  for (TElement* e = outline->Next; e; e = e->Next) {
    ClearDefinitionMark(e);
    elements.push_back(e);
  }
  if (elements.empty()) throw std::runtime_error("macro \"" + macro.Name + "\": no element");
  doc.SelectList(elements);
  // A single element stays as it is. The list was collected beforehand, so grouping cannot disturb
  // the walk.
  if (elements.size() > 1) doc.GroupSelection();  // the new group is the selection
  return doc.WriteImage(nullptr);
}

void WriteMacroFiles(const std::vector<MacroFileSpec>& files, const std::filesystem::path& folder) {
  for (const MacroFileSpec& fileDialog : files) {
    TMacroFile file(folder / (fileDialog.Name + ".qxm"), true);
    for (const MacroSpec& macro : fileDialog.Macros) {
      // The image is complete before the file is touched, so a refused definition throws without
      // adding anything for that macro.
      const std::vector<uint8_t> image = BuildMacro(macro);
      if (!file.AddMacro(macro.Name, image.data(), static_cast<int32_t>(image.size()))) {
        throw std::runtime_error("macro \"" + macro.Name + "\" appears twice");
      }
    }
  }
}

}  // namespace macrogen
