// libgen <description> <folder>: writes the libraries of the description into the folder.
#include <fstream>

#include "tools/common/GeneratorMain.h"
#include "tools/libgen/Description.h"
#include "tools/libgen/LibraryFile.h"

// Parses the description and generates all libraries in memory before the first file is opened, so
// a bad line or part leaves existing files untouched. Binary mode keeps the bytes unaltered, and
// the explicit flush brings write errors to light.
int main(int argc, char** argv) {
  return tools::RunGenerator(argc, argv, "libgen", [](const std::string& text, const auto& folder) {
    for (const libgen::GeneratedFile& file :
         libgen::GenerateLibraries(libgen::ParseDescription(text))) {
      std::ofstream out(folder / file.Name, std::ios::binary | std::ios::trunc);
      out.write(file.Bytes.data(), static_cast<std::streamsize>(file.Bytes.size()));
      if (!out.flush()) throw std::runtime_error("cannot write " + (folder / file.Name).string());
    }
  });
}
