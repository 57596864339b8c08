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

}  // namespace platform
