// Mouse sequences and keys of the document window: inserting by click and by size, the
// element choice, moving and copying the selection, undo captions and cursors.
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include "panel/elements/Group.h"
#include "tests/designer/child/child_fixture.h"

namespace {

using childtest::ChildTest;

enum class Ev { Press, Move, Release };
// One mouse event of a sequence. For a Move the button is ignored, and cases write NoButton there
// just to reach the modifiers.
struct Step {
  Ev kind;
  QPoint offset;  // pixels from the press point
  Qt::MouseButton button = Qt::LeftButton;
  Qt::KeyboardModifiers modifiers = {};
};

class ChildMouseTest : public ChildTest {
 protected:
  // Each offset counts from the same press point and not from the step before, so {20, 10}
  // followed by {40, 40} ends 40 pixels away and not 60.
  void Play(TMDIChild* doc, QPoint at, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      const QPoint p = at + s.offset;
      switch (s.kind) {
        case Ev::Press: doc->PaintBoxMouseDown(s.button, s.modifiers, p); break;
        case Ev::Move: doc->PaintBoxMouseMove(s.modifiers, p); break;
        case Ev::Release: doc->PaintBoxMouseUp(s.button, s.modifiers, p); break;
      }
    }
  }
  // Records the hole dialog's calls, answering OK.
  void RecordHoleDialog(TMDIChild* doc) {
    // The hook takes the place of the real dialog and notes where the hole was when it was asked
    // about. Returning false lets the insert go through, as the click case below needs.
    doc->PanelDoc().SetEditHook(etHole, [this](TElement* e) {
      dialogAt_.push_back(e->GetPosition());
      return false;
    });
  }
  std::vector<TPoint> dialogAt_;
};

TEST_F(ChildMouseTest, TheHoleToolInsertsByClickThroughItsDialogOrBySizeWithout) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int dialogs;          // the hole dialog was shown
    QPoint centre;        // pixels from the press point where the new hole sits
  };
  // A 40 pixel drag from corner to corner puts the centre at {20, 20}. With Shift the press point
  // is the centre and the band reaches 40 pixels to each side, so the centre stays at {0, 0} and
  // the hole is twice as wide.
  const Case cases[] = {
      {"3 px apart is a click", {{Ev::Press, {0, 0}}, {Ev::Move, {3, 0}}, {Ev::Release, {3, 0}}}, 1, {0, 0}},
      {"a 40 px drag sizes the hole",
       {{Ev::Press, {0, 0}}, {Ev::Move, {20, 10}}, {Ev::Move, {40, 40}}, {Ev::Release, {40, 40}}}, 0, {20, 20}},
      {"Shift centres the band on the press",
       {{Ev::Press, {0, 0}}, {Ev::Move, {40, 40}, Qt::NoButton, Qt::ShiftModifier},
        {Ev::Release, {40, 40}, Qt::LeftButton, Qt::ShiftModifier}}, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMDIChild* doc = Doc();
    RecordHoleDialog(doc);
    Form().Action("HoleBtn")->trigger();
    // Zoomed in, so that 40 pixels are a hole the cutters can make.
    doc->ZoomAt(Px(doc, 30000, 30000).x(), Px(doc, 30000, 30000).y(), 4);
    // Asked again after the zoom, because the same panel point now lies on another pixel.
    const QPoint at = Px(doc, 30000, 30000);
    const int before = doc->PanelDoc().GetElementCount();
    Play(doc, at, c.steps);
    ASSERT_EQ(doc->PanelDoc().GetElementCount(), before + 1);
    EXPECT_EQ(static_cast<int>(dialogAt_.size()), c.dialogs);
    TElement* hole = doc->PanelDoc().GetLastElement();
    const TPoint expected = doc->PanelDoc().ScreenToDoc(at.x() + c.centre.x(), at.y() + c.centre.y());
    // GetScale() is panel units per pixel, so the centre may be off by one pixel, plus one unit
    // for rounding.
    EXPECT_NEAR(hole->GetPosition().x, expected.x, doc->PanelDoc().GetScale() + 1);
    EXPECT_NEAR(hole->GetPosition().y, expected.y, doc->PanelDoc().GetScale() + 1);
    if (c.dialogs == 0) {
      // With 60 units per pixel the plain drag gives 40 * 60 = 2400 and the Shift drag 4800, each
      // within 3 pixels, or 180 units.
      EXPECT_NEAR(dynamic_cast<THole*>(hole)->Diameter, 40 * doc->PanelDoc().GetScale() * (c.centre.x() ? 1 : 2),
                  3 * doc->PanelDoc().GetScale());
    }
    EXPECT_EQ(doc->PanelDoc().GetSelection(), std::vector<TElement*>{hole});
    EXPECT_TRUE(doc->Modified());
    // Emptied so that the next case counts just its own dialogs.
    dialogAt_.clear();
    // Closing a modified document asks whether to save, and No lets it close. The test waits until
    // no document is left, so each case starts with a single window.
    prompts_.answers = {mrNo};
    Form().RunDocumentCommand(TDocCommand::Close);
    designertest::Pump([&] { return Form().Documents().empty(); });
  }
}

TEST_F(ChildMouseTest, ASizedInsertThatMakesNoElementBeeps) {
  TMDIChild* doc = Doc();
  int beeps = 0;
  // Replaces the sound with a counter, so the beep can be checked.
  doc->Beep = [&] { ++beeps; };
  Form().Action("RectHoleBtn")->trigger();
  // A rectangle dragged along a line has no height: no element.
  const QPoint at = Px(doc, 30000, 30000);
  const int before = doc->PanelDoc().GetElementCount();
  Play(doc, at, {{Ev::Press, {0, 0}}, {Ev::Move, {60, 0}}, {Ev::Release, {60, 0}}});
  EXPECT_EQ(doc->PanelDoc().GetElementCount(), before);
  EXPECT_EQ(beeps, 1);
  // The failed insert must still end the drag, or the next mouse move would go on sizing.
  EXPECT_EQ(doc->DragKind(), 0);
}

TEST_F(ChildMouseTest, ThreeHitsStartTheChoiceRightClicksCycleAndWrap) {
  // The fake just records, so this test sees the window's own handling of the choice without a
  // list that answers back.
  TInstallElementChoiceDialog install(&choice_);
  TMDIChild* doc = Doc();
  TElement* a = Hole(doc, 40000, 40000);
  TElement* b = Hole(doc, 40000, 40000);
  TElement* c = Hole(doc, 40000, 40000);
  // Cleared so that the press below meets three unselected holes.
  doc->PanelDoc().ClearSelection();
  const QPoint at = Px(doc, 40000, 40000);
  Play(doc, at, {{Ev::Press, {0, 0}}, {Ev::Release, {0, 0}}});
  ASSERT_TRUE(doc->ChoiceActive());
  EXPECT_EQ(choice_.hits, (std::vector<TElement*>{a, b, c}));
  std::vector<int> candidates;
  // Four clicks on three hits show the wrap: from candidate 0 they lead to 1, 2, 0 and 1.
  for (int i = 0; i < 4; ++i) {
    Play(doc, at, {{Ev::Press, {0, 0}, Qt::RightButton}, {Ev::Release, {0, 0}, Qt::RightButton}});
    candidates.push_back(doc->CandidateIndex());
  }
  EXPECT_EQ(candidates, (std::vector<int>{1, 2, 0, 1}));
  // Each step must also reach the dialog, once and in the same order.
  EXPECT_EQ(choice_.lines, candidates);
  // A left press takes the candidate; the release that follows is not a new press.
  Play(doc, at, {{Ev::Press, {0, 0}}, {Ev::Release, {0, 0}}});
  EXPECT_FALSE(doc->ChoiceActive());
  EXPECT_FALSE(choice_.shown);
  // The last right click left candidate 1, which is the second hole.
  EXPECT_EQ(doc->PanelDoc().GetSelection(), std::vector<TElement*>{b});
  EXPECT_EQ(Form().StatusText(3), "Bohrung ausgewählt");
  // Escape ends a choice without choosing; a press on nothing clears the selection.
  Play(doc, at, {{Ev::Press, {0, 0}, Qt::LeftButton, Qt::ShiftModifier}});
  ASSERT_TRUE(doc->ChoiceActive());
  doc->FormKeyDown(Qt::Key_Escape, {});
  EXPECT_FALSE(doc->ChoiceActive());
  EXPECT_EQ(doc->PanelDoc().GetSelection(), std::vector<TElement*>{b});
  // This point is 40 mm from the holes, so the press hits none of them.
  Play(doc, Px(doc, 80000, 80000), {{Ev::Press, {0, 0}}, {Ev::Release, {0, 0}}});
  EXPECT_EQ(doc->PanelDoc().GetSelectionCount(), 0);
}

TEST_F(ChildMouseTest, ADragOfFivePixelsMovesTheSelectionAndWithCtrlCopiesIt) {
  struct Case {
    Qt::KeyboardModifiers modifiers;
    int added;
  };
  // A plain drag moves the hole and adds nothing; with Ctrl the same drag leaves it in place and
  // adds a copy.
  for (const Case& c : {Case{{}, 0}, Case{Qt::ControlModifier, 1}}) {
    TMDIChild* doc = Doc();
    TElement* hole = Hole(doc, 30000, 30000);
    doc->PanelDoc().ClearSelection();
    doc->PanelDoc().SelectElement(hole, false, true);
    // The selection was made on the panel directly, past the window, so the window has to take
    // over its box before the press can hit it.
    doc->TakeSelectionBox();
    const int before = doc->PanelDoc().GetElementCount();
    const QPoint at = Px(doc, 30000, 30000);
    // The press arms the move, but 3 pixels are too few to start it. This keeps a shaky click from
    // shifting the selection.
    Play(doc, at, {{Ev::Press, {0, 0}, Qt::LeftButton, c.modifiers}, {Ev::Move, {3, 0}, Qt::NoButton, c.modifiers}});
    EXPECT_TRUE(doc->MoveArmed());
    EXPECT_FALSE(doc->Dragging()) << "within 4 pixels";
    // A user holding Ctrl also sends a key event, so it is played in addition to the modifier on
    // the mouse events.
    if (c.modifiers) doc->FormKeyDown(Qt::Key_Control, c.modifiers);
    Play(doc, at, {{Ev::Move, {5, 0}, Qt::NoButton, c.modifiers}});
    EXPECT_TRUE(doc->Dragging());
    // rfind with start 0 looks at the beginning alone, so this tests that the text starts with the
    // prefix.
    EXPECT_EQ(Form().StatusText(1).rfind("DX: ", 0), 0u);
    Play(doc, at, {{Ev::Release, {5, 0}, Qt::LeftButton, c.modifiers}});
    EXPECT_FALSE(doc->MoveArmed());
    EXPECT_EQ(doc->PanelDoc().GetElementCount(), before + c.added);
    // The distance is the difference of two converted points, because the scale is no round
    // number. At 250 units per pixel, 5 pixels are 1250 units.
    const int dx = doc->PanelDoc().ScreenToDoc(at.x() + 5, at.y()).x - doc->PanelDoc().ScreenToDoc(at.x(), at.y()).x;
    TElement* moved = doc->PanelDoc().GetSelection().front();
    // After the drag the selection holds the element that moved: the hole itself without Ctrl, the
    // copy with it. The next check tells the two apart by where the first hole is.
    EXPECT_EQ(moved->GetPosition().x, 30000 + dx);
    EXPECT_EQ(hole->GetPosition().x, c.added ? 30000 : 30000 + dx);
    EXPECT_TRUE(doc->Modified());
    EXPECT_EQ(Form().StatusText(1), "");
    // The menu text carries its shortcut after a tab, and section() keeps the part before it. A
    // copy has the same caption as a move.
    EXPECT_EQ(Form().Action("UndoItem")->text().section('\t', 0, 0).toStdString(), "&Rückgängig: Verschieben");
    EXPECT_TRUE(Form().Action("UndoItem")->isEnabled());
    EXPECT_EQ(Form().Action("RepeatItem")->text().section('\t', 0, 0).toStdString(), "Wieder&holen: Verschieben");
    prompts_.answers = {mrNo};
    Form().RunDocumentCommand(TDocCommand::Close);
    designertest::Pump([&] { return Form().Documents().empty(); });
  }
}

TEST_F(ChildMouseTest, ASelectRectangleSelectsWhatItHoldsAndAZoomClickZoomsIn) {
  TMDIChild* doc = Doc();
  TElement* inside = Hole(doc, 30000, 30000);
  Hole(doc, 70000, 70000);
  doc->PanelDoc().ClearSelection();
  doc->TakeSelectionBox();
  // At about 4 pixels per millimetre the band is 15 mm wide and high. It covers x from 20 to 35 mm
  // and y from 25 to 40 mm, which holds the first hole whole and leaves the second outside.
  Play(doc, Px(doc, 20000, 40000),
       {{Ev::Press, {0, 0}}, {Ev::Move, {30, 30}}, {Ev::Move, {60, 60}}, {Ev::Release, {60, 60}}});
  EXPECT_EQ(doc->PanelDoc().GetSelection(), std::vector<TElement*>{inside});
  Form().Action("ZoomBtn")->trigger();
  Play(doc, Px(doc, 50000, 50000), {{Ev::Press, {0, 0}}, {Ev::Release, {1, 1}}});
  // The ranges are zero while the panel fits the window, so a positive one shows that the view was
  // enlarged.
  EXPECT_GT(doc->Ranges().H, 0);
  EXPECT_EQ(doc->CursorNumber(), 8);
  doc->DocOptions().CrossCursors = true;
  doc->Redraw();
  EXPECT_EQ(doc->CursorNumber(), 9) << "the wire form";
}

TEST_F(ChildMouseTest, KeysSetTheOriginMirrorAndZoom) {
  TMDIChild* doc = Doc();
  Form().Action("OrgBtn")->trigger();
  EXPECT_EQ(doc->ToolMode(), TMDIChild::ToolOrigin);
  EXPECT_EQ(doc->CursorNumber(), 10);
  // The digit stands for its place on the keypad: 6 is the middle of the right edge, so x is the
  // full width of 100000 and y half the height.
  EXPECT_TRUE(doc->FormKeyDown(Qt::Key_6, Qt::KeypadModifier));
  EXPECT_EQ(doc->DocOptions().OriginX, 100000);
  EXPECT_EQ(doc->DocOptions().OriginY, 50000);
  EXPECT_EQ(doc->ToolMode(), TMDIChild::ToolSelect) << "back to the select tool";
  EXPECT_FALSE(doc->FormKeyDown(Qt::Key_6, Qt::KeypadModifier)) << "only the origin tool takes digits";
  // ';' mirrors the selected element as one undo step and marks the document modified.
  TElement* item = doc->PanelDoc().NewElement(etDHole, 0, 20000, 20000, false);
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->CanMirror());
  doc->PanelDoc().ClearSelection();
  doc->PanelDoc().SelectElement(item, false, true);
  // Saving clears the modified mark, so the mark seen after the key press can only come from
  // mirroring.
  prompts_.saveAnswers = {Install() / "Frontplatten" / "mirror.vzk"};
  doc->SavePanelAs();
  ASSERT_FALSE(doc->Modified());
  const int undo = doc->PanelDoc().GetUndoCount();
  EXPECT_TRUE(doc->FormKeyPress(QChar(';')));
  EXPECT_TRUE(doc->Modified());
  EXPECT_EQ(doc->PanelDoc().GetUndoCount(), undo + 1);
  // '<' zooms in at the mouse, '>' out again.
  EXPECT_TRUE(doc->FormKeyPress(QChar('<')));
  EXPECT_GT(doc->Ranges().H, 0);
  EXPECT_TRUE(doc->FormKeyPress(QChar('>')));
  // The first press of this key undoes the zoom in; this one goes beyond it, and the ranges must
  // end at zero and not below.
  EXPECT_TRUE(doc->FormKeyPress(QChar('>')));
  EXPECT_EQ(doc->Ranges(), (TScrollRanges{})) << "below the client size the panel fits again";
  EXPECT_FALSE(doc->FormKeyPress(QChar('x')));
}

TEST_F(ChildMouseTest, ArrowKeysScrollRightClicksZoomOutAndTheMenuKeyOpensThePopup) {
  TMDIChild* doc = Doc();
  Form().Action("ZoomBtn")->trigger();
  // Enlarged eightfold so that there is room to scroll in both directions.
  doc->ZoomAt(Px(doc, 50000, 50000).x(), Px(doc, 50000, 50000).y(), 8);
  const TScrollRanges zoomed = doc->Ranges();
  const QPoint start = doc->ScrollPosition();
  EXPECT_TRUE(doc->FormKeyDown(Qt::Key_Right, {}));
  // An arrow key alone scrolls by 30 pixels.
  EXPECT_EQ(doc->ScrollPosition(), start + QPoint(30, 0));
  EXPECT_TRUE(doc->FormKeyDown(Qt::Key_Up, Qt::ShiftModifier));
  // With Shift it scrolls by nine tenths of the visible height, cut to whole pixels: 360 for a
  // height of 400.
  EXPECT_EQ(doc->ScrollPosition(), start + QPoint(30, -static_cast<int>(0.9 * doc->ClientSize().height())));
  // With the zoom tool the right press alone zooms out; no release is needed. One step halves the
  // range.
  doc->PaintBoxMouseDown(Qt::RightButton, {}, Px(doc, 50000, 50000));
  EXPECT_EQ(doc->Ranges().H, zoomed.H / 2);
  // The popup is tested with the select tool, so the zoom tool has to be left first.
  Form().Action("SelectBtn")->trigger();
  EXPECT_TRUE(doc->FormKeyDown(Qt::Key_Menu, {}));
  EXPECT_TRUE(Form().PopupEdit->isVisible());
  // Closed again so that no open popup outlives the test.
  Form().PopupEdit->hide();
}

}  // namespace

namespace {

TEST_F(ChildMouseTest, ActivatingAnotherWindowReturnsToTheSelectTool) {
  TInstallNotesWindow install(&notes_);
  GlobalOptions.Admin = 64;
  TMDIChild* first = Doc();
  TMDIChild* second = Doc();
  ASSERT_EQ(Form().ActiveDocument(), second);
  Form().Action("HoleBtn")->trigger();
  EXPECT_EQ(second->ToolMode(), TMDIChild::ToolInsert);
  // The active window is set on the MDI area, which wants the frame around the document, and that
  // is the document's parent widget.
  Form().MDIArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
  Form().Action("HoleBtn")->trigger();
  EXPECT_EQ(first->ToolMode(), TMDIChild::ToolInsert);
  // Emptied here, so that lines found at the end were written by the next activation.
  notes_.lines.clear();
  Form().MDIArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(second->parentWidget()));
  EXPECT_TRUE(Form().Action("SelectBtn")->isChecked());
  // The second document was left with its insert tool on. Coming back to it must reset that tool
  // and the checked button together.
  EXPECT_EQ(second->ToolMode(), TMDIChild::ToolSelect);
  EXPECT_FALSE(notes_.lines.empty()) << "the notes show the activated document";
}

}  // namespace
