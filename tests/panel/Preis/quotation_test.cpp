// The quotation framework: the price list, the lines and their columns, the sum, material,
// extras, head and footer, and the calculation a document gets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "panel/Hpglfile/HpglFile.h"
#include "panel/files/ConfigFiles.h"
#include "panel/files/GravurColors.h"
#include "platform/core/ini.h"
#include "tests/panel/Preis/price_fixture.h"

namespace {

using pricetest::Body;
using pricetest::LineOf;
using pricetest::List;
using testing::ElementsAre;
using testing::HasSubstr;

// The tests use the outline, the line buffer, the settings directory and the recorded messages
// they inherit. A calculation reads the outline's prices on construction, so a test changes the
// outline first and builds the calculation afterwards.
class Quotation : public pricetest::PriceTest {};

// ---------------------------------------------------------------- the price list

TEST(PriceList, MissingFileGivesTheDefaults) {
  // The second argument is the suffix of the data language; empty selects the keys and sections
  // without a suffix.
  const TPriceList p = ReadPriceList(platform::IniFile("/nonexistent/Preise.ini"), "");
  EXPECT_DOUBLE_EQ(p.Factor, 1.4);
  EXPECT_EQ(p.Currency, "\x80");  // the euro sign of Windows-1252
  for (double price : {p.VorNacharbeit, p.Rahmen, p.Bohrung, p.DBohrungBasis, p.Gravur,
                       p.PlanflaecheRundFaktor, p.MaterialOffset, p.Rueckseite})
    EXPECT_EQ(price, 0);
  EXPECT_DOUBLE_EQ(p.ZwPlanenFaktor, 1.0);
  EXPECT_DOUBLE_EQ(p.MultiSchrittFaktor, 0.7);
  EXPECT_DOUBLE_EQ(p.MultiSchrittFaktorGravur, 1.0);
  EXPECT_EQ(p.RechtDurchGrenzD, 0);
  EXPECT_TRUE(p.Discounts.Entries.empty());
  EXPECT_EQ(p.Discounts.Request, 0);
  EXPECT_TRUE(p.Header.empty());
  EXPECT_TRUE(p.Footer.empty());
}

TEST(PriceList, PricesAreScaledByTheFactorAndTheExceptionsAreNot) {
  // Amounts are in thousandths. Prices are also multiplied by the factor: Bohrung is 2000 / 1000 x
  // 1.5 = 3.0 and D-BohrungBasis 100 / 1000 x 1.5 = 0.15. The factors under test are only divided:
  // ZwPlanenFaktor stays 0.5 and does not become 0.75.
  const TPriceList p = List(
      "[Firma]\nName=Fräserei\nWaehrung=EUR\n"
      "[Preise]\nPreisFaktor=1500\nBohrung=2000\nD-BohrungBasis=100\nMaterialOffset=4000\n"
      "ZwPlanenFaktor=500\nPlanflaecheRundFaktor=1200\nGravur=zwölf\n"
      "[Parameter]\nRechtDurchGrenzD=2500\nMultiSchrittFaktor=600\nMultiSchrittFaktorGravur=900\n");
  // Texts are held in Windows-1252 while this source is UTF-8, so expected values with umlauts
  // have to be converted first.
  EXPECT_EQ(p.CompanyName, platform::To1252("Fräserei"));
  EXPECT_EQ(p.Currency, "EUR");
  EXPECT_DOUBLE_EQ(p.Factor, 1.5);
  EXPECT_DOUBLE_EQ(p.Bohrung, 3.0);
  EXPECT_DOUBLE_EQ(p.DBohrungBasis, 0.15);
  EXPECT_DOUBLE_EQ(p.MaterialOffset, 4.0);  // millimetres
  EXPECT_DOUBLE_EQ(p.ZwPlanenFaktor, 0.5);
  EXPECT_DOUBLE_EQ(p.PlanflaecheRundFaktor, 1.2);
  EXPECT_EQ(p.Gravur, 0);  // not a number: the default
  // This limit keeps the raw integer of the file, neither divided by 1000 nor multiplied by the
  // factor.
  EXPECT_EQ(p.RechtDurchGrenzD, 2500);
  EXPECT_DOUBLE_EQ(p.MultiSchrittFaktor, 0.6);
  EXPECT_DOUBLE_EQ(p.MultiSchrittFaktorGravur, 0.9);
}

TEST(PriceList, DateHeaderAndFootersFollowTheDataLanguage) {
  const std::string text =
      "[Firma]\nDatum=1.3.2025\nDatumGB=2025-03-01\n"
      "[KopfText]\nb=Kopf 1\na=Kopf 2\n[KopfTextGB]\nx=Head\n"
      "[FussText]\nz=Fuß\n[FussTextGB]\nz=Foot\n"
      "[FussTextKdMat]\nz=Fuß KD\n[FussTextKdMatGB]\nz=Foot KD\n";
  // The suffix is appended to the key Datum and to the section names, so one file serves both
  // languages. With "GB" the date comes from DatumGB and the header from KopfTextGB.
  const TPriceList de = List(text, "");
  EXPECT_EQ(de.Date, "1.3.2025");
  // Sorting by key would put "a" first and turn the two header lines round.
  EXPECT_THAT(de.Header, ElementsAre("Kopf 1", "Kopf 2"));  // file order, names free
  EXPECT_THAT(de.Footer, ElementsAre(platform::To1252("Fuß")));
  EXPECT_THAT(de.FooterCustomerMaterial, ElementsAre(platform::To1252("Fuß KD")));
  const TPriceList en = List(text, "GB");
  EXPECT_EQ(en.Date, "2025-03-01");
  EXPECT_THAT(en.Header, ElementsAre("Head"));
  EXPECT_THAT(en.Footer, ElementsAre("Foot"));
  EXPECT_THAT(en.FooterCustomerMaterial, ElementsAre("Foot KD"));
}

// ---------------------------------------------------------------- lines and total

TEST_F(Quotation, LinesAreRoundedToCentsBeforeTheyCount) {
  TPreis price(outline, &lines, false, List(""));
  // 12.346 is shown and counted as 12.35, 0.004 as 0.00.
  price.AddQuotationLine("A", "x", "", 12.346);
  price.AddQuotationLine("B", "x", "", 0.004);
  EXPECT_DOUBLE_EQ(price.GetTotal(), 12.35);
  EXPECT_THAT(LineOf(lines, "A"), testing::EndsWith("12,35 \x80"));
  EXPECT_THAT(LineOf(lines, "B"), testing::EndsWith(" 0,00 \x80"));
}

TEST_F(Quotation, AnItemThatCannotBeMadeShowsDashesAndCostsNothing) {
  TPreis price(outline, &lines, false, List(""));
  // A negative price is the mark for "cannot be made". It must not reach the sum, or the item
  // would lower the total by 1.
  price.AddQuotationLine("Planfl", "1/1", "", -1);
  EXPECT_EQ(price.GetTotal(), 0);
  EXPECT_THAT(LineOf(lines, "Planfl"), testing::EndsWith("|  ------ \x80"));
}

TEST_F(Quotation, HeadColumnsAndWidths) {
  TPreis price(outline, &lines, false,
               List("[Firma]\nName=Brekkel\nDatum=1.3.2025\n[KopfText]\n1=Angebot\n"));
  // The three texts overflow in different ways: type and position are cut at 12 and 13 characters,
  // while the remark of 50 characters is split into 36 and 14.
  price.AddQuotationLine("A type longer than twelve", "position too long here",
                         std::string(50, 'r'), 7.5);
  // A line with nothing but a price must still be padded to the full width.
  price.AddQuotationLine("", "", "", 1);
  // The lines up to index 6 are read directly below, so a short quotation has to stop the test
  // here.
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[0], W("Erstellt mit der Preisebasis von Firma: Brekkel"));
  EXPECT_EQ(lines[1], "Datum der Preisbasis: 1.3.2025");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "Angebot");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5], "Typ          | Position      | Bemerkungen                          |     Preis");
  EXPECT_EQ(lines[6], "-------------+---------------+--------------------------------------+-----------");
  // The columns and their separators take 69 characters and the price 10, which makes 79.
  for (const std::string& line : Body(lines)) EXPECT_EQ(line.size(), 79u) << line;
  EXPECT_EQ(LineOf(lines, "A type"), "A type longe | position too  | " + std::string(36, 'r') +
                                         " |    7,50 \x80");
  // The remark's rest on the line below.
  const auto typed = std::find(lines.begin(), lines.end(), LineOf(lines, "A type"));
  ASSERT_NE(typed + 1, lines.end());
  // The lower line leaves type, position and price blank and pads the 14 remaining characters with
  // 22 spaces to the column's 36.
  EXPECT_EQ(*(typed + 1), "             |               | " + std::string(14, 'r') + std::string(22, ' ') + " |" +
                              std::string(10, ' '));
}

TEST_F(Quotation, APriceWiderThanItsColumnWidensTheLine) {
  TPreis price(outline, &lines, false, List("[Firma]\nWaehrung=EUR\n"));
  // The price column has 10 characters, and " EUR" takes 4 of them. The 7 characters of 1234,56
  // therefore no longer fit in the remaining 6, and the line grows by one instead of losing a
  // digit.
  price.AddQuotationLine("Big", "", "", 1234.56);
  price.AddQuotationLine("Bigger", "", "", 1234567.5);
  // The blank after "Big" keeps the search from matching "Bigger".
  EXPECT_THAT(LineOf(lines, "Big "), testing::EndsWith(" |1234,56 EUR"));
  EXPECT_THAT(LineOf(lines, "Bigger"), testing::EndsWith(" |1234567,50 EUR"));
  price.Finish(0);
  // The sum keeps every digit too.
  const auto sum = std::find_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.rfind("Summe", 0) == 0; });
  ASSERT_NE(sum, lines.end());
  // The sum groups its thousands with dots, which the prices in the lines do not: 1234,56 +
  // 1234567,50 gives 1.235.802,06.
  EXPECT_EQ(*sum, "Summe: " + std::string(60, ' ') + "1.235.802,06 EUR");
}

TEST_F(Quotation, SumRuleAndFooterCloseTheQuotation) {
  // Both footers are in the list, so the last line also shows which one was chosen: without
  // customer material it is FussText.
  TPreis price(outline, &lines, false,
               List("[Preise]\nPreisFaktor=1000\nVorNacharbeit=2500\n"
                    "[FussText]\n1=Preise zzgl. MwSt.\n[FussTextKdMat]\n1=KD\n"));
  price.Finish(0);
  const auto body = Body(lines);
  // The rule is 80 characters long, one more than the table lines, so it is found by its exact
  // text.
  const auto rule = std::find(body.begin(), body.end(), std::string(80, '-'));
  ASSERT_NE(rule, body.end());
  EXPECT_EQ(*(rule + 1), "Summe: " + std::string(60, ' ') + "      2,50 \x80");
  EXPECT_EQ((rule + 1)->size(), 79u);
  EXPECT_EQ(*(rule + 2), "");
  EXPECT_EQ(body.back(), "Preise zzgl. MwSt.");
  EXPECT_EQ(*(body.end() - 2), "");
}

TEST_F(Quotation, WithoutLinesNothingIsWrittenAndTheTotalIsTheSame) {
  const std::string text = "[Preise]\nVorNacharbeit=1000\n";
  outline.BasePrice = 2500;
  TPreis with(outline, &lines, false, List(text));
  with.Finish(0);
  // Without a line buffer the calculation still adds up every amount and only leaves out the text.
  TPreis without(outline, nullptr, false, List(text));
  without.Finish(0);
  EXPECT_FALSE(lines.empty());
  EXPECT_DOUBLE_EQ(without.GetTotal(), with.GetTotal());
  // Both amounts carry the default factor 1.4: VorNacharbeit 1.00 gives 1.40 and the base price
  // 2.50 gives 3.50.
  EXPECT_DOUBLE_EQ(with.GetTotal(), 1.4 + 3.5);
}

// ---------------------------------------------------------------- material

TEST_F(Quotation, MaterialIsPricedByPanelAreaAndVolume) {
  outline.BasePrice = 2500;
  outline.AreaPrice = 280;
  outline.VolumePrice = 11000;
  outline.QuoteMaterialName = "Aluminium eloxiert";
  outline.QuoteColorName = "schwarz";
  TPreis price(outline, &lines, false, List("[Preise]\nMaterialOffset=4000\n"));
  // (100 + 4) mm x (50 + 4) mm x 2 mm at the factor 1.4:
  // 1.4 x (2.5 + 104 x 54 x 0.028 / 100 + 104 x 54 x 2 x 11 / 1e6) = 3.89312
  EXPECT_DOUBLE_EQ(price.GetTotal(), 3.89);
  EXPECT_EQ(LineOf(lines, "Material"),
            "Material     | ------------- | 2,0 mm Aluminium eloxiert / schwarz  |    3,89 \x80");
}

// Material and colour are shown whole, with " / " between them as the panel dialog and the
// order list show them; what the remark column does not hold goes on in the line below,
// broken after the slash, so the table keeps its columns.
TEST_F(Quotation, TheMaterialAndItsColourAreShownWhole) {
  // The remarks are the expected pieces, one for each table line. "2,0 mm Aluminium eloxiert /
  // schwarz" has 35 characters and fits the column of 36; with "natur eloxiert" it would have 42
  // and is broken.
  struct Case {
    const char* material;
    const char* colour;
    int32_t thickness;
    std::vector<std::string> remarks;
  } cases[] = {
      {"Aluminium eloxiert", "natur eloxiert", 1500, {"1,5 mm Aluminium eloxiert /", "natur eloxiert"}},
      {"Aluminium eloxiert", "schwarz", 2000, {"2,0 mm Aluminium eloxiert / schwarz"}},
      {"Aluminium eloxiert, gebürstet, sehr lang", "natur", 2000,
       {"2,0 mm Aluminium eloxiert,", "gebürstet, sehr lang / natur"}},
      {"Acryl", "ein sehr langer Farbname, der über zwei Zeilen der Spalte reicht", 3000,
       {"3,0 mm Acryl /", "ein sehr langer Farbname, der über", "zwei Zeilen der Spalte reicht"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    outline.QuoteMaterialName = W(c.material);
    outline.QuoteColorName = W(c.colour);
    // The thickness is in micrometres: 1500 is shown as "1,5 mm".
    outline.Thickness = c.thickness;
    // All cases write to the same buffer. Without clearing it, the search below would find the
    // material line of the first case again.
    lines.clear();
    TPreis price(outline, &lines, false, List(""));
    // LineOf gives only the text; the iterator is needed to reach the lines that follow it.
    const auto first = std::find(lines.begin(), lines.end(), LineOf(lines, "Material"));
    ASSERT_NE(first, lines.end());
    ASSERT_LE(first + static_cast<long>(c.remarks.size()), lines.end());
    for (size_t i = 0; i < c.remarks.size(); ++i) {
      const std::string& line = *(first + static_cast<long>(i));
      EXPECT_EQ(line.size(), 79u) << line;
      // The first 31 characters are the type and position columns. Only the first line names the
      // material; the lines below it leave both columns blank.
      EXPECT_EQ(line.substr(0, 31), i == 0 ? "Material     | ------------- | " : "             |               | ");
      // Conversion comes before padding, because an umlaut is two bytes in UTF-8 but one in
      // Windows-1252, and the column is counted in bytes.
      std::string remark = W(c.remarks[i]);
      remark.resize(std::max<size_t>(remark.size(), 36), ' ');
      EXPECT_EQ(line.substr(31, 38), remark + " |");
    }
    // After the last expected piece no further continuation line may follow, so text that ran on
    // too long is noticed as well.
    EXPECT_TRUE(first + static_cast<long>(c.remarks.size()) == lines.end() ||
                (first + static_cast<long>(c.remarks.size()))->rfind("             |", 0) != 0);
  }
}

TEST_F(Quotation, CustomerMaterialHasNoMaterialLineAndItsOwnFooter) {
  // The base price is set on purpose: the total of 0 below shows that it is ignored for customer
  // material.
  outline.BasePrice = 2500;
  TPreis price(outline, &lines, true, List("[FussText]\n1=eigen\n[FussTextKdMat]\n1=beigestellt\n"));
  price.Finish(0);
  EXPECT_EQ(LineOf(lines, "Material"), "");
  EXPECT_EQ(price.GetTotal(), 0);
  EXPECT_EQ(lines.back(), "beigestellt");
}

// ---------------------------------------------------------------- extras

TEST_F(Quotation, ToolChangesCountEveryCutterButTheFirst) {
  // The 3000 cutter is in the table but is not used by any pass, so it must not count as a change.
  auto table = pricetest::Table({{0, 5000}, {0, 3000}, {0, 2000}, {1, 500}});
  TPreisFraes price(outline, &lines, false, table.get(),
                    List("[Preise]\nPreisFaktor=1000\nWerkzeugWechsel=1500\n"));
  price.CutterPassFactor(0, 5000, 0, 1000);  // index 0: needs no change
  // The calls are made for their side effect of recording the cutter used; the returned factor is
  // not looked at. Two different cutters besides the first give 2 x 1.50 = 3.00.
  price.CutterPassFactor(0, 2000, 0, 1000);
  price.CutterPassFactor(0, 2500, 0, 1000);  // the 2000 cutter again
  price.CutterPassFactor(500, 500, 1, 1000);
  price.Finish(0);
  EXPECT_THAT(Body(lines), testing::Contains(
                               "Sonstiges    | ------------- | 2 Werkzeugwechsel                    |    3,00 \x80"));
  EXPECT_DOUBLE_EQ(price.GetTotal(), 3.0);
}

TEST_F(Quotation, BackSideIsChargedOnce) {
  TPreisFraes price(outline, &lines, false, nullptr,
                    List("[Preise]\nPreisFaktor=1000\nRueckseite=8000\n"));
  TBorder back(nullptr);
  back.Flags = TElement::FlagBackSide;
  price.DescribeElement(&back, 1);
  price.DescribeElement(&back, 1);
  price.Finish(0);
  int count = 0;
  for (const std::string& line : Body(lines))
    if (line.find(W("Bearbeiten der Rückseite")) != std::string::npos) ++count;
  EXPECT_EQ(count, 1);
  // Each description adds its own price of 1.00, the back side 8.00 only once: 1 + 1 + 8 = 10.
  EXPECT_DOUBLE_EQ(price.GetTotal(), 10.0);
}

class InfillTest : public Quotation {
 protected:
  // The order matters: the base class prepares the directory, the colour file is written into it,
  // and only then is the table built and installed.
  void SetUp() override {
    Quotation::SetUp();
    dir.Write("Gravur.ini", "[Weiss]\nNummer=0\n[Schwarz]\nNummer=1\n[Rot]\nNummer=2\n");
    colours_ = std::make_unique<TGravurColors>();
    install_ = std::make_unique<TInstallGravurColors>(colours_.get());
  }
  void TearDown() override {
    // The installation refers to the table, so it is withdrawn first, before the base class tears
    // down its own settings.
    install_.reset();
    Quotation::TearDown();
  }

  // Engraving 100 mm of stroke in a long thin extent: all of it is in-fill length.
  void Engrave(TPreisFraes& price, bool withFill) {
    price.EngravingPrice(100000, 100000, 5000, 500, 1, withFill);
  }

  // No price for the engraving itself is listed, so it costs nothing and the totals consist of the
  // extras alone.
  const std::string list_ =
      "[Preise]\nPreisFaktor=1000\nAuslegenBasis=3000\nAuslegenStrecke=15000\n"
      "AuslegenFlaeche=200\nMehrFarbBasis=5000\nMehrFarb=2500\n";

 private:
  std::unique_ptr<TGravurColors> colours_;
  std::unique_ptr<TInstallGravurColors> install_;
};

TEST_F(InfillTest, InfillAndMulticolourLines) {
  TPreisFraes price(outline, &lines, false, nullptr, List(list_));
  Engrave(price, true);
  // The colours used: two the table knows, "no fill" and one it does not know.
  for (int32_t colour : {0, 2, -1, 7, 2}) price.AddUsedColour(colour);
  // This call turns the recorded strokes and colours into lines, so it has to come after all of
  // them.
  price.AddEngravingExtras();
  // 3.00 + 100 mm x 0.001 x 15.00 = 4.50
  EXPECT_THAT(Body(lines), testing::Contains(
                               "Sonstiges    | ------------- | Gravuren mit Farbe auslegen          |    4,50 \x80"));
  // 5.00 + 2 x 2.50
  EXPECT_THAT(Body(lines), testing::Contains(
                               "Sonstiges    | ------------- | Mehrfarbzuschlag (3 Farben)          |   10,00 \x80"));
  EXPECT_DOUBLE_EQ(price.GetTotal(), 14.5);
}

TEST_F(InfillTest, ColoursTheLocalTableDoesNotKnowCountToo) {
  // A document from another installation: none of its colour numbers is in this Gravur.ini.
  // "No fill" and a pen without engraving colour are no colour.
  TPreisFraes price(outline, &lines, false, nullptr, List(list_));
  Engrave(price, true);
  for (int32_t colour : {17, -1, int32_t{TPenAssign::NoColor}, 23}) price.AddUsedColour(colour);
  price.AddEngravingExtras();
  EXPECT_THAT(Body(lines), testing::Contains(
                               "Sonstiges    | ------------- | Mehrfarbzuschlag (2 Farben)          |    7,50 \x80"));
  // In-fill 4.50 plus the surcharge for two colours, 5.00 + 2.50.
  EXPECT_DOUBLE_EQ(price.GetTotal(), 12.0);
}

TEST_F(InfillTest, OneRealColourOrNoFillAddsNoMulticolourLine) {
  TPreisFraes one(outline, &lines, false, nullptr, List(list_));
  Engrave(one, true);
  for (int32_t colour : {-1, 1}) one.AddUsedColour(colour);
  one.AddEngravingExtras();
  EXPECT_THAT(Body(lines), testing::Not(testing::Contains(HasSubstr("Mehrfarb"))));
  EXPECT_DOUBLE_EQ(one.GetTotal(), 4.5);

  // Both calculations write to the same buffer; lines left from the first would make the check for
  // a missing in-fill line fail.
  lines.clear();
  TPreisFraes none(outline, &lines, false, nullptr, List(list_));
  Engrave(none, false);  // nothing to fill: no in-fill line, no colour check
  // Three real colours would be enough for the surcharge, so its absence below comes from the
  // missing fill alone.
  for (int32_t colour : {0, 1, 2}) none.AddUsedColour(colour);
  none.AddEngravingExtras();
  EXPECT_THAT(Body(lines), testing::Not(testing::Contains(HasSubstr("Gravuren mit Farbe"))));
  EXPECT_THAT(Body(lines), testing::Not(testing::Contains(HasSubstr("Mehrfarb"))));
}

// ---------------------------------------------------------------- the calculation of a document

TEST_F(Quotation, AMissingPriceFileGivesTheDefaults) {
  outline.BasePrice = 1000;
  // No price file is written to the directory in this test, so the name given in the request leads
  // nowhere.
  TPriceRequest request;
  request.Outline = &outline;
  request.PriceFile = "Preise.ini";
  request.Lines = &lines;
  auto price = MakePriceCalculation(request);
  price->Finish(0);
  EXPECT_DOUBLE_EQ(price->GetTotal(), 1.4);  // material 1.00 x 1.4, every price 0
  // The default scale has one step: from one piece on, a discount of 0.
  EXPECT_EQ(price->GetDiscountScale(), "1=0");
  EXPECT_THAT(LineOf(lines, "Material"), testing::EndsWith("1,40 \x80"));
}

TEST_F(Quotation, ThePriceFileOfTheMachiningKindIsRead) {
  dir.Write("preise.ini", "[Preise]\nPreisFaktor=1000\nVorNacharbeit=1000\n");
  dir.Write("PreiseL.ini", "[Preise]\nPreisFaktor=1000\nVorNacharbeit=2000\n");
  TPriceRequest request;
  request.Outline = &outline;
  request.PriceFile = "Preise.ini";  // found whatever its case
  auto milling = MakePriceCalculation(request);
  // The kind selects the class and PriceFile the prices; the caller has to set both to match.
  request.MachiningKind = 1;
  request.PriceFile = "PreiseL.ini";
  auto laser = MakePriceCalculation(request);
  EXPECT_NE(dynamic_cast<TPreisFraes*>(milling.get()), nullptr);
  EXPECT_NE(dynamic_cast<TPreisLaser*>(laser.get()), nullptr);
  // The fixed charge VorNacharbeit is in the total as soon as the calculation is made, before any
  // element or Finish.
  EXPECT_DOUBLE_EQ(milling->GetTotal(), 1.0);
  EXPECT_DOUBLE_EQ(laser->GetTotal(), 2.0);
}

TEST_F(Quotation, ABrokenPriceFileGivesAClearErrorAndNoPrice) {
  // MengeX has no number after Menge and makes the whole list invalid. The valid VorNacharbeit is
  // there to show that nothing of a broken file is charged.
  dir.Write("Preise.ini", "[Preise]\nVorNacharbeit=1000\n[Rabatt]\nMengeX=10\n");
  TPriceRequest request;
  request.Outline = &outline;
  request.PriceFile = "Preise.ini";

  // The request has no line buffer yet, and that decides that the error stays silent. The
  // calculation can still be used like any other and gives 0.
  auto silent = MakePriceCalculation(request);  // the price display after an edit
  silent->PriceElement(&outline);
  silent->Finish(0);
  EXPECT_EQ(silent->GetTotal(), 0);
  EXPECT_EQ(silent->GetDiscountScale(), "1=0");
  EXPECT_TRUE(messages.shown.empty());

  request.Lines = &lines;
  auto shown = MakePriceCalculation(request);
  shown->Finish(0);
  EXPECT_EQ(shown->GetTotal(), 0);
  // The error takes the place of the whole quotation: no head, sum or footer is written around it.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], HasSubstr("Preise.ini, [Rabatt], MengeX"));
  EXPECT_THAT(messages.shown, ElementsAre(lines[0]));
}

}  // namespace
