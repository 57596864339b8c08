#pragma once
// View and pricing options of one panel document (TOptions) and their stored form
// (TOptionsRecord): 669 bytes, little-endian, no padding between fields. The record is kept
// after the header of every document file and in the design program's "Options" registry
// value, so its offsets, widths and reserved bytes never change:
//
//   offset width  field            offset width  field
//     0    int32  GridX              23   uint8  Unit
//     4    int32  GridY              24   int32  PriceKey
//     8    int32  GridOffsetX        28   uint8  GravurAus
//    12    int32  GridOffsetY        29   uint8  KdMat
//    16    int16  MinGridPixels      30   619    reserved, zero
//    18    uint8  Snap              649   int32  OriginX
//    19    uint8  ShowGrid          653   int32  OriginY
//    20    uint8  ShowRefPoints     657   12     reserved, zero
//    21    uint8  OutlineMode
//    22    uint8  CrossCursors
//
// No Qt here: the panel engine carries the record in every document.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The largest grid spacing the program sets (1 m): a spacing doubled again and again stays
// at it and never overflows into negative or zero spacings, and the options dialog takes
// none larger.
inline constexpr int32_t kMaxGridSpacing = 1000000;

struct TOptions {
  int32_t GridX = 0;          // grid spacing, micrometres
  int32_t GridY = 0;
  int32_t GridOffsetX = 0;    // grid offset from the origin, micrometres
  int32_t GridOffsetY = 0;
  int32_t OriginX = 0;        // document origin, micrometres
  int32_t OriginY = 0;
  int32_t MinGridPixels = 0;  // smallest pixel distance between drawn grid points (stored as int16)
  bool Snap = false;          // points are aligned on the grid
  bool ShowGrid = false;
  bool ShowRefPoints = false;
  bool OutlineMode = false;   // elements drawn as outlines only
  bool CrossCursors = false;
  uint8_t Unit = 0;           // 0 millimetres, 1 inches; other values are kept as they are
  int32_t PriceKey = 0;       // price key the document was last priced with
  bool GravurAus = false;     // engravings filled with colour (price and order option)
  bool KdMat = false;         // material supplied by the customer (price and order option)

  bool operator==(const TOptions&) const = default;
};

// The options used when no stored options exist (grid 0.5 mm, snap on, price key 1400, ...).
TOptions BuiltInDefaultOptions();

struct TOptionsRecord {
  static constexpr std::size_t Size = 669;
  std::array<uint8_t, Size> Bytes{};

  std::string_view View() const {
    return {reinterpret_cast<const char*>(Bytes.data()), Bytes.size()};
  }
  // Copies up to Size bytes of `data`; the rest stays zero. Callers that need the exact size
  // check it themselves.
  static TOptionsRecord FromBytes(std::string_view data);
};
static_assert(sizeof(TOptionsRecord) == TOptionsRecord::Size);

// Fills all 669 bytes: zeros, then every field; flags become 0 or 1.
void PackOptions(const TOptions& options, TOptionsRecord& out);
// Reads every field; a flag byte other than 0 is true, MinGridPixels is sign-extended.
// Reserved bytes are ignored.
void UnpackOptions(TOptions& out, const TOptionsRecord& record);
