// The group as an element: reference point and extent, unit tally, moving, turning,
// mirroring, side flags, drawing, hit test and its record.
#include "panel/elements/Group.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "group_support.h"
#include "panel/Grafik/DrawArea.h"
#include "panel/elements/ElementFactory.h"
#include "panel/elements/Plane.h"
#include "tests/panel/elements/holes/hole_support.h"

namespace {

using grouptest::ChildPositions;
using grouptest::NewCutout;
using grouptest::NewHole;
using ::testing::ElementsAre;

// Two holes of 2 mm at (0, 0) and (10000, 0).
std::unique_ptr<TGroup> TwoHoles(uint8_t mode = TGroup::RefCentre) {
  auto g = std::make_unique<TGroup>(nullptr);
  g->ReferenceMode = mode;
  g->AddChild(NewHole(0, 0));
  g->AddChild(NewHole(10000, 0));
  g->Recalc();
  return g;
}

// An element that cannot be mirrored.
class Unmirrorable : public TElement {
 public:
  explicit Unmirrorable(TPoint p) : TElement(etLibElement, nullptr) {
    Position = p;
    ExtentSize = {1000, 1000};
    ExtentOffset = {500, 500};
    Unit = UnitMillimetre;
  }
  void Recalc() override {}
};

TEST(Group, NewGroupIsEmpty) {
  TGroup g(nullptr);
  EXPECT_EQ(g.Type, etGroup);
  EXPECT_EQ(g.GetChildCount(), 0);
  EXPECT_EQ(g.ReferenceMode, TGroup::RefCentre);
  EXPECT_EQ(g.ReferenceIndex, 0);
  EXPECT_EQ(g.Flags, 0);
  EXPECT_EQ(g.GetSaveSize(), 17);
  EXPECT_EQ(g.GetStateSize(), 17);
  EXPECT_TRUE(g.CanMirror());
  EXPECT_TRUE(g.IsSideIndependent());
  EXPECT_EQ(g.SelectCutter(nullptr), -1);
  EXPECT_EQ(g.CheckGeometry(nullptr), 0);
  g.Position = {5, 5};
  g.Recalc();
  EXPECT_EQ(g.GetPosition(), (TPoint{0, 0}));
  EXPECT_EQ(g.GetExtentSize(), (TPoint{0, 0}));
  EXPECT_EQ(g.GetExtentOffset(), (TPoint{0, 0}));
  EXPECT_EQ(g.GetChild(0), nullptr);
}

TEST(Group, ReferencePointByMode) {
  struct Case {
    uint8_t mode;
    TPoint position;
  } cases[] = {
      {TGroup::RefLowerLeft, {-1000, -1000}}, {TGroup::RefUpperLeft, {-1000, 1000}},
      {TGroup::RefCentre, {5000, 0}},         {TGroup::RefLowerRight, {11000, -1000}},
      {TGroup::RefUpperRight, {11000, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    auto g = TwoHoles(c.mode);
    EXPECT_EQ(g->GetPosition(), c.position);
    EXPECT_EQ(g->GetExtentSize(), (TPoint{12000, 2000}));
    EXPECT_EQ(g->GetExtentOffset(), (TPoint{c.position.x + 1000, c.position.y + 1000}));
  }
  // The centre is halved as integers.
  auto odd = std::make_unique<TGroup>(nullptr);
  odd->AddChild(NewHole(0, 0, 1001));
  odd->Recalc();
  EXPECT_EQ(odd->GetPosition(), (TPoint{0, 0}));  // box -500..501

  // A chosen child.
  auto g = TwoHoles(TGroup::RefChild);
  g->ReferenceIndex = 1;
  g->Recalc();
  EXPECT_EQ(g->GetPosition(), (TPoint{10000, 0}));
  EXPECT_EQ(g->GetReferenceChild(), g->GetChild(1));
  EXPECT_EQ(g->GetExtentOffset(), (TPoint{11000, 1000}));
  // An index that names no child takes the centre.
  for (int index : {2, -1}) {
    g->ReferenceIndex = index;
    g->Recalc();
    EXPECT_EQ(g->GetReferenceChild(), nullptr);
    EXPECT_EQ(g->GetPosition(), (TPoint{5000, 0}));
  }
  // A mode without a meaning leaves the position where it was.
  g->ReferenceMode = 7;
  g->Position = {123, 456};
  g->Recalc();
  EXPECT_EQ(g->GetPosition(), (TPoint{123, 456}));
  EXPECT_EQ(g->GetExtentOffset(), (TPoint{1123, 1456}));
}

TEST(Group, UnitOfTheMajority) {
  struct Case {
    std::vector<uint8_t> units;
    uint8_t unit;
  } cases[] = {
      {{UnitMillimetre, UnitMillimetre, UnitInch}, UnitMillimetre},
      {{UnitMillimetre, UnitInch}, UnitMillimetre},  // a tie: the lower unit
      {{UnitInch, UnitMillimetre, UnitInch}, UnitInch},
      {{UnitInch, UnitNotSet, UnitNotSet}, UnitInch},  // unset units do not count
      {{UnitNotSet}, UnitMillimetre},
  };
  for (const Case& c : cases) {
    TGroup g(nullptr);
    g.Unit = UnitNotSet;
    for (uint8_t unit : c.units) {
      THole* h = NewHole(0, 0);
      h->Unit = unit;
      g.AddChild(h);
    }
    g.Recalc();
    EXPECT_EQ(g.Unit, c.unit);
  }
}

TEST(Group, MovesItsChildrenWithItsReferencePoint) {
  auto g = TwoHoles();
  g->SetPosition(8000, -3000);
  EXPECT_EQ(g->GetPosition(), (TPoint{8000, -3000}));
  EXPECT_THAT(ChildPositions(*g), ElementsAre(TPoint{3000, -3000}, TPoint{13000, -3000}));
  EXPECT_EQ(g->GetExtentOffset(), (TPoint{6000, 1000}));  // unchanged: no Recalc needed
  EXPECT_TRUE(g->HitTest({13500, -3000}, true));
}

TEST(Group, TurnsItsChildrenAboutItsPosition) {
  // The reference child at (0, 0) and a cut-out at offset (10000, 0).
  auto g = std::make_unique<TGroup>(nullptr);
  g->ReferenceMode = TGroup::RefChild;
  g->AddChild(NewHole(0, 0));
  TRectHole* cutout = NewCutout(10000, 0, 4000, 2000);
  g->AddChild(cutout);
  g->Recalc();

  EXPECT_EQ(g->SetAngle(90000), 90000);
  EXPECT_EQ(g->Angle, 90000);
  EXPECT_EQ(cutout->GetPosition(), (TPoint{0, 10000}));
  EXPECT_EQ(cutout->Angle, 90000);
  EXPECT_EQ(cutout->GetExtentSize(), (TPoint{2000, 4000}));  // recalculated
  EXPECT_EQ(g->GetExtentSize(), (TPoint{2000, 13000}));  // -1000 .. 12000

  // A group keeps the angle it is given; whole turns move nothing.
  EXPECT_EQ(g->SetAngle(450000), 450000);
  EXPECT_EQ(g->Angle, 450000);
  EXPECT_EQ(cutout->GetPosition(), (TPoint{0, 10000}));
  EXPECT_EQ(cutout->Angle, 90000);
  g->SetAngle(-90000);
  EXPECT_EQ(g->Angle, -90000);
  EXPECT_EQ(cutout->GetPosition(), (TPoint{0, -10000}));
  EXPECT_EQ(cutout->Angle, 270000);
}

TEST(Group, NestedGroupsTurnAsOne) {
  // An inner group with its reference at the lower-left corner, turned by half a turn about
  // the outer group's reference hole at (20000, 0).
  auto* inner = new TGroup(nullptr);
  inner->ReferenceMode = TGroup::RefLowerLeft;
  inner->AddChild(NewHole(0, 0));
  inner->AddChild(NewHole(10000, 5000));
  inner->Recalc();
  TGroup outer(nullptr);
  outer.ReferenceMode = TGroup::RefChild;
  outer.ReferenceIndex = 1;
  outer.AddChild(inner);
  outer.AddChild(NewHole(20000, 0));
  outer.Recalc();
  ASSERT_EQ(outer.GetPosition(), (TPoint{20000, 0}));

  outer.SetAngle(180000);
  EXPECT_THAT(ChildPositions(*inner), ElementsAre(TPoint{40000, 0}, TPoint{30000, -5000}));
  EXPECT_EQ(inner->Angle, 180000);
  EXPECT_EQ(inner->GetPosition(), (TPoint{29000, -6000}));  // its new lower-left corner
}

TEST(Group, MirrorsItsChildrenAboutItsPosition) {
  auto g = std::make_unique<TGroup>(nullptr);
  g->ReferenceMode = TGroup::RefChild;
  g->AddChild(NewHole(0, 0));
  TRectHole* cutout = NewCutout(10000, 5000, 4000, 2000);
  cutout->SetAngle(30000);
  cutout->Recalc();
  g->AddChild(cutout);
  g->Angle = 1000;  // the group's own angle stays through mirroring
  g->Recalc();

  g->MirrorX();
  EXPECT_THAT(ChildPositions(*g), ElementsAre(TPoint{0, 0}, TPoint{-10000, 5000}));
  EXPECT_EQ(cutout->Angle, 330000);
  EXPECT_EQ(g->Angle, 1000);
  g->MirrorY();
  EXPECT_THAT(ChildPositions(*g), ElementsAre(TPoint{0, 0}, TPoint{-10000, -5000}));
  EXPECT_EQ(cutout->Angle, 210000);  // mirrored, then half a turn
  EXPECT_EQ(g->Angle, 1000);

  // One child that cannot be mirrored keeps the whole group as it is.
  g->AddChild(new Unmirrorable({3000, 3000}));
  g->Recalc();
  EXPECT_FALSE(g->CanMirror());
  g->MirrorX();
  g->MirrorY();
  EXPECT_THAT(ChildPositions(*g), ElementsAre(TPoint{0, 0}, TPoint{-10000, -5000}, TPoint{3000, 3000}));
  EXPECT_EQ(cutout->Angle, 210000);
}

TEST(Group, NestedGroupWithACornerReferenceMirrorsInPlace) {
  // The inner group's reference is its lower-left corner, which mirroring moves to the other
  // side of its box: its holes must still end where mirroring each hole puts it.
  auto* inner = new TGroup(nullptr);
  inner->ReferenceMode = TGroup::RefLowerLeft;
  inner->AddChild(NewHole(0, 0));
  inner->AddChild(NewHole(10000, 3000));
  inner->Recalc();
  TGroup outer(nullptr);
  outer.ReferenceMode = TGroup::RefChild;
  outer.ReferenceIndex = 1;
  outer.AddChild(inner);
  outer.AddChild(NewHole(20000, 0));
  outer.Recalc();

  outer.MirrorX();
  EXPECT_THAT(ChildPositions(*inner), ElementsAre(TPoint{40000, 0}, TPoint{30000, 3000}));
  EXPECT_EQ(inner->GetPosition(), (TPoint{29000, -1000}));
  outer.MirrorY();
  EXPECT_THAT(ChildPositions(*inner), ElementsAre(TPoint{40000, 0}, TPoint{30000, -3000}));
  EXPECT_EQ(outer.GetPosition(), (TPoint{20000, 0}));
}

TEST(Group, BackSideFlagReachesTheChildrenWhenBothSidesLookAlike) {
  // Holes and cut-outs look the same from both sides.
  auto g = TwoHoles();
  g->AddChild(NewCutout(0, 5000, 3000, 3000));
  EXPECT_TRUE(g->IsSideIndependent());
  g->Flags = TElement::FlagBackSide;
  g->Recalc();
  g->ForEachChild([](TElement* child) { EXPECT_EQ(child->Flags, TElement::FlagBackSide); });
  // Cleared on the group, the children keep it.
  g->Flags = 0;
  g->Recalc();
  g->ForEachChild([](TElement* child) { EXPECT_EQ(child->Flags, TElement::FlagBackSide); });

  // It reaches the children of nested groups in the same step, not one level per Recalc.
  auto outer = TwoHoles();
  auto inner = TwoHoles();
  TGroup* innerGroup = inner.get();
  outer->AddChild(inner.release());
  outer->Flags = TElement::FlagBackSide;
  outer->Recalc();
  EXPECT_EQ(innerGroup->Flags, TElement::FlagBackSide);
  innerGroup->ForEachChild([](TElement* child) { EXPECT_EQ(child->Flags, TElement::FlagBackSide); });

  // A plane is milled from one side: the group cannot go to the back as a whole.
  auto planes = TwoHoles();
  auto* plane = new TPlane(nullptr);
  planes->AddChild(plane);
  planes->Flags = TElement::FlagBackSide;
  EXPECT_FALSE(planes->IsSideIndependent());
  planes->Recalc();
  EXPECT_EQ(planes->GetChild(0)->Flags, 0);
  // Unless the plane is on the back side already.
  plane->Flags = TElement::FlagBackSide;
  EXPECT_TRUE(planes->IsSideIndependent());
  planes->Recalc();
  EXPECT_EQ(planes->GetChild(0)->Flags, TElement::FlagBackSide);
}

// Logs the pen colours and the marker crosses drawn.
class MarkerArea : public TDrawArea {
 public:
  void SetPenColor(int rgb) override {
    Log.push_back("pen " + std::to_string(rgb));
    TDrawArea::SetPenColor(rgb);
  }
  void MoveTo(int x, int y) override {
    Log.push_back("move " + std::to_string(x) + " " + std::to_string(y));
    TDrawArea::MoveTo(x, y);
  }
  std::vector<std::string> Log;
};

TEST(Group, DrawsItsChildrenAndTheirMarkers) {
  auto g = TwoHoles();
  holetest::LoggingArea area;
  area.SetRotation(45000);
  g->Draw(&area, true);
  EXPECT_TRUE(area.Identity);  // reset once before the children
  std::vector<std::string> circles;
  for (const auto& entry : area.Log) {
    if (entry.rfind("circle", 0) == 0) circles.push_back(entry);
  }
  EXPECT_EQ(circles.size(), 2u);

  // Child markers in green, the group's own cross in the caller's colour.
  MarkerArea markers;
  markers.SetPenColor(0xFF);
  markers.Log.clear();
  g->DrawMarker(&markers, 0);
  EXPECT_THAT(markers.Log, ElementsAre("pen 32768", "move 0 0", "move 0 0", "move 10000 0",
                                       "move 10000 0", "pen 255", "move 5000 0", "move 5000 0"));
  // Already green: the children's markers turn light grey.
  markers.SetPenColor(0x8000);
  markers.Log.clear();
  g->DrawMarker(&markers, 0);
  EXPECT_EQ(markers.Log.front(), "pen 12632256");
  EXPECT_EQ(markers.Log[5], "pen 32768");
}

TEST(Group, IsHitOnlyOnItsChildren) {
  auto g = TwoHoles();
  EXPECT_TRUE(g->HitTest({10000, 1000}, true));  // on a child's border
  EXPECT_TRUE(g->HitTest({-1000, 0}, true));
  EXPECT_FALSE(g->HitTest({5000, 0}, true));  // inside the group's box, between the holes
}

TEST(GroupRecord, HoldsTheChildrenRecords) {
  auto g = TwoHoles(TGroup::RefChild);
  g->ReferenceIndex = 1;
  g->Flags = 0x20 | 0x4000 | 0x10000000;
  g->Recalc();
  EXPECT_EQ(g->GetSaveSize(), 17 + 2 * (6 + THole::RecordSize));
  const auto image = holetest::Image({g.get()});
  const auto body = holetest::FirstBody(image, g->GetSaveSize());
  EXPECT_EQ(body[0], TGroup::RefChild);
  EXPECT_EQ(record::GetInt32(body.data() + 1), 2);
  EXPECT_EQ(record::GetInt32(body.data() + 5), 1);
  EXPECT_EQ(record::GetInt32(body.data() + 9), 0x20 | 0x4000 | 0x10000000);
  EXPECT_THAT(std::vector<uint8_t>(body.begin() + 13, body.begin() + 17), ::testing::Each(0));
  // Each child as a whole record.
  EXPECT_EQ(record::GetInt16(body.data() + 17), etHole);
  EXPECT_EQ(record::GetInt32(body.data() + 19), THole::RecordSize);
  EXPECT_EQ(record::GetInt32(body.data() + 23 + 0), 0);  // first hole's x
  EXPECT_EQ(record::GetInt32(body.data() + 23 + THole::RecordSize + 6), 10000);

  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  reader.ReadOptions(nullptr);
  std::unique_ptr<TElement> back = ReadElement(&reader, nullptr);
  ASSERT_NE(back, nullptr);
  auto* group = dynamic_cast<TGroup*>(back.get());
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetChildCount(), 2);
  EXPECT_EQ(group->ReferenceMode, TGroup::RefChild);
  EXPECT_EQ(group->ReferenceIndex, 1);
  EXPECT_EQ(group->Flags, g->Flags);
  EXPECT_EQ(group->Angle, 0);
  EXPECT_EQ(group->Unit, UnitMillimetre);  // recomputed from the children
  EXPECT_EQ(group->GetPosition(), (TPoint{10000, 0}));
  EXPECT_EQ(group->GetExtentSize(), g->GetExtentSize());
  EXPECT_EQ(ChildPositions(*group), ChildPositions(*g));
}

TEST(GroupRecord, EditSnapshotLeavesTheChildrenAlone) {
  auto g = TwoHoles(TGroup::RefLowerLeft);
  g->ReferenceIndex = 1;
  g->Flags = 0x20;
  std::vector<uint8_t> image(9 + 6 + 17);
  {
    TCodeWrite writer(image.data(), 1, static_cast<int32_t>(image.size()));
    writer.WriteOptions(nullptr);
    WriteElementState(&writer, g.get());
    ASSERT_FALSE(writer.Failed());
    EXPECT_EQ(writer.GetImagePosition(), static_cast<int64_t>(image.size()));
  }
  const auto body = holetest::FirstBody(image, 17);
  EXPECT_EQ(record::GetInt32(body.data() + 1), -1);

  TElement* first = g->GetChild(0);
  g->ReferenceMode = TGroup::RefUpperRight;
  g->ReferenceIndex = 0;
  g->Flags = 0;
  g->Recalc();
  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  reader.ReadOptions(nullptr);
  uint8_t head[6];
  ASSERT_EQ(reader.ReadBytes(head, 6), 6);
  g->LoadState(&reader);
  EXPECT_EQ(g->ReferenceMode, TGroup::RefLowerLeft);
  EXPECT_EQ(g->ReferenceIndex, 1);
  EXPECT_EQ(g->Flags, 0x20);
  EXPECT_EQ(g->GetChildCount(), 2);
  EXPECT_EQ(g->GetChild(0), first);
  EXPECT_EQ(g->GetPosition(), (TPoint{-1000, -1000}));  // the position follows the mode
}

// Groups nested `depth` deep around one hole.
std::unique_ptr<TGroup> Nested(int depth) {
  TElement* inner = NewHole(0, 0);
  TGroup* g = nullptr;
  for (int i = 0; i < depth; ++i) {
    g = new TGroup(nullptr);
    g->AddChild(inner);
    g->Recalc();
    inner = g;
  }
  return std::unique_ptr<TGroup>(g);
}

TEST(GroupRecord, DamagedGroupRecordsAreRefused) {
  // The head promises two children; the stream ends after the first.
  auto g = TwoHoles();
  auto image = holetest::Image({g.get()});
  image.resize(image.size() - 6 - THole::RecordSize);
  {
    TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
    reader.ReadOptions(nullptr);
    EXPECT_EQ(ReadElement(&reader, nullptr), nullptr);
    EXPECT_TRUE(reader.Failed());
  }
  // A child count far beyond what is there.
  auto whole = holetest::Image({g.get()});
  {
    std::vector<uint8_t> stream(whole.begin() + 9, whole.end());
    platform::ScrambleBytes(stream.data(), stream.size());
    record::PutInt32(stream.data() + 6 + 1, INT32_MAX);
    platform::ScrambleBytes(stream.data(), stream.size());
    std::copy(stream.begin(), stream.end(), whole.begin() + 9);
    TCodeRead reader(whole.data(), static_cast<int32_t>(whole.size()));
    reader.ReadOptions(nullptr);
    EXPECT_EQ(ReadElement(&reader, nullptr), nullptr);
  }

  // Nesting as deep as allowed loads; one level deeper is damaged data, and the reader
  // after it starts afresh.
  for (int depth : {TGroup::MaxNesting, TGroup::MaxNesting + 1, 3}) {
    SCOPED_TRACE(depth);
    auto nested = Nested(depth);
    const auto deep = holetest::Image({nested.get()});
    TCodeRead reader(deep.data(), static_cast<int32_t>(deep.size()));
    reader.ReadOptions(nullptr);
    if (depth > TGroup::MaxNesting) {
      try {
        ReadElement(&reader, nullptr);
        ADD_FAILURE() << "read";
      } catch (const TLoadError& e) {
        EXPECT_EQ(e.Code, TLoadError::Damaged);
      }
    } else {
      auto back = ReadElement(&reader, nullptr);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->GetSaveSize(), nested->GetSaveSize());
    }
  }
}

}  // namespace
