// Record type 100: a stored HPGL drawing in the document stream, and the pen assignments
// that HPGL engravings store the same way. Layout in HpglFile.h.
#include <algorithm>
#include <climits>
#include <cstring>

#include "panel/Hpglfile/HpglFile.h"
#include "panel/files/CodeStream.h"
#include "platform/core/record.h"
#include "platform/core/rounding.h"

namespace {

namespace record = platform::record;

constexpr int32_t kCommandSize = 9;  // a line; an arc adds its radius
constexpr int32_t kRadiusSize = 4;
// The name length is stored in 16 bits, its NUL included.
constexpr std::size_t kMaxNameLength = 32766;

// Entries reserved ahead of what has been read, so that a damaged count costs nothing.
constexpr int32_t kReserveLimit = 4096;

// Raised for values that cannot be right, such as a negative count. A stream that ends early is
// handled differently: the readers return quietly and their callers test Failed.
void Damaged() { throw TLoadError(TLoadError::Damaged); }

// Reads exactly n bytes; false when the stream failed.
bool ReadExactly(TCodeRead* reader, uint8_t* buffer, int32_t n) { return reader->ReadBytes(buffer, n) == n; }

int32_t ClampedSize(int64_t size) { return static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX)); }

std::size_t StoredNameLength(const std::string& name) { return std::min(name.size(), kMaxNameLength); }

void PutPoint(uint8_t* p, TPoint a) {
  record::PutInt32(p, a.x);
  record::PutInt32(p + 4, a.y);
}

TPoint GetPoint(const uint8_t* p) { return {record::GetInt32(p), record::GetInt32(p + 4)}; }

}  // namespace

// ------------------------------------------------------------------------------ buffer

TRecordBuffer::TRecordBuffer(TCodeWrite* writer) : writer_(writer) { bytes_.reserve(Capacity); }

// The last bytes reach the writer here, so the writer must outlive the buffer.
TRecordBuffer::~TRecordBuffer() { Flush(); }

// Returns room for n bytes at the end of the buffer. Fill it before the next Take, which may flush
// and hand out the same memory again. The new bytes start as zero because resize clears them.
uint8_t* TRecordBuffer::Take(std::size_t n) {
  if (bytes_.size() + n > Capacity) Flush();
  const std::size_t at = bytes_.size();
  bytes_.resize(at + n);
  return bytes_.data() + at;
}

void TRecordBuffer::Flush() {
  if (!bytes_.empty()) writer_->WriteBytes(bytes_.data(), static_cast<int32_t>(bytes_.size()));
  // Clearing keeps the reserved memory, so the next batch needs no new allocation.
  bytes_.clear();
}

// ------------------------------------------------------------------------------ draw parts

int64_t TDrawPart::GetSaveSize() const {
  // Must match Write byte for byte, since the drawing's record head carries the total. Two lines
  // and an arc add 9 + 9 + 13 = 31 bytes to the head.
  int64_t size = HeadSize;
  for (const TDrawCommand& c : Commands)
    size += c.Type == DrawArc ? kCommandSize + kRadiusSize : kCommandSize;
  return size;
}

void TDrawPart::Write(TRecordBuffer& out) const {
  uint8_t* head = out.Take(HeadSize);
  record::PutInt32(head, static_cast<int32_t>(std::min<std::size_t>(Commands.size(), INT32_MAX)));
  PutPoint(head + 4, Start);
  PutPoint(head + 12, End);
  for (const TDrawCommand& c : Commands) {
    const bool arc = c.Type == DrawArc;
    // The size depends on the type, so a line leaves no gap where a radius would be and Read has
    // to look at the type first.
    uint8_t* p = out.Take(arc ? kCommandSize + kRadiusSize : kCommandSize);
    p[0] = c.Type;
    record::PutInt32(p + 1, c.X);
    record::PutInt32(p + 5, c.Y);
    if (arc) record::PutInt32(p + 9, c.Radius);
  }
}

// On a short stream the part keeps the commands read so far; the loop in TPenPart::Read then stops
// because the reader has failed.
void TDrawPart::Read(TCodeRead* reader) {
  uint8_t head[HeadSize];
  if (!ReadExactly(reader, head, HeadSize)) return;
  const int32_t count = record::GetInt32(head);
  if (count < 0) Damaged();
  Start = GetPoint(head + 4);
  End = GetPoint(head + 12);
  Commands.clear();
  Commands.reserve(static_cast<std::size_t>(std::min(count, kReserveLimit)));
  for (int32_t i = 0; i < count; ++i) {
    uint8_t p[kCommandSize + kRadiusSize];
    // The nine bytes common to both kinds come first, as the type among them decides whether four
    // radius bytes follow. A line gets radius 0.
    if (!ReadExactly(reader, p, kCommandSize)) return;
    TDrawCommand c{p[0], record::GetInt32(p + 1), record::GetInt32(p + 5), 0};
    if (c.Type == DrawArc) {
      if (!ReadExactly(reader, p + kCommandSize, kRadiusSize)) return;
      c.Radius = record::GetInt32(p + kCommandSize);
    }
    Commands.push_back(c);
  }
}

// ------------------------------------------------------------------------------ pen parts

int64_t TPenPart::GetSaveSize() const {
  int64_t size = HeadSize;
  for (const TDrawPart& part : DrawParts) size += part.GetSaveSize();
  return size;
}

void TPenPart::Write(TRecordBuffer& out) const {
  uint8_t* head = out.Take(HeadSize);
  record::PutInt32(head, static_cast<int32_t>(std::min<std::size_t>(DrawParts.size(), INT32_MAX)));
  // Stored in tens. Parse has already rounded the length to a multiple of ten, so nothing is lost:
  // 12344 becomes 12340 there, is stored as 1234 and read back as 12340.
  record::PutInt32(head + 4, platform::RoundHalfAway(StrokeLength / 10));
  record::PutInt32(head + 8, Reserved);
  record::PutInt32(head + 12, PenMinimum);
  record::PutInt16(head + 16, Pen);
  PutPoint(head + 18, Min);
  PutPoint(head + 26, Max);
  for (const TDrawPart& part : DrawParts) part.Write(out);
}

void TPenPart::Read(TCodeRead* reader) {
  uint8_t head[HeadSize];
  if (!ReadExactly(reader, head, HeadSize)) return;
  const int32_t count = record::GetInt32(head);
  if (count < 0) Damaged();
  StrokeLength = record::GetInt32(head + 4) * 10.0;
  Reserved = record::GetInt32(head + 8);
  PenMinimum = record::GetInt32(head + 12);
  Pen = record::GetInt16(head + 16);
  Min = GetPoint(head + 18);
  Max = GetPoint(head + 26);
  DrawParts.clear();
  DrawParts.reserve(static_cast<std::size_t>(std::min(count, kReserveLimit)));
  // Failed is tested on every turn, otherwise a large damaged count would go on adding empty parts
  // after the stream has ended.
  for (int32_t i = 0; i < count && !reader->Failed(); ++i) {
    DrawParts.emplace_back();
    DrawParts.back().Read(reader);
  }
}

// ------------------------------------------------------------------------------ pen table

void WritePenAssigns(TRecordBuffer& out, const TPenAssigns& pens) {
  // Writes no count of its own, so the reader must get it from elsewhere; a drawing uses its pen
  // part count.
  for (const TPenAssign& pen : pens) {
    uint8_t* p = out.Take(TPenAssign::RecordSize);
    record::PutInt32(p, pen.Color);
    record::PutInt16(p + 4, pen.ColorNumber);
    record::PutText(p + 6, TPenAssign::NameSize, pen.ColorName);
    record::PutInt32(p + 70, pen.CutterValue);
    record::PutInt16(p + 74, pen.CutterKind);
  }
}

void WritePenAssigns(TCodeWrite* writer, const TPenAssigns& pens) {
  // The local buffer flushes as it goes out of scope, so the entries are with the writer when this
  // returns.
  TRecordBuffer out(writer);
  WritePenAssigns(out, pens);
}

void ReadPenAssigns(TCodeRead* reader, TPenAssigns& pens, int32_t count) {
  if (count < 0) Damaged();
  // The table grows only by entries really read.
  if (pens.size() > static_cast<std::size_t>(count)) pens.resize(static_cast<std::size_t>(count));
  // Entries already in the table are overwritten in place and missing ones appended. With one
  // entry present and a count of 3, entry 0 is replaced and entries 1 and 2 are added. If the
  // stream ends early, later entries keep their old values.
  for (int32_t i = 0; i < count; ++i) {
    uint8_t p[TPenAssign::RecordSize];
    if (!ReadExactly(reader, p, TPenAssign::RecordSize)) return;
    if (static_cast<std::size_t>(i) == pens.size()) pens.emplace_back();
    TPenAssign& pen = pens[static_cast<std::size_t>(i)];
    pen.Color = record::GetInt32(p);
    pen.ColorNumber = record::GetInt16(p + 4);
    pen.ColorName = record::GetText(p + 6, TPenAssign::NameSize - 1);
    pen.CutterValue = record::GetInt32(p + 70);
    pen.CutterKind = record::GetInt16(p + 74);
  }
}

// ------------------------------------------------------------------------------ drawing

int64_t THPGLFile::GetSaveSize() const {
  // The extra byte is the NUL after the name, so "AB" takes 3. Pen entries are counted by pen
  // parts, not by the length of PenAssigns, because Write brings the table to that length.
  int64_t size = HeadSize + 1 + static_cast<int64_t>(StoredNameLength(Name)) +
                 int64_t{TPenAssign::RecordSize} * static_cast<int64_t>(PenParts.size());
  for (const TPenPart& pen : PenParts) size += pen.GetSaveSize();
  return size;
}

// The order is head, name with NUL, pen table, pen parts, and Read depends on it. The head is
// filled completely before the next Take.
void THPGLFile::Write(TCodeWrite* writer) const {
  TRecordBuffer out(writer);
  const std::size_t nameLength = StoredNameLength(Name);
  uint8_t* head = out.Take(HeadSize);
  record::PutInt16(head, RecordHpglFile);
  record::PutInt32(head + 2, ClampedSize(GetSaveSize()));
  record::PutInt32(head + 6, static_cast<int32_t>(std::min<std::size_t>(PenParts.size(), INT32_MAX)));
  record::PutInt32(head + 10, static_cast<int32_t>(Crc));
  PutPoint(head + 14, Min);
  PutPoint(head + 22, Max);
  // At the longest name this is 32766 + 1 = 32767, the largest value 16 signed bits hold. One more
  // would read back as negative and be rejected as damaged.
  record::PutInt16(head + 30, static_cast<int32_t>(nameLength + 1));
  // The name may be longer than the buffer, so it is copied in pieces of at most Capacity bytes.
  for (std::size_t done = 0; done < nameLength;) {
    const std::size_t step = std::min(nameLength - done, TRecordBuffer::Capacity);
    std::memcpy(out.Take(step), Name.data() + done, step);
    done += step;
  }
  *out.Take(1) = 0;
  // The pen table is written for every pen part, in the default for missing entries.
  TPenAssigns pens(PenAssigns.begin(), PenAssigns.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                PenAssigns.size(), PenParts.size())));
  pens.resize(PenParts.size());
  WritePenAssigns(out, pens);
  for (const TPenPart& pen : PenParts) pen.Write(out);
}

void THPGLFile::Read(TCodeRead* reader) {
  uint8_t head[HeadSize - TCodeRead::RecordHeadSize];
  // Offsets are written as in Write, counted from the start of the record, while this buffer
  // begins behind the record head.
  const auto at = [](int offset) { return offset - TCodeRead::RecordHeadSize; };
  if (!ReadExactly(reader, head, sizeof head)) return;
  const int32_t count = record::GetInt32(head + at(6));
  const int16_t nameLength = record::GetInt16(head + at(30));
  if (count < 0 || nameLength < 0) Damaged();
  // Taken over as stored. It was computed from the bytes of the plot file, which the record does
  // not contain, so it cannot be worked out again here.
  Crc = static_cast<uint32_t>(record::GetInt32(head + at(10)));
  Min = GetPoint(head + at(14));
  Max = GetPoint(head + at(22));
  std::string name;
  if (!reader->ReadBytesInto(name, nameLength)) return;
  // The stored length includes the NUL, so the name is cut there; without a NUL the whole text is
  // kept.
  Name = name.substr(0, name.find('\0'));
  ReadPenAssigns(reader, PenAssigns, count);
  PenParts.clear();
  PenParts.reserve(static_cast<std::size_t>(std::min(count, kReserveLimit)));
  for (int32_t i = 0; i < count && !reader->Failed(); ++i) {
    PenParts.emplace_back();
    PenParts.back().Read(reader);
  }
  // Crosses are not read from the record but found anew, as at the end of Parse.
  DetectCrosses();
}
