/*
 * Builds orders in memory and checks what TAuftrag derives from them: totals, paths, line order
 * and document stamps, without reading or writing an order file. A test constructs an order on a
 * path where no file exists, so it starts as new, then fills Lines through AddPanelFile and
 * AddGoodsLine or with hand-made lines. CalcTotals has to run before Sum, Subtotal, Tax and Total
 * are read. The fixture supplies the temporary folder, the host with its tax rate and the list of
 * shown errors.
 */
#include "order/IOUnit/Auftrag.h"
#include "platform/core/datetime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/order/IOUnit/order_fixture.h"

namespace {

using ::testing::ElementsAre;
using qxtest::OrderTest;

class AuftragTest : public OrderTest {
 protected:
  // Names a file that is not created; that is what makes an order constructed on it new.
  std::string NewPath() const { return (dir / "Neu.vzp").string(); }

  // Appends straight to Lines, past AddGoodsLine, so the given price and factor stay as they are
  // and no article is needed. The returned reference survives later additions, because Lines holds
  // owning pointers and only those move. A factor of 100000 stands for 1.
  static TOtherItem& Goods(TAuftrag& order, int32_t price, int32_t factor, int32_t quantity,
                           int32_t state = 0) {
    auto line = std::make_unique<TOtherItem>();
    line->Price = price;
    line->Factor = factor;
    line->Quantity = quantity;
    line->State = state;
    order.Lines.push_back(std::move(line));
    return static_cast<TOtherItem&>(*order.Lines.back());
  }
};

// The host's tax rate and the default production option must be set before the constructor runs,
// because it takes both from there.
TEST_F(AuftragTest, ANewOrderStartsWithItsDefaults) {
  host.taxRate = 19000;
  OrderSettings().DefaultProductionId = 4;
  TAuftrag order(NewPath());
  EXPECT_TRUE(order.IsNew);
  EXPECT_FALSE(order.Modified);
  EXPECT_EQ(order.TaxRate, 19000);
  EXPECT_EQ(order.ProductionId, 4);
  EXPECT_EQ(order.OrderDate, platform::Today());
  EXPECT_EQ(order.DeliveryDate, platform::Today() + 7);
  EXPECT_EQ(order.ShippingCost, 1200);
  EXPECT_EQ(order.SpareOption, 1);
  EXPECT_EQ(order.OrderNumber, "0");
  EXPECT_EQ(order.BaseName, "Neu");
  EXPECT_EQ(order.Folder, dir.path().string() + "/");
  EXPECT_EQ(order.DisplayName, "Neu");
  EXPECT_EQ(order.OrderFilePath, NewPath());
  EXPECT_TRUE(errors.shown.empty());
}

// 1234 times 3 times 0.9 is 3331.8, rounded to 3332. The surcharge of 10 percent adds 333 and
// shipping 1200, giving 4865; 16 percent of that is 778.4, rounded to 778.
TEST_F(AuftragTest, TheTotalsOfOneLine) {
  TAuftrag order(NewPath());
  Goods(order, 1234, 90000, 3);
  order.SurchargeFactor = 10000;
  order.ShippingCost = 1200;
  order.TaxRate = 16000;
  order.CalcTotals();
  EXPECT_EQ(order.Sum, 3332);  // 3331.8
  EXPECT_EQ(order.Subtotal, 4865);  // + surcharge 333 + shipping 1200
  EXPECT_EQ(order.Tax, 778);  // 778.4
  EXPECT_EQ(order.Total, 5643);
}

// One line alone comes to about 2.1e12, far above the 32-bit range. The second line and the tax of
// 100 percent check that adding to a clamped amount stays at the limit too.
TEST_F(AuftragTest, HugeAmountsAreClampedNotWrapped) {
  TAuftrag order(NewPath());
  Goods(order, INT32_MAX, 100000, 1000);
  Goods(order, INT32_MAX, 100000, 1000);
  order.TaxRate = 100000;
  order.CalcTotals();
  EXPECT_EQ(order.Sum, INT32_MAX);
  EXPECT_EQ(order.Total, INT32_MAX);
}

TEST_F(AuftragTest, LinesWithoutDataOrDefectDoNotCount) {
  struct Case {
    int32_t state;
    bool counts;
  };
  // A defect line counts in no total, also while it waits for data (6) or has none (3).
  for (Case c : {Case{0, true}, Case{1, false}, Case{2, false}, Case{3, false}, Case{4, true},
                 Case{5, true}, Case{6, false}}) {
    SCOPED_TRACE(c.state);
    TAuftrag order(NewPath());
    Goods(order, 1000, 100000, 2, c.state);
    EXPECT_EQ(order.CalcSum(), c.counts ? 2000 : 0);
  }
  // A new panel line counts with its price, which is still 0.
  TAuftrag order(NewPath());
  // The total rests on the goods line alone: 500 times 3 at factor 0.5 is 750.
  order.AddPanelFile((dir / "a.vzk").string());
  Goods(order, 500, 50000, 3);
  order.ShippingCost = 0;
  order.TaxRate = 0;
  order.CalcTotals();
  EXPECT_EQ(order.Sum, 750);
  EXPECT_EQ(order.Total, 750);
}

// The base name ends at the last "." of the file name, so the inner dot of Gehäuse.v2.vzp stays.
TEST_F(AuftragTest, PathsAndDisplayName) {
  TAuftrag order(NewPath());
  order.SetProjectPath("/home/u/Projekte/Gehäuse.v2.vzp");
  EXPECT_EQ(order.BaseName, "Gehäuse.v2");
  EXPECT_EQ(order.Folder, "/home/u/Projekte/");
  order.SetProjectPath("/home/u/.profil");  // a leading "." is no extension
  EXPECT_EQ(order.BaseName, ".profil");

  order.SetDisplayName("/home/u/Projekte/Neu.vzp");
  EXPECT_EQ(order.DisplayName, "Neu");
  EXPECT_EQ(order.OrderFilePath, "/home/u/Projekte/Neu.vzp");
  order.SetDisplayName("/home/u/alt.projekte/Neu");
  EXPECT_EQ(order.DisplayName, "alt");
  EXPECT_EQ(order.OrderFilePath, "/home/u/alt.vzp");
  // A backslash separates folders as a slash does.
  order.SetDisplayName("C:\\Daten\\Auftrag.vza");
  EXPECT_EQ(order.DisplayName, "Auftrag");
}

// SaveFiles collects old row indexes call by call and applies them at -1. After 2, 0, 1 the old
// third line comes first, followed by the old first and second.
TEST_F(AuftragTest, SaveFilesAdoptsTheRowOrder) {
  TAuftrag order(NewPath());
  TAuftragZeile* a = &Goods(order, 1, 100000, 1);
  TAuftragZeile* b = &Goods(order, 2, 100000, 1);
  TAuftragZeile* c = &Goods(order, 3, 100000, 1);
  for (int i : {2, 0, 1, -1}) order.SaveFiles(i);
  ASSERT_EQ(order.Lines.size(), 3u);
  EXPECT_EQ(order.Lines[0].get(), c);
  EXPECT_EQ(order.Lines[1].get(), a);
  EXPECT_EQ(order.Lines[2].get(), b);
  EXPECT_TRUE(order.Reorder.empty());
  EXPECT_TRUE(errors.shown.empty());
}

TEST_F(AuftragTest, SaveFilesRefusesAnIncompleteOrder) {
  TAuftrag order(NewPath());
  TAuftragZeile* a = &Goods(order, 1, 100000, 1);
  TAuftragZeile* b = &Goods(order, 2, 100000, 1);
  // Too few, one twice, one out of range: each is refused and changes nothing.
  for (std::vector<int> rows : {std::vector<int>{1}, {1, 1}, {0, 7}}) {
    for (int i : rows) order.SaveFiles(i);
    // The end mark must empty Reorder even when the rows are refused; leftovers would be counted
    // into the next attempt.
    order.SaveFiles(-1);
    EXPECT_EQ(order.Lines[0].get(), a);
    EXPECT_EQ(order.Lines[1].get(), b);
    EXPECT_TRUE(order.Reorder.empty());
  }
  EXPECT_THAT(errors.shown, ElementsAre("Error in SaveFiles...", "Error in SaveFiles...",
                                        "Error in SaveFiles..."));
  // The failed attempts do not spoil the next one.
  for (int i : {1, 0, -1}) order.SaveFiles(i);
  EXPECT_EQ(order.Lines[0].get(), b);
}

// A stamp is the document's file time in two 32-bit halves plus its size. AddPanelFile takes it,
// PanelFileChanged compares it with the file and StoreFileStamp renews it.
TEST_F(AuftragTest, PanelLinesNoticeChangedDocuments) {
  const auto doc = dir.Write("Platte.vzk", "QX31 first");
  TAuftrag order(NewPath());
  TFile& line = order.AddPanelFile(doc.string());
  EXPECT_TRUE(order.Modified);
  EXPECT_EQ(line.State, kStateNewPanel);
  EXPECT_EQ(line.Quantity, 1);
  EXPECT_EQ(line.StampSize, 10);
  // The halves are combined because one of them may be 0 by itself.
  EXPECT_NE(line.StampTimeLow | line.StampTimeHigh, 0u);
  EXPECT_FALSE(order.PanelFileChanged(0));
  EXPECT_EQ(order.GetLinePath(0), doc.string());

  // The new text has 12 bytes instead of 10, so the change shows even if both writes get the same
  // file time.
  dir.Write("Platte.vzk", "QX31 changed");
  EXPECT_TRUE(order.PanelFileChanged(0));
  order.StoreFileStamp(0);
  EXPECT_FALSE(order.PanelFileChanged(0));

  std::filesystem::remove(doc);
  uint32_t low = 1, high = 1;
  int32_t size = 0;
  order.ReadFileStamp(0, low, high, size);
  EXPECT_EQ(size, -1);
  EXPECT_TRUE(order.PanelFileChanged(0));

  order.AddGoodsLine(Article("Knopf"));
  // A goods line has no document that could change; index 2 lies past the two lines.
  EXPECT_FALSE(order.PanelFileChanged(1));
  EXPECT_THROW(order.PanelFileChanged(2), EListError);
}

TEST_F(AuftragTest, GoodsLinesArePricedWhenAdded) {
  TAuftrag order(NewPath());
  TOtherItem& line = order.AddGoodsLine(Article("Knopf"));
  EXPECT_EQ(line.Price, 250);
  EXPECT_EQ(line.Item, Article("Knopf"));
  EXPECT_FALSE(order.Modified);  // the caller marks it
  EXPECT_EQ(order.GetLinePath(0), "Knopf");
}

// Index 1 is valid before the removal and out of range after it.
TEST_F(AuftragTest, RemovingALineClosesTheGap) {
  TAuftrag order(NewPath());
  Goods(order, 1, 100000, 1);
  TAuftragZeile* second = &Goods(order, 2, 100000, 1);
  order.RemoveLine(0);
  ASSERT_EQ(order.Lines.size(), 1u);
  EXPECT_EQ(order.Lines[0].get(), second);
  EXPECT_THROW(order.RemoveLine(1), EListError);
  EXPECT_THROW(order.RemoveLine(-1), EListError);
}

}  // namespace
