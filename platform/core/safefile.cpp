#include "platform/core/safefile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

// Follows a chain of symbolic links to its end, also where the end is missing: the path of
// the file the last link points to. The link itself where the chain cannot be read or loops.
std::filesystem::path FollowLinks(const std::filesystem::path& link) {
  std::filesystem::path at = link;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::error_code ec;
    const std::filesystem::path to = std::filesystem::read_symlink(at, ec);
    if (ec) return link;
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  return link;
}

// The file a save really replaces.
struct TargetFile {
  // The file a symbolic link points to, so that the link stays and the linked file gets the
  // new content (made where the link points when it is missing); else the target itself.
  std::filesystem::path path;
  bool exists = false;   // a regular file is there
  struct stat st {};     // its status, when it exists
  bool writable = true;  // its access rights let the user write it (true when there is none)
};

TargetFile Resolve(const std::filesystem::path& target) {
  TargetFile file;
  file.path = target;
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) return file;
  if (S_ISLNK(st.st_mode)) {
    std::error_code ec;
    file.path = std::filesystem::canonical(target, ec);
    if (ec) file.path = FollowLinks(target);
    if (::stat(file.path.c_str(), &st) != 0) return file;
  }
  if (S_ISREG(st.st_mode)) {
    file.exists = true;
    file.st = st;
    file.writable = ModeAllowsWriting(st);
  }
  return file;
}

// A temporary file written with the new content of a target.
struct Temporary {
  std::filesystem::path target;     // the file it replaces (Resolve)
  std::filesystem::path path;
  int fd = -1;    // open for writing; closed by the caller
  int lock = -1;  // keeps the lock of a locked temporary after `fd` was closed (tempfiles.h)
  int64_t size = 0;   // what was written
  uint64_t hash = 0;
  bool exists = false;   // the target is a regular file now
  bool inPlace = false;  // a rename would change more than the target's content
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

// Gives the new file `fd` the owner and group of the file `old` describes. False where the
// system does not allow it (the file of another user, a group the user is no member of).
bool TakeOwner(int fd, const struct stat& old) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return false;
  if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) return true;
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) return false;
  // A change of owner clears the set-user and set-group bits: the rights once more.
  ::fchmod(fd, old.st_mode & 07777);
  return true;
}

bool Refused(int error) { return error == EACCES || error == EPERM; }

// Makes the save-record folder where it is missing, for the user alone (it holds the old
// contents of the files written in place). False with errno when it cannot be made.
bool MakeRecordFolder(const std::filesystem::path& folder) {
  if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return true;
  std::error_code ec;
  std::filesystem::create_directories(folder.parent_path(), ec);
  if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return true;
  return false;
}

// Writes the new content for `requested` into a new temporary file beside the file it
// replaces, with that file's access rights, owner and group. A single save locks its file and
// first removes what killed saves of the same target left; a staged one (ReplacementSet) does
// neither. A file the user may not write is refused before anything is written, unless
// `ownFile`. Where the new file cannot be made like the old one, `t.inPlace` says that the
// target is to be written in place; where the folder takes no new file, the temporary file
// goes to the save-record folder for that. Returns false with `failure` set and the temporary
// file removed; an exception of `write` passes on, the temporary file removed.
bool WriteTemporary(const std::filesystem::path& requested,
                    const std::function<void(std::ostream&)>& write, bool staged, bool ownFile,
                    Temporary& t, ReplaceFailure& failure) {
  const TargetFile file = Resolve(requested);
  t.target = file.path;
  t.exists = file.exists;
  if (!file.writable && !ownFile) {
    Failed(failure, ReplaceResult::CannotReplace, EACCES);
    return false;
  }
  if (!staged) RemoveLeftTemporaries(t.target);  // it may be the space this save needs
  const auto create = [staged](const std::filesystem::path& beside, std::filesystem::path& path) {
    return staged ? CreateUnlockedTemporary(beside, path) : CreateLockedTemporary(beside, path);
  };
  int fd = create(t.target, t.path);
  if (fd < 0 && file.exists && Refused(errno)) {
    // A folder that takes no new file, with a file in it that may be written.
    const int refused = errno;
    const std::filesystem::path folder = SaveRecordFolder();
    fd = MakeRecordFolder(folder) ? create(folder / t.target.filename(), t.path) : -1;
    if (fd >= 0) t.inPlace = true;
    errno = refused;
  }
  if (fd < 0) {
    Failed(failure, ReplaceResult::CannotCreate, errno);
    return false;
  }
  // The new file keeps the access rights of the one it replaces.
  if (!FillNewFile(fd, t.path, file.exists ? static_cast<int>(file.st.st_mode & 07777) : -1, write, failure, &t))
    return false;
  // A rename would split a file of several names, and must not hand the file to the user.
  if (file.exists && !t.inPlace) t.inPlace = file.st.st_nlink > 1 || !TakeOwner(fd, file.st);
  if (!staged) t.lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  t.fd = fd;
  return true;
}

void Observe(InPlaceStep step) {
  if (InstalledInPlaceStepObserver) InstalledInPlaceStepObserver(step);
}

// Closes a descriptor at the end of a scope.
struct Closing {
  int fd;
  ~Closing() {
    if (fd >= 0) ::close(fd);
  }
};

// Copies `size` bytes from the start of `from` over the start of `to`; false with errno on a
// failed read or write. `first` is called after the first piece.
bool CopyOver(int from, int to, int64_t size, const std::function<void()>& first = {}) {
  static thread_local char buffer[1 << 16];
  int64_t at = 0;
  while (at < size) {
    const ssize_t got = ::pread(from, buffer, static_cast<size_t>(std::min<int64_t>(size - at, sizeof buffer)), at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got == 0) errno = EIO;  // the file became shorter under us
      return false;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t n = ::pwrite(to, buffer + done, static_cast<size_t>(got - done), at + done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n == 0) errno = EIO;
        return false;
      }
      done += n;
    }
    if (at == 0 && first) first();
    at += got;
  }
  return true;
}

bool SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

constexpr std::string_view kRecordSuffix = ".record";
constexpr std::string_view kBackupSuffix = ".backup";

// The record of one write in place, in the save-record folder: its target, its backup and the
// stamp of the new content, each path with its length (a name may hold any byte but NUL), and
// "whole" once the backup is. Held with an exclusive lock while the write runs, so that a
// start of a program (TakeLeftBackups) leaves the records of running writes alone.
class SaveRecord {
 public:
  ~SaveRecord() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Open(const std::filesystem::path& target, const std::filesystem::path& backup, int64_t size, uint64_t hash) {
    const std::filesystem::path folder = SaveRecordFolder();
    if (!MakeRecordFolder(folder)) return false;
    for (int attempt = 0;; ++attempt) {
      fd_ = CreateFreshFile(folder / "save", kRecordSuffix, path_, 0600);
      if (fd_ < 0) return false;
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
      // A start that locked the empty record before us took it for a cut-off one and removed it.
      struct stat st {};
      if (attempt == 10 || (::fstat(fd_, &st) == 0 && st.st_nlink > 0)) break;
      ::close(fd_);
    }
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "new %lld %016llx\n", static_cast<long long>(size),
                  static_cast<unsigned long long>(hash));
    const std::string text = "file " + std::to_string(target.native().size()) + " " + target.native() + "\nbackup " +
                             std::to_string(backup.native().size()) + " " + backup.native() + "\n" + stamp;
    if (!Append(text) || !SyncFolder(folder)) {
      const int error = errno;
      Remove();
      errno = error;
      return false;
    }
    return true;
  }
  bool MarkWhole() { return Append("whole\n"); }
  // Removes the record; without it the record stays for the next start.
  void Remove() {
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
  }

 private:
  bool Append(const std::string& text) {
    for (size_t done = 0; done < text.size();) {
      const ssize_t n = ::pwrite(fd_, text.data() + done, text.size() - done, static_cast<off_t>(at_ + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    at_ += text.size();
    return ::fsync(fd_) == 0;
  }

  int fd_ = -1;
  std::filesystem::path path_;
  size_t at_ = 0;
};

// Writes the content of the file `content` (`size` bytes of hash `hash`) over `target`, the
// old content kept in a backup until the new one is on the disk (see safefile.h). A write that
// fails puts the old content back; where even that fails, backup and record stay for the next
// start.
ReplaceResult WriteInPlace(const std::filesystem::path& target, const std::filesystem::path& content, int64_t size,
                           uint64_t hash, ReplaceFailure& failure) {
  const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return Failed(failure, ReplaceResult::CannotReplace, errno);
  const Closing closeTarget{fd};
  struct stat old {};
  if (::fstat(fd, &old) != 0) return Failed(failure, ReplaceResult::WriteFailed, errno);
  const int in = ::open(content.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Failed(failure, ReplaceResult::WriteFailed, errno);
  const Closing closeContent{in};

  // The backup beside the target, else in the record folder; as readable as the target.
  std::filesystem::path backup;
  const unsigned mode = old.st_mode & 0666;
  int saved = CreateFreshFile(target, kBackupSuffix, backup, mode);
  if (saved < 0 && Refused(errno)) {
    const std::filesystem::path folder = SaveRecordFolder();
    saved = MakeRecordFolder(folder) ? CreateFreshFile(folder / target.filename(), kBackupSuffix, backup, mode) : -1;
  }
  if (saved < 0) return Failed(failure, ReplaceResult::WriteFailed, errno);
  const Closing closeBackup{saved};
  SaveRecord record;
  if (!record.Open(target, backup, size, hash)) {
    const int error = errno;
    ::unlink(backup.c_str());
    return Failed(failure, ReplaceResult::WriteFailed, error);
  }
  Observe(InPlaceStep::Recorded);
  const int64_t oldSize = old.st_size;
  if (!CopyOver(fd, saved, oldSize) || ::fsync(saved) != 0 || !SyncFolder(backup.parent_path()) ||
      !record.MarkWhole()) {
    const int error = errno;
    ::unlink(backup.c_str());
    record.Remove();
    return Failed(failure, ReplaceResult::WriteFailed, error);
  }
  Observe(InPlaceStep::BackedUp);

  // Written over the old content from the start, the new one takes the blocks the old one has
  // before it needs new ones; the old content goes back the same way.
  if (!CopyOver(in, fd, size, [] { Observe(InPlaceStep::PartWritten); }) ||
      ::ftruncate(fd, size) != 0 || ::fsync(fd) != 0) {
    const int error = errno;
    if (CopyOver(saved, fd, oldSize) && ::ftruncate(fd, oldSize) == 0 && ::fsync(fd) == 0) {
      ::unlink(backup.c_str());
      record.Remove();
    }
    return Failed(failure, ReplaceResult::WriteFailed, error);
  }
  Observe(InPlaceStep::Written);
  ::unlink(backup.c_str());
  Observe(InPlaceStep::BackupRemoved);
  record.Remove();
  return ReplaceResult::Written;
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
  } else if (!t.inPlace && ::rename(t.path.c_str(), t.target.c_str()) != 0) {
    // A folder that refuses the rename (a sticky one, the file of another user) may still
    // let the file be written.
    if (t.exists && Refused(errno))
      t.inPlace = true;
    else
      result = Failed(failure, ReplaceResult::CannotReplace, errno);
  }
  if (result == ReplaceResult::Written && t.inPlace) result = WriteInPlace(t.target, t.path, t.size, t.hash, failure);
  if (result != ReplaceResult::Written || t.inPlace) ::unlink(t.path.c_str());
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

InPlaceStepObserver InstalledInPlaceStepObserver = nullptr;

std::filesystem::path SaveRecordFolder() {
  std::filesystem::path base;
  if (const char* moved = std::getenv("QX_REGISTRY_DIR"); moved && *moved)
    base = moved;
  else if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    base = std::filesystem::path(xdg) / "quellix";
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::filesystem::path(home) / ".config" / "quellix";
  else
    base = std::filesystem::temp_directory_path() / ("quellix-" + std::to_string(::geteuid()));
  return base / "saves";
}

namespace {

// What a record holds (SaveRecord); false for a record that was never written whole.
struct RecordText {
  std::filesystem::path file;
  std::filesystem::path backup;
  int64_t size = -1;
  uint64_t hash = 0;
  bool whole = false;
};

bool TakePath(std::string_view& text, std::string_view key, std::filesystem::path& path) {
  if (text.substr(0, key.size() + 1) != std::string(key) + " ") return false;
  text.remove_prefix(key.size() + 1);
  size_t length = 0;
  size_t digits = 0;
  while (digits < text.size() && digits < 10 && text[digits] >= '0' && text[digits] <= '9')
    length = length * 10 + static_cast<size_t>(text[digits++] - '0');
  if (digits == 0 || digits >= text.size() || text[digits] != ' ' || text.size() - digits - 1 < length + 1 ||
      text[digits + 1 + length] != '\n')
    return false;
  path = std::string(text.substr(digits + 1, length));
  text.remove_prefix(digits + 1 + length + 1);
  return !path.empty();
}

bool IsBackupOf(const std::filesystem::path& backup, const std::filesystem::path& file,
                const std::filesystem::path& recordFolder) {
  const std::string name = backup.filename().string();
  const std::string stem = file.filename().string() + ".";
  constexpr size_t kDigits = 16;
  if (stem.size() == 1 || name.size() != stem.size() + kDigits + kBackupSuffix.size() || !name.starts_with(stem) ||
      !name.ends_with(kBackupSuffix))
    return false;
  for (size_t i = stem.size(); i < stem.size() + kDigits; ++i)
    if (!((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'f'))) return false;
  return backup.parent_path() == file.parent_path() || backup.parent_path() == recordFolder;
}

bool ParseRecord(std::string_view text, RecordText& record) {
  if (!TakePath(text, "file", record.file) || !TakePath(text, "backup", record.backup)) return false;
  long long size = -1;
  unsigned long long hash = 0;
  int used = 0;
  const std::string line(text.substr(0, text.find('\n') + 1));
  if (std::sscanf(line.c_str(), "new %lld %16llx\n%n", &size, &hash, &used) != 2 || used == 0) return false;
  record.size = size;
  record.hash = hash;
  text.remove_prefix(line.size());
  record.whole = text == "whole\n";
  return true;
}

}  // namespace

std::vector<LeftBackup> TakeLeftBackups() {
  std::vector<LeftBackup> left;
  const std::filesystem::path folder = SaveRecordFolder();
  RemoveLeftTemporariesIn(folder);
  std::vector<std::filesystem::path> records;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() > kRecordSuffix.size() && name.ends_with(kRecordSuffix)) records.push_back(it->path());
  }
  std::sort(records.begin(), records.end());
  for (const std::filesystem::path& path : records) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    const Closing closing{fd};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) continue;  // a write that still runs
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 || text.size() > 65536) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    RecordText record;
    if (!ParseRecord(text, record)) {
      // Cut off while it was first written: the target was not touched yet; its backup, were
      // it named, was not yet filled.
      ::unlink(path.c_str());
      continue;
    }
    // Only a backup made for the file is ever removed: "<its name>.<16 hex digits>.backup",
    // beside it or in this folder.
    if (!IsBackupOf(record.backup, record.file, folder)) {
      ::unlink(path.c_str());
      continue;
    }
    bool tell = false;
    struct stat st {};
    if (record.whole && ::lstat(record.backup.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      // The file's content decides, when it is a regular file (nothing else is ever read).
      const bool regular = ::stat(record.file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
      const ContentStamp now = regular ? TakeContentStamp(record.file) : ContentStamp{record.file, -1, 0};
      const ContentStamp backup = TakeContentStamp(record.backup);
      const bool newContent = now.Size == record.size && now.Hash == record.hash;
      const bool oldContent = now.Size >= 0 && now.Size == backup.Size && now.Hash == backup.Hash;
      tell = !newContent && !oldContent;
    }
    if (tell)
      left.push_back({record.file, record.backup});
    else
      ::unlink(record.backup.c_str());
    ::unlink(path.c_str());
  }
  return left;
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
  Staged file{requested.native(), t.target.native(), t.path.native(), false, false, 0, t.exists, t.inPlace,
              t.size, t.hash};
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
    const Staged& file = staged_[i];
    ReplaceFailure f{ReplaceResult::Written, 0};
    bool inPlace = file.inPlace;
    if (!inPlace && ::rename(file.temporary.c_str(), file.target.c_str()) != 0) {
      // A folder that refuses the rename may still let the file be written.
      if (file.exists && Refused(errno))
        inPlace = true;
      else
        f = {ReplaceResult::CannotReplace, errno};
    }
    if (inPlace) {
      WriteInPlace(file.target, file.temporary, file.size, file.hash, f);
      ::unlink(file.temporary.c_str());
    }
    if (f.Result != ReplaceResult::Written) {
      if (failure) *failure = f;
      if (failed) *failed = file.requested;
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
