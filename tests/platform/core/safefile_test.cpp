#include "platform/core/safefile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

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

}  // namespace
