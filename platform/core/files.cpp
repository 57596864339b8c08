/*
 * Works on file names and file contents through std::filesystem and POSIX calls. Names are
 * compared without case, either by pattern, after decoding to folded code points, or whole,
 * through the text helpers. Failures come back as an empty result or an errno value. Nothing is
 * kept between calls, so each answer describes the file system only at that moment.
 */
#include "platform/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/core/codepage.h"
#include "platform/core/text.h"

namespace platform {

std::filesystem::path WithTrailingSeparator(const std::filesystem::path& folder) {
  // A path that already ends in a separator has no filename part, so it is returned as it is.
  if (folder.empty() || !folder.has_filename()) return folder;
  return folder / "";
}

namespace {

char32_t Fold(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  // U+00D7 is the multiplication sign and has no lower case; adding 32 would turn it into the
  // division sign.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  return c;
}

std::u32string Decode(std::string_view s) {
  std::u32string out;
  for (size_t pos = 0; pos < s.size();) out.push_back(Fold(DecodeUtf8(s, pos)));
  return out;
}

}  // namespace

// Both sides are decoded first, so "?" stands for one whole character and not for one byte of an
// accented letter.
bool WildcardMatchNoCase(std::string_view pattern, std::string_view name) {
  std::u32string p = Decode(pattern), n = Decode(name);
  // Iterative match with backtracking to the last "*".
  size_t pi = 0, ni = 0, star = std::u32string::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == U'?' || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == U'*') {
      star = pi++;
      mark = ni;
    } else if (star != std::u32string::npos) {
      // Lets the last "*" take one more character and tries again behind it. With "*ab" and "aab"
      // the "b" fails on the second "a"; mark moves to 1 and the rest matches.
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == U'*') ++pi;
  // Pattern left over means the name was too short: "a?" does not match "a".
  return pi == p.size();
}

std::optional<std::filesystem::path> FindFileNoCase(const std::filesystem::path& folder,
                                                    std::string_view name) {
  std::error_code ec;
  auto exact = folder / std::filesystem::path(std::string(name));
  if (std::filesystem::exists(exact, ec)) return exact;
  std::optional<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::string entryName = entry.path().filename().string();
    // Of several names that differ only in case the smallest by bytes wins, so the result does not
    // depend on the order of the directory.
    if (EqualsNoCaseUtf8(entryName, name) && (!found || entryName < found->filename().string()))
      found = entry.path();
  }
  return found;
}

std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& folder,
                                             std::string_view pattern) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    // An entry whose type cannot be read is skipped and does not end the listing.
    std::error_code typeError;
    if (!entry.is_regular_file(typeError)) continue;
    if (WildcardMatchNoCase(pattern, entry.path().filename().string())) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    std::string na = a.filename().string(), nb = b.filename().string();
    int c = CompareNoCaseUtf8(na, nb);
    // Names equal without case are ordered by their bytes, which keeps the order the same from
    // call to call.
    return c != 0 ? c < 0 : na < nb;
  });
  return files;
}

std::optional<FileStamp> GetFileStamp(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // Seconds between 1601-01-01 and 1970-01-01.
  constexpr int64_t kEpochDelta = 11644473600LL;
  // The shift to 1601 is done in seconds before scaling; 1 January 1970 becomes
  // 116444736000000000.
  int64_t ticks = (static_cast<int64_t>(st.st_mtim.tv_sec) + kEpochDelta) * 10000000LL +
                  st.st_mtim.tv_nsec / 100;
  return FileStamp{static_cast<uint64_t>(ticks), static_cast<uint64_t>(st.st_size)};
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& file) {
  std::error_code ec;
  // Checked before opening, since opening a named pipe could block.
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

int RenameNoReplace(const std::filesystem::path& source, const std::filesystem::path& target) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
  if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // File systems without the flag answer EINVAL; kernels without the call ENOSYS.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
  // A hard link is never made over an existing name; the source's name goes afterwards.
  if (link(source.c_str(), target.c_str()) == 0) {
    // If the old name cannot be removed, the new link is taken back so the file keeps a single
    // name. The errno is saved first because the second unlink may overwrite it.
    if (unlink(source.c_str()) != 0) {
      const int error = errno;
      unlink(target.c_str());
      return error;
    }
    return 0;
  }
  // Other errors, such as EEXIST or EXDEV, are final; these three lead on to the plain rename.
  if (errno != EPERM && errno != ENOTSUP && errno != ENOSYS) return errno;
  // A file system without hard links (FAT, some network shares): the name is looked at just
  // before the rename; only there a file created in between could still be replaced.
  struct stat existing;
  // lstat does not follow links, so a symbolic link with a missing target also counts as a taken
  // name.
  if (lstat(target.c_str(), &existing) == 0) return EEXIST;
  if (std::rename(source.c_str(), target.c_str()) != 0) return errno;
  return 0;
}

}  // namespace platform
