// The main window: its start-up load, the amounts it shows, the order settings and the
// project questions, driven offscreen through its handlers.
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <algorithm>
#include <memory>

#include "main_fixture.h"
#include "order/Meklib/Meklib.h"
#include "ordering/Main/MainForm.h"
#include "ordering/OrderList/OrderListModel.h"
#include "ordering/Profile/ProfileStore.h"
#include "platform/qt/Translation.h"
#include "tests/support/cut_off_write.h"
#include "tests/support/form_picture.h"

namespace {

using mainftest::MainTest;
using platform::RegistryData;

// Gives the widget text as UTF-8 bytes, so that it compares directly with the narrow literals
// below, umlauts included, and a mismatch prints readably.
std::string Utf8(const QString& text) { return text.toStdString(); }

// A form takes its settings while it is constructed, so a test writes the registry or the
// installation files first and calls Make() afterwards. To see another language or site it makes a
// new form.
class MainFormTest : public MainTest {
 protected:
  void SetUp() override {
    // The entries are traced by the tests: "1 AT=30=...=3" yields a surcharge factor of 30000 and
    // production id 3; "3-5 AT **=...=1" carries the default mark and yields id 1. The limit of
    // 150000 is in hundredths and is shown as 1.500,00.
    WriteInstallFile("vuvorov.ini",
                     "[misc]\nStandort=DE01\n"
                     "DE01:LimitLieferzeit=150000\nUS01:LimitLieferzeit=150000\n"
                     "[manufacturingDE]\n1 AT=30=1=1=3\n3-5 AT **=0=3=5=1\n"
                     "[manufacturingUS]\n2 wd **=0=2=2=7\n"
                     "[delivery]\nPaket **=1200=2=11\n");
    WriteInstallFile("Preise.ini", "[Firma]\nWaehrung=EUR\n");
    // Two goods tell the sites apart: the second is bound to US01, so the catalogue has one entry
    // at DE01 and two at US01.
    WriteInstallFile("waren.ini", "[Knopf]\nPreis=1\nPreis:US01=1\n[Nur USA]\nAvalability=US01\nPreis:US01=2\n");
    WriteInstallFile("nations.ini", "[HolidaysDE01]\nf0101=Neujahr=New Year\n[HolidaysUS01]\nf0407=Independence Day\n");
  }
  // The form works on the fixture's prompts_, so it must go before the fixture does; a local
  // unique_ptr in the test body sees to that. A box or file dialog the test has not scripted
  // counts as a failure.
  std::unique_ptr<TMainForm> Make() {
    return std::make_unique<TMainForm>(prompts_, TMainForm::TEnvironment{Install(), "/opt/Quellix"});
  }
  // Writes to the current user's part of the registry: 0 is German, 1 English, 2 French. A form
  // that already exists keeps its texts.
  void SetLanguage(int language) {
    SetUser([&](RegistryData& d) { d.WriteInteger(kRegistryKey, "Language", language); });
  }
};

TEST_F(MainFormTest, StartsWithANewEmptyOrderNamedUntitled) {
  auto form = Make();
  EXPECT_TRUE(errors_.shown.empty());
  ASSERT_TRUE(form->Order);
  EXPECT_TRUE(form->Order->Lines.empty());
  EXPECT_TRUE(form->Order->IsNew);
  EXPECT_FALSE(form->Order->Modified);
  // The path is settled although no such file exists yet; IsNew tells the two situations apart.
  EXPECT_EQ(form->Order->ProjectPath, (Install() / "Project" / "Unbenannt.vzp").string());
  EXPECT_EQ(Utf8(form->windowTitle()), "Rudedadevuza Zedavoziv - Unbenannt");
  EXPECT_EQ(QCoreApplication::applicationName(), QString("Rudedadevuza Zedavoziv"));
  // The currency is known before the first amounts are shown.
  EXPECT_EQ(Utf8(form->LabelEnd->text()), "0,00 EUR");
  EXPECT_EQ(Utf8(form->LabelZWSum->text()), "0,00 EUR");
  EXPECT_EQ(Utf8(form->LVersandkosten->text()), "0,00 EUR");
  EXPECT_EQ(Utf8(form->LabelMwStSatz->text()), "0,0 % MwSt:");
  EXPECT_EQ(Utf8(form->ButtonVuvoroven->text()), "&Zur Vuvorovung >>");
  // The form is never shown here, so isVisible() would be false for any label. isVisibleTo() asks
  // whether the label would appear if the form did.
  EXPECT_FALSE(form->LabelVersandWarnung->isVisibleTo(form.get()));
  EXPECT_FALSE(form->MonthCalendar1->isEnabled());
  EXPECT_EQ(form->ShippingMode, -1);
  ASSERT_TRUE(ErrorList());  // created last
  EXPECT_TRUE(ErrorList()->empty());
}

// The shipped installation as it is: an empty order, no message.
TEST_F(MainTest, ShippedInstallationStartsWithoutError) {
  // Built on MainTest, not MainFormTest, because the small files of that SetUp would already be in
  // the target folder, and a copy without an overwrite option fails on existing files.
  std::filesystem::copy(QX_SHIPPED_DATA_DIR, Install(), std::filesystem::copy_options::recursive);
  for (int language : {0, 1}) {
    SetUser([&](RegistryData& d) { d.WriteInteger(kRegistryKey, "Language", language); });
    TMainForm form(prompts_, {Install(), "Quellix"});
    // The streamed front() is evaluated only when the expectation fails, that is, when the list
    // has an element; on success the empty list is not touched.
    EXPECT_TRUE(errors_.shown.empty()) << errors_.shown.front();
    EXPECT_TRUE(form.Order->Lines.empty());
    EXPECT_EQ(form.Settings().SiteCode, "DE01");
    // A position of 0 means that the address begins with this scheme.
    EXPECT_EQ(form.Settings().UploadUrl.find("http://"), 0u);
    // The top-level name "invalid" is reserved and never resolves, so the shipped settings cannot
    // upload to a real host.
    EXPECT_NE(form.Settings().UploadUrl.find(".invalid/"), std::string::npos);
    EXPECT_FALSE(form.HolidayLines.empty());
    EXPECT_FALSE(form.Catalogue.empty());
    EXPECT_FALSE(form.ShippingCosts->Vendors().empty());
    EXPECT_FALSE(form.Settings().AgbLabel.empty());
    EXPECT_FALSE(form.Settings().PpLabel1.empty());
  }
}

TEST_F(MainFormTest, DeliveryLimitTextFollowsTheLanguage) {
  struct Case {
    int language;
    const char* text;
  };
  // The same stored limit, 150000 hundredths, must come out with the separators of the language:
  // 1.500,00 in German, 1,500.00 in English.
  const Case cases[] = {
      {0, "Die angegebene Lieferzeit gilt nur bis zu einem Auftragsvolumen von 1.500,00 EUR. "
          "Für die genaue Lieferzeit dieser Vuvorovung setzen Sie sich bitte mit uns in Verbindung."},
      {1, "The given delivery time is only valid for order up to 1,500.00 EUR. "
          "For the delivery time of this order, pleas contact us."},
  };
  for (const Case& c : cases) {
    SetLanguage(c.language);
    auto form = Make();
    EXPECT_EQ(Utf8(form->LabelMaxSumme->text()), c.text);
  }
}

TEST_F(MainFormTest, EnglishFormsAndAmounts) {
  SetLanguage(1);
  auto form = Make();
  EXPECT_EQ(Utf8(form->windowTitle()), "Rudedadevuza Zedavoziv - Untitled");
  EXPECT_EQ(form->Order->ProjectPath, (Install() / "Project" / "Untitled.vzp").string());
  EXPECT_EQ(Utf8(form->Label11->text()), "Subtotal for shopping cart:");
  EXPECT_EQ(Utf8(form->LabelMwStSatz->text()), "0.0 % Tax:");
  EXPECT_EQ(form->MonthCalendar1->locale().language(), QLocale::English);
  // The argument is the position in the list, not the production id. The installation file says
  // "3-5 AT **": the unit is translated for English and the default mark is dropped.
  EXPECT_EQ(form->ProductionTimeText(1), "3-5 wd");
}

TEST_F(MainFormTest, FrenchDataTextsComeWithEnglishForms) {
  SetLanguage(2);
  auto form = Make();
  // Language 2 has a data code of its own, while the window's fixed texts fall back to English, as
  // Label2 shows.
  EXPECT_EQ(form->Settings().LanguageCode(), "FR");
  EXPECT_EQ(OrderSettings().LanguageIndex, 2);
  EXPECT_EQ(Utf8(form->Label2->text()), "Active Profile:");
}

TEST_F(MainFormTest, UsSiteEmphasisesTheSubtotal) {
  for (const char* site : {"DE01", "US01"}) {
    // The registry value wins over Standort=DE01 in vuvorov.ini; without that the second round
    // would still run as the German site.
    SetUserText("Standort", site);
    auto form = Make();
    const bool us = std::string(site) == "US01";
    // The emphasis moves as a whole: caption and amount of the subtotal are bold at US01, those of
    // the final sum elsewhere, never both pairs.
    EXPECT_EQ(form->LabelSum->font().bold(), us);
    EXPECT_EQ(form->LabelSumB->font().bold(), us);
    EXPECT_EQ(form->LabelEnd->font().bold(), !us);
    EXPECT_EQ(form->LabelEndB->font().bold(), !us);
  }
}

TEST_F(MainFormTest, CatalogueHolidaysAndServiceOptionsOfTheSite) {
  auto form = Make();
  ASSERT_EQ(form->Catalogue.size(), 1u);  // "Nur USA" is not sold here
  // The global accessor points into the form itself, not at a copy, so its result must not be used
  // after that form is gone.
  EXPECT_EQ(Catalogue(), &form->Catalogue);
  EXPECT_EQ(form->HolidayLines, (TStringList{"f0101=Neujahr=New Year"}));
  EXPECT_EQ(form->ComboLiefer->count(), 2);
  EXPECT_EQ(Utf8(form->ComboLiefer->itemText(0)), "1 AT");
  // The marked line is the default of new orders.
  EXPECT_EQ(OrderSettings().DefaultProductionId, 1);
  // Id and position differ: the marked line has id 1 from its last number and sits at index 1
  // because it is the second line. The other line has index 0 but id 3.
  EXPECT_EQ(form->Order->ProductionId, 1);
  EXPECT_EQ(form->ComboLiefer->currentIndex(), 1);
  EXPECT_EQ(Utf8(form->LZeitFert->text()), "3-5 AT");
  EXPECT_EQ(form->ProductionTimeText(0), "1 AT");

  SetUserText("Standort", "US01");
  // Without this reset the assignment below would build the new form while the old one is still
  // alive, and the old destructor would run last, after the new form had set up the global
  // settings and catalogue.
  form.reset();
  form = Make();
  EXPECT_EQ(form->Catalogue.size(), 2u);
  EXPECT_EQ(form->HolidayLines, (TStringList{"f0407=Independence Day"}));
  // The list entry keeps the default mark that LZeitFert and ProductionTimeText leave out.
  EXPECT_EQ(Utf8(form->ComboLiefer->itemText(0)), "2 wd **");
  EXPECT_EQ(form->Order->ProductionId, 7);
}

TEST_F(MainFormTest, AProjectNamedLikeTheNewOrderIsReadAtStart) {
  {
    // The inner block ends this form before the next one starts, so the second form can know the
    // line only from the file.
    auto form = Make();
    // The document does not exist on disk; a line can be added and saved all the same.
    form->AddPanelLine((dir_.path() / "a.vzk").string());
    // Written to the order's own path, the one a new order gets, which is why the next start finds
    // it there and does not report a new order.
    ASSERT_TRUE(form->Order->WriteOrderFile(false));
  }
  auto form = Make();
  EXPECT_FALSE(form->Order->IsNew);
  EXPECT_EQ(form->Order->Lines.size(), 1u);
}

TEST_F(MainFormTest, StartProblemsAreShownButNotKept) {
  // Every part of the message in the tool's language, the registry's reason included.
  const std::string machine = (dir_.path() / "registry" / "HKEY_LOCAL_MACHINE.json").string();
  for (const auto& [language, text] :
       {std::pair{kLanguageGerman, "Die Einstellungen in der Registry können nicht gelesen werden:\nDie Registry-Datei \"" +
                                       machine + "\" ist beschädigt (ungültiger Wert an Byte 0); sie wurde "
                                                 "unverändert gelassen."},
        std::pair{kLanguageEnglish, "The settings in the registry cannot be read:\nThe registry file \"" + machine +
                                        "\" is damaged (illegal value at byte 0); it was left as it is."}}) {
    SetLanguage(language);
    // Only the machine's file is damaged. The language lies in the user's file, so the message can
    // still be given in the right language. An empty file is already invalid at byte 0, which
    // fixes the reason in the expected text.
    dir_.Write("registry/HKEY_LOCAL_MACHINE.json", "");
    // The display collects messages over all forms of the test, so it is emptied before each start
    // that is counted.
    errors_.shown.clear();
    auto form = Make();
    ASSERT_EQ(errors_.shown.size(), 1u);
    EXPECT_EQ(errors_.shown[0], text);
  }
  SetLanguage(kLanguageGerman);
  dir_.Write("registry/HKEY_LOCAL_MACHINE.json", "damaged");
  errors_.shown.clear();
  auto form = Make();
  ASSERT_EQ(errors_.shown.size(), 1u);
  // rfind with start position 0 tests for a prefix. The reason after it depends on the damaged
  // content and is left open here.
  EXPECT_EQ(errors_.shown[0].rfind("Die Einstellungen in der Registry können nicht gelesen werden:\n", 0), 0u)
      << errors_.shown[0];
  ASSERT_TRUE(ErrorList());
  // The start message went to the display but not into the error list; an error logged after the
  // start, as below, is kept.
  EXPECT_TRUE(ErrorList()->empty());
  LogError("later", true);
  EXPECT_EQ(*ErrorList(), TStringList{"later"});
}

// A save written in place that was cut off (the program ended while it wrote the file) is
// told of at the next start, in the tool's language, naming the file and the backup of its
// old content; the backup stays, and the start after tells nothing more.
TEST_F(MainFormTest, ASaveCutOffIsToldAtTheNextStart) {
  const std::string oldContent(1000, 'o');
  for (const int language : {kLanguageGerman, kLanguageEnglish}) {
    SCOPED_TRACE(language);
    SetLanguage(language);
    // The language in the name gives each round its own file, so the second round does not meet
    // the first one's leftovers.
    const auto file = dir_.Write("unterbrochen" + std::to_string(language) + ".vzp", oldContent);
    ASSERT_TRUE(qxtest::LeaveCutOffWrite(file, std::string(100000, 'n')));
    // The backup's name is not assumed, just its extension. The search relies on there being one
    // backup in the folder, hence the removal at the end of the round.
    std::filesystem::path backup;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      if (entry.path().extension() == ".backup") backup = entry.path();
    ASSERT_FALSE(backup.empty());
    prompts_.boxes.clear();
    // One answer for the one expected box. It is used up by the first start, so a second report at
    // the next start would also fail as unscripted.
    prompts_.answers = {mrOK};
    {
      auto form = Make();
      ASSERT_EQ(prompts_.boxes.size(), 1u);
      EXPECT_EQ(prompts_.boxes[0].text,
                language == kLanguageGerman
                    ? "Das Speichern der Datei '" + file.string() +
                          "' wurde unterbrochen, die Datei ist unvollständig.\n\nIhr Inhalt vor dem Speichern ist "
                          "in der Sicherungskopie '" + backup.string() + "' erhalten."
                    : "Saving the file '" + file.string() +
                          "' was interrupted; the file is incomplete.\n\nIts content from before the save is kept "
                          "in the backup copy '" + backup.string() + "'.");
      EXPECT_EQ(prompts_.boxes[0].title, language == kLanguageGerman ? "Speichern unterbrochen" : "Save interrupted");
      EXPECT_EQ(prompts_.boxes[0].icon, TMessageIcon::Warning);
    }
    // Compared inside EXPECT_TRUE so that a failure does not print both long contents.
    EXPECT_TRUE(qxtest::ReadAll(backup) == oldContent) << "the backup holds the old content";
    prompts_.boxes.clear();
    { auto form = Make(); }
    EXPECT_TRUE(prompts_.boxes.empty()) << "told once";
    std::filesystem::remove(backup);
  }
}

TEST_F(MainFormTest, OptionHandlersChangeTheOrderAndItsAmounts) {
  auto form = Make();
  // Index 0 is the line "1 AT=30=1=1=3": its last number becomes the production id, and its 30
  // percent become 30000, thousandths of a percent.
  form->ComboLieferChange(0);  // 1 AT with 30 % surcharge
  EXPECT_EQ(form->Order->ProductionId, 3);
  EXPECT_EQ(form->Order->SurchargeFactor, 30000);
  EXPECT_TRUE(form->Order->Modified);
  EXPECT_EQ(Utf8(form->LZeitFert->text()), "1 AT");

  // Reset by hand, because the first change has set it and would hide whether the second call sets
  // it again.
  form->Order->Modified = false;
  form->ComboLieferChange(0);  // the current option again changes nothing
  EXPECT_FALSE(form->Order->Modified);

  // Goes through the control, not through a handler call, so it also covers the connection from
  // the text field to the order.
  form->MemoBemerk->setPlainText("Bitte eloxieren");
  EXPECT_EQ(form->Order->Remark, "Bitte eloxieren");
  EXPECT_TRUE(form->Order->Modified);
}

// Destroyed while shown, before the events it caused have run: the list is taken down before
// the rows it shows are freed.
TEST_F(MainFormTest, DestroyedWhileShownBeforeItsEventsRun) {
  auto form = Make();
  for (const char* name : {"a.vzk", "b.vzk", "c.vzk"}) form->AddPanelLine((dir_.path() / name).string());
  form->RenumberRows(-1);
  form->show();
  // The list can take the focus, and the editor can open, only in an active window.
  QApplication::setActiveWindow(form.get());
  // A quantity being typed: its editor has the focus.
  const QModelIndex quantity = form->dxTL->model()->index(1, TColMenge);
  form->dxTL->setFocus();
  form->dxTL->setCurrentIndex(quantity);
  form->dxTL->edit(quantity);
  // Destroys the form with the cell editor still open and events pending. The test has no
  // expectation: it passes if neither this nor the event run after it touches freed rows or
  // widgets.
  form.reset();
  QCoreApplication::processEvents();
}

TEST_F(MainFormTest, AmountsUseTheSeparatorsOfTheLanguage) {
  for (int language : {0, 1}) {
    SetLanguage(language);
    auto form = Make();
    TFile& line = form->Order->AddPanelFile((dir_.path() / "a.vzk").string());
    // No state flags: the line counts as having its data.
    line.State = 0;
    line.Price = 123456;  // 1 234,56 per piece
    line.Quantity = 2;
    // The fields were set directly, past the form's handlers, so the sums have to be requested. 2
    // x 123456 = 246912 hundredths, shown as 2.469,12 or 2,469.12.
    form->RecalcOrder();
    EXPECT_EQ(Utf8(form->LabelZWSum->text()), language == 0 ? "2.469,12 EUR" : "2,469.12 EUR");
  }
}

TEST_F(MainFormTest, PaymentCodeAndOwnParcelAccountOfTheActiveProfile) {
  auto form = Make();
  EXPECT_EQ(form->PaymentCode(), "");  // no profile service
  TProfileStore profiles(platform::RegistryStore(dir_.path() / "profiles.json", false));
  form->SetProfileStore(&profiles);
  // Indexes 0 to 6 have a code; a number beyond them, a text that is no number and an empty value
  // all give an empty code instead of an error.
  const std::pair<const char*, const char*> codes[] = {
      {"0", "KK"}, {"1", "RE"}, {"2", "NA"}, {"3", "VK"}, {"4", "EC"},
      {"5", "BZ"}, {"6", "BE"}, {"7", ""},   {"x", ""},   {"", ""}};
  for (const auto& [index, code] : codes) {
    // The store is changed behind the form's back, so PaymentCode must look the profile up at each
    // call and not remember an earlier result.
    profiles.Profiles = {std::string("000ZahlungIdx=") + index};
    EXPECT_EQ(form->PaymentCode(), code) << index;
  }
  profiles.Profiles = {"000OwnParcelAccount=1"};
  // Asked for before the label is read, since nothing else here tells the form that the profile
  // has changed.
  EXPECT_EQ(form->ShippingCost(), 0);
  EXPECT_EQ(Utf8(form->LVersandkosten->text()), "PD Konto");
  // The form holds a plain pointer, and profiles, declared after the form, is destroyed before it.
  // Detaching it keeps the form's destructor from meeting a dangling pointer.
  form->SetProfileStore(nullptr);
}

TEST_F(MainFormTest, QuestionBeforeAModifiedOrderIsReplaced) {
  auto form = Make();
  EXPECT_TRUE(form->QuerySaveChanges());  // unmodified: no question
  EXPECT_TRUE(prompts_.boxes.empty());

  form->Order->Modified = true;
  // Used in this order: Cancel makes the first call return false, so the caller must stop; No
  // makes the second return true without saving.
  prompts_.answers = {mrCancel, mrNo};
  EXPECT_FALSE(form->QuerySaveChanges());
  EXPECT_TRUE(form->QuerySaveChanges());
  ASSERT_EQ(prompts_.boxes.size(), 2u);
  EXPECT_EQ(prompts_.boxes[0].text, "Soll das Projekt 'Unbenannt.vzp' gespeichert werden?");
  EXPECT_EQ(prompts_.boxes[0].title, "Projekt wurde verändert");
  EXPECT_EQ(prompts_.boxes[0].buttons, TMessageButtons::YesNoCancel);
  EXPECT_EQ(prompts_.boxes[0].icon, TMessageIcon::Question);
}

TEST_F(MainFormTest, YesSavesANewOrderThroughTheSaveAsDialog) {
  auto form = Make();
  form->Order->Modified = true;
  const auto target = dir_.path() / "saved" / "Meins.vzp";
  // The target's folder has to exist before the save; the test does not expect the form to create
  // it.
  std::filesystem::create_directories(target.parent_path());
  prompts_.answers = {mrYes};
  prompts_.saveAnswers = {target};
  EXPECT_TRUE(form->QuerySaveChanges());
  ASSERT_EQ(prompts_.dialogs.size(), 1u);
  EXPECT_EQ(prompts_.dialogs[0].Title, "Projekt speichern");
  // The suggestion is the bare file name; the folder is passed separately.
  EXPECT_EQ(prompts_.dialogs[0].FileName, "Unbenannt.vzp");
  EXPECT_EQ(prompts_.dialogs[0].InitialFolder, Install() / "Project");
  EXPECT_TRUE(prompts_.dialogs[0].AskBeforeOverwriting);
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_FALSE(form->Order->Modified);
  EXPECT_FALSE(form->Order->IsNew);
  EXPECT_EQ(Utf8(form->windowTitle()), "Rudedadevuza Zedavoziv - Meins");
  EXPECT_EQ(platform::RegistryStore(platform::RegistryRoot::CurrentUser).ReadText(kRegistryKey, "LastProject"),
            target.string());

  // A cancelled save-as dialog leaves the order new and modified, and stops what asked.
  auto other = Make();
  other->Order->Modified = true;
  prompts_.answers = {mrYes};
  // One scripted answer that means "cancelled". An empty queue would instead fail the test as an
  // unexpected dialog.
  prompts_.saveAnswers = {std::nullopt};
  EXPECT_FALSE(other->QuerySaveChanges());
  EXPECT_TRUE(other->Order->IsNew);
  EXPECT_TRUE(other->Order->Modified);
}

TEST_F(MainFormTest, CaptionKeepsOneProjectName) {
  auto form = Make();
  // Two replacements in a row show that the caption is built anew: if names were appended, "eins"
  // would still be in it.
  form->ReplaceOrder((dir_.path() / "eins.vzp").string());
  form->ReplaceOrder((dir_.path() / "zwei.vzp").string());
  EXPECT_EQ(Utf8(form->windowTitle()), "Rudedadevuza Zedavoziv - zwei");
}

TEST_F(MainFormTest, ChangedDocumentsNeedNewData) {
  auto form = Make();
  const auto doc = dir_.Write("a.vzk", "panel");
  form->AddPanelLine(doc.string());
  form->AddPanelLine((dir_.path() / "missing.vzk").string());
  // Stands in for the design program's answer by clearing the flags that a new line starts with.
  for (auto& line : form->Order->Lines) line->State = 0;  // their data came
  form->MarkChangedFiles();
  EXPECT_EQ(form->Order->Lines[0]->State, 0);  // unchanged since then
  // Missing then and now: defect, and asked for once more.
  EXPECT_EQ(form->Order->Lines[1]->State, kStateDefect | kStateNeedsData);
  dir_.Write("a.vzk", "panel, edited");
  dir_.Write("missing.vzk", "appeared");
  form->MarkChangedFiles();
  EXPECT_EQ(form->Order->Lines[0]->State, kStateNeedsData);
  // The file that was missing now exists, so the defect flag is gone and just the request for data
  // remains.
  EXPECT_EQ(form->Order->Lines[1]->State, kStateNeedsData);
  // A line that never got its data keeps waiting for it.
  form->AddPanelLine(doc.string());
  form->MarkChangedFiles();
  // MarkChangedFiles leaves the new-panel state alone; it does not turn it into the state of a
  // changed document.
  EXPECT_EQ(form->Order->Lines[2]->State, kStateNewPanel);
  EXPECT_EQ(form->Rows().Row(2).Cells[TColPos], "  3*");
}

TEST_F(MainFormTest, ClosingAsksForAModifiedOrderAndKeepsThePlacement) {
  auto form = Make();
  form->show();
  form->Order->Modified = true;
  prompts_.answers = {mrCancel};
  // close() returns false when the form refuses the close event, which is how Cancel reaches the
  // caller.
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(form->isVisible());
  prompts_.answers = {mrNo};
  EXPECT_TRUE(form->close());
  // Read after the successful close, when the placement has been stored.
  const auto width = platform::RegistryStore(platform::RegistryRoot::CurrentUser)
                         .ReadInteger(std::string(kRegistryKey) + "\\FormState\\Vuvorov", "Width");
  EXPECT_EQ(width, form->width());

  auto again = Make();
  EXPECT_EQ(again->size(), form->size());
}

// Rendered offscreen, every control fits the window in both languages, and the amounts
// are drawn where their labels are.
TEST_F(MainFormTest, WindowShowsEveryControlInsideItsFrame) {
  for (int language : {0, 1}) {
    SetLanguage(language);
    auto form = Make();
    form->show();
    // Lets the pending layout and show events run; before that the controls' positions are not
    // final.
    QCoreApplication::processEvents();
    EXPECT_GE(form->width(), 792);
    EXPECT_GE(form->height(), 504);
    for (QWidget* child : form->findChildren<QWidget*>()) {
      if (child->objectName().isEmpty() || !child->isVisible() || child->parentWidget() == nullptr) continue;
      // Names with this prefix belong to Qt's own inner widgets, such as the viewport of a scroll
      // area, which the form does not place itself.
      if (child->objectName().startsWith("qt_")) continue;
      // A child's geometry is relative to its direct parent, so nested controls are mapped to the
      // window before the comparison.
      const QRect inWindow(child->mapTo(form.get(), QPoint(0, 0)), child->size());
      EXPECT_TRUE(form->rect().contains(inWindow)) << child->objectName().toStdString();
      EXPECT_GT(child->width(), 0) << child->objectName().toStdString();
    }
    const QImage image = qxtest::WidgetPicture(*form);
    const QRect amount(form->LabelEnd->mapTo(form.get(), QPoint(0, 0)), form->LabelEnd->size());
    // The label's corner pixel serves as background, on the assumption that the text does not
    // reach into it.
    const QRgb background = image.pixel(amount.left(), amount.top());
    int ink = 0;
    // QRect's bottom() and right() are the last pixels inside the rectangle, hence <= in both
    // loops.
    for (int y = amount.top(); y <= amount.bottom(); ++y)
      for (int x = amount.left(); x <= amount.right(); ++x)
        if (image.pixel(x, y) != background) ++ink;
    // A low threshold: it proves that an amount is drawn at the label's place without depending on
    // the font.
    EXPECT_GT(ink, 20) << "language " << language;
  }
}

// A placement stored on another screen or at another scale: left of the screen, or larger
// than it. The window opens on the screen with its buttons and totals inside its available area.
TEST_F(MainFormTest, AWindowPlacedOffTheScreenOpensWhollyOnIt) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // On an area of 800 x 600 at the origin this is 600 x 450 at (-100, 40): small enough to fit,
  // but starting beyond the left edge.
  const QRect leftOf(area.left() - 100, area.top() + 40, area.width() * 3 / 4, area.height() * 3 / 4);
  // On the same area this is 1200 x 900 at (600, 300): it starts on the screen but runs over the
  // right and bottom edges and cannot fit without shrinking.
  const QRect larger(area.left() + area.width() * 3 / 4, area.top() + area.height() / 2, area.width() * 3 / 2,
                     area.height() * 3 / 2);
  for (const QRect& stored : {leftOf, larger}) {
    // Stored before Make(), under the key the form itself uses for its placement.
    SetUser([&](RegistryData& d) {
      const std::string key = std::string(kRegistryKey) + "\\FormState\\" + kMainFormPlacement;
      d.WriteInteger(key, "PosX", stored.x());
      d.WriteInteger(key, "PosY", stored.y());
      d.WriteInteger(key, "Width", stored.width());
      d.WriteInteger(key, "Height", stored.height());
    });
    auto form = Make();
    form->show();
    QCoreApplication::processEvents();
    // The title bar is on the screen; in each direction in which the window's minimum size
    // fits the screen (on this desktop's fonts), the whole window is, its buttons and totals
    // with it, shrunk to the screen where it was larger.
    const QRect frame = form->frameGeometry();
    EXPECT_TRUE(area.contains(frame.topLeft())) << stored.x();
    // The window's size excludes title bar and borders, so their share is taken off the available
    // area first. With an area 800 wide and a frame 10 wider than the window, 790 remain.
    const QSize room = area.size() - (frame.size() - form->size());
    // A window cannot become smaller than its minimum size. Where the minimum exceeds the room,
    // the minimum is the limit, and the checks below are skipped for that direction.
    EXPECT_LE(form->width(), std::max(room.width(), form->minimumWidth())) << stored.x();
    EXPECT_LE(form->height(), std::max(room.height(), form->minimumHeight())) << stored.x();
    for (QWidget* shown : {static_cast<QWidget*>(form.get()), static_cast<QWidget*>(form->Button1),
                           static_cast<QWidget*>(form->LabelEnd)}) {
      // Global coordinates, because the available area is given in those too.
      const QRect rect(shown->mapToGlobal(QPoint(0, 0)), shown->size());
      if (form->minimumWidth() <= room.width())
        EXPECT_TRUE(rect.left() >= area.left() && rect.right() <= area.right())
            << shown->objectName().toStdString() << " " << stored.x();
      if (form->minimumHeight() <= room.height())
        EXPECT_TRUE(rect.top() >= area.top() && rect.bottom() <= area.bottom())
            << shown->objectName().toStdString() << " " << stored.x();
    }
  }
}

}  // namespace
