// The price window, the notes window and the progress dialog, driven through their handlers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextCursor>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <QtCore/QProcess>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QTest>
#include <QtCore/QTimer>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "designer/Dialogs/Tools/BemerkForm.h"
#include "designer/Dialogs/Tools/FormPreisCalc.h"
#include "designer/Dialogs/Tools/ProgressDlg.h"
#include "designer/Print/PrintFile.h"
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/files/OptionsRecord.h"
#include "panel/files/Progress.h"
#include "tests/designer/main/main_fixture.h"
#include "tests/panel/support/element_makers.h"
#include "tests/support/form_picture.h"
#include "tests/support/temp_dir.h"

namespace {

using designertest::ScriptedPrompts;
using ::testing::ElementsAre;

// A price calculation that writes one line per element and one for each option, and prices
// every element at 2.5 (with the customer's material at 1.0).
class FakePrice : public TPriceCalculation {
 public:
  explicit FakePrice(const TPriceRequest& request) : request_(request) {}
  void PriceElement(TElement* element) override {
    request_.Lines->push_back("Element " + std::to_string(element->Type));
    total_ += request_.CustomerMaterial ? 1.0 : 2.5;
  }
  void AddEngravingExtras() override { request_.Lines->push_back("Auslegen"); }
  void Finish(int) override { request_.Lines->push_back(request_.CustomerMaterial ? "Kundenmaterial" : "Summe"); }
  std::string GetDiscountScale() override { return {}; }
  double GetTotal() override { return total_; }

 private:
  TPriceRequest request_;
  double total_ = 0;
};

class PriceWindowTest : public ::testing::Test {
 protected:
  PriceWindowTest() {
    doc_.AppendElement(new TBorder(&doc_));
    window_.Document = &doc_;
    window_.Options = &options_;
    window_.FileName = "/tmp/Gehäuse.vzk";
  }
  ~PriceWindowTest() override { SwitchLanguage(kLanguageGerman); }

  static TDocumentServices Services() {
    TDocumentServices services;
    services.MakePriceCalculation = [](const TPriceRequest& r) { return std::make_unique<FakePrice>(r); };
    return services;
  }
  TInstallDocumentServices install_{Services()};
  TPlatte doc_;
  TOptions options_;
  ScriptedPrompts prompts_;
  TFormPreisCalc window_{prompts_};
};

TEST_F(PriceWindowTest, TheHeadNamesTheFileAsTheSystemHoldsIt) {
  window_.FileName = "/tmp/Pänel ω 😀 19inch.vzk";
  EXPECT_TRUE(window_.Recalculate());
  EXPECT_THAT(window_.Lines(),
              ElementsAre("Preisberechnung für die Datei:", "/tmp/Pänel ω 😀 19inch.vzk", "", "Element 2", "Summe"));
}

TEST_F(PriceWindowTest, RecalculateWritesTheHeadAndTheQuotationOfTheOptions) {
  EXPECT_TRUE(window_.Recalculate());
  EXPECT_THAT(window_.Lines(), ElementsAre("Preisberechnung für die Datei:", "/tmp/Gehäuse.vzk", "", "Element 2", "Summe"));
  EXPECT_DOUBLE_EQ(window_.Price, 2.5);

  // A changed option box prices again and tells the caller; the same state does nothing.
  window_.FormShow();
  EXPECT_FALSE(window_.OptionsChanged);
  window_.CheckKdMat->setChecked(true);
  window_.CheckKdMatClick();
  EXPECT_TRUE(options_.KdMat);
  EXPECT_TRUE(window_.OptionsChanged);
  EXPECT_DOUBLE_EQ(window_.Price, 1.0);
  EXPECT_EQ(window_.Lines().back(), "Kundenmaterial");
  window_.CheckGravAus->setChecked(true);
  window_.CheckGravAusClick();
  EXPECT_TRUE(options_.GravurAus);
  EXPECT_THAT(window_.Lines(), ::testing::Contains("Auslegen"));

  // At the next show the boxes take the options and nothing counts as changed; setting them
  // there runs no recalculation.
  options_.GravurAus = false;
  window_.Price = 99;
  window_.FormShow();
  EXPECT_FALSE(window_.CheckGravAus->isChecked());
  EXPECT_TRUE(window_.CheckKdMat->isChecked());
  EXPECT_FALSE(window_.OptionsChanged);
  window_.CheckKdMatClick();  // state equals the option: nothing
  EXPECT_EQ(window_.Price, 99);

  SwitchLanguage(kLanguageEnglish);
  window_.Recalculate();
  EXPECT_EQ(window_.Lines().front(), "Pricing for the file:");
  EXPECT_EQ(window_.windowTitle().toStdString(), "Price Calculation");
}

// Tab and Shift+Tab leave the quotation for the next or previous control and put no tab
// character into it.
TEST_F(PriceWindowTest, TabLeavesTheQuotationText) {
  window_.ShowLines({"Element 3", "Summe"});
  window_.show();
  for (const bool back : {false, true}) {
    SCOPED_TRACE(back ? "Shift+Tab" : "Tab");
    window_.TextBox->setFocus();
    ASSERT_EQ(window_.focusWidget(), window_.TextBox);
    QTest::keyClick(window_.TextBox, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    EXPECT_NE(window_.focusWidget(), window_.TextBox);
    EXPECT_EQ(window_.TextBox->toPlainText().toStdString(), "Element 3\nSumme");
  }
}

TEST_F(PriceWindowTest, APanelThatCannotBePricedIsReportedNotThrown) {
  TDocumentServices none;
  TInstallDocumentServices withoutPrices(none);
  prompts_.answers = {mrOK};
  EXPECT_FALSE(window_.Recalculate());
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_THAT(prompts_.boxes[0].text, ::testing::HasSubstr("Der Preis kann nicht berechnet werden"));
  EXPECT_EQ(window_.Lines().size(), 3u);
  EXPECT_EQ(window_.Price, 0);
}

TEST_F(PriceWindowTest, CopyTakesEverythingWithoutASelectionElseTheSelection) {
  window_.Recalculate();
  window_.CopyBtnClick();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
            "Preisberechnung für die Datei:\n/tmp/Gehäuse.vzk\n\nElement 2\nSumme");
  QTextCursor cursor = window_.TextBox->textCursor();
  cursor.setPosition(0);
  cursor.setPosition(6, QTextCursor::KeepAnchor);
  window_.TextBox->setTextCursor(cursor);
  window_.CopyBtnClick();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Preisb");
}

TEST_F(PriceWindowTest, SaveWritesTheLinesJoinedByCrLfAndReportsAFileThatCannotBeWritten) {
  qxtest::TempDir dir;
  window_.Recalculate();
  prompts_.saveAnswers = {dir / "q.txt", std::nullopt, dir / "missing" / "q.txt"};
  ASSERT_TRUE(window_.SaveBtnClick());
  ASSERT_EQ(prompts_.dialogs.size(), 1u);
  EXPECT_EQ(prompts_.dialogs[0].DefaultExtension, "txt");
  EXPECT_TRUE(prompts_.dialogs[0].AskBeforeOverwriting);
  std::ifstream in(dir / "q.txt", std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(saved, "Preisberechnung f\xfcr die Datei:\r\n/tmp/Geh\xe4use.vzk\r\n\r\nElement 2\r\nSumme");

  EXPECT_FALSE(window_.SaveBtnClick()) << "cancelled";
  EXPECT_TRUE(prompts_.boxes.empty());

  prompts_.answers = {mrOK};
  EXPECT_FALSE(window_.SaveBtnClick());
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_THAT(prompts_.boxes[0].text, ::testing::HasSubstr("kann nicht gespeichert werden"));
  EXPECT_THAT(prompts_.boxes[0].text, ::testing::EndsWith("\nDer Ordner ist nicht vorhanden."));
  EXPECT_EQ(prompts_.boxes[0].icon, TMessageIcon::Error);
}

// A file name with characters Windows-1252 lacks is saved whole: the text goes out in UTF-8
// behind a byte-order mark, where it gave "Pänel ?.vzk" before.
TEST_F(PriceWindowTest, SaveKeepsEveryCharacterOfTheFileName) {
  qxtest::TempDir dir;
  window_.FileName = "/tmp/Pänel ω.vzk";
  window_.Recalculate();
  prompts_.saveAnswers = {dir / "q.txt"};
  ASSERT_TRUE(window_.SaveBtnClick());
  EXPECT_TRUE(prompts_.boxes.empty());
  std::ifstream in(dir / "q.txt", std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(saved, "\xEF\xBB\xBFPreisberechnung für die Datei:\r\n/tmp/Pänel ω.vzk\r\n\r\nElement 2\r\nSumme");
}

TEST(QuotePrintLayoutTest, MarginsFollowThePaperAndPagesHoldWhatFitsBelowTheRule) {
  // 254 dots per inch: one pixel is a tenth of a millimetre.
  const platform::PrinterPage a4{.ResolutionX = 254, .ResolutionY = 254, .Width = 2020, .Height = 2900,
                                 .PhysicalWidth = 2100, .PhysicalHeight = 2970, .OffsetX = 40, .OffsetY = 30};
  const TQuotePrintArea area = QuotePrintArea(a4);
  EXPECT_EQ(area.Left, 160);    // 20 mm from the paper's edge
  EXPECT_EQ(area.Width, 1800);  // 10 mm right margin
  EXPECT_EQ(area.Top, 120);
  EXPECT_EQ(area.Bottom, 2790);
  const platform::PrinterPage narrow{.ResolutionX = 254, .ResolutionY = 254, .Width = 1500, .Height = 2500,
                                     .PhysicalWidth = 2100, .PhysicalHeight = 2970};
  EXPECT_EQ(QuotePrintArea(narrow).Width, 1300) << "at most the printable width";
  EXPECT_EQ(QuotePrintArea(narrow).Bottom, 2500) << "at most the printable height";

  const std::vector<TQuotePage> pages = LayoutQuotePages(130, 40, {200, 1800, 150, 3000});
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].RuleY, 198);
  EXPECT_EQ(pages[0].LineY.front(), 218);
  EXPECT_EQ(pages[0].LineY.size(), 69u);
  EXPECT_EQ(pages[0].LineY.back(), 218 + 68 * 40);
  EXPECT_EQ(pages[1].FirstLine, 69);
  EXPECT_EQ(pages[1].LineY.size(), 61u);
  EXPECT_EQ(pages[1].Number, 2);
  // A page too small for any line still prints one line per page and ends.
  EXPECT_EQ(LayoutQuotePages(3, 40, {0, 100, 0, 10}).size(), 3u);
  EXPECT_TRUE(LayoutQuotePages(0, 40, {0, 100, 0, 3000}).empty());
}

// The text of page `page` (from 1) of a PDF file.
std::string PdfPageText(const std::filesystem::path& pdf, int page) {
  QProcess process;
  process.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                              QString::number(page), QStringLiteral("-layout"),
                                              QString::fromStdString(pdf.string()), QStringLiteral("-")});
  EXPECT_TRUE(process.waitForFinished(30000));
  return process.readAllStandardOutput().toStdString();
}

TEST_F(PriceWindowTest, PrintPutsHeaderRuleAndPageNumberOnEveryPage) {
  prompts_.answers = {mrOK};
  EXPECT_FALSE(window_.PrintBtnClick()) << "no printer";
  EXPECT_THAT(prompts_.boxes.back().text, ::testing::HasSubstr("kein Drucker"));

  qxtest::TempDir dir;
  platform::QtPrinter printer(dir / "unused.pdf");
  window_.PrintTarget = &printer;
  window_.PrinterMetrics = &printer;
  bool choose = false;
  window_.ChoosePrinter = [&](const std::filesystem::path&) { return choose; };
  QStringList lines;
  for (int i = 0; i < 130; ++i) lines << QStringLiteral("Zeile %1").arg(i, 3, 10, QLatin1Char('0'));
  window_.TextBox->setPlainText(lines.join(QLatin1Char('\n')));
  EXPECT_FALSE(window_.PrintBtnClick()) << "the print dialog was cancelled";

  // Without a printer the quotation goes into a PDF file the user names; the save dialog
  // proposes the document's name.
  choose = true;
  const std::filesystem::path pdf = dir / "quote.pdf";
  prompts_.saveAnswers = {pdf};
  ASSERT_TRUE(window_.PrintBtnClick());
  EXPECT_EQ(prompts_.dialogs.back().DefaultExtension, "pdf");
  EXPECT_EQ(prompts_.dialogs.back().FileName, "Gehäuse.pdf");
  EXPECT_EQ(prompts_.dialogs.back().InitialFolder, "/tmp");
  std::vector<std::string> pages;
  for (int page = 1;; ++page) {
    const std::string text = PdfPageText(pdf, page);
    if (text.find("Seite") == std::string::npos) break;
    pages.push_back(text);
  }
  ASSERT_GE(pages.size(), 2u);
  int next = 0;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    EXPECT_THAT(pages[p], ::testing::HasSubstr("Preiskalkulation für: Gehäuse.vzk"));
    EXPECT_THAT(pages[p], ::testing::HasSubstr("Seite " + std::to_string(p + 1)));
    // The page's lines continue where the last page ended, in order.
    const int first = next;
    for (;; ++next) {
      char wanted[16];
      std::snprintf(wanted, sizeof wanted, "Zeile %03d", next);
      if (next >= 130 || pages[p].find(wanted) == std::string::npos) break;
    }
    EXPECT_GT(next, first) << "page " << p + 1;
  }
  EXPECT_EQ(next, 130) << "every line printed once";
  EXPECT_THAT(pages[0], ::testing::Not(::testing::HasSubstr("Zeile 129")));
  if (const char* shots = std::getenv("QX_SCREENSHOT_DIR")) std::filesystem::copy_file(pdf, std::filesystem::path(shots) / "quote.pdf", std::filesystem::copy_options::overwrite_existing);

  // The English program heads its pages in English.
  SwitchLanguage(kLanguageEnglish);
  const std::filesystem::path english = dir / "quote_en.pdf";
  prompts_.saveAnswers = {english};
  ASSERT_TRUE(window_.PrintBtnClick());
  const std::string first = PdfPageText(english, 1);
  EXPECT_THAT(first, ::testing::HasSubstr("Price calculation for: Gehäuse.vzk"));
  EXPECT_THAT(first, ::testing::HasSubstr("Page 1"));
}

// Qt's print dialog proposes the document's name as the PDF file; the file the user names
// there is printed into, without a second dialog. A file named for an earlier job is asked
// for anew when the print dialog names none.
TEST_F(PriceWindowTest, TheFileNamedInThePrintDialogIsPrintedIntoWithoutAskingAgain) {
  qxtest::TempDir dir;
  window_.FileName = (dir / "Gehäuse.vzk").string();
  window_.Recalculate();
  platform::QtPrinter printer{std::filesystem::path()};
  window_.PrintTarget = &printer;
  window_.PrinterMetrics = &printer;
  const std::filesystem::path typed = dir / "Angebot.pdf";
  std::vector<std::filesystem::path> proposed;
  window_.ChoosePrinter = [&](const std::filesystem::path& proposal) {
    proposed.push_back(proposal);
    // The user types a name into the dialog's output file and presses Print.
    printer.GetQPrinter().setOutputFileName(QString::fromStdString(typed.string()));
    platform::AdoptPrinterDialogChoice(printer);
    return true;
  };
  ASSERT_TRUE(window_.PrintBtnClick());
  EXPECT_TRUE(prompts_.dialogs.empty()) << "asked a second time";
  EXPECT_THAT(proposed, ElementsAre(dir / "Gehäuse.pdf"));
  EXPECT_THAT(PdfPageText(typed, 1), ::testing::HasSubstr("Preisberechnung für die Datei:"));

  // A print dialog that names no file: the program's own dialog asks, not the earlier name.
  window_.ChoosePrinter = [](const std::filesystem::path&) { return true; };
  prompts_.saveAnswers = {std::nullopt};
  EXPECT_FALSE(window_.PrintBtnClick());
  ASSERT_EQ(prompts_.dialogs.size(), 1u);
  EXPECT_EQ(prompts_.dialogs[0].FileName, "Gehäuse.pdf");
  EXPECT_EQ(prompts_.dialogs[0].InitialFolder, dir.path());
}

// The quotation of an untitled document is proposed under its own name in the documents
// folder (or the folder saved into last), in the print dialog and in the save dialog after it,
// never under the name of the job printed before.
TEST_F(PriceWindowTest, AnUntitledDocumentsQuotationIsProposedUnderItsOwnName) {
  TScopedSettings settings;
  qxtest::TempDir dir;
  GlobalOptions.DocPath = dir / "Frontplatten";
  NoteSavedDocument({});
  platform::QtPrinter printer{std::filesystem::path()};
  window_.PrintTarget = &printer;
  window_.PrinterMetrics = &printer;
  // An earlier job of another document.
  printer.GetQPrinter().setDocName(QStringLiteral("Quellix [Pänel ω"));
  window_.FileName = "Unbenannt1";
  window_.Recalculate();
  std::vector<std::filesystem::path> proposed;
  window_.ChoosePrinter = [&](const std::filesystem::path& proposal) {
    proposed.push_back(proposal);
    return true;
  };
  prompts_.saveAnswers = {std::nullopt};
  EXPECT_FALSE(window_.PrintBtnClick());
  EXPECT_THAT(proposed, ElementsAre(dir / "Frontplatten" / "Unbenannt1.pdf"));
  ASSERT_EQ(prompts_.dialogs.size(), 1u);
  EXPECT_EQ(prompts_.dialogs[0].FileName, "Unbenannt1.pdf");
  EXPECT_EQ(prompts_.dialogs[0].InitialFolder, dir / "Frontplatten");
  // After a document was saved, its folder.
  NoteSavedDocument(dir / "Projekte" / "Pänel ω.vzk");
  proposed.clear();
  prompts_.saveAnswers = {std::nullopt};
  EXPECT_FALSE(window_.PrintBtnClick());
  EXPECT_THAT(proposed, ElementsAre(dir / "Projekte" / "Unbenannt1.pdf"));
  NoteSavedDocument({});
}

TEST_F(PriceWindowTest, ScrollKeysOnAButtonScrollTheTextAndTheButtonKeepsTheFocus) {
  QStringList lines;
  for (int i = 0; i < 300; ++i) lines << QStringLiteral("Zeile %1").arg(i);
  window_.TextBox->setPlainText(lines.join(QLatin1Char('\n')));
  window_.show();
  window_.SaveBtn->setFocus();
  QScrollBar* bar = window_.TextBox->verticalScrollBar();
  bar->setValue(0);
  // Whether the last line stands whole in the text's view. (The scroll bar is no measure of
  // the end: the text box brings the last line into view but may leave the bar one step short
  // of its maximum, the bottom margin below the last line, depending on the font's height.)
  const auto lastLineShown = [&] {
    QTextCursor end(window_.TextBox->document());
    end.movePosition(QTextCursor::End);
    return window_.TextBox->viewport()->rect().contains(window_.TextBox->cursorRect(end));
  };
  ASSERT_FALSE(lastLineShown());
  QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
  QCoreApplication::sendEvent(window_.SaveBtn, &pageDown);
  EXPECT_GT(bar->value(), 0);
  QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
  QCoreApplication::sendEvent(window_.SaveBtn, &end);
  EXPECT_TRUE(lastLineShown());
  EXPECT_EQ(window_.focusWidget(), window_.SaveBtn);
  window_.hide();
}

// The quotation is read in the window, not edited: Return and Enter in the text press OK, the
// default button, and the text stays as it was.
TEST_F(PriceWindowTest, ReturnInTheTextPressesOKAndLeavesTheTextAlone) {
  window_.Recalculate();
  const QString text = window_.TextBox->toPlainText();
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    SCOPED_TRACE(key);
    window_.setResult(-1);
    window_.show();
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    window_.TextBox->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), window_.TextBox);
    EXPECT_TRUE(window_.OKBtn->isDefault());
    QTest::keyClick(window_.TextBox, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    EXPECT_EQ(window_.TextBox->toPlainText(), text);
    EXPECT_FALSE(window_.isVisible());
    EXPECT_EQ(window_.result(), mrCancel) << "closed by OK, which applies nothing";
    window_.hide();
  }
}

TEST_F(PriceWindowTest, LooksRightInBothLanguages) {
  window_.Recalculate();
  for (int language : {kLanguageGerman, kLanguageEnglish}) {
    SwitchLanguage(language);
    const QImage picture = qxtest::FormPicture(window_, language ? "price_window_en" : "price_window_de");
    EXPECT_FALSE(window_.CheckGravAus->isVisible());
    EXPECT_TRUE(window_.PrintBtn->isVisible());
    EXPECT_GE(picture.width(), 400);
  }
  window_.hide();
}

// ---- notes window

TEST(NotesWindowTest, SizesItselfToItsTextWithinItsBounds) {
  TBemerkForm notes;
  EXPECT_EQ(notes.BaseHeight, 72);
  EXPECT_EQ(notes.windowTitle().toStdString(), "Bemerkungen");
  notes.ClearRemarks();
  notes.AddRemarks("eins\r\nzwei\ndrei");
  notes.FitRemarksWindow();
  ASSERT_GT(notes.LineHeight, 0);
  EXPECT_EQ(notes.Memo->blockCount(), 3);
  EXPECT_EQ(notes.height(), std::max(72, 3 * notes.LineHeight + 10));
  EXPECT_EQ(notes.TextWidth, notes.BaseWidth) << "short lines keep the base width";

  notes.ClearRemarks();
  std::string many;
  for (int i = 0; i < 60; ++i) many += "Zeile\r";
  notes.AddRemarks(many);
  notes.FitRemarksWindow();
  EXPECT_EQ(notes.height(), 605);

  // A long line widens the window to its first 80 characters; the memo keeps all of it.
  const std::string wide(100, 'W');
  notes.ClearRemarks();
  notes.AddRemarks(wide);
  notes.FitRemarksWindow();
  const QFontMetrics metrics(notes.Memo->font());
  EXPECT_EQ(notes.TextWidth, metrics.horizontalAdvance(QString(80, QLatin1Char('W'))));
  EXPECT_GT(notes.width(), notes.TextWidth);
  EXPECT_LT(notes.width(), metrics.horizontalAdvance(QString(100, QLatin1Char('W'))));
  EXPECT_EQ(notes.Memo->toPlainText().toStdString(), wide);
  EXPECT_EQ(notes.Memo->textCursor().position(), 0);
  EXPECT_EQ(notes.height(), std::max(72, 2 * notes.LineHeight + 10)) << "the 100 characters wrap once";
  EXPECT_TRUE(notes.Memo->isReadOnly());

  notes.ClearRemarks();
  EXPECT_TRUE(notes.Memo->toPlainText().isEmpty());
  EXPECT_EQ(notes.TextWidth, notes.BaseWidth);
}

TEST(NotesWindowTest, LooksRight) {
  TBemerkForm notes;
  notes.AddRemarks("Nicht auslegen!\nBenötigte Farben:\nSchwarz");
  notes.FitRemarksWindow();
  const QImage picture = qxtest::FormPicture(notes, "notes_window");
  // The text is red.
  bool red = false;
  for (int y = 0; y < picture.height() && !red; ++y)
    for (int x = 0; x < picture.width() && !red; ++x) {
      const QColor c = picture.pixelColor(x, y);
      red = c.red() > 150 && c.green() < 80 && c.blue() < 80;
    }
  EXPECT_TRUE(red);
}

// ---- progress dialog

TEST(ProgressDialogTest, ASecondShowStartsWithoutTheCancelOfTheFirst) {
  TProgressDlg dialog;
  TInstallProgressDisplay installed(&dialog);
  ProgressStart("Laden");
  dialog.CancelBtnClick();
  EXPECT_TRUE(dialog.Cancelled());
  EXPECT_TRUE(ProgressSet(50));
  ProgressEnd();
  EXPECT_FALSE(ProgressStart("Laden"));
  EXPECT_FALSE(dialog.Cancelled());
  EXPECT_FALSE(ProgressSet(50));
  // The window's close box is the Cancel button.
  dialog.close();
  EXPECT_TRUE(ProgressSet(52));
  ProgressEnd();
}

TEST(ProgressDialogTest, LooksRightInBothLanguages) {
  TProgressDlg dialog;
  for (int language : {kLanguageGerman, kLanguageEnglish}) {
    SwitchLanguage(language);
    dialog.Show("Lade Datei");
    dialog.SetProgress(42, "42%");
    qxtest::FormPicture(dialog, language ? "progress_en" : "progress_de");
    EXPECT_EQ(dialog.CancelBtn->text().toStdString(), language ? "&Cancel" : "&Abbrechen");
  }
  dialog.Close();
  SwitchLanguage(kLanguageGerman);
}

}  // namespace

namespace {

class ProgressWhileLoadingTest : public designertest::WindowTest {};

TEST_F(ProgressWhileLoadingTest, CancelInTheProgressDialogEndsTheLoadWithItsMessage) {
  // A document long enough for the loader to report progress more than once.
  const std::filesystem::path file = Install() / "Frontplatten" / "viele.vzk";
  {
    TPlatte doc;
    auto* outline = new TBorder(&doc);
    outline->Width = 200000;
    outline->Height = 200000;
    doc.AppendElement(outline);
    for (int i = 0; i < 300; ++i) doc.AppendElement(qxtest::NewHole(1000 + (i % 100) * 1900, 1000 + (i / 100) * 5000, 1000, &doc));
    doc.SaveDocument(file, nullptr);
  }
  TMainForm& form = Form();
  TProgressDlg progress(&form);
  TInstallProgressDisplay installed(&progress);
  // The user presses Cancel as soon as the dialog lets messages run.
  QTimer::singleShot(0, &progress, [&] { progress.CancelBtn->click(); });
  prompts_.answers = {mrOK};
  EXPECT_EQ(form.OpenDocument(file.string(), false, std::nullopt), nullptr);
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].text, "Abbruch durch Benutzer!");
  EXPECT_FALSE(progress.isVisible());
  // The next load starts without the old Cancel.
  EXPECT_NE(form.OpenDocument(file.string(), false, std::nullopt), nullptr);
}

}  // namespace
