// Password protection of profiles: the gate with its prompt loop, the unlock flags and the
// protection dialog's rules.
#include "ordering/Profile/ProfileProtection.h"

#include <gtest/gtest.h>

#include <deque>

#include "ordering/Profile/ProfileStore.h"
#include "tests/order/support/recording_error_display.h"
#include "tests/support/temp_dir.h"

namespace {

// Answers the prompt from a script; nothing left means Cancel.
class ScriptedPrompt : public TPasswordPrompt {
 public:
  bool IsShowing() const override { return showing; }
  void BringToFront() override { ++broughtToFront; }
  std::optional<std::string> Ask() override {
    // Counted before the script is looked at, so a cancelled prompt counts as asked.
    ++asked;
    if (answers.empty()) return std::nullopt;
    std::optional<std::string> a = answers.front();
    answers.pop_front();
    return a;
  }
  std::deque<std::optional<std::string>> answers;
  bool showing = false;
  int asked = 0;
  int broughtToFront = 0;
};

// Holds one profile for each protection level: 3 has level 1, 4 has level 2, and 5 has no PSWState
// line, which reads as level 0. The gate takes the level and password from the store, asks through
// the scripted prompt and remembers a success in the unlock flags.
class GateTest : public ::testing::Test {
 protected:
  GateTest() : store(platform::RegistryStore(dir / "HKCU.json", false)) {
    store.Profiles = {"003ProfilName=A", "003PSWState=1", "003Passwd=Geheim",
                      "004ProfilName=B", "004PSWState=2", "004Passwd=xy",
                      "005ProfilName=C"};
    store.ActiveNumber = 3;
    // Assigning ActiveNumber leaves the prefix alone; this call sets it to "003", under which the
    // password lines are found.
    store.SelectPrefixOnly();
  }
  qxtest::TempDir dir;
  TProfileStore store;
  TProfileUnlocks unlocks;
  ScriptedPrompt prompt;
};

TEST_F(GateTest, LevelsAndWhenTheyAsk) {
  // The gate asks when the profile's level is at least the required one, so profile 4 asks for
  // both requirements. It returns the stored level whether or not the prompt was answered.
  struct Case {
    int number;
    int required;
    int level;
    int asked;
  };
  // Level 1 asks for the payment data (required 1), not for all data (required 2).
  for (const Case& c : {Case{3, 2, 1, 0}, Case{3, 1, 1, 1}, Case{4, 2, 2, 1}, Case{4, 1, 2, 1},
                        Case{5, 2, 0, 0}}) {
    SCOPED_TRACE(c.number * 10 + c.required);
    // New flags and a new prompt per case, so that the count belongs to one call.
    TProfileUnlocks fresh;
    ScriptedPrompt p;
    store.ActiveNumber = c.number;
    EXPECT_EQ(CheckProfilePassword(store, fresh, p, c.required), c.level);
    // The call also selects the prefix that belongs to ActiveNumber.
    EXPECT_EQ(store.ActivePrefix, "00" + std::to_string(c.number));
    EXPECT_EQ(p.asked, c.asked);
    // Profile 5 counts as unlocked after the call without a prompt. Profile 3 with requirement 2
    // passes without a prompt too, but stays locked for its payment data.
    EXPECT_EQ(fresh.IsUnlocked(c.number), c.level == 0) << "cancelled prompts unlock nothing";
  }
}

TEST_F(GateTest, PromptComesAgainUntilTheCaseSensitiveMatchThenNeverInThisRun) {
  prompt.answers = {"geheim", "GEHEIM", "Geheim"};
  // The result is the level 1, not the success of the prompt; that shows in the unlock flags.
  EXPECT_EQ(CheckProfilePassword(store, unlocks, prompt, 1), 1);
  EXPECT_EQ(prompt.asked, 3);
  EXPECT_TRUE(unlocks.IsUnlocked(3));
  EXPECT_FALSE(unlocks.IsUnlocked(4));

  store.ActiveNumber = 4;
  CheckProfilePassword(store, unlocks, prompt, 2);  // Cancel
  store.ActiveNumber = 3;
  EXPECT_TRUE(UnlockPaymentPage(store, unlocks, prompt));
  // Three answers for profile 3 and one cancelled prompt for profile 4 make four.
  EXPECT_EQ(prompt.asked, 4) << "switching back does not ask again";
}

TEST_F(GateTest, PaymentPageAtLevelOneAsksAtEveryVisitUntilGiven) {
  EXPECT_FALSE(UnlockPaymentPage(store, unlocks, prompt));
  EXPECT_FALSE(UnlockPaymentPage(store, unlocks, prompt));
  EXPECT_EQ(prompt.asked, 2);
  prompt.answers = {"Geheim"};
  EXPECT_TRUE(UnlockPaymentPage(store, unlocks, prompt));
  EXPECT_TRUE(UnlockPaymentPage(store, unlocks, prompt));
  // Two cancelled visits and one right answer make three; the last visit finds the flag set.
  EXPECT_EQ(prompt.asked, 3);
}

TEST_F(GateTest, APromptAlreadyOnScreenIsOnlyBroughtToTheFront) {
  prompt.showing = true;
  // The right answer is ready in the script, so a gate that asked a second time would open the
  // page and fail the test.
  prompt.answers = {"Geheim"};
  EXPECT_FALSE(UnlockPaymentPage(store, unlocks, prompt));
  EXPECT_EQ(prompt.asked, 0);
  EXPECT_EQ(prompt.broughtToFront, 1);
}

TEST_F(GateTest, NumbersOutsideTheFlagsAreNeverUnlockedAndNeverLoop) {
  // The flags cover the numbers 0 to 999. Marking one outside must neither touch memory beyond
  // them nor have an effect.
  for (int number : {-1, 1000, 5000}) {
    unlocks.MarkUnlocked(number);
    EXPECT_FALSE(unlocks.IsUnlocked(number));
  }
  // The number -1 gives the prefix "-001", so the lines of profile 000 do not apply and the level
  // reads as 0.
  store.Profiles = {"000PSWState=2", "000Passwd=a"};
  store.ActiveNumber = -1;
  prompt.answers = {"a", "a", "a"};
  EXPECT_EQ(CheckProfilePassword(store, unlocks, prompt, 2), 0) << "-1 is no profile";
  EXPECT_EQ(store.ActivePrefix, "-001");
  store.Profiles = {"1000PSWState=2"};
  store.ActiveNumber = 1000;
  EXPECT_EQ(CheckProfilePassword(store, unlocks, prompt, 2), 2);
  // One prompt only, although two scripted answers are left: number 1000 can't be marked, so a
  // loop waiting for its flag would not end.
  EXPECT_EQ(prompt.asked, 1);
}

// Setup ties the dialog's rules to this list and Commit writes into it, so the list has to outlive
// the dialog; it is declared first for that reason among others.
class ProtectionDialogTest : public ::testing::Test {
 protected:
  qxtest::RecordingErrorDisplay errors;
  TStringList profiles{"007ProfilName=X"};
  TPasswordProtection dialog;
};

TEST_F(ProtectionDialogTest, WithoutPasswordEverythingIsOpenAndLevelsNeedAPassword) {
  dialog.Setup(profiles, "007");
  EXPECT_FALSE(dialog.HasStoredPassword());
  EXPECT_TRUE(dialog.SettingsEnabled());
  EXPECT_EQ(dialog.Level, "0");

  dialog.SetLevel("1");
  // Commit takes whether the password panel is open, then the two entries.
  EXPECT_EQ(dialog.Commit(true, "", ""), TPasswordCommit::NeedPassword);
  EXPECT_EQ(dialog.Commit(false, "", ""), TPasswordCommit::NeedPassword)
      << "closing the panel unused does not give a protected profile an empty password";
  EXPECT_EQ(profiles, TStringList{"007ProfilName=X"}) << "nothing stored";

  EXPECT_EQ(dialog.Commit(true, "abc", "abd"), TPasswordCommit::NotEqual);
  // A profile line is "key=value", so an equals sign inside the password is refused.
  EXPECT_EQ(dialog.Commit(true, "a=b", "a=b"), TPasswordCommit::HoldsEquals);
  EXPECT_EQ(profiles.size(), 1u);
  // Refusals come back as result codes for the caller to show; nothing goes to the error display.
  EXPECT_TRUE(errors.shown.empty());

  EXPECT_EQ(dialog.Commit(true, "Abc", "Abc"), TPasswordCommit::Stored);
  EXPECT_EQ(GetListValue(profiles, "007Passwd"), "Abc");
  EXPECT_EQ(GetListValue(profiles, "007PSWState"), "1");
}

TEST_F(ProtectionDialogTest, AStoredPasswordGuardsTheSettingsAndNoProtectionRemovesIt) {
  profiles = {"007Passwd=Abc", "007PSWState=2"};
  dialog.Setup(profiles, "007");
  EXPECT_TRUE(dialog.HasStoredPassword());
  EXPECT_FALSE(dialog.SettingsEnabled());
  EXPECT_EQ(dialog.Level, "2");
  // The comparison respects case, and a wrong entry leaves the settings closed.
  EXPECT_FALSE(dialog.CurrentPasswordTyped("abc"));
  EXPECT_FALSE(dialog.SettingsEnabled());
  EXPECT_TRUE(dialog.CurrentPasswordTyped("Abc"));
  EXPECT_TRUE(dialog.SettingsEnabled());

  // Only the level changes with the panel closed; the password stays.
  dialog.SetLevel("1");
  EXPECT_EQ(dialog.Commit(false, "", ""), TPasswordCommit::Stored);
  EXPECT_EQ(GetListValue(profiles, "007Passwd"), "Abc");
  EXPECT_EQ(GetListValue(profiles, "007PSWState"), "1");

  // Level 0 is the one level that needs no password: empty entries are accepted even with the
  // panel open, and the stored password is cleared.
  dialog.SetLevel("0");
  EXPECT_EQ(dialog.Commit(true, "", ""), TPasswordCommit::Stored);
  EXPECT_EQ(GetListValue(profiles, "007Passwd"), "");
  EXPECT_EQ(GetListValue(profiles, "007PSWState"), "0");
}

}  // namespace
