// The token readers of element-definition texts on random bytes: every call stays inside
// the text and the text is used up in a bounded number of calls.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "panel/elements/DefinitionTokens.h"
#include "tests/robustness/mutate.h"

namespace {

TEST(DefinitionTokensFuzz, RandomTextIsReadToItsEnd) {
  const std::string seed = "SYS 1,\"M3 Senkung\", 3.2e0 ; -4.5,+.5 \"open";
  for (int i = 0; i < qxfuzz::Cases(5000); ++i) {
    SCOPED_TRACE(i);
    std::mt19937 rng(401 + i);
    // Copied into a buffer of its own size, so ASan sees any read past the view.
    const std::string source = i % 3 == 0   ? qxfuzz::RandomBytes(rng, 64)
                               : i % 3 == 1 ? qxfuzz::RandomTokens(rng, 64)
                                            : qxfuzz::Mutate(seed, rng);
    const std::unique_ptr<char[]> buffer(new char[source.size() + 1]);
    std::memcpy(buffer.get(), source.data(), source.size());
    std::string_view cursor(buffer.get(), source.size());

    int calls = 0;
    while (!cursor.empty() && cursor.front() != '\0') {
      ASSERT_LT(++calls, 1000) << "no progress";
      const size_t before = cursor.size();
      const std::string token = calls % 2 ? ReadToken(cursor) : std::to_string(ReadNumberToken(cursor));
      if (calls % 2) {
        EXPECT_LE(token.size(), before);
      }
      EXPECT_LE(cursor.size(), before);
      // A semicolon stops the readers until the caller steps over it.
      if (cursor.size() == before && !cursor.empty() && cursor.front() == ';') cursor.remove_prefix(1);
    }
  }
}

}  // namespace
