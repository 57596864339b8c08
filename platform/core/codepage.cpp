/*
 * Converts text between UTF-8 and the code pages 1252, 850 and 949, putting "?" where a character
 * has no counterpart. The single-byte pages go through the tables here, and 949 goes through iconv
 * one character at a time. DecodeUtf8 drives every walk over UTF-8 input: it moves the position
 * itself and reports malformed bytes as U+FFFD. The name and engine text helpers at the end are
 * built on these conversions with Windows-1252.
 */
#include "platform/core/codepage.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <unordered_map>

namespace platform {
namespace {

// Upper halves (0x80..0xFF) of the single-byte code pages. Windows-1252's five unassigned
// bytes map to the C1 control with the same value, as MultiByteToWideChar does, so that
// every byte survives a round trip.
constexpr std::array<char16_t, 128> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039,
    0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3,
    0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB,
    0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3,
    0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB,
    0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF};

constexpr std::array<char16_t, 128> kCp850High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

// Everything but Cp850 gets the Windows-1252 table, so callers must branch off Cp949 first.
const std::array<char16_t, 128>& HighTable(CodePage cp) {
  return cp == CodePage::Cp850 ? kCp850High : kCp1252High;
}

// Maps a character back to its byte, for the upper half only; callers handle ASCII themselves.
// Both maps are built on the first call, whichever page is asked for, and then shared.
const std::unordered_map<char32_t, unsigned char>& ReverseTable(CodePage cp) {
  static const auto build = [](const std::array<char16_t, 128>& t) {
    std::unordered_map<char32_t, unsigned char> m;
    for (size_t i = 0; i < t.size(); ++i) m.emplace(t[i], static_cast<unsigned char>(0x80 + i));
    return m;
  };
  static const auto r1252 = build(kCp1252High);
  static const auto r850 = build(kCp850High);
  return cp == CodePage::Cp850 ? r850 : r1252;
}

// Code page 949 is a double-byte set of some 17,000 characters; the C library's converter
// for it (UHC) is used rather than a table of our own. Invalid input becomes "?".
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  // iconv_open reports failure as -1, not null. Convert may be called only when this is true.
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Converts `in` completely; returns false where the input is invalid or not representable.
  bool Convert(std::string_view in, std::string& out) {
    // Returns the converter to its initial state, so that a piece that failed cannot affect the
    // next one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // The iconv interface wants a non-const pointer, though it does not write to the input.
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buf[64];
    while (srcLeft > 0) {
      char* dst = buf;
      size_t dstLeft = sizeof buf;
      size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buf, static_cast<size_t>(dst - buf));
      // E2BIG only means that buf is full: its content has been appended and the loop goes on with
      // the rest. On a real error, out may already hold part of the result, so callers pass a
      // fresh string and drop it on failure.
      if (r == static_cast<size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
  }

 private:
  iconv_t cd_;
};

// Converting character by character confines an error to one "?" instead of losing the rest of the
// text. If the converter cannot be opened, ASCII still passes and the rest becomes "?".
std::string Cp949ToUtf8(std::string_view bytes) {
  Iconv cv("UTF-8", "CP949");
  std::string out;
  for (size_t i = 0; i < bytes.size();) {
    auto c = static_cast<unsigned char>(bytes[i]);
    // A byte from 0x81 to 0xFE takes the next byte with it. As the last byte of the text it stands
    // alone, fails to convert and gives "?". An invalid pair gives one "?" for both bytes.
    size_t len = (c >= 0x81 && c <= 0xFE && i + 1 < bytes.size()) ? 2 : 1;
    std::string piece;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (cv.ok() && cv.Convert(bytes.substr(i, len), piece)) {
      out += piece;
    } else {
      out.push_back('?');
    }
    i += len;
  }
  return out;
}

std::string Utf8ToCp949(std::string_view utf8) {
  Iconv cv("CP949", "UTF-8");
  std::string out;
  for (size_t pos = 0; pos < utf8.size();) {
    size_t start = pos;
    char32_t cp = DecodeUtf8(utf8, pos);
    std::string piece;
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp != 0xFFFD && cv.ok() && cv.Convert(utf8.substr(start, pos - start), piece)) {
      out += piece;
    } else {
      out.push_back('?');
    }
  }
  return out;
}

}  // namespace

// Needs pos < s.size() and moves pos on by at least one byte, so that loops over a text end.
// Malformed input costs a single byte, and decoding resumes right behind it: E2 82 41 gives U+FFFD
// twice and then "A".
char32_t DecodeUtf8(std::string_view s, size_t& pos) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = byte(pos);
  if (c < 0x80) {
    ++pos;
    return c;
  }
  // The leading bits give the length; 0 marks a byte that cannot start a character, such as a
  // stray continuation byte.
  int len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  if (len == 0 || pos + len > s.size()) {
    ++pos;
    return 0xFFFD;
  }
  // Keeps the payload bits of the first byte: 0x1F for length 2, 0x0F for 3, 0x07 for 4. For E2 82
  // AC, cp goes from 0x2 to 0x82 to 0x20AC.
  char32_t cp = c & (0x7F >> len);
  for (int i = 1; i < len; ++i) {
    unsigned char cc = byte(pos + i);
    if ((cc & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Smallest value allowed for each length, indexed by len. It refuses overlong forms: C0 80
  // decodes to 0, which is below 0x80. Surrogates and values above 0x10FFFF are refused too.
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += len;
  return cp;
}

// Does not check cp, so the caller must pass a valid code point. U+00E9 takes the two-byte branch:
// 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string ToUtf8(std::string_view bytes, CodePage cp) {
  if (cp == CodePage::Cp949) return Cp949ToUtf8(bytes);
  const auto& high = HighTable(cp);
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    // The table starts at byte 0x80, hence the subtraction: 0x80 reads high[0], which is 0x20AC
    // for Windows-1252.
    AppendUtf8(out, c < 0x80 ? c : high[c - 0x80]);
  }
  return out;
}

std::string FromUtf8(std::string_view utf8, CodePage cp) {
  if (cp == CodePage::Cp949) return Utf8ToCp949(utf8);
  const auto& reverse = ReverseTable(cp);
  std::string out;
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) {
    char32_t c = DecodeUtf8(utf8, pos);
    if (c < 0x80) {
      // On the single-byte pages each decoded character gives one byte. U+FFFD is in neither
      // table, so each malformed byte ends up as "?".
      out.push_back(static_cast<char>(c));
    } else if (auto it = reverse.find(c); it != reverse.end()) {
      out.push_back(static_cast<char>(it->second));
    } else {
      out.push_back('?');
    }
  }
  return out;
}

// Lists each lost character once, in order of first appearance; all malformed bytes share one
// U+FFFD.
std::u32string Unrepresentable(std::string_view utf8, CodePage cp) {
  std::u32string lost;
  for (size_t pos = 0; pos < utf8.size();) {
    const size_t start = pos;
    const char32_t c = DecodeUtf8(utf8, pos);
    // A real question mark converts to itself and would look like a replacement in the test below,
    // so it is passed over here.
    if (c == U'?' || lost.find(c) != std::u32string::npos) continue;
    // The same conversion decides, so the list names exactly what would be replaced.
    if (c == 0xFFFD || FromUtf8(utf8.substr(start, pos - start), cp) == "?") lost.push_back(c);
  }
  return lost;
}

// Characters outside Windows-1252 turn into "?" here; EngineTextHoldsName tells beforehand whether
// that would happen.
std::string EngineTextOfName(std::string_view name) { return FromUtf8(name, CodePage::Cp1252); }

std::string NameOfEngineText(std::string_view text) { return ToUtf8(text, CodePage::Cp1252); }

bool EngineTextHoldsName(std::string_view name) { return Unrepresentable(name, CodePage::Cp1252).empty(); }

bool IsWellFormedUtf8(std::string_view s) {
  for (size_t pos = 0; pos < s.size();) {
    const size_t start = pos;
    // Malformed bytes decode as U+FFFD; an encoded U+FFFD itself is well-formed.
    if (DecodeUtf8(s, pos) == 0xFFFD && s.substr(start, pos - start) != "\xEF\xBF\xBD") return false;
  }
  return true;
}

// Text that is valid UTF-8 is kept unchanged; otherwise the whole text is read as Windows-1252. A
// lone byte E9 is malformed and becomes C3 A9, while a stored C3 A9 stays as it is. Pure ASCII is
// the same either way.
std::string NameOfStoredText(std::string_view text) {
  return IsWellFormedUtf8(text) ? std::string(text) : NameOfEngineText(text);
}

}  // namespace platform
