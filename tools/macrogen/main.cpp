// macrogen <description> <folder>: writes the macro files of the description into the folder.
#include "tools/common/GeneratorMain.h"
#include "tools/macrogen/MacroGen.h"

int main(int argc, char** argv) {
  return tools::RunGenerator(argc, argv, "macrogen", [](const std::string& text, const auto& folder) {
    macrogen::WriteMacroFiles(macrogen::ParseDescription(text), folder);
  });
}
