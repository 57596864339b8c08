#pragma once
// What every fuzz target shares. A target is one source file that defines
//
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);  // libFuzzer's
//   std::vector<std::string> qxfuzz::Seeds();  // its starting inputs, made by our own writers
//
// Run with "-write_seeds=<folder>", a target writes its seeds there and ends; every other
// argument is libFuzzer's. A broken property calls QX_FUZZ_CHECK, which aborts, so libFuzzer
// keeps the input as a crash.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qxfuzz {

// Defined by each target: the seeds it starts from (may be empty).
std::vector<std::string> Seeds();

// Reports the broken property and aborts the process.
[[noreturn]] void Fail(const char* file, int line, std::string_view condition, std::string_view what);

#define QX_FUZZ_CHECK(condition, what)                                         \
  do {                                                                         \
    if (!(condition)) ::qxfuzz::Fail(__FILE__, __LINE__, #condition, (what));  \
  } while (0)

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A folder of this process alone (created on first use under the temporary folder, removed
// with everything in it when the process ends normally).
const std::filesystem::path& PrivateDir();
// A fresh empty folder `name` inside PrivateDir(): anything there before is removed.
std::filesystem::path FreshDir(std::string_view name);

void WriteFile(const std::filesystem::path& file, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& file);
// Every file and folder below `folder` (symbolic links not followed), relative, sorted.
std::vector<std::string> TreeBelow(const std::filesystem::path& folder);

// The shipped installation (data/ of the source tree) and a file of it.
std::filesystem::path ShippedDir();
std::string Shipped(std::string_view relative);

// Several files in one input, so that a target can read a whole folder: each file starts
// with a line "@@ <name>" and runs up to the next such line (the line end before it
// belongs to the marker). Text before the first marker is dropped.
struct NamedFile {
  std::string name;
  std::string bytes;
};
std::vector<NamedFile> SplitFiles(std::string_view input);
std::string JoinFiles(const std::vector<NamedFile>& files);

}  // namespace qxfuzz
