// The rectangular cut-out and plane dialogs through their handlers: the document window's
// cutter list, FormShow, the controls' handlers, the live check and OKBtnClick.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "designer/Dialogs/Common/CutterCombo.h"
#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Dialogs/Common/PaintBox.h"
#include "designer/Dialogs/Elements/EditPlaneDlg.h"
#include "designer/Dialogs/Elements/EditRectHoleDlg.h"
#include "dialog_fixture.h"
#include "tests/support/form_picture.h"

namespace {

using dialogtest::Cutter;
using dialogtest::TextColor;

// Base of the cut-out and plane fixtures, holding the cutter table both dialogs choose from.
// Lengths and diameters are stored in thousandths of a millimetre, so 12000 is displayed as 12,00
// mm. The engraving cutter is in the table to show that it stays out of the lists: two entries are
// expected from three cutters.
class CutoutDialogTest : public dialogtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    cutters_.Insert(Cutter("Fraeser 2", 2000));
    cutters_.Insert(Cutter("Fraeser 5", 5000));
    cutters_.Insert(Cutter("Gravur", 300, kCutterEngraving));
  }
  // The document window's part of a show: the milling cutters listed, the element's selected.
  template <class D, class E>
  void Show(D& dialog, E& element, TCutters* table) {
    // Element, table and list are all in place before FormShow, so the state tested right after a
    // show already reflects the selected cutter. A test that hands in a table without milling
    // cutters must queue an answer in prompts_ first, because filling the list then raises a
    // message.
    dialog.Element = &element;
    dialog.Cutters = table;
    FillCutterCombo(prompts_, table, element.CutterDiameter, dialog.ComboBoxF, kCutterMilling);
    dialog.FormShow();
  }
  static std::string Label(const TElementDlg& dialog) { return dialog.LabelErr->text().toStdString(); }
  // Prefix test: rfind with position 0 looks at the start of the text and nowhere else. Just the
  // first 30 bytes of the key's message are compared, so whatever follows them in the label does
  // not matter.
  static bool StartsWith(const std::string& text, const std::string& key) {
    return text.rfind(TEditRectHoleDlg::MessageText(key.c_str()).substr(0, 30), 0) == 0;
  }

  TCutters cutters_;
};

// ---- Cut-out -----------------------------------------------------------------------------

class RectHoleDialogTest : public CutoutDialogTest {
 protected:
  void SetUp() override {
    CutoutDialogTest::SetUp();
    // Set explicitly, so each test starts in millimetres with a hand-picked 2 mm cutter whatever a
    // new cut-out defaults to.
    hole_.Unit = UnitMillimetre;
    hole_.AutoCutter = false;
    hole_.CutterDiameter = 2000;
  }
  TRectHole hole_{nullptr};
  // Declared after hole_, and after cutters_ in the base, so it is destroyed before the objects
  // its Element and Cutters pointers refer to.
  TEditRectHoleDlg dialog_{prompts_};
};

// Three passes over one dialog object: show, change and cancel; show again; then change and
// accept. Reusing the dialog proves that nothing from a cancelled pass survives into the next
// show.
TEST_F(RectHoleDialogTest, FormShowReproducesTheCutOutAndOkWritesItBack) {
  hole_.Height = 12000;
  hole_.Width = 8000;
  hole_.CornerRadius = 1000;
  // Angles are in thousandths of a degree: 30000 is displayed as 30,00.
  hole_.SetAngle(30000);
  Show(dialog_, hole_, &cutters_);
  EXPECT_EQ(dialog_.EditH->text().toStdString(), "12,00");
  EXPECT_EQ(dialog_.EditB->text().toStdString(), "8,00");
  EXPECT_EQ(dialog_.EditW->text().toStdString(), "30,00");
  EXPECT_EQ(dialog_.ComboBoxF->currentText().toStdString(), "Fraeser 2");
  EXPECT_EQ(dialog_.ComboBoxF->count(), 2);
  EXPECT_TRUE(dialog_.ComboBoxF->isEnabled());
  EXPECT_TRUE(dialog_.OKBtn->isEnabled());
  EXPECT_EQ(dialog_.LabelRE->text().toStdString(), "Millimeter");

  // Changed and cancelled: the cut-out stays; the next show starts from it again.
  dialog_.EditH->setValue(2);
  // Row 1 is inches. The tests call the handler themselves after setCurrentIndex.
  dialog_.ComboBoxE->setCurrentIndex(1);
  dialog_.ComboBoxEChange();
  dialog_.CheckAutoF->setChecked(true);
  dialog_.CancelBtn->click();
  // The edits must not reach the element before OK, so both the typed height and the ticked check
  // box are gone after Cancel.
  EXPECT_EQ(hole_.Height, 12000);
  EXPECT_FALSE(hole_.AutoCutter);
  Show(dialog_, hole_, &cutters_);
  EXPECT_EQ(dialog_.EditH->text().toStdString(), "12,00");
  EXPECT_FALSE(dialog_.CheckAutoF->isChecked());
  EXPECT_EQ(dialog_.ComboBoxE->currentIndex(), 0);

  dialog_.ComboBoxE->setCurrentIndex(1);
  dialog_.ComboBoxEChange();
  // 8 mm / 25.4 = 0.31496, shown with four decimals in inches; millimetres get two.
  EXPECT_EQ(dialog_.EditB->text().toStdString(), "0,3150");
  dialog_.ComboBoxF->setCurrentIndex(1);
  dialog_.EditChange();
  // A negative angle is accepted and stored as its positive equivalent: -90000 + 360000 = 270000.
  dialog_.EditW->setValue(-90);
  dialog_.OKBtn->click();
  EXPECT_EQ(dialog_.result(), mrOK);
  EXPECT_EQ(hole_.Height, 12000);
  // The stored width survives the unit switch exactly. Reading the rounded display back would give
  // 0.3150 * 25400 = 8001.
  EXPECT_EQ(hole_.Width, 8000);
  EXPECT_EQ(hole_.Unit, UnitInch);
  EXPECT_EQ(hole_.CutterDiameter, 5000);
  EXPECT_EQ(hole_.GetAngle(), 270000);
}

// Each case breaks a chosen rule, and the message tells which rule is reported. A radius fails
// when twice its value exceeds a side: 2 * 2500 = 5000 > 4000. At 2 * 2000 = 4000 it just fits, so
// the 5 mm cutter in a 4 mm width is reported instead. With 3000 by 4000 both sides are below the
// cutter, and the height is named. The last case passes although the 2000 radius is smaller than
// the cutter's own 2500.
TEST_F(RectHoleDialogTest, TheCheckNamesTheFirstFailingRule) {
  struct Case {
    int32_t height, width, radius, cutter;
    // Message key expected in the label; null means the check passes and OK is enabled.
    const char* key;
  };
  const Case cases[] = {
      {10000, 4000, 2500, 2000, "ErrRWidth"}, {4000, 10000, 2500, 2000, "ErrRHeight"},
      {10000, 4000, 2000, 5000, "ErrWidth"},  {3000, 4000, 0, 5000, "ErrHeight"},
      {10000, 6000, 2000, 5000, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key ? c.key : "none");
    hole_.Height = c.height;
    hole_.Width = c.width;
    hole_.CornerRadius = c.radius;
    hole_.CutterDiameter = c.cutter;
    Show(dialog_, hole_, &cutters_);
    if (c.key) {
      EXPECT_TRUE(StartsWith(Label(dialog_), c.key)) << Label(dialog_);
    } else {
      EXPECT_TRUE(Label(dialog_).empty());
    }
    EXPECT_EQ(dialog_.OKBtn->isEnabled(), c.key == nullptr);
    // The colour has to go back together with the text, since the same label serves all cases.
    EXPECT_EQ(TextColor(dialog_.LabelErr), c.key ? TElementDlg::kErrorColor : TElementDlg::kNoErrorColor);
    dialog_.FormClose();
  }
}

TEST_F(RectHoleDialogTest, AutomaticSelectionDisablesTheListAndPicksTheCutOutsCutter) {
  hole_.Height = hole_.Width = 10000;
  hole_.CornerRadius = 1000;  // 2 mm corners: the 2 mm cutter
  hole_.CutterDiameter = 5000;
  Show(dialog_, hole_, &cutters_);
  // With automatic selection off the element's own cutter is shown, even though 5 mm is too wide
  // for the 2 mm corners.
  EXPECT_EQ(dialog_.ComboBoxF->currentText().toStdString(), "Fraeser 5");
  // No handler call is needed here: ticking the box disables the list and selects the cutter at
  // once.
  dialog_.CheckAutoF->setChecked(true);
  EXPECT_FALSE(dialog_.ComboBoxF->isEnabled());
  EXPECT_EQ(dialog_.ComboBoxF->currentText().toStdString(), "Fraeser 2");
  // A 3 mm radius gives 6 mm corners, so the choice moves up to the 5 mm cutter as soon as the
  // value changes.
  dialog_.EditR->setValue(3);
  EXPECT_EQ(dialog_.ComboBoxF->currentText().toStdString(), "Fraeser 5");
  dialog_.OKBtnClick();
  EXPECT_TRUE(hole_.AutoCutter);
  EXPECT_EQ(hole_.CutterDiameter, 5000);
}

TEST_F(RectHoleDialogTest, WithoutAListedCutterTheCheckFails) {
  TCutters engravingOnly;
  engravingOnly.Insert(Cutter("Gravur", 300, kCutterEngraving));
  // Queued before Show, because the message comes up while the list is being filled.
  prompts_.answers.push_back(mrOK);  // NoCutter while the list is filled
  Show(dialog_, hole_, &engravingOnly);
  EXPECT_EQ(dialog_.ComboBoxF->count(), 0);
  EXPECT_TRUE(StartsWith(Label(dialog_), "ErrNoCutter")) << Label(dialog_);
  EXPECT_FALSE(dialog_.OKBtn->isEnabled());

  // A list whose names the table does not hold (another table was handed in).
  Show(dialog_, hole_, &cutters_);
  EXPECT_TRUE(dialog_.OKBtn->isEnabled());
  // Swapping the table leaves the list as it was, still showing a milling cutter by name. The
  // check looks that cutter up in the current table, so it has to fail here instead of relying on
  // the list having entries.
  dialog_.Cutters = &engravingOnly;
  dialog_.EditChange();
  EXPECT_TRUE(StartsWith(Label(dialog_), "ErrNoCutter")) << Label(dialog_);
  EXPECT_FALSE(dialog_.OKBtn->isEnabled());
}

TEST_F(RectHoleDialogTest, PictureInBothLanguages) {
  dialog_.Element = &hole_;
  dialog_.Cutters = &cutters_;
  FillCutterCombo(prompts_, &cutters_, hole_.CutterDiameter, dialog_.ComboBoxF, kCutterMilling);
  for (int language : {kLanguageGerman, kLanguageEnglish}) {
    // The same dialog object serves both languages, so title and labels must follow a switch on an
    // existing form and not just be set at construction.
    SwitchLanguage(language);
    qxtest::FormPicture(dialog_, language == kLanguageGerman ? "EditRectHoleDlg_de" : "EditRectHoleDlg_en");
    EXPECT_EQ(dialog_.windowTitle().toStdString(), language == kLanguageGerman
                                                       ? "Eigenschaften des rechteckigen Durchbruchs"
                                                       : "Rectangular Thru-Hole Properties");
    // Hidden again, so the next language starts from a dialog that is not showing.
    dialog_.hide();
  }
}

// ---- Plane -------------------------------------------------------------------------------

class PlaneDialogTest : public CutoutDialogTest {
 protected:
  void SetUp() override {
    CutoutDialogTest::SetUp();
    plane_.Unit = UnitMillimetre;
    plane_.AutoCutter = false;
    plane_.CutterDiameter = 2000;
  }
  // Sets shape, sizes, radius and cutter in one call, height before width and outer before inner.
  // Depth, Unit and AutoCutter are left alone; a test that depends on them sets them itself.
  void Plane(uint8_t shape, int32_t h, int32_t w, int32_t ih, int32_t iw, int32_t r, int32_t cutter) {
    plane_.Shape = shape;
    plane_.Height = h;
    plane_.Width = w;
    plane_.InnerHeight = ih;
    plane_.InnerWidth = iw;
    plane_.CornerRadius = r;
    plane_.CutterDiameter = cutter;
  }
  TPlane plane_{nullptr};
  TEditPlaneDlg dialog_{prompts_};
};

// Follows the shape list through its rows: 0 is the circle, 1 the rectangle and 2 the rectangle in
// a rectangle. The choice decides which fields are visible but must not clear the values behind
// hidden ones.
TEST_F(PlaneDialogTest, FormShowReproducesThePlaneAndTheShapeChoosesTheRows) {
  Plane(TPlane::ShapeRectangle, 20000, 30000, 5000, 5000, 1500, 2000);
  plane_.Depth = 1200;
  Show(dialog_, plane_, &cutters_);
  EXPECT_EQ(dialog_.ComboBoxForm->currentIndex(), 1);
  EXPECT_EQ(dialog_.EditT->text().toStdString(), "1,20");
  EXPECT_FALSE(dialog_.EditB->isHidden());
  EXPECT_FALSE(dialog_.EditR->isHidden());
  EXPECT_TRUE(dialog_.GroupBoxInnen->isHidden());
  EXPECT_TRUE(dialog_.OKBtn->isEnabled());

  // "Kreisförmig" hides width, radius and angle; their values stay.
  dialog_.ComboBoxForm->setCurrentIndex(0);
  dialog_.ComboBoxFormChange();
  EXPECT_TRUE(dialog_.EditB->isHidden());
  EXPECT_TRUE(dialog_.EditR->isHidden());
  EXPECT_TRUE(dialog_.EditW->isHidden());
  dialog_.ComboBoxForm->setCurrentIndex(2);  // "Rechteck in Rechteck"
  dialog_.ComboBoxFormChange();
  EXPECT_FALSE(dialog_.GroupBoxInnen->isHidden());
  EXPECT_FALSE(dialog_.EditIB->isHidden());
  dialog_.CancelBtn->click();
  // Two shape changes were made in the dialog, and Cancel drops both.
  EXPECT_EQ(plane_.Shape, TPlane::ShapeRectangle);

  Show(dialog_, plane_, &cutters_);
  EXPECT_EQ(dialog_.ComboBoxForm->currentIndex(), 1);
  dialog_.ComboBoxForm->setCurrentIndex(0);
  dialog_.ComboBoxFormChange();
  dialog_.ComboBoxE->setCurrentIndex(1);
  dialog_.ComboBoxEChange();
  // 1.2 mm / 25.4 = 0.04724, shown as 0,0472.
  EXPECT_EQ(dialog_.EditT->text().toStdString(), "0,0472");
  dialog_.OKBtn->click();
  EXPECT_EQ(plane_.Shape, TPlane::ShapeCircle);
  // Width and radius were hidden when OK was pressed and are still written back unchanged.
  EXPECT_EQ(plane_.Width, 30000);
  EXPECT_EQ(plane_.CornerRadius, 1500);
  // Reading the rounded 0,0472 back would give 1199, so the exact depth must have been kept
  // through the unit switch.
  EXPECT_EQ(plane_.Depth, 1200);
  EXPECT_EQ(plane_.Unit, UnitInch);
}

// Here a later rule overwrites the text of an earlier one, unlike the cut-out's check. With 4000
// by 3000 and a 5 mm cutter both sides fail and the width is named, where the cut-out names the
// height. The circle case shows that a hidden width still counts: 10000 is enough for the cutter,
// 3000 is not. In the radius case 2 * 2000 = 4000 exceeds the 3000 width.
TEST_F(PlaneDialogTest, TheLastFailingRuleShows) {
  struct Case {
    const char* name;
    uint8_t shape;
    int32_t h, w, ih, iw, r, cutter;
    const char* key;
  };
  const std::vector<Case> cases = {
      {"rectangle in circle, inner width too big", TPlane::ShapeRectangleInCircle, 20000, 20000, 10000, 18000, 0, 2000,
       "ErrIWidth"},
      {"rectangle, both below the cutter", TPlane::ShapeRectangle, 4000, 3000, 0, 0, 0, 5000, "ErrWidth"},
      {"round, the hidden width below the cutter", TPlane::ShapeCircle, 10000, 3000, 0, 0, 0, 5000, "ErrWidth"},
      {"rectangle in rectangle, inner height too big", TPlane::ShapeRectangleInRectangle, 20000, 30000, 17000, 5000,
       1000, 2000, "ErrIHeight"},
      {"rectangle, radius too big", TPlane::ShapeRectangle, 20000, 3000, 0, 0, 2000, 2000, "ErrRWidth"},
      {"circle in circle, fine", TPlane::ShapeCircleInCircle, 20000, 20000, 10000, 10000, 0, 2000, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Plane(c.shape, c.h, c.w, c.ih, c.iw, c.r, c.cutter);
    Show(dialog_, plane_, &cutters_);
    if (c.key) {
      EXPECT_TRUE(StartsWith(Label(dialog_), c.key)) << Label(dialog_);
    } else {
      EXPECT_TRUE(Label(dialog_).empty()) << Label(dialog_);
    }
    EXPECT_EQ(dialog_.OKBtn->isEnabled(), c.key == nullptr);
    // LabelPreErr is visible exactly when the check fails, so it works as a second indicator
    // beside the message.
    EXPECT_EQ(dialog_.LabelPreErr->isHidden(), c.key == nullptr);
    dialog_.FormClose();
  }
}

TEST_F(PlaneDialogTest, ADepthAtOrOverThePanelThicknessIsRefused) {
  // The document window hands in the panel's thickness; the refusal names the depth field and
  // gives the thickness in the dialog's unit and language.
  struct Case {
    const char* name;
    int language;
    uint8_t unit;
    // In thousandths of a millimetre whatever the dialog's unit is; -1 stands for no thickness,
    // and then any depth tried here passes.
    int32_t thickness;
    double depth;  // typed, in the unit
    const char* text;  // null: accepted
  };
  const std::vector<Case> cases = {
      {"5.08 mm into 3 mm", kLanguageGerman, UnitMillimetre, 3000, 5.08,
       "Fehler: Die Tiefe muss kleiner sein als die Dicke der Frontplatte (3,00 Millimeter)."},
      {"exactly the thickness", kLanguageGerman, UnitMillimetre, 3000, 3,
       "Fehler: Die Tiefe muss kleiner sein als die Dicke der Frontplatte (3,00 Millimeter)."},
      {"just less", kLanguageGerman, UnitMillimetre, 3000, 2.99, nullptr},
      {"5 inches into 3 mm", kLanguageGerman, UnitInch, 3000, 5,
       "Fehler: Die Tiefe muss kleiner sein als die Dicke der Frontplatte (0,1181 Zoll)."},
      {"in English", kLanguageEnglish, UnitInch, 3000, 5,
       "Error: The depth must be less than the thickness of the panel (0.1181 Inches)."},
      {"in English, mm", kLanguageEnglish, UnitMillimetre, 1500, 1.5,
       "Error: The depth must be less than the thickness of the panel (1.50 Millimeter)."},
      {"no thickness chosen yet", kLanguageGerman, UnitMillimetre, -1, 5.08, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SwitchLanguage(c.language);
    Plane(TPlane::ShapeRectangle, 20000, 20000, 5000, 5000, 1000, 2000);
    plane_.Unit = c.unit;
    // 1 mm is below each thickness in the table, so every case opens in an accepted state and the
    // refusal can only come from the typed depth.
    plane_.Depth = 1000;
    // Set before Show, because the check already runs during the show and compares the depth with
    // it.
    dialog_.Thickness = c.thickness;
    Show(dialog_, plane_, &cutters_);
    // Stops the test if the starting state is refused, as the later expectations would then say
    // nothing about the typed depth.
    ASSERT_TRUE(dialog_.OKBtn->isEnabled()) << Label(dialog_);
    // Setting the value runs the check without a handler call. The limit itself is refused: 3
    // against 3000 fails, 2.99 (2990) passes.
    dialog_.EditT->setValue(c.depth);
    EXPECT_EQ(Label(dialog_), c.text ? c.text : "");
    EXPECT_EQ(dialog_.OKBtn->isEnabled(), c.text == nullptr);
    EXPECT_EQ(dialog_.LabelPreErr->isHidden(), c.text == nullptr);
    if (c.text) {
      dialog_.CancelBtn->click();
      EXPECT_EQ(plane_.Depth, 1000) << "the plane keeps its depth";
    } else {
      dialog_.OKBtn->click();
    }
  }
  // The loop ends in another order of languages than it began, and the texts expected below are
  // German.
  SwitchLanguage(kLanguageGerman);

  // A plane stored deeper than the panel (an older file) opens with the refusal shown; the
  // unit switch tells the thickness in the new unit, and a shallower depth lets OK go.
  Plane(TPlane::ShapeRectangle, 20000, 20000, 5000, 5000, 1000, 2000);
  plane_.Unit = UnitMillimetre;
  // 5080 is more than the 3000 thickness, so the check must report it at the show, before anything
  // is typed.
  plane_.Depth = 5080;
  dialog_.Thickness = 3000;
  Show(dialog_, plane_, &cutters_);
  EXPECT_EQ(Label(dialog_), "Fehler: Die Tiefe muss kleiner sein als die Dicke der Frontplatte (3,00 Millimeter).");
  EXPECT_FALSE(dialog_.OKBtn->isEnabled());
  dialog_.ComboBoxE->setCurrentIndex(1);
  // The switch has to rebuild the message too: 3 mm / 25.4 = 0.1181 inches.
  dialog_.ComboBoxEChange();
  EXPECT_EQ(Label(dialog_), "Fehler: Die Tiefe muss kleiner sein als die Dicke der Frontplatte (0,1181 Zoll).");
  dialog_.EditT->setValue(0.1);
  EXPECT_TRUE(dialog_.OKBtn->isEnabled()) << Label(dialog_);
  dialog_.OKBtn->click();
  // 0.1 inch is 2.54 mm, stored as 2540 and below the 3000 limit.
  EXPECT_EQ(plane_.Depth, 2540);
}

TEST_F(PlaneDialogTest, AnUnknownShapeOrNoListedCutterFailsTheCheck) {
  // 7 matches no row of the shape list, so the list opens without a selection.
  Plane(7, 20000, 20000, 5000, 5000, 0, 2000);
  Show(dialog_, plane_, &cutters_);
  EXPECT_EQ(dialog_.ComboBoxForm->currentIndex(), -1);
  EXPECT_TRUE(StartsWith(Label(dialog_), "ErrForm")) << Label(dialog_);
  EXPECT_FALSE(dialog_.OKBtn->isEnabled());
  dialog_.EditH->setValue(25);
  // Editing another field must not write the missing selection back: index -1 forced into the
  // uint8_t shape would become 255. Plane is the dialog's working copy, separate from plane_.
  EXPECT_EQ(dialog_.Plane->Shape, 7);
  EXPECT_FALSE(dialog_.OKBtn->isEnabled());
  dialog_.ComboBoxForm->setCurrentIndex(0);
  dialog_.ComboBoxFormChange();
  EXPECT_TRUE(dialog_.OKBtn->isEnabled());
  dialog_.CancelBtn->click();
  EXPECT_EQ(plane_.Shape, 7);

  TCutters none;
  prompts_.answers.push_back(mrOK);  // NoCutter while the list is filled
  Plane(TPlane::ShapeRectangle, 20000, 20000, 5000, 5000, 0, 2000);
  Show(dialog_, plane_, &none);
  EXPECT_TRUE(StartsWith(Label(dialog_), "ErrNoCutter")) << Label(dialog_);
  EXPECT_FALSE(dialog_.OKBtn->isEnabled());
  plane_.AutoCutter = true;
  // Each show fills the list again and asks again, so each one needs its own answer. Automatic
  // selection cannot help either, as the table is empty.
  prompts_.answers.push_back(mrOK);
  Show(dialog_, plane_, &none);
  EXPECT_FALSE(dialog_.OKBtn->isEnabled());
}

TEST_F(PlaneDialogTest, AutomaticSelectionAndTheBackSide) {
  GlobalOptions.Admin = 31;
  // Built after Admin is raised, because the visibility of CheckBack is settled at construction.
  // The fixture's dialog_ was constructed earlier and keeps the box hidden, which the last line
  // confirms.
  TEditPlaneDlg dialog(prompts_);
  EXPECT_FALSE(dialog.CheckBack->isHidden());
  Plane(TPlane::ShapeRectangle, 20000, 20000, 5000, 5000, 3000, 2000);  // 6 mm corners
  plane_.AutoCutter = true;
  // With AutoCutter stored in the element, the show itself makes the choice: 6 mm corners take the
  // 5 mm cutter in place of the stored 2 mm one.
  Show(dialog, plane_, &cutters_);
  EXPECT_FALSE(dialog.ComboBoxF->isEnabled());
  EXPECT_EQ(dialog.ComboBoxF->currentText().toStdString(), "Fraeser 5");
  dialog.CheckBack->setChecked(true);
  dialog.OKBtnClick();
  EXPECT_EQ(plane_.CutterDiameter, 5000);
  EXPECT_NE(plane_.Flags & TElement::FlagBackSide, 0);
  EXPECT_TRUE(dialog_.CheckBack->isHidden()) << "below level 31 at construction";
}

TEST_F(PlaneDialogTest, PictureInBothLanguages) {
  Plane(TPlane::ShapeRectangleInRectangle, 20000, 30000, 8000, 12000, 1000, 2000);
  dialog_.Element = &plane_;
  dialog_.Cutters = &cutters_;
  FillCutterCombo(prompts_, &cutters_, plane_.CutterDiameter, dialog_.ComboBoxF, kCutterMilling);
  for (int language : {kLanguageGerman, kLanguageEnglish}) {
    SwitchLanguage(language);
    const QImage picture =
        qxtest::FormPicture(dialog_, language == kLanguageGerman ? "EditPlaneDlg_de" : "EditPlaneDlg_en");
    EXPECT_EQ(dialog_.windowTitle().toStdString(),
              language == kLanguageGerman ? "Eigenschaften Planfläche" : "Cavity Properties");
    EXPECT_EQ(dialog_.ComboBoxForm->currentText().toStdString(),
              language == kLanguageGerman ? "Rechteck in Rechteck" : "Rectangle in Rectangle");
    // The ring is filled, the island left white.
    const QRect box = dialog_.PaintBox->rect();
    // The picture covers the whole dialog, so the paint box's centre is converted to dialog
    // coordinates before the pixel is read.
    const QPoint centre = dialog_.PaintBox->mapTo(&dialog_, box.center());
    // rgb() carries alpha in its top byte; the mask leaves the colour alone for the comparison
    // with white.
    EXPECT_EQ(picture.pixelColor(centre).rgb() & 0xFFFFFF, 0xFFFFFFu);
    dialog_.hide();
  }
}

}  // namespace
