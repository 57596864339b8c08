// The panel dialog through its handlers: the document window's hand-in, FormShow, the
// controls' handlers, the close and the take-back into an outline.
#include <gmock/gmock.h>

#include <QtTest/QTest>
#include <QtCore/QCoreApplication>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>

#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Dialogs/Common/PaintBox.h"
#include "designer/Dialogs/Elements/EditBorderDlg.h"
#include "dialog_fixture.h"
#include "panel/elements/Border.h"
#include "platform/core/codepage.h"
#include "tests/support/form_picture.h"
#include "tests/support/temp_dir.h"

namespace {

using ::testing::HasSubstr;
using dialogtest::Cutter;
using dialogtest::TextColor;

// Aluminium (1): grey (1) in 1.5 and 2 mm up to 400 x 900 mm at 2 mm, black (2) without
// limits; Messing (3): gold (1) without thicknesses; Acryl (5) without colours.
const char kMilling[] =
    "[Aluminium]\r\nNummer=1\r\nNameGB=Aluminium\r\n"
    "Name1=Grau\r\nNameGB1=Grey\r\nFarbe1=12632256\r\nPreisBasis1=1000\r\nPreisVolumen1=20\r\n"
    "PreisFlaeche1=30\r\nDichte1=2700\r\nDicken1=1.5,2\r\nMaxKlein1=300,400\r\nMaxGroß1=600,900\r\n"
    "Name2=Schwarz\r\nNameGB2=Black\r\nFarbe2=0\r\nDicken2=2,3\r\n"
    "[Messing]\r\nNummer=3\r\nName1=Gold\r\nDicken1=\r\n"
    "[Acryl]\r\nNummer=5\r\n";
// The laser table knows Plexi (6) in red and Aluminium (1) in grey.
const char kLaser[] =
    "[Plexi]\r\nNummer=6\r\nName1=Rot\r\nNameGB1=Red\r\nFarbe1=255\r\nDicken1=3\r\n"
    "[Aluminium]\r\nNummer=1\r\nName1=Grau\r\nDicken1=2\r\n";

// Runs the panel dialog against two small material tables and one outline. SetUp writes the tables
// into a temporary configuration folder and fills the outline; Show hands the outline in and calls
// FormShow, the tests then work the controls, and Ok clicks the button and takes the values back
// into the same outline. The outline is thus both input and result, and tests that loop over cases
// have to reset what an accepted case changed. The dialog object is kept between shows, so each
// Show must rebuild the controls from the outline.
class BorderDialogTest : public dialogtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    GlobalOptions.ConfPath = conf_.path();
    // The literals are UTF-8 but the tables are read as Windows-1252. The key MaxGroß1 shows the
    // difference: its ß is one byte in the file and would be two without the conversion.
    conf_.Write("Material.ini", platform::To1252(kMilling));
    conf_.Write("MaterialL.ini", platform::To1252(kLaser));
    outline_.Unit = UnitMillimetre;
    // Lengths are in thousandths of a millimetre: 160000 appears in the width field as 160,00.
    outline_.Width = 160000;
    outline_.Height = 100000;
    outline_.Thickness = 2000;
    outline_.MaterialNumber = 1;
    outline_.ColorNumber = 1;
    outline_.Remark = platform::To1252("Kanten gebrochen\r\nmatt");
  }
  // The document window's part of a show.
  void Show() {
    dialog().HandIn(outline_, true, false);
    dialog().FormShow();
  }
  // Closes with OK as the button does and takes the values back.
  void Ok() {
    // A failed ASSERT leaves just this helper, not the calling test, so the caller's later checks
    // still run on an outline that was not updated.
    ASSERT_TRUE(dialog().OKBtn->isEnabled());
    dialog().OKBtn->click();
    EXPECT_EQ(dialog().result(), mrOK);
    dialog().TakeBack(outline_, customerMaterial_, fillEngravings_);
  }
  // Setting the index from code does not emit activated, the signal QComboBox sends for a user's
  // choice, so the handler is called by hand after the index is in place.
  void Choose(QComboBox* combo, int index, void (TEditBorderDlg::*handler)()) {
    combo->setCurrentIndex(index);
    (dialog().*handler)();
  }
  std::string Shown(const TNumberEdit* field) const { return field->text().toStdString(); }
  std::string Label() const { return dialog_->LabelErr->text().toStdString(); }
  // The dialog is built on first use, after SetUp has written the tables, and a test can still
  // change options or the language before its first call.
  TEditBorderDlg& dialog() {
    if (!dialog_) dialog_ = std::make_unique<TEditBorderDlg>(prompts_);
    return *dialog_;
  }

  // Declared before dialog_, like the services and the outline, so all of them outlive the dialog:
  // members are destroyed in reverse order.
  qxtest::TempDir conf_;
  TCutters laserCutters_;
  // Offers a cutter table for machining kind 1 and none for the others. That one table, left as
  // constructed, is enough for the dialog to show the choice of machining kind. The lambda hands
  // out the address of laserCutters_, which therefore stands before it.
  TInstallDocumentServices services_{{.CutterTable = [this](uint8_t kind) {
    return kind == 1 ? &laserCutters_ : nullptr;
  }}};
  TBorder outline_{nullptr};
  // Starts as the opposite of the true that Show hands in, so a true after Ok must have come from
  // TakeBack.
  bool customerMaterial_ = false;
  bool fillEngravings_ = true;
  std::unique_ptr<TEditBorderDlg> dialog_;
};

TEST_F(BorderDialogTest, FormShowReproducesTheOutlineAndOkTakesEverythingBack) {
  Show();
  EXPECT_EQ(Shown(dialog().EditH), "100,00");
  EXPECT_EQ(Shown(dialog().EditB), "160,00");
  EXPECT_EQ(dialog().ComboMat->currentText().toStdString(), "Aluminium");
  EXPECT_EQ(dialog().ComboFarbe->currentText().toStdString(), "Grau");
  EXPECT_EQ(dialog().ComboD->currentText().toStdString(), "2,00");
  EXPECT_EQ(dialog().ComboD->count(), 2);
  EXPECT_TRUE(dialog().CheckKdMat->isChecked());
  // The stored remark has CR LF line ends and the memo shows plain LF; TakeBack has to turn them
  // back, as the end of this test checks.
  EXPECT_EQ(dialog().MemoBemerk->toPlainText().toStdString(), "Kanten gebrochen\nmatt");
  EXPECT_FALSE(dialog().ComboFertType->isHidden());
  EXPECT_FALSE(dialog().GroupSpezial->isHidden());
  EXPECT_TRUE(dialog().CheckSameV->isChecked());
  // While CheckSameV is checked the first field sets all four corners, so the others are disabled.
  // Further down, 4 typed into the first shows up as 4,00 in the last and as 4000 in all four
  // parameters.
  EXPECT_FALSE(dialog().EditSpezial[1]->isEnabled());
  EXPECT_TRUE(Label().empty()) << Label();
  EXPECT_TRUE(prompts_.boxes.empty());

  // The user changes everything and cancels; the next show starts from the outline again.
  dialog().EditH->setValue(50);
  Choose(dialog().ComboForm, 1, &TEditBorderDlg::UpdatePre);
  Choose(dialog().ComboFarbe, 1, &TEditBorderDlg::ComboFarbeClick);
  Choose(dialog().ComboBoxE, 1, &TEditBorderDlg::ComboBoxEChange);
  dialog().CancelBtn->click();
  EXPECT_EQ(dialog().result(), mrCancel);
  Show();
  EXPECT_EQ(Shown(dialog().EditH), "100,00");
  EXPECT_EQ(dialog().ComboBoxE->currentIndex(), 0);
  EXPECT_EQ(dialog().ComboFarbe->currentText().toStdString(), "Grau");
  EXPECT_EQ(dialog().ComboForm->currentIndex(), 0);

  // The ellipse hides the radii but keeps them; black in 3 mm; a remark line more.
  dialog().EditSpezial[0]->setValue(4);
  EXPECT_EQ(Shown(dialog().EditSpezial[3]), "4,00");
  Choose(dialog().ComboForm, 1, &TEditBorderDlg::UpdatePre);
  EXPECT_TRUE(dialog().GroupSpezial->isHidden());
  Choose(dialog().ComboFarbe, 1, &TEditBorderDlg::ComboFarbeClick);
  // Index 1 means the second thickness of the colour chosen just before: black comes in 2 and 3
  // mm, so this is 3 mm. The colour must be set first, because it decides what the list holds.
  Choose(dialog().ComboD, 1, &TEditBorderDlg::ComboDClick);
  dialog().MemoBemerk->appendPlainText(QStringLiteral("Öse"));
  dialog().CheckGravAus->setChecked(true);
  Ok();
  EXPECT_EQ(outline_.ShapeKind, TBorder::ShapeEllipse);
  // The height of 50 entered before the cancel has left no trace.
  EXPECT_EQ(outline_.Height, 100000);
  EXPECT_EQ(outline_.Thickness, 3000);
  EXPECT_EQ(outline_.ColorNumber, 2);
  EXPECT_EQ(outline_.ColorName, "Schwarz");
  EXPECT_EQ(outline_.MaterialName, "Aluminium");
  EXPECT_EQ(outline_.Color, 0);
  EXPECT_EQ((std::array<int32_t, 4>{outline_.Params[0], outline_.Params[1], outline_.Params[2], outline_.Params[3]}),
            (std::array<int32_t, 4>{4000, 4000, 4000, 4000}));
  EXPECT_EQ(outline_.Remark, platform::To1252("Kanten gebrochen\r\nmatt\r\nÖse"));
  EXPECT_TRUE(customerMaterial_);
  EXPECT_TRUE(fillEngravings_);
}

// The remark is stored in Windows-1252: OK refuses a character the code page lacks, names it
// and leaves the dialog open and the outline as it was; its own characters pass byte for byte.
TEST_F(BorderDialogTest, OkRefusesARemarkCharacterTheCodePageLacksAndNamesIt) {
  // The third character only looks like the Latin letter Ä, which the code page does have. The
  // euro sign passes because Windows-1252 has a place for it.
  const struct {
    const char* character;
    bool kept;
  } cases[] = {{"ω", false}, {"😀", false}, {"Ӓ", false}, {"ä", true}, {"€", true}};
  const std::string before = outline_.Remark;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.character);
    Show();
    const std::string remark = std::string("Remark ä ") + c.character + " test";
    dialog().MemoBemerk->setPlainText(QString::fromStdString(remark));
    // Puts the focus on another field, so that finding it on the memo later proves that the
    // refusal moved it there.
    dialog().EditB->setFocus();
    prompts_.boxes.clear();
    // One answer is queued for the box a refusal opens. An accepted remark opens none, so that
    // branch clears the unused answer.
    prompts_.answers = {mrOK};
    // The dialog object is reused and would still carry the result of the previous round's OK or
    // Cancel; without this the check for mrNone would say nothing about this click.
    dialog().setResult(mrNone);
    dialog().OKBtn->click();
    if (c.kept) {
      EXPECT_TRUE(prompts_.boxes.empty());
      prompts_.answers.clear();
      EXPECT_EQ(dialog().result(), mrOK);
      dialog().TakeBack(outline_, customerMaterial_, fillEngravings_);
      EXPECT_EQ(outline_.Remark, platform::To1252(remark));
      // The next case compares with the remark from the start, so the accepted one must not stay
      // in the outline.
      outline_.Remark = before;
      continue;
    }
    EXPECT_EQ(dialog().result(), mrNone) << "the dialog stays open";
    EXPECT_EQ(dialog().focusWidget(), dialog().MemoBemerk);
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].title, "Zeichen nicht speicherbar");
    EXPECT_THAT(prompts_.boxes[0].text, HasSubstr(std::string("\"") + c.character + "\"\u00A0(U+"));
    EXPECT_THAT(prompts_.boxes[0].text, HasSubstr("nicht gespeichert werden"));
    EXPECT_EQ(outline_.Remark, before);
    dialog().CancelBtn->click();
  }
  // In English, and once more: the box follows the language.
  SwitchLanguage(kLanguageEnglish);
  Show();
  dialog().MemoBemerk->setPlainText(QStringLiteral("Remark ä ω 😀 test"));
  prompts_.boxes.clear();
  prompts_.answers = {mrOK};
  dialog().OKBtn->click();
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].title, "Characters cannot be stored");
  // Both refused characters are listed in one box, in the order of the text, and the ä between
  // them and the start is left out because it can be stored.
  EXPECT_THAT(prompts_.boxes[0].text, HasSubstr("\"ω\"\u00A0(U+03C9), \"😀\"\u00A0(U+1F600)"));
  dialog().CancelBtn->click();
}

// Height follows from the system and the number of units: 3 units give 128.4 mm in system 0 and
// 132.5 mm in system 1.
TEST_F(BorderDialogTest, RackUnitsSetAndFollowTheSize) {
  Show();
  struct Case {
    int system;
    void (TEditBorderDlg::*radio)();
    int32_t height, width;
  };
  // The order of the rows matters for the width. System 0 leaves it alone: the first row keeps the
  // outline's 160 mm, and the last keeps the 483 mm that system 1 set in the rows before.
  for (const Case& c : {Case{0, &TEditBorderDlg::Radio3HEClick, 128400, 160000},
                        Case{1, &TEditBorderDlg::Radio3HEClick, 132500, 483000},
                        Case{1, &TEditBorderDlg::Radio6HEClick, 265900, 483000},
                        Case{0, &TEditBorderDlg::Radio6HEClick, 261750, 483000}}) {
    SCOPED_TRACE(c.height);
    dialog().ComboSystem->setCurrentIndex(c.system);
    dialog().ComboSystemChange();
    (dialog().*c.radio)();
    EXPECT_EQ(dialog().PanelHeight, c.height);
    EXPECT_EQ(dialog().PanelWidth, c.width);
    EXPECT_EQ(dialog().EditTE->isHidden(), c.system == 1);
    EXPECT_EQ(dialog().Radio3HE->isChecked(), c.radio == &TEditBorderDlg::Radio3HEClick);
  }
  EXPECT_EQ(Shown(dialog().EditH), "261,75");

  dialog().EditTE->setValue(12);
  EXPECT_EQ(dialog().PanelWidth, 60620);
  EXPECT_EQ(Shown(dialog().EditB), "60,62");
  // The width is matched back to units with a small tolerance around 60.62 mm. 60.66 and 60.58 are
  // 0.04 away and count as 12, while 60.68 is 0.06 away and gives 0. The last value also shows
  // that the unit field recovers from 0.
  for (const auto& [width, te] : std::vector<std::pair<double, int>>{{60.66, 12}, {60.68, 0}, {60.58, 12}}) {
    dialog().EditB->setValue(width);
    EXPECT_EQ(dialog().EditTE->value(), te) << width;
  }
}

TEST_F(BorderDialogTest, TheThicknessIsCheckedAgainstTheMaterialAndItsLimits) {
  struct Case {
    const char* name;
    int8_t admin;
    int32_t thickness, height, width;
    const char* text;  // start of LabelErr
    bool error;
  };
  // Grey at 2 mm takes the second entry of both limit lists, 400 for the smaller side and 900 for
  // the larger. A width of 950 breaks the larger limit; with a height of 450 both are broken and
  // the text speaks of the smaller side. Level 64 keeps that text but drops the error colour and
  // leaves OK enabled, whereas a missing thickness blocks OK at this level too.
  const std::vector<Case> cases = {
      {"no thickness yet", 0, -1, 100000, 160000, "Bitte geben Sie eine Dicke", true},
      {"no thickness at level 64", 64, -1, 100000, 160000, "Bitte geben Sie eine Dicke", true},
      {"larger side too long", 0, 2000, 100000, 950000, "Fehler: Das größere Maß", true},
      {"both too long", 0, 2000, 450000, 950000, "Fehler: Das kleinere Maß", true},
      {"both too long at level 64", 64, 2000, 450000, 950000, "Fehler: Das kleinere Maß", false},
      {"inside the limits", 0, 2000, 400000, 900000, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GlobalOptions.Admin = c.admin;
    outline_.Thickness = c.thickness;
    outline_.Height = c.height;
    outline_.Width = c.width;
    Show();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(Label().rfind(c.text, 0), 0u) << Label();
    if (std::string(c.text).starts_with("Fehler: Das"))
      EXPECT_THAT(Label(), HasSubstr("\r\nBei dieser Dicke sind höchstens 400,00 x 900,00 Millimeter möglich."));
    EXPECT_EQ(dialog().OKBtn->isEnabled(), !c.error);
    EXPECT_EQ(TextColor(dialog().LabelErr), c.error ? TElementDlg::kErrorColor : TElementDlg::kNoErrorColor);
    dialog().FormClose();
  }
  // Choosing a thickness ends the complaint.
  GlobalOptions.Admin = 0;
  // A thickness of -1 means none chosen yet: the list then has no current row, and choosing row 0
  // gives 1.5 mm, that is 1500.
  outline_.Thickness = -1;
  outline_.Height = 100000;
  outline_.Width = 160000;
  Show();
  EXPECT_EQ(dialog().ComboD->currentIndex(), -1);
  Choose(dialog().ComboD, 0, &TEditBorderDlg::ComboDClick);
  EXPECT_EQ(dialog().Thickness, 1500);
  EXPECT_TRUE(dialog().OKBtn->isEnabled());
}

// Keys typed into a field of the dialog over its selected text, then the field is left.
void TypeInto(QAbstractSpinBox* field, const char* keys) {
  // Selecting and deleting first clears the old number, so the keys do not end up inside it.
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, QString::fromUtf8(keys));
  // A spin box interprets its typed text when it loses the focus. The event is sent straight to
  // the field, so this works without the dialog being on screen or the field really having the
  // focus.
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(field, &out);
}

// Shapes that cannot be made and numbers a field does not take: the error line says what is
// allowed, the field keeps what was typed and OK waits. Either separator key is the decimal
// point in both languages.
TEST_F(BorderDialogTest, WhatCannotBeMadeIsToldOnTheErrorLineAndOkWaits) {
  // The field is given by its object name and looked up with findChild. EditSpezial1 is the first
  // corner radius, which comes back as Params[0].
  struct Typed {
    const char* field;
    const char* keys;
  };
  struct Case {
    const char* name;
    int language;
    std::vector<Typed> typed;
    const char* told;  // part of LabelErr; empty: LabelErr is empty
    bool ok;
    const char* shown;          // the last field's text after leaving it
    // Read only for cases that end with OK; the refused ones leave them out and they are zero.
    int32_t height, width, radius;  // the outline after OK
  };
  // The radius limit is half the shorter side, and exactly half is still allowed. With a height of
  // 50 and a width of 160 the limit is 25, so 30 is refused and 25 passes; with a width of 40 and
  // a height of 100 it is 20, so 20.5 is refused. The width typed twice shows that a valid entry
  // removes the complaint of the one before.
  const std::vector<Case> cases = {
      {"radius over half the height", kLanguageGerman, {{"EditH", "50"}, {"EditSpezial1", "30"}},
       "Fehler: Ein Eckenradius darf höchstens die Hälfte der kürzeren Seite der Frontplatte betragen, hier 25,00 "
       "Millimeter.",
       false, "30,00"},
      {"radius of half the width", kLanguageEnglish, {{"EditB", "40"}, {"EditSpezial1", "20.5"}},
       "Error: A corner radius may be at most half the shorter side of the panel, here 20.00 Millimeter.", false,
       "20.50"},
      {"radius of half the height", kLanguageGerman, {{"EditH", "50"}, {"EditSpezial1", "25"}}, "", true, "25,00",
       50000, 160000, 25000},
      {"width typed as 0", kLanguageGerman, {{"EditB", "0"}},
       "Fehler: Breite: \"0\" ist hier nicht erlaubt; erlaubt sind Zahlen von 1,00 bis 10000,00.", false, "0"},
      {"width beyond the field", kLanguageEnglish, {{"EditB", "99999"}},
       "Error: Width: \"99999\" is not allowed here; allowed are numbers from 1.00 to 10000.00.", false, "99999"},
      {"no number", kLanguageGerman, {{"EditH", "1O0"}}, "Fehler: Höhe: \"1O0\" ist hier nicht erlaubt", false, "1O0"},
      {"refused, then mended", kLanguageGerman, {{"EditB", "0"}, {"EditB", "120"}}, "", true, "120,00", 100000,
       120000, 0},
      {"rack units with a fraction", kLanguageGerman, {{"EditHE", "2,5"}},
       "Fehler: HE: \"2,5\" ist hier nicht erlaubt; erlaubt sind ganze Zahlen von 0 bis 100.", false, "2,5"},
      {"English width with a comma", kLanguageEnglish, {{"EditB", "483,5"}}, "", true, "483.50", 100000, 483500, 0},
      {"German radius with a point", kLanguageGerman, {{"EditSpezial1", "6.5"}}, "", true, "6,50", 100000, 160000,
       6500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SwitchLanguage(c.language);
    Show();
    QAbstractSpinBox* field = nullptr;
    // The entries run in order, since the radius is judged against the side typed before it. After
    // the loop field points to the last one, whose text is compared.
    for (const Typed& t : c.typed) {
      field = dialog().findChild<QAbstractSpinBox*>(QString::fromLatin1(t.field));
      ASSERT_NE(field, nullptr) << t.field;
      TypeInto(field, t.keys);
    }
    EXPECT_EQ(field->text().toStdString(), c.shown);
    if (*c.told) EXPECT_THAT(Label(), HasSubstr(c.told));
    else EXPECT_EQ(Label(), "");
    EXPECT_EQ(dialog().OKBtn->isEnabled(), c.ok);
    EXPECT_EQ(TextColor(dialog().LabelErr), c.ok ? TElementDlg::kNoErrorColor : TElementDlg::kErrorColor);
    if (c.ok) {
      Ok();
      EXPECT_EQ(outline_.Height, c.height);
      EXPECT_EQ(outline_.Width, c.width);
      EXPECT_EQ(outline_.Params[0], c.radius);
      // Puts back the values these cases can change, so the next one starts from a panel of 160 x
      // 100 mm with square corners.
      outline_.Height = 100000;
      outline_.Width = 160000;
      outline_.Params = {};
    } else {
      // Clears the result an earlier accepted case left behind. Clicking a disabled button does
      // nothing in Qt, so the result then stays as set here.
      dialog().setResult(0);
      dialog().OKBtn->click();
      EXPECT_NE(dialog().result(), mrOK) << "OK waits";
      dialog().CancelBtn->click();
    }
  }
}

TEST_F(BorderDialogTest, AThicknessAtOrUnderTheDeepestPlaneWaitsAtEveryAccessLevel) {
  // Grey comes in 1.5 and 2 mm, black in 2 and 3 mm; the document's deepest plane is 2 mm.
  const int level = GlobalOptions.Admin;
  // At this level the size limits no longer disable OK. The depth rule is separate and must hold
  // all the same.
  GlobalOptions.Admin = TEditBorderDlg::kUnlimitedSizeLevel;
  SwitchLanguage(kLanguageEnglish);
  // Set before Show, because the opening check already compares the thickness with it. The
  // outline's 2000 equals this depth and equal is refused: the panel must be thicker, not just as
  // thick.
  dialog().DeepestPlane = 2000;
  Show();
  EXPECT_EQ(Label(), "Error: The thickness must be greater than the depth of the deepest cavity of the panel (2.00 "
                     "Millimeter).");
  EXPECT_FALSE(dialog().OKBtn->isEnabled());
  EXPECT_EQ(TextColor(dialog().LabelErr), TElementDlg::kErrorColor);
  // Grey ends at 2 mm, so the way out is black, whose second thickness of 3 mm exceeds the depth.
  Choose(dialog().ComboFarbe, 1, &TEditBorderDlg::ComboFarbeClick);
  Choose(dialog().ComboD, 1, &TEditBorderDlg::ComboDClick);
  EXPECT_EQ(dialog().ComboD->currentText().toStdString(), "3.00");
  EXPECT_EQ(Label(), "");
  Ok();
  EXPECT_EQ(outline_.Thickness, 3000);
  GlobalOptions.Admin = level;
}

TEST_F(BorderDialogTest, WhatTheTablesDoNotOfferIsReplacedAndTold) {
  struct Case {
    const char* name;
    int material, colour;
    int32_t thickness;
    std::vector<const char*> messages;  // starts of the message boxes
    const char* materialShown;
    const char* colourShown;
    const char* thicknessShown;
  };
  // On a tie the earlier entry wins: 1.75 mm is 0.25 from both 1.5 and 2 and becomes 1.5, and
  // material 4 is one away from both 3 and 5 and becomes 3. A colour of -1 means not chosen yet
  // and is replaced without a message. Gold has no thicknesses, so its list stays empty and no
  // second box tells about the thickness.
  const std::vector<Case> cases = {
      {"thickness between rows", 1, 1, 1750, {"Aktuelle Dicke"}, "Aluminium", "Grau", "1,50"},
      {"no colour yet", 1, -1, 2000, {}, "Aluminium", "Grau", "2,00"},
      {"unknown colour", 1, 7, 2000, {"Konnte verwendete Farbe"}, "Aluminium", "Grau", "2,00"},
      // Not found, nearest is the first material: still told.
      {"nearest is the first", 0, 1, 2000, {"Konnte verwendetes Material"}, "Aluminium", "Grau", "2,00"},
      {"nearest is another", 4, 1, 3000, {"Konnte verwendetes Material"}, "Messing", "Gold", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    outline_.MaterialNumber = c.material;
    outline_.ColorNumber = c.colour;
    outline_.Thickness = c.thickness;
    prompts_.boxes.clear();
    // Queues exactly as many answers as boxes are expected.
    prompts_.answers.assign(c.messages.size(), mrOK);
    Show();
    ASSERT_EQ(prompts_.boxes.size(), c.messages.size());
    for (std::size_t i = 0; i < c.messages.size(); ++i)
      EXPECT_EQ(prompts_.boxes[i].text.rfind(c.messages[i], 0), 0u) << prompts_.boxes[i].text;
    EXPECT_EQ(dialog().ComboMat->currentText().toStdString(), c.materialShown);
    EXPECT_EQ(dialog().ComboFarbe->currentText().toStdString(), c.colourShown);
    EXPECT_EQ(dialog().ComboD->currentText().toStdString(), c.thicknessShown);
    dialog().FormClose();
  }
}

TEST_F(BorderDialogTest, NothingToChooseFromShowsItsMessageWithOkDisabledAtEveryLevel) {
  // Level 64 lets a panel over the size limits pass, but it does not help where nothing can be
  // chosen.
  GlobalOptions.Admin = 64;
  struct Case {
    const char* name;
    int material;
    bool removeFile;
    const char* text;
  };
  for (const Case& c : {Case{"colour without thicknesses", 3, false, "Fehler: Für diese Material/Farb"},
                        Case{"material without colours", 5, false, "Fehler: Für dieses Material sind keine Farben"},
                        Case{"no material file", 1, true, "Fehler: Es sind keine Materialien"}}) {
    SCOPED_TRACE(c.name);
    // The file stays gone for the rest of the test, so this case has to come last. The dialog
    // already exists by then, which shows that the table is read again on a new show.
    if (c.removeFile) std::filesystem::remove(conf_.path() / "Material.ini");
    outline_.MaterialNumber = c.material;
    outline_.ColorNumber = 1;
    Show();
    EXPECT_EQ(Label().rfind(c.text, 0), 0u) << Label();
    EXPECT_FALSE(dialog().OKBtn->isEnabled());
    EXPECT_EQ(dialog().ComboD->count(), 0);
    dialog().CancelBtn->click();
  }
  // These complaints go to the error line alone and no message box opens.
  EXPECT_TRUE(prompts_.boxes.empty());
}

TEST_F(BorderDialogTest, ThicknessTextsAreReadWithTheLanguagesSeparator) {
  EXPECT_EQ(TEditBorderDlg::ThicknessOfText(QStringLiteral("1,50")), 1500);
  // An empty text, as in a list without a choice, gives -1, the same value the outline uses for no
  // thickness.
  EXPECT_EQ(TEditBorderDlg::ThicknessOfText(QStringLiteral("")), -1);
  SwitchLanguage(kLanguageEnglish);
  EXPECT_EQ(TEditBorderDlg::ThicknessOfText(QStringLiteral("2.25")), 2250);
}

TEST_F(BorderDialogTest, AnotherMachiningKindLooksTheMaterialUpInItsTable) {
  Show();
  Choose(dialog().ComboFertType, 1, &TEditBorderDlg::ComboFertTypeChange);
  // The material is found by its number, not by its place: Aluminium is first in the milling table
  // but second in the laser table, and 1 in both.
  EXPECT_EQ(dialog().ComboMat->currentText().toStdString(), "Aluminium");
  EXPECT_EQ(dialog().ComboD->currentText().toStdString(), "2,00");
  EXPECT_TRUE(prompts_.boxes.empty());
  Ok();
  EXPECT_EQ(outline_.MachiningKind, 1);
  EXPECT_EQ(outline_.MaterialNumber, 1);

  // Back to milling with a material the milling table lacks: the nearest one (Acryl, 5).
  outline_.MaterialNumber = 6;
  outline_.Thickness = 3000;
  // The outline still has machining kind 1 from the Ok above, so this show starts in the laser
  // table, where number 6 exists.
  Show();
  EXPECT_EQ(dialog().ComboMat->currentText().toStdString(), "Plexi");
  prompts_.answers = {mrOK};
  Choose(dialog().ComboFertType, 0, &TEditBorderDlg::ComboFertTypeChange);
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].text.rfind("Konnte verwendetes Material", 0), 0u);
  // Of the milling numbers 1, 3 and 5 the last is nearest to 6. That material has no colours, so
  // OK is disabled after the change.
  EXPECT_EQ(dialog().ComboMat->currentText().toStdString(), "Acryl");
  EXPECT_FALSE(dialog().OKBtn->isEnabled());
}

TEST_F(BorderDialogTest, WithoutALaserTableTheMachiningKindIsHidden) {
  // Installed over the fixture's services before the dialog is built. A local dialog is used
  // because the machining controls are checked right after construction, without a show.
  TInstallDocumentServices none{{}};
  TEditBorderDlg dialog(prompts_);
  EXPECT_TRUE(dialog.ComboFertType->isHidden());
  EXPECT_TRUE(dialog.LabelFert->isHidden());
}

TEST_F(BorderDialogTest, PictureInBothLanguages) {
  for (int language : {kLanguageGerman, kLanguageEnglish}) {
    SwitchLanguage(language);
    dialog().HandIn(outline_, false, true);
    const QImage picture = qxtest::FormPicture(dialog(), language == kLanguageGerman ? "EditBorderDlg_de" : "EditBorderDlg_en");
    EXPECT_EQ(dialog().windowTitle().toStdString(),
              language == kLanguageGerman ? "Eigenschaften der Frontplatte" : "Frontpanel Properties");
    EXPECT_EQ(dialog().ComboFarbe->currentText().toStdString(), "Grau");  // data language German
    // The preview shows the panel in its colour (grey) in the middle of the box.
    const QPoint centre = dialog().PaintBox->mapTo(&dialog(), dialog().PaintBox->rect().center());
    // The mask removes the alpha byte that rgb() carries on top. Grey is 12632256 in the table,
    // which is C0C0C0 in hexadecimal; with three equal parts the order of red and blue does not
    // matter.
    EXPECT_EQ(picture.pixelColor(centre).rgb() & 0xFFFFFF, 0xC0C0C0u);
    dialog().hide();
  }
}

// Tab and Shift+Tab leave the remarks for production for the next or previous control, as
// in every other field: the remark is stored and sent to the maker without tab characters.
TEST_F(BorderDialogTest, TabLeavesTheRemarksAndPutsNoTabIntoThem) {
  Show();
  // The dialog must really be on screen here, since Qt passes the focus on to visible widgets when
  // Tab is pressed.
  dialog().show();
  for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
    SCOPED_TRACE(modifiers == Qt::NoModifier ? "Tab" : "Shift+Tab");
    dialog().MemoBemerk->setFocus();
    // With the cursor at the end, an inserted tab would show up after the last word of the remark.
    dialog().MemoBemerk->moveCursor(QTextCursor::End);
    ASSERT_EQ(dialog().focusWidget(), dialog().MemoBemerk);
    // Qt reports Shift+Tab as a key of its own, Backtab, with the Shift modifier still set.
    QTest::keyClick(dialog().MemoBemerk, modifiers == Qt::NoModifier ? Qt::Key_Tab : Qt::Key_Backtab, modifiers);
    EXPECT_NE(dialog().focusWidget(), dialog().MemoBemerk);
    EXPECT_EQ(dialog().MemoBemerk->toPlainText().toStdString(), "Kanten gebrochen\nmatt");
  }
  // Return still starts a new line of the remark.
  dialog().MemoBemerk->setFocus();
  dialog().MemoBemerk->moveCursor(QTextCursor::End);
  QTest::keyClick(dialog().MemoBemerk, Qt::Key_Return);
  QTest::keyClicks(dialog().MemoBemerk, QStringLiteral("x"));
  Ok();
  // The new line from the Return key is stored as CR LF like the existing ones.
  EXPECT_EQ(outline_.Remark, platform::To1252("Kanten gebrochen\r\nmatt\r\nx"));
}

}  // namespace
