#pragma once
// The private folder under which the two programs meet: named shared memory, the global
// atom table and the sockets of registered windows all live there.
#include <filesystem>

namespace platform {

// Environment variable that moves the folder (tests point it at a temporary folder so
// that they run isolated and in parallel).
inline constexpr const char* kRuntimeDirVariable = "QX_RUNTIME_DIR";

// The folder, created with mode 0700 when missing. Taken from QX_RUNTIME_DIR, else
// $XDG_RUNTIME_DIR/quellix, else /tmp/quellix-<uid>. The folder must be a real folder
// (no symbolic link) owned by this user; group and other access is removed when present.
// Throws std::runtime_error with the reason when no such folder can be had.
std::filesystem::path RuntimeDir();

}  // namespace platform
