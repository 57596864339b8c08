/*
 * Splits the tail of a saved document back into its blocks, so tests can check both the block
 * sizes and the joined record stream.
 */
#include "doc_fixture.h"

#include <zlib.h>

namespace docfiles {

Expanded ExpandBlocks(const std::vector<uint8_t>& file, size_t from) {
  std::vector<uint8_t> s(file.begin() + static_cast<long>(from), file.end());
  platform::ScrambleBytes(s.data(), s.size());
  Expanded out;
  for (size_t at = 0; at + 8 <= s.size();) {
    const int32_t stored = record::GetInt32(s.data() + at);
    const int32_t raw = record::GetInt32(s.data() + at + 4);
    out.stored.push_back(stored);
    out.raw.push_back(raw);
    const uint8_t* bytes = s.data() + at + 8;
    // Equal sizes mark a block kept uncompressed, so its bytes are copied without zlib.
    if (stored == raw) {
      out.stream.insert(out.stream.end(), bytes, bytes + raw);
    } else {
      std::vector<uint8_t> block(static_cast<size_t>(raw));
      uLongf length = block.size();
      EXPECT_EQ(uncompress(block.data(), &length, bytes, static_cast<uLong>(stored)), Z_OK);
      out.stream.insert(out.stream.end(), block.begin(), block.end());
    }
    // Steps by the stored size, not the raw one: a block of 51200 raw bytes stored in 300 moves on
    // by 308.
    at += 8 + static_cast<size_t>(stored);
  }
  return out;
}

}  // namespace docfiles
