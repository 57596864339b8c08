// Groups in a document: grouping and ungrouping, turning and mirroring before ungrouping,
// nested groups through files and memory images, and the document's walks into groups.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "group_support.h"
#include "panel/files/PanelServices.h"
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/elements/Plane.h"
#include "panel/files/CodeStream.h"
#include "panel/files/OptionsRecord.h"
#include "platform/core/record.h"
#include "platform/core/scramble.h"
#include "tests/panel/files/conf_folder.h"

namespace record = platform::record;

namespace {

using grouptest::ChildPositions;
using grouptest::NewCutout;
using grouptest::NewHole;
using ::testing::ElementsAre;

std::vector<TElement*> Elements(const TPlatte& doc) {
  std::vector<TElement*> list;
  for (TElement* e = doc.GetFirstElement(); e; e = e->Next) list.push_back(e);
  return list;
}

// Everything a loaded element must have kept, children included. Round holes and groups
// store no angle (a loaded group starts at 0).
std::string Describe(TElement* e) {
  std::string s = "type " + std::to_string(e->Type) + " at " + std::to_string(e->GetPosition().x) +
                  "," + std::to_string(e->GetPosition().y) + " size " +
                  std::to_string(e->GetExtentSize().x) + "x" + std::to_string(e->GetExtentSize().y) +
                  " offset " + std::to_string(e->GetExtentOffset().x) + "," +
                  std::to_string(e->GetExtentOffset().y) + " flags " + std::to_string(e->Flags) +
                  " unit " + std::to_string(e->Unit);
  if (e->Type != etGroup && e->Type != etHole) s += " angle " + std::to_string(e->GetAngle());
  if (auto* g = dynamic_cast<TGroup*>(e)) {
    s += " mode " + std::to_string(g->ReferenceMode) + " index " + std::to_string(g->ReferenceIndex) + " {";
    g->ForEachChild([&](TElement* child) { s += " [" + Describe(child) + "]"; });
    s += " }";
  }
  return s;
}

std::vector<std::string> DescribeAll(const TPlatte& doc) {
  std::vector<std::string> all;
  for (TElement* e : Elements(doc)) all.push_back(Describe(e));
  return all;
}

class GroupDocumentTest : public ConfFolderTest {
 protected:
  void SetUp() override {
    ConfFolderTest::SetUp();
    auto* outline = new TBorder(&doc);
    outline->Unit = UnitMillimetre;
    outline->Width = 160000;
    outline->Height = 100000;
    outline->Recalc();
    doc.AppendElement(outline);
  }

  TPlatte doc;
};

TEST_F(GroupDocumentTest, TurnMirrorAndUngroup) {
  THole* a = NewHole(0, 0, 2000, &doc);
  THole* b = NewHole(10000, 0, 2000, &doc);
  TRectHole* cutout = NewCutout(5000, 8000, 4000, 2000, &doc);
  doc.AppendElement(a);
  doc.AppendElement(b);
  doc.AppendElement(cutout);

  // Grouping takes the elements out of the document. The test takes the group apart by
  // hand below, so it keeps no undo record or selection of it.
  doc.SelectList({a, cutout});
  ASSERT_TRUE(doc.GroupSelection());
  doc.ClearUndo();
  doc.ClearSelection();
  auto* group = dynamic_cast<TGroup*>(doc.GetLastElement());
  ASSERT_NE(group, nullptr);
  ASSERT_THAT(Elements(doc), ElementsAre(doc.GetFirstElement(), b, group));
  EXPECT_EQ(doc.GetElementCount(), 3);
  EXPECT_EQ(a->Next, nullptr);
  // The box of the hole (-1000..1000) and the cut-out (3000..7000 x 7000..9000).
  EXPECT_EQ(group->GetPosition(), (TPoint{3000, 4000}));
  EXPECT_EQ(group->GetExtentSize(), (TPoint{8000, 10000}));
  EXPECT_EQ(doc.HitTest(0, 0), 1);  // a click on a hole inside the group gives the group
  EXPECT_EQ(doc.GetHitList().front(), group);

  group->SetAngle(90000);
  EXPECT_THAT(ChildPositions(*group), ElementsAre(TPoint{7000, 1000}, TPoint{-1000, 6000}));
  group->MirrorX();
  EXPECT_THAT(ChildPositions(*group), ElementsAre(TPoint{-1000, 1000}, TPoint{7000, 6000}));
  EXPECT_EQ(cutout->Angle, 270000);
  EXPECT_EQ(group->GetPosition(), (TPoint{3000, 4000}));
  EXPECT_EQ(group->Angle, 90000);

  // Ungrouping: the children go back into the document, then the group lets go of them.
  doc.RemoveElement(group);
  std::vector<TElement*> children;
  group->ForEachChild([&](TElement* child) { children.push_back(child); });
  for (TElement* child : children) doc.AppendElement(child);
  doc.SelectList(children);
  group->ReleaseChildren();
  EXPECT_EQ(group->GetChildCount(), 0);
  EXPECT_EQ(group->GetExtentSize(), (TPoint{0, 0}));
  delete group;  // the children are the document's now

  ASSERT_THAT(Elements(doc), ElementsAre(doc.GetFirstElement(), b, a, cutout));
  EXPECT_EQ(doc.GetSelectionCount(), 2);
  EXPECT_EQ(a->GetPosition(), (TPoint{-1000, 1000}));
  EXPECT_EQ(b->GetPosition(), (TPoint{10000, 0}));
  EXPECT_EQ(cutout->GetPosition(), (TPoint{7000, 6000}));
  EXPECT_EQ(cutout->Angle, 270000);
  EXPECT_EQ(cutout->GetExtentSize(), (TPoint{2000, 4000}));
}

// A document with groups three deep: a group (reference: its second child) holding a hole
// and a group (lower-left) of a cut-out, a plane and a group (upper-right) of one hole; then
// a loose hole.
void FillNested(TPlatte& doc) {
  auto* deepest = new TGroup(&doc);
  deepest->ReferenceMode = TGroup::RefUpperRight;
  deepest->AddChild(NewHole(40000, 30000, 3000, &doc));
  deepest->Recalc();

  auto* middle = new TGroup(&doc);
  middle->ReferenceMode = TGroup::RefLowerLeft;
  middle->Flags = 0x4000;
  middle->AddChild(NewCutout(20000, 20000, 6000, 4000, &doc));
  auto* plane = new TPlane(&doc);
  plane->Shape = TPlane::ShapeRectangleInRectangle;
  plane->Width = 20000;
  plane->Height = 12000;
  plane->InnerWidth = 6000;
  plane->InnerHeight = 4000;
  plane->Position = {30000, 50000};
  plane->Unit = UnitInch;
  plane->Recalc();
  middle->AddChild(plane);
  middle->AddChild(deepest);
  middle->Recalc();

  auto* top = new TGroup(&doc);
  top->ReferenceMode = TGroup::RefChild;
  top->ReferenceIndex = 1;
  top->Flags = 0x20;
  top->AddChild(NewHole(10000, 10000, 2000, &doc));
  top->AddChild(middle);
  top->Recalc();
  top->SetAngle(30000);
  doc.AppendElement(top);
  doc.AppendElement(NewHole(100000, 50000, 5000, &doc));
}

TEST_F(GroupDocumentTest, NestedGroupsSurviveSaveAndLoad) {
  FillNested(doc);
  const auto file = dir / "nested.vzk";
  ASSERT_EQ(doc.SaveDocument(file, nullptr), 0);

  TPlatte loaded;
  TOptionsRecord options;
  loaded.LoadDocument(file, &options);
  EXPECT_EQ(loaded.GetElementCount(), 3);
  EXPECT_EQ(DescribeAll(loaded), DescribeAll(doc));
  doc.ClearSelection();
  EXPECT_EQ(loaded.WriteImage(nullptr), doc.WriteImage(nullptr));

  auto* top = dynamic_cast<TGroup*>(Elements(loaded)[1]);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->GetAngle(), 0);  // a loaded group starts without an angle
  auto* middle = dynamic_cast<TGroup*>(top->GetChild(1));
  ASSERT_NE(middle, nullptr);
  EXPECT_EQ(top->GetReferenceChild(), middle);
  EXPECT_EQ(top->GetPosition(), middle->GetPosition());
  auto* deepest = dynamic_cast<TGroup*>(middle->GetChild(2));
  ASSERT_NE(deepest, nullptr);
  EXPECT_EQ(deepest->GetChildCount(), 1);
  EXPECT_EQ(deepest->GetChild(0)->Owner, &loaded);
}

TEST_F(GroupDocumentTest, NestedGroupsThroughAMemoryImage) {
  FillNested(doc);
  auto* top = Elements(doc)[1];
  doc.SelectElement(top, false, true);
  const std::vector<uint8_t> image = doc.WriteImage(nullptr);

  TPlatte pasted;
  pasted.ReadFromBuffer(image.data(), static_cast<int32_t>(image.size()), nullptr);
  ASSERT_EQ(pasted.GetElementCount(), 1);
  EXPECT_EQ(pasted.GetSelectionCount(), 1);
  EXPECT_EQ(Describe(pasted.GetFirstElement()), Describe(top));
}

// Records which elements a price calculation is asked to price.
class RecordingPrice : public TPriceCalculation {
 public:
  explicit RecordingPrice(std::vector<TElement*>* priced) : priced_(priced) {}
  void PriceElement(TElement* element) override { priced_->push_back(element); }
  void AddEngravingExtras() override {}
  void Finish(int) override {}
  std::string GetDiscountScale() override { return {}; }
  double GetTotal() override { return 0; }

 private:
  std::vector<TElement*>* priced_;
};

TEST_F(GroupDocumentTest, PricingReachesEveryElementInsideGroups) {
  FillNested(doc);
  std::vector<TElement*> priced;
  {
    TInstallDocumentServices install({.MakePriceCalculation = [&](const TPriceRequest&) {
      return std::make_unique<RecordingPrice>(&priced);
    }});
    doc.CalcPrice(false, false, nullptr, nullptr);
  }

  std::vector<std::string> types;
  for (TElement* e : priced) types.push_back(std::to_string(e->Type));
  // Outline, the hole, the cut-out, the plane, the deepest hole, the loose hole: never a group.
  EXPECT_THAT(types, ElementsAre("2", "3", "4", "5", "3", "3"));
}

}  // namespace

namespace {

// Random damage inside the record stream of a memory image holding nested groups, cut-outs
// and planes: every image is either pasted (as far as it goes) or refused as damaged data;
// the sanitizers watch for anything else.
TEST_F(GroupDocumentTest, DamagedImagesOfNestedGroupsNeverBreakTheReader) {
  FillNested(doc);
  doc.ClearSelection();
  const std::vector<uint8_t> image = doc.WriteImage(nullptr);
  std::vector<uint8_t> stream(image.begin() + 9, image.end());
  platform::ScrambleBytes(stream.data(), stream.size());

  std::mt19937 random(20261212);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  int refused = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> damaged = stream;
    for (int k = pick(1, 3); k > 0; --k) {
      const size_t at = static_cast<size_t>(pick(0, static_cast<int>(damaged.size()) - 4));
      if (pick(0, 1)) {
        damaged[at] ^= static_cast<uint8_t>(pick(1, 255));
      } else {
        static constexpr int32_t kEdges[] = {-1, 0, 1, 3, 1000, INT32_MAX, INT32_MIN};
        record::PutInt32(damaged.data() + at, kEdges[pick(0, 6)]);
      }
    }
    if (pick(0, 3) == 0) damaged.resize(static_cast<size_t>(pick(0, static_cast<int>(damaged.size()))));
    platform::ScrambleBytes(damaged.data(), damaged.size());
    std::vector<uint8_t> bytes(image.begin(), image.begin() + 9);
    bytes.insert(bytes.end(), damaged.begin(), damaged.end());
    TPlatte target;
    try {
      target.ReadFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
    } catch (const TLoadError& e) {
      EXPECT_EQ(e.Code, TLoadError::Damaged);
      ++refused;
    }
  }
  EXPECT_GT(refused, 0);
}

}  // namespace
