// The coordinates dialog through its handlers: the caller's point, FormShow, typed fields in
// the four linked ways, the action, and the point read back after the close.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <string>
#include <vector>

#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Dialogs/Elements/EditKoordDlg.h"
#include "dialog_fixture.h"
#include "tests/support/form_picture.h"
#include "tests/support/tab_chain.h"

namespace {

// Checks that the dialog's linked number fields agree with each other and that the point comes
// back exact. Show writes a point, a mode and a unit into the dialog's public members and runs
// FormShow; a test then changes fields or the action, and Ok clicks the button and reads the point
// from the same members. Points are in thousandths of a millimetre, so 12 typed in millimetres
// reads back as 12000. The dialog lives for a whole test, so what it remembers from one show is
// there in the next.
class KoordDialogTest : public dialogtest::DialogTest {
 protected:
  // The document window's part of a show: the point relative to the origin.
  void Show(int32_t x, int32_t y, bool pointEntry, uint8_t unit = 0) {
    // Set before FormShow, which fills the edit fields from these values. Unit 0 is millimetres
    // and 1 is inches: 10004 shows as 10,00 or as 0,3939.
    dialog_.PointX = x;
    dialog_.PointY = y;
    dialog_.KoordUnit = unit;
    dialog_.PointEntry = pointEntry;
    dialog_.FormShow();
  }
  // The click runs the handlers before it returns, so the point can be read at once. EXPECT is
  // used because ASSERT does not compile in a function that returns a value.
  std::pair<int32_t, int32_t> Ok() {
    dialog_.OKBtn->click();
    EXPECT_EQ(dialog_.result(), mrOK);
    return {dialog_.PointX, dialog_.PointY};
  }
  std::string Shown(const TNumberEdit* field) const { return field->text().toStdString(); }

  TEditKoordDlg dialog_{prompts_};
};

// "X, Tab, value, Enter" puts the value into Y: Tab goes from number to number (the
// calculator buttons take no focus, the unit beside X comes after the numbers), and Enter
// closes with the point typed.
TEST_F(KoordDialogTest, TabGoesFromNumberToNumberAndEnterTakesThePoint) {
  for (const bool pointEntry : {true, false}) {
    SCOPED_TRACE(pointEntry ? "reference point" : "change the selection");
    dialog_.PointX = 5000;
    dialog_.PointY = 7000;
    dialog_.KoordUnit = 0;
    dialog_.PointEntry = pointEntry;
    dialog_.show();  // shown as the program shows it: FormShow focuses X
    QApplication::setActiveWindow(&dialog_);
    // Without an active window QApplication::focusWidget() can be null, and the keys below would
    // have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog_));
    std::vector<std::string> stops;
    for (const QWidget* w : qxtest::TabStops(dialog_)) stops.push_back(w->objectName().toStdString());
    // Capped at the number of stops found, so a short chain fails the comparison instead of
    // reading past the end.
    const std::vector<std::string> numbers(stops.begin(), stops.begin() + std::min<size_t>(stops.size(), 9));
    EXPECT_EQ(numbers, (std::vector<std::string>{"EditX", "EditY", "EditL", "EditW", "EditDX", "EditDY", "EditDL",
                                                 "EditDW", "ComboBoxE"}));
    for (const QWidget* w : dialog_.findChildren<QWidget*>())
      if (w->objectName().startsWith(QStringLiteral("Calc"))) EXPECT_EQ(w->focusPolicy(), Qt::NoFocus) << w->objectName().toStdString();

    ASSERT_EQ(QApplication::focusWidget(), dialog_.EditX);
    // The field holds 5,00 and ends at 12000, so the typed digits must replace the old text, not
    // join it.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dialog_.EditY);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("34,5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dialog_.result(), mrOK);
    EXPECT_FALSE(dialog_.isVisible());
    EXPECT_EQ(dialog_.PointX, 12000);
    EXPECT_EQ(dialog_.PointY, 34500);
  }
}

TEST_F(KoordDialogTest, APointShowsItsPolarAndRelativeValues) {
  struct Case {
    int32_t x, y;
    const char* length;
    const char* angle;
  };
  // The negative X axis counts as 180 degrees, and the origin, which has no direction, shows 0.
  // For (-10000, -10000) the length is the root of 10 * 10 + 10 * 10, so 14,14, and the angle is
  // -135.
  for (const Case c : {Case{-10000, 0, "10,00", "180,00"}, Case{0, -10000, "10,00", "-90,00"},
                       Case{-10000, -10000, "14,14", "-135,00"}, Case{0, 0, "0,00", "0,00"},
                       Case{3000, 4000, "5,00", "53,13"}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    Show(c.x, c.y, true);
    EXPECT_EQ(Shown(dialog_.EditL), c.length);
    EXPECT_EQ(Shown(dialog_.EditW), c.angle);
    EXPECT_EQ(Shown(dialog_.EditDX), "0,00");
    EXPECT_EQ(Shown(dialog_.EditDL), "0,00");
    // Asks isHidden because the dialog itself is not shown here: isVisible would be false for
    // every child.
    EXPECT_TRUE(dialog_.ComboAction->isHidden());
    EXPECT_TRUE(dialog_.EditPara1->isHidden());
    dialog_.FormClose();
  }
}

TEST_F(KoordDialogTest, EachWayOfEnteringThePointMovesTheOthers) {
  struct Case {
    const char* name;
    TNumberEdit* TEditKoordDlg::*first;
    double firstValue;
    TNumberEdit* TEditKoordDlg::*second;
    double secondValue;
    int32_t x, y;
    const char* dx;
    const char* length;
  };
  // Each case starts at (20, 20) mm. Length 10 is set while the angle is still 45; angle 90 then
  // turns the point to (0, 10), 20 to the left of the start, so DX is -20,00. With DX 5 the point
  // is (25, 20), and its length is the root of 1025, 32,02.
  const std::vector<Case> cases = {
      {"length 10 at 90 degrees", &TEditKoordDlg::EditL, 10, &TEditKoordDlg::EditW, 90, 0, 10000, "-20,00", "10,00"},
      {"DX 5", &TEditKoordDlg::EditDX, 5, &TEditKoordDlg::EditDY, 0, 25000, 20000, "5,00", "32,02"},
      {"X and Y", &TEditKoordDlg::EditX, 23, &TEditKoordDlg::EditY, 24, 23000, 24000, "3,00", "33,24"},
      {"relative length 5 at 180 degrees", &TEditKoordDlg::EditDL, 5, &TEditKoordDlg::EditDW, 180, 15000, 20000,
       "-5,00", "25,00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new show for each case puts the base of the relative fields back to (20, 20).
    Show(20000, 20000, true);
    (dialog_.*c.first)->setValue(c.firstValue);
    (dialog_.*c.second)->setValue(c.secondValue);
    EXPECT_EQ(Shown(dialog_.EditDX), c.dx);
    EXPECT_EQ(Shown(dialog_.EditL), c.length);
    EXPECT_EQ(Ok(), std::make_pair(c.x, c.y));
  }
}

TEST_F(KoordDialogTest, OkWithoutAnEditGivesTheExactPointInEitherUnit) {
  for (uint8_t unit : {0, 1}) {
    SCOPED_TRACE(int{unit});
    // 10004 shows as 10,00, so a point read back from the text would be 10000. The dialog has to
    // keep the exact value as long as no field is edited.
    Show(10004, -7, true, unit);
    EXPECT_EQ(Shown(dialog_.EditX), unit == 0 ? "10,00" : "0,3939");
    EXPECT_EQ(Ok(), std::make_pair(10004, -7));
    // Switching the unit there and back keeps it too.
    Show(10004, -7, true, unit);
    dialog_.ComboBoxE->setCurrentIndex(1 - unit);
    dialog_.ComboBoxEChange();
    EXPECT_EQ(dialog_.KoordUnit, 1 - unit);
    dialog_.ComboBoxE->setCurrentIndex(unit);
    dialog_.ComboBoxEChange();
    EXPECT_EQ(Ok(), std::make_pair(10004, -7));
  }
}

TEST_F(KoordDialogTest, TheRotationCentreOutlivesTheShowAndTheMoveTargetDoesNot) {
  Show(5000, 5000, false);
  EXPECT_FALSE(dialog_.ComboAction->isHidden());
  EXPECT_TRUE(dialog_.EditPara1->isHidden());
  // No centre yet: rotating starts at the handed-in point.
  dialog_.ComboAction->setCurrentIndex(1);
  dialog_.ComboActionChange();
  EXPECT_FALSE(dialog_.EditPara1->isHidden());
  EXPECT_EQ(Shown(dialog_.EditX), "5,00");
  dialog_.EditX->setValue(1);
  dialog_.EditY->setValue(2);
  dialog_.EditPara1->setValue(45);
  dialog_.CheckMakeCopy->setChecked(true);
  // While rotating, OK gives back the centre: X 1 and Y 2 come out as (1000, 2000).
  EXPECT_EQ(Ok(), std::make_pair(1000, 2000));

  // The next show starts rotating about that centre; moving goes to the new point.
  Show(8000, 9000, false);
  EXPECT_EQ(dialog_.ComboAction->currentIndex(), 1);
  EXPECT_TRUE(dialog_.CheckMakeCopy->isChecked());
  EXPECT_EQ(Shown(dialog_.EditX), "1,00");
  EXPECT_EQ(Shown(dialog_.EditDX), "-7,00");
  dialog_.ComboAction->setCurrentIndex(0);
  dialog_.ComboActionChange();
  EXPECT_EQ(Shown(dialog_.EditX), "8,00");
  // Within one show each action keeps its own point: the 3 typed for moving gives way to the
  // centre's 1 while rotating and comes back afterwards.
  dialog_.EditX->setValue(3);
  dialog_.ComboAction->setCurrentIndex(1);
  dialog_.ComboActionChange();
  EXPECT_EQ(Shown(dialog_.EditX), "1,00");
  dialog_.ComboAction->setCurrentIndex(0);
  dialog_.ComboActionChange();
  EXPECT_EQ(Shown(dialog_.EditX), "3,00");
  dialog_.CancelBtn->click();
  EXPECT_EQ(dialog_.result(), mrCancel);

  // A centre typed as (-0.001, -0.001) mm counts as none.
  Show(8000, 9000, false);
  dialog_.EditX->setValue(-0.001);
  dialog_.EditY->setValue(-0.001);
  Show(6000, 7000, false);
  EXPECT_EQ(Shown(dialog_.EditX), "6,00");
}

TEST_F(KoordDialogTest, PictureInBothLanguages) {
  for (int language : {kLanguageGerman, kLanguageEnglish}) {
    SwitchLanguage(language);
    // FormShow is not called here, yet the checks below find this point in the fields: FormPicture
    // brings the dialog up itself.
    dialog_.PointX = 12500;
    dialog_.PointY = -4000;
    dialog_.PointEntry = false;
    dialog_.ComboAction->setCurrentIndex(1);
    qxtest::FormPicture(dialog_, language == kLanguageGerman ? "EditKoordDlg_de" : "EditKoordDlg_en");
    EXPECT_EQ(dialog_.windowTitle().toStdString(),
              language == kLanguageGerman ? "Koordinaten festlegen" : "Set Coordinates");
    EXPECT_EQ(Shown(dialog_.EditX), language == kLanguageGerman ? "12,50" : "12.50");
    EXPECT_EQ(dialog_.ComboAction->currentText().toStdString(), language == kLanguageGerman ? "Drehen" : "Rotate");
    dialog_.hide();
  }
}

}  // namespace
