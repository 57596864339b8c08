#pragma once
// The placeable Windows metafile, as library pictures store it: a 22-byte placeable header,
// the 18-byte standard header and the records. All integers are little-endian.
//
//   placeable header   0 uint32 key 0x9AC6CDD7, 4 uint16 handle (0), 6 int16 left, 8 top,
//                      10 right, 12 bottom (the picture's box in its own units), 14 uint16
//                      units per inch, 16 uint32 reserved, 20 uint16 checksum (XOR of the ten
//                      16-bit words before it)
//   standard header    22 uint16 type, 24 uint16 header size in words (9), 26 uint16 version,
//                      28 uint32 size of the metafile (standard header and records) in 16-bit
//                      words, 32 uint16 number of objects, 34 uint32 largest record, 38 uint16 0
//   records            from byte 40: uint32 size in words (the six bytes of size and function
//                      included), uint16 function number, then the parameters as 16-bit words
//
// Parameters of the records read here (words, in stored order):
//   SetWindowOrg, SetWindowExt   y, x
//   CreatePenIndirect            style, width x, width y (unused), colour (two words)
//   CreateBrushIndirect          style, colour (two words), hatch
//   SelectObject, DeleteObject   index into the object table
//   Rectangle, Ellipse           bottom, right, top, left
//   Arc                          end y, end x, start y, start x, bottom, right, top, left
//   Polygon, Polyline            count, then count points (x, y)
//   PolyPolygon                  polygon count n, n point counts, then all points (x, y)
//
// The walk below trusts nothing it reads: every record must lie inside the bytes with at
// least its three words of size and function, and every point list must fit its record.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/record.h"

namespace platform::wmf {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableSize = 22;
constexpr std::size_t kHeaderSize = 18;
constexpr std::size_t kRecordsStart = kPlaceableSize + kHeaderSize;
constexpr std::size_t kSizeField = kPlaceableSize + 6;      // uint32 size in words
constexpr std::size_t kObjectsField = kPlaceableSize + 10;  // uint16 number of objects
constexpr uint32_t kMinRecordWords = 3;

enum Function : uint16_t {
  EndOfFile = 0x0000,
  SelectObject = 0x012D,
  DeleteObject = 0x01F0,
  SetWindowOrg = 0x020B,
  SetWindowExt = 0x020C,
  CreatePenIndirect = 0x02FA,
  CreateBrushIndirect = 0x02FC,
  Polygon = 0x0324,
  Polyline = 0x0325,
  Ellipse = 0x0418,
  Rectangle = 0x041B,
  PolyPolygon = 0x0538,
  Arc = 0x0817,
};

// Pen styles (low byte of the style word) and brush styles.
enum : uint16_t {
  PenSolid = 0,
  PenDash = 1,
  PenDot = 2,
  PenDashDot = 3,
  PenDashDotDot = 4,
  PenNull = 5,
  PenInsideFrame = 6
};
enum : uint16_t { BrushSolid = 0, BrushNull = 1, BrushHatched = 2 };
enum : uint16_t {
  HatchHorizontal = 0,
  HatchVertical = 1,
  HatchFDiagonal = 2,
  HatchBDiagonal = 3,
  HatchCross = 4,
  HatchDiagCross = 5
};

struct PlaceableHeader {
  uint32_t Key = kPlaceableKey;
  uint16_t Handle = 0;
  int16_t Left = 0;
  int16_t Top = 0;
  int16_t Right = 0;
  int16_t Bottom = 0;
  uint16_t Inch = 0;
  uint32_t Reserved = 0;
  uint16_t Checksum = 0;

  // Reads the first kPlaceableSize bytes.
  static PlaceableHeader Read(const uint8_t* p);
  // Writes kPlaceableSize bytes, the stored checksum as it is.
  void Write(uint8_t* p) const;
  // XOR of the ten 16-bit words before the checksum.
  uint16_t ComputeChecksum() const;
};

// One record: where it starts in the bytes, its function and its parameter bytes (an even
// number, possibly none).
struct Record {
  std::size_t Offset = 0;
  uint16_t Function = 0;
  std::span<const uint8_t> Params;

  std::size_t ParamWords() const { return Params.size() / 2; }
  int16_t Word(std::size_t i) const { return record::GetInt16(Params.data() + 2 * i); }
  uint16_t UWord(std::size_t i) const { return record::GetUInt16(Params.data() + 2 * i); }
};

// The end of the record area of a placeable metafile: 22 + twice its size in words, or the
// end of the bytes when they are shorter. Nothing when the bytes hold no placeable header
// (wrong key) or no standard header.
std::optional<std::size_t> RecordAreaEnd(std::span<const uint8_t> bytes);

// Calls visit(record) for each record of the record area of a placeable metafile, in order.
// The walk ends at an end-of-file record, at a size below three words, at a record running
// past the area's end, or when visit returns false. Nothing is visited for bytes without a
// placeable header. Each record advances the walk by at least six bytes, so it always ends.
template <class Visit>
void ForEachRecord(std::span<const uint8_t> bytes, Visit&& visit) {
  const std::optional<std::size_t> end = RecordAreaEnd(bytes);
  if (!end) return;
  std::size_t at = kRecordsStart;
  while (at + 6 <= *end) {
    const uint32_t words = record::GetUInt32(bytes.data() + at);
    if (words < kMinRecordWords || words > (*end - at) / 2) return;
    const uint16_t function = record::GetUInt16(bytes.data() + at + 4);
    if (function == EndOfFile) return;
    const std::size_t size = std::size_t{words} * 2;
    if (!visit(Record{at, function, bytes.subspan(at + 6, size - 6)})) return;
    at += size;
  }
}

// One point list of a Polygon, Polyline or PolyPolygon record: the offset of its first point
// within the record's parameters and its number of points (each 4 bytes: x, y).
struct PointList {
  std::size_t Offset = 0;
  std::size_t Count = 0;
};

// The point lists of a Polygon, Polyline or PolyPolygon record; nothing for any other
// function, a negative count, or counts whose points do not fit the record.
std::optional<std::vector<PointList>> PointLists(const Record& record);

// The length of the strokes that the player (platform/qt/MetafilePlayer.h) draws when it plays
// `metafile` into a box `width` x `height` (in the unit the result comes in): polylines, the
// closed outlines of polygons and poly-polygons, rectangles, ellipses and arcs, each drawn
// with a pen that is not of the null style (the picture starts with a solid pen). The window
// maps onto the box as the player maps it, each axis by its own scale; while it has no width
// or height nothing counts. 0 for bytes without a placeable metafile.
double StrokeLength(std::span<const uint8_t> metafile, double width, double height);

}  // namespace platform::wmf
