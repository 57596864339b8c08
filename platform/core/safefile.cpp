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

bool WriteFileReplacing(const std::filesystem::path& target,
                        const std::function<void(std::ostream&)>& write, std::string& error) {
  const std::filesystem::path temporary = TemporaryBeside(target);
  std::error_code ec;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) {
      error = "The file cannot be created: " + Shown(target);
      return false;
    }
    try {
      write(out);
      out.flush();
    } catch (const std::exception& e) {
      out.close();
      std::filesystem::remove(temporary, ec);
      error = "The file could not be written: " + Shown(target) + "\n" + e.what();
      return false;
    }
    out.close();
    if (out.fail()) {
      std::filesystem::remove(temporary, ec);
      error = "The file could not be written: " + Shown(target);
      return false;
    }
  }
  std::filesystem::rename(temporary, target, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    error = "The file could not be replaced: " + Shown(target);
    return false;
  }
  return true;
}

}  // namespace platform
