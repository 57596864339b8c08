#pragma once
// One panel-data record of the exchange with the design program: the ordering tool writes
// a panel document's path and its order-line index, the design program fills in what it
// computed for the panel and sets the status. The record is 2088 bytes, little-endian;
// texts are NUL-terminated in fixed slots.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

inline constexpr size_t kFileInfoSize = 2088;

// Byte offsets within a record.
inline constexpr size_t kFileInfoPathOffset = 0;       // char[512]
inline constexpr size_t kFileInfoPathSlot = 512;
inline constexpr size_t kFileInfoLineOffset = 512;
inline constexpr size_t kFileInfoMaterialOffset = 516;
inline constexpr size_t kFileInfoColourOffset = 520;
inline constexpr size_t kFileInfoHeightOffset = 524;
inline constexpr size_t kFileInfoWidthOffset = 528;
inline constexpr size_t kFileInfoThicknessOffset = 532;
inline constexpr size_t kFileInfoPriceOffset = 536;
inline constexpr size_t kFileInfoDiscountOffset = 540;  // char[512]
inline constexpr size_t kFileInfoDiscountSlot = 512;
inline constexpr size_t kFileInfoRemarkOffset = 1052;   // char[1024]
inline constexpr size_t kFileInfoRemarkSlot = 1024;
inline constexpr size_t kFileInfoWeightOffset = 2076;
inline constexpr size_t kFileInfoFlagsOffset = 2080;
inline constexpr size_t kFileInfoStatusOffset = 2084;

// Status word of a record.
inline constexpr int32_t kFileInfoWaiting = 0;     // written by the ordering tool
inline constexpr int32_t kFileInfoFilled = 1;      // the design program filled the data
inline constexpr int32_t kFileInfoCannotOpen = 10; // the design program could not open it
inline constexpr int32_t kFileInfoConsumed = 100;  // the ordering tool took the data

// Flag word bits.
inline constexpr int32_t kFileInfoInFill = 1;           // engravings filled with colour
inline constexpr int32_t kFileInfoCustomerMaterial = 2; // the customer supplies the material

struct TFileInfo {
  std::string Path;          // panel document path (native bytes), at most 511 bytes
  int32_t LineIndex = 0;     // index of the order line the record belongs to
  int32_t MaterialNumber = 0;
  int32_t ColourNumber = 0;
  int32_t HeightUm = 0;
  int32_t WidthUm = 0;
  int32_t ThicknessUm = 0;
  int32_t Price = 0;         // one panel, cents
  std::string DiscountText;  // the panel's quantity discounts, at most 511 bytes
  std::string Remark;        // Windows-1252, at most 1023 bytes
  int32_t Weight = 0;        // one panel, hundredths of a gram
  int32_t Flags = 0;         // kFileInfoInFill, kFileInfoCustomerMaterial
  int32_t Status = kFileInfoWaiting;
};

// Writes the whole record. Texts longer than their slot are cut so that the terminating
// NUL always fits; a text is also cut at a NUL of its own.
void EncodeFileInfo(const TFileInfo& info, std::span<uint8_t, kFileInfoSize> record);
// Writes what the design program answers: the fields from the material number to the flags,
// then the status, so a reader that sees the status finds the data in place. The path and
// the line index stay as the ordering tool wrote them.
void EncodeFileInfoAnswer(const TFileInfo& info, std::span<uint8_t, kFileInfoSize> record);
// Reads the whole record. A text slot without NUL is taken whole (never read beyond it).
TFileInfo DecodeFileInfo(std::span<const uint8_t, kFileInfoSize> record);

// The status word alone: a record's data fields are written before its status, and the
// status is read before its data.
int32_t ReadFileInfoStatus(std::span<const uint8_t, kFileInfoSize> record);
void WriteFileInfoStatus(std::span<uint8_t, kFileInfoSize> record, int32_t status);
