#pragma once
// The two shared areas through which panels are asked of the design program:
//
//   "QuellixFileInfos"  created by the ordering tool, filled by the design program ("/I"):
//                       int32 record count at 0, then 2088-byte records (order/IOUnit/FileInfo.h)
//   "QuellixFileCreate" written by a program outside the system, read by the design program
//                       ("/C"): int32 record count at 0, then 2576-byte records:
//                         0    char[516]   name (path) of the new document, native bytes
//                         516  int32       panel height, micrometres
//                         520  int32       panel width, micrometres
//                         524  int32       first corner radius, micrometres
//                         528  char[2048]  element-definition text, Windows-1252
//
// Both are outside input. The count is taken only as far as the mapping holds whole records
// (a negative count is none); an index is checked against that; a text slot is read at most
// to its size, with or without its NUL.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "order/IOUnit/FileInfo.h"

inline constexpr const char* kPanelDataAreaName = "QuellixFileInfos";
inline constexpr const char* kPanelCreateAreaName = "QuellixFileCreate";

// The records an area of `areaSize` bytes holds: the stored count, at most as many records
// of `recordSize` bytes as follow the count word; 0 for a negative count or a short area.
int32_t AreaRecordCount(std::span<const uint8_t> area, size_t recordSize);

// ---------------------------------------------------------------------- panel data

// The document paths of the records, in record order (native bytes).
std::vector<std::string> ReadPanelDataPaths(std::span<const uint8_t> area);
// Writes the answer of record `index` (figures, then the status; the path and the line index
// stay). False, writing nothing, when the index is outside the records the area holds.
bool WritePanelDataAnswer(std::span<uint8_t> area, int32_t index, const TFileInfo& answer);
// True when every record of the area has a status other than waiting (filled, not
// openable, or already taken over by the ordering tool).
bool EveryPanelDataAnswered(std::span<const uint8_t> area);

// The price of one panel in cents: currency units times 100, rounded half away from zero as
// the product comes out in binary floating point (12.125 gives 1213, 12.124 gives 1212).
int32_t PriceInCents(double price);

// A quantity-discount text cut to fit its slot (at most `limit` bytes): a longer text keeps
// its whole lines (steps) that fit and loses the rest, so no step arrives with a cut
// quantity or percentage. The text's lines are separated by LF.
std::string FitDiscountScale(std::string_view text, size_t limit = kFileInfoDiscountSlot - 1);

// ---------------------------------------------------------------------- panel creation

inline constexpr size_t kFileCreateSize = 2576;
inline constexpr size_t kFileCreatePathOffset = 0;
inline constexpr size_t kFileCreatePathSlot = 516;
inline constexpr size_t kFileCreateHeightOffset = 516;
inline constexpr size_t kFileCreateWidthOffset = 520;
inline constexpr size_t kFileCreateRadiusOffset = 524;
inline constexpr size_t kFileCreateTextOffset = 528;
inline constexpr size_t kFileCreateTextSlot = 2048;

struct TFileCreateInfo {
  std::string Path;        // name of the new document (native bytes), at most 515 bytes
  int32_t HeightUm = 0;
  int32_t WidthUm = 0;
  int32_t RadiusUm = 0;    // the outline's first corner radius
  std::string Definition;  // element-definition text (Windows-1252), at most 2047 bytes
};

// One record; a slot without NUL is taken whole, never read past.
TFileCreateInfo DecodeFileCreateInfo(std::span<const uint8_t, kFileCreateSize> record);
// Writes one whole record; texts are cut to leave their NUL (the writer of test areas and
// fuzz seeds; the design program only reads these records).
void EncodeFileCreateInfo(const TFileCreateInfo& info, std::span<uint8_t, kFileCreateSize> record);
// The record `index` of the area; nothing when the area does not hold it.
std::optional<TFileCreateInfo> ReadFileCreateRecord(std::span<const uint8_t> area, int32_t index);
// Every record of the area.
std::vector<TFileCreateInfo> ReadFileCreateArea(std::span<const uint8_t> area);
