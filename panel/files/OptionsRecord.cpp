/*
 * Moves TOptions to and from a fixed byte record by explicit offsets, so the struct's member order
 * and padding do not matter. PackOptions and UnpackOptions must agree on each offset and width.
 * Reserved bytes are not carried through: unpacking a record and packing it again zeroes them.
 */
#include "panel/files/OptionsRecord.h"

#include <algorithm>

#include "platform/core/record.h"

namespace record = platform::record;

TOptions BuiltInDefaultOptions() {
  // Grid offsets and origin are not set below and stay 0 from the member initialisers.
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
  std::copy_n(data.begin(), std::min(data.size(), Size), r.Bytes.begin());
  return r;
}

void PackOptions(const TOptions& o, TOptionsRecord& out) {
  out.Bytes.fill(0);
  uint8_t* r = out.Bytes.data();
  record::PutInt32(r + 0, o.GridX);
  record::PutInt32(r + 4, o.GridY);
  record::PutInt32(r + 8, o.GridOffsetX);
  record::PutInt32(r + 12, o.GridOffsetY);
  // Stored in 16 bits; values outside that range keep their low 16 bits, as the record always did.
  record::PutInt16(r + 16, o.MinGridPixels);
  r[18] = o.Snap ? 1 : 0;
  r[19] = o.ShowGrid ? 1 : 0;
  r[20] = o.ShowRefPoints ? 1 : 0;
  r[21] = o.OutlineMode ? 1 : 0;
  r[22] = o.CrossCursors ? 1 : 0;
  record::PutInt8(r + 23, o.Unit);
  record::PutInt32(r + 24, o.PriceKey);
  r[28] = o.GravurAus ? 1 : 0;
  r[29] = o.KdMat ? 1 : 0;
  record::PutInt32(r + 649, o.OriginX);
  record::PutInt32(r + 653, o.OriginY);
}

// Overwrites every field, so defaults set beforehand do not survive: a record made from too few
// bytes gives zeros, such as GridX 0 from empty data.
void UnpackOptions(TOptions& o, const TOptionsRecord& stored) {
  const uint8_t* r = stored.Bytes.data();
  o.GridX = record::GetInt32(r + 0);
  o.GridY = record::GetInt32(r + 4);
  o.GridOffsetX = record::GetInt32(r + 8);
  o.GridOffsetY = record::GetInt32(r + 12);
  // A packed 40000 comes back as -25536.
  o.MinGridPixels = record::GetInt16(r + 16);
  o.Snap = r[18] != 0;
  o.ShowGrid = r[19] != 0;
  o.ShowRefPoints = r[20] != 0;
  o.OutlineMode = r[21] != 0;
  o.CrossCursors = r[22] != 0;
  o.Unit = record::GetUInt8(r + 23);
  o.PriceKey = record::GetInt32(r + 24);
  o.GravurAus = r[28] != 0;
  o.KdMat = r[29] != 0;
  o.OriginX = record::GetInt32(r + 649);
  o.OriginY = record::GetInt32(r + 653);
}
