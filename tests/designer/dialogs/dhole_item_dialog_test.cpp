// The D-hole and engraving item dialogs through their handlers.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <fstream>

#include "designer/Dialogs/Common/CutterCombo.h"
#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Dialogs/Common/PaintBox.h"
#include "designer/Dialogs/Elements/EditDHoleDlg.h"
#include "designer/Dialogs/Elements/EditGravItemDlg.h"
#include "dialog_fixture.h"
#include "panel/document/Platte.h"
#include "panel/files/GravurColors.h"
#include "tests/support/form_picture.h"
#include "tests/support/temp_dir.h"

namespace {

using dialogtest::Cutter;
using dialogtest::TextColor;

// Text of the message raised when no listed cutter has the hole's diameter. It is compared in
// full, so it must match character for character.
constexpr const char* kNoFittingCutter = "Kann passenden Fräser...";

// Fixture for the D-hole dialog: a 10 mm hole, 8 mm across the flat, with a hand-picked 2 mm
// cutter. The table also holds a thread cutter, so the tests notice if anything but milling
// cutters gets into the list or is chosen automatically.
class DHoleDialogTest : public dialogtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    cutters_.Insert(Cutter("Gewinde M3", 2500, kCutterThread, 1000));
    cutters_.Insert(Cutter("Fraeser A", 2000));
    cutters_.Insert(Cutter("Fraeser B", 3000));
    hole_.Unit = UnitMillimetre;
    hole_.Diameter = 10000;
    hole_.FlatDistance = 8000;
    hole_.CutterDiameter = 2000;
    hole_.AutoCutter = false;
  }
  // No list is filled here, because this dialog's FormShow fills ComboBoxF itself from Cutters.
  // Element and Cutters therefore have to be set first. Every call points the dialog back at
  // hole_.
  void Show() {
    dialog_.Element = &hole_;
    dialog_.Cutters = &cutters_;
    dialog_.FormShow();
  }
  std::string Shown(TNumberEdit* field) const { return field->text().toStdString(); }

  TCutters cutters_;
  TDHole hole_{nullptr};
  TEditDHoleDlg dialog_{prompts_};
};

TEST_F(DHoleDialogTest, ListsTheMillingCuttersAndTheChosenEntryGivesItsDiameter) {
  Show();
  // Asserted, as the rows read below exist only if the list has both entries.
  ASSERT_EQ(dialog_.ComboBoxF->count(), 2);
  EXPECT_EQ(dialog_.ComboBoxF->itemText(0).toStdString(), "Fraeser A");
  EXPECT_EQ(dialog_.ComboBoxF->itemText(1).toStdString(), "Fraeser B");
  EXPECT_EQ(dialog_.ComboBoxF->currentIndex(), 0);
  // A stored diameter that is in the list is selected without a message.
  EXPECT_TRUE(prompts_.boxes.empty());
  dialog_.ComboBoxF->setCurrentIndex(1);
  dialog_.ComboBoxFChange();
  // The handler writes to the dialog's working copy DHole at once; hole_ gets the new diameter
  // with OK.
  EXPECT_EQ(dialog_.DHole->CutterDiameter, 3000);
  dialog_.OKBtnClick();
  EXPECT_EQ(hole_.CutterDiameter, 3000);
}

TEST_F(DHoleDialogTest, ACutterDiameterNotInTheListSelectsTheNearestAfterTheFixedMessage) {
  // 2600 lies 600 from the 2 mm cutter and 400 from the 3 mm one, so the 3 mm cutter is selected.
  // The thread cutter at 2500 would be nearer, but it is not listed.
  hole_.CutterDiameter = 2600;
  // The answer must be waiting before the show, which raises the message while filling the list.
  prompts_.answers.push_back(mrOK);
  Show();
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].text, kNoFittingCutter);
  EXPECT_EQ(dialog_.ComboBoxF->currentText().toStdString(), "Fraeser B");
  dialog_.OKBtnClick();
  EXPECT_EQ(hole_.CutterDiameter, 3000);
}

// A warning leaves OK enabled, an error disables it. A width equal to the diameter already warns.
// In the rows with the 3 mm cutter, errors take the place of warnings: 2.5 by 4 is also wider than
// its diameter, yet the diameter error is shown.
TEST_F(DHoleDialogTest, TheCheckWarnsInBlueAndFailsInRed) {
  struct Case {
    double diameter, width;
    // Row in the dialog's list, not in the table: 0 is the 2 mm cutter, 1 the 3 mm one.
    int cutterRow;
    const char* key;  // null: no text
    bool error;
  };
  const Case cases[] = {
      {10, 8, 0, nullptr, false},
      {10, 10, 0, "Warnung: Die Breite ist größer als der Druchmesser", false},
      {10, 12, 0, "Warnung:", false},
      {2.5, 2.5, 1, "Fehler: Die angegebene Breite ist zu klein", true},  // the later rule's text wins
      {2.5, 4, 1, "Fehler: Der angegebene Durchmesser ist zu klein", true},
      {10, 2.5, 1, "Fehler: Die angegebene Breite ist zu klein", true},
  };
  for (const Case& c : cases) {
    // OK is never pressed in the loop, so hole_ stays unchanged and each case starts from the same
    // 10 by 8 hole.
    Show();
    dialog_.ComboBoxF->setCurrentIndex(c.cutterRow);
    dialog_.ComboBoxFChange();
    dialog_.EditD->setValue(c.diameter);
    dialog_.EditB->setValue(c.width);
    const std::string text = dialog_.LabelErr->text().toStdString();
    if (c.key) {
      // Just the beginning is compared, so the table can hold shortened messages.
      EXPECT_EQ(text.rfind(c.key, 0), 0u) << text;
    } else {
      EXPECT_EQ(text, "");
    }
    EXPECT_EQ(dialog_.OKBtn->isEnabled(), !c.error) << c.diameter << " " << c.width;
    // Colours have red in the low byte: 0x0000FF is red and 0xFF0000 is blue. Blue is also
    // expected when there is no text.
    EXPECT_EQ(TextColor(dialog_.LabelErr), c.error ? 0x0000FF : 0xFF0000);
  }
  // A language switch while the dialog is open shows the message in the new language.
  SwitchLanguage(kLanguageEnglish);
  // The dialog still holds the last case, a 2.5 mm width with the 3 mm cutter. Its message must be
  // built anew in English, and the number changes from a decimal comma to a point.
  EXPECT_EQ(dialog_.LabelErr->text().toStdString().rfind("Error: The given width is too small", 0), 0u);
  EXPECT_EQ(Shown(dialog_.EditB), "2.50");
}

TEST_F(DHoleDialogTest, AnEmptyCutterListFailsTheCheckInsteadOfReadingANullCutter) {
  TCutters threadsOnly;
  threadsOnly.Insert(Cutter("Gewinde", 2500, kCutterThread, 1000));
  // A table without milling cutters and no table at all must behave alike. The cast gives both
  // list elements the same type, without which the loop's initializer list could not be deduced.
  for (TCutters* table : {&threadsOnly, static_cast<TCutters*>(nullptr)}) {
    dialog_.Element = &hole_;
    dialog_.Cutters = table;
    // Each show finds nothing to list and raises its message again, so one answer is queued per
    // pass.
    prompts_.answers.push_back(mrOK);
    dialog_.FormShow();
    EXPECT_EQ(dialog_.ComboBoxF->count(), 0);
    EXPECT_FALSE(dialog_.OKBtn->isEnabled());
    EXPECT_EQ(dialog_.LabelErr->text().toStdString(), "Fehler: Es ist kein Fräser für die D-Bohrung vorhanden.");
    // Automatic choice searches the table again; finding nothing, it must leave the check failed.
    dialog_.CheckAutoF->setChecked(true);
    EXPECT_FALSE(dialog_.OKBtn->isEnabled());
  }
}

// Shows, changes and cancels, then shows again and accepts with the unit switched. The second show
// must take everything from the element, the unit included, and not from the abandoned edits.
TEST_F(DHoleDialogTest, FormShowReproducesTheElementAndOkKeepsTheChosenUnit) {
  hole_.SetAngle(45000);
  hole_.TwoFlats = true;
  Show();
  EXPECT_EQ(Shown(dialog_.EditD), "10,00");
  EXPECT_EQ(Shown(dialog_.EditB), "8,00");
  EXPECT_EQ(Shown(dialog_.EditW), "45,00");
  EXPECT_TRUE(dialog_.RadioDoppelt->isChecked());
  EXPECT_FALSE(dialog_.CheckAutoF->isChecked());
  EXPECT_TRUE(dialog_.ComboBoxF->isEnabled());

  // Everything changed, then Cancel.
  dialog_.EditD->setValue(12);
  // Clicked and not just set, so the change takes the same path as a user's choice.
  dialog_.RadioEinfach->click();
  dialog_.CheckAutoF->setChecked(true);
  dialog_.ComboBoxE->setCurrentIndex(1);
  dialog_.ComboBoxEChange();
  dialog_.CancelBtn->click();
  EXPECT_EQ(hole_.Diameter, 10000);
  EXPECT_TRUE(hole_.TwoFlats);
  EXPECT_FALSE(hole_.AutoCutter);

  // A second show starts from the element; the unit switch is kept on OK.
  Show();
  EXPECT_EQ(Shown(dialog_.EditD), "10,00");
  EXPECT_EQ(dialog_.ComboBoxE->currentIndex(), 0);
  EXPECT_TRUE(dialog_.RadioDoppelt->isChecked());
  EXPECT_FALSE(dialog_.CheckAutoF->isChecked());
  dialog_.ComboBoxE->setCurrentIndex(1);
  dialog_.ComboBoxEChange();
  // 10 mm / 25.4 = 0.3937 inches.
  EXPECT_EQ(Shown(dialog_.EditD), "0,3937");
  // The lower limit of the field is in the unit shown, so the unit switch has to replace it along
  // with the value.
  EXPECT_EQ(dialog_.EditD->minimum(), 0.05);
  EXPECT_EQ(dialog_.LabelBE->text().toStdString(), "Zoll");
  dialog_.OKBtn->click();
  EXPECT_EQ(dialog_.result(), mrOK);
  EXPECT_EQ(hole_.Unit, UnitInch);
  EXPECT_EQ(hole_.Diameter, 10000);
  // Exactly 8000 again: reading back the four-decimal display 0,3150 would have given 8001.
  EXPECT_EQ(hole_.FlatDistance, 8000);
  EXPECT_EQ(hole_.Angle, 45000);
}

// The automatic choice depends on the ratio of flat distance to diameter. 8 / 10 = 0.8 takes the 3
// mm cutter, 6 / 10 = 0.6 the 2 mm one. Typing a new width repeats the choice at once.
TEST_F(DHoleDialogTest, AutomaticCutterChoiceFollowsTheFlatAndDisablesTheList) {
  Show();
  dialog_.CheckAutoF->setChecked(true);
  EXPECT_FALSE(dialog_.ComboBoxF->isEnabled());
  EXPECT_EQ(dialog_.ComboBoxF->currentText().toStdString(), "Fraeser B") << "ratio 0.8 allows 3 mm";
  dialog_.EditB->setValue(6);
  EXPECT_EQ(dialog_.ComboBoxF->currentText().toStdString(), "Fraeser A") << "ratio 0.6 allows 2 mm";
  dialog_.OKBtnClick();
  EXPECT_TRUE(hole_.AutoCutter);
  EXPECT_EQ(hole_.CutterDiameter, 2000);

  // The next show on an element without automatic choice shows that element's own values.
  TDHole other(nullptr);
  other.Unit = UnitMillimetre;
  other.Diameter = 7000;
  other.FlatDistance = 5000;
  other.CutterDiameter = 3000;
  other.AutoCutter = false;
  // FormShow is called directly, since Show would set Element back to hole_.
  dialog_.Element = &other;
  dialog_.FormShow();
  EXPECT_EQ(Shown(dialog_.EditD), "7,00");
  EXPECT_EQ(Shown(dialog_.EditB), "5,00");
  // The previous show ended with automatic choice on and the 2 mm cutter. Neither may carry over:
  // this element has the choice off and its own 3000 is selected.
  EXPECT_EQ(dialog_.ComboBoxF->currentText().toStdString(), "Fraeser B");
}

TEST_F(DHoleDialogTest, PreviewAndPictureInBothLanguages) {
  dialog_.Element = &hole_;
  dialog_.Cutters = &cutters_;
  for (int language : {kLanguageGerman, kLanguageEnglish}) {
    SwitchLanguage(language);
    const QImage picture = qxtest::FormPicture(dialog_, language == kLanguageGerman ? "EditDHoleDlg_de" : "EditDHoleDlg_en");
    EXPECT_EQ(dialog_.windowTitle().toStdString(),
              language == kLanguageGerman ? "Eigenschaften der D-Bohrung" : "D-Hole properties");
    // The preview has to draw at the size of the box it appears in.
    EXPECT_EQ(dialog_.Preview->GetWindowWidth(), dialog_.PaintBox->width());
    // The hole is drawn: the preview has ink besides white.
    const QImage box = qxtest::WidgetPicture(*dialog_.PaintBox);
    bool ink = false;
    // Both loops stop at the first pixel that is not white. The mask drops the alpha byte, which
    // would otherwise make every pixel differ from 0xFFFFFF.
    for (int y = 0; y < box.height() && !ink; ++y)
      for (int x = 0; x < box.width() && !ink; ++x) ink = (box.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_TRUE(ink);
    dialog_.hide();
  }
}

// Fixture for the engraving item dialog. Besides cutters it needs a colour table, which is read
// from a small Gravur.ini in a temporary directory and installed for the lifetime of the test. The
// item is a 20 by 10 mm outline whose 0.4 mm line equals the engraving cutter, so it opens without
// an error.
class GravItemDialogTest : public dialogtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The stream is a temporary and is closed at the end of this statement, so the file is
    // complete before anything reads it. Farbe has red in the low byte: 204 is 0x0000CC.
    std::ofstream(dir_.path() / "Gravur.ini") << "[Weiss]\nNummer=0\nFarbe=16777215\nNameGB=White\n\n"
                                                 "[Rot]\nNummer=2\nFarbe=204\nNameGB=Red\n";
    // Has to point at the directory before TGravurColors is constructed on the next line, as the
    // colours come from there.
    GlobalOptions.ConfPath = dir_.path();
    colours_ = std::make_unique<TGravurColors>();
    installColours_ = std::make_unique<TInstallGravurColors>(colours_.get());
    cutters_.Insert(Cutter("Fraeser 2", 2000));
    cutters_.Insert(Cutter("Gravur 0.4", 400, kCutterEngraving));
    cutters_.Insert(Cutter("Gewinde", 2500, kCutterThread, 1000));
    item_.Unit = UnitMillimetre;
    item_.Kind = TGravurItem::ShapeRectangle;
    item_.Width = 20000;
    item_.Height = 10000;
    item_.LineWidth = 400;
    item_.CutterDiameter = 400;
    item_.UseCutterDiameter = false;
    item_.ColorNumber = 2;
  }
  // The caller's part: the cutter list, then the show.
  void Show() {
    dialog_.Element = &item_;
    dialog_.Cutters = &cutters_;
    // Unlike the D-hole dialog, this one expects its list filled by the caller. Milling and
    // engraving cutters both appear in it, with the 2 mm milling cutter in row 0.
    FillCutterCombo(prompts_, &cutters_, item_.CutterDiameter, dialog_.ComboBoxF, 1);
    dialog_.FormShow();
  }
  std::string Shown(TNumberEdit* field) const { return field->text().toStdString(); }

  // Members are destroyed in reverse order: the dialog first, then the installed colours, then the
  // table they refer to, and the directory last.
  qxtest::TempDir dir_;
  std::unique_ptr<TGravurColors> colours_;
  std::unique_ptr<TInstallGravurColors> installColours_;
  TCutters cutters_;
  TGravurItem item_{nullptr};
  TEditGravItemDlg dialog_{prompts_};
};

TEST_F(GravItemDialogTest, FormShowReproducesTheItemAndCancelLeavesIt) {
  // The label holds a placeholder from construction; the check during the show must clear it.
  EXPECT_EQ(dialog_.LabelErr->text().toStdString(), "Fehler") << "before the first check";
  Show();
  EXPECT_EQ(dialog_.ComboBoxForm->currentText().toStdString(), "Rechteck");
  EXPECT_EQ(Shown(dialog_.EditB), "20,00");
  EXPECT_EQ(Shown(dialog_.EditH), "10,00");
  // Number 2 of the item is matched with Nummer in the colour file, which gives the name shown.
  EXPECT_EQ(dialog_.ComboFarbe->currentText().toStdString(), "Rot");
  EXPECT_EQ(dialog_.ComboBoxF->currentText().toStdString(), "Gravur 0.4");
  EXPECT_FALSE(dialog_.EditH->isHidden());
  EXPECT_FALSE(dialog_.EditR->isHidden());
  EXPECT_EQ(dialog_.LabelErr->text().toStdString(), "");
  EXPECT_TRUE(dialog_.OKBtn->isEnabled());

  // Row 0 is the line, whose fields differ from those of the rectangle.
  dialog_.ComboBoxForm->setCurrentIndex(0);
  dialog_.ComboBoxChange();
  dialog_.EditB->setValue(5);
  dialog_.ComboFarbe->setCurrentIndex(0);
  dialog_.ComboFarbeChange();
  dialog_.CancelBtn->click();
  // Shape, width and colour were all changed in the dialog; none may reach the item without OK.
  EXPECT_EQ(item_.Kind, TGravurItem::ShapeRectangle);
  EXPECT_EQ(item_.Width, 20000);
  EXPECT_EQ(item_.ColorNumber, 2);

  Show();
  EXPECT_EQ(dialog_.ComboBoxForm->currentText().toStdString(), "Rechteck");
  EXPECT_EQ(Shown(dialog_.EditB), "20,00");
  EXPECT_EQ(dialog_.ComboFarbe->currentText().toStdString(), "Rot");
  dialog_.ComboFarbe->setCurrentIndex(0);
  dialog_.ComboFarbeChange();
  dialog_.CheckFill->setChecked(true);
  dialog_.OKBtn->click();
  EXPECT_EQ(item_.ColorNumber, 0);
  // OK takes the value belonging to the chosen colour as well as its number: 16777215 from the
  // file is 0xFFFFFF.
  EXPECT_EQ(item_.FillColor, 0xFFFFFF);
  EXPECT_TRUE(item_.Fill);
  EXPECT_EQ(item_.Width, 20000);
}

TEST_F(GravItemDialogTest, ALineHidesHeightRadiusAndFillAndChecksItsWidthEvenWhenFilled) {
  item_.Fill = true;
  item_.LineWidth = 300;  // below the 0.4 mm cutter
  Show();
  // The 0.3 mm line is narrower than the 0.4 mm cutter, which matters when the line itself is
  // engraved and not when the area is filled.
  EXPECT_EQ(dialog_.LabelErr->text().toStdString(), "") << "a filled rectangle does not need the line width";
  dialog_.ComboBoxForm->setCurrentIndex(0);
  // Fill is still set behind its hidden check box, but a line has no area. The check must
  // therefore ignore it and apply the line width rule.
  dialog_.ComboBoxChange();
  // The type is spelled out because the controls have different classes and need QWidget* as their
  // common element type.
  for (QWidget* w : std::initializer_list<QWidget*>{dialog_.EditH, dialog_.LabelH, dialog_.EditR, dialog_.LabelRB,
                                                    dialog_.CheckFill})
    EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
  EXPECT_EQ(dialog_.LabelErr->text().toStdString().rfind("Fehler: Die Linienbreite ist zu klein", 0), 0u);
  EXPECT_FALSE(dialog_.OKBtn->isEnabled());
  dialog_.ComboBoxForm->setCurrentIndex(2);
  dialog_.ComboBoxChange();
  EXPECT_FALSE(dialog_.EditH->isHidden());
  EXPECT_TRUE(dialog_.EditR->isHidden());
  // This shape can be filled, so the fill counts again and the narrow line is no longer an error.
  EXPECT_TRUE(dialog_.OKBtn->isEnabled());
}

TEST_F(GravItemDialogTest, TheChecksOfRectanglesAndFilledAreas) {
  struct Case {
    double width, height, radius;
    bool fill;
    const char* start;
  };
  // The radius rule compares twice the radius with each side: 2 * 2.5 = 5 exceeds 4, and the
  // message names the side that is too short. The filled 20 by 10 area passes even with a line
  // width of 0.
  const Case cases[] = {
      {20, 4, 2.5, false, "Fehler: Der Eckenradius ist zu groß (2*Eckenradius > Höhe)."},
      {4, 20, 2.5, false, "Fehler: Der Eckenradius ist zu groß (2*Eckenradius > Breite)."},
      {0, 0, 0, true, "Fehler: Die Fläche ist zu klein"},
      {20, 10, 2, true, ""},
  };
  for (const Case& c : cases) {
    item_.LineWidth = c.fill ? 0 : 400;  // an outline needs the cutter's width
    item_.Fill = c.fill;
    Show();
    // Every setValue runs the check, so messages may change between these steps; just the state
    // after the last one is tested.
    dialog_.EditR->setValue(c.radius);
    dialog_.EditB->setValue(c.width);
    dialog_.EditH->setValue(c.height);
    const std::string text = dialog_.LabelErr->text().toStdString();
    EXPECT_EQ(text.rfind(c.start, 0), 0u) << text;
    // An empty expected text means the case is accepted, so OK must be enabled for it.
    EXPECT_EQ(dialog_.OKBtn->isEnabled(), *c.start == 0) << text;
  }
}

// With the tool diameter in use the cutter dictates the line width; with automatic choice the line
// width dictates the cutter. Having both on would be circular, so ticking one must clear the other
// and free or lock the matching control.
TEST_F(GravItemDialogTest, ToolDiameterAndAutomaticChoiceExcludeEachOther) {
  Show();
  dialog_.CheckUseFraeserD->setChecked(true);
  EXPECT_FALSE(dialog_.EditLB->isEnabled());
  EXPECT_EQ(Shown(dialog_.EditLB), "0,40");
  dialog_.ComboBoxF->setCurrentIndex(0);
  dialog_.ComboBoxChange();
  EXPECT_EQ(Shown(dialog_.EditLB), "2,00") << "the line width follows the cutter";

  dialog_.CheckAutoF->setChecked(true);
  EXPECT_FALSE(dialog_.CheckUseFraeserD->isChecked());
  EXPECT_FALSE(dialog_.ComboBoxF->isEnabled());
  EXPECT_TRUE(dialog_.EditLB->isEnabled());
  dialog_.EditLB->setValue(1);
  EXPECT_EQ(dialog_.ComboBoxF->currentText().toStdString(), "Gravur 0.4") << "no milling cutter up to 1 mm";
  // The largest milling cutter that fits into 2.5 mm is the 2 mm one, and it takes precedence over
  // the engraving cutter.
  dialog_.EditLB->setValue(2.5);
  EXPECT_EQ(dialog_.ComboBoxF->currentText().toStdString(), "Fraeser 2");
  dialog_.CheckUseFraeserD->setChecked(true);
  EXPECT_FALSE(dialog_.CheckAutoF->isChecked());
  dialog_.OKBtnClick();
  EXPECT_TRUE(item_.UseCutterDiameter);
  EXPECT_FALSE(item_.AutoCutter);
  EXPECT_EQ(item_.CutterDiameter, 2000);
  // 2.5 was typed last, but going back to the tool diameter replaces it with that of the 2 mm
  // cutter still selected.
  EXPECT_EQ(item_.LineWidth, 2000);
}

// OK without touching the colour stores the value of the colour shown, as a new item with
// the value 0 held it.
TEST_F(GravItemDialogTest, OkTakesNumberAndValueOfTheShownColour) {
  struct Case {
    int32_t number, value;  // as the item holds them
    const char* shown;
    int32_t stored;
  } cases[] = {{0, 0, "Weiss", 0xFFFFFF}, {2, 0, "Rot", 204}, {2, 204, "Rot", 204}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    item_.ColorNumber = c.number;
    item_.FillColor = c.value;
    Show();
    EXPECT_EQ(dialog_.ComboFarbe->currentText().toStdString(), c.shown);
    dialog_.OKBtn->click();
    EXPECT_EQ(dialog_.result(), mrOK);
    EXPECT_EQ(item_.ColorNumber, c.number);
    EXPECT_EQ(item_.FillColor, c.stored);
  }
  // Cancel leaves the value as it was.
  item_.FillColor = 0;
  // Showing the dialog must not correct the stored value by itself; that happens with OK.
  Show();
  dialog_.CancelBtn->click();
  EXPECT_EQ(item_.FillColor, 0);
}

TEST_F(GravItemDialogTest, AnUnknownColourOpensWithNoColourAndIsKept) {
  // 77 is in neither section of the colour file, so nothing is selected, and no entry is added for
  // it either.
  item_.ColorNumber = 77;
  item_.FillColor = 0x123456;
  Show();
  EXPECT_EQ(dialog_.ComboFarbe->currentIndex(), -1);
  EXPECT_EQ(dialog_.ComboFarbe->count(), 2);
  dialog_.EditB->setValue(30);
  dialog_.OKBtnClick();
  // Without a selected colour OK has nothing to replace the old one with, so number and value stay
  // while the new width is stored.
  EXPECT_EQ(item_.ColorNumber, 77);
  EXPECT_EQ(item_.FillColor, 0x123456);
  EXPECT_EQ(item_.Width, 30000);
}

// Takes the cutter lookup away step by step: a listed name that is not in the table, an empty
// list, then no table. Every step must end in a failed check and not in the use of a missing
// cutter.
TEST_F(GravItemDialogTest, ACutterNameTheTableDoesNotKnowFailsTheCheck) {
  Show();
  dialog_.ComboBoxF->addItem(QStringLiteral("Verschwunden"));
  dialog_.ComboBoxF->setCurrentIndex(dialog_.ComboBoxF->count() - 1);
  dialog_.ComboBoxChange();
  EXPECT_FALSE(dialog_.OKBtn->isEnabled());
  EXPECT_EQ(dialog_.LabelErr->text().toStdString(), "Fehler: Das gewählte Werkzeug ist nicht vorhanden.");
  dialog_.ComboBoxF->clear();
  dialog_.ComboBoxChange();
  EXPECT_FALSE(dialog_.OKBtn->isEnabled());
  dialog_.Cutters = nullptr;
  dialog_.ComboBoxChange();
  EXPECT_FALSE(dialog_.OKBtn->isEnabled());
}

TEST_F(GravItemDialogTest, UnitSwitchAndPictureInBothLanguages) {
  Show();
  dialog_.ComboBoxE->setCurrentIndex(1);
  dialog_.ComboBoxEChange();
  // 20 mm / 25.4 = 0.7874 inches.
  EXPECT_EQ(Shown(dialog_.EditB), "0,7874");
  EXPECT_EQ(dialog_.LabelHE->text().toStdString(), "Zoll");
  dialog_.OKBtnClick();
  EXPECT_EQ(item_.Width, 20000);
  // The stored unit is what the pictures below start from, which is why their labels read "Zoll"
  // and "Inches" instead of millimetres.
  EXPECT_EQ(item_.Unit, UnitInch);

  for (int language : {kLanguageGerman, kLanguageEnglish}) {
    SwitchLanguage(language);
    FillCutterCombo(prompts_, &cutters_, item_.CutterDiameter, dialog_.ComboBoxF, 1);
    qxtest::FormPicture(dialog_, language == kLanguageGerman ? "EditGravItemDlg_de" : "EditGravItemDlg_en");
    EXPECT_EQ(dialog_.ComboBoxForm->currentText().toStdString(), language == kLanguageGerman ? "Rechteck" : "Rectangle");
    EXPECT_EQ(dialog_.LabelHE->text().toStdString(), language == kLanguageGerman ? "Zoll" : "Inches");
    dialog_.hide();
  }
}

}  // namespace
