// The group properties dialog and the element choice through their handlers.
#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <memory>
#include <vector>

#include "designer/Dialogs/Common/PaintBox.h"
#include "designer/Dialogs/Elements/EditGroupDlg.h"
#include "designer/Dialogs/Tools/SelectElementDlg.h"
#include "dialog_fixture.h"
#include "panel/document/Platte.h"
#include "panel/elements/Hole.h"
#include "platform/qt/QtCanvas.h"
#include "tests/support/form_picture.h"

namespace {

// A document with a group of three holes: 10 mm at (20, 20), 10 mm at (24, 20) overlapping
// the first, and 4 mm at (60, 40) mm.
class GroupDialogTest : public dialogtest::DialogTest {
 protected:
  // The holes are recalculated before the group, whose extent is made from theirs. The unique_ptr
  // holds the group until AppendElement takes it over, and group_ and members_ stay behind as
  // plain pointers for the checks.
  void SetUp() override {
    DialogTest::SetUp();
    auto group = std::make_unique<TGroup>(&doc_);
    const struct {
      int x, y, d;
    } holes[] = {{20000, 20000, 10000}, {24000, 20000, 10000}, {60000, 40000, 4000}};
    for (const auto& h : holes) {
      auto* hole = new THole(&doc_);
      hole->Diameter = h.d;
      hole->Position = {h.x, h.y};
      hole->Unit = UnitMillimetre;
      hole->Recalc();
      members_.push_back(hole);
      group->AddChild(hole);
    }
    group->Unit = UnitMillimetre;
    group->Recalc();
    group_ = group.get();
    doc_.AppendElement(group.release());
  }
  // Puts the reference straight into the group and opens the dialog through FormShow without a
  // modal loop, so that a test can press buttons and look at the preview in between.
  void Show(uint8_t kind, int index) {
    group_->ReferenceMode = kind;
    group_->ReferenceIndex = index;
    group_->Recalc();
    dialog_.Element = group_;
    dialog_.FormShow();
  }
  // The preview as drawn, in its pixels.
  QImage Picture() {
    QImage image(dialog_.PaintBox->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    platform::QtCanvas canvas(&painter);
    dialog_.PaintBox->PaintTo(canvas);
    return image;
  }
  // The pixel of a document point in the preview.
  TPoint Pixel(int x, int y) const { return dialog_.Preview->DocToScreen(x, y); }
  // Compares pointers and order, not values. The dialog shows the members through a preview group
  // of its own, and after it closes the group must hold the very same holes, neither copies nor a
  // different sequence.
  void ExpectMembersKept() {
    ASSERT_EQ(group_->GetChildCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(group_->GetChild(i), members_[static_cast<std::size_t>(i)]);
  }

  TPlatte doc_;
  TGroup* group_ = nullptr;
  std::vector<THole*> members_;
  TEditGroupDlg dialog_{prompts_};
};

// Goes through the reference kinds. Outside the member mode, Previous and Next are off whatever
// the index is, as with index 1 for the centre. In the member mode the ends of the three children
// limit them: index 0 has no previous one and index 2 no next one. The unknown kind 7 checks no
// button.
TEST_F(GroupDialogTest, TheKindChoosesItsButtonAndPreviousAndNext) {
  struct Case {
    uint8_t kind;
    int index;
    QRadioButton* TEditGroupDlg::*radio;  // null: none checked
    bool prev, next;
  };
  const Case cases[] = {
      {TGroup::RefLowerLeft, 0, &TEditGroupDlg::RadioLeftBottom, false, false},
      {TGroup::RefUpperLeft, 1, &TEditGroupDlg::RadioLeftTop, false, false},
      {TGroup::RefCentre, 1, &TEditGroupDlg::RadioCenter, false, false},
      {TGroup::RefLowerRight, 0, &TEditGroupDlg::RadioRightBottom, false, false},
      {TGroup::RefUpperRight, 2, &TEditGroupDlg::RadioRightTop, false, false},
      {TGroup::RefChild, 0, &TEditGroupDlg::RadioElement, false, true},
      {TGroup::RefChild, 1, &TEditGroupDlg::RadioElement, true, true},
      {TGroup::RefChild, 2, &TEditGroupDlg::RadioElement, true, false},
      {7, 0, nullptr, false, false},
  };
  for (const Case& c : cases) {
    Show(c.kind, c.index);
    // Looks at all radio buttons of the box and not just the expected one, so a second checked
    // button would be found too.
    for (QRadioButton* r : dialog_.GroupRefPoint->findChildren<QRadioButton*>())
      EXPECT_EQ(r->isChecked(), c.radio && r == dialog_.*c.radio) << int(c.kind) << " " << r->objectName().toStdString();
    EXPECT_EQ(dialog_.PrevBtn->isEnabled(), c.prev) << int(c.kind) << " " << c.index;
    EXPECT_EQ(dialog_.NextBtn->isEnabled(), c.next) << int(c.kind) << " " << c.index;
    // Closes the dialog before the next case shows it again, and the members are checked after
    // each close.
    dialog_.CancelBtn->click();
    ExpectMembersKept();
  }
}

// Steps through the children and accepts. The label is the extent of the group: 62 - 15 = 47 mm
// wide and 42 - 15 = 27 mm high. The two steps forward end at index 2, one step back gives 1, and
// OK carries that index into the group, whose position becomes the second hole's.
TEST_F(GroupDialogTest, NextPreviousAndTheSizeLabel) {
  Show(TGroup::RefChild, 0);
  // The members span 15..62 mm by 15..42 mm.
  EXPECT_EQ(dialog_.LabelSize->text().toStdString(), "47,00x27,00mm");
  dialog_.NextBtn->click();
  dialog_.NextBtn->click();
  // Until OK the steps change the preview group, so the index is read there and not from group_.
  EXPECT_EQ(dialog_.PreviewGroup->ReferenceIndex, 2);
  EXPECT_FALSE(dialog_.NextBtn->isEnabled());
  dialog_.PrevBtn->click();
  EXPECT_EQ(dialog_.PreviewGroup->ReferenceIndex, 1);
  dialog_.OKBtn->click();
  EXPECT_EQ(group_->ReferenceIndex, 1);
  EXPECT_EQ(group_->ReferenceMode, TGroup::RefChild);
  EXPECT_EQ(group_->GetPosition(), (TPoint{24000, 20000}));
  ExpectMembersKept();
}

// Starts with index 2, so that the change to 0 can come from the click alone. The first hole spans
// 15 to 25 mm and the second 19 to 29 mm, so 22 lies in both, 28.5 in the second one only, and 45
// in the gap before the third hole at 58.
TEST_F(GroupDialogTest, AClickTakesTheEarlierOfOverlappingMembersAndBesideThemChangesNothing) {
  Show(TGroup::RefCentre, 2);
  // (22, 20) mm lies in the first and the second hole.
  TPoint at = Pixel(22000, 20000);
  dialog_.PaintBoxMouseDown(at.x, at.y);
  EXPECT_TRUE(dialog_.RadioElement->isChecked());
  EXPECT_EQ(dialog_.PreviewGroup->ReferenceIndex, 0);
  EXPECT_EQ(dialog_.PreviewGroup->ReferenceMode, TGroup::RefChild);
  at = Pixel(28500, 20000);  // only the second one
  dialog_.PaintBoxMouseDown(at.x, at.y);
  EXPECT_EQ(dialog_.PreviewGroup->ReferenceIndex, 1);
  at = Pixel(45000, 20000);  // beside every member
  dialog_.PaintBoxMouseDown(at.x, at.y);
  EXPECT_EQ(dialog_.PreviewGroup->ReferenceIndex, 1);
  EXPECT_TRUE(dialog_.RadioElement->isChecked());
  // A corner button again leaves the member mode.
  dialog_.RadioLeftTop->click();
  // The corner button changes the mode, and with it Next goes off although a member was chosen
  // before.
  EXPECT_EQ(dialog_.PreviewGroup->ReferenceMode, TGroup::RefUpperLeft);
  EXPECT_FALSE(dialog_.NextBtn->isEnabled());
}

// Checks single pixels of the drawn preview. They are taken at the middle of the left and the top
// side, away from the hole's round outline and the frame's corners.
TEST_F(GroupDialogTest, TheRedFrameLiesOnePixelOutsideTheReferenceMember) {
  Show(TGroup::RefChild, 2);
  const QImage image = Picture();
  // The third hole spans 58..62 mm by 38..42 mm.
  const TPoint lowerLeft = Pixel(58000, 38000);
  const TPoint upperRight = Pixel(62000, 42000);
  // Screen y grows downwards while the document's y grows upwards. The upper edge therefore has
  // the smaller y, and one pixel outside the top is upperRight.y - 1.
  const int midY = (lowerLeft.y + upperRight.y) / 2;
  const int midX = (lowerLeft.x + upperRight.x) / 2;
  const QColor red(255, 0, 0);
  EXPECT_EQ(image.pixelColor(lowerLeft.x - 1, midY), red);
  EXPECT_EQ(image.pixelColor(midX, upperRight.y - 1), red);
  // Two pixels further out there must be no red any more, which limits how thick the frame is and
  // how far it may lie from the hole.
  EXPECT_NE(image.pixelColor(lowerLeft.x - 3, midY), red);
  // Without the member mode there is no frame.
  Show(TGroup::RefCentre, 2);
  const QImage plain = Picture();
  // The same pixel as before: the group and its extent have not changed between the two pictures,
  // so just the reference mode differs.
  EXPECT_NE(plain.pixelColor(lowerLeft.x - 1, midY), red);
}

// Cancel after real changes in the preview: the mode, the index and the position of the group must
// be the old ones. The second half deals with who holds the members when the dialog is not closed
// in the normal way.
TEST_F(GroupDialogTest, CancelChangesNothingAndTheMembersStayWithTheGroupHoweverItCloses) {
  Show(TGroup::RefCentre, 0);
  const TPoint position = group_->GetPosition();
  dialog_.RadioElement->click();
  dialog_.NextBtn->click();
  dialog_.CancelBtn->click();
  EXPECT_EQ(group_->ReferenceMode, TGroup::RefCentre);
  EXPECT_EQ(group_->ReferenceIndex, 0);
  EXPECT_EQ(group_->GetPosition(), position);
  // A closed dialog lets go of the members. If the preview group kept them, they would belong to
  // two groups at once.
  EXPECT_EQ(dialog_.PreviewGroup->GetChildCount(), 0);
  ExpectMembersKept();
  // Shown twice without a close, then destroyed while shown: the group keeps its members.
  {
    // The dialog is destroyed at the end of this block without OK or Cancel. Its preview group
    // must not take the holes with it, or group_ would be left with pointers to deleted elements.
    TEditGroupDlg shown(prompts_);
    shown.Element = group_;
    shown.FormShow();
    shown.FormShow();
    // Three and not six: the second show replaces the members of the first one.
    EXPECT_EQ(shown.PreviewGroup->GetChildCount(), 3);
  }
  ExpectMembersKept();
  doc_.Changed();  // the members are alive: their extents are read
  EXPECT_EQ(doc_.GetExtentSize(), (TPoint{47000, 27000}));
}

// Makes a picture of the form in each language and checks that there is one. What it shows is not
// compared here. The language is switched before Show, so the dialog opens with the new texts.
TEST_F(GroupDialogTest, PicturesInBothLanguages) {
  for (const int language : {kLanguageGerman, kLanguageEnglish}) {
    SwitchLanguage(language);
    Show(TGroup::RefChild, 1);
    EXPECT_FALSE(qxtest::FormPicture(dialog_, language == kLanguageGerman ? "group_de" : "group_en").isNull());
    dialog_.CancelBtn->click();
  }
  ExpectMembersKept();
}

// The document window as the choice sees it.
class RecordingTarget : public TChoiceWindow {
 public:
  // Both calls are only recorded, in order. A test can thus see how often the dialog called back
  // and with what value, and a surplus call shows up as an extra entry.
  void SetChoiceCandidate(int index) override { candidates.push_back(index); }
  void EndElementChoice(bool cancel) override { ends.push_back(cancel); }
  std::vector<int> candidates;
  std::vector<bool> ends;
};

// The elements belong to the fixture, and the dialog gets plain pointers to them. elements_ and
// target_ are declared before dialog_, so they outlive it.
class ChoiceDialogTest : public dialogtest::DialogTest {
 protected:
  // Follows the order the dialog is used in: the target window first, then the hits, then the
  // show. The first candidate is expected at the target once this has run.
  void Show() {
    std::vector<TElement*> hits;
    for (auto& e : elements_) hits.push_back(e.get());
    dialog_.DocWindow = &target_;
    dialog_.SetHits(hits);
    dialog_.FormShow();
  }
  std::vector<std::unique_ptr<TElement>> elements_;
  RecordingTarget target_;
  TSelectElementDlg dialog_{prompts_};
};

TEST_F(ChoiceDialogTest, ListsTheHitsByTypeNameWithTheFirstAsCandidate) {
  // The elements have no document, since the list shows nothing but the name of their type.
  elements_.push_back(std::make_unique<THole>(nullptr));
  elements_.push_back(std::make_unique<TGroup>(nullptr));
  elements_.push_back(std::make_unique<THole>(nullptr));
  Show();
  ASSERT_EQ(dialog_.ListElement->count(), 3);
  EXPECT_EQ(dialog_.ListElement->item(0)->text().toStdString(), "Bohrung");
  EXPECT_EQ(dialog_.ListElement->item(1)->text().toStdString(), "Gruppe");
  EXPECT_EQ(dialog_.ListElement->currentRow(), 0);
  // Exactly one entry: filling the list must not report further candidates on the way to the first
  // line.
  EXPECT_EQ(target_.candidates, std::vector<int>{0});
  // A change of line by the user is reported to the window. SelectLine below moves the same list
  // without a report, because there the window itself is the one that moves it.
  dialog_.ListElement->setCurrentRow(2);
  EXPECT_EQ(target_.candidates, (std::vector<int>{0, 2}));
  dialog_.SelectLine(1);  // moved by the document window: no call back
  EXPECT_EQ(target_.candidates, (std::vector<int>{0, 2}));
  dialog_.OKBtn->click();
  EXPECT_EQ(target_.ends, std::vector<bool>{false});
  SwitchLanguage(kLanguageEnglish);
  // The lines already in the list change with the language, without another show.
  EXPECT_EQ(dialog_.ListElement->item(0)->text().toStdString(), "Thru-Hole");
  Show();  // refilled at every show
  EXPECT_EQ(dialog_.ListElement->count(), 3);
  EXPECT_EQ(dialog_.ListElement->item(2)->text().toStdString(), "Thru-Hole");
}

// The target gets three ends, all cancelled: Escape on the list, Escape on the OK button, and the
// Cancel button. Escape has to work whichever control has the focus.
TEST_F(ChoiceDialogTest, EscapeAndCancelEndTheChoiceCancelled) {
  elements_.push_back(std::make_unique<THole>(nullptr));
  elements_.push_back(std::make_unique<THole>(nullptr));
  Show();
  // FormShow runs the handler, while show makes the window visible. The check below, that the
  // dialog does not hide itself, needs a visible window.
  dialog_.show();
  // The list type is written out because the two pointers have different classes. sendEvent
  // delivers at once, so the event may live on the stack.
  for (QWidget* w : std::initializer_list<QWidget*>{dialog_.ListElement, dialog_.OKBtn}) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &escape);
  }
  dialog_.CancelBtn->click();
  EXPECT_EQ(target_.ends, (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(dialog_.isVisible());  // the document window hides it
  EXPECT_FALSE(dialog_.isModal());
  EXPECT_TRUE(dialog_.windowFlags() & Qt::WindowStaysOnTopHint);
  dialog_.hide();
}

TEST_F(ChoiceDialogTest, PicturesInBothLanguages) {
  elements_.push_back(std::make_unique<THole>(nullptr));
  elements_.push_back(std::make_unique<TGroup>(nullptr));
  for (const int language : {kLanguageGerman, kLanguageEnglish}) {
    SwitchLanguage(language);
    Show();
    EXPECT_FALSE(qxtest::FormPicture(dialog_, language == kLanguageGerman ? "choice_de" : "choice_en").isNull());
    // Hidden by the test, as the document window would do it, before the next language is shown.
    dialog_.hide();
  }
}

}  // namespace
