// Damaged profile lists and configuration lines for the profile form's rules: the profile
// box, the commands, the password gate, the country, payment and parcel lines. Nothing may
// crash, loop or reach outside a list; every index handed back lies inside its list.
#include <gtest/gtest.h>

#include <deque>

#include "ordering/Profile/ProfileEditing.h"
#include "ordering/Profile/ProfileProtection.h"
#include "ordering/Profile/ProfileStore.h"
#include "tests/order/support/recording_error_display.h"
#include "tests/robustness/mutate.h"
#include "tests/support/temp_dir.h"

namespace {

// Gives the same answer to the first three questions and cancels from the fourth on. A password
// check that keeps asking after a cancel would push the count past 4, which the test below looks
// for.
class CountingPrompt : public TPasswordPrompt {
 public:
  bool IsShowing() const override { return false; }
  void BringToFront() override {}
  std::optional<std::string> Ask() override {
    if (++asked > 3) return std::nullopt;
    return std::string("x");
  }
  int asked = 0;
};

TStringList Lines(std::mt19937& rng, int count) {
  TStringList lines;
  for (int i = 0; i < count; ++i) lines.push_back(qxfuzz::RandomTokens(rng, 40));
  return lines;
}

TEST(ProfileListsFuzz, DamagedListsGiveIndexesInsideTheirLists) {
  qxtest::TempDir dir;
  qxtest::RecordingErrorDisplay errors;
  // Profiles 002 and 007 exist and the numbers between them have no lines, so the index has to
  // cope with gaps even where no line is damaged.
  const TStringList seed{"ActiveProfile=002", "ProfilX=7",        "002ProfilName=Meier",
                         "002PSWState=1",     "002Passwd=x",      "007ProfilName=Zwei",
                         "007ZahlungIdx=6",   "007LandISO=DE",    "002qXRaddr=1"};
  for (int i = 0; i < qxfuzz::Cases(2000); ++i) {
    SCOPED_TRACE(i);
    std::mt19937 rng(4711u + static_cast<uint32_t>(i));
    TProfileStore store(platform::RegistryStore(dir / "HKCU.json", false));
    store.Profiles = seed;
    // Each line is damaged with a chance of one in three, so a case may have several damaged lines
    // or none.
    for (std::string& line : store.Profiles)
      if (rng() % 3 == 0) line = qxfuzz::Mutate(line, rng);
    if (rng() % 2) store.Profiles.push_back(qxfuzz::RandomTokens(rng, 30));
    // The results are cast to int before the subtraction, so they can go below zero: ActiveNumber
    // runs from -100 to 1099 and HighestNumber from -50 to 1049, past both ends of the profile
    // numbers 0 to 999.
    store.ActiveNumber = static_cast<int>(rng() % 1200) - 100;
    store.HighestNumber = static_cast<int>(rng() % 1100) - 50;

    const TProfileIndex index = BuildProfileIndex(store);
    // Numbers and Names are parallel lists; the check comes first and stops the test, since an
    // index into one is only usable in the other while their sizes agree.
    ASSERT_EQ(index.Numbers.size(), index.Names.size());
    for (int n : index.Numbers) EXPECT_TRUE(n >= 0 && n <= 999) << n;

    TProfileUnlocks unlocks;
    CountingPrompt prompt;
    // The level asked for is 1 or 2; the level given back may also be 0.
    const int level = CheckProfilePassword(store, unlocks, prompt, 1 + static_cast<int>(rng() % 2));
    EXPECT_TRUE(level >= 0 && level <= 2);
    EXPECT_LE(prompt.asked, 4);
    DestinationOf(store, "DE");

    // One edit per case runs on the damaged store, after the index and the password check have
    // seen it unedited.
    switch (rng() % 3) {
      case 0: CreateProfile(store, qxfuzz::RandomTokens(rng, 12)); break;
      case 1: RenameActiveProfile(store, qxfuzz::RandomTokens(rng, 12)); break;
      default: {
        // After a deletion the active number must be one of the remaining profiles, or -1 when
        // none remains.
        const TProfileIndex after = DeleteActiveProfile(store);
        if (after.Numbers.empty()) {
          EXPECT_EQ(store.ActiveNumber, -1);
        } else {
          EXPECT_GE(after.IndexOf(store.ActiveNumber), 0);
        }
      }
    }

    const TStringList config = Lines(rng, static_cast<int>(rng() % 8));
    for (const TLand& land : LoadCountries(config, static_cast<int>(rng() % 4))) (void)land;
    // The line runs from -2 to 7 and the list has at most 7 lines, so indexes before the start and
    // past the end both occur, as does an empty list.
    const int line = static_cast<int>(rng() % 10) - 2;
    const int code = PaymentCodeOfLine(config, line);
    // A code of 0 or more is allowed only for a line that exists. The cast turns a negative line
    // into a huge number, so a code for line -1 fails here too.
    if (code >= 0) EXPECT_LT(static_cast<size_t>(line), config.size());
    const int found = PaymentLineOfCode(config, qxfuzz::RandomTokens(rng, 4));
    // A negative result passes as "not found"; with an empty list it is the only one that does,
    // because the bound is then 0.
    EXPECT_LT(found, static_cast<int>(config.size()));
    EXPECT_LT(ParcelLineOfKey(config, qxfuzz::RandomTokens(rng, 6)), static_cast<int>(config.size()));
    ParcelKeyOfName(config, qxfuzz::RandomTokens(rng, 6), static_cast<int>(rng() % 4));
    const std::string caption = qxfuzz::RandomTokens(rng, 6);
    TaxNumberCaption(caption, rng() % 2 == 0);
  }
}

}  // namespace
