#include "platform/core/safefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

constexpr char kSeparator = std::filesystem::path::preferred_separator;

// A 64-bit hash of a byte stream, the same however the stream is cut into pieces: the bytes
// are taken eight at a time as little-endian words (the tail padded and marked by its length),
// each mixed in with a multiply and a rotation. Cheap enough to run over every save and every
// read of a document; it tells a changed file from an unchanged one, it is no defence against
// a file made to collide.
class ContentHasher {
 public:
  void Add(const char* data, size_t size) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    while (size > 0 && filled_ != 0) {
      Take(*p++);
      --size;
    }
    for (; size >= 8; p += 8, size -= 8) {
      uint64_t word = 0;
      for (int i = 7; i >= 0; --i) word = (word << 8) | p[i];
      Mix(word);
    }
    while (size > 0) {
      Take(*p++);
      --size;
    }
  }
  uint64_t Value() const {
    uint64_t h = hash_;
    if (filled_ != 0) h = Mixed(h, pending_ ^ (uint64_t{filled_} << 59));
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
  }

 private:
  static uint64_t Mixed(uint64_t h, uint64_t word) {
    h ^= word * 0x9E3779B97F4A7C15ull;
    h = (h << 29) | (h >> 35);
    return h * 0xBF58476D1CE4E5B9ull;
  }
  void Mix(uint64_t word) { hash_ = Mixed(hash_, word); }
  void Take(unsigned char byte) {
    pending_ |= uint64_t{byte} << (8 * filled_);
    if (++filled_ == 8) {
      Mix(pending_);
      pending_ = 0;
      filled_ = 0;
    }
  }

  uint64_t hash_ = 0x243F6A8885A308D3ull;
  uint64_t pending_ = 0;
  unsigned filled_ = 0;
};

// A stream buffer on a file descriptor; the first failed write(2) is kept in `error` and
// fails the stream. It hashes what it hands to the system, for the stamp of the new file.
class FileBuffer : public std::streambuf {
 public:
  explicit FileBuffer(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
  int Error() const { return error_; }
  uint64_t Hash() const { return hash_.Value(); }
  int64_t Size() const { return size_; }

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
    if (error_ == 0) {
      hash_.Add(p, static_cast<size_t>(pptr() - p));
      size_ += pptr() - p;
    }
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
  ContentHasher hash_;
  int64_t size_ = 0;
  char buffer_[1 << 16];
};

ReplaceResult Failed(ReplaceFailure& failure, ReplaceResult result, int error) {
  failure = {result, error};
  return result;
}

// The file a save really replaces: the file a symbolic link points to, so that the link
// stays and the linked file gets the new content; else the target itself. `mode` gets the
// access rights of the regular file there now, -1 when there is none; `writable` whether
// those rights let the user write it (true when there is none).
std::filesystem::path ReplacedPath(const std::filesystem::path& target, int& mode, bool& writable) {
  mode = -1;
  writable = true;
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) return target;
  std::filesystem::path replaced = target;
  if (S_ISLNK(st.st_mode)) {
    std::error_code ec;
    replaced = std::filesystem::canonical(target, ec);
    if (ec) return target;
    if (::stat(replaced.c_str(), &st) != 0) return replaced;
  }
  if (S_ISREG(st.st_mode)) {
    mode = static_cast<int>(st.st_mode & 07777);
    writable = ModeAllowsWriting(st);
  }
  return replaced;
}

// A temporary file written with the new content of a target.
struct Temporary {
  std::filesystem::path target;     // the file it replaces (ReplacedPath)
  std::filesystem::path path;
  int fd = -1;    // open for writing; closed by the caller
  int lock = -1;  // keeps the lock of a locked temporary after `fd` was closed (tempfiles.h)
  int64_t size = 0;   // what was written
  uint64_t hash = 0;
};

// Calls `write` with a stream on `fd`, the new file `path`, and gives it the access rights
// `mode` (-1: those the umask gave it). On every way out but success (false with `failure`
// set, or an exception of `write`) the file is removed and `fd` closed.
bool FillNewFile(int fd, const std::filesystem::path& path, int mode,
                 const std::function<void(std::ostream&)>& write, ReplaceFailure& failure,
                 Temporary* written = nullptr) {
  struct Discard {
    const std::filesystem::path& file;
    int fd;
    ~Discard() {
      if (fd >= 0) {
        ::unlink(file.c_str());
        ::close(fd);
      }
    }
  } discard{path, fd};

  FileBuffer buffer(fd);
  std::ostream out(&buffer);
  write(out);
  out.flush();
  if (!out) {
    Failed(failure, ReplaceResult::WriteFailed, buffer.Error());
    return false;
  }
  if (mode >= 0) ::fchmod(fd, static_cast<mode_t>(mode));
  if (written) {
    written->size = buffer.Size();
    written->hash = buffer.Hash();
  }
  discard.fd = -1;
  return true;
}

// Writes the new content for `requested` into a new temporary file beside the file it
// replaces, with that file's access rights. A single save locks its file and first removes
// what killed saves of the same target left; a staged one (ReplacementSet) does neither.
// A file the user may not write is refused before anything is written, unless `ownFile`.
// Returns false with `failure` set and the temporary file removed; an exception of `write`
// passes on, the temporary file removed.
bool WriteTemporary(const std::filesystem::path& requested,
                    const std::function<void(std::ostream&)>& write, bool staged, bool ownFile,
                    Temporary& t, ReplaceFailure& failure) {
  int mode = -1;
  bool writable = true;
  t.target = ReplacedPath(requested, mode, writable);
  if (!writable && !ownFile) {
    Failed(failure, ReplaceResult::CannotReplace, EACCES);
    return false;
  }
  if (!staged) RemoveLeftTemporaries(t.target);  // it may be the space this save needs
  const int fd = staged ? CreateUnlockedTemporary(t.target, t.path) : CreateLockedTemporary(t.target, t.path);
  if (fd < 0) {
    Failed(failure, ReplaceResult::CannotCreate, errno);
    return false;
  }
  // The new file keeps the access rights of the one it replaces.
  if (!FillNewFile(fd, t.path, mode, write, failure, &t)) return false;
  if (!staged) t.lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  t.fd = fd;
  return true;
}

ReplaceResult Replace(const std::filesystem::path& requested, const std::function<void(std::ostream&)>& write,
                      bool ownFile, ReplaceFailure& failure, ContentStamp* written) {
  Temporary t;
  if (!WriteTemporary(requested, write, false, ownFile, t, failure)) return failure.Result;
  ReplaceResult result = ReplaceResult::Written;
  // On the disk before the rename, so that a crash never leaves the target empty.
  if (::fsync(t.fd) != 0) {
    result = Failed(failure, ReplaceResult::WriteFailed, errno);
    ::close(t.fd);
  } else if (::close(t.fd) != 0) {
    result = Failed(failure, ReplaceResult::WriteFailed, errno);
  } else if (::rename(t.path.c_str(), t.target.c_str()) != 0) {
    result = Failed(failure, ReplaceResult::CannotReplace, errno);
  }
  if (result != ReplaceResult::Written) ::unlink(t.path.c_str());
  // The lock goes only now that the file has its name or is gone.
  if (t.lock >= 0) ::close(t.lock);
  if (result == ReplaceResult::Written && written) *written = ContentStamp{requested, t.size, t.hash};
  return result;
}

// The words of a failure for callers that log it in English.
std::string Reason(const ReplaceFailure& failure) {
  const char* what = failure.Result == ReplaceResult::CannotCreate    ? "cannot create a temporary file beside it"
                     : failure.Result == ReplaceResult::CannotReplace ? "cannot rename the temporary file over it"
                                                                      : "writing failed";
  if (failure.Result == ReplaceResult::CannotReplace && failure.Error == EACCES)
    what = "its access rights do not let it be written";
  return std::string(what) + ": " + std::strerror(failure.Error ? failure.Error : EIO);
}

}  // namespace

ContentStamp TakeContentStamp(const std::filesystem::path& file) {
  ContentStamp stamp;
  stamp.File = file;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return stamp;
  ContentHasher hash;
  int64_t size = 0;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      size = -1;
      break;
    }
    if (n == 0) break;
    hash.Add(buffer, static_cast<size_t>(n));
    size += n;
  }
  ::close(fd);
  stamp.Size = size;
  stamp.Hash = size < 0 ? 0 : hash.Value();
  return stamp;
}

bool ChangedOnDisk(const ContentStamp& stamp, const std::filesystem::path& target) {
  if (!stamp.Taken()) return false;
  std::error_code ec;
  const bool same = target.lexically_normal() == stamp.File.lexically_normal() ||
                    std::filesystem::equivalent(target, stamp.File, ec);
  if (!same) return false;
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) return false;
  } else if (S_ISREG(st.st_mode) && !ModeAllowsWriting(st)) {
    return false;
  }
  const ContentStamp now = TakeContentStamp(target);
  return now.Size != stamp.Size || now.Hash != stamp.Hash;
}

bool ModeAllowsWriting(const struct stat& st) {
  if (st.st_uid == ::geteuid()) return (st.st_mode & S_IWUSR) != 0;
  bool inGroup = st.st_gid == ::getegid();
  if (!inGroup) {
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
      std::vector<gid_t> groups(static_cast<size_t>(count));
      const int got = ::getgroups(count, groups.data());
      inGroup = got > 0 && std::find(groups.begin(), groups.begin() + got, st.st_gid) != groups.begin() + got;
    }
  }
  if (inGroup) return (st.st_mode & S_IWGRP) != 0;
  return (st.st_mode & S_IWOTH) != 0;
}

ReplaceResult ReplaceFile(const std::filesystem::path& requested,
                          const std::function<void(std::ostream&)>& write, ReplaceFailure& failure,
                          ContentStamp* written) {
  return Replace(requested, write, false, failure, written);
}

ReplaceResult ReplaceProgramFile(const std::filesystem::path& target, std::string_view content,
                                 ReplaceFailure& failure) {
  return Replace(target,
                 [content](std::ostream& out) { out.write(content.data(), static_cast<std::streamsize>(content.size())); },
                 true, failure, nullptr);
}

ReplaceResult ReplaceProgramFile(const std::filesystem::path& target, std::string_view content,
                                 std::string* reason) {
  ReplaceFailure failure;
  const ReplaceResult result = ReplaceProgramFile(target, content, failure);
  if (result != ReplaceResult::Written && reason) *reason = Reason(failure);
  return result;
}

ReplaceResult ReplaceFile(const std::filesystem::path& target,
                          const std::function<void(std::ostream&)>& write, std::string* reason) {
  ReplaceFailure failure;
  const ReplaceResult result = ReplaceFile(target, write, failure);
  if (result != ReplaceResult::Written && reason) *reason = Reason(failure);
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
                        const std::function<void(std::ostream&)>& write, std::string& error,
                        ContentStamp* written) {
  ReplaceFailure failure;
  try {
    if (ReplaceFile(target, write, failure, written) == ReplaceResult::Written) return true;
  } catch (const std::exception& e) {
    error = InstalledWriteFailureWords(target, {ReplaceResult::WriteFailed, 0}) + "\n" + e.what();
    return false;
  }
  error = InstalledWriteFailureWords(target, failure);
  return false;
}

// ---- ReplacementSet ---------------------------------------------------------------------

ReplacementSet::ReplacementSet() = default;

ReplacementSet::~ReplacementSet() { Discard(); }

void ReplacementSet::Discard() {
  for (const Staged& file : staged_) ::unlink(file.temporary.c_str());
  staged_.clear();
  if (!stagedFolder_.empty()) ::rmdir(stagedFolder_.c_str());
  stagedFolder_.clear();
  folder_.clear();
  folderHeld_ = false;
  for (const FileSystem& held : fileSystems_) ::close(held.fd);
  fileSystems_.clear();
}

void ReplacementSet::Hold(int fd, bool& held, dev_t& device) {
  held = false;
#ifdef __linux__
  // The file system is held by a descriptor opened before any of the set's data reached it,
  // so that its flush in Commit reports every write error of the set's files there.
  struct stat st {};
  if (::fstat(fd, &st) != 0) return;
  device = st.st_dev;
  held = std::any_of(fileSystems_.begin(), fileSystems_.end(),
                     [&](const FileSystem& known) { return known.device == st.st_dev; });
  if (held) return;
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return;
  fileSystems_.push_back({st.st_dev, copy});
  held = true;
#else
  (void)fd;
  (void)device;
#endif
}

bool ReplacementSet::AddFolder(const std::filesystem::path& folder, ReplaceFailure* failure) {
  ReplaceFailure ignored;
  ReplaceFailure& f = failure ? *failure : ignored;
  if (!folder_.empty()) {
    Failed(f, ReplaceResult::CannotCreate, EBUSY);
    return false;
  }
  // Without a trailing separator, so that the paths of its files start with it and one.
  const std::filesystem::path named = folder.has_filename() ? folder : folder.parent_path();
  std::filesystem::path staged;
  if (!CreateStagedFolder(named, staged)) {
    Failed(f, ReplaceResult::CannotCreate, errno);
    return false;
  }
  folder_ = named;
  stagedFolder_ = std::move(staged);
  const int fd = ::open(stagedFolder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    Hold(fd, folderHeld_, folderDevice_);
    ::close(fd);
  }
  return true;
}

ReplaceResult ReplacementSet::AddToFolder(const std::filesystem::path& requested, std::string_view name,
                                          const std::function<void(std::ostream&)>& write,
                                          ReplaceFailure& failure) {
  // The file is written under its own name in the staged folder, where nobody else looks.
  // A second file of that name is written beside it first and replaces it only when whole.
  std::filesystem::path staged = stagedFolder_.native() + kSeparator;
  staged += name;
  std::filesystem::path written = staged;
  int fd = ::open(written.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  const bool again = fd < 0 && errno == EEXIST;
  if (again) fd = CreateUnlockedTemporary(staged, written);
  if (fd < 0) return Failed(failure, ReplaceResult::CannotCreate, errno);
  if (!FillNewFile(fd, written, -1, write, failure)) return failure.Result;
  if (::close(fd) != 0) {
    ::unlink(written.c_str());
    return Failed(failure, ReplaceResult::WriteFailed, errno);
  }
  if (!again) {
    staged_.push_back({requested.native(), folder_.native() + kSeparator + std::string(name), staged.native(),
                       true, folderHeld_, folderDevice_});
  } else if (::rename(written.c_str(), staged.c_str()) != 0) {
    ::unlink(written.c_str());
    return Failed(failure, ReplaceResult::WriteFailed, errno);
  }
  return ReplaceResult::Written;
}

ReplaceResult ReplacementSet::Add(const std::filesystem::path& requested,
                                  const std::function<void(std::ostream&)>& write,
                                  ReplaceFailure* failure) {
  ReplaceFailure ignored;
  ReplaceFailure& f = failure ? *failure : ignored;
  if (!folder_.empty()) {
    // Directly inside the folder of AddFolder?
    const std::string_view path = requested.native();
    const std::string_view folder = folder_.native();
    if (path.size() > folder.size() + 1 && path.substr(0, folder.size()) == folder &&
        path[folder.size()] == kSeparator && path.find(kSeparator, folder.size() + 1) == std::string_view::npos)
      return AddToFolder(requested, path.substr(folder.size() + 1), write, f);
  }
  Temporary t;
  if (!WriteTemporary(requested, write, true, false, t, f)) return f.Result;
  Staged file{requested.native(), t.target.native(), t.path.native(), false, false, 0};
  Hold(t.fd, file.heldFileSystem, file.device);
  if (::close(t.fd) != 0) {
    ::unlink(file.temporary.c_str());
    return Failed(f, ReplaceResult::WriteFailed, errno);
  }
  staged_.push_back(std::move(file));
  return ReplaceResult::Written;
}

bool ReplacementSet::Flush(ReplaceFailure* failure, std::filesystem::path* failed) {
  ReplaceFailure ignored;
  ReplaceFailure& f = failure ? *failure : ignored;
#ifdef __linux__
  // One flush of each file system (with whatever else waits to be written there), where
  // each file's own fsync would wait for the disk once per file. The descriptor, opened
  // before the set's data were written, makes syncfs report their write errors.
  for (const FileSystem& held : fileSystems_) {
    if (::syncfs(held.fd) == 0) continue;
    Failed(f, ReplaceResult::WriteFailed, errno);
    if (failed) *failed = folder_;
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
      Failed(f, ReplaceResult::WriteFailed, errno);
      if (fd >= 0) ::close(fd);
      if (failed) *failed = file.requested;
      return false;
    }
    ::close(fd);
  }
  return true;
}

ReplaceResult ReplacementSet::Commit(ReplaceFailure* failure, std::filesystem::path* failed) {
  // Every file on the disk before the first rename: a crash never leaves a target empty,
  // and a failed flush leaves every target as it was.
  if (!Flush(failure, failed)) {
    Discard();
    return ReplaceResult::WriteFailed;
  }
  if (!folder_.empty()) {
    if (::rename(stagedFolder_.c_str(), folder_.c_str()) == 0) {
      // Its files took their names with it.
      stagedFolder_.clear();
      std::erase_if(staged_, [](const Staged& file) { return file.inFolder; });
    } else if (errno != EEXIST && errno != ENOTEMPTY) {
      if (failure) *failure = {ReplaceResult::CannotReplace, errno};
      if (failed) *failed = folder_;
      Discard();
      return ReplaceResult::CannotReplace;
    }
    // A folder that came into being meanwhile gets the files one by one, as any target.
  }
  for (size_t i = 0; i < staged_.size(); ++i) {
    if (::rename(staged_[i].temporary.c_str(), staged_[i].target.c_str()) != 0) {
      if (failure) *failure = {ReplaceResult::CannotReplace, errno};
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
