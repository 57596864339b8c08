// macrogen <description> <folder>: writes the macro files of the description into the folder.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/macrogen/MacroGen.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: macrogen <description> <folder>\n";
    return 2;
  }
  try {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
    std::stringstream text;
    text << in.rdbuf();
    const std::filesystem::path folder = argv[2];
    std::filesystem::create_directories(folder);
    macrogen::WriteMacroFiles(macrogen::ParseDescription(text.str()), folder);
  } catch (const std::exception& e) {
    std::cerr << "macrogen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
