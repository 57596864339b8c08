// The production and delivery tables of vuvorov.ini.
#include <gtest/gtest.h>

#include "ordering/Main/ServiceOptions.h"
#include "platform/core/ini.h"

namespace {

TEST(ServiceOptionsTest, LinesBecomeRowsWithTheirLabels) {
  // A production line holds label, surcharge, minimum days, maximum days and id, so "1
  // AT=30=1=1=3" costs 30 and has id 3; a delivery line holds label, cost, days and id.
  const auto ini = platform::IniFile::FromText(
      "[manufacturingDE]\n"
      "1 AT=30=1=1=3\n"
      "3-5 AT **=0=3=5=1\n"
      "kaputt=x=2\n"
      "[manufacturingUS]\n"
      "US=0=1=2=9\n"
      "[delivery]\n"
      "Abholung=0=0=10\n"
      "Paket **=1200=2=11\n");
  const TServiceOptions o = ReadServiceOptions(ini, "DE");
  EXPECT_EQ(o.ProductionLabels, (std::vector<std::string>{"1 AT", "3-5 AT **", "kaputt"}));
  const TProductionOption& first = o.Production[0];
  EXPECT_EQ((std::vector<int32_t>{first.MinDays, first.MaxDays, first.Surcharge, first.Id}),
            (std::vector<int32_t>{1, 1, 30, 3}));
  // A bad field spoils only itself: "x" as surcharge and the absent maximum and id become -1,
  // while the 2 still lands in MinDays.
  const TProductionOption& broken = o.Production[2];
  EXPECT_EQ((std::vector<int32_t>{broken.MinDays, broken.MaxDays, broken.Surcharge, broken.Id}),
            (std::vector<int32_t>{2, -1, -1, -1}));
  EXPECT_EQ(o.Production[3].Id, -2);  // no line filled it
  // The preselection is a row index, here that of the label marked " **"; the mark stays in the
  // label.
  EXPECT_EQ(o.ProductionPreselected, 1);
  EXPECT_EQ(o.FindProductionOption(1), 1);
  // Id 9 occurs only under manufacturingUS, so a hit would mean rows of another country were read.
  EXPECT_EQ(o.FindProductionOption(9), -1);
  EXPECT_EQ(o.DeliveryLabels, (std::vector<std::string>{"Abholung", "Paket **"}));
  EXPECT_EQ(o.Delivery[1].Days, 2);
  EXPECT_EQ(o.Delivery[1].Cost, 1200);
  EXPECT_EQ(o.Delivery[1].Id, 11);
  EXPECT_EQ(o.DeliveryPreselected, 1);
  // The lookup takes an id and returns its row: id 10 stands in row 0.
  EXPECT_EQ(o.FindDeliveryOption(10), 0);
}

TEST(ServiceOptionsTest, MissingSectionsLeaveEmptyTablesAndLongSectionsStopAtTenRows) {
  const TServiceOptions none = ReadServiceOptions(platform::IniFile::FromText(""), "DE");
  EXPECT_TRUE(none.ProductionLabels.empty());
  EXPECT_EQ(none.ProductionPreselected, -1);
  EXPECT_EQ(none.FindProductionOption(0), -1);

  std::string text = "[delivery]\n";
  // Each id equals i, so row 9 must carry id 9, and D10 and the marked D11 are dropped.
  for (int i = 0; i < 12; ++i) text += "D" + std::to_string(i) + (i == 11 ? " **" : "") + "=0=1=" + std::to_string(i) + "\n";
  const TServiceOptions many = ReadServiceOptions(platform::IniFile::FromText(text), "DE");
  EXPECT_EQ(many.DeliveryLabels.size(), kServiceOptionRows);
  EXPECT_EQ(many.Delivery[9].Id, 9);
  EXPECT_EQ(many.DeliveryPreselected, -1);  // the marked line lies beyond the table
}

}  // namespace
