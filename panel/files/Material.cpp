/*
 * Looks up materials and their colours in an ini file where a section is a material and numbered
 * keys describe its colours. The section names are read once, at construction, and a material's
 * position in that list is the index used by the other methods; values come from the cached file
 * at each call. GetColor joins the steps: it finds the material, loads its colours into the
 * object's own list and searches that. LoadColors also refills the map of replaced colours, which
 * belongs to the material loaded last.
 */
#include "panel/files/Material.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <cstdlib>
#include <string_view>

#include "panel/files/ConfigFiles.h"
#include "panel/files/PanelServices.h"
#include "platform/core/codepage.h"
#include "platform/core/ini.h"
#include "platform/core/rounding.h"
#include "platform/core/text.h"

namespace {

std::string Keep(std::string_view text, std::size_t max) {
  return std::string(text.substr(0, std::min(text.size(), max)));
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view SkipBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

// Defined for bytes above 127 too, which std::isdigit is not when char is signed.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The colour number N of a key "Name" + N; nothing for other keys ("NameGB" + N,
// "NameKurz" + N, "Nummer", ...). "Name" is matched without case, as every key of the
// file is. The rest after "Name" must be an integer.
std::optional<int> ColourKeyNumber(std::string_view key, const std::filesystem::path& file,
                                   const std::string& section) {
  key = SkipBlanks(key);
  // The length test comes first because key[4] must exist. "Name12" goes on to give 12, while
  // "NameGB12" fails at the G.
  if (key.size() < 5 || !platform::EqualsNoCase1252(key.substr(0, 4), "Name") || !IsDigit(key[4]))
    return std::nullopt;
  return ConfigToInt(key.substr(4), file, section, std::string(key));
}

void ReadThicknesses(const platform::IniFile& ini, const std::string& section,
                     TMaterialColor& colour) {
  const std::string n = std::to_string(colour.Number);
  // Without a "Dicken" key the colour gets one thickness of 2 mm. Leading blanks are dropped so
  // that a value of blanks counts as an empty list, not as one item of 0.
  std::string thick(SkipBlanks(ini.ReadString(section, "Dicken" + n, "2")));
  std::string small(SkipBlanks(ini.ReadString(section, "MaxKlein" + n, "")));
  std::string large(SkipBlanks(ini.ReadString(section, platform::To1252("MaxGroß") + n, "")));
  colour.Dicken.clear();
  while (!thick.empty()) {  // every round takes at least one item off `thick`
    TMatDicke d;
    // The three lists run in parallel by position. "2,3" with "400" as small sizes gives 2000 with
    // 400000, then 3000 with 0, because an exhausted list yields 0. Surplus sizes are ignored.
    d.Dicke = MillimetresToMicrometres(TakeListNumber(thick));
    d.MaxKlein = MillimetresToMicrometres(TakeListNumber(small));
    d.MaxGross = MillimetresToMicrometres(TakeListNumber(large));
    colour.Dicken.push_back(d);
  }
}

}  // namespace

// Returns the first item's number and removes the item with its comma and the blanks after it.
// "3.5mm, 4" gives 3.5 and leaves "4"; an item that does not start with a number gives 0. The
// comma only separates, so "2,5" is two items.
double TakeListNumber(std::string& list) {
  std::string_view s = SkipBlanks(list);
  // The longest prefix that reads as a decimal number: sign, digits, point, digits and an
  // exponent only when digits follow it.
  std::size_t i = 0;
  bool negative = false;
  // The sign is taken by hand because std::from_chars does not accept a plus.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::size_t start = i;
  // Digits on both sides of the point are counted together, so ".5" is a number but a lone "." or
  // "-" is not.
  std::size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  double value = 0;
  if (digits > 0) {
    std::size_t end = i;
    if (end < s.size() && (s[end] == 'e' || s[end] == 'E')) {
      std::size_t e = end + 1;
      if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
      // `end` moves past the exponent only if it has digits: "2e" reads as 2.
      if (e < s.size() && IsDigit(s[e])) {
        while (e < s.size() && IsDigit(s[e])) ++e;
        end = e;
      }
    }
    // `s` looks into `list`, so the number must be converted before the list is cut below. A
    // number out of range leaves `value` at 0.
    std::from_chars(s.data() + start, s.data() + end, value, std::chars_format::general);
    if (negative) value = -value;
  }
  // The search starts at the front of the list, not behind the number, so text after the number is
  // dropped with its item.
  std::size_t comma = list.find(',');
  if (comma == std::string::npos) {
    list.clear();
  } else {
    std::size_t next = comma + 1;
    while (next < list.size() && IsBlank(list[next])) ++next;
    list.erase(0, next);
  }
  return value;
}

int32_t MillimetresToMicrometres(double mm) {
  // mm * 1000 of a decimal text can fall a hair short of the whole number it means; the
  // nudge is far below a micrometre and only undoes that binary error.
  double um = mm * 1000.0;
  // The nudge goes away from zero for either sign: 1000.9999999999999 ends just above 1001, and
  // its negative just below -1001.
  return platform::ClampToInt32(um >= 0 ? um + 1e-6 : um - 1e-6);
}

TMaterial::TMaterial(uint8_t kind) {
  // Any other kind leaves the section list empty.
  if (kind > 1) return;
  file_ = ConfigFilePath(kind == 0 ? "Material.ini" : "MaterialL.ini");
  sections_ = platform::IniFile::Cached(file_)->ReadSections();
}

void TMaterial::GetMaterialNames(std::vector<std::string>& list) const {
  list.clear();
  if (DataLanguage != 0 && DataLanguage != 1) return;
  // The shared pointer is held for the whole loop, so the file object stays alive while `ini`
  // refers to it.
  const std::shared_ptr<const platform::IniFile> file = platform::IniFile::Cached(file_);
  const platform::IniFile& ini = *file;
  for (const auto& section : sections_)
    list.push_back(DataLanguage == 0 ? section : ini.ReadString(section, "NameGB", section));
}

int TMaterial::GetMaterialNumber(int index) const {
  if (index < 0 || index >= Count()) return -1;
  return platform::IniFile::Cached(file_)->ReadInteger(sections_[index], "Nummer", -1);
}

// Returns the position on an exact match, else the negated position of the nearest number. With
// numbers 10, 20 and 30, asking for 22 returns -1 and sets `nearest` to 1. Position 0 has no
// negative, so 12 returns kNotFoundNearFirst, as does an empty table, where `nearest` becomes -1.
int TMaterial::FindMaterial(int number, int* nearest) const {
  const std::shared_ptr<const platform::IniFile> file = platform::IniFile::Cached(file_);
  const platform::IniFile& ini = *file;
  int best = -1;
  int64_t bestDistance = 0;
  for (int i = 0; i < Count(); ++i) {
    int n = ini.ReadInteger(sections_[i], "Nummer", -1);
    if (n == number) {
      if (nearest) *nearest = i;
      return i;
    }
    // Widened before subtracting, since the difference of two ints may not fit an int.
    int64_t distance = std::llabs(int64_t{n} - number);
    // The strict comparison lets the earlier section win a tie.
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  if (nearest) *nearest = best;
  return best > 0 ? -best : kNotFoundNearFirst;
}

// Appends to `list` without clearing it, in the order of the section's keys. A bad index returns
// before the replacement map is touched.
bool TMaterial::LoadColors(int index, TMatColorList& list) {
  if (index < 0 || index >= Count()) return false;
  const std::shared_ptr<const platform::IniFile> file = platform::IniFile::Cached(file_);
  const platform::IniFile& ini = *file;
  const std::string& section = sections_[index];
  replacements_.clear();
  for (const auto& key : ini.ReadSection(section)) {
    std::optional<int> number = ColourKeyNumber(key, file_, section);
    if (!number) continue;
    const std::string n = std::to_string(*number);
    int replacement = ini.ReadInteger(section, "Ersetzen" + n, -1);
    // A replaced colour goes only into the map, not into the list: "Ersetzen7" with value 3 maps 7
    // to 3.
    if (replacement != -1) {
      replacements_[*number] = replacement;
      continue;
    }
    auto colour = std::make_unique<TMaterialColor>();
    colour->Number = *number;
    colour->FullName = ini.ReadString(section, "Name" + n, "Material.ini ist defekt");
    colour->Names[0] = Keep(colour->FullName, TMaterialColor::kMaxName);
    // Missing names fall back step by step: the second language takes the full name, and each
    // short name takes the long name of its language, already cut to kMaxName.
    colour->Names[1] =
        Keep(ini.ReadString(section, "NameGB" + n, colour->FullName), TMaterialColor::kMaxName);
    colour->ShortNames[0] = ini.ReadString(section, "NameKurz" + n, colour->Names[0]);
    colour->ShortNames[1] = ini.ReadString(section, "NameKurzGB" + n, colour->Names[1]);
    colour->Farbe = ini.ReadInteger(section, "Farbe" + n, 0);
    colour->PreisBasis = ini.ReadInteger(section, "PreisBasis" + n, 0);
    colour->PreisVolumen = ini.ReadInteger(section, "PreisVolumen" + n, 0);
    colour->PreisFlaeche = ini.ReadInteger(section, "PreisFlaeche" + n, 0);
    colour->Dichte = ini.ReadInteger(section, "Dichte" + n, 6000);
    ReadThicknesses(ini, section, *colour);
    list.push_back(std::move(colour));
  }
  return true;
}

// `colour` must have its Number set, as the keys are built from it. Its old thicknesses are
// replaced.
bool TMaterial::LoadThicknesses(int index, TMaterialColor& colour) const {
  if (index < 0 || index >= Count()) return false;
  ReadThicknesses(*platform::IniFile::Cached(file_), sections_[index], colour);
  return true;
}

// The result belongs to `colours_` and is valid until the next call. It is null for an unknown
// material, even when a near one exists, and for a replaced colour, since the map is not followed
// here.
TMaterialColor* TMaterial::GetColor(int materialNumber, int colourNumber) {
  colours_.clear();
  // A material that is not in the table has no replacements; the map of the material
  // loaded before must not be taken for its own.
  replacements_.clear();
  int index = FindMaterial(materialNumber);
  if (index < 0) return nullptr;
  LoadColors(index, colours_);
  for (const auto& c : colours_)
    if (c->Number == colourNumber) return c.get();
  return nullptr;
}
