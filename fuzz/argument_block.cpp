// Argument blocks another program start hands over in shared memory: the text before the
// first NUL within the block, or nothing; a text taken encodes to a block that gives it back.
#include <array>

#include "exchange/ArgumentBlock.h"
#include "fuzz/support/fuzz_target.h"

std::vector<std::string> qxfuzz::Seeds() {
  std::vector<std::string> seeds;
  for (const char* text : {"/home/anna/Frontplatten/Ger\xC3\xA4t 7.vzk", "/I", "-c"}) {
    std::array<uint8_t, TArgumentBlock::Size> block{};
    TArgumentBlock::Encode(text, block);
    seeds.emplace_back(block.begin(), block.end());
  }
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  const auto text = TArgumentBlock::Decode(std::span<const uint8_t>(data, size));
  if (!text) return 0;
  QX_FUZZ_CHECK(text->size() <= TArgumentBlock::MaxText && text->find('\0') == std::string::npos,
                "a text that ends within the block");
  std::array<uint8_t, TArgumentBlock::Size> block{};
  TArgumentBlock::Encode(*text, block);
  QX_FUZZ_CHECK(TArgumentBlock::Decode(block) == text, "a text encodes to a block that gives it back");
  return 0;
}
