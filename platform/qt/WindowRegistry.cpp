/*
 * Keeps each registered window as a listening socket with a lock file beside it, and finds such
 * sockets again by their names. Registration takes the lock before it listens, and removal deletes
 * the socket before the lock file; the stale test relies on that order. Listing reads the owner
 * from the file name without connecting, and leaves it to the caller to sort out dead owners.
 */
#include "platform/qt/WindowRegistry.h"

#include <fcntl.h>
#include <sys/un.h>
#include <unistd.h>

#include <QtCore/QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <stdexcept>
#include <system_error>

#include "platform/qt/MessageChannels.h"
#include "platform/qt/RuntimeDir.h"

namespace platform::message_detail {
namespace {

std::string SocketPrefix(std::string_view className) {
  std::string encoded = ipc_detail::EncodeObjectName(className);
  // Callers must test for the empty prefix, because every file name would match it.
  if (encoded.empty()) return {};
  return "w-" + encoded + ".";
}

std::string LockPath(const std::string& socketPath) { return socketPath + ".lock"; }

}  // namespace

SocketRegistration RegisterSocket(std::string_view className) {
  std::string prefix = SocketPrefix(className);
  if (prefix.empty()) throw std::runtime_error("unusable class name");
  std::filesystem::path dir = RuntimeDir();
  char random[17];
  quint64 r = QRandomGenerator::global()->generate64();
  // Writes the 64 bits as 16 hex digits, lowest first: 0x1f becomes "f1" and fourteen zeros.
  for (int i = 0; i < 16; ++i) random[i] = "0123456789abcdef"[(r >> (4 * i)) & 15];
  random[16] = 0;
  SocketRegistration registration;
  registration.path =
      (dir / (prefix + std::to_string(ApplicationWindowHandle()) + "." + random)).string();
  const std::string& path = registration.path;
  // sun_path also has to hold the closing null, so a path of exactly its size is refused too. The
  // test comes before any file is made, so there is nothing to clean up.
  if (path.size() >= sizeof(sockaddr_un::sun_path))
    throw std::runtime_error("socket path too long: " + path);
  // O_EXCL makes a name that is already taken an error, so two windows cannot share a lock file.
  registration.lock = ipc_detail::OpenFile(LockPath(path), O_RDWR | O_CREAT | O_EXCL);
  if (!registration.lock.valid() ||
      !ipc_detail::LockFile(registration.lock.get(), ipc_detail::LockKind::Exclusive, false))
    throw std::runtime_error("cannot lock " + LockPath(path) + ": " + ipc_detail::ErrnoText(errno));
  registration.listener = Listen(path);
  if (!registration.listener.valid()) {
    // The reason is read first, because unlink may overwrite errno.
    std::string why = ipc_detail::ErrnoText(errno);
    ::unlink(LockPath(path).c_str());
    throw std::runtime_error("cannot listen on " + path + ": " + why);
  }
  return registration;
}

void RemoveRegistration(const std::string& socketPath) {
  ::unlink(socketPath.c_str());
  ::unlink(LockPath(socketPath).c_str());
}

bool RemoveIfStale(const std::string& socketPath) {
  // Opened without O_CREAT, so that a missing lock file shows as ENOENT and is not made anew by
  // the test.
  Fd lock = ipc_detail::OpenFile(LockPath(socketPath), O_RDWR);
  if (!lock.valid()) {
    // The owner makes its lock before it binds and removes it after the socket: a socket
    // without one is left over.
    if (errno != ENOENT) return false;
    ::unlink(socketPath.c_str());
    return true;
  }
  if (!ipc_detail::LockFile(lock.get(), ipc_detail::LockKind::Exclusive, false)) return false;
  // This process now holds the lock itself while both files go.
  RemoveRegistration(socketPath);
  return true;
}

std::vector<RegisteredWindow> RegisteredWindows(std::string_view className) {
  std::string prefix = SocketPrefix(className);
  if (prefix.empty()) return {};
  std::vector<RegisteredWindow> windows;
  std::filesystem::path dir = RuntimeDir();
  std::error_code ec;
  // With an error code, a folder that cannot be opened yields no entries, and the list stays
  // empty.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    // Lock files begin with the same prefix; the socket test drops them.
    if (name.rfind(prefix, 0) != 0 || !entry.is_socket(ec)) continue;
    // <prefix><pid>.<random>
    std::string_view rest = std::string_view(name).substr(prefix.size());
    WindowHandle pid = 0;
    auto r = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    // A number followed by a dot is required: "1234.f1" gives 1234, while "1234" and "x.f1" are
    // skipped.
    if (r.ec != std::errc() || r.ptr == rest.data() + rest.size() || *r.ptr != '.') continue;
    windows.push_back({entry.path().string(), pid, entry.last_write_time(ec)});
  }
  // An entry whose time could not be read has file_time_type::min() and sorts last.
  std::sort(windows.begin(), windows.end(),
            [](const RegisteredWindow& a, const RegisteredWindow& b) { return a.time > b.time; });
  return windows;
}

}  // namespace platform::message_detail
