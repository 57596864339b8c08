// The global atom table: reference counts, case rules, atoms left by a killed process.
#include "platform/qt/Atoms.h"

#include <gtest/gtest.h>

#include <string>

#include "ipc_fixture.h"
#include "platform/core/codepage.h"

namespace {

using ipctest::IpcTest;
using ipctest::Peer;
using platform::AddGlobalAtom;
using platform::DeleteGlobalAtom;
using platform::FindGlobalAtom;
using platform::GlobalAtom;

TEST_F(IpcTest, AtomIsCountedAndFoundWithoutCase) {
  EXPECT_EQ(FindGlobalAtom("Ordnix3.0"), 0);
  GlobalAtom atom = AddGlobalAtom("Ordnix3.0");
  EXPECT_GE(atom, 0xC000);
  // Adding the name again in other case raises the count to 2 instead of making a second atom, so
  // two deletes are needed below.
  EXPECT_EQ(AddGlobalAtom("ORDNIX3.0"), atom);
  EXPECT_EQ(FindGlobalAtom("ordnix3.0"), atom);

  // Removed only with its last reference, as the programs' "delete while found" expects.
  EXPECT_TRUE(DeleteGlobalAtom(atom));
  EXPECT_EQ(FindGlobalAtom("Ordnix3.0"), atom);
  EXPECT_TRUE(DeleteGlobalAtom(atom));
  EXPECT_EQ(FindGlobalAtom("Ordnix3.0"), 0);
  EXPECT_FALSE(DeleteGlobalAtom(atom));
  EXPECT_FALSE(DeleteGlobalAtom(0));

  // Windows-1252 letters compare without case too.
  GlobalAtom umlaut = AddGlobalAtom(platform::To1252("Übung"));
  // In Windows-1252 these are the single bytes 0xDC and 0xFC, which folding only A to Z would keep
  // apart.
  EXPECT_EQ(FindGlobalAtom(platform::To1252("üBUNG")), umlaut);
  // Different names, different numbers; a freed number is given out again.
  GlobalAtom other = AddGlobalAtom("Quellix2.0");
  EXPECT_NE(other, umlaut);
  EXPECT_TRUE(DeleteGlobalAtom(umlaut));
  EXPECT_EQ(AddGlobalAtom("Neu"), umlaut);
}

TEST_F(IpcTest, UnusableAtomNamesAreRefused) {
  EXPECT_EQ(AddGlobalAtom(""), 0);
  EXPECT_EQ(AddGlobalAtom(std::string(256, 'a')), 0);
  EXPECT_NE(AddGlobalAtom(std::string(255, 'a')), 0);
  EXPECT_EQ(AddGlobalAtom("two\nlines"), 0);
  // The length 10 is needed: without it the string would end at the null character and become the
  // usable name "nul".
  EXPECT_EQ(AddGlobalAtom(std::string("nul\0inside", 10)), 0);
}

TEST_F(IpcTest, AtomLeftByAKilledProcessIsFound) {
  Peer peer;
  std::string answer = peer.Command("addatom Quellix2.0 1");
  ASSERT_EQ(answer.rfind("atom ", 0), 0u);
  GlobalAtom atom = static_cast<GlobalAtom>(std::stoi(answer.substr(5)));
  ASSERT_NE(atom, 0);
  // Killed, the peer gets no chance to delete its atom, so the reference must outlive it.
  peer.Kill();
  EXPECT_EQ(FindGlobalAtom("QUELLIX2.0"), atom);
  // A new start removes it the way the programs do at their end.
  while (GlobalAtom found = FindGlobalAtom("Quellix2.0")) ASSERT_TRUE(DeleteGlobalAtom(found));
  EXPECT_EQ(FindGlobalAtom("Quellix2.0"), 0);
}

TEST_F(IpcTest, AtomsAddedByProcessesAtOnceAreAllCounted) {
  Peer a, b;
  // Both commands are sent before either answer is read, so the two processes can add at the same
  // time.
  a.Write("addatom Shared 100");
  b.Write("addatom Shared 100");
  std::string ra = a.NextLine(), rb = b.NextLine();
  ASSERT_EQ(ra, rb);
  GlobalAtom atom = FindGlobalAtom("Shared");
  ASSERT_NE(atom, 0);
  // Two peers with 100 additions each make 200 references, so 199 deletes must leave exactly one.
  // An addition lost between the processes would make a delete fail early.
  for (int i = 0; i < 199; ++i) ASSERT_TRUE(DeleteGlobalAtom(atom));
  EXPECT_EQ(FindGlobalAtom("Shared"), atom);
  EXPECT_TRUE(DeleteGlobalAtom(atom));
  EXPECT_EQ(FindGlobalAtom("Shared"), 0);
}

TEST_F(IpcTest, DamagedAtomTableKeepsItsGoodLines) {
  // Each line holds a hexadecimal number, a count and a name. Only the first and last are good:
  // 1234 lies below 0xC000, SameNumber reuses c001, and c004 repeats a name in other case. The
  // last line counts although it has no line end.
  dir_.Write("atoms",
             "c001 2 Quellix2.0\n"
             "garbage\n"
             "c002 x Broken\n"
             "1234 1 TooLow\n"
             "c003 0 NoCount\n"
             "c001 1 SameNumber\n"
             "c004 1 quellix2.0\n"
             "c005 1 Ordnix3.0");
  EXPECT_EQ(FindGlobalAtom("Quellix2.0"), 0xC001);
  EXPECT_EQ(FindGlobalAtom("Ordnix3.0"), 0xC005);
  EXPECT_EQ(FindGlobalAtom("Broken"), 0);
  EXPECT_EQ(FindGlobalAtom("TooLow"), 0);
  EXPECT_EQ(FindGlobalAtom("NoCount"), 0);
  EXPECT_EQ(FindGlobalAtom("SameNumber"), 0);
  EXPECT_EQ(AddGlobalAtom("Fresh"), 0xC000);
  EXPECT_TRUE(DeleteGlobalAtom(0xC001));
  EXPECT_TRUE(DeleteGlobalAtom(0xC001));
  EXPECT_EQ(FindGlobalAtom("Quellix2.0"), 0);
  // Saving drops the damaged lines, and c001 is gone after its two deletes. The new atom stands
  // after the older one despite its lower number.
  EXPECT_EQ(qxtest::ReadAll(dir_ / "atoms"), "c005 1 Ordnix3.0\nc000 1 Fresh\n");
}

}  // namespace
