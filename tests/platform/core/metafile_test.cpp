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
  // The space for both headers starts as zeros, so each field of the standard header not set below
  // reads as 0.
  std::vector<uint8_t> bytes(wmf::kRecordsStart, 0);
  wmf::PlaceableHeader h;
  h.Right = 100;
  h.Bottom = 50;
  h.Inch = 1000;
  // The checksum covers the other fields, so it has to be computed after they are set.
  h.Checksum = h.ComputeChecksum();
  h.Write(bytes.data());
  // Sizes count 16-bit words. The standard header takes 9 of them, and the placeable header in
  // front is not included.
  const auto words = declaredWords >= 0 ? static_cast<uint32_t>(declaredWords)
                                        : static_cast<uint32_t>(9 + records.size());
  record::PutUInt32(bytes.data() + wmf::kSizeField, words);
  for (uint16_t w : records) {
    // Words are stored with the low byte first.
    bytes.push_back(static_cast<uint8_t>(w));
    bytes.push_back(static_cast<uint8_t>(w >> 8));
  }
  return bytes;
}

std::vector<uint16_t> Functions(const std::vector<uint8_t>& bytes) {
  std::vector<uint16_t> seen;
  wmf::ForEachRecord(bytes, [&](const wmf::Record& r) {
    seen.push_back(r.Function);
    // Returning true asks for the next record.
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
  // The checksum is the exclusive or of the ten words before it, the key included; its own field
  // starts at byte 20.
  for (int i = 0; i < 20; i += 2) sum ^= record::GetUInt16(bytes + i);
  EXPECT_EQ(record::GetUInt16(bytes + 20), sum);
  const auto back = wmf::PlaceableHeader::Read(bytes);
  EXPECT_EQ(back.Left, -5);
  EXPECT_EQ(back.Bottom, -2);
  EXPECT_EQ(back.Checksum, sum);
}

TEST(MetafileLayout, WalkVisitsRecordsInOrderUpToTheEnd) {
  // A record is its size in words, low half first, then its function and its parameters. The size
  // includes these three leading words, so two parameters make 5. The end record is not reported
  // itself, and the one behind it is not reached.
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
  // A size below 3 cannot even cover the record's own head, and with 0 the walk would stay on the
  // spot. The declared 13 words are 9 for the header and 4 for the first record, so the second
  // lies outside although its bytes are there. A declared size that is too large is cut to the
  // bytes present.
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
  // One changed bit in the key is enough for the header not to be recognised.
  bytes[0] ^= 1;
  EXPECT_FALSE(wmf::RecordAreaEnd(bytes));
  EXPECT_TRUE(Functions(bytes).empty());
  // Both headers together take 22 + 18 = 40 bytes, so 39 are one too few.
  EXPECT_FALSE(wmf::RecordAreaEnd(std::vector<uint8_t>(39, 0)));
}

// The point lists of the first record of `records`, or nothing.
std::optional<std::vector<wmf::PointList>> ListsOf(const std::vector<uint16_t>& records) {
  // Stays empty both when no record is visited and when PointLists refuses the first one.
  std::optional<std::vector<wmf::PointList>> lists;
  wmf::ForEachRecord(Metafile(records), [&](const wmf::Record& r) {
    lists = wmf::PointLists(r);
    // Ends the walk after the first record.
    return false;
  });
  return lists;
}

TEST(MetafileLayout, PointListsMustFitTheirRecord) {
  // Polygon of two points: 1 + 4 parameter words.
  auto lists = ListsOf({8, 0, wmf::Polygon, 2, 1, 1, 2, 2});
  ASSERT_TRUE(lists);
  ASSERT_EQ(lists->size(), 1u);
  // Offsets count bytes from the start of the parameters; here one count word precedes the points.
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
  // The number of polygons and their two counts take three words, which is 6 bytes.
  EXPECT_EQ((*lists)[0].Offset, 6u);
  EXPECT_EQ((*lists)[0].Count, 3u);
  // The triangle's three points take 4 bytes each, so the next list starts at 6 + 12 = 18.
  EXPECT_EQ((*lists)[1].Offset, 18u);
  EXPECT_EQ((*lists)[1].Count, 1u);
  // Counts of 3 and 2 need ten coordinate words, but the record has eight.
  EXPECT_FALSE(ListsOf({14, 0, wmf::PolyPolygon, 2, 3, 2, 0, 0, 9, 0, 9, 9, 5, 5}));
  EXPECT_FALSE(ListsOf({6, 0, wmf::PolyPolygon, 0xFFFF, 1, 1}));
  lists = ListsOf({4, 0, wmf::PolyPolygon, 0});
  // No polygons at all is a valid record with an empty list, which differs from a refused one.
  ASSERT_TRUE(lists);
  EXPECT_TRUE(lists->empty());
}

// One record of `function` with its parameter words.
std::vector<uint16_t> Rec(uint16_t function, std::vector<uint16_t> params) {
  // The size counts the three words of the head as well; its high half stays 0, which is enough
  // for these short records.
  std::vector<uint16_t> words = {static_cast<uint16_t>(3 + params.size()), 0, function};
  words.insert(words.end(), params.begin(), params.end());
  return words;
}

// The stroke length of a picture whose window is the box 100 x 50 (the placeable header's) and
// whose object table has four slots, played into a box `width` x `height`.
double Strokes(const std::vector<std::vector<uint16_t>>& records, double width = 200, double height = 100) {
  std::vector<uint16_t> words;
  for (const auto& r : records) words.insert(words.end(), r.begin(), r.end());
  std::vector<uint8_t> bytes = Metafile(words);
  // Metafile leaves the object count at 0, so the slots that the pen and brush cases fill have to
  // be declared here.
  record::PutInt16(bytes.data() + wmf::kObjectsField, 4);
  return wmf::StrokeLength(bytes, width, height);
}

TEST(MetafileStrokes, TheLengthOfWhatAVisiblePenDraws) {
  constexpr double kPi = 3.14159265358979;
  // The parameters are the style, two words of width and two of colour; only the style varies in
  // these cases.
  const auto pen = [](uint16_t style) { return Rec(wmf::CreatePenIndirect, {style, 0, 0, 0, 0}); };
  const auto brush = Rec(wmf::CreateBrushIndirect, {wmf::BrushSolid, 0, 0, 0});
  // Objects are selected by slot, and a new one takes the lowest free slot. With a pen created
  // first and a brush second, 0 is the pen and 1 the brush; once slot 0 is deleted, the next pen
  // gets it.
  const auto select = [](uint16_t i) { return Rec(wmf::SelectObject, {i}); };
  // The sides 30 and 40 give a diagonal of 50, which the doubled box turns into 100.
  const auto line = Rec(wmf::Polyline, {2, 0, 0, 30, 40});  // 50 units
  // Boxes are stored as bottom, right, top, left, and window origins and extents with y first, so
  // {50, 0} is a window of height 50 and width 0. An arc puts the end point and then the start
  // point, again y first, before its box: the quarter arc runs from (20, 10) to (10, 0) around the
  // centre (10, 10).
  struct Case {
    const char* name;
    std::vector<std::vector<uint16_t>> records;
    // For example, the rectangle is 30 wide and 20 high, so its outline of 100 becomes 200. In the
    // last case an extent of 50 by 25 scales both axes by 4, so a line of 25 units gives 100.
    double length;  // in a box twice the window's size
  } cases[] = {
      {"a polyline", {line}, 100},
      {"a polygon is closed", {Rec(wmf::Polygon, {3, 0, 0, 10, 0, 10, 10})}, 2 * (20 + 10 * std::sqrt(2.0))},
      {"each polygon of a poly-polygon is closed",
       {Rec(wmf::PolyPolygon, {2, 4, 2, 0, 0, 10, 0, 10, 10, 0, 10, 20, 20, 20, 30})}, 2 * (40 + 20)},
      {"a rectangle", {Rec(wmf::Rectangle, {20, 30, 0, 0})}, 200},
      {"an ellipse", {Rec(wmf::Ellipse, {20, 20, 0, 0})}, 2 * 20 * kPi},
      {"an arc counter-clockwise from the start ray to the end ray",
       {Rec(wmf::Arc, {0, 10, 10, 20, 20, 20, 0, 0})}, 2 * 20 * kPi / 4},
      {"an arc whose rays are equal is the whole ellipse",
       {Rec(wmf::Arc, {10, 20, 10, 20, 20, 20, 0, 0})}, 2 * 20 * kPi},
      {"a null pen draws nothing", {pen(wmf::PenNull), select(0), line}, 0},
      {"a brush changes no pen", {pen(wmf::PenNull), brush, select(0), select(1), line}, 0},
      {"a deleted pen's slot takes the next pen",
       {pen(wmf::PenNull), brush, select(0), Rec(wmf::DeleteObject, {0}), pen(wmf::PenDash), select(0), line}, 100},
      {"a window without width draws nothing", {Rec(wmf::SetWindowExt, {50, 0}), line}, 0},
      {"the window follows its origin and extent",
       {Rec(wmf::SetWindowOrg, {5, 5}), Rec(wmf::SetWindowExt, {25, 50}), Rec(wmf::Polyline, {2, 5, 5, 5, 30})}, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tolerance is a thousandth of the expected length; the small constant keeps it above zero
    // where nothing is drawn.
    EXPECT_NEAR(Strokes(c.records), c.length, c.length * 0.001 + 1e-9);
  }
  // Each axis is scaled on its own.
  EXPECT_NEAR(Strokes({Rec(wmf::Polyline, {3, 0, 40, 0, 0, 30, 0})}, 200, 50), 40 + 60, 1e-9);
  // Zeros contain no placeable key, so there is no picture to measure and the length is 0.
  EXPECT_EQ(wmf::StrokeLength(std::vector<uint8_t>(64, 0), 100, 100), 0);
}

}  // namespace

