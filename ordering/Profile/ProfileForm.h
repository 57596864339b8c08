#pragma once
// What the main window asks of the profile form beyond the profile store: editing the
// profiles modally, and the reseller choice that the tax rule reads. The form installs
// itself; without it the profiles cannot be edited from the main window and the reseller
// choice counts as not offered.
class TProfileForm {
 public:
  virtual ~TProfileForm() = default;
  // Shows the form modally (the main window's "Edit Profiles").
  virtual void EditProfiles() = 0;
  // The form offers the reseller choice for the active profile's invoice country.
  virtual bool ResellerOffered() const = 0;
  // Its box "I am a Reseller" is ticked.
  virtual bool ResellerTicked() const = 0;
  // The active profile's password gate: its protection level 0, 1 or 2; from `level` up a
  // locked profile asks for its password first.
  virtual int CheckProfilePassword(int level) = 0;
  // The active profile's password was given in this run, or it needs none.
  virtual bool IsUnlocked() const = 0;
};
