/*
 * Turns the bytes of a compiled shape file into a list of entries that can be looked up by shape
 * number. Both constructors fill bytes_ and then call Parse, which picks the layout, checks that
 * the index fits, and walks it. AddEntry splits each entry into name and codes and records it for
 * FindShape. Entries hold pointers into bytes_, so that buffer must not be resized once parsing
 * has begun.
 */
#include "panel/shxfont/ShxFontFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "panel/files/PanelServices.h"
#include "platform/core/record.h"

namespace {

constexpr char kBigFontSignature[] = "AutoCAD-86 bigfont 1.0";
// The length of the signature without the NUL that ends the literal.
constexpr std::size_t kSignatureCompared = 22;

constexpr std::size_t kNormalCountAt = 28;
constexpr std::size_t kNormalIndexAt = 30;
constexpr std::size_t kNormalIndexEntry = 4;
constexpr std::size_t kBigCountAt = 27;
constexpr std::size_t kBigIndexAt = 51;
constexpr std::size_t kBigIndexEntry = 8;

// Neither reader checks bounds; Parse proves that the index fits before it relies on them.
uint16_t U16(const std::vector<uint8_t>& b, std::size_t at) {
  return platform::record::GetUInt16(b.data() + at);
}

int32_t I32(const std::vector<uint8_t>& b, std::size_t at) {
  return platform::record::GetInt32(b.data() + at);
}

}  // namespace

TShxFontFile::TShxFontFile(const std::string& fileName) : fileName_(fileName) {
  const std::filesystem::path file = GlobalOptions.FontPath / std::filesystem::path(fileName);
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  std::ifstream in(file, std::ios::binary);
  // Tested before the size, because a failed file_size returns the largest possible value, which
  // would otherwise count as too large.
  if (ec || !in) {
    state_ = TShxLoadState::CannotOpen;
    fontName_ = fileName_;
    return;
  }
  if (size > kMaxFileSize) {
    state_ = TShxLoadState::Refused;
    fontName_ = fileName_;
    return;
  }
  bytes_.resize(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
  // A file that shrank while it was read keeps what arrived; the checks below see the rest
  // as cut off.
  bytes_.resize(static_cast<std::size_t>(in.gcount()));
  Parse();
}

TShxFontFile::TShxFontFile(const std::string& fileName, std::string_view bytes)
    : bytes_(bytes.begin(), bytes.end()), fileName_(fileName) {
  if (bytes_.size() > kMaxFileSize) {
    bytes_.clear();
    state_ = TShxLoadState::Refused;
    fontName_ = fileName_;
    return;
  }
  Parse();
}

void TShxFontFile::Parse() {
  const std::size_t size = bytes_.size();
  BigFont = size >= kSignatureCompared &&
            std::memcmp(bytes_.data(), kBigFontSignature, kSignatureCompared) == 0;

  const std::size_t countAt = BigFont ? kBigCountAt : kNormalCountAt;
  const std::size_t indexAt = BigFont ? kBigIndexAt : kNormalIndexAt;
  const std::size_t entrySize = BigFont ? kBigIndexEntry : kNormalIndexEntry;
  // The order matters: the first test makes the count readable and keeps the subtraction from
  // wrapping. A normal file with n = 3 needs 30 + 3 * 4 = 42 bytes.
  if (size < indexAt || size - indexAt < std::size_t{U16(bytes_, countAt)} * entrySize) {
    state_ = TShxLoadState::Refused;
    fontName_ = fileName_;
    return;
  }
  const std::size_t n = U16(bytes_, countAt);

  entries_.reserve(n);
  std::size_t next = indexAt + n * entrySize;  // normal files: where the next bytes start
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t at = indexAt + i * entrySize;
    const int32_t number = U16(bytes_, at);
    const std::size_t count = U16(bytes_, at + 2);
    if (count == 0) continue;  // a declared but empty shape is missing
    std::size_t offset = next;
    if (BigFont) {
      const int32_t stored = I32(bytes_, at + 4);
      if (stored < 0) {
        state_ = TShxLoadState::Damaged;
        continue;
      }
      offset = static_cast<std::size_t>(stored);
    } else {
      // Advances even if the entry is then left out. With n = 2 and counts 10 and 5, the offsets
      // are 38 and 48.
      next += count;
    }
    // Subtracting after the first test avoids an overflow in offset + count.
    if (offset > size || size - offset < count) {
      state_ = TShxLoadState::Damaged;
      continue;
    }
    AddEntry(number, offset, count);
  }

  if (const TShxEntry* zero = FindShape(0)) {
    fontName_.assign(reinterpret_cast<const char*>(zero->Bytes),
                     static_cast<std::size_t>(zero->Data - zero->Bytes - 1));
  }
  // A font without shape 0, or with an empty name there, goes by its file name.
  if (fontName_.empty()) fontName_ = fileName_;
}

// The caller guarantees that count bytes from offset lie inside bytes_.
void TShxFontFile::AddEntry(int32_t number, std::size_t offset, std::size_t count) {
  const uint8_t* bytes = bytes_.data() + offset;
  const uint8_t* nul = std::find(bytes, bytes + count, uint8_t{0});
  if (nul == bytes + count) {
    state_ = TShxLoadState::Damaged;  // the name runs to the end: no codes can follow
    return;
  }
  TShxEntry e;
  e.Number = number;
  e.Offset = static_cast<int32_t>(offset);
  e.Bytes = bytes;
  e.Data = nul + 1;
  // For count 10 and a one-letter name, Data is bytes + 2 and Length 8. A NUL in the last byte
  // gives Length 0.
  e.Length = static_cast<int32_t>(count - static_cast<std::size_t>(e.Data - bytes));
  // Runs before push_back, while size() is still the new entry's index; try_emplace keeps the
  // first entry of a repeated number.
  byNumber_.try_emplace(number, entries_.size());
  entries_.push_back(e);
}

const TShxEntry* TShxFontFile::FindShape(int32_t number) const {
  const auto it = byNumber_.find(number);
  return it == byNumber_.end() ? nullptr : &entries_[it->second];
}
