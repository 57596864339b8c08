// The options dialog through its handlers, alone and opened by the main window, and the
// progress dialog.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>

#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Dialogs/Tools/EditOptionsDlg.h"
#include "designer/Dialogs/Tools/ProgressDlg.h"
#include "main_fixture.h"
#include "panel/files/Progress.h"

namespace {

using designertest::WindowTest;

// The tests set the widgets and call the handlers directly, mostly without showing the dialog, and
// answer its message boxes through prompts_. What OK stores is then read from document_, defaults_
// or GlobalOptions.
class OptionsDialogTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Fixed starting values: tests on refused input check that the undo levels are still 100, and
    // language 0 gives the German texts and the decimal comma they expect.
    GlobalOptions.UndoLevels = 100;
    GlobalOptions.Language = 0;
    for (auto folder : {&TGlobalOptions::DocPath, &TGlobalOptions::MacroPath, &TGlobalOptions::ConfPath,
                        &TGlobalOptions::LibPath, &TGlobalOptions::FontPath, &TGlobalOptions::SpecialPath}) {
      // OK refuses folders that do not exist, so all six point to one that is made here. Without
      // it a test about another field would be stopped by a folder box.
      GlobalOptions.*folder = dir_.path() / "folders" / "x";
      std::filesystem::create_directories(GlobalOptions.*folder);
    }
    defaults_ = BuiltInDefaultOptions();
    document_ = BuiltInDefaultOptions();
  }
  // Shown as the caller shows it: on the document's options, or on the defaults.
  void Show(bool withDocument) {
    // Without a document both pointers name defaults_, and the dialog then shows its as-default
    // box checked and locked.
    dialog_.EditedOptions = withDocument ? &document_ : &defaults_;
    dialog_.Defaults = &defaults_;
    // FormShow fills the fields from the options set above, so both pointers have to be in place
    // first.
    dialog_.FormShow();
  }
  void ChooseUnit(int index) {
    // This is the unit the view page shows its lengths in, apart from ComboUnit, whose choice is
    // stored in the options. The handler is called right after the index is set, so the fields
    // have been converted when this returns.
    dialog_.ComboBoxE->setCurrentIndex(index);
    dialog_.ComboBoxEChange();
  }

  TOptions defaults_;
  TOptions document_;
  // Declared after the options it points to, so it is destroyed before them.
  TEditOptionsDlg dialog_{prompts_};
};

TEST_F(OptionsDialogTest, LengthsShowInTheChosenUnitAndAreStoredInMicrometres) {
  document_.GridX = 1270;
  document_.Unit = 1;
  Show(true);
  // 1270 micrometres are 1270 / 25400 = 0.05 inch. Inches show four decimals and millimetres two,
  // so the same grid reads 0,0500 here and 1,27 after the switch.
  EXPECT_DOUBLE_EQ(dialog_.EditX->value(), 0.05);
  EXPECT_EQ(dialog_.EditX->text().toStdString(), "0,0500");
  EXPECT_EQ(dialog_.LabelYE->text().toStdString(), "Zoll");
  ChooseUnit(0);
  EXPECT_EQ(dialog_.EditX->text().toStdString(), "1,27");
  EXPECT_EQ(dialog_.LabelOrgYE->text().toStdString(), "Millimeter");
  ASSERT_TRUE(dialog_.OKBtnClick());
  EXPECT_EQ(document_.GridX, 1270);
  EXPECT_EQ(document_.Unit, 1) << "the view page's unit is not stored";

  struct Case {
    int unit;
    double value;
    int32_t microns;
  };
  // A millimetre is 1000 micrometres and an inch 25400, so 0.01 inch is stored as 254.
  const Case cases[] = {{0, 0.3, 300}, {1, 0.01, 254}, {0, 12.5, 12500}, {1, 1.0, 25400}};
  for (const Case& c : cases) {
    Show(true);
    ChooseUnit(c.unit);
    // The values are set after the unit is chosen; set before, they would be converted by the
    // switch. The origin takes the negative value, so both signs are covered.
    dialog_.EditOrgX->setValue(-c.value);
    dialog_.EditY->setValue(c.value);
    ASSERT_TRUE(dialog_.OKBtnClick());
    EXPECT_EQ(document_.GridY, c.microns) << c.value;
    EXPECT_EQ(document_.OriginX, -c.microns) << c.value;
  }
}

TEST_F(OptionsDialogTest, CancelAfterAUnitSwitchLeavesTheOptionsAsTheyWere) {
  const TOptions before = document_;
  Show(true);
  dialog_.EditX->setValue(2.0);
  dialog_.CheckGridView->setChecked(true);
  ChooseUnit(1);
  // 2 mm are 0.07874 inch and the field keeps four decimals, 0.0787. The tolerance of half a unit
  // in the last decimal allows for that rounding.
  EXPECT_NEAR(dialog_.EditX->value(), 2.0 / 25.4, 0.00005) << "the change travels through the switch";
  EXPECT_TRUE(dialog_.CheckGridView->isChecked());
  dialog_.CancelBtn->click();
  // The whole record is compared, so a field written early by the unit switch would be noticed,
  // not just the two that were edited.
  EXPECT_EQ(document_, before);
  EXPECT_FALSE(dialog_.Ready);
}

TEST_F(OptionsDialogTest, AsDefaultIsFixedWithoutADocumentAndCopiesTheDocumentsValuesWithOne) {
  Show(false);
  EXPECT_TRUE(dialog_.CheckVorgabe->isChecked());
  EXPECT_FALSE(dialog_.CheckVorgabe->isEnabled());
  // Set while no document is open, so OK must put it into the defaults.
  dialog_.CheckKdMat->setChecked(true);
  ASSERT_TRUE(dialog_.OKBtnClick());
  EXPECT_TRUE(defaults_.KdMat);

  // The same dialog object is used again: showing it on a document has to unlock the as-default
  // box and clear it, or the state of the first round would carry over.
  Show(true);
  EXPECT_FALSE(dialog_.CheckVorgabe->isChecked());
  EXPECT_TRUE(dialog_.CheckVorgabe->isEnabled());
  dialog_.CheckVorgabe->setChecked(true);
  dialog_.EditX->setValue(1.0);
  // Unlike the display unit of the view page, this one is stored. The 1.0 set before still counts
  // as millimetres and gives 1000.
  dialog_.ComboUnit->setCurrentIndex(1);
  dialog_.CheckGravurAus->setChecked(false);
  ASSERT_TRUE(dialog_.OKBtnClick());
  EXPECT_EQ(document_.GridX, 1000);
  EXPECT_EQ(defaults_.GridX, 1000);
  EXPECT_EQ(document_.Unit, 1);
  EXPECT_EQ(defaults_.Unit, 1);
  EXPECT_FALSE(defaults_.GravurAus);
  EXPECT_TRUE(dialog_.SetAsDefault());
}

// Ctrl+Tab and Ctrl+PgDn show the next page, Ctrl+Shift+Tab and Ctrl+PgUp the previous one,
// wherever the focus is; the list that has the focus keeps its entry.
TEST_F(OptionsDialogTest, ThePageKeysTurnThePageWhereverTheFocusIsAndChangeNoSetting) {
  Show(true);
  dialog_.show();
  dialog_.activateWindow();
  // Without an active window the application has no focus widget, and the focus check in the loop
  // would fail.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog_));
  const int pages = dialog_.PageControl->count();
  ASSERT_GE(pages, 3);
  struct Case {
    const char* name;
    int page;  // shown before the key
    // A plain function that takes the dialog, so a case can name its widget without holding a
    // pointer to it.
    QWidget* (*focus)(TEditOptionsDlg&);
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int step;
  } cases[] = {
      {"Ctrl+PgDn on the unit list", TEditOptionsDlg::PageCommon, [](TEditOptionsDlg& d) -> QWidget* { return d.ComboUnit; }, Qt::Key_PageDown, Qt::ControlModifier, 1},
      {"Ctrl+PgUp on the unit list", TEditOptionsDlg::PageCommon, [](TEditOptionsDlg& d) -> QWidget* { return d.ComboUnit; }, Qt::Key_PageUp, Qt::ControlModifier, -1},
      {"Ctrl+Tab on the unit list", TEditOptionsDlg::PageCommon, [](TEditOptionsDlg& d) -> QWidget* { return d.ComboUnit; }, Qt::Key_Tab, Qt::ControlModifier, 1},
      {"Ctrl+Shift+Tab on the unit list", TEditOptionsDlg::PageCommon, [](TEditOptionsDlg& d) -> QWidget* { return d.ComboUnit; }, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1},
      {"Ctrl+PgDn on the grid's unit", TEditOptionsDlg::PageView, [](TEditOptionsDlg& d) -> QWidget* { return d.ComboBoxE; }, Qt::Key_PageDown, Qt::ControlModifier, 1},
      {"Ctrl+PgUp on the grid's unit, round to the last page", TEditOptionsDlg::PageView, [](TEditOptionsDlg& d) -> QWidget* { return d.ComboBoxE; }, Qt::Key_PageUp, Qt::ControlModifier, -1},
      {"Ctrl+Tab on OK", TEditOptionsDlg::PageView, [](TEditOptionsDlg& d) -> QWidget* { return d.OKBtn; }, Qt::Key_Tab, Qt::ControlModifier, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The page comes first, because a widget on a hidden page cannot take the focus.
    dialog_.PageControl->setCurrentIndex(c.page);
    QWidget* focus = c.focus(dialog_);
    focus->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), focus);
    // Both lists are read before the key. A combo box uses the page keys to move through its own
    // entries, so a key that reached it would change one of these numbers.
    const int unit = dialog_.ComboUnit->currentIndex();
    const int gridUnit = dialog_.ComboBoxE->currentIndex();
    QTest::keyClick(focus, c.key, c.modifiers);
    // Adding the page count keeps the left side from going negative: with three pages, a step back
    // from page 0 gives (0 - 1 + 3) % 3 = 2, the last page.
    EXPECT_EQ(dialog_.PageControl->currentIndex(), (c.page + c.step + pages) % pages);
    EXPECT_EQ(dialog_.ComboUnit->currentIndex(), unit);
    EXPECT_EQ(dialog_.ComboBoxE->currentIndex(), gridUnit);
  }
}

TEST_F(OptionsDialogTest, UseDefaultResetsOnlyTheActivePage) {
  // The defaults are made to differ from the document on the common page, so the reset can be seen
  // there.
  defaults_.GravurAus = false;
  defaults_.KdMat = true;
  defaults_.Unit = 1;
  document_.GridX = 2000;
  Show(true);
  // A change on the view page that is not stored yet. The button is pressed on another page, and
  // OK must still store this value as 3000.
  dialog_.EditY->setValue(3.0);
  dialog_.PageControl->setCurrentIndex(TEditOptionsDlg::PageCommon);
  dialog_.VorgabeBtnClick();
  EXPECT_FALSE(dialog_.CheckGravurAus->isChecked());
  EXPECT_TRUE(dialog_.CheckKdMat->isChecked());
  EXPECT_EQ(dialog_.ComboUnit->currentIndex(), 1);
  EXPECT_DOUBLE_EQ(dialog_.EditX->value(), 2.0) << "the view page keeps its values";
  ASSERT_TRUE(dialog_.OKBtnClick());
  EXPECT_FALSE(document_.GravurAus);
  EXPECT_TRUE(document_.KdMat);
  EXPECT_EQ(document_.Unit, 1);
  EXPECT_EQ(document_.GridX, 2000);
  EXPECT_EQ(document_.GridY, 3000);
}

TEST_F(OptionsDialogTest, GlobalValuesAndFoldersAreTrackedApart) {
  Show(false);
  const std::filesystem::path other = dir_.path() / "other";
  std::filesystem::create_directories(other);
  // Just a folder is changed here, so its flag must be set and the one for the other global values
  // must stay clear.
  dialog_.EditPathLib->setText(QString::fromStdString(other.string()));
  ASSERT_TRUE(dialog_.OKBtnClick());
  EXPECT_TRUE(dialog_.PathsChanged);
  EXPECT_FALSE(dialog_.UserValuesChanged);
  EXPECT_EQ(GlobalOptions.LibPath, other);

  Show(false);
  // Showing the dialog again clears the flag of the round before; if it stayed set, the undo
  // change below would count as a folder change too.
  EXPECT_FALSE(dialog_.PathsChanged);
  dialog_.EditUndo->setValue(20);
  dialog_.CheckVorgabe->setChecked(false);  // as when a document is open
  ASSERT_TRUE(dialog_.OKBtnClick());
  EXPECT_TRUE(dialog_.UserValuesChanged);
  EXPECT_FALSE(dialog_.PathsChanged);
  EXPECT_EQ(GlobalOptions.UndoLevels, 20);
}

// The grid and origin fields take "," and "." as the decimal point in both languages, an
// untouched field keeps its exact length, and a number a field does not take (a fraction of
// grid pixels or undo steps, a length beyond the range) is refused on OK, on its page, with
// what the field takes: never stored as another number.
TEST_F(OptionsDialogTest, TypedNumbersAreTakenWithEitherSeparatorOrRefusedOnOk) {
  // Real key presses, because setValue would pass a number and leave out the reading of typed
  // text, which is tested here. The old text is deleted first so that the keys make up the whole
  // content.
  const auto type = [](QAbstractSpinBox* field, const char* keys) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, QString::fromUtf8(keys));
  };
  struct Case {
    const char* name;
    int language;
    QAbstractSpinBox* (*field)(TEditOptionsDlg&);
    const char* keys;
    const char* told;  // the box on OK; empty: OK closes
    int page;
    int32_t TOptions::*member;  // what OK stores
    int32_t microns;
  };
  // In each language the separator typed is the one it groups digits with. Taken as grouping,
  // German "6.5" would become 65 and English "-2,5" would become -25; the stored 6500 and -2500
  // show that it was read as the decimal point. The last two cases are refused and have no member
  // to compare.
  const Case cases[] = {
      {"German grid with a point", kLanguageGerman, [](TEditOptionsDlg& d) -> QAbstractSpinBox* { return d.EditX; },
       "6.5", "", 0, &TOptions::GridX, 6500},
      {"English origin with a comma", kLanguageEnglish,
       [](TEditOptionsDlg& d) -> QAbstractSpinBox* { return d.EditOrgX; }, "-2,5", "", 0, &TOptions::OriginX, -2500},
      {"grid pixels with a fraction", kLanguageEnglish,
       [](TEditOptionsDlg& d) -> QAbstractSpinBox* { return d.EditGM; }, "1,5",
       "Error: Minimum grid point distance: \"1,5\" is not allowed here; allowed are whole numbers from 0 to 1000.", 0, nullptr, 0},
      {"undo steps grouped", kLanguageGerman, [](TEditOptionsDlg& d) -> QAbstractSpinBox* { return d.EditUndo; },
       "1.000", "Fehler: Wiederruf-Ebenen: \"1.000\" ist hier nicht erlaubt; erlaubt sind ganze Zahlen von 1 bis 32000.", 2, nullptr,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SwitchLanguage(c.language);
    document_ = BuiltInDefaultOptions();
    const TOptions before = document_;
    document_.GridY = 10004;  // shown as 10,00: an untouched field keeps it
    Show(true);
    QAbstractSpinBox* field = c.field(dialog_);
    type(field, c.keys);
    // None of the fields is on page 1, so the page check after OK proves that the dialog turned to
    // the field itself.
    dialog_.PageControl->setCurrentIndex(1);
    prompts_.boxes.clear();
    prompts_.answers = {mrOK};
    // An empty text in the case means that OK accepts the input and returns true.
    EXPECT_EQ(dialog_.OKBtnClick(), !*c.told);
    if (*c.told) {
      ASSERT_EQ(prompts_.boxes.size(), 1u);
      EXPECT_THAT(prompts_.boxes[0].text, ::testing::HasSubstr(c.told));
      EXPECT_EQ(dialog_.PageControl->currentIndex(), c.page) << "the field's page is shown";
      EXPECT_EQ(field->text().toStdString(), c.keys) << "kept as typed";
      // "1.000" must end up neither as 1 nor as 1000 undo steps: the starting value stays.
      EXPECT_EQ(GlobalOptions.UndoLevels, 100);
      prompts_.answers.clear();
    } else {
      EXPECT_EQ(document_.*c.member, c.microns);
    }
    // The 10004 shown as 10,00 would come back as 10000 if OK read it from the text of the field.
    // It must survive an accepted OK and a refused one alike.
    EXPECT_EQ(document_.GridY, 10004);
    EXPECT_EQ(document_.MinGridPixels, before.MinGridPixels);
  }
}

// A refused number stays as typed and marked when the pages or the unit are switched around
// it, OK names it as typed and stores nothing, never the number typed on the way.
TEST_F(OptionsDialogTest, ARefusedNumberStaysThroughPageAndUnitSwitches) {
  struct Case {
    const char* name;
    QAbstractSpinBox* (*field)(TEditOptionsDlg&);
    const char* keys;
    int page;
    const char* told;
  };
  const Case cases[] = {
      {"grid pixels", [](TEditOptionsDlg& d) -> QAbstractSpinBox* { return d.EditGM; }, "2,5", 0,
       "Fehler: Minimaler Gitterpunkt Abstand: \"2,5\" ist hier nicht erlaubt; erlaubt sind ganze Zahlen von 0 bis 1000."},
      {"grid distance", [](TEditOptionsDlg& d) -> QAbstractSpinBox* { return d.EditX; }, "6,5x", 0,
       "Fehler: Gitterabstand X: \"6,5x\" ist hier nicht erlaubt"},
      {"undo steps", [](TEditOptionsDlg& d) -> QAbstractSpinBox* { return d.EditUndo; }, "20,5", 2,
       "Fehler: Wiederruf-Ebenen: \"20,5\" ist hier nicht erlaubt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    document_ = BuiltInDefaultOptions();
    const TOptions before = document_;
    dialog_.EditedOptions = &document_;
    dialog_.Defaults = &defaults_;
    dialog_.show();  // FormShow
    dialog_.PageControl->setCurrentIndex(c.page);
    QAbstractSpinBox* field = c.field(dialog_);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, QString::fromUtf8(c.keys));
    // Away from the field's page and back: for page 2 the loop visits (2 + 1) % 3 = 0 and then 2.
    for (int page : {(c.page + 1) % 3, c.page}) dialog_.PageControl->setCurrentIndex(page);
    // To inches and back. A switch rewrites the lengths it can read, so "6,5x" would come back as
    // a number if its readable part were taken.
    ChooseUnit(1);
    ChooseUnit(0);
    EXPECT_EQ(field->text().toStdString(), c.keys);
    // The mark is a background that differs from the one the application gives such a field.
    EXPECT_NE(field->palette().color(QPalette::Base), QApplication::palette(field).color(QPalette::Base));
    // The field's page is left once more, so that OK has to bring it forward.
    dialog_.PageControl->setCurrentIndex((c.page + 1) % 3);
    prompts_.boxes.clear();
    prompts_.answers = {mrOK};
    EXPECT_FALSE(dialog_.OKBtnClick());
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_THAT(prompts_.boxes[0].text, ::testing::HasSubstr(c.told));
    EXPECT_EQ(dialog_.PageControl->currentIndex(), c.page);
    EXPECT_EQ(field->text().toStdString(), c.keys) << "the page brought forward keeps it";
    EXPECT_EQ(document_.MinGridPixels, before.MinGridPixels);
    EXPECT_EQ(document_.GridX, before.GridX);
    EXPECT_EQ(GlobalOptions.UndoLevels, 100);
    // Closes the dialog for the next case: show() does nothing on a visible window, and the fields
    // would not be filled anew.
    dialog_.CancelBtn->click();
  }
}

TEST_F(OptionsDialogTest, FoldersThatDoNotExistAreReportedOrMade) {
  Show(false);
  const std::filesystem::path missing = dir_.path() / "neu" / "Konfiguration";
  dialog_.EditPathConf->setText(QString::fromStdString(missing.string()));
  // A missing configuration folder is only reported, so one OK answers the box. A missing font
  // folder, further down, is offered to be made and takes Yes or No.
  prompts_.answers = {mrOK};
  EXPECT_FALSE(dialog_.OKBtnClick());
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].text, "Der Ordner '" + missing.string() + "' existiert nicht.");
  EXPECT_EQ(dialog_.PageControl->currentIndex(), TEditOptionsDlg::PageGlobal);
  EXPECT_NE(GlobalOptions.ConfPath, missing) << "nothing taken";

  // Back to a folder that exists, so the configuration field no longer stops OK and the question
  // about the fonts is reached.
  dialog_.EditPathConf->setText(QString::fromStdString(GlobalOptions.ConfPath.string()));
  // The parent "neu" does not exist either, so a Yes has to make both levels.
  const std::filesystem::path fonts = dir_.path() / "neu" / "Fonts";
  dialog_.EditPathFont->setText(QString::fromStdString(fonts.string()));
  // No leaves the dialog open and the disk unchanged. The path stays in the field, so the next OK
  // asks again and gets a Yes.
  prompts_.answers = {mrNo};
  EXPECT_FALSE(dialog_.OKBtnClick());
  EXPECT_FALSE(std::filesystem::exists(fonts));
  prompts_.answers = {mrYes};
  EXPECT_TRUE(dialog_.OKBtnClick());
  EXPECT_TRUE(std::filesystem::is_directory(fonts));
  EXPECT_EQ(GlobalOptions.FontPath, fonts);

  Show(false);
  // An empty field has a message of its own, apart from the one for a folder that is missing.
  dialog_.EditPathDoc->clear();
  prompts_.answers = {mrOK};
  EXPECT_FALSE(dialog_.OKBtnClick());
  EXPECT_EQ(prompts_.boxes.back().text, "Bitte geben Sie einen Ordner an.");

  // The folder button fills the field.
  prompts_.folderAnswers = {fonts};
  dialog_.findChild<QWidget*>("EditPathMacroBtn")->metaObject();
  // The button is found by its object name and clicked through the meta-object system, so the test
  // needs no member for it. The picker then returns the folder answered above.
  QMetaObject::invokeMethod(dialog_.findChild<QObject*>("EditPathMacroBtn"), "click");
  EXPECT_EQ(dialog_.EditPathMacro->text().toStdString(), fonts.string());
}

class OptionsFromMainWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Made after the base set-up, because it needs the main window, and then handed to it, so the
    // window's own command opens this very dialog.
    dialog_ = std::make_unique<TEditOptionsDlg>(prompts_, &Form());
    Form().SetDialogs({dialog_.get(), nullptr});
  }
  void TearDown() override {
    // The dialog goes first, while the window it was built on still exists. A Qt parent deletes
    // its children, and the unique_ptr would then free the dialog a second time.
    dialog_.reset();
    WindowTest::TearDown();
  }
  std::unique_ptr<TEditOptionsDlg> dialog_;
};

TEST_F(OptionsFromMainWindowTest, EnglishThenCancelBringsGermanBack) {
  TMainForm& form = Form();
  bool englishMeanwhile = false;
  // The hook takes the place of the modal run: EditOptionItemClick calls it where the user would
  // work in the dialog, and its result is the one the window acts on.
  prompts_.modal = [&](QDialog&) {
    dialog_->FormShow();
    dialog_->ComboLang->setCurrentIndex(1);
    dialog_->ComboLangChange();
    // Looked at inside the hook, because the choice of language takes effect at once and Cancel
    // takes it back. The grid text checks the number format as well: 0.50 with a point.
    englishMeanwhile = form.Menu("FileMenu")->title() == QStringLiteral("&File") &&
                       dialog_->CancelBtn->text() == QStringLiteral("&Cancel") &&
                       dialog_->EditX->text() == QStringLiteral("0.50");
    dialog_->CancelBtn->click();
    return int{mrCancel};
  };
  form.EditOptionItemClick();
  EXPECT_TRUE(englishMeanwhile);
  EXPECT_EQ(form.Menu("FileMenu")->title().toStdString(), "&Datei");
  EXPECT_EQ(CurrentLanguage, 0);
  EXPECT_EQ(GlobalOptions.Language, 0);
  // The store holds no language at all, so the trial switch was not written even for a moment that
  // lasted beyond Cancel.
  EXPECT_FALSE(platform::RegistryStore(platform::RegistryRoot::CurrentUser).Load().ReadInteger(kRegistryKey, "Language"));
}

// Qt's own texts as the user sees them now: a file dialog that is open, a standard button and
// a key name.
std::vector<std::string> QtTexts(const QFileDialog& files) {
  // An open window hears of the new language through an event.
  QCoreApplication::processEvents();
  // Made anew on each call, so its text comes from the language in force now, whereas the file
  // dialog passed in has to change its labels while it is open.
  const QDialogButtonBox buttons(QDialogButtonBox::Cancel);
  return {files.findChild<QLabel*>(QStringLiteral("lookInLabel"))->text().toStdString(),
          files.findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text().toStdString(),
          buttons.button(QDialogButtonBox::Cancel)->text().toStdString(),
          QKeySequence(Qt::CTRL | Qt::Key_W).toString(QKeySequence::NativeText).toStdString(),
          QKeySequence(Qt::SHIFT | Qt::Key_Delete).toString(QKeySequence::NativeText).toStdString()};
}

TEST_F(OptionsFromMainWindowTest, QtsOwnTextsSwitchWithTheLanguage) {
  const std::vector<std::string> german = {"Suchen in:", "Datei&name:", "Abbrechen", "Strg+W", "Umschalt+Entf"};
  const std::vector<std::string> english = {"Look in:", "File &name:", "Cancel", "Ctrl+W", "Shift+Del"};
  QFileDialog files;
  // The labels looked up by name belong to Qt's own file dialog; a native one does not have them.
  // The option is set before show, which builds the dialog.
  files.setOption(QFileDialog::DontUseNativeDialog);
  files.show();
  EXPECT_EQ(QtTexts(files), german);

  std::vector<std::string> meanwhile;
  prompts_.modal = [&](QDialog&) {
    dialog_->FormShow();
    dialog_->ComboLang->setCurrentIndex(1);
    dialog_->ComboLangChange();
    // The English texts are taken while the dialog is open, since Cancel brings the German ones
    // back before the command returns.
    meanwhile = QtTexts(files);
    dialog_->CancelBtn->click();
    return int{mrCancel};
  };
  Form().EditOptionItemClick();
  EXPECT_EQ(meanwhile, english);
  EXPECT_EQ(QtTexts(files), german);
}

// The user store is damaged: the options dialog's OK cannot store the defaults, and the box
// says so as a problem of saving, in the language chosen in the dialog.
TEST_F(OptionsFromMainWindowTest, AStoreThatRefusesTheOptionsIsReportedAsASaveProblem) {
  TMainForm& form = Form();
  const auto file = platform::RegistryStore(platform::RegistryRoot::CurrentUser).FileName();
  for (const int language : {kLanguageGerman, kLanguageEnglish}) {
    SCOPED_TRACE(language);
    {
      // The stream has a block of its own, so the broken text is closed and on disk before the
      // store is used.
      std::ofstream broken(file, std::ios::binary | std::ios::trunc);
      broken << "{ broken";
    }
    prompts_.boxes.clear();
    prompts_.answers = {mrOK};
    prompts_.modal = [&](QDialog&) {
      dialog_->FormShow();
      dialog_->ComboLang->setCurrentIndex(language);
      dialog_->ComboLangChange();
      dialog_->CheckVorgabe->setChecked(true);
      // OK itself succeeds. The failure to store must appear as one box, not as a refused OK.
      EXPECT_TRUE(dialog_->OKBtnClick());
      return int{mrOK};
    };
    form.EditOptionItemClick();
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    const std::string& text = prompts_.boxes[0].text;
    // A backward search from position 0 can match only at the start, so this checks that the text
    // begins with the heading.
    EXPECT_EQ(text.rfind(language == kLanguageGerman ? "Beim Speichern der Einstellungen:\n"
                                                     : "While saving the settings:\n", 0), 0u) << text;
    EXPECT_NE(text.find(language == kLanguageGerman ? "unverändert gelassen" : "it was left as it is"),
              std::string::npos) << text;
    // The damaged file must be the same byte for byte, so what it still holds is not overwritten
    // by new settings.
    EXPECT_EQ(qxtest::ReadAll(file), "{ broken");
  }
}

// The entries of a document frame's own menu (Qt's texts) as the user sees them.
std::vector<std::string> FrameMenuTexts(QMdiSubWindow& frame) {
  std::vector<std::string> texts;
  // The texts keep their ampersands, so a comparison covers the access keys as well as the words.
  // Separators have no text and are left out.
  for (const QAction* action : frame.systemMenu()->actions())
    if (!action->isSeparator()) texts.push_back(action->text().toStdString());
  return texts;
}

// The frame menu of a document window opened in one language is worded in the language the
// options dialog switches to, both ways, each entry with a key of its own; where it kept the
// language it was opened in.
TEST_F(OptionsFromMainWindowTest, TheDocumentFramesMenuFollowsTheLanguage) {
  TMainForm& form = Form();
  ASSERT_NE(NewDocument(), nullptr);
  // Asserted before front(), which needs a list that is not empty.
  ASSERT_EQ(form.MDIArea->subWindowList().size(), 1);
  QMdiSubWindow& frame = *form.MDIArea->subWindowList().front();
  // Qt's German "M&inimieren" and "Schl&ießen" share a key: the later entry takes a free one.
  const std::vector<std::string> german = {"Wieder&herstellen", "Ver&schieben", "&Größe",      "M&inimieren",
                                           "Ma&ximieren",       "Im &Vordergrund bleiben", "S&chließen"};
  // The keys are h, s, g, i, x, v and c, each used once.
  EXPECT_EQ(FrameMenuTexts(frame), german);
  // "Move" has the m, so "Minimize" takes n and "Maximize" x.
  const std::vector<std::string> english = {"&Restore", "&Move", "&Size", "Mi&nimize", "Ma&ximize", "Stay on &Top",
                                            "&Close"};
  // English comes first because the frame was opened in German; the second round then shows that
  // the same menu also finds its way back.
  for (const int language : {kLanguageEnglish, kLanguageGerman}) {
    SCOPED_TRACE(language);
    prompts_.modal = [&](QDialog&) {
      dialog_->FormShow();
      dialog_->ComboLang->setCurrentIndex(language);
      dialog_->ComboLangChange();
      EXPECT_TRUE(dialog_->OKBtnClick());
      return int{mrOK};
    };
    form.EditOptionItemClick();
    EXPECT_EQ(FrameMenuTexts(frame), language == kLanguageEnglish ? english : german);
  }
}

TEST_F(OptionsFromMainWindowTest, OkStoresTheLanguageAndTheDefaultsAndUpdatesTheWindow) {
  TMainForm& form = Form();
  prompts_.modal = [&](QDialog&) {
    dialog_->FormShow();
    dialog_->ComboLang->setCurrentIndex(1);
    dialog_->ComboLangChange();
    dialog_->CheckGridView->setChecked(true);
    dialog_->EditX->setValue(1.0);
    dialog_->EditY->setValue(1.0);
    EXPECT_TRUE(dialog_->OKBtnClick());
    return int{mrOK};
  };
  form.EditOptionItemClick();
  EXPECT_EQ(form.Menu("FileMenu")->title().toStdString(), "&File");
  EXPECT_EQ(GlobalOptions.Language, 1);
  EXPECT_EQ(DataLanguage, 1);
  EXPECT_TRUE(form.Settings.DefaultOptions.ShowGrid);
  EXPECT_TRUE(form.Action("ShowGridViewItem")->isChecked());
  // Loaded anew from the store, so the checks see what was written and not what the program holds
  // in memory.
  const auto stored = platform::RegistryStore(platform::RegistryRoot::CurrentUser).Load();
  EXPECT_EQ(stored.ReadInteger(kRegistryKey, "Language"), 1);
  TOptions read;
  // The options are stored as one binary record, so they are unpacked into a fresh TOptions before
  // the grid is compared.
  UnpackOptions(read, TOptionsRecord::FromBytes(*stored.ReadBinary(kRegistryKey, "Options")));
  EXPECT_EQ(read.GridX, 1000);

  // With a document the dialog edits its options; the grid selector follows.
  TMDIChild* doc = NewDocument();
  prompts_.modal = [&](QDialog&) {
    dialog_->FormShow();
    dialog_->EditX->setValue(2.5);
    dialog_->EditY->setValue(2.5);
    EXPECT_TRUE(dialog_->OKBtnClick());
    return int{mrOK};
  };
  // Started through the menu action this time. The hook leaves the as-default box clear, so the
  // document gets 2500 while the defaults keep the 1000 stored before.
  form.Action("EditOptionItem")->trigger();
  EXPECT_EQ(doc->DocOptions().GridX, 2500);
  EXPECT_EQ(form.Settings.DefaultOptions.GridX, 1000);
  // 2500 is at position 4 in the preset table.
  EXPECT_EQ(form.ComboGrid->currentIndex(), 4);
}

TEST_F(OptionsFromMainWindowTest, TheUserEntryOfTheGridSelectorOpensTheDialog) {
  TMainForm& form = Form();
  TMDIChild* doc = NewDocument();
  // Starts with snap off, so the check at the end sees a change made by the selection.
  doc->DocOptions().Snap = false;
  int shown = 0;
  prompts_.modal = [&](QDialog&) {
    ++shown;
    // The dialog is cancelled, yet snap must be on afterwards, so it was set by choosing the entry
    // and not by the dialog's OK.
    return int{mrCancel};
  };
  form.ComboGridCloseUp(kGridUserEntry);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(doc->DocOptions().Snap) << "any entry but Off snaps";
}

TEST(ProgressDialogTest, ShowsPercentagesAndTheCancelOfTheUser) {
  TProgressDlg dialog;
  // While this object lives, ProgressStart, ProgressSet and ProgressEnd show their state in the
  // dialog. Declared after the dialog, it ends first, so those functions are not left with a
  // dialog that is gone.
  TInstallProgressDisplay installed(&dialog);
  // A file name in the caption is shown as the system holds it.
  EXPECT_FALSE(ProgressStart("Lade Datei:/x/Pänel ω.vzk"));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Lade Datei:/x/Pänel ω.vzk");
  EXPECT_EQ(dialog.LabelProgress->text().toStdString(), "0%");
  // The result tells whether the user has cancelled: false means that the work goes on.
  EXPECT_FALSE(ProgressSet(42));
  EXPECT_EQ(dialog.ProgressBar->value(), 42);
  EXPECT_EQ(dialog.LabelProgress->text().toStdString(), "42%");
  // The click just leaves a mark; the running work learns of it from the result of its next
  // ProgressSet.
  dialog.CancelBtn->click();
  EXPECT_TRUE(ProgressSet(44));
  ProgressEnd();
  EXPECT_FALSE(dialog.isVisible());
  // Shown again, it starts without the old Cancel.
  EXPECT_FALSE(ProgressStart("Import"));
  EXPECT_FALSE(ProgressSet(60));
  ProgressEnd();
}

}  // namespace
