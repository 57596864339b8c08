/*
 * Checks the file helpers against real files in a temporary directory: matching, finding and
 * listing names without regard to case, reading size and write time, and renaming without
 * replacing. A missing directory or file gives an empty result rather than an exception, and the
 * rename reports an errno value, with 0 for success.
 */
#include "platform/core/files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "tests/support/temp_dir.h"

TEST(Files, WildcardMatchWithoutCase) {
  // A star matches any run of characters, even none, while a question mark needs exactly one. The
  // last pattern also needs case folding beyond ASCII, for the ö.
  struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.ini", "Werkzeug.INI", true}, {"*.ini", "Werkzeug.ini.bak", false},
      {"*Rates.dat", "expressrates.DAT", true}, {"?x*", "Ax", true},
      {"?x*", "x", false}, {"*", "", true}, {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false}, {"grö*", "GRÖSSE.txt", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::WildcardMatchNoCase(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(Files, FindAndListIgnoreCaseAndSort) {
  qxtest::TempDir dir;
  dir.Write("Zeta.ini", "");
  dir.Write("alpha.INI", "");
  dir.Write("Beta.ini", "");
  dir.Write("notes.txt", "");
  // This folder fits the pattern *.ini but must not be listed, hence the three entries expected
  // below.
  std::filesystem::create_directory(dir / "sub.ini");

  auto found = platform::FindFileNoCase(dir.path(), "ALPHA.ini");
  ASSERT_TRUE(found);
  // The result carries the spelling on disk, not the one asked for.
  EXPECT_EQ(found->filename(), "alpha.INI");
  EXPECT_FALSE(platform::FindFileNoCase(dir.path(), "gamma.ini"));
  EXPECT_FALSE(platform::FindFileNoCase(dir / "missing", "x"));

  auto list = platform::ListFiles(dir.path(), "*.ini");
  ASSERT_EQ(list.size(), 3u);
  // Plain byte order would put Beta and Zeta before alpha, since capitals have the lower codes.
  EXPECT_EQ(list[0].filename(), "alpha.INI");
  EXPECT_EQ(list[1].filename(), "Beta.ini");
  EXPECT_EQ(list[2].filename(), "Zeta.ini");
  EXPECT_TRUE(platform::ListFiles(dir / "missing", "*").empty());
}

TEST(Files, StampHasWindowsScaleAndSize) {
  qxtest::TempDir dir;
  auto file = dir.Write("doc.vzk", "12345");
  struct timespec times[2] = {{0, 0}, {0, 0}};  // 1970-01-01 00:00:00 UTC
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  auto stamp = platform::GetFileStamp(file);
  ASSERT_TRUE(stamp);
  EXPECT_EQ(stamp->size, 5u);
  // Windows counts steps of 100 ns from 1601. 1970 began 11644473600 seconds later, which times
  // 10000000 gives this number.
  EXPECT_EQ(stamp->writeTime, 116444736000000000ull);
  EXPECT_FALSE(platform::GetFileStamp(dir / "none"));
  EXPECT_FALSE(platform::GetFileStamp(dir.path()));
}

TEST(Files, RenameNoReplaceNeverReplacesAnExistingName) {
  qxtest::TempDir dir;
  const auto first = dir.Write("first.vza", "erster");
  const auto second = dir.Write("second.vza", "zweiter");
  EXPECT_EQ(platform::RenameNoReplace(second, first), EEXIST);
  EXPECT_EQ(qxtest::ReadAll(first), "erster");
  EXPECT_EQ(qxtest::ReadAll(second), "zweiter") << "the source stays where it was";

  std::filesystem::create_directory(dir / "Ordner");
  EXPECT_EQ(platform::RenameNoReplace(second, dir / "Ordner"), EEXIST) << "a folder's name is taken too";

  // This works only because both refused renames above left the source in place.
  EXPECT_EQ(platform::RenameNoReplace(second, dir / "free.vza"), 0);
  EXPECT_EQ(qxtest::ReadAll(dir / "free.vza"), "zweiter");
  EXPECT_FALSE(std::filesystem::exists(second));
  EXPECT_EQ(platform::RenameNoReplace(dir / "missing.vza", dir / "other.vza"), ENOENT);
}
