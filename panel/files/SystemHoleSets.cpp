/*
 * Turns the INI text of a hole set into one flat string of element definitions. Callers pick a
 * size section, for instance through BestSize, and pass its name to ReadSection, which resolves
 * each key; a reference sends ResolveValue back into ReadSection or into itself. One TWalk
 * accompanies such a recursion from the public call down and stops cycles, deep nesting and
 * oversized text by throwing, so no partial text is returned.
 */
#include "panel/files/SystemHoleSets.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/codepage.h"
#include "platform/core/files.h"
#include "platform/core/rounding.h"
#include "platform/core/text.h"

namespace {

const char* KindText(TSystemHoleError::TKind kind) {
  switch (kind) {
    case TSystemHoleError::Cycle:
      return "reference cycle";
    case TSystemHoleError::TooDeep:
      return "references nested too deep";
    case TSystemHoleError::TooLarge:
      return "text too large";
  }
  return "";
}

// Millimetres written as digits with at most one point; micrometres, rounded half away from
// zero. Nothing for anything else or a size beyond 32 bits.
std::optional<int32_t> ParseMillimetres(std::string_view text) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  int digits = 0, points = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') ++digits;
    else if (c == '.') ++points;
    else return std::nullopt;
  }
  if (digits == 0 || points > 1) return std::nullopt;
  const std::string copy(text);
  // strtold needs a terminated string, which a string_view does not promise, hence the copy.
  const long double mm = std::strtold(copy.c_str(), nullptr);
  const long double microns = mm * 1000.0L;
  // Checked before rounding so that the result fits 32 bits; no lower bound is needed because a
  // sign was already refused.
  if (microns > 2147483647.0L) return std::nullopt;
  return platform::RoundHalfAway(microns);
}

// Makes [Common] and [COMMON] the same entry when TWalk looks for cycles.
std::string Folded(std::string_view s) { return platform::Lower1252(s); }

}  // namespace

// The base class is initialized first, so the message is built before `section` is moved from.
TSystemHoleError::TSystemHoleError(TKind kind, std::string section)
    : std::runtime_error(std::string(KindText(kind)) + " in [" + section + "]"), Kind(kind), Section(std::move(section)) {}

std::optional<TSystemHoleSize> ParseSizeSection(std::string_view name) {
  // Splits at the first "x": "482.6x128.4" gives 482600 and 128400. A second "x" ends up in the
  // height, which then fails to parse.
  const std::size_t x = name.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const std::optional<int32_t> width = ParseMillimetres(name.substr(0, x));
  const std::optional<int32_t> height = ParseMillimetres(name.substr(x + 1));
  if (!width || !height) return std::nullopt;
  return TSystemHoleSize{std::string(name), *width, *height};
}

// What a resolution has on its way: the keys it is resolving and the sections it is reading
// whole (folded; a whole section has an empty key), and the length of the text so far. Any
// reference cycle comes back to one of them.
struct TSystemHoleSet::TWalk {
  std::vector<std::pair<std::string, std::string>> Inside;
  std::size_t Produced = 0;

  void Enter(std::string_view section, std::string_view key) {
    std::pair<std::string, std::string> here{Folded(section), Folded(key)};
    if (std::find(Inside.begin(), Inside.end(), here) != Inside.end())
      throw TSystemHoleError(TSystemHoleError::Cycle, std::string(section));
    // Whole sections and referring keys each take an entry, so a step through [S] costs two and
    // one through [S]@K costs one.
    if (static_cast<int>(Inside.size()) >= kMaxReferenceDepth)
      throw TSystemHoleError(TSystemHoleError::TooDeep, std::string(section));
    Inside.push_back(std::move(here));
  }
  // Must pair with Enter, so that using the same section twice in a row is no cycle. A throw skips
  // it, which does no harm because the walk ends with the public call.
  void Leave() { Inside.pop_back(); }
  void Add(std::string& text, const std::string& piece, std::string_view section) {
    // Text handed up through nested whole sections counts again at each level, which bounds the
    // total copying too.
    Produced += piece.size();
    if (Produced > kMaxTextLength) throw TSystemHoleError(TSystemHoleError::TooLarge, std::string(section));
    text += piece;
  }
};

TSystemHoleSet::TSystemHoleSet(const std::filesystem::path& file) : ini_(file) {}

TSystemHoleSet TSystemHoleSet::FromText(std::string_view text) {
  TSystemHoleSet set;
  set.ini_ = platform::IniFile::FromText(text);
  return set;
}

std::string TSystemHoleSet::DisplayName(const std::string& fileName, bool english) const {
  std::string name = ini_.ReadString("Main", "Name", fileName);
  if (english) name = ini_.ReadString("Main", "NameGB", name);
  return name;
}

std::vector<TSystemHoleSize> TSystemHoleSet::Sizes() const {
  std::vector<TSystemHoleSize> sizes;
  for (const std::string& section : ini_.ReadSections()) {
    if (std::optional<TSystemHoleSize> size = ParseSizeSection(section)) sizes.push_back(std::move(*size));
  }
  return sizes;
}

std::optional<TSystemHoleSize> TSystemHoleSet::BestSize(int32_t width, int32_t height) const {
  std::optional<TSystemHoleSize> best;
  int64_t bestDistance = 0;
  for (TSystemHoleSize& size : Sizes()) {
    // Widened to 64 bits because the difference of two 32-bit sizes can overflow.
    const int64_t distance = std::llabs(int64_t{height} - size.Height) + std::llabs(int64_t{width} - size.Width);
    // The strict comparison keeps the earlier of two equals: for 100x60 mm, 100x50 and 110x60 are
    // both 10000 away and the first one listed wins.
    if (!best || distance < bestDistance) {
      bestDistance = distance;
      best = std::move(size);
    }
  }
  return best;
}

std::string TSystemHoleSet::ReadSection(std::string_view section) const {
  TWalk walk;
  return ReadSection(section, walk);
}

std::string TSystemHoleSet::ResolveValue(std::string_view section, std::string_view key) const {
  TWalk walk;
  return ResolveValue(section, key, walk);
}

std::string TSystemHoleSet::ReadSection(std::string_view section, TWalk& walk) const {
  walk.Enter(section, {});
  std::string text;
  for (const std::string& key : ini_.ReadSection(section)) walk.Add(text, ResolveValue(section, key, walk), section);
  walk.Leave();
  return text;
}

std::string TSystemHoleSet::ResolveValue(std::string_view section, std::string_view key, TWalk& walk) const {
  std::string value(platform::Trim(ini_.ReadString(section, key)));
  if (value.empty()) return value;  // stands for nothing
  // Appended before the reference is examined, so the search for the end of a key below always
  // finds a ";".
  if (value.back() != ';') value += ';';
  if (value.front() != '[') return value;
  const std::size_t close = value.find(']');
  // An opening bracket that is never closed contributes nothing and raises no error.
  if (close == std::string::npos) return {};
  const std::string target = value.substr(1, close - 1);
  // Only references are entered; a plain value has returned by now and cannot lead back to
  // anything.
  walk.Enter(section, key);
  std::string text;
  if (close + 1 < value.size() && value[close + 1] == '@') {
    // The key runs to the next ";"; text after the reference is not used.
    const std::size_t end = value.find(';', close + 2);
    text = ResolveValue(target, value.substr(close + 2, end - (close + 2)), walk);
  } else {
    text = ReadSection(target, walk);
  }
  walk.Leave();
  return text;
}

std::vector<TSystemHoleSetFile> ListSystemHoleSets(const std::filesystem::path& folder, bool english) {
  std::vector<TSystemHoleSetFile> sets;
  for (const std::filesystem::path& file : platform::ListFiles(folder, "*.ini")) {
    // A set without a name of its own is listed under its file name, extension included.
    const TSystemHoleSet set(file);
    sets.push_back({set.DisplayName(platform::To1252(file.filename().string()), english), file});
  }
  return sets;
}
