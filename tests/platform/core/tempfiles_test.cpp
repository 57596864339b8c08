#include "platform/core/tempfiles.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>

#include "platform/core/safefile.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

void MakeOld(const fs::path& file) {
  fs::last_write_time(file, fs::last_write_time(file) - platform::kUnlockedTemporaryAge - std::chrono::minutes(5));
}

// A save in another process that is killed while it writes: its temporary file stays while
// the writer lives, even when the same file is saved meanwhile, and goes once it was killed.
TEST(LeftTemporaries, AKilledSaveLeavesNothingALiveOneKeepsItsFile) {
  qxtest::TempDir dir;
  const fs::path target = dir.Write("panel.vzk", "old");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    ::close(ready[0]);
    platform::ReplaceFile(target, [&](std::ostream& out) {
      out << "half" << std::flush;
      const char go = 1;
      (void)!::write(ready[1], &go, 1);
      for (;;) ::pause();
    });
    ::_exit(0);
  }
  ::close(ready[1]);
  char go = 0;
  ASSERT_EQ(::read(ready[0], &go, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(NamesIn(dir.path()).size(), 2u);

  EXPECT_EQ(platform::RemoveLeftTemporaries(target), 0);
  EXPECT_EQ(platform::RemoveLeftTemporariesIn(dir.path()), 0);
  EXPECT_EQ(platform::ReplaceFile(target, "mine"), platform::ReplaceResult::Written);
  EXPECT_EQ(NamesIn(dir.path()).size(), 2u);  // the live writer's file is still there

  ::kill(writer, SIGKILL);
  int status = 0;
  ::waitpid(writer, &status, 0);
  EXPECT_EQ(platform::ReplaceFile(target, "again"), platform::ReplaceResult::Written);
  EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{"panel.vzk"});
  EXPECT_EQ(qxtest::ReadAll(target), "again");
}

// Which files count as left temporary files, of one target and of a whole folder.
TEST(LeftTemporaries, RemovesOnlyTemporaryFilesNoWriterHolds) {
  qxtest::TempDir dir;
  const fs::path target = dir.Write("a.bin", "x");
  struct Case {
    const char* name;
    bool old;          // not written to for longer than any save takes
    bool ofTarget;     // removed when a.bin is saved
    bool inFolder;     // removed at start for the whole folder
  } cases[] = {
      {"a.bin.0123456789abcdef.saving.tmp", false, true, true},  // a killed save
      {"a.bin.0123456789abcdef.tmp", true, true, true},          // of an earlier version, long ago
      {"a.bin.fedcba9876543210.tmp", false, false, false},       // of an earlier version, maybe live
      {"b.bin.0123456789abcdef.saving.tmp", false, false, true},
      {"b.bin.0123456789abcdef.tmp", true, false, true},
      {"a.bin.tmp", true, false, false},
      {"a.bin.0123456789ABCDEF.tmp", true, false, false},
      {"a.bin.0123456789abcde.saving.tmp", true, false, false},
      {".0123456789abcdef.saving.tmp", true, false, false},
      {"a.bin.0123456789abcdefa.tmp", true, false, false},
  };
  for (const Case& c : cases) {
    const fs::path file = dir.Write(c.name, "left");
    if (c.old) MakeOld(file);
  }
  // Neither a folder nor a link of such a name is touched, nor the file a link points to.
  fs::create_directory(dir / "a.bin.1111111111111111.saving.tmp");
  fs::create_symlink(target, dir / "a.bin.2222222222222222.saving.tmp");

  // A live writer's file of this very target.
  fs::path held;
  const int fd = platform::CreateLockedTemporary(target, held);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(held.parent_path(), dir.path());
  EXPECT_EQ(held.filename().string().rfind("a.bin.", 0), 0u) << held;

  EXPECT_EQ(platform::RemoveLeftTemporaries(target), 2);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.ofTarget) << c.name;
  EXPECT_EQ(platform::RemoveLeftTemporariesIn(dir.path()), 2);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.inFolder) << c.name;
  EXPECT_TRUE(fs::is_directory(dir / "a.bin.1111111111111111.saving.tmp"));
  EXPECT_TRUE(fs::is_symlink(dir / "a.bin.2222222222222222.saving.tmp"));
  EXPECT_EQ(qxtest::ReadAll(target), "x");
  EXPECT_TRUE(fs::exists(held));

  ::close(fd);
  EXPECT_EQ(platform::RemoveLeftTemporariesIn(dir.path()), 1);
  EXPECT_FALSE(fs::exists(held));
  EXPECT_EQ(platform::RemoveLeftTemporariesIn(dir / "missing"), 0);
}

// Folders a set of files filled for a new folder and never renamed into place: only an old one
// that holds nothing but regular files goes, with its files.
TEST(LeftTemporaries, RemovesOnlyOldStagedFoldersOfPlainFiles) {
  qxtest::TempDir dir;
  struct Case {
    const char* name;
    bool old;
    bool subfolder;  // holds a folder besides its files
    bool removed;
  } cases[] = {
      {"Auftrag.0123456789abcdef.staged.tmp", true, false, true},
      {"Auftrag.1123456789abcdef.staged.tmp", false, false, false},  // maybe a live set's
      {"Auftrag.2123456789abcdef.staged.tmp", true, true, false},
      {"Auftrag.staged.tmp", true, false, false},
  };
  for (const Case& c : cases) {
    dir.Write(std::string(c.name) + "/a.vzk", "a");
    dir.Write(std::string(c.name) + "/b.vzk", "b");
    if (c.subfolder) fs::create_directory(dir / c.name / "inner");
    if (c.old) MakeOld(dir / c.name);
  }
  // A link of such a name is left, and so is the folder it points to.
  const fs::path linked = dir.Write("elsewhere/a.vzk", "a").parent_path();
  fs::create_directory_symlink(linked, dir / "Auftrag.3123456789abcdef.staged.tmp");
  MakeOld(linked);

  EXPECT_EQ(platform::RemoveLeftTemporariesIn(dir.path()), 1);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
  EXPECT_TRUE(fs::exists(linked / "a.vzk"));
}

}  // namespace
