#pragma once
// Little-endian reading and writing of the order and project file. The reader knows how
// many bytes are left, so every count and length read from a file is checked against what
// is there before anything is read or allocated for it.
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

// The file is damaged or not what it claims to be; the message says what is wrong.
class TOrderFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The read buffer the order engine gives its file streams, in bytes: a skip over reserved
// fields or over an embedded document of ordinary size then stays within the buffer or
// refills it, where a seek would throw it away.
inline constexpr size_t kOrderFileBuffer = 64 * 1024;

class TByteReader {
 public:
  // Reads `size` bytes of the stream from its current position.
  TByteReader(std::istream& in, uint64_t size);

  // A reader over the next `length` bytes, sharing the stream; this reader continues
  // behind them once the part has been read (Skip or the part's own reads). A length
  // beyond the data raises TOrderFileError.
  TByteReader Part(int64_t length, std::string_view what);

  int16_t Int16();
  int32_t Int32();
  uint32_t UInt32();
  // Exactly `count` bytes; raises TOrderFileError when fewer are left.
  std::string Bytes(uint64_t count);
  void Skip(uint64_t count);

  uint64_t Position() const { return pos_; }   // from the start of this reader
  uint64_t Remaining() const { return end_ - pos_; }
  bool AtEnd() const { return pos_ == end_; }
  // Raises TOrderFileError unless every byte of this reader has been consumed.
  void ExpectEnd(std::string_view what) const;

  // The stream itself; whoever moves it through this makes the next read seek again.
  std::istream& Stream() {
    *at_ = kUnknown;
    return *in_;
  }
  // Position of the next byte in the underlying stream.
  uint64_t StreamOffset() const { return base_ + pos_; }

 private:
  static constexpr uint64_t kUnknown = UINT64_MAX;
  // Skips of up to this many bytes read over them.
  static constexpr uint64_t kReadOverLimit = 64 * 1024;
  TByteReader(std::istream& in, std::shared_ptr<uint64_t> at, uint64_t base, uint64_t size);
  void Need(uint64_t count) const;
  void Read(void* out, uint64_t count);

  std::istream* in_;
  // Where the stream stands, shared by a reader and its parts: reads that follow on from
  // each other need no seek, and a seek would throw the stream's buffer away.
  std::shared_ptr<uint64_t> at_;
  uint64_t base_;  // stream offset of this reader's first byte
  uint64_t pos_ = 0;
  uint64_t end_;
};

// Reads exactly `length` bytes and returns them up to the first NUL among them; a length
// of 0 or less reads nothing and gives an empty text.
std::string ReadCountedText(TByteReader& in, int32_t length);

void PutInt16(std::ostream& out, int16_t v);
void PutInt32(std::ostream& out, int32_t v);
void PutUInt32(std::ostream& out, uint32_t v);
void PutBytes(std::ostream& out, std::string_view bytes);
void PutZeros(std::ostream& out, size_t count);
// The text in a field of `size` bytes, by the text-field rule of platform/core/record.h.
void PutFixedText(std::ostream& out, std::string_view text, size_t size);

// Texts stored with a 16-bit length hold at most this many bytes; longer ones are cut.
inline constexpr size_t kMaxShortText = 32767;
// The first `max` bytes of the text.
inline std::string_view CutText(std::string_view text, size_t max) {
  return text.size() > max ? text.substr(0, max) : text;
}
