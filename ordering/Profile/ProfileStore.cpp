/*
 * Loads, keeps and saves the customer profiles, which live in memory as one flat list of key=value
 * lines. Loading joins the registry chunks, unscrambles them and splits them into lines; saving
 * takes the same steps backwards within one registry change. When the registry gives neither
 * profiles nor damage, profile.ini is tried instead. Damage found by a load sets a flag, and the
 * next successful save copies the old values aside before writing over them. Reads for the active
 * profile go through ActivePrefix, so a new ActiveNumber takes effect once a select method has
 * run.
 */
#include "ordering/Profile/ProfileStore.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <sstream>

#include "exchange/RegistryKeys.h"
#include "order/OtherItems/OtherItems.h"
#include "ordering/Profile/ProfileTexts.h"
#include "platform/core/codepage.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/site.h"
#include "platform/core/text.h"

using platform::RegistryData;
using platform::RegistryError;
using platform::RegistryType;

namespace {

constexpr std::string_view kProfileNameKey = "ProfilName";

// The stored size: plain decimal digits. Nothing for any other text (a sign, blanks, a
// number beyond 64 bits), which the caller counts as damage.
std::optional<uint64_t> ParseStoredSize(std::string_view text) {
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so "12 " parses as 12 but ends early
  // and is refused here.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Registry value names ignore case, so the prefix is compared the same way.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && platform::EqualsNoCase1252(text.substr(0, prefix.size()), prefix);
}

// Each value keeps its type, so a size stored as an integer is set aside as an integer.
void CopyValue(RegistryData& d, const std::string& key, const platform::RegistryValue& v) {
  switch (v.Type) {
    case RegistryType::Text: d.WriteText(key, v.Name, v.Data); break;
    case RegistryType::Integer: d.WriteInteger(key, v.Name, v.Integer); break;
    case RegistryType::Binary: d.WriteBinary(key, v.Name, v.Data); break;
    case RegistryType::None: break;
  }
}

// Copies every stored profile value into the first free "VuvorovProfileDamaged<n>" subkey.
void KeepDamagedValues(RegistryData& d) {
  const std::string base = std::string(kRegistryKey) + "\\" + kProfileDamagedPrefix;
  // Earlier copies stay untouched: with subkey 1 present, the next damage goes to subkey 2.
  int n = 1;
  while (d.KeyExists(base + std::to_string(n))) ++n;
  const std::string target = base + std::to_string(n);
  d.CreateKey(target);
  for (const std::string& name : d.ValueNames(kRegistryKey)) {
    // The size value begins with the same prefix as the chunks, so it is copied along with them.
    if (!StartsWithNoCase(name, kProfileChunkPrefix)) continue;
    if (const platform::RegistryValue* v = d.FindValue(kRegistryKey, name)) {
      const platform::RegistryValue copy = *v;  // the write may move the source
      CopyValue(d, target, copy);
    }
  }
}

std::string ReasonText(const std::exception& e) { return platform::To1252(e.what()); }

}  // namespace

// At least three digits, zero-padded; a negative number keeps its sign in front ("-001"),
// which matches no key.
std::string ThreeDigits(int64_t number) {
  std::string digits = std::to_string(number < 0 ? -number : number);
  // Padding comes before the sign is added: 7 gives "007", -1 gives "-001" and 1000 stays as it
  // is.
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return number < 0 ? "-" + digits : digits;
}

std::string ProfileChunkName(size_t k) {
  // Chunk 12 ends in "012"; from chunk 1000 on the number simply grows to four digits.
  return kProfileChunkPrefix + ThreeDigits(static_cast<int64_t>(k));
}

std::string EncodeProfileStream(const TStringList& lines) {
  std::string stream;
  size_t total = 0;
  for (const auto& line : lines) total += line.size() + 1;
  stream.reserve(total);
  for (const auto& line : lines) {
    // A line must not hold a 0x0A itself, because loading would split it there.
    stream += line;
    stream += '\n';
  }
  // Scrambled in place and as a whole, before any cutting into chunks; loading therefore has to
  // join all chunks before it unscrambles.
  Scramble(stream.data(), stream.data(), stream.size());
  return stream;
}

TStringList SplitProfileStream(std::string_view plain) {
  TStringList lines;
  size_t start = 0;
  // Empty lines are kept: "a\n\nb\n" gives "a", an empty line and "b", and the last line end adds
  // nothing further.
  for (size_t end = plain.find('\n'); end != std::string_view::npos;
       start = end + 1, end = plain.find('\n', start))
    lines.emplace_back(plain.substr(start, end - start));
  return lines;
}

TStringList SplitProfileIni(std::string_view bytes) {
  TStringList lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    // Only one CR directly before the line end is dropped; a CR elsewhere stays part of the line.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

TStoredProfiles DecodeStoredProfiles(const RegistryData& data, TStringList& lines) {
  const RegistryType sizeType = data.ValueType(kRegistryKey, kProfileSizeValue);
  const bool hasFirstChunk = data.ValueType(kRegistryKey, ProfileChunkName(0)) != RegistryType::None;
  // A first chunk without a size is a remnant of stored profiles. Calling it damage keeps it from
  // being taken for an empty registry and overwritten without a copy.
  if (sizeType == RegistryType::None) return hasFirstChunk ? TStoredProfiles::Damaged : TStoredProfiles::None;
  const auto sizeText = data.ReadText(kRegistryKey, kProfileSizeValue);
  const auto size = sizeText ? ParseStoredSize(*sizeText) : std::nullopt;
  if (!size) return TStoredProfiles::Damaged;

  // The stream grows chunk by chunk with what is there, so a size beyond the chunks ends at
  // the first missing one instead of reserving the size.
  std::string stream;
  for (size_t k = 0; stream.size() < *size; ++k) {
    // Every chunk but the last must be full: a size of 5000 expects 2048, 2048 and 904 bytes. A
    // size of 0 reads no chunk and loads an empty list.
    const size_t expected = static_cast<size_t>(std::min<uint64_t>(*size - stream.size(), kProfileChunkSize));
    const auto chunk = data.ReadBinary(kRegistryKey, ProfileChunkName(k));
    if (!chunk || chunk->size() != expected) return TStoredProfiles::Damaged;
    stream += *chunk;
  }
  Unscramble(stream.data(), stream.size());
  // The caller's list is assigned only here, so a damaged store leaves it as it was.
  lines = SplitProfileStream(stream);
  return TStoredProfiles::Loaded;
}

TProfileStore::TProfileStore() : TProfileStore(platform::RegistryStore(platform::RegistryRoot::CurrentUser)) {}

TProfileStore::TProfileStore(platform::RegistryStore registry) : registry_(std::move(registry)) {}

void TProfileStore::LoadAtStart(const std::filesystem::path& confPath) {
  Profiles.clear();
  keepDamaged_ = false;

  // Starting from None sends a failed registry read on to profile.ini below.
  TStoredProfiles stored = TStoredProfiles::None;
  try {
    stored = DecodeStoredProfiles(registry_.Load(), Profiles);
  } catch (const RegistryError& e) {
    // The registry file itself is unreadable: it counts as holding no profiles. Saving into it
    // is refused by the registry, so nothing stored there is lost.
    LogError(ProfileTexts().GetText1252("ProfileStoreUnreadable") + ReasonText(e));
  }

  if (stored == TStoredProfiles::Damaged) {
    Profiles.clear();
    // Nothing is copied yet; the flag makes the first save do it, so a run that never saves leaves
    // the registry as it was.
    keepDamaged_ = true;
    LogError(kProfileRegistryError);
  } else if (stored == TStoredProfiles::None) {
    if (const auto file = platform::FindFileNoCase(confPath, "profile.ini")) {
      std::ifstream in(*file, std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      // An empty file sets the fail bit of bytes, not of in, so it gives an empty list without a
      // message.
      if (in.bad() || !in.is_open())
        LogErrorNaming(ProfileTexts().GetText1252("ProfileIniUnreadable"), file->string());
      else
        Profiles = SplitProfileIni(bytes.str());
    }
  }

  HighestNumber = platform::StrToIntDef(GetListValue(Profiles, "ProfilX"), -1);
  if (!Profiles.empty()) {
    ActivePrefix = GetListValue(Profiles, "ActiveProfile");
    ActiveNumber = platform::StrToIntDef(ActivePrefix, -1);
  } else {
    // An empty list starts counting at 0, whereas a filled list without a usable "ProfilX" gets -1
    // above.
    HighestNumber = 0;
    ActiveNumber = 0;
    ActivePrefix = "000";
  }
  if (ActivePrefix.empty()) ActivePrefix = "000";
  // The limits keep both numbers within three digits. They leave ActivePrefix alone, which holds
  // the loaded text until the caller selects the profile.
  if (HighestNumber > 999) HighestNumber = 999;
  if (ActiveNumber > 999) ActiveNumber = 999;
  if (ListedProfiles().empty()) ActiveNumber = 0;
}

bool TProfileStore::SaveProfiles() {
  const std::string stream = EncodeProfileStream(Profiles);
  const bool keepDamaged = keepDamaged_;
  try {
    // Chunks and size in one change: a reader never sees a size that belongs to other chunks.
    registry_.Change([&](RegistryData& d) {
      // The copy belongs to the same change and must come first, as the writes below replace the
      // damaged chunks and size.
      if (keepDamaged) KeepDamagedValues(d);
      // A stream of exactly 2048 bytes gives one chunk, 2049 bytes a second one holding a single
      // byte. Chunks left from a longer list are not removed; loading stops at the size and does
      // not read them.
      for (size_t k = 0, offset = 0; offset < stream.size(); ++k, offset += kProfileChunkSize)
        d.WriteBinary(kRegistryKey, ProfileChunkName(k),
                      std::string_view(stream).substr(offset, kProfileChunkSize));
      // An empty list still stores the size "0", so the next load takes it as a stored list and
      // does not fall back to profile.ini.
      d.WriteText(kRegistryKey, kProfileSizeValue, std::to_string(stream.size()));
    });
  } catch (const RegistryError& e) {
    LogError(ProfileTexts().GetText1252("ProfileSaveError") + ReasonText(e));
    return false;
  }
  // Cleared only after the change went through, so a refused save leaves the copying to the next
  // attempt.
  keepDamaged_ = false;
  return true;
}

std::string TProfileStore::GetProfileValue(std::string_view key) const {
  // With prefix "005" the key "Name" looks up "005Name".
  return GetListValue(Profiles, ActivePrefix + std::string(key));
}

void TProfileStore::SelectPrefixOnly() { ActivePrefix = ThreeDigits(ActiveNumber); }

void TProfileStore::SelectActiveProfile() {
  // Must come first, since all the reads below depend on the prefix.
  SelectPrefixOnly();
  // This is the "Name" key; whether a profile is listed depends on "ProfilName" instead.
  ActiveName = GetProfileValue("Name");
  if (!destination_) return;
  // Shipping goes to the delivery address, its country with its postal code; the tax follows
  // the invoice address. A country never stored is the site's.
  const bool invoiceAddress = GetProfileValue("qXRaddr") == "1";
  std::string delivery = GetProfileValue("LandISO");
  if (delivery.empty()) delivery = platform::SiteCountry();
  std::string invoice = GetProfileValue(invoiceAddress ? "RLandISO" : "LandISO");
  // An empty "RLandISO" falls back to the site's country, not to the delivery country.
  if (invoice.empty()) invoice = platform::SiteCountry();
  const std::string state = GetProfileValue(invoiceAddress ? "RStateISO" : "StateISO");
  destination_->SetShippingDestination(delivery, GetProfileValue("PLZ"));
  destination_->UpdateTaxRate(invoice, state, GetProfileValue("TaxNr"));
}

void TProfileStore::MakeActive(int number) {
  ActiveNumber = number;
  // Changes the list in memory only; the choice reaches the registry with the next SaveProfiles.
  SetListValue(Profiles, "ActiveProfile", 2, ThreeDigits(number));
  SelectActiveProfile();
}

std::vector<int> TProfileStore::ListedProfiles() const {
  // One pass; the first line of a key is the one that counts, as for every reader of the list.
  std::array<bool, 1000> seen{};
  std::vector<int> listed;
  for (const std::string& line : Profiles) {
    const size_t sep = line.find('=');
    // The key is three digits and the ten letters of "ProfilName", so the first "=" must stand at
    // index 13. This also guarantees that key[0] to key[2] exist.
    if (sep != 3 + kProfileNameKey.size()) continue;
    const std::string_view key(line.data(), sep);
    if (key.substr(3) != kProfileNameKey || !IsDigit(key[0]) || !IsDigit(key[1]) || !IsDigit(key[2]))
      continue;
    // "042ProfilName=Office" gives 0 * 100 + 4 * 10 + 2 = 42.
    const int number = (key[0] - '0') * 100 + (key[1] - '0') * 10 + (key[2] - '0');
    if (seen[static_cast<size_t>(number)]) continue;
    // Marked before the name is checked, so a first line with an empty name hides the profile even
    // if a later duplicate has one.
    seen[static_cast<size_t>(number)] = true;
    if (!GetField(line, 2, '=').empty()) listed.push_back(number);
  }
  std::sort(listed.begin(), listed.end());
  return listed;
}
