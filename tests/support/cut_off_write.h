#pragma once
// Leaves a file as a save written in place leaves it when its process ends in the middle:
// the file holds the first piece of `content` over its old one, the backup of the old content
// lies beside it, and a record in the save-record folder (platform::SaveRecordFolder) names
// both. The save runs in a child process that ends at that step; a second name of the file,
// made for the time of the save, makes the save write in place.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/core/safefile.h"

namespace qxtest {

// True when the child process reached that step. `content` must be larger than the first
// piece (64 KiB), so that the file is left torn.
inline bool LeaveCutOffWrite(const std::filesystem::path& file, const std::string& content) {
  const std::filesystem::path second = file.string() + ".second-name";
  std::filesystem::create_hard_link(file, second);
  const pid_t child = ::fork();
  if (child == 0) {
    platform::InstalledInPlaceStepObserver = [](platform::InPlaceStep step) {
      if (step == platform::InPlaceStep::PartWritten) ::_exit(0);
    };
    platform::ReplaceFile(file, content);
    ::_exit(1);
  }
  int status = 0;
  const bool ended = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                     WEXITSTATUS(status) == 0;
  std::filesystem::remove(second);
  return ended;
}

}  // namespace qxtest
