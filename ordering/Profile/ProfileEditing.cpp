/*
 * Creates, renames and deletes profiles in the store's list of lines, and looks up countries,
 * payment kinds and parcel services in lists whose fields are separated by equals signs. The
 * functions that change a profile set the active number first and then call SelectPrefixOnly,
 * because the keys they write begin with ActivePrefix. The lookups leave their lists unchanged and
 * answer -1 or an empty string when nothing matches.
 */
#include "ordering/Profile/ProfileEditing.h"

#include <algorithm>
#include <charconv>

#include "ordering/Profile/ProfileStore.h"

std::vector<TLand> LoadCountries(const TStringList& countryLines, int languageIndex) {
  std::vector<TLand> countries;
  for (const std::string& line : countryLines) {
    if (line.empty() || line[0] == ';') continue;
    // Fields count from 1 and the first is the code, so language 0 reads field 2. From
    // DE=Deutschland=Germany, language 1 takes field 3, Germany.
    countries.push_back({GetField(line, 1, '='), GetField(line, languageIndex + 2, '=')});
  }
  // Byte order, as unsigned bytes: umlauts (0xC4, 0xD6, ...) follow all plain letters.
  std::stable_sort(countries.begin(), countries.end(), [](const TLand& a, const TLand& b) {
    return std::lexicographical_compare(
        a.Name.begin(), a.Name.end(), b.Name.begin(), b.Name.end(),
        [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
  });
  return countries;
}

int CountryIndexOf(const std::vector<TLand>& countries, std::string_view code) {
  if (code.empty()) return -1;
  for (size_t i = 0; i < countries.size(); ++i)
    if (countries[i].Code == code) return static_cast<int>(i);
  return -1;
}

int TProfileIndex::IndexOf(int number) const {
  auto it = std::find(Numbers.begin(), Numbers.end(), number);
  return it == Numbers.end() ? -1 : static_cast<int>(it - Numbers.begin());
}

TProfileIndex BuildProfileIndex(const TProfileStore& store) {
  TProfileIndex index;
  const TKeyLineIndex keys(store.Profiles);
  for (int number : store.ListedProfiles()) {
    index.Numbers.push_back(number);
    index.Names.push_back(keys.Value(ThreeDigits(number) + "ProfilName"));
  }
  return index;
}

int CreateProfile(TProfileStore& store, const std::string& name) {
  // A highest number of 4 gives 5, and -1 or less gives 0. Gaps below the highest number are not
  // filled. The limit is tested before the store is touched, so a refusal changes nothing in it.
  const int number = std::max(store.HighestNumber, -1) + 1;
  if (number > kMaxProfileNumber) {
    LogError(kTooManyProfiles);
    return -1;
  }
  store.HighestNumber = store.ActiveNumber = number;
  store.SelectPrefixOnly();
  SetListValue(store.Profiles, store.ActivePrefix + "ProfilName", 2, name);
  SetListValue(store.Profiles, "ActiveProfile", 2, std::to_string(number));
  SetListValue(store.Profiles, "ProfilX", 2, std::to_string(number));
  return number;
}

void RenameActiveProfile(TProfileStore& store, const std::string& name) {
  if (store.ActiveNumber < 0) return;
  store.SelectPrefixOnly();
  SetListValue(store.Profiles, store.ActivePrefix + "ProfilName", 2, name);
}

TProfileIndex DeleteActiveProfile(TProfileStore& store) {
  const TProfileIndex before = BuildProfileIndex(store);
  // The position has to be taken while the profile is still listed. With 0, 2 and 5 listed and 5
  // active, k is 2 and entry 1 of the remaining list, profile 2, becomes active; with 0 active, k
  // is 0 and the new first entry, again 2, is chosen.
  const int k = before.IndexOf(store.ActiveNumber);
  if (store.ActiveNumber >= 0) {
    store.SelectPrefixOnly();
    const std::string prefix = store.ActivePrefix;
    std::erase_if(store.Profiles, [&](const std::string& line) {
      return line.compare(0, prefix.size(), prefix) == 0;
    });
  }
  TProfileIndex after = BuildProfileIndex(store);
  if (after.Numbers.empty()) {
    store.HighestNumber = 0;
    store.ActiveNumber = -1;
    SetListValue(store.Profiles, "ActiveProfile", 2, "-1");
    SetListValue(store.Profiles, "ProfilX", 2, "0");
    store.SelectPrefixOnly();
    return after;
  }
  // Before: index k - 1 of the old box is index k - 1 of the new one; the first deleted
  // (or one not listed at all) gives the new first entry, the old second one.
  store.ActiveNumber = after.Numbers[static_cast<size_t>(k > 0 ? k - 1 : 0)];
  store.SelectPrefixOnly();
  SetListValue(store.Profiles, "ActiveProfile", 2, store.ActivePrefix);
  return after;
}

int PaymentCodeOfLine(const TStringList& paymentKinds, int index) {
  if (index < 0 || static_cast<size_t>(index) >= paymentKinds.size()) return -1;
  const std::string code = GetLineField(paymentKinds, index, 2);
  int value = 0;
  const auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), value);
  // The whole field has to be a number: 12 passes, while 12a stops short of the end and a leading
  // blank or an overflow is an error, all giving -1.
  if (code.empty() || ec != std::errc() || end != code.data() + code.size()) return -1;
  return value;
}

int PaymentLineOfCode(const TStringList& paymentKinds, std::string_view code) {
  if (code.empty()) return -1;
  for (size_t i = 0; i < paymentKinds.size(); ++i)
    if (GetField(paymentKinds[i], 2, '=') == code && paymentKinds[i].find('=') != std::string::npos)
      return static_cast<int>(i);
  return -1;
}

int CardNumberDigits(std::string_view cardName) { return cardName == "American Express" ? 15 : 16; }

// Relies on a caption that ends in a colon, since the last character is replaced. "VAT:" becomes
// "VAT*:" for a customer who is no reseller, and "VAT*:" becomes "VAT:" for a reseller. A second
// call with the same flag changes nothing.
std::string TaxNumberCaption(std::string_view caption, bool reseller) {
  std::string text(caption);
  if (text.size() < 2) return text;
  const bool starred = text[text.size() - 2] == '*';
  if (reseller && starred) return text.substr(0, text.size() - 2) + ":";
  if (!reseller && !starred) return text.substr(0, text.size() - 1) + "*:";
  return text;
}

int ParcelLineOfKey(const TStringList& services, std::string_view key) {
  if (key.empty()) return -1;
  for (size_t i = 0; i < services.size(); ++i)
    if (GetField(services[i], 1, '=') == key) return static_cast<int>(i);
  return -1;
}

std::string ParcelKeyOfName(const TStringList& services, std::string_view name, int languageIndex) {
  if (name.empty()) return {};
  for (const std::string& line : services)
    if (GetField(line, languageIndex + 2, '=') == name) return GetField(line, 1, '=');
  return {};
}

// Country and postal code come from the main address, while tax country and state follow the
// invoice address when qXRaddr is 1. With LandISO DE and RLandISO AT, the country is DE and the
// tax country AT. An empty RLandISO falls back to the site's country, not to LandISO.
TDestination DestinationOf(const TProfileStore& store, std::string_view siteCountry) {
  TDestination d;
  const bool invoice = store.GetProfileValue("qXRaddr") == "1";
  d.Country = store.GetProfileValue("LandISO");
  if (d.Country.empty()) d.Country = siteCountry;
  d.PostalCode = std::string(TrimBlanks(store.GetProfileValue("PLZ")));  // blanks are no postal code
  d.TaxCountry = store.GetProfileValue(invoice ? "RLandISO" : "LandISO");
  if (d.TaxCountry.empty()) d.TaxCountry = siteCountry;
  d.State = store.GetProfileValue(invoice ? "RStateISO" : "StateISO");
  return d;
}

// Empty for the site's own country as well as for a blank code. The comparison is by exact bytes,
// so a code in another case counts as foreign.
std::string CountryShownInAddress(std::string_view countryCode, std::string_view siteCountry) {
  const std::string_view code = TrimBlanks(countryCode);
  return code.empty() || code == siteCountry ? std::string() : std::string(code);
}

std::string DigitsOnly(std::string_view text) {
  std::string digits;
  // The plain range test also holds for bytes above 0x7F, which may be negative as char and must
  // not be passed to isdigit.
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}
