// The design program as main() starts it (TQuellixProgram) on the default installation of
// data/: what its dialogs offer depends on the tables its start loaded before them.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>

#include <tuple>
#include <utility>

#include "designer/Main/Program.h"
#include "exchange/Messages.h"
#include "exchange/PanelDataArea.h"
#include "main_fixture.h"
#include "panel/elements/Border.h"
#include "platform/core/codepage.h"
#include "tests/exchange/panel_areas.h"

namespace {

using designertest::WindowTest;

class ProgramStartTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The whole default installation, as the program ships.
    std::filesystem::copy(QX_SHIPPED_DATA_DIR, Install(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  void TearDown() override {
    program_.reset();
    WindowTest::TearDown();
  }

  TQuellixProgram& Program() {
    if (!program_) {
      program_ = std::make_unique<TQuellixProgram>(
          prompts_, TMainForm::TEnvironment{Install(), Bin(), Bin() / "Quellix", false});
      program_->MainForm().show();
    }
    return *program_;
  }

  std::vector<QString> Items(const QComboBox* combo) {
    std::vector<QString> items;
    for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i));
    return items;
  }

  // The price window as the price command shows it: its price and its quotation text.
  std::pair<double, QString> ShowPriceWindow(TMainForm& form) {
    std::pair<double, QString> shown{-1, QString()};
    prompts_.modal = [&](QDialog& d) {
      auto& window = dynamic_cast<TFormPreisCalc&>(d);
      window.FormShow();
      shown = {window.Price, window.TextBox->toPlainText()};
      window.OKBtn->click();
      return d.result();
    };
    form.Action("FileCalcItem")->trigger();
    return shown;
  }

  std::unique_ptr<TQuellixProgram> program_;
};

// The price button's caption as a number (either language's separators, currency cut off).
double ButtonPrice(const QString& caption) {
  QString number = caption.section(QLatin1Char(' '), 0, 0);
  if (number.contains(QLatin1Char(',')) && !number.contains(QLatin1Char('.'))) {
    number.remove(QLatin1Char('.'));
    number.replace(QLatin1Char(','), QLatin1Char('.'));
  } else {
    number.remove(QLatin1Char(','));
  }
  bool ok = false;
  const double value = number.toDouble(&ok);
  return ok ? value : -1;
}

TEST_F(ProgramStartTest, ThePanelDialogOffersLaserCuttingAndLaserPricesFollowTheChoice) {
  struct Case {
    int language;
    QString milling, laser;
    QString laserQuotation;  // the heading of the laser price list's quotation
  };
  for (const Case& c : {Case{kLanguageGerman, QStringLiteral("CNC-Fräsen"), QStringLiteral("Laserschneiden"),
                             QStringLiteral("Angebot für lasergeschnittene Frontplatten")},
                        Case{kLanguageEnglish, QStringLiteral("CNC milling"), QStringLiteral("Laser cutting"),
                             QStringLiteral("Quotation for laser-cut front panels")}}) {
    SCOPED_TRACE(c.language);
    SetUser([&](platform::RegistryData& d) { d.WriteInteger(kRegistryKey, "Language", c.language); });
    TQuellixProgram& program = Program();
    TMainForm& form = program.MainForm();
    ASSERT_NE(form.LaserCutters(), nullptr) << "the default installation ships WerkzeugL.ini";
    TEditBorderDlg& panel = program.PanelDialog();
    EXPECT_FALSE(panel.ComboFertType->isHidden());
    EXPECT_FALSE(panel.LabelFert->isHidden());
    EXPECT_EQ(Items(panel.ComboFertType), (std::vector<QString>{c.milling, c.laser}));

    // A new panel, milled: the user picks a thickness.
    prompts_.modal = [](QDialog& d) {
      auto& dialog = dynamic_cast<TEditBorderDlg&>(d);
      dialog.FormShow();
      EXPECT_FALSE(dialog.ComboFertType->isHidden());
      EXPECT_EQ(dialog.ComboFertType->currentIndex(), 0);
      dialog.ComboD->setCurrentIndex(0);
      emit dialog.ComboD->activated(0);
      EXPECT_TRUE(dialog.OKBtn->isEnabled()) << dialog.LabelErr->text().toStdString();
      dialog.OKBtn->click();
      return d.result();
    };
    form.FileNewItemClick();
    auto* doc = dynamic_cast<TMDIChild*>(form.ActiveDocument());
    ASSERT_NE(doc, nullptr);
    auto* outline = dynamic_cast<TBorder*>(doc->PanelDoc().GetFirstElement());
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->MachiningKind, 0);
    EXPECT_EQ(doc->PanelDoc().GetCutters(), form.MillingCutters());
    const double milled = ButtonPrice(form.Action("PreisBtn")->text());
    EXPECT_GT(milled, 0);

    // Laser cutting chosen as the user does: the laser materials come.
    prompts_.answers.assign(2, mrOK);
    prompts_.modal = [&](QDialog& d) {
      auto& dialog = dynamic_cast<TEditBorderDlg&>(d);
      dialog.FormShow();
      dialog.ComboFertType->setCurrentIndex(1);
      emit dialog.ComboFertType->activated(1);
      EXPECT_TRUE(dialog.OKBtn->isEnabled()) << dialog.LabelErr->text().toStdString();
      dialog.OKBtn->click();
      return d.result();
    };
    form.Action("FileEditBorderItem")->trigger();
    // The material the laser table has in place of the milled one, then the switch of the
    // cutter table.
    EXPECT_EQ(prompts_.boxes.size(), 2u);
    EXPECT_TRUE(prompts_.answers.empty());
    EXPECT_EQ(outline->MachiningKind, 1);
    EXPECT_EQ(doc->PanelDoc().GetCutters(), form.LaserCutters());
    const QString caption = form.Action("PreisBtn")->text();
    const double lasered = ButtonPrice(caption);
    EXPECT_GT(lasered, 0) << caption.toStdString();
    EXPECT_NE(lasered, milled) << "priced from the laser price list";

    // The price window shows the laser quotation, the button's figure and the laser material.
    auto [shown, text] = ShowPriceWindow(form);
    EXPECT_NEAR(shown, lasered, 0.005);
    ASSERT_FALSE(outline->QuoteMaterialName.empty());
    EXPECT_TRUE(text.contains(QString::fromStdString(platform::Utf8From1252(outline->QuoteMaterialName))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(c.laserQuotation)) << text.toStdString();

    // Saved, closed and opened again, the panel is still laser cut at the laser price: for
    // the ordering tool, which asks for the figures of the file, in the panel dialog, on the
    // price button and in the price window.
    const std::filesystem::path file = Install() / "Frontplatten" / "Gelasert.vzk";
    prompts_.saveAnswers = {file};
    form.Action("FileSaveAsItem")->trigger();
    ASSERT_TRUE(std::filesystem::exists(file));
    form.Action("FileCloseItem")->trigger();
    ASSERT_EQ(form.ActiveDocument(), nullptr);
    {
      const platform::SharedMapping area = paneltest::WritePanelDataRequest({file.string()}, 0);
      form.Dispatch({MSG_FILE_INFOS, 0, 0, 0, false});
      const TFileInfo record = DecodeFileInfo(paneltest::InfoRecord(area.Map(), 0));
      EXPECT_EQ(record.Status, kFileInfoFilled);
      EXPECT_EQ(record.Price, PriceInCents(lasered)) << "the ordering tool's price of the file";
    }
    auto* reopened = dynamic_cast<TMDIChild*>(form.ActiveDocument());
    ASSERT_NE(reopened, nullptr) << "the document read for the ordering tool stays open";
    outline = dynamic_cast<TBorder*>(reopened->PanelDoc().GetFirstElement());
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->MachiningKind, 1);
    EXPECT_EQ(reopened->PanelDoc().GetCutters(), form.LaserCutters());
    EXPECT_NEAR(ButtonPrice(form.Action("PreisBtn")->text()), lasered, 0.005);
    QString shownKind;
    prompts_.modal = [&](QDialog& d) {
      auto& dialog = dynamic_cast<TEditBorderDlg&>(d);
      dialog.FormShow();
      shownKind = dialog.ComboFertType->currentText();
      dialog.CancelBtn->click();
      return d.result();
    };
    form.Action("FileEditBorderItem")->trigger();
    EXPECT_EQ(shownKind.toStdString(), c.laser.toStdString());
    std::tie(shown, text) = ShowPriceWindow(form);
    EXPECT_NEAR(shown, lasered, 0.005);
    EXPECT_TRUE(text.contains(c.laserQuotation)) << text.toStdString();
    EXPECT_FALSE(reopened->Modified());

    program_.reset();
    std::filesystem::remove(file);
    prompts_.modal = nullptr;
    prompts_.boxes.clear();
  }
}

// The price button shows the price window's figure, material included, from the first
// showing of a document, whichever way it was made: through the ordering tool's
// panel-creation records (a panel of 80 x 50 mm, radius 2 mm, with one hole), through the
// panel dialog, and opened from its file.
TEST_F(ProgramStartTest, EveryNewDocumentShowsThePriceWindowsFigureOnThePriceButton) {
  for (const int language : {kLanguageGerman, kLanguageEnglish}) {
    SCOPED_TRACE(language);
    SetUser([&](platform::RegistryData& d) { d.WriteInteger(kRegistryKey, "Language", language); });
    TMainForm& form = Program().MainForm();
    const auto expectButtonShowsTheWindowsFigure = [&](const char* way) {
      SCOPED_TRACE(way);
      const QString caption = form.Action("PreisBtn")->text();
      const auto [shown, text] = ShowPriceWindow(form);
      EXPECT_GT(shown, 0);
      EXPECT_NEAR(ButtonPrice(caption), shown, 0.005) << caption.toStdString() << "\n" << text.toStdString();
    };

    const std::filesystem::path made = Install() / "Frontplatten" / "Bestellt.vzk";
    const platform::SharedMapping area = paneltest::WriteFileCreateArea(
        {{.Path = made.string(), .HeightUm = 50000, .WidthUm = 80000, .RadiusUm = 2000, .Definition = "B 10 20 3.2;"}});
    form.Dispatch({MSG_FILE_CREATE, 0, 0, 0, false});
    ASSERT_NE(form.ActiveDocument(), nullptr);
    ASSERT_NE(form.ActiveDocument()->PanelDoc().GetFirstElement()->Next, nullptr) << "the hole";
    expectButtonShowsTheWindowsFigure("panel-creation record");

    prompts_.modal = [](QDialog& d) {
      auto& dialog = dynamic_cast<TEditBorderDlg&>(d);
      dialog.FormShow();
      dialog.ComboD->setCurrentIndex(0);
      emit dialog.ComboD->activated(0);
      dialog.OKBtn->click();
      return d.result();
    };
    form.FileNewItemClick();
    expectButtonShowsTheWindowsFigure("panel dialog");

    const std::filesystem::path saved = Install() / "Frontplatten" / "Gespeichert.vzk";
    prompts_.saveAnswers = {saved};
    form.Action("FileSaveAsItem")->trigger();
    form.Action("FileCloseItem")->trigger();
    ASSERT_TRUE(form.OpenDocument(saved.string(), false, std::nullopt));
    expectButtonShowsTheWindowsFigure("opened file");

    program_.reset();
    prompts_.modal = nullptr;
    std::filesystem::remove(saved);
  }
}

// What the main window shows of its document: every tool bar command's state and the
// status bar's grid box.
std::vector<std::string> DocumentState(const TMainForm& form) {
  std::vector<std::string> state;
  for (const QToolBar* bar : form.findChildren<QToolBar*>())
    for (const QAction* action : bar->actions())
      if (!action->objectName().isEmpty())
        state.push_back(action->objectName().toStdString() + (action->isEnabled() ? " on" : " off") +
                        (action->isVisible() ? "" : " hidden"));
  state.push_back("grid box \"" + form.ComboGrid->currentText().toStdString() + "\"" +
                  (form.ComboGrid->isEnabled() ? " on" : " off"));
  return state;
}

// A start with a document that is not there: the main window shows "no document" from its
// first showing, also while the box that reports the missing file is shown.
TEST_F(ProgramStartTest, WhileAMissingStartDocumentIsReportedTheWindowShowsNoDocument) {
  for (const int language : {kLanguageGerman, kLanguageEnglish}) {
    SCOPED_TRACE(language);
    SetUser([&](platform::RegistryData& d) { d.WriteInteger(kRegistryKey, "Language", language); });
    const std::string missing = (Install() / "Frontplatten" / "weg.vzk").string();
    program_ = std::make_unique<TQuellixProgram>(
        prompts_, TMainForm::TEnvironment{Install(), Bin(), Bin() / "Quellix", false});
    TMainForm& form = program_->MainForm();
    const std::vector<std::string> noDocument = DocumentState(form);
    for (const char* command : {"SaveBtn", "PrintBtn", "ZoomBtn", "HoleBtn", "RectHoleBtn", "TextGravurBtn"})
      EXPECT_NE(std::find(noDocument.begin(), noDocument.end(), std::string(command) + " off"), noDocument.end())
          << command;
    EXPECT_NE(std::find(noDocument.begin(), noDocument.end(), "PreisBtn off hidden"), noDocument.end());
    EXPECT_EQ(noDocument.back(), "grid box \"\" off");

    std::vector<std::string> whileReported;
    prompts_.answers = {mrOK};
    prompts_.whileShown = {[&] { whileReported = DocumentState(form); }};
    form.SetCommandLine({missing});
    form.show();
    ASSERT_TRUE(designertest::Pump([&] { return !prompts_.boxes.empty(); }));
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_NE(prompts_.boxes[0].text.find("weg.vzk"), std::string::npos) << prompts_.boxes[0].text;
    EXPECT_EQ(whileReported, noDocument);
    EXPECT_EQ(DocumentState(form), noDocument);

    program_.reset();
    prompts_.boxes.clear();
  }
}

// Damaged settings and tables at start: one box after the main window shows, every part of
// it in the program's language (the language read with the settings, German when the user
// store itself is damaged).
TEST_F(ProgramStartTest, StartProblemsAreToldWholeInTheProgramsLanguage) {
  const std::string user = (dir_.path() / "registry" / "HKEY_CURRENT_USER.json").string();
  const std::string machine = (dir_.path() / "registry" / "HKEY_LOCAL_MACHINE.json").string();
  struct Case {
    bool userDamaged;
    int language;  // of an intact user store
    std::string text;
  };
  const Case cases[] = {
      {true, kLanguageEnglish,
       "Beim Laden der Einstellungen und Tabellen:\n\nDie Registry-Datei \"" + user +
           "\" ist beschädigt (ungültiger Wert an Byte 1); sie wurde unverändert gelassen.\nbad.QXL: kein "
           "Bibliothekskopf"},
      {false, kLanguageEnglish,
       "While loading the settings and tables:\n\nThe registry file \"" + machine +
           "\" is damaged (illegal value at byte 1); it was left as it is.\nbad.QXL: no library head"},
      {false, kLanguageGerman,
       "Beim Laden der Einstellungen und Tabellen:\n\nDie Registry-Datei \"" + machine +
           "\" ist beschädigt (ungültiger Wert an Byte 1); sie wurde unverändert gelassen.\nbad.QXL: kein "
           "Bibliothekskopf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::filesystem::remove_all(dir_.path() / "registry");
    SetUser([&](platform::RegistryData& d) { d.WriteInteger(kRegistryKey, "Language", c.language); });
    dir_.Write(c.userDamaged ? "registry/HKEY_CURRENT_USER.json" : "registry/HKEY_LOCAL_MACHINE.json", "x");
    dir_.Write("install/QXLib/bad.QXL", "QXL");
    prompts_.boxes.clear();
    prompts_.answers = {mrOK};
    Program();
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].text, c.text);
    program_.reset();
  }
}

}  // namespace
