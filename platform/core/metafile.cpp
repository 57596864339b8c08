#include "platform/core/metafile.h"

#include "platform/core/record.h"

namespace platform::wmf {

PlaceableHeader PlaceableHeader::Read(const uint8_t* p) {
  PlaceableHeader h;
  h.Key = record::GetUInt32(p);
  h.Handle = record::GetUInt16(p + 4);
  h.Left = record::GetInt16(p + 6);
  h.Top = record::GetInt16(p + 8);
  h.Right = record::GetInt16(p + 10);
  h.Bottom = record::GetInt16(p + 12);
  h.Inch = record::GetUInt16(p + 14);
  h.Reserved = record::GetUInt32(p + 16);
  h.Checksum = record::GetUInt16(p + 20);
  return h;
}

void PlaceableHeader::Write(uint8_t* p) const {
  record::PutUInt32(p, Key);
  record::PutInt16(p + 4, Handle);
  record::PutInt16(p + 6, static_cast<uint16_t>(Left));
  record::PutInt16(p + 8, static_cast<uint16_t>(Top));
  record::PutInt16(p + 10, static_cast<uint16_t>(Right));
  record::PutInt16(p + 12, static_cast<uint16_t>(Bottom));
  record::PutInt16(p + 14, Inch);
  record::PutUInt32(p + 16, Reserved);
  record::PutInt16(p + 20, Checksum);
}

uint16_t PlaceableHeader::ComputeChecksum() const {
  uint8_t bytes[kPlaceableSize];
  Write(bytes);
  uint16_t sum = 0;
  for (std::size_t i = 0; i < 20; i += 2) sum ^= record::GetUInt16(bytes + i);
  return sum;
}

std::optional<std::size_t> RecordAreaEnd(std::span<const uint8_t> bytes) {
  if (bytes.size() < kRecordsStart || record::GetUInt32(bytes.data()) != kPlaceableKey)
    return std::nullopt;
  const uint64_t declared =
      kPlaceableSize + uint64_t{record::GetUInt32(bytes.data() + kSizeField)} * 2;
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
