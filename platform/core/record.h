#pragma once
// Little-endian fields of fixed-layout records: element bodies and the options record of the
// panel documents, the order and project file, the panel-data exchange record. Fields are
// packed without alignment; each function takes the address of the field's first byte (the
// record plus the field's offset) and touches exactly the field's bytes.
//
// Integers are two's complement. A Put of a narrower field stores the low bits of the value;
// the signed Get sign-extends, the unsigned one does not.
//
// Text fields hold 8-bit text in a fixed number of bytes, with one rule for writing and
// reading them:
//   PutText stores at most size - 1 bytes of the text, ending early at a NUL of the text's
//   own, and fills the rest of the field with NUL bytes, so the field always holds its
//   terminating NUL and nothing a reader would not see.
//   GetText takes the bytes up to the first NUL, or the whole field when a damaged record has
//   none; it never reads past the field.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::record {

inline void PutInt8(uint8_t* p, int32_t v) { p[0] = static_cast<uint8_t>(v); }

inline void PutInt16(uint8_t* p, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
}

inline void PutUInt32(uint8_t* p, uint32_t u) {
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
  p[2] = static_cast<uint8_t>(u >> 16);
  p[3] = static_cast<uint8_t>(u >> 24);
}

inline void PutInt32(uint8_t* p, int32_t v) { PutUInt32(p, static_cast<uint32_t>(v)); }

inline uint8_t GetUInt8(const uint8_t* p) { return p[0]; }

inline int8_t GetInt8(const uint8_t* p) { return static_cast<int8_t>(p[0]); }

inline uint16_t GetUInt16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

inline int16_t GetInt16(const uint8_t* p) { return static_cast<int16_t>(GetUInt16(p)); }

inline uint32_t GetUInt32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

inline int32_t GetInt32(const uint8_t* p) { return static_cast<int32_t>(GetUInt32(p)); }

// The text in a field of `size` bytes (see above). A field of 0 bytes stays untouched.
inline void PutText(uint8_t* p, std::size_t size, std::string_view text) {
  if (size == 0) return;
  const std::size_t n = std::min({text.size(), size - 1, text.find('\0')});
  std::copy_n(text.data(), n, p);
  std::fill(p + n, p + size, uint8_t{0});
}

// The text of a field of `size` bytes (see above).
inline std::string GetText(const uint8_t* p, std::size_t size) {
  const uint8_t* end = std::find(p, p + size, uint8_t{0});
  return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
}

}  // namespace platform::record
