// The placeable metafile layout and its record walk: damaged sizes and counts end the walk
// or refuse the record, never read past the bytes.
#include "platform/core/metafile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/core/record.h"

namespace {

namespace wmf = platform::wmf;
namespace record = platform::record;

// A placeable metafile made of the given record words; `declaredWords` overrides the size
// the standard header states (-1: the true size).
std::vector<uint8_t> Metafile(const std::vector<uint16_t>& records, int64_t declaredWords = -1) {
  std::vector<uint8_t> bytes(wmf::kRecordsStart, 0);
  wmf::PlaceableHeader h;
  h.Right = 100;
  h.Bottom = 50;
  h.Inch = 1000;
  h.Checksum = h.ComputeChecksum();
  h.Write(bytes.data());
  const auto words = declaredWords >= 0 ? static_cast<uint32_t>(declaredWords)
                                        : static_cast<uint32_t>(9 + records.size());
  record::PutUInt32(bytes.data() + wmf::kSizeField, words);
  for (uint16_t w : records) {
    bytes.push_back(static_cast<uint8_t>(w));
    bytes.push_back(static_cast<uint8_t>(w >> 8));
  }
  return bytes;
}

std::vector<uint16_t> Functions(const std::vector<uint8_t>& bytes) {
  std::vector<uint16_t> seen;
  wmf::ForEachRecord(bytes, [&](const wmf::Record& r) {
    seen.push_back(r.Function);
    return true;
  });
  return seen;
}

TEST(MetafileLayout, PlaceableHeaderRoundTripsWithItsChecksum) {
  wmf::PlaceableHeader h;
  h.Left = -5;
  h.Top = 7;
  h.Right = 300;
  h.Bottom = -2;
  h.Inch = 1440;
  h.Checksum = h.ComputeChecksum();
  uint8_t bytes[wmf::kPlaceableSize];
  h.Write(bytes);
  // The key's bytes, then the fields at their offsets.
  EXPECT_EQ(bytes[0], 0xD7);
  EXPECT_EQ(bytes[3], 0x9A);
  EXPECT_EQ(record::GetInt16(bytes + 6), -5);
  EXPECT_EQ(record::GetInt16(bytes + 10), 300);
  EXPECT_EQ(record::GetUInt16(bytes + 14), 1440);
  uint16_t sum = 0;
  for (int i = 0; i < 20; i += 2) sum ^= record::GetUInt16(bytes + i);
  EXPECT_EQ(record::GetUInt16(bytes + 20), sum);
  const auto back = wmf::PlaceableHeader::Read(bytes);
  EXPECT_EQ(back.Left, -5);
  EXPECT_EQ(back.Bottom, -2);
  EXPECT_EQ(back.Checksum, sum);
}

TEST(MetafileLayout, WalkVisitsRecordsInOrderUpToTheEnd) {
  const auto bytes = Metafile({5, 0, wmf::SetWindowOrg, 1, 2,  //
                               4, 0, wmf::SelectObject, 0,     //
                               3, 0, wmf::EndOfFile,           //
                               4, 0, wmf::DeleteObject, 0});
  EXPECT_EQ(Functions(bytes), (std::vector<uint16_t>{wmf::SetWindowOrg, wmf::SelectObject}));
}

TEST(MetafileLayout, DamagedSizesEndTheWalk) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<uint16_t> expected;
  };
  const Case cases[] = {
      {"size 0 words",
       Metafile({4, 0, wmf::SelectObject, 0, 0, 0, wmf::SelectObject}),
       {wmf::SelectObject}},
      {"size 2 words", Metafile({2, 0, wmf::SelectObject, 4, 0, wmf::SelectObject, 0}), {}},
      {"record past the end",
       Metafile({4, 0, wmf::SelectObject, 0, 9, 0, wmf::Polygon, 1}),
       {wmf::SelectObject}},
      {"huge size", Metafile({0xFFFF, 0xFFFF, wmf::Polygon, 1}), {}},
      {"declared area shorter",
       Metafile({4, 0, wmf::SelectObject, 0, 4, 0, wmf::SelectObject, 1}, 13),
       {wmf::SelectObject}},
      {"declared area longer",
       Metafile({4, 0, wmf::SelectObject, 0}, 0x7FFFFFFF),
       {wmf::SelectObject}},
      {"half a record head", Metafile({4, 0, wmf::SelectObject, 0, 4}), {wmf::SelectObject}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Functions(c.bytes), c.expected);
  }
}

TEST(MetafileLayout, BytesWithoutPlaceableHeaderAreNotWalked) {
  auto bytes = Metafile({4, 0, wmf::SelectObject, 0});
  bytes[0] ^= 1;
  EXPECT_FALSE(wmf::RecordAreaEnd(bytes));
  EXPECT_TRUE(Functions(bytes).empty());
  EXPECT_FALSE(wmf::RecordAreaEnd(std::vector<uint8_t>(39, 0)));
}

// The point lists of the first record of `records`, or nothing.
std::optional<std::vector<wmf::PointList>> ListsOf(const std::vector<uint16_t>& records) {
  std::optional<std::vector<wmf::PointList>> lists;
  wmf::ForEachRecord(Metafile(records), [&](const wmf::Record& r) {
    lists = wmf::PointLists(r);
    return false;
  });
  return lists;
}

TEST(MetafileLayout, PointListsMustFitTheirRecord) {
  // Polygon of two points: 1 + 4 parameter words.
  auto lists = ListsOf({8, 0, wmf::Polygon, 2, 1, 1, 2, 2});
  ASSERT_TRUE(lists);
  ASSERT_EQ(lists->size(), 1u);
  EXPECT_EQ((*lists)[0].Offset, 2u);
  EXPECT_EQ((*lists)[0].Count, 2u);
  EXPECT_FALSE(ListsOf({8, 0, wmf::Polygon, 3, 1, 1, 2, 2}));        // one point too many
  EXPECT_FALSE(ListsOf({8, 0, wmf::Polyline, 0xFFFF, 1, 1, 2, 2}));  // negative count
  EXPECT_FALSE(ListsOf({3, 0, wmf::Polyline}));                      // no count at all
  EXPECT_FALSE(ListsOf({4, 0, wmf::SelectObject, 0}));               // no points in it

  // Poly-polygon of a triangle and a point: counts 3 and 1, then 4 points.
  lists = ListsOf({14, 0, wmf::PolyPolygon, 2, 3, 1, 0, 0, 9, 0, 9, 9, 5, 5});
  ASSERT_TRUE(lists);
  ASSERT_EQ(lists->size(), 2u);
  EXPECT_EQ((*lists)[0].Offset, 6u);
  EXPECT_EQ((*lists)[0].Count, 3u);
  EXPECT_EQ((*lists)[1].Offset, 18u);
  EXPECT_EQ((*lists)[1].Count, 1u);
  EXPECT_FALSE(ListsOf({14, 0, wmf::PolyPolygon, 2, 3, 2, 0, 0, 9, 0, 9, 9, 5, 5}));
  EXPECT_FALSE(ListsOf({6, 0, wmf::PolyPolygon, 0xFFFF, 1, 1}));
  lists = ListsOf({4, 0, wmf::PolyPolygon, 0});
  ASSERT_TRUE(lists);
  EXPECT_TRUE(lists->empty());
}

}  // namespace
