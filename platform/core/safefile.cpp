#include "platform/core/safefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <streambuf>
#include <system_error>

#include "platform/core/codepage.h"

namespace platform {
namespace {

std::string Shown(const std::filesystem::path& p) { return platform::To1252(p.string()); }

// A stream buffer on a file descriptor; the first failed write(2) is kept in `error` and
// fails the stream.
class FileBuffer : public std::streambuf {
 public:
  explicit FileBuffer(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
  int Error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (!Flush()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return Flush() ? 0 : -1; }

 private:
  bool Flush() {
    const char* p = pbase();
    while (error_ == 0 && p < pptr()) {
      const ssize_t n = ::write(fd_, p, static_cast<size_t>(pptr() - p));
      if (n > 0) {
        p += n;
      } else if (n < 0 && errno != EINTR) {
        error_ = errno;
      } else if (n == 0) {
        error_ = EIO;
      }
    }
    setp(buffer_, buffer_ + sizeof buffer_);
    return error_ == 0;
  }

  int fd_;
  int error_ = 0;
  char buffer_[1 << 16];
};

// A new file beside `target`, created exclusively so that two writers (or a file left by a
// crashed one) never share it. -1 with errno when none can be made.
int CreateTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& temporary) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(random()));
    temporary = target;
    temporary += suffix;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || (errno != EEXIST && errno != EINTR)) return fd;
  }
  errno = EEXIST;
  return -1;
}

void SetReason(std::string* reason, const char* what, int error) {
  if (reason) *reason = std::string(what) + ": " + std::strerror(error);
}

// The file a save really replaces: the file a symbolic link points to, so that the link
// stays and the linked file gets the new content; else the target itself. `mode` gets the
// access rights of the regular file there now, -1 when there is none.
std::filesystem::path ReplacedPath(const std::filesystem::path& target, int& mode) {
  mode = -1;
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) return target;
  std::filesystem::path replaced = target;
  if (S_ISLNK(st.st_mode)) {
    std::error_code ec;
    replaced = std::filesystem::canonical(target, ec);
    if (ec) return target;
    if (::stat(replaced.c_str(), &st) != 0) return replaced;
  }
  if (S_ISREG(st.st_mode)) mode = static_cast<int>(st.st_mode & 07777);
  return replaced;
}

// Writes the new content for `requested` into a new temporary file beside the file it
// replaces (`target`, see ReplacedPath), with that file's access rights. Returns the open
// descriptor of the temporary file; on failure -1 with `result` and `reason` set and the
// temporary file removed. An exception of `write` passes on, the temporary file removed.
int WriteTemporary(const std::filesystem::path& requested,
                   const std::function<void(std::ostream&)>& write, std::filesystem::path& target,
                   std::filesystem::path& temporary, ReplaceResult& result, std::string* reason) {
  int mode = -1;
  target = ReplacedPath(requested, mode);
  const int fd = CreateTemporaryBeside(target, temporary);
  if (fd < 0) {
    SetReason(reason, "cannot create a temporary file beside it", errno);
    result = ReplaceResult::CannotCreate;
    return -1;
  }
  // Removes the temporary file on every way out but success.
  struct Discard {
    const std::filesystem::path& file;
    int fd;
    ~Discard() {
      if (fd >= 0) {
        ::close(fd);
        ::unlink(file.c_str());
      }
    }
  } discard{temporary, fd};

  FileBuffer buffer(fd);
  std::ostream out(&buffer);
  write(out);
  out.flush();
  if (!out) {
    SetReason(reason, "writing failed", buffer.Error() ? buffer.Error() : EIO);
    result = ReplaceResult::WriteFailed;
    return -1;
  }
  // The new file keeps the access rights of the one it replaces.
  if (mode >= 0) ::fchmod(fd, static_cast<mode_t>(mode));
  discard.fd = -1;
  return fd;
}

// Closes a temporary file; false with `reason` set when the system reports a late error.
bool CloseTemporary(int fd, std::string* reason) {
  if (::close(fd) == 0) return true;
  SetReason(reason, "writing failed", errno);
  return false;
}

bool RenameOver(const std::filesystem::path& temporary, const std::filesystem::path& target,
                std::string* reason) {
  if (::rename(temporary.c_str(), target.c_str()) == 0) return true;
  SetReason(reason, "cannot rename the temporary file over it", errno);
  return false;
}

}  // namespace

ReplaceResult ReplaceFile(const std::filesystem::path& requested,
                          const std::function<void(std::ostream&)>& write, std::string* reason) {
  std::filesystem::path target, temporary;
  ReplaceResult result = ReplaceResult::Written;
  const int fd = WriteTemporary(requested, write, target, temporary, result, reason);
  if (fd < 0) return result;
  // On the disk before the rename, so that a crash never leaves the target empty.
  if (::fsync(fd) != 0) {
    SetReason(reason, "writing failed", errno);
    ::close(fd);
    result = ReplaceResult::WriteFailed;
  } else if (!CloseTemporary(fd, reason)) {
    result = ReplaceResult::WriteFailed;
  } else if (!RenameOver(temporary, target, reason)) {
    result = ReplaceResult::CannotReplace;
  }
  if (result != ReplaceResult::Written) ::unlink(temporary.c_str());
  return result;
}

ReplaceResult ReplaceFile(const std::filesystem::path& target, std::string_view content,
                          std::string* reason) {
  return ReplaceFile(
      target,
      [&](std::ostream& out) { out.write(content.data(), static_cast<std::streamsize>(content.size())); },
      reason);
}

std::string ReplaceFailureText(ReplaceResult result, const std::filesystem::path& target) {
  switch (result) {
    case ReplaceResult::Written:
      break;
    case ReplaceResult::CannotCreate:
      return "The file cannot be created: " + Shown(target);
    case ReplaceResult::WriteFailed:
      return "The file could not be written: " + Shown(target);
    case ReplaceResult::CannotReplace:
      return "The file could not be replaced: " + Shown(target);
  }
  return {};
}

bool WriteFileReplacing(const std::filesystem::path& target,
                        const std::function<void(std::ostream&)>& write, std::string& error) {
  ReplaceResult result;
  try {
    result = ReplaceFile(target, write);
  } catch (const std::exception& e) {
    error = ReplaceFailureText(ReplaceResult::WriteFailed, target) + "\n" + e.what();
    return false;
  }
  error = ReplaceFailureText(result, target);
  return result == ReplaceResult::Written;
}

// ---- ReplacementSet ---------------------------------------------------------------------

ReplacementSet::ReplacementSet() = default;

ReplacementSet::~ReplacementSet() { Discard(); }

void ReplacementSet::Discard() {
  for (const Staged& file : staged_) ::unlink(file.temporary.c_str());
  staged_.clear();
  for (const FileSystem& held : fileSystems_) ::close(held.fd);
  fileSystems_.clear();
}

ReplaceResult ReplacementSet::Add(const std::filesystem::path& requested,
                                  const std::function<void(std::ostream&)>& write,
                                  std::string* reason) {
  Staged file{requested, {}, {}, false, 0};
  ReplaceResult result = ReplaceResult::Written;
  const int fd = WriteTemporary(requested, write, file.target, file.temporary, result, reason);
  if (fd < 0) return result;
#ifdef __linux__
  // The file system is held by a descriptor opened before any of the set's data reached it,
  // so that its flush in Commit reports every write error of the set's files there.
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    file.device = st.st_dev;
    const bool known = std::any_of(fileSystems_.begin(), fileSystems_.end(),
                                   [&](const FileSystem& held) { return held.device == st.st_dev; });
    file.heldFileSystem = known;
    if (!known) {
      const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
      if (held >= 0) {
        fileSystems_.push_back({st.st_dev, held});
        file.heldFileSystem = true;
      }
    }
  }
#endif
  if (!CloseTemporary(fd, reason)) {
    ::unlink(file.temporary.c_str());
    return ReplaceResult::WriteFailed;
  }
  staged_.push_back(std::move(file));
  return ReplaceResult::Written;
}

bool ReplacementSet::Flush(std::string* reason, std::filesystem::path* failed) {
#ifdef __linux__
  // One flush of each file system (with whatever else waits to be written there), where
  // each file's own fsync would wait for the disk once per file. The descriptor, opened
  // before the set's data were written, makes syncfs report their write errors.
  for (const FileSystem& held : fileSystems_) {
    if (::syncfs(held.fd) == 0) continue;
    SetReason(reason, "writing failed", errno);
    for (const Staged& file : staged_)
      if (file.heldFileSystem && file.device == held.device) {
        if (failed) *failed = file.requested;
        break;
      }
    return false;
  }
#endif
  for (const Staged& file : staged_) {
    if (file.heldFileSystem) continue;
    const int fd = ::open(file.temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
      SetReason(reason, "writing failed", errno);
      if (fd >= 0) ::close(fd);
      if (failed) *failed = file.requested;
      return false;
    }
    ::close(fd);
  }
  return true;
}

ReplaceResult ReplacementSet::Commit(std::string* reason, std::filesystem::path* failed) {
  // Every file on the disk before the first rename: a crash never leaves a target empty,
  // and a failed flush leaves every target as it was.
  if (!Flush(reason, failed)) {
    Discard();
    return ReplaceResult::WriteFailed;
  }
  for (size_t i = 0; i < staged_.size(); ++i) {
    if (!RenameOver(staged_[i].temporary, staged_[i].target, reason)) {
      if (failed) *failed = staged_[i].requested;
      staged_.erase(staged_.begin(), staged_.begin() + static_cast<std::ptrdiff_t>(i));
      Discard();
      return ReplaceResult::CannotReplace;
    }
  }
  staged_.clear();
  Discard();
  return ReplaceResult::Written;
}

}  // namespace platform
