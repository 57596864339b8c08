// Order files (".vza") extracted into their folder, with the documents' stored names and
// with numbered names. Nothing is ever written outside the order's own folder, and nothing
// there but plain files; a damaged file writes no document at all; what is extracted is
// never more than the file holds.
#include <unistd.h>

#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/orders.h"
#include "order/IOUnit/Auftrag.h"

std::vector<std::string> qxfuzz::Seeds() { return SampleOrderFiles(true); }

namespace {

void ExtractAndCheck(const std::filesystem::path& folder, std::string_view bytes, bool originalNames) {
  using namespace qxfuzz;
  const auto orderFile = folder / "Auftrag.vza";
  WriteFile(orderFile, bytes);
  TProject project(orderFile.string(), originalNames);
  QX_FUZZ_CHECK(std::filesystem::path(project.TargetFolder) == folder / "Auftrag" / "",
                "the documents go into the folder beside the order file");
  project.ExtractAll();

  size_t panels = 0;
  for (const auto& line : project.Lines) {
    if (line->Kind != kLinePanel) continue;
    ++panels;
    const std::string name = CleanExtractName(static_cast<const TFile&>(*line).Path);
    QX_FUZZ_CHECK(name.find_first_of("/\\") == std::string::npos && name != "." && name != "..",
                  "a stored path gives a plain name");
  }
  size_t files = 0;
  uintmax_t bytesOut = 0;
  for (const std::string& entry : TreeBelow(folder)) {
    if (entry == "Auftrag.vza" || entry == "Auftrag") continue;
    const std::filesystem::path path = folder / entry;
    QX_FUZZ_CHECK(path.parent_path() == folder / "Auftrag", "written outside the order's folder: " + entry);
    QX_FUZZ_CHECK(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)),
                  "not a plain file: " + entry);
    ++files;
    bytesOut += std::filesystem::file_size(path);
  }
  QX_FUZZ_CHECK(files <= panels, "a document per panel line at most; none from a damaged file");
  QX_FUZZ_CHECK(bytesOut <= bytes.size(), "no more extracted than the file holds");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  static const bool ready = [] {
    UseOrderEnvironment();
    // A relative path written by mistake would land here, where the check sees it.
    return chdir(PrivateDir().c_str()) == 0;
  }();
  QX_FUZZ_CHECK(ready, "working folder");
  for (bool originalNames : {true, false}) {
    const std::filesystem::path folder = FreshDir("order");
    ExtractAndCheck(folder, Text(data, size), originalNames);
    const std::vector<std::string> everything = TreeBelow(PrivateDir());
    for (const std::string& entry : everything)
      QX_FUZZ_CHECK(entry == "order" || entry.rfind("order/", 0) == 0, "written outside the order's folder: " + entry);
  }
  return 0;
}
