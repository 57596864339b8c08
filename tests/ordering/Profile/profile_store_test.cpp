// The profile store: chunked, scrambled registry values; profile.ini as the first list;
// damaged stores reported, kept aside and never allocated by their claimed size.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "exchange/RegistryKeys.h"
#include "order/OtherItems/OtherItems.h"
#include "ordering/Profile/ProfileStore.h"
#include "platform/core/scramble.h"
#include "platform/qt/Registry.h"
#include "platform/qt/Translation.h"
#include "tests/order/support/recording_error_display.h"
#include "tests/ordering/Profile/recording_destination.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::RegistryData;
using platform::RegistryStore;

// Saves profile lists through a store into a registry file in a temporary directory, then loads
// them with a new store or reads the raw values, so a test sees what reached the file. A saved
// list is one stream with a line feed after each line, scrambled as a whole and cut into binary
// chunks of 2048 bytes, with its length stored beside them as text. Change alters those values to
// imitate damage before LoadAtStart reads them. Loading fills the list and the numbers; the tests
// then call SelectActiveProfile before they read a profile's values.
class ProfileStoreTest : public ::testing::Test {
 protected:
  // A new object on every call, all of them on the same file; false means not read-only.
  RegistryStore Registry() const { return RegistryStore(dir_ / "HKCU.json", false); }
  std::filesystem::path Conf() const { return dir_.path() / "conf"; }

  void Change(const std::function<void(RegistryData&)>& change) { Registry().Change(change); }
  std::optional<std::string> Binary(const std::string& name) const {
    return Registry().ReadBinary(kRegistryKey, name);
  }
  std::optional<std::string> Text(const std::string& name) const {
    return Registry().ReadText(kRegistryKey, name);
  }
  // A failed ASSERT leaves only this helper, and the calling test goes on.
  void Save(const TStringList& lines) {
    TProfileStore store(Registry());
    store.Profiles = lines;
    ASSERT_TRUE(store.SaveProfiles());
  }
  // Returns a new store, so nothing from the store that saved can hide a loss in the file.
  TProfileStore Load() {
    TProfileStore store(Registry());
    store.LoadAtStart(Conf());
    return store;
  }

  qxtest::TempDir dir_;
  qxtest::RecordingErrorDisplay errors_;
};

// A list whose stream is exactly n bytes: one line of n - 1 bytes.
TStringList ListOfStreamSize(size_t n) { return {std::string(n - 1, 'x')}; }

TEST_F(ProfileStoreTest, StreamIsCutIntoChunksOf2048Bytes) {
  struct Case {
    size_t size;
    std::vector<size_t> chunks;
  };
  // 2048 bytes fill one chunk exactly and start no empty second one, 2049 leave a chunk of one
  // byte, and 5000 split into 2048 + 2048 + 904.
  for (const Case& c : {Case{2048, {2048}}, Case{2049, {2048, 1}}, Case{5000, {2048, 2048, 904}}}) {
    SCOPED_TRACE(c.size);
    // A directory of its own per case, because chunks of an earlier save would stay and spoil the
    // check that none follows the last.
    qxtest::TempDir dir;
    RegistryStore registry(dir / "HKCU.json", false);
    TProfileStore store(registry);
    store.Profiles = ListOfStreamSize(c.size);
    ASSERT_TRUE(store.SaveProfiles());
    EXPECT_EQ(registry.ReadText(kRegistryKey, kProfileSizeValue), std::to_string(c.size));
    for (size_t k = 0; k < c.chunks.size(); ++k)
      EXPECT_EQ(registry.ReadBinary(kRegistryKey, ProfileChunkName(k))->size(), c.chunks[k]);
    EXPECT_FALSE(registry.ReadBinary(kRegistryKey, ProfileChunkName(c.chunks.size())));
  }
}

TEST_F(ProfileStoreTest, ScramblingRunsOverTheWholeStreamNotPerChunk) {
  std::string line(2100, 'a');
  // Offset 2048 is the first byte of the second chunk.
  line[2048] = 'Q';
  Save({line});
  const std::string chunk1 = *Binary(ProfileChunkName(1));
  // The key positions continue from the start of the stream: 2048 % 101 is 28 and 2048 % 97 is 11.
  // Scrambling that began again with the chunk would use position 0 of both keys.
  const uint8_t expected = static_cast<uint8_t>('Q') ^ platform::kScrambleKey101[2048 % 101] ^
                           platform::kScrambleKey97[2048 % 97];
  EXPECT_EQ(static_cast<uint8_t>(chunk1[0]), expected);
  EXPECT_NE(chunk1.substr(0, 10), std::string(10, 'a'));
}

TEST_F(ProfileStoreTest, ChunkNamesHaveAtLeastThreeDigits) {
  EXPECT_EQ(ProfileChunkName(0), "VuvorovProfile000");
  EXPECT_EQ(ProfileChunkName(42), "VuvorovProfile042");
  EXPECT_EQ(ProfileChunkName(1000), "VuvorovProfile1000");
}

TEST_F(ProfileStoreTest, SavedListLoadsBackLineForLine) {
  // \xFC is ü in Windows-1252 and must come back as the same byte. The empty last line survives
  // because it has a line feed of its own.
  const TStringList lines = {"ActiveProfile=001", "ProfilX=1", "001ProfilName=B\xFCro",
                             "001Name=M\xFCller", "001Strasse=", "HW_CPU=x86", ""};
  Save(lines);
  TProfileStore store = Load();
  EXPECT_EQ(store.Profiles, lines);
  EXPECT_TRUE(errors_.shown.empty());
}

TEST_F(ProfileStoreTest, EmptyListStoresSizeZeroAndLoadsEmptyWithoutProfileIni) {
  std::filesystem::create_directories(Conf());
  // This file must not be read: a stored size of 0 is a list without lines, not a missing list.
  std::ofstream(Conf() / "profile.ini") << "000ProfilName=From ini\n";
  Save({});
  EXPECT_EQ(Text(kProfileSizeValue), "0");
  EXPECT_FALSE(Binary(ProfileChunkName(0)));
  TProfileStore store = Load();
  EXPECT_TRUE(store.Profiles.empty());
  EXPECT_EQ(store.ActivePrefix, "000");
  EXPECT_EQ(store.ActiveNumber, 0);
  // An empty list gives 0 here, while a filled list without "ProfilX" gives -1.
  EXPECT_EQ(store.HighestNumber, 0);
  EXPECT_TRUE(errors_.shown.empty());
}

TEST_F(ProfileStoreTest, ProfileIniGivesTheFirstListWhileTheRegistryHoldsNone) {
  std::filesystem::create_directories(Conf());
  // The upper-case name has to be found as well. Binary mode keeps the mixed line ends as written,
  // and the last line counts although no line feed ends it.
  std::ofstream(Conf() / "PROFILE.INI", std::ios::binary)
      << "ProfilX=2\r\nActiveProfile=002\r\n002ProfilName=Home\n002Name=Ames";
  TProfileStore store = Load();
  EXPECT_EQ(store.Profiles,
            (TStringList{"ProfilX=2", "ActiveProfile=002", "002ProfilName=Home", "002Name=Ames"}));
  EXPECT_EQ(store.HighestNumber, 2);
  EXPECT_EQ(store.ActiveNumber, 2);
  store.SelectActiveProfile();
  EXPECT_EQ(store.ActiveName, "Ames");

  // Without profile.ini the list is empty.
  std::filesystem::remove(Conf() / "PROFILE.INI");
  // Loading did not write the first list to the registry, or it would still be there once the file
  // is gone.
  EXPECT_TRUE(Load().Profiles.empty());
}

TEST_F(ProfileStoreTest, ActiveProfileAndProfilXAsStored) {
  struct Case {
    TStringList lines;
    int active;
    int highest;
  };
  const TStringList profile5 = {"005ProfilName=Five", "005Name=Fuenf"};
  // Puts the extra lines in front of profile 5, so that the first line names the case in the
  // trace.
  auto with = [&](std::initializer_list<std::string> extra) {
    TStringList l(extra);
    l.insert(l.end(), profile5.begin(), profile5.end());
    return l;
  };
  // Numbers above 999 are cut to 999, the largest that fits a three-digit prefix: "ProfilX=1500"
  // and "ActiveProfile=1200" both end there. Text that is no number gives -1, and leading zeros
  // make no difference.
  const Case cases[] = {
      {with({"ActiveProfile=5", "ProfilX=5"}), 5, 5},
      {with({"ActiveProfile=005", "ProfilX=5"}), 5, 5},
      {with({"ActiveProfile=5", "ProfilX=1500"}), 5, 999},
      {with({"ActiveProfile=1200"}), 999, -1},  // no "ProfilX": the next profile gets 0
      {with({"ActiveProfile=x"}), -1, -1},
      {{"ActiveProfile=5", "ProfilX=3"}, 0, 3},  // no profile exists: the first is made active
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front());
    Save(c.lines);
    TProfileStore store = Load();
    EXPECT_EQ(store.ActiveNumber, c.active);
    EXPECT_EQ(store.HighestNumber, c.highest);
    store.SelectActiveProfile();
    // Only number 5 has a Name line to read; the other active numbers name no profile in their
    // lists.
    if (c.active == 5) EXPECT_EQ(store.GetProfileValue("Name"), "Fuenf");
  }
}

TEST_F(ProfileStoreTest, NegativeActiveNumberMatchesNoKey) {
  TProfileStore store(Registry());
  store.Profiles = {"001ProfilName=One", "001Name=Eins"};
  store.ActiveNumber = -1;
  store.SelectActiveProfile();
  // The minus sign stands before the three digits, so the prefix can't match the lines of profile
  // 001.
  EXPECT_EQ(store.ActivePrefix, "-001");
  EXPECT_EQ(store.GetProfileValue("Name"), "");
  EXPECT_EQ(store.ActiveName, "");
}

TEST_F(ProfileStoreTest, ListedProfilesAreThoseWithANameInAscendingOrder) {
  TProfileStore store(Registry());
  // The later empty name of 002 does not hide its first one. 003 has an empty name, 004 has no
  // name line, "01x" is no number, and "1000" has a digit too many before the key.
  store.Profiles = {"007ProfilName=Seven", "002ProfilName=Two", "003ProfilName=",
                    "002ProfilName=", "01xProfilName=No", "1000ProfilName=No", "004Name=X"};
  EXPECT_EQ(store.ListedProfiles(), (std::vector<int>{2, 7}));
}

TEST_F(ProfileStoreTest, StreamWithoutFinalLineFeedLosesItsLastPartialLine) {
  std::string stream = "001ProfilName=A\n001Name=B";
  // Scrambled in place, as the stored form is, because loading turns it back. The size written
  // below counts the partial line too, so the store passes as intact and only that line is lost.
  Scramble(stream.data(), stream.data(), stream.size());
  Change([&](RegistryData& d) {
    d.WriteBinary(kRegistryKey, ProfileChunkName(0), stream);
    d.WriteText(kRegistryKey, kProfileSizeValue, std::to_string(stream.size()));
  });
  EXPECT_EQ(Load().Profiles, (TStringList{"001ProfilName=A"}));
}

TEST_F(ProfileStoreTest, AfterTheListShrinksOldHigherChunksStayAndAreIgnored) {
  Save(ListOfStreamSize(5000));
  Save({"001ProfilName=Small"});
  // The list of 5000 bytes left chunks 0 to 2, and the small save rewrote only chunk 0.
  EXPECT_TRUE(Binary(ProfileChunkName(2)));
  // "001ProfilName=Small" has 19 bytes and its line feed makes 20. The stored size of 20 tells the
  // load to stop after this chunk.
  EXPECT_EQ(Binary(ProfileChunkName(0))->size(), 20u);
  EXPECT_EQ(Load().Profiles, (TStringList{"001ProfilName=Small"}));
}

// Each case damages a store that held `stored`.
TEST_F(ProfileStoreTest, DamagedStoreGivesTheMessageAnEmptyListAndSurvivesTheNextSave) {
  // 3000 bytes make chunks of 2048 and 952, so 3 bytes in the second are too short and 1000 too
  // long.
  const TStringList stored = ListOfStreamSize(3000);
  struct Case {
    const char* what;
    std::function<void(RegistryData&)> damage;
  };
  // The chunk cases break length, presence or type. Among the sizes, 2147483648 is one more than a
  // signed 32-bit number holds and 18446744073709551616 one more than an unsigned 64-bit number
  // holds. If only the size or only the first chunk is missing, the rest still counts as a damaged
  // store, not as none.
  const Case cases[] = {
      {"short chunk", [](RegistryData& d) { d.WriteBinary(kRegistryKey, ProfileChunkName(1), "abc"); }},
      {"long chunk", [](RegistryData& d) { d.WriteBinary(kRegistryKey, ProfileChunkName(1), std::string(1000, 'z')); }},
      {"missing chunk", [](RegistryData& d) { d.DeleteValue(kRegistryKey, ProfileChunkName(1)); }},
      {"chunk as text", [](RegistryData& d) { d.WriteText(kRegistryKey, ProfileChunkName(1), "x"); }},
      {"size -7", [](RegistryData& d) { d.WriteText(kRegistryKey, kProfileSizeValue, "-7"); }},
      {"size 2^31", [](RegistryData& d) { d.WriteText(kRegistryKey, kProfileSizeValue, "2147483648"); }},
      {"size 2^64", [](RegistryData& d) { d.WriteText(kRegistryKey, kProfileSizeValue, "18446744073709551616"); }},
      {"size no number", [](RegistryData& d) { d.WriteText(kRegistryKey, kProfileSizeValue, "12a"); }},
      {"size empty", [](RegistryData& d) { d.WriteText(kRegistryKey, kProfileSizeValue, ""); }},
      {"size as integer", [](RegistryData& d) { d.WriteInteger(kRegistryKey, kProfileSizeValue, 3000); }},
      {"size missing", [](RegistryData& d) { d.DeleteValue(kRegistryKey, kProfileSizeValue); }},
      {"first chunk missing", [](RegistryData& d) { d.DeleteValue(kRegistryKey, ProfileChunkName(0)); }},
  };
  std::filesystem::create_directories(Conf());
  // Would fill the list if damage were mistaken for a first start; the list has to stay empty
  // instead.
  std::ofstream(Conf() / "profile.ini") << "000ProfilName=From ini\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qxtest::TempDir dir;
    RegistryStore registry(dir / "HKCU.json", false);
    {
      TProfileStore writer(registry);
      writer.Profiles = stored;
      ASSERT_TRUE(writer.SaveProfiles());
    }
    registry.Change(c.damage);
    // Taken after the damage, as the values kept aside must equal the damaged ones, not those
    // first saved.
    const RegistryData damaged = registry.Load();

    errors_.shown.clear();
    TProfileStore store(registry);
    store.LoadAtStart(Conf());
    // Exactly one message, whatever the damage.
    EXPECT_EQ(errors_.shown, std::vector<std::string>{kProfileRegistryError});
    EXPECT_TRUE(store.Profiles.empty());
    EXPECT_TRUE(store.HoldsDamagedStore());

    // The first save keeps the damaged values aside; a later one adds no further copy.
    store.Profiles = {"001ProfilName=New"};
    ASSERT_TRUE(store.SaveProfiles());
    ASSERT_TRUE(store.SaveProfiles());
    const RegistryData after = registry.Load();
    const std::string kept = std::string(kRegistryKey) + "\\" + kProfileDamagedPrefix + "1";
    for (const std::string& name : damaged.ValueNames(kRegistryKey)) {
      // Type, bytes and integer are all compared because some cases change the kind of a value,
      // such as a chunk stored as text or the size stored as an integer.
      const auto* before = damaged.FindValue(kRegistryKey, name);
      const auto* copy = after.FindValue(kept, name);
      ASSERT_TRUE(copy) << name;
      EXPECT_EQ(copy->Type, before->Type);
      EXPECT_EQ(copy->Data, before->Data);
      EXPECT_EQ(copy->Integer, before->Integer);
    }
    EXPECT_FALSE(after.KeyExists(std::string(kRegistryKey) + "\\" + kProfileDamagedPrefix + "2"));

    // A third store shows that the live values are whole again after the save and win over
    // profile.ini.
    TProfileStore reloaded(registry);
    reloaded.LoadAtStart(Conf());
    EXPECT_EQ(reloaded.Profiles, (TStringList{"001ProfilName=New"}));
  }
}

TEST_F(ProfileStoreTest, FailedSaveIsReportedAndLeavesTheStoredValues) {
  Save({"001ProfilName=Old"});
  // The whole file is compared later, so even a partly written save would be noticed.
  const std::string before = qxtest::ReadAll(dir_ / "HKCU.json");
  TProfileStore store(RegistryStore(dir_ / "HKCU.json", /*readOnly=*/true));
  store.Profiles = {"001ProfilName=New"};
  errors_.shown.clear();
  EXPECT_FALSE(store.SaveProfiles());
  ASSERT_EQ(errors_.shown.size(), 1u);
  // Only the start is fixed here; the reason that follows comes from the failed write.
  EXPECT_EQ(errors_.shown[0].rfind("Die Profile konnten nicht gespeichert werden:\n", 0), 0u);
  EXPECT_EQ(qxtest::ReadAll(dir_ / "HKCU.json"), before);
}

TEST_F(ProfileStoreTest, UnreadableRegistryFileIsReportedAndTheFirstListComesFromProfileIni) {
  // The position in the message counts from one: the brace is byte 1, the blank byte 2, and the
  // "t", where a quoted name would have to begin, byte 3.
  dir_.Write("HKCU.json", "{ this is not a registry");
  std::filesystem::create_directories(Conf());
  std::ofstream(Conf() / "profile.ini") << "000ProfilName=From ini\n";
  TProfileStore store = Load();
  const std::string file = "\"" + (dir_ / "HKCU.json").string() + "\"";
  ASSERT_EQ(errors_.shown.size(), 1u);
  EXPECT_EQ(errors_.shown[0], "Die gespeicherten Profile konnten nicht gelesen werden:\nDie Registry-Datei " + file +
                                  " ist beschädigt (nicht abgeschlossenes Objekt an Byte 3); sie wurde unverändert "
                                  "gelassen.");
  // Unlike damaged values in a readable file, a file that can't be read at all falls back to
  // profile.ini.
  EXPECT_EQ(store.Profiles, (TStringList{"000ProfilName=From ini"}));
  // In English every part is English.
  SetActiveTranslationLanguage(kLanguageEnglish);
  errors_.shown.clear();
  Load();
  // Set back before the ASSERT, which could leave the test early and let the following tests run
  // in English.
  SetActiveTranslationLanguage(kLanguageGerman);
  ASSERT_EQ(errors_.shown.size(), 1u);
  EXPECT_EQ(errors_.shown[0], "The stored profiles could not be read:\nThe registry file " + file +
                                  " is damaged (unterminated object at byte 3); it was left as it is.");
  EXPECT_FALSE(store.SaveProfiles());  // the registry refuses to overwrite a damaged file
  EXPECT_EQ(qxtest::ReadAll(dir_ / "HKCU.json"), "{ this is not a registry");
}

TEST_F(ProfileStoreTest, SelectingTheActiveProfileReportsItsDestination) {
  // Makes US the site's country, which stands in where a profile stores none. The setting is
  // global and is cleared at the end of the test.
  SetSiteTexts("US01", 0);
  struct Case {
    TStringList lines;
    std::vector<std::string> calls;
  };
  // Without qXRaddr=1 the invoice lines are ignored, so the first case is taxed for US WA despite
  // its stored CA. With it the second is taxed for CA ON, while the goods still go to US 98101.
  // The recorder joins the parts with blanks, so an empty state or tax number leaves a blank
  // behind.
  const Case cases[] = {
      {{"003LandISO=US", "003StateISO=WA", "003PLZ=98101", "003TaxNr=T1", "003RLandISO=CA",
        "003RStateISO=ON"},
       {"ship US 98101", "tax US WA T1"}},
      {{"003qXRaddr=1", "003LandISO=US", "003StateISO=WA", "003PLZ=98101", "003RLandISO=CA",
        "003RStateISO=ON"},
       {"ship US 98101", "tax CA ON "}},
      // A profile of an earlier version: no country stored means the site's.
      {{"003qXRaddr=1", "003LandISO=DE", "003PLZ=10115", "003RPLZ=98101"}, {"ship DE 10115", "tax US  "}},
      {{"003PLZ=12345"}, {"ship US 12345", "tax US  "}},
  };
  for (const Case& c : cases) {
    TProfileStore store(Registry());
    qxtest::RecordingDestination destination;
    // Has to be set before the profile is selected, since the selection sends the reports:
    // shipping first, then tax.
    store.SetDestination(&destination);
    store.Profiles = c.lines;
    store.ActiveNumber = 3;
    store.SelectActiveProfile();
    EXPECT_EQ(store.ActivePrefix, "003");
    EXPECT_EQ(destination.calls, c.calls);
  }
  SetSiteTexts("", 0);
}

TEST(ProfileStreamTest, ReadersTakeAnyBytes) {
  // The rest after the last line feed is dropped here, while SplitProfileIni keeps it and removes
  // carriage returns, even one at the very end.
  EXPECT_EQ(SplitProfileStream("a\n\nb"), (TStringList{"a", ""}));
  EXPECT_EQ(SplitProfileStream(""), TStringList{});
  EXPECT_EQ(SplitProfileIni("a\r\n\r\nb\r"), (TStringList{"a", "", "b"}));
  // The length is given because a plain literal would end at the zero byte; the readers must carry
  // that byte through.
  EXPECT_EQ(SplitProfileIni(std::string("x\0y\n", 4)), (TStringList{std::string("x\0y", 3)}));
}

}  // namespace
