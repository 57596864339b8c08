// The token readers of element-definition texts on any bytes: every call stays inside the
// text (the input is a buffer of its own size), makes progress or stops at a semicolon,
// and the text is used up in a bounded number of calls.
#include <cmath>
#include <cstring>
#include <memory>

#include "fuzz/support/fuzz_target.h"
#include "panel/elements/DefinitionTokens.h"

std::vector<std::string> qxfuzz::Seeds() {
  return {"SYS 1,\"M3 Senkung\", 3.2e0 ; -4.5,+.5 \"open",
          "BOHRUNG 3.2, 10.0, 20.0; DHOLE 10, 8, 1; TEXT \"Ein, Aus; Test\" 2.5e1",
          std::string("1e308 1e309 -0 .5e-3 \x00 nach NUL", 31)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  const std::unique_ptr<char[]> buffer(new char[size ? size : 1]);
  if (size) std::memcpy(buffer.get(), data, size);
  for (int mode = 0; mode < 3; ++mode) {
    std::string_view cursor(buffer.get(), size);
    size_t calls = 0;
    while (!cursor.empty() && cursor.front() != '\0') {
      QX_FUZZ_CHECK(++calls <= 2 * size + 2, "each call makes progress");
      const size_t before = cursor.size();
      const bool number = mode == 1 || (mode == 2 && calls % 2 == 0);
      if (number) {
        QX_FUZZ_CHECK(std::isfinite(ReadNumberToken(cursor)), "a number or 0");
      } else {
        QX_FUZZ_CHECK(ReadToken(cursor).size() <= before, "a token of the text");
      }
      QX_FUZZ_CHECK(cursor.size() <= before && cursor.data() + cursor.size() == buffer.get() + size,
                    "the cursor stays on the rest of the text");
      // A semicolon stops the readers until the caller steps over it.
      if (cursor.size() == before) {
        QX_FUZZ_CHECK(cursor.front() == ';' || cursor.front() == '\0', "only a semicolon or NUL stops");
        if (cursor.front() == '\0') break;
        cursor.remove_prefix(1);
      }
    }
  }
  return 0;
}
