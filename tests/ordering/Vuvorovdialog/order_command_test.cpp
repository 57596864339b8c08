// The order command end to end on the main window with scripted answers: the checks before
// an order, the profile, the order dialog, the order file with its text, and then the upload
// through a local order service or the file for e-mail, each recorded in the history.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtTest/QTest>

#include "exchange/PanelDataArea.h"
#include "order/IOUnit/FileInfo.h"
#include "ordering/Dialogs/Bigwarning.h"
#include "ordering/History/FormHistory.h"
#include "ordering/Transfer/OrderSending.h"
#include "ordering/Vuvorovdialog/OrderForms.h"
#include "platform/core/codepage.h"
#include "platform/qt/SharedMapping.h"
#include "tests/ordering/Main/window_fixture.h"
#include "tests/ordering/Transfer/transfer_fixture.h"
#include "tests/ordering/Vuvorovdialog/order_forms.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace ordertest {
namespace {

class OrderCommandTest : public mainftest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    saved_ = OrderSettings();
    WriteInstallFile("vuvorov.ini",
                     std::string("[misc]\nStandort=DE01\nDE:MwSt=16000\nDE01:KritischeTagesZeit=13\n"
                                 "DE01:URLSend=") +
                         service.Url("/vuvorov/") + "\nDE01:URLCheck=" + service.Url("/check.php") + "\n" +
                         "[manufacturingDE]\nNormal=0=3=5=1=**\n[delivery]\nPaket=1200=2=11=**\n"
                         "[CustMatWarningDE]\nL1=>Eigenes Material\n[AdressDE01]\nL1=>Brekkel-Tomvald\n" +
                         kOrderIni);
    WriteInstallFile("nations.ini", "[HolidaysDE01]\nf0101=Neujahr=New Year\n[countries]\nDE=Deutschland=Germany\n");
    // 3 May 2005, 14:25.
    clock_.now = mainftest::At(2005, 5, 3, 14 + 25 / 60.0 + 7 / 3600.0);
  }
  void TearDown() override {
    if (form) {
      form->SetOrderForms(nullptr);
      form->SetSendingForms(nullptr);
      form->SetProfileForm(nullptr);
      form->SetProfileStore(nullptr);
    }
    forms.reset();
    form.reset();
    OrderSettings() = saved_;
  }

  // The window with an order of one panel of 12,00 EUR, the profiles and every form.
  void Start(TStringList profiles = kProfiles, int32_t price = 1200) {
    form = Make();
    store = Profiles(profiles);
    form->SetProfileStore(store.get());
    store->SelectActiveProfile();
    forms = std::make_unique<OrderForms>(Install(), *store, prompts_);
    form->SetProfileForm(forms->form.get());
    history = std::make_unique<TFormHistory>(Install(), Install() / "Project", prompts_);
    sending = std::make_unique<TSendingForms>(TSendingForms{uploads, prompts_, transfer, settingsDialog, *history});
    form->SetSendingForms(sending.get());
    orderForms = std::make_unique<TOrderForms>(
        TOrderForms{*forms->form, forms->dialogs, *forms->questionnaire, *forms->dialog});
    form->SetOrderForms(orderForms.get());
    form->Order->DisplayName = "Panels";
    if (price >= 0) AddPanel("Panel.vzk", price);
  }
  void AddPanel(const std::string& name, int32_t price) {
    const auto path = dir_.Write("docs/" + name, "QX31 panel document bytes");
    PanelWithData(*form, path.string(), price);
    form->Order->StoreFileStamp(static_cast<int>(form->Order->Lines.size()) - 1);
    form->RenumberRows(-1);
    form->RecalcOrder();
  }
  // The order dialog answered with the button of a road (1 online, 2 file), after typing the
  // customer's own order number.
  qxtest::ScriptedDialogs::Step Order(int road, const std::string& ownNumber = "K-77") {
    return [road, ownNumber](QDialog& d) {
      auto& dialog = dynamic_cast<TFormVuvoroven&>(d);
      dialog.FormShow();
      dialog.FormActivate();
      dialog.EditAufNrKd->setText(QString::fromStdString(ownNumber));
      if (road == 1) dialog.ButtonVuvoroven1Click();
      else if (road == 2) dialog.ButtonVuvoroven2Click();
      else dialog.done(mrCancel);
      return dialog.result();
    };
  }
  static std::function<int(QDialog&)> Upload() {
    return [](QDialog& d) {
      auto& f = dynamic_cast<TFormTransfer&>(d);
      f.FormShow();
      f.FormActivate();
      return mrOK;
    };
  }
  std::filesystem::path HistoryFolder() const { return Install() / "History"; }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& b : prompts_.boxes) texts.push_back(b.text);
    return texts;
  }
  // The order text the last order file carries.
  std::string CustomerText(const std::filesystem::path& orderFile) {
    TProject project(orderFile.string(), false);
    EXPECT_TRUE(project.ReadOrderFile(orderFile.string()));
    return project.CustomerText;
  }

  static inline const TStringList kProfiles = {
      "ActiveProfile=001", "ProfilX=2",          "001ProfilName=Werkstatt", "001Vorname=Eva", "001Name=Meier",
      "001Firma=Werk",     "001PLZ=10115",       "001LandISO=DE",           "001ZahlungIdx=1",
      "001qKennenDontAsk=1", "001Passwd=geheim", "001PSWState=1",           "002ProfilName=Andere",
      "002Name=Kunde 001",   "HW_Width=800"};

  TOrderSettings saved_;
  qxtest::ScopedEnv temp_{"temp", (dir_.path() / "tmp").string()};
  qxtest::ScopedEnv tmp_{"tmp", std::nullopt};
  qxtest::ScopedEnv httpProxy_{"http_proxy", std::nullopt};
  qxtest::ScopedEnv noProxy_{"no_proxy", std::nullopt};
  transfertest::FakeClock transferClock;
  transfertest::OrderService service{[this] { return transferClock.now; }};
  transfertest::ScriptedDialogs uploads;
  TCurlHttpClient http{400};
  TVuvorovSettings proxySettings{platform::RegistryStore(dir_.path() / "proxy.json", false)};
  TEditSettingsDlg settingsDialog{proxySettings, prompts_};
  TProxyPasswdDlg logonDialog;
  TFormTransfer transfer{{prompts_, uploads, http, transferClock, proxySettings, settingsDialog, logonDialog}};
  std::unique_ptr<TMainForm> form;
  std::unique_ptr<TProfileStore> store;
  std::unique_ptr<OrderForms> forms;
  std::unique_ptr<TFormHistory> history;
  std::unique_ptr<TSendingForms> sending;
  std::unique_ptr<TOrderForms> orderForms;
};

TEST_F(OrderCommandTest, OnlineTheOrderIsSentAndFiledUnderItsReference) {
  std::filesystem::create_directories(dir_.path() / "tmp");
  Start();
  transfer.SetProfiles(store.get());
  EXPECT_TRUE(form->ButtonVuvoroven->isEnabled());
  forms->dialogs.script = {Order(1)};
  uploads.script = {Upload()};
  prompts_.answers = {mrOK};
  form->ButtonVuvoroven->click();

  const auto filed = HistoryFolder() / "050503Ref4711.vza";
  ASSERT_TRUE(std::filesystem::exists(filed));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "tmp" / "tmp050503Panels.vza")) << "moved into the history";
  ASSERT_EQ(service.Requests("POST").size(), 1u);
  const auto listed = history->History.Listed();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].Reference, "4711");
  EXPECT_EQ(listed[0].ProjectName, "Panels");
  EXPECT_EQ(listed[0].UserName, "Meier");
  EXPECT_EQ(listed[0].ProfileText, "Werkstatt");
  EXPECT_TRUE(listed[0].Online);

  const std::string text = CustomerText(filed);
  EXPECT_EQ(text, form->OrderTextValue);
  EXPECT_THAT(text, HasSubstr("AuftragNrKd=K-77\nV1.9 Jan 2004\n001ProfilName=Werkstatt\n\n001Vorname=Eva\n"));
  EXPECT_THAT(text, HasSubstr("\nGesamtPreis="));
  EXPECT_EQ(text.find("Passwd"), std::string::npos);
  EXPECT_EQ(text.find("PSWState"), std::string::npos);
  EXPECT_EQ(text.find("Kunde 001"), std::string::npos) << "another profile's value";
  EXPECT_THAT(text, HasSubstr("HW_Width=800\n"));
}

TEST_F(OrderCommandTest, TheFileRoadSavesFilesAndNeverOverwritesAFiledOrder) {
  Start();
  const auto chosen = dir_.path() / "Auftrag" / "Panels.vza";
  std::filesystem::create_directories(chosen.parent_path());
  for (int run = 0; run < 2; ++run) {
    forms->dialogs.script = {Order(2, "N" + std::to_string(run))};
    prompts_.saveAnswers = {chosen};
    // The second time the file is there: replaced after the question.
    prompts_.answers = run ? std::deque<TModalResult>{mrYes, mrOK} : std::deque<TModalResult>{mrOK};
    form->ButtonVuvorovenClick();
  }
  ASSERT_EQ(prompts_.dialogs.size(), 2u);
  EXPECT_EQ(prompts_.dialogs[0].InitialFolder, form->Settings().AuftragPath);
  EXPECT_EQ(prompts_.dialogs[0].FileName, "Panels.vza");
  EXPECT_THAT(BoxTexts(), ElementsAre(HasSubstr("Sie können diese nun via Email verschicken."),
                                      HasSubstr(chosen.string() + "\" existiert bereits."),
                                      HasSubstr("Sie können diese nun via Email verschicken.")));
  EXPECT_EQ(prompts_.boxes[0].title, "Vuvorovdatei gespeichert");
  const auto first = HistoryFolder() / "050503Ref0505031425.vza";
  const auto second = HistoryFolder() / "050503Ref0505031425_2.vza";
  EXPECT_THAT(CustomerText(first), HasSubstr("AuftragNrKd=N0\n"));
  EXPECT_THAT(CustomerText(second), HasSubstr("AuftragNrKd=N1\n")) << "the first is kept";
  EXPECT_THAT(CustomerText(chosen), HasSubstr("AuftragNrKd=N1\n")) << "the file stays where the user saved it";
  const auto listed = history->History.Listed();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].Reference, "0505031425");
  EXPECT_EQ(listed[1].Reference, "0505031425");
  EXPECT_EQ(listed[1].OrderFile, second);
  EXPECT_FALSE(listed[0].Online);
}

// The order file of the file road takes the extension of the dialog's filter ("Panels v1.2"
// is saved as "Panels v1.2.vza"), and its confirmation speaks the program's language.
TEST_F(OrderCommandTest, TheSavedOrderFileGetsItsExtensionAndIsConfirmedInTheProgramsLanguage) {
  struct Case {
    int language;
    const char *title, *text;
  } cases[] = {
      {0, "Vuvorovdatei gespeichert", "Die Vuvorovdatei wurde gespeichert\n Sie können diese nun via Email verschicken."},
      {1, "Order file saved", "The order file has been saved\n You can now send it via email."},
  };
  std::filesystem::create_directories(dir_.path() / "Auftrag");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    if (form) {
      form->SetOrderForms(nullptr);
      form->SetSendingForms(nullptr);
      form->SetProfileForm(nullptr);
      form->SetProfileStore(nullptr);
      form.reset();
    }
    SetLanguage(c.language);
    Start();
    const auto typed = dir_.path() / "Auftrag" / ("Panels v1." + std::to_string(c.language + 2));
    forms->dialogs.script = {Order(2)};
    prompts_.saveAnswers = {typed};
    prompts_.boxes.clear();
    prompts_.answers = {mrOK};
    form->ButtonVuvorovenClick();
    std::filesystem::path saved = typed;
    saved += ".vza";
    EXPECT_FALSE(std::filesystem::exists(typed));
    EXPECT_THAT(CustomerText(saved), HasSubstr("AuftragNrKd=K-77\n"));
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].title, c.title);
    EXPECT_EQ(prompts_.boxes[0].text, c.text);
  }
}

TEST_F(OrderCommandTest, AFailedWriteOrCopyIsReportedWithoutSavedMessageOrEntry) {
  Start();
  dir_.Write("blocked", "a file where a folder should be");
  forms->dialogs.script = {Order(2)};
  prompts_.saveAnswers = {dir_.path() / "blocked" / "Panels.vza"};
  form->ButtonVuvorovenClick();
  EXPECT_FALSE(errors_.shown.empty()) << "the failed write is reported";
  EXPECT_TRUE(prompts_.boxes.empty()) << "no \"saved\" message";
  EXPECT_TRUE(history->History.Listed().empty());

  // Written, but not filed in the history: reported, no entry.
  std::filesystem::remove_all(HistoryFolder());
  dir_.Write("install/History", "not a folder");
  forms->dialogs.script = {Order(2)};
  prompts_.saveAnswers = {dir_.path() / "Panels.vza"};
  prompts_.answers = {mrOK, mrOK};
  form->ButtonVuvorovenClick();
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "Panels.vza"));
  ASSERT_EQ(prompts_.boxes.size(), 2u);
  EXPECT_THAT(prompts_.boxes[1].text, ::testing::StartsWith(TransferTexts().GetText("FilingFailed")));
  EXPECT_TRUE(history->History.Listed().empty());
}

TEST_F(OrderCommandTest, NamesOutsideAsciiReachTheOrderWholeOrStopItBeforeAnythingIsWritten) {
  // "ä" is in the code page of the order file and of the upload's file name; "Ω" is not.
  const struct {
    const char* project;
    const char* panel;
    bool ordered;
    const char* uploadName;  // the file name the upload carries, Windows-1252
  } cases[] = {
      {"Projekt \xC3\xA4", "Ende \xC3\xA4.vzk", true, "tmp050503Projekt \xE4.vza"},
      {"Projekt \xCE\xA9", "Ende \xC3\xA4.vzk", true, "tmp050503Projekt _.vza"},
      {"Projekt \xC3\xA4", "Ende \xCE\xA9.vzk", false, nullptr},
  };
  std::filesystem::create_directories(dir_.path() / "tmp");
  for (const int language : {0, 1}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.project) + " / " + c.panel + (language ? " English" : " German"));
      std::filesystem::remove_all(HistoryFolder());
      std::filesystem::remove_all(dir_.path() / "tmp");
      std::filesystem::create_directories(dir_.path() / "tmp");
      std::filesystem::remove_all(dir_.path() / "docs");
      TearDown();  // the window of the case before, with its forms
      SetLanguage(language);
      Start(kProfiles, -1);
      service.requests.clear();
      prompts_.boxes.clear();
      transfer.SetProfiles(store.get());
      AddPanel(c.panel, 1200);
      form->Order->DisplayName = c.project;
      prompts_.answers = {mrOK};
      if (c.ordered) {
        forms->dialogs.script = {Order(1)};
        uploads.script = {Upload()};
      }
      form->ButtonVuvorovenClick();

      const auto listed = history->History.Listed();
      if (!c.ordered) {
        // Told at once, the name whole, in the window's language; nothing written or sent.
        ASSERT_EQ(prompts_.boxes.size(), 1u);
        EXPECT_THAT(prompts_.boxes[0].text, HasSubstr(c.panel));
        EXPECT_THAT(prompts_.boxes[0].text, HasSubstr("\"\xCE\xA9\""));
        EXPECT_THAT(prompts_.boxes[0].text, HasSubstr(language ? "is not written" : "wird nicht geschrieben"));
        EXPECT_TRUE(std::filesystem::is_empty(dir_.path() / "tmp"));
        EXPECT_TRUE(service.Requests("POST").empty());
        EXPECT_TRUE(listed.empty());
        continue;
      }
      ASSERT_EQ(service.Requests("POST").size(), 1u);
      const auto tmpName = platform::EngineTextOfName((dir_.path() / "tmp").string()) + "/" + c.uploadName;
      EXPECT_THAT(service.Requests("POST")[0].body, HasSubstr("filename=\"" + tmpName + "\""));
      ASSERT_EQ(listed.size(), 1u);
      EXPECT_EQ(listed[0].ProjectName, c.project) << "the history names the project whole";

      // The order file holds the document's path in the code page; extracted, the document
      // takes its own name again.
      const auto filed = HistoryFolder() / "050503Ref4711.vza";
      TProject extracted(filed.string(), true);
      extracted.TargetFolder = (dir_.path() / "extracted").string();
      ASSERT_TRUE(extracted.ReadOrderFile(filed.string()));
      EXPECT_TRUE(std::filesystem::exists(dir_.path() / "extracted" / c.panel));
      EXPECT_EQ(static_cast<const TFile&>(*extracted.Lines[0]).Path, (dir_.path() / "docs" / c.panel).string());
      std::filesystem::remove_all(dir_.path() / "extracted");
    }
  }
}

TEST_F(OrderCommandTest, TheChecksBeforeAnOrderStopIt) {
  // An empty order.
  Start(kProfiles, -1);
  form->ButtonVuvorovenClick();
  EXPECT_THAT(errors_.shown, ElementsAre("Ihre Vuvorovung ist leer!"));

  // A quantity of 0: No stops.
  AddPanel("Null.vzk", 500);
  form->Order->Lines[0]->Quantity = 0;
  form->RecalcOrder();
  prompts_.answers = {mrNo};
  form->ButtonVuvorovenClick();
  EXPECT_EQ(prompts_.boxes.back().title, "Position mit Menge Null");

  // Cancel in the order dialog writes nothing.
  form->Order->Lines[0]->Quantity = 1;
  form->RecalcOrder();
  forms->dialogs.script = {Order(0)};
  form->ButtonVuvorovenClick();
  EXPECT_TRUE(prompts_.dialogs.empty()) << "no file dialog";
  EXPECT_TRUE(forms->dialogs.script.empty());

  // Customer material shows its warning with the site's address.
  static_cast<TFile&>(*form->Order->Lines[0]).CustomerMaterial = 1;
  forms->dialogs.script = {[](QDialog& d) {
                             EXPECT_THAT(static_cast<TBigWarn&>(d).TextLines(),
                                         ElementsAre("L1=>Eigenes Material", "L1=>Brekkel-Tomvald"));
                             return mrOK;
                           },
                           Order(0)};
  form->ButtonVuvorovenClick();
  EXPECT_THAT(forms->dialogs.shown, ElementsAre("Vuvoroven", "BigWarn", "Vuvoroven"));
}

// The quantity typed in the list's editor as a user types it: the down arrow and a typed 0
// reach 0, a negative number is refused; the order then asks about the line of quantity 0.
TEST_F(OrderCommandTest, AQuantityOfZeroEnteredInTheListIsAskedAboutWhenOrdering) {
  Start();
  form->resize(1000, 600);
  form->show();
  QCoreApplication::processEvents();
  const QModelIndex cell = form->dxTL->model()->index(0, TColMenge);
  form->dxTL->setCurrentIndex(cell);
  form->dxTL->edit(cell);
  auto* editor = form->dxTL->findChild<QSpinBox*>(QStringLiteral("TColMengeEditor"));
  ASSERT_NE(editor, nullptr);
  const auto quantity = [&] { return form->Order->Lines[0]->Quantity; };
  const auto typed = [&](const QString& keys) {
    editor->selectAll();
    QTest::keyClicks(editor, keys);
  };

  QTest::keyClick(editor, Qt::Key_Down);
  EXPECT_EQ(quantity(), 0) << "the down arrow from 1";
  EXPECT_EQ(Cell(*form, 0, TColMenge), "0");
  EXPECT_EQ(Cell(*form, 0, TColSum), "0,00 EUR");
  QTest::keyClick(editor, Qt::Key_Down);
  EXPECT_EQ(quantity(), 0) << "below 0";
  typed(QStringLiteral("7"));
  EXPECT_EQ(quantity(), 7);
  typed(QStringLiteral("0"));
  EXPECT_EQ(quantity(), 0) << "0 typed";
  typed(QStringLiteral("-5"));
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(quantity(), 0) << "-5 typed and entered";
  EXPECT_EQ(Cell(*form, 0, TColMenge), "0");

  // The order asks; No stops it before the order dialog.
  prompts_.answers = {mrNo};
  form->ButtonVuvoroven->click();
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].title, "Position mit Menge Null");
  EXPECT_EQ(prompts_.boxes[0].text,
            "Der Auftrag enthält Positionen mit der Mengenangabe 0\n\n             Ist dies wirklich so beabsichtigt?");
  EXPECT_TRUE(forms->dialogs.shown.empty()) << "No stops the order";
}

// A line of quantity 0 whose document was saved after it was added: the order asks for its
// data, and once the design program has answered it goes on to the question about the
// quantity instead of asking for an update again.
// The customer's own parcel account makes shipping free, so the order's sum is 0 as well.
TEST_F(OrderCommandTest, AChangedDocumentOfQuantityZeroIsUpdatedOnceAndThenAskedAbout) {
  TStringList profiles = kProfiles;
  profiles.push_back("001OwnParcelAccount=1");
  Start(profiles);
  const std::filesystem::path document = form->Order->Lines[0]->PathText();
  form->Order->Lines[0]->Quantity = 0;
  form->Order->Lines[0]->Reprice();
  form->RecalcOrder();
  dir_.Write("docs/Panel.vzk", "QX31 panel document bytes, saved again");

  prompts_.answers = {mrOK, mrCancel};
  form->ButtonVuvorovenClick();
  ASSERT_EQ(prompts_.boxes.size(), 2u);
  for (const auto& box : prompts_.boxes) EXPECT_THAT(box.text, ::testing::StartsWith("Die Vuvorovung enthält"));
  ASSERT_TRUE(form->PanelDataLink().Pending());

  // The design program's answer for the one record.
  {
    platform::SharedMapping block =
        platform::SharedMapping::Open(kPanelDataAreaName, platform::MappingAccess::ReadWrite);
    ASSERT_TRUE(block);
    platform::SharedView view = block.Map();
    std::span<uint8_t, kFileInfoSize> record(view.WritableData() + 4, kFileInfoSize);
    TFileInfo info = DecodeFileInfo(record);
    EXPECT_EQ(info.Path, document.string());
    info.MaterialNumber = 1;
    info.ColourNumber = 1;
    info.HeightUm = 128500;
    info.WidthUm = 100000;
    info.ThicknessUm = 2000;
    info.Price = 1106;
    info.DiscountText = "1=0\n10=5000\n20=20000";
    info.Weight = 20000;
    info.Status = kFileInfoFilled;
    EncodeFileInfoAnswer(info, record);
  }
  for (int tick = 0; tick < 3 && form->PanelDataLink().Pending(); ++tick) form->Timer1Timer();
  ASSERT_FALSE(form->PanelDataLink().Pending());
  EXPECT_EQ(form->Rows().Row(0).Cells[TColPos], "  1");
  EXPECT_EQ(form->Order->Lines[0]->Price, 1106);
  EXPECT_EQ(Cell(*form, 0, TColRabatt), "0,0%") << "no discount for 0 pieces";

  prompts_.boxes.clear();
  prompts_.answers = {mrNo};
  form->ButtonVuvorovenClick();
  ASSERT_EQ(prompts_.boxes.size(), 1u) << prompts_.boxes[0].text;
  EXPECT_EQ(prompts_.boxes[0].title, "Position mit Menge Null");
  EXPECT_TRUE(forms->dialogs.shown.empty()) << "No stops the order";
}

TEST_F(OrderCommandTest, WithoutAProfileTheProfileFormComesFirst) {
  Start({"ProfilX=0", "ActiveProfile=-1"});
  prompts_.answers = {mrOK};
  forms->dialogs.script = {qxtest::ScriptedDialogs::Answer(mrCancel)};
  form->ButtonVuvorovenClick();
  EXPECT_EQ(prompts_.boxes.at(0).title, "Kein Profil vorhanden");
  EXPECT_THAT(forms->dialogs.shown, ElementsAre("Stammdaten"));
  EXPECT_TRUE(prompts_.dialogs.empty()) << "stopped: still no profile";
}

TEST_F(OrderCommandTest, AZeroPriceInEnglishAsksForAnUpdate) {
  SetLanguage(1);
  Start(kProfiles, 0);
  prompts_.answers = {mrCancel};
  form->ButtonVuvorovenClick();
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_THAT(prompts_.boxes[0].text, ::testing::StartsWith("Your order contains lately"));
  EXPECT_EQ(prompts_.boxes[0].title, "");

  // OK: no line can be asked for data, and the command says so instead of asking again.
  prompts_.answers = {mrOK, mrOK};
  form->ButtonVuvorovenClick();
  ASSERT_EQ(prompts_.boxes.size(), 3u);
  EXPECT_EQ(prompts_.boxes[2].text, "No position can be updated. Please check the positions priced at 0.");
}

TEST_F(OrderCommandTest, ALineWaitingForDataIsRequestedOnceAndAskedAgainWhileItRuns) {
  Start();
  EXPECT_TRUE(form->Action("Vuvorovdateigenerieren1")->isEnabled());
  form->AddPanelLine(dir_.Write("docs/Neu.vzk", "QX31 new").string());
  form->RenumberRows(-1);
  ASSERT_NE(form->Rows().Row(1).Cells[TColPos].find('*'), std::string::npos);
  prompts_.answers = {mrOK, mrOK, mrCancel};
  form->Action("Vuvorovdateigenerieren1")->trigger();
  ASSERT_EQ(prompts_.boxes.size(), 3u);
  for (const auto& box : prompts_.boxes) EXPECT_THAT(box.text, ::testing::StartsWith("Die Vuvorovung enthält"));
  EXPECT_TRUE(form->PanelDataLink().Pending()) << "one request, still waiting for its data";
  EXPECT_TRUE(forms->dialogs.shown.empty());
  form->PanelDataLink().ForgetAll();
}

}  // namespace
}  // namespace ordertest
