// The price window, the notes window and the progress dialog, driven through their handlers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextCursor>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "designer/Dialogs/Tools/BemerkForm.h"
#include "designer/Dialogs/Tools/FormPreisCalc.h"
#include "designer/Dialogs/Tools/ProgressDlg.h"
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/files/OptionsRecord.h"
#include "panel/files/Progress.h"
#include "tests/designer/main/main_fixture.h"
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
  EXPECT_EQ(prompts_.boxes[0].icon, TMessageIcon::Error);
}

TEST(QuotePrintLayoutTest, MarginsFollowThePaperAndPagesHoldWhatFitsBelowTheRule) {
  // 254 dots per inch: one pixel is a tenth of a millimetre.
  const TPrinterMetrics a4{254, 254, 40, 30, 2100, 2970, 2020, 2900};
  const TQuotePrintArea area = QuotePrintArea(a4);
  EXPECT_EQ(area.Left, 160);    // 20 mm from the paper's edge
  EXPECT_EQ(area.Width, 1800);  // 10 mm right margin
  EXPECT_EQ(area.Top, 120);
  EXPECT_EQ(area.Bottom, 2790);
  const TPrinterMetrics narrow{254, 254, 0, 0, 2100, 2970, 1500, 2500};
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

// A printer that records what is printed.
class RecordingPrinter : public TQuotePrinter {
 public:
  bool Choose() override { return choose; }
  TPrinterMetrics Metrics() override { return {254, 254, 0, 0, 2100, 3150, 2100, 3000}; }
  bool Begin(const std::string& t) override {
    title = t;
    return true;
  }
  int LineHeight() override { return 40; }
  void NewPage() override { log.push_back("page"); }
  void SetBold(bool bold) override { log.push_back(bold ? "bold" : "plain"); }
  void SetPenWidth(int width) override { penWidth = width; }
  void TextOut(int x, int y, const std::string& text) override {
    log.push_back(std::to_string(x) + "," + std::to_string(y) + " " + text);
  }
  int TextWidth(const std::string& text) override { return 10 * static_cast<int>(text.size()); }
  void Line(int x1, int y1, int x2, int y2) override {
    log.push_back("line " + std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
                  std::to_string(y2));
  }
  bool End() override { return true; }

  bool choose = true;
  std::string title;
  int penWidth = 0;
  std::vector<std::string> log;
};

TEST_F(PriceWindowTest, PrintPutsHeaderRuleAndPageNumberOnEveryPage) {
  RecordingPrinter printer;
  window_.Printer = &printer;
  QStringList lines;
  for (int i = 0; i < 130; ++i) lines << QStringLiteral("Zeile %1").arg(i);
  window_.TextBox->setPlainText(lines.join(QLatin1Char('\n')));
  printer.choose = false;
  EXPECT_FALSE(window_.PrintBtnClick());
  EXPECT_TRUE(printer.log.empty());
  printer.choose = true;
  ASSERT_TRUE(window_.PrintBtnClick());
  EXPECT_EQ(printer.title, "Preisberechnung - Gehäuse.vzk");
  EXPECT_EQ(printer.penWidth, 2);
  // Left 200, width 1800, top 150, bottom 3000.
  const std::vector<std::string> firstPage(printer.log.begin(), printer.log.begin() + 5);
  EXPECT_THAT(firstPage, ElementsAre("bold", "200,150 Preiskalkulation für: Gehäuse.vzk", "1930,150 Seite 1",
                                     "line 200,198-2000,198", "plain"));
  EXPECT_EQ(printer.log[5], "200,218 Zeile 0");
  EXPECT_EQ(printer.log[5 + 68], "200,2938 Zeile 68");
  EXPECT_EQ(printer.log[5 + 69], "page");
  EXPECT_EQ(printer.log[5 + 69 + 3], "1930,150 Seite 2");
  EXPECT_EQ(printer.log[5 + 69 + 6], "200,218 Zeile 69");
  EXPECT_EQ(printer.log.back(), "200," + std::to_string(218 + 60 * 40) + " Zeile 129");
  EXPECT_EQ(printer.log.size(), 5u + 69 + 1 + 5 + 61);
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
