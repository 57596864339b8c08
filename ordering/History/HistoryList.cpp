/*
 * Keeps the history as a list of "key=value" lines and turns them into entries and back. A key is
 * the entry number followed by a field name, as in "00003Ref=A12", and the line EntryX holds the
 * last number given. Assign takes the lines and sets LastEntry, AddEntry writes through the same
 * lines, and Bytes joins them for the file. Listed reads them in one pass, so the lines stay the
 * only store.
 */
#include "ordering/History/HistoryList.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <map>

#include "platform/core/datetime.h"

namespace {

constexpr const char* kLastEntryKey = "EntryX";
// The position in this array is the field index used in AddEntry and Listed; a change of order
// must be made in all three. No name may begin with a digit, or SplitKey would count it into the
// number.
constexpr std::array<const char*, 10> kKeyNames = {"sPName",  "Ref",  "sHFileName", "Date",  "Profil",
                                                   "Name",    "Service", "Delivery", "Preis", "qOnline"};

std::string KeyOf(std::string_view line) { return std::string(line.substr(0, line.find('='))); }

// The entry number at the front of a key and the key name after it; false when the key does
// not begin with digits.
bool SplitKey(std::string_view key, std::string_view& number, std::string_view& name) {
  size_t digits = 0;
  while (digits < key.size() && key[digits] >= '0' && key[digits] <= '9') ++digits;
  if (digits == 0) return false;
  number = key.substr(0, digits);
  name = key.substr(digits);
  return true;
}

// A line break inside a value would split the entry's line when the file is next read, so each one
// becomes a blank.
std::string OneLine(std::string value) {
  for (char& c : value)
    if (c == '\r' || c == '\n') c = ' ';
  return value;
}

}  // namespace

TStringList THistoryList::SplitLines(std::string_view bytes) {
  TStringList lines;
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.emplace_back(bytes.substr(start, i - start));
    // CR, LF and CR LF each end one line: "a\r\nb" gives "a" and "b". Blank lines are kept, but a
    // line end at the very end adds no empty line.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
  return lines;
}

std::string THistoryList::Bytes() const {
  std::string bytes;
  for (const std::string& line : Entries) {
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

void THistoryList::Assign(TStringList lines) {
  Entries = std::move(lines);
  const std::optional<int32_t> last = TryStrToInt(GetListValue(Entries, kLastEntryKey));
  // A missing, unreadable or too small number counts as -1, so the first entry added gets number
  // 0.
  LastEntry = last && *last >= -1 ? *last : -1;
}

std::string THistoryList::EntryNumber(int n) {
  // Numbers for which the five-place form comes back empty are written in plain digits.
  const std::string five = RightAlignNumber("00000", n);
  return five.empty() ? std::to_string(n) : five;
}

std::string THistoryList::DateText(int32_t day) {
  const platform::CivilDate date = platform::DecodeDate(day);
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", date.day, date.month, date.year);
  return text;
}

bool THistoryList::AddEntry(THistoryEntry& entry) {
  // Checked before the increment, which would overflow; the history is left unchanged.
  if (LastEntry == INT_MAX) return false;
  ++LastEntry;
  entry.Number = EntryNumber(LastEntry);
  SetListValue(Entries, kLastEntryKey, 2, entry.Number);
  const std::array<std::string, 10> values = {
      entry.ProjectName, entry.Reference,   entry.OrderFile.string(), entry.Date,
      entry.ProfileText, entry.UserName,    entry.ServiceText,        entry.DeliveryText,
      entry.PriceText,   entry.Online ? "1" : "0"};
  for (size_t k = 0; k < kKeyNames.size(); ++k)
    SetListValue(Entries, entry.Number + kKeyNames[k], 2, OneLine(values[k]));
  return true;
}

std::string THistoryList::Value(std::string_view number, std::string_view keyName) const {
  return GetListValue(Entries, std::string(number) + std::string(keyName));
}

std::vector<THistoryEntry> THistoryList::Listed() const {
  // One pass over the lines instead of a search per entry and key: the first line of each
  // key counts, as a lookup would find it.
  std::map<int, std::array<std::string, 10>> entries;
  std::map<int, std::array<bool, 10>> seen;
  for (const std::string& line : Entries) {
    // number and name are views into this string, so it has to live as long as they are used.
    const std::string key = KeyOf(line);
    std::string_view number, name;
    if (!SplitKey(key, number, name) || line.size() == key.size()) continue;
    const std::optional<int32_t> n = TryStrToInt(number);
    // The number must be written exactly as EntryNumber writes it, because Value looks it up by
    // that spelling. Numbers above LastEntry are not listed.
    if (!n || *n > LastEntry || EntryNumber(*n) != number) continue;
    const auto k = std::find(kKeyNames.begin(), kKeyNames.end(), name);
    if (k == kKeyNames.end()) continue;
    const size_t index = static_cast<size_t>(k - kKeyNames.begin());
    if (seen[*n][index]) continue;
    // Tracked apart from the values, so that a first line with an empty value still shuts out
    // later ones with the same key.
    seen[*n][index] = true;
    entries[*n][index] = GetField(line, 2, '=');
  }
  std::vector<THistoryEntry> listed;
  for (const auto& [n, v] : entries) {
    // An entry without a reference is not listed. The map yields the others in rising order of
    // number.
    if (v[1].empty()) continue;
    THistoryEntry e;
    e.Number = EntryNumber(n);
    e.ProjectName = v[0];
    e.Reference = v[1];
    e.OrderFile = v[2];
    e.Date = v[3];
    e.ProfileText = v[4];
    e.UserName = v[5];
    e.ServiceText = v[6];
    e.DeliveryText = v[7];
    e.PriceText = v[8];
    e.Online = v[9] == "1";
    listed.push_back(std::move(e));
  }
  return listed;
}

// Only known field names of this exact number go. EntryX has no leading digits and stays, so a
// deleted number is not given out again.
void THistoryList::RemoveEntry(std::string_view number) {
  std::erase_if(Entries, [&](const std::string& line) {
    std::string_view lineNumber, name;
    const std::string key = KeyOf(line);
    return SplitKey(key, lineNumber, name) && lineNumber == number &&
           std::find(kKeyNames.begin(), kKeyNames.end(), name) != kKeyNames.end();
  });
}

// Any key with this ending counts, so files of entries that Listed leaves out are found too. The
// caller decides which paths may be deleted.
std::vector<std::filesystem::path> THistoryList::FiledOrderFiles() const {
  std::vector<std::filesystem::path> files;
  for (const std::string& line : Entries) {
    const std::string key = KeyOf(line);
    if (key.size() == line.size() || !key.ends_with("sHFileName")) continue;
    const std::string value = GetField(line, 2, '=');
    if (!value.empty()) files.emplace_back(value);
  }
  return files;
}
