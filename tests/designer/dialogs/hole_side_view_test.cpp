// The hole dialog's side view, drawn onto a recording canvas of a chosen size.
#include <algorithm>
#include <climits>

#include <QtTest/QTest>

#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Dialogs/Elements/EditHoleDlg.h"
#include "dialog_fixture.h"
#include "tests/support/recording_canvas.h"

namespace {

using dialogtest::Cutter;

// A recording canvas of any size.
class SizedCanvas : public qxtest::RecordingCanvas {
 public:
  SizedCanvas(int width, int height) : size_{width, height} {}
  platform::CanvasSize GetSize() const override { return size_; }
  // Keeps the width of the arc's bounding box and ignores the other coordinates. The tests need to
  // know whether an arc was drawn, not where.
  void Arc(int x1, int, int x2, int, int, int, int, int) override { arcs.push_back(x2 - x1); }
  std::vector<std::string> TextsShown() const {
    std::vector<std::string> texts;
    for (const Text& t : Texts) texts.push_back(t.text);
    return texts;
  }
  // Compares whole texts, so 3,00 is not found inside a longer number such as 13,00.
  bool Shows(const std::string& text) const {
    const auto texts = TextsShown();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  std::vector<int> arcs;

 private:
  platform::CanvasSize size_;
};

// Paints the side view without a window: Paint() runs FormShow on the hole and then calls the
// paint handler with a canvas of the given size, whose recorded texts and arcs the tests compare.
class HoleSideViewTest : public dialogtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    cutters_.Insert(Cutter("Fraeser 1", 1000));
    cutters_.Insert(Cutter("Gewinde", 1000, kCutterThread, 2000));
    hole_.Unit = UnitMillimetre;
  }
  // The returned reference is valid until the next Paint(), which replaces the canvas.
  SizedCanvas& Paint(int width = 240, int height = 240) {
    dialog_.Element = &hole_;
    dialog_.Cutters = &cutters_;
    dialog_.FormShow();
    canvas_ = std::make_unique<SizedCanvas>(width, height);
    dialog_.PaintBoxPaint(*canvas_);
    return *canvas_;
  }

  TCutters cutters_;
  THole hole_{nullptr};
  TEditHoleDlg dialog_{prompts_};
  std::unique_ptr<SizedCanvas> canvas_;
};

TEST_F(HoleSideViewTest, TheMaterialMarginFollowsTheTopWidth) {
  struct Case {
    int32_t diameter;
    int countersink;
    int32_t margin;
  };
  // A narrow, tall box: the picture is not widened.
  const Case cases[] = {{2000, 0, 1500}, {3000, 0, 1500}, {8000, 0, 4000}, {3000, 1, 3000}};
  // The margin is half the top width, but 1500 at least in these cases: 2000 gives 1500 and not
  // 1000, and 8000 gives 4000. With the M3 countersink the top width is the cone's 6000, hence
  // 3000.
  for (const Case& c : cases) {
    hole_.Diameter = c.diameter;
    hole_.CountersinkKind = static_cast<uint8_t>(c.countersink);
    hole_.BoreDiameter = 0;
    dialog_.Thickness = 3000;
    Paint(104, 404);
    EXPECT_EQ(dialog_.Margin, c.margin) << c.diameter;
  }
  // A wide box widens the picture: the margin grows by the same amount on each side.
  hole_.Diameter = 2000;
  // The last case left a countersink behind. Without it the 2000 µm hole has its margin of 1500
  // again, and anything above that comes from the wide box.
  hole_.CountersinkKind = 0;
  Paint(404, 104);
  EXPECT_GT(dialog_.Margin, 1500);
}

TEST_F(HoleSideViewTest, AThroughHoleShowsItsDiameterAsTypedAndThePanelThickness) {
  hole_.Diameter = 4000;
  dialog_.Thickness = 2000;
  const SizedCanvas& canvas = Paint();
  EXPECT_EQ(canvas.TextsShown(), (std::vector<std::string>{"4,00", "2,00"}));
}

// The diameter shows as the field holds it, in the hole's format; while the field refuses its
// text the view names no diameter and draws the hole the field holds.
TEST_F(HoleSideViewTest, TheDiameterShowsAsTheFieldHoldsItAndNotWhileRefused) {
  struct Case {
    int language;
    const char* keys;
    std::vector<std::string> texts;
    int32_t diameter;  // the hole drawn
  };
  // A refused text leaves an empty string where the diameter would stand, so two texts are still
  // recorded and the thickness stays second. 9999 is out of range and 6x is not a number; both
  // keep the 4000 µm hole.
  const Case cases[] = {
      {kLanguageGerman, "6,5", {"6,50", "2,00"}, 6500},
      {kLanguageEnglish, "6,5", {"6.50", "2.00"}, 6500},
      {kLanguageGerman, "9999", {"", "2,00"}, 4000},
      {kLanguageGerman, "6x", {"", "2,00"}, 4000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    SwitchLanguage(c.language);
    hole_.Diameter = 4000;
    dialog_.Thickness = 2000;
    Paint();
    dialog_.EditD->selectAll();
    QTest::keyClicks(dialog_.EditD, QString::fromUtf8(c.keys));
    // Paints directly and not through Paint(), whose FormShow would put 4,00 back into the field
    // and lose the typed text.
    SizedCanvas canvas(240, 240);
    dialog_.PaintBoxPaint(canvas);
    EXPECT_EQ(canvas.TextsShown(), c.texts);
    EXPECT_EQ(dialog_.Hole->Diameter, c.diameter);
  }
}

TEST_F(HoleSideViewTest, AThreadedBlindHoleShowsThreadLengthAndRunOut) {
  hole_.Diameter = 6000;
  hole_.ThreadKind = 1;
  hole_.Blind = true;
  hole_.Depth = 6000;
  dialog_.Thickness = 10000;
  const SizedCanvas& mm = Paint();
  // The run-out is taken from the depth: 6,00 - 0,50 leaves 5,50 of thread. The panel of 10,00
  // less the depth of 6,00 leaves 4,00 of material.
  EXPECT_TRUE(mm.Shows("5,50")) << "thread length";
  EXPECT_TRUE(mm.Shows("0,50")) << "run-out";
  EXPECT_TRUE(mm.Shows("4,00")) << "remaining material";
  EXPECT_TRUE(mm.Shows("10,00"));

  SwitchLanguage(kLanguageEnglish);
  hole_.Unit = UnitInch;
  hole_.Diameter = 6350;
  hole_.ThreadKind = 3;
  const SizedCanvas& inch = Paint();
  // 508 / 25400 = 0.0200, and (6000 - 508) / 25400 = 0.2162 with four decimals.
  EXPECT_TRUE(inch.Shows("0.0200")) << "run-out of 508 µm";
  EXPECT_TRUE(inch.Shows("0.2162")) << "thread length 6000 - 508 µm";
}

TEST_F(HoleSideViewTest, ACountersinkShowsConeDiameterAngleAndDepthsAndFlatDepthAbove10Micrometres) {
  hole_.Diameter = 3000;
  hole_.CountersinkKind = 1;  // M3: bore 3.20, cone 6.00, flat 0.25, 90 degrees
  dialog_.Thickness = 3000;
  const SizedCanvas& canvas = Paint();
  EXPECT_EQ(dialog_.BottomDiameter, 3200);
  // At 90 degrees the cone is as deep as half the difference of its diameters: (6000 - 3200) / 2 =
  // 1400.
  EXPECT_EQ(dialog_.BottomConeDepth, 1400);
  for (const char* text : {"3,20", "3,00", "6,00", "90", "1,40", "0,25"}) EXPECT_TRUE(canvas.Shows(text)) << text;
  EXPECT_EQ(canvas.arcs.size(), 1u);

  hole_.CountersinkKind = 3;  // DIN 74C rows have no flat depth
  hole_.Diameter = 3500;
  hole_.BoreDiameter = 0;
  const SizedCanvas& flat = Paint();
  EXPECT_FALSE(flat.Shows("0,00"));
}

TEST_F(HoleSideViewTest, ImpossibleValuesAndTinyBoxesDrawWithoutFailing) {
  struct Case {
    int32_t angle, diameter, thickness, width, height;
  };
  // The rows cover angles without a usable cone, lengths at the top of the int32_t range where
  // sums can overflow, a panel of zero or negative thickness, and boxes too small for a picture.
  const Case cases[] = {
      {360000, 3000, 3000, 240, 240},  // no cone: the angle has no apex
      {180000, 3000, 3000, 240, 240},
      {-90000, 3000, 3000, 240, 240},
      {90000, INT32_MAX, 3000, 240, 240},
      {90000, 3000, INT32_MAX, 240, 240},
      {90000, 3000, 0, 240, 240},
      {90000, 3000, -3000, 240, 240},
      {90000, 3000, 3000, 4, 4},
      {90000, 3000, 3000, 5, 5},
      {90000, 3000, 3000, 0, 0},
  };
  for (const Case& c : cases) {
    hole_.Diameter = c.diameter;
    hole_.CountersinkKind = 1;
    // With a free countersink the values below are drawn as given; table values would replace the
    // extreme ones.
    hole_.FreeCountersink = true;
    hole_.BoreDiameter = 2000;
    hole_.ConeDiameter = c.diameter;
    hole_.ConeAngle = c.angle;
    hole_.Blind = true;
    hole_.Depth = 1000;
    dialog_.Thickness = c.thickness;
    Paint(c.width, c.height);
    // An angle of 360 degrees has no cone to mark, so no arc may be drawn. The other cases pass
    // when painting returns.
    if (c.angle == 360000) {
      EXPECT_TRUE(canvas_->arcs.empty());
    }
  }
}

}  // namespace
