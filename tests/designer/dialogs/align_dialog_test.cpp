// The align and distribute dialog through its handlers.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>

#include "designer/Dialogs/Tools/AlignDlg.h"
#include "dialog_fixture.h"
#include "tests/support/form_picture.h"

namespace {

// Drives one align dialog through repeated uses: set the selection count, run FormShow, click
// boxes and radios, then close with OK or Cancel and read the public result members. The clicks
// change just the widgets; OKBtnClick copies them into the members, so values are checked after
// OK. The same dialog object serves all shows of a test, which is how the tests see what one use
// leaves for the next.
class AlignDialogTest : public dialogtest::DialogTest {
 protected:
  // The count has to be in place before FormShow, which decides from it whether the distribute
  // page and the first and last references are offered.
  void Show(int count) {
    dialog_.SelectionCount = count;
    dialog_.FormShow();
  }
  TAlignDlg dialog_{prompts_};
};

TEST_F(AlignDialogTest, StartsWithNothingToAlignAndTheSelectionAsTheSpan) {
  EXPECT_EQ(dialog_.HorzAlign, 0);
  EXPECT_EQ(dialog_.VertAlign, 0);
  EXPECT_EQ(dialog_.AlignReference, 0);
  EXPECT_EQ(dialog_.HorzDistribute, 0);
  EXPECT_EQ(dialog_.VertDistribute, 0);
  EXPECT_EQ(dialog_.DistributeSpan, 4);
  EXPECT_FALSE(dialog_.DistributePage);
  Show(3);
  dialog_.OKBtnClick();
  EXPECT_EQ(dialog_.DistributeSpan, 4);
  EXPECT_EQ(dialog_.AlignReference, 0);
}

TEST_F(AlignDialogTest, OneElementOffersOnlyTheAlignPageAgainstThePanel) {
  Show(1);
  EXPECT_FALSE(dialog_.DistributeTabShown());
  EXPECT_EQ(dialog_.PageType->currentWidget(), dialog_.TabAlign);
  EXPECT_FALSE(dialog_.RadioFirst->isEnabled());
  EXPECT_FALSE(dialog_.RadioLast->isEnabled());
  EXPECT_TRUE(dialog_.RadioPlane->isChecked());
  dialog_.OKBtnClick();
  // Reference 2 is the panel. It becomes the member's value here although no radio was clicked,
  // because a single element has no other element to align to.
  EXPECT_EQ(dialog_.AlignReference, 2);
  // The next use with several elements keeps the panel as the reference.
  Show(2);
  EXPECT_TRUE(dialog_.DistributeTabShown());
  EXPECT_TRUE(dialog_.RadioFirst->isEnabled());
  EXPECT_TRUE(dialog_.RadioPlane->isChecked());
}

// A click on Left clears Middle, so the horizontal mode ends as 1. In a group the last click wins,
// and clicking the checked box again gives 0.
TEST_F(AlignDialogTest, TheBoxesOfAGroupAllowOneOrNone) {
  Show(2);
  dialog_.CheckHorzMiddle->click();
  dialog_.CheckHorzLeft->click();
  EXPECT_TRUE(dialog_.CheckHorzLeft->isChecked());
  EXPECT_FALSE(dialog_.CheckHorzMiddle->isChecked());
  dialog_.CheckVertBottom->click();
  dialog_.OKBtnClick();
  EXPECT_EQ(dialog_.HorzAlign, 1);
  EXPECT_EQ(dialog_.VertAlign, 3);
  // Unchecking leaves the horizontal mode 0: only the vertical alignment acts.
  Show(2);
  EXPECT_TRUE(dialog_.CheckHorzLeft->isChecked());
  dialog_.CheckHorzLeft->click();
  dialog_.OKBtnClick();
  EXPECT_EQ(dialog_.HorzAlign, 0);
  EXPECT_EQ(dialog_.VertAlign, 3);
  // The distribute groups behave the same.
  dialog_.CheckDisHorzObj->click();
  dialog_.CheckDisHorzRef->click();
  dialog_.CheckDisVertMiddle->click();
  dialog_.OKBtnClick();
  // Horizontally the Ref box was clicked after the Obj box, hence 5 and not the mode of the first
  // click.
  EXPECT_EQ(dialog_.HorzDistribute, 5);
  EXPECT_EQ(dialog_.VertDistribute, 2);
}

TEST_F(AlignDialogTest, ThePageAtOkDecidesAndIsShownAgainNextTime) {
  Show(3);
  dialog_.CheckHorzRight->click();
  dialog_.CheckDisVertObj->click();
  dialog_.RadioDisPanelBorder->click();
  dialog_.PageType->setCurrentWidget(dialog_.TabDistribute);
  dialog_.OKBtnClick();
  EXPECT_TRUE(dialog_.DistributePage);
  EXPECT_EQ(dialog_.VertDistribute, 4);
  EXPECT_EQ(dialog_.DistributeSpan, 3);
  EXPECT_EQ(dialog_.HorzAlign, 3);  // collected too; the caller distributes
  Show(3);
  EXPECT_EQ(dialog_.PageType->currentWidget(), dialog_.TabDistribute);
  dialog_.PageType->setCurrentWidget(dialog_.TabAlign);
  dialog_.OKBtnClick();
  EXPECT_FALSE(dialog_.DistributePage);
  Show(3);
  EXPECT_EQ(dialog_.PageType->currentWidget(), dialog_.TabAlign);
}

// The distribute box stays checked after Cancel while HorzDistribute is still 0: box and member
// differ until the next OK.
TEST_F(AlignDialogTest, CancelKeepsTheMembersAndTheNextShowResetsTheAlignPage) {
  Show(2);
  dialog_.CheckVertTop->click();
  dialog_.RadioLast->click();
  dialog_.CheckDisHorzLeft->click();
  dialog_.CancelBtn->click();
  EXPECT_EQ(dialog_.VertAlign, 0);
  EXPECT_EQ(dialog_.AlignReference, 0);
  EXPECT_EQ(dialog_.HorzDistribute, 0);
  Show(2);
  EXPECT_FALSE(dialog_.CheckVertTop->isChecked());
  EXPECT_TRUE(dialog_.RadioFirst->isChecked());
  EXPECT_TRUE(dialog_.CheckDisHorzLeft->isChecked());  // the distribute page keeps its state
}

TEST_F(AlignDialogTest, PicturesInBothLanguages) {
  for (const int language : {kLanguageGerman, kLanguageEnglish}) {
    SwitchLanguage(language);
    Show(2);
    const std::string suffix = language == kLanguageGerman ? "de" : "en";
    dialog_.PageType->setCurrentWidget(dialog_.TabAlign);
    EXPECT_FALSE(qxtest::FormPicture(dialog_, "align_" + suffix).isNull());
    dialog_.PageType->setCurrentWidget(dialog_.TabDistribute);
    EXPECT_FALSE(qxtest::FormPicture(dialog_, "distribute_" + suffix).isNull());
    dialog_.hide();
  }
  // English has to be the last language of the loop, since these texts are read after it.
  EXPECT_EQ(dialog_.windowTitle().toStdString(), "Align and distribute objects");
  EXPECT_EQ(dialog_.CheckHorzMiddle->text().toStdString(), "C&enter");
}

}  // namespace
