/*
 * Loads a table of cutters from an INI file, one per section, and answers searches in it by index,
 * name, diameter or thread data. The constructor passes each section through ReadCutter to Insert,
 * which keeps the table sorted by falling priority. The searches scan from the front, so among
 * equal matches the cutter of highest priority wins. Results are mostly positions in that order,
 * which a later Insert can shift.
 */
#include "panel/files/Cutters.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "panel/files/ConfigFiles.h"
#include "panel/files/PanelServices.h"
#include "platform/core/codepage.h"
#include "platform/core/ini.h"
#include "platform/core/text.h"

namespace {

// Counts bytes; a text no longer than `max` is kept whole.
std::string Keep(std::string_view text, std::size_t max) {
  return std::string(text.substr(0, std::min(text.size(), max)));
}

// "1,3, 4": integers separated by commas. Only the whole text is trimmed; an item after a
// comma keeps its blanks, which the conversion skips in front of a number.
std::set<int32_t> ParseMachines(const std::string& value, const std::filesystem::path& file,
                                const std::string& section) {
  // A set, so a number listed twice counts once. An empty value gives an empty set.
  std::set<int32_t> numbers;
  std::string_view rest = platform::Trim(value);
  while (!rest.empty()) {
    std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) {
      numbers.insert(ConfigToInt(rest, file, section, "Maschine"));
      break;
    }
    numbers.insert(ConfigToInt(rest.substr(0, comma), file, section, "Maschine"));
    // A comma at the very end leaves nothing and ends the loop, so "1,3," gives 1 and 3. An empty
    // item in the middle, as in "1,,3", reaches ConfigToInt and raises TConfigError.
    rest = rest.substr(comma + 1);
  }
  return numbers;
}

std::unique_ptr<TCutter> ReadCutter(const platform::IniFile& ini, const std::string& section) {
  auto c = std::make_unique<TCutter>();
  auto read = [&](const char* key, int def) { return ini.ReadInteger(section, key, def); };
  c->Prioritaet = read("Prioritaet", 0);
  c->Durchmesser = read("Durchmesser", 3000);
  c->Art = read("Art", 0);
  // Each further pass takes off MaxEintauchTiefe; a step of 0 or less would never bring
  // the remaining depth down, so such a value counts as missing. A negative single-pass
  // depth means nothing and is taken as 0.
  c->MaxEintauchTiefe = read("MaxEintauchTiefe", 2000);
  if (c->MaxEintauchTiefe <= 0) c->MaxEintauchTiefe = 2000;
  c->MaxDurchbruchTiefe = std::max(0, read("MaxDurchbruchTiefe", 3000));
  // Read after MaxEintauchTiefe was put right, so the fallback is above 0: with MaxEintauchTiefe =
  // -5 and no entry here, both become 2000.
  c->MaxEinTiefeSchlicht = read("MaxEinTiefeSchlicht", c->MaxEintauchTiefe);
  if (c->MaxEinTiefeSchlicht <= 0) c->MaxEinTiefeSchlicht = c->MaxEintauchTiefe;
  c->MaxDurchTiefeSchlicht = std::max(0, read("MaxDurchTiefeSchlicht", c->MaxDurchbruchTiefe));
  c->MaxTiefe = read("MaxTiefe", 7900);
  c->WerzeugNummer = read("WerzeugNummer", 0);
  c->VorschubXY = read("VorschubXY", 1000);
  c->VorschubZ = read("VorschubZ", 600);
  c->VorschubXYZ = read("VorschubXYZ", 800);
  c->VorschubS = read("VorschubS", 1500);
  c->GravurTiefe = read("GravurTiefe", 400);
  c->SpezialParameter1 = read("SpezialParameter1", 0);
  c->SpezialParameter2 = read("SpezialParameter2", 0);
  c->SpezialParameter3 = read("SpezialParameter3", 0);
  c->MaxGewSteigung = read("MaxGewSteigung", 0);
  // A bad number here throws out of the TCutters constructor too, so one such section stops the
  // whole table from loading.
  c->Maschinen = ParseMachines(ini.ReadString(section, "Maschine", ""), ini.FileName(), section);
  c->SectionName = Keep(section, TCutters::kMaxName);
  c->Names[0] = c->SectionName;
  // Without a NameGB entry the second name repeats the section name, already cut to kMaxName.
  c->Names[1] = Keep(ini.ReadString(section, "NameGB", c->SectionName), TCutters::kMaxName);
  return c;
}

}  // namespace

TCutters::TCutters() = default;

TCutters::TCutters(std::string_view fileName, bool inProgramFolder)
    : file_(ConfigFilePath(fileName, inProgramFolder)) {
  // The shared pointer is held for the whole constructor, because `ini` refers to the object it
  // owns.
  const std::shared_ptr<const platform::IniFile> file = platform::IniFile::Cached(file_);
  const platform::IniFile& ini = *file;
  machineId_ = ini.ReadString("Global", "ID", "Unbekannt");
  for (const auto& section : ini.ReadSections()) {
    // This section describes the table itself, in any spelling of its case; read as a cutter it
    // would add an entry made of defaults.
    if (platform::Upper1252(section) == "GLOBAL") continue;
    Insert(ReadCutter(ini, section));
  }
}

// Takes ownership; null is ignored. With priorities 5, 3, 3, 1 in the table, a new 3 goes in just
// before the 1, so cutters of equal priority keep the order in which they were added.
void TCutters::Insert(std::unique_ptr<TCutter> cutter) {
  if (!cutter) return;
  // The table is kept ordered by falling priority; the new cutter goes after every cutter of
  // the same or a higher priority (binary search, so a long table loads quickly).
  const auto pos = std::upper_bound(
      cutters_.begin(), cutters_.end(), cutter->Prioritaet,
      [](int32_t priority, const std::unique_ptr<TCutter>& c) { return priority > c->Prioritaet; });
  cutters_.insert(pos, std::move(cutter));
}

// Past the end gives null, but a negative index gives the first cutter. A caller must therefore
// test a search result for -1 before passing it here.
const TCutter* TCutters::GetCutter(int index) const {
  if (cutters_.empty() || index >= Count()) return nullptr;
  return cutters_[index < 0 ? 0 : static_cast<std::size_t>(index)].get();
}

// Compares the name exactly, upper and lower case included, and returns the first match. The
// pointer belongs to the table.
const TCutter* TCutters::FindByName(std::string_view name, int language) const {
  for (const auto& c : cutters_)
    if (c->Name(language) == name) return c.get();
  return nullptr;
}

// For milling and engraving, returns the largest diameter within min to max, both included; on a
// tie the earlier cutter stays, and a diameter of 0 or less is not chosen. For threads the first
// fitting cutter is returned, not the largest. Any other kind gives -1.
int TCutters::FindLargest(int min, int max, int kind) const {
  int found = -1;
  if (kind == kCutterMilling || kind == kCutterEngraving) {
    int32_t largest = 0;
    for (int i = 0; i < Count(); ++i) {
      const TCutter& c = *cutters_[i];
      if (c.Art != kind || c.Durchmesser < min || c.Durchmesser > max) continue;
      if (c.Durchmesser > largest) {
        largest = c.Durchmesser;
        found = i;
      }
    }
  } else if (kind == kCutterThread) {
    for (int i = 0; i < Count(); ++i) {
      const TCutter& c = *cutters_[i];
      if (c.Art != kCutterThread) continue;
      // The range runs from SpezialParameter1 to SpezialParameter2, ends included: 500 to 1500
      // matches min = 1000 even when max is 3000.
      auto holds = [&](int v) { return c.SpezialParameter1 <= v && v <= c.SpezialParameter2; };
      if (holds(min) || holds(max)) return i;
    }
  }
  return found;
}

// An equal diameter counts as above. Asked for 3000 among 2000, 6000 and 4000, it skips the first,
// takes 6000 with a difference of 3000, then 4000 with 1000. Equal differences keep the earlier
// cutter.
int TCutters::FindNearestAbove(int diameter, int kind) const {
  if (kind != kCutterMilling && kind != kCutterEngraving) return -1;
  int found = -1;
  int64_t nearest = 0;
  for (int i = 0; i < Count(); ++i) {
    const TCutter& c = *cutters_[i];
    if (c.Art != kind || c.Durchmesser < diameter) continue;
    // In 64 bits, since the difference of two ints may not fit in one.
    int64_t diff = int64_t{c.Durchmesser} - diameter;
    if (found < 0 || diff < nearest) {
      nearest = diff;
      found = i;
    }
  }
  return found;
}

// Takes the first cutter no wider than the hole that can cut at least this pitch, not the best
// fit. A cutter read without MaxGewSteigung has 0 there and so fails for any pitch above 0.
int TCutters::FindThreadCutter(int diameter, int pitch) const {
  for (int i = 0; i < Count(); ++i) {
    const TCutter& c = *cutters_[i];
    if (c.Art == kCutterThread && c.Durchmesser <= diameter && c.MaxGewSteigung >= pitch) return i;
  }
  return -1;
}

// Looks across every kind up to maxKind, unlike the searches that ask for one kind. Without a
// table the default choice is returned.
TCutterChoice NearestCutter(const TCutters* table, int diameter, int maxKind) {
  TCutterChoice choice;
  if (!table) return choice;
  int exact = -1;
  int64_t best = 1000000;  // signed: negative once an undersized cutter was taken
  for (int i = 0; i < table->Count(); ++i) {
    const TCutter& c = *table->Items()[i];
    if (c.Art > maxKind) continue;
    if (exact < 0 && c.Durchmesser == diameter) exact = i;
    int64_t d = int64_t{c.Durchmesser} - diameter;
    if (std::llabs(d) < best && (best >= 0 || d <= 0)) {
      best = d;
      choice.index = i;
    }
  }
  // An exact diameter overrides whatever the distance comparison picked; with several, the first
  // in table order is used.
  if (exact >= 0) {
    choice.index = exact;
    choice.exact = true;
  }
  return choice;
}

// The message does not stop the search result: without an exact match the user is told, and the
// index from NearestCutter is still returned.
int FindCutterByDiameter(const TCutters* table, int diameter, int maxKind) {
  TCutterChoice choice = NearestCutter(table, diameter, maxKind);
  if (!choice.exact) ShowUserMessage(ChildText("NoCutterShort", platform::To1252("Kein Fräser")));
  return choice.index;
}
