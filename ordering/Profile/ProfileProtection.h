#pragma once
// Password protection of customer profiles, without widgets: the protection level of a
// profile, the per-run unlock flags, the password gate with its prompt loop and the rules
// of the protection dialog. The windows show what these decide.
//
// Keys of a profile: "Passwd" (the password, case-sensitive) and "PSWState" (level "0"
// none, "1" the payment data, "2" all data; empty or missing counts as "0").
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "order/Meklib/Meklib.h"

class TProfileStore;

// The longest password the prompt and the protection dialog accept alike, so a password
// set in one can always be given in the other.
inline constexpr int kMaxPasswordLength = 16;

// "1" -> 1, "2" -> 2, anything else -> 0.
int ProtectionLevelOf(std::string_view pswState);

// One flag per profile number 0 to 999: set once the profile's password was given in this
// run or its level was found to be "0". Numbers outside that range are never unlocked and
// cannot be marked.
class TProfileUnlocks {
 public:
  static constexpr int kProfiles = 1000;
  bool IsUnlocked(int number) const;
  void MarkUnlocked(int number) { Set(number, true); }
  void Set(int number, bool unlocked);

 private:
  std::array<uint8_t, kProfiles> flags_{};
};

// The modal password prompt: the program shows a dialog, tests script the answers.
class TPasswordPrompt {
 public:
  virtual ~TPasswordPrompt() = default;
  // The prompt is already on screen (a re-entered handler).
  virtual bool IsShowing() const = 0;
  virtual void BringToFront() = 0;
  // Shows the prompt modally; the typed text, nothing on Cancel.
  virtual std::optional<std::string> Ask() = 0;
};

// The prompt's comparison: exact and case-sensitive.
bool PasswordMatches(std::string_view typed, std::string_view expected);

// Asks until the typed text matches `password` or the user cancels; marks the profile
// unlocked on a match. A prompt already on screen is only brought to the front.
void AskForPassword(TPasswordPrompt& prompt, std::string_view password, TProfileUnlocks& unlocks,
                    int number);

// The gate of the active profile (store.ActiveNumber): sets the store's ActivePrefix from the
// number and returns the profile's level 0, 1 or 2. Level 0 marks the profile unlocked; a
// level at least `required` asks for the password while the profile is locked.
int CheckProfilePassword(TProfileStore& store, TProfileUnlocks& unlocks, TPasswordPrompt& prompt,
                         int required);

// The gate of the payment page: true when the page may be filled (level "0", or unlocked,
// asking first when locked).
bool UnlockPaymentPage(const TProfileStore& store, TProfileUnlocks& unlocks,
                       TPasswordPrompt& prompt);

// What the protection dialog's OK answers.
enum class TPasswordCommit {
  Stored,        // level and password stored, the dialog closes with OK
  NotEqual,      // the two new passwords differ: "PasswdNotEqual", both emptied
  NeedPassword,  // a protected level without a password: "NeedPasswd", nothing stored
  HoldsEquals,   // a new password with "=": "NoGleich", nothing stored
};

// The rules of the protection dialog for one profile of a profile list.
class TPasswordProtection {
 public:
  // Remembers list and prefix, reads the stored password and level.
  void Setup(TStringList& profiles, std::string prefix);

  // A password is stored, so the settings stay disabled until it is typed.
  bool HasStoredPassword() const { return !CurrentPassword.empty(); }
  // The level buttons, "Neues Passwort" and OK may be used.
  bool SettingsEnabled() const { return settingsEnabled_; }
  // The current-password field: true when the text is the stored password (the caller then
  // marks the profile unlocked and hides the field).
  bool CurrentPasswordTyped(std::string_view text);

  // The level to store: "0", "1" or "2".
  void SetLevel(std::string level) { Level = std::move(level); }

  // OK. With the new-password panel open, newPassword and repeated are its two fields;
  // with it closed, only the level changes (and a protected level still needs a password).
  TPasswordCommit Commit(bool panelOpen, const std::string& newPassword,
                         const std::string& repeated);

  std::string CurrentPassword;
  std::string Level = "0";

 private:
  TStringList* profiles_ = nullptr;
  std::string prefix_;
  bool settingsEnabled_ = true;
};
