/*
 * Picks a path from the environment, creates the folder if needed, then checks what is on disk, so
 * an existing folder must pass the same tests as a new one.
 */
#include "platform/qt/RuntimeDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace platform {
namespace {

std::filesystem::path ChooseFolder() {
  if (const char* moved = std::getenv(kRuntimeDirVariable); moved && *moved) return moved;
  // A relative or empty value counts as unset and falls through to /tmp.
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg && xdg[0] == '/')
    return std::filesystem::path(xdg) / "quellix";
  return std::filesystem::path("/tmp") / ("quellix-" + std::to_string(geteuid()));
}

[[noreturn]] void Fail(const std::filesystem::path& dir, const std::string& what) {
  throw std::runtime_error("runtime folder " + dir.string() + ": " + what);
}

}  // namespace

std::filesystem::path RuntimeDir() {
  std::filesystem::path dir = ChooseFolder();
  // Resolved now, so a later change of working directory cannot move the returned path.
  if (!dir.is_absolute()) dir = std::filesystem::absolute(dir);
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    // A missing parent (for a moved folder) is created as well.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) Fail(dir, ec.message());
    ::chmod(dir.c_str(), 0700);
  }
  struct stat st {};
  // lstat examines a link itself, not its target, so a link fails the next test.
  if (::lstat(dir.c_str(), &st) != 0) Fail(dir, std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) Fail(dir, "not a folder");
  if (st.st_uid != geteuid()) Fail(dir, "owned by another user");
  // For example 0755 has 055 in common with 077 and becomes 0700; 0500 stays unchanged.
  if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), st.st_mode & 0700) != 0)
    Fail(dir, std::string("cannot make private: ") + std::strerror(errno));
  return dir;
}

}  // namespace platform
