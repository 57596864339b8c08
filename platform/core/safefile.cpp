#include "platform/core/safefile.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

#include "platform/core/codepage.h"

namespace platform {
namespace {

std::filesystem::path TemporaryBeside(const std::filesystem::path& target) {
  static std::mt19937_64 random{std::random_device{}()};
  std::error_code ec;
  for (;;) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(random()));
    std::filesystem::path candidate = target;
    candidate += suffix;
    if (!std::filesystem::exists(candidate, ec)) return candidate;
  }
}

std::string Shown(const std::filesystem::path& p) { return platform::To1252(p.string()); }

}  // namespace

// The file a save really replaces: the file a symbolic link points to, so that the link
// stays and the linked file gets the new content; else the target itself.
std::filesystem::path ReplacedPath(const std::filesystem::path& target) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(target, ec)) return target;
  const std::filesystem::path resolved = std::filesystem::canonical(target, ec);
  return ec ? target : resolved;
}

ReplaceResult ReplaceFile(const std::filesystem::path& requested,
                          const std::function<void(std::ostream&)>& write) {
  const std::filesystem::path target = ReplacedPath(requested);
  const std::filesystem::path temporary = TemporaryBeside(target);
  std::error_code ec;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) return ReplaceResult::CannotCreate;
    try {
      write(out);
      out.flush();
    } catch (...) {
      out.close();
      std::filesystem::remove(temporary, ec);
      throw;
    }
    out.close();
    if (out.fail()) {
      std::filesystem::remove(temporary, ec);
      return ReplaceResult::WriteFailed;
    }
  }
  // The new file keeps the access rights of the one it replaces.
  const std::filesystem::file_status old = std::filesystem::status(target, ec);
  if (!ec && std::filesystem::is_regular_file(old)) {
    std::filesystem::permissions(temporary, old.permissions(), std::filesystem::perm_options::replace, ec);
  }
  std::filesystem::rename(temporary, target, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    return ReplaceResult::CannotReplace;
  }
  return ReplaceResult::Written;
}

bool WriteFileReplacing(const std::filesystem::path& target,
                        const std::function<void(std::ostream&)>& write, std::string& error) {
  ReplaceResult result;
  try {
    result = ReplaceFile(target, write);
  } catch (const std::exception& e) {
    error = "The file could not be written: " + Shown(target) + "\n" + e.what();
    return false;
  }
  switch (result) {
    case ReplaceResult::Written:
      return true;
    case ReplaceResult::CannotCreate:
      error = "The file cannot be created: " + Shown(target);
      return false;
    case ReplaceResult::WriteFailed:
      error = "The file could not be written: " + Shown(target);
      return false;
    case ReplaceResult::CannotReplace:
      error = "The file could not be replaced: " + Shown(target);
      return false;
  }
  return false;
}

}  // namespace platform
