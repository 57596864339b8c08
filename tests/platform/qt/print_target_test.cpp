// Print jobs on QPrinter writing PDF files, read back with the poppler tools.
#include "platform/qt/PrintTarget.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include "tests/support/temp_dir.h"

namespace {

using platform::QtPrinter;

// Output of a poppler tool; fails the test when it did not run.
QString Run(const QString& program, const QStringList& args) {
  // The finish check is an expectation, not an assertion, because gtest's ASSERT macros need a
  // function returning void. After a failure the caller still gets whatever text there was,
  // possibly none, and its own checks then fail too.
  QProcess process;
  process.start(program, args);
  EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
  EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": "
                                   << process.readAllStandardError().toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

QString PdfInfo(const std::filesystem::path& pdf) {
  return Run("pdfinfo", {QString::fromStdString(pdf.string())});
}

// Page `page` (from 1) rendered at `dpi` by pdftoppm.
QImage RenderPage(const std::filesystem::path& pdf, int page, int dpi,
                  const qxtest::TempDir& dir) {
  const QString prefix = QString::fromStdString((dir / "render").string());
  // With -singlefile the tool adds no page number to the name, so the result is exactly
  // render.png. First and last page are the same number, which limits the run to the one page
  // asked for.
  Run("pdftoppm", {"-png", "-r", QString::number(dpi), "-f", QString::number(page), "-l",
                   QString::number(page), "-singlefile", QString::fromStdString(pdf.string()),
                   prefix});
  // QImage is null when the file is missing or unreadable, so callers test isNull() before they
  // look at pixels.
  return QImage(prefix + ".png");
}

// Without margins the painter's origin is the corner of the paper, so a distance in printer pixels
// is also a distance on the sheet. The positions probed in the PDF rely on that.
void UseA4WithoutMargins(QtPrinter& printer) {
  printer.GetQPrinter().setPageSize(QPageSize(QPageSize::A4));
  printer.GetQPrinter().setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

TEST(QtPrinterTest, WritesOnePdfPagePerPageWithItsTitleAndTrueSizes) {
  qxtest::TempDir dir;
  const auto pdf = dir / "out.pdf";
  QtPrinter printer(pdf);
  UseA4WithoutMargins(printer);
  ASSERT_TRUE(printer.WritesFile());
  // The drawing below takes 600 units as one inch, so another resolution would make every later
  // position wrong; the test stops here instead.
  ASSERT_EQ(printer.GetResolutionX(), 600);

  ASSERT_TRUE(printer.Begin("Quellix [Platte 1.vzk]"));
  ASSERT_TRUE(printer.IsPrinting());
  // Begin already opens the first page. NewPage is called only between pages, so three pages take
  // two calls.
  for (int page = 0; page < 3; ++page) {
    if (page > 0) {
      ASSERT_TRUE(printer.NewPage());
    }
    QPainter* painter = printer.GetPainter();
    ASSERT_NE(painter, nullptr);
    // One inch square, one inch further right on each page.
    painter->fillRect(600 * (page + 1), 600, 600, 600, Qt::black);
  }
  ASSERT_TRUE(printer.End());
  EXPECT_FALSE(printer.IsPrinting());
  EXPECT_EQ(printer.GetPainter(), nullptr);

  const QString info = PdfInfo(pdf);
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\n"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Quellix \\[Platte 1.vzk\\]")))
      << info.toStdString();
  EXPECT_TRUE(info.contains("(A4)")) << info.toStdString();
  // This count has to come before RenderPage, which puts render.png into the same folder and would
  // raise it to 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1)
      << "no partial file is left beside the PDF";

  // At 100 pixels per inch the square of page 2 covers x 200..299, y 100..199.
  const QImage image = RenderPage(pdf, 2, 100, dir);
  ASSERT_FALSE(image.isNull());
  struct Probe {
    int x, y;
    bool black;
  };
  // The first two probes lie just inside opposite corners, the next four some pixels outside each
  // edge, so blurred edges do not matter. The last, at 103,103, is where page 1 has its square
  // (600 / 600 * 100 = 100) and shows that nothing of page 1 is carried over.
  const Probe probes[] = {{203, 103, true}, {296, 196, true}, {196, 150, false},
                          {303, 150, false}, {250, 96, false}, {250, 203, false},
                          {103, 103, false}};
  for (const Probe& p : probes)
    EXPECT_EQ(qGray(image.pixel(p.x, p.y)) < 128, p.black) << p.x << "," << p.y;
}

TEST(QtPrinterTest, PageMetricsFollowPaperMarginsAndOrientation) {
  // An empty path is enough here: the metrics are asked for without any job being started.
  QtPrinter printer{std::filesystem::path()};
  UseA4WithoutMargins(printer);
  platform::PrinterPage page = printer.GetPage();
  EXPECT_EQ(page.ResolutionX, 600);
  EXPECT_EQ(page.ResolutionY, 600);
  // 210 x 297 mm at 600 pixels per inch (Qt keeps paper sizes in whole points).
  EXPECT_NEAR(page.PhysicalWidth, 4961, 4);
  // In whole points A4 is 595 x 842, which gives 595 / 72 * 600 = 4958 and 842 / 72 * 600 = 7017,
  // hence the tolerance of 4.
  EXPECT_NEAR(page.PhysicalHeight, 7016, 4);
  EXPECT_EQ(page.Width, page.PhysicalWidth);
  EXPECT_EQ(page.OffsetX, 0);

  printer.GetQPrinter().setPageMargins(QMarginsF(10, 20, 10, 20), QPageLayout::Millimeter);
  page = printer.GetPage();
  // Margins within half a millimetre (12 pixels): Qt keeps them in whole points.
  EXPECT_NEAR(page.OffsetX, 236, 12);  // 10 mm
  EXPECT_NEAR(page.OffsetY, 472, 12);  // 20 mm
  // Opposite margins are equal, so the printable size is the paper less twice the offset; the 1
  // allows for rounding.
  EXPECT_NEAR(page.Width, page.PhysicalWidth - 2 * page.OffsetX, 1);
  EXPECT_NEAR(page.Height, page.PhysicalHeight - 2 * page.OffsetY, 1);

  EXPECT_FALSE(printer.IsLandscape());
  printer.SetLandscape(true);
  EXPECT_TRUE(printer.IsLandscape());
  const platform::PrinterPage landscape = printer.GetPage();
  EXPECT_EQ(landscape.PhysicalWidth, page.PhysicalHeight);
  EXPECT_EQ(landscape.PhysicalHeight, page.PhysicalWidth);

  printer.SetCopies(3);
  EXPECT_EQ(printer.GetCopies(), 3);
  // A count of zero is expected to come back as one copy.
  printer.SetCopies(0);
  EXPECT_EQ(printer.GetCopies(), 1);
  EXPECT_EQ(printer.GetPrinterName(), "PDF");
}

TEST(QtPrinterTest, JobsThatCannotBeginOrAreAbortedLeaveFilesAsTheyWere) {
  qxtest::TempDir dir;

  // With no file name Begin fails, and the calls after it must report that there is no job instead
  // of working on one.
  QtPrinter unnamed{std::filesystem::path()};
  EXPECT_FALSE(unnamed.Begin("t"));
  EXPECT_FALSE(unnamed.IsPrinting());
  EXPECT_EQ(unnamed.GetPainter(), nullptr);
  EXPECT_FALSE(unnamed.NewPage());
  EXPECT_FALSE(unnamed.End());

  QtPrinter nowhere(dir / "missing" / "out.pdf");
  EXPECT_FALSE(nowhere.Begin("t"));
  EXPECT_FALSE(nowhere.IsPrinting());

  const auto old = dir.Write("old.pdf", "the old file");
  QtPrinter printer(old);
  ASSERT_TRUE(printer.Begin("t"));
  // Something is drawn and a page is finished before the abort, so there is output that has to be
  // thrown away.
  printer.GetPainter()->fillRect(0, 0, 100, 100, Qt::black);
  ASSERT_TRUE(printer.NewPage());
  printer.Abort();
  EXPECT_FALSE(printer.IsPrinting());
  EXPECT_EQ(qxtest::ReadAll(old), "the old file");

  // The same printer runs the next job into the file.
  ASSERT_TRUE(printer.Begin("t"));
  // A job that draws nothing still ends as a PDF, which now takes the place of the old text.
  ASSERT_TRUE(printer.End());
  EXPECT_EQ(qxtest::ReadAll(old).substr(0, 5), "%PDF-");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1)
      << "no partial file is left beside the PDF";
}

}  // namespace
