/*
 * Converts between TOptions and its fixed-size byte record. Fields sit at fixed offsets in
 * little-endian order, assembled byte by byte, so neither alignment nor the host's byte order
 * matters. PackOptions and UnpackOptions must agree on every offset, because the record carries no
 * field names or tags.
 */
#include "panel/document/OptionsRecord.h"

#include <algorithm>

namespace {

void PutInt32(TOptionsRecord& r, std::size_t at, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  // 500 is 0x1F4 and is stored as F4 01 00 00.
  for (std::size_t i = 0; i < 4; ++i) r.Bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutInt16(TOptionsRecord& r, std::size_t at, int16_t value) {
  const auto v = static_cast<uint16_t>(value);
  r.Bytes[at] = static_cast<uint8_t>(v);
  r.Bytes[at + 1] = static_cast<uint8_t>(v >> 8);
}

int32_t GetInt32(const TOptionsRecord& r, std::size_t at) {
  uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(r.Bytes[at + i]) << (8 * i);
  return static_cast<int32_t>(v);
}

int16_t GetInt16(const TOptionsRecord& r, std::size_t at) {
  // The cast through uint16_t restores the sign: bytes FE FF give -2.
  return static_cast<int16_t>(static_cast<uint16_t>(r.Bytes[at] | (r.Bytes[at + 1] << 8)));
}

}  // namespace

TOptions BuiltInDefaultOptions() {
  TOptions o;
  o.GridX = 500;
  o.GridY = 500;
  o.MinGridPixels = 4;
  o.Snap = true;
  o.ShowGrid = false;
  o.ShowRefPoints = true;
  o.OutlineMode = false;
  o.CrossCursors = true;
  o.Unit = 0;
  o.PriceKey = 1400;
  o.GravurAus = true;
  o.KdMat = false;
  return o;
}

TOptionsRecord TOptionsRecord::FromBytes(std::string_view data) {
  TOptionsRecord r;
  // Longer input is cut at Size; shorter input leaves the remaining bytes as the new record had
  // them.
  std::copy_n(data.begin(), std::min(data.size(), Size), r.Bytes.begin());
  return r;
}

void PackOptions(const TOptions& o, TOptionsRecord& out) {
  // Bytes without a field, such as 30 to 648, are written as zero whatever the record held before.
  out.Bytes.fill(0);
  PutInt32(out, 0, o.GridX);
  PutInt32(out, 4, o.GridY);
  PutInt32(out, 8, o.GridOffsetX);
  PutInt32(out, 12, o.GridOffsetY);
  // Stored in 16 bits; values outside that range keep their low 16 bits, as the record always did.
  PutInt16(out, 16, static_cast<int16_t>(o.MinGridPixels));
  out.Bytes[18] = o.Snap ? 1 : 0;
  out.Bytes[19] = o.ShowGrid ? 1 : 0;
  out.Bytes[20] = o.ShowRefPoints ? 1 : 0;
  out.Bytes[21] = o.OutlineMode ? 1 : 0;
  out.Bytes[22] = o.CrossCursors ? 1 : 0;
  out.Bytes[23] = o.Unit;
  PutInt32(out, 24, o.PriceKey);
  out.Bytes[28] = o.GravurAus ? 1 : 0;
  out.Bytes[29] = o.KdMat ? 1 : 0;
  PutInt32(out, 649, o.OriginX);
  PutInt32(out, 653, o.OriginY);
}

void UnpackOptions(TOptions& o, const TOptionsRecord& r) {
  o.GridX = GetInt32(r, 0);
  o.GridY = GetInt32(r, 4);
  o.GridOffsetX = GetInt32(r, 8);
  o.GridOffsetY = GetInt32(r, 12);
  // Sign-extended from 16 bits, so 40000 packed above comes back as -25536.
  o.MinGridPixels = GetInt16(r, 16);
  // Any nonzero byte counts as true, though packing writes only 0 or 1.
  o.Snap = r.Bytes[18] != 0;
  o.ShowGrid = r.Bytes[19] != 0;
  o.ShowRefPoints = r.Bytes[20] != 0;
  o.OutlineMode = r.Bytes[21] != 0;
  o.CrossCursors = r.Bytes[22] != 0;
  o.Unit = r.Bytes[23];
  o.PriceKey = GetInt32(r, 24);
  o.GravurAus = r.Bytes[28] != 0;
  o.KdMat = r.Bytes[29] != 0;
  // The origin lies at an odd offset, far behind the other fields.
  o.OriginX = GetInt32(r, 649);
  o.OriginY = GetInt32(r, 653);
}
