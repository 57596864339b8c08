#include "panel/elements/HPGLGravur.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engraving_support.h"

namespace {

using engravetest::Box;
using engravetest::FirstBody;
using engravetest::Image;
using engravetest::ReadBack;
using engravetest::TestOwner;

// Pen 1 draws the box (100, 200)-(5100, 3200); pen 2, when asked for, a cross at (5000, 1000)
// whose arms reach beyond the box.
constexpr const char* kBoxPlot = "SP1;PU100,200;PD5100,200,5100,3200,100,3200,100,200;";
constexpr const char* kCrossPlot = "SP2;PU4000,1000;PD6000,1000;PU5000,0;PD5000,1500;";

class HpglGravurTest : public ::testing::Test {
 protected:
  std::unique_ptr<THPGLGravur> Engraving(THPGLFile* file, uint8_t mode, int scale = 1000,
                                         int angle = 0) {
    auto e = std::make_unique<THPGLGravur>(&owner);
    e->File = file;
    e->ReferenceMode = mode;
    e->Scale = scale;
    e->SetAngle(angle);
    e->PenAssigns = file ? file->PenAssigns : TPenAssigns{};
    e->Recalc();
    return e;
  }

  TestOwner owner;
};

TEST_F(HpglGravurTest, NewEngravingDefaults) {
  THPGLGravur e(&owner);
  EXPECT_EQ(e.Type, etHPGLGravur);
  EXPECT_EQ(e.File, nullptr);
  EXPECT_EQ(e.ReferenceMode, THPGLGravur::RefCentre);
  EXPECT_EQ(e.Scale, 1000);
  EXPECT_EQ(e.Angle, 0);
  EXPECT_FALSE(e.DrawReference);
  EXPECT_EQ(e.ReferencePart, 0);
  EXPECT_TRUE(e.PenAssigns.empty());
  EXPECT_EQ(e.Unit, UnitNotSet);
  EXPECT_EQ(e.GetSaveSize(), 63);
  EXPECT_FALSE(e.CanMirror());
  EXPECT_FALSE(e.IsSideIndependent());
}

TEST_F(HpglGravurTest, ReferenceModesPlaceTheDrawing) {
  THPGLFile* file = owner.Add(kBoxPlot, "box");
  struct Case {
    uint8_t mode;
    TPoint preOffset;
    TPoint extentOffset;
  };
  const Case cases[] = {
      {THPGLGravur::RefLowerLeft, {-100, -200}, {0, 0}},
      {THPGLGravur::RefUpperLeft, {-100, -3200}, {0, 3000}},
      {THPGLGravur::RefCentre, {-2600, -1700}, {2500, 1500}},
      {THPGLGravur::RefLowerRight, {-5100, -200}, {5000, 0}},
      {THPGLGravur::RefUpperRight, {-5100, -3200}, {5000, 3000}},
      {THPGLGravur::RefOrigin, {0, 0}, {-100, -200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    auto e = Engraving(file, c.mode);
    EXPECT_EQ(e->PreOffset, c.preOffset);
    EXPECT_EQ(e->GetExtentSize(), (TPoint{5000, 3000}));
    EXPECT_EQ(e->GetExtentOffset(), c.extentOffset);
  }
  // A mode without a rule keeps the pre-offset it had.
  auto e = Engraving(file, THPGLGravur::RefLowerLeft);
  e->ReferenceMode = 7;
  e->Recalc();
  EXPECT_EQ(e->PreOffset, (TPoint{-100, -200}));
}

TEST_F(HpglGravurTest, ScaleAndAngleShapeTheExtent) {
  THPGLFile* file = owner.Add(kBoxPlot, "box");
  auto half = Engraving(file, THPGLGravur::RefLowerLeft, 500);
  EXPECT_EQ(half->GetExtentSize(), (TPoint{2500, 1500}));
  EXPECT_EQ(half->GetExtentOffset(), (TPoint{0, 0}));
  auto centred = Engraving(file, THPGLGravur::RefCentre, 500);
  EXPECT_EQ(centred->GetExtentSize(), (TPoint{2500, 1500}));
  EXPECT_EQ(centred->GetExtentOffset(), (TPoint{1250, 750}));
  // A quarter turn counter-clockwise about the reference point.
  auto turned = Engraving(file, THPGLGravur::RefLowerLeft, 1000, 90000);
  EXPECT_EQ(turned->GetExtentSize(), (TPoint{3000, 5000}));
  EXPECT_EQ(turned->GetExtentOffset(), (TPoint{3000, 0}));

  // The extent lies about the position.
  centred->SetPosition(10000, 10000);
  EXPECT_TRUE(centred->HitTest({8750, 9250}, true));
  EXPECT_TRUE(centred->HitTest({11250, 10750}, true));
  EXPECT_FALSE(centred->HitTest({8749, 10000}, true));
}

TEST_F(HpglGravurTest, DrawsAtThePositionAndLeavesTheAreaUntransformed) {
  THPGLFile* file = owner.Add(kBoxPlot, "box");
  file->PenAssigns[0].Color = 0x0000FF;
  auto e = Engraving(file, THPGLGravur::RefLowerLeft, 2000);
  e->SetPosition(10000, 20000);
  TDrawArea area;
  e->Draw(&area, false);
  EXPECT_EQ(Box(area), "(10000,20000)-(20000,26000)");
  EXPECT_EQ(area.PenColor, 0);  // strokes only: no colour
  EXPECT_EQ(area.BrushStyle, BrushStyleClear);
  EXPECT_EQ(area.PreOffset, (TPoint{0, 0}));
  EXPECT_EQ(area.PostOffset, (TPoint{0, 0}));
  EXPECT_EQ(area.Rotation, 0);
  EXPECT_EQ(area.ScaleX, 1000);
  EXPECT_EQ(area.ScaleY, 1000);
  TDrawArea coloured;
  e->Draw(&coloured, true);
  EXPECT_EQ(coloured.PenColor, 0x0000FF);
}

TEST_F(HpglGravurTest, CrossOfAPenPartAsReference) {
  THPGLFile* file = owner.Add(std::string(kBoxPlot) + kCrossPlot, "cross");
  ASSERT_EQ(file->GetPenCount(), 2);
  ASSERT_TRUE(file->GetPenPart(1).Cross);
  auto e = Engraving(file, THPGLGravur::RefCross);
  e->ReferencePart = 1;
  e->Recalc();
  EXPECT_EQ(e->PreOffset, (TPoint{-5000, -1000}));
  // The extent is measured with the cross, which reaches beyond the box.
  EXPECT_EQ(e->GetExtentSize(), (TPoint{5900, 3200}));
  EXPECT_EQ(e->GetExtentOffset(), (TPoint{4900, 1000}));

  // Drawn without the cross unless asked for.
  TDrawArea without;
  e->Draw(&without, false);
  EXPECT_EQ(Box(without), "(-4900,-800)-(100,2200)");
  e->DrawReference = true;
  TDrawArea with;
  e->Draw(&with, false);
  EXPECT_EQ(Box(with), "(-4900,-1000)-(1000,2200)");
  // In another mode the part is drawn whatever the flag says.
  e->DrawReference = false;
  e->ReferenceMode = THPGLGravur::RefOrigin;
  e->Recalc();
  TDrawArea origin;
  e->Draw(&origin, false);
  EXPECT_EQ(Box(origin), "(100,0)-(6000,3200)");
  // A reference part that is no pen of the drawing has no cross: the pre-offset stays.
  e->ReferenceMode = THPGLGravur::RefCross;
  e->ReferencePart = 5;
  e->Recalc();
  EXPECT_EQ(e->PreOffset, (TPoint{0, 0}));
}

TEST_F(HpglGravurTest, WithoutDrawingNothingIsDrawnOrMeasured) {
  auto none = Engraving(nullptr, THPGLGravur::RefCentre);
  EXPECT_EQ(none->GetExtentSize(), (TPoint{0, 0}));
  TDrawArea area;
  none->Draw(&area, true);
  EXPECT_EQ(Box(area), "empty");
  EXPECT_EQ(none->FileReference(), THPGLGravur::kNoFile);
  none->MarkHpglFileUsed();  // nothing to mark

  // A drawing without strokes stands in as a 1 mm square about the position.
  auto blank = Engraving(owner.Add("PU100,100;", "blank"), THPGLGravur::RefCentre);
  EXPECT_EQ(blank->GetExtentSize(), (TPoint{1000, 1000}));
  EXPECT_EQ(blank->GetExtentOffset(), (TPoint{500, 500}));

  // A drawing deleted from the store is forgotten.
  auto e = Engraving(owner.Add(kBoxPlot, "box"), THPGLGravur::RefCentre);
  e->ForgetHpglFile();
  EXPECT_EQ(e->File, nullptr);
  EXPECT_EQ(e->GetExtentSize(), (TPoint{0, 0}));
}

TEST_F(HpglGravurTest, AssignCopiesAllButTheFlags) {
  THPGLFile* file = owner.Add(std::string(kBoxPlot) + kCrossPlot, "cross");
  auto source = Engraving(file, THPGLGravur::RefCross, 1500, 30000);
  source->ReferencePart = 1;
  source->DrawReference = true;
  source->Position = {7000, 8000};
  source->Unit = UnitInch;
  source->Flags = 0x40;
  source->PenAssigns[1].CutterValue = 300;
  source->Recalc();
  THPGLGravur copy(&owner, source.get());
  EXPECT_EQ(copy.File, file);
  EXPECT_EQ(copy.ReferenceMode, THPGLGravur::RefCross);
  EXPECT_EQ(copy.ReferencePart, 1);
  EXPECT_TRUE(copy.DrawReference);
  EXPECT_EQ(copy.Scale, 1500);
  EXPECT_EQ(copy.Angle, 30000);
  EXPECT_EQ(copy.Position, (TPoint{7000, 8000}));
  EXPECT_EQ(copy.Unit, UnitInch);
  EXPECT_EQ(copy.Flags, 0);
  EXPECT_EQ(copy.PenAssigns, source->PenAssigns);
  EXPECT_EQ(copy.GetExtentSize(), source->GetExtentSize());
  EXPECT_EQ(copy.PreOffset, source->PreOffset);
  source->PenAssigns[1].CutterValue = 999;  // a copy of the table, not a share
  EXPECT_EQ(copy.PenAssigns[1].CutterValue, 300);
}

TEST_F(HpglGravurTest, MarksItsDrawingUsedWithThePenMinimum) {
  THPGLFile* file = owner.Add(std::string(kBoxPlot) + kCrossPlot, "cross");
  auto e = Engraving(file, THPGLGravur::RefCentre, 500);
  e->PenAssigns[0].CutterValue = 400;
  e->PenAssigns[1].CutterValue = 300;
  owner.Store->ClearUsed();
  owner.Store->ClearPenMarks();
  e->MarkHpglFileUsed();
  EXPECT_TRUE(file->Used);
  EXPECT_EQ(file->GetPenPart(0).PenMinimum, 800);
  EXPECT_EQ(file->GetPenPart(1).PenMinimum, 600);
}

// ------------------------------------------------------------------ records

TEST_F(HpglGravurTest, RecordWithTwoPenAssignments) {
  owner.Add(kBoxPlot, "first");
  THPGLFile* file = owner.Add(std::string(kBoxPlot) + kCrossPlot, "cross");
  auto e = Engraving(file, THPGLGravur::RefCross, 750, 45000);
  e->ReferencePart = 1;
  e->DrawReference = true;
  e->Position = {-1234, 5678};
  e->Unit = UnitInch;
  e->Flags = 0x40 | 0x8000 | 0x10000;  // bits without a name survive
  e->PenAssigns[0] = {0x00FF00, 3, 0, "Grün", 350, 1, 0};
  e->PenAssigns[1] = {0x0000FF, -99, 0, "Rot", 500, 0, 0};
  e->Recalc();

  ASSERT_EQ(e->GetSaveSize(), 215);
  const std::vector<uint8_t> image = Image({e.get()});
  const std::vector<uint8_t> body = FirstBody(image, 215);
  EXPECT_EQ(record::GetInt32(body.data()), -1234);
  EXPECT_EQ(record::GetInt32(body.data() + 8), 0x40 | 0x8000 | 0x10000);
  EXPECT_EQ(body[12], UnitInch);
  EXPECT_EQ(body[13], THPGLGravur::RefCross);
  EXPECT_EQ(record::GetInt32(body.data() + 14), e->PreOffset.x);
  EXPECT_EQ(record::GetInt32(body.data() + 22), e->GetExtentSize().x);
  EXPECT_EQ(record::GetInt32(body.data() + 38), 45000);
  EXPECT_EQ(record::GetInt32(body.data() + 42), 750);
  EXPECT_EQ(record::GetInt32(body.data() + 46), -1);  // no save number: minus its place
  EXPECT_EQ(record::GetInt16(body.data() + 50), 2);
  EXPECT_EQ(record::GetInt16(body.data() + 52), 1);
  EXPECT_EQ(body[54], 1);
  for (int i = 55; i < 63; ++i) EXPECT_EQ(body[static_cast<size_t>(i)], 0) << i;
  EXPECT_EQ(record::GetInt32(body.data() + 63), 0x00FF00);
  EXPECT_EQ(record::GetInt32(body.data() + 63 + 76 + 70), 500);

  auto back = ReadBack<THPGLGravur>(image, &owner);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->File, file);  // found again by its place in the same store
  EXPECT_EQ(back->Position, e->Position);
  EXPECT_EQ(back->Flags, e->Flags);
  EXPECT_EQ(back->Unit, UnitInch);
  EXPECT_EQ(back->ReferenceMode, THPGLGravur::RefCross);
  EXPECT_EQ(back->ReferencePart, 1);
  EXPECT_TRUE(back->DrawReference);
  EXPECT_EQ(back->Angle, 45000);
  EXPECT_EQ(back->Scale, 750);
  EXPECT_EQ(back->PenAssigns, e->PenAssigns);
  EXPECT_EQ(back->PreOffset, e->PreOffset);
  EXPECT_EQ(back->GetExtentSize(), e->GetExtentSize());
  EXPECT_EQ(back->GetExtentOffset(), e->GetExtentOffset());
}

TEST_F(HpglGravurTest, FileReferences) {
  THPGLFile* first = owner.Add(kBoxPlot, "first");
  THPGLFile* second = owner.Add(kCrossPlot, "second");
  TestOwner other;
  THPGLFile* foreign = other.Add("SP1;PD10,10;", "foreign");

  // Drawings without a save number are named by minus their place; that of place 0 by 0.
  EXPECT_EQ(Engraving(first, 2)->FileReference(), 0);
  EXPECT_EQ(Engraving(second, 2)->FileReference(), -1);
  // A drawing of another document's store cannot be named here.
  EXPECT_EQ(Engraving(foreign, 2)->FileReference(), THPGLGravur::kNoFile);
  EXPECT_EQ(Engraving(first, 2)->GetSaveSize(), 63 + 76);

  // A numbered drawing goes by its number, which a read takes for the n-th drawing read.
  owner.Store->SetSaveNumber(second, 3);
  auto numbered = Engraving(second, 2);
  EXPECT_EQ(numbered->FileReference(), 3);
  const std::vector<uint8_t> image = Image({numbered.get()});
  owner.Store->ClearIds();
  second->Id = 3;
  auto back = ReadBack<THPGLGravur>(image, &owner);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->File, second);
}

// The body of an engraving record as its Save writes it, with some bytes changed.
std::vector<uint8_t> Body(THPGLGravur& e) {
  const std::vector<uint8_t> image = Image({&e});
  return FirstBody(image, e.GetSaveSize());
}

TEST_F(HpglGravurTest, ReferencesThatNameNoDrawingLeaveItEmpty) {
  owner.Add(kBoxPlot, "only");
  auto e = Engraving(owner.Store->GetFile(0), THPGLGravur::RefCentre);
  for (int32_t reference : {5, -1, -7, INT32_MIN, THPGLGravur::kNoFile}) {
    SCOPED_TRACE(reference);
    std::vector<uint8_t> body = Body(*e);
    record::PutInt32(body.data() + 46, reference);
    const auto image = holetest::RawImage({{etHPGLGravur, body}}, "31");
    auto back = ReadBack<THPGLGravur>(image, &owner);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->File, nullptr);
    EXPECT_EQ(back->GetExtentSize(), (TPoint{0, 0}));
    TDrawArea area;
    back->Draw(&area, true);
    EXPECT_EQ(Box(area), "empty");
    // Saved again, it says it has no drawing.
    EXPECT_EQ(record::GetInt32(Body(*back).data() + 46), THPGLGravur::kNoFile);
  }
  // Without a store nothing can be found either.
  auto orphan = ReadBack<THPGLGravur>(Image({e.get()}), nullptr);
  ASSERT_NE(orphan, nullptr);
  EXPECT_EQ(orphan->File, nullptr);
}

TEST_F(HpglGravurTest, PenTableAndReferencePartFollowTheDrawing) {
  THPGLFile* file = owner.Add(std::string(kBoxPlot) + kCrossPlot, "cross");
  file->PenAssigns[1].CutterValue = 777;
  auto e = Engraving(file, THPGLGravur::RefCross);
  e->PenAssigns = {TPenAssign{}, TPenAssign{}, TPenAssign{}};
  e->PenAssigns[0].CutterValue = 111;
  e->PenAssigns[2].CutterValue = 333;
  const std::vector<uint8_t> three = Body(*e);
  e->PenAssigns.resize(1);
  const std::vector<uint8_t> one = Body(*e);
  // Each record is read to its end: the one behind it still reads.
  const auto image = holetest::RawImage({{etHPGLGravur, three}, {etHPGLGravur, one}}, "31");
  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  reader.ReadOptions(nullptr);
  std::unique_ptr<TElement> a = ReadElement(&reader, &owner);
  std::unique_ptr<TElement> b = ReadElement(&reader, &owner);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  const auto& tooMany = static_cast<THPGLGravur&>(*a).PenAssigns;
  ASSERT_EQ(tooMany.size(), 2u);
  EXPECT_EQ(tooMany[0].CutterValue, 111);
  const auto& tooFew = static_cast<THPGLGravur&>(*b).PenAssigns;
  ASSERT_EQ(tooFew.size(), 2u);
  EXPECT_EQ(tooFew[0].CutterValue, 111);
  EXPECT_EQ(tooFew[1].CutterValue, 777);  // the drawing's own assignment

  // Reference parts: kept when they name a pen part, else the first.
  for (auto [stored, expected] : {std::pair{1, 1}, {0, 0}, {2, 0}, {-1, 0}, {127, 0}}) {
    SCOPED_TRACE(stored);
    std::vector<uint8_t> body = Body(*e);
    record::PutInt16(body.data() + 52, stored);
    auto back = ReadBack<THPGLGravur>(holetest::RawImage({{etHPGLGravur, body}}, "31"), &owner);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ReferencePart, expected);
  }
  // A part beyond 8 bits is written as the format holds it: sign-extended from 8 bits.
  e->ReferencePart = 200;
  EXPECT_EQ(record::GetInt16(Body(*e).data() + 52), -56);

  // A negative count is damage; a count beyond the bytes there ends the stream.
  std::vector<uint8_t> negative = Body(*e);
  record::PutInt16(negative.data() + 50, -1);
  const auto bad = holetest::RawImage({{etHPGLGravur, negative}}, "31");
  TCodeRead badReader(bad.data(), static_cast<int32_t>(bad.size()));
  badReader.ReadOptions(nullptr);
  try {
    ReadElement(&badReader, &owner);
    ADD_FAILURE() << "a negative pen count was read";
  } catch (const TLoadError& error) {
    EXPECT_EQ(error.Code, TLoadError::Damaged);
  }
  std::vector<uint8_t> huge = Body(*e);
  record::PutInt16(huge.data() + 50, 32767);
  EXPECT_EQ(ReadBack<THPGLGravur>(holetest::RawImage({{etHPGLGravur, huge}}, "31"), &owner), nullptr);
}

}  // namespace
