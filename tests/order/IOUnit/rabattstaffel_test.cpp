#include "order/IOUnit/RabattStaffel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

struct QuantityCase {
  int32_t quantity;
  int32_t factor;
};

void ExpectFactors(const TRabattStaffel& table, std::initializer_list<QuantityCase> cases) {
  for (const auto& c : cases) EXPECT_EQ(table.Factor(c.quantity), c.factor) << "quantity " << c.quantity;
}

TEST(RabattStaffel, StepsFromTheDiscountText) {
  TRabattStaffel table("1=0\n10=5000\n20=10000");
  EXPECT_THAT(table.Thresholds(), ElementsAre(1, 10, 20));
  EXPECT_THAT(table.Factors(), ElementsAre(100000, 95000, 90000));
  ExpectFactors(table, {{1, 100000}, {9, 100000}, {10, 95000}, {19, 95000}, {20, 90000},
                        {5000, 90000}, {INT32_MAX, 90000},
                        // Below the first step no discount: 0 pieces are no quantity.
                        {0, 100000}, {-5, 100000}, {INT32_MIN, 100000}});
}

TEST(RabattStaffel, PricesOnRequestAndATrailingLineFeedAddNoStep) {
  for (const char* text : {"1=0\n10=5000\n20=10000\n100=*", "1=0\n10=5000\n20=10000\n",
                           "1=0\n10=5000\n20=10000\n100=*\n"}) {
    TRabattStaffel table(text);
    EXPECT_THAT(table.Thresholds(), ElementsAre(1, 10, 20)) << text;
    ExpectFactors(table, {{0, 100000}, {10, 95000}, {100, 90000}, {1000, 90000}});
  }
}

TEST(RabattStaffel, NoDiscountAndNoTable) {
  ExpectFactors(TRabattStaffel("1=0"), {{0, 100000}, {1, 100000}, {1000000, 100000}});
  // A line read from a file before its data came has no discount text at all.
  TRabattStaffel empty("");
  EXPECT_THAT(empty.Thresholds(), IsEmpty());
  ExpectFactors(empty, {{0, 100000}, {1, 100000}, {-1, 100000}});
  ExpectFactors(TRabattStaffel("\n\n"), {{5, 100000}});
}

TEST(RabattStaffel, ThresholdsOutOfOrderTakeTheFirstBracketingPair) {
  // 12 pieces reach both 10 and 5; only the pair 5..20 brackets them.
  TRabattStaffel table("1=0\n10=5000\n5=2000\n20=10000");
  ExpectFactors(table, {{7, 100000}, {12, 98000}, {10, 98000}, {25, 90000}, {0, 100000}});
  // Below the lowest step wherever it stands: no discount.
  ExpectFactors(TRabattStaffel("10=5000\n5=2000\n20=10000"), {{4, 100000}, {7, 98000}, {30, 90000}});
}

TEST(RabattStaffel, AQuantityBelowTheFirstStepHasNoDiscount) {
  ExpectFactors(TRabattStaffel("5=3000\n10=5000"), {{0, 100000}, {4, 100000}, {5, 97000}, {12, 95000}});
}

TEST(RabattStaffel, DamagedLinesAddNoStepAndKeepTheOthers) {
  TRabattStaffel table("1=0\nzehn=5000\n10=5000\n20=abc\n30\n40=7.5\n50=99999999999\n=3000\n60=-2000");
  EXPECT_THAT(table.Thresholds(), ElementsAre(1, 10, 60));
  EXPECT_THAT(table.Factors(), ElementsAre(100000, 95000, 102000));
  // The extremes of 32 bits: a discount that would take the factor past them is refused.
  TRabattStaffel extreme("1=-2147483648\n2=2147483647");
  EXPECT_THAT(extreme.Thresholds(), ElementsAre(2));
  EXPECT_THAT(extreme.Factors(), ElementsAre(100000 - 2147483647));
}

}  // namespace
