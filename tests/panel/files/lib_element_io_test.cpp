// The element-library reader: file layout, the library folder, searches, damaged files,
// preparing an element's pictures and reading them as a stream.
#include <gtest/gtest.h>

#include <cstring>

#include "panel/elements/ElementFactory.h"
#include "panel/elements/Hole.h"
#include "panel/files/CodeStream.h"
#include "panel/files/LibElementIO.h"
#include "platform/core/record.h"
#include "tests/panel/files/lib_fixture.h"
#include "tests/support/temp_dir.h"

namespace record = platform::record;

namespace {

using libtest::Library;
using libtest::Marker;
using libtest::PictureElement;
using libtest::RectPicture;

// Overwrites a name field inside an image that already has its full length; neither helper makes
// the string longer.
void PutText(std::string& s, std::size_t at, const std::string& text) {
  record::PutText(reinterpret_cast<uint8_t*>(s.data() + at), kLibNameSize, text);
}
void PutInt(std::string& s, std::size_t at, int32_t v) {
  record::PutInt32(reinterpret_cast<uint8_t*>(s.data() + at), v);
}

// Builds a library byte by byte so that the reader is checked against fixed offsets and not
// against the generator. A 70-byte head is followed by one 64-byte name per language, then by the
// elements, each with a 100-byte head, its own names and its data.
TEST(LibElementIO, ReadsTheFieldsAtTheirOffsets) {
  // Two languages, two elements; the first with 5 bytes of data, the second a vector
  // element with none.
  std::string s(70 + 2 * 64 + (100 + 128 + 5) + (100 + 128), '\0');
  PutText(s, 0, "Lib");
  PutInt(s, 64, 2);
  record::PutInt16(reinterpret_cast<uint8_t*>(s.data() + 68), 2);
  PutText(s, 70, "Bibliothek");
  PutText(s, 134, "Library");
  // 70 + 2 * 64. With 228 bytes of head and names the data begins at 426, the first offset written
  // below. The second offset, 428, leaves 2 bytes for the first part and 3 for the second.
  const std::size_t e1 = 198;
  PutText(s, e1, "E1");
  PutInt(s, e1 + 64, 5);
  PutInt(s, e1 + 68, 426);
  PutInt(s, e1 + 72, 428);
  PutInt(s, e1 + 76, 0x3100);
  PutInt(s, e1 + 80, 12000);  // nominal height
  PutInt(s, e1 + 84, 34000);  // nominal width
  PutInt(s, e1 + 88, 777);
  std::memset(s.data() + e1 + 92, 0x55, 8);  // not read
  PutText(s, e1 + 100, "Erstes");
  PutText(s, e1 + 164, "First");
  const std::size_t e2 = e1 + 233;
  PutText(s, e2, "E2");
  // A first offset of -1 marks a vector element. Its second offset equals the end of the file,
  // since it has no data.
  PutInt(s, e2 + 68, -1);
  PutInt(s, e2 + 72, static_cast<int32_t>(e2 + 228));
  PutText(s, e2 + 100, "Zweites");
  PutText(s, e2 + 164, "Second");

  // This constructor takes whole library images from memory instead of a folder.
  TLibElementIO io(std::vector<std::string>{s});
  ASSERT_EQ(io.GetLibraryCount(), 1);
  const TLibrary& lib = *io.GetLibrary(0);
  EXPECT_EQ(lib.Head.KeyName, "Lib");
  EXPECT_EQ(lib.Head.ElementCount, 2);
  EXPECT_EQ(lib.Head.LanguageCount, 2);
  EXPECT_EQ(lib.Names, (std::vector<std::string>{"Bibliothek", "Library"}));
  ASSERT_EQ(lib.Elements.size(), 2u);
  const TLibElementHead& h = lib.Elements[0].Head;
  EXPECT_EQ(h.KeyName, "E1");
  EXPECT_EQ(h.DataSize, 5);
  EXPECT_EQ(h.FirstOffset, 426);
  EXPECT_EQ(h.SecondOffset, 428);
  EXPECT_EQ(h.Options, 0x3100);
  EXPECT_EQ(h.NominalHeight, 12000);
  EXPECT_EQ(h.NominalWidth, 34000);
  EXPECT_EQ(h.Price, 777);
  EXPECT_FALSE(h.IsVector());
  EXPECT_EQ(lib.Elements[0].Names, (std::vector<std::string>{"Erstes", "First"}));
  EXPECT_TRUE(lib.Elements[1].Head.IsVector());
  EXPECT_EQ(lib.Elements[1].Names[1], "Second");

  // The generator writes the same layout.
  libgen::ElementData a;
  a.Key = "E1";
  a.Names = {"Erstes", "First"};
  a.Options = 0x3100;
  a.Price = 777;
  a.NominalWidth = 34000;
  a.NominalHeight = 12000;
  a.First = std::string("\0\0", 2);
  a.Second = std::string("\0\0\0", 3);
  libgen::ElementData b;
  b.Key = "E2";
  b.Names = {"Zweites", "Second"};
  b.Vector = true;
  std::string expected = s;
  // The generator writes zeros where the test put filler bytes, so these are cleared before the
  // two images are compared.
  std::memset(expected.data() + e1 + 92, 0, 8);
  // Comparing the complete image matters because the other tests take their libraries from this
  // generator: a layout mistake there would otherwise look like a reader fault.
  EXPECT_EQ(libgen::LibraryFile("Lib", {"Bibliothek", "Library"}, {a, b}), expected);
}

// A folder that does not exist behaves like an empty one. The element calls are made with no
// library selected and must still answer.
TEST(LibElementIO, AnEmptyFolderHasNoLibrary) {
  qxtest::TempDir dir;
  for (const auto& folder : {dir.path(), dir / "missing"}) {
    TLibElementIO io(folder);
    EXPECT_EQ(io.GetLibraryCount(), 0);
    for (const char* key : {"", "Bauteile", "D-Bohrungen"}) EXPECT_EQ(io.FindLibrary(key), -1);
    EXPECT_EQ(io.GetElementCount(), 0);
    EXPECT_EQ(io.FindElement(""), -1);
  }
}

// Files are sorted without regard to case: by plain byte order C.QXL would come before b.QXL. The
// extension matches in either case as well. Where a key occurs twice, in two libraries or within
// one, the lower index is found.
TEST(LibElementIO, LibrariesAreListedInSortedOrderAndTheFirstKeyWins) {
  qxtest::TempDir dir;
  const std::string picture = RectPicture(0, 0, 100, 100, 2540);
  dir.Write("b.QXL", Library("Same", {PictureElement("B", picture)}));
  dir.Write("A.qxl", Library("Same", {PictureElement("A", picture), PictureElement("A", picture),
                                      PictureElement("X", picture)}));
  dir.Write("C.QXL", Library("Other", {PictureElement("C", picture)}));
  dir.Write("notes.txt", "no library");
  TLibElementIO io(dir.path());
  ASSERT_EQ(io.GetLibraryCount(), 3);
  EXPECT_EQ(io.GetLibrary(0)->Path.filename(), "A.qxl");
  EXPECT_EQ(io.GetLibrary(1)->Path.filename(), "b.QXL");
  EXPECT_EQ(io.FindLibrary("Same"), 0);
  EXPECT_EQ(io.FindLibrary("Other"), 2);
  EXPECT_EQ(io.FindLibrary("same"), -1);  // exactly, with case
  io.SelectLibrary(0);
  EXPECT_EQ(io.GetElementCount(), 3);
  EXPECT_EQ(io.FindElement("A"), 0);
  EXPECT_EQ(io.FindElement("X"), 2);
  // B exists only in the second library, and elements are searched in the selected one alone.
  EXPECT_EQ(io.FindElement("B"), -1);
}

TEST(LibElementIO, IndexesOutOfRangeFindNothing) {
  TLibElementIO io(std::vector<std::string>{
      Library("L", {PictureElement("E", RectPicture(0, 0, 100, 100, 2540))})});
  for (int index : {-1, 1, 1000}) {
    SCOPED_TRACE(index);
    // An index out of range clears the selection, so the element calls that follow behave as if no
    // library had been chosen.
    io.SelectLibrary(index);
    EXPECT_EQ(io.GetCurrentIndex(), -1);
    EXPECT_EQ(io.GetElementCount(), 0);
    EXPECT_EQ(io.FindElement("E"), -1);
    EXPECT_EQ(io.LoadElementData(0, 0, false), 0);
  }
  io.SelectLibrary(0);
  EXPECT_EQ(io.GetElement(-1), nullptr);
  EXPECT_EQ(io.GetElement(1), nullptr);
  EXPECT_EQ(io.LoadElementData(1, 0, false), 0);
  EXPECT_EQ(io.LoadElementData(-1, 0, false), 0);
  // LoadElementData returns 1 on success and 0 on failure. Its arguments are the element index,
  // the angle in thousandths of a degree and whether the second picture is wanted.
  EXPECT_EQ(io.LoadElementData(0, 0, false), 1);
}

// A library is taken as a whole or not at all: one bad element drops the file, which leaves one
// entry in Problems, and reading goes on with the next file.
TEST(LibElementIO, DamagedLibrariesAreSkippedAndTheOthersRead) {
  const std::string good = Library("Good", {PictureElement("E", RectPicture(0, 0, 100, 100, 2540)),
                                            PictureElement("F", RectPicture(0, 0, 50, 50, 2540))});
  std::string negativeCount = good;
  PutInt(negativeCount, 64, -1);
  std::string negativeLanguages = good;
  record::PutInt16(reinterpret_cast<uint8_t*>(negativeLanguages.data() + 68), -2);
  std::string negativeSize = good;
  // The data size field of the first element, behind the library head and its two names.
  PutInt(negativeSize, 70 + 128 + 64, -10);
  std::string hugeCount = good;
  // The file holds bytes for two elements only, so a count of 2147483647 has to end as a damaged
  // library.
  PutInt(hugeCount, 64, 0x7FFFFFFF);
  const std::size_t secondHead = good.size() / 2 + 60;  // somewhere in the second element
  const std::string cases[] = {
      good.substr(0, 69),                   // in the head
      good.substr(0, 70 + 100),             // in the library names
      good.substr(0, 70 + 128 + 99),        // in the first element head
      good.substr(0, 70 + 128 + 100 + 64),  // in its names
      good.substr(0, good.size() - 1),      // in the last element's data
      good.substr(0, secondHead),
      negativeCount,
      negativeLanguages,
      negativeSize,
      hugeCount,
  };
  qxtest::TempDir dir;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    dir.Write("bad" + std::to_string(i) + ".QXL", cases[i]);
  dir.Write("good.QXL", good);
  TLibElementIO io(dir.path());
  ASSERT_EQ(io.GetLibraryCount(), 1);
  EXPECT_EQ(io.GetLibrary(0)->Head.KeyName, "Good");
  EXPECT_EQ(io.Problems.size(), std::size(cases));
  // More elements than the count says are not read.
  std::string shortCount = good;
  PutInt(shortCount, 64, 1);
  TLibElementIO one(std::vector<std::string>{shortCount});
  ASSERT_EQ(one.GetLibraryCount(), 1);
  EXPECT_EQ(one.GetLibrary(0)->Elements.size(), 1u);
}

// At 2540 units per inch one unit is 0.01 mm, so 1000 units give a width of 10000 in thousandths
// of a millimetre. The marker supplies the reference point: 500 units become a RefX of 5000.
TEST(LibElementIO, PicturesArePreparedAndReadAsAStream) {
  // The outline picture 10 x 5 mm, the colour picture 20 x 5 mm, with the marker in the
  // middle of each.
  libgen::ElementData e = PictureElement("E", RectPicture(0, 0, 1000, 500, 2540, Marker{500, 250}));
  e.Second = RectPicture(0, 0, 2000, 500, 2540, Marker{1000, 250});
  e.Options = 0x1100;
  TLibElementIO io(std::vector<std::string>{Library("L", {e})});
  io.SelectLibrary(0);
  ASSERT_EQ(io.LoadElementData(0, 0, false), 1);
  EXPECT_EQ(io.RotatedWidth, 10000);
  EXPECT_EQ(io.RefX, 5000);
  EXPECT_EQ(io.Options, 0x1100);
  EXPECT_EQ(io.VectorDrawing, nullptr);
  ASSERT_EQ(io.LoadElementData(0, 90000, true), 1);
  // A quarter turn swaps the sides of the 20 x 5 mm picture, while Width keeps the unrotated
  // value. The marker now lies halfway along the rotated height of 20000.
  EXPECT_EQ(io.RotatedWidth, 5000);
  EXPECT_EQ(io.RotatedHeight, 20000);
  EXPECT_EQ(io.Width, 20000);
  EXPECT_EQ(io.RefY, 10000);

  // The stream holds the prepared picture: the metafile's size in words, twice, plus 22.
  const int64_t size = io.Seek(0, 2);
  // Turning the picture changes coordinates but not the number of bytes. Seek takes its origin as
  // 0 for the start, 1 for the current position and 2 for the end.
  EXPECT_EQ(size, static_cast<int64_t>(e.Second.size()));
  EXPECT_EQ(io.Seek(0, 0), 0);
  // Ten bytes more than the stream holds, to show that Read stops at the end and returns what it
  // delivered.
  std::string bytes(static_cast<std::size_t>(size) + 10, '\0');
  EXPECT_EQ(io.Read(bytes.data(), static_cast<int32_t>(bytes.size())), size);
  EXPECT_EQ(io.Read(bytes.data(), 1), 0);  // at the end
  const auto header =
      platform::wmf::PlaceableHeader::Read(reinterpret_cast<const uint8_t*>(bytes.data()));
  // The sides are swapped in the header too, so the stream delivers the picture already rotated.
  EXPECT_EQ(header.Right, 500);
  EXPECT_EQ(header.Bottom, 2000);
  EXPECT_EQ(io.Seek(-4, 1), size - 4);
  EXPECT_EQ(io.Read(bytes.data(), 100), 4);
  // Seek does not clamp: a position before the start or behind the end is kept and returned, and
  // Read then delivers nothing.
  EXPECT_EQ(io.Seek(-5, 0), -5);
  EXPECT_EQ(io.Read(bytes.data(), 100), 0);  // before the start
  EXPECT_EQ(io.Seek(size + 5, 0), size + 5);
  EXPECT_EQ(io.Read(bytes.data(), 100), 0);
  EXPECT_EQ(io.Write(bytes.data(), 10), 0);
}

// Such damage does not keep the library from loading. The picture is checked when LoadElementData
// is called, and a failed load leaves an empty stream.
TEST(LibElementIO, PictureDataIsCheckedBeforeItIsRead) {
  const std::string picture = RectPicture(0, 0, 1000, 500, 2540, Marker{500, 250});
  const std::string library = Library("L", {PictureElement("E", picture)});
  const std::size_t head = 70 + 128;
  const std::size_t data = head + 100 + 128;
  std::string hugeSize = library;  // the first picture's size in words
  // Doubled to bytes, this size no longer fits a signed 32-bit integer.
  PutInt(hugeSize, data + platform::wmf::kSizeField, 0x7FFFFFFF);
  std::string tinySize = library;
  PutInt(tinySize, data + platform::wmf::kSizeField, 3);
  std::string offsetBeyond = library;
  // Only 20 bytes remain from this offset, fewer than the 22 of the placeable header.
  PutInt(offsetBeyond, head + 68, static_cast<int32_t>(library.size()) - 20);
  std::string notPlaceable = library;
  // Flips one bit in the first byte of the placeable header.
  notPlaceable[data] ^= 1;
  std::string lastByte = library;  // the second picture claims one word more than is there
  // The size field counts words without the 22-byte placeable header. The second picture ends the
  // file, so one word more reaches past it.
  PutInt(lastByte, data + picture.size() + platform::wmf::kSizeField,
         static_cast<int32_t>((picture.size() - 22) / 2 + 1));
  struct Case {
    const char* name;
    std::string bytes;
    bool second;
  } cases[] = {{"huge size", hugeSize, false},
               {"size below the header", tinySize, false},
               {"offset beyond", offsetBeyond, false},
               {"not placeable", notPlaceable, false},
               {"past the end", lastByte, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLibElementIO io(std::vector<std::string>{c.bytes});
    ASSERT_EQ(io.GetLibraryCount(), 1);
    io.SelectLibrary(0);
    EXPECT_EQ(io.LoadElementData(0, 0, c.second), 0);
    EXPECT_EQ(io.Seek(0, 2), 0);  // nothing to read
  }
}

TEST(LibElementIO, VectorDrawingsAreReadOnceWithPen4White) {
  // A 10 x 5 mm rectangle in pen 1, a line in pen 4 and a cross in pen 8.
  const std::string plot =
      "IN;SP1;PU0,0;PD400,0,400,200,0,200,0,0;SP4;PU-40,-40;PD440,-40;"
      "SP8;PU160,100;PD240,100;PU200,60;PD200,140;";
  // HPGL units are 0.025 mm, so 400 by 200 units give the 10 x 5 mm rectangle. The strokes of pen
  // 8 cross at 200,100, which is 5000,2500 in thousandths of a millimetre.
  libgen::ElementData vector = libtest::VectorElement("V", plot);
  vector.Options = 0x2000;
  TLibElementIO io(std::vector<std::string>{
      Library("L", {vector, PictureElement("P", RectPicture(0, 0, 100, 100, 2540))})});
  io.SelectLibrary(0);
  ASSERT_EQ(io.LoadElementData(0, 45000, false), 1);
  const THPGLFile* drawing = io.VectorDrawing;
  ASSERT_NE(drawing, nullptr);
  EXPECT_EQ(io.Options, 0x2000);
  EXPECT_EQ(io.Seek(0, 2), 0);  // no picture
  ASSERT_EQ(drawing->GetPenCount(), 3);
  ASSERT_EQ(drawing->PenAssigns.size(), 3u);
  // Pen parts are numbered in the order the plot uses the pens, so index 1 is pen 4. It is the one
  // whose assignment the reader changes: white, with no colour number and no cutter value.
  EXPECT_EQ(drawing->GetPenPart(1).Pen, 4);
  EXPECT_EQ(drawing->PenAssigns[1].Color, 0xFFFFFF);
  EXPECT_EQ(drawing->PenAssigns[1].ColorNumber, TPenAssign::NoColor);
  EXPECT_EQ(drawing->PenAssigns[1].CutterValue, 0);
  EXPECT_EQ(drawing->PenAssigns[0], TPenAssign{});  // pen 1 as imported
  EXPECT_TRUE(drawing->GetPenPart(2).Cross);
  EXPECT_EQ(drawing->GetPenPart(2).CrossPoint, (TPoint{5000, 2500}));
  // Read once: the same drawing at any angle, and for the second load as well.
  ASSERT_EQ(io.LoadElementData(0, 0, true), 1);
  // The same pointer shows that the drawing was kept. It belongs to the reader, and the angle is
  // not applied to it.
  EXPECT_EQ(io.VectorDrawing, drawing);
  ASSERT_EQ(io.LoadElementData(1, 0, false), 1);
  // Loading a picture element clears VectorDrawing, so a drawing does not linger from the element
  // before.
  EXPECT_EQ(io.VectorDrawing, nullptr);
}

// Vector data is one element record at the second offset, as long as the data size says. Size,
// position and kind of the record are each spoiled in turn; the library itself must still load.
TEST(LibElementIO, DamagedVectorDataIsRefused) {
  const libgen::ElementData good = libtest::VectorElement("V", "IN;SP1;PU0,0;PD400,0;");
  const std::string library = Library("L", {good});
  const std::size_t head = 70 + 128;
  std::string tooSmall = library;
  PutInt(tooSmall, head + 64, 5);
  std::string beyond = library;  // the record starts 10 bytes later than it does
  // The record is the last thing in the file, so its start is the file size less its length. Ten
  // bytes later, the unchanged data size runs past the end.
  PutInt(beyond, head + 72, static_cast<int32_t>(library.size() - good.Second.size()) + 10);
  std::string negative = library;
  PutInt(negative, head + 72, -8);
  std::string half = library;
  PutInt(half, head + 64, static_cast<int32_t>(good.Second.size() / 2));
  // An image holding a hole instead of a drawing.
  std::string image(100, '\0');
  {
    TCodeWrite writer(image.data(), 1, static_cast<int32_t>(image.size()));
    THole hole(nullptr);
    WriteElement(&writer, &hole);
    writer.Finish();
    // Cut to the bytes actually written, so that the record is complete and its length fits. What
    // remains to refuse is that it holds a hole and not a drawing.
    image.resize(static_cast<std::size_t>(writer.GetImagePosition()));
  }
  libgen::ElementData element = good;
  element.Second = image;
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {{"smaller than a record", tooSmall},
               {"beyond the file", beyond},
               {"negative offset", negative},
               {"half a drawing", half},
               {"an element record", Library("L", {element})}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLibElementIO io(std::vector<std::string>{c.bytes});
    ASSERT_EQ(io.GetLibraryCount(), 1);
    io.SelectLibrary(0);
    EXPECT_EQ(io.LoadElementData(0, 0, false), 0);
    EXPECT_EQ(io.VectorDrawing, nullptr);
  }
}

// A language without a name of its own gets the first one, and an empty list gives an empty string
// instead of reading past its end.
TEST(LibElementIO, NamesFallBackToTheFirstLanguage) {
  const std::vector<std::string> names{"Nur Deutsch"};
  EXPECT_EQ(NameInLanguage(names, 1), "Nur Deutsch");
  EXPECT_EQ(NameInLanguage(names, 0), "Nur Deutsch");
  EXPECT_EQ(NameInLanguage({"A", "B"}, 1), "B");
  EXPECT_EQ(NameInLanguage({}, 1), "");
}

}  // namespace
