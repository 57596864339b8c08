/*
 * Checks the engraving item apart from any document: a line, rectangle or ellipse with its stroke
 * length, extent, geometry check, drawing and 68-byte record. The tests set public fields directly
 * and call Recalc, which derives stroke length and extent from them. Records are written by Image
 * and read by ReadBack; some bodies are altered in between to reach values a normal save would not
 * give. Tests that need engraving colours or a cutter table run on a fixture that sets these up,
 * the others stand alone.
 */
#include "panel/elements/GravurItem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engraving_support.h"
#include "panel/files/GravurColors.h"
#include "platform/core/codepage.h"
#include "tests/panel/support/element_makers.h"

namespace {

using engravetest::FirstBody;
using engravetest::Image;
using engravetest::ReadBack;
using engravetest::TestOwner;
using holetest::CutterTableTest;
using holetest::LoggingArea;
using ::testing::Contains;
using ::testing::Not;

using Shape = TEngravingShape;

// Makes an item without owner and measures it. A test that changes a measured field afterwards has
// to call Recalc again before it looks at extent or stroke length.
std::unique_ptr<TGravurItem> Item(uint8_t kind, int width, int height, int lineWidth, int cutter,
                                  bool fill = false, int cutterKind = 0) {
  auto item = std::make_unique<TGravurItem>(nullptr);
  item->Kind = kind;
  item->Width = width;
  item->Height = height;
  item->LineWidth = lineWidth;
  item->CutterDiameter = cutter;
  item->Fill = fill;
  item->CutterKind = cutterKind;
  item->Recalc();
  return item;
}

class GravurItemTest : public CutterTableTest {
 protected:
  void SetUp() override {
    CutterTableTest::SetUp();
    // Written in code page 1252, the encoding the names are compared in. White stands first and so
    // becomes the colour of a new item; 16777215 is 0xFFFFFF.
    dir.Write("Gravur.ini", platform::To1252("[Weiß]\r\nNummer=4\r\nFarbe=16777215\r\n[Rot]\r\nNummer=7\r\n"));
    colours = std::make_unique<TGravurColors>();
    installed.emplace(colours.get());
  }
  void TearDown() override {
    // Uninstalled while the table still exists and before the base class clears up. The member
    // order serves the same end: colours is declared first and so outlives installed.
    installed.reset();
    CutterTableTest::TearDown();
  }

  std::unique_ptr<TGravurColors> colours;
  std::optional<TInstallGravurColors> installed;
};

TEST_F(GravurItemTest, NewItemDefaultsAndTemplate) {
  TGravurItem item(nullptr);
  EXPECT_EQ(item.Type, etGravurItem);
  EXPECT_EQ(item.Kind, Shape::ShapeLine);
  EXPECT_EQ(item.Width, 10000);
  EXPECT_EQ(item.Height, 10000);
  EXPECT_EQ(item.CutterDiameter, 400);
  EXPECT_EQ(item.LineWidth, 400);
  EXPECT_EQ(item.CornerRadius, 0);
  EXPECT_EQ(item.CutterKind, 0);
  EXPECT_FALSE(item.AutoCutter);
  EXPECT_TRUE(item.UseCutterDiameter);
  EXPECT_FALSE(item.Fill);
  // The first engraving colour, name, number and value alike.
  EXPECT_EQ(item.ColorName, platform::To1252("Weiß"));
  EXPECT_EQ(item.ColorNumber, 4);
  EXPECT_EQ(item.FillColor, 0xFFFFFF);
  EXPECT_EQ(item.Unit, UnitNotSet);
  EXPECT_EQ(item.StrokeLength, 10000);
  EXPECT_EQ(item.GetSaveSize(), 68);
  EXPECT_FALSE(item.CanMirror());

  // The values differ from the defaults checked above, so a field missing from the copy shows.
  auto source = Item(Shape::ShapeRectangle, 7000, 3000, 600, 500, true, 1);
  source->Position = {11, 22};
  source->CornerRadius = 800;
  source->SetAngle(15000);
  source->UseCutterDiameter = false;
  source->AutoCutter = true;
  source->Unit = UnitInch;
  source->Flags = 0x80;
  source->ColorName = "Rot";
  source->ColorNumber = 7;
  source->FillColor = 0xFF;
  source->Recalc();
  TGravurItem copy(nullptr, source.get());
  EXPECT_EQ(copy.Position, (TPoint{11, 22}));
  EXPECT_EQ(copy.Kind, Shape::ShapeRectangle);
  EXPECT_EQ(copy.Width, 7000);
  EXPECT_EQ(copy.Height, 3000);
  EXPECT_EQ(copy.LineWidth, 600);
  EXPECT_EQ(copy.CutterDiameter, 500);
  EXPECT_EQ(copy.CutterKind, 1);
  EXPECT_TRUE(copy.Fill);
  EXPECT_EQ(copy.CornerRadius, 800);
  EXPECT_EQ(copy.Angle, 15000);
  EXPECT_FALSE(copy.UseCutterDiameter);
  EXPECT_TRUE(copy.AutoCutter);
  EXPECT_EQ(copy.Unit, UnitInch);
  // Flags go along here, whereas copying an HPGL engraving leaves them 0.
  EXPECT_EQ(copy.Flags, 0x80);
  EXPECT_EQ(copy.ColorName, "Rot");
  EXPECT_EQ(copy.ColorNumber, 7);
  EXPECT_EQ(copy.FillColor, 0xFF);
  EXPECT_EQ(copy.StrokeLength, source->StrokeLength);
  EXPECT_EQ(copy.GetExtentSize(), source->GetExtentSize());

  // Without a colour table the name stays empty.
  TInstallGravurColors none(nullptr);
  EXPECT_EQ(TGravurItem(nullptr).ColorName, "");
}

TEST_F(GravurItemTest, UnitDefaultsTakeTheCutterOfTheOwner) {
  TCutters small;
  qxtest::AddCutters(small, {300});
  // Both cutters lie below the default of 400; the milling cutter of 300 is expected, not the
  // engraving cutter, and the line width follows it.
  qxtest::AddCutters(small, {200}, kCutterEngraving);
  TestOwner owner;
  owner.Cutters = &small;
  TGravurItem item(&owner);
  EXPECT_EQ(item.CutterDiameter, 300);
  EXPECT_EQ(item.LineWidth, 300);
  item.Unit = UnitInch;
  item.CutterDiameter = 999;
  item.CornerRadius = 50;
  item.SetUnitDefaults();
  // 0.4 inch is 0.4 x 25400 = 10160 µm. The cutter limit of 381 µm is 0.015 inch, so 300 still
  // fits.
  EXPECT_EQ(item.Width, 10160);
  EXPECT_EQ(item.Height, 10160);
  EXPECT_EQ(item.CornerRadius, 0);
  EXPECT_EQ(item.CutterDiameter, 300);  // chosen up to 381
  EXPECT_EQ(item.LineWidth, 300);

  // Without a table the line width still follows the cutter.
  TGravurItem lone(nullptr);
  lone.Unit = UnitInch;
  lone.CutterDiameter = 350;
  lone.SetUnitDefaults();
  EXPECT_EQ(lone.LineWidth, 350);
}

TEST_F(GravurItemTest, SelectCutterPrefersMillingThenEngraving) {
  // For a line of 2200 the 2000 milling cutter fits; at 800 no milling cutter does, and the search
  // goes on to the engraving cutters.
  auto item = Item(Shape::ShapeLine, 10000, 0, 2200, 100);
  EXPECT_EQ(item->SelectCutter(cutters.get()), 2);  // "Fräser 2mm"
  EXPECT_EQ(item->CutterDiameter, 2000);
  item->LineWidth = 800;
  EXPECT_EQ(item->SelectCutter(cutters.get()), 0);  // only the 500 µm engraving cutter fits
  EXPECT_EQ(item->CutterDiameter, 500);
  item->LineWidth = 400;
  // Nothing fits: the result is -1 and the cutter chosen before stays.
  EXPECT_EQ(item->SelectCutter(cutters.get()), -1);
  EXPECT_EQ(item->CutterDiameter, 500);
  EXPECT_EQ(item->SelectCutter(nullptr), -1);
}

TEST(GravurItem, StrokeLengths) {
  struct Case {
    const char* name;
    uint8_t kind;
    bool fill;
    int width, height, lineWidth, cutter, cutterKind;
    double expected;
  };
  // A stroke wider than its cutter is cut in concentric rings whose lengths add up; 409 against
  // 400 still counts as one pass. Outline of 1000 with a 400 cutter: squares of 9400, 9800, 10200
  // and 10600 make 40000, times four sides 160000. The filled rectangle starts at 268 and grows by
  // 2 x 256 through 20 squares: 102640 x 4 = 410560. The filled ellipse has the same sizes times
  // pi, 322453.
  const Case cases[] = {
      {"line, one pass", Shape::ShapeLine, false, 20000, 0, 400, 400, 0, 20000},
      {"rectangle, one pass", Shape::ShapeRectangle, false, 10000, 6000, 409, 400, 0, 32000},
      {"ellipse, one pass", Shape::ShapeEllipse, false, 10000, 10000, 400, 400, 0, 31416},
      // s = 600, t = 267, n = 3, s = 200, m = 4; A = B = 9400.
      {"rectangle outline, rings", Shape::ShapeRectangle, false, 10000, 10000, 1000, 400, 0, 160000},
      // t = round(400 x 0.8 x 0.5) = 160, n = 4, s = 150, m = 5.
      {"engraving cutter", Shape::ShapeRectangle, false, 10000, 10000, 1000, 400, 1, 200000},
      // s = round(600 - 266.66) / 2 = 166, A = 268, B = 19668, n = 1, m = 2.
      {"line wider than its cutter", Shape::ShapeLine, false, 20000, 0, 1000, 400, 0, 81072},
      // s = 4866, A = B = 268, n = 19, s = 256, m = 20.
      {"filled rectangle", Shape::ShapeRectangle, true, 10000, 10000, 400, 400, 0, 410560},
      {"filled ellipse", Shape::ShapeEllipse, true, 10000, 10000, 400, 400, 0, 322453},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto item = Item(c.kind, c.width, c.height, c.lineWidth, c.cutter, c.fill, c.cutterKind);
    EXPECT_EQ(item->StrokeLength, c.expected);
  }
}

// First case: 10000 - 400 = 9600 a side, four sides 38400. Second: 10000 + 1000 = 11000 a side,
// four sides 44000, a single ring outside the nominal shape.
TEST(GravurItem, StrokeStepNeverDividesByZero) {
  // A cutter of 0 steps by 1 µm: s = 400, n = 401, s = 0, m = 1.
  EXPECT_EQ(Item(Shape::ShapeRectangle, 10000, 10000, 400, 0)->StrokeLength, 38400);
  // A line far narrower than its cutter still makes one ring: s = -1000, n = 1, m = 1.
  EXPECT_EQ(Item(Shape::ShapeRectangle, 10000, 10000, 0, 1000)->StrokeLength, 44000);
  // The line width is 0 here, so a negative cutter makes the difference between the two positive;
  // for INT32_MIN it no longer fits into 32 bits.
  for (int cutter : {0, 1, -500, INT32_MIN}) {
    for (int kind : {1, 2, 3, 9}) {  // line, rectangle, ellipse, unknown
      for (bool fill : {false, true}) {
        for (int cutterKind : {0, 1}) {
          auto item = Item(static_cast<uint8_t>(kind), 10000, 5000, 0, cutter, fill, cutterKind);
          EXPECT_TRUE(std::isfinite(item->StrokeLength)) << cutter << " " << kind;
        }
      }
    }
  }
}

TEST(GravurItem, GeometryChecks) {
  struct Case {
    const char* name;
    uint8_t kind;
    bool fill;
    int width, height, corner, lineWidth, cutter;
    int expected;
  };
  // -1 is a line width below the cutter, waived for filled areas but not for filled lines. -2 and
  // -3 mean that twice the corner radius, here 4000, exceeds height or width; an ellipse ignores
  // it. -4 is a filled area too small for the cutter, while an outline of that size passes.
  const Case cases[] = {
      {"line narrower than the cutter", Shape::ShapeLine, false, 10000, 0, 0, 300, 400, -1},
      {"filled line narrower than the cutter", Shape::ShapeLine, true, 10000, 0, 0, 300, 400, -1},
      {"outline narrower than the cutter", Shape::ShapeRectangle, false, 10000, 10000, 0, 300, 400, -1},
      {"filled area with a thin border", Shape::ShapeRectangle, true, 10000, 10000, 0, 300, 400, 0},
      {"corners higher than the rectangle", Shape::ShapeRectangle, false, 10000, 3000, 2000, 400, 400, -2},
      {"corners wider than the rectangle", Shape::ShapeRectangle, false, 3000, 10000, 2000, 400, 400, -3},
      {"corner radius of an ellipse", Shape::ShapeEllipse, false, 3000, 3000, 2000, 400, 400, 0},
      {"filled square smaller than the cutter", Shape::ShapeRectangle, true, 100, 100, 0, 200, 400, -4},
      {"filled ellipse too flat", Shape::ShapeEllipse, true, 10000, 100, 0, 200, 400, -4},
      {"small outline", Shape::ShapeRectangle, false, 100, 100, 0, 400, 400, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto item = Item(c.kind, c.width, c.height, c.lineWidth, c.cutter, c.fill);
    item->CornerRadius = c.corner;
    EXPECT_EQ(item->CheckGeometry(nullptr), c.expected);
  }
}

TEST(GravurItem, ExtentGrowsByTheLineWidth) {
  auto line = Item(Shape::ShapeLine, 20000, 0, 400, 400);
  line->SetPosition(1000, 2000);
  line->Recalc();
  // Half the line width is added at either end: 20000 + 400. The offset runs from the lower left
  // corner of the extent to the position, so it is half the size and does not depend on where the
  // line lies.
  EXPECT_EQ(line->GetExtentSize(), (TPoint{20400, 400}));
  EXPECT_EQ(line->GetExtentOffset(), (TPoint{10200, 200}));
  line->SetAngle(90000);
  line->Recalc();
  EXPECT_EQ(line->GetExtentSize(), (TPoint{400, 20400}));
  EXPECT_EQ(line->GetExtentOffset(), (TPoint{200, 10200}));

  auto box = Item(Shape::ShapeRectangle, 10000, 6000, 400, 400);
  EXPECT_EQ(box->GetExtentSize(), (TPoint{10400, 6400}));
  EXPECT_EQ(box->GetExtentOffset(), (TPoint{5200, 3200}));

  auto ellipse = Item(Shape::ShapeEllipse, 10000, 5000, 1000, 400);
  // The flattened arc may stay a few micrometres inside the top and bottom.
  EXPECT_EQ(ellipse->GetExtentSize().x, 11000);
  EXPECT_NEAR(ellipse->GetExtentSize().y, 6000, 10);
  EXPECT_NEAR(ellipse->GetExtentOffset().y, 3000, 5);

  // A shape of no known kind draws nothing: the line width about its position.
  auto unknown = Item(9, 10000, 5000, 400, 400);
  EXPECT_EQ(unknown->GetExtentSize(), (TPoint{400, 400}));
  EXPECT_EQ(unknown->GetExtentOffset(), (TPoint{200, 200}));
}

TEST(GravurItem, DrawsFilledAreasAsContoursInTheFillColour) {
  auto item = Item(Shape::ShapeRectangle, 10000, 6000, 400, 400, true);
  item->FillColor = 0x00FF00;
  // The second argument of Draw decides on colour and filling: true draws the area between begin
  // and end in the fill colour, false only the strokes with pen colour 0.
  LoggingArea full;
  item->Draw(&full, true);
  EXPECT_THAT(full.Log, Contains("begin"));
  EXPECT_EQ(full.Log.back(), "end");
  EXPECT_EQ(full.PenColor, 0x00FF00);
  EXPECT_EQ(full.BrushColor, 0x00FF00);
  EXPECT_EQ(full.ToolWidth, 400);
  LoggingArea strokes;
  item->Draw(&strokes, false);
  EXPECT_THAT(strokes.Log, Not(Contains("begin")));
  EXPECT_EQ(strokes.PenColor, 0);

  // Fill is still set, but a line has no area, so no contour may begin. It ends at half its width,
  // 5000.
  item->Kind = Shape::ShapeLine;
  LoggingArea line;
  item->Draw(&line, true);
  EXPECT_THAT(line.Log, Not(Contains("begin")));
  EXPECT_THAT(line.Log, Contains("line 5000 0"));

  item->Kind = Shape::ShapeEllipse;
  item->SetPosition(100, 200);
  LoggingArea ellipse;
  item->Draw(&ellipse, true);
  EXPECT_THAT(ellipse.Log, Contains("begin"));
  EXPECT_THAT(ellipse.Log, Contains("circle 0 0 r5000"));
  EXPECT_EQ(ellipse.ToolWidth, -1);  // no tool width for the ellipse
  // The ellipse is a circle of radius 5000 with its height scaled by 6000 / 10000, 600 in
  // thousandths. The extent is that of the bare shape about (100, 200), -4900 to 5100 across,
  // without the line width.
  EXPECT_EQ(ellipse.ScaleY, 600);
  EXPECT_EQ(ellipse.Extent.minX, -4900);
  EXPECT_EQ(ellipse.Extent.maxX, 5100);
  EXPECT_NEAR(ellipse.Extent.minY, -2800, 5);
  EXPECT_NEAR(ellipse.Extent.maxY, 3200, 5);
}

TEST_F(GravurItemTest, RecordRoundTrip) {
  auto item = Item(Shape::ShapeEllipse, 12000, 8000, 700, 500, true, 1);
  item->Position = {-300, 400};
  item->CornerRadius = 900;
  item->SetAngle(123456);
  item->UseCutterDiameter = false;
  item->AutoCutter = true;
  item->Unit = UnitInch;
  item->Flags = 0x20 | 0x4000 | 0x20000;
  item->ColorNumber = -1;
  item->FillColor = 0x123456;
  item->Recalc();
  const std::vector<uint8_t> image = Image({item.get()});
  // Saving puts AutoCutter into the item's own flags, hence this check after Image; the other bits
  // stay as they were.
  EXPECT_EQ(item->Flags, 0x20 | 0x4000 | 0x20000 | TElement::FlagAutoCutter);
  const std::vector<uint8_t> body = FirstBody(image, 68);
  EXPECT_EQ(body[13], Shape::ShapeEllipse);
  EXPECT_EQ(record::GetInt32(body.data() + 14), 8000);
  EXPECT_EQ(record::GetInt32(body.data() + 18), 12000);
  EXPECT_EQ(record::GetInt32(body.data() + 22), 700);
  EXPECT_EQ(body[26], 0);
  EXPECT_EQ(body[27], 1);
  EXPECT_EQ(record::GetInt32(body.data() + 28), 123456);
  EXPECT_EQ(record::GetInt32(body.data() + 32), 500);
  EXPECT_EQ(record::GetInt16(body.data() + 36), 1);
  EXPECT_EQ(record::GetInt32(body.data() + 38), 0x123456);
  EXPECT_EQ(record::GetInt16(body.data() + 42), -1);
  EXPECT_EQ(record::GetInt32(body.data() + 44), 900);
  // Bytes 48 to 67, the rest of the record, are written as 0.
  EXPECT_TRUE(std::all_of(body.begin() + 48, body.end(), [](uint8_t b) { return b == 0; }));

  auto back = ReadBack<TGravurItem>(image, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Position, item->Position);
  EXPECT_EQ(back->Flags, item->Flags);
  EXPECT_EQ(back->Unit, UnitInch);
  EXPECT_EQ(back->Kind, item->Kind);
  EXPECT_EQ(back->Width, 12000);
  EXPECT_EQ(back->Height, 8000);
  EXPECT_EQ(back->LineWidth, 700);
  EXPECT_FALSE(back->UseCutterDiameter);
  EXPECT_TRUE(back->Fill);
  EXPECT_EQ(back->Angle, 123456);
  EXPECT_EQ(back->CutterDiameter, 500);
  EXPECT_EQ(back->CutterKind, 1);
  EXPECT_TRUE(back->AutoCutter);
  EXPECT_EQ(back->FillColor, 0x123456);
  EXPECT_EQ(back->ColorNumber, -1);
  EXPECT_EQ(back->CornerRadius, 900);
  EXPECT_EQ(back->ColorName, "");  // not stored
  // Stroke length and extent are not among the stored bytes; the loaded item has to derive them
  // again.
  EXPECT_EQ(back->StrokeLength, item->StrokeLength);
  EXPECT_EQ(back->GetExtentSize(), item->GetExtentSize());

  // Without the automatic choice the flag bit goes; an angle beyond a turn is normalised.
  back->AutoCutter = false;
  std::vector<uint8_t> again = FirstBody(Image({back.get()}), 68);
  EXPECT_EQ(record::GetInt32(again.data() + 8) & TElement::FlagAutoCutter, 0);
  // Patched straight into the stored angle at offset 28; loading must turn it into 370000 - 360000
  // = 10000.
  record::PutInt32(again.data() + 28, 370000);
  auto turned = ReadBack<TGravurItem>(holetest::RawImage({{etGravurItem, again}}, "31"), nullptr);
  ASSERT_NE(turned, nullptr);
  EXPECT_FALSE(turned->AutoCutter);
  EXPECT_EQ(turned->Angle, 10000);
}

TEST(GravurItem, AnItemWithoutCutterLoads) {
  // Filled, with line width and cutter both 0: the ring step must not become 0 while loading.
  auto item = Item(Shape::ShapeRectangle, 10000, 10000, 0, 0, true);
  std::vector<uint8_t> body = FirstBody(Image({item.get()}), 68);
  auto back = ReadBack<TGravurItem>(holetest::RawImage({{etGravurItem, body}}, "31"), nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(std::isfinite(back->StrokeLength));
  // A record cut short is not an element.
  body.resize(40);
  // With 40 of 68 bytes the read gives no element at all rather than a half-filled one.
  EXPECT_EQ(ReadBack<TGravurItem>(holetest::RawImage({{etGravurItem, body}}, "31"), nullptr), nullptr);
}

TEST(GravurItem, TheDocumentSetsTheShapeThroughItsInterface) {
  TGravurItem item(nullptr);
  // Through the base class the setters write the very fields the item works with, so a caller can
  // shape it without knowing its type.
  TEngravingShape* shape = &item;
  shape->SetShapeKind(Shape::ShapeEllipse);
  shape->SetShapeWidth(3000);
  shape->SetShapeHeight(2000);
  EXPECT_EQ(shape->GetShapeKind(), Shape::ShapeEllipse);
  EXPECT_EQ(item.Kind, Shape::ShapeEllipse);
  EXPECT_EQ(item.Width, 3000);
  EXPECT_EQ(item.Height, 2000);
}

}  // namespace
