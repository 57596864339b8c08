#pragma once
// The customer profiles: one list of key=value lines for all profiles. A profile's keys
// begin with its three-digit number ("005Vorname"); "ActiveProfile", "ProfilX" and the
// hardware facts ("HW_...") have none. The list is Windows-1252 text.
//
// Stored in the user's registry key as one stream (every line followed by one 0x0A byte),
// scrambled from its first byte and cut into binary chunks of 2048 bytes
// ("VuvorovProfile000", "VuvorovProfile001", ...), with the stream's length as the text
// value "VuvorovProfileSize". While the registry holds no profiles, "profile.ini" in the
// configuration folder gives the first list. Edits change the list in memory; only
// SaveProfiles writes it.
//
// A store that cannot be read (a chunk missing or of the wrong length, a size that is no
// number, negative, or more than the chunks hold) is reported as "Error in
// Profile->Registry" and leaves the list empty. Its values are kept aside under a subkey
// "VuvorovProfileDamaged<n>" by the first save that replaces them.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "order/Meklib/Meklib.h"
#include "platform/qt/Registry.h"

inline constexpr size_t kProfileChunkSize = 2048;
inline constexpr const char* kProfileSizeValue = "VuvorovProfileSize";
inline constexpr const char* kProfileChunkPrefix = "VuvorovProfile";
inline constexpr const char* kProfileDamagedPrefix = "VuvorovProfileDamaged";
inline constexpr const char* kProfileRegistryError = "Error in Profile->Registry";

// A profile number as its key prefix: at least three digits, zero-padded; a negative number
// keeps its sign in front ("-001"), which matches no key.
std::string ThreeDigits(int64_t number);

// "VuvorovProfile" + k with at least three digits.
std::string ProfileChunkName(size_t k);

// The scrambled stream of a list.
std::string EncodeProfileStream(const TStringList& lines);
// The lines of an unscrambled stream: every 0x0A ends a line; bytes after the last one are
// dropped.
TStringList SplitProfileStream(std::string_view plain);
// The lines of profile.ini: LF or CR LF line ends; a last line without line end counts.
TStringList SplitProfileIni(std::string_view bytes);

enum class TStoredProfiles {
  None,     // nothing stored: the list comes from profile.ini
  Loaded,   // the stored list (possibly empty)
  Damaged,  // the stored values cannot be read
};

// Reads the stored list from the values of the user's registry key. Touches only as many
// chunks as the size needs and never holds more bytes than the chunks give.
TStoredProfiles DecodeStoredProfiles(const platform::RegistryData& data, TStringList& lines);

// Where the active profile's destination goes: the main window's shipping choice and tax
// rule.
class TProfileDestination {
 public:
  virtual ~TProfileDestination() = default;
  virtual void SetShippingDestination(const std::string& country, const std::string& postalCode) = 0;
  virtual void UpdateTaxRate(const std::string& country, const std::string& state,
                             const std::string& taxNumber) = 0;
};

class TProfileStore {
 public:
  // The store in the user's registry root.
  TProfileStore();
  explicit TProfileStore(platform::RegistryStore registry);

  // The load of the profile form's construction: the registry, else profile.ini in
  // `confPath`; then the bookkeeping numbers. The caller selects the active profile.
  void LoadAtStart(const std::filesystem::path& confPath);
  // Writes the whole list; false (reported through LogError) when the registry refused it,
  // and the stored values are then unchanged.
  bool SaveProfiles();

  // The value of the active profile's key; empty when missing.
  std::string GetProfileValue(std::string_view key) const;
  // ActivePrefix from ActiveNumber, ActiveName, and the destination report.
  void SelectActiveProfile();
  // Only ActivePrefix from ActiveNumber (a negative number gives a prefix no key has).
  void SelectPrefixOnly();
  // Makes the profile with that number the active one ("ActiveProfile" included) and
  // selects it.
  void MakeActive(int number);
  // Numbers of the profiles that exist (non-empty "ProfilName"), ascending.
  std::vector<int> ListedProfiles() const;

  // Not owned; null: the destination is not reported.
  void SetDestination(TProfileDestination* destination) { destination_ = destination; }
  // The last load found the stored values damaged and no save has replaced them yet.
  bool HoldsDamagedStore() const { return keepDamaged_; }

  TStringList Profiles;
  std::string ActivePrefix = "000";
  int ActiveNumber = 0;
  int HighestNumber = 0;
  std::string ActiveName;

 private:
  platform::RegistryStore registry_;
  TProfileDestination* destination_ = nullptr;
  bool keepDamaged_ = false;
};
