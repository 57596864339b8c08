/*
 * Checks how a TPlatte document lays out, stores, selects, draws, prices and edits its elements,
 * one test per rule. Elements go in through AppendElement, which hands their ownership to the
 * document, so the tests keep borrowed pointers to them for the assertions. Elements, groups,
 * RecordingArea and FakePrice can write into one Log, which lets a test compare the order of calls
 * made on different objects. Cutter tables, price calculations and drawing stores come from
 * services that are installed before the document is built, and that therefore outlive it.
 * HitDocument and HpglDocument supply ready-made documents whose element order the expected values
 * depend on.
 */
#include "panel/document/Platte.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

#include "panel/Grafik/DrawArea.h"
#include "panel/files/Cutters.h"
#include "test_elements.h"
#include "tests/panel/support/fake_messages.h"

// Readable points in failure messages.
void PrintTo(const TPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

namespace {

using doctest::Box;
using doctest::Engraving;
using doctest::Group;
using doctest::Log;
using doctest::Outline;
using ::testing::ElementsAre;

// Upper case without prefix or leading zeros, so 0x0000FF becomes "FF" and 0xFFFFFF becomes
// "FFFFFF". An int needs at most eight hex digits here, which fits the buffer.
std::string Hex(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", v);
  return buf;
}

// Writes every call the document makes on the area into the shared log.
class RecordingArea : public TDrawArea {
 public:
  // The log is borrowed and must outlive the area. SetLayer, SetPenColor and Reset run the base
  // version before they log, so the area keeps working state, while SetBasePenStyle and
  // SetBaseBrushColor are replaced by the log entry alone.
  explicit RecordingArea(Log* log) : log_(log) {}
  void SetLayer(uint8_t layer) override {
    TDrawArea::SetLayer(layer);
    log_->push_back("layer " + std::to_string(layer));
  }
  void SetBasePenStyle(int style) override { log_->push_back("penstyle " + std::to_string(style)); }
  void SetBaseBrushColor(int rgb) override { log_->push_back("brush " + Hex(rgb)); }
  void SetPenColor(int rgb) override {
    TDrawArea::SetPenColor(rgb);
    log_->push_back("pen " + Hex(rgb));
  }
  void Reset() override {
    TDrawArea::Reset();
    log_->push_back("reset");
  }

 private:
  Log* log_;
};

// Keeps the lines that start with one of the prefixes, in their original order. A prefix is not a
// whole word: "pen" also lets "penstyle 2" through, and "layer" lets every layer line through.
Log Only(const Log& log, std::initializer_list<const char*> prefixes) {
  Log out;
  for (const std::string& line : log) {
    for (const char* p : prefixes) {
      // rfind with start position 0 can match at the beginning only, which makes it a starts-with
      // test. The break keeps a line that fits two prefixes from being copied twice.
      if (line.rfind(p, 0) == 0) {
        out.push_back(line);
        break;
      }
    }
  }
  return out;
}

// The document owns the box once it is appended. The returned pointer is for assertions, and the
// caller may delete it only after RemoveElement has taken the box out.
Box* AddBox(TPlatte& doc, uint8_t type, const char* name, TPoint pos, TPoint size,
            Log* log = nullptr) {
  auto* box = new Box(type, name, pos, size, log);
  doc.AppendElement(box);
  return box;
}

// ---------------------------------------------------------------- view

TEST(PlatteView, EmptyDocumentKeepsItsViewAndDrawsNothing) {
  TPlatte doc;
  EXPECT_EQ(doc.GetScale(), 1.0);
  EXPECT_EQ(doc.GetElementCount(), 0);
  EXPECT_EQ(doc.GetSelectionCount(), 0);
  EXPECT_EQ(doc.GetDocumentVersion(), 0);
  EXPECT_EQ(doc.GetCutters(), nullptr);
  // With no elements the extent is 0 x 0, so there is nothing to derive a scale from, and the
  // starting scale of 1.0 must survive both a resize and a refresh.
  doc.SetWindowSize(400, 400);
  doc.Changed();
  EXPECT_EQ(doc.GetScale(), 1.0);
  EXPECT_EQ(doc.GetExtentSize(), (TPoint{0, 0}));
  EXPECT_EQ(doc.GetPixelMargins(), (TPoint{0, 0}));
  EXPECT_EQ(doc.CalcPrice(false, false, nullptr, nullptr), 0.0);

  Log log;
  RecordingArea area(&log);
  doc.Draw(&area, true, true, false);
  // All four layers are selected even when nothing is drawn on them, and 3 comes before 2, so
  // engravings are painted before cutouts.
  EXPECT_THAT(log, ElementsAre("layer 1", "layer 3", "layer 2", "layer 100"));
  EXPECT_TRUE(area.Extent.IsEmpty());
}

TEST(PlatteView, FitsAPanelIntoTheWindowAndMapsBothWays) {
  TPlatte doc;
  doc.AppendElement(new Outline({120000, 60000}, 2000, 0));
  doc.SetWindowSize(400, 400);
  // The margin is 2.5 % of 400, or 10 pixels per side, which leaves 380 for the 120000 wide panel.
  // At that scale 60000 takes 190 pixels, and (400 - 190) / 2 gives the vertical margin of 105.
  EXPECT_DOUBLE_EQ(doc.GetScale(), 120000.0 / 380);
  EXPECT_EQ(doc.GetPixelMargins(), (TPoint{10, 105}));
  EXPECT_FALSE(doc.IsFixedView());

  // Document y grows upwards and screen y downwards, so the document origin lands at the bottom
  // left: 400 - 105 = 295.
  EXPECT_EQ(doc.DocToScreen(0, 0), (TPoint{10, 295}));
  EXPECT_EQ(doc.DocToScreen(120000, 60000), (TPoint{390, 105}));
  EXPECT_EQ(doc.ScreenToDoc(10, 295), (TPoint{0, 0}));
  EXPECT_EQ(doc.ScreenToDoc(390, 105), (TPoint{120000, 60000}));

  // A pixel covers about 315.8 document units, so a round trip through whole pixels may lose up to
  // one such step on each axis. The points outside the panel show that the mapping does not clamp.
  const double step = doc.GetScale();
  for (TPoint p : {TPoint{0, 0}, TPoint{12345, 54321}, TPoint{119999, 1}, TPoint{-3000, 70000},
                   TPoint{60000, 30000}}) {
    const TPoint px = doc.DocToScreen(p.x, p.y);
    const TPoint back = doc.ScreenToDoc(px.x, px.y);
    EXPECT_LE(std::abs(back.x - p.x), step) << p.x << "," << p.y;
    EXPECT_LE(std::abs(back.y - p.y), step) << p.x << "," << p.y;
  }
}

TEST(PlatteView, FitCentresTheOtherAxisAndKeepsSmallMargins) {
  // The axis that needs the larger scale decides, and the other one is centred in what is left.
  // For 100000 x 100000 in 100 x 200 the margin of 2.5 pixels is cut to 2, leaving 96 pixels
  // across; the drawing is then 96 pixels high as well, and (200 - 96) / 2 = 52.
  struct Case {
    TPoint panel, window;
    double scale;
    TPoint margins;
  };
  const Case cases[] = {
      // taller than wide: centred horizontally
      {{60000, 120000}, {400, 400}, 120000.0 / 380, {105, 10}},
      // 2.5 % of a small window per side
      {{100000, 100000}, {100, 200}, 100000.0 / 96, {2, 52}},
      // a square panel in a square window: ry wins the tie
      {{50000, 50000}, {420, 420}, 50000.0 / 400, {10, 10}},
  };
  for (const Case& c : cases) {
    TPlatte doc;
    doc.AppendElement(new Outline(c.panel, 2000, 0));
    doc.SetWindowSize(c.window.x, c.window.y);
    EXPECT_DOUBLE_EQ(doc.GetScale(), c.scale) << c.panel.x << "x" << c.panel.y;
    EXPECT_EQ(doc.GetPixelMargins(), c.margins) << c.panel.x << "x" << c.panel.y;
  }
}

TEST(PlatteView, ExtentCoversEveryElementAroundTheOutline) {
  TPlatte doc;
  doc.AppendElement(new Outline({100000, 50000}, 2000, 0));
  AddBox(doc, etHole, "left", {-5000, -2000}, {1000, 1000});
  AddBox(doc, etHole, "top", {20000, 49000}, {1000, 3000});
  // The origin is the lowest corner of all elements, here that of "left". The far corner is x
  // 100000 from the outline and y 49000 + 3000 = 52000 from "top", so the size is 100000 + 5000 by
  // 52000 + 2000.
  EXPECT_EQ(doc.GetExtentOrigin(), (TPoint{-5000, -2000}));
  EXPECT_EQ(doc.GetExtentSize(), (TPoint{105000, 54000}));
}

TEST(PlatteView, WindowWithoutPixelsKeepsTheLastView) {
  TPlatte doc;
  doc.AppendElement(new Outline({120000, 60000}, 2000, 0));
  // One side of zero or less is enough to make the window unusable. The scale is then still the
  // initial 1.0, at which one pixel is one document unit and the round trip below is exact.
  for (TPoint size : {TPoint{0, 0}, TPoint{0, 300}, TPoint{300, 0}, TPoint{-5, 100}}) {
    doc.SetWindowSize(size.x, size.y);
    EXPECT_EQ(doc.GetScale(), 1.0) << size.x << "x" << size.y;
    const TPoint px = doc.DocToScreen(120000, 60000);
    EXPECT_EQ(doc.ScreenToDoc(px.x, px.y), (TPoint{120000, 60000}));
  }
  doc.SetWindowSize(400, 400);
  EXPECT_EQ(doc.GetPixelMargins(), (TPoint{10, 105}));
  doc.SetWindowSize(0, 0);  // minimised again: the fitted view stays
  EXPECT_DOUBLE_EQ(doc.GetScale(), 120000.0 / 380);
  EXPECT_EQ(doc.GetPixelMargins(), (TPoint{10, 105}));
}

TEST(PlatteView, FixedViewCentresOnRequestOrKeepsTheGivenOffsets) {
  TPlatte doc;
  doc.AppendElement(new Outline({120000, 60000}, 2000, 0));
  doc.SetWindowSize(400, 400);

  // Offsets of -1 ask for centring. At 100 units per pixel the panel is 1200 x 600 pixels, so the
  // margins are (2000 - 1200) / 2 = 400 and (1000 - 600) / 2 = 200, and the document origin sits
  // at y = 1000 - 200 = 800.
  doc.SetFixedView(2000, 1000, 100.0, -1, -1);
  EXPECT_TRUE(doc.IsFixedView());
  EXPECT_EQ(doc.GetScale(), 100.0);
  EXPECT_EQ(doc.GetPixelMargins(), (TPoint{400, 200}));
  EXPECT_EQ(doc.DocToScreen(0, 0), (TPoint{400, 800}));

  doc.SetFixedView(800, 600, 100.0, 5, 7);  // the drawing does not fit: offsets stay
  EXPECT_EQ(doc.GetPixelMargins(), (TPoint{5, 7}));
  AddBox(doc, etHole, "h", {1000, 1000}, {1000, 1000});  // Changed keeps a fixed view
  EXPECT_EQ(doc.GetScale(), 100.0);
  EXPECT_EQ(doc.GetPixelMargins(), (TPoint{5, 7}));

  // Centring also applies to a drawing wider than the window, which makes the margin negative:
  // (800 - 1200) / 2 = -200, while the height of 600 fits exactly and gives 0.
  doc.SetFixedView(800, 600, 0.0, -1, -1);  // no usable scale: the one in use stays
  EXPECT_EQ(doc.GetScale(), 100.0);
  EXPECT_EQ(doc.GetPixelMargins(), (TPoint{-200, 0}));

  // A plain resize ends the fixed view and fits again. The added hole lies inside the panel, so
  // the scale is the one a panel without it would get.
  doc.SetWindowSize(400, 400);
  EXPECT_FALSE(doc.IsFixedView());
  EXPECT_DOUBLE_EQ(doc.GetScale(), 120000.0 / 380);
}

// ---------------------------------------------------------------- element list

TEST(PlatteList, AppendLinksAndRemoveUnlinksWithoutDeleting) {
  TPlatte doc;
  Box* a = AddBox(doc, etBorder, "a", {0, 0}, {10000, 10000});
  Box* b = AddBox(doc, etHole, "b", {1000, 1000}, {1000, 1000});
  Box* c = AddBox(doc, etHole, "c", {20000, 2000}, {1000, 1000});
  EXPECT_EQ(doc.GetElementCount(), 3);
  EXPECT_EQ(doc.GetFirstElement(), a);
  EXPECT_EQ(a->Next, b);
  EXPECT_EQ(b->Next, c);
  EXPECT_EQ(doc.GetLastElement(), c);
  // AppendElement refreshes the extent by itself: c reaches x = 20000 + 1000, and the height still
  // comes from a.
  EXPECT_EQ(doc.GetExtentSize(), (TPoint{21000, 10000}));

  doc.RemoveElement(c);
  EXPECT_EQ(doc.GetElementCount(), 2);
  EXPECT_EQ(doc.GetLastElement(), b);
  EXPECT_EQ(b->Next, nullptr);
  EXPECT_EQ(doc.GetExtentSize(), (TPoint{21000, 10000}));  // the caller calls Changed
  doc.Changed();
  EXPECT_EQ(doc.GetExtentSize(), (TPoint{10000, 10000}));

  doc.RemoveElement(c);  // not in the list any more
  EXPECT_EQ(doc.GetElementCount(), 2);
  // A stack object the document has not seen. Removing it must change neither the list nor the
  // count, just like the second removal of c above.
  Box stranger(etHole, "x", {0, 0}, {1, 1});
  doc.RemoveElement(&stranger);
  EXPECT_EQ(doc.GetElementCount(), 2);

  // Taking out the head moves the first pointer on, and taking out the sole remaining element must
  // clear both the first and the last pointer, or a later append would link to a removed element.
  doc.RemoveElement(a);
  EXPECT_EQ(doc.GetFirstElement(), b);
  EXPECT_EQ(doc.GetLastElement(), b);
  doc.RemoveElement(b);
  EXPECT_EQ(doc.GetFirstElement(), nullptr);
  EXPECT_EQ(doc.GetLastElement(), nullptr);
  EXPECT_EQ(doc.GetElementCount(), 0);

  doc.AppendElement(c);  // a removed element can come back; the document owns it again
  EXPECT_EQ(doc.GetFirstElement(), c);
  // RemoveElement gave a and b back to the test, which has to free them. c was appended again and
  // goes with the document, so deleting it here would free it twice.
  delete a;
  delete b;
}

// ---------------------------------------------------------------- hit test and selection

struct HitDocument {
  // a and b overlap between 20000 and 30000 on both axes, so one point can hit both. The group's
  // children leave a gap from 65000 to 80000 in x, which tells a hit on a child apart from a hit
  // on the group's bounding box. The outline lies under everything.
  HitDocument() {
    doc.AppendElement(new Outline({100000, 100000}, 2000, 0));
    a = AddBox(doc, etHole, "a", {10000, 10000}, {20000, 20000});
    b = AddBox(doc, etRectHole, "b", {20000, 20000}, {20000, 20000});
    group = new Group;
    group->Add(std::make_unique<Box>(etHole, "c", TPoint{60000, 60000}, TPoint{5000, 5000}));
    group->Add(std::make_unique<Box>(etHole, "d", TPoint{80000, 60000}, TPoint{5000, 5000}));
    doc.AppendElement(group);
  }
  TPlatte doc;
  Box* a;
  Box* b;
  Group* group;
};

TEST(PlatteHit, HitsTopLevelElementsInListOrderButNeverTheOutline) {
  HitDocument d;
  EXPECT_EQ(d.doc.HitTest(25000, 25000), 2);
  EXPECT_THAT(d.doc.GetHitList(), ElementsAre(d.a, d.b));
  EXPECT_EQ(d.doc.HitTest(5000, 5000), 0);  // on the outline alone
  EXPECT_TRUE(d.doc.GetHitList().empty());
  EXPECT_EQ(d.doc.HitTest(82000, 62000), 1);  // a child answers for its group
  EXPECT_THAT(d.doc.GetHitList(), ElementsAre(d.group));
  EXPECT_EQ(d.doc.HitTest(70000, 62000), 0);  // between the children
  // This is a corner of a, whose box ends at x = 30000 and starts at y = 10000. b starts at y =
  // 20000 and is not touched.
  EXPECT_EQ(d.doc.HitTest(30000, 10000), 1);  // on a border
  EXPECT_THAT(d.doc.GetHitList(), ElementsAre(d.a));
}

TEST(PlatteHit, AnElementLeavingTheDocumentLeavesTheHitList) {
  HitDocument d;
  // An ASSERT, because the rest of the test means nothing unless both elements are in the hit list
  // first.
  ASSERT_EQ(d.doc.HitTest(25000, 25000), 2);
  d.doc.RemoveElement(d.a);
  std::unique_ptr<TElement> removed(d.a);  // the caller owns it now and frees it
  EXPECT_THAT(d.doc.GetHitList(), ElementsAre(d.b));
}

TEST(PlatteSelection, ToggleAddsOnceAndRemoves) {
  HitDocument d;
  // With false as second argument a repeated call leaves the selection alone. With true the call
  // flips the element's state, so it adds b at first and later takes a out.
  d.doc.SelectElement(d.a, false, true);
  d.doc.SelectElement(d.a, false, true);
  EXPECT_THAT(d.doc.GetSelection(), ElementsAre(d.a));
  d.doc.SelectElement(d.b, true, true);
  EXPECT_THAT(d.doc.GetSelection(), ElementsAre(d.a, d.b));
  d.doc.SelectElement(d.a, true, true);
  EXPECT_THAT(d.doc.GetSelection(), ElementsAre(d.b));
  EXPECT_TRUE(d.doc.IsSelected(d.b));
  EXPECT_FALSE(d.doc.IsSelected(d.a));
}

TEST(PlatteSelection, SelectListSkipsTheOutlineAndBoxesTheRest) {
  HitDocument d;
  // The selection keeps the order of the given list, b before a, although a comes first in the
  // document. GetSelectedType answers with the type of b, the first one selected.
  d.doc.SelectList({d.doc.GetFirstElement(), d.b, d.a});
  EXPECT_THAT(d.doc.GetSelection(), ElementsAre(d.b, d.a));
  EXPECT_EQ(d.doc.GetSelectedType(), etRectHole);

  TPoint min, max;
  // The box spans both elements, from the low corner of a at 10000 to the high corner of b at
  // 20000 + 20000. Its centre, 25000 on both axes, is the reference point checked below.
  d.doc.GetSelectionBox(min, max);
  EXPECT_EQ(min, (TPoint{10000, 10000}));
  EXPECT_EQ(max, (TPoint{40000, 40000}));
  EXPECT_TRUE(d.doc.IsInSelectionBox(10000, 40000));  // borders count
  EXPECT_FALSE(d.doc.IsInSelectionBox(9999, 20000));
  EXPECT_FALSE(d.doc.IsInSelectionBox(20000, 40001));
  EXPECT_EQ(d.doc.GetSelectionReference(), (TPoint{25000, 25000}));

  // SelectList replaces the former selection even when nothing in the new list can be selected.
  // IsInSelectionBox must then answer false although the old box values are still stored.
  d.doc.SelectList({d.doc.GetFirstElement()});  // the outline alone: nothing selected
  EXPECT_EQ(d.doc.GetSelectionCount(), 0);
  EXPECT_EQ(d.doc.GetSelectedType(), 0);
  EXPECT_FALSE(d.doc.IsInSelectionBox(20000, 20000));
  d.doc.GetSelectionBox(min, max);  // the box keeps its last value
  EXPECT_EQ(min, (TPoint{10000, 10000}));
}

TEST(PlatteSelection, ReferenceIsThePositionOfOneOrTheTruncatedCentreOfMany) {
  TPlatte doc;
  doc.AppendElement(new Outline({100000, 100000}, 2000, 0));
  Box* a = AddBox(doc, etHole, "a", {0, 0}, {1001, 3})  ;
  Box* b = AddBox(doc, etHole, "b", {-10, -10}, {5, 5});
  doc.SelectElement(a, false, true);
  // A single element answers with its position, not its centre, which would be (500, 1) here.
  EXPECT_EQ(doc.GetSelectionReference(), (TPoint{0, 0}));
  doc.SelectElement(b, false, true);  // box (-10, -10) .. (1001, 3): 1011 x 13
  // The half size is truncated before it is added to the low corner: 1011 / 2 = 505 and 13 / 2 =
  // 6, giving (495, -4). Truncating the centre itself would turn y = -3.5 into -3.
  EXPECT_EQ(doc.GetSelectionReference(), (TPoint{-10 + 505, -10 + 6}));
}

TEST(PlatteSelection, FlagsAreAndedAndDifferingPrioritiesGiveMinusOne) {
  // The priority sits in bits 14 and 15, so 0x4000 is 1, 0x8000 is 2 and 0xC000 is 3. In the first
  // case 0x41 & 0x61 leaves 0x41 and the priority bits cancel out, hence -1 for "different". In
  // the last case no flag is shared, but both priorities are 0, so the result is 0 and not -1.
  struct Case {
    int32_t flagsA, flagsB;
    int32_t result, priority;
  };
  const Case cases[] = {
      {0x4000 | 0x41, 0x8000 | 0x61, 0x41, -1},  // priorities 1 and 2
      {0xC000 | 0x20, 0xC000 | 0x21, 0xC020, 3},
      {0x01, 0x40, 0, 0},
  };
  for (const Case& c : cases) {
    HitDocument d;
    d.a->Flags = c.flagsA;
    d.b->Flags = c.flagsB;
    d.doc.SelectList({d.a, d.b});
    // A value that no case expects, so a priority that was not written shows up. The empty
    // selection further down relies on the same value staying untouched.
    int32_t priority = 99;
    EXPECT_EQ(d.doc.GetSelectionFlags(&priority), c.result);
    EXPECT_EQ(priority, c.priority);
    EXPECT_EQ(d.doc.GetSelectionFlags(nullptr), c.result);
  }
  HitDocument empty;
  int32_t priority = 99;
  EXPECT_EQ(empty.doc.GetSelectionFlags(&priority), 0);
  EXPECT_EQ(priority, 99);
}

TEST(PlatteSelection, ChangeSelectionFlagsTouchesOnlyTheSelection) {
  HitDocument d;
  d.a->Flags = 0x4001;
  d.b->Flags = 0x8040;
  d.doc.SelectElement(d.a, false, true);
  // The first argument names the bits to clear, the second the bits to set afterwards. For a,
  // 0x4001 loses its priority and becomes 0x0001, then 0xC000 and the keep-group bit 0x20 make it
  // 0xC021.
  d.doc.ChangeSelectionFlags(TElement::FlagPriorityMask, 3 << 14 | TElement::FlagKeepGroup);
  EXPECT_EQ(d.a->Flags, 0xC021);
  EXPECT_EQ(d.b->Flags, 0x8040);
}

// ---------------------------------------------------------------- drawing

TEST(PlatteDraw, LayersGoOutlineEngravingsCutoutsMarkers) {
  // The elements are appended in an order that differs from the drawing order, so the layers must
  // come from the element types and not from the list. The nested group checks that children are
  // sorted by their own type, at any depth.
  Log log;
  TPlatte doc;
  doc.AppendElement(new Outline({100000, 100000}, 2000, 0, &log));
  AddBox(doc, etHole, "hole", {1000, 1000}, {1000, 1000}, &log);
  AddBox(doc, etTextGravur, "text", {2000, 1000}, {1000, 1000}, &log);
  AddBox(doc, etPlane, "plane", {3000, 1000}, {1000, 1000}, &log);
  AddBox(doc, etRectHole, "rect", {4000, 1000}, {1000, 1000}, &log);
  AddBox(doc, etLibElement, "lib", {5000, 1000}, {1000, 1000}, &log);
  AddBox(doc, etHPGLGravur, "hpgl", {6000, 1000}, {1000, 1000}, &log);
  AddBox(doc, etGravurItem, "item", {7000, 1000}, {1000, 1000}, &log);
  AddBox(doc, etDHole, "dhole", {8000, 1000}, {1000, 1000}, &log);
  auto* group = new Group(&log);
  group->Add(std::make_unique<Box>(etHole, "g-hole", TPoint{9000, 1000}, TPoint{10, 10}, &log));
  auto* inner = new Group(&log);
  inner->Add(std::make_unique<Box>(etTextGravur, "gg-text", TPoint{9500, 1000}, TPoint{10, 10}, &log));
  group->Add(std::unique_ptr<TElement>(inner));
  doc.AppendElement(group);

  RecordingArea area(&log);
  doc.Draw(&area, false, true, false);
  // Inside the cutout layer the plane comes first, then the three kinds of hole in list order with
  // the grouped one in its group's place, and the library element last, although it was appended
  // before "dhole". Markers are switched off, yet layer 100 is still selected.
  EXPECT_THAT(Only(log, {"layer", "draw", "marker"}),
              ElementsAre("layer 1", "draw outline full",                                 //
                          "layer 3", "draw text full", "draw hpgl full", "draw item full",  //
                          "draw gg-text full",                                              //
                          "layer 2", "draw plane full",                                     //
                          "draw hole full", "draw rect full", "draw dhole full",            //
                          "draw g-hole full", "draw lib full",                              //
                          "layer 100"));
  EXPECT_EQ(area.Extent, (TDrawExtent{100000, 100000, 0, 0}));
}

TEST(PlatteDraw, BackSideElementsAreDottedAndRedWhenTheyCannotBeMirrored) {
  Log log;
  TPlatte doc;
  doc.AppendElement(new Outline({100000, 100000}, 2000, 0));
  Box* front = AddBox(doc, etHole, "front", {1000, 1000}, {1000, 1000}, &log);
  Box* back = AddBox(doc, etHole, "back", {2000, 1000}, {1000, 1000}, &log);
  Box* stuck = AddBox(doc, etHole, "stuck", {3000, 1000}, {1000, 1000}, &log);
  (void)front;
  back->Flags = TElement::FlagBackSide;
  stuck->Flags = TElement::FlagBackSide;
  stuck->Mirrorable = false;
  RecordingArea area(&log);
  doc.DrawTypes(&area, false, etHole, 0, 0);
  // The white brush is set anew before every element, so the red of one cannot leak into the next.
  // A back side element gets pen style 2 for its own drawing and style 0 right after it; the red
  // brush FF is added only for the one that cannot be mirrored.
  EXPECT_THAT(Only(log, {"draw", "brush", "penstyle"}),
              ElementsAre("brush FFFFFF", "draw front",                                   //
                          "brush FFFFFF", "penstyle 2", "draw back", "penstyle 0",        //
                          "brush FFFFFF", "penstyle 2", "brush FF", "draw stuck", "penstyle 0"));
}

TEST(PlatteDraw, GroupChildrenOnTheBackSideAreStyledTheSameWay) {
  Log log;
  TPlatte doc;
  doc.AppendElement(new Outline({100000, 100000}, 2000, 0));
  auto* group = new Group(&log);
  // Add takes over the child and returns it as a plain element pointer. The cast back is valid
  // because a Box was passed in.
  auto* child = static_cast<Box*>(
      group->Add(std::make_unique<Box>(etHole, "child", TPoint{1000, 1000}, TPoint{10, 10}, &log)));
  child->Flags = TElement::FlagBackSide;
  child->Mirrorable = false;
  group->Add(std::make_unique<Box>(etHole, "sibling", TPoint{2000, 1000}, TPoint{10, 10}, &log));
  group->Add(std::make_unique<Box>(etPlane, "plane", TPoint{3000, 1000}, TPoint{10, 10}, &log));
  doc.AppendElement(group);
  RecordingArea area(&log);
  // The type filter reaches into groups: the group itself is no hole, but its children are tested
  // one by one.
  doc.DrawTypes(&area, true, etHole, 0, 0);
  // The sibling after the red child is drawn on white again; the plane is not drawn.
  EXPECT_THAT(Only(log, {"draw", "brush", "penstyle"}),
              ElementsAre("brush FFFFFF", "penstyle 2", "brush FF", "draw child full",
                          "penstyle 0", "brush FFFFFF", "draw sibling full"));
}

TEST(PlatteDraw, MarkersAreRedCrossesOfFixedOrFivePixelSize) {
  for (bool fixedSize : {true, false}) {
    Log log;
    TPlatte doc;
    doc.AppendElement(new Outline({120000, 60000}, 2000, 0, &log));
    AddBox(doc, etHole, "hole", {1000, 1000}, {1000, 1000}, &log);
    doc.SetWindowSize(400, 400);  // 315.8 µm per pixel
    RecordingArea area(&log);
    doc.Draw(&area, true, false, fixedSize);
    // The flag picks a size of 1000 document units. Otherwise a marker is five pixels at the
    // current scale: 5 * 315.79 = 1578.9, cut to 1578.
    const std::string h = fixedSize ? "1000" : "1578";
    EXPECT_THAT(Only(log, {"layer 100", "reset", "pen", "marker"}),
                testing::IsSupersetOf({"marker outline " + h, "marker hole " + h}));
    // The check above accepts any order and extra lines; this one fixes the whole sequence. The
    // pen is set to red again before each marker, so the colour does not depend on what the
    // previous marker left behind.
    const Log markers = Only(log, {"layer 100", "marker", "pen"});
    EXPECT_THAT(markers, ElementsAre("layer 100", "pen FF", "marker outline " + h, "pen FF",
                                     "marker hole " + h));
  }
}

// ---------------------------------------------------------------- outline, cutters, price

TEST(PlatteOutline, ThicknessComesFromTheFirstOutline) {
  TPlatte empty;
  EXPECT_EQ(empty.GetPanelThickness(), 0);

  TPlatte doc;
  // A document can hold elements but no outline, and the thickness is then 0 as for an empty one.
  // The outline need not be the first element, and a second outline does not change the answer.
  AddBox(doc, etHole, "hole", {0, 0}, {10, 10});
  EXPECT_EQ(doc.GetPanelThickness(), 0);
  doc.AppendElement(new Outline({1000, 1000}, 3000, 0));
  doc.AppendElement(new Outline({1000, 1000}, 4000, 0));
  EXPECT_EQ(doc.GetPanelThickness(), 3000);
}

TEST(PlatteCutters, SwitchingAnExistingTableTellsTheUserOnce) {
  TCutters milling, laser;
  TCutters* millingTable = &milling;
  TCutters* laserTable = &laser;
  bool laserPresent = true;
  FakeMessages user;
  const std::vector<std::string>& messages = user.shown;
  TDocumentServices services;
  // The callback reads laserPresent by reference, so the test can make the laser table vanish
  // later. Kinds other than 0 and 1 must be settled by the document without asking, and a request
  // for one fails the test.
  services.CutterTable = [&](uint8_t kind) -> TCutters* {
    if (kind == 0) return millingTable;
    if (kind == 1) return laserPresent ? laserTable : nullptr;
    ADD_FAILURE() << "asked for kind " << int(kind);
    return nullptr;
  };
  TInstallDocumentServices install(services);

  TPlatte doc;
  doc.SetMachiningKind(0);  // no table yet: nothing to say
  EXPECT_EQ(doc.GetCutters(), millingTable);
  EXPECT_TRUE(messages.empty());
  doc.SetMachiningKind(0);
  EXPECT_TRUE(messages.empty());
  doc.SetMachiningKind(1);
  EXPECT_EQ(doc.GetCutters(), laserTable);
  EXPECT_THAT(messages, ElementsAre("Muss noch was passieren"));
  // The message depends on the table that is being given up: laser to none adds the second one.
  // The step after it starts from no table and ends with none, so the count stays at 2.
  doc.SetMachiningKind(7);  // no table for other kinds
  EXPECT_EQ(doc.GetCutters(), nullptr);
  EXPECT_EQ(messages.size(), 2u);
  laserPresent = false;
  doc.SetMachiningKind(1);  // from no table to an absent one
  EXPECT_EQ(doc.GetCutters(), nullptr);
  EXPECT_EQ(messages.size(), 2u);
}

// Logs each call and adds 1.5 per priced element, so the total counts the elements. The cast in
// PriceElement is unchecked and requires every priced element to be a Box or derived from it.
class FakePrice : public TPriceCalculation {
 public:
  explicit FakePrice(Log* log) : log_(log) {}
  void PriceElement(TElement* element) override {
    log_->push_back("price " + static_cast<Box*>(element)->Name);
    total_ += 1.5;
  }
  void AddEngravingExtras() override { log_->push_back("extras"); }
  void Finish(int value) override { log_->push_back("finish " + std::to_string(value)); }
  std::string GetDiscountScale() override { return "1;100000"; }
  double GetTotal() override { return total_; }

 private:
  Log* log_;
  double total_ = 0;
};

TEST(PlattePrice, PricesEveryElementWithGroupsOpenedAndReturnsTheTotal) {
  Log log;
  TPriceRequest seen;
  TDocumentServices services;
  // Each request gets a new FakePrice whose total starts at 0, which is why the second pricing
  // returns 7.5 again and not 15. The request is copied so it can be examined after CalcPrice has
  // returned.
  services.MakePriceCalculation = [&](const TPriceRequest& request) {
    seen = request;
    return std::make_unique<FakePrice>(&log);
  };
  int milling = 0;
  // The address of a local int stands for a cutter table. The test uses it for comparison and must
  // not read through it.
  services.CutterTable = [&](uint8_t) { return reinterpret_cast<TCutters*>(&milling); };
  TInstallDocumentServices install(services);

  TPlatte doc;
  auto* outline = new Outline({100000, 50000}, 2000, 0);
  doc.AppendElement(outline);
  doc.SetMachiningKind(0);
  AddBox(doc, etHole, "a", {0, 0}, {10, 10});
  auto* group = new Group;
  group->Add(std::make_unique<Box>(etHole, "b", TPoint{0, 0}, TPoint{10, 10}));
  auto* inner = new Group;
  inner->Add(std::make_unique<Box>(etTextGravur, "c", TPoint{0, 0}, TPoint{10, 10}));
  group->Add(std::unique_ptr<TElement>(inner));
  doc.AppendElement(group);
  AddBox(doc, etPlane, "d", {0, 0}, {10, 10});

  std::vector<std::string> lines;
  std::string scale = "unchanged";
  // Five elements are priced at 1.5 each: the outline, a, b, c and d. The two groups are opened at
  // every depth and cost nothing themselves. The first argument asks for the engraving extras, the
  // second arrives in the request as CustomerMaterial.
  EXPECT_DOUBLE_EQ(doc.CalcPrice(true, true, &lines, &scale), 7.5);
  EXPECT_THAT(log, ElementsAre("price outline", "price a", "price b", "price c", "price d",
                               "extras", "finish 0"));
  EXPECT_EQ(scale, "1;100000");
  EXPECT_EQ(seen.MachiningKind, 0);
  EXPECT_STREQ(seen.PriceFile, "Preise.ini");
  EXPECT_EQ(seen.Outline, outline);
  EXPECT_EQ(seen.Lines, &lines);
  EXPECT_TRUE(seen.CustomerMaterial);
  EXPECT_EQ(seen.Cutters, reinterpret_cast<TCutters*>(&milling));

  log.clear();
  // The outline's kind selects the price file, and changing it directly is enough for the next
  // CalcPrice. Null pointers for the lines and the scale are allowed.
  outline->Kind = 1;
  EXPECT_DOUBLE_EQ(doc.CalcPrice(false, false, nullptr, nullptr), 7.5);
  EXPECT_THAT(log, testing::Not(testing::Contains("extras")));
  EXPECT_STREQ(seen.PriceFile, "PreiseL.ini");
  EXPECT_EQ(seen.Lines, nullptr);

  log.clear();
  outline->Kind = 2;  // no price calculation exists for this kind
  // The empty log shows that the pricing stops before any element is priced.
  EXPECT_EQ(doc.CalcPrice(true, false, nullptr, &scale), 0.0);
  EXPECT_TRUE(log.empty());
}

TEST(PlattePrice, PricingWithoutAnInstalledCalculationIsAnError) {
  TInstallDocumentServices none({});
  TPlatte doc;
  // The outline is needed to get as far as asking for a calculation; an element-free document just
  // costs 0.0.
  doc.AppendElement(new Outline({100000, 50000}, 2000, 0));
  EXPECT_THROW(doc.CalcPrice(false, false, nullptr, nullptr), std::logic_error);
}

// ---------------------------------------------------------------- HPGL drawings

// A store that knows drawings only by address.
class FakeStore : public THpglStore {
 public:
  // Each drawing is the address of one cell, used as an identity and not to be dereferenced. There
  // are eight cells, so count must not exceed 8.
  explicit FakeStore(int count) {
    for (int i = 0; i < count; ++i) files.push_back(reinterpret_cast<THPGLFile*>(&cells[i]));
  }
  int GetCount() override { return static_cast<int>(files.size()); }
  THPGLFile* GetFile(int index) override { return files.at(index); }
  // Looking up a drawing without a number inserts and returns 0, so after ClearNumbers every
  // drawing reads as unnumbered.
  int GetSaveNumber(THPGLFile* file) override { return numbers[file]; }
  void SetSaveNumber(THPGLFile* file, int number) override { numbers[file] = number; }
  void ClearNumbers() override { numbers.clear(); }
  void ClearUsed() override { ++clearedUsed; }
  void ClearPenMarks() override { ++clearedPenMarks; }
  // Does not check the index, so the document has to reject a bad one before it calls here. Later
  // drawings move down by one.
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

  int cells[8] = {};
  std::vector<THPGLFile*> files;
  std::map<THPGLFile*, int> numbers;
  int clearedUsed = 0;
  int clearedPenMarks = 0;
};

// In list order the elements use f1, nothing, f1 again, f2 from two groups deep, and f0. Drawings
// are thus first met in the order f1, f2, f0, which differs from their order in the store and so
// exposes numbering by store index.
struct HpglDocument {
  HpglDocument() {
    doc = std::make_unique<TPlatte>();
    // The document owns the store. The cast holds because the installed factory builds nothing but
    // FakeStore.
    store = static_cast<FakeStore*>(doc->GetHpglStore());
    f0 = store->files[0];
    f1 = store->files[1];
    f2 = store->files[2];
    doc->AppendElement(new Outline({100000, 100000}, 2000, 0));
    e1 = new Engraving("e1", f1);
    doc->AppendElement(e1);
    none = new Engraving("none", nullptr);
    doc->AppendElement(none);
    e1again = new Engraving("e1again", f1);
    doc->AppendElement(e1again);
    auto* group = new Group;
    auto* inner = new Group;
    nested = static_cast<Engraving*>(inner->Add(std::make_unique<Engraving>("nested", f2)));
    group->Add(std::unique_ptr<TElement>(inner));
    doc->AppendElement(group);
    e0 = new Engraving("e0", f0);
    doc->AppendElement(e0);
  }
  // Members are built in declaration order and destroyed in reverse, so the services are in place
  // before the document is made and are still there when it goes.
  TInstallDocumentServices services{
      {.MakeHpglStore = [] { return std::make_unique<FakeStore>(3); }}};
  std::unique_ptr<TPlatte> doc;
  FakeStore* store;
  THPGLFile *f0, *f1, *f2;
  Engraving *e1, *none, *e1again, *nested, *e0;
};

TEST(PlatteHpgl, NumbersEachUsedDrawingOnceInListOrder) {
  HpglDocument d;
  d.store->numbers[d.f0] = 42;  // stale numbers are cleared first
  d.doc->NumberHpglFiles(false);
  EXPECT_EQ(d.store->numbers[d.f1], 1);
  EXPECT_EQ(d.store->numbers[d.f2], 2);
  EXPECT_EQ(d.store->numbers[d.f0], 3);

  // With true only the selection is numbered, and the count starts again at 1. "none" has no
  // drawing and uses up no number; f1 and f2 fall back to 0 because the earlier numbers were
  // cleared.
  d.doc->SelectList({d.e0, d.none});
  d.doc->NumberHpglFiles(true);
  EXPECT_EQ(d.store->numbers[d.f0], 1);
  EXPECT_EQ(d.store->numbers[d.f1], 0);
  EXPECT_EQ(d.store->numbers[d.f2], 0);
}

TEST(PlatteHpgl, ChangedMarksTheDrawingsInUseNestedGroupsIncluded) {
  HpglDocument d;
  // Every append in the fixture has already refreshed the document, so the test compares with the
  // count so far. The marks are zeroed for the same reason.
  const int before = d.store->clearedUsed;
  d.e1->MarkedUsed = d.nested->MarkedUsed = d.none->MarkedUsed = 0;
  d.doc->Changed();
  EXPECT_EQ(d.store->clearedUsed, before + 1);
  EXPECT_EQ(d.store->clearedPenMarks, before + 1);
  EXPECT_EQ(d.e1->MarkedUsed, 1);
  EXPECT_EQ(d.nested->MarkedUsed, 1);
  EXPECT_EQ(d.none->MarkedUsed, 0);
}

// Each refresh of the document walks all of it (it clears the drawings' used marks once), so
// a command refreshes once however many elements it takes out or puts back.
TEST(PlatteHpgl, EveryCommandRefreshesTheDocumentOnce) {
  HpglDocument d;
  d.doc->SetUndoLimit(10);
  // These pointers are used again after the deletion has been undone, which relies on undo putting
  // back the same objects rather than copies.
  const std::vector<TElement*> four{d.e1, d.none, d.e1again, d.e0};
  // The steps build on each other and must run in this order. The element count goes from 6 to 2,
  // 6, 2 and 6 with deleting, undoing and redoing, then to 3 by grouping, 6 by ungrouping and 3 by
  // undoing that. GroupSelection ungroups when the selection is the group it has just made.
  const struct {
    const char* name;
    std::function<bool()> run;
  } steps[] = {
      {"delete", [&] { d.doc->SelectList(four); return d.doc->DeleteSelected(); }},
      {"undo: four back in their places", [&] { return d.doc->UndoLast(); }},
      {"redo", [&] { return d.doc->RedoLast(); }},
      {"undo again", [&] { return d.doc->UndoLast(); }},
      {"group", [&] { d.doc->SelectList(four); return d.doc->GroupSelection(); }},
      {"ungroup: four appended", [&] { return d.doc->GroupSelection(); }},
      {"undo the ungrouping", [&] { return d.doc->UndoLast(); }},
      {"move", [&] { return d.doc->MoveSelection(5000, 5000, false); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    const int before = d.store->clearedUsed;
    // Checked apart from the count, so a command that refuses to work is told from one that
    // refreshes too often.
    EXPECT_TRUE(step.run());
    EXPECT_EQ(d.store->clearedUsed, before + 1);
  }
  EXPECT_EQ(d.doc->GetElementCount(), 3);  // the outline, the new group and the one before
}

TEST(PlatteHpgl, DeletingADrawingReleasesTheTemplateThatUsesIt) {
  HpglDocument d;
  d.doc->SetTemplate(etHPGLGravur, std::make_unique<Engraving>("template", d.f1));
  auto* tpl = static_cast<Engraving*>(d.doc->GetTemplate(etHPGLGravur));
  // Index 0 is f0 at first. Once that is gone f1 moves to index 0, so the same call then hits the
  // drawing the template uses, and the template must let go of it.
  d.doc->DeleteHpglFile(0);  // another drawing: the template keeps its own
  EXPECT_EQ(tpl->File, d.f1);
  EXPECT_EQ(d.store->GetCount(), 2);
  d.doc->DeleteHpglFile(0);  // now f1
  EXPECT_EQ(tpl->File, nullptr);
  EXPECT_EQ(d.store->GetCount(), 1);
  d.doc->DeleteHpglFile(5);  // no such drawing
  d.doc->DeleteHpglFile(-1);
  EXPECT_EQ(d.store->GetCount(), 1);
}

TEST(PlatteHpgl, WithoutAStoreDocumentsStillWork) {
  // Empty services supply no store factory, so GetHpglStore returns null and the calls below have
  // to pass without effect.
  TInstallDocumentServices none({});
  TPlatte doc;
  EXPECT_EQ(doc.GetHpglStore(), nullptr);
  doc.AppendElement(new Outline({1000, 1000}, 2000, 0));
  doc.NumberHpglFiles(false);
  doc.MarkUsedHpglFiles();
  doc.DeleteHpglFile(0);
  EXPECT_EQ(doc.GetElementCount(), 1);
}

// ---------------------------------------------------------------- templates and edit hooks

TEST(PlatteTemplates, OneTemplatePerInsertableType) {
  TPlatte doc;
  for (uint8_t type : {etHole, etDHole, etRectHole, etPlane, etTextGravur, etLibElement,
                       etHPGLGravur, etGravurItem}) {
    EXPECT_EQ(doc.GetTemplate(type), nullptr);
    doc.SetTemplate(type, std::make_unique<Box>(type, "t", TPoint{}, TPoint{1, 1}));
    ASSERT_NE(doc.GetTemplate(type), nullptr);
    EXPECT_EQ(doc.GetTemplate(type)->Type, type);
  }
  // A second template of the same type replaces the first, which the document frees. Pointers from
  // an earlier GetTemplate must not be used after this.
  doc.SetTemplate(etHole, std::make_unique<Box>(etHole, "newer", TPoint{}, TPoint{1, 1}));
  EXPECT_EQ(static_cast<Box*>(doc.GetTemplate(etHole))->Name, "newer");
  EXPECT_EQ(doc.GetTemplate(etGroup), nullptr);
  EXPECT_EQ(doc.GetTemplate(etBorder), nullptr);
  // Groups and outlines have no template slot: reading one gives null, but setting one throws. An
  // element whose type differs from the slot is refused too, and the last check shows that the
  // refusal leaves the existing template in place.
  EXPECT_THROW(doc.SetTemplate(etGroup, nullptr), std::invalid_argument);
  EXPECT_THROW(doc.SetTemplate(etHole, std::make_unique<Box>(etPlane, "x", TPoint{}, TPoint{1, 1})),
               std::invalid_argument);
  EXPECT_EQ(static_cast<Box*>(doc.GetTemplate(etHole))->Name, "newer");
}

TEST(PlatteHooks, EachTypeHasItsOwnHook) {
  TPlatte doc;
  for (uint8_t type = 1; type <= 10; ++type) EXPECT_FALSE(doc.HasEditHook(type));
  // Valid types run from 1 to 10. Just outside that range the queries answer false or null, while
  // SetEditHook throws.
  EXPECT_FALSE(doc.HasEditHook(0));
  EXPECT_FALSE(doc.HasEditHook(11));
  EXPECT_EQ(doc.GetEditHook(11), nullptr);

  std::vector<int> edited;
  for (uint8_t type = 1; type <= 10; ++type) {
    // The type is captured by value because the loop variable is gone when the hook runs; the
    // vector is captured by reference so all hooks write to the same one.
    doc.SetEditHook(type, [&edited, type](TElement*) {
      edited.push_back(type);
      return type == etBorder;  // the user cancels the panel dialog
    });
  }
  Box hole(etHole, "h", {}, {1, 1});
  for (uint8_t type = 1; type <= 10; ++type) {
    ASSERT_TRUE(doc.HasEditHook(type));
    // The same hole is passed to every hook, so the recorded number shows which hook was stored
    // under the type and owes nothing to the element.
    EXPECT_EQ((*doc.GetEditHook(type))(&hole), type == etBorder);
  }
  EXPECT_THAT(edited, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
  // Setting null removes the hook.
  doc.SetEditHook(etHole, nullptr);
  EXPECT_FALSE(doc.HasEditHook(etHole));
  EXPECT_THROW(doc.SetEditHook(0, [](TElement*) { return false; }), std::invalid_argument);
}

}  // namespace
