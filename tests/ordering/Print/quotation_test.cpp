// The quotation's layout on a recording printer, and the Qt printer writing a PDF.
#include "ordering/Print/Quotation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <fstream>
#include <functional>

#include "order/Canvas/TextToCanvas.h"
#include "order/IOUnit/OrderRows.h"
#include "tests/ordering/Print/recording_page_surface.h"
#include "tests/support/temp_dir.h"

using qxtest::kA4At254;
using qxtest::RecordingSurface;

namespace {

// Pos, Datei, Menge, Gesamt and Bemerkung, with `rows` rows; the header puts the table at
// `tableY` (no header: the top of the page).
TQuotation Sample(int rows, std::optional<int> tableY = std::nullopt) {
  TQuotation q;
  q.JobTitle = "Vuvorovung Gehaeuse";
  q.PageText = "Seite";
  q.Values = {"ProjectName=Gehaeuse", "005Firma=Brekkel", "007Firma=Fremd"};
  q.KeyPrefix = "005";
  q.TotalPrice = "1.234,50";
  if (tableY) q.Header = {"H1=><SetY=" + std::to_string(*tableY) + "><Vorschub=0>"};
  auto column = [&](int id, const std::string& caption, const std::string& cell) {
    TQuotationColumn c;
    c.Column = id;
    c.Caption = caption;
    for (int r = 0; r < rows; ++r) c.Cells.push_back(cell + (r ? std::to_string(r) : ""));
    c.LeftAligned = id == TColFile || id == TColBemerk;
    c.FlexibleRemark = id == TColBemerk;
    c.FlexibleFile = id == TColFile;
    c.Quantity = id == TColMenge;
    c.Total = id == TColSum;
    return c;
  };
  q.Columns = {column(TColPos, "Pos", "1"), column(TColFile, "Datei", "panel.vzk"),
               column(TColMenge, "Menge", "12"), column(TColSum, "Gesamt", "10,00 EUR"),
               column(TColBemerk, "Bemerkung", "rot")};
  q.Columns[3].WidthText = "1.234,50 EUR";
  q.RowCount = rows;
  q.Totals = {{{"Summe", "10,00 EUR"}, {"Zuschlag ", "0,00 EUR"}, {"Versand UP", "12,00 EUR"},
               {"Rechnungssumme", "22,00 EUR"}, {"MwSt 16,0 % ", "3,52 EUR"}, {"Gesamt", "25,52 EUR"}}};
  return q;
}

// The x of every vertical line that starts at y: the column edges of a row.
std::vector<int> EdgesAt(const RecordingSurface& t, int y, int page = 1) {
  std::vector<int> xs;
  for (const auto& l : t.lines)
    if (l.page == page && l.x1 == l.x2 && l.y1 == y) xs.push_back(l.x1);
  return xs;
}

class QuotationTest : public ::testing::Test {
 protected:
  void SetUp() override { MarkupShared() = {}; }
  RecordingSurface target;
};

TEST(QuotationPage, MeasuresFromThePaperEdge) {
  const struct {
    platform::PrinterPage m;
    int left, width, top, bottom, padX, padY;
  } cases[] = {
      {kA4At254, 200, 2670, 150, 1800, 20, 20},
      // The printer's own margin is taken off, and the printable area limits.
      {{254, 254, 2870, 2000, 2970, 2100, 50, 40}, 150, 2670, 110, 1800, 20, 20},
      {{254, 254, 2500, 1700, 2970, 2100, 50, 40}, 150, 2350, 110, 1590, 20, 20},
      // A margin wider than 20 mm starts at the printable area's edge.
      {{600, 300, 5816, 1880, 7016, 2480, 600, 300}, 0, 5816, 0, 1880, 47, 23},
  };
  for (const auto& c : cases) {
    const TQuotationPage p = QuotationPage(c.m, 35);
    EXPECT_EQ(p.Left, c.left);
    EXPECT_EQ(p.PrintWidth, c.width);
    EXPECT_EQ(p.Top, c.top);
    EXPECT_EQ(p.Bottom, c.bottom);
    EXPECT_EQ(p.PadX, c.padX);
    EXPECT_EQ(p.PadY, c.padY);
    EXPECT_EQ(p.RowHeight, 35 + c.padY);
    EXPECT_EQ(p.TotalsHeight, 6 * (35 + c.padY));
  }
}

TEST_F(QuotationTest, ColumnsAreTheirWidestTextPlusPaddingAndNumbersEndAtTheRight) {
  DrawQuotation(target, kA4At254, Sample(2));
  // Widths: Pos caption 3*7 = 21; Datei "panel.vzk1" 60; Menge caption 35; Gesamt the
  // total 12*6 = 72; Bemerkung caption 63. Each + 30.
  const std::vector<int> widths = {51, 90, 65, 102, 93};
  std::vector<int> edges = {200};
  for (int w : widths) edges.push_back(edges.back() + w);
  EXPECT_EQ(EdgesAt(target, 150), edges) << "the header row at the top";
  EXPECT_EQ(EdgesAt(target, 205), edges) << "rows are 35 + 20 high";

  // The caption in bold, numbers right-aligned within the data width, files left-aligned.
  const auto* caption = target.Find("Menge");
  ASSERT_TRUE(caption);
  EXPECT_TRUE(caption->bold);
  EXPECT_EQ(caption->x, edges[2] + 10);
  EXPECT_EQ(caption->y, 160);
  const auto* quantity = target.Find("12");
  ASSERT_TRUE(quantity);
  EXPECT_FALSE(quantity->bold);
  EXPECT_EQ(quantity->x, edges[2] + 10 + 35 - 12);
  ASSERT_TRUE(quantity->clip);
  EXPECT_EQ(quantity->clip->x, edges[2] + 10);
  EXPECT_EQ(quantity->clip->width, 65 - 20);
  EXPECT_EQ(quantity->clip->height, 35);
  EXPECT_EQ(target.Find("panel.vzk")->x, edges[1] + 10);
  EXPECT_EQ(target.Find("10,00 EUR")->x, edges[3] + 10 + 72 - 54);
}

TEST_F(QuotationTest, OnePageCarriesItsNumberAtTheBottomRight) {
  DrawQuotation(target, kA4At254, Sample(2, 600));
  EXPECT_EQ(target.pages, 1);
  const auto* label = target.Find("Seite 1");
  ASSERT_TRUE(label);
  EXPECT_EQ(label->x + 7 * 6, 2870);
  EXPECT_EQ(label->y, 1800 + 35);
  EXPECT_EQ(target.Find("Seite 2"), nullptr);
}

TEST_F(QuotationTest, TheLastRowStaysWithTheTotals) {
  // Table at 1500: after the first row Y is 1610; the second row would fit (1680), the totals
  // (330 more) would not: the second row begins page 2.
  DrawQuotation(target, kA4At254, Sample(2, 1500));
  EXPECT_EQ(target.pages, 2);
  const auto* first = target.Find("panel.vzk");
  const auto* second = target.Find("panel.vzk1");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->page, 1);
  EXPECT_EQ(first->y, 1555 + 10);
  EXPECT_EQ(second->page, 2);
  EXPECT_EQ(second->y, 150 + 10) << "the header row is not repeated";
  EXPECT_EQ(target.Find("Seite 1")->page, 1);
  EXPECT_EQ(target.Find("Seite 2")->page, 2);
  EXPECT_EQ(target.Find("Gesamt")->page, 1) << "only the caption; the totals follow on page 2";
  const auto* total = target.Find("25,52 EUR");
  ASSERT_TRUE(total);
  EXPECT_EQ(total->page, 2);

  // With room for both rows and the totals, one page.
  RecordingSurface roomy;
  DrawQuotation(roomy, kA4At254, Sample(2, 600));
  EXPECT_EQ(roomy.pages, 1);

  // Below the totals there must be room for ten lines, else the tail begins a new page.
  RecordingSurface late;
  DrawQuotation(late, kA4At254, Sample(2, 1000));
  EXPECT_EQ(late.pages, 2);
  EXPECT_EQ(late.Find("25,52 EUR")->page, 1);
}

TEST_F(QuotationTest, TheTotalsBlockRunsFromTheQuantityToTheTotalColumn) {
  // Labels that fit below the quantity column (45 pixels inside).
  TQuotation q = Sample(1);
  const char* labels[] = {"Summe", "Zuschl.", "Vers.UP", "Netto", "MwSt", "Gesamt"};
  for (size_t i = 0; i < q.Totals.size(); ++i) q.Totals[i].Label = labels[i];
  DrawQuotation(target, kA4At254, q);
  // Table at 150: header row, one row, closing line at 260; totals from there.
  const int x0 = 200 + 51 + 84, x1 = x0 + 65, x2 = x1 + 102;
  EXPECT_EQ(EdgesAt(target, 260), (std::vector<int>{x0, x1, x2}));
  for (const auto& l : target.lines)
    if (l.y1 == 260 && l.x1 == x0) {
      EXPECT_EQ(l.width, 2) << "the block is drawn with a wide pen";
    }
  const auto* label = target.Find("Vers.UP");
  ASSERT_TRUE(label);
  EXPECT_EQ(label->x, x0 + 10);
  EXPECT_EQ(label->y, 260 + 2 * 55 + 10);
  ASSERT_TRUE(label->clip);
  EXPECT_EQ(label->clip->width, x1 - x0 - 20);
  const auto* value = target.Find("3,52 EUR");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->x, x1 + 10 + 72 - 48) << "right-aligned to the width of the total";
  EXPECT_EQ(value->y, 260 + 4 * 55 + 10);
}

// Every text drawn in a clip lies wholly inside it, as the recording canvas measures.
void ExpectInsideTheirCells(const RecordingSurface& t) {
  for (const auto& text : t.texts) {
    if (!text.clip) continue;
    SCOPED_TRACE(text.text);
    const int width = static_cast<int>(text.text.size()) * (text.bold ? 7 : 6);
    EXPECT_GE(text.x, text.clip->x);
    EXPECT_LE(text.x + width, text.clip->x + text.clip->width);
    EXPECT_GE(text.y, text.clip->y);
    EXPECT_LE(text.y + 35, text.clip->y + text.clip->height);
  }
}

// The drawn texts in drawing order, joined by single blanks (runs of blanks as one).
std::string AllDrawn(const RecordingSurface& t) {
  std::string all;
  for (const auto& text : t.texts) all += text.text + " ";
  std::string single;
  for (const char c : all)
    if (c != ' ' || single.empty() || single.back() != ' ') single += c;
  return single;
}

TEST_F(QuotationTest, EveryTextOfTheTableAndTheTotalsIsPrintedWhole) {
  const struct {
    const char* what;
    int printWidth;  // page width less 300 (margins)
    std::function<void(TQuotation&)> change;
    std::vector<std::string> whole;  // drawn whole, possibly over several lines
  } cases[] = {
      // The block starts below an earlier column that gives the label its room.
      {"a long delivery label", 2670,
       [](TQuotation& q) { q.Totals[2].Label = "Delivery  EX Express (1-2 working days)"; },
       {"Delivery EX Express (1-2 working days)"}},
      // Wider than the whole table left of the values: the label wraps.
      {"a label wider than the table", 2670,
       [](TQuotation& q) {
         q.Totals[2].Label = "Versandkosten EX Express (1-2 Werktage) mit Zustellung am Samstag und Versicherung";
       },
       {"Versandkosten EX Express (1-2 Werktage) mit Zustellung am Samstag und Versicherung"}},
      // The total's column widens for every value of the totals.
      {"a value wider than the total", 2670, [](TQuotation& q) { q.Totals[2].Value = "kein Preis berechenbar"; },
       {"kein Preis berechenbar"}},
      // The total's column starts from the total's width; its caption in bold is wider.
      {"a caption wider than the total", 2670, [](TQuotation& q) { q.Columns[3].Caption = "Gesamtbetrag brutto"; },
       {"Gesamtbetrag brutto"}},
      // The remark gives way to the page and wraps in its narrower column.
      {"a long remark on a narrow page", 380,
       [](TQuotation& q) { q.Columns[4].Cells[0] = "rot eloxiert und graviert"; }, {"rot eloxiert und graviert"}},
      // File and remark share what is left; a name without blanks breaks between characters,
      // the remark's caption as well.
      {"a long file name on a narrower page", 280,
       [](TQuotation& q) { q.Columns[1].Cells[0] = "Frontplatte_Gehaeuse_links.vzk"; },
       {"Frontplatte_Gehaeuse_links.vzk", "Bemerkung"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingSurface t;
    platform::PrinterPage page = kA4At254;
    page.PhysicalWidth = page.Width = c.printWidth + 300;
    TQuotation q = Sample(1);
    c.change(q);
    DrawQuotation(t, page, q);
    ExpectInsideTheirCells(t);
    const std::string drawn = AllDrawn(t);
    for (const std::string& text : c.whole) {
      const bool joined = drawn.find(text) != std::string::npos;
      // A word broken between characters joins without the blank.
      std::string unbroken = drawn;
      std::erase(unbroken, ' ');
      std::string wanted = text;
      std::erase(wanted, ' ');
      EXPECT_TRUE(joined || unbroken.find(wanted) != std::string::npos) << text << " in\n" << drawn;
    }
    // The totals follow the table's last line, whatever the rows' heights.
    const auto sum = std::find_if(t.texts.begin(), t.texts.end(), [](const auto& text) { return text.text == "Summe"; });
    ASSERT_NE(sum, t.texts.end());
    for (auto text = t.texts.begin(); text != sum; ++text)
      if (text->clip) EXPECT_GT(sum->y, text->y) << text->text;
  }
}

TEST_F(QuotationTest, AWideTableGivesWayInTheRemarkAndFileColumns) {
  const struct {
    const char* what;
    int printWidth;      // page width less 300 (margins)
    bool withFile, withRemark;
    std::vector<int> widths;  // of the printed columns, in order
  } cases[] = {
      // One row: 51 + 84 + 65 + 102 = 302 without the remark (93): 395 in all.
      {"it fits", 400, true, true, {51, 84, 65, 102, 93}},
      {"remark takes the rest", 380, true, true, {51, 84, 65, 102, 78}},
      // Not even the remark's caption (63) fits in 48: the two share 350 - 218.
      {"file and remark share", 350, true, true, {51, 66, 65, 102, 66}},
      // Half of 62 is less than the file's caption (35): it keeps that, the remark the rest.
      {"file keeps its caption", 280, true, true, {51, 35, 65, 102, 27}},
      {"no file column: the remark alone", 240, false, true, {51, 65, 102, 22}},
      {"no remark column: the file alone", 280, true, false, {51, 62, 65, 102}},
      {"neither: the table stays", 200, false, false, {51, 65, 102}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingSurface t;
    platform::PrinterPage page = kA4At254;
    page.PhysicalWidth = page.Width = c.printWidth + 300;
    TQuotation q = Sample(1);
    std::erase_if(q.Columns, [&](const TQuotationColumn& col) {
      return (col.FlexibleFile && !c.withFile) || (col.FlexibleRemark && !c.withRemark);
    });
    DrawQuotation(t, page, q);
    std::vector<int> edges = EdgesAt(t, 150);
    std::vector<int> widths;
    for (size_t i = 1; i < edges.size(); ++i) widths.push_back(edges[i] - edges[i - 1]);
    EXPECT_EQ(widths, c.widths);
  }
}

TEST_F(QuotationTest, HeaderTailAndAddressTakeTheValues) {
  TQuotation q = Sample(1);
  q.Header = {"H1=><Get=ProjectName>", "H2=><IGet=Firma>"};
  q.Tail = {"T1=>Summe <Get=TotalPreis>"};
  q.Address = {"A1=>Brekkel-Tomvald"};
  DrawQuotation(target, kA4At254, q);
  const auto* name = target.Find("Gehaeuse");
  const auto* firm = target.Find("Brekkel");
  ASSERT_TRUE(name && firm);
  EXPECT_EQ(name->x, 200);
  EXPECT_EQ(name->y, 150);
  EXPECT_GT(firm->y, name->y);
  const auto* total = target.Find("1.234,50");
  ASSERT_TRUE(total) << "the total is known to the tail";
  const auto* address = target.Find("Brekkel-Tomvald");
  ASSERT_TRUE(address);
  EXPECT_GT(address->y, total->y) << "below the tail";
}

TEST(PrintQuotation, OneJobUnderTheTitleThatEndsOrIsAborted) {
  const struct {
    const char* what;
    bool begins, newPages, ends;
    bool printed;
    int ended, aborted;
  } cases[] = {
      {"printed", true, true, true, true, 1, 0},
      {"the job cannot begin", false, true, true, false, 0, 0},
      {"a page is refused", true, false, true, false, 0, 1},
      {"the job cannot be completed", true, true, false, false, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    qxtest::ImageJob job;
    job.begins = c.begins;
    job.newPages = c.newPages;
    job.ends = c.ends;
    EXPECT_EQ(PrintQuotation(job, kA4At254, Sample(2, 1500)), c.printed);
    EXPECT_EQ(job.title, "Vuvorovung Gehaeuse");
    EXPECT_EQ(job.ended, c.ended);
    EXPECT_EQ(job.aborted, c.aborted);
    EXPECT_FALSE(job.IsPrinting());
    if (c.begins) {
      EXPECT_EQ(job.pages, 2);
      // The table's frame is ink at the left edge of the last page's table.
      EXPECT_NE(job.image.pixel(200, 180), qRgb(255, 255, 255));
    }
  }
}

TEST(PrintQuotation, WrittenAsAPdf) {
  qxtest::TempDir dir;
  const auto pdf = dir.path() / "Angebot.pdf";
  platform::QtPrinter printer(pdf);
  printer.SetLandscape(true);
  ASSERT_TRUE(PrintQuotation(printer, printer.GetPage(), Sample(3)));
  std::ifstream in(pdf, std::ios::binary);
  std::string head(4, '\0');
  in.read(head.data(), 4);
  EXPECT_EQ(head, "%PDF");
  QProcess text;
  text.start("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
  ASSERT_TRUE(text.waitForFinished(30000));
  const std::string shown = text.readAllStandardOutput().toStdString();
  for (const char* expected : {"Bemerkung", "panel.vzk2", "Rechnungssumme", "25,52 EUR", "Seite 1"})
    EXPECT_NE(shown.find(expected), std::string::npos) << expected << " in\n" << shown;

  // No file named: no job.
  platform::QtPrinter unnamed{std::filesystem::path()};
  EXPECT_FALSE(PrintQuotation(unnamed, unnamed.GetPage(), Sample(1)));
}

}  // namespace
