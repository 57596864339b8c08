/*
 * Gives the fuzz targets scratch files, inputs made of several files and a way to stop on a broken
 * property, and adds a seed-writing mode to the command line. One temporary folder per process is
 * made on first request, and its path is shared with the handler that removes it at exit. The
 * initialisation hook runs before any input is tried, so a run that writes seeds ends there.
 */
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "fuzz/support/fuzz_target.h"

namespace qxfuzz {
namespace {

// Null until PrivateDir() first succeeds. The path is on the heap and is not deleted, so the exit
// handler can read it in whatever order static objects are destroyed.
std::filesystem::path* privateDir = nullptr;

void RemovePrivateDir() {
  if (!privateDir) return;
  // With an error code, a failed removal does not throw out of the exit handler, which would
  // terminate the process.
  std::error_code ec;
  std::filesystem::remove_all(*privateDir, ec);
}

// "-write_seeds=<folder>": writes the target's seeds as seed-000, seed-001, ... into the
// folder (created when missing) and ends the process.
void WriteSeeds(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const std::vector<std::string> seeds = Seeds();
  char name[32];
  for (size_t i = 0; i < seeds.size(); ++i) {
    std::snprintf(name, sizeof name, "seed-%03zu", i);
    WriteFile(folder / name, seeds[i]);
  }
  std::fprintf(stderr, "%zu seeds written to %s\n", seeds.size(), folder.c_str());
}

}  // namespace

void Fail(const char* file, int line, std::string_view condition, std::string_view what) {
  std::fprintf(stderr, "\n%s:%d: property broken: %.*s\n  %.*s\n", file, line,
               static_cast<int>(condition.size()), condition.data(), static_cast<int>(what.size()),
               what.data());
  // abort() runs no exit handlers, so the private folder stays on disk after a broken property.
  std::abort();
}

const std::filesystem::path& PrivateDir() {
  if (!privateDir) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qxfuzz-XXXXXX").string();
    // mkdtemp replaces the six X in place, so the pattern must be writable and holds the real name
    // afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a private folder");
    privateDir = new std::filesystem::path(std::filesystem::canonical(pattern));
    std::atexit(RemovePrivateDir);
  }
  return *privateDir;
}

std::filesystem::path FreshDir(std::string_view name) {
  const std::filesystem::path dir = PrivateDir() / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directory(dir);
  return dir;
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

std::string ReadFile(const std::filesystem::path& file) {
  // A file that cannot be opened reads as an empty string, which is why Shipped() tests for the
  // file first.
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> TreeBelow(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    names.push_back(std::filesystem::relative(it->path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

std::filesystem::path ShippedDir() { return QX_SHIPPED_DATA_DIR; }

std::string Shipped(std::string_view relative) {
  const std::filesystem::path file = ShippedDir() / relative;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec))
    throw std::runtime_error("no shipped file " + file.string());
  return ReadFile(file);
}

std::vector<NamedFile> SplitFiles(std::string_view input) {
  std::vector<NamedFile> files;
  size_t at = 0;
  if (input.substr(0, 3) != "@@ ") {
    at = input.find("\n@@ ");
    if (at != std::string_view::npos) ++at;
  }
  // Here `at` points at the first '@' of a marker, so the name starts three characters later.
  while (at != std::string_view::npos && at < input.size()) {
    const size_t nameEnd = std::min(input.find('\n', at), input.size());
    NamedFile f;
    f.name = std::string(input.substr(at + 3, nameEnd - (at + 3)));
    // The search starts at the line end of the name, as that may already belong to the next
    // marker: "@@ a\n@@ b\nx" gives an empty a, and b with "x".
    const size_t next = nameEnd < input.size() ? input.find("\n@@ ", nameEnd) : std::string_view::npos;
    const size_t end = next == std::string_view::npos ? input.size() : next;
    if (nameEnd < end) f.bytes = std::string(input.substr(nameEnd + 1, end - nameEnd - 1));
    files.push_back(std::move(f));
    at = next == std::string_view::npos ? next : next + 1;
  }
  return files;
}

std::string JoinFiles(const std::vector<NamedFile>& files) {
  std::string out;
  for (const NamedFile& f : files) {
    // SplitFiles gives this line end back to the marker. The round trip holds as long as no line
    // of the bytes starts with "@@ ".
    if (!out.empty()) out += '\n';
    out += "@@ " + f.name + "\n" + f.bytes;
  }
  return out;
}

}  // namespace qxfuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  constexpr std::string_view kWriteSeeds = "-write_seeds=";
  for (int i = 1; i < *argc; ++i) {
    const std::string_view arg = (*argv)[i];
    if (arg.substr(0, kWriteSeeds.size()) != kWriteSeeds) continue;
    try {
      qxfuzz::WriteSeeds(std::string(arg.substr(kWriteSeeds.size())));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "writing the seeds failed: %s\n", e.what());
      std::exit(1);
    }
    // exit() runs the handler that removes the private folder.
    std::exit(0);
  }
  return 0;
}
