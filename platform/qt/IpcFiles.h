#pragma once
// Helpers shared by the atom table, the named mappings, the window registry and the file
// lock: object names turned into file names, and file locks (flock) that the kernel drops
// when the holding process dies, which is how objects left by a crashed process are
// recognised.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform::ipc_detail {

// A file name for an object name: letters, digits, "-" and "_" stay, every other byte
// becomes "%XX" (so "." and "/" cannot escape the folder, and names stay case-sensitive).
// Empty when the name is empty or too long for a file name.
std::string EncodeObjectName(std::string_view name);

// An open file descriptor, closed on destruction.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(Fd&& other) noexcept : fd_(other.Release()) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = other.Release();
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset();

 private:
  int fd_ = -1;
};

// open(2) with O_CLOEXEC, retried on EINTR.
Fd OpenFile(const std::filesystem::path& path, int flags, int mode = 0600);

enum class LockKind { Shared, Exclusive };
// flock(2) on the descriptor; `wait` false returns false at once when another holder
// conflicts. Each open descriptor holds its own lock, also within one process.
bool LockFile(int fd, LockKind kind, bool wait);
void UnlockFile(int fd);

// errno as text, for warnings.
std::string ErrnoText(int err);

}  // namespace platform::ipc_detail
