/*
 * Keeps a macro library as one byte image in memory, with an index whose entries point into that
 * image by offset. Reading fills both. A change is made on a copy of the image, which WriteFile
 * puts on disk before it becomes the current image and is parsed again. Index and image therefore
 * describe the same bytes after each successful write, and positions or spans taken earlier no
 * longer count.
 */
#include "panel/files/MacroFile.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>

#include "panel/elements/Element.h"
#include "panel/elements/ElementFactory.h"
#include "panel/elements/ElementOwner.h"
#include "panel/files/CodeStream.h"
#include "panel/files/HpglStore.h"
#include "platform/core/record.h"
#include "platform/core/safefile.h"
#include "platform/core/text.h"

namespace rec = platform::record;

namespace {

// Fills the first 12 bytes at `p`, which the caller must have reserved. The magic is passed in so
// that a rewritten file keeps the four bytes it was read with.
void PutHeader(uint8_t* p, const char (&magic)[4], int32_t count, int32_t total) {
  std::copy_n(magic, 4, p);
  rec::PutInt32(p + 4, count);
  rec::PutInt32(p + 8, total);
}

// Overwrites a head in place and leaves the data behind it alone. The name needs to have passed
// IsValidName, so that its NUL fits into the 128 bytes.
void PutEntryHead(uint8_t* p, const TMacroEntry& entry) {
  rec::PutText(p, TMacroFile::NameSize, entry.Name);
  rec::PutInt32(p + 128, entry.Size);
  rec::PutInt16(p + 132, entry.Flags);
}

// The total a header gives after adding `bytes`, computed as the 32-bit field wraps.
int32_t AddToTotal(int32_t total, int64_t bytes) {
  // Unsigned addition wraps by definition, where a signed overflow would be undefined: 2147483647
  // plus 135 gives -2147483514.
  return static_cast<int32_t>(static_cast<uint32_t>(total) + static_cast<uint32_t>(bytes));
}

}  // namespace

// Walks from head to head and stops at the first entry that does not fit. Two entries with 10 and
// 0 data bytes have their heads at 12 and 156, and the walk ends at 290, which must be the file
// size.
TMacroIndex ParseMacroIndex(std::span<const uint8_t> bytes) {
  TMacroIndex index;
  if (bytes.size() < TMacroFile::HeaderSize) {
    index.Damaged = true;
    return index;
  }
  std::copy_n(bytes.data(), 4, index.Magic);
  // The count only limits the loop and reserves no memory, so a huge value in a short file ends at
  // the first entry that is not there.
  index.Count = rec::GetInt32(bytes.data() + 4);
  index.Total = rec::GetInt32(bytes.data() + 8);
  std::size_t position = TMacroFile::HeaderSize;
  for (int32_t i = 0; i < index.Count; ++i) {
    // `position` never passes the end of the bytes, so this unsigned subtraction cannot wrap.
    if (bytes.size() - position < TMacroFile::EntryHeadSize) break;
    const uint8_t* head = bytes.data() + position;
    TMacroEntry entry;
    entry.Name = rec::GetText(head, TMacroFile::MaxNameLength);
    entry.Size = rec::GetInt32(head + 128);
    entry.Flags = rec::GetInt16(head + 132);
    const std::size_t data = position + TMacroFile::EntryHeadSize;
    // The sign is tested first because the cast would turn a negative size into a huge one.
    // Comparing with the bytes left avoids a sum that could overflow.
    if (entry.Size < 0 || static_cast<std::size_t>(entry.Size) > bytes.size() - data) break;
    entry.Offset = static_cast<int64_t>(data);
    index.Entries.push_back(std::move(entry));
    position = data + static_cast<std::size_t>(index.Entries.back().Size);
  }
  // A negative count, fewer entries than counted or bytes that belong to no entry.
  index.Damaged = index.Count < 0 || static_cast<int64_t>(index.Entries.size()) != index.Count ||
                  position != bytes.size();
  return index;
}

TMacroFile::TMacroFile(const std::filesystem::path& fileName, bool create) : FileName(fileName) {
  if (create) {
    std::vector<uint8_t> content(HeaderSize);
    // Index still has its initial values here, so the magic written is the default one.
    PutHeader(content.data(), Index.Magic, 0, HeaderSize);
    WriteFile(std::move(content));
  } else {
    ReadIndex();
  }
}

bool TMacroFile::ReadIndex() {
  // Both are emptied before the file is opened, so a failed read leaves no entries from an earlier
  // one.
  Index = TMacroIndex{};
  Image.clear();
  std::ifstream in(FileName, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return false;
  Image = std::move(bytes);
  Index = ParseMacroIndex(Image);
  return true;
}

// An embedded NUL would end the name early when it is read back. An empty name passes.
bool TMacroFile::IsValidName(std::string_view name) {
  return name.size() <= static_cast<std::size_t>(MaxNameLength) &&
         name.find('\0') == std::string_view::npos;
}

std::vector<std::string> TMacroFile::GetNames() const {
  std::vector<std::string> names;
  for (const TMacroEntry& e : Index.Entries) {
    if (!e.IsDeleted()) names.push_back(e.Name);
  }
  return names;
}

// The result is a position in the current index. Where several names are equal, the first entry in
// the file hides the later ones.
int32_t TMacroFile::FindMacro(std::string_view name) const {
  for (std::size_t i = 0; i < Index.Entries.size(); ++i) {
    if (platform::EqualsNoCase1252(Index.Entries[i].Name, name)) return static_cast<int32_t>(i);
  }
  return -1;
}

// The span looks into Image and ends with the next read or write. A negative index becomes a huge
// one in the cast, so at() throws for it too.
std::span<const uint8_t> TMacroFile::GetMacroImage(int32_t index) const {
  const TMacroEntry& e = Index.Entries.at(static_cast<std::size_t>(index));
  return std::span<const uint8_t>(Image).subspan(static_cast<std::size_t>(e.Offset),
                                                 static_cast<std::size_t>(e.Size));
}

std::unique_ptr<TElement> TMacroFile::LoadMacro(std::string_view name, TElementOwner* owner) {
  const int32_t index = FindMacro(name);
  if (index < 0) return nullptr;
  const std::span<const uint8_t> image = GetMacroImage(index);
  if (THpglStore* store = owner ? owner->GetHpglStore() : nullptr) store->ClearIds();
  // The reader works on the stored bytes directly, so Image must not change until the element is
  // read. Just one element is read, whatever count the image's header gives.
  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  if (reader.Failed() || reader.GetHeader().Count < 1) throw TLoadError(TLoadError::Damaged);
  reader.ReadOptions(nullptr);
  std::unique_ptr<TElement> element = ReadElement(&reader, owner);
  // Inserted, an outline would be a second panel in the document.
  if (!element || element->Type == etBorder) throw TLoadError(TLoadError::Damaged);
  return element;
}

bool TMacroFile::AddMacro(std::string_view name, const void* image, int32_t size) {
  if (!IsValidName(name) || size < 0 || Index.Damaged || FindMacro(name) >= 0) return false;
  // Image holds exactly the header and the entries of an undamaged file.
  std::vector<uint8_t> content(Image);
  content.resize(Image.size() + EntryHeadSize + static_cast<std::size_t>(size));
  // A first macro of 100 bytes raises the count from 0 to 1 and the total from 12 to 246.
  PutHeader(content.data(), Index.Magic, Index.Count + 1,
            AddToTotal(Index.Total, int64_t{size} + EntryHeadSize));
  TMacroEntry entry;
  entry.Name = std::string(name);
  entry.Size = size;
  PutEntryHead(content.data() + Image.size(), entry);
  // With size 0 `image` may be null, as it is not touched.
  if (size > 0) {
    std::copy_n(static_cast<const uint8_t*>(image), size,
                content.data() + Image.size() + EntryHeadSize);
  }
  WriteFile(std::move(content));
  return true;
}

bool TMacroFile::WriteEntryHead(int32_t index) {
  const TMacroEntry& e = Index.Entries.at(static_cast<std::size_t>(index));
  std::vector<uint8_t> content(Image);
  // Offset is that of the data, so the head starts 134 bytes before it. The caller has already
  // changed the entry in Index.
  PutEntryHead(content.data() + e.Offset - EntryHeadSize, e);
  WriteFile(std::move(content));
  return true;
}

bool TMacroFile::DeleteMacro(std::string_view name) {
  const int32_t index = FindMacro(name);
  if (index < 0) return false;
  // The index is changed before the file, so a failed write must put the old one back. After a
  // success WriteFile has rebuilt it anyway.
  const TMacroIndex before = Index;
  Index.Entries[static_cast<std::size_t>(index)].Flags |= FlagDeleted;
  try {
    return WriteEntryHead(index);
  } catch (...) {
    Index = before;
    throw;
  }
}

// The name field has a fixed width, so a longer or shorter name moves no data.
bool TMacroFile::RenameMacro(std::string_view oldName, std::string_view newName) {
  const int32_t index = FindMacro(oldName);
  if (index < 0 || !IsValidName(newName)) return false;
  const TMacroIndex before = Index;
  Index.Entries[static_cast<std::size_t>(index)].Name = std::string(newName);
  try {
    return WriteEntryHead(index);
  } catch (...) {
    Index = before;
    throw;
  }
}

// Counts and sums up the entries it copies instead of using the old header, which is how a damaged
// file becomes whole. With entries of 10 and 20 bytes, the first deleted, the result has count 1
// and total 166.
bool TMacroFile::Compact() {
  std::vector<uint8_t> content(HeaderSize);
  int32_t count = 0;
  int64_t total = HeaderSize;
  for (const TMacroEntry& e : Index.Entries) {
    if (e.IsDeleted()) continue;
    const std::size_t at = content.size();
    content.resize(at + EntryHeadSize);
    PutEntryHead(content.data() + at, e);
    const auto data = Image.begin() + e.Offset;
    content.insert(content.end(), data, data + e.Size);
    ++count;
    total += EntryHeadSize + int64_t{e.Size};
  }
  // The header comes last because its values are known only after the loop; its 12 bytes were set
  // aside at the start.
  PutHeader(content.data(), Index.Magic, count, AddToTotal(0, total));
  WriteFile(std::move(content));
  return true;
}

void TMacroFile::WriteFile(std::vector<uint8_t> content) {
  // This view points into `content`, which may therefore be moved away only after the replacement.
  const std::string_view bytes(reinterpret_cast<const char*>(content.data()), content.size());
  platform::ReplaceFailure failure;
  switch (platform::ReplaceFile(FileName, bytes, failure)) {
    case platform::ReplaceResult::Written:
      break;
    case platform::ReplaceResult::CannotCreate:
      throw TSaveError(TSaveError::CannotCreate, failure.Error);
    case platform::ReplaceResult::CannotReplace:
      // A file the user may not write was not opened for writing at all.
      if (failure.Error == EACCES) throw TSaveError(TSaveError::CannotCreate, failure.Error);
      throw TSaveError(TSaveError::WriteFailed, failure.Error);
    default:
      throw TSaveError(TSaveError::WriteFailed, failure.Error);
  }
  // Reached only when the file was written; each throw above leaves Image and Index as they were.
  Image = std::move(content);
  Index = ParseMacroIndex(Image);
}
