#pragma once
// Macro library files ".qxm": many named macros per file, each a stored element (usually a
// group) that can be inserted into any document.
//
// Layout (integers little-endian, no alignment, nothing scrambled outside the stored images):
//   header   0 char[4] "QM20" (written; not examined when reading)
//            4 int32   entry count, deleted entries included
//            8 int32   total size: 12 + for every entry (134 + data size); written, not read
//   entries  one after the other, each a head and its data:
//            0   char[128] name, NUL-terminated, at most 127 characters
//            128 int32     data size
//            132 int16     flags: bit 0 deleted
//            134 data      a memory image of the document format (CodeStream.h) holding one
//                          element record and the HPGL drawings it uses
//
// Deleting only marks an entry: its name stays taken and its bytes stay until Compact.
//
// Reading: the whole file is read at once and its index built from the bytes
// (ParseMacroIndex), which checks every count and size against what is there. A file that
// does not hold what its header says (a count beyond its entries, an entry cut short, a
// negative size, bytes after the last entry) is damaged: the entries before the damage can
// still be listed and loaded, but nothing is added to it until it is compacted, which keeps
// exactly those entries. A name without its NUL is cut to 127 characters.
//
// Writing: every change builds the new file content and replaces the file through
// platform::ReplaceFile, so the file is never missing or half written; a failed write raises
// TSaveError (CodeStream.h) and leaves the old file and this object unchanged.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TElement;
class TElementOwner;

struct TMacroEntry {
  std::string Name;
  int32_t Size = 0;    // bytes of the data
  int64_t Offset = 0;  // file position of the first data byte
  int16_t Flags = 0;
  bool IsDeleted() const { return (Flags & 1) != 0; }
};

// The index of a macro file's bytes.
struct TMacroIndex {
  char Magic[4] = {'Q', 'M', '2', '0'};
  int32_t Count = 0;  // as the header says
  int32_t Total = 0;  // as the header says
  std::vector<TMacroEntry> Entries;  // the entries actually there, in file order
  bool Damaged = false;
};

// Builds the index of the bytes of a macro file; never reads past them.
TMacroIndex ParseMacroIndex(std::span<const uint8_t> bytes);

class TMacroFile {
 public:
  static constexpr int HeaderSize = 12;
  static constexpr int EntryHeadSize = 134;
  static constexpr int NameSize = 128;
  static constexpr int MaxNameLength = NameSize - 1;
  static constexpr int16_t FlagDeleted = 1;

  // create: writes a fresh file holding only the header ("QM20", 0 entries, total 12),
  // replacing an existing one (TSaveError when that fails); else ReadIndex.
  TMacroFile(const std::filesystem::path& fileName, bool create);

  // Reads the file and rebuilds the index; false when the file cannot be read (the index is
  // then empty).
  bool ReadIndex();

  // The names of the entries without the deleted flag, in file order.
  std::vector<std::string> GetNames() const;
  // The first entry whose name equals `name` without case, deleted entries included; -1 when
  // none.
  int32_t FindMacro(std::string_view name) const;
  // The element of the macro `name`, owned by `owner` but not in its element list; the HPGL
  // drawings of the macro go into the owner's store on the way. Null when the name is not
  // found. Raises TLoadError 10 when the macro's data is damaged or holds no element, or a
  // panel outline.
  std::unique_ptr<TElement> LoadMacro(std::string_view name, TElementOwner* owner);
  // The stored image of an entry.
  std::span<const uint8_t> GetMacroImage(int32_t index) const;

  // Appends a macro; false when the name is already taken (also by a deleted entry), is
  // longer than 127 characters or holds a NUL, or when the file is damaged.
  bool AddMacro(std::string_view name, const void* image, int32_t size);
  // Sets the deleted flag of the entry; false when the name is not found.
  bool DeleteMacro(std::string_view name);
  // Gives the entry a new name; false when the old name is not found or the new one does not
  // fit (as for AddMacro). Whether the new name is free is the caller's check.
  bool RenameMacro(std::string_view oldName, std::string_view newName);
  // Writes the head of entry `index` (its name, size and flags) into the file.
  bool WriteEntryHead(int32_t index);
  // Rewrites the file without the deleted entries (and without the bytes of a damaged file
  // that belong to no entry). The index describes the new file afterwards.
  bool Compact();

  const std::vector<TMacroEntry>& GetEntries() const { return Index.Entries; }
  const TMacroIndex& GetIndex() const { return Index; }
  bool IsDamaged() const { return Index.Damaged; }
  const std::filesystem::path& GetFileName() const { return FileName; }

  static bool IsValidName(std::string_view name);

 private:
  // Replaces the file with `content` and takes it as the new image.
  void WriteFile(std::vector<uint8_t> content);

  TMacroIndex Index;
  std::filesystem::path FileName;
  std::vector<uint8_t> Image;  // the file's bytes as last read or written
};
