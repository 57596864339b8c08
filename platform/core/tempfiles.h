#pragma once
// The temporary files of saves (safefile.h) and the removal of those that a killed or crashed
// save left behind.
//
// A save writes "<name>.<16 hex digits>.saving.tmp" beside its target and holds an exclusive
// flock(2) on it from its creation until it is renamed or removed. A process that ends,
// however it ends, drops the lock, so a temporary file that can be locked belongs to no live
// writer and may go; one that is locked is left alone. This holds across processes and for
// both programs, whatever their process ids.
//
// Files named "<name>.<16 hex digits>.tmp" carry no lock: those of a writer that stages more
// files than it may keep open (ReplacementSet), and those that earlier versions wrote. Such a
// file is removed only when it has not been written to for kUnlockedTemporaryAge, far longer
// than any save takes.
//
// Folders named "<name>.<16 hex digits>.staged.tmp" are new folders that a ReplacementSet fills
// before it renames them into place. One is removed, with its files, when it has not changed
// for kUnlockedTemporaryAge and holds nothing but regular files.
#include <chrono>
#include <filesystem>
#include <string_view>

namespace platform {

inline constexpr std::chrono::hours kUnlockedTemporaryAge{1};

// Creates a new temporary file beside `target` (named as above), holding the lock, opened
// for writing. Returns the descriptor and sets `temporary`; -1 with errno when none can be
// made.
int CreateLockedTemporary(const std::filesystem::path& target, std::filesystem::path& temporary);

// The same without a lock, named as the unlocked kind above.
int CreateUnlockedTemporary(const std::filesystem::path& target, std::filesystem::path& temporary);

// Creates a new file "<target>.<16 random hex digits><suffix>" exclusively, opened for reading
// and writing with the access rights `mode` (less the umask): the backups and records of a
// write in place (safefile.h), which no cleaner of temporary files takes for its own. Returns
// the descriptor and sets `created`; -1 with errno when none can be made.
int CreateFreshFile(const std::filesystem::path& target, std::string_view suffix, std::filesystem::path& created,
                    unsigned mode);

// Creates a new, empty folder beside `folder` for the files of that folder, named as above.
// Returns true and sets `temporary`; false with errno when none can be made.
bool CreateStagedFolder(const std::filesystem::path& folder, std::filesystem::path& temporary);

// Removes the left temporary files of one target: those beside it that carry its name.
// Returns how many were removed. Errors are ignored: a file that cannot be removed stays.
int RemoveLeftTemporaries(const std::filesystem::path& target);

// Removes the left temporary files and staged folders of every file in `folder` (not below
// it). Returns how many were removed; a missing or unreadable folder gives 0.
int RemoveLeftTemporariesIn(const std::filesystem::path& folder);

}  // namespace platform
