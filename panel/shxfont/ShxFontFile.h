#pragma once
// One compiled SHX shape file in memory: a normal shape file (one byte per character) or a
// big font (double-byte codes). The file is read whole and checked once; afterwards the
// object never changes.
//
// Layout (little-endian; shape numbers and byte counts are unsigned 16-bit):
//   normal: 26-byte signature, uint16 last shape number, uint16 entry count n at 28, then the
//           index n x {number, byte count} at 30, then the bytes of every entry with a
//           non-zero count, in index order, back to back.
//   big:    signature starting "AutoCAD-86 bigfont 1.0", entry count n at 27, the index
//           n x {number, byte count, int32 file offset} at 51; each entry's bytes lie at its
//           offset.
// The bytes of one entry are a NUL-terminated name followed by the shape codes; the name of
// shape 0 is the font's name and its first code byte the font's height in shape units.
//
// Damaged files are never read beyond their end: a header or index that does not fit refuses
// the whole file (no entries); an entry whose bytes are missing, lie past the end or hold no
// NUL after the name is left out; an entry of 0 bytes is missing. State() tells the caller.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct TShxEntry {
  int32_t Number = 0;       // shape number
  int32_t Length = 0;       // bytes of the codes: the byte count less the name and its NUL
  int32_t Offset = 0;       // file offset of the entry's bytes
  const uint8_t* Bytes = nullptr;  // the name first
  const uint8_t* Data = nullptr;   // the codes after the name, Length bytes
};

enum class TShxLoadState {
  Loaded,      // every entry read
  CannotOpen,  // missing or unreadable file; no entries
  Refused,     // not a shape file, or header or index cut off; no entries
  Damaged,     // read, but entries whose bytes are missing or broken were left out
};

class TShxFontFile {
 public:
  // Files beyond this size are refused unread: no shape file comes near it (65535 entries
  // of at most 65535 bytes would, but no font has them).
  static constexpr std::uintmax_t kMaxFileSize = 32u << 20;

  // Reads GlobalOptions.FontPath + fileName. A file that cannot be opened gives an empty
  // font (no entries, not big).
  explicit TShxFontFile(const std::string& fileName);
  // Reads the bytes of a file already in memory; `fileName` is only kept as the name.
  TShxFontFile(const std::string& fileName, std::string_view bytes);
  TShxFontFile(const TShxFontFile&) = delete;
  TShxFontFile& operator=(const TShxFontFile&) = delete;

  // The entry with that shape number, first match in index order; null when there is none
  // (also for numbers outside 0..65535).
  const TShxEntry* FindShape(int32_t number) const;
  // The name of shape 0 (the bytes before its NUL, OEM characters); empty without shape 0.
  const std::string& GetFontName() const { return fontName_; }

  const std::vector<TShxEntry>& Entries() const { return entries_; }
  int32_t EntryCount() const { return static_cast<int32_t>(entries_.size()); }
  const std::string& FileName() const { return fileName_; }
  TShxLoadState State() const { return state_; }

  bool BigFont = false;

 private:
  void Parse();
  void AddEntry(int32_t number, std::size_t offset, std::size_t count);

  std::vector<uint8_t> bytes_;
  std::vector<TShxEntry> entries_;
  std::unordered_map<int32_t, std::size_t> byNumber_;  // number -> first entry of it
  std::string fileName_;
  std::string fontName_;
  TShxLoadState state_ = TShxLoadState::Loaded;
};
