// The print command's page loop on a recording printer and on PDF files, and the export
// command with recording plug-ins in a temporary Export folder.
#include <zlib.h>

#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtPrintSupport/QPrinter>

#include <cmath>
#include <limits>
#include <cctype>
#include <sstream>
#include <stdexcept>

#include "designer/Print/PrintFile.h"
#include "print_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using printtest::AddOutline;
using printtest::PageOf;
using Lines = std::vector<std::string>;

// ---- Reading back what Qt wrote into a PDF -----------------------------------------------

// The streams of `pdf` that inflate.
std::vector<std::string> InflatedStreams(const std::string& pdf) {
  // Walks the raw file by its keywords and tries to inflate whatever lies between them. Streams
  // that are not zlib data drop out, so the callers see page contents without parsing the object
  // structure.
  std::vector<std::string> streams;
  for (size_t at = pdf.find("stream"); at != std::string::npos; at = pdf.find("stream", at + 6)) {
    // The keyword also occurs inside "endstream", where no data begins.
    if (at >= 3 && pdf.compare(at - 3, 3, "end") == 0) continue;
    size_t begin = at + 6;
    // The line end after the keyword does not belong to the data; left in, it would be taken for
    // the zlib header and inflating would fail.
    if (pdf.compare(begin, 2, "\r\n") == 0) begin += 2;
    else if (begin < pdf.size() && pdf[begin] == '\n') begin += 1;
    const size_t end = pdf.find("endstream", begin);
    if (end == std::string::npos) break;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) continue;
    // zlib's input pointer is not const, but inflate only reads through it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pdf.data() + begin));
    // The length may include the line end before "endstream". That does no harm, as zlib data
    // marks its own end and inflate stops there.
    z.avail_in = static_cast<uInt>(end - begin);
    std::string out;
    char buffer[65536];
    int status = Z_OK;
    // Each round empties at most one buffer. The loop ends at the end of the data, at an error, or
    // when the input runs out early, which zlib reports as a buffer error instead of Z_OK.
    while (status == Z_OK) {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      status = inflate(&z, Z_NO_FLUSH);
      out.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    // Partly inflated data is dropped, as only a stream that reached its end is complete.
    if (status == Z_STREAM_END) streams.push_back(out);
  }
  return streams;
}

struct Box {
  // The box starts inside out, so the first point added sets both corners. The later initialisers
  // use x0, which works because members are initialised in the order of their declaration.
  double x0 = std::numeric_limits<double>::infinity(), y0 = x0;
  double x1 = -x0, y1 = -x0;
  bool Empty() const { return x0 > x1; }
  void Add(double x, double y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  double Width() const { return x1 - x0; }
  double Height() const { return y1 - y0; }
};

// The boxes, in PDF points, of the stroked or filled paths of a content stream: every
// point of a path through the transformation in force.
std::vector<Box> PaintedPaths(const std::string& content) {
  // A point is a row vector here: x' = a * x + c * y + e and y' = b * x + d * y + f.
  struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    // The order matters: doubling and then moving by 10 takes x = 3 to 16, moving first and then
    // doubling takes it to 26. The "cm" operator puts its matrix before the current one, so it is
    // called as new.Then(ctm).
    Matrix Then(const Matrix& m) const {  // this, then m
      return {a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c, c * m.b + d * m.d,
              e * m.a + f * m.c + m.e, e * m.b + f * m.d + m.f};
    }
  };
  std::vector<Matrix> saved;
  Matrix ctm;
  // Operands stand before their operator in a content stream, so numbers are gathered until a word
  // tells what to do with them.
  std::vector<double> operands;
  Box path;
  std::vector<Box> painted;
  // Points are transformed as they are read, so a later change of the matrix does not move them.
  // Control points of curves count as well, so the box of a curved path may be larger than the
  // curve, but never smaller.
  const auto point = [&](double x, double y) { path.Add(ctm.a * x + ctm.c * y + ctm.e, ctm.b * x + ctm.d * y + ctm.f); };
  std::istringstream in(content);
  for (std::string token; in >> token;) {
    char* end = nullptr;
    const double value = std::strtod(token.c_str(), &end);
    // Only a token that is a number to its last character counts as an operand.
    if (end && *end == '\0' && end != token.c_str()) {
      operands.push_back(value);
      continue;
    }
    // Counts from the end: in "100 50 m", arg(2) is 100 and arg(1) is 50. The operand count must
    // be checked first, because the subtraction would wrap around on a shorter list.
    const auto arg = [&](size_t i) { return operands[operands.size() - i]; };
    if (token == "q") saved.push_back(ctm);
    else if (token == "Q" && !saved.empty()) ctm = saved.back(), saved.pop_back();
    else if (token == "cm" && operands.size() >= 6)
      ctm = Matrix{arg(6), arg(5), arg(4), arg(3), arg(2), arg(1)}.Then(ctm);
    else if ((token == "m" || token == "l") && operands.size() >= 2) point(arg(2), arg(1));
    else if (token == "c" && operands.size() >= 6) point(arg(6), arg(5)), point(arg(4), arg(3)), point(arg(2), arg(1));
    else if (token == "re" && operands.size() >= 4) {
      // Operands are x, y, width and height, so "10 20 100 50 re" adds (10, 20) and (110, 70). Two
      // opposite corners give the whole box as long as the matrix does not turn it by an odd
      // angle.
      point(arg(4), arg(3));
      point(arg(4) + arg(2), arg(3) + arg(1));
    } else if (token == "S" || token == "s" || token == "f" || token == "F" || token == "f*" || token == "B" ||
               token == "B*" || token == "b" || token == "b*") {
      // All subpaths since the last painting form one box; a painting operator without points adds
      // none.
      if (!path.Empty()) painted.push_back(path);
      path = Box();
    } else if (token == "n") {
      // This operator ends a path without painting it, as is done for clipping. Its points must
      // go, or a clip of page size would pass for the largest painted shape.
      path = Box();
    }
    // A name such as a font or graphics state is itself an operand, so the numbers gathered so far
    // stay until the operator arrives.
    if (token[0] != '/') operands.clear();
  }
  return painted;
}

// Objects of type /Page (not /Pages).
int PdfPageCount(const std::string& pdf) {
  int count = 0;
  for (size_t at = pdf.find("/Type"); at != std::string::npos; at = pdf.find("/Type", at + 5)) {
    // The key and its value may stand with or without white space between them.
    size_t name = at + 5;
    while (name < pdf.size() && std::isspace(static_cast<unsigned char>(pdf[name]))) ++name;
    // A letter after the name means a longer name, as in "/Pages", which is the page tree and not
    // a page. The size check comes first so that a name at the very end of the file is not read
    // past.
    if (pdf.compare(name, 5, "/Page") == 0 && (name + 5 >= pdf.size() || !std::isalpha(static_cast<unsigned char>(pdf[name + 5]))))
      ++count;
  }
  return count;
}

// A PDF point is 1/72 inch, so the 595 points of A4's width are 209.9 mm.
constexpr double kMmPerPoint = 25.4 / 72;

// ---- The page loop --------------------------------------------------------------------------

class PanelOutputTest : public printtest::PrintTest {
 protected:
  // What the document and the progress window held while a page was drawn. It is copied at that
  // moment because the print puts these values back when it ends.
  struct Page {
    std::string label;
    TPoint margins;
    double scale;
    bool printing;
  };

  // A 300 x 800 mm panel tiled on 60 dpi pages of 496 x 701 pixels: 2 columns, 3 rows.
  void TwoByThree() {
    AddOutline(doc_, 300000, 800000);
    printer_.Page = PageOf(60, 496, 701);
    AcceptSettings([](TPrintingDlg& d) { d.CheckKacheln->setChecked(true); });
    // The printer calls this for each page from within PrintPanel, so the progress window has to
    // be visible at that point.
    printer_.OnPage = [this](int) {
      pages_.push_back({progress_.LabelSeite->text().toStdString(), doc_.GetPixelMargins(), doc_.GetScale(),
                        printing_});
      EXPECT_TRUE(progress_.isVisible());
    };
  }

  // Holds for every way a print can end: the printing flag is off, the document no longer has a
  // fixed view, and the progress window is gone.
  void ExpectWindowRestored() {
    EXPECT_FALSE(printing_);
    EXPECT_FALSE(doc_.IsFixedView());
    EXPECT_FALSE(progress_.isVisible());
  }

  std::vector<Page> pages_;
};

TEST_F(PanelOutputTest, TiledPagesRunRowByRowFromTheBottomOfThePanel) {
  TwoByThree();
  // A view size of its own lets the checks at the end see that the document's window has the
  // view's size after the job and not that of a page.
  viewSize_ = QSize(320, 240);
  PrintPanel(Output());

  // The first page comes with the beginning of the job, so six pages need only five NewPage calls.
  EXPECT_EQ(printer_.Calls, (Lines{"Begin Quellix [Platte 1.vzk]", "NewPage", "NewPage", "NewPage", "NewPage",
                                   "NewPage", "End"}));
  ASSERT_EQ(pages_.size(), 6u);
  // Pixel margins of the panel on each page: columns step left, rows step down the panel.
  const TPoint margins[] = {{129, 88}, {-355, 88}, {129, -601}, {-355, -601}, {129, -1290}, {-355, -1290}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    // Page index 3 is column 1 of row 1 and is labelled 1 + 2 * 1 + 1 = 4.
    const int c = i % 2, r = i / 2;
    EXPECT_EQ(pages_[i].label, std::to_string(c + 2 * r + 1));
    EXPECT_EQ(pages_[i].margins, margins[i]);
    EXPECT_DOUBLE_EQ(pages_[i].scale, 25400.0 / 60);
    EXPECT_TRUE(pages_[i].printing);
  }
  EXPECT_EQ(progress_.LabelSeiten->text(), "6");
  EXPECT_EQ(progress_.LabelFileName->text(), "Platte 1.vzk");
  ExpectWindowRestored();
  EXPECT_EQ(doc_.GetWindowWidth(), 320);
  EXPECT_EQ(doc_.GetWindowHeight(), 240);
  EXPECT_TRUE(prompts_.boxes.empty());
}

TEST_F(PanelOutputTest, CancelEndsAfterThePageBeingDrawnAndAbortsTheJob) {
  TwoByThree();
  // The recording hook is kept so that the cancelling one can wrap it and the second run can have
  // it back unchanged.
  const auto record = printer_.OnPage;
  printer_.OnPage = [this, record](int page) {
    record(page);
    // The hook counts pages from 0, so the click comes during the second page. That page is still
    // recorded, but no third one is begun.
    if (page == 1) progress_.CancelBtn->click();
  };
  PrintPanel(Output());
  // A cancelled job is closed with Abort and never reaches End.
  EXPECT_EQ(printer_.Calls, (Lines{"Begin Quellix [Platte 1.vzk]", "NewPage", "Abort"}));
  EXPECT_EQ(pages_.size(), 2u);
  ExpectWindowRestored();

  // The next run starts uncancelled.
  pages_.clear();
  printer_.Calls.clear();
  printer_.OnPage = record;
  PrintPanel(Output());
  EXPECT_EQ(pages_.size(), 6u);
  EXPECT_EQ(printer_.Calls.back(), "End");
}

TEST_F(PanelOutputTest, TheWindowPaintsAgainHoweverThePrintEnds) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    Lines calls;
    std::string message;  // empty: none
  };
  // An empty call list means that the job never began, so there is nothing to abort either. Once
  // it has begun, a failure has to end in Abort.
  const Case cases[] = {
      {"settings cancelled",
       [this] { prompts_.modal = [](QDialog&) { return static_cast<int>(mrCancel); }; },
       {}, ""},
      {"job cannot begin", [this] { printer_.BeginFails = true; }, {},
       "Der Druck konnte nicht begonnen werden."},
      {"drawing fails",
       [this] {
         printer_.OnPage = [this](int page) {
           EXPECT_TRUE(printing_);
           // Thrown on the second page, hence the one NewPage before Abort. The exception does not
           // leave PrintPanel; its text becomes part of the message.
           if (page == 1) throw std::runtime_error("Papierstau");
         };
       },
       {"Begin Quellix [Platte 1.vzk]", "NewPage", "Abort"}, "Der Druck wurde abgebrochen: Papierstau"},
      {"PDF file not named",
       [this] {
         // A printer that writes files makes the print ask for a file name, and the empty answer
         // is that dialog cancelled.
         printer_.Files = true;
         prompts_.saveAnswers = {std::nullopt};
       },
       {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Document and printer are new for each case, so neither a view left fixed nor an old hook or
    // call list can reach the next one.
    TPlatte doc;
    AddOutline(doc, 300000, 800000);
    printer_ = printtest::RecordingPrinter();
    printer_.Page = PageOf(60, 496, 701);
    prompts_.boxes.clear();
    AcceptSettings([](TPrintingDlg& d) { d.CheckKacheln->setChecked(true); });
    // The setup has to come after the accepted settings, because the first case replaces the
    // dialog's answer with Cancel.
    c.setup();
    // An answer is queued only where a message box is expected.
    if (!c.message.empty()) prompts_.answers = {mrOK};
    PrintPanel(OutputOf(doc));
    EXPECT_EQ(printer_.Calls, c.calls);
    EXPECT_FALSE(printing_);
    EXPECT_FALSE(doc.IsFixedView());
    EXPECT_FALSE(progress_.isVisible());
    if (c.message.empty()) {
      EXPECT_TRUE(prompts_.boxes.empty());
    } else {
      ASSERT_EQ(prompts_.boxes.size(), 1u);
      EXPECT_EQ(prompts_.boxes[0].text, c.message);
      EXPECT_EQ(prompts_.boxes[0].title, "Drucken");
    }
  }
}

// A real print into PDF files on A4 without margins.
class PdfPrintTest : public PanelOutputTest {
 protected:
  void SetUp() override {
    PanelOutputTest::SetUp();
    // With A4 and no margins the printable area is the whole sheet, so positions measured in the
    // file can be compared with the sheet itself.
    pdf_.GetQPrinter().setPageSize(QPageSize(QPageSize::A4));
    pdf_.GetQPrinter().setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  }

  std::string Print(bool tile) {
    AcceptSettings([tile](TPrintingDlg& d) { d.CheckKacheln->setChecked(tile); });
    // This replaces the handler just set, because the dialog shown here is the one bound to the
    // PDF printer. Its box is set before FormShow runs, and the handler returns OK without a
    // click.
    prompts_.modal = [this, tile](QDialog&) {
      pdfSettings_.CheckKacheln->setChecked(tile);
      pdfSettings_.FormShow();
      return static_cast<int>(mrOK);
    };
    prompts_.saveAnswers = {dir_ / "print.pdf"};
    PrintPanel(Output());
    EXPECT_TRUE(prompts_.boxes.empty());
    return qxtest::ReadAll(dir_ / "print.pdf");
  }

  // The order of these members matters: the dialog keeps to the printer declared before it, and
  // the forms take the addresses of both. Destruction runs the other way round, so nothing
  // outlives what it refers to.
  qxtest::TempDir dir_;
  platform::QtPrinter pdf_{std::filesystem::path()};
  TPrintingDlg pdfSettings_{prompts_, pdf_};
  TInstallOutputForms pdfForms_{TOutputForms{&pdfSettings_, &progress_, &pdf_, &exportDialog_, &loader_}};
};

TEST_F(PdfPrintTest, PanelPrintedAtFullScaleMeasuresItsTrueSize) {
  AddOutline(doc_, 100000, 50000);
  const std::string pdf = Print(false);
  ASSERT_EQ(prompts_.dialogs.size(), 1u);
  EXPECT_EQ(prompts_.dialogs[0].FileName, "Platte 1.pdf");
  EXPECT_EQ(prompts_.dialogs[0].InitialFolder, "/Dokumente");
  EXPECT_EQ(prompts_.dialogs[0].DefaultExtension, "pdf");
  EXPECT_TRUE(prompts_.dialogs[0].AskBeforeOverwriting);

  ASSERT_EQ(PdfPageCount(pdf), 1);
  // The page box: A4 in points.
  const size_t media = pdf.find("/MediaBox [");
  // The four numbers begin 11 characters on, after the key, a blank and the bracket; 80 characters
  // are ample for them.
  ASSERT_NE(media, std::string::npos);
  std::istringstream box(pdf.substr(media + 11, 80));
  // Right and top start at 0, so a box that cannot be read fails the size checks below.
  double left = -1, bottom = -1, right = 0, top = 0;
  box >> left >> bottom >> right >> top;
  EXPECT_EQ(left, 0);
  EXPECT_EQ(bottom, 0);
  EXPECT_NEAR(right * kMmPerPoint, 210, 0.2);
  EXPECT_NEAR(top * kMmPerPoint, 297, 0.2);
  // The outline is taken to be the painted path with the largest area. The test for an empty box
  // is needed because its width and height are both minus infinity and their product plus
  // infinity, which no real box exceeds.
  Box outline;
  for (const std::string& stream : InflatedStreams(pdf))
    for (const Box& box : PaintedPaths(stream))
      if (box.Width() * box.Height() > outline.Width() * outline.Height() || outline.Empty()) outline = box;
  ASSERT_FALSE(outline.Empty());
  // The true length has to come back through the whole chain of micrometres, printer pixels and
  // PDF points: 100 mm are 283.5 points.
  EXPECT_NEAR(outline.Width() * kMmPerPoint, 100, 0.2);
  EXPECT_NEAR(outline.Height() * kMmPerPoint, 50, 0.2);
  // Centred on the page.
  EXPECT_NEAR((outline.x0 + outline.x1) / 2 * kMmPerPoint, 595 * kMmPerPoint / 2, 0.5);
  // PDF heights count from the bottom of the sheet, but the centre is the same from either side,
  // so no conversion is needed.
  EXPECT_NEAR((outline.y0 + outline.y1) / 2 * kMmPerPoint, 842 * kMmPerPoint / 2, 0.5);
  EXPECT_FALSE(printing_);
}

TEST_F(PdfPrintTest, WidePanelTiledGivesOnePdfPagePerTile) {
  AddOutline(doc_, 483000, 177000);
  const std::string pdf = Print(true);
  // At 100 % a tile covers about 205 mm of the 483 mm width, which makes 3 columns and 1 row. The
  // settings' count and the pages in the file have to agree.
  EXPECT_EQ(pdfSettings_.Layout.PageCount, 3);
  EXPECT_EQ(PdfPageCount(pdf), 3);
}

// The printer dialog of the settings proposes the document's name as the PDF file; the file the
// user names there is printed into without a second dialog. A file named for an earlier print
// is asked for anew when the printer dialog names none.
TEST_F(PdfPrintTest, TheFileNamedInThePrinterDialogIsPrintedIntoWithoutAskingAgain) {
  AddOutline(doc_, 100000, 50000);
  const std::filesystem::path typed = dir_ / "Frontplatte.pdf";
  // Runs when the printer button of the settings is clicked, which is within the modal handler
  // below and before the print starts.
  prompts_.printerSetup = [&](platform::PrinterMetrics& printer) {
    // The user types a name into the dialog's output file and presses Print.
    auto& qt = dynamic_cast<platform::QtPrinter&>(printer);
    qt.GetQPrinter().setOutputFileName(QString::fromStdString(typed.string()));
    // The name must already be in the QPrinter, since this call takes over what the dialog left
    // there.
    platform::AdoptPrinterDialogChoice(qt);
    return true;
  };
  prompts_.modal = [this](QDialog&) {
    pdfSettings_.FormShow();
    pdfSettings_.PrinterSelectBtn->click();
    return static_cast<int>(mrOK);
  };
  PrintPanel(Output());
  EXPECT_TRUE(prompts_.dialogs.empty()) << "asked a second time";
  EXPECT_TRUE(prompts_.boxes.empty());
  // The proposal handed to the printer dialog is the document's path with the ending exchanged.
  EXPECT_EQ(prompts_.printerProposals, std::vector<std::filesystem::path>{"/Dokumente/Platte 1.pdf"});
  EXPECT_EQ(PdfPageCount(qxtest::ReadAll(typed)), 1);

  // The printer dialog is not shown this time: the program's own dialog asks, proposing the
  // document's name, and its Cancel writes nothing, the earlier file included.
  std::filesystem::remove(typed);
  AcceptSettings();
  // This time the printer button is not clicked, so no name comes from the printer dialog.
  prompts_.modal = [this](QDialog&) {
    pdfSettings_.FormShow();
    return static_cast<int>(mrOK);
  };
  prompts_.saveAnswers = {std::nullopt};
  PrintPanel(Output());
  ASSERT_EQ(prompts_.dialogs.size(), 1u);
  EXPECT_EQ(prompts_.dialogs[0].FileName, "Platte 1.pdf");
  EXPECT_EQ(prompts_.dialogs[0].InitialFolder, "/Dokumente");
  // The file was removed before this print, so finding it again would mean that the name from the
  // earlier print had been used once more.
  EXPECT_FALSE(std::filesystem::exists(typed));
  EXPECT_FALSE(printing_);
}

// The PDF file proposed for a document: its name with ".pdf" beside it; Qt's print dialog gets
// none for an untitled document, which has no folder.
TEST(PrintFileTest, TheDocumentsNameWithPdfBesideIt) {
  struct Case {
    const char* document;
    const char* beside;
    const char* printDialog;
  };
  // Only the last ending is exchanged, so the dot in "v1.2" stays. An empty document name gives an
  // empty path and not a bare ".pdf".
  const Case cases[] = {
      {"/Dokumente/Platte 1.vzk", "/Dokumente/Platte 1.pdf", "/Dokumente/Platte 1.pdf"},
      {"/Dokumente/v1.2 Gehäuse.vzk", "/Dokumente/v1.2 Gehäuse.pdf", "/Dokumente/v1.2 Gehäuse.pdf"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PdfBesideDocument(c.document), std::filesystem::path(c.beside)) << c.document;
    EXPECT_EQ(PrintDialogProposal(c.document), std::filesystem::path(c.printDialog)) << c.document;
  }
}

// An untitled document proposes its own name in the folder of the document saved last, else
// in the documents folder; never a bare name, and never another document's.
TEST(PrintFileTest, AnUntitledDocumentProposesItsOwnNameInAKnownFolder) {
  TScopedSettings settings;
  struct Case {
    const char* docPath;
    const char* saved;
    const char* proposal;
  };
  // The folder of the last saved document goes before the documents folder, and only its folder is
  // taken: "/Projekte/Pänel ω.vzk" leads to "/Projekte/Unbenannt1.pdf". With neither folder known
  // there is no proposal at all.
  const Case cases[] = {
      {"/Dokumente/Frontplatten/", "", "/Dokumente/Frontplatten/Unbenannt1.pdf"},
      {"/Dokumente/Frontplatten/", "/Projekte/Pänel ω.vzk", "/Projekte/Unbenannt1.pdf"},
      {"", "/Projekte/Pänel ω.vzk", "/Projekte/Unbenannt1.pdf"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    GlobalOptions.DocPath = c.docPath;
    // An empty path forgets the document noted before. The last case depends on this, as the one
    // before it has noted a file.
    NoteSavedDocument(c.saved);
    EXPECT_EQ(PrintDialogProposal("Unbenannt1"), std::filesystem::path(c.proposal)) << c.docPath << " " << c.saved;
  }
  // The noted document outlives this test, so it is cleared for the tests that follow.
  NoteSavedDocument({});
}

// ---- Export ---------------------------------------------------------------------------------

class ExportTest : public printtest::PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    // Export plug-ins are looked for below the program path, so each test sees only what it
    // installs in its own folder.
    GlobalOptions.ProgramPath = dir_.path();
    AddOutline(doc_, 100000, 50000);
  }

  void Install(const char* built, const std::string& name) {
    std::filesystem::create_directories(dir_.path() / "Export");
    // Copies a built plug-in under a name of the test's choice, so that a test can set the order
    // in which the plug-ins are listed.
    std::filesystem::copy_file(built, dir_.path() / "Export" / (name + platform::kSharedLibrarySuffix),
                               std::filesystem::copy_options::overwrite_existing);
  }

  Lines Recorded(const std::filesystem::path& file) const {
    std::istringstream in(qxtest::ReadAll(file));
    Lines lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // The filter index counts from 1, as the save dialog reports it.
  TSaveWithCheckBox Answer(const std::string& name, int filterIndex, bool checked) {
    TSaveWithCheckBox answer;
    answer.File = dir_ / name;
    answer.FilterIndex = filterIndex;
    answer.Checked = checked;
    return answer;
  }

  void ExpectNoExportMessage() {
    // Exactly one box is demanded, so a test that calls this twice has to empty the list in
    // between.
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].title, "Keine Exportfilter installiert");
    EXPECT_EQ(prompts_.boxes[0].text,
              "Es sind keine Exportfilter installiert. Diese müssen getrennt erworben werden.\n\nUm diese zu "
              "erhalten, wenden Sie sich bitte an uns.");
    EXPECT_EQ(prompts_.boxes[0].icon, TMessageIcon::Error);
    EXPECT_TRUE(prompts_.checkBoxStarts.empty()) << "no save dialog";
  }

  qxtest::TempDir dir_;
};

TEST_F(ExportTest, FilterListsTheUsablePlugInsAndTheIndexChoosesAmongThem) {
  Install(EXPORT_ABC, "a_abc");
  Install(EXPORT_SILENT, "b_silent");
  Install(EXPORT_REC, "C_REC");

  // Index 2 means the second entry of the filter. The silent plug-in gets no entry, so this is the
  // Recorder although its file is the third.
  prompts_.checkBoxAnswers = {Answer("out.xyz", 2, true)};
  ExportPanel(Output());
  ASSERT_EQ(prompts_.dialogs.size(), 1u);
  // C_REC comes after a_abc although capitals precede small letters in byte order.
  EXPECT_EQ(prompts_.dialogs[0].Filter, "ABC(*.abc)|*.abc|Recorder(*.rec)|*.rec");
  EXPECT_TRUE(prompts_.dialogs[0].AskBeforeOverwriting);
  // No default extension is given, so "out.xyz" is kept as typed even with the *.rec filter
  // chosen.
  EXPECT_TRUE(prompts_.dialogs[0].DefaultExtension.empty());
  ASSERT_EQ(prompts_.checkBoxStarts.size(), 1u);
  EXPECT_EQ(prompts_.checkBoxStarts[0].CheckBoxCaption, "Bezugspunkte exportieren");
  EXPECT_EQ(prompts_.checkBoxStarts[0].FilterIndex, 1);
  EXPECT_FALSE(prompts_.checkBoxStarts[0].Checked);

  // The second usable plug-in wrote the file under the name as typed, with the markers.
  Lines lines = Recorded(dir_ / "out.xyz");
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1], "Begin Recorder");
  // The reference points go onto layer 100, which is set last. Something has to follow it when
  // they are wanted.
  auto markers = std::find(lines.begin(), lines.end(), "SetLayer 100");
  ASSERT_NE(markers, lines.end());
  EXPECT_NE(*(markers + 1), "End") << "reference points were asked for";
  EXPECT_EQ(lines.back(), "End");

  // The next export starts where this one ended; the first entry without the box.
  SwitchLanguage(kLanguageEnglish);
  prompts_.checkBoxAnswers = {Answer("second", 1, false)};
  ExportPanel(Output());
  ASSERT_EQ(prompts_.checkBoxStarts.size(), 2u);
  EXPECT_EQ(prompts_.checkBoxStarts[1].CheckBoxCaption, "export Referencepoints");
  // The dialog opens with the choice of the previous export, index and check box alike, and not
  // with the first entry.
  EXPECT_EQ(prompts_.checkBoxStarts[1].FilterIndex, 2);
  EXPECT_TRUE(prompts_.checkBoxStarts[1].Checked);
  EXPECT_EQ(prompts_.dialogs[1].FileName, "out.xyz");
  EXPECT_EQ(prompts_.dialogs[1].InitialFolder, dir_.path());
  lines = Recorded(dir_ / "second");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], "Begin ABC");
  // Without reference points the layer is still set, but the drawing ends right after it.
  EXPECT_EQ(lines[lines.size() - 2], "SetLayer 100");
  EXPECT_TRUE(prompts_.boxes.empty());
}

TEST_F(ExportTest, CancelledDialogWritesNothing) {
  Install(EXPORT_REC, "rec");
  prompts_.checkBoxAnswers = {std::nullopt};
  ExportPanel(Output());
  EXPECT_EQ(prompts_.checkBoxStarts.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out.xyz"));
  EXPECT_TRUE(prompts_.boxes.empty());
  // A cancelled dialog does not change the remembered choice.
  EXPECT_FALSE(exportDialog_.Choice.Checked);
}

TEST_F(ExportTest, NoExportFileOrNoUsablePlugInGivesTheNoExportMessage) {
  // Nothing has been installed yet, so the Export folder does not even exist in this first half.
  prompts_.answers = {mrOK};
  ExportPanel(Output());
  ExpectNoExportMessage();

  prompts_.boxes.clear();
  // A plug-in that is present but cannot be used counts as none and leads to the same message.
  Install(EXPORT_SILENT, "silent");
  prompts_.answers = {mrOK};
  ExportPanel(Output());
  ExpectNoExportMessage();
}

TEST_F(ExportTest, PlugInThatCannotDrawIsReported) {
  Install(EXPORT_BROKEN, "broken");
  // The plug-in does get a filter entry and can be chosen; its failure shows only when the export
  // is carried out.
  prompts_.checkBoxAnswers = {Answer("out.brk", 1, false)};
  prompts_.answers = {mrOK};
  ExportPanel(Output());
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].title, "Exportieren");
  EXPECT_NE(prompts_.boxes[0].text.find("_Export_LineTo"), std::string::npos) << prompts_.boxes[0].text;
  // The failed export leaves no file behind under the chosen name.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out.brk"));
}

}  // namespace
