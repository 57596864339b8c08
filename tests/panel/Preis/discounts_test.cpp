// Quantity discounts: the tables of the price list, the steps, the discount scale for the
// ordering tool and the printed table.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "panel/files/ConfigFiles.h"
#include "tests/panel/Preis/price_fixture.h"

namespace {

using pricetest::List;
using testing::ElementsAre;

TEST(DiscountTables, SparseStepsKeepTheirPlaces) {
  // The second section has Menge01 but no Menge1, so its 20 is never used and the quantity of step
  // 1 comes out as 1.
  const TPriceList p = List(
      "[Rabatt]\nMenge1=10\nRabatt1=5\nMenge3=40\nRabatt3=10\nMenge0=3\nMenge-2=7\nAnfrage=100\n"
      "[RabattKDMat]\nMenge01=20\nRabatt1=3\nAnfrage=x\n");
  // Step n sits at index n - 1, so the missing step 2 is held by {0, 0} and step 3 keeps index 2.
  // Menge0 and Menge-2 add no entry and raise no error.
  EXPECT_THAT(p.Discounts.Entries,
              ElementsAre(TRabatt{10, 5}, TRabatt{0, 0}, TRabatt{40, 10}));
  EXPECT_EQ(p.Discounts.Request, 100);
  // "Menge01" names step 1, whose values are read from Menge1 and Rabatt1.
  EXPECT_THAT(p.DiscountsCustomerMaterial.Entries, ElementsAre(TRabatt{1, 3}));
  // A request quantity that is not a number reads as 0 instead of raising an error.
  EXPECT_EQ(p.DiscountsCustomerMaterial.Request, 0);
}

TEST(DiscountTables, AKeyWithoutAStepNumberIsAnError) {
  // XMenge1 is refused although it ends in a digit.
  for (const char* key : {"MengeX", "Mengen", "XMenge1", "Menge"}) {
    try {
      List(std::string("[RabattKDMat]\n") + key + "=10\n");
      // Reached only when List accepts the key. The failure is not fatal, so the remaining keys
      // are still tried.
      ADD_FAILURE() << key;
    } catch (const TConfigError& e) {
      EXPECT_EQ(e.Section(), "RabattKDMat");
      EXPECT_EQ(e.Key(), key);
    }
  }
}

class Discounts : public pricetest::PriceTest {
 protected:
  // A panel whose total is `total`, finished with `list`.
  TPreis Finished(const std::string& list, double total, bool customerMaterial = false,
                  bool withLines = true) {
    TPreis price(outline, withLines ? &lines : nullptr, customerMaterial, List(list));
    // The total has to be in place before Finish, because the step prices are worked out from it.
    price.AddQuotationLine("Teil", "", "", total);
    price.Finish(0);
    return price;
  }

  // The four lines of the printed table: between the sum's empty line and the next one.
  std::vector<std::string> Table() const {
    auto sum = std::find_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("Summe", 0) == 0; });
    // Six lines are needed: the sum, the empty line and the four of the table. An empty result
    // makes the caller's comparison fail instead of reading past the end.
    if (sum == lines.end() || lines.end() - sum < 6) return {};
    return std::vector<std::string>(sum + 2, sum + 6);
  }

  const std::string steps_ =
      "[Rabatt]\nMenge1=10\nRabatt1=5\nMenge3=40\nRabatt3=10\nAnfrage=100\n"
      "[RabattKDMat]\nMenge1=5\nRabatt1=2\nAnfrage=20\n";
};

// Step 2 is missing from the list and is skipped, leaving two steps: 200 less 5 % is 190, less 10
// % is 180. The scale gives discounts in thousandths of a percent, so 5 % becomes 5000; it opens
// with one piece at no discount and ends with the request quantity as "*".
TEST_F(Discounts, StepsAndTheirScale) {
  TPreis price = Finished(steps_, 200);
  ASSERT_EQ(price.Steps().size(), 2u);
  EXPECT_EQ(price.Steps()[0].Quantity, 10);
  EXPECT_DOUBLE_EQ(price.Steps()[0].Price, 190.0);
  EXPECT_DOUBLE_EQ(price.Steps()[0].Discount, 5.0);
  EXPECT_EQ(price.Steps()[1].Quantity, 40);
  EXPECT_DOUBLE_EQ(price.Steps()[1].Price, 180.0);
  EXPECT_EQ(price.GetDiscountScale(), "1=0\n10=5000\n40=10000\n100=*");
}

// A step whose quantity does not exceed the one before is dropped, as 10 after 40 is here. A
// request quantity enters the scale even without steps, but only when positive.
TEST_F(Discounts, StepsMustRiseAboveOnePiece) {
  struct Case {
    const char* table;
    const char* scale;
  } cases[] = {
      {"", "1=0"},
      {"[Rabatt]\nMenge1=1\nRabatt1=5\n", "1=0"},  // a step must start above 1
      {"[Rabatt]\nMenge1=40\nRabatt1=10\nMenge2=10\nRabatt2=5\n", "1=0\n40=10000"},
      {"[Rabatt]\nAnfrage=20\n", "1=0\n20=*"},
      {"[Rabatt]\nMenge1=10\nRabatt1=5\nAnfrage=-3\n", "1=0\n10=5000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Finished(c.table, 100).GetDiscountScale(), c.scale) << c.table;
  }
}

TEST_F(Discounts, TheScaleIsBuiltWithoutAQuotationToo) {
  EXPECT_EQ(Finished(steps_, 200, false, false).GetDiscountScale(),
            "1=0\n10=5000\n40=10000\n100=*");
  // The customer material flag switches to the second table: 2 % from 5 pieces, request from 20.
  EXPECT_EQ(Finished(steps_, 200, true, false).GetDiscountScale(), "1=0\n5=2000\n20=*");
}

// A step ends one piece before the next begins, so 40 gives 10-39 and the request at 100 gives
// 40-99. Cells are centred to the widest of their column, with an odd blank going to the right:
// "5,0%" in 11 places gets 3 before and 4 after.
TEST_F(Discounts, PrintedTableIsCentredInFourLines) {
  Finished(steps_, 200);
  EXPECT_THAT(Table(),
              ElementsAre(W("Menge  | 10-39 Stück | 40-99 Stück | ab 100 Stück"),
                          "-------+-------------+-------------+-------------",
                          "Rabatt |    5,0%     |    10,0%    |             ",
                          W("Preis  |  190,00 €   |  180,00 €   | auf Anfrage ")));
}

TEST_F(Discounts, CustomerMaterialUsesItsOwnTable) {
  Finished(steps_, 1000, true);
  EXPECT_THAT(Table(), ElementsAre(W("Menge  | 5-19 Stück | ab 20 Stück"),
                                   "-------+------------+------------",
                                   "Rabatt |    2,0%    |            ",
                                   W("Preis  |  980,00 €  | auf Anfrage")));
}

// Without Anfrage the request quantity is 0, which drops the request column and leaves the last
// step open as "ab 40".
TEST_F(Discounts, TheLastStepWithoutARequestQuantityHasNoUpperBound) {
  Finished("[Rabatt]\nMenge1=10\nRabatt1=5\nMenge2=40\nRabatt2=10\n", 2000);
  EXPECT_THAT(Table(), ElementsAre(W("Menge  | 10-39 Stück | ab 40 Stück"),
                                   "-------+-------------+------------",
                                   "Rabatt |    5,0%     |    10,0%   ",
                                   W("Preis  | 1.900,00 €  | 1.800,00 € ")));
}

TEST_F(Discounts, ANegativeRequestQuantityStillPrintsTheRequestColumn) {
  // It bounds no step and stays out of the scale, but the table shows what the file says.
  TPreis price = Finished("[Rabatt]\nMenge1=10\nRabatt1=5\nAnfrage=-3\n", 100);
  EXPECT_EQ(price.GetDiscountScale(), "1=0\n10=5000");
  EXPECT_THAT(Table(), ElementsAre(W("Menge  | ab 10 Stück | ab -3 Stück"),
                                   "-------+-------------+------------",
                                   "Rabatt |    5,0%     |            ",
                                   W("Preis  |   95,00 €   | auf Anfrage")));
}

// The four lines are written even with no steps and no request, so Table() still finds them.
TEST_F(Discounts, WithoutStepsOnlyTheHeaderColumnIsPrinted) {
  Finished("", 10);
  EXPECT_THAT(Table(), ElementsAre("Menge ", "------", "Rabatt", "Preis "));
}

}  // namespace
