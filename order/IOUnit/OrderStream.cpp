/*
 * Reads and writes the order file's binary fields. Reads go through Read, which first checks the
 * count against the reader's own end and then moves the stream only if it stands elsewhere. A
 * reader and its parts share that stream position through at_, while each keeps its own pos_. The
 * Put functions write straight to the output stream and leave checking its state to the caller.
 */
#include "order/IOUnit/OrderStream.h"

#include <algorithm>

#include "order/Meklib/OrderServices.h"
#include "platform/core/record.h"

namespace record = platform::record;

TByteReader::TByteReader(std::istream& in, uint64_t size)
    : in_(&in), at_(std::make_shared<uint64_t>(kUnknown)), end_(size) {
  // A stream that cannot tell its position gives -1; the base is then 0 and at_ stays unknown, so
  // the first read seeks to offset 0.
  std::streamoff here = in.tellg();
  base_ = here < 0 ? 0 : static_cast<uint64_t>(here);
  if (here >= 0) *at_ = base_;  // the first read needs no seek
}

TByteReader::TByteReader(std::istream& in, std::shared_ptr<uint64_t> at, uint64_t base,
                         uint64_t size)
    : in_(&in), at_(std::move(at)), base_(base), end_(size) {}

// Remaining cannot wrap because pos_ never passes end_. With 4 bytes wanted and 1 left, the
// message reports 3 bytes too early.
void TByteReader::Need(uint64_t count) const {
  if (count > Remaining())
    throw TOrderFileError(ShownText("die Daten enden ", "the data ends ") +
                          std::to_string(count - Remaining()) +
                          ShownText(" Bytes zu fr\xFCh bei Position ", " bytes too early at offset ") +
                          std::to_string(StreamOffset()));
}

void TByteReader::Read(void* out, uint64_t count) {
  Need(count);
  if (count == 0) return;
  if (*at_ != base_ + pos_) {
    // seekg does nothing on a stream whose fail bit is still set from an earlier short read, so
    // the state is cleared first.
    in_->clear();
    in_->seekg(static_cast<std::streamoff>(base_ + pos_));
  }
  *at_ = kUnknown;  // until the read is known to have taken all it asked for
  in_->read(static_cast<char*>(out), static_cast<std::streamsize>(count));
  if (static_cast<uint64_t>(in_->gcount()) != count)
    throw TOrderFileError(ShownText("Lesefehler bei Position ", "read error at offset ") +
                          std::to_string(StreamOffset()));
  // Advanced only after a full read, so the error above names the offset where the failed read
  // began.
  pos_ += count;
  *at_ = base_ + pos_;
}

TByteReader TByteReader::Part(int64_t length, std::string_view what) {
  if (length < 0 || static_cast<uint64_t>(length) > Remaining())
    throw TOrderFileError(std::string(what) + ShownText(": L\xE4nge ", ": length ") +
                          std::to_string(length) +
                          ShownText(" bei Position ", " at offset ") + std::to_string(StreamOffset()) +
                          ShownText(" \xFC" "bersteigt die verbleibenden ", " exceeds the ") +
                          std::to_string(Remaining()) + ShownText(" Bytes", " bytes left"));
  TByteReader part(*in_, at_, base_ + pos_, static_cast<uint64_t>(length));
  // This reader steps past the part at once, though the stream still stands at the part's start.
  // If the part is left half read, at_ no longer matches and the next read here seeks to the right
  // place.
  pos_ += static_cast<uint64_t>(length);
  return part;
}

int16_t TByteReader::Int16() {
  uint8_t b[2];
  Read(b, 2);
  return record::GetInt16(b);
}

uint32_t TByteReader::UInt32() {
  uint8_t b[4];
  Read(b, 4);
  return record::GetUInt32(b);
}

int32_t TByteReader::Int32() { return static_cast<int32_t>(UInt32()); }

std::string TByteReader::Bytes(uint64_t count) {
  // Checked before the string is allocated; the check inside Read would come too late for a
  // damaged, huge count.
  Need(count);
  std::string out(static_cast<size_t>(count), '\0');
  Read(out.data(), count);
  return out;
}

void TByteReader::Skip(uint64_t count) {
  Need(count);
  if (count == 0) return;
  // A short step where the stream stands is read over, mostly from the stream's buffer; a
  // longer one is left to the seek of the next read.
  if (count <= kReadOverLimit && *at_ == base_ + pos_) {
    *at_ = kUnknown;
    in_->ignore(static_cast<std::streamsize>(count));
    if (static_cast<uint64_t>(in_->gcount()) != count)
      throw TOrderFileError(ShownText("Lesefehler bei Position ", "read error at offset ") +
                            std::to_string(StreamOffset()));
    pos_ += count;
    *at_ = base_ + pos_;
    return;
  }
  // at_ keeps the stream's real position, and that mismatch is what makes the next read seek.
  pos_ += count;
}

void TByteReader::ExpectEnd(std::string_view what) const {
  if (!AtEnd())
    throw TOrderFileError(std::string(what) + ": " + std::to_string(Remaining()) +
                          ShownText(" Bytes der angegebenen L\xE4nge bleiben ungelesen",
                                    " bytes of its stated length are not accounted for"));
}

std::string ReadCountedText(TByteReader& in, int32_t length) {
  if (length <= 0) return {};
  // The whole field is consumed even when the text ends early, so the next field starts in the
  // right place: length 5 holding "AB", NUL and two more bytes gives "AB" and advances 5.
  const std::string field = in.Bytes(static_cast<uint64_t>(length));
  return record::GetText(reinterpret_cast<const uint8_t*>(field.data()), field.size());
}

void PutInt16(std::ostream& out, int16_t v) {
  uint8_t b[2];
  record::PutInt16(b, v);
  out.write(reinterpret_cast<const char*>(b), 2);
}

void PutUInt32(std::ostream& out, uint32_t v) {
  uint8_t b[4];
  record::PutUInt32(b, v);
  out.write(reinterpret_cast<const char*>(b), 4);
}

void PutInt32(std::ostream& out, int32_t v) { PutUInt32(out, static_cast<uint32_t>(v)); }

void PutBytes(std::ostream& out, std::string_view bytes) {
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void PutZeros(std::ostream& out, size_t count) {
  static const char kZeros[256] = {};
  while (count > 0) {
    // A count of 600 goes out as 256, 256 and 88 bytes.
    size_t n = std::min(count, sizeof kZeros);
    out.write(kZeros, static_cast<std::streamsize>(n));
    count -= n;
  }
}

void PutFixedText(std::ostream& out, std::string_view text, size_t size) {
  std::string field(size, '\0');
  record::PutText(reinterpret_cast<uint8_t*>(field.data()), size, text);
  PutBytes(out, field);
}
