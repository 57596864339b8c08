#include "platform/core/safefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <streambuf>
#include <system_error>

#include "platform/core/codepage.h"
#include "platform/core/tempfiles.h"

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

ReplaceResult Failed(ReplaceFailure& failure, ReplaceResult result, int error) {
  failure = {result, error};
  return result;
}

// The file a save really replaces: the file a symbolic link points to, so that the link
// stays and the linked file gets the new content; else the target itself.
std::filesystem::path ReplacedPath(const std::filesystem::path& target) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(target, ec)) return target;
  const std::filesystem::path resolved = std::filesystem::canonical(target, ec);
  return ec ? target : resolved;
}

}  // namespace

ReplaceResult ReplaceFile(const std::filesystem::path& requested,
                          const std::function<void(std::ostream&)>& write, ReplaceFailure& failure) {
  const std::filesystem::path target = ReplacedPath(requested);
  // What killed saves of this file left goes first: it may be the space this one needs.
  RemoveLeftTemporaries(target);
  std::filesystem::path temporary;
  const int fd = CreateLockedTemporary(target, temporary);
  if (fd < 0) return Failed(failure, ReplaceResult::CannotCreate, errno);
  // Removes the temporary file on every way out but the rename. A second descriptor keeps the
  // lock (tempfiles.h) until the file is renamed or removed, after `fd` was closed.
  struct Discard {
    const std::filesystem::path& file;
    int fd;
    int lock;
    bool keep = false;
    ~Discard() {
      if (fd >= 0) ::close(fd);
      if (!keep) ::unlink(file.c_str());
      if (lock >= 0) ::close(lock);
    }
  } discard{temporary, fd, ::fcntl(fd, F_DUPFD_CLOEXEC, 0)};

  FileBuffer buffer(fd);
  std::ostream out(&buffer);
  write(out);
  out.flush();
  if (!out) return Failed(failure, ReplaceResult::WriteFailed, buffer.Error());
  // On the disk before the rename, so that a crash never leaves the target empty.
  if (::fsync(fd) != 0) return Failed(failure, ReplaceResult::WriteFailed, errno);
  // The new file keeps the access rights of the one it replaces.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
  discard.fd = -1;
  if (::close(fd) != 0) return Failed(failure, ReplaceResult::WriteFailed, errno);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return Failed(failure, ReplaceResult::CannotReplace, errno);
  discard.keep = true;
  return ReplaceResult::Written;
}

ReplaceResult ReplaceFile(const std::filesystem::path& target,
                          const std::function<void(std::ostream&)>& write, std::string* reason) {
  ReplaceFailure failure;
  const ReplaceResult result = ReplaceFile(target, write, failure);
  if (result != ReplaceResult::Written && reason) {
    const char* what = result == ReplaceResult::CannotCreate    ? "cannot create a temporary file beside it"
                       : result == ReplaceResult::CannotReplace ? "cannot rename the temporary file over it"
                                                                : "writing failed";
    *reason = std::string(what) + ": " + std::strerror(failure.Error ? failure.Error : EIO);
  }
  return result;
}

namespace {

std::function<void(std::ostream&)> Writer(std::string_view content) {
  return [content](std::ostream& out) { out.write(content.data(), static_cast<std::streamsize>(content.size())); };
}

}  // namespace

ReplaceResult ReplaceFile(const std::filesystem::path& target, std::string_view content,
                          std::string* reason) {
  return ReplaceFile(target, Writer(content), reason);
}

ReplaceResult ReplaceFile(const std::filesystem::path& target, std::string_view content,
                          ReplaceFailure& failure) {
  return ReplaceFile(target, Writer(content), failure);
}

std::string EnglishWriteFailure(const std::filesystem::path& file, const ReplaceFailure& failure) {
  const char* what = failure.Result == ReplaceResult::CannotCreate    ? "The file cannot be created: "
                     : failure.Result == ReplaceResult::CannotReplace ? "The file could not be replaced: "
                                                                      : "The file could not be written: ";
  std::string text = what + Shown(file);
  if (failure.Error != 0) text += std::string("\n") + std::strerror(failure.Error);
  return text;
}

WriteFailureWords InstalledWriteFailureWords = &EnglishWriteFailure;

bool WriteFileReplacing(const std::filesystem::path& target,
                        const std::function<void(std::ostream&)>& write, std::string& error) {
  ReplaceFailure failure;
  try {
    if (ReplaceFile(target, write, failure) == ReplaceResult::Written) return true;
  } catch (const std::exception& e) {
    error = InstalledWriteFailureWords(target, {ReplaceResult::WriteFailed, 0}) + "\n" + e.what();
    return false;
  }
  error = InstalledWriteFailureWords(target, failure);
  return false;
}

}  // namespace platform
