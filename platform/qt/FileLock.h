#pragma once
// An exclusive lock on a lock file, held for the lifetime of the object: what makes a
// read, change and replace of a file shared between processes atomic (the registry store,
// the atom table, the named mappings).
//
// The lock is flock(2) on the lock file, which is created when missing and never removed.
// A process that wants the lock sleeps in the kernel's queue of waiters until the holder
// lets go; there is no time limit after which a waiter gives up, so with many processes
// changing a file at once each change waits its turn and none is refused. The kernel drops
// the lock when the holding process ends, however it ends, so a crashed holder never
// leaves a stale lock behind.
#include <filesystem>

#include "platform/qt/IpcFiles.h"

namespace platform {

class FileLock {
 public:
  // Waits for the lock. `mode` gives the access rights of a new lock file (the umask
  // applies); a lock file this process may only read is locked through a read-only
  // descriptor. Throws std::system_error with the system's error code when the lock file
  // cannot be opened or locked.
  explicit FileLock(const std::filesystem::path& lockFile, int mode = 0600);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  ipc_detail::Fd fd_;
};

}  // namespace platform
