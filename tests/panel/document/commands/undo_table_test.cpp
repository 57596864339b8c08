// Every editing command, undone and redone: the document returns exactly to the state before
// and after the command, and every record frees what it owns whether it is evicted, undone
// and dropped by a new command, or left on a list when the document closes (the sanitizers
// report any leak or use after free).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "edit_fixture.h"

namespace {

using edittest::Capture;
using edittest::EditDoc;
using edittest::NewHole;
using edittest::State;

// Runs a table of editing commands on fresh documents and checks that each can be undone, redone,
// evicted and freed. A case names the record kind to expect, an optional setup and the command,
// and the suite crosses it with undo limits of 0, 1 and 2. Prepared builds the document, installs
// the edit hooks and runs the setup; Run then applies the command, and the tests compare states
// taken with Capture. A command must return true and alter the captured state, or the first test
// fails before it undoes anything.
struct CommandCase {
  const char* name;
  uint8_t kind;                             // the undo kind the command records
  std::function<void(EditDoc&)> setup;      // selection and earlier steps
  std::function<bool(EditDoc&)> command;
};

// Lets googletest show a failing case by its name instead of dumping the struct as bytes. It is
// found through the namespace of CommandCase, so it has to stay beside it.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

// Gives EditSelected a definite change to make. The values must differ from the fixture's (h1 goes
// from 3000 to 5000, the outline from 120000 to 150000), because an edit that leaves the state
// equal fails the ASSERT_NE of the first test.
void InstallHooks(EditDoc& d) {
  d.doc.SetEditHook(etHole, [](TElement* e) {
    static_cast<THole*>(e)->Diameter = 5000;
    e->Recalc();
    // Returning false does not stand for "nothing changed": the EditHole case still requires
    // EditSelected to return true.
    return false;
  });
  d.doc.SetEditHook(etGroup, [](TElement* e) {
    auto* g = static_cast<TGroup*>(e);
    g->ReferenceMode = TGroup::RefLowerLeft;
    g->Flags |= TElement::FlagBackSide;  // Recalc passes it down to the children
    g->Recalc();
    return false;
  });
  d.doc.SetEditHook(etBorder, [](TElement* e) {
    static_cast<TBorder*>(e)->Width = 150000;
    e->Recalc();
    return false;
  });
}

// Names go into the test names, so they must be unique and hold only letters, digits and
// underscores. A null setup leaves the document as EditDoc builds it; EditOutline depends on this,
// as the edit reaches the outline when nothing is selected.
const CommandCase kCases[] = {
    {"InsertMadeElsewhere", ukInsert, nullptr,
     [](EditDoc& d) {
       d.doc.AddElement(NewHole(0, 0, 2500, &d.doc), 50000, 40000);
       return true;
     }},
    {"InsertFromTemplate", ukInsert, nullptr,
     [](EditDoc& d) { return d.doc.NewElement(etPlane, 0, 55000, 15000, false) != nullptr; }},
    {"InsertDraggedHole", ukInsert, nullptr,
     [](EditDoc& d) {
       return d.doc.NewElementFromRect(etHole, 0, 1000, 1000, 5000, 5000, UnitMillimetre, false) !=
              nullptr;
     }},
    {"InsertDraggedCutout", ukInsert, nullptr,
     [](EditDoc& d) {
       return d.doc.NewElementFromRect(etRectHole, 0, 10000, 30000, 30000, 40000, UnitInch, false) !=
              nullptr;
     }},
    {"EditHole", ukEdit, [](EditDoc& d) { d.Select({d.h1}); },
     [](EditDoc& d) { return d.doc.EditSelected(); }},
    {"EditGroup", ukEdit, [](EditDoc& d) { d.Select({d.g}); },
     [](EditDoc& d) { return d.doc.EditSelected(); }},
    {"EditOutline", ukEdit, nullptr, [](EditDoc& d) { return d.doc.EditSelected(); }},
    {"Move", ukMove, [](EditDoc& d) { d.Select({d.h1, d.c1, d.g}); },
     [](EditDoc& d) { return d.doc.MoveSelection(33333, 44444, false); }},
    {"CopyAndMove", ukMove, [](EditDoc& d) { d.Select({d.h1, d.c1, d.g}); },
     [](EditDoc& d) { return d.doc.MoveSelection(33333, 44444, true); }},
    {"Rotate", ukRotate, [](EditDoc& d) { d.Select({d.c1, d.g, d.d1, d.p1}); },
     [](EditDoc& d) { return d.doc.RotateSelection(50001, 40007, 30011, false); }},
    {"CopyAndRotate", ukRotate, [](EditDoc& d) { d.Select({d.c1, d.g, d.d1}); },
     [](EditDoc& d) { return d.doc.RotateSelection(50000, 40000, 123456, true); }},
    {"MirrorCutout", ukEdit, [](EditDoc& d) { d.Select({d.c1}); },
     [](EditDoc& d) { return d.doc.MirrorSelected(); }},
    {"MirrorGroup", ukEdit,
     [](EditDoc& d) {
       // Set directly on the group, the mode leaves no undo record. It belongs to the state before
       // the command, so undoing the mirror must keep it.
       d.g->ReferenceMode = TGroup::RefLowerLeft;
       d.g->Recalc();
       d.Select({d.g});
     },
     [](EditDoc& d) { return d.doc.MirrorSelected(); }},
    {"AlignLeftToFirst", ukAlign, [](EditDoc& d) { d.Select({d.c1, d.h1, d.g, d.h3}); },
     [](EditDoc& d) { return d.doc.AlignSelection(1, 1, 0); }},
    {"AlignReferencePointsToPanel", ukAlign, [](EditDoc& d) { d.Select({d.h1, d.g}); },
     [](EditDoc& d) { return d.doc.AlignSelection(5, 5, 2); }},
    {"DistributeGapsOverPanel", ukAlign, [](EditDoc& d) { d.Select({d.h1, d.c1, d.g, d.h3}); },
     [](EditDoc& d) { return d.doc.DistributeSelection(4, 4, 2); }},
    {"DistributeCentresOverSelection", ukAlign,
     [](EditDoc& d) { d.Select({d.h3, d.c1, d.h1, d.d1}); },
     [](EditDoc& d) { return d.doc.DistributeSelection(2, 2, 4); }},
    {"Group", ukGroup, [](EditDoc& d) { d.Select({d.h3, d.c1, d.d1}); },
     [](EditDoc& d) { return d.doc.GroupSelection(); }},
    {"Ungroup", ukUngroup, [](EditDoc& d) { d.Select({d.g}); },
     [](EditDoc& d) { return d.doc.GroupSelection(); }},
    {"Delete", ukDelete, [](EditDoc& d) { d.Select({d.g, d.h1, d.d1}); },
     [](EditDoc& d) { return d.doc.DeleteSelected(); }},
    {"RepeatInsert", ukInsert,
     [](EditDoc& d) { d.doc.AddElement(NewHole(0, 0, 2500, &d.doc), 5000, 5000); },
     [](EditDoc& d) { return d.doc.RepeatLast(); }},
    {"RepeatCopyAndMove", ukMove,
     [](EditDoc& d) {
       // The setup's move makes a record of its own. Undoing the repeat must therefore stop at the
       // state after this first copy, not at the untouched document.
       d.Select({d.h1});
       d.doc.MoveSelection(12000, 11000, true);
     },
     [](EditDoc& d) { return d.doc.RepeatLast(); }},
    {"RepeatRotate", ukRotate,
     [](EditDoc& d) {
       d.Select({d.g, d.p1});
       d.doc.RotateSelection(0, 0, 45000, false);
     },
     [](EditDoc& d) { return d.doc.RepeatLast(); }},
};

class UndoTable : public ConfFolderTest,
                  public ::testing::WithParamInterface<std::tuple<CommandCase, int>> {
 protected:
  // A document with the case's setup done.
  std::unique_ptr<EditDoc> Prepared() {
    // Each call builds a new document, so a test cannot see what another left behind. The hooks go
    // in before the setup so that they are in place for any edit.
    auto d = std::make_unique<EditDoc>(std::get<1>(GetParam()));
    InstallHooks(*d);
    // An empty std::function throws when called, hence the test for cases without a setup.
    if (const auto& setup = std::get<0>(GetParam()).setup) setup(*d);
    return d;
  }
  bool Run(EditDoc& d) { return std::get<0>(GetParam()).command(d); }
  // A command that pushes a record of its own.
  static void Filler(EditDoc& d) { d.doc.AddElement(NewHole(0, 0, 1000, &d.doc), 1000, 1000); }
};

// Takes the state on both sides of the command and swings between them twice. The second round
// shows that a record still works after it has travelled to the redo list and back.
TEST_P(UndoTable, UndoRestoresAndRedoRepeatsExactly) {
  const auto& [c, limit] = GetParam();
  auto d = Prepared();
  const State before = Capture(d->doc);
  ASSERT_TRUE(Run(*d)) << "the command must report that it changed the document";
  const State after = Capture(d->doc);
  ASSERT_NE(before, after);

  // With a limit of 0 the command must still do its work but leave no record: the kind reads 0,
  // and a refused undo must not disturb the document.
  if (limit == 0) {
    EXPECT_EQ(d->doc.GetUndoCount(), 0);
    EXPECT_EQ(d->doc.GetUndoKind(), 0);
    EXPECT_FALSE(d->doc.UndoLast());
    EXPECT_EQ(Capture(d->doc), after);
    return;
  }
  EXPECT_EQ(d->doc.GetUndoKind(), c.kind);
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(d->doc.UndoLast());
    EXPECT_EQ(Capture(d->doc), before) << "undo, round " << round;
    EXPECT_EQ(d->doc.GetRedoKind(), c.kind);
    ASSERT_TRUE(d->doc.RedoLast());
    EXPECT_EQ(Capture(d->doc), after) << "redo, round " << round;
    EXPECT_EQ(d->doc.GetUndoKind(), c.kind);
  }
  // Undone, then dropped from the redo stack by the next command.
  ASSERT_TRUE(d->doc.UndoLast());
  Filler(*d);
  EXPECT_EQ(d->doc.GetRedoCount(), 0);
}

// Pushes the command's record off the list while its effect stays. With a limit of 2 and fillers
// f1 to f3, the list ends as f2, f3; two undos take those back and leave f1 beside the command's
// result.
TEST_P(UndoTable, EvictedRecordsFreeWhatTheyOwn) {
  const int limit = std::get<1>(GetParam());
  auto d = Prepared();
  ASSERT_TRUE(Run(*d));
  const State after = Capture(d->doc);
  // One filler more than the limit, so that the first filler's record is evicted too. Exactly one
  // filler then remains for every limit, even for 0, where nothing is recorded.
  for (int i = 0; i <= limit; ++i) Filler(*d);  // pushes the command's record out
  EXPECT_EQ(d->doc.GetUndoCount(), limit);
  for (int i = 0; i < limit; ++i) ASSERT_TRUE(d->doc.UndoLast());
  EXPECT_FALSE(d->doc.UndoLast());
  // The command itself stays done; only the first filler is left on top of it.
  ASSERT_EQ(d->doc.GetElementCount(), static_cast<int>(after.elements.size()) + 1);
  // No record can take this filler back any more, so it is unlinked and deleted by hand before the
  // states are compared.
  TElement* filler = d->doc.GetLastElement();
  d->doc.RemoveElement(filler);
  delete filler;
  EXPECT_EQ(Capture(d->doc), after);
}

// Closes the document with the command's record on the redo list. In the repeat cases a limit of 2
// also leaves the setup's record on the undo list, so both lists have something to free.
TEST_P(UndoTable, RecordsLeftOnTheListsAreFreedWithTheDocument) {
  auto d = Prepared();
  ASSERT_TRUE(Run(*d));
  d->doc.UndoLast();  // with a limit of 0 there is nothing to undo
  d.reset();
}

// Builds names such as "Move_Limit2", which tell the case and the limit in a failure report.
std::string CaseName(const ::testing::TestParamInfo<std::tuple<CommandCase, int>>& info) {
  return std::string(std::get<0>(info.param).name) + "_Limit" + std::to_string(std::get<1>(info.param));
}

// Limit 1 makes the command evict any record of the setup, and limit 2 leaves room for both.
INSTANTIATE_TEST_SUITE_P(Commands, UndoTable,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(0, 1, 2)),
                         CaseName);

}  // namespace
