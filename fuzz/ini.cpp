// INI files: every read of every listed section and key. A file and the same bytes in
// memory read alike; listed names are found; first matches win.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "fuzz/support/fuzz_target.h"
#include "platform/core/ini.h"
#include "platform/core/text.h"

// Reads an INI text through the reader's whole query interface and checks that the answers agree
// with each other. Everything walks the listed sections and keys, checks each answer and gathers
// what it saw into one string. The fuzz entry builds that string once from memory and once from a
// file holding the same bytes, and the two must be equal.
std::vector<std::string> qxfuzz::Seeds() {
  std::vector<std::string> seeds;
  for (const char* name : {"Werkzeug.ini", "WerkzeugL.ini", "Material.ini", "MaterialL.ini", "Gravur.ini",
                           "nations.ini", "waren.ini", "shipping/EX.ini"})
    seeds.push_back(Shipped(name));
  return seeds;
}

namespace {

// Comparing the bytes lets a NaN equal itself, which == would deny; it also tells 0.0 from -0.0.
bool SameNumber(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// What a reader of the file can see, as one text; checks the listing rules on the way.
std::string Everything(const platform::IniFile& ini) {
  std::string seen;
  std::vector<std::string> folded;
  for (const std::string& section : ini.ReadSections()) {
    QX_FUZZ_CHECK(ini.SectionExists(section), "a listed section exists");
    // Names are kept in lower case so that two sections differing only in case count as duplicates
    // below.
    folded.push_back(platform::Lower1252(section));
    const std::vector<std::string> keys = ini.ReadSection(section);
    const std::vector<std::string> pairs = ini.ReadSectionValues(section);
    QX_FUZZ_CHECK(keys.size() == pairs.size(), "one key=value per key");
    seen += "[" + section + "]\n";
    for (size_t i = 0; i < keys.size(); ++i) {
      const std::string& key = keys[i];
      QX_FUZZ_CHECK(!key.empty() && ini.ValueExists(section, key), "a listed key exists");
      const std::string value = ini.ReadString(section, key, "\x01");
      QX_FUZZ_CHECK(pairs[i] == key + "=" + value, "key=value as the value reads");
      QX_FUZZ_CHECK(ini.ReadString(platform::Upper1252(section), platform::Upper1252(key)) == value,
                    "names compare without case");
      const int integer = ini.ReadInteger(section, key, -7);
      // The default must match on both sides: a value such as "abc" gives -7 from each.
      QX_FUZZ_CHECK(integer == platform::StrToIntDef(value, -7), "an integer reads as StrToIntDef");
      // The default 1 stands for true: "abc" becomes 1 and so true, while "0" gives false.
      QX_FUZZ_CHECK(ini.ReadBool(section, key, true) == (platform::StrToIntDef(value, 1) != 0),
                    "a flag is a non-zero integer");
      const double number = ini.ReadFloat(section, key, 0.25);
      seen += pairs[i] + "|" + std::to_string(integer) + "|" + std::to_string(number) + "\n";
      QX_FUZZ_CHECK(SameNumber(number, ini.ReadFloat(section, key, 0.25)), "reads repeat");
    }
    QX_FUZZ_CHECK(ini.ReadInteger(section, "\n", 42) == 42, "a key no line can hold is missing");
  }
  // adjacent_find compares neighbours only, so equal names must first be sorted next to each
  // other.
  std::sort(folded.begin(), folded.end());
  QX_FUZZ_CHECK(std::adjacent_find(folded.begin(), folded.end()) == folded.end(),
                "each section listed once");
  QX_FUZZ_CHECK(ini.ReadString("\n", "k", "def") == "def", "a section no line can hold is missing");
  return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  const std::string_view text = Text(data, size);
  const std::string fromText = Everything(platform::IniFile::FromText(text));
  const auto file = PrivateDir() / "input.ini";
  WriteFile(file, text);
  const platform::IniFile fromFile(file);
  QX_FUZZ_CHECK(fromFile.Exists(), "the file is there");
  QX_FUZZ_CHECK(Everything(fromFile) == fromText, "a file reads as its bytes in memory");
  return 0;
}
