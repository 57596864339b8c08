// The macro manager in its three ways, driven through its handlers over macro files in a
// temporary folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "designer/Dialogs/Common/Calculator.h"
#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Dialogs/Common/PaintBox.h"
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "designer/Dialogs/Tools/EditMakroDlg.h"
#include "designer/Modulchild/Modulchild.h"
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/elements/GravurItem.h"
#include "panel/files/MacroFile.h"
#include "platform/core/codepage.h"
#include "tests/designer/main/main_fixture.h"
#include "tests/panel/support/element_makers.h"
#include "tests/support/form_picture.h"
#include "tests/support/temp_dir.h"
#include "platform/qt/QtCanvas.h"

namespace {

using designertest::ScriptedPrompts;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Returns the texts in row order, as UTF-8, so a comparison with ElementsAre checks the sorting as
// well as the contents.
std::vector<std::string> Items(const QListWidget* list) {
  std::vector<std::string> items;
  for (int i = 0; i < list->count(); ++i) items.push_back(list->item(i)->text().toStdString());
  return items;
}

// Each test starts from two macro files on disk, a.qxm with "Loch" and "Kaputt" and B.qxm with
// "Fenster", and a document that holds only an outline. The dialog is not run modally: a test
// calls FormShow and the button handlers itself, or lets prompts_.modal do so where the code under
// test opens the dialog. Message boxes and name questions are answered from lists in prompts_,
// which also records what was asked.
class MacroManagerTest : public ::testing::Test {
 protected:
  // The members, dialog_ among them, are already built when this body sets the folder and writes
  // the files. The lists therefore fill only at FormShow, and files a test adds before that call
  // are found too.
  MacroManagerTest() {
    GlobalOptions.MacroPath = dir_.path();
    SwitchLanguage(kLanguageGerman);
    // Lengths are in thousandths of a millimetre, so the panel is 100 x 80 mm. It stays the first
    // element of doc_, which the test of white engravings relies on, and it counts in the tests
    // that check the number of elements.
    auto* outline = new TBorder(&doc_);
    outline->Width = 100000;
    outline->Height = 80000;
    outline->Recalc();
    doc_.AppendElement(outline);
    doc_.SetUndoLimit(10);
    // A cut-out of 12.5 x 30 mm at an angle of 10 degrees, stored as "Fenster" in B.qxm, and
    // a hole "Loch" and a damaged macro "Kaputt" in a.qxm.
    AddMacro("B", "Fenster", qxtest::NewCutout(0, 0, 12500, 30000, &scratch_), 10000);
    AddMacro("a", "Loch", qxtest::NewHole(0, 0, 3000, &scratch_), 0);
    // Four bytes that are no element image: AddMacro stores them without complaint, and the damage
    // shows only when the macro is read. EXPECT is needed here because ASSERT returns from the
    // function, which a constructor does not allow.
    EXPECT_TRUE(TMacroFile(dir_ / "a.qxm", false).AddMacro("Kaputt", "xxxx", 4));
  }
  // Puts German back even when a failed ASSERT leaves a test in the middle of its English part, so
  // the next test does not start in the wrong language.
  ~MacroManagerTest() override { SwitchLanguage(kLanguageGerman); }

  // Writes the element as the dialog would find it: turned, recalculated, selected in scratch_ and
  // stored as an image under the given name. The angle is in thousandths of a degree, so 10000 is
  // 10 degrees. Size and colour must be set before the call.
  void AddMacro(const std::string& file, const std::string& name, TElement* element, int angle) {
    element->SetAngle(angle);
    element->Recalc();
    scratch_.AppendElement(element);
    // scratch_ keeps the elements of earlier calls, so the selection is emptied first and the new
    // element is the one selected when the image is written.
    scratch_.ClearSelection();
    scratch_.SelectElement(element, false, true);
    const std::vector<uint8_t> image = scratch_.WriteImage(nullptr);
    const std::filesystem::path path = dir_ / (file + ".qxm");
    // The second argument true creates the file, false opens an existing one. Creating only when
    // the file is missing lets a further macro join those already in it.
    if (!std::filesystem::exists(path)) TMacroFile(path, true);
    // A failure here leaves only this helper; the constructor or test that called it goes on.
    ASSERT_TRUE(TMacroFile(path, false).AddMacro(name, image.data(), static_cast<int32_t>(image.size())));
  }
  // The dialog shown to make a macro of one selected hole.
  void ShowCreatingFromAHole() {
    // With the outline this makes two elements in doc_. The hole must be selected, and CreateMode
    // and Document set, before FormShow, which takes the title, the visible fields and the preview
    // from them.
    TElement* hole = qxtest::NewHole(20000, 20000, 4000, &doc_);
    doc_.AddElement(hole, 20000, 20000);
    doc_.ClearSelection();
    doc_.SelectElement(hole, false, true);
    dialog_.CreateMode = true;
    dialog_.Document = &doc_;
    dialog_.FormShow();
  }

  // Changing the current item sends the list's signals, so the dialog reacts as to a click. An
  // item that is already current sends none. The match is exact and respects case, and a missing
  // or doubled text fails the test instead of choosing some row.
  void Select(QListWidget* list, const std::string& text) {
    const auto items = list->findItems(QString::fromStdString(text), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text;
    list->setCurrentItem(items[0]);
  }

  // Declared first and so destroyed last: the folder outlives the dialog and the documents that
  // work with it.
  qxtest::TempDir dir_;
  TScopedSettings settings_;
  // Must stand before installLanguage_, which is given its address, and is destroyed after it.
  TEngineLanguage language_;
  TInstallUserLanguage installLanguage_{&language_};
  TPlatte scratch_;
  TPlatte doc_;
  ScriptedPrompts prompts_;
  // Declared last because it is built on prompts_. It is also destroyed first, while doc_, to
  // which its Document may still point, exists.
  TEditMakroDlg dialog_{prompts_};
};

TEST_F(MacroManagerTest, ListsFilesAndMacrosSortedWithoutCaseAndSelectsTheLastOnes) {
  // The upper-case extension must count as a macro file, while notes.txt below must not appear in
  // the list.
  std::filesystem::copy_file(dir_ / "a.qxm", dir_ / "c.QXM");
  std::ofstream(dir_ / "notes.txt") << "no macros";
  dialog_.FormShow();
  // A plain byte order would give "B", "a", "c", since capitals come before small letters.
  EXPECT_THAT(Items(dialog_.ListFiles), ElementsAre("a", "B", "c"));
  EXPECT_EQ(dialog_.ListFiles->currentRow(), 0);
  EXPECT_THAT(Items(dialog_.ListMacros), ElementsAre("Kaputt", "Loch"));
  Select(dialog_.ListFiles, "c");
  EXPECT_THAT(Items(dialog_.ListMacros), ElementsAre("Kaputt", "Loch")) << "a file named with upper case opens";
  Select(dialog_.ListMacros, "Loch");
  Select(dialog_.ListFiles, "B");
  EXPECT_THAT(Items(dialog_.ListMacros), ElementsAre("Fenster"));
  EXPECT_EQ(dialog_.LastFile, "B");
  // "Fenster" was never clicked: choosing a file also chooses its first macro, and both are
  // remembered.
  EXPECT_EQ(dialog_.LastMacro, "Fenster");
  // Shown again, the last file and macro are chosen again.
  dialog_.FormShow();
  // Without the remembered name the rebuilt list would stand on its first row, "a".
  EXPECT_EQ(dialog_.ListFiles->currentItem()->text().toStdString(), "B");
  EXPECT_EQ(dialog_.windowTitle().toStdString(), "Makroelement einfügen");
  // The dialog is not on the screen, so isVisible would be false for any field. isVisibleTo tells
  // whether the field would appear with the dialog.
  EXPECT_FALSE(dialog_.EditMakroName->isVisibleTo(&dialog_));
  EXPECT_TRUE(dialog_.RenFileBtn->isEnabled());
  EXPECT_TRUE(dialog_.DelMacroBtn->isEnabled());
}

TEST_F(MacroManagerTest, ThePreviewShowsSizeAndTurnsByTheExtraAngle) {
  dialog_.FormShow();
  Select(dialog_.ListFiles, "B");
  ASSERT_NE(dialog_.PreviewElement(), nullptr);
  // The base angle comes from the stored element, the extra angle from the field; the preview is
  // turned by their sum.
  EXPECT_EQ(dialog_.BaseAngle, 10000);
  // 10000 + (-10 * 1000) = 0, so the size shown is the cut-out's own 12.5 x 30 mm and not that of
  // a turned shape.
  dialog_.EditW->SetNumber(-10);  // back to the cut-out's own axes
  EXPECT_EQ(dialog_.LabelSize->text().toStdString(), "12,50x30,00mm");
  SwitchLanguage(kLanguageEnglish);
  // The label follows the switch of language at once, without another FormShow: the decimal comma
  // becomes a point.
  EXPECT_EQ(dialog_.LabelSize->text().toStdString(), "12.50x30.00mm");
  struct Case {
    double degrees;
    int32_t extra;
  } cases[] = {{90, 90000}, {89.9999, 89999}, {-45.5, -45500}, {0, 0}};
  // Degrees become thousandths by cutting off, not rounding: 89.9999 gives 89999.9 and so 89999.
  // The last case leaves the field at 0, the value with which the calculator is expected to open
  // below.
  for (const Case& c : cases) {
    dialog_.EditW->SetNumber(c.degrees);
    EXPECT_EQ(dialog_.ExtraAngle, c.extra) << c.degrees;
  }
  // The calculator computes the angle: 30 * 3.
  prompts_.modal = [&](QDialog& d) {
    // The cast to a reference throws if a dialog other than the calculator is opened.
    auto& calculator = dynamic_cast<TCalculatorDlg&>(d);
    EXPECT_EQ(calculator.Value, 0);
    for (char key : std::string("C30*3=")) calculator.Press(key);
    calculator.OKBtnClick();
    return int{mrOK};
  };
  dialog_.CalcBtnClick();
  // 30 * 3 = 90 degrees, taken over into the field and from there as 90 * 1000 thousandths.
  EXPECT_EQ(dialog_.ExtraAngle, 90000);

  // The damaged macro shows nothing.
  Select(dialog_.ListFiles, "a");
  Select(dialog_.ListMacros, "Kaputt");
  EXPECT_EQ(dialog_.PreviewElement(), nullptr);
  // The text must change to "-", or the size of the macro shown before would remain beside an
  // empty preview.
  EXPECT_EQ(dialog_.LabelSize->text().toStdString(), "-");
}

TEST_F(MacroManagerTest, InsertingPlacesTheMacroTurnedAndMarksTheChange) {
  // The inserted angle is the macro's own 10000 plus the extra angle: 10000 + 90000 = 100000, and
  // 10000 + 89999 = 99999.
  struct Case {
    double degrees;
    int32_t angle;
  } cases[] = {{90, 100000}, {89.9999, 99999}};
  for (const Case& c : cases) {
    // InsertMacroAt opens the dialog through prompts_, which calls this function in place of a
    // modal run. It does what the user would do and returns the dialog's result.
    prompts_.modal = [&](QDialog&) {
      dialog_.FormShow();
      Select(dialog_.ListFiles, "B");
      dialog_.EditW->SetNumber(c.degrees);
      EXPECT_TRUE(dialog_.OKBtn->isEnabled());
      return dialog_.OKBtnClick() ? int{mrOK} : int{mrCancel};
    };
    // Counted anew in each round, because the macro inserted by the round before stays in doc_.
    const int before = doc_.GetElementCount();
    ASSERT_TRUE(InsertMacroAt(doc_, dialog_, prompts_, 40000, 30000));
    EXPECT_EQ(doc_.GetElementCount(), before + 1);
    TElement* inserted = doc_.GetLastElement();
    EXPECT_EQ(inserted->GetAngle(), c.angle);
    EXPECT_EQ(inserted->GetPosition(), (TPoint{40000, 30000}));
  }
  EXPECT_EQ(dialog_.Document, nullptr) << "the dialog keeps no document between showings";

  // An angle the field refuses (typed beyond a full turn) is told, not inserted as 360°.
  const int before = doc_.GetElementCount();
  prompts_.modal = [&](QDialog&) {
    dialog_.FormShow();
    Select(dialog_.ListFiles, "B");
    dialog_.EditW->selectAll();
    // The text is typed key by key, as a user would enter it, because SetNumber would not leave a
    // refused text in the field.
    QTest::keyClick(dialog_.EditW, Qt::Key_Delete);
    QTest::keyClicks(dialog_.EditW, QStringLiteral("400"));
    EXPECT_FALSE(dialog_.OKBtnClick()) << "the dialog stays open";
    EXPECT_THAT(dialog_.LabelError->text().toStdString(),
                HasSubstr("\"400\" ist hier nicht erlaubt; erlaubt sind Zahlen von -360,00 bis 360,00."));
    // Replaces the refused text so that the field holds a number again before the dialog is
    // cancelled.
    dialog_.EditW->SetNumber(0);
    return int{mrCancel};
  };
  EXPECT_FALSE(InsertMacroAt(doc_, dialog_, prompts_, 1, 1));
  // This count stays the reference to the end of the test: none of the later showings may add an
  // element.
  EXPECT_EQ(doc_.GetElementCount(), before);

  // Cancel, and a macro that cannot be read, insert nothing; the latter says so.
  prompts_.modal = [&](QDialog&) {
    dialog_.FormShow();
    return int{mrCancel};
  };
  EXPECT_FALSE(InsertMacroAt(doc_, dialog_, prompts_, 1, 1));
  // Answers the message box that OK raises for the damaged macro.
  prompts_.answers = {mrOK};
  prompts_.modal = [&](QDialog&) {
    dialog_.FormShow();
    Select(dialog_.ListFiles, "a");
    Select(dialog_.ListMacros, "Kaputt");
    EXPECT_FALSE(dialog_.OKBtnClick()) << "the dialog stays open";
    return int{mrCancel};
  };
  EXPECT_FALSE(InsertMacroAt(doc_, dialog_, prompts_, 1, 1));
  // Boxes are collected over the whole test, so exactly one also proves that the refused angle and
  // the plain Cancel raised none.
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_THAT(prompts_.boxes[0].text, HasSubstr("kann nicht gelesen werden"));
  EXPECT_EQ(doc_.GetElementCount(), before);

  // Managing the files only: OK changes no document.
  prompts_.modal = [&](QDialog&) {
    dialog_.FormShow();
    // OK succeeds here although there is no document to insert into.
    EXPECT_TRUE(dialog_.OKBtnClick());
    return int{mrOK};
  };
  ManageMacroFiles(dialog_, prompts_);
  EXPECT_EQ(doc_.GetElementCount(), before);
}

TEST_F(MacroManagerTest, CreatingChecksTheTrimmedNameAndStoresTheSelection) {
  ShowCreatingFromAHole();
  EXPECT_EQ(dialog_.windowTitle().toStdString(), "Neues Makroelement erzeugen");
  EXPECT_TRUE(dialog_.EditMakroName->isVisibleTo(&dialog_));
  EXPECT_FALSE(dialog_.OKBtn->isEnabled());
  EXPECT_EQ(dialog_.LabelError->text().toStdString(), "") << "cleared at the end of the show";
  // When creating, the preview shows the element selected in the document, not a macro from the
  // list.
  ASSERT_NE(dialog_.PreviewElement(), nullptr);

  // Clicking an existing macro copies its name: taken, in any case.
  Select(dialog_.ListMacros, "Loch");
  EXPECT_EQ(dialog_.EditMakroName->text().toStdString(), "Loch");
  EXPECT_EQ(dialog_.LabelError->text().toStdString(), "Makro existiert bereits! Bitte anderen Namen wählen.");
  EXPECT_FALSE(dialog_.OKBtn->isEnabled());
  // The name is trimmed and compared without regard to case, so "  LOCH " meets "Loch". A blank
  // name only disables OK and shows no error, since the user may not have begun to type.
  struct Case {
    const char* name;
    bool ok;
    const char* error;
  } cases[] = {
      {"  LOCH ", false, "Makro existiert bereits! Bitte anderen Namen wählen."},
      {"   ", false, ""},
      {"", false, ""},
      {" Neu ", true, ""},
  };
  for (const Case& c : cases) {
    // setText triggers the same check as typing, so button and message are up to date on the next
    // line.
    dialog_.EditMakroName->setText(QString::fromUtf8(c.name));
    EXPECT_EQ(dialog_.OKBtn->isEnabled(), c.ok) << c.name;
    EXPECT_EQ(dialog_.LabelError->text().toStdString(), c.error) << c.name;
  }
  // A name the entry cannot hold keeps the dialog open with a message.
  dialog_.EditMakroName->setText(QString(130, QLatin1Char('n')));
  EXPECT_FALSE(dialog_.OKBtnClick());
  EXPECT_THAT(dialog_.LabelError->text().toStdString(), HasSubstr("zu lang"));
  dialog_.EditMakroName->setText(QStringLiteral("   "));
  // The handler is called directly although a blank name disables the button: it checks for itself
  // and, unlike the check while typing, says what is missing.
  EXPECT_FALSE(dialog_.OKBtnClick());
  EXPECT_THAT(dialog_.LabelError->text().toStdString(), HasSubstr("Namen eingeben"));

  dialog_.EditMakroName->setText(QStringLiteral(" Neu "));
  dialog_.EditW->SetNumber(45);  // turns only the preview
  ASSERT_TRUE(dialog_.OKBtnClick());
  TMacroFile file(dir_ / "a.qxm", false);
  ASSERT_GE(file.FindMacro("Neu"), 0) << "stored trimmed";
  TPlatte check;
  // The element is loaded into check, which is declared first and so outlives it.
  std::unique_ptr<TElement> stored = file.LoadMacro("Neu", &check);
  ASSERT_NE(stored, nullptr);
  // The 45 degrees in the field are not stored; the hole keeps its angle of 0 and its place.
  EXPECT_EQ(stored->GetAngle(), 0);
  EXPECT_EQ(stored->GetPosition(), (TPoint{20000, 20000}));
  EXPECT_EQ(doc_.GetElementCount(), 2) << "the document is untouched";

  // Without a file: choose one first.
  dialog_.FormShow();
  std::filesystem::remove(dir_ / "a.qxm");
  std::filesystem::remove(dir_ / "B.qxm");
  // The files vanish between two showings, so this one finds an empty folder. The name "X" alone
  // would be valid; what blocks OK is the missing file.
  dialog_.FormShow();
  dialog_.EditMakroName->setText(QStringLiteral("X"));
  EXPECT_EQ(dialog_.LabelError->text().toStdString(), "Bitte eine Makrodatei auswählen.");
  EXPECT_FALSE(dialog_.OKBtn->isEnabled());
  EXPECT_FALSE(dialog_.OKBtnClick());
}

// The macro file keeps names in Windows-1252: a name with a character it lacks is refused as it
// is typed and at OK, naming the character; a name of its own characters is stored byte for byte.
TEST_F(MacroManagerTest, NamesTheCodePageCannotHoldAreRefusedWithTheirCharacters) {
  ShowCreatingFromAHole();
  // A Greek letter, a character that takes two units in a QString and must still be named as one,
  // and a Cyrillic letter that looks like "Ä". The "ä" before them is in Windows-1252 and must not
  // be the one named.
  for (const char* character : {"ω", "😀", "Ӓ"}) {
    const std::string name = std::string("Frame ä ") + character + " long name";
    dialog_.EditMakroName->setText(QString::fromStdString(name));
    EXPECT_FALSE(dialog_.OKBtn->isEnabled()) << character;
    // A no-break space stands between the quoted character and its code, so the expected text must
    // hold one too.
    const std::string named = std::string("\"") + character + "\"\u00A0(U+";
    EXPECT_THAT(dialog_.LabelError->text().toStdString(), HasSubstr(named));
    EXPECT_FALSE(dialog_.OKBtnClick());
    EXPECT_THAT(dialog_.LabelError->text().toStdString(), HasSubstr(named));
    // FindMacro gives a negative number when the name is absent. The file is opened anew each
    // time, so the check sees what is on disk.
    EXPECT_LT(TMacroFile(dir_ / "a.qxm", false).FindMacro(platform::To1252(name)), 0) << "nothing stored";
  }
  SwitchLanguage(kLanguageEnglish);
  dialog_.EditMakroName->setText(QStringLiteral("Frame ω"));
  EXPECT_THAT(dialog_.LabelError->text().toStdString(), HasSubstr("cannot be stored: \"ω\"\u00A0(U+03C9)"));
  SwitchLanguage(kLanguageGerman);
  dialog_.EditMakroName->setText(QStringLiteral("Rahmen ä €"));
  EXPECT_TRUE(dialog_.OKBtn->isEnabled());
  ASSERT_TRUE(dialog_.OKBtnClick());
  // In Windows-1252 "ä" is the byte E4 and "€" the byte 80, so the name must be found under
  // exactly these bytes.
  EXPECT_GE(TMacroFile(dir_ / "a.qxm", false).FindMacro("Rahmen \xE4 \x80"), 0);

  // Renaming asks again, with the name as typed, after naming the character.
  dialog_.CreateMode = false;
  dialog_.FormShow();
  Select(dialog_.ListFiles, "a");
  Select(dialog_.ListMacros, "Loch");
  // The first answer is refused and the second accepted; the mrOK below closes the message between
  // the two questions.
  prompts_.inputAnswers = {"Loch Ӓ", "Loch €"};
  prompts_.answers = {mrOK};
  dialog_.RenMacroBtnClick();
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_THAT(prompts_.boxes[0].text, HasSubstr("\"Ӓ\"\u00A0(U+04D2)"));
  EXPECT_EQ(prompts_.inputs.back().value, "Loch Ӓ");
  EXPECT_THAT(Items(dialog_.ListMacros), ElementsAre("Kaputt", "Loch €", "Rahmen ä €"));
}

TEST_F(MacroManagerTest, CreateMacroRunsOnlyForTheOneSelectedElement) {
  TElement* hole = qxtest::NewHole(20000, 20000, 4000, &doc_);
  doc_.AddElement(hole, 20000, 20000);
  doc_.ClearSelection();
  // No modal function is set yet: the refusal has to come before the dialog is opened.
  EXPECT_FALSE(CreateMacro(doc_, dialog_, prompts_, hole)) << "not selected";
  doc_.SelectElement(hole, false, true);
  prompts_.modal = [&](QDialog&) {
    dialog_.FormShow();
    // CreateMacro sets the mode itself; the test does not.
    EXPECT_TRUE(dialog_.CreateMode);
    dialog_.EditMakroName->setText(QStringLiteral("Bohrung"));
    return dialog_.OKBtnClick() ? int{mrOK} : int{mrCancel};
  };
  EXPECT_TRUE(CreateMacro(doc_, dialog_, prompts_, hole));
  EXPECT_GE(TMacroFile(dir_ / "a.qxm", false).FindMacro("Bohrung"), 0);
}

TEST_F(MacroManagerTest, NewFilesAreProposedNumberedAndExistingNamesAskAgain) {
  // Both names count as taken, the second despite its small first letter and upper-case extension,
  // so the first free proposal is number 3.
  TMacroFile(dir_ / "Unbenannt1.qxm", true);
  TMacroFile(dir_ / "unbenannt2.QXM", true);
  dialog_.FormShow();
  // "a" is taken and leads to a second question, where " Neu " is accepted and trimmed. The empty
  // answer would cancel a third question, which must not come.
  prompts_.inputAnswers = {"a", " Neu ", std::nullopt};
  prompts_.answers = {mrOK};
  dialog_.NewFileBtnClick();
  ASSERT_EQ(prompts_.inputs.size(), 2u);
  EXPECT_EQ(prompts_.inputs[0].value, "Unbenannt3");
  EXPECT_EQ(prompts_.inputs[0].title, "Neue Makrodatei anlegen");
  EXPECT_EQ(prompts_.inputs[1].value, "a") << "asked again with the last answer";
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].text, "Eine Datei mit diesem Namen existiert bereits. Bitte wählen Sie einen anderen Namen");
  // A new file without macros is 12 bytes long.
  EXPECT_EQ(std::filesystem::file_size(dir_ / "Neu.qxm"), 12u);
  EXPECT_EQ(Items(dialog_.ListFiles).back(), "Neu") << "appended, not sorted in";
  EXPECT_EQ(dialog_.ListFiles->currentItem()->text().toStdString(), "a") << "not chosen";
  Select(dialog_.ListFiles, "Neu");
  EXPECT_TRUE(Items(dialog_.ListMacros).empty());

  // In English the proposal follows the language; a name with a folder part is refused.
  SwitchLanguage(kLanguageEnglish);
  // The recorded questions and boxes are cleared so that index 0 below means the first one of this
  // part.
  prompts_.inputs.clear();
  prompts_.boxes.clear();
  // The refused name leads to another question, which the empty answer cancels.
  prompts_.inputAnswers = {"../x", std::nullopt};
  prompts_.answers = {mrOK};
  dialog_.NewFileBtnClick();
  EXPECT_EQ(prompts_.inputs[0].value, "Untiteled1");
  EXPECT_THAT(prompts_.boxes[0].text, HasSubstr("must not"));
  EXPECT_FALSE(std::filesystem::exists(dir_.path().parent_path() / "x.qxm"));

  // A file that cannot be created is reported; the list shows what is on disk.
  GlobalOptions.MacroPath = dir_ / "gone";
  prompts_.boxes.clear();
  prompts_.inputAnswers = {"Z"};
  prompts_.answers = {mrOK};
  dialog_.NewFileBtnClick();
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_THAT(prompts_.boxes[0].text, HasSubstr("cannot be created"));
  EXPECT_TRUE(Items(dialog_.ListFiles).empty());
}

TEST_F(MacroManagerTest, FilesAreRenamedDeletedAndReorganisedOnDisk) {
  dialog_.FormShow();
  Select(dialog_.ListFiles, "B");
  // Its own name does nothing; another file's name asks again.
  prompts_.inputAnswers = {"B"};
  // Renaming to the same name ends quietly. That there is only one box further down, from the
  // clash with "a", confirms it.
  dialog_.RenFileBtnClick();
  // "A" clashes with the file "a" because case is ignored; "C" is free.
  prompts_.inputAnswers = {"A", "C"};
  prompts_.answers = {mrOK};
  dialog_.RenFileBtnClick();
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].title, "Datei existiert bereits");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "C.qxm"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "B.qxm"));
  EXPECT_EQ(dialog_.ListFiles->currentItem()->text().toStdString(), "C");
  EXPECT_THAT(Items(dialog_.ListMacros), ElementsAre("Fenster"));

  // Deleting asks, then the first remaining file is chosen with its macros.
  prompts_.answers = {mrNo};
  dialog_.DelFileBtnClick();
  EXPECT_TRUE(std::filesystem::exists(dir_ / "C.qxm"));
  prompts_.answers = {mrYes};
  dialog_.DelFileBtnClick();
  EXPECT_THAT(prompts_.boxes.back().text, HasSubstr("Soll die Datei 'C' wirklich gelöscht werden?"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "C.qxm"));
  EXPECT_THAT(Items(dialog_.ListFiles), ElementsAre("a"));
  EXPECT_THAT(Items(dialog_.ListMacros), ElementsAre("Kaputt", "Loch"));

  // Macros: rename to a taken name asks again; delete marks; reorganising drops the bytes.
  Select(dialog_.ListMacros, "Loch");
  prompts_.inputAnswers = {"kaputt", "Bohrung"};
  prompts_.answers = {mrOK};
  dialog_.RenMacroBtnClick();
  EXPECT_EQ(prompts_.boxes.back().title, "Makro existiert bereits");
  // The list is sorted again after the renaming, and the choice moves with the macro to its new
  // row.
  EXPECT_THAT(Items(dialog_.ListMacros), ElementsAre("Bohrung", "Kaputt"));
  EXPECT_EQ(dialog_.ListMacros->currentItem()->text().toStdString(), "Bohrung");
  Select(dialog_.ListMacros, "Kaputt");
  prompts_.answers = {mrYes};
  dialog_.DelMacroBtnClick();
  EXPECT_THAT(Items(dialog_.ListMacros), ElementsAre("Bohrung"));
  // Measured after the deletion, which only marks the macro: its bytes are still in the file until
  // it is reorganised.
  const auto sizeBefore = std::filesystem::file_size(dir_ / "a.qxm");
  prompts_.answers = {mrOK};
  dialog_.ReorgFileBtnClick();
  EXPECT_EQ(prompts_.boxes.back().text, "Makrodatei wurde erfolgreich reorganiesiert.");
  // The file shrinks by 138 bytes: the 4 bytes "xxxx" of "Kaputt" and the 134 that its entry takes
  // besides.
  EXPECT_EQ(std::filesystem::file_size(dir_ / "a.qxm"), sizeBefore - 134 - 4);
  EXPECT_THAT(Items(dialog_.ListMacros), ElementsAre("Bohrung"));
}

TEST_F(MacroManagerTest, LooksRightInBothLanguages) {
  TElement* cutout = qxtest::NewCutout(20000, 20000, 12500, 30000, &doc_);
  doc_.AddElement(cutout, 20000, 20000);
  doc_.ClearSelection();
  doc_.SelectElement(cutout, false, true);
  dialog_.CreateMode = true;
  dialog_.Document = &doc_;
  for (int language : {kLanguageGerman, kLanguageEnglish}) {
    SwitchLanguage(language);
    // The test does not call FormShow itself; the list filled on the next line shows that taking
    // the picture does.
    const QImage picture = qxtest::FormPicture(dialog_, language ? "macro_manager_en" : "macro_manager_de");
    EXPECT_FALSE(Items(dialog_.ListFiles).empty());
    // Two decimals, as every angle field of the program.
    EXPECT_EQ(dialog_.EditW->ShownDecimals(), 2);
    EXPECT_EQ(dialog_.EditW->text().toStdString(), language ? "0.00" : "0,00");
    // The preview draws the cut-out: something in the paint box differs from its background.
    const QImage box = qxtest::WidgetPicture(*dialog_.PaintBox);
    // Every second pixel is compared with the top left corner, and the search stops at the first
    // one that differs.
    bool drawn = false;
    for (int y = 0; y < box.height() && !drawn; y += 2)
      for (int x = 0; x < box.width() && !drawn; x += 2) drawn = box.pixel(x, y) != box.pixel(0, 0);
    EXPECT_TRUE(drawn);
  }
  dialog_.hide();
}

// A macro of white engravings shows in the preview: it is drawn on the panel's colour, and
// where the engravings' colour would not show on that, on a grey that shows it.
TEST_F(MacroManagerTest, WhiteEngravingsShowInThePreview) {
  auto* item = new TGravurItem(&scratch_);
  item->Kind = TGravurItem::ShapeRectangle;
  item->Fill = true;
  item->Width = 40000;
  item->Height = 30000;
  item->FillColor = 0xFFFFFF;
  AddMacro("W", "Weiss", item, 0);
  // The panel's colour is that of the outline the fixture put first into doc_.
  auto* panel = dynamic_cast<TBorder*>(doc_.GetFirstElement());
  ASSERT_NE(panel, nullptr);
  struct Case {
    const char* name;
    TPlatte* document;
    int32_t panelColour;
  } cases[] = {
      {"on a grey panel", &doc_, 0xC0C0C0},
      {"on a black panel", &doc_, 0x000000},
      {"on a white panel", &doc_, 0xFFFFFF},
      {"without a document", nullptr, 0},
  };
  dialog_.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before FormShow, so that the preview is built with the new colour. In the last case the
    // dialog has no document and the colour plays no part.
    panel->Color = c.panelColour;
    dialog_.Document = c.document;
    dialog_.FormShow();
    Select(dialog_.ListFiles, "W");
    ASSERT_NE(dialog_.PreviewElement(), nullptr);
    const QImage box = qxtest::WidgetPicture(*dialog_.PaintBox).convertToFormat(QImage::Format_RGB32);
    // A point near the corner, outside the centred drawing, serves as sample of the background.
    const QRgb background = box.pixel(2, 2);
    int white = 0;
    for (int y = 0; y < box.height(); ++y)
      for (int x = 0; x < box.width(); ++x) white += (box.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    // More than a twentieth of the box must be white: for a box of 200 x 100 pixels, more than
    // 1000. A few stray white pixels do not pass.
    EXPECT_GT(white, box.width() * box.height() / 20) << "the white rectangle is drawn";
    // The mask drops the alpha byte. This holds in all four cases; the exact panel colour is asked
    // for only on the grey and the black panel.
    EXPECT_NE(background & 0xFFFFFF, 0xFFFFFFu) << "and drawn on something else than white";
    // On a panel whose colour sets white off, the preview shows that colour.
    if (c.document && c.panelColour != 0xFFFFFF)
      EXPECT_EQ(platform::RgbFromColor(QColor(background)), c.panelColour);
  }
  dialog_.hide();
}

}  // namespace

namespace {

class MacroFilesCommandTest : public designertest::WindowTest {};

TEST_F(MacroFilesCommandTest, TheMainWindowShowsTheManagerWithoutADocument) {
  TEditMakroDlg dialog(prompts_);
  TMainForm& form = Form();
  form.SetDialogs({nullptr, nullptr, &dialog});
  // A document is open when the command runs, and the dialog must still get none: the command
  // manages files and inserts nothing.
  NewDocument();
  int shown = 0;
  prompts_.modal = [&](QDialog& d) {
    ++shown;
    EXPECT_EQ(&d, &dialog);
    EXPECT_FALSE(dialog.CreateMode);
    EXPECT_EQ(dialog.Document, nullptr);
    return int{mrOK};
  };
  QAction* item = form.Action("MacroFilesItem");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  item->trigger();
  // The expectations inside the modal function count only if it ran, so the number of showings is
  // checked as well.
  EXPECT_EQ(shown, 1);
}

}  // namespace
