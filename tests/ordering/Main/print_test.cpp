// The quotation printed from the main window: what it takes from the window, the profile and
// vuvorov.ini, and the job on the printer.
#include <gmock/gmock.h>

#include <QtCore/QProcess>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrinterInfo>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <algorithm>
#include <fstream>

#include "ordering/Print/Quotation.h"
#include "ordering/Print/QuotationPrinter.h"
#include "tests/ordering/Print/recording_page_surface.h"
#include "window_fixture.h"

namespace {

using mainftest::WindowTest;

// A printer whose job paints a picture; the choice is scripted.
class FakePrinter : public TQuotationPrinter, public platform::PrinterMetrics {
 public:
  // One object plays both the chooser and the metrics, so a change made through Metrics() is seen
  // at once by the tests in landscape.
  platform::PrinterMetrics& Metrics() override { return *this; }
  platform::PrintTarget& Target() override { return job; }
  // The request is recorded before the scripted answer is returned, so a test can tell "never
  // asked" (choices stays empty) from "asked and cancelled" (one entry, but no page in the job).
  bool Choose(const TFileDialogRequest& pdfFile) override {
    choices.push_back(pdfFile);
    return choose;
  }

  std::string GetPrinterName() const override { return "Laser 3"; }
  int GetCopies() const override { return 1; }
  void SetCopies(int) override {}
  bool IsLandscape() const override { return landscape; }
  void SetLandscape(bool value) override { landscape = value; }
  // The page follows the orientation set last. Upright it is A4 at 254 dots an inch, which makes
  // 10 pixels a millimetre: 210 mm by 297 mm become 2100 by 2970.
  platform::PrinterPage GetPage() const override {
    return landscape ? qxtest::kA4At254 : platform::PrinterPage{254, 254, 2100, 2970, 2100, 2970, 0, 0};
  }

  bool choose = true;
  bool landscape = false;
  std::vector<TFileDialogRequest> choices;
  qxtest::ImageJob job;
};

// Printing tests on a small vuvorov.ini of their own. The printer and the profile store belong to
// the fixture because the form is given only their addresses; a form made in a test body is gone
// before they are.
class QuotationPrintTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Written before any test makes its form. The tax rate is in thousandths of a percent: 16000
    // is shown as "16,0 %".
    WriteInstallFile("vuvorov.ini",
                     "[misc]\nStandort=DE01\nDE:MwSt=16000\n"
                     "[manufacturingDE]\nNormal=0=3=5=1=**\n"
                     "[delivery]\nPaket=1200=2=11=**\n"
                     "[PrintHeaderDE]\nH1=>Angebot <Get=ProjectName>\nH2=>Firma <IGet=Firma>\n"
                     "[PrintHeaderEN]\nH1=>Quote <Get=ProjectName>\n"
                     "[PrintTailDE]\nT1=>Zu zahlen: <Get=TotalPreis>\n"
                     "[AdressDE01]\nA1=>Brekkel-Tomvald, Postfach 12\n");
  }
  // Makes a window with everything a quotation draws on: printer, profile form, active profile and
  // one priced panel. Each call replaces profiles_, so the form of an earlier call must be
  // destroyed before the next one is made.
  std::unique_ptr<TMainForm> Printable() {
    auto form = Make();
    form->SetQuotationPrinter(&printer_);
    form->SetProfileForm(&profileForm_);
    // ActiveProfile=5 selects the lines that begin with "005". The others are there to be left
    // out: a second profile under "007", a line without a profile number, and the password of the
    // active profile itself.
    profiles_ = Profiles({"ActiveProfile=5", "ProfilX=7", "005ProfilName=Werkstatt", "005Firma=Brekkel",
                          "005LandISO=DE", "005PLZ=70173", "005Passwd=geheim", "005PSWState=2",
                          "007ProfilName=Andere", "007Firma=Fremdfirma", "HW_Cpu=x86"});
    form->SetProfileStore(profiles_.get());
    profiles_->SelectActiveProfile();
    // The list's width decides which columns are printed, so the window gets a fixed size and is
    // laid out by the event loop before a quotation is gathered.
    form->resize(1000, 600);
    form->show();
    QCoreApplication::processEvents();
    PanelWithData(*form, dir_.Write("gehaeuse.vzk", "x").string(), 1250);
    // Comes after the panel is added, so that the totals the tests read from the window's labels
    // include it.
    form->RecalcOrder();
    return form;
  }
  static std::vector<std::string> Captions(const TQuotation& q) {
    std::vector<std::string> captions;
    for (const TQuotationColumn& c : q.Columns) captions.push_back(c.Caption);
    return captions;
  }
  // Read from the list's own header, so expectations compare the quote with the window instead of
  // with fixed texts.
  static std::string Caption(const TMainForm& form, int column) {
    return form.dxTL->model()->headerData(column, Qt::Horizontal).toString().toStdString();
  }

  FakePrinter printer_;
  std::unique_ptr<TProfileStore> profiles_;
};

TEST_F(QuotationPrintTest, AnEmptyOrderOrACancelledChoicePrintsNothing) {
  auto form = Make();
  form->SetQuotationPrinter(&printer_);
  // An empty order does not disable the command; it is the click that does nothing. Only taking
  // the printer away, at the end of this test, disables it.
  ASSERT_TRUE(form->Action("FilePrintItem")->isEnabled());
  form->PrintBtnClick();
  EXPECT_TRUE(printer_.choices.empty()) << "no row: not even the printer is chosen";

  PanelWithData(*form, "a.vzk", 100);
  // With a row in the order the printer is asked for, once, and the refusal has to stop the job
  // before its first page.
  printer_.choose = false;
  form->PrintBtnClick();
  EXPECT_EQ(printer_.choices.size(), 1u);
  EXPECT_EQ(printer_.job.pages, 0);

  form->SetQuotationPrinter(nullptr);
  EXPECT_FALSE(form->Action("FilePrintItem")->isEnabled());
}

TEST_F(QuotationPrintTest, ALandscapeJobUnderTheOrdersName) {
  auto form = Printable();
  form->PrintBtnClick();
  ASSERT_EQ(printer_.job.ended, 1);
  // The fake starts upright, so this holds only if printing itself turned the page.
  EXPECT_TRUE(printer_.landscape);
  EXPECT_EQ(printer_.job.title, "Vuvorovung " + form->Order->BaseName);
  ASSERT_EQ(printer_.choices.size(), 1u);
  EXPECT_EQ(printer_.choices[0].Title, "Angebot als PDF speichern");
  EXPECT_EQ(printer_.choices[0].DefaultExtension, "pdf");
  EXPECT_TRUE(errors_.shown.empty());
  // Ink at the table's left edge, 20 mm from the paper's edge (10 pixels a millimetre), and
  // none left of it but where a letter's serif may reach, which depends on the font.
  const auto inkInColumn = [&](int x) {
    // Looks down one pixel column from 15 mm to 180 mm and stops at the first pixel that is not
    // pure white; even faint smoothing at a letter's edge counts as ink.
    for (int y = 150; y < 1800; ++y)
      if (printer_.job.image.pixel(x, y) != qRgb(255, 255, 255)) return true;
    return false;
  };
  EXPECT_TRUE(inkInColumn(200));
  // The last 5 pixels before the table's edge, half a millimetre, are the allowance for serifs.
  // The assertion ends the test at the first inked column instead of reporting each one.
  for (int x = 0; x < 195; ++x) ASSERT_FALSE(inkInColumn(x)) << x;
}

TEST_F(QuotationPrintTest, TheQuoteShowsTheOrderAsTheWindowDoes) {
  auto form = Printable();
  const TQuotation q = form->GatherQuotation();

  // The order data in their fixed order; the technical data lie beyond the list's width.
  EXPECT_EQ(Captions(q), (std::vector<std::string>{Caption(*form, TColPos), Caption(*form, TColFile),
                                                   Caption(*form, TColMenge), Caption(*form, TColPreis),
                                                   Caption(*form, TColRabatt), Caption(*form, TColSum)}));
  ASSERT_EQ(q.RowCount, 1);
  // The panel was added with its full path; the quote carries the bare file name.
  EXPECT_EQ(q.Columns[1].Cells, std::vector<std::string>{"gehaeuse.vzk"});
  EXPECT_EQ(q.Columns[5].Cells, std::vector<std::string>{Cell(*form, 0, TColSum)});
  EXPECT_TRUE(q.Columns[1].LeftAligned && q.Columns[1].FlexibleFile);
  EXPECT_TRUE(q.Columns[2].Quantity);
  EXPECT_TRUE(q.Columns[5].Total);
  // The sum column's WidthText is the grand total as the window shows it, not the text of one of
  // its own cells.
  EXPECT_EQ(q.Columns[5].WidthText, form->LabelEnd->text().toStdString());

  // The totals with the captions of the window.
  const auto text = [](const QLabel* label) { return label->text().toStdString(); };
  // Pairs a total's label with its value, so that one comparison catches an amount that has moved
  // to the wrong line.
  const auto totals = [&](int i) {
    return std::make_pair(q.Totals[static_cast<size_t>(i)].Label, q.Totals[static_cast<size_t>(i)].Value);
  };
  EXPECT_EQ(totals(0), std::make_pair(std::string("Gesamtsumme Vuvorovung"), text(form->LabelZWSum)));
  EXPECT_EQ(totals(1), std::make_pair(std::string("Zuschläge Fertigung "), text(form->LZuschlagF)));
  EXPECT_EQ(totals(2), std::make_pair("Versandkosten " + form->ComboVersand->currentText().toStdString(),
                                      text(form->LVersandkosten)));
  EXPECT_EQ(text(form->LabelMwStSatz), "16,0 % MwSt:");
  // The window puts the rate before the word and ends with a colon, the quote puts it after and
  // ends with a space: the label is worded anew, while the amount is the window's text unchanged.
  EXPECT_EQ(totals(4), std::make_pair(std::string("MwSt 16,0 % "), text(form->LabelMWST)));
  EXPECT_EQ(totals(5), std::make_pair(std::string("Gesamt"), text(form->LabelEnd)));

  // The sections of vuvorov.ini, and the values of the active profile only, without its
  // password.
  EXPECT_EQ(q.Header, (TStringList{"H1=>Angebot <Get=ProjectName>", "H2=>Firma <IGet=Firma>"}));
  EXPECT_EQ(q.Tail, TStringList{"T1=>Zu zahlen: <Get=TotalPreis>"});
  EXPECT_EQ(q.Address, TStringList{"A1=>Brekkel-Tomvald, Postfach 12"});
  // The order matters: the project's name first, then the active profile's lines as stored, then
  // the country. "Land=" is empty because the profile's DE is also the country of site DE01.
  EXPECT_EQ(q.Values, (TStringList{"ProjectName=Unbenannt", "005ProfilName=Werkstatt", "005Firma=Brekkel",
                                   "005LandISO=DE", "005PLZ=70173", "005PSWState=2", "Land="}));
  EXPECT_EQ(q.KeyPrefix, "005");
  // Order->Total is in cents, hence the factor 0.01: a total of 1250 would read "12,50".
  EXPECT_EQ(q.TotalPrice, platform::FormatFloat("#,##0.00", form->Order->Total * 0.01, platform::kGermanSeparators));
  EXPECT_EQ(q.PageText, "Seite");
}

// The printed address names the delivery country where it is not the site's own, in the
// shipped header of every language, as the order dialog names it; before, it named no country
// at all. A profile of earlier versions without a country is at home.
TEST_F(QuotationPrintTest, TheAddressNamesItsCountryWhereItIsNotTheSitesOwn) {
  // Read from the shipped data, not from the test's installation, whose vuvorov.ini is overwritten
  // in every round below.
  const platform::IniFile shipped(std::filesystem::path(QX_SHIPPED_DATA_DIR) / "vuvorov.ini");
  const struct {
    const char* site;
    const char* country;  // the delivery address's "LandISO"
    const char* shown;    // the line below the city; empty: none
  } cases[] = {
      {"DE01", "DE", ""}, {"DE01", "US", "US"}, {"DE01", "AT", "AT"}, {"DE01", "", ""},
      {"US01", "DE", "DE"}, {"US01", "US", ""}, {"US01", "CA", "CA"},
  };
  for (int language : {0, 1}) {
    SetLanguage(language);
    const std::string section = language == 0 ? "PrintHeaderDE" : "PrintHeaderEN";
    std::string header = "[" + section + "]\n";
    // Copies only the header section. The rewritten file then holds nothing but the site and this
    // header, so no other setting can influence the address.
    for (const std::string& line : shipped.ReadSectionValues(section)) header += line + "\n";
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.site) + " " + c.country + " " + std::to_string(language));
      WriteInstallFile("vuvorov.ini", std::string("[misc]\nStandort=") + c.site + "\n" + header);
      // RLandISO is US in every case. For site DE01 with country DE nothing may be shown, so a
      // quote that took this key instead of LandISO would fail there.
      auto profiles = Profiles({"ActiveProfile=3", "ProfilX=3", "003ProfilName=Weber", "003Firma=Weber Labs",
                                "003Vorname=Anna", "003Name=Weber", "003Strasse=Marienplatz 1",
                                "003PLZ=80331", "003Stadt=Muenchen", "003RLandISO=US", "003qXRaddr=1",
                                std::string("003LandISO=") + c.country});
      auto form = Make();
      form->SetProfileStore(profiles.get());
      profiles->SelectActiveProfile();
      PanelWithData(*form, "a.vzk", 100);
      const TQuotation q = form->GatherQuotation();
      EXPECT_THAT(q.Values, ::testing::Contains(std::string("Land=") + c.shown));
      qxtest::RecordingSurface surface;
      DrawQuotation(surface, qxtest::kA4At254, q);
      const auto cityText = std::find_if(surface.texts.begin(), surface.texts.end(),
                                         [](const auto& t) { return t.text.find("Muenchen") != std::string::npos; });
      ASSERT_NE(cityText, surface.texts.end());
      // The next text drawn below the city's line.
      const qxtest::RecordingSurface::Text* next = nullptr;
      // Texts are searched in the order they were drawn. The strict comparison passes over
      // anything on the city's own line, and empty texts do not count as a line.
      for (const auto& t : surface.texts)
        if (t.y > cityText->y && !t.text.empty()) {
          next = &t;
          break;
        }
      ASSERT_NE(next, nullptr);
      // An empty string is false here, which selects the check that the project line follows the
      // city directly.
      if (*c.shown)
        EXPECT_EQ(next->text, c.shown);
      else
        EXPECT_EQ(next->text.substr(0, 4), "Proj") << "nothing between the city and the project";
      // Destroys the form while the profile store it was given is still alive.
      form.reset();
    }
  }
  EXPECT_TRUE(errors_.shown.empty());
}

TEST_F(QuotationPrintTest, ProtectedProfileDataNeedTheirPassword) {
  const struct {
    int level;
    bool unlockOnAsk;
    int asked;
    bool shown;
  } cases[] = {{2, false, 1, false}, {2, true, 1, true}, {1, false, 0, true}, {0, false, 0, true}};
  // Level 2 asks once and the answer decides; levels 1 and 0 show the data without asking,
  // although the profile is not unlocked.
  for (const auto& c : cases) {
    auto form = Printable();
    // Set after Printable(), so that asked counts only what GatherQuotation() does and nothing
    // from building the window.
    profileForm_.level = c.level;
    profileForm_.unlocked = false;
    profileForm_.unlockOnAsk = c.unlockOnAsk;
    profileForm_.asked = 0;
    const TQuotation q = form->GatherQuotation();
    EXPECT_EQ(profileForm_.asked, c.asked);
    // When the data are withheld the project's name is the only value left; not even "Land="
    // remains, so nothing hints at the address.
    EXPECT_EQ(q.Values.size() > 1, c.shown) << c.level;
    EXPECT_EQ(q.Values.front(), "ProjectName=Unbenannt") << "the print goes on";
  }
}

TEST_F(QuotationPrintTest, ColumnsWithinTheListsWidthArePrinted) {
  auto form = Printable();
  // Narrow enough for all visible columns to fit into the list, so that only the hidden ones can
  // be missing.
  for (int column = 0; column < kOrderColumnCount; ++column) form->dxTL->setColumnWidth(column, 40);
  const std::vector<std::string> captions = Captions(form->GatherQuotation());
  EXPECT_EQ(captions.size(), static_cast<size_t>(kOrderColumnCount - 3)) << "all but the three hidden ones";
  EXPECT_EQ(captions.back(), Caption(*form, TColBemerk));

  // A wide column reaches beyond the list: the columns after it are left out.
  form->dxTL->setColumnWidth(TColBreite, 2000);
  const std::vector<std::string> fewer = Captions(form->GatherQuotation());
  // The wide column itself is still printed although it ends outside the list: what counts is
  // where a column begins.
  EXPECT_EQ(fewer.back(), Caption(*form, TColBreite));
  EXPECT_EQ(std::find(fewer.begin(), fewer.end(), Caption(*form, TColBemerk)), fewer.end());
}

TEST_F(QuotationPrintTest, EnglishTextsAndAFailedPrintIsReported) {
  // Comes before Printable(), so that the window is already made in English.
  SetLanguage(1);
  auto form = Printable();
  const TQuotation q = form->GatherQuotation();
  EXPECT_EQ(q.Values.front(), "ProjectName=Untitled");
  EXPECT_EQ(q.PageText, "Page");
  EXPECT_EQ(q.Totals[5].Label, "Invoice Total");
  EXPECT_EQ(q.Header, TStringList{"H1=>Quote <Get=ProjectName>"});
  // The job starts and paints but reports failure at its end. The user must see exactly one
  // message, closing with the name the printer gives for itself.
  printer_.job.ends = false;
  form->PrintBtnClick();
  ASSERT_EQ(errors_.shown.size(), 1u);
  EXPECT_EQ(errors_.shown[0], "The quote could not be printed:\nLaser 3");
}

TEST_F(QuotationPrintTest, WithoutAPrinterTheQuoteIsWrittenAsPdf) {
  // The PDF file is offered only where no printer exists, so the outcome would differ on a machine
  // that has one.
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed here";
  // The installation's own header and tail.
  std::filesystem::copy_file(std::filesystem::path(QX_SHIPPED_DATA_DIR) / "vuvorov.ini", Install() / "vuvorov.ini",
                             std::filesystem::copy_options::overwrite_existing);
  auto form = Printable();
  // Together with the panel from Printable() this makes 31 rows, enough to run on to a second
  // page, which "Seite 2" below confirms.
  for (int i = 0; i < 30; ++i) PanelWithData(*form, "platte" + std::to_string(i) + ".vzk", 990 + i);
  form->RenumberRows(-1);
  TQtQuotationPrinter printer(prompts_, form.get());
  form->SetQuotationPrinter(&printer);
  const auto pdf = dir_.path() / "Angebot.pdf";
  prompts_.saveAnswers = {pdf};
  form->PrintBtnClick();
  EXPECT_TRUE(errors_.shown.empty());
  QProcess text;
  // The last "-" sends the text to standard output. If the tool is not installed, waiting fails
  // and so does the test; it is not skipped.
  text.start("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
  ASSERT_TRUE(text.waitForFinished(30000));
  const std::string shown = text.readAllStandardOutput().toStdString();
  for (const char* expected : {"Angebot", "Brekkel", "Projekt: Unbenannt", "platte29.vzk", "Seite 1", "Seite 2",
                               "Gesamtbetrag:"})
    EXPECT_NE(shown.find(expected), std::string::npos) << expected << " in\n" << shown;
  if (const char* shots = std::getenv("QX_SCREENSHOT_DIR"))
    std::filesystem::copy_file(pdf, std::filesystem::path(shots) / "Angebot.pdf",
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

namespace {

// What a poppler tool writes about a PDF, in UTF-8.
std::string Poppler(const char* program, QStringList arguments) {
  QProcess process;
  // The encoding goes in front of the caller's arguments because options have to precede the file
  // name.
  process.start(program, QStringList{"-enc", "UTF-8"} + arguments);
  // A tool that is absent or hangs yields an empty text, so the caller's search for an expected
  // string fails.
  if (!process.waitForFinished(30000)) return {};
  return process.readAllStandardOutput().toStdString();
}

std::string FileBytes(const std::filesystem::path& file) {
  // Binary, so that the code page's bytes can be compared exactly as stored. A file that cannot be
  // opened reads as empty.
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(QuotationPrintTest, NamesOutsideAsciiAreShownWholeAndStoredOnlyWhereTheFileHoldsThem) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed here";
  std::filesystem::copy_file(std::filesystem::path(QX_SHIPPED_DATA_DIR) / "vuvorov.ini", Install() / "vuvorov.ini",
                             std::filesystem::copy_options::overwrite_existing);
  // "ä" is in the engines' code page, "Ω" is not.
  const std::string inCodePage = "Ende \xC3\xA4.vzk", outside = "Ende \xCE\xA9.vzk";
  for (const int language : {0, 1}) {
    for (const std::string name : {"Mein Projekt \xC3\xA4", "Mein Projekt \xCE\xA9"}) {
      SCOPED_TRACE(name + (language ? " English" : " German"));
      SetLanguage(language);
      auto form = Printable();
      const auto document = dir_.Write(inCodePage, "x");
      PanelWithData(*form, document.string(), 500);
      const auto project = dir_.path() / (name + ".vzp");
      prompts_.saveAnswers = {project};
      ASSERT_TRUE(form->FileSaveAsItemClick());
      EXPECT_THAT(form->windowTitle().toStdString(), ::testing::EndsWith(" - " + name));

      // The project file holds the document's path in the code page; opened again it is whole.
      const std::string stored = FileBytes(project);
      // In memory the name is UTF-8, where "ä" takes the two bytes C3 A4; in the project file it
      // must be the single byte E4.
      EXPECT_NE(stored.find("Ende \xE4.vzk"), std::string::npos);
      TAuftrag reopened(project.string());
      ASSERT_EQ(reopened.Lines.size(), 2u);
      EXPECT_EQ(reopened.GetLinePath(1), document.string());

      // A document whose name the code page lacks: the project file cannot hold it, so the
      // user is told, whole and in the window's language, and nothing is written.
      PanelWithData(*form, dir_.Write(outside, "x").string(), 700);
      // Drops the boxes of earlier steps, so that the count below covers the refused save alone.
      prompts_.boxes.clear();
      prompts_.answers = {mrOK};
      EXPECT_FALSE(form->FileSaveItemClick());
      ASSERT_EQ(prompts_.boxes.size(), 1u);
      EXPECT_THAT(prompts_.boxes[0].text, ::testing::HasSubstr(outside));
      EXPECT_THAT(prompts_.boxes[0].text, ::testing::HasSubstr(language ? "is not written" : "wird nicht geschrieben"));
      // Comparing all bytes shows that the refused save left the earlier file as it was, neither
      // emptied nor half written.
      EXPECT_EQ(FileBytes(project), stored);

      // The quotation: the offered file, the job's title and every text whole.
      TQtQuotationPrinter printer(prompts_, form.get());
      form->SetQuotationPrinter(&printer);
      const auto pdf = dir_.path() / "quote.pdf";
      prompts_.saveAnswers = {pdf};
      form->PrintBtnClick();
      ASSERT_FALSE(prompts_.dialogs.empty());
      EXPECT_EQ(prompts_.dialogs.back().FileName, name + ".pdf");
      const QString file = QString::fromStdString(pdf.string());
      const std::string shown = Poppler("pdftotext", {"-layout", file, "-"});
      // The document that could not be saved is still a line of the open order, so it must appear
      // in the quote.
      for (const std::string& expected : {(language ? "Project: " : "Projekt: ") + name, inCodePage, outside})
        EXPECT_NE(shown.find(expected), std::string::npos) << expected << " in\n" << shown;
      EXPECT_THAT(Poppler("pdfinfo", {file}), ::testing::HasSubstr("Vuvorovung " + name));
      // The printer is declared after the form and is destroyed first; without this the form would
      // be left with the address of a dead object.
      form->SetQuotationPrinter(nullptr);
      // The same name is saved again in the other language's round, which has to start without the
      // file.
      std::filesystem::remove(project);
      std::filesystem::remove(pdf);  // or the next round's dialog would ask about replacing it
    }
  }
}

}  // namespace
