/*
 * Decides when a customer profile's password is asked for and what the protection dialog may
 * store. The gates read level and password through the store, ask through the prompt and record
 * success in flags, so one right answer also serves later calls with the same flags. The dialog
 * rules work on the profile list directly: Setup comes first, then the current password where one
 * is stored, then Commit.
 */
#include "ordering/Profile/ProfileProtection.h"

#include "ordering/Profile/ProfileStore.h"

int ProtectionLevelOf(std::string_view pswState) {
  if (pswState == "1") return 1;
  if (pswState == "2") return 2;
  return 0;
}

bool TProfileUnlocks::IsUnlocked(int number) const {
  // The range is tested before the cast, which would turn -1 into a huge index.
  return number >= 0 && number < kProfiles && flags_[static_cast<size_t>(number)] != 0;
}

void TProfileUnlocks::Set(int number, bool unlocked) {
  if (number >= 0 && number < kProfiles) flags_[static_cast<size_t>(number)] = unlocked ? 1 : 0;
}

bool PasswordMatches(std::string_view typed, std::string_view expected) { return typed == expected; }

void AskForPassword(TPasswordPrompt& prompt, std::string_view password, TProfileUnlocks& unlocks,
                    int number) {
  // A nested call returns without an answer, so the profile may still be locked afterwards;
  // callers that need to know must ask IsUnlocked.
  if (prompt.IsShowing()) {
    prompt.BringToFront();
    return;
  }
  while (!unlocks.IsUnlocked(number)) {
    const std::optional<std::string> typed = prompt.Ask();
    if (!typed) return;
    if (PasswordMatches(*typed, password)) unlocks.MarkUnlocked(number);
    // A number outside 0..999 can never be unlocked: one answer is all it gets.
    if (number < 0 || number >= TProfileUnlocks::kProfiles) return;
  }
}

int CheckProfilePassword(TProfileStore& store, TProfileUnlocks& unlocks, TPasswordPrompt& prompt,
                         int required) {
  // GetProfileValue reads through ActivePrefix, so the prefix has to match ActiveNumber before the
  // level is read.
  store.SelectPrefixOnly();
  const int level = ProtectionLevelOf(store.GetProfileValue("PSWState"));
  if (level == 0) unlocks.MarkUnlocked(store.ActiveNumber);
  // With required 2, level 1 asks nothing and level 2 asks. The test for level > 0 keeps an
  // unprotected profile from being asked when required is 0. The returned level does not tell
  // whether the password was given.
  if (level >= required && level > 0)
    AskForPassword(prompt, store.GetProfileValue("Passwd"), unlocks, store.ActiveNumber);
  return level;
}

bool UnlockPaymentPage(const TProfileStore& store, TProfileUnlocks& unlocks,
                       TPasswordPrompt& prompt) {
  // The store is const here, so its ActivePrefix must already belong to ActiveNumber.
  if (ProtectionLevelOf(store.GetProfileValue("PSWState")) == 0) return true;
  if (unlocks.IsUnlocked(store.ActiveNumber)) return true;
  AskForPassword(prompt, store.GetProfileValue("Passwd"), unlocks, store.ActiveNumber);
  return unlocks.IsUnlocked(store.ActiveNumber);
}

void TPasswordProtection::Setup(TStringList& profiles, std::string prefix) {
  // Only the address is kept: the list must outlive this object or its last Commit.
  profiles_ = &profiles;
  prefix_ = std::move(prefix);
  CurrentPassword = GetListValue(profiles, prefix_ + "Passwd");
  Level = GetListValue(profiles, prefix_ + "PSWState");
  if (Level.empty()) Level = "0";
  settingsEnabled_ = CurrentPassword.empty();
}

bool TPasswordProtection::CurrentPasswordTyped(std::string_view text) {
  if (text != CurrentPassword) return false;
  settingsEnabled_ = true;
  return true;
}

TPasswordCommit TPasswordProtection::Commit(bool panelOpen, const std::string& newPassword,
                                            const std::string& repeated) {
  // With the panel closed the stored password is carried over and written again unchanged.
  std::string password = CurrentPassword;
  if (panelOpen) {
    if (newPassword != repeated) return TPasswordCommit::NotEqual;
    // "=" separates the fields of a profile line: such a password could never be given back.
    if (newPassword.find('=') != std::string::npos) return TPasswordCommit::HoldsEquals;
    password = newPassword;
  }
  // A protected profile always has a password, also when the panel was closed unused.
  if (password.empty() && Level != "0") return TPasswordCommit::NeedPassword;
  // Reached only after every check has passed, so a refused Commit changes neither the members nor
  // the list.
  CurrentPassword = password;
  if (profiles_) {
    SetListValue(*profiles_, prefix_ + "Passwd", 2, CurrentPassword);
    SetListValue(*profiles_, prefix_ + "PSWState", 2, Level);
  }
  return TPasswordCommit::Stored;
}
