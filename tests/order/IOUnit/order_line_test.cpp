/*
 * Checks what an order line displays and how its price and factor come about, for panel lines and
 * for goods lines. A panel line gets its figures directly or through TakePanelData; Update then
 * settles material text, price and factor, and Reprice picks the discount step for the quantity.
 * Goods lines go through the same two calls but price from the formula of their article. A factor
 * of 100000 is the full price. Language, separators and configuration folder come from the shared
 * settings, so they must be set before the call that reads them.
 */
#include "order/IOUnit/AuftragZeile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "order/IOUnit/FileInfo.h"
#include "order/IOUnit/MaterialNames.h"
#include "order/OtherItems/PriceFormula.h"
#include "tests/order/IOUnit/order_fixture.h"

namespace {

using qxtest::OrderTest;

class PanelLineTest : public OrderTest {
 protected:
  // Material.ini in the configuration folder, Windows-1252 with CR LF.
  void WriteMaterialIni() {
    // The odd sections each serve a case below: one has no number, and two share number 7, where
    // the later one must not lend its short name.
    dir.Write("material.INI",  // looked up without case
              "[Ohne Nummer]\r\nNameKurz=falsch\r\n"
              "[Alu]\r\nNummer=1\r\nNameKurz=Alu elox.\r\nNameKurzGB=Alu anod.\r\n"
              "Name2=schwarz\r\nNameGB2=black\r\n"
              "[Sieben]\r\nNummer=7\r\nName3=rot\r\n"
              "[Sieben doppelt]\r\nNummer=7\r\nNameKurz=zweite\r\n");
    OrderSettings().ConfPath = dir.path();
  }
  // The state keeps its default, so the texts are not masked by the placeholders of new or defect
  // lines.
  std::unique_ptr<TFile> WithData(int32_t material, int32_t colour,
                                  int32_t flags = kFlagTakeCalculated) {
    auto line = std::make_unique<TFile>();
    line->MaterialNumber = material;
    line->ColourNumber = colour;
    line->Flags = flags;
    return line;
  }
};

TEST_F(PanelLineTest, ANewLineShowsUnknownValuesAndADefectOneShowsDefectValues) {
  struct Case {
    int32_t state;
    const char* size;
    const char* material;
    int number;
  };
  // The last case sets both bits: a defect line shows its own placeholders even when data is
  // missing too.
  const Case cases[] = {
      {kStateNewPanel, "??.?", "??????????????", -20000},
      {kStateNoData, "??.?", "??????????????", -20000},
      {kStateDefect, "xx.x", "xxxxxxxxxxxxxx", -10000},
      {kStateDefect | kStateNoData, "xx.x", "xxxxxxxxxxxxxx", -10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    TFile line;
    // Real figures are stored first, which proves that the state masks them and that the
    // placeholders do not come from empty fields.
    line.HeightUm = line.WidthUm = line.ThicknessUm = 2000;
    line.WeightFigure = 5;
    line.Material = "Alu";
    line.State = c.state;
    EXPECT_EQ(line.HeightText(), c.size);
    EXPECT_EQ(line.WidthText(), c.size);
    EXPECT_EQ(line.ThicknessText(), c.size);
    EXPECT_EQ(line.MaterialText(), c.material);
    EXPECT_EQ(line.Weight(), c.number);
    EXPECT_EQ(line.Height(), c.number);
    EXPECT_EQ(line.Width(), c.number);
    EXPECT_EQ(line.Thickness(), c.number);
  }
}

TEST_F(PanelLineTest, SizesInMillimetresWithTheLanguageSeparator) {
  TFile line;
  line.Path = "/daten/platten/Gehäuse vorn.vzk";
  // Height and width are equal on purpose: 120400 becomes 120.4 as a height but 120.40 as a width,
  // so the number of decimals belongs to the field.
  line.HeightUm = 120400;
  line.WidthUm = 120400;
  line.ThicknessUm = 2500;
  line.WeightFigure = 12345;
  EXPECT_EQ(line.HeightText(), "120.4");
  EXPECT_EQ(line.WidthText(), "120.40");
  EXPECT_EQ(line.ThicknessText(), "2.5");
  EXPECT_EQ(line.Weight(), 12345);
  EXPECT_EQ(line.Height(), 120400);
  // The separator is read at each call; changing the setting is enough, without another Update.
  OrderSettings().ShownSeparators = platform::kGermanSeparators;
  EXPECT_EQ(line.WidthText(), "120,40");
  EXPECT_EQ(line.DisplayName(), "Gehäuse vorn.vzk");
  EXPECT_EQ(line.PathText(), line.Path);
  EXPECT_EQ(line.DetailText(), "##invalid!##");
}

TEST_F(PanelLineTest, MaterialTextFromTheMaterialFile) {
  WriteMaterialIni();
  struct Case {
    int32_t material, colour;
    int language;
    int32_t flags;
    const char* text;
  };
  // The colour number selects the key: colour 2 reads Name2, or NameGB2 in language 1. Material 7
  // with colour 3 has only Name3, so language 1 gives "F.u." and does not fall back to the German
  // name. An unknown material drops the colour part altogether.
  const Case cases[] = {
      {1, 2, 0, kFlagTakeCalculated, "Alu elox. / schwarz"},
      {1, 2, 1, kFlagTakeCalculated, "Alu anod. / black"},
      {7, 3, 0, kFlagTakeCalculated, "Kein Kurzname / rot"},  // first section numbered 7
      {7, 4, 0, kFlagTakeCalculated, "Kein Kurzname / F.u."},
      {7, 3, 1, kFlagTakeCalculated, "Kein Kurzname / F.u."},
      {-1, 0, 0, kFlagTakeCalculated, "falsch / F.u."},  // a section without "Nummer" is -1
      {99, 0, 0, kFlagTakeCalculated, "unknown"},
      {1, 2, 0, kFlagTakeCalculated | kFlagCustomerMaterial, "Kundenmaterial"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    OrderSettings().LanguageIndex = c.language;
    auto line = WithData(c.material, c.colour, c.flags);
    // Update resolves the text under the language of that moment, so the language is set before
    // it.
    line->Update();
    EXPECT_EQ(line->MaterialText(), c.text);
  }
}

TEST_F(PanelLineTest, WithoutMaterialFileEveryMaterialIsUnknown) {
  OrderSettings().ConfPath = dir.path();  // holds no Material.ini
  auto line = WithData(1, 2, kFlagTakeCalculated | kFlagInFill);
  line->Update();
  EXPECT_EQ(line->MaterialText(), "unknown");
  EXPECT_TRUE(line->IsLayout());
  EXPECT_FALSE(line->IsCustomerMaterial());
  line->Flags |= kFlagCustomerMaterial;
  line->Update();
  EXPECT_EQ(line->MaterialText(), "Kundenmaterial");
  EXPECT_TRUE(line->IsCustomerMaterial());
}

TEST_F(PanelLineTest, ShippedMaterialFile) {
  // Reads the data that ships with the program; renaming material 1 or its colour 2 there changes
  // this result.
  OrderSettings().ConfPath = QX_SHIPPED_DATA_DIR;
  auto line = WithData(1, 2);
  line->Update();
  EXPECT_EQ(line->MaterialText(), "Alu elox. / schwarz eloxiert");
}

TEST_F(PanelLineTest, PanelDataReplacesDataButNotStateQuantityOrPrice) {
  WriteMaterialIni();
  TFile line;
  line.State = kStateNewPanel;
  line.Quantity = 12;
  line.Flags = kFlagTakeCalculated | kFlagCustomerMaterial;  // bit 1 will be cleared
  TFileInfo info;
  info.MaterialNumber = 1;
  info.ColourNumber = 2;
  info.HeightUm = 100000;
  info.WidthUm = 200000;
  info.ThicknessUm = 3000;
  info.Price = 2500;
  // Each step is a quantity and its discount on the factor scale: 10=5000 gives 100000 - 5000 =
  // 95000 from ten pieces on.
  info.DiscountText = "1=0\n10=5000\n20=10000";
  info.Remark = "vom Entwurf";
  info.Weight = 16200;
  info.Flags = kFileInfoInFill | 0x40;  // other bits of the word are not taken
  line.TakePanelData(info);

  EXPECT_EQ(line.State, kStateNewPanel);
  EXPECT_EQ(line.Quantity, 12);
  EXPECT_EQ(line.Price, 0);
  EXPECT_EQ(line.CalcPrice, 2500);
  // The customer bit is gone because the panel data lacks it, the fill bit is new, and the
  // take-over bit survives because it belongs to the line.
  EXPECT_EQ(line.Flags, kFlagTakeCalculated | kFlagInFill);
  EXPECT_EQ(line.WeightFigure, 16200);
  EXPECT_EQ(line.Remark, "vom Entwurf");
  EXPECT_EQ(line.DiscountText, info.DiscountText);
  ASSERT_NE(line.Discounts, nullptr);

  line.State = 0;
  line.Update();
  EXPECT_EQ(line.MaterialText(), "Alu elox. / schwarz");
  EXPECT_TRUE(line.IsLayout());
  EXPECT_EQ(line.Price, 2500);
  // Twelve pieces already qualify for a discount, but Update leaves the full factor; choosing the
  // step is left to Reprice.
  EXPECT_EQ(line.Factor, 100000);
  line.Reprice();  // 12 pieces: the 10-piece step
  EXPECT_EQ(line.CalcFactor, 95000);
  EXPECT_EQ(line.Factor, 95000);
  // More than the highest step keeps that step: 25 pieces take the entry for 20, so 100000 - 10000
  // = 90000.
  line.Quantity = 25;
  line.Reprice();
  EXPECT_EQ(line.Factor, 90000);
  // A line set to 0 pieces shows no discount, not the top step.
  line.Quantity = 0;
  line.Reprice();
  EXPECT_EQ(line.Factor, 100000);
}

TEST_F(PanelLineTest, WithoutTheTakeOverFlagPriceAndFactorStay) {
  OrderSettings().ConfPath = dir.path();
  TFile line;
  line.Flags = 0;
  line.Price = 700;
  line.Factor = 80000;
  line.CalcPrice = 0;
  line.CalcFactor = 0;
  line.Update();
  // A missing calculated value takes the one that counts.
  EXPECT_EQ(line.CalcPrice, 700);
  EXPECT_EQ(line.CalcFactor, 80000);
  // Five pieces reach the step for 2, so the calculated factor halves, while the factor that
  // counts keeps its 80000 for want of the flag.
  line.Discounts = std::make_unique<TRabattStaffel>("1=0\n2=50000");
  line.Quantity = 5;
  line.Reprice();
  EXPECT_EQ(line.CalcFactor, 50000);
  EXPECT_EQ(line.Factor, 80000);
}

TEST_F(PanelLineTest, PriceTextShowsTheCentsFigure) {
  TFile line;
  line.Price = 123456;
  // The figure is grouped but not divided by 100, unlike the price cell of a row, where 1234 shows
  // as 12,34.
  EXPECT_EQ(line.PriceText(), "123,456.00");
  EXPECT_EQ(line.ExtraText(), "");
}

TEST_F(OrderTest, GoodsLinePricesFromTheCatalogueStep) {
  TOtherItem line;
  // The article has two prices, 2.5 and 2, with the step at 10 pieces: one piece costs 250 cents,
  // ten cost 200 each. The second discount entry, 5 percent, turns the factor into 95000.
  line.Item = Article("Knopf");
  line.Update();
  EXPECT_EQ(line.CalcPrice, 250);
  EXPECT_EQ(line.Price, 250);
  EXPECT_EQ(line.Factor, 100000);
  line.Quantity = 10;
  line.Reprice();
  EXPECT_EQ(line.Price, 200);
  EXPECT_EQ(line.Factor, 95000);
  EXPECT_EQ(line.DisplayName(), "Knopf");
  EXPECT_EQ(line.PathText(), "Knopf");
  EXPECT_EQ(line.Weight(), -1);
  EXPECT_EQ(line.Height(), -1);
  EXPECT_EQ(line.MaterialText(), "");
}

TEST_F(OrderTest, GoodsLineParametersPriceAndList) {
  TOtherItem line;
  line.Item = Article("Bolzen");
  // Keys are parameter numbers. The formula P1*0.12 gives 250 * 0.12 = 30.00, stored as 3000
  // cents. Parameter 7 does not enter the price but is still listed, under its number because it
  // has no short name.
  line.Parameters[1] = 250;
  line.Parameters[7] = 1.5;  // not a parameter of the article
  line.Update();
  EXPECT_EQ(line.Price, 3000);
  EXPECT_EQ(line.DetailText(), "L=250.00; P7=1.50");
  line.Parameters.clear();
  EXPECT_EQ(line.DetailText(), "");
}

TEST_F(OrderTest, GoodsLineWithoutArticlePricesToNothing) {
  TOtherItem line;
  // Stale figures are planted so that the test sees Update reset them to price 0 and full factor.
  line.Price = 999;
  line.CalcFactor = 5;
  line.Update();
  EXPECT_EQ(line.Price, 0);
  EXPECT_EQ(line.Factor, 100000);
  EXPECT_EQ(line.DisplayName(), "");
}

TEST_F(OrderTest, AFormulaWithoutValueLeavesThePricesAsTheyWere) {
  const platform::IniFile ini = platform::IniFile::FromText("[Kaputt]\r\nPreis=1/0\r\n");
  // The article itself loads without an exception; the division by zero surfaces only when Update
  // evaluates the formula.
  TItem broken(ini, "Kaputt", "DE01", "DE");
  TOtherItem line;
  line.Item = &broken;
  line.Price = line.CalcPrice = 123;
  EXPECT_THROW(line.Update(), TFormulaValueError);
  // Update has to evaluate before it assigns, otherwise the exception would leave the line half
  // priced.
  EXPECT_EQ(line.Price, 123);
  EXPECT_EQ(line.CalcPrice, 123);
}

// The lookup is exact, so lower case "dk15" passes through unchanged, as do current numbers and
// the empty text.
TEST(LegacyArticleNumbers, OnlyTheRetiredNumbersChange) {
  EXPECT_EQ(MapLegacyOrderNumber("DK15"), "ZK-DK15-6");
  EXPECT_EQ(MapLegacyOrderNumber("FPG"), "ZK-FG");
  EXPECT_EQ(MapLegacyOrderNumber("dk15"), "dk15");
  EXPECT_EQ(MapLegacyOrderNumber("ZK-MU3"), "ZK-MU3");
  EXPECT_EQ(MapLegacyOrderNumber(""), "");
}

}  // namespace
