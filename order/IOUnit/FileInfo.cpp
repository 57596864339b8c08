/*
 * Converts TFileInfo to and from a byte record of fixed size, in which each field has its own
 * offset. The record has two parts: path and line index, which identify the request, and the
 * answer with the panel's figures, texts and status. EncodeFileInfo writes both,
 * EncodeFileInfoAnswer only the second, and DecodeFileInfo reads both back. The status can also be
 * read or set alone in an existing record.
 */
#include "order/IOUnit/FileInfo.h"

#include "platform/core/record.h"

namespace record = platform::record;

namespace {

// The span type fixes the record's size, but the offset is not checked here; it must leave room
// for four bytes.
int32_t GetInt32(std::span<const uint8_t, kFileInfoSize> r, size_t at) {
  return record::GetInt32(r.data() + at);
}

void SetInt32(std::span<uint8_t, kFileInfoSize> r, size_t at, int32_t v) {
  record::PutInt32(r.data() + at, v);
}

// The slot is the room reserved for the text in the record, and must be the same for reading and
// writing.
std::string GetText(std::span<const uint8_t, kFileInfoSize> r, size_t at, size_t slot) {
  return record::GetText(r.data() + at, slot);
}

void SetText(std::span<uint8_t, kFileInfoSize> r, size_t at, size_t slot, const std::string& text) {
  record::PutText(r.data() + at, slot, text);
}

}  // namespace

void EncodeFileInfo(const TFileInfo& info, std::span<uint8_t, kFileInfoSize> record) {
  SetText(record, kFileInfoPathOffset, kFileInfoPathSlot, info.Path);
  SetInt32(record, kFileInfoLineOffset, info.LineIndex);
  EncodeFileInfoAnswer(info, record);
}

// Leaves path and line index as they stand in the record, so an answer can be filled into the
// request it belongs to.
void EncodeFileInfoAnswer(const TFileInfo& info, std::span<uint8_t, kFileInfoSize> record) {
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

// Counterpart of EncodeFileInfo: a field added there has to be read here from the same offset.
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

// Reads the one field without decoding the texts.
int32_t ReadFileInfoStatus(std::span<const uint8_t, kFileInfoSize> record) {
  return GetInt32(record, kFileInfoStatusOffset);
}

// Changes the status alone; the other fields keep their bytes.
void WriteFileInfoStatus(std::span<uint8_t, kFileInfoSize> record, int32_t status) {
  SetInt32(record, kFileInfoStatusOffset, status);
}
