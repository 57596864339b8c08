#pragma once
// The windows registered by class, as the runtime folder holds them: a listening socket per
// window named "w-" + encoded class + "." + owner pid + "." + random part. The owner holds an
// exclusive flock on the same name + ".lock" from before it binds until after the socket is
// gone, so a socket whose lock is free (or missing) is left by a dead owner.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qt/IpcFiles.h"
#include "platform/qt/WindowMessages.h"

namespace platform::message_detail {

// A registered window's socket, listening, and the lock that shows its owner alive.
struct SocketRegistration {
  std::string path;
  ipc_detail::Fd listener;
  ipc_detail::Fd lock;
};

// Makes the socket of a new window of `className`. Throws std::runtime_error saying why not.
SocketRegistration RegisterSocket(std::string_view className);

// Removes the socket and the lock file of a window that its owner unregisters.
void RemoveRegistration(const std::string& socketPath);

// Removes the socket (and its lock file) when its owner is gone: the lock is free or missing.
// True when it was stale. A socket may still take connections for a moment after its owner
// was killed (until the kernel has closed the owner's last descriptor), so the lock, not a
// connection, tells whether anyone serves it.
bool RemoveIfStale(const std::string& socketPath);

struct RegisteredWindow {
  std::string path;      // the socket
  WindowHandle pid = 0;  // the owner
  std::filesystem::file_time_type time;
};

// The sockets of windows of `className`, the most recently registered first; those of dead
// owners are among them until a connection is refused. Empty for a class name that cannot be
// a file name. Throws std::runtime_error when the runtime folder cannot be had.
std::vector<RegisteredWindow> RegisteredWindows(std::string_view className);

}  // namespace platform::message_detail
