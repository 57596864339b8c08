#pragma once
// The command line of the generators of data/: "<tool> <description> <folder>" reads the
// description, makes the folder and hands both to the generator; errors go to standard error
// with the tool's name (exit code 1, 2 for a wrong command line).
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace tools {

inline int RunGenerator(
    int argc, char** argv, const char* name,
    const std::function<void(const std::string& description, const std::filesystem::path& folder)>&
        generate) {
  if (argc != 3) {
    std::cerr << "usage: " << name << " <description> <folder>\n";
    return 2;
  }
  try {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
    std::stringstream text;
    text << in.rdbuf();
    const std::filesystem::path folder = argv[2];
    std::filesystem::create_directories(folder);
    generate(text.str(), folder);
  } catch (const std::exception& e) {
    std::cerr << name << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace tools
