#include "platform/core/tempfiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace platform {
namespace {

constexpr std::string_view kLockedSuffix = ".saving.tmp";
constexpr std::string_view kStagedFolderSuffix = ".staged.tmp";
constexpr std::string_view kUnlockedSuffix = ".tmp";
constexpr size_t kDigits = 16;

enum class Kind { Locked, Unlocked, StagedFolder };

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// True when `text` is "." followed by 16 lower-case hexadecimal digits.
bool IsRandomPart(std::string_view text) {
  if (text.size() != kDigits + 1 || text[0] != '.') return false;
  for (const char c : text.substr(1))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// The kind of temporary file `name` is and the name of its target; nothing for any other
// file.
std::optional<Kind> Classify(std::string_view name, std::string_view* target = nullptr) {
  Kind kind;
  std::string_view rest;
  if (EndsWith(name, kLockedSuffix)) {
    kind = Kind::Locked;
    rest = name.substr(0, name.size() - kLockedSuffix.size());
  } else if (EndsWith(name, kStagedFolderSuffix)) {
    kind = Kind::StagedFolder;
    rest = name.substr(0, name.size() - kStagedFolderSuffix.size());
  } else if (EndsWith(name, kUnlockedSuffix)) {
    kind = Kind::Unlocked;
    rest = name.substr(0, name.size() - kUnlockedSuffix.size());
  } else {
    return std::nullopt;
  }
  // The target's name is never empty.
  if (rest.size() <= kDigits + 1 || !IsRandomPart(rest.substr(rest.size() - kDigits - 1))) return std::nullopt;
  if (target) *target = rest.substr(0, rest.size() - kDigits - 1);
  return kind;
}

bool IsOld(const struct stat& st) {
  return std::chrono::seconds(std::time(nullptr) - st.st_mtime) >= kUnlockedTemporaryAge;
}

// Removes a staged folder that has not changed for long, when it holds only regular files
// (all a set puts there); anything else in it leaves the folder as it is.
bool RemoveStagedFolderIfLeft(const std::filesystem::path& folder) {
  struct stat named {};
  if (::lstat(folder.c_str(), &named) != 0 || !S_ISDIR(named.st_mode) || !IsOld(named)) return false;
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->is_symlink(ec)) return false;
    files.push_back(it->path());
  }
  if (ec) return false;
  for (const auto& file : files) ::unlink(file.c_str());
  return ::rmdir(folder.c_str()) == 0;
}

// Removes one temporary file when no writer holds it. The lock is held while the name is
// removed, so a writer that opened the file a moment before sees it gone once it gets the
// lock (CreateLockedTemporary).
bool RemoveIfLeft(const std::filesystem::path& file, Kind kind) {
  if (kind == Kind::StagedFolder) return RemoveStagedFolderIfLeft(file);
  struct stat named {};
  if (::lstat(file.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return false;
  if (kind == Kind::Unlocked && !IsOld(named)) return false;
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool removed = false;
  struct stat opened {};
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
      ::lstat(file.c_str(), &named) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
    removed = ::unlink(file.c_str()) == 0;
  ::close(fd);
  return removed;
}

}  // namespace

namespace {

// Makes a new entry "<target>.<16 random hex digits><suffix>" with `make` (open or mkdir of
// that path, which fails with EEXIST when the name is taken), trying other names while it is,
// so that two writers (or what a crashed one left) never share one. Returns what `make`
// returned last: -1 with errno when no entry can be made.
template <typename Make>
int MakeUnderFreshName(const std::filesystem::path& target, std::string_view suffix,
                       std::filesystem::path& temporary, Make make) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    char part[24];
    std::snprintf(part, sizeof part, ".%016llx", static_cast<unsigned long long>(random()));
    temporary = target;
    temporary += part;
    temporary += suffix;
    const int made = make(temporary.c_str());
    if (made >= 0 || (errno != EEXIST && errno != EINTR)) return made;
  }
  errno = EEXIST;
  return -1;
}

// Creates a new file named as above, exclusively. -1 with errno when none can be made.
int CreateExclusive(const std::filesystem::path& target, std::string_view suffix,
                    std::filesystem::path& temporary) {
  return MakeUnderFreshName(target, suffix, temporary, [](const char* path) {
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  });
}

}  // namespace

int CreateLockedTemporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = CreateExclusive(target, kLockedSuffix, temporary);
    if (fd < 0) return -1;
    int locked;
    while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    // A file system without locks: the cleaner cannot lock the file either and leaves it.
    if (locked != 0) return fd;
    // A cleaner that locked the file between its creation and our lock has removed it.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

int CreateUnlockedTemporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
  return CreateExclusive(target, kUnlockedSuffix, temporary);
}

int CreateFreshFile(const std::filesystem::path& target, std::string_view suffix, std::filesystem::path& created,
                    unsigned mode) {
  return MakeUnderFreshName(target, suffix, created, [mode](const char* path) {
    return ::open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
  });
}

bool CreateStagedFolder(const std::filesystem::path& folder, std::filesystem::path& temporary) {
  return MakeUnderFreshName(folder, kStagedFolderSuffix, temporary,
                            [](const char* path) { return ::mkdir(path, 0777); }) == 0;
}

int RemoveLeftTemporaries(const std::filesystem::path& target) {
  const std::string name = target.filename().string();
  if (name.empty()) return 0;
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  int removed = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    std::string_view of;
    const std::optional<Kind> kind = Classify(entry, &of);
    if (kind && of == name && RemoveIfLeft(it->path(), *kind)) ++removed;
  }
  return removed;
}

int RemoveLeftTemporariesIn(const std::filesystem::path& folder) {
  int removed = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::optional<Kind> kind = Classify(it->path().filename().string());
    if (kind && RemoveIfLeft(it->path(), *kind)) ++removed;
  }
  return removed;
}

}  // namespace platform
