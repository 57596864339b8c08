// The quotation printed from the main window onto a recording printer: what it takes from
// the window, the profile and vuvorov.ini.
#include <QtPrintSupport/QPrinterInfo>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "order/Canvas/TextToCanvas.h"
#include "ordering/Print/QtPrintTarget.h"
#include "ordering/Print/Quotation.h"
#include "tests/ordering/Print/recording_print_target.h"
#include "window_fixture.h"

namespace {

using mainftest::WindowTest;
using qxtest::RecordingPrintTarget;

class QuotationPrintTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    MarkupShared() = {};
    WriteInstallFile("vuvorov.ini",
                     "[misc]\nStandort=DE01\nDE:MwSt=16000\n"
                     "[manufacturingDE]\nNormal=0=3=5=1=**\n"
                     "[delivery]\nPaket=1200=2=11=**\n"
                     "[PrintHeaderDE]\nH1=>Angebot <Get=ProjectName>\nH2=>Firma <IGet=Firma>\n"
                     "H3=>Fremd <Get=007Firma>\nH4=>Kennwort <IGet=Passwd>\n"
                     "[PrintHeaderEN]\nH1=>Quote <Get=ProjectName>\n"
                     "[PrintTailDE]\nT1=>Zu zahlen: <Get=TotalPreis>\n"
                     "[AdressDE01]\nA1=>Brekkel-Tomvald, Postfach 12\n");
  }
  std::unique_ptr<TMainForm> Printable() {
    auto form = Make();
    form->SetPrintTarget(&printer_);
    form->SetProfileForm(&profileForm_);
    profiles_ = Profiles({"ActiveProfile=5", "ProfilX=7", "005ProfilName=Werkstatt", "005Firma=Brekkel", "005LandISO=DE", "005PLZ=70173",
                          "005Passwd=geheim", "005PSWState=2", "007ProfilName=Andere", "007Firma=Fremdfirma"});
    form->SetProfileStore(profiles_.get());
    profiles_->SelectActiveProfile();
    form->resize(1000, 600);
    form->show();
    QCoreApplication::processEvents();
    PanelWithData(*form, dir_.Write("gehaeuse.vzk", "x").string(), 1250);
    return form;
  }
  // Captions of the header row, left to right.
  std::vector<std::string> HeaderRow() const {
    std::vector<RecordingPrintTarget::Text> bold;
    for (const auto& t : printer_.texts)
      if (t.bold && t.page == 1) bold.push_back(t);
    std::sort(bold.begin(), bold.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    std::vector<std::string> captions;
    for (const auto& t : bold) captions.push_back(t.text);
    return captions;
  }
  bool Printed(const std::string& text) const { return printer_.Find(text) != nullptr; }

  RecordingPrintTarget printer_;
  std::unique_ptr<TProfileStore> profiles_;
};

TEST_F(QuotationPrintTest, AnEmptyOrderOrACancelledChoicePrintsNothing) {
  auto form = Make();
  form->SetPrintTarget(&printer_);
  ASSERT_TRUE(form->Action("FilePrintItem")->isEnabled());
  form->PrintBtnClick();
  EXPECT_TRUE(printer_.pdfDialogs.empty()) << "no row: not even the printer is chosen";

  PanelWithData(*form, "a.vzk", 100);
  printer_.choose = false;
  form->PrintBtnClick();
  EXPECT_EQ(printer_.pdfDialogs.size(), 1u);
  EXPECT_EQ(printer_.pages, 0);

  form->SetPrintTarget(nullptr);
  EXPECT_FALSE(form->Action("FilePrintItem")->isEnabled());
}

TEST_F(QuotationPrintTest, TheQuoteShowsTheOrderAsTheWindowDoes) {
  auto form = Printable();
  profileForm_.level = 0;
  form->PrintBtnClick();
  ASSERT_EQ(printer_.ended, 1);
  EXPECT_TRUE(printer_.landscape);
  EXPECT_EQ(printer_.title, "Vuvorovung " + platform::Utf8From1252(form->Order->BaseName));
  ASSERT_EQ(printer_.pdfDialogs.size(), 1u);
  EXPECT_EQ(printer_.pdfDialogs[0].Title, "Angebot als PDF speichern");
  EXPECT_EQ(printer_.pdfDialogs[0].DefaultExtension, "pdf");

  // The order data in their fixed order; the technical data lie beyond the list's width.
  const auto caption = [&](int column) {
    return form->dxTL->model()->headerData(column, Qt::Horizontal).toString().toStdString();
  };
  EXPECT_EQ(HeaderRow(), (std::vector<std::string>{caption(TColPos), caption(TColFile), caption(TColMenge),
                                                    caption(TColPreis), caption(TColRabatt), caption(TColSum)}));
  EXPECT_TRUE(Printed("gehaeuse.vzk"));
  EXPECT_TRUE(Printed(Cell(*form, 0, TColSum)));

  // The totals with the captions of the window.
  const auto text = [](const QLabel* label) { return label->text().toStdString(); };
  EXPECT_TRUE(Printed("Gesamtsumme Vuvorovung"));
  EXPECT_TRUE(Printed("Versandkosten " + form->ComboVersand->currentText().toStdString()));
  EXPECT_EQ(text(form->LabelMwStSatz), "16,0 % MwSt:");
  EXPECT_TRUE(Printed("MwSt 16,0 % "));
  EXPECT_TRUE(Printed(text(form->LabelMWST)));
  EXPECT_TRUE(Printed(text(form->LabelEnd)));

  // Header, tail and address from vuvorov.ini with the values of the active profile only.
  EXPECT_TRUE(Printed("Unbenannt")) << "an unnamed order";
  EXPECT_TRUE(Printed("Brekkel"));
  EXPECT_FALSE(Printed("Fremdfirma")) << "another profile's data";
  EXPECT_FALSE(Printed("geheim")) << "the password";
  EXPECT_TRUE(Printed(platform::FormatFloat("#,##0.00", form->Order->Total * 0.01, platform::kGermanSeparators)));
  EXPECT_TRUE(Printed("Brekkel-Tomvald, Postfach 12"));
  EXPECT_TRUE(Printed("Seite 1"));
}

TEST_F(QuotationPrintTest, ProtectedProfileDataNeedTheirPassword) {
  const struct {
    bool unlockOnAsk;
    bool shown;
  } cases[] = {{false, false}, {true, true}};
  for (const auto& c : cases) {
    auto form = Printable();
    RecordingPrintTarget printer;
    form->SetPrintTarget(&printer);
    profileForm_.level = 2;
    profileForm_.unlocked = false;
    profileForm_.unlockOnAsk = c.unlockOnAsk;
    profileForm_.asked = 0;
    form->PrintBtnClick();
    EXPECT_EQ(profileForm_.asked, 1);
    EXPECT_EQ(printer.Find("Brekkel") != nullptr, c.shown);
    EXPECT_EQ(printer.ended, 1) << "a cancelled prompt leaves the values out, the print goes on";
    EXPECT_TRUE(printer.Find("Unbenannt"));
  }
}

TEST_F(QuotationPrintTest, ColumnsWithinTheListsWidthArePrinted) {
  auto form = Printable();
  for (int column = 0; column < kOrderColumnCount; ++column) form->dxTL->setColumnWidth(column, 40);
  form->PrintBtnClick();
  const std::vector<std::string> captions = HeaderRow();
  EXPECT_EQ(captions.size(), static_cast<size_t>(kOrderColumnCount - 3)) << "all but the three hidden ones";
  const std::string remark =
      form->dxTL->model()->headerData(TColBemerk, Qt::Horizontal).toString().toStdString();
  EXPECT_EQ(captions.back(), remark);
}

TEST_F(QuotationPrintTest, EnglishTextsAndAFailedPrintIsReported) {
  SetLanguage(1);
  auto form = Printable();
  printer_.ends = false;
  form->PrintBtnClick();
  EXPECT_TRUE(Printed("Untitled"));
  EXPECT_TRUE(Printed("Page 1"));
  EXPECT_TRUE(Printed("Invoice Total"));
  ASSERT_EQ(errors_.shown.size(), 1u);
  EXPECT_EQ(errors_.shown[0], "The quote could not be printed:\nprinter out of paper");
}

TEST_F(QuotationPrintTest, WithoutAPrinterTheQuoteIsWrittenAsPdf) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed here";
  auto form = Printable();
  for (int i = 0; i < 30; ++i) PanelWithData(*form, "platte" + std::to_string(i) + ".vzk", 990 + i);
  TQtPrintTarget printer(prompts_, form.get());
  form->SetPrintTarget(&printer);
  const auto pdf = dir_.path() / "Angebot.pdf";
  prompts_.saveAnswers = {pdf};
  form->PrintBtnClick();
  EXPECT_TRUE(errors_.shown.empty());
  std::ifstream in(pdf, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.substr(0, 4), "%PDF");
  EXPECT_NE(bytes.find("/Count 2"), std::string::npos) << "31 rows take two pages";
  if (const char* shots = std::getenv("QX_SCREENSHOT_DIR"))
    std::filesystem::copy_file(pdf, std::filesystem::path(shots) / "Angebot.pdf",
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
