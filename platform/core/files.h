#pragma once
// File helpers for names that the programs compare without case, sorted listings, and
// the time and size by which changed files are noticed.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A folder with exactly one trailing separator added when it has none; empty stays empty.
std::filesystem::path WithTrailingSeparator(const std::filesystem::path& folder);

// "*" and "?" wildcards, matched without case (ASCII and Latin-1 letters).
bool WildcardMatchNoCase(std::string_view pattern, std::string_view name);

// The entry of `folder` whose name equals `name` without regard to case; an exact match
// is preferred. Nothing when the folder or the entry is missing.
std::optional<std::filesystem::path> FindFileNoCase(const std::filesystem::path& folder,
                                                    std::string_view name);

// Regular files of `folder` whose names match `pattern`, sorted by name without case.
std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& folder,
                                             std::string_view pattern);

struct FileStamp {
  // Last write time in 100-nanosecond units since 1601-01-01 UTC (the Windows FILETIME
  // scale, which stored files carry).
  uint64_t writeTime = 0;
  uint64_t size = 0;
  bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> GetFileStamp(const std::filesystem::path& file);

// Every byte of a regular file; nothing when it is not one or cannot be read whole.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& file);

// Gives `source` the name `target` only where no entry of that name exists: an existing one
// is never replaced, also not one that another process creates at the same moment. 0 on
// success, else the errno: EEXIST when the name is taken, EXDEV when the two lie on different
// file systems (nothing moved then).
int RenameNoReplace(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace platform
