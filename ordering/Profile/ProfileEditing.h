#pragma once
// The rules of the profile form that need no widgets: the profile box and the profile
// commands, the country list, payment kinds, cards and parcel services, the tax-number
// caption and the destination reported to the main window. Texts are Windows-1252.
#include <string>
#include <string_view>
#include <vector>

#include "order/Meklib/Meklib.h"

class TProfileStore;

// The most profile numbers ever created (001 to 999) before the list is emptied.
inline constexpr int kMaxProfileNumber = 999;
// Windows-1252, as every text LogError takes.
inline constexpr const char* kTooManyProfiles =
    "##Error: Zu viele Profile angelegt!\nNur noch umbennenen m\xF6glich!";

// One country of nations.ini [countries]: "code=German=English=French".
struct TLand {
  std::string Code;
  std::string Name;  // in the user-interface language; empty when the line has no such field
};

// The countries in byte order of their names (so "Österreich" follows "Zypern").
std::vector<TLand> LoadCountries(const TStringList& countryLines, int languageIndex);
// The index of the country with that code; -1 when none has it.
int CountryIndexOf(const std::vector<TLand>& countries, std::string_view code);

// The profile box: the listed profiles' numbers and names in ascending number order.
struct TProfileIndex {
  std::vector<int> Numbers;
  TStringList Names;
  int IndexOf(int number) const;  // -1 when the number is not listed
};
TProfileIndex BuildProfileIndex(const TProfileStore& store);

// A new profile with the next number, made active; "ProfilX" and "ActiveProfile" follow.
// -1 (and the message through LogError, nothing changed) when no number is left.
int CreateProfile(TProfileStore& store, const std::string& name);
// Renames the active profile.
void RenameActiveProfile(TProfileStore& store, const std::string& name);
// Removes every key of the active profile and makes the neighbour active: the profile listed
// before it, the second one when it was the first. Without any profile left the active
// number is -1 and "ActiveProfile" "-1", "ProfilX" "0". Returns the new index of the box.
TProfileIndex DeleteActiveProfile(TProfileStore& store);

// The payment code of line `index` of the payment kinds ("name=code"); -1 for an index
// outside the list or a code that is no integer.
int PaymentCodeOfLine(const TStringList& paymentKinds, int index);
// The line whose code equals the stored "ZahlungIdx" exactly; -1 when none.
int PaymentLineOfCode(const TStringList& paymentKinds, std::string_view code);

// The digits of a card number: 15 for exactly "American Express", else 16.
int CardNumberDigits(std::string_view cardName);

// The tax-number label with its optional star removed (reseller) or put back (not).
std::string TaxNumberCaption(std::string_view caption, bool reseller);

// Parcel services ("key=German=English=French"): the line of a stored key, and the key of a
// shown name (compared with the name of the language, whole).
int ParcelLineOfKey(const TStringList& services, std::string_view key);
std::string ParcelKeyOfName(const TStringList& services, std::string_view name, int languageIndex);

// Where the active profile's goods go and where it is invoiced. Shipping is priced for the
// delivery address, its country with its postal code; the tax follows the invoice address
// (the separate one where the profile has it). A country that was never stored (profiles
// of earlier versions) is the site's.
struct TDestination {
  std::string Country;     // the delivery address's, for shipping
  std::string PostalCode;  // the delivery address's
  std::string TaxCountry;  // the invoice address's
  std::string State;       // the invoice address's state
};
TDestination DestinationOf(const TProfileStore& store, std::string_view siteCountry);

// The country an address names on paper: its code where it is not the site's own country,
// nothing where it is (or where the address has none, which means the site's).
std::string CountryShownInAddress(std::string_view countryCode, std::string_view siteCountry);

// Only the digits of a text (masked numbers are stored without their blanks).
std::string DigitsOnly(std::string_view text);
