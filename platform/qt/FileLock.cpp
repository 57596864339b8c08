#include "platform/qt/FileLock.h"

#include <fcntl.h>

#include <cerrno>
#include <system_error>

namespace platform {

FileLock::FileLock(const std::filesystem::path& lockFile, int mode) {
  fd_ = ipc_detail::OpenFile(lockFile, O_RDWR | O_CREAT, mode);
  // Another user's lock file beside a shared store may be readable only; flock needs no
  // more than that.
  if (!fd_.valid() && errno == EACCES) fd_ = ipc_detail::OpenFile(lockFile, O_RDONLY);
  if (!fd_.valid())
    throw std::system_error(errno, std::generic_category(), "cannot open " + lockFile.string());
  if (!ipc_detail::LockFile(fd_.get(), ipc_detail::LockKind::Exclusive, true))
    throw std::system_error(errno, std::generic_category(), "cannot lock " + lockFile.string());
}

FileLock::~FileLock() {
  if (fd_.valid()) ipc_detail::UnlockFile(fd_.get());
}

}  // namespace platform
