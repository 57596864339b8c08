#include "platform/core/safefile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "platform/core/tempfiles.h"
#include "tests/support/as_user.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

int FilesIn(const std::filesystem::path& folder) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    (void)entry;
    ++n;
  }
  return n;
}

TEST(ReplaceFile, WritesThroughATemporaryFile) {
  qxtest::TempDir dir;
  const auto target = dir.Write("a.bin", "old");
  EXPECT_EQ(platform::ReplaceFile(target, [&](std::ostream& out) {
              out << "new";
              EXPECT_EQ(qxtest::ReadAll(target), "old");  // untouched while writing
              EXPECT_EQ(FilesIn(dir.path()), 2);
            }),
            platform::ReplaceResult::Written);
  EXPECT_EQ(qxtest::ReadAll(target), "new");
  EXPECT_EQ(FilesIn(dir.path()), 1);

  // Content larger than the writer's buffer, handed over whole.
  const std::string big(300000, 'x');
  EXPECT_EQ(platform::ReplaceFile(target, big), platform::ReplaceResult::Written);
  EXPECT_EQ(qxtest::ReadAll(target), big);
  EXPECT_EQ(FilesIn(dir.path()), 1);
}

TEST(ReplaceFile, FailuresLeaveTheTargetAndNoTemporaryFile) {
  qxtest::TempDir dir;
  const auto target = dir.Write("a.bin", "old");
  // An exception of the writer passes on.
  EXPECT_THROW(platform::ReplaceFile(target,
                                     [](std::ostream& out) {
                                       out << "partial";
                                       throw std::runtime_error("stop");
                                     }),
               std::runtime_error);
  // A stream that went bad.
  EXPECT_EQ(platform::ReplaceFile(target, [](std::ostream& out) { out.setstate(std::ios::badbit); }),
            platform::ReplaceResult::WriteFailed);
  EXPECT_EQ(qxtest::ReadAll(target), "old");
  EXPECT_EQ(FilesIn(dir.path()), 1);

  // Each failure tells what failed and why.
  std::string reason;
  EXPECT_EQ(platform::ReplaceFile(dir / "missing" / "a.bin", [](std::ostream&) {}, &reason),
            platform::ReplaceResult::CannotCreate);
  EXPECT_NE(reason.find("temporary file"), std::string::npos) << reason;
  EXPECT_NE(reason.find(std::strerror(ENOENT)), std::string::npos) << reason;
  dir.Write("folder/inside", "x");
  EXPECT_EQ(platform::ReplaceFile(dir / "folder", "y", &reason), platform::ReplaceResult::CannotReplace);
  EXPECT_NE(reason.find("rename"), std::string::npos) << reason;
  EXPECT_EQ(FilesIn(dir.path()), 2);
  EXPECT_EQ(FilesIn(dir / "folder"), 1);

  std::string error;
  EXPECT_FALSE(platform::WriteFileReplacing(
      target, [](std::ostream&) { throw std::runtime_error("stop"); }, error));
  EXPECT_NE(error.find("stop"), std::string::npos);
  EXPECT_EQ(qxtest::ReadAll(target), "old");
}

// A failure tells the step that failed and the system's error number; WriteFileReplacing
// words it as the program installed, in English by default.
TEST(ReplaceFile, FailuresTellTheStepAndTheSystemsError) {
  qxtest::TempDir dir;
  const auto file = dir.Write("file", "x");
  dir.Write("folder/inside", "x");
  struct Case {
    std::filesystem::path target;
    bool limited;  // no file may grow beyond a few bytes
    platform::ReplaceResult result;
    int error;
  } cases[] = {
      {file / "a.bin", false, platform::ReplaceResult::CannotCreate, ENOTDIR},
      {dir / "missing" / "a.bin", false, platform::ReplaceResult::CannotCreate, ENOENT},
      {dir / "large.bin", true, platform::ReplaceResult::WriteFailed, EFBIG},
      {dir / "folder", false, platform::ReplaceResult::CannotReplace, EISDIR},
  };
  for (const Case& c : cases) {
    platform::ReplaceFailure failure;
    platform::ReplaceResult result;
    {
      std::optional<qxtest::FileSizeLimit> limit;
      if (c.limited) limit.emplace(16);
      result = platform::ReplaceFile(c.target, std::string(1000, 'x'), failure);
    }
    EXPECT_EQ(result, c.result) << c.target;
    EXPECT_EQ(failure.Result, c.result) << c.target;
    EXPECT_EQ(failure.Error, c.error) << c.target;
  }
  EXPECT_EQ(FilesIn(dir.path()), 2);

  const auto target = file / "a.bin";
  std::string error;
  EXPECT_FALSE(platform::WriteFileReplacing(target, [](std::ostream&) {}, error));
  EXPECT_EQ(error, "The file cannot be created: " + target.string() + "\n" + std::strerror(ENOTDIR));
  {
    const platform::ScopedWriteFailureWords words(
        [](const std::filesystem::path& f, const platform::ReplaceFailure& failure) {
          return f.filename().string() + "|" + std::to_string(static_cast<int>(failure.Result)) + "|" +
                 std::to_string(failure.Error);
        });
    EXPECT_FALSE(platform::WriteFileReplacing(target, [](std::ostream&) {}, error));
    EXPECT_EQ(error, "a.bin|1|" + std::to_string(ENOTDIR));
  }
  EXPECT_FALSE(platform::WriteFileReplacing(target, [](std::ostream&) {}, error));
  EXPECT_EQ(error.rfind("The file cannot be created: ", 0), 0u) << "the words installed before are back";
}

// A save keeps what the user set up around the file: its access rights, and a symbolic link
// through which it was opened.
TEST(ReplaceFile, KeepsAccessRightsAndLinks) {
  namespace fs = std::filesystem;
  qxtest::TempDir dir;
  const auto target = dir.Write("private.bin", "old");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  ASSERT_EQ(platform::ReplaceFile(target, [](std::ostream& out) { out << "new"; }),
            platform::ReplaceResult::Written);
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(qxtest::ReadAll(target), "new");

  const auto real = dir.Write("store/real.bin", "old");
  const auto link = dir / "link.bin";
  fs::create_symlink(real, link);
  ASSERT_EQ(platform::ReplaceFile(link, [](std::ostream& out) { out << "linked"; }),
            platform::ReplaceResult::Written);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(qxtest::ReadAll(real), "linked");
  EXPECT_EQ(FilesIn(dir / "store"), 1);  // no temporary file left beside the real one
}

// A symbolic link whose file is missing stays a link: the file is made where it points, by a
// single save and by a set, through a relative link and a chain of links alike. Where the
// link points into a missing folder, nothing is made and the link stays.
TEST(ReplaceFile, ALinkToAMissingFileStaysALink) {
  namespace fs = std::filesystem;
  qxtest::TempDir dir;
  fs::create_directories(dir / "store");
  struct Case {
    const char* what;
    fs::path link;
    fs::path pointsTo;  // as the link holds it
    fs::path file;      // the file the save makes
    bool set;
  } cases[] = {
      {"absolute", dir / "a.vzk", dir / "store" / "a.vzk", dir / "store" / "a.vzk", false},
      {"relative", dir / "b.vzk", fs::path("store") / "b.vzk", dir / "store" / "b.vzk", false},
      {"through a set", dir / "c.vzk", dir / "store" / "c.vzk", dir / "store" / "c.vzk", true},
      {"a chain", dir / "d.vzk", "d2.vzk", dir / "store" / "d.vzk", false},
  };
  fs::create_symlink(dir / "store" / "d.vzk", dir / "d2.vzk");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_symlink(c.pointsTo, c.link);
    if (c.set) {
      platform::ReplacementSet set;
      EXPECT_EQ(set.Add(c.link, [](std::ostream& out) { out << "new"; }), platform::ReplaceResult::Written);
      EXPECT_EQ(set.Commit(), platform::ReplaceResult::Written);
    } else {
      EXPECT_EQ(platform::ReplaceFile(c.link, "new"), platform::ReplaceResult::Written);
    }
    EXPECT_TRUE(fs::is_symlink(c.link)) << "the link became a plain file";
    EXPECT_EQ(fs::read_symlink(c.link), c.pointsTo);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.file)));
    EXPECT_EQ(qxtest::ReadAll(c.file), "new");
    // A second save writes the file that is there now.
    EXPECT_EQ(platform::ReplaceFile(c.link, "newer"), platform::ReplaceResult::Written);
    EXPECT_EQ(qxtest::ReadAll(c.file), "newer");
  }
  EXPECT_EQ(FilesIn(dir / "store"), 4);
  EXPECT_EQ(FilesIn(dir.path()), 1 + 5);

  const auto nowhere = dir / "nowhere.vzk";
  fs::create_symlink(dir / "missing" / "x.vzk", nowhere);
  platform::ReplaceFailure failure;
  EXPECT_EQ(platform::ReplaceFile(nowhere, "new", failure), platform::ReplaceResult::CannotCreate);
  EXPECT_EQ(failure.Error, ENOENT);
  EXPECT_TRUE(fs::is_symlink(nowhere));
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

// A file of two names (a hard link) stays one file: a save through either name writes it in
// place, so the other name reads the new content too; the stamp of the write is the file's.
TEST(ReplaceFile, AFileOfSeveralNamesStaysOneFile) {
  namespace fs = std::filesystem;
  qxtest::TempDir dir;
  const qxtest::ScopedEnv records("QX_REGISTRY_DIR", (dir / "config").string());
  const auto a = dir.Write("work/a.vzk", std::string(5000, 'o'));
  const auto b = dir / "work" / "b.vzk";
  fs::create_hard_link(a, b);
  fs::permissions(a, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                  fs::perm_options::replace);
  struct stat before {};
  ASSERT_EQ(::stat(a.c_str(), &before), 0);
  for (const bool set : {false, true}) {
    SCOPED_TRACE(set ? "a set" : "a single save");
    const std::string content = std::string(set ? 200 : 300000, set ? 's' : 'n');
    platform::ContentStamp written;
    if (set) {
      platform::ReplacementSet documents;
      EXPECT_EQ(documents.Add(b, [&](std::ostream& out) { out << content; }), platform::ReplaceResult::Written);
      EXPECT_EQ(documents.Commit(), platform::ReplaceResult::Written);
    } else {
      platform::ReplaceFailure failure;
      EXPECT_EQ(platform::ReplaceFile(a, [&](std::ostream& out) { out << content; }, failure, &written),
                platform::ReplaceResult::Written);
      EXPECT_EQ(written, platform::TakeContentStamp(a));
      EXPECT_FALSE(platform::ChangedOnDisk(written, a));
    }
    EXPECT_TRUE(qxtest::ReadAll(a) == content);
    EXPECT_TRUE(qxtest::ReadAll(b) == content) << "the other name kept the old content";
    struct stat after {};
    ASSERT_EQ(::stat(b.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(FilesIn(dir / "work"), 2) << "no backup or temporary file left";
    EXPECT_EQ(FilesIn(dir / "config" / "saves"), 0) << "no record left";
  }
}

// Who saves a file and where decides whether the rename could make the new file like the old
// one. Where it cannot (a file of another user or of a group the user is in, a sticky
// folder, a folder that takes no new file), the file is written in place and keeps its
// owner, group and rights; else the rename stays, and the new file gets owner and group of
// the old one where the user may give them. By a single save and by a set alike.
TEST(ReplaceFile, ASaveKeepsTheOwnerAndGroupOfTheFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as other users";
  namespace fs = std::filesystem;
  constexpr uid_t kUser = 64101, kOwner = 64102;
  constexpr gid_t kUsersGroup = 64201, kStaff = 64202, kOtherGroup = 64203;
  struct Case {
    const char* what;
    uid_t user;  // who saves: root, or kUser in group kUsersGroup and member of kStaff
    uid_t owner;
    gid_t group;
    mode_t mode;
    mode_t folderMode;  // a folder of root's
    bool inPlace;       // the file keeps its identity
  } cases[] = {
      {"a member of the group saves root's file of the group", kUser, 0, kStaff, 0664, 0777, true},
      {"a writable file of root in a sticky folder", kUser, 0, 0, 0666, 01777, true},
      {"a writable file in a folder that takes no new file", kUser, kOwner, kOtherGroup, 0666, 0755, true},
      {"the user's own file of another of his groups", kUser, kUser, kStaff, 0640, 0777, false},
      {"root saves another user's file", 0, kOwner, kOtherGroup, 0606, 0700, false},
  };
  qxtest::TempDir dir;
  fs::permissions(dir.path(), fs::perms::all, fs::perm_options::replace);
  const auto config = dir / "config";
  fs::create_directories(config);
  ASSERT_EQ(::chown(config.c_str(), kUser, kUsersGroup), 0);
  const qxtest::ScopedEnv records("QX_REGISTRY_DIR", config.string());
  int n = 0;
  for (const Case& c : cases) {
    for (const bool set : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (set ? ", a set" : ", a single save"));
      const auto folder = dir / ("folder" + std::to_string(++n));
      const auto file = dir.Write(folder.filename().string() + "/panel.vzk", "old");
      ASSERT_EQ(::chown(file.c_str(), c.owner, c.group), 0);
      ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
      ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
      struct stat before {};
      ASSERT_EQ(::stat(file.c_str(), &before), 0);
      platform::ReplaceFailure failure;
      platform::ReplaceResult result;
      std::string error;
      {
        std::optional<qxtest::AsUser> as;
        if (c.user != 0) as.emplace(c.user, kUsersGroup, std::vector<gid_t>{kUsersGroup, kStaff});
        if (set) {
          platform::ReplacementSet documents;
          result = documents.Add(file, [](std::ostream& out) { out << "new content"; }, &failure);
          if (result == platform::ReplaceResult::Written) result = documents.Commit(&failure);
        } else {
          result = platform::ReplaceFile(file, "new content", failure);
          if (result != platform::ReplaceResult::Written) error = platform::EnglishWriteFailure(file, failure);
        }
      }
      EXPECT_EQ(result, platform::ReplaceResult::Written) << error;
      EXPECT_EQ(qxtest::ReadAll(file), "new content");
      struct stat after {};
      ASSERT_EQ(::stat(file.c_str(), &after), 0);
      EXPECT_EQ(after.st_uid, c.owner);
      EXPECT_EQ(after.st_gid, c.group);
      EXPECT_EQ(after.st_mode & 07777, c.mode);
      EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace);
      EXPECT_EQ(FilesIn(folder), 1) << "no backup or temporary file left";
      if (fs::exists(config / "saves")) EXPECT_EQ(FilesIn(config / "saves"), 0) << "no record left";
    }
  }
}

// A write in place stopped between any two of its steps (the process ends there) leaves the
// target whole with its old or its new content, or the backup whole with the old content and
// a record that the next start tells of, naming file and backup. Nothing else is left.
TEST(WriteInPlace, AnEndAtAnyStepLeavesTheOldOrTheNewContent) {
  namespace fs = std::filesystem;
  qxtest::TempDir dir;
  const qxtest::ScopedEnv records("QX_REGISTRY_DIR", (dir / "config").string());
  const std::string oldContent(100000, 'o');
  const std::string newContent(200000, 'n');
  struct Case {
    platform::InPlaceStep step;
    const char* content;  // "old", "new" or "torn"
  } cases[] = {
      {platform::InPlaceStep::Recorded, "old"},     {platform::InPlaceStep::BackedUp, "old"},
      {platform::InPlaceStep::PartWritten, "torn"}, {platform::InPlaceStep::Written, "new"},
      {platform::InPlaceStep::BackupRemoved, "new"},
  };
  static platform::InPlaceStep endAt;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    const auto a = dir.Write("work/a.vzk", oldContent);
    fs::create_hard_link(a, dir / "work" / "b.vzk");
    endAt = c.step;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      platform::InstalledInPlaceStepObserver = [](platform::InPlaceStep step) {
        if (step == endAt) ::_exit(0);
      };
      platform::ReplaceFile(a, newContent);
      ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write did not reach the step";
    platform::RemoveLeftTemporariesIn(dir / "work");  // what the start of a program does
    const std::vector<platform::LeftBackup> left = platform::TakeLeftBackups();
    const std::string now = qxtest::ReadAll(a);
    if (std::string_view(c.content) == "torn") {
      EXPECT_TRUE(now != oldContent && now != newContent) << "a torn file";
      ASSERT_EQ(left.size(), 1u);
      EXPECT_EQ(left[0].File, a);
      EXPECT_EQ(left[0].Backup.parent_path(), a.parent_path());
      EXPECT_TRUE(qxtest::ReadAll(left[0].Backup) == oldContent) << "the backup holds the old content";
      EXPECT_EQ(FilesIn(dir / "work"), 3);
    } else {
      EXPECT_TRUE(now == (std::string_view(c.content) == "old" ? oldContent : newContent)) << "not the " << c.content << " content";
      EXPECT_TRUE(left.empty());
      EXPECT_EQ(FilesIn(dir / "work"), 2);
    }
    EXPECT_EQ(FilesIn(dir / "config" / "saves"), 0) << "the record is gone once the start has read it";
    EXPECT_TRUE(platform::TakeLeftBackups().empty()) << "told once";
    fs::remove_all(dir / "work");
  }
}

// A record that names another file as its backup (damaged, or written by hand) removes
// nothing but itself at the start.
TEST(WriteInPlace, ARecordNamingAnotherFileRemovesNothingElse) {
  namespace fs = std::filesystem;
  qxtest::TempDir dir;
  const qxtest::ScopedEnv records("QX_REGISTRY_DIR", (dir / "config").string());
  const auto a = dir.Write("work/a.vzk", "old");
  fs::create_hard_link(a, dir / "work" / "b.vzk");
  static std::string recorded;
  static fs::path backup;
  {
    // The record as the writer wrote it, once its backup is whole.
    const platform::ScopedInPlaceStepObserver observer([](platform::InPlaceStep step) {
      if (step != platform::InPlaceStep::BackedUp) return;
      for (const auto& entry : fs::directory_iterator(platform::SaveRecordFolder())) recorded = qxtest::ReadAll(entry.path());
      for (const auto& entry : fs::directory_iterator(platform::SaveRecordFolder().parent_path().parent_path() / "work"))
        if (entry.path().extension() == ".backup") backup = entry.path();
    });
    ASSERT_EQ(platform::ReplaceFile(a, "new"), platform::ReplaceResult::Written);
  }
  ASSERT_FALSE(backup.empty());
  for (const fs::path& other : {dir / "work" / "b.vzk", dir / "work" / "a.vzk.0123456789abcdeX.backup",
                                dir / "elsewhere" / backup.filename()}) {
    SCOPED_TRACE(other);
    dir.Write(fs::relative(other, dir.path()).string(), "keep");
    std::string damaged = recorded;
    const std::string named = std::to_string(backup.native().size()) + " " + backup.native();
    ASSERT_NE(damaged.find(named), std::string::npos);
    damaged.replace(damaged.find(named), named.size(), std::to_string(other.native().size()) + " " + other.native());
    dir.Write("config/saves/save.0123456789abcdef.record", damaged);
    EXPECT_TRUE(platform::TakeLeftBackups().empty());
    EXPECT_EQ(qxtest::ReadAll(other), "keep");
    EXPECT_EQ(FilesIn(dir / "config" / "saves"), 0);
  }
}

// A write in place that fails (a full disk) puts the old content back and tells why; no
// backup or record is left.
TEST(WriteInPlace, AFailedWritePutsTheOldContentBack) {
  namespace fs = std::filesystem;
  qxtest::TempDir dir;
  const qxtest::ScopedEnv records("QX_REGISTRY_DIR", (dir / "config").string());
  const std::string oldContent(1000, 'o');
  const auto a = dir.Write("work/a.vzk", oldContent);
  fs::create_hard_link(a, dir / "work" / "b.vzk");
  static std::optional<qxtest::FileSizeLimit> full;
  {
    // The disk fills once the backup is made: the new content no longer fits.
    const platform::ScopedInPlaceStepObserver observer([](platform::InPlaceStep step) {
      if (step == platform::InPlaceStep::BackedUp) full.emplace(2000);
    });
    platform::ReplaceFailure failure;
    EXPECT_EQ(platform::ReplaceFile(a, std::string(100000, 'n'), failure), platform::ReplaceResult::WriteFailed);
    full.reset();
    EXPECT_EQ(failure.Error, EFBIG);
    EXPECT_EQ(platform::EnglishWriteFailure(a, failure),
              "The file could not be written: " + a.string() + "\n" + std::strerror(EFBIG));
  }
  EXPECT_TRUE(qxtest::ReadAll(a) == oldContent) << "the old content is back";
  EXPECT_TRUE(qxtest::ReadAll(dir / "work" / "b.vzk") == oldContent);
  EXPECT_EQ(FilesIn(dir / "work"), 2);
  EXPECT_EQ(FilesIn(dir / "config" / "saves"), 0);
  EXPECT_TRUE(platform::TakeLeftBackups().empty());
}

// A file whose access rights give the user no write right stays as it is, whoever runs the
// program (the rights are read from the mode, not asked of the system, which lets root write
// anything): every user's writer refuses it before writing, with the reason of a folder without
// write rights. The program's own files are written as before.
TEST(ReplaceFile, AFileTheUserMayNotWriteIsNeverReplaced) {
  namespace fs = std::filesystem;
  qxtest::TempDir dir;
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const auto target = dir.Write("locked.vzk", "old");
  fs::permissions(target, readOnly, fs::perm_options::replace);
  const auto link = dir / "link.vzk";
  fs::create_symlink(target, link);
  for (const fs::path& requested : {target, link}) {
    SCOPED_TRACE(requested);
    platform::ReplaceFailure failure;
    bool written = false;
    EXPECT_EQ(platform::ReplaceFile(requested, [&](std::ostream& out) {
                                      out << "new";
                                      written = true;
                                    }, failure),
              platform::ReplaceResult::CannotReplace);
    EXPECT_FALSE(written) << "nothing is written for a file that is refused";
    EXPECT_EQ(failure.Error, EACCES);
    std::string error;
    EXPECT_FALSE(platform::WriteFileReplacing(requested, [](std::ostream& out) { out << "new"; }, error));
    EXPECT_EQ(error, "The file could not be replaced: " + requested.string() + "\n" + std::strerror(EACCES));
    platform::ReplacementSet set;
    EXPECT_EQ(set.Add(requested, [](std::ostream& out) { out << "new"; }, &failure),
              platform::ReplaceResult::CannotReplace);
    EXPECT_EQ(failure.Error, EACCES);
    EXPECT_EQ(set.Commit(), platform::ReplaceResult::Written);
    EXPECT_EQ(qxtest::ReadAll(target), "old");
    EXPECT_EQ(fs::status(target).permissions(), readOnly);
    EXPECT_EQ(FilesIn(dir.path()), 2);
  }
  // A file with the write right of its owner is written, keeping its rights.
  const auto writable = dir.Write("writable.vzk", "old");
  fs::permissions(writable, readOnly | fs::perms::owner_write, fs::perm_options::replace);
  EXPECT_EQ(platform::ReplaceFile(writable, "new"), platform::ReplaceResult::Written);
  EXPECT_EQ(qxtest::ReadAll(writable), "new");

  // The program's own files (the registry store, the history) are written as they always were.
  EXPECT_EQ(platform::ReplaceProgramFile(target, "own"), platform::ReplaceResult::Written);
  EXPECT_EQ(qxtest::ReadAll(target), "own");
  EXPECT_EQ(fs::status(target).permissions(), readOnly);
}

// The class of the user decides which write bit counts: the owner's for the owner, else the
// group's for a member of the file's group, else the others'. The effective user and groups
// stand in for a stat of a file of each kind, so the case does not depend on who runs it.
TEST(ReplaceFile, TheUsersClassDecidesWhichWriteBitCounts) {
  const uid_t me = ::geteuid();
  const uid_t other = me + 1;
  const gid_t myGroup = ::getegid();
  const gid_t foreignGroup = 0x7ffffff0;  // a group nobody running the tests is a member of
  struct Case {
    uid_t owner;
    gid_t group;
    mode_t mode;
    bool writable;
  } cases[] = {
      {me, myGroup, 0644, true},          {me, myGroup, 0444, false},
      {me, foreignGroup, 0466, false},    // the owner's bits, though others may write
      {other, myGroup, 0464, true},       {other, myGroup, 0646, false},
      {other, foreignGroup, 0442, true},  {other, foreignGroup, 0664, false},
  };
  for (const Case& c : cases) {
    struct stat st {};
    st.st_uid = c.owner;
    st.st_gid = c.group;
    st.st_mode = S_IFREG | c.mode;
    EXPECT_EQ(platform::ModeAllowsWriting(st), c.writable)
        << std::oct << c.mode << (c.owner == me ? " own" : " other") << (c.group == myGroup ? " my group" : "");
  }
}

// The stamp of what a window read or wrote: a change of the content since, by whatever means,
// counts; the same content written again (a copy, a touch) does not, nor does another file or
// a file that is gone.
TEST(ContentStamp, TellsAChangeOfTheContentSinceItWasTaken) {
  namespace fs = std::filesystem;
  qxtest::TempDir dir;
  const auto file = dir.Write("panel.vzk", "content 1");
  const platform::ContentStamp read = platform::TakeContentStamp(file);
  EXPECT_TRUE(read.Taken());
  EXPECT_EQ(read.Size, 9);
  EXPECT_FALSE(platform::ChangedOnDisk(read, file));
  EXPECT_FALSE(platform::ChangedOnDisk(platform::ContentStamp{}, file)) << "a new document has no stamp";

  // What ReplaceFile wrote is the stamp of the file on disk.
  platform::ReplaceFailure failure;
  platform::ContentStamp written;
  ASSERT_EQ(platform::ReplaceFile(file, [](std::ostream& out) { out << "content 2" << std::string(100000, 'x'); },
                                  failure, &written),
            platform::ReplaceResult::Written);
  EXPECT_EQ(written, platform::TakeContentStamp(file));
  // However the writer cut its content into pieces.
  platform::ContentStamp pieces;
  const std::string content = "content 2" + std::string(100000, 'x');
  ASSERT_EQ(platform::ReplaceFile(dir / "pieces.vzk",
                                  [&](std::ostream& out) {
                                    for (size_t at = 0; at < content.size(); at += 7) {
                                      out << content.substr(at, 7);
                                      out.flush();
                                    }
                                  },
                                  failure, &pieces),
            platform::ReplaceResult::Written);
  EXPECT_EQ(pieces.Hash, written.Hash);
  EXPECT_EQ(pieces, platform::TakeContentStamp(dir / "pieces.vzk"));
  fs::remove(dir / "pieces.vzk");
  EXPECT_TRUE(platform::ChangedOnDisk(read, file)) << "the old stamp no longer fits";
  EXPECT_FALSE(platform::ChangedOnDisk(written, file));
  EXPECT_FALSE(platform::ChangedOnDisk(written, dir / "." / "panel.vzk")) << "the same file by another name";

  struct Case {
    const char* what;
    std::function<void()> change;
    bool changed;
  } cases[] = {
      {"the same size, another content",
       [&] { dir.Write("panel.vzk", "content 3" + std::string(100000, 'x')); }, true},
      {"another size", [&] { dir.Write("panel.vzk", "content 2"); }, true},
      {"the same content again, a new time",
       [&] {
         dir.Write("panel.vzk", "content 2" + std::string(100000, 'x'));
         fs::last_write_time(file, fs::last_write_time(file) + std::chrono::hours(1));
       },
       false},
      {"replaced by another file of the same content",
       [&] {
         const auto copy = dir.Write("copy.vzk", "content 2" + std::string(100000, 'x'));
         fs::rename(copy, file);
       },
       false},
      {"changed and read-only: the save refuses it without a question",
       [&] {
         dir.Write("panel.vzk", "content 4");
         fs::permissions(file, fs::perms::owner_read, fs::perm_options::replace);
       },
       false},
      {"gone", [&] { fs::remove(file); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_EQ(platform::ChangedOnDisk(written, file), c.changed);
  }
  // Another file is the save dialog's question, never the stamp's.
  const auto other = dir.Write("other.vzk", "other");
  EXPECT_FALSE(platform::ChangedOnDisk(written, other));
}

// A set of files replaced together: no target changes before Commit, and every target has its
// whole new content after it.
TEST(ReplacementSet, ReplacesEveryFileOnlyAtCommit) {
  namespace fs = std::filesystem;
  qxtest::TempDir dir;
  const auto kept = dir.Write("kept.bin", "old");
  fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  const auto real = dir.Write("store/real.bin", "old");
  fs::create_symlink(real, dir / "link.bin");
  const std::string big(300000, 'x');
  {
    platform::ReplacementSet set;
    EXPECT_EQ(set.Add(kept, [](std::ostream& out) { out << "first"; }), platform::ReplaceResult::Written);
    EXPECT_EQ(set.Add(dir / "new.bin", [&](std::ostream& out) { out << big; }),
              platform::ReplaceResult::Written);
    EXPECT_EQ(set.Add(dir / "link.bin", [](std::ostream& out) { out << "linked"; }),
              platform::ReplaceResult::Written);
    EXPECT_EQ(set.Add(kept, [](std::ostream& out) { out << "second"; }), platform::ReplaceResult::Written);
    EXPECT_EQ(qxtest::ReadAll(kept), "old");
    EXPECT_FALSE(fs::exists(dir / "new.bin"));
    EXPECT_EQ(FilesIn(dir.path()), 3 + 3);  // kept, store, link and three temporary files
    EXPECT_EQ(set.Commit(), platform::ReplaceResult::Written);
  }
  EXPECT_EQ(qxtest::ReadAll(kept), "second");  // of two contents for one target the later wins
  EXPECT_EQ(fs::status(kept).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(qxtest::ReadAll(dir / "new.bin"), big);
  EXPECT_TRUE(fs::is_symlink(dir / "link.bin"));
  EXPECT_EQ(qxtest::ReadAll(real), "linked");
  EXPECT_EQ(FilesIn(dir.path()), 4);
  EXPECT_EQ(FilesIn(dir / "store"), 1);
}

// A new folder made with the set: it appears at Commit with every file whole, next to the
// set's other files, and nothing of it is left when the set is dropped.
TEST(ReplacementSet, ANewFolderAppearsWithAllItsFilesAtCommit) {
  namespace fs = std::filesystem;
  qxtest::TempDir dir;
  const auto outside = dir.Write("outside.bin", "old");
  const auto write = [](std::string text) { return [text](std::ostream& out) { out << text; }; };
  {
    platform::ReplacementSet set;
    ASSERT_TRUE(set.AddFolder(dir / "new" / ""));  // a trailing separator names the same folder
    EXPECT_EQ(set.Add(dir / "new" / "a.bin", write("first a")), platform::ReplaceResult::Written);
    EXPECT_EQ(set.Add(outside, write("new outside")), platform::ReplaceResult::Written);
    EXPECT_EQ(set.Add(dir / "new" / "b.bin", write("b")), platform::ReplaceResult::Written);
    // A second content for a file of the folder wins; one that fails keeps the one before.
    EXPECT_EQ(set.Add(dir / "new" / "a.bin", write("second a")), platform::ReplaceResult::Written);
    EXPECT_EQ(set.Add(dir / "new" / "b.bin", [](std::ostream& out) { out.setstate(std::ios::badbit); }),
              platform::ReplaceResult::WriteFailed);
    EXPECT_THROW(set.Add(dir / "new" / "c.bin", [](std::ostream&) { throw std::runtime_error("stop"); }),
                 std::runtime_error);
    EXPECT_FALSE(fs::exists(dir / "new"));
    EXPECT_EQ(qxtest::ReadAll(outside), "old");
    EXPECT_EQ(set.Commit(), platform::ReplaceResult::Written);
  }
  EXPECT_EQ(FilesIn(dir / "new"), 2);
  EXPECT_EQ(qxtest::ReadAll(dir / "new" / "a.bin"), "second a");
  EXPECT_EQ(qxtest::ReadAll(dir / "new" / "b.bin"), "b");
  EXPECT_EQ(qxtest::ReadAll(outside), "new outside");
  EXPECT_EQ(FilesIn(dir.path()), 2);  // no staged folder or temporary file left

  {
    // A set dropped before Commit leaves nothing.
    platform::ReplacementSet set;
    ASSERT_TRUE(set.AddFolder(dir / "dropped"));
    set.Add(dir / "dropped" / "a.bin", write("a"));
    set.Add(outside, write("dropped"));
  }
  EXPECT_EQ(FilesIn(dir.path()), 2);
  EXPECT_EQ(qxtest::ReadAll(outside), "new outside");

  // A folder that came into being meanwhile gets the files one by one and keeps its others.
  {
    platform::ReplacementSet set;
    ASSERT_TRUE(set.AddFolder(dir / "late"));
    set.Add(dir / "late" / "a.bin", write("a"));
    dir.Write("late/a.bin", "old a");
    dir.Write("late/kept.bin", "kept");
    EXPECT_EQ(set.Commit(), platform::ReplaceResult::Written);
  }
  EXPECT_EQ(qxtest::ReadAll(dir / "late" / "a.bin"), "a");
  EXPECT_EQ(qxtest::ReadAll(dir / "late" / "kept.bin"), "kept");
  EXPECT_EQ(FilesIn(dir.path()), 3);

  // A file where the folder goes: the folder's files are dropped, the failure names the folder.
  {
    platform::ReplacementSet set;
    ASSERT_TRUE(set.AddFolder(dir / "blocked"));
    set.Add(dir / "blocked" / "a.bin", write("a"));
    dir.Write("blocked", "a file");
    platform::ReplaceFailure failure;
    fs::path failed;
    EXPECT_EQ(set.Commit(&failure, &failed), platform::ReplaceResult::CannotReplace);
    EXPECT_EQ(failed, dir / "blocked");
    EXPECT_NE(failure.Error, 0);
  }
  EXPECT_EQ(qxtest::ReadAll(dir / "blocked"), "a file");
  EXPECT_EQ(FilesIn(dir.path()), 4);

  // Without its parent folder there is nothing to stage into.
  platform::ReplacementSet set;
  platform::ReplaceFailure failure;
  EXPECT_FALSE(set.AddFolder(dir / "missing" / "new", &failure));
  EXPECT_EQ(failure.Result, platform::ReplaceResult::CannotCreate);
  EXPECT_EQ(failure.Error, ENOENT);
}

TEST(ReplacementSet, FailuresLeaveNoTemporaryFileAndNoHalfFile) {
  qxtest::TempDir dir;
  const auto a = dir.Write("a.bin", "old a");
  const auto b = dir.Write("b.bin", "old b");
  dir.Write("folder/inside", "x");
  {
    // A failed file drops only itself; a set never committed changes nothing.
    platform::ReplacementSet set;
    EXPECT_EQ(set.Add(a, [](std::ostream& out) { out << "new a"; }), platform::ReplaceResult::Written);
    EXPECT_THROW(set.Add(b,
                         [](std::ostream& out) {
                           out << "partial";
                           throw std::runtime_error("stop");
                         }),
                 std::runtime_error);
    EXPECT_EQ(set.Add(b, [](std::ostream& out) { out.setstate(std::ios::badbit); }),
              platform::ReplaceResult::WriteFailed);
    platform::ReplaceFailure failure;
    EXPECT_EQ(set.Add(dir / "missing" / "c.bin", [](std::ostream&) {}, &failure),
              platform::ReplaceResult::CannotCreate);
    EXPECT_EQ(failure.Result, platform::ReplaceResult::CannotCreate);
    EXPECT_EQ(failure.Error, ENOENT);
    EXPECT_EQ(FilesIn(dir.path()), 3 + 1);
  }
  EXPECT_EQ(qxtest::ReadAll(a), "old a");
  EXPECT_EQ(qxtest::ReadAll(b), "old b");
  EXPECT_EQ(FilesIn(dir.path()), 3);

  // A rename that fails: the files before it are in place, the later ones dropped.
  platform::ReplacementSet set;
  set.Add(a, [](std::ostream& out) { out << "new a"; });
  set.Add(dir / "folder", [](std::ostream& out) { out << "y"; });
  set.Add(b, [](std::ostream& out) { out << "new b"; });
  platform::ReplaceFailure failure;
  std::filesystem::path failed;
  EXPECT_EQ(set.Commit(&failure, &failed), platform::ReplaceResult::CannotReplace);
  EXPECT_EQ(failure.Result, platform::ReplaceResult::CannotReplace);
  EXPECT_NE(failure.Error, 0);
  EXPECT_EQ(failed, dir / "folder");
  EXPECT_EQ(qxtest::ReadAll(a), "new a");
  EXPECT_EQ(qxtest::ReadAll(b), "old b");
  EXPECT_EQ(FilesIn(dir.path()), 3);
  EXPECT_EQ(FilesIn(dir / "folder"), 1);
  EXPECT_EQ(platform::EnglishWriteFailure(failed, failure).rfind("The file could not be replaced: " + failed.string() + "\n", 0), 0u);
}

}  // namespace
