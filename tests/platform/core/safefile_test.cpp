#include "platform/core/safefile.h"

#include <gtest/gtest.h>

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

  EXPECT_EQ(platform::ReplaceFile(dir / "missing" / "a.bin", [](std::ostream&) {}),
            platform::ReplaceResult::CannotCreate);
  dir.Write("folder/inside", "x");
  EXPECT_EQ(platform::ReplaceFile(dir / "folder", [](std::ostream& out) { out << "y"; }),
            platform::ReplaceResult::CannotReplace);
  EXPECT_EQ(FilesIn(dir.path()), 2);

  std::string error;
  EXPECT_FALSE(platform::WriteFileReplacing(
      target, [](std::ostream&) { throw std::runtime_error("stop"); }, error));
  EXPECT_NE(error.find("stop"), std::string::npos);
  EXPECT_EQ(qxtest::ReadAll(target), "old");
}

}  // namespace
