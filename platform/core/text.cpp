/*
 * Folds case by fixed rules, whatever the locale, and compares, trims and escapes text on top of
 * that. The 1252 string forms and comparison go through the single-byte functions, so a change
 * there reaches them too; CompareNoCaseUtf8 folds decoded code points by its own rule.
 */
#include "platform/core/text.h"

#include "platform/core/codepage.h"

namespace platform {

unsigned char Upper1252(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  // 0xF7 is the division sign, not a letter; subtracting 32 would give the multiplication sign
  // 0xD7.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  switch (c) {
    case 0x9A: return 0x8A;  // š
    case 0x9C: return 0x8C;  // œ
    case 0x9E: return 0x8E;  // ž
    // Outside the range above because 0xFF - 32 is 0xDF, "ß".
    case 0xFF: return 0x9F;  // ÿ
    default: return c;
  }
}

unsigned char Lower1252(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
  }
}

std::string Upper1252(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(Upper1252(static_cast<unsigned char>(c)));
  return out;
}

std::string Lower1252(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(Lower1252(static_cast<unsigned char>(c)));
  return out;
}

int CompareNoCase1252(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    // Folding down decides where signs sort: "_" (0x5F) comes before "A", compared as 0x61.
    int ca = Lower1252(static_cast<unsigned char>(a[i]));
    int cb = Lower1252(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca - cb;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int CompareNoCaseUtf8(std::string_view a, std::string_view b) {
  auto fold = [](char32_t c) -> char32_t {
    if (c >= 'A' && c <= 'Z') return c + 32;
    // Letters beyond Latin-1 keep their case: "Š" and "š" differ here but are equal in
    // CompareNoCase1252.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    return c;
  };
  size_t pa = 0, pb = 0;
  while (pa < a.size() && pb < b.size()) {
    // The loop relies on DecodeUtf8 moving pa and pb forward.
    char32_t ca = fold(DecodeUtf8(a, pa));
    char32_t cb = fold(DecodeUtf8(b, pb));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (pa < a.size()) return 1;
  if (pb < b.size()) return -1;
  return 0;
}

std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  // A view into the caller's text, valid only while that lives; all blanks give b == e, an empty
  // view.
  return s.substr(b, e - b);
}

std::string MenuText(std::string_view name) {
  std::string text;
  text.reserve(name.size());
  for (const char c : name) {
    if (c == '&') text += '&';
    text += c;
  }
  return text;
}

}  // namespace platform
