// The library element dialog through its handlers, on small libraries of our own.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtTest/QTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Dialogs/Elements/EditLibElementDlg.h"
#include "dialog_fixture.h"
#include "panel/document/Platte.h"
#include "panel/files/LibElementIO.h"
#include "tests/panel/files/lib_fixture.h"
#include "tests/support/form_picture.h"

namespace {

using libtest::Marker;
using libtest::PictureElement;
using libtest::RectPicture;

// Checks that the lists, the preview, the size fields and the stored element of the part dialog
// agree. SetUp installs two libraries and puts one element, the second part of the second library,
// into a document; Show hands it to the dialog and runs FormShow. A new row, angle or unit is held
// in the dialog until OKBtnClick writes it to element_ and recalculates. Element and dialog last
// for the whole test, so a second Show starts from what the last OK stored.
class LibElementDialogTest : public dialogtest::DialogTest {
 protected:
  // Library "M" ("Andere") with a 4 x 4 mm part "F"; library "L" ("Bib" / "Lib") with "F"
  // and a 10 x 5 mm part "E" ("Teil" / "Part").
  void SetUp() override {
    DialogTest::SetUp();
    // A picture side of 400 gives 4 mm, so 100 units make one millimetre.
    const libgen::ElementData f = PictureElement("F", RectPicture(0, 0, 400, 400, 2540, Marker{100, 100}), {"Klein", "Small"});
    const libgen::ElementData e = PictureElement("E", RectPicture(0, 0, 1000, 500, 2540, Marker{500, 250}));
    // Both libraries hold a part with the key F under different names, so F alone does not tell
    // which part is meant. The element's library comes second, so an index wrongly left at 0 would
    // be noticed.
    io_ = std::make_unique<TLibElementIO>(std::vector<std::string>{
        libtest::Library("M", {PictureElement("F", f.First, {"Anderes", "Other"})}, {"Andere", "Others"}),
        libtest::Library("L", {f, e}, {"Bib", "Lib"})});
    // Has to come before Recalc below, which looks the part up in the installed libraries.
    installed_.emplace(io_.get());
    element_ = new TLibElement(&doc_);
    element_->LibraryKey = "L";
    element_->ElementKey = "E";
    element_->LibraryIndex = 1;
    element_->ElementIndex = 1;
    element_->Unit = UnitMillimetre;
    element_->Position = {50000, 30000};
    // Thousandths of a degree: 90000 shows as 90,00.
    element_->SetAngle(90000);
    // Width and Height are not set by hand; this call takes them from the part, 10000 by 5000.
    element_->Recalc();
    doc_.AppendElement(element_);
  }
  void Show() {
    dialog_.Element = element_;
    dialog_.FormShow();
  }
  static std::string Shown(const TNumberEdit* field) { return field->text().toStdString(); }

  std::unique_ptr<TLibElementIO> io_;
  // Declared after io_, so it is destroyed first and the installation ends while io_ still exists.
  std::optional<TInstallLibElementIO> installed_;
  TPlatte doc_;
  TLibElement* element_ = nullptr;
  TEditLibElementDlg dialog_{prompts_};
};

TEST_F(LibElementDialogTest, ShowsTheLibrariesTheElementAndItsSize) {
  Show();
  ASSERT_EQ(dialog_.ListLib->count(), 2);
  EXPECT_EQ(dialog_.ListLib->item(0)->text().toStdString(), "Andere");
  EXPECT_EQ(dialog_.ListLib->item(1)->text().toStdString(), "Bib");
  EXPECT_EQ(dialog_.ListLib->currentRow(), 1);
  ASSERT_EQ(dialog_.ListElement->count(), 2);
  EXPECT_EQ(dialog_.ListElement->item(0)->text().toStdString(), "Klein");
  EXPECT_EQ(dialog_.ListElement->currentRow(), 1);
  EXPECT_EQ(Shown(dialog_.EditW), "90,00");
  // The size is that of the unturned part: at 90 degrees the height stays 5,00 and the width
  // 10,00.
  EXPECT_EQ(Shown(dialog_.EditH), "5,00");
  EXPECT_EQ(Shown(dialog_.EditB), "10,00");
  EXPECT_FALSE(dialog_.EditH->isEnabled());
  EXPECT_EQ(dialog_.PreviewElement->GetAngle(), 90000);
  // The preview turns with the angle field.
  dialog_.EditW->setValue(45);
  EXPECT_EQ(dialog_.PreviewElement->GetAngle(), 45000);
  dialog_.OKBtnClick();
  EXPECT_EQ(element_->GetAngle(), 45000);
  EXPECT_EQ(element_->Width, 10000);
  EXPECT_EQ(element_->Height, 5000);
}

TEST_F(LibElementDialogTest, AnotherLibrarySelectsAndPreviewsItsFirstElementAndOkStoresIt) {
  Show();
  dialog_.ListLib->setCurrentRow(0);
  dialog_.ListLibClick();
  ASSERT_EQ(dialog_.ListElement->count(), 1);
  EXPECT_EQ(dialog_.ListElement->item(0)->text().toStdString(), "Anderes");
  EXPECT_EQ(dialog_.ListElement->currentRow(), 0);
  EXPECT_EQ(dialog_.ElementIndex, 0);
  EXPECT_EQ(dialog_.PreviewElement->ElementKey, "F");
  EXPECT_EQ(Shown(dialog_.EditB), "4,00");
  dialog_.OKBtnClick();
  EXPECT_EQ(element_->LibraryIndex, 0);
  EXPECT_EQ(element_->ElementIndex, 0);
  EXPECT_EQ(element_->LibraryKey, "M");
  EXPECT_EQ(element_->ElementKey, "F");
  EXPECT_EQ(element_->Width, 4000);
  EXPECT_FALSE(element_->Error);
}

// The preview and the size fields follow the current row of either list however it moves
// (keys or a click), and OK stores the part the row names.
TEST_F(LibElementDialogTest, PreviewSizeAndOkFollowTheCurrentRowOfEitherList) {
  dialog_.Element = element_;
  // Really shown, because the click steps need rows that have been laid out.
  dialog_.show();  // shows: FormShow
  ASSERT_EQ(dialog_.ListElement->currentRow(), 1);
  struct Step {
    const char* what;
    QListWidget* TEditLibElementDlg::*list;
    int key;  // 0: a click on row `row`
    int row;
    const char* library;
    const char* element;
    const char* width;
    const char* height;
  };
  // The steps build on each other, so their order matters. Going up to library M and down again to
  // L does not bring back E: a newly chosen library starts at its first part, here F with 4,00.
  // The click on the second part then returns to E.
  const Step steps[] = {
      {"Home", &TEditLibElementDlg::ListElement, Qt::Key_Home, 0, "L", "F", "4,00", "4,00"},
      {"End", &TEditLibElementDlg::ListElement, Qt::Key_End, 1, "L", "E", "10,00", "5,00"},
      {"Up", &TEditLibElementDlg::ListElement, Qt::Key_Up, 0, "L", "F", "4,00", "4,00"},
      {"Down", &TEditLibElementDlg::ListElement, Qt::Key_Down, 1, "L", "E", "10,00", "5,00"},
      {"Up in the libraries", &TEditLibElementDlg::ListLib, Qt::Key_Up, 0, "M", "F", "4,00", "4,00"},
      {"Down in the libraries", &TEditLibElementDlg::ListLib, Qt::Key_Down, 1, "L", "F", "4,00", "4,00"},
      {"click on the second part", &TEditLibElementDlg::ListElement, 0, 1, "L", "E", "10,00", "5,00"},
      {"click on the first library", &TEditLibElementDlg::ListLib, 0, 0, "M", "F", "4,00", "4,00"},
  };
  for (const Step& s : steps) {
    QListWidget* list = dialog_.*s.list;
    if (s.key != 0) {
      QTest::keyClick(list, static_cast<Qt::Key>(s.key));
    } else {
      // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to
      // the list itself.
      const QRect row = list->visualItemRect(list->item(s.row));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    }
    ASSERT_EQ(list->currentRow(), s.row) << s.what;
    EXPECT_EQ(dialog_.PreviewElement->LibraryKey, s.library) << s.what;
    EXPECT_EQ(dialog_.PreviewElement->ElementKey, s.element) << s.what;
    EXPECT_EQ(Shown(dialog_.EditB), s.width) << s.what;
    EXPECT_EQ(Shown(dialog_.EditH), s.height) << s.what;
    dialog_.OKBtnClick();
    EXPECT_EQ(element_->LibraryKey, s.library) << s.what;
    EXPECT_EQ(element_->ElementKey, s.element) << s.what;
    // The table has two widths: 10,00 begins with 1 and stands for 10000, 4,00 stands for 4000.
    EXPECT_EQ(element_->Width, s.width[0] == '1' ? 10000 : 4000) << s.what;
  }
  dialog_.hide();
}

TEST_F(LibElementDialogTest, InchAndBackKeepsTheSize) {
  Show();
  dialog_.ComboBoxE->setCurrentIndex(1);
  dialog_.ComboBoxEChange();
  // 10 mm divided by 25.4 is 0.3937 inch after rounding. The unit changes the display alone; the
  // stored width stays in thousandths of a millimetre, at 10000.
  EXPECT_EQ(Shown(dialog_.EditB), "0,3937");
  EXPECT_EQ(dialog_.LabelBE->text().toStdString(), "Zoll");
  dialog_.OKBtnClick();
  EXPECT_EQ(element_->Unit, UnitInch);
  EXPECT_EQ(element_->Width, 10000);
  // This show takes the unit from the element, where OK has just stored it.
  Show();
  EXPECT_EQ(dialog_.ComboBoxE->currentIndex(), 1);
  dialog_.ComboBoxE->setCurrentIndex(0);
  dialog_.ComboBoxEChange();
  EXPECT_EQ(Shown(dialog_.EditB), "10,00");
  dialog_.OKBtnClick();
  EXPECT_EQ(element_->Unit, UnitMillimetre);
  EXPECT_EQ(element_->Height, 5000);
}

TEST_F(LibElementDialogTest, OkWithNothingChosenOnlyRecalculates) {
  installed_.reset();
  installed_.emplace(nullptr);  // no libraries at all
  Show();
  EXPECT_EQ(dialog_.ListLib->count(), 0);
  EXPECT_EQ(dialog_.ListLib->currentRow(), -1);
  // With no current row the typed 30 is dropped on OK, and the element stays at 90000.
  dialog_.EditW->setValue(30);
  dialog_.OKBtnClick();
  EXPECT_EQ(element_->LibraryKey, "L");
  EXPECT_EQ(element_->ElementKey, "E");
  EXPECT_EQ(element_->GetAngle(), 90000);
  EXPECT_TRUE(element_->Error);  // recalculated: its library is not there now
  // A failed lookup leaves the last known size in place.
  EXPECT_EQ(element_->Width, 10000);
}

TEST_F(LibElementDialogTest, PicturesInBothLanguages) {
  for (const int language : {kLanguageGerman, kLanguageEnglish}) {
    // Switched before Show, so that the lists and numbers are filled in the new language.
    SwitchLanguage(language);
    Show();
    EXPECT_FALSE(qxtest::FormPicture(dialog_, language == kLanguageGerman ? "library_de" : "library_en").isNull());
    dialog_.hide();
  }
}

}  // namespace
