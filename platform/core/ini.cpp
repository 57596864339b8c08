/*
 * Parses INI text once into sections and entries in file order and answers lookups from hash
 * indexes beside them. The constructor and FromText both feed Parse; the Read functions then go
 * through FindEntry, which folds names as Parse did. Cached keeps parsed files in a table shared
 * by the whole process, guarded by a mutex and checked against size and time. Apart from that
 * table nothing changes after parsing.
 */
#include "platform/core/ini.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "platform/core/numparse.h"
#include "platform/core/text.h"

namespace platform {

// The sign comes before the prefix, so "-$10" is -16. Every remaining character must be a digit: a
// trailing blank or a unit gives the default.
int StrToIntDef(std::string_view text, int def) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  } else if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    ++i;
  }
  // Covers empty text as well as a sign or prefix with no digits behind it, such as "$".
  if (i >= text.size()) return def;
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return def;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    // Tested after every digit, so the value entering the next multiplication fits 32 bits and the
    // 64-bit product cannot overflow, however long the text.
    if (value > 0xFFFFFFFFull) return def;
  }
  if (base == 16) {
    // Hexadecimal numbers fill 32 bits: "$FFFFFFFF" is -1.
    auto bits = static_cast<int32_t>(static_cast<uint32_t>(value));
    // The negation is done in 64 bits, because the smallest 32-bit number has no positive
    // counterpart. "-$FFFFFFFF" gives 1.
    return negative ? static_cast<int>(-static_cast<int64_t>(bits)) : bits;
  }
  // The sign is applied before the range test, so "-2147483648" is accepted while "2147483648"
  // gives the default.
  int64_t signedValue = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
  if (signedValue < INT32_MIN || signedValue > INT32_MAX) return def;
  return static_cast<int>(signedValue);
}

IniFile::IniFile(const std::filesystem::path& file) : file_(file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened leaves no sections and exists_ false, so each read returns the
  // caller's default.
  if (!in) return;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  exists_ = true;
  Parse(text);
}

std::shared_ptr<const IniFile> IniFile::Cached(const std::filesystem::path& file) {
  // What a file looked like when it was parsed: a rewrite changes the time or the size.
  struct Stamp {
    bool exists = false;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time{};
    bool operator==(const Stamp&) const = default;
  };
  struct Entry {
    Stamp stamp;
    std::shared_ptr<const IniFile> ini;
  };
  static std::mutex mutex;
  static std::map<std::filesystem::path, Entry> cache;

  // Any error gives the empty stamp. Two empty stamps are equal, so the result for a missing file
  // is cached as well.
  const auto stampOf = [&] {
    Stamp s;
    std::error_code ec;
    s.size = std::filesystem::file_size(file, ec);
    if (ec) return Stamp{};
    s.time = std::filesystem::last_write_time(file, ec);
    if (ec) return Stamp{};
    s.exists = true;
    return s;
  };
  const Stamp before = stampOf();
  {
    const std::lock_guard lock(mutex);
    const auto it = cache.find(file);
    // Callers share ownership, so an object handed out earlier stays valid after its cache entry
    // is replaced.
    if (it != cache.end() && it->second.stamp == before) return it->second.ini;
  }
  // Parsing runs without the lock, so a slow file does not hold up callers of other files. Two
  // threads may parse the same file at once; the later one's result stays in the cache.
  auto ini = std::make_shared<const IniFile>(file);
  // A file changing while it was read is parsed again at the next call.
  const Stamp after = stampOf();
  const std::lock_guard lock(mutex);
  cache[file] = {before == after ? after : Stamp{}, ini};
  return ini;
}

IniFile IniFile::FromText(std::string_view text) {
  IniFile ini;
  ini.exists_ = true;
  ini.Parse(text);
  return ini;
}

void IniFile::Parse(std::string_view text) {
  Section* current = nullptr;
  size_t pos = 0;
  while (pos < text.size()) {
    // Either character ends a line; the empty line between CR and LF is skipped below.
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      size_t close = line.find(']');
      // Without a closing bracket the rest of the line is the name.
      std::string_view name = Trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
      // emplace keeps an existing index, so a repeated section is stored but lookups find the
      // first. The position is taken before the push, when the size is still the new element's
      // index.
      sectionIndex_.emplace(Lower1252(name), sections_.size());
      sections_.push_back(Section{std::string(name), {}, {}});
      // Set again after each push, since growing the vector moves the sections and invalidates
      // older pointers.
      current = &sections_.back();
      continue;
    }
    // Entries above the first section header belong to no section and are dropped.
    if (!current) continue;
    // A line without "=" or without a key name is no entry: the profile functions neither
    // find nor list it.
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    Entry entry;
    entry.key = std::string(Trim(line.substr(0, eq)));
    if (entry.key.empty()) continue;
    std::string_view value = Trim(line.substr(eq + 1));
    // The length test keeps a lone quote from being taken as both ends. Blanks inside the quotes
    // survive, as trimming came first.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    entry.value = std::string(value);
    current->keys.emplace(Lower1252(entry.key), current->entries.size());
    current->entries.push_back(std::move(entry));
  }
}

// The index holds positions and not pointers, so it stays right when an IniFile is copied or
// moved. The returned pointer lives only as long as this object.
const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  const auto it = sectionIndex_.find(Lower1252(name));
  return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

const IniFile::Entry* IniFile::FindEntry(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (!s) return nullptr;
  const auto it = s->keys.find(Lower1252(key));
  return it == s->keys.end() ? nullptr : &s->entries[it->second];
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const {
  const Entry* e = FindEntry(section, key);
  // A key that is present with nothing after "=" gives an empty string, not the default.
  return e ? e->value : std::string(def);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
  const Entry* e = FindEntry(section, key);
  return e ? StrToIntDef(e->value, def) : def;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  // Any number other than 0 is true; words such as "yes" are no number and give the default.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
  const Entry* e = FindEntry(section, key);
  if (!e) return def;
  auto v = ParseConfigNumber(e->value);
  return v ? *v : def;
}

bool IniFile::SectionExists(std::string_view section) const { return FindSection(section) != nullptr; }

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  return FindEntry(section, key) != nullptr;
}

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> names;
  // Each name once, where it first stands.
  for (size_t i = 0; i < sections_.size(); ++i)
    if (sectionIndex_.at(Lower1252(sections_[i].name)) == i) names.push_back(sections_[i].name);
  return names;
}

// A repeated key is listed as often as it stands in the section.
std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* s = FindSection(section))
    for (const auto& e : s->entries) keys.push_back(e.key);
  return keys;
}

std::vector<std::string> IniFile::ReadSectionValues(std::string_view section) const {
  std::vector<std::string> lines;
  // Values are looked up by key, so a section with "a=1" and "a=2" yields "a=1" twice.
  for (const auto& key : ReadSection(section)) lines.push_back(key + "=" + ReadString(section, key));
  return lines;
}

}  // namespace platform
