// Damaged platform stores: the registry file and the global atom table. A damaged registry
// file is refused with RegistryError and left as it is; a damaged atom table loses only its
// unreadable lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/qt/Registry.h"
#include "platform/qt/Atoms.h"
#include "platform/qt/RuntimeDir.h"
#include "tests/robustness/mutate.h"
#include "tests/support/scoped_env.h"

using platform::RegistryData;
using platform::RegistryError;
using platform::RegistryStore;

namespace {

// A store with keys, every type of value, non-ASCII names and the bytes JSON escapes.
std::string SampleStore() {
  RegistryData d;
  const std::string key = "Software\\Brekkel Tomvald\\Quellix\\2.0";
  d.WriteText(key, "DocPath", "/home/anna/Frontplatten/Größe/");
  d.WriteText(key, "Quote", "a \"b\" \\ c\t\n");
  d.WriteInteger(key, "UndoLevels", -2147483647 - 1);
  d.WriteInteger(key + "\\Settings", "Zoom", 250);
  d.WriteBinary(key, "Options", std::string("\x00\x01\xff\x7f", 4));
  d.CreateKey("Software\\Leer");
  return d.Serialize();
}

// Every read of every key and value the data lists.
void ReadAll(const RegistryData& d, const std::string& key, int depth = 0) {
  ASSERT_LT(depth, 64);
  for (const std::string& name : d.ValueNames(key)) {
    (void)d.ValueType(key, name);
    (void)d.ReadText(key, name);
    (void)d.ReadInteger(key, name);
    (void)d.ReadBinary(key, name);
  }
  for (const std::string& sub : d.SubKeyNames(key)) ReadAll(d, key.empty() ? sub : key + "\\" + sub, depth + 1);
}

TEST(RegistryFuzz, DamagedTextParsesOrIsRefusedAndSavesBackReadably) {
  const std::string seed = SampleStore();
  for (int i = 0; i < qxfuzz::Cases(4000); ++i) {
    SCOPED_TRACE(i);
    const std::string text = qxfuzz::Case(seed, 501, i);
    RegistryData d;
    try {
      d = RegistryData::Parse(text, "fuzz.json");
    } catch (const RegistryError& e) {
      EXPECT_NE(std::string(e.what()).find("fuzz.json"), std::string::npos);
      continue;
    }
    ReadAll(d, "");
    ReadAll(d, "Software");
    // What was accepted is saved in a form that reads back the same.
    const std::string saved = d.Serialize();
    RegistryData again;
    ASSERT_NO_THROW(again = RegistryData::Parse(saved, "saved.json")) << saved;
    EXPECT_EQ(again.Serialize(), saved);
  }
}

TEST(RegistryFuzz, DamagedFileIsNeverOverwritten) {
  qxtest::TempDir dir;
  const std::string seed = SampleStore();
  int refused = 0;
  for (int i = 0; i < qxfuzz::Cases(300); ++i) {
    SCOPED_TRACE(i);
    const std::string text = qxfuzz::Case(seed, 502, i);
    const auto file = dir.Write("r.json", text);
    RegistryStore store(file, false);
    bool loads = true;
    try {
      (void)store.Load();
    } catch (const RegistryError&) {
      loads = false;
    }
    if (loads) continue;
    ++refused;
    EXPECT_THROW(store.WriteInteger("Software\\X", "Y", 1), RegistryError);
    EXPECT_THROW(store.DeleteKey("Software"), RegistryError);
    EXPECT_EQ(qxtest::ReadAll(file), text);
  }
  EXPECT_GT(refused, 0);
}

TEST(AtomTableFuzz, DamagedTableKeepsWorking) {
  qxtest::TempDir dir;
  qxtest::ScopedEnv env(platform::kRuntimeDirVariable, dir.path().string());
  const std::string seed = "c000 1 Quellix2.0\nc001 3 Ordnix3.0\nc005 1 Ab cd\n";
  for (int i = 0; i < qxfuzz::Cases(400); ++i) {
    SCOPED_TRACE(i);
    dir.Write("atoms", qxfuzz::Case(seed, 503, i, 256));
    (void)platform::FindGlobalAtom("Ordnix3.0");
    const platform::GlobalAtom atom = platform::AddGlobalAtom("Fuzz");
    ASSERT_GE(atom, 0xC000) << "a damaged table must not stop new atoms";
    EXPECT_EQ(platform::FindGlobalAtom("fuzz"), atom);
    EXPECT_TRUE(platform::DeleteGlobalAtom(atom));
    (void)platform::DeleteGlobalAtom(0xC001);
  }
}

}  // namespace

namespace {

// A table file at the reader's size cap, full of well-formed lines, most repeating numbers
// and names already taken: each must be dropped without comparing it with every atom.
TEST(AtomTableFuzz, LargeDamagedTableIsReadInOnePass) {
  qxtest::TempDir dir;
  qxtest::ScopedEnv env(platform::kRuntimeDirVariable, dir.path().string());
  std::string table;
  char line[64];
  for (unsigned i = 0; table.size() < (size_t{1} << 23) - 64; ++i) {
    const unsigned atom = 0xC000 + i % 0x4000;
    table.append(line, static_cast<size_t>(std::snprintf(line, sizeof line, "%x 1 n%u\n", atom, i % 0x4000)));
  }
  dir.Write("atoms", table);
  EXPECT_EQ(platform::FindGlobalAtom("n5"), 0xC005);
  EXPECT_EQ(platform::AddGlobalAtom("new"), 0) << "the table is full";
}

}  // namespace

namespace {

// A store of many keys and values (a damaged or foreign file of that size): the checks for
// repeated names do not compare each name with every other.
TEST(RegistryFuzz, LargeStoreParsesInOnePass) {
  std::string keys;
  for (int i = 0; i < 30000; ++i)
    keys += "{\"key\":\"Software\\\\K" + std::to_string(i) + "\",\"values\":[]},";
  std::string values;
  for (int i = 0; i < 30000; ++i)
    values += std::string(i ? "," : "") + "{\"name\":\"V" + std::to_string(i) +
              "\",\"type\":\"integer\",\"data\":" + std::to_string(i) + "}";
  auto store = [&](const std::string& lastKey) {
    return "{\"format\":\"Quellix registry\",\"version\":1,\"keys\":[" + keys +
           "{\"key\":\"" + lastKey + "\",\"values\":[" + values + "]}]}";
  };
  const RegistryData d = RegistryData::Parse(store("Software\\\\Many"), "large.json");
  EXPECT_EQ(d.ReadInteger("software\\many", "v29999"), 29999);
  EXPECT_EQ(d.ReadInteger("SOFTWARE\\K29999", "V1"), std::nullopt);
  EXPECT_TRUE(d.KeyExists("Software\\k29999"));

  // A repeat far down is still found, whatever its case.
  EXPECT_THROW(RegistryData::Parse(store("SOFTWARE\\\\k0"), "large.json"), RegistryError);
  values += ",{\"name\":\"v17\",\"type\":\"text\",\"data\":\"x\"}";
  EXPECT_THROW(RegistryData::Parse(store("Software\\\\Many"), "large.json"), RegistryError);
}

}  // namespace
