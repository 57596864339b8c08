#include "order/IOUnit/OrderStream.h"

#include <algorithm>
#include <cstring>

TByteReader::TByteReader(std::istream& in, uint64_t size) : in_(&in), end_(size) {
  std::streamoff here = in.tellg();
  base_ = here < 0 ? 0 : static_cast<uint64_t>(here);
}

TByteReader::TByteReader(std::istream& in, uint64_t base, uint64_t size)
    : in_(&in), base_(base), end_(size) {}

void TByteReader::Need(uint64_t count) const {
  if (count > Remaining())
    throw TOrderFileError("the data ends " + std::to_string(count - Remaining()) +
                          " bytes too early at offset " + std::to_string(StreamOffset()));
}

void TByteReader::Read(void* out, uint64_t count) {
  Need(count);
  if (count == 0) return;
  in_->clear();
  in_->seekg(static_cast<std::streamoff>(base_ + pos_));
  in_->read(static_cast<char*>(out), static_cast<std::streamsize>(count));
  if (static_cast<uint64_t>(in_->gcount()) != count)
    throw TOrderFileError("read error at offset " + std::to_string(StreamOffset()));
  pos_ += count;
}

TByteReader TByteReader::Part(int64_t length, std::string_view what) {
  if (length < 0 || static_cast<uint64_t>(length) > Remaining())
    throw TOrderFileError(std::string(what) + ": length " + std::to_string(length) +
                          " at offset " + std::to_string(StreamOffset()) + " exceeds the " +
                          std::to_string(Remaining()) + " bytes left");
  TByteReader part(*in_, base_ + pos_, static_cast<uint64_t>(length));
  pos_ += static_cast<uint64_t>(length);
  return part;
}

int16_t TByteReader::Int16() {
  uint8_t b[2];
  Read(b, 2);
  return static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
}

uint32_t TByteReader::UInt32() {
  uint8_t b[4];
  Read(b, 4);
  return uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
}

int32_t TByteReader::Int32() { return static_cast<int32_t>(UInt32()); }

std::string TByteReader::Bytes(uint64_t count) {
  Need(count);
  std::string out(static_cast<size_t>(count), '\0');
  Read(out.data(), count);
  return out;
}

void TByteReader::Skip(uint64_t count) {
  Need(count);
  pos_ += count;
}

void TByteReader::ExpectEnd(std::string_view what) const {
  if (!AtEnd())
    throw TOrderFileError(std::string(what) + ": " + std::to_string(Remaining()) +
                          " bytes of its stated length are not accounted for");
}

std::string ReadCountedText(TByteReader& in, int32_t length) {
  if (length <= 0) return {};
  std::string text = in.Bytes(static_cast<uint64_t>(length));
  size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return text;
}

void PutInt16(std::ostream& out, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  const char b[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
  out.write(b, 2);
}

void PutUInt32(std::ostream& out, uint32_t v) {
  const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                     static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
  out.write(b, 4);
}

void PutInt32(std::ostream& out, int32_t v) { PutUInt32(out, static_cast<uint32_t>(v)); }

void PutBytes(std::ostream& out, std::string_view bytes) {
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void PutZeros(std::ostream& out, size_t count) {
  static const char kZeros[256] = {};
  while (count > 0) {
    size_t n = std::min(count, sizeof kZeros);
    out.write(kZeros, static_cast<std::streamsize>(n));
    count -= n;
  }
}

void PutFixedText(std::ostream& out, std::string_view text, size_t size) {
  if (size == 0) return;
  std::string_view body = CutText(text, size - 1);
  // A NUL inside the text ends it, as the reader of the field sees it.
  body = body.substr(0, std::min(body.size(), body.find('\0')));
  PutBytes(out, body);
  PutZeros(out, size - body.size());
}
