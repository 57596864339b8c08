// Library elements: placed by library and element key, their extent, record, mirroring, the
// message when a library is missing, the conversions of old entries, and every element of
// the shipped library painted offscreen.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "panel/Grafik/DrawAreaScreen.h"
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/elements/DHole.h"
#include "panel/elements/ElementFactory.h"
#include "panel/elements/Group.h"
#include "panel/elements/Hole.h"
#include "panel/elements/LibElement.h"
#include "panel/files/CodeStream.h"
#include "panel/files/LibElementIO.h"
#include "platform/core/record.h"
#include "platform/qt/QtCanvas.h"
#include "tests/panel/files/conf_folder.h"
#include "tests/panel/files/lib_fixture.h"
#include "tests/support/recording_canvas.h"

namespace record = platform::record;

namespace {

using libtest::Marker;
using libtest::PictureElement;
using libtest::RectPicture;

// The library reader the elements see, for one test.
class LibraryTest : public ConfFolderTest {
 protected:
  // Installs `io` for the rest of the test (null: no libraries).
  void Install(TLibElementIO* io) {
    // The old installer is destroyed before the next one is built, so two installations never
    // overlap when a test switches readers.
    installed_.reset();
    installed_.emplace(io);
  }
  // A library "L" of a 10 x 5 mm part "E" with its reference in the middle, options 0x1100
  // and price 1234, and a second library "M".
  void InstallParts() {
    // 1000 x 500 picture units stand for 10 x 5 mm, so one unit is 10 µm and the marker at 500,
    // 250 is the middle.
    libgen::ElementData e =
        PictureElement("E", RectPicture(0, 0, 1000, 500, 2540, Marker{500, 250}), {"Teil", "Part"});
    e.Options = 0x1100;
    e.Price = 1234;
    libgen::ElementData f =
        PictureElement("F", RectPicture(0, 0, 400, 400, 2540, Marker{100, 100}));
    // "M" comes first and "F" precedes "E", so the part "E" of "L" has library index 1 and element
    // index 1. Both differ from the 0 of a new element, which shows that a lookup took place.
    io_ = std::make_unique<TLibElementIO>(std::vector<std::string>{
        libtest::Library("M", {PictureElement("F", f.First, {"Anderes"})}, {"Andere"}),
        libtest::Library("L", {f, e}, {"Bib", "Lib"})});
    Install(io_.get());
  }
  // Builds an element without a document. The keys, position and angle are set as plain fields,
  // and Recalc then looks up the keys in the installed reader and fills in size, names and
  // pictures. A reader must therefore be installed before this is called. Lengths are in µm and
  // angles in thousandths of a degree.
  static std::unique_ptr<TLibElement> Placed(const std::string& library, const std::string& element,
                                             TPoint at = {50000, 30000}, int angle = 0) {
    auto e = std::make_unique<TLibElement>(nullptr);
    e->LibraryKey = library;
    e->ElementKey = element;
    e->Position = at;
    e->Angle = angle;
    e->Unit = UnitMillimetre;
    e->Recalc();
    return e;
  }

  // Declared before installed_, so it is destroyed after it: the reader outlives its installation.
  std::unique_ptr<TLibElementIO> io_;

 private:
  std::optional<TInstallLibElementIO> installed_;
};

TEST_F(LibraryTest, ANewElementWaitsForItsLibraryElement) {
  TLibElement e(nullptr);
  EXPECT_EQ(e.Type, etLibElement);
  // Until a library element is found the extent is a 10 mm square with the position at its lower
  // left corner.
  EXPECT_EQ(e.GetExtentSize(), (TPoint{10000, 10000}));
  EXPECT_EQ(e.GetExtentOffset(), (TPoint{0, 0}));
  EXPECT_EQ(e.PriceValue, 1);
  EXPECT_EQ(e.LibraryIndex, 0);
  EXPECT_EQ(e.ElementIndex, 0);
  EXPECT_TRUE(e.LibraryKey.empty());
  EXPECT_FALSE(e.Error);
}

TEST_F(LibraryTest, PlacedByLibraryAndElementKey) {
  InstallParts();
  // Language 1 selects the second name of each list, so "Lib" and "Part" are expected below
  // instead of "Bib" and "Teil".
  DataLanguage = 1;
  auto e = Placed("L", "E", {50000, 30000}, 90000);
  EXPECT_FALSE(e->Error);
  EXPECT_EQ(e->LibraryIndex, 1);
  EXPECT_EQ(e->ElementIndex, 1);
  // Turned by 90 degrees: 5 mm wide, 10 mm high, the position in the middle.
  EXPECT_EQ(e->GetExtentSize(), (TPoint{5000, 10000}));
  // The offset runs from the lower left corner of the turned extent to the position.
  EXPECT_EQ(e->GetExtentOffset(), (TPoint{2500, 5000}));
  // Width and Height keep the unturned size of the part; the angle swaps only the extent.
  EXPECT_EQ(e->Width, 10000);
  EXPECT_EQ(e->Height, 5000);
  EXPECT_EQ(e->PriceValue, 1234);
  EXPECT_EQ(e->Options, 0x1100);
  EXPECT_EQ(e->LibraryName, "Lib");
  EXPECT_EQ(e->ElementName, "Part");
  EXPECT_FALSE(e->OutlinePicture.empty());
  EXPECT_FALSE(e->ColourPicture.empty());
  // The extent reaches from 47500 to 52500 in x and from 25000 to 35000 in y. The first point lies
  // 100 µm inside the upper right corner, the second 100 µm beyond the right side.
  EXPECT_TRUE(e->HitTest({52400, 34900}, false));
  EXPECT_FALSE(e->HitTest({52600, 30000}, false));
  // A picture's tool path is the strokes of its outline at the element's size and angle: the
  // 10 x 5 mm rectangle (the marker's cross is not drawn).
  EXPECT_EQ(e->GetPathLength(), 30000);

  // A library with one language gives its only name. Its part has the reference 1 mm from
  // the left and from the top of its 4 mm square.
  auto m = Placed("M", "F");
  EXPECT_EQ(m->LibraryName, "Andere");
  // Pictures count y downwards and the document counts it upwards: 1 mm from the top of a 4 mm
  // square is 3 mm from its bottom.
  EXPECT_EQ(m->GetExtentOffset(), (TPoint{1000, 3000}));
}

TEST_F(LibraryTest, VectorElementsDrawTheirDrawingAboutTheCross) {
  // A 10 x 5 mm rectangle (plotter units of 25 µm) with its cross 4 mm from the left and
  // 2.5 mm from the bottom; the same without cross; and with the cross 15 mm to the left.
  const std::string rectangle = "IN;SP1;PU0,0;PD400,0,400,200,0,200,0,0;";
  // The two strokes of pen 8 meet at 160, 100. Times 25 µm that is 4000, 2500.
  const std::string cross = "SP8;PU120,100;PD200,100;PU160,60;PD160,140;";
  // These strokes meet at -600, 100, which is -15000, 2500 in µm; the left end at -640 is -16000.
  const std::string farCross = "SP8;PU-640,100;PD-560,100;PU-600,60;PD-600,140;";
  io_ = std::make_unique<TLibElementIO>(std::vector<std::string>{libtest::Library(
      "V", {libtest::VectorElement("X", rectangle + cross), libtest::VectorElement("Y", rectangle),
            libtest::VectorElement("Z", rectangle + farCross)})});
  Install(io_.get());

  auto x = Placed("V", "X", {50000, 30000});
  ASSERT_FALSE(x->Error);
  ASSERT_NE(x->VectorDrawing, nullptr);
  EXPECT_TRUE(x->OutlinePicture.empty());
  EXPECT_EQ(x->ReferencePart, 1);
  // The shift that brings the cross onto the position, thus its coordinates with the sign
  // reversed.
  EXPECT_EQ(x->ReferenceOffset, (TPoint{-4000, -2500}));
  EXPECT_EQ(x->GetExtentSize(), (TPoint{10000, 5000}));
  EXPECT_EQ(x->GetExtentOffset(), (TPoint{4000, 2500}));
  EXPECT_EQ(x->Width, 10000);
  EXPECT_EQ(x->Height, 5000);
  // The tool path is the rectangle's outline; the cross is not milled.
  EXPECT_EQ(x->GetPathLength(), 30000);

  x->SetAngle(90000);
  x->Recalc();
  EXPECT_EQ(x->GetExtentSize(), (TPoint{5000, 10000}));
  // Seen from the cross the rectangle spans -4000 to 6000 in x and -2500 to 2500 in y. A quarter
  // turn anticlockwise maps x, y to -y, x, so it then spans -2500 to 2500 and -4000 to 6000. Its
  // lower left corner is 2500, 4000 away from the position.
  EXPECT_EQ(x->GetExtentOffset(), (TPoint{2500, 4000}));
  // Drawn through any drawing area, turned about the position.
  TDrawArea area;
  x->Draw(&area, false);
  // The same spans about the position 50000, 30000: 50000 - 2500 on the left, 30000 - 4000 at the
  // bottom, 30000 + 6000 at the top.
  EXPECT_EQ(area.Extent.minX, 47500);
  EXPECT_EQ(area.Extent.maxX, 52500);
  EXPECT_EQ(area.Extent.minY, 26000);
  EXPECT_EQ(area.Extent.maxY, 36000);

  // Without a cross the middle of the drawing's box is the reference.
  auto y = Placed("V", "Y", {50000, 30000});
  EXPECT_EQ(y->ReferencePart, -1);
  EXPECT_EQ(y->ReferenceOffset, (TPoint{-5000, -2500}));
  EXPECT_EQ(y->GetExtentOffset(), (TPoint{5000, 2500}));

  // The cross counts for the extent but is not drawn.
  auto z = Placed("V", "Z", {50000, 30000});
  // The cross begins at -16000 and its middle is at -15000, which leaves 1000 to the left of the
  // position. The extent runs from there to the rectangle's right side at 10000, so it is 26000
  // wide.
  EXPECT_EQ(z->GetExtentOffset().x, 1000);
  EXPECT_EQ(z->GetExtentSize().x, 26000);
  TDrawArea drawn;
  z->Draw(&drawn, true);
  // If the cross were drawn, its left end would pull minX down to 49000.
  EXPECT_EQ(drawn.Extent.minX, 50000 + 15000);
  EXPECT_EQ(drawn.Extent.maxX, 50000 + 25000);
}

TEST_F(LibraryTest, MissingLibrariesElementsAndDamagedPicturesKeepTheStoredSize) {
  InstallParts();
  libgen::ElementData vector = libtest::VectorElement("V", "IN;SP1;PU0,0;PD400,0;");
  // Cutting three bytes off the end makes the stored drawing unreadable while the library around
  // it still loads.
  vector.Second.resize(vector.Second.size() - 3);
  // "E" is damaged in another way: its picture has 0 where the good ones have 2540, so no size can
  // be derived from it.
  const std::string damaged =
      libtest::Library("D", {PictureElement("E", RectPicture(0, 0, 100, 100, 0)), vector});
  TLibElementIO withDamage(std::vector<std::string>{damaged});
  struct Case {
    TLibElementIO* io;
    const char* library;
    const char* element;
    std::string_view message;
  } cases[] = {
      {nullptr, "L", "E", TLibElement::LibraryMissing},
      {io_.get(), "Nope", "E", TLibElement::LibraryMissing},
      {io_.get(), "L", "Nope", TLibElement::ElementMissing},
      {&withDamage, "D", "E", TLibElement::ElementDamaged},
      {&withDamage, "D", "V", TLibElement::ElementDamaged},
  };
  // Having no reader at all gives the same message as an unknown library. A known library with an
  // unknown element gives a different one, and so does an element that is found but cannot be
  // read.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.library) + "/" + c.element);
    Install(c.io);
    auto e = std::make_unique<TLibElement>(nullptr);
    e->LibraryKey = c.library;
    e->ElementKey = c.element;
    e->Position = {20000, 20000};
    // Placed is not used here because the stored size must be set before Recalc, which falls back
    // on it when the lookup fails.
    e->Width = 8000;
    e->Height = 4000;
    e->Recalc();
    EXPECT_TRUE(e->Error);
    EXPECT_EQ(e->ErrorMessage, c.message);
    EXPECT_EQ(e->GetExtentSize(), (TPoint{8000, 4000}));
    // With no reference point to go by, the position is taken as the middle of the stored size.
    EXPECT_EQ(e->GetExtentOffset(), (TPoint{4000, 2000}));
    EXPECT_TRUE(e->OutlinePicture.empty());
    EXPECT_EQ(e->VectorDrawing, nullptr);
  }
}

TEST_F(LibraryTest, TheRecordHoldsItsFieldsAtTheirOffsets) {
  InstallParts();
  auto e = Placed("L", "E", {-12345, 67890}, 90000);
  // A bit pattern with bits in both the low and the second byte, so that a truncated or shifted
  // field would be noticed.
  e->Flags = 0x4041;
  std::vector<uint8_t> image(400);
  {
    // The buffer is larger than the 6 byte head and 177 byte body, so the write has room to spare
    // and Failed must stay false.
    TCodeWrite writer(image.data(), 1, static_cast<int32_t>(image.size()));
    WriteElement(&writer, e.get());
    writer.Finish();
    ASSERT_FALSE(writer.Failed());
  }
  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  // An element begins with its type in two bytes and the length of its body in four; the body
  // follows directly.
  uint8_t head[6];
  uint8_t body[TLibElement::RecordSize];
  ASSERT_EQ(reader.ReadBytes(head, 6), 6);
  ASSERT_EQ(reader.ReadBytes(body, TLibElement::RecordSize), TLibElement::RecordSize);
  EXPECT_EQ(record::GetInt16(head), etLibElement);
  EXPECT_EQ(record::GetInt32(head + 2), 177);
  EXPECT_EQ(record::GetInt32(body + 0), -12345);
  EXPECT_EQ(record::GetInt32(body + 4), 67890);
  EXPECT_EQ(record::GetInt32(body + 8), 0x4041);
  EXPECT_EQ(body[12], UnitMillimetre);
  // Height is stored before width, and both are the unturned size.
  EXPECT_EQ(record::GetInt32(body + 13), 5000);   // height
  EXPECT_EQ(record::GetInt32(body + 17), 10000);  // width
  // Each key takes a fixed field of 64 bytes: 21 + 64 = 85 for the second key, 85 + 64 = 149 for
  // the angle.
  EXPECT_EQ(record::GetText(body + 21, 64), "L");
  EXPECT_EQ(record::GetText(body + 85, 64), "E");
  EXPECT_EQ(record::GetInt32(body + 149), 90000);
  // Offset and extent are stored as turned by the angle, hence 5000 x 10000 here against the 10000
  // x 5000 above.
  EXPECT_EQ(record::GetInt32(body + 153), 2500);
  EXPECT_EQ(record::GetInt32(body + 157), 5000);
  EXPECT_EQ(record::GetInt32(body + 161), 5000);
  EXPECT_EQ(record::GetInt32(body + 165), 10000);
  // The last eight bytes of the body are written as zeros.
  for (int i = 169; i < 177; ++i) EXPECT_EQ(body[i], 0) << i;
  // Zero-filled after each key.
  for (int i = 22; i < 85; ++i) EXPECT_EQ(body[i], 0) << i;

  // The first reader has moved past the record, so a new one starts at the beginning of the same
  // bytes.
  TCodeRead again(image.data(), static_cast<int32_t>(image.size()));
  auto loaded = ReadElement(&again, nullptr);
  ASSERT_TRUE(loaded);
  auto* l = dynamic_cast<TLibElement*>(loaded.get());
  ASSERT_TRUE(l);
  EXPECT_EQ(l->LibraryKey, "L");
  EXPECT_EQ(l->GetAngle(), 90000);
  EXPECT_EQ(l->GetExtentSize(), e->GetExtentSize());
  EXPECT_EQ(l->Flags, 0x4041);
}

// Mirroring changes only the angle, and the options say how. From 30 degrees, 0x1000 gives 360 -
// 30 = 330, 0x2000 gives 180 - 30 = 150, and both bits together give 180 + 30 = 210. With neither
// bit set the element cannot be mirrored and MirrorX leaves the angle alone.
TEST_F(LibraryTest, MirroringFollowsTheOptions) {
  struct Case {
    int32_t options;
    bool can;
    int angle;
  } cases[] = {{0, false, 30000},
               {0x1000, true, 330000},
               {0x2000, true, 150000},
               {0x3000, true, 210000},
               {0x100, false, 30000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    TLibElement e(nullptr);
    e.Options = c.options;
    e.SetAngle(30000);
    EXPECT_EQ(e.CanMirror(), c.can);
    EXPECT_EQ(e.IsSideIndependent(), c.can);
    e.MirrorX();
    EXPECT_EQ(e.GetAngle(), c.angle);
  }
}

TEST_F(LibraryTest, ReloadFollowsTheIndexesAndAssignCopies) {
  InstallParts();
  auto source = Placed("L", "E", {1000, 2000}, 45000);
  // Keys renamed in the library are followed through the indexes.
  TLibElement copy(nullptr, source.get());
  EXPECT_EQ(copy.GetPosition(), (TPoint{1000, 2000}));
  EXPECT_EQ(copy.GetAngle(), 45000);
  EXPECT_EQ(copy.GetExtentSize(), source->GetExtentSize());
  // Neither name exists in the library, so a lookup by key would fail. Indexes 1 and 0 lead to "L"
  // and its first element "F", and the reload takes over their keys.
  copy.LibraryKey = "old name";
  copy.ElementKey = "old element";
  copy.LibraryIndex = 1;
  copy.ElementIndex = 0;
  copy.ReloadFromLibrary();
  EXPECT_FALSE(copy.Error);
  EXPECT_EQ(copy.LibraryKey, "L");
  EXPECT_EQ(copy.ElementKey, "F");
  // Indexes beyond the lists are not found: the keys decide.
  for (auto [library, element] : {std::pair{7, 0}, std::pair{1, 9}, std::pair{-1, 0}}) {
    // Too large a library index, too large an element index and a negative index are tried in
    // turn. Each reload finds "L" and "F" by the keys left from the step before and sets the
    // indexes back to 1 and 0.
    copy.LibraryIndex = library;
    copy.ElementIndex = element;
    copy.ReloadFromLibrary();
    EXPECT_FALSE(copy.Error);
    EXPECT_EQ(copy.ElementKey, "F");
    EXPECT_EQ(copy.LibraryIndex, 1);
    EXPECT_EQ(copy.ElementIndex, 0);
  }
}

// Adds a document whose first element is a 100 x 60 mm outline. Tests append old entries after it,
// send the document through a file and look at what stands behind the outline in the loaded copy.
class LibraryDocumentTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    auto* outline = new TBorder(&doc);
    outline->Unit = UnitMillimetre;
    outline->Width = 100000;
    outline->Height = 60000;
    outline->Recalc();
    doc.AppendElement(outline);
  }
  // The document saved and loaded into `loaded`; its second element.
  TElement* Reload(TPlatte& loaded) {
    // Returns null when nothing was loaded or nothing follows the outline, so callers check the
    // result before using it. The element belongs to `loaded` and must not be used after it is
    // gone.
    const auto file = dir / "doc.vzk";
    EXPECT_EQ(doc.SaveDocument(file, nullptr), 0);
    loaded.LoadDocument(file, nullptr);
    TElement* first = loaded.GetFirstElement();
    return first ? first->Next : nullptr;
  }
  void KeepOnlyTheOutline() {
    // Next is read afresh after every removal, so no pointer to a deleted element is followed. The
    // outline must still be there, as the first element is used without a check.
    while (TElement* e = doc.GetFirstElement()->Next) {
      doc.RemoveElement(e);
      // RemoveElement only unlinks; the element is then the caller's to delete.
      delete e;
    }
  }
  // Appends an entry as an old document would hold it. Flag 0x40 and the 8 x 6 mm size are there
  // so that tests can see what survives a conversion or a failed lookup.
  void AddEntry(const std::string& library, const std::string& element, int angle = 0) {
    auto* e = new TLibElement(&doc);
    e->LibraryKey = library;
    e->ElementKey = element;
    e->Position = {40000, 30000};
    e->Angle = angle;
    e->Flags = 0x40;
    e->Width = 8000;
    e->Height = 6000;
    e->Unit = UnitMillimetre;
    doc.AppendElement(e);
  }

  TPlatte doc;
};

TEST_F(LibraryDocumentTest, ADocumentNamingAMissingLibraryLoadsAndShowsTheMessage) {
  AddEntry("Fehlt", "Teil");
  TPlatte loaded;
  auto* e = dynamic_cast<TLibElement*>(Reload(loaded));
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->Error);
  EXPECT_EQ(e->GetExtentSize(), (TPoint{8000, 6000}));
  EXPECT_EQ(e->GetExtentOffset(), (TPoint{4000, 3000}));
  // The extent ends at 44000, 33000, so this point is just inside: an element in error can still
  // be picked by its stored size.
  EXPECT_TRUE(e->HitTest({43900, 32900}, false));

  qxtest::RecordingCanvas canvas;  // characters 6 pixels wide, lines 16 pixels high
  TDrawAreaScreen area;
  area.Canvas = &canvas;
  area.SetResolution(500);  // the position (40 mm, 30 mm) on pixel (80, 60)
  // Pixel rows count from the top: 30 mm is 60 pixels up from the bottom, and 120 - 60 = 60.
  area.CanvasHeight = 120;
  e->Draw(&area, true);
  EXPECT_EQ(canvas.Strings(), (std::vector<std::string>{"Bibliothek nicht gefunden:",
                                                        "Bibliothek: Fehlt", "Element: Teil"}));
  ASSERT_EQ(canvas.Texts.size(), 3u);
  // Font height 16; lines of 16 x 12 / 10 = 19 pixels, the first 28 pixels above the
  // position, each centred on it.
  EXPECT_EQ(canvas.GetFont().PixelHeight, 16);
  // 60 - 28 = 32, then 19 pixels further for each line.
  const int y[] = {32, 51, 70};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(canvas.Texts[i].y, y[i]);
    // Half the text width is taken off the position. "Element: Teil" has 13 characters, 78 pixels,
    // so it starts at 80 - 39 = 41.
    EXPECT_EQ(canvas.Texts[i].x, 80 - static_cast<int>(canvas.Texts[i].text.size()) * 6 / 2);
  }

  // Measuring and export draw nothing for it.
  TDrawArea measure;
  e->Draw(&measure, true);
  EXPECT_TRUE(measure.Extent.IsEmpty());
}

TEST_F(LibraryDocumentTest, OldDHoleEntriesBecomeDHoles) {
  struct Case {
    const char* key;
    bool twoFlats;
  } cases[] = {{"E10,5x08,0", false}, {"Z10,5x08,0", true}};
  // The first letter gives the number of flats, E for one and Z for two. The diameter follows,
  // then the flat distance after the x, both in mm with a decimal comma: 10,5 becomes 10500 µm and
  // 08,0 becomes 8000.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Removes the entry of the previous case, since Reload returns the first element behind the
    // outline.
    KeepOnlyTheOutline();
    AddEntry("D-Bohrungen", c.key, 30000);
    TPlatte loaded;
    auto* hole = dynamic_cast<TDHole*>(Reload(loaded));
    ASSERT_TRUE(hole);
    EXPECT_EQ(hole->Diameter, 10500);
    EXPECT_EQ(hole->FlatDistance, 8000);
    EXPECT_EQ(hole->TwoFlats, c.twoFlats);
    EXPECT_EQ(hole->GetAngle(), 30000);
    EXPECT_EQ(hole->GetPosition(), (TPoint{40000, 30000}));
    EXPECT_EQ(hole->Flags & 0x40, 0x40);
    EXPECT_TRUE(hole->AutoCutter);
    // The hole takes the place of the entry; nothing of the old element is left beside it.
    EXPECT_EQ(hole->Next, nullptr);
  }
}

TEST_F(LibraryDocumentTest, OldXlrEntriesBecomeGroupsOfThreeHoles) {
  struct Case {
    const char* key;
    int angle;
    int32_t fixing;
    uint8_t thread;
    TPoint second;  // offset of the second hole from the position
  } cases[] = {
      {"D24 X:9,5 Y:12 Gewinde", 0, 3000, 1, {9500, -12000}},
      {"D24 X:9.5 Y:12,0", 0, 3200, 0, {9500, -12000}},
      // Turned by 90 degrees about the middle hole.
      {"D24 X:9,5 Y:12 Gewinde", 90000, 3000, 1, {12000, 9500}},
  };
  // The D value is the middle hole; X and Y place one fixing hole to the right and below, and the
  // other opposite it. "Gewinde" makes them 3 mm threaded holes, otherwise they are plain 3.2 mm
  // ones. A quarter turn takes 9500, -12000 to 12000, 9500.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    KeepOnlyTheOutline();
    AddEntry("XLR-Stecker", c.key, c.angle);
    TPlatte loaded;
    auto* group = dynamic_cast<TGroup*>(Reload(loaded));
    ASSERT_TRUE(group);
    ASSERT_EQ(group->GetChildCount(), 3);
    std::vector<THole*> holes;
    for (int i = 0; i < 3; ++i) holes.push_back(dynamic_cast<THole*>(group->GetChild(i)));
    // A child of another type leaves a null pointer here, so the test stops before using it.
    ASSERT_TRUE(holes[0] && holes[1] && holes[2]);
    EXPECT_EQ(holes[0]->Diameter, 24000);
    EXPECT_EQ(holes[0]->GetPosition(), (TPoint{40000, 30000}));
    for (int i = 1; i < 3; ++i) {
      EXPECT_EQ(holes[i]->Diameter, c.fixing);
      EXPECT_EQ(holes[i]->ThreadKind, c.thread);
      EXPECT_EQ(holes[i]->Flags & 0x40, 0x40);
    }
    EXPECT_EQ(holes[1]->GetPosition(), (TPoint{40000 + c.second.x, 30000 + c.second.y}));
    EXPECT_EQ(holes[2]->GetPosition(), (TPoint{40000 - c.second.x, 30000 - c.second.y}));
  }
}

TEST(LibElementKeys, XlrKeysTakeACommaOrAPoint) {
  const auto form = TLibElement::ParseXlrKey("D24 X:9,5 Y:12.25 Gewinde");
  ASSERT_TRUE(form);
  EXPECT_EQ(form->Diameter, 24000);
  EXPECT_EQ(form->OffsetX, 9500);
  EXPECT_EQ(form->OffsetY, 12250);
  EXPECT_TRUE(form->Threaded);
  // A trailing word other than the full "Gewinde" does not spoil the key, but it does not count as
  // a thread either.
  EXPECT_FALSE(TLibElement::ParseXlrKey("D22,5 X:9 Y:12 Gewin")->Threaded);
  // The form is strict: a colon after X and Y, a space between the parts, X before Y, and one
  // readable number for each value with a single decimal sign.
  for (const char* key : {"D24 X9,5 Y:12", "D24X:9,5 Y:12", "Dx X:9,5 Y:12", "D24 Y:12 X:9,5",
                          "D24 X:9,5 Y:", "D24 X: Y:12", "D", "", "D24 X:1,2,3 Y:1"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(TLibElement::ParseXlrKey(key));
  }
}

TEST_F(LibraryDocumentTest, OldEntriesOfAnotherShapeStayLibraryElements) {
  // The first key lacks the colon after X and the second has no flat distance. Neither can be
  // converted, so both must come back unchanged in type and order.
  AddEntry("XLR-Stecker", "D24 X9,5 Y:12");
  AddEntry("D-Bohrungen", "E10");
  TPlatte loaded;
  TElement* e = Reload(loaded);
  ASSERT_TRUE(e && e->Next);
  EXPECT_EQ(e->Type, etLibElement);
  EXPECT_EQ(e->Next->Type, etLibElement);
  EXPECT_TRUE(static_cast<TLibElement*>(e)->Error);
}

// Every element of the shipped library, painted: ink only inside its extent, and up to each
// side of it.
TEST_F(LibraryTest, EveryShippedElementPaintsInsideItsExtent) {
  TLibElementIO shipped(std::filesystem::path(QX_SHIPPED_DATA_DIR) / "QXLib");
  ASSERT_GE(shipped.GetLibraryCount(), 1);
  EXPECT_TRUE(shipped.Problems.empty());
  Install(&shipped);
  // Ink is any pixel that differs from this grey, so white filling counts as painted too.
  const QRgb background = qRgb(128, 128, 128);
  int painted = 0;
  for (int l = 0; l < shipped.GetLibraryCount(); ++l) {
    const TLibrary& library = *shipped.GetLibrary(l);
    for (const TLibElementEntry& entry : library.Elements) {
      // Straight, quarter-turned and oblique angles, each with and without full drawing, make 4 x
      // 2 = 8 pictures of an element.
      for (int angle : {0, 30000, 90000, 200000}) {
        for (bool full : {false, true}) {
          SCOPED_TRACE(entry.Head.KeyName + " at " + std::to_string(angle) + (full ? " full" : ""));
          // 400 pixels of 200 µm show 80 x 80 mm, so 40000, 40000 is the middle of the image and
          // leaves 40 mm on each side.
          auto e = Placed(library.Head.KeyName, entry.Head.KeyName, {40000, 40000}, angle);
          ASSERT_FALSE(e->Error) << e->ErrorMessage;
          QImage image(400, 400, QImage::Format_RGB32);
          image.fill(background);
          TDrawAreaScreen area;
          {
            // The canvas lives only in this block, so painting on the image has ended before its
            // pixels are read. The area is flushed while the canvas still exists.
            platform::QtCanvas canvas(&image);
            area.Canvas = &canvas;
            area.SetResolution(200);  // µm per pixel
            area.CanvasHeight = 400;
            e->Draw(&area, full);
            area.Flush();
          }
          // The lower left corner of the extent in document coordinates; adding the size gives the
          // upper right one.
          const TPoint low{e->Position.x - e->ExtentOffset.x, e->Position.y - e->ExtentOffset.y};
          const auto a = area.DocToPixel(low);
          const auto b = area.DocToPixel(low.x + e->ExtentSize.x, low.y + e->ExtentSize.y);
          // Starting from the opposite limits leaves minX above maxX if no ink is found, which the
          // check after the loops catches.
          int minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
          for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
              if (image.pixel(x, y) == background) continue;
              minX = std::min(minX, x);
              maxX = std::max(maxX, x);
              minY = std::min(minY, y);
              maxY = std::max(maxY, y);
            }
          }
          ASSERT_LE(minX, maxX) << "nothing painted";
          // Each part's reference point is the middle of its main opening, filled white in
          // the colour picture.
          const auto middle = area.DocToPixel(e->Position);
          if (full) {
            EXPECT_EQ(image.pixel(middle.x, middle.y), qRgb(255, 255, 255));
          }
          // No ink may lie outside the extent. As rows count downwards, b.y is the top row and a.y
          // the bottom one.
          EXPECT_GE(minX, a.x);
          EXPECT_LE(maxX, b.x);
          EXPECT_GE(minY, b.y);
          EXPECT_LE(maxY, a.y);
          // The ink must also come within one pixel of each side, so an extent that is too large
          // fails as well.
          EXPECT_LE(minX, a.x + 1);
          EXPECT_GE(maxX, b.x - 1);
          EXPECT_LE(minY, b.y + 1);
          EXPECT_GE(maxY, a.y - 1);
          ++painted;
        }
      }
    }
  }
  // At least 12 elements with 8 pictures each, so the test cannot pass on a library that is nearly
  // empty.
  EXPECT_GE(painted, 12 * 8);
}

}  // namespace
