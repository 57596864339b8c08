// The editing commands one by one: what each does to the document, the selection, the undo
// lists and the repeat state, and the cases where nothing may happen.
#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "edit_fixture.h"
#include "panel/elements/ElementFactory.h"
#include "panel/elements/EngravingShape.h"
#include "panel/files/CodeStream.h"
#include "platform/core/record.h"
#include "tests/panel/support/fake_messages.h"

namespace record = platform::record;

// Readable points in failure messages.
void PrintTo(const TPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

namespace {

using edittest::Capture;
using edittest::EditDoc;
using edittest::NewCutout;
using edittest::NewHole;
using edittest::State;
using ::testing::ElementsAre;

// The tests rely on the document's list order: outline, h1, c1, p1, g, d1, h3, with h2 and c2 as
// the children of g. Lengths are in thousandths of a millimetre and angles in thousandths of a
// degree.
class Commands : public ConfFolderTest {
 protected:
  // GoogleTest builds a new fixture object for each test, so changes to the document, its
  // selection and its undo lists do not reach the next test.
  EditDoc d{100};
};

// ------------------------------------------------------------------ undo list

TEST_F(Commands, TheLimitKeepsTheNewestRecordsAndANewCommandEmptiesTheRedoStack) {
  // Three commands follow, so with room for two records the oldest one, the move, has to go.
  d.doc.SetUndoLimit(2);
  d.Select({d.h1});
  // The point is the target for the selection's reference point, not a step; the last argument
  // chooses between moving (false) and copying (true).
  ASSERT_TRUE(d.doc.MoveSelection(1000, 1000, false));
  ASSERT_TRUE(d.doc.DeleteSelected());
  d.Select({d.h3, d.d1});
  ASSERT_TRUE(d.doc.GroupSelection());
  EXPECT_EQ(d.doc.GetUndoCount(), 2);
  EXPECT_EQ(d.doc.GetUndoKind(), ukGroup);

  EXPECT_TRUE(d.doc.UndoLast());
  EXPECT_EQ(d.doc.GetUndoKind(), ukDelete);
  EXPECT_TRUE(d.doc.UndoLast());
  EXPECT_EQ(d.doc.GetUndoCount(), 0);
  EXPECT_EQ(d.doc.GetRedoCount(), 2);
  // The record undone last lies on top of the redo stack. The grouping was undone first, so the
  // deletion is on top now.
  EXPECT_EQ(d.doc.GetRedoKind(), ukDelete);
  EXPECT_FALSE(d.doc.UndoLast());  // only clears the selection
  EXPECT_EQ(d.h1->GetPosition(), (TPoint{1000, 1000}));  // the move was evicted, it stays

  // A new command makes the undone ones unreachable, because they were recorded against a document
  // that no longer exists in that form.
  d.Select({d.c1});
  ASSERT_TRUE(d.doc.DeleteSelected());
  EXPECT_EQ(d.doc.GetRedoCount(), 0);
  EXPECT_EQ(d.doc.GetRedoKind(), 0);
  EXPECT_FALSE(d.doc.RedoLast());
}

// A limit of zero does not block the command: two of the seven elements leave the list, but no
// undo can bring them back. As they are freed with the record, h1 and c1 must not be used after
// the deletion.
TEST_F(Commands, ALimitOfZeroKeepsNoRecord) {
  d.doc.SetUndoLimit(0);
  d.Select({d.h1, d.c1});
  ASSERT_TRUE(d.doc.DeleteSelected());  // the record and the deleted elements are freed
  EXPECT_EQ(d.doc.GetUndoCount(), 0);
  EXPECT_EQ(d.doc.GetUndoKind(), 0);
  EXPECT_EQ(d.doc.GetElementCount(), 5);
}

TEST_F(Commands, ClearUndoKeepsTheRedoStack) {
  d.Select({d.h1});
  d.doc.MoveSelection(0, 0, false);
  d.Select({d.h1});
  d.doc.DeleteSelected();
  d.doc.UndoLast();
  // At this point the undo list holds just the move, since undoing the deletion has passed its
  // record to the redo stack. Clearing one list must leave the other usable.
  d.doc.ClearUndo();
  EXPECT_EQ(d.doc.GetUndoCount(), 0);
  EXPECT_EQ(d.doc.GetRedoCount(), 1);
  EXPECT_TRUE(d.doc.RedoLast());
  EXPECT_EQ(d.doc.IndexOfElement(d.h1), -1);
}

// ------------------------------------------------------------------ delete, group, ungroup

TEST_F(Commands, UndoneDeletionPutsTheElementsBackInTheirPlacesSelected) {
  // The selection runs against the list order on purpose. Undo has to restore two orders: the
  // places in the list and the sequence in which the elements were selected.
  d.Select({d.g, d.h1});
  ASSERT_TRUE(d.doc.DeleteSelected());
  EXPECT_EQ(d.doc.GetSelectionCount(), 0);
  EXPECT_THAT(d.List(), ElementsAre(d.outline, d.c1, d.p1, d.d1, d.h3));
  ASSERT_TRUE(d.doc.UndoLast());
  EXPECT_THAT(d.List(), ElementsAre(d.outline, d.h1, d.c1, d.p1, d.g, d.d1, d.h3));
  EXPECT_THAT(d.doc.GetSelection(), ElementsAre(d.g, d.h1));
  ASSERT_TRUE(d.doc.RedoLast());
  EXPECT_THAT(d.List(), ElementsAre(d.outline, d.c1, d.p1, d.d1, d.h3));
}

// Lower-left and upper-right corner of the extents of `elements` (and of the first one's
// reference point).
std::pair<TPoint, TPoint> BoxAround(const std::vector<TElement*>& elements) {
  // Starting from a real point rather than from zero matters, as a box far from the origin would
  // otherwise be stretched to reach it.
  TPoint min = elements.front()->GetPosition(), max = min;
  for (TElement* e : elements) {
    // Position minus offset is the lower-left corner, and adding the size gives the upper-right
    // one. For h1 at 10000 with a diameter of 3000 that is 10000 - 1500 = 8500 up to 11500.
    const TPoint p = e->GetPosition(), offset = e->GetExtentOffset(), size = e->GetExtentSize();
    min = {std::min(min.x, p.x - offset.x), std::min(min.y, p.y - offset.y)};
    max = {std::max(max.x, p.x - offset.x + size.x), std::max(max.y, p.y - offset.y + size.y)};
  }
  return {min, max};
}

TEST_F(Commands, DeletingAndGroupingInAnySelectionOrderUndoToTheSameList) {
  // Selections in list order, against it, and in runs that go back and forth: the elements
  // leave and return to exactly their places, and the selection keeps its order.
  const std::vector<std::vector<TElement*>> orders = {
      {d.h1, d.c1, d.p1, d.g, d.d1, d.h3},
      {d.h3, d.d1, d.g, d.p1, d.c1, d.h1},
      {d.c1, d.g, d.h1, d.h3},
      {d.p1, d.d1, d.h1, d.h3, d.c1},
      {d.d1, d.h3, d.c1},
  };
  // All rounds share one document, so each has to end with the list and selection it began with; a
  // failure in one round can therefore show up in later ones too.
  for (const bool group : {false, true}) {
    for (const auto& order : orders) {
      SCOPED_TRACE(testing::Message() << (group ? "group " : "delete ") << order.size());
      const std::vector<TElement*> before = d.List();
      // The elements that are not selected, in list order. This is the list expected after a
      // deletion; after grouping the new group follows at its end.
      std::vector<TElement*> rest;
      for (TElement* e : before) {
        if (std::find(order.begin(), order.end(), e) == order.end()) rest.push_back(e);
      }
      const State state = Capture(d.doc);
      d.doc.SelectList(order);
      ASSERT_TRUE(group ? d.doc.GroupSelection() : d.doc.DeleteSelected());
      std::vector<TElement*> after = rest;
      TGroup* made = nullptr;
      // The group measures its children as they leave the list: the same as measuring them
      // again, also with the position of a reference child on the redo.
      const auto expectMeasured = [&] {
        // The lambda holds `made` by reference and so sees the group assigned further down. It
        // must not be called while `made` is still null, as in the deletion rounds.
        const std::string measured = edittest::Describe(made);
        made->Recalc();
        EXPECT_EQ(edittest::Describe(made), measured);
      };
      if (group) {
        made = dynamic_cast<TGroup*>(d.doc.GetLastElement());
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(made->GetChildCount(), static_cast<int>(order.size()));
        for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(made->GetChild(static_cast<int>(i)), order[i]);
        expectMeasured();
        // The group now takes its position from its second child. The setting is made after
        // grouping and stays with the group object through the undo, so the redo has to work out
        // the position anew from order[1].
        made->ReferenceMode = TGroup::RefChild;
        made->ReferenceIndex = 1;
        after.push_back(made);
      }
      EXPECT_EQ(d.List(), after);
      ASSERT_TRUE(d.doc.UndoLast());
      EXPECT_EQ(d.List(), before);
      EXPECT_EQ(d.doc.GetSelection(), order);
      TPoint min, max;
      d.doc.GetSelectionBox(min, max);
      // BoxAround measures the elements independently of the document, so a selection box left
      // over from before the undo would not match.
      EXPECT_EQ(std::make_pair(min, max), BoxAround(order));
      EXPECT_EQ(Capture(d.doc), state);
      ASSERT_TRUE(d.doc.RedoLast());
      EXPECT_EQ(d.List(), after);
      if (made) {
        EXPECT_EQ(made->GetPosition(), order[1]->GetPosition());
        expectMeasured();
      }
      // Brings the document back for the next round. The record stays on the redo stack until the
      // next command drops it, together with the group it keeps.
      ASSERT_TRUE(d.doc.UndoLast());
      EXPECT_EQ(d.List(), before);
      d.doc.ClearSelection();
    }
  }
}

TEST_F(Commands, GroupingUsesTheSameGroupAgainAfterUndoAndRedo) {
  d.Select({d.h3, d.h1});
  ASSERT_TRUE(d.doc.GroupSelection());
  auto* group = dynamic_cast<TGroup*>(d.doc.GetLastElement());
  ASSERT_NE(group, nullptr);
  // Grouping replaces the selection by the new group, so a following command acts on the group as
  // a whole.
  EXPECT_THAT(d.doc.GetSelection(), ElementsAre(group));
  EXPECT_EQ(group->GetChild(0), d.h3);  // children in selection order
  EXPECT_EQ(group->GetChild(1), d.h1);
  EXPECT_THAT(d.List(), ElementsAre(d.outline, d.c1, d.p1, d.g, d.d1, group));

  ASSERT_TRUE(d.doc.UndoLast());
  // Undo empties the group before its children return to the list; otherwise they would belong to
  // two containers at once.
  EXPECT_EQ(group->GetChildCount(), 0);
  EXPECT_THAT(d.List(), ElementsAre(d.outline, d.h1, d.c1, d.p1, d.g, d.d1, d.h3));
  // The redo record keeps the emptied group alive and puts the same object back, so pointers to
  // it, such as the one in this test, stay valid across undo and redo.
  EXPECT_EQ(d.doc.GetRedoTop()->GetGroup(), group);
  ASSERT_TRUE(d.doc.RedoLast());
  EXPECT_EQ(d.doc.GetLastElement(), group);
  EXPECT_EQ(group->GetChildCount(), 2);

  // Undone again and dropped by a new command: the group goes, its former children stay.
  ASSERT_TRUE(d.doc.UndoLast());
  d.Select({d.c1});
  d.doc.MoveSelection(0, 0, false);
  // With the redo record gone, `group` must no longer be used. Reading h1 afterwards works because
  // undo had handed it back to the document.
  EXPECT_EQ(d.doc.GetRedoCount(), 0);
  EXPECT_EQ(d.h1->GetPosition(), (TPoint{10000, 10000}));
}

TEST_F(Commands, UngroupingAppendsTheChildrenSelectedAndUndoPutsTheGroupBack) {
  d.Select({d.g});
  // GroupSelection works both ways: with a single group selected it takes the group apart. The
  // children go to the end of the list, not to the group's old place, while undo does put the
  // group back at index 4.
  ASSERT_TRUE(d.doc.GroupSelection());
  EXPECT_THAT(d.List(), ElementsAre(d.outline, d.h1, d.c1, d.p1, d.d1, d.h3, d.h2, d.c2));
  EXPECT_THAT(d.doc.GetSelection(), ElementsAre(d.h2, d.c2));
  EXPECT_EQ(d.doc.GetUndoKind(), ukUngroup);
  ASSERT_TRUE(d.doc.UndoLast());
  EXPECT_THAT(d.List(), ElementsAre(d.outline, d.h1, d.c1, d.p1, d.g, d.d1, d.h3));
  EXPECT_EQ(d.g->GetChildCount(), 2);
  EXPECT_THAT(d.doc.GetSelection(), ElementsAre(d.g));
}

TEST_F(Commands, GroupingNeedsTwoElementsOrOneGroup) {
  d.Select({d.h1});
  // A single element that is not a group gives nothing to join and nothing to take apart, so the
  // call returns false before a record is made.
  EXPECT_FALSE(d.doc.GroupSelection());
  d.doc.ClearSelection();
  EXPECT_FALSE(d.doc.GroupSelection());
  EXPECT_EQ(d.doc.GetUndoCount(), 0);
}

// ------------------------------------------------------------------ move and rotate

TEST_F(Commands, CopyAndMoveLeavesTheOriginalsAndSelectsTheCopies) {
  d.Select({d.h1});
  // The target lies (5000, 2000) away from h1 at (10000, 10000). This step, not the target, is
  // what the repeat applies to the copy: 15000 + 5000 = 20000 and 12000 + 2000 = 14000.
  ASSERT_TRUE(d.doc.MoveSelection(15000, 12000, true));
  EXPECT_EQ(d.h1->GetPosition(), (TPoint{10000, 10000}));
  // The original was only read, so it must not be marked as changed; the copy carries the mark
  // instead.
  EXPECT_EQ(d.h1->Flags & TElement::FlagChanged, 0);
  ASSERT_EQ(d.doc.GetSelectionCount(), 1);
  TElement* copy = d.doc.GetSelection().front();
  EXPECT_NE(copy, d.h1);
  EXPECT_EQ(d.doc.GetLastElement(), copy);
  EXPECT_EQ(copy->GetPosition(), (TPoint{15000, 12000}));
  EXPECT_NE(copy->Flags & TElement::FlagChanged, 0);
  EXPECT_EQ(static_cast<THole*>(copy)->Diameter, 3000);

  // Repeat copies the copy by the same step.
  ASSERT_TRUE(d.doc.RepeatLast());
  EXPECT_EQ(d.doc.GetSelection().front()->GetPosition(), (TPoint{20000, 14000}));
  EXPECT_EQ(d.doc.GetElementCount(), 9);

  d.doc.UndoLast();
  d.doc.UndoLast();
  EXPECT_EQ(d.doc.GetElementCount(), 7);  // the copies belong to the redo records
  ASSERT_TRUE(d.doc.RedoLast());
  // Redo returns the very object made by the first copy, not a fresh duplicate. The pointer taken
  // above is valid because the redo record kept the copy in the meantime.
  EXPECT_EQ(d.doc.GetLastElement(), copy);
  EXPECT_EQ(copy->GetPosition(), (TPoint{15000, 12000}));
}

TEST_F(Commands, RepeatMovesTheSelectionByTheSameStep) {
  d.Select({d.h1, d.h3});  // reference point: the centre of their box 8500..102000 x 8500..72000
  ASSERT_TRUE(d.doc.MoveSelection(56250, 40750, false));  // from (55250, 40250)
  EXPECT_EQ(d.h1->GetPosition(), (TPoint{11000, 10500}));
  EXPECT_EQ(d.doc.GetRepeatKind(), RepeatMove);
  // The state holds the step, (56250 - 55250, 40750 - 40250). Keeping the target instead would
  // make a repeat move nothing.
  EXPECT_EQ(d.doc.GetRepeatPoint(), (TPoint{1000, 500}));
  ASSERT_TRUE(d.doc.RepeatLast());
  EXPECT_EQ(d.h1->GetPosition(), (TPoint{12000, 11000}));
  // Two steps of (1000, 500) from (100000, 70000). The distance between h1 and h3 does not change,
  // as both move by the same amount.
  EXPECT_EQ(d.h3->GetPosition(), (TPoint{102000, 71000}));
  EXPECT_EQ(d.doc.GetElementCount(), 7);
}

TEST_F(Commands, RotationAboutAPointAndItsUndo) {
  d.Select({d.h1, d.c1});
  const State before = Capture(d.doc);
  // A quarter turn about the origin takes (x, y) to (-y, x), so c1 goes from (40000, 20000) to
  // (-20000, 40000). Its own angle grows by the same turn, from 20000 to 110000.
  ASSERT_TRUE(d.doc.RotateSelection(0, 0, 90000, false));
  EXPECT_EQ(d.h1->GetPosition(), (TPoint{-10000, 10000}));
  EXPECT_EQ(d.c1->GetPosition(), (TPoint{-20000, 40000}));
  EXPECT_EQ(d.c1->GetAngle(), 110000);
  EXPECT_NE(d.h1->Flags & TElement::FlagChanged, 0);
  EXPECT_EQ(d.doc.GetRepeatKind(), RepeatRotate);
  ASSERT_TRUE(d.doc.UndoLast());
  EXPECT_EQ(Capture(d.doc), before);
  EXPECT_THAT(d.doc.GetSelection(), ElementsAre(d.h1, d.c1));
}

TEST_F(Commands, TheLargestNegativeTurnIsUndoneExactly) {
  d.Select({d.c1, d.g});
  const State before = Capture(d.doc);
  // INT_MIN has no positive counterpart, so turning back by the negated angle would overflow. The
  // turn is also no multiple of 90 degrees, so positions are rounded, and calculating backwards
  // could miss the old ones by a unit; hence the comparison of complete captures.
  ASSERT_TRUE(d.doc.RotateSelection(50000, 40000, INT_MIN, false));
  // -2147483648 = -5966 full circles + 276352.
  EXPECT_EQ(d.c1->GetAngle(), (20000 + 276352) % 360000);
  const State after = Capture(d.doc);
  ASSERT_TRUE(d.doc.UndoLast());
  EXPECT_EQ(Capture(d.doc), before);
  ASSERT_TRUE(d.doc.RedoLast());
  EXPECT_EQ(Capture(d.doc), after);
}

// ------------------------------------------------------------------ edit and mirror

TEST_F(Commands, ACancelledEditLeavesNoStep) {
  // The hook stands in for the dialog, and its result means "cancelled": true drops the edit,
  // false confirms it.
  d.doc.SetEditHook(etHole, [](TElement*) { return true; });
  d.Select({d.h1});
  EXPECT_FALSE(d.doc.EditSelected());
  EXPECT_EQ(d.doc.GetUndoCount(), 0);
  EXPECT_EQ(d.h1->Flags & TElement::FlagChanged, 0);
  // Several selected: nothing is edited.
  d.Select({d.h1, d.h3});
  EXPECT_FALSE(d.doc.EditSelected());
  // No dialog for the type: nothing happens.
  d.Select({d.c1});
  EXPECT_FALSE(d.doc.EditSelected());
}

TEST_F(Commands, AConfirmedEditIsOneStepAndMarksTheElementChanged) {
  // The hook changes the element in place and has to call Recalc itself, so that the measurements
  // fit the new width.
  d.doc.SetEditHook(etRectHole, [](TElement* e) {
    static_cast<TRectHole*>(e)->Width = 20000;
    e->Recalc();
    return false;
  });
  d.Select({d.c1});
  ASSERT_TRUE(d.doc.EditSelected());
  EXPECT_NE(d.c1->Flags & TElement::FlagChanged, 0);
  EXPECT_EQ(d.doc.GetUndoKind(), ukEdit);
  d.doc.UndoLast();
  // Undo loads the old contents into the same object, which is why d.c1 can still be used here.
  // The changed mark is part of what comes back.
  EXPECT_EQ(d.c1->Width, 10000);
  EXPECT_EQ(d.c1->Flags & TElement::FlagChanged, 0);
  d.doc.RedoLast();
  EXPECT_EQ(d.c1->Width, 20000);
}

TEST_F(Commands, MirroringIsOneStepAndNeedsAMirrorableElement) {
  d.Select({d.c1, d.h1});  // the first selected one is mirrored
  ASSERT_TRUE(d.doc.MirrorSelected());
  // The angle of 20000 becomes 360000 - 20000. h1 plays no part, although it is selected too.
  EXPECT_EQ(d.c1->GetAngle(), 340000);
  EXPECT_EQ(d.doc.GetUndoKind(), ukEdit);
  d.doc.UndoLast();
  EXPECT_EQ(d.c1->GetAngle(), 20000);

  auto* plain = new TElement(etHole, &d.doc);  // the base cannot be mirrored
  d.doc.AppendElement(plain);
  d.Select({plain});
  EXPECT_FALSE(d.doc.MirrorSelected());
  // The one redo record is the mirroring of c1 undone above. A pushed record would have emptied
  // the redo stack, so the count shows that the refused call recorded nothing.
  EXPECT_EQ(d.doc.GetRedoCount(), 1);  // nothing was pushed
}

TEST_F(Commands, MirroringAGroupLeavesItsChildrenMeasuredForTheirNewShape) {
  // A D-hole with one flat, turned: its contour is not symmetric, so mirroring moves the flat.
  auto* dhole = new TDHole(&d.doc);
  dhole->Position = {30000, 20000};
  dhole->Unit = UnitMillimetre;
  dhole->SetAngle(30000);
  dhole->Recalc();
  auto* group = new TGroup(&d.doc);
  group->AddChild(dhole);
  group->AddChild(NewHole(50000, 20000, 2000, &d.doc));
  // The group takes its measurements from its children, so each child has to be measured before
  // the group is.
  group->Recalc();
  d.doc.AppendElement(group);
  d.Select({group});
  ASSERT_TRUE(d.doc.MirrorSelected());
  // Mirrored from 30000 to 180000 - 30000.
  EXPECT_EQ(dhole->GetAngle(), 150000);
  // The values are noted before Recalc is called again. If mirroring had changed the angle but
  // left old measurements behind, the fresh ones below would differ.
  const TPoint offset = dhole->GetExtentOffset();
  const TPoint size = dhole->GetExtentSize();
  const std::string groupBefore = edittest::Describe(group);
  dhole->Recalc();
  group->Recalc();
  EXPECT_EQ(dhole->GetExtentOffset(), offset) << "the mirrored child kept its old shape";
  EXPECT_EQ(dhole->GetExtentSize(), size);
  EXPECT_EQ(edittest::Describe(group), groupBefore);
}

// ------------------------------------------------------------------ the panel outline

// A milling and a laser material file and cutter table, so that loading the outline's record
// with the wrong machining kind would show.
class OutlineEdits : public Commands {
 protected:
  void SetUp() override {
    Commands::SetUp();
    // Both files use number 12, so an outline loaded with the wrong kind still finds a material;
    // name, colour and price are what tell the two files apart.
    dir.Write("Material.ini",
              "[Alu]\r\nNummer=12\r\nName1=natur\r\nFarbe1=12632256\r\nPreisBasis1=100\r\n");
    dir.Write("MaterialL.ini",
              "[Acryl]\r\nNummer=12\r\nName1=laserweiss\r\nFarbe1=16777215\r\nPreisBasis1=900\r\n");
    auto cutter = std::make_unique<TCutter>();
    cutter->Durchmesser = 200;
    laser.Insert(std::move(cutter));
    // Kind 0 leads to the fixture's own cutter table and kind 1 to the laser table; other kinds
    // have none. The lookup returns pointers, so the tables must outlive its use.
    tables.emplace(TDocumentServices{.CutterTable = [this](uint8_t kind) {
      return kind == 0 ? &d.cutters : kind == 1 ? &laser : nullptr;
    }});
    d.outline->MaterialNumber = 12;
    d.outline->ColorNumber = 1;
  }

  TCutters laser;
  FakeMessages messages;
  // Declared last and so destroyed first, while the laser table that its lookup refers to still
  // exists. It is optional because it is filled in SetUp and not at construction.
  std::optional<TInstallDocumentServices> tables;
};

TEST_F(OutlineEdits, UndoingAnEditOfALaserPanelKeepsItALaserPanel) {
  d.outline->MachiningKind = 1;
  // The kind has to be set first, because it decides which material file is read.
  d.outline->UpdateMaterial();
  d.outline->QuoteMaterialName = "Acryl";
  d.doc.SetMachiningKind(1);
  ASSERT_EQ(d.doc.GetCutters(), &laser);
  // Messages from the preparation do not count; the check at the end is about the edit, its undo
  // and its redo.
  messages.shown.clear();
  d.doc.SetEditHook(etBorder, [](TElement* e) {
    static_cast<TBorder*>(e)->Width = 150000;
    e->Recalc();
    return false;
  });
  // Nothing has been selected in this test, and the edit then goes to the outline through the hook
  // for etBorder.
  ASSERT_TRUE(d.doc.EditSelected());
  // Undo and redo each load the outline again, so a value lost on the way may show up only in the
  // second round.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(d.doc.UndoLast());
    EXPECT_EQ(d.outline->Width, 120000);
    EXPECT_EQ(d.outline->MachiningKind, 1);
    EXPECT_EQ(d.outline->ColorName, "laserweiss");
    EXPECT_EQ(d.outline->Color, 16777215);
    // The laser file gives 900; a price of 100 would mean that the milling file was read.
    EXPECT_EQ(d.outline->BasePrice, 900);
    EXPECT_EQ(d.outline->QuoteMaterialName, "Acryl");
    ASSERT_TRUE(d.doc.RedoLast());
    EXPECT_EQ(d.outline->Width, 150000);
    EXPECT_EQ(d.outline->MachiningKind, 1);
    EXPECT_EQ(d.outline->Color, 16777215);
  }
  EXPECT_EQ(d.doc.GetCutters(), &laser);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(OutlineEdits, UndoingASwitchToLaserCuttingSwitchesTheCutterTableBack) {
  d.outline->UpdateMaterial();
  d.outline->QuoteMaterialName = "Alu";
  // What the panel dialog does on OK after the user chose laser cutting.
  d.doc.SetEditHook(etBorder, [this](TElement* e) {
    auto* outline = static_cast<TBorder*>(e);
    outline->MachiningKind = 1;
    outline->UpdateMaterial();
    outline->QuoteMaterialName = "Acryl";
    outline->Recalc();
    // During the edit the hook switches the document's cutter table itself. Undo and redo do not
    // run the hook, so they must switch the table from the machining kind they restore.
    d.doc.SetMachiningKind(1);
    return false;
  });
  ASSERT_TRUE(d.doc.EditSelected());
  ASSERT_EQ(d.doc.GetCutters(), &laser);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(d.doc.UndoLast());
    EXPECT_EQ(d.outline->MachiningKind, 0);
    EXPECT_EQ(d.outline->Color, 12632256);
    EXPECT_EQ(d.outline->QuoteMaterialName, "Alu");
    EXPECT_EQ(d.doc.GetCutters(), &d.cutters);
    ASSERT_TRUE(d.doc.RedoLast());
    EXPECT_EQ(d.outline->MachiningKind, 1);
    EXPECT_EQ(d.outline->Color, 16777215);
    EXPECT_EQ(d.outline->QuoteMaterialName, "Acryl");
    EXPECT_EQ(d.doc.GetCutters(), &laser);
  }
}

// ------------------------------------------------------------------ align and distribute

TEST_F(Commands, AlignLeftEdgesToTheFirstSelected) {
  TRectHole* a = NewCutout(30000, 10000, 10000, 4000, &d.doc);   // left 25000
  TRectHole* b = NewCutout(50000, 30000, 20000, 4000, &d.doc);   // left 40000
  TRectHole* c = NewCutout(35000, 50000, 20000, 4000, &d.doc);   // left 25000 already
  for (TElement* e : {a, b, c}) d.doc.AppendElement(e);
  d.Select({a, b, c});
  // Mode 1 lines up left edges, 0 leaves the vertical direction alone, and the last 0 takes the
  // first selected element as the guide. b has its left edge at 40000 and moves by 25000 - 40000 =
  // -15000, from 50000 to 35000.
  ASSERT_TRUE(d.doc.AlignSelection(1, 0, 0));
  EXPECT_EQ(a->GetPosition(), (TPoint{30000, 10000}));
  EXPECT_EQ(b->GetPosition(), (TPoint{35000, 30000}));
  EXPECT_EQ(c->GetPosition(), (TPoint{35000, 50000}));
  EXPECT_EQ(a->Flags & TElement::FlagChanged, 0);
  EXPECT_NE(b->Flags & TElement::FlagChanged, 0);
  // c was selected and aligned, but its shift is zero, so it does not count as changed.
  EXPECT_EQ(c->Flags & TElement::FlagChanged, 0);
}

TEST_F(Commands, OneElementIsAlignedToThePanel) {
  d.Select({d.h1});
  // With one element there is no other to line up with, so the panel serves as guide even though
  // the last argument is 0. Half of 120000 by 80000 gives (60000, 40000).
  ASSERT_TRUE(d.doc.AlignSelection(5, 5, 0));  // reference points to the panel's centre lines
  EXPECT_EQ(d.h1->GetPosition(), (TPoint{60000, 40000}));
  ASSERT_TRUE(d.doc.AlignSelection(3, 1, 1));  // right and top edges of the panel
  // The edges count here, not the centre: with a radius of 1500 the hole ends up at 120000 - 1500
  // and 80000 - 1500.
  EXPECT_EQ(d.h1->GetPosition(), (TPoint{118500, 78500}));
}

TEST_F(Commands, DistributeLeftEdgesOverTheSelection) {
  THole* a = NewHole(10001, 0, 2000, &d.doc);
  THole* b = NewHole(50000, 5000, 2000, &d.doc);
  THole* c = NewHole(20000, 9000, 2000, &d.doc);
  for (TElement* e : {a, b, c}) d.doc.AppendElement(e);
  d.Select({a, b, c});
  // The order along the axis comes from the positions, not from the selection. c was selected last
  // but lies between a and b, so the outer two stay and c moves to the middle.
  ASSERT_TRUE(d.doc.DistributeSelection(1, 0, 4));
  EXPECT_EQ(a->GetPosition(), (TPoint{10001, 0}));
  EXPECT_EQ(b->GetPosition(), (TPoint{50000, 5000}));
  EXPECT_EQ(c->GetPosition(), (TPoint{30001, 9000}));  // (9001 + 49000) / 2 rounded up, + 1000
  // Even c, which has moved, is not marked as changed; aligning behaves differently in this
  // respect.
  for (TElement* e : {a, b, c}) EXPECT_EQ(e->Flags & TElement::FlagChanged, 0);
}

TEST_F(Commands, DistributeByWidthsOverThePanel) {
  TRectHole* a = NewCutout(50000, 10000, 10000, 4000, &d.doc);
  TRectHole* b = NewCutout(20000, 30000, 20000, 4000, &d.doc);
  TRectHole* c = NewCutout(90000, 50000, 30000, 4000, &d.doc);
  for (TElement* e : {a, b, c}) d.doc.AppendElement(e);
  d.Select({a, b, c});
  ASSERT_TRUE(d.doc.DistributeSelection(4, 0, 2));
  // 120 mm - 60 mm of parts = two gaps of 30 mm; b is leftmost, then a, then c.
  EXPECT_EQ(b->GetPosition().x, 10000);
  EXPECT_EQ(a->GetPosition().x, 55000);
  EXPECT_EQ(c->GetPosition().x, 105000);
  EXPECT_EQ(c->GetPosition().x + 15000, 120000);
}

TEST_F(Commands, DistributeOver120MillimetresWithABorder) {
  THole* a = NewHole(7000, 1000, 2000, &d.doc);
  THole* b = NewHole(3000, 2000, 2000, &d.doc);
  THole* c = NewHole(9000, 3000, 2000, &d.doc);
  for (TElement* e : {a, b, c}) d.doc.AppendElement(e);
  d.Select({a, b, c});
  // Between the margins 120000 - 2 * 15000 = 90000 remain, which makes two steps of 45000 for
  // three elements. Heights stay as they were because the vertical mode is 0.
  ASSERT_TRUE(d.doc.DistributeSelection(5, 0, 3));
  // Margin round(120000 / 8) = 15000: reference points at 15000, 60000, 105000.
  EXPECT_EQ(b->GetPosition(), (TPoint{15000, 2000}));
  EXPECT_EQ(a->GetPosition(), (TPoint{60000, 1000}));
  EXPECT_EQ(c->GetPosition(), (TPoint{105000, 3000}));
}

TEST_F(Commands, DistributingOneElementPutsItInTheMiddle) {
  d.Select({d.h1});
  ASSERT_TRUE(d.doc.DistributeSelection(5, 5, 4));  // one element: always the panel with a border
  EXPECT_EQ(d.h1->GetPosition(), (TPoint{60000, 40000}));
  d.Select({d.c1});
  ASSERT_TRUE(d.doc.DistributeSelection(4, 0, 2));  // equal gaps: centred between the sides
  // Position minus offset is the left edge of the extents. It should equal half of the free width,
  // and the added 1 rounds an odd remainder up. The extent width is used because c1 is turned and
  // so takes up more than its own width.
  EXPECT_EQ(d.c1->GetPosition().x - d.c1->GetExtentOffset().x,
            (120000 - d.c1->GetExtentSize().x + 1) / 2);
}

// ------------------------------------------------------------------ empty selections

TEST_F(Commands, CommandsOnAnEmptySelectionRecordNothing) {
  d.doc.ClearSelection();
  // Returning false is not enough: the capture also reveals a command that changed something
  // before it gave up.
  const State before = Capture(d.doc);
  EXPECT_FALSE(d.doc.MoveSelection(1, 1, false));
  EXPECT_FALSE(d.doc.RotateSelection(0, 0, 1000, true));
  EXPECT_FALSE(d.doc.AlignSelection(1, 1, 2));
  EXPECT_FALSE(d.doc.DistributeSelection(1, 1, 2));
  EXPECT_FALSE(d.doc.GroupSelection());
  EXPECT_FALSE(d.doc.DeleteSelected());
  EXPECT_FALSE(d.doc.MirrorSelected());
  EXPECT_FALSE(d.doc.RepeatLast());
  EXPECT_EQ(d.doc.GetUndoCount(), 0);
  EXPECT_EQ(Capture(d.doc), before);
}

// ------------------------------------------------------------------ rectangle selection

TEST_F(Commands, SelectInRectAddsWhatLiesWhollyInside) {
  d.Select({d.h3});
  // h1 spans 8500..11500; c1 is turned and wider than the rectangle's right side.
  EXPECT_TRUE(d.doc.SelectInRect(45000, 25000, 8500, 8500));
  EXPECT_THAT(d.doc.GetSelection(), ElementsAre(d.h3, d.h1));
  // The result tells whether something was found; a miss leaves the selection as it is.
  EXPECT_FALSE(d.doc.SelectInRect(0, 0, 1000, 1000));
  // The outline is never selected, even when the rectangle holds it.
  d.doc.ClearSelection();
  EXPECT_TRUE(d.doc.SelectInRect(-1, -1, 200000, 200000));
  // Seven elements without the outline.
  EXPECT_EQ(d.doc.GetSelectionCount(), 6);
  EXPECT_FALSE(d.doc.IsSelected(d.outline));
  // A document without a single element, not even an outline, must be able to answer as well.
  TPlatte empty;
  EXPECT_FALSE(empty.SelectInRect(0, 0, 10, 10));
}

// ------------------------------------------------------------------ inserting and repeating

class Inserting : public ConfFolderTest {
 protected:
  void SetUp() override {
    ConfFolderTest::SetUp();
    qxtest::AddCutters(cutters, {1000, 2000, 3000});
    doc = std::make_unique<TPlatte>();
    // The machining kind selects the cutter table through the installed services, so `services`
    // has to be in place before this call. As a member it is built before SetUp runs.
    doc->SetMachiningKind(0);
    doc->SetUndoLimit(100);
  }
  void TearDown() override {
    // The document goes first, while the services and the cutter table it uses are still there.
    doc.reset();
    ConfFolderTest::TearDown();
  }

  TCutters cutters;
  TInstallDocumentServices services{
      {.CutterTable = [this](uint8_t kind) { return kind == 0 ? &cutters : nullptr; }}};
  std::unique_ptr<TPlatte> doc;
};

TEST_F(Inserting, RepeatContinuesTheStepBetweenTheLastTwoInserts) {
  ASSERT_NE(doc->NewElement(etBorder, 0, 0, 0, false), nullptr);
  doc->ClearUndo();  // as a new document does
  TElement* first = doc->NewElement(etHole, 0, 10000, 10000, false);
  ASSERT_NE(first, nullptr);
  // With a single hole inserted the step is measured from (0, 0), where the outline was placed.
  // That gives (10000, 10000), so the repeats land at 20000 and 30000.
  ASSERT_TRUE(doc->RepeatLast());
  EXPECT_EQ(doc->GetLastElement()->GetPosition(), (TPoint{20000, 20000}));
  EXPECT_EQ(doc->GetLastElement()->Type, etHole);
  ASSERT_TRUE(doc->RepeatLast());
  EXPECT_EQ(doc->GetLastElement()->GetPosition(), (TPoint{30000, 30000}));
  EXPECT_EQ(doc->GetElementCount(), 4);
  // Three holes; the record of the outline was cleared before them.
  EXPECT_EQ(doc->GetUndoCount(), 3);
}

TEST_F(Inserting, RepeatAfterANewDocumentNeverInsertsASecondOutline) {
  ASSERT_NE(doc->NewElement(etBorder, 0, 0, 0, false), nullptr);
  doc->ClearUndo();
  // ClearUndo also resets the repeat state. If it did not, the last insertion would still be that
  // of the outline and a repeat would add another.
  EXPECT_EQ(doc->GetRepeatKind(), RepeatNothing);
  EXPECT_FALSE(doc->RepeatLast());
  EXPECT_EQ(doc->GetElementCount(), 1);
  EXPECT_EQ(doc->GetUndoCount(), 0);
}

TEST_F(Inserting, TheInsertedElementBecomesTheTemplateOfItsType) {
  doc->AppendElement(new TBorder(doc.get()));
  auto* made = NewHole(0, 0, 4200, doc.get());
  // AddElement moves the element to the given point, records an insertion and updates the
  // template. AppendElement, used for the outline above, just puts an element in the list and
  // records nothing.
  doc->AddElement(made, 5000, 6000);
  EXPECT_EQ(made->GetPosition(), (TPoint{5000, 6000}));
  auto* templ = dynamic_cast<THole*>(doc->GetTemplate(etHole));
  ASSERT_NE(templ, nullptr);
  // The template is a copy of its own, so later changes to the inserted element do not leak into
  // new ones.
  EXPECT_NE(templ, made);
  EXPECT_EQ(templ->Diameter, 4200);
  auto* next = dynamic_cast<THole*>(doc->NewElement(etHole, 0, 1, 2, false));
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->Diameter, 4200);
  EXPECT_EQ(doc->GetUndoKind(), ukInsert);
}

TEST_F(Inserting, TheDialogDecidesWhetherANewElementIsInserted) {
  doc->AppendElement(new TBorder(doc.get()));
  // The hook captures this by reference, so changing the variable later switches the same hook
  // from cancelling to confirming.
  bool cancel = true;
  int calls = 0;
  doc->SetEditHook(etPlane, [&](TElement* e) {
    ++calls;
    EXPECT_EQ(e->Type, etPlane);
    return cancel;
  });
  EXPECT_EQ(doc->NewElement(etPlane, 0, 100, 100, true), nullptr);
  EXPECT_EQ(doc->GetElementCount(), 1);
  EXPECT_EQ(doc->GetUndoCount(), 0);
  // A cancelled element must not become the template either, or the next one would start from
  // values the user had rejected.
  EXPECT_EQ(doc->GetTemplate(etPlane), nullptr);
  cancel = false;
  EXPECT_NE(doc->NewElement(etPlane, 0, 100, 100, true), nullptr);
  EXPECT_EQ(doc->NewElement(etPlane, 0, 100, 100, false)->Type, etPlane);  // no dialog
  // Three planes were requested, but the last call passed false for the dialog and so bypassed the
  // hook.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(doc->GetElementCount(), 3);
  EXPECT_EQ(doc->NewElement(etGroup, 0, 0, 0, false), nullptr);  // no type to build
}

TEST_F(Inserting, DraggedHoleAndCutout) {
  doc->AppendElement(new TBorder(doc.get()));
  auto* hole = dynamic_cast<THole*>(
      doc->NewElementFromRect(etHole, 0, 1000, 1000, 3001, 8000, UnitInch, false));
  ASSERT_NE(hole, nullptr);
  // The drag is 2001 wide and 7000 high; the diameter equals the shorter side, so the hole fits
  // into the dragged box. Its centre is the centre of the box.
  EXPECT_EQ(hole->Diameter, 2001);
  EXPECT_EQ(hole->GetPosition(), (TPoint{2001, 4500}));  // 2000.5 rounded away from zero
  EXPECT_EQ(hole->Unit, UnitInch);

  TRectHole* templ = NewCutout(0, 0, 10000, 10000, doc.get());
  templ->CornerRadius = 5000;
  // The template passes to the document, which owns it from here on.
  doc->SetTemplate(etRectHole, std::unique_ptr<TElement>(templ));
  auto* cutout = dynamic_cast<TRectHole*>(
      doc->NewElementFromRect(etRectHole, 0, 20000, 20000, 10000, 14000, UnitMillimetre, false));
  ASSERT_NE(cutout, nullptr);
  // The drag runs from upper right to lower left, so the sizes are absolute differences: 20000 -
  // 10000 and 20000 - 14000. The template's radius of 5000 would be more than half of 6000 and is
  // reduced.
  EXPECT_EQ(cutout->Width, 10000);
  EXPECT_EQ(cutout->Height, 6000);
  EXPECT_EQ(cutout->CornerRadius, 3000);  // at most half the height
  EXPECT_EQ(cutout->GetPosition(), (TPoint{15000, 17000}));

  // Narrower than the smallest cutter: nothing is made.
  const int count = doc->GetElementCount();
  // The smallest cutter in the fixture's table is 1000, and a cutout 500 wide cannot be milled
  // with it.
  EXPECT_EQ(doc->NewElementFromRect(etRectHole, 0, 0, 0, 500, 4000, UnitMillimetre, false), nullptr);
  EXPECT_EQ(doc->NewElementFromRect(etPlane, 0, 0, 0, 5000, 4000, UnitMillimetre, false), nullptr);
  EXPECT_EQ(doc->GetElementCount(), count);
}

// An engraving item of the tests' own: the shape the document sets, stored with the record
// opening. Counts its living instances.
class TestItem : public TElement, public TEngravingShape {
 public:
  // Shared by all instances and across tests, so a single leaked item makes the check in TearDown
  // fail.
  static inline int Alive = 0;
  // Without a source the member defaults stay. With one, just the shape and the angle are copied;
  // the position is left to the caller.
  TestItem(TElementOwner* owner, const TestItem* source) : TElement(etGravurItem, owner) {
    ++Alive;
    if (source) {
      Kind = source->Kind;
      Width = source->Width;
      Height = source->Height;
      Angle = source->Angle;
    }
  }
  // Used by the loader. The defaults are set before the body runs, so Load overwrites them and not
  // the other way round.
  TestItem(TElementOwner* owner, TCodeRead* reader) : TElement(etGravurItem, owner) {
    ++Alive;
    Load(reader);
  }
  ~TestItem() override { --Alive; }

  uint8_t GetShapeKind() const override { return Kind; }
  void SetShapeKind(uint8_t kind) override { Kind = kind; }
  void SetShapeWidth(int32_t width) override { Width = width; }
  void SetShapeHeight(int32_t height) override { Height = height; }

  // The opening comes first; the kind follows at offset 13, and width, height and angle take four
  // bytes each from 14, which ends at 26 = kSize. Load has to use the same offsets.
  void Save(TCodeWrite* writer) override {
    uint8_t body[kSize] = {};
    PutRecordOpening(body);
    body[13] = Kind;
    record::PutInt32(body + 14, Width);
    record::PutInt32(body + 18, Height);
    record::PutInt32(body + 22, Angle);
    writer->WriteBytes(body, kSize);
  }
  void Load(TCodeRead* reader) override {
    uint8_t body[kSize];
    // A short read leaves the item with its earlier values instead of filling it from a partly
    // read buffer.
    if (reader->ReadBytes(body, kSize) != kSize) return;
    TakeRecordOpening(body);
    Kind = body[13];
    Width = record::GetInt32(body + 14);
    Height = record::GetInt32(body + 18);
    Angle = record::GetInt32(body + 22);
  }
  int GetSaveSize() override { return kSize; }

  static constexpr int kSize = 26;
  uint8_t Kind = ShapeRectangle;
  int32_t Width = 10000;
  int32_t Height = 10000;
};

class EngravingItems : public Inserting {
 protected:
  void SetUp() override {
    Inserting::SetUp();
    // Registration is global and returns the previous entry, which is kept so that TearDown can
    // restore it for other tests.
    savedMaker = RegisterElementMaker(etGravurItem, &MakeElement<TestItem>);
    savedLoader = RegisterElementLoader(etGravurItem, &LoadElement<TestItem>);
    doc->AppendElement(new TBorder(doc.get()));
  }
  void TearDown() override {
    // Destroys the document with its templates and undo records first; counting the living items
    // before that would report them as leaked.
    Inserting::TearDown();
    RegisterElementMaker(etGravurItem, savedMaker);
    RegisterElementLoader(etGravurItem, savedLoader);
    EXPECT_EQ(TestItem::Alive, 0);
  }
  TElementMaker savedMaker = nullptr;
  TElementLoader savedLoader = nullptr;
};

TEST_F(EngravingItems, ADraggedLineHasTheLengthAndDirectionOfTheDrag) {
  auto* line = dynamic_cast<TestItem*>(
      doc->NewElementFromRect(etGravurItem, 3, 0, 0, 3000, 4000, UnitMillimetre, false));
  // The drag of 3000 by 4000 is the diagonal of a 3-4-5 triangle: length 5000, direction atan(4 /
  // 3) = 53.130 degrees, and the centre halfway at (1500, 2000).
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Kind, TEngravingShape::ShapeLine);
  EXPECT_EQ(line->Width, 5000);
  EXPECT_EQ(line->GetAngle(), 53130);
  EXPECT_EQ(line->GetPosition(), (TPoint{1500, 2000}));
  // The template now draws lines; a repeat makes the next one.
  ASSERT_TRUE(doc->RepeatLast());
  EXPECT_EQ(TestItem::Alive, 3);  // two lines and the template
}

TEST_F(EngravingItems, ADraggedLineOfNoLengthMakesNothingAndFreesWhatItBuilt) {
  EXPECT_EQ(doc->NewElementFromRect(etGravurItem, 3, 700, 700, 700, 700, UnitMillimetre, false),
            nullptr);
  // An item had to be built before its length was known to be zero. The count shows that it was
  // freed and that no template was left behind.
  EXPECT_EQ(TestItem::Alive, 0);
  EXPECT_EQ(doc->GetElementCount(), 1);
  EXPECT_EQ(doc->GetUndoCount(), 0);
}

TEST_F(EngravingItems, DraggedRectangleAndEllipseAndChosenShapes) {
  auto* box = dynamic_cast<TestItem*>(
      doc->NewElementFromRect(etGravurItem, 4, 0, 0, -3000, 2000, UnitMillimetre, false));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Kind, TEngravingShape::ShapeRectangle);
  // Dragging to the left gives a negative difference, but the width is its absolute value.
  EXPECT_EQ(box->Width, 3000);
  EXPECT_EQ(box->Height, 2000);
  auto* ellipse = dynamic_cast<TestItem*>(doc->NewElement(etGravurItem, 5, 0, 0, false));
  ASSERT_NE(ellipse, nullptr);
  EXPECT_EQ(ellipse->Kind, TEngravingShape::ShapeEllipse);
  // The default width would be 10000; 3000 comes from the rectangle drawn before. Choosing shape 5
  // replaces just the kind.
  EXPECT_EQ(ellipse->Width, 3000);  // the rest from the template
}

TEST_F(EngravingItems, WithoutAnEngravingItemClassNothingIsMade) {
  // A null maker means that the type cannot be built. TearDown puts back the maker that was saved
  // in SetUp, not this null.
  RegisterElementMaker(etGravurItem, nullptr);
  EXPECT_EQ(doc->NewElementFromRect(etGravurItem, 3, 0, 0, 3000, 4000, UnitMillimetre, false),
            nullptr);
  EXPECT_EQ(doc->NewElement(etGravurItem, 3, 0, 0, false), nullptr);
}

// ------------------------------------------------------------------ HPGL drawings

class FakeStore : public THpglStore {
 public:
  FakeStore() {
    // The addresses of three ints serve as distinct file handles. They are compared and stored but
    // must not be dereferenced, as no THPGLFile lies behind them.
    for (int i = 0; i < 3; ++i) files.push_back(reinterpret_cast<THPGLFile*>(&cells[i]));
  }
  int GetCount() override { return static_cast<int>(files.size()); }
  THPGLFile* GetFile(int index) override { return files.at(static_cast<std::size_t>(index)); }
  int GetSaveNumber(THPGLFile* file) override { return numbers[file]; }
  void SetSaveNumber(THPGLFile* file, int number) override { numbers[file] = number; }
  void ClearNumbers() override { numbers.clear(); }
  void ClearUsed() override {}
  void ClearPenMarks() override {}
  // Later drawings move down by one place, which matters to records that name a drawing by its
  // index.
  void Delete(int index) override { files.erase(files.begin() + index); }
  int IndexOf(THPGLFile* file) override {
    const auto it = std::find(files.begin(), files.end(), file);
    return it == files.end() ? -1 : static_cast<int>(it - files.begin());
  }
  THPGLFile* FindById(int) override { return nullptr; }
  void ClearIds() override {}
  void ReadFile(TCodeRead*) override {}
  void Write(TCodeWrite*) override {}
  int64_t GetSaveSize() override { return 0; }

  int cells[3] = {};
  std::vector<THPGLFile*> files;
  std::map<THPGLFile*, int> numbers;
};

// An HPGL engraving of the tests' own: names its drawing by its place in the store.
class TestEngraving : public TElement {
 public:
  TestEngraving(TElementOwner* owner, THPGLFile* file)
      : TElement(etHPGLGravur, owner), File(file) {}
  TestEngraving(TElementOwner* owner, TCodeRead* reader) : TElement(etHPGLGravur, owner) {
    Load(reader);
  }
  THPGLFile* GetHpglFile() override { return File; }
  void ForgetHpglFile() override { File = nullptr; }
  // Stores the index of the drawing in the owner's store, or -1 if there is none. The pointer
  // itself is not saved, so the record stays correct only as long as no earlier drawing is
  // removed.
  void Save(TCodeWrite* writer) override {
    uint8_t body[17] = {};
    PutRecordOpening(body);
    int32_t place = -1;
    for (int i = 0; i < Owner->GetHpglStore()->GetCount(); ++i) {
      if (Owner->GetHpglStore()->GetFile(i) == File) place = i;
    }
    record::PutInt32(body + 13, place);
    writer->WriteBytes(body, 17);
  }
  void Load(TCodeRead* reader) override {
    uint8_t body[17];
    if (reader->ReadBytes(body, 17) != 17) return;
    TakeRecordOpening(body);
    const int32_t place = record::GetInt32(body + 13);
    THpglStore* store = Owner->GetHpglStore();
    // The place is checked against the present store, so -1 or an index beyond the end gives an
    // engraving without a drawing.
    File = place >= 0 && place < store->GetCount() ? store->GetFile(place) : nullptr;
  }
  int GetSaveSize() override { return 17; }
  THPGLFile* File = nullptr;
};

class HpglDrawings : public ConfFolderTest {
 protected:
  void SetUp() override {
    ConfFolderTest::SetUp();
    savedLoader = RegisterElementLoader(etHPGLGravur, &LoadElement<TestEngraving>);
    doc = std::make_unique<TPlatte>();
    doc->SetUndoLimit(10);
    // The cast is valid because the installed MakeHpglStore builds a FakeStore for the document.
    store = static_cast<FakeStore*>(doc->GetHpglStore());
    doc->AppendElement(new TBorder(doc.get()));
    engraving = new TestEngraving(doc.get(), store->files[1]);
    doc->AppendElement(engraving);
  }
  void TearDown() override {
    // The document may still hold engravings and undo records, so it is destroyed before the
    // loader is exchanged.
    doc.reset();
    RegisterElementLoader(etHPGLGravur, savedLoader);
    ConfFolderTest::TearDown();
  }

  TInstallDocumentServices services{
      {.MakeHpglStore = [] { return std::make_unique<FakeStore>(); }}};
  TElementLoader savedLoader = nullptr;
  std::unique_ptr<TPlatte> doc;
  FakeStore* store = nullptr;
  TestEngraving* engraving = nullptr;
};

TEST_F(HpglDrawings, ADrawingThatADeletionRecordKeepsStays) {
  doc->SelectList({engraving});
  ASSERT_TRUE(doc->DeleteSelected());
  EXPECT_TRUE(doc->HpglFileKeptByUndo(1));
  // The deleted engraving lives on in the undo record and still points to drawing 1. Removing the
  // drawing would leave that pointer dangling once the deletion is undone.
  EXPECT_FALSE(doc->DeleteHpglFile(1));
  EXPECT_EQ(store->GetCount(), 3);
  EXPECT_TRUE(doc->DeleteHpglFile(2));  // a drawing nobody needs
  ASSERT_TRUE(doc->UndoLast());
  EXPECT_EQ(engraving->File, store->files[1]);

  // On the redo stack the record still needs it.
  ASSERT_TRUE(doc->RedoLast());
  ASSERT_TRUE(doc->UndoLast());
  EXPECT_TRUE(doc->HpglFileKeptByUndo(1));
  // Clears the undo list only, so the deletion on the redo stack still holds drawing 1 until the
  // insertion below drops it.
  doc->ClearUndo();
  // The cast picks the constructor: a bare nullptr would fit both THPGLFile* and TCodeRead* and be
  // ambiguous.
  doc->AddElement(new TestEngraving(doc.get(), static_cast<THPGLFile*>(nullptr)), 0, 0);  // empties the redo stack
  EXPECT_FALSE(doc->HpglFileKeptByUndo(1));
}

TEST_F(HpglDrawings, AnEditSnapshotKeepsTheDrawingsItNames) {
  doc->SetEditHook(etHPGLGravur, [this](TElement* e) {
    // The element now uses drawing 2, so drawing 1 is named by nothing but the snapshot taken
    // before the edit.
    static_cast<TestEngraving*>(e)->File = store->files[2];
    return false;
  });
  doc->SelectList({engraving});
  ASSERT_TRUE(doc->EditSelected());
  // The snapshot names drawing 1 by its place: neither it nor one before it may go.
  EXPECT_FALSE(doc->DeleteHpglFile(1));
  // Without drawing 0 the others would move down, and place 1 in the snapshot would lead to
  // files[2]'s old drawing instead of the one meant.
  EXPECT_FALSE(doc->DeleteHpglFile(0));
  ASSERT_TRUE(doc->UndoLast());
  EXPECT_EQ(engraving->File, store->files[1]);
  ASSERT_TRUE(doc->RedoLast());
  EXPECT_EQ(engraving->File, store->files[2]);
}

}  // namespace
