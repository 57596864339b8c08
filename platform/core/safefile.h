#pragma once
// Replacing a file without ever leaving a half-written one: the content goes to a
// temporary file beside the target, which is flushed to the disk and renamed over the target
// only when every byte was written. On failure the temporary file is removed and the old
// target stays. Every writer of the programs' files (documents, order files, projects, the
// registry store, the atom table, desktop entries) saves through here. The temporary files
// are named and locked as tempfiles.h says; a save first removes what killed saves of the same
// target left.
//
// The rename makes a new file. Where that new file would differ from the old one in more
// than its content, the target is written in place instead (WriteInPlace below): when the new
// file cannot get the old one's owner and group (a file of another user, or of a group the
// user is no member of), when the file has more than one name (hard links, which a rename
// would split), when the folder refuses the rename of a file that may be written (a sticky
// folder, a file of another user), and when the folder takes no new file at all.
//
// A write in place first copies the old content to a backup file beside the target (in the
// save-record folder where the target's folder takes no new file) and notes target and backup
// in a record in the save-record folder; only then is the target overwritten and flushed,
// after which backup and record are removed. A failed write puts the old content back. A
// crash at any point leaves the target whole (old or new content) or the backup whole and the
// record naming it, which the next start tells of (TakeLeftBackups).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

#include "platform/core/scoped.h"

namespace platform {

// What a window last read from or wrote to its file: the file's size and a hash of its
// content. Before a save replaces the file, the window compares the file on disk with its
// stamp (ChangedOnDisk), so that a change made since by another window, another program or
// a copy is not overwritten unasked. The content decides, not the file's time: a time may be
// coarse (two writes in one tick) or kept by a copy, and a touch changes no content.
struct ContentStamp {
  std::filesystem::path File;  // empty: no stamp (a document never read nor written)
  int64_t Size = -1;           // -1: the file could not be read when the stamp was taken
  uint64_t Hash = 0;           // a 64-bit hash of the content
  bool Taken() const { return !File.empty(); }
  bool operator==(const ContentStamp&) const = default;
};

// The stamp of `file` as it is on disk now. Taken before a document is read, so that a
// change during the reading counts as a change (the save then asks once too many rather
// than once too few). A file that is not there gives a stamp of size -1.
ContentStamp TakeContentStamp(const std::filesystem::path& file);

// True when `target` is the file of `stamp` (the same path, or a name for the same file) and
// the file there now differs from the stamp. False for a stamp not taken, for another file
// (its own overwrite question is the save dialog's), for a file that is gone (nothing
// there would be lost), and for a file the user may not write (the save refuses it, so
// there is nothing to ask).
bool ChangedOnDisk(const ContentStamp& stamp, const std::filesystem::path& target);

// Whether the access rights of the file `st` describes let the running user write it: the
// owner's, the group's or the others' write bit, whichever class the user falls in (the
// effective user and groups). Decided from the bits alone, so that a user whom the system lets
// write anything (root) is held to them as well.
bool ModeAllowsWriting(const struct stat& st);

// Calls `write` with a stream on the temporary file. An exception of `write` or a failed
// stream makes the whole write fail. Returns true on success; otherwise false with a
// description in `error` (Windows-1252 text) and the target untouched.
// `written`, when given, gets the stamp of the new file.
bool WriteFileReplacing(const std::filesystem::path& target,
                        const std::function<void(std::ostream&)>& write, std::string& error,
                        ContentStamp* written = nullptr);

enum class ReplaceResult {
  Written,
  CannotCreate,   // the temporary file could not be created
  WriteFailed,    // the stream reported an error while writing, flushing or closing
  CannotReplace,  // the rename over the target failed
};

// A target that is a symbolic link keeps the link: the file it points to is replaced, or
// made where the link points when it is missing. The new file keeps the access rights, the
// owner and the group of the file it replaces (or the file is written in place, see above);
// a new file gets the rights the process's umask gives. A file whose access rights give the user no right to write it
// (ModeAllowsWriting) is a user's word that it stays as it is: it is never replaced, the save
// fails with CannotReplace and EACCES before anything is written ("no permission to write
// there", as for a folder without write rights). The program's own files, which the user
// never saves by hand, are written by ReplaceProgramFile, which does not look at the rights.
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

// ReplaceFile, telling what failed in `failure` (left as it is on success); `written`, when
// given, gets the stamp of the new file on success (its hash taken from the bytes written).
ReplaceResult ReplaceFile(const std::filesystem::path& target,
                          const std::function<void(std::ostream&)>& write, ReplaceFailure& failure,
                          ContentStamp* written = nullptr);
ReplaceResult ReplaceFile(const std::filesystem::path& target, std::string_view content,
                          ReplaceFailure& failure);

// ReplaceFile for the program's own files (the registry store, the atom table, the order
// history, desktop entries): the same atomic replacement, without the read-only rule, as they
// were always written.
ReplaceResult ReplaceProgramFile(const std::filesystem::path& target, std::string_view content,
                                 ReplaceFailure& failure);
ReplaceResult ReplaceProgramFile(const std::filesystem::path& target, std::string_view content,
                                 std::string* reason = nullptr);

// The message WriteFileReplacing gives for a failed write of `file` (Windows-1252). The
// programs install one in their language for their run (ScopedWriteFailureWords); the
// default is EnglishWriteFailure.
using WriteFailureWords = std::string (*)(const std::filesystem::path& file, const ReplaceFailure& failure);
extern WriteFailureWords InstalledWriteFailureWords;
using ScopedWriteFailureWords = ScopedGlobal<InstalledWriteFailureWords>;

// "The file could not be written: <file>" (or "cannot be created", "could not be replaced"),
// then the system's reason on a line of its own.
std::string EnglishWriteFailure(const std::filesystem::path& file, const ReplaceFailure& failure);

// A write in place whose process ended between the backup and the end of the write: the
// file, which may hold a part of its new content, and the backup with its whole old content.
struct LeftBackup {
  std::filesystem::path File;
  std::filesystem::path Backup;
  bool operator==(const LeftBackup&) const = default;
};

// The folder where writes in place keep their records (and, where the target's folder takes
// no new file, their backups and new contents): "saves" in the user's configuration folder,
// the one of the user's registry store (QX_REGISTRY_DIR when set, else
// $XDG_CONFIG_HOME/quellix, else ~/.config/quellix).
std::filesystem::path SaveRecordFolder();

// For the start of a program: the records of writes in place that no running process holds
// any more. A record whose backup was not yet whole (the target untouched), or whose target
// holds the whole new or the whole old content again, goes with its backup without a word.
// Every other one is returned, so that the user is told, and its record removed; the backup
// stays where it is. Also removes the temporary files left in the record folder.
std::vector<LeftBackup> TakeLeftBackups();

// The steps of a write in place, for tests that stop the process between them.
enum class InPlaceStep {
  Recorded,      // the record names the backup, which is not yet whole
  BackedUp,      // the backup is whole and flushed, the record says so
  PartWritten,   // the first piece of the new content was written over the target
  Written,       // the target holds its new content, flushed
  BackupRemoved  // only the record is left
};
using InPlaceStepObserver = void (*)(InPlaceStep step);
extern InPlaceStepObserver InstalledInPlaceStepObserver;  // nullptr: none
using ScopedInPlaceStepObserver = ScopedGlobal<InstalledInPlaceStepObserver>;

// Many files replaced together, each as ReplaceFile replaces one: Add writes each new
// content to a temporary file beside its target, Commit brings all of them to the disk at
// once and only then renames each over its target. For many small files this saves a wait
// for the disk per file. The set holds no lock on its temporary files (it may stage more of
// them than a process may keep open), so they carry the unlocked kind of name of tempfiles.h.
// Temporary files not renamed are removed by Commit's failures and by the destructor.
class ReplacementSet {
 public:
  ReplacementSet();
  ~ReplacementSet();
  ReplacementSet(const ReplacementSet&) = delete;
  ReplacementSet& operator=(const ReplacementSet&) = delete;

  // Writes the new content of `target` to its temporary file. Results as ReplaceFile's (never
  // CannotReplace but for a file the user may not write, refused as ReplaceFile refuses it),
  // `failure` (when given) tells what failed; an exception of `write` passes on. A failure
  // leaves nothing of this file and keeps the files added before.
  ReplaceResult Add(const std::filesystem::path& target,
                    const std::function<void(std::ostream&)>& write, ReplaceFailure* failure = nullptr);

  // Makes the new folder `folder` part of the set. The files added directly inside it are
  // written under their own names into a staged folder beside it (tempfiles.h), and Commit,
  // after the flush, renames that folder into place before it renames the set's other files:
  // the folder appears with every file whole, and its files need no rename of their own. A
  // folder of that name that came into being before Commit gets the files one by one instead.
  // Meant for a folder that does not exist yet and whose parent does; one per set. False
  // (CannotCreate, with `failure` when given) when the staged folder cannot be made.
  bool AddFolder(const std::filesystem::path& folder, ReplaceFailure* failure = nullptr);

  // Flushes every added file to the disk, then renames them over their targets in the order
  // they were added (of two files for one target the later wins); a target that a rename
  // would change in more than its content is written in place, as ReplaceFile does. WriteFailed: the flush
  // failed, no target was touched. CannotReplace: a rename failed; the files before it
  // replaced their targets, the others are dropped. `failed` gets the target concerned (as
  // it was added, or the folder of AddFolder). The set is empty afterwards in every case.
  ReplaceResult Commit(ReplaceFailure* failure = nullptr, std::filesystem::path* failed = nullptr);

 private:
  struct Staged {
    std::string requested;
    std::string target;  // the file really replaced (a link resolved)
    std::string temporary;
    bool inFolder;        // in the staged folder of AddFolder
    bool heldFileSystem;  // its file system is in fileSystems_ and flushed as a whole
    dev_t device;
    bool exists = false;   // the target is a regular file now
    bool inPlace = false;  // the target is written in place
    int64_t size = 0;      // the new content's
    uint64_t hash = 0;
  };
  struct FileSystem {
    dev_t device;
    int fd;  // a descriptor on it, opened before the set wrote there
  };
  ReplaceResult AddToFolder(const std::filesystem::path& requested, std::string_view name,
                            const std::function<void(std::ostream&)>& write, ReplaceFailure& failure);
  // Keeps a copy of `fd` to flush its file system by, unless one is kept already; `held`
  // tells whether the file system is flushed as a whole.
  void Hold(int fd, bool& held, dev_t& device);
  bool Flush(ReplaceFailure* failure, std::filesystem::path* failed);
  // Removes the temporary files and the staged folder and closes the held descriptors.
  void Discard();

  std::vector<Staged> staged_;
  std::vector<FileSystem> fileSystems_;
  std::filesystem::path folder_;        // of AddFolder, empty without one
  std::filesystem::path stagedFolder_;  // where its files are written until Commit
  bool folderHeld_ = false;
  dev_t folderDevice_ = 0;
};

}  // namespace platform
