/*
 * Moves document bytes between a file or memory image and the code that loads and saves elements,
 * in layers: plain source or sink, scrambling, then optional zlib blocks. Reading runs from
 * ReadBytes through NextBlock and ReadRaw down to ReadSource; writing mirrors it from WriteBytes
 * through FlushBlock to WriteRaw. The constructors handle the header, the options come next and
 * the records last, an order both sides must keep because the layers only move forward. Running
 * out of data or room sets failed_, which is never cleared, so a caller can make several calls and
 * test Failed() once; unfit files and damaged blocks throw instead.
 */
#include "panel/files/CodeStream.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <ostream>
#include <string_view>

#include "panel/files/OptionsRecord.h"
#include "platform/core/record.h"

namespace record = platform::record;

namespace {

// The magics this program reads; they all share one layout.
constexpr std::string_view kAcceptedMagics[] = {"QX10", "QX20", "QX21", "QX23", "QX26", "QX31"};

// Bytes ReadBytesInto takes at a time: the string never grows ahead of the data by more.
constexpr int32_t kReadStep = 65536;

std::string LoadErrorText(int32_t code) { return "document load error " + std::to_string(code); }
std::string SaveErrorText(int32_t code) { return "document save error " + std::to_string(code); }

int32_t PositiveCount(int32_t count) {
  // Made positive without overflowing at the smallest int.
  if (count >= 0) return count;
  return count == INT32_MIN ? INT32_MAX : -count;
}

}  // namespace

// inflateEnd frees the state zlib hangs on the struct, so it must run before the delete; delete
// alone would leak that state. NextBlock hands a stream to this deleter only after inflateInit has
// succeeded.
void TInflateEnd::operator()(z_stream_s* stream) const {
  inflateEnd(stream);
  delete stream;
}

void TDeflateEnd::operator()(z_stream_s* stream) const {
  deflateEnd(stream);
  delete stream;
}

TLoadError::TLoadError(int32_t code) : std::runtime_error(LoadErrorText(code)), Code(code) {}

TSaveError::TSaveError(int32_t code, int systemError)
    : std::runtime_error(SaveErrorText(code)), Code(code), SystemError(systemError) {}

// ----------------------------------------------------------------------------------------
// Reading

TCodeRead::TCodeRead(const std::filesystem::path& fileName) {
  file_.open(fileName, std::ios::binary);
  std::error_code ec;
  // On some systems a directory opens like a file, so it is refused separately. The error_code
  // overload keeps a failed query from throwing something other than TLoadError.
  if (!file_.is_open() || std::filesystem::is_directory(fileName, ec)) {
    throw TLoadError(TLoadError::CannotOpen);
  }
  // The size is taken once here, and SourceLeft measures every later read against it. A source
  // that cannot seek reports -1 and is refused.
  file_.seekg(0, std::ios::end);
  const std::streamoff size = file_.tellg();
  file_.seekg(0, std::ios::beg);
  if (size < 0 || !file_) throw TLoadError(TLoadError::CannotOpen);
  sourceSize_ = size;

  uint8_t head[HeaderSize] = {};
  const int32_t got = ReadSource(head, HeaderSize);
  std::memcpy(header_.Magic, head, 4);
  try {
    // The number of bytes really read goes along, so the zeros that pad a short file are not taken
    // for header bytes.
    CheckMagic(head, got);
  } catch (const TLoadError&) {
    file_.close();
    throw;
  }
  // Each digit character becomes its value: "QX26" gives 10 * 2 + 6 = 26. CheckMagic has already
  // made sure that both are digits.
  Version = 10 * (head[2] - '0') + (head[3] - '0');
  const int32_t count = record::GetInt32(head + 4);
  // The sign is taken before it is dropped: a stored -12 means compressed with a Count of 12. A
  // stored 0 reads as not compressed.
  compressed_ = count < 0;
  header_.Count = PositiveCount(count);
}

// Keeps the pointer without copying, so the image must outlive the reader. A null image counts as
// empty. Nothing is thrown for a short image: ReadSource marks the stream failed, and Version and
// Count stay 0.
TCodeRead::TCodeRead(const void* image, int32_t size)
    : image_(static_cast<const uint8_t*>(image)), sourceSize_(std::max(size, 0)) {
  if (!image_) sourceSize_ = 0;
  uint8_t head[HeaderSize] = {};
  if (ReadSource(head, HeaderSize) < HeaderSize) return;  // failed
  std::memcpy(header_.Magic, head, 4);
  Version = 10 * (head[2] - '0') + (head[3] - '0');
  const int32_t count = record::GetInt32(head + 4);
  compressed_ = count < 0;
  header_.Count = PositiveCount(count);
}

TCodeRead::~TCodeRead() = default;

// Compares at most four bytes, fewer when the input is shorter. "QX3" alone therefore gives
// UnknownVersion, a lone "Q" gives NotADocument, and "QX31" followed by two bytes passes the magic
// test but gives Damaged.
void TCodeRead::CheckMagic(const void* head, int64_t size) {
  const auto* bytes = static_cast<const char*>(head);
  const std::string_view magic(bytes ? bytes : "", bytes ? static_cast<size_t>(std::clamp<int64_t>(size, 0, 4)) : 0);
  const bool accepted =
      std::find(std::begin(kAcceptedMagics), std::end(kAcceptedMagics), magic) != std::end(kAcceptedMagics);
  if (!accepted) {
    const bool qx = magic.size() >= 2 && magic[0] == 'Q' && magic[1] == 'X';
    throw TLoadError(qx ? TLoadError::UnknownVersion : TLoadError::NotADocument);
  }
  if (size < HeaderSize) throw TLoadError(TLoadError::Damaged);
}

// The request is cut to what the source still holds. With 5 bytes left and n = 8, it delivers 5,
// moves position_ to the end and marks the stream failed. Asking for 0 bytes or fewer returns 0
// without failing.
int32_t TCodeRead::ReadSource(uint8_t* buffer, int32_t n) {
  if (failed_ || n <= 0) return 0;
  const int32_t want = static_cast<int32_t>(std::min<int64_t>(n, SourceLeft()));
  int32_t got = 0;
  if (want > 0) {
    if (image_) {
      std::memcpy(buffer, image_ + position_, static_cast<size_t>(want));
      got = want;
    } else {
      file_.read(reinterpret_cast<char*>(buffer), want);
      got = static_cast<int32_t>(file_.gcount());
    }
  }
  position_ += got;
  if (got < n) failed_ = true;
  return got;
}

// Reads through ReadSource, not ReadRaw, so the scrambler stays at its start for the first stream
// byte. Any presence value but 0 announces a record.
void TCodeRead::ReadOptions(TOptionsRecord* destination) {
  uint8_t presence = 0;
  if (ReadSource(&presence, 1) != 1 || presence == 0) return;
  // Read into a local first, so a record cut short leaves the caller's options untouched.
  TOptionsRecord record;
  if (ReadSource(record.Bytes.data(), TOptionsRecord::Size) != TOptionsRecord::Size) return;
  if (destination) *destination = record;
}

int32_t TCodeRead::ReadRaw(uint8_t* buffer, int32_t n) {
  const int32_t got = ReadSource(buffer, n);
  // Applied to just the bytes that arrived, so the scrambler keeps step with the source.
  scrambler_.Apply(buffer, static_cast<size_t>(got));
  return got;
}

// Called when the current block is used up. Both the head and the stored bytes pass through
// ReadRaw, since both are scrambled. A source that ends before a whole head fails the stream.
bool TCodeRead::NextBlock() {
  uint8_t head[BlockHeadSize];
  if (ReadRaw(head, BlockHeadSize) != BlockHeadSize) return false;
  const int32_t stored = record::GetInt32(head);
  const int32_t raw = record::GetInt32(head + 4);
  // The writer stores at most a full block, and compressed bytes only when they are
  // shorter: anything else is damage, refused before it is allocated.
  if (raw < 1 || raw > BlockSize || stored < 1 || stored > raw) throw TLoadError(TLoadError::Damaged);
  if (stored > SourceLeft()) {
    // Cut off inside the block: the stream ends here.
    position_ = sourceSize_;
    failed_ = true;
    return false;
  }
  // Sized for a full block whatever this one holds, so later blocks reuse the memory; raw was
  // checked to fit.
  block_.resize(BlockSize);
  // Equal sizes are the sole mark of a block stored without compression.
  if (stored == raw) {
    if (ReadRaw(block_.data(), raw) != raw) return false;
  } else {
    stored_.resize(BlockSize);
    if (ReadRaw(stored_.data(), stored) != stored) return false;
    if (!inflater_) {
      // zalloc, zfree and opaque zero: zlib's own allocator, as uncompress uses.
      auto stream = std::make_unique<z_stream>();
      // A stream that cannot be set up fails the block, as uncompress would.
      if (inflateInit(stream.get()) != Z_OK) throw TLoadError(TLoadError::Damaged);
      inflater_.reset(stream.release());
    } else if (inflateReset(inflater_.get()) != Z_OK) {
      throw TLoadError(TLoadError::Damaged);
    }
    // Exactly `raw` bytes and the end of the zlib stream, as uncompress into `raw` bytes
    // demands; trailing stored bytes are ignored like there.
    z_stream& z = *inflater_;
    z.next_in = stored_.data();
    z.avail_in = static_cast<uInt>(stored);
    z.next_out = block_.data();
    z.avail_out = static_cast<uInt>(raw);
    // avail_out is exactly raw, so data that expands further cannot run past the block and does
    // not reach Z_STREAM_END. Data that expands to less is caught by total_out, which the reset
    // sets back to 0 for each block.
    const int result = inflate(&z, Z_FINISH);
    if (result != Z_STREAM_END || z.total_out != static_cast<uLong>(raw)) {
      throw TLoadError(TLoadError::Damaged);
    }
  }
  // Set only when the block is whole, so ReadBytes does not hand out part of a refused one.
  blockPosition_ = 0;
  blockLength_ = raw;
  return true;
}

int32_t TCodeRead::ReadBytes(uint8_t* buffer, int32_t n) {
  if (!compressed_) return ReadRaw(buffer, n);
  if (failed_ || n <= 0) return 0;
  int32_t delivered = 0;
  while (delivered < n) {
    // Both start at 0, so the first read fetches a block. A read may span blocks: a 6-byte record
    // head met 2 bytes before a block's end takes 2 bytes here and 4 from the next.
    if (blockPosition_ == blockLength_ && !NextBlock()) break;
    const int32_t take = std::min(n - delivered, blockLength_ - blockPosition_);
    std::memcpy(buffer + delivered, block_.data() + blockPosition_, static_cast<size_t>(take));
    delivered += take;
    blockPosition_ += take;
  }
  if (delivered < n) failed_ = true;
  return delivered;
}

bool TCodeRead::ReadBytesInto(std::string& out, int64_t n) {
  if (n < 0) {
    failed_ = true;
    return false;
  }
  while (n > 0 && !failed_) {
    // For n = 150000 the steps are 65536, 65536 and 18928 bytes.
    const int32_t step = static_cast<int32_t>(std::min<int64_t>(n, kReadStep));
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(step));
    const int32_t got = ReadBytes(reinterpret_cast<uint8_t*>(out.data() + at), step);
    // Shrinks the string to what was delivered; after a short read the part that did arrive stays
    // in `out`.
    out.resize(at + static_cast<size_t>(got));
    n -= got;
  }
  return !failed_;
}

// `head` is changed only when all six bytes were read.
bool TCodeRead::ReadRecordHead(TRecordHead& head) {
  uint8_t bytes[RecordHeadSize];
  if (ReadBytes(bytes, RecordHeadSize) != RecordHeadSize) return false;
  head.Type = record::GetInt16(bytes);
  head.Size = record::GetInt32(bytes + 2);
  return true;
}

// ----------------------------------------------------------------------------------------
// Writing

TCodeWrite::TCodeWrite(std::ostream& file, int32_t elementCount, bool compress)
    : file_(&file), capacity_(INT64_MAX), compress_(compress && elementCount != 0) {
  Begin(elementCount);
}

TCodeWrite::TCodeWrite(void* image, int32_t elementCount, int32_t capacity, bool compress)
    : image_(static_cast<uint8_t*>(image)),
      capacity_(image ? std::max(capacity, 0) : 0),
      compress_(compress && elementCount != 0) {
  // A null buffer has capacity 0, so the header write fails at once and no later write gets as far
  // as the missing target.
  Begin(elementCount);
}

void TCodeWrite::Begin(int32_t elementCount) {
  // GetHeader() returns this signed value: 12 elements give -12 when compressing.
  header_.Count = compress_ ? -elementCount : elementCount;
  uint8_t head[HeaderSize];
  std::memcpy(head, header_.Magic, 4);
  record::PutInt32(head + 4, header_.Count);
  WriteSink(head, HeaderSize);
  if (compress_) {
    block_.resize(BlockSize);
    // compressBound is zlib's upper limit for the output of a full block, which lets FlushBlock
    // finish in a single deflate call.
    packed_.resize(compressBound(BlockSize));
  }
}

TCodeWrite::~TCodeWrite() {
  try {
    Finish();
  } catch (...) {
    failed_ = true;
  }
}

bool TCodeWrite::WriteSink(const uint8_t* data, int32_t n) {
  if (failed_) return false;
  if (n <= 0) return true;
  // Written as a subtraction so that it cannot overflow. For a file the capacity is INT64_MAX, so
  // in practice only the stream's own state fails the writer.
  if (capacity_ - position_ < n) {
    failed_ = true;
    return false;
  }
  if (image_) {
    std::memcpy(image_ + position_, data, static_cast<size_t>(n));
  } else {
    file_->write(reinterpret_cast<const char*>(data), n);
    if (!*file_) {
      failed_ = true;
      return false;
    }
  }
  position_ += n;
  return true;
}

void TCodeWrite::WriteOptions(const TOptionsRecord* options) {
  if (failed_) return;
  // Checked as a whole, so that an image too small for the record gets no presence byte.
  const int32_t need = 1 + (options ? static_cast<int32_t>(TOptionsRecord::Size) : 0);
  // With 92 bytes left and a record to write, 670 are needed, so nothing is written.
  if (capacity_ - position_ < need) {
    failed_ = true;
    return;
  }
  const uint8_t presence = options ? 1 : 0;
  if (!WriteSink(&presence, 1) || !options) return;
  WriteSink(options->Bytes.data(), TOptionsRecord::Size);
}

int32_t TCodeWrite::WriteRaw(const uint8_t* data, int32_t n) {
  if (failed_ || n <= 0) return 0;
  // Tested before any scrambling, so an image gets all of the bytes or none and the scrambler does
  // not run ahead.
  if (capacity_ - position_ < n) {
    failed_ = true;
    return 0;
  }
  if (image_) {
    uint8_t* out = image_ + position_;
    std::memcpy(out, data, static_cast<size_t>(n));
    scrambler_.Apply(out, static_cast<size_t>(n));
    position_ += n;
    return n;
  }
  // Through a scratch buffer: the caller's bytes stay as they are.
  uint8_t scratch[256];
  // 600 bytes go out as 256, 256 and 88. If the stream fails midway the result is 0, though
  // earlier pieces may already be in the file.
  for (int32_t done = 0; done < n;) {
    const int32_t step = std::min<int32_t>(n - done, sizeof scratch);
    std::memcpy(scratch, data + done, static_cast<size_t>(step));
    scrambler_.Apply(scratch, static_cast<size_t>(step));
    if (!WriteSink(scratch, step)) return 0;
    done += step;
  }
  return n;
}

int32_t TCodeWrite::WriteBytes(const uint8_t* data, int32_t n) {
  if (failed_ || n <= 0) return 0;
  if (!compress_) return WriteRaw(data, n);
  int32_t done = 0;
  // A block that is just full waits until more bytes come or Finish is called. With 51000 pending
  // and n = 500, 200 bytes complete the block and 300 start the next.
  while (pending_ + (n - done) > BlockSize) {
    const int32_t fill = BlockSize - pending_;
    std::memcpy(block_.data() + pending_, data + done, static_cast<size_t>(fill));
    pending_ += fill;
    done += fill;
    FlushBlock();
    if (failed_) return 0;
  }
  std::memcpy(block_.data() + pending_, data + done, static_cast<size_t>(n - done));
  pending_ += n - done;
  return n;
}

void TCodeWrite::FlushBlock() {
  if (pending_ == 0 || failed_) return;
  if (!deflater_) {
    auto stream = std::make_unique<z_stream>();
    if (deflateInit(stream.get(), Z_DEFAULT_COMPRESSION) != Z_OK) throw std::runtime_error("Mitst");
    deflater_.reset(stream.release());
  } else if (deflateReset(deflater_.get()) != Z_OK) {
    throw std::runtime_error("Mitst");
  }
  // The bytes of `compress` on this block: the default level, all in one Z_FINISH call into
  // room for compressBound bytes.
  z_stream& z = *deflater_;
  z.next_in = block_.data();
  z.avail_in = static_cast<uInt>(pending_);
  z.next_out = packed_.data();
  z.avail_out = static_cast<uInt>(packed_.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("Mitst");
  const uLong length = z.total_out;
  uint8_t head[TCodeRead::BlockHeadSize];
  // Must be strictly shorter: the reader takes equal sizes for raw bytes, so packed output of the
  // same length could not be told apart.
  const bool packed = length < static_cast<uLong>(pending_);
  const int32_t stored = packed ? static_cast<int32_t>(length) : pending_;
  record::PutInt32(head, stored);
  record::PutInt32(head + 4, pending_);
  WriteRaw(head, TCodeRead::BlockHeadSize);
  WriteRaw(packed ? packed_.data() : block_.data(), stored);
  pending_ = 0;
}

void TCodeWrite::Finish() {
  if (finished_) return;
  // Set before FlushBlock, so that if compression throws, the destructor does not try again.
  finished_ = true;
  FlushBlock();
  if (file_ && !failed_) {
    // Buffered bytes may fail only when they reach the file; flushing first lets Failed() report
    // it.
    file_->flush();
    if (!*file_) failed_ = true;
  }
}

// The size goes out as given, ahead of the body, so the caller must know it beforehand.
void TCodeWrite::WriteRecordHead(int16_t type, int32_t size) {
  uint8_t head[TCodeRead::RecordHeadSize];
  record::PutInt16(head, type);
  record::PutInt32(head + 2, size);
  WriteBytes(head, TCodeRead::RecordHeadSize);
}
