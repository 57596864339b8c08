#pragma once
// The order engine as the ordering tool sets it up, for the order and project targets: a
// host, an error display that keeps nothing, the shipped goods catalogue; and order files
// and projects written by the engine's own writer.
#include <string>
#include <vector>

namespace qxfuzz {

// Installs host, error display and catalogue once per process.
void UseOrderEnvironment();

// What the host was told last of names a file cannot hold (TOrderHost::ReportNamesNotStorable):
// the file and the names. Forget clears it.
struct NamesReport {
  std::string file;
  std::vector<std::string> names;
};
const NamesReport& LastNamesReport();
void ForgetNamesReport();

// Sample orders saved as projects (false) or as order files with their documents (true).
std::vector<std::string> SampleOrderFiles(bool orderFiles);

}  // namespace qxfuzz
