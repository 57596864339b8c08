// libgen <description> <folder>: writes the libraries of the description into the folder.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/libgen/Description.h"
#include "tools/libgen/LibraryFile.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: libgen <description> <folder>\n";
    return 2;
  }
  try {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
    std::stringstream text;
    text << in.rdbuf();
    const std::filesystem::path folder = argv[2];
    std::filesystem::create_directories(folder);
    for (const libgen::GeneratedFile& file :
         libgen::GenerateLibraries(libgen::ParseDescription(text.str()))) {
      std::ofstream out(folder / file.Name, std::ios::binary | std::ios::trunc);
      out.write(file.Bytes.data(), static_cast<std::streamsize>(file.Bytes.size()));
      if (!out.flush()) throw std::runtime_error("cannot write " + (folder / file.Name).string());
    }
  } catch (const std::exception& e) {
    std::cerr << "libgen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
