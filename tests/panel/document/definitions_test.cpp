// Element-definition texts: what each item inserts, one undo step for the whole text, and
// texts that are refused without changing the document.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "panel/document/Platte.h"
#include "panel/document/UndoData.h"
#include "panel/elements/Border.h"
#include "panel/elements/DHole.h"
#include "panel/elements/DefinitionTokens.h"
#include "panel/elements/Group.h"
#include "panel/elements/Hole.h"
#include "panel/elements/LibElement.h"
#include "panel/elements/Plane.h"
#include "panel/elements/RectHole.h"
#include "panel/files/LibElementIO.h"
#include "panel/files/MacroFile.h"
#include "panel/files/PanelServices.h"
#include "tests/panel/support/element_makers.h"
#include "tests/support/temp_dir.h"

namespace {

// A 100 x 80 mm panel with one hole already on it and one undo step behind it.
class DefinitionTest : public ::testing::Test {
 protected:
  // AppendElement adds the outline without an undo step, while AddElement records one for the
  // hole. Tests therefore start with an undo count of 1, and a text that inserts something brings
  // it to 2. The selection is cleared because tests expect none after an insertion. Macro files
  // are looked up in the temporary folder.
  DefinitionTest() {
    doc.SetUndoLimit(10);
    auto* outline = new TBorder(&doc);
    outline->Width = 100000;
    outline->Height = 80000;
    outline->Recalc();
    doc.AppendElement(outline);
    doc.AddElement(qxtest::NewHole(50000, 40000, 6000, &doc), 50000, 40000);
    doc.ClearSelection();
    GlobalOptions.MacroPath = dir.path();
  }

  // The elements the last text inserted: those after the outline and the first hole.
  std::vector<TElement*> Inserted() const {
    // Skips by place in the list: index 0 is the outline and 1 the first hole. This holds only
    // while new elements go to the end and those two stay in front.
    std::vector<TElement*> list;
    int i = 0;
    for (TElement* e = doc.GetFirstElement(); e; e = e->Next) {
      if (i++ >= 2) list.push_back(e);
    }
    return list;
  }

  // Returns the single inserted element as a T. It throws instead of using ASSERT, which needs a
  // function returning void; googletest reports the exception as a failure. Call it again after an
  // undo and redo instead of keeping the reference.
  template <class T>
  T& Only() {
    const std::vector<TElement*> list = Inserted();
    EXPECT_EQ(list.size(), 1u);
    if (list.empty()) throw std::runtime_error("nothing inserted");
    auto* typed = dynamic_cast<T*>(list[0]);
    if (!typed) throw std::runtime_error("another class inserted");
    return *typed;
  }

  // A selection would limit the image to the selected elements, so it is cleared first. Callers
  // lose their selection.
  std::vector<uint8_t> Image() {
    doc.ClearSelection();
    return doc.WriteImage(nullptr);
  }

  TPlatte doc;
  qxtest::TempDir dir;
  TScopedSettings settings;
};

// Numbers in a text are millimetres and are stored as thousandths, so 3.2 becomes 3200. Even a
// single item is recorded as ukInsertList.
TEST_F(DefinitionTest, AHoleIsOneUndoStepOfItsOwn) {
  ASSERT_TRUE(doc.InsertFromCommands("B 10 20 3.2;"));
  THole& hole = Only<THole>();
  EXPECT_EQ(hole.Diameter, 3200);
  EXPECT_EQ(hole.GetPosition(), (TPoint{10000, 20000}));
  EXPECT_EQ(hole.Flags & TElement::FlagFromDefinition, TElement::FlagFromDefinition);
  EXPECT_EQ(hole.Unit, UnitMillimetre);
  EXPECT_EQ(hole.CountersinkKind, 0);
  EXPECT_EQ(hole.ThreadKind, 0);
  EXPECT_EQ(doc.GetUndoKind(), ukInsertList);
  EXPECT_EQ(doc.GetUndoCount(), 2);
  EXPECT_EQ(doc.GetSelectionCount(), 0);
  ASSERT_TRUE(doc.UndoLast());
  EXPECT_TRUE(Inserted().empty());
  ASSERT_TRUE(doc.RedoLast());
  EXPECT_EQ(Only<THole>().Diameter, 3200);
}

// On the 100 x 80 mm panel, -10 gives 100000 - 10000 = 90000 across and 80000 - 10000 = 70000 up.
TEST_F(DefinitionTest, NegativePlacesCountFromTheRightAndTopEdges) {
  ASSERT_TRUE(doc.InsertFromCommands("B -10 -10 5 S;"));
  THole& hole = Only<THole>();
  EXPECT_EQ(hole.GetPosition(), (TPoint{90000, 70000}));
  EXPECT_EQ(hole.CountersinkKind, 1);
  EXPECT_EQ(hole.Diameter, 5000);
}

TEST_F(DefinitionTest, LettersAndFlagCharactersIgnoreCase) {
  TPlatte other;
  // The same document twice, once with each spelling.
  ASSERT_TRUE(doc.InsertFromCommands("b 1 1 2 g;"));
  // Comparing whole images shows that the spelling leaves no trace in any stored byte. The first
  // hole is undone before the second is inserted, so both images come from the same starting
  // document.
  const std::vector<uint8_t> lower = Image();
  EXPECT_EQ(Only<THole>().ThreadKind, 1);
  ASSERT_TRUE(doc.UndoLast());
  ASSERT_TRUE(doc.InsertFromCommands("B 1 1 2 G;"));
  EXPECT_EQ(Image(), lower);
}

TEST_F(DefinitionTest, APlaneAndACutOutAreOneUndoStep) {
  ASSERT_TRUE(doc.InsertFromCommands("F 5 5;R 20 20 10 5 1 2 0;"));
  const std::vector<TElement*> list = Inserted();
  ASSERT_EQ(list.size(), 2u);
  auto* plane = dynamic_cast<TPlane*>(list[0]);
  ASSERT_NE(plane, nullptr);
  // F gives only a position, so the size and depth must equal those of a newly built plane.
  const TPlane defaults(nullptr);
  EXPECT_EQ(plane->Width, defaults.Width);
  EXPECT_EQ(plane->Height, defaults.Height);
  EXPECT_EQ(plane->Depth, defaults.Depth);
  EXPECT_EQ(plane->GetPosition(), (TPoint{5000, 5000}));
  auto* cutout = dynamic_cast<TRectHole*>(list[1]);
  ASSERT_NE(cutout, nullptr);
  // The numbers after the position are width, height, corner radius, cutter diameter and angle: 10
  // 5 1 2 0.
  EXPECT_EQ(cutout->Width, 10000);
  EXPECT_EQ(cutout->Height, 5000);
  EXPECT_EQ(cutout->CornerRadius, 1000);
  EXPECT_EQ(cutout->CutterDiameter, 2000);
  EXPECT_EQ(cutout->GetAngle(), 0);
  EXPECT_EQ(cutout->GetPosition(), (TPoint{20000, 20000}));
  // The fixture's step plus one for the whole text, although it holds two items. A single undo
  // therefore removes both.
  EXPECT_EQ(doc.GetUndoCount(), 2);
  ASSERT_TRUE(doc.UndoLast());
  EXPECT_TRUE(Inserted().empty());
}

TEST_F(DefinitionTest, ADHoleReadsItsFlagsAsRoundedThousandths) {
  ASSERT_TRUE(doc.InsertFromCommands("D 10 10 12 9 0.0004 2.5 90 0.0005;"));
  TDHole& dhole = Only<TDHole>();
  EXPECT_EQ(dhole.Diameter, 12000);
  EXPECT_EQ(dhole.FlatDistance, 9000);
  EXPECT_FALSE(dhole.TwoFlats);  // 0.0004 x 1000 rounds to 0
  EXPECT_EQ(dhole.CutterDiameter, 2500);
  EXPECT_EQ(dhole.GetAngle(), 90000);
  EXPECT_TRUE(dhole.AutoCutter);  // 0.0005 x 1000 rounds to 1
  ASSERT_TRUE(doc.UndoLast());
  // -0.0005 x 1000 is -0.5 and has to round away from zero to -1, since a result of 0 would leave
  // the flag off. Any value other than 0 sets it, whatever its sign.
  ASSERT_TRUE(doc.InsertFromCommands("d 10 10 12 9 -0.0005 2.5 90 0;"));
  EXPECT_TRUE(Only<TDHole>().TwoFlats);
  EXPECT_FALSE(Only<TDHole>().AutoCutter);
}

TEST_F(DefinitionTest, ALibraryElementIsFoundByItsKeys) {
  TLibElementIO io(std::filesystem::path(QX_SHIPPED_DATA_DIR) / "QXLib");
  // Makes the shipped library the one that elements are read from. It holds a pointer to io, so io
  // is declared first and outlives it.
  TInstallLibElementIO installed(&io);
  ASSERT_TRUE(doc.InsertFromCommands("E 30 40 Bauteile DSUB9 90;"));
  TLibElement& part = Only<TLibElement>();
  EXPECT_EQ(part.LibraryKey, "Bauteile");
  EXPECT_EQ(part.ElementKey, "DSUB9");
  EXPECT_EQ(part.GetAngle(), 90000);
  EXPECT_FALSE(part.Error) << part.ErrorMessage;
  EXPECT_EQ(part.GetPosition(), (TPoint{30000, 40000}));
  ASSERT_TRUE(doc.UndoLast());
  // Keys are cut to what their fields hold.
  ASSERT_TRUE(doc.InsertFromCommands("E 1 1 " + std::string(80, 'k') + " x 0;"));
  // The made-up key still yields an element, unlike a macro that cannot be found, which is
  // skipped.
  EXPECT_EQ(Only<TLibElement>().LibraryKey, std::string(63, 'k'));
}

// What the algorithm of the language reads: the optional flag token of a hole may be empty,
// so a blank before the final semicolon still ends the item there.
TEST_F(DefinitionTest, AHoleWithABlankBeforeItsSemicolonIsInserted) {
  // The blank is accepted only because an optional token can be read as empty there. "F 5 5 ;" has
  // no such token and is refused.
  ASSERT_TRUE(doc.InsertFromCommands("B 10 20 3 ;"));
  EXPECT_EQ(Only<THole>().Diameter, 3000);
}

// One image taken at the start serves for all the texts, so a change left by any of them would
// also show up in those after it.
TEST_F(DefinitionTest, RefusedTextsChangeNothing) {
  const std::vector<uint8_t> before = Image();
  for (const char* text : {
           "X 1 1;",            // a letter outside the table
           "B 1 1 2;X 1 1;",    // the first item is dropped with the text
           "F 5 5 ;",           // a blank where the ";" must be
           "R 1 1 2 2 0 1 0",   // no ";" at the end
           "B 1 1 2 S x;",      // a token too many
           "B",                 // a letter at the very end
           "B 1 1 2;F",
       }) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(doc.InsertFromCommands(text));
    EXPECT_EQ(Image(), before);
    EXPECT_EQ(doc.GetUndoCount(), 1);
    // An insertion taken back through the undo list would restore the image but leave a redo
    // record; this count rules that out.
    EXPECT_EQ(doc.GetRedoCount(), 0);
  }
}

// A true result means that the text was accepted, not that it inserted something. Empty items and
// a macro that cannot be found are accepted, and no empty undo step may appear for them.
TEST_F(DefinitionTest, TextsWithoutElementsRecordNothing) {
  for (const char* text : {"", "  ;; ; ", "M 0 0 Missing Bolt;"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(doc.InsertFromCommands(text));
    EXPECT_TRUE(Inserted().empty());
    EXPECT_EQ(doc.GetUndoCount(), 1);
  }
}

TEST_F(DefinitionTest, TheTextEndsAtItsFirstNul) {
  // The length is given because a view made from the bare literal would itself end at the NUL. It
  // counts 8 characters, the NUL and 6 more; if the last item were read, its letter X would make
  // the whole text fail.
  ASSERT_TRUE(doc.InsertFromCommands(std::string_view("B 1 1 2;\0X 1 1;", 15)));
  EXPECT_EQ(Only<THole>().Diameter, 2000);
}

// Macros of a file "Front.qxm" in the macro folder: "Bolt", a group of two holes, and
// "My Nut", one hole.
class MacroDefinitionTest : public DefinitionTest {
 protected:
  // Builds both macros in a separate document and writes each as an image of a selection. The base
  // constructor has already pointed MacroPath at this folder, so the texts of the tests find the
  // file by its name alone.
  MacroDefinitionTest() {
    TPlatte source;
    TGroup* group = qxtest::NewHolePair(&source);
    source.AppendElement(group);
    auto* nut = qxtest::NewHole(0, 0, 8000, &source);
    source.AppendElement(nut);
    TMacroFile file(dir / "Front.qxm", true);
    source.SelectElement(group, false, true);
    std::vector<uint8_t> image = source.WriteImage(nullptr);
    file.AddMacro("Bolt", image.data(), static_cast<int32_t>(image.size()));
    // Without this the group would stay selected and could end up in the image of the nut as well.
    source.ClearSelection();
    source.SelectElement(nut, false, true);
    image = source.WriteImage(nullptr);
    file.AddMacro("My Nut", image.data(), static_cast<int32_t>(image.size()));
  }
};

TEST_F(MacroDefinitionTest, AMacroIsLoadedFromItsFileAndPlaced) {
  ASSERT_TRUE(doc.InsertFromCommands("M 0 0 Front Bolt;"));
  TGroup& group = Only<TGroup>();
  // The macro was built in another document; the loaded group must belong to the one it is
  // inserted into.
  EXPECT_EQ(group.Owner, &doc);
  // A coordinate of 0 is not negative, so it counts from the left and bottom edges. The two holes
  // then lie 5 mm to either side of it.
  EXPECT_EQ(group.GetPosition(), (TPoint{0, 0}));
  EXPECT_EQ(group.Flags & TElement::FlagFromDefinition, TElement::FlagFromDefinition);
  std::vector<TPoint> places;
  group.ForEachChild([&](TElement* child) { places.push_back(child->GetPosition()); });
  EXPECT_EQ(places, (std::vector<TPoint>{{-5000, 0}, {5000, 0}}));
  EXPECT_EQ(doc.GetUndoKind(), ukInsertList);
}

TEST_F(MacroDefinitionTest, FileAndMacroNamesIgnoreCaseAndMayBeQuoted) {
  // The name "my nut" holds a blank, so it needs the quotes to be read as one token. The second
  // macro is placed by the negative-coordinate rule, which applies to groups as to holes.
  ASSERT_TRUE(doc.InsertFromCommands("M 20 30 front \"my nut\";m -10 -10 FRONT bolt;"));
  const std::vector<TElement*> list = Inserted();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(dynamic_cast<THole&>(*list[0]).Diameter, 8000);
  EXPECT_EQ(list[0]->GetPosition(), (TPoint{20000, 30000}));
  EXPECT_EQ(list[1]->GetPosition(), (TPoint{90000, 70000}));
}

// Four macros that cannot be loaded come before a good hole. They must neither make the text fail
// nor stop the items after them, and Only also fails if one of them left an element behind.
TEST_F(MacroDefinitionTest, AMissingOrDamagedMacroIsSkipped) {
  dir.Write("Broken.qxm", "QM20\x01\0\0\0\0\0\0\0");
  ASSERT_TRUE(doc.InsertFromCommands(
      "M 0 0 Front Washer;M 0 0 Other Bolt;M 0 0 Broken Bolt;M 0 0 ../Front Bolt;B 1 1 2;"));
  EXPECT_EQ(Only<THole>().Diameter, 2000);
}

}  // namespace

// ---- the system-hole command: old holes out, panel resized, new holes in, as one step

namespace {

// Lists the x of every element in document order, which shows both membership and order. It does
// not see y or sizes, so the tests check those separately.
std::vector<int32_t> Positions(const TPlatte& doc) {
  std::vector<int32_t> xs;
  for (TElement* e = doc.GetFirstElement(); e; e = e->Next) xs.push_back(e->GetPosition().x);
  return xs;
}

}  // namespace

TEST_F(DefinitionTest, ReplacingSystemHolesIsOneStepThatUndoesExactly) {
  ASSERT_TRUE(doc.InsertFromCommands("B 10 10 3;B 20 10 3;"));
  std::vector<TElement*> old = Inserted();
  ASSERT_EQ(old.size(), 2u);
  // This hole makes the order matter: an undo that put the old holes at the end of the list would
  // give 70000 before 10000 and 20000.
  doc.AddElement(qxtest::NewHole(70000, 10000, 2000, &doc), 70000, 10000);  // after the old holes
  const std::vector<int32_t> before = Positions(doc);
  const int steps = doc.GetUndoCount();
  auto* outline = dynamic_cast<TBorder*>(doc.GetFirstElement());

  // Negative coordinates count from the new size.
  ASSERT_EQ(doc.ReplaceFromCommands(old, TPoint{120000, 60000}, "B -5 -5 3;"), TDefinitionResult::Changed);
  // Removal, resizing and insertion share one record, so one undo has to reverse all three.
  EXPECT_EQ(doc.GetUndoCount(), steps + 1);
  EXPECT_EQ(doc.GetUndoKind(), ukInsertList);
  EXPECT_EQ(outline->Width, 120000);
  EXPECT_EQ(outline->Height, 60000);
  EXPECT_EQ(Positions(doc), (std::vector<int32_t>{0, 50000, 70000, 115000}));
  EXPECT_EQ(doc.GetLastElement()->GetPosition().y, 55000);
  EXPECT_EQ(doc.GetSelectionCount(), 0);

  ASSERT_TRUE(doc.UndoLast());
  EXPECT_EQ(Positions(doc), before) << "the old holes are back at their places";
  EXPECT_EQ(outline->Width, 100000);
  EXPECT_EQ(outline->Height, 80000);
  EXPECT_EQ(doc.GetSelectionCount(), 2) << "the old holes come back selected";
  // Redo must remove the old holes again, resize and insert; the undo after it shows that the
  // record can be used more than once.
  ASSERT_TRUE(doc.RedoLast());
  EXPECT_EQ(Positions(doc), (std::vector<int32_t>{0, 50000, 70000, 115000}));
  EXPECT_EQ(outline->Width, 120000);
  ASSERT_TRUE(doc.UndoLast());
  EXPECT_EQ(Positions(doc), before);
}

TEST_F(DefinitionTest, ARejectedOrEmptyReplacementChangesNothing) {
  ASSERT_TRUE(doc.InsertFromCommands("B 10 10 3;"));
  const std::vector<TElement*> old = Inserted();
  const std::vector<int32_t> before = Positions(doc);
  const int steps = doc.GetUndoCount();
  auto* outline = dynamic_cast<TBorder*>(doc.GetFirstElement());

  // The size of 1 x 1 would show in the outline if it were applied before the text was checked.
  // The first text has an unknown letter and the second lacks its semicolon.
  EXPECT_EQ(doc.ReplaceFromCommands(old, TPoint{1, 1}, "Q 1 1;"), TDefinitionResult::Rejected);
  EXPECT_EQ(doc.ReplaceFromCommands(old, TPoint{1, 1}, "B 1 1 3"), TDefinitionResult::Rejected);
  EXPECT_EQ(Positions(doc), before);
  EXPECT_EQ(outline->Width, 100000);
  EXPECT_EQ(doc.GetUndoCount(), steps);

  // Nothing to remove, the size it has, no element: no step.
  EXPECT_EQ(doc.ReplaceFromCommands({}, TPoint{100000, 80000}, ";"), TDefinitionResult::Unchanged);
  EXPECT_EQ(doc.GetUndoCount(), steps);

  // Only removing is one step of its own, and elements not in the document or the outline are
  // never taken.
  std::unique_ptr<TElement> stranger(qxtest::NewHole(1, 1, 2000, &doc));
  std::vector<TElement*> remove = old;
  remove.push_back(stranger.get());
  remove.push_back(outline);
  // The same hole listed twice must be removed only once.
  remove.push_back(old[0]);
  // No size leaves the outline as it is, and an empty text inserts nothing. What remains is the
  // outline and the fixture's hole, and the step is recorded as ukDelete instead of ukInsertList.
  EXPECT_EQ(doc.ReplaceFromCommands(remove, std::nullopt, ""), TDefinitionResult::Changed);
  EXPECT_EQ(doc.GetElementCount(), 2);
  EXPECT_EQ(doc.GetUndoKind(), ukDelete);
  ASSERT_TRUE(doc.UndoLast());
  EXPECT_EQ(Positions(doc), before);
}
