/*
 * Reads and writes a panel document as one memory image in a buffer the caller owns. The
 * constructors handle the plain 8-byte header, the options block follows unscrambled, and
 * everything after it passes through the scrambler in ReadRaw or WriteRaw. Options therefore have
 * to be handled once, before the first record. A shared failed_ flag makes later calls do nothing,
 * so callers can test it after a whole record.
 */
#include "panel/document/CodeStream.h"

#include <algorithm>
#include <cstring>

#include "panel/document/OptionsRecord.h"
#include "panel/elements/Element.h"
#include "panel/elements/RecordBytes.h"

namespace {

constexpr int32_t kRecordHeadSize = 6;

}  // namespace

TCodeRead::TCodeRead(const void* image, int32_t size)
    : image_(static_cast<const uint8_t*>(image)), imageSize_(std::max(size, 0)) {
  if (!image_ || imageSize_ < HeaderSize) {
    failed_ = true;
    // Otherwise the position would stay at 8, beyond the end of a shorter image.
    imagePosition_ = imageSize_;
    return;
  }
  std::memcpy(header_.Magic, image_, 4);
  // The digits '3' and '1' give 10 * 3 + 1 = 31.
  Version = 10 * (header_.Magic[2] - '0') + (header_.Magic[3] - '0');
  const int32_t count = record::GetInt32(image_ + 4);
  // A stored count of -5 sets compressed_ and leaves 5 in the header.
  compressed_ = count < 0;
  // Made positive without overflowing at the smallest int.
  header_.Count = count < 0 ? (count == INT32_MIN ? INT32_MAX : -count) : count;
  // Block-compressed streams are not read from images here.
  if (compressed_) failed_ = true;
}

TCodeRead::~TCodeRead() = default;

void TCodeRead::ReadOptions(TOptionsRecord* destination) {
  if (failed_) return;
  if (imagePosition_ >= imageSize_) {
    failed_ = true;
    return;
  }
  const uint8_t presence = image_[imagePosition_++];
  if (presence == 0) return;
  // Comparing with the bytes left, not adding to the position, cannot overflow.
  if (imageSize_ - imagePosition_ < static_cast<int32_t>(TOptionsRecord::Size)) {
    imagePosition_ = imageSize_;
    failed_ = true;
    return;
  }
  if (destination) std::memcpy(destination->Bytes.data(), image_ + imagePosition_, TOptionsRecord::Size);
  imagePosition_ += TOptionsRecord::Size;
}

int32_t TCodeRead::ReadRaw(uint8_t* buffer, int32_t n) {
  if (failed_ || n <= 0) return 0;
  const int32_t available = imageSize_ - imagePosition_;
  const int32_t count = std::min(n, available);
  std::memcpy(buffer, image_ + imagePosition_, static_cast<size_t>(count));
  imagePosition_ += count;
  // Only the bytes actually copied are unscrambled, in the caller's buffer. A short read still
  // delivers them before the stream fails.
  scrambler_.Apply(buffer, static_cast<size_t>(count));
  if (count < n) failed_ = true;
  return count;
}

int32_t TCodeRead::ReadBytes(uint8_t* buffer, int32_t n) { return ReadRaw(buffer, n); }

TCodeWrite::TCodeWrite(void* image, int32_t elementCount, int32_t capacity)
    : image_(static_cast<uint8_t*>(image)), capacity_(std::max(capacity, 0)) {
  header_.Count = elementCount;
  if (!image_ || capacity_ < HeaderSize) {
    failed_ = true;
    return;
  }
  std::memcpy(image_, header_.Magic, 4);
  record::PutInt32(image_ + 4, header_.Count);
}

TCodeWrite::~TCodeWrite() = default;

void TCodeWrite::WriteOptions(const TOptionsRecord* options) {
  if (failed_) return;
  const int32_t need = 1 + (options ? static_cast<int32_t>(TOptionsRecord::Size) : 0);
  // The presence byte and the record are checked together, so a block that does not fit leaves no
  // partial trace.
  if (capacity_ - imagePosition_ < need) {
    failed_ = true;
    return;
  }
  image_[imagePosition_++] = options ? 1 : 0;
  if (!options) return;
  std::memcpy(image_ + imagePosition_, options->Bytes.data(), TOptionsRecord::Size);
  imagePosition_ += TOptionsRecord::Size;
}

int32_t TCodeWrite::WriteRaw(const uint8_t* data, int32_t n) {
  if (failed_ || n <= 0) return 0;
  if (capacity_ - imagePosition_ < n) {
    failed_ = true;
    return 0;
  }
  uint8_t* out = image_ + imagePosition_;
  std::memcpy(out, data, static_cast<size_t>(n));
  // Scrambling happens in the image, so the caller's data stays unchanged.
  scrambler_.Apply(out, static_cast<size_t>(n));
  imagePosition_ += n;
  return n;
}

int32_t TCodeWrite::WriteBytes(const uint8_t* data, int32_t n) { return WriteRaw(data, n); }

void TCodeWrite::WriteRecordHead(uint8_t type, int32_t size) {
  uint8_t head[kRecordHeadSize];
  // The one-byte type is widened to two bytes, which with the four of the size makes
  // kRecordHeadSize.
  record::PutInt16(head, type);
  record::PutInt32(head + 2, size);
  WriteBytes(head, kRecordHeadSize);
}

void TCodeWrite::WriteElement(TElement* element) {
  if (failed_) return;
  WriteRecordHead(element->Type, element->GetSaveSize());
  // A head that did not fit must not be followed by its body.
  if (!failed_) element->Save(this);
}

void TCodeWrite::WriteElementState(TElement* element) {
  if (failed_) return;
  WriteRecordHead(element->Type, element->GetStateSize());
  if (!failed_) element->SaveState(this);
}
