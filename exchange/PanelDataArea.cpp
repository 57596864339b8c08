/*
 * Reads and writes shared areas that consist of a 4-byte record count followed by records of one
 * fixed size, either panel data or panel creation. The stored count comes from another program, so
 * AreaRecordCount limits it to what the area can hold, and the readers and writers here go through
 * that limit before they touch a record. The text and price helpers bring values into the form and
 * length that a record's fields take.
 */
#include "exchange/PanelDataArea.h"

#include <algorithm>

#include "platform/core/record.h"
#include "platform/core/rounding.h"

namespace record = platform::record;

namespace {

constexpr size_t kCountSize = 4;

// Record k starts at 4 + N * k, so with N = 100 record 2 starts at byte 204. The index is not
// checked here: callers must have it from Holds or from a loop up to AreaRecordCount.
template <size_t N>
std::span<const uint8_t, N> RecordAt(std::span<const uint8_t> area, int32_t k) {
  return area.subspan(kCountSize + N * static_cast<size_t>(k)).template first<N>();
}

template <size_t N>
std::span<uint8_t, N> RecordAt(std::span<uint8_t> area, int32_t k) {
  return area.subspan(kCountSize + N * static_cast<size_t>(k)).template first<N>();
}

bool Holds(std::span<const uint8_t> area, size_t recordSize, int32_t index) {
  return index >= 0 && index < AreaRecordCount(area, recordSize);
}

// At most `limit` bytes of a native (UTF-8) text, never ending inside a character.
std::string_view CutNative(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text;
  // text[cut] is the first byte to be dropped. While it is a continuation byte, the cut lies
  // inside a character and moves back: "aä" has 3 bytes, and a limit of 2 moves the cut to 1 and
  // leaves "a".
  size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

}  // namespace

// An area too short for the count, or a count of zero or less, gives 0. An area with room for 3
// records whose count says 5 gives 3; a partial record at the end is not counted.
int32_t AreaRecordCount(std::span<const uint8_t> area, size_t recordSize) {
  if (area.size() < kCountSize || recordSize == 0) return 0;
  const int32_t stored = record::GetInt32(area.data());
  if (stored <= 0) return 0;
  const size_t held = (area.size() - kCountSize) / recordSize;
  return static_cast<int32_t>(std::min(static_cast<size_t>(stored), held));
}

// ---------------------------------------------------------------------- panel data

std::vector<std::string> ReadPanelDataPaths(std::span<const uint8_t> area) {
  const int32_t count = AreaRecordCount(area, kFileInfoSize);
  std::vector<std::string> paths;
  paths.reserve(static_cast<size_t>(count));
  for (int32_t k = 0; k < count; ++k)
    paths.push_back(record::GetText(RecordAt<kFileInfoSize>(area, k).data() + kFileInfoPathOffset, kFileInfoPathSlot));
  return paths;
}

bool WritePanelDataAnswer(std::span<uint8_t> area, int32_t index, const TFileInfo& answer) {
  if (!Holds(area, kFileInfoSize, index)) return false;
  EncodeFileInfoAnswer(answer, RecordAt<kFileInfoSize>(area, index));
  return true;
}

// An area without records counts as answered, since no record is waiting.
bool EveryPanelDataAnswered(std::span<const uint8_t> area) {
  const int32_t count = AreaRecordCount(area, kFileInfoSize);
  for (int32_t k = 0; k < count; ++k)
    if (ReadFileInfoStatus(RecordAt<kFileInfoSize>(area, k)) == kFileInfoWaiting) return false;
  return true;
}

// The product is formed in double and widened only for the rounding. Rounding is needed because
// 0.29 * 100 comes out just below 29, and truncation would lose a cent.
int32_t PriceInCents(double price) { return platform::RoundHalfAway(static_cast<long double>(price * 100)); }

// Shortens by whole lines, dropping the break itself. "10;2\n50;5" with a limit of 4 finds the
// break at position 4 and gives "10;2"; with a limit of 3 there is no break to cut at, and the
// result is empty.
std::string FitDiscountScale(std::string_view text, size_t limit) {
  if (text.size() <= limit) return std::string(text);
  // The last line break at or before the limit ends the last step that fits whole.
  const size_t cut = text.rfind('\n', limit);
  return cut == std::string_view::npos ? std::string() : std::string(text.substr(0, cut));
}

// ---------------------------------------------------------------------- panel creation

TFileCreateInfo DecodeFileCreateInfo(std::span<const uint8_t, kFileCreateSize> r) {
  TFileCreateInfo info;
  info.Path = record::GetText(r.data() + kFileCreatePathOffset, kFileCreatePathSlot);
  info.HeightUm = record::GetInt32(r.data() + kFileCreateHeightOffset);
  info.WidthUm = record::GetInt32(r.data() + kFileCreateWidthOffset);
  info.RadiusUm = record::GetInt32(r.data() + kFileCreateRadiusOffset);
  info.Definition = record::GetText(r.data() + kFileCreateTextOffset, kFileCreateTextSlot);
  return info;
}

void EncodeFileCreateInfo(const TFileCreateInfo& info, std::span<uint8_t, kFileCreateSize> r) {
  // One byte of the slot stays free for the terminator, and the path is shortened between
  // characters so that it remains valid UTF-8.
  record::PutText(r.data() + kFileCreatePathOffset, kFileCreatePathSlot,
                  CutNative(info.Path, kFileCreatePathSlot - 1));
  record::PutInt32(r.data() + kFileCreateHeightOffset, info.HeightUm);
  record::PutInt32(r.data() + kFileCreateWidthOffset, info.WidthUm);
  record::PutInt32(r.data() + kFileCreateRadiusOffset, info.RadiusUm);
  record::PutText(r.data() + kFileCreateTextOffset, kFileCreateTextSlot, info.Definition);
}

// An index outside the limited count gives nothing, so a caller can tell a missing record from one
// with empty fields.
std::optional<TFileCreateInfo> ReadFileCreateRecord(std::span<const uint8_t> area, int32_t index) {
  if (!Holds(area, kFileCreateSize, index)) return std::nullopt;
  return DecodeFileCreateInfo(RecordAt<kFileCreateSize>(area, index));
}

std::vector<TFileCreateInfo> ReadFileCreateArea(std::span<const uint8_t> area) {
  const int32_t count = AreaRecordCount(area, kFileCreateSize);
  std::vector<TFileCreateInfo> records;
  records.reserve(static_cast<size_t>(count));
  for (int32_t k = 0; k < count; ++k) records.push_back(DecodeFileCreateInfo(RecordAt<kFileCreateSize>(area, k)));
  return records;
}
