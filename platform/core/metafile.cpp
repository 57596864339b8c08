#include "platform/core/metafile.h"

namespace platform::wmf {

PlaceableHeader PlaceableHeader::Read(const uint8_t* p) {
  PlaceableHeader h;
  h.Key = GetU32(p);
  h.Handle = GetU16(p + 4);
  h.Left = GetI16(p + 6);
  h.Top = GetI16(p + 8);
  h.Right = GetI16(p + 10);
  h.Bottom = GetI16(p + 12);
  h.Inch = GetU16(p + 14);
  h.Reserved = GetU32(p + 16);
  h.Checksum = GetU16(p + 20);
  return h;
}

void PlaceableHeader::Write(uint8_t* p) const {
  PutU32(p, Key);
  PutU16(p + 4, Handle);
  PutU16(p + 6, static_cast<uint16_t>(Left));
  PutU16(p + 8, static_cast<uint16_t>(Top));
  PutU16(p + 10, static_cast<uint16_t>(Right));
  PutU16(p + 12, static_cast<uint16_t>(Bottom));
  PutU16(p + 14, Inch);
  PutU32(p + 16, Reserved);
  PutU16(p + 20, Checksum);
}

uint16_t PlaceableHeader::ComputeChecksum() const {
  uint8_t bytes[kPlaceableSize];
  Write(bytes);
  uint16_t sum = 0;
  for (std::size_t i = 0; i < 20; i += 2) sum ^= GetU16(bytes + i);
  return sum;
}

std::optional<std::size_t> RecordAreaEnd(std::span<const uint8_t> bytes) {
  if (bytes.size() < kRecordsStart || GetU32(bytes.data()) != kPlaceableKey) return std::nullopt;
  const uint64_t declared = kPlaceableSize + uint64_t{GetU32(bytes.data() + kSizeField)} * 2;
  return declared < bytes.size() ? static_cast<std::size_t>(declared) : bytes.size();
}

std::optional<std::vector<PointList>> PointLists(const Record& record) {
  const std::size_t words = record.ParamWords();
  if (words < 1) return std::nullopt;
  std::vector<PointList> lists;
  if (record.Function == Polygon || record.Function == Polyline) {
    const int16_t count = record.Word(0);
    if (count < 0 || std::size_t{static_cast<uint16_t>(count)} * 2 > words - 1) return std::nullopt;
    lists.push_back({2, static_cast<std::size_t>(count)});
    return lists;
  }
  if (record.Function != PolyPolygon) return std::nullopt;
  const std::size_t polygons = record.UWord(0);
  if (polygons > words - 1) return std::nullopt;
  std::size_t offset = 2 + 2 * polygons;  // bytes: the polygon count and the point counts
  std::size_t available = words - 1 - polygons;
  lists.reserve(polygons);
  for (std::size_t i = 0; i < polygons; ++i) {
    const std::size_t count = record.UWord(1 + i);
    if (count * 2 > available) return std::nullopt;
    lists.push_back({offset, count});
    offset += count * 4;
    available -= count * 2;
  }
  return lists;
}

}  // namespace platform::wmf
