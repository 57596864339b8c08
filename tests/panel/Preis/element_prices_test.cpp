// Element prices for milling and laser cutting: pass factors, engravings, holes, cut-outs,
// planes, D-holes, the outline and the quotation lines they write.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>

#include "panel/elements/DHole.h"
#include "panel/elements/GravurItem.h"
#include "panel/elements/HPGLGravur.h"
#include "panel/elements/Hole.h"
#include "panel/elements/LibElement.h"
#include "panel/elements/Plane.h"
#include "panel/elements/RectHole.h"
#include "panel/elements/TextGravur.h"
#include "tests/panel/Preis/price_fixture.h"

namespace {

using pricetest::LineOf;
using pricetest::List;
using testing::ElementsAre;

constexpr double kPi = std::numbers::pi;

// Every element key at 1.00 per unit (factor 1), fixed parts at 0.10, so that a price shows
// which rate it was made of.
const char* const kRates =
    "[Preise]\nPreisFaktor=1000\n"
    "Rahmen=1000\nRahmenBasis=100\nBohrung=2000\nBohrungBasis=100\nD-Bohrung=3000\n"
    "D-BohrungBasis=100\nSenkung=4000\nSenkungBasis=100\nGewinde=5000\nGewindeBasis=100\n"
    "RechtDurch=6000\nRechtDurchBasis=100\nPlanflaeche=7000\nPlanflaecheBasis=100\n"
    "PlanflaecheRand=8000\nBibElement=9000\nGravur=10000\nGravurBasis=100\n"
    "ZwPlanenFaktor=500\nPlanflaecheRundFaktor=2000\n"
    "[Parameter]\nRechtDurchGrenzD=2000\n";

class ElementPrices : public pricetest::PriceTest {
 protected:
  // Milling or laser calculator on kRates and `cutters`. Keys in `first` come before those
  // of kRates in [Preise], so they win.
  template <typename Calculator = TPreisFraes>
  std::unique_ptr<Calculator> Make(const TCutters* cutters, bool withLines = true,
                                   const std::string& first = "") {
    return std::make_unique<Calculator>(outline, withLines ? &lines : nullptr, false, cutters,
                                        List("[Preise]\n" + first + std::string(kRates).substr(9)));
  }

  // The price the element's quotation line adds to the total.
  template <typename Calculator = TPreisFraes>
  double PriceOf(TElement& element, const TCutters* cutters) {
    auto price = Make<Calculator>(cutters, false);
    const double before = price->GetTotal();
    price->PriceElement(&element);
    return price->GetTotal() - before;
  }

  static double Cents(double v) { return std::round(v * 100) / 100; }

  std::unique_ptr<TCutters> milling = pricetest::Table({
      {0, 5000},
      {0, 3000},
      {0, 2000},
      {1, 500},
      {2, 2000, 2000, 3000, 2500, 6000},  // thread cutter for 2.5 to 6 mm
  });
};

// ---------------------------------------------------------------- pass factor

TEST_F(ElementPrices, PassFactorCountsFurtherPasses) {
  auto deep = pricetest::Table({{0, 3000}, {1, 500, 100, 400}});
  auto price = Make(deep.get());
  struct Case {
    int kind, depth;
    double factor;
  } cases[] = {
      {0, 7000, 2.4},  // 7000 > 3000 (1.7), 5000 > 3000 (2.4), 3000 is not > 3000
      {0, 3000, 1.0},
      {0, 3001, 1.7},
      {0, -1, 1.0},    // no thickness chosen
      {1, 600, 3.0},   // engraving cutters add their own factor (1.0): 600, 500
  };
  for (const Case& c : cases) {
    const int d = c.kind == 1 ? 500 : 3000;
    EXPECT_DOUBLE_EQ(price->CutterPassFactor(d, d, c.kind, c.depth), c.factor)
        << c.kind << " " << c.depth;
  }
}

TEST_F(ElementPrices, PassFactorWithoutAFittingCutterUsesTheFirst) {
  auto price = Make(milling.get());
  // Nothing of kind 0 between 100 and 200: the first cutter (5000) is used and recorded.
  EXPECT_DOUBLE_EQ(price->CutterPassFactor(100, 200, 0, 2000), 1.0);
  EXPECT_THAT(price->UsedCutters(), ElementsAre(0));
}

TEST_F(ElementPrices, PassFactorWithoutCuttersIsOne) {
  TCutters empty;
  for (const TCutters* table : {static_cast<const TCutters*>(nullptr), static_cast<const TCutters*>(&empty)}) {
    auto price = Make(table);
    EXPECT_DOUBLE_EQ(price->CutterPassFactor(0, 3000, 0, 100000), 1.0);
    EXPECT_TRUE(price->UsedCutters().empty());
  }
}

TEST_F(ElementPrices, PassFactorEndsForEveryCutter) {
  // A table made in code may hold a cutter without a plunge step; the deepest depth takes
  // no longer than the shallowest.
  auto odd = pricetest::Table({{0, 3000, 0, 3000}, {0, 2000, 1, 0}});
  auto price = Make(odd.get());
  EXPECT_DOUBLE_EQ(price->CutterPassFactor(3000, 3000, 0, 7000), 1.7);
  EXPECT_DOUBLE_EQ(price->CutterPassFactor(2000, 2000, 0, INT_MAX), 1.0 + 0.7 * INT_MAX);
}

// ---------------------------------------------------------------- engravings

TEST_F(ElementPrices, EngravingPriceIsPerMetreOfStroke) {
  auto price = Make(milling.get());
  // 250 mm of stroke: 0.25 m x 10.00 x pass factor 1 + 0.10.
  EXPECT_DOUBLE_EQ(price->EngravingPrice(250000, 50000, 10000, 500, 1, false), 2.6);
  EXPECT_EQ(price->InfillLength(), 0);
  EXPECT_EQ(price->InfillArea(), 0);
  EXPECT_THAT(price->UsedCutters(), ElementsAre(3));  // the 500 engraving cutter
}

TEST_F(ElementPrices, EngravingInfillSplitsIntoLengthAndArea) {
  struct Case {
    const char* what;
    int length, width, height, cutter;
    double infillLength, infillArea;
  } cases[] = {
      // ratio 20: filled as a line, the whole length (x 1.5 for a 1 mm cutter), no area
      {"long and thin", 100000, 100000, 5000, 1000, 150, 0},
      // 60 mm of a 1 mm cutter on 1 cm²: share 0.6, r = 0.45
      {"share 0.6", 60000, 10000, 10000, 1000, 90 * 0.45, 0.55},
      // share 1.0 > 0.75: r = 0.15
      {"dense", 100000, 10000, 20000, 2000, 225 * 0.15, std::sqrt(2.0) * 0.85},
      // share 0.05 < 0.5: r = 0.65
      {"sparse", 40000, 20000, 20000, 500, 40 * 0.65, 2 * 0.35},
      // 101 mm with a 2 mm cutter: trunc(trunc(101 x 1.5) x 1.5) = 226
      {"wide cutter", 101000, 200000, 1000, 2000, 226, 0},
      // no height: a line
      {"flat", 30000, 30000, 0, 500, 30, 0},
  };
  for (const Case& c : cases) {
    auto price = Make(nullptr);
    price->EngravingPrice(c.length, c.width, c.height, c.cutter, 1, true);
    EXPECT_NEAR(price->InfillLength(), c.infillLength, 1e-9) << c.what;
    EXPECT_NEAR(price->InfillArea(), c.infillArea, 1e-9) << c.what;
  }
}

// A text engraving as its Recalc leaves it, without needing a font: 250 mm of strokes in an
// extent of 50 x 10 mm, cut by a 0.5 mm engraving cutter, filled with colour 3.
std::unique_ptr<TTextGravur> Text(std::vector<std::string> lines) {
  auto text = std::make_unique<TTextGravur>(nullptr);
  text->SetLines(lines);
  text->Position = {12000, 34000};
  text->ExtentSize = {50000, 10000};
  text->PathLength = 250000;
  text->CutterDiameter = 500;
  text->CutterKind = 1;
  text->ColorNumber = 3;
  return text;
}

TEST_F(ElementPrices, TextEngravingIsPricedByItsStrokes) {
  auto text = Text({"FRONT", "zweite Zeile"});
  for (bool laser : {false, true}) {
    lines.clear();
    std::unique_ptr<TPreisFraes> price =
        laser ? std::unique_ptr<TPreisFraes>(Make<TPreisLaser>(milling.get())) : Make(milling.get());
    price->PriceElement(text.get());
    // 0.25 m x 10.00 + 0.10, the engraving cutter in one pass.
    EXPECT_DOUBLE_EQ(price->GetTotal(), 2.6);
    EXPECT_THAT(price->UsedCutters(), ElementsAre(3));
    EXPECT_THAT(price->UsedColours(), ElementsAre(3));
    // 250 mm in 5 cm² with a 0.5 mm cutter: share 0.25, so r = 0.65.
    EXPECT_DOUBLE_EQ(price->InfillLength(), 250 * 0.65);
    EXPECT_DOUBLE_EQ(price->InfillArea(), std::sqrt(5.0) * 0.35);
    EXPECT_EQ(LineOf(lines, "Text-Gravur"),
              "Text-Gravur  | 12,00/34,00   | FRONT                                |    2,60 \x80");
  }
}

TEST_F(ElementPrices, TextWithoutFillOrLines) {
  auto text = Text({});
  text->ColorNumber = -1;
  auto price = Make(milling.get());
  price->PriceElement(text.get());
  EXPECT_EQ(price->InfillLength(), 0);
  EXPECT_THAT(price->UsedColours(), ElementsAre(-1));
  EXPECT_THAT(LineOf(lines, "Text-Gravur"), testing::HasSubstr("| ACHTUNG: Leere Textgravur!           |"));
}

TEST_F(ElementPrices, EngravedTextIsShownInTheQuotationsCodePage) {
  auto text = Text({"\x8E" "rger"});  // "Ärger" in code page 850
  auto price = Make(milling.get());
  price->PriceElement(text.get());
  EXPECT_THAT(LineOf(lines, "Text-Gravur"), testing::HasSubstr("| \xC4rger "));
}

TEST_F(ElementPrices, HpglEngravingPricesEveryPen) {
  // Three pens: 100 mm, 50 mm and 20 mm of strokes in the drawing, engraved at twice the
  // size; pen 2 without a fill colour.
  THPGLFile drawing;
  drawing.Name = "logo.plt";
  const double strokes[] = {100000, 50000, 20000};
  for (double length : strokes) {
    TPenPart part;
    part.Min = {0, 0};
    part.Max = {40000, 1000};
    part.StrokeLength = length;
    drawing.PenParts.push_back(part);
  }
  THPGLGravur engraving(nullptr);
  engraving.File = &drawing;
  engraving.Scale = 2000;
  engraving.Position = {1000, 2000};
  engraving.PenAssigns.resize(3);
  for (int i = 0; i < 3; ++i) {
    engraving.PenAssigns[i].CutterValue = 500;
    engraving.PenAssigns[i].CutterKind = 1;
    engraving.PenAssigns[i].ColorNumber = static_cast<int16_t>(i == 1 ? TPenAssign::NoColor : i);
  }
  auto price = Make(milling.get());
  price->PriceElement(&engraving);
  // 340 mm of strokes at 10.00 per metre, and each pen's fixed part.
  EXPECT_DOUBLE_EQ(price->GetTotal(), Cents(0.34 * 10.0 + 3 * 0.1));
  EXPECT_THAT(price->UsedColours(), ElementsAre(TPenAssign::NoColor, 0, 2));
  // Pens 0 and 2 are filled: 80.5 x 2.5 mm each (with the cutter), so filled as lines.
  EXPECT_DOUBLE_EQ(price->InfillLength(), 200 + 40);
  EXPECT_EQ(LineOf(lines, "HPGL-Gravur"),
            "HPGL-Gravur  | 1,00/2,00     | logo.plt                             |    3,70 \x80");

  engraving.File = nullptr;  // a drawing that is gone costs nothing
  EXPECT_EQ(PriceOf(engraving, milling.get()), 0);
}

TEST_F(ElementPrices, EngravingItems) {
  TGravurItem item(nullptr);
  item.Width = 30000;
  item.Height = 10000;
  item.LineWidth = 400;
  item.StrokeLength = 30000.7;
  item.ExtentSize = {30400, 400};
  item.CutterDiameter = 500;
  item.CutterKind = 1;
  item.ColorNumber = 2;
  struct Case {
    uint8_t kind;
    const char* type;
    const char* remark;
  } cases[] = {
      {TGravurItem::ShapeLine, "Grav.-Linie ", "Länge: 30,00 mm Dicke: 0,40 mm"},
      {TGravurItem::ShapeRectangle, "Grav.-Recht.", "30,00 mm x 10,00 mm Dicke: 0,40 mm"},
      {TGravurItem::ShapeEllipse, "Grav.-Kreis ", "30,00 mm x 10,00 mm Dicke: 0,40 mm"},
      {7, "            ", ""},
  };
  for (const Case& c : cases) {
    item.Kind = c.kind;
    lines.clear();
    auto price = Make(milling.get());
    price->PriceElement(&item);
    // 30 mm at 10.00 per metre + 0.10
    EXPECT_DOUBLE_EQ(price->GetTotal(), 0.4);
    EXPECT_THAT(price->UsedColours(), ElementsAre(2));
    EXPECT_THAT(lines.back(), testing::StartsWith(W(std::string(c.type) + " | 0,00/0,00     | " + c.remark)));
  }
}

// ---------------------------------------------------------------- library elements

TEST_F(ElementPrices, LibraryElementCostsItsPriceValue) {
  TLibElement part(nullptr);
  part.PriceValue = 2500;
  part.LibraryName = "Buchsen";
  part.ElementName = "BNC";
  part.Position = {30000, 20000};
  struct Case {
    int thickness;
    int32_t options;
    double price;
  } cases[] = {
      {2000, 0, 2.5 * 9.0},          // one pass of the 2 to 5 mm cutter
      {7000, 0, 2.5 * 9.0 * 2.4},    // three passes
      {7000, 0x100, 2.5 * 9.0},      // needs no milling through the panel
  };
  for (const Case& c : cases) {
    outline.Thickness = c.thickness;
    part.Options = c.options;
    EXPECT_DOUBLE_EQ(PriceOf(part, milling.get()), c.price) << c.thickness << " " << c.options;
  }
  outline.Thickness = 2000;
  part.Options = 0;
  auto price = Make(milling.get());
  price->PriceElement(&part);
  EXPECT_EQ(LineOf(lines, "Bib.-Element"),
            "Bib.-Element | 30,00/20,00   | Buchsen/BNC                          |   22,50 \x80");
}

// Library and element name stand whole, however long: what the remark column does not hold
// goes on in the lines below.
TEST_F(ElementPrices, LibraryAndElementNameStandWhole) {
  TLibElement part(nullptr);
  struct Case {
    const char* library;
    const char* element;
    std::vector<std::string> remarks;  // the remark column, line by line
  } cases[] = {
      {"Steckverbinder und Buchsen", "XLR", {"Steckverbinder und Buchsen/XLR"}},
      {"Steckverbinder und Buchsen aller Art", "XLR", {"Steckverbinder und Buchsen aller", "Art/XLR"}},
      {"Panel parts (vector)", "XLR panel socket (D size)", {"Panel parts (vector)/XLR panel", "socket (D size)"}},
      {"Steckverbinder und Buchsen aller Art", "Einbaubuchse 3-polig",
       {"Steckverbinder und Buchsen aller", "Art/Einbaubuchse 3-polig"}},
  };
  auto price = Make(milling.get());
  for (const Case& c : cases) {
    part.LibraryName = c.library;
    part.ElementName = c.element;
    lines.clear();
    price->PriceElement(&part);
    ASSERT_EQ(lines.size(), c.remarks.size()) << c.library;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string column = c.remarks[i];
      column.resize(36, ' ');
      EXPECT_THAT(lines[i], testing::HasSubstr("| " + column + " |")) << c.library;
    }
    EXPECT_EQ(pricetest::RemarkOf(lines, "Bib.-Element"), std::string(c.library) + "/" + c.element);
  }
}

// ---------------------------------------------------------------- holes

TEST_F(ElementPrices, RoundHoleInOnePass) {
  THole hole(nullptr);
  hole.Diameter = 3000;
  hole.Position = {10000, 20000};
  hole.Recalc();
  EXPECT_DOUBLE_EQ(PriceOf(hole, milling.get()), Cents(3000 * kPi * 0.000001 * 2.0 + 0.1));
  auto price = Make(milling.get());
  price->PriceElement(&hole);
  EXPECT_EQ(LineOf(lines, "Bohrung"),
            "Bohrung      | 10,00/20,00   | Durchmesser: 3,00 mm                 |    0,12 \x80");
}

TEST_F(ElementPrices, CountersunkHolePricesTheRing) {
  THole hole(nullptr);
  hole.Diameter = 3000;
  hole.CountersinkKind = 1;
  hole.FreeCountersink = true;
  hole.BoreDiameter = 3200;
  hole.ConeDiameter = 6000;
  hole.ConeAngle = 90000;
  hole.Recalc();
  outline.Thickness = 1000;  // the cone is 4 mm wide at panel depth
  ASSERT_EQ(hole.DiameterAtDepth(1000), 4000);
  const double ring = (3.0 * 3.0 - 2.0 * 2.0) * 4.0 * kPi;
  EXPECT_DOUBLE_EQ(PriceOf(hole, milling.get()),
                   Cents(ring + 4000 * 2.0 * 0.000001 * kPi + 0.1));
  auto price = Make(milling.get());
  price->PriceElement(&hole);
  EXPECT_THAT(LineOf(lines, "Bohrung"), testing::HasSubstr("Durchmesser: 3,00 mm (mit Senkung)"));
}

TEST_F(ElementPrices, ThreadedHoleRecordsTheCoreAndTheThreadCutter) {
  THole hole(nullptr);
  hole.Diameter = 3000;
  hole.ThreadKind = 1;
  hole.Recalc();
  ASSERT_GT(hole.Pitch, 0);
  auto price = Make(milling.get());
  price->PriceElement(&hole);
  // Core bore with the 2 mm cutter (index 2), thread with the thread cutter (index 4).
  EXPECT_THAT(price->UsedCutters(), ElementsAre(2, 4));
  const double thread = 2000.0 * 5.0 / hole.Pitch * kPi * 3000 * 0.000001 + 0.1;
  EXPECT_DOUBLE_EQ(price->GetTotal(), Cents(thread + 3000 * 2.0 * 0.000001 * kPi + 0.1));
  EXPECT_THAT(LineOf(lines, "Bohrung"), testing::HasSubstr("Durchmesser: 3,00 mm (mit Gewinde)"));
}

TEST_F(ElementPrices, ThreadWithoutPitchCostsItsFixedPart) {
  THole hole(nullptr);
  hole.Diameter = 2900;  // no thread of the table within 10 µm
  hole.ThreadKind = 1;
  hole.Recalc();
  ASSERT_EQ(hole.Pitch, 0);
  EXPECT_DOUBLE_EQ(PriceOf(hole, milling.get()),
                   Cents(0.1 + 2900 * 2.0 * 0.000001 * kPi + 0.1));
}

TEST_F(ElementPrices, DHole) {
  TDHole hole(nullptr);
  hole.Diameter = 10000;
  hole.FlatDistance = 8000;
  hole.CutterDiameter = 3000;
  hole.TwoFlats = true;
  hole.Position = {5000, 5000};
  EXPECT_DOUBLE_EQ(PriceOf(hole, milling.get()), Cents(10000 * 3.0 * 0.000001 * kPi + 0.1));
  auto price = Make(milling.get());
  price->PriceElement(&hole);
  EXPECT_EQ(LineOf(lines, "D-Bohrung"),
            "D-Bohrung    | 5,00/5,00     | Doppelt: 10,00 mm x 8,00 mm          |    0,19 \x80");
  hole.TwoFlats = false;
  price->PriceElement(&hole);
  EXPECT_THAT(lines.back(), testing::HasSubstr("| Einfach: 10,00 mm x 8,00 mm "));
}

// ---------------------------------------------------------------- cut-outs and planes

TEST_F(ElementPrices, CutoutBelowTheCutterLimitPaysTheMultiStepFactor) {
  TRectHole cutout(nullptr);
  cutout.Width = 20000;
  cutout.Height = 10000;
  const double perimeterPrice = 0.06 * 6.0;  // 60 mm at 6.00 per metre
  struct Case {
    int cutter;
    double factor;
    int recorded;
  } cases[] = {
      {1500, 1.0 + 0.7, 0},  // below 2 mm: the largest 2 to 5 mm cutter, plus 0.7
      {2000, 1.0, 2},        // at the limit: its own cutter
  };
  for (const Case& c : cases) {
    cutout.CutterDiameter = c.cutter;
    auto price = Make(milling.get(), false);
    price->PriceElement(&cutout);
    EXPECT_DOUBLE_EQ(price->GetTotal(), Cents(perimeterPrice * c.factor + 0.1)) << c.cutter;
    EXPECT_THAT(price->UsedCutters(), ElementsAre(c.recorded));
  }
  auto price = Make(milling.get());
  price->PriceElement(&cutout);
  EXPECT_THAT(LineOf(lines, "Rect. Durch."),
              testing::HasSubstr(W("| Höhe: 10,00 mm Breite: 20,00 mm      |")));
}

TEST_F(ElementPrices, Planes) {
  TPlane plane(nullptr);
  plane.CutterDiameter = 2000;
  plane.Depth = 1000;
  plane.Height = 20000;
  plane.Width = 30000;
  plane.InnerHeight = 10000;
  plane.InnerWidth = 10000;
  struct Case {
    uint8_t shape;
    const char* list;
    double price;
  } cases[] = {
      // Round with no round factor: only the fixed part.
      {TPlane::ShapeCircle, "PlanflaecheRundFaktor=0\n", 0.1},
      // 20 x 30 mm: rim 100 mm x 8.00/m, path 600 mm² / 2 mm = 300 mm x 7.00/m.
      {TPlane::ShapeRectangle, "", (100 * 8.0 + 7.0 * 300) * 0.001 + 0.1},
      // An island of 10 x 10 mm: its rim counts half (ZwPlanenFaktor 0.5), its area not.
      {TPlane::ShapeRectangleInRectangle, "",
       ((40 * 0.5 + 100) * 8.0 + 7.0 * 250) * 0.001 + 0.1},
      // Round outline of 20 mm with a round island, at the round factor 2.
      {TPlane::ShapeCircleInCircle, "",
       ((kPi * 10 * 0.5 + kPi * 20) * 8.0 + 7.0 * (kPi * 100 - kPi * 25) / 2) * 0.001 * 2 + 0.1},
  };
  for (const Case& c : cases) {
    plane.Shape = c.shape;
    auto price = Make(milling.get(), false, c.list);
    price->PriceElement(&plane);
    EXPECT_DOUBLE_EQ(price->GetTotal(), Cents(c.price)) << int(c.shape);
  }
  plane.Shape = TPlane::ShapeRectangle;
  auto price = Make(milling.get());
  price->PriceElement(&plane);
  plane.Shape = TPlane::ShapeCircle;
  price->PriceElement(&plane);
  EXPECT_THAT(lines[lines.size() - 2],
              testing::HasSubstr(W("| Recht./H: 20,00 mm B: 30,00 mm       |")));
  EXPECT_THAT(lines.back(), testing::HasSubstr("| Rund / Druchmesser: 20,00 mm         |"));
}

TEST_F(ElementPrices, PlaneWithoutACutterCannotBeMade) {
  TPlane plane(nullptr);
  plane.Shape = TPlane::ShapeRectangle;
  plane.CutterDiameter = 0;
  auto price = Make(milling.get());
  price->PriceElement(&plane);
  EXPECT_THAT(lines.back(), testing::EndsWith("|  ------ \x80"));
  EXPECT_EQ(price->GetTotal(), 0);
}

// ---------------------------------------------------------------- outline

TEST_F(ElementPrices, OutlineIsPricedByItsContourUnlessTheCustomerSuppliesIt) {
  // 300 mm of contour at 1.00 per metre, pass factor 1 (2 mm with a 5 mm cutter), + 0.10.
  EXPECT_DOUBLE_EQ(PriceOf(outline, milling.get()), 0.4);
  auto price = Make(milling.get());
  price->PriceElement(&outline);
  EXPECT_EQ(LineOf(lines, "Rahmen"),
            W("Rahmen       | 0,00/0,00     | Höhe: 50,00 mm Breite: 100,00 mm     |    0,40 €"));

  lines.clear();
  for (bool laser : {false, true}) {
    std::unique_ptr<TPreisFraes> kd =
        laser ? std::make_unique<TPreisLaser>(outline, &lines, true, milling.get(), List(kRates))
              : std::make_unique<TPreisFraes>(outline, &lines, true, milling.get(), List(kRates));
    kd->PriceElement(&outline);
    EXPECT_EQ(LineOf(lines, "Rahmen"), "");
    EXPECT_EQ(kd->GetTotal(), 0);
  }
}

// ---------------------------------------------------------------- laser

TEST_F(ElementPrices, LaserCutsByContourAndThickness) {
  outline.Thickness = 3000;
  TDHole dhole(nullptr);
  dhole.Recalc();
  TRectHole cutout(nullptr);
  cutout.Width = 20000;
  cutout.Height = 10000;
  cutout.CornerRadius = 1000;
  cutout.CutterDiameter = 2000;
  cutout.Recalc();
  TLibElement part(nullptr);
  part.PathLength = 80000;
  for (TElement* e : std::initializer_list<TElement*>{&dhole, &cutout, &part}) {
    const double expected = e->GetPathLength() * 0.000001 * 2.0 * 3 + 0.1;
    EXPECT_DOUBLE_EQ(PriceOf<TPreisLaser>(*e, nullptr), Cents(expected));
  }
  // The outline: metres of contour times millimetres of thickness.
  EXPECT_DOUBLE_EQ(PriceOf<TPreisLaser>(outline, nullptr),
                   Cents(outline.GetPathLength() * 0.000001 * 1.0 * 3 + 0.1));
}

TEST_F(ElementPrices, LaserHoleExtrasAndNoPlanes) {
  outline.Thickness = 2000;
  THole hole(nullptr);
  hole.Diameter = 4000;
  hole.CountersinkKind = 1;
  hole.ThreadKind = 1;
  hole.Recalc();
  const double cut = hole.GetPathLength() * 0.000001 * 2.0 * 2 + 0.1;
  const double countersink = 2.0 * 2.0 * 4.0 * kPi + 0.1;
  const double thread = 2000 * 5.0 * 0.001 * kPi * 4000 * 0.000001 + 0.1;
  EXPECT_DOUBLE_EQ(PriceOf<TPreisLaser>(hole, nullptr), Cents(cut + countersink + thread));

  TPlane plane(nullptr);
  auto price = Make<TPreisLaser>(nullptr);
  price->PriceElement(&plane);
  EXPECT_THAT(lines.back(), testing::EndsWith("|  ------ \x80"));
  EXPECT_THAT(lines.back(), testing::StartsWith(W("Planfläche   |")));
}

// ---------------------------------------------------------------- every element

TEST_F(ElementPrices, BackSideElementsAreRecorded) {
  THole hole(nullptr);
  hole.Recalc();
  auto price = Make(milling.get());
  price->PriceElement(&hole);
  EXPECT_FALSE(price->BackSide());
  hole.Flags |= TElement::FlagBackSide;
  price->PriceElement(&hole);
  EXPECT_TRUE(price->BackSide());
}

TEST_F(ElementPrices, LinesAndTotalDoNotDependOnKeepingTheQuotation) {
  THole hole(nullptr);
  hole.Diameter = 4500;
  hole.Recalc();
  TPlane plane(nullptr);
  plane.Shape = TPlane::ShapeRectangle;
  auto withLines = Make(milling.get());
  auto without = Make(milling.get(), false);
  for (TPreisFraes* p : {withLines.get(), without.get()}) {
    p->PriceElement(&outline);
    p->PriceElement(&hole);
    p->PriceElement(&plane);
    p->Finish(0);
  }
  EXPECT_DOUBLE_EQ(withLines->GetTotal(), without->GetTotal());
  EXPECT_EQ(withLines->UsedCutters(), without->UsedCutters());
}

}  // namespace
