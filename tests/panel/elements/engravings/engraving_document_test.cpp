// HPGL engravings and engraving items in a panel document: inserted, edited, moved, grouped,
// copied, undone and redone through the editing commands, saved and loaded.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engraving_support.h"
#include "panel/document/Platte.h"
#include "panel/elements/GravurItem.h"
#include "panel/elements/HPGLGravur.h"
#include "tests/panel/document/commands/edit_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using Shape = TEngravingShape;

// Pen 1 draws a box from (100, 200) to (5100, 3200), pen 2 a cross at (5000, 1000), so the drawing
// brings assignments for two pens.
constexpr const char* kPlot = "SP1;PU100,200;PD5100,200,5100,3200,100,3200,100,200;"
                              "SP2;PU4000,1000;PD6000,1000;PU5000,0;PD5000,1500;";

class EngravingDocument : public ConfFolderTest {
 protected:
  void SetUp() override {
    ConfFolderTest::SetUp();
    qxtest::AddCutters(cutters, {1000, 2000, 3000});
    doc = NewDocument();
  }
  void TearDown() override {
    // The document goes while services, cutters and the conf folder still stand; the base class
    // clears up only after it.
    doc.reset();
    ConfFolderTest::TearDown();
  }

  // A document of 100 by 80 mm whose outline is the first element; the tests below step on from it
  // to reach what they inserted. ClearUndo leaves an empty history, so undoing everything cannot
  // take the outline away and GetUndoCount counts only the steps of the test.
  static std::unique_ptr<TPlatte> NewDocument() {
    auto d = std::make_unique<TPlatte>();
    d->SetMachiningKind(0);
    d->SetUndoLimit(100);
    auto* outline = new TBorder(d.get());
    outline->Unit = UnitMillimetre;
    outline->Width = 100000;
    outline->Height = 80000;
    outline->Recalc();
    d->AppendElement(outline);
    d->ClearUndo();
    return d;
  }

  // The downcast holds because the services member makes each store a THPGLFiles; another
  // MakeHpglStore would need another cast here.
  static THPGLFiles& Store(TPlatte& d) { return *static_cast<THPGLFiles*>(d.GetHpglStore()); }

  // Every HPGL engraving of the document, those inside groups included.
  static std::vector<THPGLGravur*> Engravings(TPlatte& d) {
    std::vector<THPGLGravur*> found;
    std::function<void(TElement*)> walk = [&](TElement* e) {
      if (auto* g = dynamic_cast<THPGLGravur*>(e)) found.push_back(g);
      e->ForEachChild(walk);
    };
    for (TElement* e = d.GetFirstElement(); e; e = e->Next) walk(e);
    return found;
  }

  // The one drawing of the store, used by every engraving of the document.
  static void ExpectOneSharedDrawing(TPlatte& d, size_t engravings) {
    // A failed ASSERT leaves only this helper, not the test that called it; it keeps GetFile(0)
    // from running on an empty store.
    ASSERT_EQ(Store(d).GetCount(), 1);
    THPGLFile* drawing = Store(d).GetFile(0);
    const std::vector<THPGLGravur*> list = Engravings(d);
    EXPECT_EQ(list.size(), engravings);
    for (THPGLGravur* e : list) EXPECT_EQ(e->File, drawing);
    // The drawing counts as used exactly while at least one engraving refers to it.
    EXPECT_EQ(drawing->Used, engravings > 0);
  }

  // The first call adds the drawing to the store and makes a template that points to it; later
  // calls find the template and add nothing. That is why three insertions leave a store of one
  // drawing. Gives null when NewElement makes no HPGL engraving.
  THPGLGravur* InsertEngraving(int x, int y) {
    if (!doc->GetTemplate(etHPGLGravur)) {
      THPGLFile* drawing = Store(*doc).Add(engravetest::Plot(std::string(engravetest::kMicrometres) + kPlot));
      auto templ = std::make_unique<THPGLGravur>(doc.get());
      templ->File = drawing;
      templ->PenAssigns = drawing->PenAssigns;
      templ->Unit = UnitMillimetre;
      templ->Recalc();
      doc->SetTemplate(etHPGLGravur, std::move(templ));
    }
    return dynamic_cast<THPGLGravur*>(doc->NewElement(etHPGLGravur, 0, x, y, false));
  }

  TCutters cutters;
  // Declared after cutters and before doc: it is in place when SetUp makes the document, outlives
  // it, and goes before the cutter table its lambda points to. Only kind 0 has a table, other
  // kinds get null.
  TInstallDocumentServices services{
      {.CutterTable = [this](uint8_t kind) { return kind == 0 ? &cutters : nullptr; },
       .MakeHpglStore = [] { return std::make_unique<THPGLFiles>(); }}};
  std::unique_ptr<TPlatte> doc;
};

TEST_F(EngravingDocument, ADrawingStaysOnceThroughSavingLoadingAndEveryCommand) {
  THPGLGravur* first = InsertEngraving(20000, 20000);
  ASSERT_NE(first, nullptr);
  THPGLGravur* second = InsertEngraving(60000, 20000);
  THPGLGravur* third = InsertEngraving(60000, 60000);
  ASSERT_NE(third, nullptr);
  ASSERT_NE(doc->NewElementFromRect(etGravurItem, 4, 10000, 50000, 30000, 70000, UnitMillimetre, false),
            nullptr);
  doc->SelectList({second, third});
  ASSERT_TRUE(doc->GroupSelection());
  ExpectOneSharedDrawing(*doc, 3);

  qxtest::TempDir dir;
  doc->SaveDocument(dir / "a.vzk", nullptr);
  auto loaded = std::make_unique<TPlatte>();
  loaded->SetUndoLimit(100);
  loaded->LoadDocument(dir / "a.vzk", nullptr);
  ExpectOneSharedDrawing(*loaded, 3);
  const edittest::State before = edittest::Capture(*loaded);
  EXPECT_EQ(before.image, edittest::Capture(*doc).image);

  TElement* engraving = Engravings(*loaded)[0];
  // Top level of the loaded document: outline, first engraving, engraving item, then the group of
  // the other two; hence two steps along Next.
  TElement* group = engraving->Next->Next;
  ASSERT_EQ(group->Type, etGroup);
  // The hook makes the change itself: 1000 is full size, so 2500 enlarges the drawing two and a
  // half times. Recalc then brings the extent in line with the new scale.
  loaded->SetEditHook(etHPGLGravur, [](TElement* e) {
    static_cast<THPGLGravur*>(e)->Scale = 2500;
    e->Recalc();
    return false;
  });
  // The order matters: engraving and group are raw pointers into the document. The group is last
  // used where it is dissolved, the engraving where it is deleted, so the paste step asks for the
  // last element afresh.
  const auto steps = std::vector<std::function<bool()>>{
      [&] { loaded->SelectList({engraving}); return loaded->MoveSelection(30000, 30000, false); },
      [&] { loaded->SelectList({engraving}); return loaded->MoveSelection(40000, 10000, true); },
      [&] { loaded->SelectList({engraving, group}); return loaded->RotateSelection(0, 0, 45000, true); },
      [&] { return loaded->EditElement(engraving); },
      [&] { loaded->SelectList({group}); return loaded->GroupSelection(); },  // dissolved
      [&] { loaded->SelectList({engraving}); return loaded->DeleteSelected(); },
      [&] {
        // Copied and pasted into the same document.
        loaded->SelectList({loaded->GetLastElement()});
        // The image serves as the clipboard; reading it back must leave one element selected and
        // still only one drawing in the store.
        const std::vector<uint8_t> clip = loaded->WriteImage(nullptr);
        loaded->ReadFromBuffer(clip.data(), static_cast<int32_t>(clip.size()), nullptr);
        return loaded->GetSelectionCount() == 1;
      },
  };
  std::vector<size_t> counts;
  for (const auto& step : steps) {
    ASSERT_TRUE(step());
    // Counts are recorded, not prescribed; the last one is what redoing everything has to reach
    // again.
    counts.push_back(Engravings(*loaded).size());
    ExpectOneSharedDrawing(*loaded, counts.back());
  }
  while (loaded->UndoLast()) ExpectOneSharedDrawing(*loaded, Engravings(*loaded).size());
  // The paste is a step of its own: undoing every step gives the loaded document back.
  EXPECT_EQ(edittest::Capture(*loaded).elements, before.elements);
  while (loaded->RedoLast()) ExpectOneSharedDrawing(*loaded, Engravings(*loaded).size());
  EXPECT_EQ(Engravings(*loaded).size(), counts.back());

  loaded->SaveDocument(dir / "b.vzk", nullptr);
  TPlatte again;
  again.LoadDocument(dir / "b.vzk", nullptr);
  ExpectOneSharedDrawing(again, Engravings(*loaded).size());
}

TEST_F(EngravingDocument, UndoingEveryCommandGivesTheLoadedDocumentBack) {
  InsertEngraving(20000, 20000);
  ASSERT_NE(doc->NewElementFromRect(etGravurItem, 3, 0, 0, 30000, 40000, UnitMillimetre, false), nullptr);
  qxtest::TempDir dir;
  doc->SaveDocument(dir / "a.vzk", nullptr);
  TPlatte loaded;
  loaded.SetUndoLimit(100);
  loaded.LoadDocument(dir / "a.vzk", nullptr);
  const edittest::State before = edittest::Capture(loaded);
  TElement* engraving = loaded.GetFirstElement()->Next;
  TElement* item = engraving->Next;
  // Kind, height and fill change in a single edit, so undoing has to restore several fields and
  // the measures derived from them.
  loaded.SetEditHook(etGravurItem, [](TElement* e) {
    auto* g = static_cast<TGravurItem*>(e);
    g->Kind = Shape::ShapeEllipse;
    g->Height = 3000;
    g->Fill = true;
    g->Recalc();
    return false;
  });
  ASSERT_TRUE(loaded.EditElement(item));
  loaded.SelectList({engraving, item});
  ASSERT_TRUE(loaded.RotateSelection(1000, 2000, 30000, false));
  ASSERT_TRUE(loaded.MoveSelection(5000, 5000, true));
  ASSERT_TRUE(loaded.GroupSelection());
  // UndoLast returns false once nothing is left to undo; the four commands stay well within the
  // limit of 100.
  while (loaded.UndoLast()) {
  }
  EXPECT_EQ(edittest::Capture(loaded), before);
}

TEST_F(EngravingDocument, EngravingItemsFromDraggedLinesAndRectangles) {
  // The second argument picks the shape: 3 a line, 4 a rectangle, 5 an ellipse. From (0, 0) to
  // (3000, 4000) the line is 5000 long, centred on (1500, 2000) and turned by atan(4/3), 53.130
  // degrees, kept in thousandths of a degree.
  auto* line = dynamic_cast<TGravurItem*>(
      doc->NewElementFromRect(etGravurItem, 3, 0, 0, 3000, 4000, UnitMillimetre, false));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Kind, Shape::ShapeLine);
  EXPECT_EQ(line->Width, 5000);
  EXPECT_EQ(line->GetAngle(), 53130);
  EXPECT_EQ(line->GetPosition(), (TPoint{1500, 2000}));
  EXPECT_EQ(line->StrokeLength, 5000);
  // Its extent is that of the turned line, grown by the line width.
  EXPECT_NEAR(line->GetExtentSize().x, 3000 + 400, 2);
  EXPECT_NEAR(line->GetExtentSize().y, 4000 + 400, 2);

  // A chosen shape from the line template measures as that shape.
  auto* box = dynamic_cast<TGravurItem*>(doc->NewElement(etGravurItem, 4, 50000, 50000, false));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Kind, Shape::ShapeRectangle);
  TGravurItem measured(nullptr, box);
  EXPECT_EQ(box->GetExtentSize(), measured.GetExtentSize());
  EXPECT_EQ(box->StrokeLength, measured.StrokeLength);

  // Dragged to the left: the width is the absolute 3000 and no turn results, unlike for a line.
  auto* dragged = dynamic_cast<TGravurItem*>(
      doc->NewElementFromRect(etGravurItem, 5, 0, 0, -3000, 2000, UnitInch, false));
  ASSERT_NE(dragged, nullptr);
  EXPECT_EQ(dragged->Kind, Shape::ShapeEllipse);
  EXPECT_EQ(dragged->Width, 3000);
  EXPECT_EQ(dragged->Height, 2000);
  EXPECT_EQ(dragged->GetAngle(), 0);
  EXPECT_EQ(dragged->Unit, UnitInch);
  EXPECT_EQ(dragged->GetExtentSize().x, 3400);
  EXPECT_NEAR(dragged->GetExtentSize().y, 2400, 10);  // the flattened arc

  // A filled area smaller than the cutter is not made.
  auto templ = std::make_unique<TGravurItem>(doc.get());
  // A filled area of 100 by 100 cannot take a 400 cutter, the case that CheckGeometry answers with
  // -4.
  templ->Fill = true;
  templ->LineWidth = 200;
  templ->CutterDiameter = 400;
  doc->SetTemplate(etGravurItem, std::move(templ));
  const int count = doc->GetElementCount();
  EXPECT_EQ(doc->NewElementFromRect(etGravurItem, 4, 0, 0, 100, 100, UnitMillimetre, false), nullptr);
  EXPECT_EQ(doc->GetElementCount(), count);
  // One step for each of the three elements made above; the refused one leaves none.
  EXPECT_EQ(doc->GetUndoCount(), 3);
}

TEST_F(EngravingDocument, ItemsWithoutCutterAndEngravingsWithoutDrawingLoad) {
  auto* item = new TGravurItem(doc.get());
  item->Kind = Shape::ShapeRectangle;
  item->Fill = true;
  // With a cutter of 0 the step between the filling rings must not become 0 too, or loading would
  // divide by it.
  item->CutterDiameter = 0;
  item->LineWidth = 0;
  item->Unit = UnitMillimetre;
  item->Recalc();
  doc->AppendElement(item);
  auto* empty = new THPGLGravur(doc.get());
  empty->Unit = UnitMillimetre;
  doc->AppendElement(empty);
  qxtest::TempDir dir;
  doc->SaveDocument(dir / "a.vzk", nullptr);
  TPlatte loaded;
  ASSERT_NO_THROW(loaded.LoadDocument(dir / "a.vzk", nullptr));
  ASSERT_EQ(loaded.GetElementCount(), 3);
  EXPECT_EQ(Store(loaded).GetCount(), 0);
  auto* back = dynamic_cast<THPGLGravur*>(loaded.GetLastElement());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->File, nullptr);
}

}  // namespace
