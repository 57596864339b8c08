// Damaged input of the ordering tool's start: the stored profiles, profile.ini, forwarded
// argument blocks, and the site's values and service options of vuvorov.ini.
#include <gtest/gtest.h>

#include <string>

#include "exchange/ArgumentBlock.h"
#include "exchange/RegistryKeys.h"
#include "ordering/Main/ServiceOptions.h"
#include "ordering/Main/StartSettings.h"
#include "ordering/Profile/ProfileStore.h"
#include "platform/core/ini.h"
#include "tests/robustness/mutate.h"

namespace {

// The registry values of a stored list of three chunks.
platform::RegistryData StoredProfiles() {
  TStringList lines = {"ActiveProfile=001", "ProfilX=1"};
  for (int i = 0; i < 120; ++i) lines.push_back("001Key" + std::to_string(i) + "=Wert \xE4\xF6\xFC " + std::to_string(i));
  const std::string stream = EncodeProfileStream(lines);
  platform::RegistryData d;
  // Here k numbers the chunk and at is its start in the stream. substr cuts the last chunk short,
  // so the chunk lengths add up to exactly the stream size stored below.
  for (size_t k = 0, at = 0; at < stream.size(); ++k, at += kProfileChunkSize)
    d.WriteBinary(kRegistryKey, ProfileChunkName(k), stream.substr(at, kProfileChunkSize));
  d.WriteText(kRegistryKey, kProfileSizeValue, std::to_string(stream.size()));
  return d;
}

TEST(OrderingInputsFuzz, DamagedProfileStoreIsLoadedWholeOrRefused) {
  const platform::RegistryData seed = StoredProfiles();
  const std::string size = *seed.ReadText(kRegistryKey, kProfileSizeValue);
  for (int i = 0; i < qxfuzz::Cases(3000); ++i) {
    SCOPED_TRACE(i);
    // Each case seeds its own generator from i alone, so a failing case can be repeated without
    // running those before it.
    std::mt19937 rng(911u * 7919u + static_cast<uint32_t>(i));
    platform::RegistryData d = seed;
    switch (i % 4) {
      case 0:
        d.WriteText(kRegistryKey, kProfileSizeValue, qxfuzz::Case(size, 912, i, 24));
        break;
      case 1: {
        // The number is 0 to 3 while the seed holds chunks 0 to 2. For 3 there is nothing to read,
        // so value_or starts the mutation from an empty string and writes an additional chunk.
        const std::string name = ProfileChunkName(rng() % 4);
        d.WriteBinary(kRegistryKey, name, qxfuzz::Mutate(d.ReadBinary(kRegistryKey, name).value_or(""), rng));
        break;
      }
      case 2:
        // When number 3 comes up there is nothing to delete, and the store stays as the seed has
        // it.
        d.DeleteValue(kRegistryKey, ProfileChunkName(rng() % 4));
        break;
      default:
        // Here a chunk's name is kept but its value is written as text instead of binary, so the
        // loader meets the wrong value type.
        d.WriteText(kRegistryKey, ProfileChunkName(rng() % 3), qxfuzz::RandomTokens(rng, 64));
    }
    TStringList lines;
    const TStoredProfiles result = DecodeStoredProfiles(d, lines);
    if (result != TStoredProfiles::Loaded) {
      // A refused store must leave no partial list behind: the caller gets either a whole list or
      // an empty one.
      EXPECT_TRUE(lines.empty());
      continue;
    }
    // Whatever loads is no more than the chunks hold.
    size_t bytes = 0;
    for (const auto& line : lines) {
      EXPECT_EQ(line.find('\n'), std::string::npos);
      // One more byte per line stands for its line break, which the split lines no longer contain.
      bytes += line.size() + 1;
    }
    EXPECT_LE(bytes, 3 * kProfileChunkSize);
  }
}

TEST(OrderingInputsFuzz, ProfileIniAndArgumentBlocksTakeAnyBytes) {
  // The first two lines end in CR LF and the last in LF alone, so both line ends are present
  // before any damage.
  const std::string ini = "ProfilX=2\r\n001ProfilName=Haus\r\n002ProfilName=B\xFCro\n";
  for (int i = 0; i < qxfuzz::Cases(3000); ++i) {
    SCOPED_TRACE(i);
    const std::string bytes = qxfuzz::Case(ini, 913, i, 2048);
    for (const std::string& line : SplitProfileIni(bytes)) EXPECT_EQ(line.find('\n'), std::string::npos);
    // The same bytes serve as an argument block. Refusing them is a valid outcome; only a text
    // that does decode is held to the length limit and must contain no NUL.
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    if (const auto text = TArgumentBlock::Decode(std::span<const uint8_t>(p, bytes.size()))) {
      EXPECT_LE(text->size(), TArgumentBlock::MaxText);
      EXPECT_EQ(text->find('\0'), std::string::npos);
    }
  }
}

TEST(OrderingInputsFuzz, DamagedVuvorovIniGivesValuesOrDefaults) {
  // The appended sections give the damage service option lines to hit; the DE at the end of the
  // first section's name matches the argument of ReadServiceOptions below.
  const std::string seed = qxfuzz::Shipped("vuvorov.ini") +
                           "[manufacturingDE]\n1 AT=30=1=1=3\n3-5 AT **=0=3=5=1\n[delivery]\nPaket=1200=2=11\n";
  for (int i = 0; i < qxfuzz::Cases(2000); ++i) {
    SCOPED_TRACE(i);
    const auto ini = platform::IniFile::FromText(qxfuzz::Case(seed, 914, i));
    TStartSettings s;
    s.SiteCode = i % 2 ? "DE01" : "US01";
    s.ReadIniValues(ini);
    // "112.php3" has 8 characters, so this compares the end of the URL. With a shorter URL the
    // unsigned subtraction would wrap and substr would throw, which fails the test as well.
    EXPECT_EQ(s.UploadUrl.substr(s.UploadUrl.size() - 8), "112.php3");
    const TServiceOptions o = ReadServiceOptions(ini, "DE");
    EXPECT_LE(o.ProductionLabels.size(), kServiceOptionRows);
    EXPECT_LE(o.DeliveryLabels.size(), kServiceOptionRows);
    // The size is cast to int so that a negative index compares as negative. With no labels the
    // bound is 0, and only a negative index passes.
    EXPECT_LT(o.ProductionPreselected, static_cast<int>(o.ProductionLabels.size()));
    EXPECT_LT(o.DeliveryPreselected, static_cast<int>(o.DeliveryLabels.size()));
  }
}

}  // namespace
