// Macro library files: their layout, adding, deleting, renaming, loading and compacting, and
// what a damaged or unwritable file does.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "panel/Hpglfile/HpglFiles.h"
#include "panel/document/Platte.h"
#include "panel/elements/HPGLGravur.h"
#include "panel/elements/Border.h"
#include "panel/elements/Group.h"
#include "panel/elements/Hole.h"
#include "panel/files/CodeStream.h"
#include "panel/files/MacroFile.h"
#include "platform/core/record.h"
#include "tests/panel/Hpglfile/hpgl_support.h"
#include "tests/panel/support/element_makers.h"
#include "tests/support/temp_dir.h"

namespace {

namespace rec = platform::record;
using qxtest::ReadAll;

// The fill value tells entries apart in the file's bytes. AddMacro stores such data without
// parsing it; only LoadMacro needs a real element image.
std::vector<uint8_t> Bytes(std::size_t n, uint8_t fill) { return std::vector<uint8_t>(n, fill); }

// Reads the int32 at byte `at` from the start of the file. Nothing checks the range, so the tests
// assert the file's size before they call this.
int32_t Int32At(const std::string& bytes, std::size_t at) {
  return rec::GetInt32(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
}

// The memory image of one element as the macro manager stores it: the selection of exactly
// that element.
std::vector<uint8_t> ImageOf(TElement* element) {
  TPlatte doc;
  doc.AppendElement(element);
  doc.SelectElement(element, false, true);
  return doc.WriteImage(nullptr);
}

// The diameter is the only thing that differs between these images, so a test can tell from it
// which macro was loaded.
std::vector<uint8_t> HoleImage(int diameter) {
  return ImageOf(qxtest::NewHole(10000, 20000, diameter));
}

// Each test gets its own folder. Members are initialised in the order of declaration, so `dir`
// must stay above `path`, which is built from it.
class MacroFileTest : public ::testing::Test {
 protected:
  qxtest::TempDir dir;
  std::filesystem::path path = dir / "Front.qxm";
};

TEST_F(MacroFileTest, AFreshFileIsOnlyItsHeader) {
  // The second argument chooses between creating an empty file, replacing one that exists (true),
  // and opening what is there (false).
  TMacroFile file(path, true);
  // The signature, a count of 0 and the file's length, 12, as little-endian int32 values. The
  // explicit length 12 is needed because the literal contains NULs, at the first of which the
  // string would otherwise end.
  EXPECT_EQ(ReadAll(path), std::string("QM20\0\0\0\0\x0C\0\0\0", 12));
  EXPECT_TRUE(file.GetNames().empty());
  EXPECT_FALSE(file.IsDamaged());
  // An existing file is replaced.
  ASSERT_TRUE(file.AddMacro("a", Bytes(5, 1).data(), 5));
  TMacroFile again(path, true);
  EXPECT_EQ(std::filesystem::file_size(path), 12u);
}

TEST_F(MacroFileTest, EntriesFollowTheHeaderWithTheirHeads) {
  TMacroFile file(path, true);
  ASSERT_TRUE(file.AddMacro("Bolt", Bytes(300, 0xAA).data(), 300));
  ASSERT_TRUE(file.AddMacro("Nut", Bytes(500, 0xBB).data(), 500));
  const std::string bytes = ReadAll(path);
  ASSERT_EQ(bytes.size(), 1080u);  // 12 + (134 + 300) + (134 + 500)
  EXPECT_EQ(bytes.substr(0, 4), "QM20");
  // Two int32 fields follow the four signature bytes: the number of entries at 4 and the length of
  // the whole file at 8. The second entry's head then starts at 12 + 134 + 300 = 446.
  EXPECT_EQ(Int32At(bytes, 4), 2);
  EXPECT_EQ(Int32At(bytes, 8), 1080);
  // The second head: name with NUL fill, size, flags.
  EXPECT_EQ(std::string(bytes.c_str() + 446), "Nut");
  // The name field is 128 bytes long, so "Nut" leaves 125 bytes of fill. The size follows at 128
  // and two bytes of flags at 132, which makes the head 134 bytes and puts the data at 446 + 134 =
  // 580.
  EXPECT_EQ(bytes.substr(446 + 3, 125), std::string(125, '\0'));
  EXPECT_EQ(Int32At(bytes, 446 + 128), 500);
  EXPECT_EQ(bytes.substr(446 + 132, 2), std::string(2, '\0'));
  EXPECT_EQ(bytes[580], '\xBB');

  // A second object has to get its index from the disk, so these checks cover reading as well as
  // writing.
  TMacroFile read(path, false);
  ASSERT_EQ(read.GetEntries().size(), 2u);
  // Offset leads to the entry's data, not to its head at 446.
  EXPECT_EQ(read.GetEntries()[1].Offset, 580);
  EXPECT_EQ(read.GetEntries()[1].Size, 500);
  EXPECT_EQ(read.GetNames(), (std::vector<std::string>{"Bolt", "Nut"}));
  // The search ignores case and gives the index of the entry, or -1 when no name matches.
  EXPECT_EQ(read.FindMacro("NUT"), 1);
  EXPECT_EQ(read.FindMacro("Washer"), -1);
}

TEST_F(MacroFileTest, ANameThatIsTakenOrDoesNotFitLeavesTheFileUnchanged) {
  TMacroFile file(path, true);
  ASSERT_TRUE(file.AddMacro("Bolt", Bytes(30, 1).data(), 30));
  ASSERT_TRUE(file.AddMacro("Gone", Bytes(30, 2).data(), 30));
  // Deleting changes the file too, so the bytes to compare with are taken only after it.
  ASSERT_TRUE(file.DeleteMacro("Gone"));
  const std::string before = ReadAll(path);
  EXPECT_FALSE(file.AddMacro("bolt", Bytes(10, 3).data(), 10));
  EXPECT_FALSE(file.AddMacro("GONE", Bytes(10, 3).data(), 10));  // deleted names stay taken
  EXPECT_FALSE(file.AddMacro(std::string(128, 'x'), Bytes(10, 3).data(), 10));
  // The length 3 keeps the NUL inside the name. Without it the string would be just "a", a free
  // name that fits, and the call would succeed. In the file such a name would end at its first
  // NUL.
  EXPECT_FALSE(file.AddMacro(std::string("a\0b", 3), Bytes(10, 3).data(), 10));
  EXPECT_FALSE(file.RenameMacro("Bolt", std::string(128, 'x')));
  // An unknown name is reported by false, not by an exception; TSaveError is for a file that
  // cannot be written.
  EXPECT_FALSE(file.RenameMacro("Washer", "Nut"));
  EXPECT_FALSE(file.DeleteMacro("Washer"));
  EXPECT_EQ(ReadAll(path), before);
  // 127 characters fill the name field but its NUL.
  const std::string longest(127, 'y');
  ASSERT_TRUE(file.AddMacro(longest, Bytes(10, 3).data(), 10));
  EXPECT_EQ(TMacroFile(path, false).GetNames().back(), longest);
}

TEST_F(MacroFileTest, ADeletedMacroIsHiddenButLoadsUntilCompacted) {
  TMacroFile file(path, true);
  const std::vector<uint8_t> first = HoleImage(3000);
  const std::vector<uint8_t> second = HoleImage(5000);
  ASSERT_TRUE(file.AddMacro("First", first.data(), static_cast<int32_t>(first.size())));
  ASSERT_TRUE(file.AddMacro("Second", second.data(), static_cast<int32_t>(second.size())));
  ASSERT_TRUE(file.DeleteMacro("first"));
  // Deletion only sets a flag: both heads and both images still take up their room in the file.
  EXPECT_EQ(std::filesystem::file_size(path), 12 + 2 * 134 + first.size() + second.size());

  TMacroFile read(path, false);
  // GetNames leaves out deleted entries while GetEntries keeps them, so positions in the two lists
  // can differ: "Second" is name 0 but entry 1.
  EXPECT_EQ(read.GetNames(), std::vector<std::string>{"Second"});
  EXPECT_EQ(read.GetEntries()[0].Flags, TMacroFile::FlagDeleted);
  // Declared before `loaded`, so that the element is destroyed first, while the document its Owner
  // points to still exists.
  TPlatte doc;
  std::unique_ptr<TElement> loaded = read.LoadMacro("First", &doc);
  ASSERT_NE(loaded, nullptr);
  auto* hole = dynamic_cast<THole*>(loaded.get());
  ASSERT_NE(hole, nullptr);
  EXPECT_EQ(hole->Diameter, 3000);
  EXPECT_EQ(hole->Owner, &doc);
  EXPECT_EQ(doc.GetElementCount(), 0);  // the caller places and inserts it
  EXPECT_EQ(read.LoadMacro("Third", &doc), nullptr);

  // The rename goes through `read`, so the index in `file` no longer matches the disk. The result
  // is therefore checked with a newly opened object.
  ASSERT_TRUE(read.RenameMacro("second", "Renamed"));
  EXPECT_EQ(TMacroFile(path, false).GetNames(), std::vector<std::string>{"Renamed"});
}

TEST_F(MacroFileTest, CompactingKeepsOnlyTheRemainingEntries) {
  TMacroFile file(path, true);
  for (const char* name : {"a", "b", "c"}) {
    // Each name has one character, so the buffer holds exactly the 101 bytes that are stored,
    // filled with the name's own letter.
    ASSERT_TRUE(file.AddMacro(name, Bytes(100 + std::strlen(name), name[0]).data(), 101));
  }
  const std::vector<uint8_t> kept = HoleImage(4000);
  ASSERT_TRUE(file.AddMacro("Kept", kept.data(), static_cast<int32_t>(kept.size())));
  ASSERT_TRUE(file.DeleteMacro("a"));
  ASSERT_TRUE(file.DeleteMacro("c"));
  // Two entries of 134 + 101 bytes go. The data of "Kept" moves from 12 + 3 * 235 + 134 = 851 to
  // 12 + 235 + 134 = 381, so its offset must be worked out anew for the load below to succeed.
  ASSERT_TRUE(file.Compact());

  const std::string bytes = ReadAll(path);
  const std::size_t expected = 12 + (134 + 101) + (134 + kept.size());
  ASSERT_EQ(bytes.size(), expected);
  EXPECT_EQ(Int32At(bytes, 4), 2);
  EXPECT_EQ(Int32At(bytes, 8), static_cast<int32_t>(expected));
  // The object's own index must follow the rewritten file, with the remaining entries in their old
  // order.
  EXPECT_EQ(file.GetNames(), (std::vector<std::string>{"b", "Kept"}));
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
  TPlatte doc;
  // The TMacroFile is a temporary that is gone after this statement, so the loaded element must
  // not depend on it.
  auto loaded = TMacroFile(path, false).LoadMacro("kept", &doc);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(dynamic_cast<THole&>(*loaded).Diameter, 4000);
}

TEST_F(MacroFileTest, AGroupComesBackWithItsChildren) {
  TPlatte source;
  TGroup* group = qxtest::NewHolePair(&source);
  source.AppendElement(group);
  source.SelectElement(group, false, true);
  const std::vector<uint8_t> image = source.WriteImage(nullptr);
  TMacroFile file(path, true);
  ASSERT_TRUE(file.AddMacro("Pair", image.data(), static_cast<int32_t>(image.size())));

  TPlatte doc;
  auto loaded = file.LoadMacro("pair", &doc);
  ASSERT_NE(loaded, nullptr);
  auto* g = dynamic_cast<TGroup*>(loaded.get());
  ASSERT_NE(g, nullptr);
  // Counted because the check inside the callback would also pass if the group came back without
  // children.
  int children = 0;
  g->ForEachChild([&](TElement* child) {
    ++children;
    EXPECT_EQ(child->Owner, &doc);
  });
  EXPECT_EQ(children, 2);
}

TEST_F(MacroFileTest, AnHpglEngravingBringsItsDrawingIntoTheTargetStore) {
  // Gives the documents of this test stores of type THPGLFiles, which the cast of the source's
  // store relies on.
  TInstallDocumentServices services{
      {.MakeHpglStore = [] { return std::make_unique<THPGLFiles>(); }}};
  TPlatte source;
  auto* sourceStore = dynamic_cast<THPGLFiles*>(source.GetHpglStore());
  ASSERT_NE(sourceStore, nullptr);
  sourceStore->Add(hpgltest::Plot(std::string(hpgltest::kMicrometres) + "SP1;PU0,0;PD5000,0,5000,3000;",
                                  "logo.plt"));
  // A second drawing that no element uses: the count of 1 in the target shows that it is not
  // carried along.
  sourceStore->Add(hpgltest::Plot(std::string(hpgltest::kMicrometres) + "SP1;PU0,0;PD100,100;",
                                  "unused.plt"));
  auto* engraving = new THPGLGravur(&source);
  engraving->File = sourceStore->GetFile(0);
  engraving->Unit = UnitMillimetre;
  engraving->Recalc();
  source.AppendElement(engraving);
  source.SelectElement(engraving, false, true);
  const std::vector<uint8_t> image = source.WriteImage(nullptr);
  TMacroFile file(path, true);
  ASSERT_TRUE(file.AddMacro("Logo", image.data(), static_cast<int32_t>(image.size())));

  TPlatte target;
  THpglStore* store = target.GetHpglStore();
  ASSERT_EQ(store->GetCount(), 0);
  auto loaded = file.LoadMacro("logo", &target);
  ASSERT_NE(loaded, nullptr);
  auto* placed = dynamic_cast<THPGLGravur*>(loaded.get());
  ASSERT_NE(placed, nullptr);
  ASSERT_EQ(store->GetCount(), 1);  // only the drawing the engraving uses
  // Compares pointers: the loaded engraving must refer to the target's own copy of the drawing,
  // not to the one in the source document.
  EXPECT_EQ(placed->File, store->GetFile(0));
  EXPECT_EQ(placed->File->Name, "logo.plt");
  EXPECT_EQ(placed->File->Crc, sourceStore->GetFile(0)->Crc);
  // The same macro again shares the drawing that is already there.
  auto again = file.LoadMacro("Logo", &target);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(store->GetCount(), 1);
  EXPECT_EQ(dynamic_cast<THPGLGravur&>(*again).File, store->GetFile(0));
}

TEST_F(MacroFileTest, AMissingFileHasNoMacros) {
  TMacroFile file(dir / "None.qxm", false);
  // Opening a missing file does not throw. ReadIndex reports it by false, and the lookups behave
  // as for a library without entries.
  EXPECT_FALSE(file.ReadIndex());
  EXPECT_TRUE(file.GetNames().empty());
  EXPECT_EQ(file.FindMacro("Bolt"), -1);
  TPlatte doc;
  EXPECT_EQ(file.LoadMacro("Bolt", &doc), nullptr);
}

TEST_F(MacroFileTest, AFileThatCannotBeWrittenRaisesAndChangesNothing) {
  // Missing parent folders are not created; the constructor itself throws.
  EXPECT_THROW(TMacroFile(dir / "no" / "such" / "folder.qxm", true), TSaveError);
  // A folder in the file's place cannot be replaced: the index stays as it was.
  TMacroFile file(path, true);
  ASSERT_TRUE(file.AddMacro("Bolt", Bytes(10, 1).data(), 10));
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  // The entry inside keeps the folder from being removed as an empty one.
  std::filesystem::create_directory(path / "inside");
  EXPECT_THROW(file.AddMacro("Nut", Bytes(10, 1).data(), 10), TSaveError);
  EXPECT_THROW(file.DeleteMacro("Bolt"), TSaveError);
  EXPECT_THROW(file.RenameMacro("Bolt", "Screw"), TSaveError);
  // All three changes failed, so the index must show neither "Nut" nor "Screw", and "Bolt" must
  // not be marked as deleted.
  EXPECT_EQ(file.GetNames(), std::vector<std::string>{"Bolt"});
}

// A macro file whose rights give the user no write right (whoever runs the program) is not
// replaced: every change is refused as a file that cannot be opened for writing, and the file
// and its index stay as they were.
TEST_F(MacroFileTest, AReadOnlyFileIsNotReplaced) {
  namespace fs = std::filesystem;
  TMacroFile file(path, true);
  ASSERT_TRUE(file.AddMacro("Bolt", Bytes(10, 1).data(), 10));
  // On POSIX the rights of the folder, not those of the file, decide whether a rename may put a
  // new file in its place, so this mode alone would not stop a replacement.
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(path, readOnly, fs::perm_options::replace);
  const std::string bytes = qxtest::ReadAll(path);
  for (const auto& change : std::vector<std::function<void()>>{
           [&] { file.AddMacro("Nut", Bytes(10, 1).data(), 10); }, [&] { file.DeleteMacro("Bolt"); },
           [&] { file.RenameMacro("Bolt", "Screw"); }}) {
    // Caught by hand, since the code and the system error are checked as well as the type.
    try {
      change();
      ADD_FAILURE() << "the change was not refused";
    } catch (const TSaveError& e) {
      EXPECT_EQ(e.Code, TSaveError::CannotCreate);
      EXPECT_EQ(e.SystemError, EACCES);
    }
  }
  EXPECT_EQ(file.GetNames(), std::vector<std::string>{"Bolt"});
  EXPECT_EQ(qxtest::ReadAll(path), bytes);
  // A file written anew could have the same bytes but other rights, so these are compared too.
  EXPECT_EQ(fs::status(path).permissions(), readOnly);
}

// Damaged files: the entries before the damage are listed; nothing is added; compacting
// keeps exactly those.
TEST_F(MacroFileTest, DamagedFilesKeepTheirReadableEntries) {
  TMacroFile good(path, true);
  // Both entries hold the same image, so each takes 134 + hole.size() bytes and the expected sizes
  // below are simple multiples.
  const std::vector<uint8_t> hole = HoleImage(3000);
  ASSERT_TRUE(good.AddMacro("One", hole.data(), static_cast<int32_t>(hole.size())));
  ASSERT_TRUE(good.AddMacro("Two", hole.data(), static_cast<int32_t>(hole.size())));
  const std::string intact = ReadAll(path);
  const std::size_t second = 12 + 134 + hole.size();  // head of the second entry

  // Gives a copy of the intact file with one int32 overwritten. Position 4 is the number of
  // entries, and second + 128 is the size field of the second entry.
  auto withInt32 = [&](std::size_t at, int32_t v) {
    std::string s = intact;
    rec::PutInt32(reinterpret_cast<uint8_t*>(s.data()) + at, v);
    return s;
  };
  // `readable` is the number of entries that survive. A count that is too high still gives the two
  // whole entries, a negative one gives none, and stray bytes at the end cost no entry but still
  // mark the file as damaged.
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t readable;
  } cases[] = {
      {"shorter than the header", intact.substr(0, 7), 0},
      {"negative count", withInt32(4, -1), 0},
      {"count beyond the entries", withInt32(4, 3), 2},
      {"huge count", withInt32(4, 0x7FFFFFFF), 2},
      {"second head cut", intact.substr(0, second + 100), 1},
      {"second data cut", intact.substr(0, intact.size() - 1), 1},
      {"negative size", withInt32(second + 128, -5), 1},
      {"size beyond the end", withInt32(second + 128, 0x7FFFFFFF), 1},
      {"bytes after the last entry", intact + "xyz", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto damaged = qxtest::TempDir();
    const std::filesystem::path file = damaged / "D.qxm";
    damaged.Write("D.qxm", c.bytes);
    TMacroFile macros(file, false);
    EXPECT_TRUE(macros.IsDamaged());
    ASSERT_EQ(macros.GetEntries().size(), c.readable);
    TPlatte doc;
    if (c.readable > 0) EXPECT_NE(macros.LoadMacro("One", &doc), nullptr);
    // Adding is refused by false and leaves the damaged bytes alone; compacting is what makes the
    // file whole again.
    EXPECT_FALSE(macros.AddMacro("Three", hole.data(), static_cast<int32_t>(hole.size())));
    EXPECT_EQ(ReadAll(file), c.bytes);
    ASSERT_TRUE(macros.Compact());
    EXPECT_FALSE(macros.IsDamaged());
    EXPECT_EQ(macros.GetEntries().size(), c.readable);
    const std::string compacted = ReadAll(file);
    // With nothing readable this is 12, a bare header; with one entry it is 12 + 134 +
    // hole.size().
    const std::size_t size = 12 + c.readable * (134 + hole.size());
    ASSERT_EQ(compacted.size(), size);
    EXPECT_EQ(Int32At(compacted, 4), static_cast<int32_t>(c.readable));
    EXPECT_EQ(Int32At(compacted, 8), static_cast<int32_t>(size));
    // The surviving entries are carried over byte for byte, heads included. For a bare header both
    // sides are empty strings.
    EXPECT_EQ(compacted.substr(12), intact.substr(12, size - 12));
  }
}

TEST_F(MacroFileTest, ANameWithoutItsEndIsCut) {
  TMacroFile file(path, true);
  ASSERT_TRUE(file.AddMacro("x", Bytes(4, 0).data(), 4));
  std::string bytes = ReadAll(path);
  // Overwrites the whole name field of the first entry, which starts right after the 12 header
  // bytes, so that no NUL is left in it. The reader keeps 127 characters and does not count this
  // as damage.
  bytes.replace(12, 128, std::string(128, 'N'));
  dir.Write("Front.qxm", bytes);
  TMacroFile read(path, false);
  EXPECT_FALSE(read.IsDamaged());
  ASSERT_EQ(read.GetNames().size(), 1u);
  EXPECT_EQ(read.GetNames()[0], std::string(127, 'N'));
}

TEST_F(MacroFileTest, MacroDataThatIsNoSingleElementIsRefused) {
  TPlatte outlineDoc;
  auto* outline = new TBorder(&outlineDoc);
  outlineDoc.AppendElement(outline);
  outlineDoc.SelectElement(outline, false, true);
  const std::vector<uint8_t> outlineImage = outlineDoc.WriteImage(nullptr);
  std::vector<uint8_t> cut = HoleImage(3000);
  // Only the image is short. The entry records the shortened size, so the library file itself
  // stays intact and the fault shows only on loading.
  cut.resize(cut.size() - 10);
  std::vector<uint8_t> empty = HoleImage(3000);
  // Sets the int32 at byte 4 of the image to 0 and leaves its length as it was.
  rec::PutInt32(empty.data() + 4, 0);

  TMacroFile file(path, true);
  ASSERT_TRUE(file.AddMacro("Outline", outlineImage.data(),
                            static_cast<int32_t>(outlineImage.size())));
  ASSERT_TRUE(file.AddMacro("Cut", cut.data(), static_cast<int32_t>(cut.size())));
  ASSERT_TRUE(file.AddMacro("Empty", empty.data(), static_cast<int32_t>(empty.size())));
  // Null data with size 0 makes a valid entry of just a head; it is refused on loading, not on
  // adding.
  ASSERT_TRUE(file.AddMacro("Nothing", nullptr, 0));
  TPlatte doc;
  for (const char* name : {"Outline", "Cut", "Empty", "Nothing"}) {
    SCOPED_TRACE(name);
    try {
      // A name that is not in the file gives nullptr, but an entry whose data cannot be used
      // throws TLoadError, so callers have to handle both.
      file.LoadMacro(name, &doc);
      ADD_FAILURE() << "loaded";
    } catch (const TLoadError& e) {
      EXPECT_EQ(e.Code, TLoadError::Damaged);
    }
  }
}

}  // namespace
