// The print settings dialog and the printing window, driven through their handlers.
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

#include <cmath>
#include <set>
#include <vector>

#include "designer/Dialogs/Common/Calculator.h"
#include "designer/Dialogs/Common/NumberEdit.h"
#include "print_fixture.h"
#include "tests/support/form_picture.h"
#include "tests/support/recording_canvas.h"

namespace {

using printtest::A4At600;
using printtest::PageOf;

class PrintingDlgTest : public printtest::PrintTest {
 protected:
  TPrintingDlg& Show(int32_t width, int32_t height, bool tile) {
    settings_.PanelWidth = width;
    settings_.PanelHeight = height;
    settings_.CheckKacheln->setChecked(tile);
    settings_.FormShow();
    return settings_;
  }
};

TEST_F(PrintingDlgTest, ShowLaysThePanelOutOnThePrintersPage) {
  printer_.Copies = 4;
  TPrintingDlg& d = Show(483000, 177000, true);
  EXPECT_EQ(d.LabelPrinter->text(), "Recorder");
  EXPECT_EQ(d.EditCopies->value(), 4);
  EXPECT_EQ(d.Layout.PageWidth, 204973);
  EXPECT_EQ(d.Layout.PageHeight, 292011);
  EXPECT_EQ(d.Layout.TileColumns, 3);
  EXPECT_EQ(d.Layout.TileRows, 1);
  EXPECT_EQ(d.Layout.PageCount, 3);
  EXPECT_EQ(d.Layout.OffsetX, 65960);
  EXPECT_EQ(d.Layout.OffsetY, 57506);
  EXPECT_EQ(d.LabelPageCount->text(), "3");
  EXPECT_DOUBLE_EQ(d.PreviewScale, 159.0 / 204973 / 3);

  // A click on the tiling box lays the print out again: one whole page.
  d.CheckKacheln->click();
  EXPECT_EQ(d.Layout.PageCount, 1);
  EXPECT_EQ(d.Layout.PageWidth, 209973);
  EXPECT_EQ(d.LabelPageCount->text(), "1");
}

TEST_F(PrintingDlgTest, ScaleButtonsSetTheScaleAndRecountAtOnce) {
  struct Case {
    QPushButton* TPrintingDlg::*button;
    double scale;
    int pages;
  };
  const Case cases[] = {
      {&TPrintingDlg::Scale05Btn, 50, 2},  // 241500 wide: 2 columns
      {&TPrintingDlg::Scale2Btn, 200, 10}, // 966000 x 354000: 5 columns, 2 rows
      {&TPrintingDlg::Scale1Btn, 100, 3},
  };
  TPrintingDlg& d = Show(483000, 177000, true);
  for (const Case& c : cases) {
    (d.*c.button)->click();
    EXPECT_DOUBLE_EQ(d.Scale(), c.scale);
    EXPECT_EQ(d.Layout.PageCount, c.pages) << c.scale;
    EXPECT_EQ(d.LabelPageCount->text(), QString::number(c.pages));
  }

  // Fit: 0.1 below the ratio of the whole page, one page.
  d.FitBtn->click();
  EXPECT_DOUBLE_EQ(d.Scale(), 209973.0 / 483000 * 100 - 0.1);
  EXPECT_EQ(d.Layout.PageCount, 1);

  // Typing a scale lays out as well.
  d.EditScale->setValue(150);
  EXPECT_EQ(d.Layout.PrintWidth, 724500);
  EXPECT_EQ(d.Layout.TileColumns, 4);

  // So does the calculator's result: 150 * 2 = 300.
  prompts_.modal = [&](QDialog& dialog) {
    auto& calculator = dynamic_cast<TCalculatorDlg&>(dialog);
    EXPECT_DOUBLE_EQ(calculator.Calculator.Value(), 150);
    for (char key : {'*', '2'}) calculator.Press(key);
    calculator.OKBtnClick();
    return calculator.result();
  };
  d.CalcSBtn->click();
  EXPECT_DOUBLE_EQ(d.Scale(), 300);
  EXPECT_EQ(d.Layout.PrintWidth, 1449000);
}

TEST_F(PrintingDlgTest, RefusalsTellTheUserAndChangeNothing) {
  // A panel without extent cannot be fitted.
  TPrintingDlg& d = Show(0, 100000, false);
  prompts_.answers = {mrOK};
  d.FitBtn->click();
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].text,
            "Die Frontplatte hat keine Ausdehnung und kann nicht auf die Seite eingepasst werden.");
  EXPECT_EQ(prompts_.boxes[0].title, "Drucken");
  EXPECT_DOUBLE_EQ(d.Scale(), 100);

  // A page not larger than the overlap is not tiled; the box follows, so the next show is
  // quiet.
  printer_.Page = PageOf(127, 25, 400);
  prompts_.answers = {mrOK};
  Show(100000, 100000, true);
  ASSERT_EQ(prompts_.boxes.size(), 2u);
  EXPECT_EQ(prompts_.boxes[1].text,
            "Die Seite des Druckers ist nicht größer als die Überlappung der Kacheln (5 mm). Der Ausdruck "
            "wird nicht gekachelt.");
  EXPECT_FALSE(d.CheckKacheln->isChecked());
  EXPECT_EQ(d.Layout.PageCount, 1);
  d.FormShow();
  EXPECT_EQ(prompts_.boxes.size(), 2u);
}

TEST_F(PrintingDlgTest, CopiesAndThePrinterDialogReachThePrinter) {
  TPrintingDlg& d = Show(483000, 177000, true);
  d.EditCopies->setValue(7);
  EXPECT_EQ(printer_.Copies, 7);

  // The printer dialog turns the paper: the layout follows at once.
  prompts_.printerSetup = [](platform::PrinterMetrics& printer) {
    auto& p = dynamic_cast<printtest::RecordingPrinter&>(printer);
    p.Page = PageOf(600, 7016, 4960);
    p.Copies = 2;
    return true;
  };
  d.PrinterSelectBtn->click();
  EXPECT_EQ(d.Layout.PageWidth, 292011);
  EXPECT_EQ(d.Layout.TileColumns, 2);
  EXPECT_EQ(d.Layout.PageCount, 2);
  EXPECT_EQ(d.EditCopies->value(), 2);
}

// A count or scale the field refuses is not printed as another number: OK names the field
// and what it takes, and the printer keeps its copies.
TEST_F(PrintingDlgTest, OkRefusesACountOrScaleTheFieldDoesNotTake) {
  struct Case {
    QAbstractSpinBox* (*field)(TPrintingDlg&);
    const char* keys;
    const char* told;  // part of the box on OK; empty: OK closes
  };
  const Case cases[] = {
      {[](TPrintingDlg& d) -> QAbstractSpinBox* { return d.EditCopies; }, "1,5",
       "\"1,5\" ist hier nicht erlaubt; erlaubt sind ganze Zahlen von 1 bis 10000."},
      {[](TPrintingDlg& d) -> QAbstractSpinBox* { return d.EditScale; }, "0", "\"0\" ist hier nicht erlaubt"},
      {[](TPrintingDlg& d) -> QAbstractSpinBox* { return d.EditScale; }, "50.5", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    TPrintingDlg& d = Show(483000, 177000, true);
    printer_.Copies = 3;
    QAbstractSpinBox* field = c.field(d);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, QString::fromLatin1(c.keys));
    prompts_.boxes.clear();
    prompts_.answers = {mrOK};
    EXPECT_EQ(d.OKBtnClick(), !*c.told);
    if (*c.told) {
      ASSERT_EQ(prompts_.boxes.size(), 1u);
      EXPECT_NE(prompts_.boxes[0].text.find(c.told), std::string::npos) << prompts_.boxes[0].text;
      EXPECT_EQ(field->text().toStdString(), c.keys);
      prompts_.answers.clear();
    } else {
      EXPECT_DOUBLE_EQ(d.Scale(), 50.5);
    }
    EXPECT_EQ(printer_.Copies, 3) << "no other count reached the printer";
  }
}

TEST_F(PrintingDlgTest, PreviewLabelsEachTileWithThePageItIsPrintedOn) {
  TPrintingDlg& d = Show(409946, 876033, true);  // 2 columns, 3 rows
  ASSERT_EQ(d.Layout.TileColumns, 2);
  ASSERT_EQ(d.Layout.TileRows, 3);
  qxtest::RecordingCanvas canvas;
  d.PaintBoxPaint(canvas);
  ASSERT_EQ(canvas.Texts.size(), 6u);
  // The labels' places: columns from the left, rows from the top of the preview.
  std::set<int> xs, ys;
  for (const auto& t : canvas.Texts) {
    xs.insert(t.x);
    ys.insert(t.y);
  }
  ASSERT_EQ(xs.size(), 2u);
  ASSERT_EQ(ys.size(), 3u);
  const std::vector<int> columns(xs.begin(), xs.end()), rows(ys.begin(), ys.end());
  auto labelAt = [&](int column, int rowFromTop) {
    for (const auto& t : canvas.Texts)
      if (t.x == columns[column] && t.y == rows[rowFromTop]) return t.text;
    return std::string("<none>");
  };
  // The print loop's pages: each tile's label is the number of the page that prints it, and
  // the first page out is the bottom left tile of the preview.
  const TPrintPages pages(d.Layout, d.Scale(), 600);
  for (int index = 0; index < pages.Count(); ++index) {
    SCOPED_TRACE(index);
    const TPrintPage page = pages.Page(index);
    EXPECT_EQ(page.Number, index + 1);
    EXPECT_EQ(labelAt(page.Column, 2 - page.Row), std::to_string(page.Number));
  }
  EXPECT_EQ(labelAt(0, 2), "1");
  EXPECT_EQ(labelAt(1, 0), "6");
  EXPECT_EQ(canvas.Texts[0].font.PixelHeight, 10);
  EXPECT_EQ(canvas.Texts[0].font.Color, 0x0000FF);
}

TEST_F(PrintingDlgTest, PicturesInBothLanguages) {
  Show(483000, 177000, true);
  for (int language : {kLanguageGerman, kLanguageEnglish}) {
    SwitchLanguage(language);
    const std::string suffix = language == kLanguageGerman ? "_de" : "_en";
    const QImage picture = qxtest::FormPicture(settings_, "PrintingDlg" + suffix);
    // The print lies grey on the white preview, framed by the red pages.
    const QPoint box = settings_.PaintBox->mapTo(&settings_, QPoint(0, 0));
    const double ps = settings_.PreviewScale;
    const auto& l = settings_.Layout;
    const int my = static_cast<int>(std::lround(160 - l.PageHeight * ps * l.TileRows)) / 2;
    const QPoint printCentre = box + QPoint(80, static_cast<int>((l.OffsetY + l.PrintHeight / 2) * ps) + my);
    EXPECT_EQ(QColor(picture.pixel(printCentre)), QColor(192, 192, 192));
    int red = 0;
    for (int x = 0; x < 160; ++x)
      if (QColor(picture.pixel(box + QPoint(x, 80))) == QColor(255, 0, 0)) ++red;
    EXPECT_GE(red, 4) << "the borders of three pages cross the middle line";
    EXPECT_EQ(settings_.windowTitle(), language == kLanguageGerman ? "Drucken" : "Printing");
    EXPECT_EQ(settings_.Scale05Btn->text(), language == kLanguageGerman ? "1:0,&5" : "1:0.&5");
    EXPECT_EQ(settings_.EditScale->text(), language == kLanguageGerman ? "100,0" : "100.0");
    settings_.hide();

    progress_.LabelFileName->setText("Platte 1.vzk");
    progress_.LabelSeite->setText("2");
    progress_.LabelSeiten->setText("3");
    qxtest::FormPicture(progress_, "AtPrintingDlg" + suffix);
    EXPECT_EQ(progress_.windowTitle(), language == kLanguageGerman ? "Beim drucken" : "Printing...");
    EXPECT_EQ(progress_.CancelBtn->text(), language == kLanguageGerman ? "&Abbrechen" : "&Cancel");
    progress_.hide();
  }
}

TEST_F(PrintingDlgTest, CancelOfThePrintingWindowOnlySetsTheFlag) {
  progress_.Cancelled = false;
  progress_.CancelBtn->click();
  EXPECT_TRUE(progress_.Cancelled);
  progress_.show();
  progress_.Cancelled = false;
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&progress_, &escape);
  EXPECT_TRUE(progress_.Cancelled);
  EXPECT_TRUE(progress_.isVisible()) << "the print command hides it when the run ends";
  progress_.hide();
}

}  // namespace
