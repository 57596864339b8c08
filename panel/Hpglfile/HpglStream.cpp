/*
 * Turns plot bytes from a file or from memory into mnemonics, numbers and coordinates, and runs a
 * CRC over them on the way. Both sources fill one window through Refill; Peek and Get take bytes
 * from it, and the other readers build on these two. The CRC moves on when bytes enter the window,
 * not when they are consumed, so it covers the whole source once the last byte has been loaded.
 */
#include "panel/Hpglfile/HpglStream.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <mutex>

#include "platform/core/rounding.h"

namespace {

// Filled once, by the first CrcInit. CrcUpdate reads it without a check, so CrcInit has to come
// first.
std::array<uint32_t, 256> crcTable;
std::once_flag crcTableBuilt;

bool IsNumberChar(int c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

int Upper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// The decimal conversion of a collected number: an optional sign, digits with at most one
// point; it stops at the first character that does not fit ("1-2" is 1) and gives 0 when no
// digit comes first.
double ConvertNumber(const char* text, std::size_t length) {
  const char* p = text;
  const char* end = text + length;
  bool negative = false;
  // The sign is handled here because from_chars does not accept a plus.
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  const char* q = p;
  bool digits = false;
  while (q < end && *q >= '0' && *q <= '9') {
    ++q;
    digits = true;
  }
  if (q < end && *q == '.') {
    ++q;
    while (q < end && *q >= '0' && *q <= '9') {
      ++q;
      digits = true;
    }
  }
  if (!digits) return 0;
  double value = 0;
  // At most 99 characters: the value stays far inside the double range.
  std::from_chars(p, q, value, std::chars_format::fixed);
  return negative ? -value : value;
}

int32_t RoundClamped(double v) { return platform::RoundHalfAway(v); }

}  // namespace

void CrcInitTable() {
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i << 24;
    // Works from the top bit down. For i = 1 seven shifts bring the bit to the top and the eighth
    // pushes it out, so entry 1 is the polynomial itself.
    for (int bit = 0; bit < 8; ++bit) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
    crcTable[i] = c;
  }
}

uint32_t CrcInit() {
  std::call_once(crcTableBuilt, CrcInitTable);
  return 0xFFFFFFFFu;
}

uint32_t CrcUpdate(uint32_t crc, const uint8_t* data, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) crc = (crc << 8) ^ crcTable[(crc >> 24) ^ data[i]];
  return crc;
}

THPGLStream::THPGLStream(const std::filesystem::path& path) {
  crc_ = CrcInit();
  std::error_code ec;
  // Some systems let a directory be opened as a stream, so it is ruled out first.
  if (!std::filesystem::is_directory(path, ec)) input_.open(path, std::ios::binary);
  if (input_.is_open()) {
    input_.seekg(0, std::ios::end);
    const std::streamoff size = input_.tellg();
    input_.seekg(0, std::ios::beg);
    opened_ = size >= 0 && static_cast<bool>(input_);
    fileSize_ = opened_ ? size : 0;
  }
  Refill();
}

THPGLStream::THPGLStream(const void* data, std::size_t size)
    : fileSize_(data ? static_cast<int64_t>(size) : 0),
      opened_(true),
      bytes_(static_cast<const uint8_t*>(data)) {
  crc_ = CrcInit();
  Refill();
}

// Moves the unread bytes to the front and fills the space behind them. The ranges can overlap,
// hence memmove, and the CRC takes in just the new bytes, so moved ones are not counted twice.
void THPGLStream::Refill() {
  const int32_t rest = Unread();
  if (rest > 0 && readPosition_ > 0)
    std::memmove(window_, window_ + readPosition_, static_cast<std::size_t>(rest));
  int32_t got = 0;
  const int32_t room = WindowSize - rest;
  if (room > 0 && sourcePosition_ < fileSize_) {
    // Never beyond the size taken at opening, so progress stays within 100 %.
    const int32_t want = static_cast<int32_t>(std::min<int64_t>(room, fileSize_ - sourcePosition_));
    if (bytes_) {
      got = want;
      std::memcpy(window_ + rest, bytes_ + sourcePosition_, static_cast<std::size_t>(got));
    } else if (opened_) {
      input_.read(reinterpret_cast<char*>(window_ + rest), want);
      got = static_cast<int32_t>(input_.gcount());
      // A file that shrank or failed under us ends here.
      if (got < want) fileSize_ = sourcePosition_ + got;
    }
  }
  crc_ = CrcUpdate(crc_, window_ + rest, static_cast<std::size_t>(got));
  sourcePosition_ += got;
  inWindow_ = rest + got;
  readPosition_ = 0;
  if (inWindow_ == 0 && sourcePosition_ >= fileSize_) endReached_ = true;
}

// Steps over line breaks as well as looking, so it can move the read position. With "!", a
// newline, a blank and "3" ahead it returns "3". This needs three bytes in view; the last one or
// two of the source are returned as they are.
int THPGLStream::Peek() {
  if (Unread() < 3) Refill();
  if (Unread() == 0) return -1;
  if (Unread() >= 3) {
    if (window_[readPosition_] == '!' && window_[readPosition_ + 1] == '\n') {
      readPosition_ += 2;
      if (Unread() < 1) Refill();
      if (Unread() > 0 && window_[readPosition_] == ' ') ++readPosition_;
      if (Unread() < 1) Refill();
    }
    if (Unread() > 0 && window_[readPosition_] == '\n') ++readPosition_;
    if (Unread() < 1) Refill();
    if (Unread() == 0) return -1;
  }
  return window_[readPosition_];
}

int THPGLStream::Get() {
  const int c = Peek();
  if (c >= 0) ++readPosition_;
  return c;
}

// A letter followed by a non-letter is dropped together with it and the search starts again, so
// "P1PD" gives PD. The first letter goes in the low byte, as in Parse's Mnemonic.
int THPGLStream::ReadMnemonic() {
  for (;;) {
    const int first = Get();
    if (first < 0) return -1;
    if (!IsLetter(first)) continue;
    const int second = Get();
    if (second < 0) return -1;
    if (IsLetter(second)) return Upper(first) | Upper(second) << 8;
  }
}

// Separators are consumed even when the answer is false. A semicolon is not one of them, so it
// ends a parameter list.
bool THPGLStream::NumberFollows() {
  for (;;) {
    const int c = Peek();
    if (c == '\n' || c == '\r' || c == ' ' || c == '!' || c == ',') {
      Get();
      continue;
    }
    return IsNumberChar(c);
  }
}

double THPGLStream::ReadNumber() {
  if (!NumberFollows()) return 0;
  char text[MaxNumberLength];
  std::size_t length = 0;
  for (;;) {
    const int c = Peek();
    if (IsNumberChar(c)) {
      Get();
      // Characters beyond the buffer are still consumed, so the rest of an overlong number is not
      // taken for the next one.
      if (length < sizeof text) text[length++] = static_cast<char>(c);
    } else if (c == '\n' || c == '\r' || c == '!') {
      // The number goes on on the next line.
      Get();
      if (Peek() == ' ') Get();
    } else {
      break;
    }
  }
  return ConvertNumber(text, length);
}

// A plotter unit is 25 micrometres, so 40 gives 1000, and 1.5 gives 37.5, rounded to 38.
int32_t THPGLStream::ReadPlotterUnits() { return RoundClamped(ReadNumber() * 25); }

int32_t THPGLStream::ReadCoordinate(bool relative, int32_t p1, double factor) {
  if (!scaling_) return ReadPlotterUnits();
  // Added in long double: a huge number rounds to the end of the 64-bit range, where adding
  // the origin would overflow.
  const int64_t v = platform::RoundHalfAway64(ReadNumber() * factor);
  // A relative value is a distance, so the origin is left out. With origin 200 and factor 10, the
  // number 5 gives 250 absolute and 50 relative.
  return platform::ClampToInt32(static_cast<long double>(v) + (relative ? 0 : p1));
}

int32_t THPGLStream::ReadX(bool relative) { return ReadCoordinate(relative, p1x_, xFactor_); }

int32_t THPGLStream::ReadY(bool relative) { return ReadCoordinate(relative, p1y_, yFactor_); }

// Takes copies, so an IP or PS that follows has no effect on coordinates until the next SC.
void THPGLStream::SetScaling(int32_t p1x, int32_t p1y, double xFactor, double yFactor) {
  p1x_ = p1x;
  p1y_ = p1y;
  xFactor_ = xFactor;
  yFactor_ = yFactor;
  scaling_ = true;
}
