#pragma once
// Replacing a file without ever leaving a half-written one: the content goes to a
// temporary file beside the target, which is renamed over the target only when every byte
// was written. On failure the temporary file is removed and the old target stays.
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace platform {

// Calls `write` with a stream on the temporary file. An exception of `write` or a failed
// stream makes the whole write fail. Returns true on success; otherwise false with a
// description in `error` (Windows-1252 text) and the target untouched.
bool WriteFileReplacing(const std::filesystem::path& target,
                        const std::function<void(std::ostream&)>& write, std::string& error);

enum class ReplaceResult {
  Written,
  CannotCreate,   // the temporary file could not be created
  WriteFailed,    // the stream reported an error while writing or closing
  CannotReplace,  // the rename over the target failed
};

// A target that is a symbolic link keeps the link: the file it points to is replaced. The
// new file keeps the access rights of the file it replaces.
//
// The same, for callers that report each failure in their own words: the result tells what
// failed, and an exception of `write` passes on to the caller (after the temporary file was
// removed). In every case but Written the target is untouched.
ReplaceResult ReplaceFile(const std::filesystem::path& target,
                          const std::function<void(std::ostream&)>& write);

}  // namespace platform
