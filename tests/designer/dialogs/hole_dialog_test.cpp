// The hole dialog through its handlers: FormShow, the controls' handlers, OKBtnClick and the
// hole read back.
#include <gmock/gmock.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QFocusEvent>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <string>
#include <vector>

#include "designer/Dialogs/Common/Calculator.h"
#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Dialogs/Common/PaintBox.h"
#include "designer/Dialogs/Elements/EditHoleDlg.h"
#include "dialog_fixture.h"
#include "tests/support/form_picture.h"

namespace {

using dialogtest::Cutter;
using dialogtest::TextColor;

// Drives the hole dialog without a modal loop. A test fills hole_, calls Show() to hand over the
// hole and the cutters and run FormShow, then sets controls or calls their handlers. Edits go to
// dialog_.Hole, the hole the dialog works on, and reach hole_ when OK is accepted, so a test reads
// the first for the effect of an edit and the second for what was stored. Lengths are stored in
// micrometres and angles in thousandths of a degree, while the fields show them in the hole's unit
// with the language's decimal separator.
class HoleDialogTest : public dialogtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The 1000 µm milling cutter is the smallest one here and sets the lower bound of 1,00 mm that
    // the refusal messages quote. A smaller milling cutter in this list would change those
    // expected texts.
    cutters_.Insert(Cutter("Fraeser 1", 1000));
    cutters_.Insert(Cutter("Fraeser 2", 2000));
    cutters_.Insert(Cutter("Gewinde", 1000, kCutterThread, 2000));
    hole_.Unit = UnitMillimetre;
  }
  // The caller's part of a show.
  void Show() {
    // Both pointers are set before FormShow, which fills the controls from them.
    dialog_.Element = &hole_;
    dialog_.Cutters = &cutters_;
    dialog_.FormShow();
  }
  // Selects an entry and then calls the handler itself, because setCurrentIndex does not emit the
  // activated signal that a user's pick gives.
  void Choose(QComboBox* combo, int index, void (TEditHoleDlg::*handler)()) {
    combo->setCurrentIndex(index);
    (dialog_.*handler)();
  }
  // Compares the text and not the number, so the decimals and the separator are tested along with
  // the value.
  std::string Shown(TNumberEdit* field) const { return field->text().toStdString(); }

  // The dialog keeps pointers to the hole and the cutters, so it is declared after them and
  // destroyed before them.
  TCutters cutters_;
  THole hole_{nullptr};
  TEditHoleDlg dialog_{prompts_};
};

TEST_F(HoleDialogTest, FormShowReproducesTheHoleWhateverTheControlsHeld) {
  hole_.Diameter = 4500;
  hole_.Blind = true;
  hole_.Depth = 1250;
  Show();
  // 4500 µm in millimetres with two decimals and the German comma.
  EXPECT_EQ(Shown(dialog_.EditD), "4,50");
  EXPECT_TRUE(dialog_.CheckSack->isChecked());
  // isHidden tells whether the control itself was hidden. isVisible would be false for a shown
  // control too, as the dialog is not on the screen.
  EXPECT_FALSE(dialog_.EditT->isHidden());
  EXPECT_EQ(Shown(dialog_.EditT), "1,25");
  EXPECT_EQ(dialog_.ComboBoxSenk->currentIndex(), 0);
  EXPECT_TRUE(dialog_.GroupSenk->isHidden());
  EXPECT_EQ(dialog_.LabelTE->text().toStdString(), "Millimeter");
  EXPECT_TRUE(dialog_.Ready);

  // The user leaves everything changed and cancels.
  dialog_.EditD->setValue(9);
  dialog_.CheckSack->setChecked(false);
  dialog_.ComboBoxDE->setCurrentIndex(1);
  dialog_.ComboBoxDEChange();
  dialog_.ComboBoxSenk->setCurrentIndex(1);
  dialog_.ComboBoxSenkChange();
  dialog_.CancelBtn->click();
  // Ready is true from the end of FormShow until the dialog closes.
  EXPECT_FALSE(dialog_.Ready);
  EXPECT_EQ(dialog_.result(), mrCancel);
  // The four stored fields match what was set before the show, although diameter, blind hole, unit
  // and countersink were all changed in the controls.
  EXPECT_EQ(hole_.Diameter, 4500);
  EXPECT_EQ(hole_.CountersinkKind, 0);
  EXPECT_TRUE(hole_.Blind);
  EXPECT_EQ(hole_.Unit, UnitMillimetre);

  // The second show starts from the hole again.
  Show();
  // Fails if FormShow leaves a control as the cancelled session had it: the diameter was set to 9
  // and the unit to entry 1.
  EXPECT_EQ(Shown(dialog_.EditD), "4,50");
  EXPECT_TRUE(dialog_.CheckSack->isChecked());
  EXPECT_EQ(dialog_.ComboBoxDE->currentIndex(), 0);
  EXPECT_EQ(dialog_.ComboBoxSenk->currentIndex(), 0);
  EXPECT_TRUE(dialog_.GroupSenk->isHidden());
  dialog_.EditD->setValue(5);
  dialog_.OKBtn->click();
  EXPECT_EQ(dialog_.result(), mrOK);
  // 5 mm is stored as 5000 µm. The depth was not edited and comes back as the same 1250.
  EXPECT_EQ(hole_.Diameter, 5000);
  EXPECT_EQ(hole_.Depth, 1250);
}

// A diameter beyond the field's range stays as typed and is refused on the error line with OK
// waiting, never taken as the range's end; either separator key is the decimal point.
TEST_F(HoleDialogTest, ATypedDiameterIsTakenAsTypedOrRefusedNeverReplaced) {
  struct Case {
    int language;
    const char* keys;
    const char* told;  // part of LabelErr while refused; empty: OK takes it
    int32_t diameter;
  };
  // 9999 lies above the upper bound of 1000. The accepted rows type the other language's
  // separator, a comma in English and a point in German, and both must give 6500.
  const Case cases[] = {
      {kLanguageGerman, "9999", "Fehler: Durchmesser: \"9999\" ist hier nicht erlaubt; erlaubt sind Zahlen von 1,00 bis 1000,00.", 0},
      {kLanguageEnglish, "9999", "Error: Diameter: \"9999\" is not allowed here; allowed are numbers from 1.00 to 1000.00.", 0},
      {kLanguageEnglish, "6,5", "", 6500},
      {kLanguageGerman, "6.5", "", 6500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    SwitchLanguage(c.language);
    // Set again for each case, because an accepted one has written its own diameter into hole_.
    hole_.Diameter = 4500;
    Show();
    // Clears the shown 4,50 first, so that the keys replace the text and are not inserted into it.
    dialog_.EditD->selectAll();
    QTest::keyClick(dialog_.EditD, Qt::Key_Delete);
    QTest::keyClicks(dialog_.EditD, QString::fromUtf8(c.keys));
    // Leaving a field is the moment at which its text could be swapped for a number in range. The
    // event is sent directly, so the test does not depend on which widget has the focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(dialog_.EditD, &out);
    // Clears the result of the round before, so that mrOK below can only come from this click.
    dialog_.setResult(0);
    dialog_.OKBtn->click();
    // An empty text marks a case that OK accepts. A refused one keeps its text and leaves the hole
    // at 4500, and is closed with Cancel before the next show.
    if (*c.told) {
      EXPECT_EQ(Shown(dialog_.EditD), c.keys);
      EXPECT_THAT(dialog_.LabelErr->text().toStdString(), ::testing::HasSubstr(c.told));
      EXPECT_FALSE(dialog_.OKBtn->isEnabled());
      EXPECT_NE(dialog_.result(), mrOK);
      EXPECT_EQ(hole_.Diameter, 4500);
      dialog_.CancelBtn->click();
    } else {
      EXPECT_EQ(dialog_.result(), mrOK);
      EXPECT_EQ(hole_.Diameter, c.diameter);
    }
  }
}

TEST_F(HoleDialogTest, AThreadSnapsToItsNearestRowAndSaysSoFromTenMicrometres) {
  struct Case {
    int32_t diameter;
    bool message;
  };
  // The M3 row is 3000 µm. 3005 and 2995 are 5 µm away and snap silently, while 3010 is 10 µm
  // away, the first distance that is announced.
  for (const Case c : {Case{3005, false}, Case{3010, true}, Case{2995, false}}) {
    hole_.Diameter = c.diameter;
    hole_.ThreadKind = 1;
    // Cleared in each round, since OK has stored 500 before. The pitch of 500 expected below must
    // therefore come from the M3 row.
    hole_.Pitch = 0;
    prompts_.boxes.clear();
    // The message box opens inside FormShow, so its answer has to be queued before Show(). It is
    // queued only where a box is expected, or it would be left over for a later one.
    if (c.message) prompts_.answers.push_back(mrOK);
    Show();
    ASSERT_EQ(prompts_.boxes.size(), c.message ? 1u : 0u) << c.diameter;
    if (c.message) {
      EXPECT_EQ(prompts_.boxes[0].text, "Durchmesser wurde an das nächst mögliche Gewinde angpaßt!");
    }
    EXPECT_EQ(dialog_.ComboGewDurch->currentText().toStdString(), "M3");
    EXPECT_EQ(dialog_.Hole->Diameter, 3000);
    EXPECT_EQ(dialog_.Hole->Pitch, 500);
    EXPECT_EQ(Shown(dialog_.EditSteig), "0,50");
    // The row fixes the diameter of a table thread, so the field is locked.
    EXPECT_FALSE(dialog_.EditD->isEnabled());
    EXPECT_FALSE(dialog_.GroupGew->isHidden());
    EXPECT_EQ(dialog_.ComboBoxSenk->currentIndex(), 0);
    // OK without any edit still stores the snapped 3000 and 500, not the diameter the hole came
    // with.
    dialog_.OKBtnClick();
    EXPECT_EQ(hole_.Diameter, 3000);
    EXPECT_EQ(hole_.Pitch, 500);
  }
}

TEST_F(HoleDialogTest, UnefListsItsRowsUpToOneInchAndALargeHoleTakesTheInchRow) {
  hole_.Diameter = 30000;
  Show();
  // Snapping 30000 µm to the largest row moves the diameter by 4600 µm, which raises the message,
  // so its answer must be waiting before the kind is chosen.
  prompts_.answers.push_back(mrOK);
  Choose(dialog_.ComboBoxGewinde, 5, &TEditHoleDlg::ComboBoxGewindeChange);
  ASSERT_EQ(dialog_.ComboGewDurch->count(), 14);
  EXPECT_EQ(dialog_.ComboGewDurch->itemText(0).toStdString(), "#12");
  EXPECT_EQ(dialog_.ComboGewDurch->itemText(13).toStdString(), "1\"");
  EXPECT_EQ(dialog_.ComboGewDurch->currentIndex(), 13);
  EXPECT_EQ(dialog_.Hole->Diameter, 25400);
  // One inch is 25400 µm, and 20 threads to the inch give 25400 / 20 = 1270 µm.
  EXPECT_EQ(dialog_.Hole->Pitch, 1270);
  EXPECT_EQ(prompts_.boxes.size(), 1u);

  // Another row, then the free parameters: the combo shows none and typed values stay.
  Choose(dialog_.ComboGewDurch, 1, &TEditHoleDlg::ComboGewDurchChange);
  // Row 1 is a quarter inch: 25400 / 4 = 6350 µm, shown as 6,35 because the hole's unit is still
  // the millimetre.
  EXPECT_EQ(dialog_.Hole->Diameter, 6350);
  EXPECT_EQ(Shown(dialog_.EditD), "6,35");
  dialog_.CheckFreiGew->setChecked(true);
  EXPECT_EQ(dialog_.ComboGewDurch->currentIndex(), -1);
  EXPECT_TRUE(dialog_.EditD->isEnabled());
  EXPECT_TRUE(dialog_.EditSteig->isEnabled());
  // With the free parameters OK must store 6500 and 700 as typed and must not snap them to a row.
  dialog_.EditD->setValue(6.5);
  dialog_.EditSteig->setValue(0.7);
  dialog_.OKBtnClick();
  EXPECT_EQ(hole_.ThreadKind, 5);
  EXPECT_TRUE(hole_.FreeThread);
  EXPECT_EQ(hole_.Diameter, 6500);
  EXPECT_EQ(hole_.Pitch, 700);
}

TEST_F(HoleDialogTest, ACountersinkBetweenRowsIsInterpolatedAndARowDiameterSelectsIt) {
  hole_.Diameter = 3250;
  Show();
  Choose(dialog_.ComboBoxSenk, 1, &TEditHoleDlg::ComboBoxSenkChange);
  EXPECT_EQ(dialog_.ComboSenkDurch->count(), 22);
  // No row has a diameter of 3250, so the combo has no selection and the fields show values worked
  // out between two rows.
  EXPECT_EQ(dialog_.ComboSenkDurch->currentIndex(), -1);
  // The M3 row has a bore of 3,20 and a cone of 6,00, as shown further down. At 3250 both lie
  // above that row, while the flat depth of 0,25 is the one M3 has as well.
  EXPECT_EQ(Shown(dialog_.EditBDurch), "3,45");
  EXPECT_EQ(Shown(dialog_.EditKDurch), "6,50");
  EXPECT_EQ(Shown(dialog_.EditFlachT), "0,25");
  EXPECT_EQ(Shown(dialog_.EditKWinkel), "90,00");
  EXPECT_FALSE(dialog_.GroupSenk->isHidden());
  // Table values are shown but locked; the free countersink unlocks them.
  EXPECT_FALSE(dialog_.EditKDurch->isEnabled());
  EXPECT_TRUE(dialog_.CheckBack->isEnabled());

  // Here the value change alone must select the row. No handler is called by hand.
  dialog_.EditD->setValue(3.0);
  EXPECT_EQ(dialog_.ComboSenkDurch->currentText().toStdString(), "M3");
  EXPECT_EQ(Shown(dialog_.EditBDurch), "3,20");
  EXPECT_EQ(Shown(dialog_.EditKDurch), "6,00");

  // The opposite direction: choosing a row writes its diameter into EditD and its bore into
  // EditBDurch.
  Choose(dialog_.ComboSenkDurch, 9, &TEditHoleDlg::ComboSenkDurchChange);  // M4
  EXPECT_EQ(Shown(dialog_.EditD), "4,00");
  EXPECT_EQ(Shown(dialog_.EditBDurch), "4,30");

  // A thread kind removes the countersink, and a countersink kind the thread.
  Choose(dialog_.ComboBoxGewinde, 1, &TEditHoleDlg::ComboBoxGewindeChange);
  EXPECT_EQ(dialog_.ComboBoxSenk->currentIndex(), 0);
  EXPECT_EQ(dialog_.Hole->CountersinkKind, 0);
  EXPECT_TRUE(dialog_.GroupSenk->isHidden());
  // The diameter is still the 4 mm of the M4 row, so the second countersink kind fills in its own
  // values for that size, the 4300 and 8300 read back after OK.
  Choose(dialog_.ComboBoxSenk, 2, &TEditHoleDlg::ComboBoxSenkChange);
  EXPECT_EQ(dialog_.ComboBoxGewinde->currentIndex(), 0);
  EXPECT_EQ(dialog_.Hole->ThreadKind, 0);
  dialog_.OKBtnClick();
  EXPECT_EQ(hole_.CountersinkKind, 2);
  EXPECT_EQ(hole_.ThreadKind, 0);
  EXPECT_EQ(hole_.BoreDiameter, 4300);
  EXPECT_EQ(hole_.ConeDiameter, 8300);
}

TEST_F(HoleDialogTest, AFreeCountersinkOpensWithTheUsersValues) {
  hole_.Diameter = 3000;
  hole_.CountersinkKind = 1;
  hole_.FreeCountersink = true;
  // Bore, cone and angle all differ from the M3 row (3200, 6000 and 90 degrees), so a FormShow
  // that looked up the table would be noticed.
  hole_.BoreDiameter = 3300;
  hole_.ConeDiameter = 7000;
  hole_.ConeAngle = 100000;
  Show();
  // No row is selected although 3000 is the diameter of M3, because a free countersink does not
  // belong to a row.
  EXPECT_EQ(dialog_.ComboSenkDurch->currentIndex(), -1);
  EXPECT_EQ(Shown(dialog_.EditBDurch), "3,30");
  EXPECT_EQ(Shown(dialog_.EditKWinkel), "100,00");
  EXPECT_TRUE(dialog_.EditKDurch->isEnabled());
  dialog_.OKBtnClick();
  EXPECT_EQ(hole_.ConeDiameter, 7000);
  EXPECT_EQ(hole_.ConeAngle, 100000);
}

TEST_F(HoleDialogTest, TheCheckShowsItsMessageRedAndBlocksOkUntilTheValueIsGood) {
  struct Case {
    const char* name;
    std::function<void(TEditHoleDlg&)> edit;
    const char* message;  // empty: no error
  };
  // The angle is tested on both sides of its range: 0 and 180 are accepted, -1 and 181 are
  // refused. The bore of 0,5 is typed and not set, so that the refused text stays in the field for
  // the message to quote.
  const Case cases[] = {
      {"cone angle 181", [](TEditHoleDlg& d) { d.EditKWinkel->setValue(181); },
       "Fehler: Der Kegelwinkel der Senkung ist nicht im zulässigen Bereich (0°<=x<=180°)"},
      {"cone angle -1", [](TEditHoleDlg& d) { d.EditKWinkel->setValue(-1); },
       "Fehler: Der Kegelwinkel der Senkung ist nicht im zulässigen Bereich (0°<=x<=180°)"},
      {"cone angle 180, a flat counterbore", [](TEditHoleDlg& d) { d.EditKWinkel->setValue(180); }, ""},
      {"cone angle 0", [](TEditHoleDlg& d) { d.EditKWinkel->setValue(0); }, ""},
      {"negative flat depth", [](TEditHoleDlg& d) { d.EditFlachT->setValue(-0.5); },
       "Fehler: Negative Flachsenkungen sind nicht möglich!"},
      {"bore below every cutter",
       [](TEditHoleDlg& d) {
         d.EditBDurch->selectAll();
         QTest::keyClicks(d.EditBDurch, QStringLiteral("0,5"));
       },
       "Fehler: Bohrungsdurchmesser: \"0,5\" ist hier nicht erlaubt; erlaubt sind Zahlen von 1,00 bis 1000,00."},
      {"good again", [](TEditHoleDlg& d) { d.EditKWinkel->setValue(90); }, ""},
  };
  hole_.Diameter = 3000;
  hole_.CountersinkKind = 1;
  for (const Case& c : cases) {
    // No case presses OK, so hole_ keeps its table countersink and each show starts again from
    // good M3 values.
    Show();
    // The countersink fields are locked until the free countersink is chosen.
    dialog_.CheckFreiSenk->setChecked(true);
    c.edit(dialog_);
    // An empty message means no error. LabelPreErr depends on the kind of error: it shows for the
    // angle of 181, but stays hidden for the typed 0,5, where FirstRefusedField finds a field.
    const bool error = *c.message != 0;
    EXPECT_EQ(dialog_.LabelErr->text().toStdString(), c.message) << c.name;
    EXPECT_EQ(TextColor(dialog_.LabelErr), error ? 0x0000FF : 0xFF0000) << c.name;
    EXPECT_EQ(dialog_.OKBtn->isEnabled(), !error) << c.name;
    // The picture tells of the check; a refused number only on the error line.
    EXPECT_EQ(dialog_.LabelPreErr->isHidden(), !error || FirstRefusedField(&dialog_)) << c.name;
  }
  // OK while disabled does nothing.
  Show();
  dialog_.CheckFreiSenk->setChecked(true);
  dialog_.EditKWinkel->setValue(181);
  dialog_.OKBtn->click();
  EXPECT_EQ(dialog_.result(), mrNone);
  // The ticked box and the 181 degrees stayed in the dialog; hole_ still has what it had before
  // the show.
  EXPECT_FALSE(hole_.FreeCountersink);
  EXPECT_EQ(hole_.ConeAngle, 0);

  // A thread without a thread cutter of its pitch.
  hole_.CountersinkKind = 0;
  hole_.Diameter = 10000;
  hole_.ThreadKind = 1;
  cutters_.Insert(Cutter("Fraeser 8", 8000));
  Show();
  // The pitch field can be edited only with free parameters. A pitch of 3 mm on this 10 mm thread
  // is then refused as too deep.
  dialog_.CheckFreiGew->setChecked(true);
  dialog_.EditSteig->setValue(3);
  EXPECT_EQ(dialog_.LabelErr->text().toStdString(),
            "Fehler: Die Gänge des Gewindes sind zu tief. Bitte verkleiner Sie die Steigung.");
  EXPECT_FALSE(dialog_.OKBtn->isEnabled());
}

// A bore is milled with the smallest milling cutter at least: the diameter field takes no
// smaller number, and the check of a bore the tables make too small (a thread's core) names
// it, in the hole's unit and the language's words.
TEST_F(HoleDialogTest, TheSmallestBoreIsNamedByTheFieldAndByTheCheck) {
  struct Case {
    const char* name;
    int language;
    uint8_t unit;
    uint8_t thread;       // a free metric thread of 1.6 mm with a pitch of 0.6 mm: its core is 0.95 mm
    const char* keys;     // typed into EditD
    const char* message;  // LabelErr
  };
  // The smallest bore of 1 mm reads 1,00 in millimetres and 1 / 25.4 = 0,0394 in inches, where
  // lengths have four decimals. The thread rows type nothing, because their core of 0.95 mm is
  // already below it.
  const Case cases[] = {
      {"German 0", kLanguageGerman, UnitMillimetre, 0, "0",
       "Fehler: Durchmesser: \"0\" ist hier nicht erlaubt; erlaubt sind Zahlen von 1,00 bis 1000,00."},
      {"English 0.5", kLanguageEnglish, UnitMillimetre, 0, "0.5",
       "Error: Diameter: \"0.5\" is not allowed here; allowed are numbers from 1.00 to 1000.00."},
      {"German inches", kLanguageGerman, UnitInch, 0, "0,02",
       "Fehler: Durchmesser: \"0,02\" ist hier nicht erlaubt; erlaubt sind Zahlen von 0,0394 bis 1000,0000."},
      {"German thread core", kLanguageGerman, UnitMillimetre, 1, "",
       "Fehler: Der angegebene Durchmesser der Durchgangsbohrung ist zu klein. \nBitte geben Sie einen größeren an. "
       "Der kleinste mögliche Durchmesser ist 1,00 Millimeter."},
      {"English thread core", kLanguageEnglish, UnitMillimetre, 1, "",
       "Error: The Diameter is too small. Please specify a greater one. The smallest possible diameter is 1.00 "
       "Millimeter."},
      {"English thread core in inches", kLanguageEnglish, UnitInch, 1, "",
       "Error: The Diameter is too small. Please specify a greater one. The smallest possible diameter is 0.0394 "
       "Inches."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SwitchLanguage(c.language);
    hole_.CountersinkKind = 0;
    // A free thread keeps the given 1.6 mm and 0.6 mm instead of taking a table row.
    hole_.FreeThread = c.thread != 0;
    hole_.Pitch = 600;
    hole_.Unit = c.unit;
    hole_.Diameter = c.thread ? 1600 : 3000;
    hole_.ThreadKind = c.thread;
    Show();
    // Without keys the error has to stand right after Show(), found by the check of the hole as it
    // was opened.
    if (*c.keys) {
      dialog_.EditD->selectAll();
      QTest::keyClicks(dialog_.EditD, QString::fromUtf8(c.keys));
    }
    EXPECT_EQ(dialog_.LabelErr->text().toStdString(), c.message);
    EXPECT_FALSE(dialog_.OKBtn->isEnabled());
    dialog_.CancelBtn->click();
    EXPECT_EQ(hole_.Diameter, c.thread ? 1600 : 3000);
  }
}

TEST_F(HoleDialogTest, ALanguageSwitchRecaptionsTheOpenDialog) {
  hole_.Diameter = 3000;
  hole_.CountersinkKind = 1;
  hole_.ThreadKind = 0;
  Show();
  dialog_.CheckFreiSenk->setChecked(true);
  // Sets up an error first, so that the switch has to translate a message already on display as
  // well as the fixed captions.
  dialog_.EditKWinkel->setValue(181);
  // FormShow is not called again after the switch. The open dialog must renew its texts itself and
  // keep the typed 181.
  SwitchLanguage(kLanguageEnglish);
  EXPECT_EQ(dialog_.LabelErr->text().toStdString(),
            "Error: The cone angle of the countersunk is out of range (0°<=x<=180°)");
  EXPECT_EQ(Shown(dialog_.EditD), "3.00");
  EXPECT_EQ(Shown(dialog_.EditKWinkel), "181.00");
  EXPECT_EQ(dialog_.ComboBoxSenk->itemText(0).toStdString(), "None");
  EXPECT_EQ(dialog_.ComboBoxGewinde->itemText(1).toStdString(), "Metric Thread");
  EXPECT_EQ(dialog_.LabelTE->text().toStdString(), "Millimeter");
  EXPECT_EQ(dialog_.CheckBack->text().toStdString(), "Place on backside");
  // A good angle lifts the error, so OK goes through and 100 degrees are stored as 100000.
  dialog_.EditKWinkel->setValue(100);
  dialog_.OKBtnClick();
  EXPECT_EQ(hole_.ConeAngle, 100000);
}

TEST_F(HoleDialogTest, SwitchingToInchAndBackKeepsEveryLength) {
  hole_.Diameter = 3000;
  hole_.Blind = true;
  hole_.Depth = 1000;
  Show();
  Choose(dialog_.ComboBoxDE, 1, &TEditHoleDlg::ComboBoxDEChange);
  // 3000 / 25400 = 0.11811, shown with four decimals. Back in millimetres the field must read 3,00
  // again.
  EXPECT_EQ(Shown(dialog_.EditD), "0,1181");
  // The step follows the unit as well: 0.01 inch against 0.5 mm.
  EXPECT_EQ(dialog_.EditD->singleStep(), 0.01);
  EXPECT_EQ(dialog_.LabelTE->text().toStdString(), "Zoll");
  Choose(dialog_.ComboBoxDE, 0, &TEditHoleDlg::ComboBoxDEChange);
  EXPECT_EQ(Shown(dialog_.EditD), "3,00");
  EXPECT_EQ(dialog_.EditD->singleStep(), 0.5);
  // Typed in inches, stored in micrometres, kept in the chosen unit.
  Choose(dialog_.ComboBoxDE, 1, &TEditHoleDlg::ComboBoxDEChange);
  dialog_.EditD->setValue(0.25);
  dialog_.OKBtnClick();
  // 0.25 inch times 25400 is 6350 µm.
  EXPECT_EQ(hole_.Diameter, 6350);
  // The depth of 1000 µm shows as 0,0394 inch, and reading that text back would give 1001. A
  // length the user did not edit must therefore keep its stored value.
  EXPECT_EQ(hole_.Depth, 1000);
  EXPECT_EQ(hole_.Unit, UnitInch);
}

TEST_F(HoleDialogTest, TheBackSideIsOfferedForCountersinksAndThreadsFromAccessLevel31) {
  Show();
  EXPECT_FALSE(dialog_.CheckBack->isEnabled()) << "a plain through hole";
  Choose(dialog_.ComboBoxSenk, 1, &TEditHoleDlg::ComboBoxSenkChange);
  EXPECT_TRUE(dialog_.CheckBack->isEnabled());
  dialog_.CheckBack->setChecked(true);
  dialog_.OKBtnClick();
  EXPECT_EQ(hole_.Flags & TElement::FlagBackSide, TElement::FlagBackSide);
  // The check is hidden at this level, yet the flag set through it was stored.
  EXPECT_TRUE(dialog_.CheckBack->isHidden()) << "access level 0";

  // Set before the second dialog is constructed, which shows the check without a FormShow.
  GlobalOptions.Admin = 31;
  TEditHoleDlg admin(prompts_);
  EXPECT_FALSE(admin.CheckBack->isHidden());
}

TEST_F(HoleDialogTest, CalculatorButtonsOpenOnTheirOwnField) {
  hole_.Diameter = 3000;
  hole_.Blind = true;
  hole_.Depth = 2000;
  Show();
  std::vector<double> seeds;
  // Runs in place of the calculator's modal loop. It notes the value the calculator opened with,
  // adds 1 and accepts.
  prompts_.modal = [&](QDialog& d) {
    auto& calc = dynamic_cast<TCalculatorDlg&>(d);
    seeds.push_back(calc.Calculator.Value());
    calc.Press('+');
    calc.Press('1');
    calc.OKBtnClick();
    return d.result();
  };
  dialog_.CalcTBtn->click();
  dialog_.CalcDBtn->click();
  // The depth button is clicked first, so its 2.0 comes before the diameter's 3.0. After adding 1,
  // OK stores 3000 and 4000.
  EXPECT_EQ(seeds, (std::vector<double>{2.0, 3.0}));
  dialog_.OKBtnClick();
  EXPECT_EQ(hole_.Depth, 3000);
  EXPECT_EQ(hole_.Diameter, 4000);
}

TEST_F(HoleDialogTest, HelpOpensTheHelpFileThroughTheShell) {
  Show();
  prompts_.answers.push_back(mrOK);
  dialog_.HelpBtn->click();
  ASSERT_EQ(prompts_.boxes.size(), 1u) << "no help file in this installation";
  EXPECT_NE(prompts_.boxes[0].text.find("Quellix.hlp"), std::string::npos);
}

TEST_F(HoleDialogTest, PictureInBothLanguages) {
  hole_.Diameter = 3000;
  hole_.CountersinkKind = 1;
  hole_.Blind = true;
  hole_.Depth = 2000;
  dialog_.Thickness = 3000;
  dialog_.Element = &hole_;
  dialog_.Cutters = &cutters_;
  for (int language : {kLanguageGerman, kLanguageEnglish}) {
    SwitchLanguage(language);
    const QImage picture = qxtest::FormPicture(dialog_, language == kLanguageGerman ? "EditHoleDlg_de" : "EditHoleDlg_en");
    // The test does not call FormShow. The selected M3 row proves that showing the form for the
    // picture filled the controls from the hole.
    EXPECT_EQ(dialog_.ComboSenkDurch->currentText().toStdString(), "M3");
    EXPECT_EQ(dialog_.windowTitle().toStdString(),
              language == kLanguageGerman ? "Eigenschaften der Bohrung" : "Thru-hole Properties");
    // The side view shows grey material.
    const QPoint inBox = dialog_.PaintBox->mapTo(&dialog_, QPoint(8, dialog_.PaintBox->height() / 2));
    EXPECT_EQ(picture.pixelColor(inBox).rgb() & 0xFFFFFF, 0xEEEEEEu);
    // Hidden again so that the second language starts with a new show.
    dialog_.hide();
  }
}

// The countersink kinds are named in the program's language; the hole keeps the kind's number.
TEST_F(HoleDialogTest, TheCountersinkKindsAreNamedInTheProgramsLanguage) {
  // Reads the names in list order, because the position of an entry is the kind number that the
  // hole stores.
  const auto kinds = [this] {
    std::vector<std::string> names;
    for (int i = 0; i < dialog_.ComboBoxSenk->count(); ++i) names.push_back(dialog_.ComboBoxSenk->itemText(i).toStdString());
    return names;
  };
  Show();
  EXPECT_EQ(kinds(), (std::vector<std::string>{"Keine", "Für normale Senkkopfschrauben (DIN 74A)",
                                               "Für Senkkopfschrauben mit Imbus (DIN 74B)",
                                               "Für Senkblechschrauben (DIN 74C)", "Für Senknieten (DIN 661)",
                                               "Für ANSI Senkschrauben 100° (B18.6.3-1972)",
                                               "Für ANSI Senkschrauben (B18.6.3-1972)"}));
  dialog_.CancelBtn->click();
  SwitchLanguage(kLanguageEnglish);
  Show();
  EXPECT_EQ(kinds(), (std::vector<std::string>{"None", "For standard countersunk screws (DIN 74A)",
                                               "For countersunk hexagon socket screws (DIN 74B)",
                                               "For countersunk tapping screws (DIN 74C)",
                                               "For countersunk rivets (DIN 661)",
                                               "For ANSI flat head screws 100° (B18.6.3-1972)",
                                               "For ANSI flat head screws (B18.6.3-1972)"}));
  // Entry 2 of the English list must store the same kind 2 as it would in German, whatever its
  // name.
  Choose(dialog_.ComboBoxSenk, 2, &TEditHoleDlg::ComboBoxSenkChange);
  dialog_.OKBtn->click();
  EXPECT_EQ(hole_.CountersinkKind, 2);
}

}  // namespace
