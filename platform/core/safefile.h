#pragma once
// Replacing a file without ever leaving a half-written one: the content goes to a
// temporary file beside the target, which is flushed to the disk and renamed over the target
// only when every byte was written. On failure the temporary file is removed and the old
// target stays. Every writer of the programs' files (documents, order files, projects, the
// registry store, the atom table, desktop entries) saves through here. The temporary files
// are named and locked as tempfiles.h says; a save first removes what killed saves of the same
// target left.
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/core/scoped.h"

namespace platform {

// Calls `write` with a stream on the temporary file. An exception of `write` or a failed
// stream makes the whole write fail. Returns true on success; otherwise false with a
// description in `error` (Windows-1252 text) and the target untouched.
bool WriteFileReplacing(const std::filesystem::path& target,
                        const std::function<void(std::ostream&)>& write, std::string& error);

enum class ReplaceResult {
  Written,
  CannotCreate,   // the temporary file could not be created
  WriteFailed,    // the stream reported an error while writing, flushing or closing
  CannotReplace,  // the rename over the target failed
};

// A target that is a symbolic link keeps the link: the file it points to is replaced. The
// new file keeps the access rights of the file it replaces; a new file gets the rights the
// process's umask gives.
//
// The same, for callers that report each failure in their own words: the result tells what
// failed, and an exception of `write` passes on to the caller (after the temporary file was
// removed). In every case but Written the target is untouched, and `reason`, when given, gets
// what failed and the system's reason (for example "cannot create a temporary file beside
// it: Permission denied").
ReplaceResult ReplaceFile(const std::filesystem::path& target,
                          const std::function<void(std::ostream&)>& write,
                          std::string* reason = nullptr);

// The same with the whole new content at hand.
ReplaceResult ReplaceFile(const std::filesystem::path& target, std::string_view content,
                          std::string* reason = nullptr);

// What failed, for callers that tell the user in the user's language: the step and the
// system's error number.
struct ReplaceFailure {
  ReplaceResult Result = ReplaceResult::Written;
  int Error = 0;  // errno; 0 when the writer gave up without one (a stream it set bad)
};

// ReplaceFile, telling what failed in `failure` (left as it is on success).
ReplaceResult ReplaceFile(const std::filesystem::path& target,
                          const std::function<void(std::ostream&)>& write, ReplaceFailure& failure);
ReplaceResult ReplaceFile(const std::filesystem::path& target, std::string_view content,
                          ReplaceFailure& failure);

// The message WriteFileReplacing gives for a failed write of `file` (Windows-1252). The
// programs install one in their language for their run (ScopedWriteFailureWords); the
// default is EnglishWriteFailure.
using WriteFailureWords = std::string (*)(const std::filesystem::path& file, const ReplaceFailure& failure);
extern WriteFailureWords InstalledWriteFailureWords;
using ScopedWriteFailureWords = ScopedGlobal<InstalledWriteFailureWords>;

// "The file could not be written: <file>" (or "cannot be created", "could not be replaced"),
// then the system's reason on a line of its own.
std::string EnglishWriteFailure(const std::filesystem::path& file, const ReplaceFailure& failure);

}  // namespace platform
