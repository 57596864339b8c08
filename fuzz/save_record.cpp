// The record of a write in place (platform/core/safefile.h) as a cut-off save or a damaged
// disk may have left it, read by the start of either program (platform::TakeLeftBackups):
// every record is gone afterwards, nothing outside a backup of the named file is removed, and
// what is told names a backup that is there.
#include <cstdlib>
#include <fstream>

#include "fuzz/support/fuzz_target.h"
#include "platform/core/safefile.h"

namespace {

// The folder the records are read from, moved into this process's own folder.
const std::filesystem::path& Records() {
  static const std::filesystem::path dir = [] {
    const std::filesystem::path registry = qxfuzz::FreshDir("registry");
    setenv("QX_REGISTRY_DIR", registry.c_str(), 1);
    return platform::SaveRecordFolder();
  }();
  return dir;
}

std::string recorded;  // the record as the write in place wrote it, taken at one of its steps

}  // namespace

std::vector<std::string> qxfuzz::Seeds() {
  // Records as the writer leaves them at its steps: naming a backup that is not yet whole,
  // and one that is, beside the file.
  std::vector<std::string> seeds;
  const std::filesystem::path folder = FreshDir("files");
  const auto file = folder / "Frontplatte.vzk";
  WriteFile(file, std::string(1000, 'o'));
  std::filesystem::create_hard_link(file, folder / "second.vzk");  // written in place
  (void)Records();
  for (const platform::InPlaceStep step : {platform::InPlaceStep::Recorded, platform::InPlaceStep::BackedUp}) {
    static platform::InPlaceStep at;
    at = step;
    recorded.clear();
    const platform::ScopedInPlaceStepObserver observer([](platform::InPlaceStep now) {
      if (now != at) return;
      for (const auto& entry : std::filesystem::directory_iterator(platform::SaveRecordFolder()))
        if (entry.path().extension() == ".record") recorded = qxfuzz::ReadFile(entry.path());
    });
    platform::ReplaceFile(file, std::string(100000, 'n'));
    seeds.push_back(recorded);
  }
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  const std::filesystem::path folder = Records();
  std::filesystem::create_directories(folder);
  const auto record = folder / "save.0123456789abcdef.record";
  WriteFile(record, Text(data, size));
  for (const platform::LeftBackup& left : platform::TakeLeftBackups()) {
    QX_FUZZ_CHECK(std::filesystem::is_regular_file(left.Backup), "a told backup is there");
    QX_FUZZ_CHECK(left.Backup.filename().string().starts_with(left.File.filename().string() + "."),
                  "a told backup is the file's");
  }
  QX_FUZZ_CHECK(!std::filesystem::exists(record), "every record is read once");
  return 0;
}
