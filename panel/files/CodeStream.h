#pragma once
// Reader and writer of the document format, on a file or on a memory image.
//
// Layout (integers little-endian, no alignment):
//   0  4 bytes  magic "QX" + two version digits (written "QX31")
//   4  int32    element count; negative marks a block-compressed stream, its absolute value
//               is the count
//   8  uint8    options presence: 0 none, else the 669-byte options record follows
//   9  (669)    TOptionsRecord, only when present
//   .. stream   every byte scrambled (platform::Scrambler, positions starting at the first
//               byte after the options block and running over the whole stream)
//
// The stream is a sequence of records: a head of int16 type and int32 size, then the body
// that the element's Save writes and its load constructor reads through WriteBytes /
// ReadBytes. Type 100 is one stored HPGL drawing (HpglStore.h); every other type is an
// element, read and written by the element factory (panel/elements/ElementFactory.h), so the
// stream itself knows no element. Readers do not use the size.
//
// A compressed stream is cut into blocks of exactly BlockSize raw bytes (the last may be
// shorter); block boundaries fall anywhere, also inside a record head. Each block is an
// 8-byte head {int32 stored size, int32 raw size} and the stored bytes: the output of zlib
// `compress` when that is strictly shorter than the raw bytes, else the raw bytes themselves
// (stored size = raw size). Heads and stored bytes are scrambled like the rest.
//
// Damaged input never reaches memory unchecked: an image carries its own size and the reader
// never reads past it; a file is read only as far as it goes; a block head whose sizes are
// out of range, or whose stored bytes do not expand to exactly its raw size, is damaged data
// (TLoadError 10) before anything is allocated for it. A short read marks the stream failed;
// a failed stream reads and writes nothing more.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/scramble.h"

struct TOptionsRecord;
struct z_stream_s;

// zlib streams set up once and reset for each block: the same bytes as a fresh `compress` or
// `uncompress` per block, without building and zeroing the coder's state every time.
struct TInflateEnd {
  void operator()(z_stream_s* stream) const;
};
struct TDeflateEnd {
  void operator()(z_stream_s* stream) const;
};

// A document could not be loaded. Code: see the constants.
class TLoadError : public std::runtime_error {
 public:
  static constexpr int32_t CannotOpen = 1;
  static constexpr int32_t NotADocument = 2;    // the magic does not begin with "QX"
  static constexpr int32_t UnknownVersion = 5;  // "QX" with digits not read by this program
  static constexpr int32_t Damaged = 10;        // damaged, truncated or unknown records
  static constexpr int32_t HpglFilePresent = 20;  // an HPGL drawing already in the document
  static constexpr int32_t HpglTooLarge = 21;     // a plot larger than any panel (THPGLFile)
  static constexpr int32_t Cancelled = 99;      // the user pressed Cancel

  explicit TLoadError(int32_t code);
  int32_t Code;
};

// A document could not be saved; the file that was there before is unchanged.
class TSaveError : public std::runtime_error {
 public:
  static constexpr int32_t CannotCreate = 1;
  static constexpr int32_t WriteFailed = 10;

  explicit TSaveError(int32_t code, int systemError = 0);
  int32_t Code;
  int SystemError;  // errno of the failed step; 0 when none is known
};

struct DocumentHeader {
  char Magic[4] = {'Q', 'X', '3', '1'};
  int32_t Count = 0;
};

// Record type of a stored HPGL drawing in the stream (not an element).
constexpr int16_t RecordHpglFile = 100;

// The head of a record of the stream.
struct TRecordHead {
  int16_t Type = 0;
  int32_t Size = 0;  // bytes of the body; written for other readers, not used by this one
};

class TCodeRead {
 public:
  static constexpr int32_t HeaderSize = 8;
  static constexpr int32_t RecordHeadSize = 6;
  static constexpr int32_t BlockHeadSize = 8;
  static constexpr int32_t BlockSize = 51200;  // raw bytes of a full block

  // Opens a document file and reads its header. Raises TLoadError 1 (cannot be opened),
  // 2 (no "QX" magic), 5 ("QX" with a version other than 10, 20, 21, 23, 26, 31) or
  // 10 (an accepted magic but a header cut short).
  explicit TCodeRead(const std::filesystem::path& fileName);
  // Reads the header of the image of `size` bytes; the magic is not examined. The version is
  // 10 x first digit + second digit of the magic. An image shorter than its header fails.
  // A negative count (block-compressed stream) is read as for a file.
  TCodeRead(const void* image, int32_t size);
  virtual ~TCodeRead();

  // Raises TLoadError as the file constructor does for the first `size` bytes of a stream
  // (an image from outside, such as the clipboard's): 2 when they do not begin with "QX",
  // 5 for "QX" with a version this program does not read, 10 for an accepted magic whose
  // header is cut short. Returns when the header is whole and its magic accepted.
  static void CheckMagic(const void* head, int64_t size);

  TCodeRead(const TCodeRead&) = delete;
  TCodeRead& operator=(const TCodeRead&) = delete;

  // The presence byte and, when it is not 0, the 669 bytes of the options record into
  // `destination` (read and dropped when it is null). Plain bytes, read once before the stream.
  void ReadOptions(TOptionsRecord* destination);
  // `n` stream bytes with the scrambling removed; returns how many were read. Fewer than `n`
  // means the file or image ended and the stream has failed.
  int32_t ReadRaw(uint8_t* buffer, int32_t n);
  // `n` bytes of the record stream, through the blocks when compressed; what element load
  // constructors call. Fewer than `n` means the stream failed. Raises TLoadError 10 for a
  // damaged block.
  int32_t ReadBytes(uint8_t* buffer, int32_t n);
  // Appends `n` bytes of the record stream to `out` for a length that came from the stream
  // itself: the string grows only by what is really there, so a damaged length ends in a
  // failed stream, not in a huge allocation. False when the stream failed.
  bool ReadBytesInto(std::string& out, int64_t n);
  // The head of the next record, through ReadBytes. False when the stream failed.
  bool ReadRecordHead(TRecordHead& head);

  bool Failed() const { return failed_; }
  const DocumentHeader& GetHeader() const { return header_; }  // Count made positive
  bool IsCompressed() const { return compressed_; }
  // Bytes of the file or image consumed so far, header included.
  int64_t GetImagePosition() const { return position_; }

  int32_t Version = 0;
  // Records being read inside other records now (a group reads its children inside its own
  // record). A loader that reads further records counts itself in for as long as it does, so
  // that damaged data cannot nest records until the stack runs out.
  int32_t NestingDepth = 0;

 private:
  // Plain bytes of the file or image; a short read marks the stream failed.
  int32_t ReadSource(uint8_t* buffer, int32_t n);
  int64_t SourceLeft() const { return sourceSize_ - position_; }
  // Reads and expands the next block; false when the stream ended or failed.
  bool NextBlock();

  std::ifstream file_;
  const uint8_t* image_ = nullptr;  // not owned; null when reading a file
  int64_t sourceSize_ = 0;          // bytes of the file or image
  int64_t position_ = 0;            // next byte of the file or image
  platform::Scrambler scrambler_;
  DocumentHeader header_;
  bool compressed_ = false;
  bool failed_ = false;
  std::vector<uint8_t> block_;      // raw bytes of the current block
  std::vector<uint8_t> stored_;     // stored bytes of the block being expanded
  std::unique_ptr<z_stream_s, TInflateEnd> inflater_;  // from the first packed block on
  int32_t blockPosition_ = 0;
  int32_t blockLength_ = 0;
};

class TCodeWrite {
 public:
  static constexpr int32_t HeaderSize = TCodeRead::HeaderSize;
  static constexpr int32_t BlockSize = TCodeRead::BlockSize;

  // Writes a document to `file` (the caller opened it for binary writing): header "QX31" and
  // the element count, negated when compressing. A count of 0 cannot mark compression, so
  // such a stream is written plain. A stream error marks the writer failed.
  TCodeWrite(std::ostream& file, int32_t elementCount, bool compress);
  // Starts a memory image in the caller's buffer of `capacity` bytes. Nothing is ever
  // written past `capacity`: what does not fit marks the writer failed. A buffer shorter
  // than the header fails at once.
  TCodeWrite(void* image, int32_t elementCount, int32_t capacity, bool compress = false);
  // Writes the last block when Finish was not called (a failure is then only recorded).
  ~TCodeWrite();

  TCodeWrite(const TCodeWrite&) = delete;
  TCodeWrite& operator=(const TCodeWrite&) = delete;

  // Presence byte 1 and the 669 bytes of the record, or presence byte 0 for null. Plain bytes,
  // written once before the stream.
  void WriteOptions(const TOptionsRecord* options);
  // Scrambles `n` bytes onto the file or image; returns `n`, or 0 (writing nothing to an
  // image) when they do not fit or the writer has failed.
  int32_t WriteRaw(const uint8_t* data, int32_t n);
  // Appends to the record stream: into blocks when compressing, else at once. What element
  // Save operations call. Returns `n`, or 0 when the writer has failed.
  int32_t WriteBytes(const uint8_t* data, int32_t n);
  // Writes the pending block. Raises std::runtime_error("Mitst") when compression fails.
  void FlushBlock();
  // The head of a record, through WriteBytes; its body follows through WriteBytes.
  void WriteRecordHead(int16_t type, int32_t size);
  // Writes the last block and flushes the file. Call before using the result, then check
  // Failed().
  void Finish();

  bool Failed() const { return failed_; }
  const DocumentHeader& GetHeader() const { return header_; }
  // Bytes written so far, header included.
  int64_t GetImagePosition() const { return position_; }

 private:
  // Writes the header (the count negative when compressing) and sets up the block buffers.
  void Begin(int32_t elementCount);
  // Appends plain bytes to the file or image.
  bool WriteSink(const uint8_t* data, int32_t n);

  std::ostream* file_ = nullptr;  // not owned; null when writing an image
  uint8_t* image_ = nullptr;      // not owned
  int64_t capacity_ = 0;
  int64_t position_ = 0;
  platform::Scrambler scrambler_;
  DocumentHeader header_;
  bool compress_ = false;
  bool finished_ = false;
  bool failed_ = false;
  std::vector<uint8_t> block_;    // pending raw bytes, only when compressing
  std::vector<uint8_t> packed_;   // zlib output, only when compressing
  std::unique_ptr<z_stream_s, TDeflateEnd> deflater_;  // from the first block on
  int32_t pending_ = 0;
};
