#pragma once
// Reader and writer of the document format on a memory image.
//
// Layout (integers little-endian, no alignment):
//   0  4 bytes  magic "QX" + two version digits (written "QX31")
//   4  int32    element count; negative marks a block-compressed stream
//   8  uint8    options presence: 0 none, else the 669-byte options record follows
//   9  (669)    TOptionsRecord, only when present
//   .. stream   records, every byte scrambled (platform::Scrambler, positions starting at the
//               first byte after the options block)
// A record is int16 type, int32 body size, then the body that the element's Save writes and
// its Load reads through WriteBytes / ReadBytes.
//
// The image holds its own size: the writer never writes past the caller's buffer and the
// reader never reads past the image. A request that does not fit marks the stream failed;
// a failed stream reads and writes nothing more, and callers check Failed() after a record.
//
// Images written here are never compressed. A block-compressed image is refused (Failed)
// by the reader.
#include <cstdint>

#include "platform/core/scramble.h"

class TElement;
struct TOptionsRecord;

struct DocumentHeader {
  char Magic[4] = {'Q', 'X', '3', '1'};
  int32_t Count = 0;
};

class TCodeRead {
 public:
  static constexpr int32_t HeaderSize = 8;

  // Reads the header of the image of `size` bytes; the magic is not examined. The version is
  // 10 x first digit + second digit of the magic. An image shorter than its header fails.
  TCodeRead(const void* image, int32_t size);
  ~TCodeRead();

  TCodeRead(const TCodeRead&) = delete;
  TCodeRead& operator=(const TCodeRead&) = delete;

  // The presence byte and, when it is not 0, the 669 bytes of the options record into
  // `destination` (read and dropped when it is null). Plain bytes, read once before the stream.
  void ReadOptions(TOptionsRecord* destination);
  // `n` stream bytes with the scrambling removed; returns how many were read. Fewer than `n`
  // means the image ended and the stream has failed.
  int32_t ReadRaw(uint8_t* buffer, int32_t n);
  // `n` bytes of the record stream; what element Load operations call.
  int32_t ReadBytes(uint8_t* buffer, int32_t n);

  bool Failed() const { return failed_; }
  const DocumentHeader& GetHeader() const { return header_; }  // Count made positive
  bool IsCompressed() const { return compressed_; }
  int32_t GetImagePosition() const { return imagePosition_; }

  int32_t Version = 0;

 private:
  const uint8_t* image_ = nullptr;
  int32_t imageSize_ = 0;
  int32_t imagePosition_ = HeaderSize;
  platform::Scrambler scrambler_;
  DocumentHeader header_;
  bool compressed_ = false;
  bool failed_ = false;
};

class TCodeWrite {
 public:
  static constexpr int32_t HeaderSize = TCodeRead::HeaderSize;

  // Starts a memory image in the caller's buffer of `capacity` bytes: header "QX31" and the
  // element count. A buffer shorter than the header fails at once.
  TCodeWrite(void* image, int32_t elementCount, int32_t capacity);
  ~TCodeWrite();

  TCodeWrite(const TCodeWrite&) = delete;
  TCodeWrite& operator=(const TCodeWrite&) = delete;

  // Presence byte 1 and the 669 bytes of the record, or presence byte 0 for null. Plain bytes,
  // written once before the stream.
  void WriteOptions(const TOptionsRecord* options);
  // Scrambles `n` bytes into the image; returns `n`, or 0 (writing nothing) when they do not
  // fit or the stream has failed.
  int32_t WriteRaw(const uint8_t* data, int32_t n);
  // Appends to the record stream; what element Save operations call.
  int32_t WriteBytes(const uint8_t* data, int32_t n);
  // The record head (int16 type, int32 GetSaveSize), then the element's Save.
  void WriteElement(TElement* element);
  // The same with GetStateSize and SaveState (edit snapshots).
  void WriteElementState(TElement* element);

  bool Failed() const { return failed_; }
  const DocumentHeader& GetHeader() const { return header_; }
  // Bytes of the image written so far, header included.
  int32_t GetImagePosition() const { return imagePosition_; }

 private:
  void WriteRecordHead(uint8_t type, int32_t size);

  uint8_t* image_ = nullptr;
  int32_t capacity_ = 0;
  int32_t imagePosition_ = HeaderSize;
  platform::Scrambler scrambler_;
  DocumentHeader header_;
  bool failed_ = false;
};
