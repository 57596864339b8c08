// The registry store file. A file is a store or refused with RegistryError; a refused file
// is never overwritten; an accepted store serialises to bytes that parse back to the same
// store, and a change to it through the file keeps everything else.
#include <stdexcept>

#include "fuzz/support/fuzz_target.h"
#include "platform/qt/Registry.h"

using platform::RegistryData;
using platform::RegistryError;
using platform::RegistryStore;

std::vector<std::string> qxfuzz::Seeds() {
  std::vector<std::string> seeds;
  // A store with keys, every type of value, non-ASCII names and the bytes JSON escapes.
  RegistryData d;
  const std::string key = "Software\\Brekkel Tomvald\\Quellix\\2.0";
  d.WriteText(key, "DocPath", "/home/anna/Frontplatten/Gr\xC3\xB6\xC3\x9F" "e/");
  d.WriteText(key, "Quote", "a \"b\" \\ c\t\n\x01");
  d.WriteText(key, "", "unnamed");
  d.WriteInteger(key, "UndoLevels", -2147483647 - 1);
  d.WriteInteger(key + "\\Settings", "Zoom", 250);
  d.WriteBinary(key, "Options", std::string("\x00\x01\xff\x7f", 4));
  d.CreateKey("Software\\Leer");
  seeds.push_back(d.Serialize());
  seeds.push_back(RegistryData().Serialize());
  return seeds;
}

namespace {

// Every key and value the store lists, as one text.
void Describe(const RegistryData& d, const std::string& key, std::string& out, int depth = 0) {
  QX_FUZZ_CHECK(depth < 10000, "keys nest without end");
  for (const std::string& name : d.ValueNames(key)) {
    out += key + "|" + name + "|" + std::to_string(static_cast<int>(d.ValueType(key, name))) + "|";
    out += d.ReadText(key, name).value_or("-") + "|" + std::to_string(d.ReadInteger(key, name).value_or(-1)) +
           "|" + d.ReadBinary(key, name).value_or("-") + "\n";
  }
  for (const std::string& sub : d.SubKeyNames(key)) {
    const std::string path = key.empty() ? sub : key + "\\" + sub;
    QX_FUZZ_CHECK(d.KeyExists(path), "a listed subkey exists");
    out += path + "\n";
    Describe(d, path, out, depth + 1);
  }
}

std::string Describe(const RegistryData& d) {
  std::string out;
  Describe(d, "", out);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  const std::string text(Text(data, size));
  const auto file = PrivateDir() / "store.json";
  WriteFile(file, text);
  RegistryStore store(file, false);

  RegistryData d;
  try {
    d = RegistryData::Parse(text, "input.json");
  } catch (const RegistryError&) {
    bool refused = false;
    try {
      store.WriteInteger("Software\\Fuzz", "V", 1);
    } catch (const RegistryError&) {
      refused = true;
    }
    QX_FUZZ_CHECK(refused, "a damaged store refuses a change");
    QX_FUZZ_CHECK(ReadFile(file) == text, "a damaged store is never overwritten");
    return 0;
  }

  const std::string described = Describe(d);
  const std::string saved = d.Serialize();
  RegistryData again;
  try {
    again = RegistryData::Parse(saved, "saved.json");
  } catch (const RegistryError& e) {
    Fail(__FILE__, __LINE__, "a saved store parses", e.what());
  }
  QX_FUZZ_CHECK(again.Serialize() == saved, "a saved store saves the same");
  QX_FUZZ_CHECK(Describe(again) == described, "a saved store reads the same");

  // Through the file: loads the same, and a change keeps the rest.
  QX_FUZZ_CHECK(store.Load().Serialize() == saved, "the file loads as the text parses");
  store.WriteInteger("Software\\Fuzz", "V", 1);
  d.WriteInteger("Software\\Fuzz", "V", 1);
  QX_FUZZ_CHECK(store.Load().Serialize() == d.Serialize(), "a change keeps everything else");
  return 0;
}
