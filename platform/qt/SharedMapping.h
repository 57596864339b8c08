#pragma once
// Named shared memory with the lifetime of a Windows file mapping object: the object lives
// while any handle to it or any view of it is open, in any process; when the last one
// closes it is gone, and the next creation starts from zeroed memory. An object whose
// holders all died (a crashed process) counts as gone: it is cleaned, never reopened
// with its old contents.
//
// Each object is a file under RuntimeDir() (a folder of the user's own), readable and
// writable by the user only (0600), that every holder maps shared (mmap). Every
// handle keeps a shared flock on its own descriptor; a file whose lock can be taken
// exclusively therefore has no live holder. Creation, opening and the last close are
// serialised between processes by one lock file.
//
// Names are byte strings compared with case, as Windows object names are. Not for use
// from several threads at once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

enum class MappingAccess { ReadOnly, ReadWrite };

namespace ipc_detail {
struct MappingObject;
}

// One mapped view (MapViewOfFile over the whole object). The view keeps the object alive
// until it is unmapped, also after its handle was closed.
class SharedView {
 public:
  SharedView() = default;
  ~SharedView() { Unmap(); }
  SharedView(SharedView&& other) noexcept;
  SharedView& operator=(SharedView&& other) noexcept;
  SharedView(const SharedView&) = delete;
  SharedView& operator=(const SharedView&) = delete;

  bool IsMapped() const { return data_ != nullptr; }
  explicit operator bool() const { return IsMapped(); }
  // The object's bytes; Size() of them are valid.
  const uint8_t* Data() const { return data_; }
  // Null for a read-only view: writing through it is not allowed.
  uint8_t* WritableData() const { return writable_ ? data_ : nullptr; }
  size_t Size() const { return size_; }
  bool IsWritable() const { return writable_; }
  void Unmap();  // UnmapViewOfFile; harmless when not mapped

 private:
  friend class SharedMapping;
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  bool writable_ = false;
  std::shared_ptr<ipc_detail::MappingObject> object_;
};

// One handle to a named object (the HANDLE of CreateFileMapping / OpenFileMapping).
// Move-only; the destructor closes the handle.
class SharedMapping {
 public:
  SharedMapping() = default;
  ~SharedMapping() { Close(); }
  SharedMapping(SharedMapping&&) noexcept = default;
  SharedMapping& operator=(SharedMapping&& other) noexcept;
  SharedMapping(const SharedMapping&) = delete;
  SharedMapping& operator=(const SharedMapping&) = delete;

  // CreateFileMapping with read-write access: creates the object `name` of `size` bytes,
  // all zero. When a live object of that name exists, a handle to it is returned instead
  // (with its own size) and AlreadyExisted() is true. A closed handle when the name is
  // empty or unusable, the size is 0, or the runtime folder or file cannot be had (the
  // reason goes to the Qt warning log).
  static SharedMapping Create(std::string_view name, size_t size);

  // OpenFileMapping: a handle to the live object `name`, or a closed handle when there is
  // none (never created, closed by every holder, or left by processes that died).
  static SharedMapping Open(std::string_view name, MappingAccess access);

  // Removes the files of every object whose holders all died without closing it, so that
  // what they held does not stay in the runtime folder. For the start of a program; the
  // reason of a failure goes to the Qt warning log.
  static void RemoveAbandoned();

  bool IsOpen() const { return object_ != nullptr; }
  explicit operator bool() const { return IsOpen(); }
  bool AlreadyExisted() const { return alreadyExisted_; }
  size_t Size() const;  // the size given at creation; 0 when closed
  MappingAccess Access() const { return access_; }

  // A view of the whole object with the handle's access (ReadOnly may be asked of a
  // read-write handle). Not mapped when the handle is closed or mmap fails.
  SharedView Map() const { return Map(access_); }
  SharedView Map(MappingAccess access) const;

  // CloseHandle. Views mapped from this handle stay valid until they are unmapped.
  void Close();

 private:
  std::shared_ptr<ipc_detail::MappingObject> object_;
  MappingAccess access_ = MappingAccess::ReadOnly;
  bool alreadyExisted_ = false;
};

}  // namespace platform
