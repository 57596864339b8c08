// Named shared memory: contents shared between processes, Windows lifetime, crashed holders.
#include "platform/qt/SharedMapping.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "ipc_fixture.h"

namespace {

using ipctest::IpcTest;
using ipctest::Peer;
using platform::MappingAccess;
using platform::SharedMapping;
using platform::SharedView;

std::string Text(const SharedView& view) {
  return std::string(reinterpret_cast<const char*>(view.Data()),
                     strnlen(reinterpret_cast<const char*>(view.Data()), view.Size()));
}

bool AllZero(const SharedView& view) {
  for (size_t i = 0; i < view.Size(); ++i)
    if (view.Data()[i] != 0) return false;
  return true;
}

TEST_F(IpcTest, MappingOfOneProcessIsReadByAnotherAndGoesWithTheLastHandle) {
  Peer peer;
  ASSERT_EQ(peer.Command("createmap Quellix123 1024 hello"), "new -");

  SharedMapping first = SharedMapping::Open("Quellix123", MappingAccess::ReadOnly);
  ASSERT_TRUE(first);
  EXPECT_EQ(first.Size(), 1024u);
  SharedView view = first.Map();
  ASSERT_TRUE(view);
  EXPECT_EQ(Text(view), "hello");
  EXPECT_FALSE(view.IsWritable());
  EXPECT_EQ(view.WritableData(), nullptr);
  view.Unmap();

  // The creator closes; this process's handle keeps the object alive.
  ASSERT_EQ(peer.Command("closemap Quellix123"), "closed");
  SharedMapping second = SharedMapping::Open("Quellix123", MappingAccess::ReadWrite);
  ASSERT_TRUE(second);
  EXPECT_EQ(Text(second.Map()), "hello");

  // The other way round: written here, seen by the peer, which finds the object existing.
  SharedView writable = second.Map();
  ASSERT_TRUE(writable.IsWritable());
  std::memcpy(writable.WritableData(), "again", 6);
  writable.Unmap();
  EXPECT_EQ(peer.Command("createmap Quellix123 50 other"), "existing again");
  ASSERT_EQ(peer.Command("closemap Quellix123"), "closed");

  // With the last handle the object is gone, file and all.
  first.Close();
  EXPECT_TRUE(SharedMapping::Open("Quellix123", MappingAccess::ReadOnly));
  second.Close();
  EXPECT_FALSE(SharedMapping::Open("Quellix123", MappingAccess::ReadOnly));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "m-Quellix123"));
}

TEST_F(IpcTest, MappingLeftByAKilledProcessIsNotReused) {
  Peer peer;
  ASSERT_EQ(peer.Command("createmap QuellixFileInfos 4096 secret"), "new -");
  peer.Kill();

  EXPECT_FALSE(SharedMapping::Open("QuellixFileInfos", MappingAccess::ReadOnly));
  SharedMapping fresh = SharedMapping::Create("QuellixFileInfos", 2188);
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(fresh.AlreadyExisted());
  EXPECT_EQ(fresh.Size(), 2188u);
  EXPECT_TRUE(AllZero(fresh.Map()));

  // Also when the creator finds the left-over file first.
  Peer other;
  ASSERT_EQ(other.Command("createmap QxLeft 64 old"), "new -");
  other.Kill();
  SharedMapping again = SharedMapping::Create("QxLeft", 64);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again.AlreadyExisted());
  EXPECT_TRUE(AllZero(again.Map()));
}

TEST_F(IpcTest, MappingsOfDeadHoldersAreRemovedAndNoneIsReadableByOthers) {
  namespace fs = std::filesystem;
  const fs::path dir = dir_.path();
  Peer peer;
  ASSERT_EQ(peer.Command("createmap Quellix4711 1024 /home/user/secret.vzk"), "new -");
  ASSERT_EQ(peer.Command("createmap QxShared 64 kept"), "new -");
  SharedMapping kept = SharedMapping::Open("QxShared", MappingAccess::ReadOnly);
  ASSERT_TRUE(kept);
  SharedMapping own = SharedMapping::Create("QxOwn", 64);
  ASSERT_TRUE(own);
  peer.Kill();
  // A file of an object left with wider rights, whose holders are gone.
  { std::ofstream(dir / "m-QxWide") << "left"; }
  fs::permissions(dir / "m-QxWide", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                        fs::perms::others_read);
  { std::ofstream(dir / "other-file") << "not a mapping"; }

  SharedMapping::RemoveAbandoned();
  EXPECT_FALSE(fs::exists(dir / "m-Quellix4711")) << "held by the killed peer only";
  EXPECT_TRUE(fs::exists(dir / "m-QxShared")) << "held here";
  EXPECT_TRUE(fs::exists(dir / "m-QxOwn"));
  EXPECT_FALSE(fs::exists(dir / "m-QxWide"));
  EXPECT_TRUE(fs::exists(dir / "other-file"));
  EXPECT_EQ(Text(kept.Map()), "kept");

  // Objects are the user's alone, also where a left file had other rights.
  { std::ofstream(dir / "m-QxWide") << "left"; }
  fs::permissions(dir / "m-QxWide", fs::perms::all);
  SharedMapping wide = SharedMapping::Create("QxWide", 64);
  ASSERT_TRUE(wide);
  for (const char* file : {"m-QxShared", "m-QxOwn", "m-QxWide"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(fs::status(dir / file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  }
}

TEST_F(IpcTest, MappingLivesWhileAHandleOrViewIsOpen) {
  SharedMapping created = SharedMapping::Create("QxLife", 100);
  ASSERT_TRUE(created);
  EXPECT_FALSE(created.AlreadyExisted());
  EXPECT_EQ(created.Access(), MappingAccess::ReadWrite);

  // A second creation opens the same object with its first size.
  SharedMapping same = SharedMapping::Create("QxLife", 5000);
  ASSERT_TRUE(same);
  EXPECT_TRUE(same.AlreadyExisted());
  EXPECT_EQ(same.Size(), 100u);
  SharedView view = same.Map();
  std::memcpy(view.WritableData(), "shared", 7);
  EXPECT_EQ(Text(created.Map()), "shared");

  // A view outlives its handle and keeps the object.
  created.Close();
  same.Close();
  EXPECT_EQ(Text(view), "shared");
  EXPECT_TRUE(SharedMapping::Open("QxLife", MappingAccess::ReadOnly));
  view.Unmap();
  EXPECT_FALSE(SharedMapping::Open("QxLife", MappingAccess::ReadOnly));

  // Created again, it starts from zero.
  SharedMapping renewed = SharedMapping::Create("QxLife", 100);
  ASSERT_TRUE(renewed);
  EXPECT_FALSE(renewed.AlreadyExisted());
  EXPECT_TRUE(AllZero(renewed.Map()));
}

TEST_F(IpcTest, ReadOnlyHandleGivesNoWritableView) {
  SharedMapping created = SharedMapping::Create("QxRo", 16);
  ASSERT_TRUE(created);
  SharedMapping reader = SharedMapping::Open("QxRo", MappingAccess::ReadOnly);
  ASSERT_TRUE(reader);
  EXPECT_FALSE(reader.Map(MappingAccess::ReadWrite));
  // A read-write handle may still map for reading only.
  SharedView readView = created.Map(MappingAccess::ReadOnly);
  ASSERT_TRUE(readView);
  EXPECT_FALSE(readView.IsWritable());
}

TEST_F(IpcTest, UnusableMappingRequestsGiveClosedHandles) {
  EXPECT_FALSE(SharedMapping::Create("QxZero", 0));
  EXPECT_FALSE(SharedMapping::Create("", 10));
  EXPECT_FALSE(SharedMapping::Open("", MappingAccess::ReadOnly));
  EXPECT_FALSE(SharedMapping::Open("QxNever", MappingAccess::ReadOnly));
  EXPECT_FALSE(SharedMapping().Map());

  // Names are names, not paths: nothing is made outside the runtime folder.
  SharedMapping odd = SharedMapping::Create("../Qx/escape", 10);
  ASSERT_TRUE(odd);
  EXPECT_FALSE(std::filesystem::exists(dir_.path().parent_path() / "Qx"));
  EXPECT_TRUE(SharedMapping::Open("../Qx/escape", MappingAccess::ReadOnly));
  // Names compare with case.
  EXPECT_FALSE(SharedMapping::Open("../qx/escape", MappingAccess::ReadOnly));
}

}  // namespace
