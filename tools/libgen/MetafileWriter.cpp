/*
 * Collects metafile records as 16-bit words and puts the headers in front once all of them are
 * known. Add appends every record, also those of Pen and Brush, and tracks the largest one, which
 * Finish needs for the standard header. Finish works on a copy of the words, so it leaves the
 * writer unchanged.
 */
#include "tools/libgen/MetafileWriter.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/metafile.h"
#include "platform/core/record.h"

namespace wmf = platform::wmf;
namespace record = platform::record;

namespace libgen {

void MetafileWriter::Add(uint16_t function, const std::vector<int32_t>& params) {
  // The size counts 16-bit words including the size itself (two words, low one first) and the
  // function number. A record with one parameter starts with 4, 0.
  const auto size = static_cast<uint32_t>(3 + params.size());
  words_.push_back(static_cast<uint16_t>(size));
  words_.push_back(static_cast<uint16_t>(size >> 16));
  words_.push_back(function);
  for (int32_t p : params) {
    // The range spans signed coordinates as well as unsigned colour halves. The cast keeps the bit
    // pattern, so -1 is stored as 0xFFFF.
    if (p < INT16_MIN || p > UINT16_MAX) throw std::out_of_range("metafile value beyond 16 bits");
    words_.push_back(static_cast<uint16_t>(p));
  }
  largest_ = std::max(largest_, size);
}

void MetafileWriter::Pen(uint16_t style, uint32_t colour) {
  // The parameters are the style, the width as an x and y pair, and the colour split into low and
  // high word: 0xFFFFFF becomes 0xFFFF, 0x00FF.
  Add(wmf::CreatePenIndirect,
      {style, 0, 0, static_cast<int32_t>(colour & 0xFFFF), static_cast<int32_t>(colour >> 16)});
}

void MetafileWriter::Brush(uint16_t style, uint32_t colour) {
  Add(wmf::CreateBrushIndirect,
      {style, static_cast<int32_t>(colour & 0xFFFF), static_cast<int32_t>(colour >> 16), 0});
}

std::string MetafileWriter::Finish(int16_t left, int16_t top, int16_t right, int16_t bottom,
                                   uint16_t inch, uint16_t objects) const {
  std::vector<uint16_t> words = words_;
  words.insert(words.end(), {3, 0, wmf::EndOfFile});
  std::string out(wmf::kRecordsStart, '\0');
  auto* p = reinterpret_cast<uint8_t*>(out.data());
  wmf::PlaceableHeader placeable;
  placeable.Left = left;
  placeable.Top = top;
  placeable.Right = right;
  placeable.Bottom = bottom;
  placeable.Inch = inch;
  // The checksum covers the fields set above, so it has to be computed after them.
  placeable.Checksum = placeable.ComputeChecksum();
  placeable.Write(p);
  uint8_t* header = p + wmf::kPlaceableSize;
  record::PutInt16(header, 1);  // a metafile in memory
  record::PutInt16(header + 2, wmf::kHeaderSize / 2);
  record::PutInt16(header + 4, 0x0300);
  // The total counts words of the standard header and all records with the end record, but not the
  // placeable header.
  record::PutUInt32(header + 6, static_cast<uint32_t>(wmf::kHeaderSize / 2 + words.size()));
  record::PutInt16(header + 10, objects);
  record::PutUInt32(header + 12, largest_);
  // Appending may move the buffer, so p and header must not be used from here on. Words go out low
  // byte first.
  for (uint16_t w : words) {
    out.push_back(static_cast<char>(w & 0xFF));
    out.push_back(static_cast<char>(w >> 8));
  }
  return out;
}

}  // namespace libgen
