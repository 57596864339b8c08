/*
 * Turns object names into file names that stay distinct, and wraps open and flock so that a
 * signal's interruption is retried, not reported. Other failures come back as an invalid Fd or
 * false, with errno kept for ErrnoText.
 */
#include "platform/qt/IpcFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace platform::ipc_detail {

std::string EncodeObjectName(std::string_view name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, since a negative char above 127 would index kHex out of bounds.
  for (unsigned char c : name) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '_';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      // "%" itself is escaped too, so "a.b" gives "a%2Eb" while a literal "a%2Eb" gives "a%252Eb".
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  // Room is left for the prefixes and suffixes the callers add.
  if (out.empty() || out.size() > 200) return {};
  return out;
}

void Fd::Reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

Fd OpenFile(const std::filesystem::path& path, int flags, int mode) {
  for (;;) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EINTR) return Fd(fd);
  }
}

bool LockFile(int fd, LockKind kind, bool wait) {
  int op = (kind == LockKind::Shared ? LOCK_SH : LOCK_EX) | (wait ? 0 : LOCK_NB);
  for (;;) {
    if (::flock(fd, op) == 0) return true;
    if (errno != EINTR) return false;
  }
}

void UnlockFile(int fd) { ::flock(fd, LOCK_UN); }

std::string ErrnoText(int err) { return std::strerror(err); }

}  // namespace platform::ipc_detail
