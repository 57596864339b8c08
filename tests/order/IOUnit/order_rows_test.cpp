// The rows of the order list: cell texts, positions, inserting, removing, moving, sorting
// and handing the row order to the order.
#include "order/IOUnit/OrderRows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "order/IOUnit/Auftrag.h"
#include "tests/order/IOUnit/order_fixture.h"

namespace {

using ::testing::ElementsAre;
using qxtest::OrderTest;

// Rows hold copied cell texts and the index of their line in the order. A test therefore adds its
// lines first and calls Refresh afterwards; later changes to a line reach its row only through
// RefreshRows or UpdateLine.
class OrderRowsTest : public OrderTest {
 protected:
  OrderRowsTest() : order("") {
    texts.Currency = "EUR";
    OrderSettings().ShownSeparators = platform::kGermanSeparators;
  }
  // A line just added waits for data, which would mark its position with a star, so the state is
  // set to 0 unless a test asks otherwise. The order holds its lines by pointer, so the returned
  // reference survives further additions.
  TFile& Panel(const std::string& name, int32_t state = 0) {
    TFile& line = order.AddPanelFile((dir / name).string());
    line.State = state;
    return line;
  }
  // The lines of the rows, by their file names.
  std::vector<std::string> Shown() const {
    std::vector<std::string> names;
    for (int r = 0; r < rows.Count(); ++r) names.push_back(rows.Row(r).Cells[TColFile]);
    return names;
  }
  std::vector<std::string> Positions() const {
    std::vector<std::string> positions;
    for (int r = 0; r < rows.Count(); ++r) positions.push_back(rows.Row(r).Cells[TColPos]);
    return positions;
  }
  // The rows must exist before they can be numbered, so the refresh comes first.
  void Refresh() {
    rows.RefreshRows(order, texts);
    rows.RenumberRows(order);
  }

  TAuftrag order;
  TOrderRows rows;
  TRowTexts texts;
};

// The argument is the row index from 0, the text counts from 1. Numbers are padded to three places
// and simply grow wider from 1000 on.
TEST(OrderRowPositions, ThreeCharactersWideAndMarkedWhileWaiting) {
  EXPECT_EQ(PositionText(0, false), "  1");
  EXPECT_EQ(PositionText(8, false), "  9");
  EXPECT_EQ(PositionText(9, false), " 10");
  EXPECT_EQ(PositionText(98, false), " 99");
  EXPECT_EQ(PositionText(99, false), "100");
  EXPECT_EQ(PositionText(2, true), "  3*");
  EXPECT_EQ(PositionText(999, false), "1000");
}

TEST_F(OrderRowsTest, CellsOfPanelAndGoodsLines) {
  TFile& panel = Panel("Front.vzk");
  panel.Price = 1234;
  panel.Quantity = 3;
  panel.Factor = 90000;
  panel.WidthUm = 100000;
  panel.HeightUm = 50000;
  panel.ThicknessUm = 2000;
  panel.InFill = 1;
  panel.Material = "Alu eloxiert";
  panel.Remark = "gr\xFC\xDF";  // Windows-1252
  panel.WeightFigure = 500;
  TOtherItem& bolt = order.AddGoodsLine(Article("Bolzen"));
  bolt.Parameters[1] = 12.5;
  TOtherItem& knob = order.AddGoodsLine(Article("Knopf"));
  knob.Factor = 95000;
  Refresh();

  const auto& p = rows.Row(0).Cells;
  EXPECT_EQ(p[TColPos], "  1");
  EXPECT_EQ(p[TColFile], "Front.vzk");
  EXPECT_EQ(p[TColMenge], "3");
  EXPECT_EQ(p[TColPreis], "12,34 EUR");
  // The cell shows what the factor takes off: 100000 - 90000 = 10000, which is 10 percent.
  EXPECT_EQ(p[TColRabatt], "10,0%");
  // 1234 cents times 3 pieces is 3702; the factor of 90 percent makes 3331.8, rounded to 3332
  // cents.
  EXPECT_EQ(p[TColSum], "33,32 EUR");
  EXPECT_EQ(p[TColFileIndex], "0");
  // The cell holds the weight of the whole line, 3 * 500, not that of one piece.
  EXPECT_EQ(p[TColGewicht], "1500");
  EXPECT_EQ(p[TColBreite], "100,00");
  EXPECT_EQ(p[TColHoehe], "50,0");
  EXPECT_EQ(p[TColDicke], "2,0");
  EXPECT_EQ(p[TColAusl], " Ja");
  EXPECT_EQ(p[TColCustMat], "nein");
  EXPECT_EQ(p[TColMat], "Alu eloxiert");
  // The line stores single Windows-1252 bytes; cells are UTF-8, so the text is converted on the
  // way.
  EXPECT_EQ(p[TColBemerk], "grüß");

  const auto& b = rows.Row(1).Cells;
  EXPECT_EQ(b[TColFile], "Bolzen");
  EXPECT_EQ(b[TColBreite], "12,50");  // one parameter: width only
  EXPECT_EQ(b[TColHoehe], "");
  EXPECT_EQ(b[TColDicke], "");
  EXPECT_EQ(b[TColAusl], "");
  EXPECT_EQ(b[TColMat], "");
  EXPECT_EQ(b[TColGewicht], "-1");  // goods weigh nothing for shipping
  bolt.Parameters[2] = 3;
  // With -1 the row keeps the line it is bound to; an index of 0 or more names the line to show.
  rows.UpdateLine(1, -1, order, texts);
  EXPECT_EQ(rows.Row(1).Cells[TColHoehe], "3,00");

  EXPECT_EQ(rows.Row(2).Cells[TColRabatt], "5,0%");

  // Separators and texts changed here show only once the row is updated again.
  OrderSettings().ShownSeparators = platform::kEnglishSeparators;
  texts.Yes = "Yes";
  texts.No = "No";
  panel.InFill = 0;
  panel.CustomerMaterial = 1;
  texts.OwnMaterial = "Own Material";
  rows.UpdateLine(0, -1, order, texts);
  EXPECT_EQ(rows.Row(0).Cells[TColRabatt], "10.0%");
  EXPECT_EQ(rows.Row(0).Cells[TColSum], "33.32 EUR");
  EXPECT_EQ(rows.Row(0).Cells[TColAusl], " No");
  // This cell keeps its German word: texts.Yes and texts.No reach the fill column only.
  EXPECT_EQ(rows.Row(0).Cells[TColCustMat], "ja");
  EXPECT_EQ(rows.Row(0).Cells[TColMat], "Own Material");
}

TEST_F(OrderRowsTest, ADefectLineShowsNoPriceAndSaysSo) {
  TFile& panel = Panel("Kaputt.vzk", kStateDefect);
  // Price and remark are filled in to show that the defect state covers them in the cells.
  panel.Price = 1000;
  panel.Remark = "alt";
  Refresh();
  const auto& c = rows.Row(0).Cells;
  EXPECT_EQ(c[TColPreis], "xx.xx");
  EXPECT_EQ(c[TColSum], "xx.xx");
  EXPECT_EQ(c[TColBemerk], "Defekt");
  EXPECT_EQ(c[TColBreite], "xx.x");
  EXPECT_EQ(c[TColMat], "xxxxxxxxxxxxxx");
}

TEST_F(OrderRowsTest, PositionsOfManyRowsAndOfWaitingLines) {
  for (int i = 0; i < 100; ++i) Panel("p" + std::to_string(i) + ".vzk", i == 2 ? kStateNewPanel : 0);
  Refresh();
  const auto positions = Positions();
  EXPECT_EQ(positions[0], "  1");
  EXPECT_EQ(positions[2], "  3*");
  EXPECT_EQ(positions[9], " 10");
  EXPECT_EQ(positions[99], "100");
}

TEST_F(OrderRowsTest, NewRowsGoBelowTheSelectedRowInReverseOrder) {
  for (const char* name : {"a.vzk", "b.vzk", "c.vzk"}) Panel(name);
  Refresh();
  std::vector<int> added;
  for (const char* name : {"x.vzk", "y.vzk", "z.vzk"}) {
    Panel(name);
    added.push_back(static_cast<int>(order.Lines.size()) - 1);
  }
  // Each row goes directly below row 1 and pushes the earlier ones down: x, then y above it, then
  // z on top.
  rows.InsertRows(1, added, order, texts);
  EXPECT_THAT(Shown(), ElementsAre("a.vzk", "b.vzk", "z.vzk", "y.vzk", "x.vzk", "c.vzk"));

  // Below the last row (or with no selection) they are appended in their own order.
  TOrderRows last;
  // A second list on the same order starts with the rows in line order, six of them here.
  last.RefreshRows(order, texts);
  std::vector<int> more;
  for (const char* name : {"m.vzk", "n.vzk"}) {
    Panel(name);
    more.push_back(static_cast<int>(order.Lines.size()) - 1);
  }
  last.InsertRows(last.Count() - 1, more, order, texts);
  EXPECT_EQ(last.Row(last.Count() - 2).Cells[TColFile], "m.vzk");
  EXPECT_EQ(last.Row(last.Count() - 1).Cells[TColFile], "n.vzk");
}

TEST_F(OrderRowsTest, RemovingRowsRemovesTheirLinesAndKeepsTheOtherBindings) {
  for (const char* name : {"a.vzk", "b.vzk", "c.vzk", "d.vzk"}) Panel(name);
  Refresh();
  rows.MoveRows({3}, 0);  // d a b c
  order.Modified = false;
  std::vector<const TAuftragZeile*> gone;
  ASSERT_TRUE(rows.RemoveRows({2}, order, &gone));  // b
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_TRUE(order.Modified);
  rows.RefreshRows(order, texts);
  rows.RenumberRows(order);
  EXPECT_THAT(Shown(), ElementsAre("d.vzk", "a.vzk", "c.vzk"));
  EXPECT_THAT(Positions(), ElementsAre("  1", "  2", "  3"));
  ASSERT_EQ(order.Lines.size(), 3u);
  // Line d had index 3 and slides to 2 once b is gone, so the binding of row 0 has to be lowered
  // with it.
  EXPECT_EQ(LineNameUtf8(*order.Lines[static_cast<size_t>(rows.Row(0).Line)]), "d.vzk");

  // Several at once, in one pass.
  ASSERT_TRUE(rows.RemoveRows({0, 2}, order));
  rows.RefreshRows(order, texts);
  EXPECT_THAT(Shown(), ElementsAre("a.vzk"));
  EXPECT_EQ(rows.Row(0).Line, 0);
  EXPECT_TRUE(rows.Errors.empty());
}

TEST_F(OrderRowsTest, ARowWithAWrongIndexIsReportedNeverRebound) {
  for (const char* name : {"a.vzk", "b.vzk", "c.vzk"}) Panel(name);
  Refresh();
  rows.MutableRow(1).Line = 7;
  EXPECT_EQ(rows.UpdateLine(1, -1, order, texts), -1);
  EXPECT_EQ(rows.Row(1).Line, 7);  // not taken for the last line
  EXPECT_EQ(rows.Row(1).Cells[TColFile], "b.vzk");
  rows.RenumberRows(order);
  // Row 0 is sound, yet it stays too: the bindings of all the rows named have to be checked before
  // either list changes.
  EXPECT_FALSE(rows.RemoveRows({0, 1}, order));
  EXPECT_EQ(order.Lines.size(), 3u);  // refused as a whole
  EXPECT_EQ(rows.Count(), 3);
  EXPECT_THAT(rows.Errors, ElementsAre(kIllegalFileIndex, kIllegalFileIndex, kWrongFileIndex));
  EXPECT_FALSE(rows.TakeOverRowOrder(order));
  // A row appended for a line that does not exist is not kept.
  EXPECT_EQ(rows.UpdateLine(rows.Count(), 9, order, texts), -1);
  EXPECT_EQ(rows.Count(), 3);
}

TEST_F(OrderRowsTest, DraggedRowsMoveBeforeTheTargetOrToTheEnd) {
  for (const char* name : {"a.vzk", "b.vzk", "c.vzk", "d.vzk", "e.vzk"}) Panel(name);
  Refresh();
  // Rows and target are numbered as before the move, and the order of the list decides the order
  // in which the rows land.
  rows.MoveRows({4, 1}, 2);  // e and b, in that order, before c
  EXPECT_THAT(Shown(), ElementsAre("a.vzk", "e.vzk", "b.vzk", "c.vzk", "d.vzk"));
  // Positions stay until the rows are renumbered.
  EXPECT_THAT(Positions(), ElementsAre("  1", "  5", "  2", "  3", "  4"));
  rows.MoveRows({0, 3}, -1);  // a and c to the end
  EXPECT_THAT(Shown(), ElementsAre("e.vzk", "b.vzk", "d.vzk", "a.vzk", "c.vzk"));
  rows.MoveRows({1, 2}, 2);  // the target itself stays; b goes before it
  EXPECT_THAT(Shown(), ElementsAre("e.vzk", "b.vzk", "d.vzk", "a.vzk", "c.vzk"));
}

TEST_F(OrderRowsTest, SavingTakesTheRowOrder) {
  for (const char* name : {"a.vzk", "b.vzk", "c.vzk"}) Panel(name);
  Refresh();
  rows.MoveRows({2}, 0);  // c a b
  // Up to here only the rows have moved. The call puts the order's lines into the sequence c a b
  // and then binds every row to its new index.
  ASSERT_TRUE(rows.TakeOverRowOrder(order));
  EXPECT_EQ(LineNameUtf8(*order.Lines[0]), "c.vzk");
  EXPECT_EQ(LineNameUtf8(*order.Lines[1]), "a.vzk");
  EXPECT_EQ(LineNameUtf8(*order.Lines[2]), "b.vzk");
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(rows.Row(r).Line, r);
    EXPECT_EQ(rows.Row(r).Cells[TColFileIndex], std::to_string(r));
  }
  EXPECT_TRUE(errors.shown.empty());
}

TEST_F(OrderRowsTest, SortingByAColumnComparesNumbersByValue) {
  // The cells read 999,00, 10,00 and 2,50. Compared as text, 10,00 would come before 2,50; by
  // value the smallest price leads.
  const int32_t prices[] = {99900, 1000, 250};
  for (int i = 0; i < 3; ++i) Panel("p" + std::to_string(i) + ".vzk").Price = prices[i];
  Refresh();
  rows.SortBy(TColPreis, true);
  EXPECT_THAT(Shown(), ElementsAre("p2.vzk", "p1.vzk", "p0.vzk"));
  rows.SortBy(TColFile, false);
  EXPECT_THAT(Shown(), ElementsAre("p2.vzk", "p1.vzk", "p0.vzk"));
  // Sorting does not renumber, so the positions still hold the original sequence and bring it
  // back.
  rows.SortBy(TColPos, true);
  EXPECT_THAT(Shown(), ElementsAre("p0.vzk", "p1.vzk", "p2.vzk"));
}

TEST_F(OrderRowsTest, ChangedDocumentsNeedNewDataAndLinesWithoutDataKeepWaiting) {
  // The document must exist before its line is added, because adding stores the stamp that later
  // checks compare with.
  const auto doc = dir.Write("a.vzk", "panel");
  TFile& changed = order.AddPanelFile(doc.string());
  changed.State = 0;
  TFile& waiting = order.AddPanelFile((dir / "b.vzk").string());  // state 5
  TFile& noData = order.AddPanelFile((dir / "c.vzk").string());
  noData.State = kStateNoData;
  TOtherItem& goods = order.AddGoodsLine(Article("Knopf"));
  goods.State = kStateNeedsData;  // as a damaged file might say
  MarkChangedDocuments(order);
  EXPECT_EQ(changed.State, 0);
  EXPECT_EQ(waiting.State, kStateNewPanel);
  EXPECT_EQ(noData.State, kStateNewPanel);
  // Goods have no document to read, so a request for data left on such a line is cleared.
  EXPECT_EQ(goods.State, 0);
  dir.Write("a.vzk", "panel, edited");
  MarkChangedDocuments(order);
  EXPECT_EQ(changed.State, kStateNeedsData);
}

TEST_F(OrderRowsTest, ALineWithDataWhoseDocumentIsGoneIsDefectAndCountsInNoTotal) {
  const auto doc = dir.Write("a.vzk", "panel");
  TFile& gone = order.AddPanelFile(doc.string());
  gone.State = 0;
  gone.Price = 4858;
  dir.Write("b.vzk", "panel b");
  TFile& kept = Panel("b.vzk");
  kept.Price = 1000;
  std::filesystem::remove(doc);
  // Gone since its stamp was stored: defect, and asked for once more.
  MarkChangedDocuments(order);
  EXPECT_EQ(gone.State, kStateDefect | kStateNeedsData);
  // The defect line's 4858 cents stay out of the sum; only the 1000 of the other line count.
  EXPECT_EQ(order.CalcSum(), 1000);
  Refresh();
  EXPECT_EQ(rows.Row(0).Cells[TColPreis], "xx.xx");
  EXPECT_EQ(rows.Row(0).Cells[TColSum], "xx.xx");
  // Its stamp stored while gone (as a project of a design program's answer kept it): defect
  // all the same; a defect line is not asked for again while nothing changes.
  gone.State = 0;
  // The stored stamp now says "missing" and matches the disk, so comparing stamps finds no change.
  // Only a line claiming data while its document is absent gives the case away.
  order.StoreFileStamp(0);
  MarkChangedDocuments(order);
  EXPECT_EQ(gone.State, kStateDefect | kStateNeedsData);
  gone.State = kStateDefect;
  MarkChangedDocuments(order);
  EXPECT_EQ(gone.State, kStateDefect);
  // Back again: asked for.
  dir.Write("a.vzk", "panel");
  MarkChangedDocuments(order);
  // The returned document differs from the stored stamp, and the defect bit goes when data is
  // asked for.
  EXPECT_EQ(gone.State, kStateNeedsData);
}

}  // namespace
