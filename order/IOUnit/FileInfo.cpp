#include "order/IOUnit/FileInfo.h"

#include <algorithm>
#include <cstring>

namespace {

int32_t GetInt32(std::span<const uint8_t, kFileInfoSize> r, size_t at) {
  return static_cast<int32_t>(uint32_t{r[at]} | (uint32_t{r[at + 1]} << 8) |
                              (uint32_t{r[at + 2]} << 16) | (uint32_t{r[at + 3]} << 24));
}

void SetInt32(std::span<uint8_t, kFileInfoSize> r, size_t at, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  r[at] = static_cast<uint8_t>(u & 0xFF);
  r[at + 1] = static_cast<uint8_t>((u >> 8) & 0xFF);
  r[at + 2] = static_cast<uint8_t>((u >> 16) & 0xFF);
  r[at + 3] = static_cast<uint8_t>(u >> 24);
}

std::string GetText(std::span<const uint8_t, kFileInfoSize> r, size_t at, size_t slot) {
  const char* begin = reinterpret_cast<const char*>(r.data() + at);
  const char* end = std::find(begin, begin + slot, '\0');
  return std::string(begin, end);
}

void SetText(std::span<uint8_t, kFileInfoSize> r, size_t at, size_t slot, const std::string& text) {
  size_t n = std::min({text.size(), slot - 1, text.find('\0')});
  std::memcpy(r.data() + at, text.data(), n);
  std::memset(r.data() + at + n, 0, slot - n);
}

}  // namespace

void EncodeFileInfo(const TFileInfo& info, std::span<uint8_t, kFileInfoSize> record) {
  SetText(record, kFileInfoPathOffset, kFileInfoPathSlot, info.Path);
  SetInt32(record, kFileInfoLineOffset, info.LineIndex);
  SetInt32(record, kFileInfoMaterialOffset, info.MaterialNumber);
  SetInt32(record, kFileInfoColourOffset, info.ColourNumber);
  SetInt32(record, kFileInfoHeightOffset, info.HeightUm);
  SetInt32(record, kFileInfoWidthOffset, info.WidthUm);
  SetInt32(record, kFileInfoThicknessOffset, info.ThicknessUm);
  SetInt32(record, kFileInfoPriceOffset, info.Price);
  SetText(record, kFileInfoDiscountOffset, kFileInfoDiscountSlot, info.DiscountText);
  SetText(record, kFileInfoRemarkOffset, kFileInfoRemarkSlot, info.Remark);
  SetInt32(record, kFileInfoWeightOffset, info.Weight);
  SetInt32(record, kFileInfoFlagsOffset, info.Flags);
  SetInt32(record, kFileInfoStatusOffset, info.Status);
}

TFileInfo DecodeFileInfo(std::span<const uint8_t, kFileInfoSize> record) {
  TFileInfo info;
  info.Path = GetText(record, kFileInfoPathOffset, kFileInfoPathSlot);
  info.LineIndex = GetInt32(record, kFileInfoLineOffset);
  info.MaterialNumber = GetInt32(record, kFileInfoMaterialOffset);
  info.ColourNumber = GetInt32(record, kFileInfoColourOffset);
  info.HeightUm = GetInt32(record, kFileInfoHeightOffset);
  info.WidthUm = GetInt32(record, kFileInfoWidthOffset);
  info.ThicknessUm = GetInt32(record, kFileInfoThicknessOffset);
  info.Price = GetInt32(record, kFileInfoPriceOffset);
  info.DiscountText = GetText(record, kFileInfoDiscountOffset, kFileInfoDiscountSlot);
  info.Remark = GetText(record, kFileInfoRemarkOffset, kFileInfoRemarkSlot);
  info.Weight = GetInt32(record, kFileInfoWeightOffset);
  info.Flags = GetInt32(record, kFileInfoFlagsOffset);
  info.Status = GetInt32(record, kFileInfoStatusOffset);
  return info;
}

int32_t ReadFileInfoStatus(std::span<const uint8_t, kFileInfoSize> record) {
  return GetInt32(record, kFileInfoStatusOffset);
}

void WriteFileInfoStatus(std::span<uint8_t, kFileInfoSize> record, int32_t status) {
  SetInt32(record, kFileInfoStatusOffset, status);
}
