#pragma once
// Seeded random damage for the robustness tests: the same seed always gives the same bytes,
// so a failing case can be named by its seed and kept as a regular test.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_dir.h"

namespace qxfuzz {

// The number of cases of a run: `n`, times QX_FUZZ_SCALE when that is set (for a longer
// search by hand; the suite runs with the plain numbers).
inline int Cases(int n) {
  const char* scale = std::getenv("QX_FUZZ_SCALE");
  const int factor = scale ? std::atoi(scale) : 1;
  return factor > 1 ? n * factor : n;
}

// Pieces that readers of our text formats treat specially: separators, signs, numbers at
// and beyond the 32-bit range, hexadecimal prefixes, parentheses and JSON escapes.
inline const std::vector<std::string_view>& Tokens() {
  static const std::vector<std::string_view> tokens = {
      "[", "]", "=", ";", ",", "\r\n", "\n", "\r", "\"", " ", "\t", "-", "+", "*", "/", "(", ")",
      "0", "1", "-1", "9", "31", "32", "365", "366", "2147483647", "-2147483648", "2147483648",
      "4294967296", "99999999999999999999", "1e308", "1e-308", "0x", "$", "x", "0xFFFFFFFF",
      ".", "..", "e", "P", "P1", "P-1", "sqrt(", "round2(", "\xE4", "\xFF", std::string_view("\0", 1),
      "-0", "00000000000000000000001", "{", "}", ":", "\\", "\\u00", "\\ud800", "\"\"",
      "1e400", "-2147483649", "2147483647.5", "null", "true", "[]", "{}"};
  return tokens;
}

// Random bytes of a random length up to maxLength.
inline std::string RandomBytes(std::mt19937& rng, size_t maxLength) {
  std::uniform_int_distribution<size_t> len(0, maxLength);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string s(len(rng), '\0');
  for (char& c : s) c = static_cast<char>(byte(rng));
  return s;
}

// Text made of the special tokens and a few random bytes, up to about maxLength bytes.
inline std::string RandomTokens(std::mt19937& rng, size_t maxLength) {
  const auto& tokens = Tokens();
  std::uniform_int_distribution<size_t> pick(0, tokens.size() - 1);
  std::uniform_int_distribution<int> kind(0, 3);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string s;
  while (s.size() < maxLength) {
    if (kind(rng) == 0) {
      s += static_cast<char>(byte(rng));
    } else {
      s += tokens[pick(rng)];
    }
    if (std::uniform_int_distribution<int>(0, 40)(rng) == 0) break;
  }
  return s;
}

// `seed` damaged by 1 to 8 random edits: flipped bits, replaced, inserted or removed
// bytes, inserted tokens, duplicated or removed ranges, a cut end.
inline std::string Mutate(std::string s, std::mt19937& rng) {
  const auto& tokens = Tokens();
  const int edits = std::uniform_int_distribution<int>(1, 8)(rng);
  for (int e = 0; e < edits; ++e) {
    auto at = [&](size_t extra = 0) {
      return std::uniform_int_distribution<size_t>(0, s.size() + extra)(rng);
    };
    switch (std::uniform_int_distribution<int>(0, 7)(rng)) {
      case 0:
        if (!s.empty()) s[at() % s.size()] ^= static_cast<char>(1 << (rng() % 8));
        break;
      case 1:
        if (!s.empty()) s[at() % s.size()] = static_cast<char>(rng() % 256);
        break;
      case 2:
        s.insert(at(), 1, static_cast<char>(rng() % 256));
        break;
      case 3: {
        const size_t p = at();
        if (p < s.size()) s.erase(p, std::uniform_int_distribution<size_t>(1, 16)(rng));
        break;
      }
      case 4:
      case 5:
        s.insert(at(), tokens[rng() % tokens.size()]);
        break;
      case 6: {
        // A range copied elsewhere; capped so the text stays small.
        if (s.empty() || s.size() > 64 * 1024) break;
        const size_t p = at() % s.size();
        const size_t n = std::min<size_t>(std::uniform_int_distribution<size_t>(1, 64)(rng),
                                          s.size() - p);
        const std::string piece = s.substr(p, n);
        s.insert(at(), piece);
        break;
      }
      case 7:
        if (!s.empty() && rng() % 4 == 0) s.resize(at() % s.size());
        break;
    }
  }
  return s;
}

// Damages one line (or one range of lines) of a text only, so the rest of a large file
// stays readable and the damage reaches the reader's deeper paths.
inline std::string MutateOneLine(const std::string& text, std::mt19937& rng) {
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' && i + 1 < text.size()) starts.push_back(i + 1);
  const size_t line = std::uniform_int_distribution<size_t>(0, starts.size() - 1)(rng);
  const size_t begin = starts[line];
  size_t end = text.find('\n', begin);
  end = end == std::string::npos ? text.size() : end;
  return text.substr(0, begin) + Mutate(text.substr(begin, end - begin), rng) + text.substr(end);
}

// The mutated text for case `i` of a run with base seed `base`: whole-text damage, damage
// to one line, or fresh random bytes or tokens.
inline std::string Case(const std::string& seedText, uint32_t base, int i, size_t maxRandom = 512) {
  std::mt19937 rng(base * 7919u + static_cast<uint32_t>(i));
  switch (i % 8) {
    case 0: return RandomBytes(rng, maxRandom);
    case 1: return RandomTokens(rng, maxRandom);
    case 2:
    case 3:
    case 4: return MutateOneLine(seedText, rng);
    default: return Mutate(seedText, rng);
  }
}

inline std::string Shipped(const std::string& relative) {
  return qxtest::ReadAll(std::filesystem::path(QX_SHIPPED_DATA_DIR) / relative);
}

}  // namespace qxfuzz
