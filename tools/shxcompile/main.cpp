// shxcompile <hershey folder> <font folder>
//
// Compiles the fonts of the default installation from the Hershey fonts (Debian package
// hershey-fonts-data: /usr/share/hershey-fonts) into SHX shape files in the font folder
// (data/Font of the source tree). The same input always gives the same bytes.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "tools/shxcompile/FontSet.h"

namespace {

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::filesystem::path& file, const std::string& bytes) {
  const std::filesystem::path temp = file.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + temp.string());
  }
  std::filesystem::rename(temp, file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: shxcompile <hershey folder> <font folder>\n";
    return 2;
  }
  try {
    const std::filesystem::path source = argv[1];
    const std::filesystem::path target = argv[2];
    std::filesystem::create_directories(target);
    for (const auto& recipe : shxcompile::ShippedFonts()) {
      const std::string jhf = ReadAll(source / (recipe.Source + ".jhf"));
      const shxcompile::TShapeFont font = shxcompile::BuildShapeFont(recipe, jhf);
      WriteAll(target / recipe.File, shxcompile::WriteShapeFile(font));
      std::cout << recipe.File << ": \"" << recipe.Name << "\" from " << recipe.Source
                << ".jhf, " << font.Glyphs.size() << " glyphs\n";
    }
  } catch (const std::exception& e) {
    std::cerr << "shxcompile: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
