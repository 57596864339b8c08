// The private runtime folder: made when missing, kept private, refused when not ours.
#include "platform/qt/RuntimeDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>

#include "ipc_fixture.h"
#include "platform/qt/Atoms.h"
#include "platform/qt/SharedMapping.h"

namespace {

using ipctest::IpcTest;

mode_t ModeOf(const std::filesystem::path& p) {
  // Zeroed first, so a failed stat gives mode 0, which does not match the 0700 expected.
  struct stat st {};
  ::stat(p.c_str(), &st);
  // The mask drops the file type bits and leaves the permissions alone.
  return st.st_mode & 0777;
}

TEST_F(IpcTest, RuntimeFolderIsMadePrivate) {
  auto nested = dir_ / "a/b/run";
  qputenv(platform::kRuntimeDirVariable, QByteArray::fromStdString(nested.string()));
  EXPECT_EQ(platform::RuntimeDir(), nested);
  EXPECT_EQ(ModeOf(nested), 0700u);

  // An existing folder open to others is closed to them.
  auto open = dir_ / "open";
  // The mode set by create_directory depends on the umask, so it is set explicitly afterwards.
  std::filesystem::create_directory(open);
  ::chmod(open.c_str(), 0755);
  qputenv(platform::kRuntimeDirVariable, QByteArray::fromStdString(open.string()));
  EXPECT_EQ(platform::RuntimeDir(), open);
  EXPECT_EQ(ModeOf(open), 0700u);
}

TEST_F(IpcTest, RuntimeFolderThatIsNoFolderIsRefused) {
  auto file = dir_.Write("file", "x");
  auto link = dir_ / "link";
  // The link leads to a usable folder and is refused all the same: the path itself has to be a
  // folder.
  std::filesystem::create_directory_symlink(dir_.path(), link);
  for (const auto& bad : {file, link}) {
    qputenv(platform::kRuntimeDirVariable, QByteArray::fromStdString(bad.string()));
    EXPECT_THROW(platform::RuntimeDir(), std::runtime_error) << bad;
  }
  // Everything built on it fails cleanly instead.
  EXPECT_EQ(platform::AddGlobalAtom("Quellix2.0"), 0);
  // The variable still names the link from the last round, so these calls all meet the refused
  // folder. They report failure by their results and let no exception out.
  EXPECT_FALSE(platform::SharedMapping::Create("Quellix", 10));
  platform::MessageWindow window([](const platform::WindowMessage&) { return intptr_t{0}; });
  EXPECT_FALSE(window.Register("Quellix2.0"));
  EXPECT_FALSE(platform::FindWindowByClass("Quellix2.0"));
}

}  // namespace
