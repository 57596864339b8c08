// Long mixed sequences of commands, undo, redo, eviction and clearing on one document: after
// every undo and redo the document is exactly as it was at that point of its history, the
// element list stays sound, and closing the document frees everything exactly once (the
// sanitizers report a leak, a double free or a use after free).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "edit_fixture.h"

namespace {

using edittest::EditDoc;
using edittest::NewHole;
using edittest::State;

// An element and everything inside it. A group's reference point is left out: it is the
// centre of its children's box, which a move keeps exactly and a re-measure rounds afresh, so
// it may differ by a micrometre between two moments of the same children.
std::string Describe(TElement* e) {
  auto* g = dynamic_cast<TGroup*>(e);
  if (!g) return edittest::Describe(e);
  std::string s = "t1 a" + std::to_string(g->GetAngle()) + " f" + std::to_string(g->Flags) + " u" +
                  std::to_string(g->Unit) + " s" + std::to_string(g->GetExtentSize().x) + "x" +
                  std::to_string(g->GetExtentSize().y) + " m" + std::to_string(g->ReferenceMode) + " {";
  g->ForEachChild([&](TElement* child) { s += " [" + Describe(child) + "]"; });
  return s + " }";
}

// The document as edittest::Capture sees it, groups described as above.
State Capture(TPlatte& doc) {
  State state = edittest::Capture(doc);
  state.elements.clear();
  for (TElement* e = doc.GetFirstElement(); e; e = e->Next) state.elements.push_back(Describe(e));
  return state;
}

class Sequences : public ConfFolderTest, public ::testing::WithParamInterface<unsigned> {};

// Every element of the list once, the count right, the selection within the list.
void ExpectSoundList(TPlatte& doc) {
  std::set<TElement*> seen;
  int count = 0;
  TElement* last = nullptr;
  for (TElement* e = doc.GetFirstElement(); e; e = e->Next) {
    ASSERT_TRUE(seen.insert(e).second) << "an element is linked twice";
    last = e;
    ++count;
  }
  EXPECT_EQ(count, doc.GetElementCount());
  EXPECT_EQ(last, doc.GetLastElement());
  ASSERT_NE(doc.GetFirstElement(), nullptr);
  EXPECT_EQ(doc.GetFirstElement()->Type, etBorder);
  for (TElement* e : doc.GetSelection()) EXPECT_TRUE(seen.count(e)) << "a selected element is not in the list";
}

TEST_P(Sequences, EveryStepUndoesAndRedoesExactly) {
  std::mt19937 random(GetParam());
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  int limit = 3;
  auto d = std::make_unique<EditDoc>(limit);
  TPlatte& doc = d->doc;
  doc.SetEditHook(etHole, [](TElement* e) {
    static_cast<THole*>(e)->Diameter += 500;
    e->Recalc();
    return false;
  });
  doc.SetEditHook(etGroup, [](TElement* e) {
    auto* group = static_cast<TGroup*>(e);
    group->ReferenceMode = static_cast<uint8_t>((group->ReferenceMode + 1) % 5);
    group->Recalc();
    return false;
  });

  std::vector<State> undoStates, redoStates;  // the state before each undo record, after each redo record
  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE(step);
    // A random selection of top-level elements.
    std::vector<TElement*> top;
    for (TElement* e = doc.GetFirstElement()->Next; e; e = e->Next) top.push_back(e);
    std::shuffle(top.begin(), top.end(), random);
    top.resize(std::min<std::size_t>(top.size(), static_cast<std::size_t>(pick(4))));
    doc.SelectList(top);

    const int action = pick(19);
    if (action == 0) {
      if (doc.GetUndoCount() == 0) {
        EXPECT_FALSE(doc.UndoLast());
        continue;
      }
      redoStates.push_back(Capture(doc));
      ASSERT_TRUE(doc.UndoLast());
      ASSERT_EQ(Capture(doc), undoStates.back());
      undoStates.pop_back();
    } else if (action == 1) {
      if (doc.GetRedoCount() == 0) {
        EXPECT_FALSE(doc.RedoLast());
        continue;
      }
      undoStates.push_back(Capture(doc));
      ASSERT_TRUE(doc.RedoLast());
      ASSERT_EQ(Capture(doc), redoStates.back());
      redoStates.pop_back();
    } else if (action == 2) {
      doc.ClearUndo();
      undoStates.clear();
    } else if (action == 3) {
      limit = pick(6);
      doc.SetUndoLimit(limit);
    } else {
      const State before = Capture(doc);
      bool changed = false;
      const int x = pick(120000), y = pick(80000);
      switch (action) {
        case 4: changed = doc.MoveSelection(x, y, false); break;
        case 5: changed = doc.MoveSelection(x, y, true); break;
        case 6: changed = doc.RotateSelection(x, y, pick(360000), false); break;
        case 7: changed = doc.RotateSelection(x, y, pick(360000), true); break;
        case 8: changed = doc.AlignSelection(static_cast<uint8_t>(pick(6)), static_cast<uint8_t>(pick(6)), static_cast<uint8_t>(pick(3))); break;
        case 9: changed = doc.DistributeSelection(static_cast<uint8_t>(pick(6)), static_cast<uint8_t>(pick(6)), static_cast<uint8_t>(2 + pick(3))); break;
        case 10:
        case 11: changed = doc.GroupSelection(); break;
        case 12: changed = doc.DeleteSelected(); break;
        case 13: changed = doc.EditSelected(); break;
        case 14: changed = doc.MirrorSelected(); break;
        case 15: changed = doc.NewElement(etHole, 0, x, y, false) != nullptr; break;
        case 16: changed = doc.NewElementFromRect(etRectHole, 0, x, y, x + 5000 + pick(9000), y + 5000, UnitMillimetre, false) != nullptr; break;
        case 17: changed = doc.RepeatLast(); break;
        case 18:
          doc.AddElement(NewHole(0, 0, 1000 + pick(3000), &doc), x, y);
          changed = true;
          break;
        default: break;
      }
      if (changed) {
        redoStates.clear();
        undoStates.push_back(before);
        while (static_cast<int>(undoStates.size()) > limit) undoStates.erase(undoStates.begin());
      } else {
        // An action that changed nothing leaves both lists alone.
        EXPECT_EQ(static_cast<int>(redoStates.size()), doc.GetRedoCount());
      }
    }
    ASSERT_EQ(static_cast<int>(undoStates.size()), doc.GetUndoCount());
    ASSERT_EQ(static_cast<int>(redoStates.size()), doc.GetRedoCount());
    ExpectSoundList(doc);
    if (HasFatalFailure()) return;
  }
  d.reset();  // whatever the lists hold now is freed with the document
}

INSTANTIATE_TEST_SUITE_P(Seeds, Sequences, ::testing::Range(1u, 41u));

}  // namespace
