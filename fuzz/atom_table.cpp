// The global atom table file, as another process may have left it. A damaged table loses
// only its unreadable lines: new atoms are still given out and found, and what the table
// is written back as reads back the same.
#include <cstdlib>

#include "fuzz/support/fuzz_target.h"
#include "platform/qt/Atoms.h"
#include "platform/qt/RuntimeDir.h"

using platform::AddGlobalAtom;
using platform::DeleteGlobalAtom;
using platform::FindGlobalAtom;
using platform::GlobalAtom;

namespace {

const std::filesystem::path& Runtime() {
  static const std::filesystem::path dir = [] {
    const std::filesystem::path d = qxfuzz::FreshDir("runtime");
    setenv(platform::kRuntimeDirVariable, d.c_str(), 1);
    return d;
  }();
  return dir;
}

}  // namespace

std::vector<std::string> qxfuzz::Seeds() {
  // Tables as the atom functions write them: names of both programs, case variants,
  // Windows-1252 letters, a deleted atom's number given out again.
  std::vector<std::string> seeds;
  const auto table = Runtime() / "atoms";
  std::filesystem::remove(table);
  (void)AddGlobalAtom("Quellix2.0");
  const GlobalAtom second = AddGlobalAtom("Vuvorov3.0");
  (void)AddGlobalAtom("VUVOROV3.0");
  (void)AddGlobalAtom("Gr\xF6\xDF" "e \xC4nderung");
  seeds.push_back(ReadFile(table));
  (void)DeleteGlobalAtom(second);
  (void)DeleteGlobalAtom(second);
  (void)AddGlobalAtom(std::string(255, 'n'));
  seeds.push_back(ReadFile(table));
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  const auto table = Runtime() / "atoms";
  WriteFile(table, Text(data, size));

  const GlobalAtom before = FindGlobalAtom("Fuzz");
  const GlobalAtom atom = AddGlobalAtom("Fuzz");
  if (atom == 0) return 0;  // the table is full
  QX_FUZZ_CHECK(atom >= 0xC000, "a string atom");
  QX_FUZZ_CHECK(before == 0 || before == atom, "an existing atom keeps its number");
  QX_FUZZ_CHECK(FindGlobalAtom("fUZZ") == atom, "found without case");
  QX_FUZZ_CHECK(DeleteGlobalAtom(atom), "deleted");
  const std::string written = ReadFile(table);

  // The table as written is well formed: adding and deleting again writes it the same.
  QX_FUZZ_CHECK(AddGlobalAtom("Fuzz") == atom, "the same number again");
  QX_FUZZ_CHECK(DeleteGlobalAtom(atom), "deleted again");
  QX_FUZZ_CHECK(ReadFile(table) == written, "the written table reads back the same");

  // Its first atoms are found by name.
  size_t at = 0;
  for (int n = 0; n < 8 && at < written.size(); ++n) {
    const size_t end = written.find('\n', at);
    QX_FUZZ_CHECK(end != std::string::npos, "lines end in a line feed");
    const std::string line = written.substr(at, end - at);
    at = end + 1;
    const size_t s1 = line.find(' ');
    const size_t s2 = line.find(' ', s1 + 1);
    QX_FUZZ_CHECK(s1 != std::string::npos && s2 != std::string::npos, "number, count, name");
    const auto number = static_cast<GlobalAtom>(std::strtoul(line.substr(0, s1).c_str(), nullptr, 16));
    QX_FUZZ_CHECK(FindGlobalAtom(line.substr(s2 + 1)) == number, "a written atom is found by its name");
  }
  return 0;
}
