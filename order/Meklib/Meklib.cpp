/*
 * Holds the text, list, grid and error helpers that the ordering code shares. List access rests on
 * two primitives: FindKeyLine picks a line by its key and GetField cuts a field out of it, and
 * TKeyLineIndex gives the same answers from a sorted table. Messages arrive in Windows-1252, go
 * into the error list in that form and are converted to UTF-8 only for showing. The list is
 * process-wide state; before CreateErrorList and after DeleteErrorList messages are still shown
 * but not recorded.
 */
#include "order/Meklib/Meklib.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <memory>

#include "order/Meklib/OrderServices.h"
#include "platform/core/codepage.h"
#include "platform/core/ini.h"
#include "platform/core/rounding.h"
#include "platform/core/scramble.h"

EListError::EListError(int index)
    : std::out_of_range("List index out of bounds (" + std::to_string(index) + ")") {}

EConvertError::EConvertError(std::string_view text)
    : std::invalid_argument("'" + std::string(text) + "' is not a valid integer value") {}

std::optional<int32_t> TryStrToInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Empty text, blanks only and a lone sign all end here.
  if (i >= text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // One more than INT32_MAX is let through because "-2147483648" needs it; the check after the
    // loop rejects the same digits without a minus. Stopping here also keeps a long row of digits
    // from overflowing the 64-bit value.
    if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}

int32_t StrToInt(std::string_view text) {
  if (auto value = TryStrToInt(text)) return *value;
  throw EConvertError(text);
}

// ---- Key=value lists ----------------------------------------------------------------

const std::string& GetListLine(const TStringList& list, int i) {
  if (i < 0 || static_cast<size_t>(i) >= list.size()) throw EListError(i);
  return list[static_cast<size_t>(i)];
}

int FindKeyLine(const TStringList& list, std::string_view key, int start, char sep) {
  // No match is reported as `start`, so a caller that passes 0 or more cannot tell a hit on that
  // line from a miss. The callers in this unit that test the result pass -1.
  if (key.empty()) return start;
  size_t i = start < 0 ? 0 : static_cast<size_t>(start);
  for (; i < list.size(); ++i) {
    const std::string& line = list[i];
    // A line that is exactly the key has no separator after it and does not match.
    if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == sep)
      return static_cast<int>(i);
  }
  return start;
}

int FindLineContaining(const TStringList& list, std::string_view text, int after) {
  if (text.empty()) return -1;
  size_t i = after < 0 ? 0 : static_cast<size_t>(after) + 1;
  for (; i < list.size(); ++i)
    if (list[i].find(text) != std::string::npos) return static_cast<int>(i);
  return -1;
}

std::string GetListValue(const TStringList& list, std::string_view key, int field, char sep) {
  int i = FindKeyLine(list, key, -1, sep);
  if (i < 0) return {};
  return GetField(list[static_cast<size_t>(i)], field, sep);
}

int SetListValue(TStringList& list, std::string_view key, int field, std::string_view value,
                 char sep) {
  int i = FindKeyLine(list, key, -1, sep);
  // Field 1 is the key and is never overwritten; a lower number sets the value instead.
  if (field < 2) field = 2;
  if (value.find(sep) != std::string_view::npos)
    LogError(ShownText("Kein '=' (Seperatorzeichen) erlaubt!", "No '=' (separator character) allowed!"));
  if (i < 0) {
    // Separators fill up to the wanted field: key "a", field 3, value "x" gives "a==x".
    std::string line(key);
    line.append(static_cast<size_t>(field - 1), sep);
    line.append(value);
    list.push_back(std::move(line));
    return 2;
  }
  std::string& line = list[static_cast<size_t>(i)];
  // p1 and p2 are the positions, from 1, of the separators around the field. For "k=a=b" and field
  // 2 they are 2 and 4, so "k" and "b" are kept and the value "x" gives "k=x=b".
  int p1 = FindNthSeparator(line, field - 1, sep);
  int p2 = FindNthSeparator(line, field, sep);
  if (p1 < 0) return -1;
  std::string before = line.substr(0, static_cast<size_t>(p1 - 1));
  std::string after = p2 < 0 ? std::string() : line.substr(static_cast<size_t>(p2));
  std::string result = before;
  result += sep;
  result.append(value);
  // With nothing behind the field its closing separator goes too: "k=a=" becomes "k=x".
  if (!after.empty()) {
    result += sep;
    result += after;
  }
  line = std::move(result);
  return 1;
}

// Unlike GetListValue, which returns an empty text for a missing key, a bad index raises here.
std::string GetLineField(const TStringList& list, int i, int field, char sep) {
  return GetField(GetListLine(list, i), field, sep);
}

TKeyLineIndex::TKeyLineIndex(const TStringList& list, char sep) : list_(&list), sep_(sep) {
  keys_.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string_view line = list[i];
    const size_t p = line.find(sep);
    // FindKeyLine never matches an empty key; a line without the separator has no key.
    if (p == std::string_view::npos || p == 0) continue;
    // The stored key is a view into the list's own characters, not a copy, so changing or moving a
    // line would leave it dangling.
    keys_.emplace_back(line.substr(0, p), static_cast<int>(i));
  }
  // Stable: of equal keys the first line stays first.
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

int TKeyLineIndex::Find(std::string_view key) const {
  // A key that holds the separator spans several fields of a line: only a walk finds it.
  if (key.find(sep_) != std::string_view::npos) return FindKeyLine(*list_, key, -1, sep_);
  // lower_bound stops at the first of several equal keys, which the stable sort has kept as the
  // earliest line. An empty key was never stored and gives -1, as FindKeyLine does.
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key,
                             [](const auto& entry, std::string_view k) { return entry.first < k; });
  return it != keys_.end() && it->first == key ? it->second : -1;
}

std::string TKeyLineIndex::Value(std::string_view key, int field) const {
  const int i = Find(key);
  if (i < 0) return {};
  return GetField((*list_)[static_cast<size_t>(i)], field, sep_);
}

std::string ReadIniValue(const platform::IniFile& ini, std::string_view section,
                         std::string_view key) {
  TStringList lines = ini.ReadSectionValues(section);
  return GetListValue(lines, key, 2, '=');
}

// ---- Texts --------------------------------------------------------------------------

std::string GetField(std::string_view text, int n, char sep) {
  if (n < 1) return {};
  while (n > 1) {
    size_t p = text.find(sep);
    // Fewer separators than the field number needs.
    if (p == std::string_view::npos) return {};
    text.remove_prefix(p + 1);
    --n;
  }
  size_t p = text.find(sep);
  // No separator, or one at the very start: the whole text is the first field.
  if (p == std::string_view::npos || p == 0) return std::string(text);
  return std::string(text.substr(0, p));
}

int FindNthSeparator(std::string_view text, int n, char sep) {
  if (n < 1) return -1;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == sep && --n == 0) return static_cast<int>(i) + 1;
  return -1;
}

int SplitAtPosition(std::string_view text, int pos, std::string& before, std::string& after) {
  // A position on the last character is valid and leaves `after` empty.
  if (pos < 1 || static_cast<size_t>(pos) > text.size()) return -1;
  before.assign(text.substr(0, static_cast<size_t>(pos - 1)));
  after.assign(text.substr(static_cast<size_t>(pos)));
  return pos;
}

void SplitLines(std::string_view text, TStringList& list) {
  for (;;) {
    size_t p = text.find('\n');
    if (p == std::string_view::npos) {
      // Reached once per call, so even an empty text appends one line.
      list.emplace_back(text);
      return;
    }
    list.emplace_back(text.substr(0, p));
    text.remove_prefix(p + 1);
  }
}

std::string RemoveChars(std::string_view text, char c1, char c2) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != c1 && c != c2) out += c;
  return out;
}

std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the comparison with the
    // space; unsigned, letters such as umlauts are kept.
    const auto u = static_cast<unsigned char>(c);
    return u <= ' ' || u == 0xA0;
  };
  size_t b = 0, e = text.size();
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

std::string ShortName(std::string_view path) {
  size_t p = path.find_last_of("\\/");
  if (p == std::string_view::npos) return "##Error in Short Name";
  return std::string(path.substr(p + 1));
}

std::string RightAlignNumber(std::string_view templ, int number) {
  std::string digits = std::to_string(number);
  // A number is never cut to fit: 1000 in "000" gives an empty text.
  if (templ.size() < digits.size()) return {};
  return std::string(templ.substr(0, templ.size() - digits.size())) + digits;
}

// ---- Grid ---------------------------------------------------------------------------

void FitGridColumns(TGridColumns& grid) {
  const int count = grid.ColumnCount();
  if (count <= 0) return;
  int64_t total = 0;
  for (int c = 0; c < count; ++c) total += grid.ColumnWidth(c);
  if (total <= 0) return;  // nothing to scale by
  // Three columns of 50 in a grid 107 wide: 100 pixels are available, the first two get (50 * 100
  // + 75) / 150 = 33 each, and the last takes the remaining 34.
  const int64_t available = int64_t{grid.Width()} - count - 4;
  int64_t used = 0;
  for (int c = 0; c + 1 < count; ++c) {
    int64_t w = (grid.ColumnWidth(c) * available + total / 2) / total;
    grid.SetColumnWidth(c, static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(w, INT32_MAX))));
  }
  // The widths are read back from the grid, so if it settles on other widths than requested, the
  // last column absorbs the difference.
  for (int c = 0; c + 1 < count; ++c) used += grid.ColumnWidth(c);
  int64_t last = available - used;
  grid.SetColumnWidth(count - 1, static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(last, INT32_MAX))));
}

// ---- Errors -------------------------------------------------------------------------

namespace {
// Null while no list exists, so each use tests it first. There is no lock around it.
std::unique_ptr<TStringList> g_errorList;
}  // namespace

// A second call replaces the list: earlier entries are lost and pointers obtained from ErrorList
// become invalid.
void CreateErrorList() { g_errorList = std::make_unique<TStringList>(); }
void DeleteErrorList() { g_errorList.reset(); }
const TStringList* ErrorList() { return g_errorList.get(); }

namespace {
void ShowShownText(const std::string& utf8) {
  // Without an installed display the text goes to standard error, so a message that is not silent
  // still appears somewhere.
  if (TErrorDisplay* display = TOrderServices::Current().Errors)
    display->ShowError(utf8);
  else
    std::cerr << utf8 << '\n';
}
}  // namespace

void LogError(std::string_view text, bool silent) {
  // Silent suppresses only the display; the entry is recorded either way.
  if (g_errorList) g_errorList->emplace_back(text);
  if (!silent) ShowErrorMessage(text);
}

void LogErrorNaming(std::string_view before, std::string_view name, std::string_view after, bool silent) {
  if (g_errorList) {
    std::string entry(before);
    entry += platform::EngineTextOfName(name);
    entry += after;
    g_errorList->push_back(std::move(entry));
  }
  // Only the surrounding texts are converted; running the name through the code page conversion as
  // well would garble its non-ASCII letters.
  if (!silent) ShowShownText(platform::Utf8From1252(before) + std::string(name) + platform::Utf8From1252(after));
}

void ShowErrorMessage(std::string_view text) { ShowShownText(platform::Utf8From1252(text)); }

// ---- Scrambling ---------------------------------------------------------------------

void Scramble(const void* source, void* target, size_t count) {
  if (count == 0) return;
  // memmove, because the two buffers may overlap. After the copy the work happens in the target
  // alone.
  if (source != target) std::memmove(target, source, count);
  platform::ScrambleBytes(static_cast<uint8_t*>(target), count);
}

// XOR with the same key bytes cancels itself, so this is the step Scramble performs. The key
// positions restart at each call, so the buffer must begin where the scrambled block began;
// starting in the middle would pair the bytes with the wrong keys.
void Unscramble(void* buffer, size_t count) {
  if (count == 0) return;
  platform::ScrambleBytes(static_cast<uint8_t*>(buffer), count);
}
