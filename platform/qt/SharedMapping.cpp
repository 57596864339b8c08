#include "platform/qt/SharedMapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtCore/QDebug>
#include <QtCore/QString>
#include <cerrno>
#include <limits>
#include <stdexcept>
#include <utility>

#include "platform/qt/FileLock.h"
#include "platform/qt/IpcFiles.h"
#include "platform/qt/RuntimeDir.h"

namespace platform {
namespace ipc_detail {

// One open descriptor of an object's file with its shared lock. Handles and views of one
// handle share it; when the last of them goes, the object is closed here and its file is
// removed when no other holder is left.
struct MappingObject {
  Fd fd;
  size_t size = 0;
  bool writable = false;
  std::filesystem::path file;
  std::filesystem::path guardFile;

  MappingObject() = default;
  MappingObject(const MappingObject&) = delete;
  MappingObject& operator=(const MappingObject&) = delete;
  ~MappingObject() {
    if (!fd.valid()) return;
    // A runtime folder that went (a temporary one) took the object's file with it.
    std::error_code ec;
    if (!std::filesystem::exists(guardFile.parent_path(), ec)) {
      fd.Reset();
      return;
    }
    try {
      FileLock guard(guardFile);
      // Our own shared lock converts to an exclusive one only when no other descriptor,
      // in this process or another, holds the file: we are the last holder.
      if (LockFile(fd.get(), LockKind::Exclusive, false)) ::unlink(file.c_str());
      fd.Reset();
    } catch (const std::exception& e) {
      qWarning().noquote() << "closing shared memory:" << e.what();
      fd.Reset();  // the object then ends as one left over, cleaned by the next user
    }
  }
};

}  // namespace ipc_detail

namespace {

using ipc_detail::Fd;
using ipc_detail::LockFile;
using ipc_detail::LockKind;

struct Location {
  std::filesystem::path file;
  std::filesystem::path guardFile;
};

constexpr std::string_view kFilePrefix = "m-";
constexpr const char* kGuardFile = "mappings.lock";

// Throws std::runtime_error when the name or the runtime folder is unusable.
Location Locate(std::string_view name) {
  std::string encoded = ipc_detail::EncodeObjectName(name);
  if (encoded.empty())
    throw std::runtime_error("unusable shared memory name \"" + std::string(name) + "\"");
  std::filesystem::path dir = RuntimeDir();
  return {dir / (std::string(kFilePrefix) + encoded), dir / kGuardFile};
}

void Warn(std::string_view what, std::string_view name, const std::string& why) {
  qWarning().noquote() << QString::fromStdString(std::string(what)) << "shared memory"
                       << QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()))
                       << ":" << QString::fromStdString(why);
}

std::shared_ptr<ipc_detail::MappingObject> MakeObject(Fd fd, size_t size, bool writable,
                                                      const Location& where) {
  auto object = std::make_shared<ipc_detail::MappingObject>();
  object->fd = std::move(fd);
  object->size = size;
  object->writable = writable;
  object->file = where.file;
  object->guardFile = where.guardFile;
  return object;
}

}  // namespace

SharedView::SharedView(SharedView&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      writable_(std::exchange(other.writable_, false)),
      object_(std::move(other.object_)) {}

SharedView& SharedView::operator=(SharedView&& other) noexcept {
  if (this != &other) {
    Unmap();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    writable_ = std::exchange(other.writable_, false);
    object_ = std::move(other.object_);
  }
  return *this;
}

void SharedView::Unmap() {
  if (data_) ::munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
  writable_ = false;
  object_.reset();
}

SharedMapping& SharedMapping::operator=(SharedMapping&& other) noexcept {
  if (this != &other) {
    Close();
    object_ = std::move(other.object_);
    access_ = other.access_;
    alreadyExisted_ = std::exchange(other.alreadyExisted_, false);
  }
  return *this;
}

SharedMapping SharedMapping::Create(std::string_view name, size_t size) {
  SharedMapping handle;
  try {
    if (size == 0) throw std::runtime_error("size 0");
    if (size > static_cast<size_t>(std::numeric_limits<off_t>::max()))
      throw std::runtime_error("size too large");
    Location where = Locate(name);
    FileLock guard(where.guardFile);
    Fd fd = ipc_detail::OpenFile(where.file, O_RDWR | O_CREAT);
    if (!fd.valid()) throw std::runtime_error(ipc_detail::ErrnoText(errno));
    bool existed = false;
    size_t actual = size;
    if (LockFile(fd.get(), LockKind::Exclusive, false)) {
      // No holder: a new object, or the file of one whose holders died. Either way it
      // starts from zeroed memory of the asked size, readable by this user only.
      if (::ftruncate(fd.get(), 0) != 0 || ::ftruncate(fd.get(), static_cast<off_t>(size)) != 0 ||
          ::fchmod(fd.get(), 0600) != 0)
        throw std::runtime_error(ipc_detail::ErrnoText(errno));
      // Not atomic, but nobody can look while the guard is held.
      if (!LockFile(fd.get(), LockKind::Shared, false))
        throw std::runtime_error(ipc_detail::ErrnoText(errno));
    } else {
      if (!LockFile(fd.get(), LockKind::Shared, false))
        throw std::runtime_error(ipc_detail::ErrnoText(errno));
      struct stat st {};
      if (::fstat(fd.get(), &st) != 0) throw std::runtime_error(ipc_detail::ErrnoText(errno));
      if (st.st_size <= 0) throw std::runtime_error("existing object is empty");
      existed = true;
      actual = static_cast<size_t>(st.st_size);
    }
    handle.object_ = MakeObject(std::move(fd), actual, true, where);
    handle.access_ = MappingAccess::ReadWrite;
    handle.alreadyExisted_ = existed;
  } catch (const std::exception& e) {
    Warn("cannot create", name, e.what());
    handle = SharedMapping();
  }
  return handle;
}

SharedMapping SharedMapping::Open(std::string_view name, MappingAccess access) {
  SharedMapping handle;
  try {
    Location where = Locate(name);
    FileLock guard(where.guardFile);
    bool writable = access == MappingAccess::ReadWrite;
    Fd fd = ipc_detail::OpenFile(where.file, writable ? O_RDWR : O_RDONLY);
    if (!fd.valid()) {
      if (errno == ENOENT) return handle;
      throw std::runtime_error(ipc_detail::ErrnoText(errno));
    }
    if (LockFile(fd.get(), LockKind::Exclusive, false)) {
      // Left by processes that died without closing it: not an object any more.
      ::unlink(where.file.c_str());
      return handle;
    }
    if (!LockFile(fd.get(), LockKind::Shared, false))
      throw std::runtime_error(ipc_detail::ErrnoText(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) throw std::runtime_error(ipc_detail::ErrnoText(errno));
    if (st.st_size <= 0) throw std::runtime_error("object is empty");
    handle.object_ = MakeObject(std::move(fd), static_cast<size_t>(st.st_size), writable, where);
    handle.access_ = access;
  } catch (const std::exception& e) {
    Warn("cannot open", name, e.what());
    handle = SharedMapping();
  }
  return handle;
}

void SharedMapping::RemoveAbandoned() {
  try {
    const std::filesystem::path dir = RuntimeDir();
    FileLock guard(dir / kGuardFile);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      const std::string file = entry.path().filename().string();
      if (file.rfind(kFilePrefix, 0) != 0) continue;
      Fd fd = ipc_detail::OpenFile(entry.path(), O_RDONLY);
      // Every holder keeps a shared lock: an exclusive one is had only when none is left.
      if (fd.valid() && LockFile(fd.get(), LockKind::Exclusive, false)) ::unlink(entry.path().c_str());
    }
    if (ec) throw std::runtime_error(ec.message());
  } catch (const std::exception& e) {
    qWarning().noquote() << "cannot remove abandoned shared memory:" << e.what();
  }
}

size_t SharedMapping::Size() const { return object_ ? object_->size : 0; }

SharedView SharedMapping::Map(MappingAccess access) const {
  SharedView view;
  if (!object_) return view;
  bool writable = access == MappingAccess::ReadWrite;
  if (writable && !object_->writable) return view;
  void* data = ::mmap(nullptr, object_->size, writable ? PROT_READ | PROT_WRITE : PROT_READ,
                      MAP_SHARED, object_->fd.get(), 0);
  if (data == MAP_FAILED) {
    qWarning().noquote() << "cannot map shared memory:"
                         << QString::fromStdString(ipc_detail::ErrnoText(errno));
    return view;
  }
  view.data_ = static_cast<uint8_t*>(data);
  view.size_ = object_->size;
  view.writable_ = writable;
  view.object_ = object_;
  return view;
}

void SharedMapping::Close() {
  object_.reset();
  alreadyExisted_ = false;
}

}  // namespace platform
