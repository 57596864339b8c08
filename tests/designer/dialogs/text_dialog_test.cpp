// The text engraving dialog through its handlers: FormShow, the controls' handlers, OK and the
// text engraving read back.
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <string>
#include <vector>

#include "designer/Dialogs/Common/CutterCombo.h"
#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Dialogs/Elements/EditTextGravurDlg.h"
#include "engraving_fixture.h"
#include "tests/support/form_picture.h"

namespace {

class TextDialogTest : public dialogtest::EngravingTest {
 protected:
  void SetUp() override {
    EngravingTest::SetUp();
    InsertEngravingCutters(cutters_);
    text_ = std::make_unique<TTextGravur>(nullptr);
    text_->Unit = UnitMillimetre;
    text_->FontName = FontName("hsans.shx");
    text_->SetLines({"Erste", "Zweite"});
    text_->Recalc();
  }
  std::string FontName(const std::string& file) const {
    for (int i = 0; i < fonts_->Count(); ++i)
      if (fonts_->Get(i)->FileName == file) return fonts_->Get(i)->InternalName;
    ADD_FAILURE() << "no font " << file;
    return {};
  }
  int FontIndex(const std::string& file) const {
    for (int i = 0; i < fonts_->Count(); ++i)
      if (fonts_->Get(i)->FileName == file) return i;
    return -1;
  }
  // The caller's part of a show (the document window's edit event).
  void Show() {
    dialog_.Element = text_.get();
    dialog_.Cutters = &cutters_;
    FillCutterCombo(prompts_, &cutters_, text_->CutterDiameter, dialog_.ComboBoxF, kCutterEngraving);
    dialog_.FormShow();
  }
  std::string Shown(const TNumberEdit* field) const { return field->text().toStdString(); }
  void SetText(const std::string& utf8) { dialog_.Memo->setPlainText(QString::fromStdString(utf8)); }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const auto& line : text_->Lines) lines.push_back(line.Text);
    return lines;
  }
  void ChooseUnit(int unit) {
    dialog_.ComboBoxE->setCurrentIndex(unit);
    dialog_.ComboBoxEChange();
  }

  TCutters cutters_;
  std::unique_ptr<TTextGravur> text_;
  TEditTextGravurDlg dialog_{prompts_};
};

// The box that names a long line, as the user reads it in either language.
TEST_F(TextDialogTest, LinesOfUpTo78CharactersPassAndTheFirstLongerLineIsNamed) {
  struct Case {
    const char* name;
    std::vector<int> lengths;  // characters per line
    int namedLine;             // 0: accepted
    int namedLength;
  };
  const Case cases[] = {
      {"78 characters", {3, 78, 0, 5}, 0, 0},
      {"79 in line 3", {3, 10, 79}, 3, 79},
      {"only the first long line", {5, 80, 2, 100}, 2, 80},
  };
  struct Language {
    int language;
    const char* title;
    const char* text;  // the line's number and length follow
    const char* contains;
    const char* characters;
  };
  const Language languages[] = {
      {kLanguageGerman, "Eingegebene Zeile ist zu lang",
       "Die Länge einer Zeile darf zur Zeit nicht größer als 78 Zeichen sein.\n\nZeile ", " enthält ", " Zeichen!"},
      {kLanguageEnglish, "Line is too long", "The length of a line must not be greater than 78 characters.\n\nLine ",
       " contains ", " characters!"},
  };
  for (const Language& l : languages) {
    SwitchLanguage(l.language);
    for (const Case& c : cases) {
      text_->SetLines({"alt"});
      Show();
      std::string memo;
      for (std::size_t i = 0; i < c.lengths.size(); ++i) {
        if (i) memo += '\n';
        memo += std::string(static_cast<std::size_t>(c.lengths[i]), 'x');
      }
      // Umlauts count as one character each, as the user sees them.
      if (c.lengths[0] == 3) memo.replace(0, 1, "ä");
      SetText(memo);
      prompts_.boxes.clear();
      if (c.namedLine) prompts_.answers.push_back(mrOK);
      dialog_.setResult(mrNone);
      dialog_.OKBtn->click();
      if (!c.namedLine) {
        EXPECT_EQ(dialog_.result(), mrOK) << c.name;
        EXPECT_EQ(text_->Lines.size(), c.lengths.size()) << c.name;
        EXPECT_EQ(text_->Lines[1].Text.size(), 78u) << c.name;
        EXPECT_EQ(text_->Lines[0].Text, "\x84xx") << c.name << ": code page 850";
        continue;
      }
      ASSERT_EQ(prompts_.boxes.size(), 1u) << c.name;
      EXPECT_EQ(prompts_.boxes[0].title, l.title);
      EXPECT_EQ(prompts_.boxes[0].icon, TMessageIcon::Error);
      EXPECT_EQ(prompts_.boxes[0].text, l.text + std::to_string(c.namedLine) + l.contains +
                                            std::to_string(c.namedLength) + l.characters)
          << c.name;
      EXPECT_EQ(dialog_.result(), mrNone) << c.name << ": the dialog stays open";
      EXPECT_EQ(Lines(), std::vector<std::string>{"alt"}) << c.name;
      EXPECT_EQ(dialog_.Memo->toPlainText().toStdString(), memo) << c.name;
      // Cancel still closes.
      dialog_.CancelBtn->click();
      EXPECT_EQ(dialog_.result(), mrCancel) << c.name;
    }
  }
  SwitchLanguage(kLanguageGerman);
}

TEST_F(TextDialogTest, TheHeightShowsInMillimetresInchesAndPointsAndComesBackAsShown) {
  text_->Height = 25400;
  Show();
  EXPECT_EQ(Shown(dialog_.EditH), "25,40");
  ChooseUnit(TEditTextGravurDlg::HeightInch);
  EXPECT_EQ(Shown(dialog_.EditH), "1,0000");
  EXPECT_EQ(dialog_.EditH->singleStep(), 0.01);
  ChooseUnit(TEditTextGravurDlg::HeightMillimetre);
  EXPECT_EQ(Shown(dialog_.EditH), "25,40");
  ChooseUnit(TEditTextGravurDlg::HeightPoint);
  EXPECT_EQ(Shown(dialog_.EditH), "72,00");
  ChooseUnit(TEditTextGravurDlg::HeightMillimetre);
  dialog_.OKBtn->click();
  EXPECT_EQ(text_->Height, 25400);

  // A height the inch display rounds comes back rounded.
  text_->Height = 6000;
  Show();
  ChooseUnit(TEditTextGravurDlg::HeightInch);
  EXPECT_EQ(Shown(dialog_.EditH), "0,2362");
  ChooseUnit(TEditTextGravurDlg::HeightMillimetre);
  dialog_.OKBtn->click();
  EXPECT_EQ(text_->Height, 5999);

  // The unit chosen last is offered again; a typed height counts in it. A tall text fits the
  // points field.
  Show();
  ChooseUnit(TEditTextGravurDlg::HeightPoint);
  dialog_.CancelBtn->click();
  text_->Height = 50000;
  Show();
  EXPECT_EQ(dialog_.ComboBoxE->currentIndex(), TEditTextGravurDlg::HeightPoint);
  EXPECT_EQ(Shown(dialog_.EditH), "141,73");
  dialog_.EditH->setValue(36);
  dialog_.OKBtn->click();
  EXPECT_EQ(text_->Height, 12700);
}

TEST_F(TextDialogTest, FieldsFontColourAndAlignmentGoIntoTheElementOnOkOnly) {
  text_->Angle = 90000;
  text_->Slant = 125;
  text_->XStretch = 800;
  text_->LineSpacing = 1500;
  text_->WordSpacing = 1200;
  text_->CharSpacing = 900;
  text_->Alignment = TTextGravur::AlignCentre;
  text_->ColorName = "Rot";
  text_->ColorNumber = 2;
  text_->CutterDiameter = 400;
  Show();
  EXPECT_EQ(Shown(dialog_.EditW), "90,00");
  EXPECT_EQ(Shown(dialog_.EditS), "12,5");
  EXPECT_EQ(Shown(dialog_.EditXF), "0,80");
  EXPECT_EQ(Shown(dialog_.EditLS), "1,50");
  EXPECT_EQ(Shown(dialog_.EditWS), "1,20");
  EXPECT_TRUE(dialog_.EditWS->isHidden());
  EXPECT_TRUE(dialog_.AlignCenterBtn->isChecked());
  EXPECT_EQ(dialog_.Memo->toPlainText().toStdString(), "Erste\nZweite");
  EXPECT_EQ(dialog_.ComboBoxFont->currentIndex(), FontIndex("hsans.shx"));
  EXPECT_EQ(dialog_.ComboFarbe->currentText().toStdString(), "Rot");
  EXPECT_EQ(dialog_.ComboBoxF->currentText().toStdString(), "Stichel 0,4");
  EXPECT_EQ(dialog_.ComboBoxF->count(), 3) << "cutters of kind 0 and 1";

  dialog_.EditW->setValue(-45);
  dialog_.EditS->setValue(-7.5);
  dialog_.EditXF->setValue(1.25);
  dialog_.EditLS->setValue(2);
  dialog_.AlignRightBtn->click();
  dialog_.ComboFarbe->setCurrentIndex(1);
  dialog_.ComboFarbeChange();
  dialog_.ComboBoxFont->setCurrentIndex(FontIndex("hscript.shx"));
  dialog_.ComboBoxFontChange();
  dialog_.ComboBoxF->setCurrentIndex(1);
  dialog_.ComboBoxFChange();
  EXPECT_EQ(text_->Angle, 90000) << "nothing before OK";

  dialog_.OKBtn->click();
  EXPECT_EQ(dialog_.result(), mrOK);
  EXPECT_EQ(text_->Angle, 315000);
  EXPECT_EQ(text_->Slant, -75);
  EXPECT_EQ(text_->XStretch, 1250);
  EXPECT_EQ(text_->LineSpacing, 2000);
  EXPECT_EQ(text_->WordSpacing, 1200);
  EXPECT_EQ(text_->CharSpacing, 900);
  EXPECT_EQ(text_->Alignment, TTextGravur::AlignRight);
  EXPECT_EQ(text_->ColorName, "Schwarz");
  EXPECT_EQ(text_->ColorNumber, 1);
  EXPECT_EQ(text_->FontName, FontName("hscript.shx"));
  EXPECT_EQ(text_->CutterDiameter, 200);
  EXPECT_EQ(text_->CutterKind, kCutterEngraving);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Erste", "Zweite"}));

  // Cancel leaves everything.
  Show();
  dialog_.EditW->setValue(10);
  SetText("anders");
  dialog_.CancelBtn->click();
  EXPECT_EQ(text_->Angle, 315000);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Erste", "Zweite"}));
}

// OK without touching the colour stores name, number and value of the colour shown, as a new
// text with the value 0 held them.
TEST_F(TextDialogTest, OkTakesNameNumberAndValueOfTheShownColour) {
  const std::string white = platform::To1252("Weiß");
  struct Case {
    std::string name;
    int32_t number, value;  // as the text holds them
    const char* shown;
    int32_t storedNumber, storedValue;
  } cases[] = {{white, 0, 0, "Weiß", 0, 0xFFFFFF}, {"Rot", 2, 0, "Rot", 2, 204}, {"", 2, 0x123456, "Rot", 2, 204}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    text_->ColorName = c.name;
    text_->ColorNumber = c.number;
    text_->FillColor = c.value;
    Show();
    EXPECT_EQ(dialog_.ComboFarbe->currentText().toStdString(), c.shown);
    dialog_.OKBtn->click();
    EXPECT_EQ(dialog_.result(), mrOK);
    EXPECT_EQ(platform::Utf8From1252(text_->ColorName), c.shown);
    EXPECT_EQ(text_->ColorNumber, c.storedNumber);
    EXPECT_EQ(text_->FillColor, c.storedValue);
  }
  // Cancel leaves the value as it was.
  text_->FillColor = 0;
  Show();
  dialog_.CancelBtn->click();
  EXPECT_EQ(text_->FillColor, 0);
}

// Named are the characters the font cannot engrave: those it has no shape for (é in Hershey
// Sans) and those the text's code page, 850, cannot hold (€, ✓). Accepted, the element keeps
// every character its code page holds (é at 0x82), so that another font can engrave them; only
// € and ✓ are stored as "?".
TEST_F(TextDialogTest, CharactersTheFontCannotEngraveAreNamedAndKeptWhereTheCodePageHoldsThem) {
  Show();
  SetText("Preis 5 €\nGrüße ✓ € café");
  prompts_.answers.push_back(mrNo);
  dialog_.OKBtn->click();
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_NE(prompts_.boxes[0].text.find(":\n\n€ ✓ é\n\n"), std::string::npos) << prompts_.boxes[0].text;
  EXPECT_EQ(prompts_.boxes[0].buttons, TMessageButtons::YesNo);
  EXPECT_EQ(dialog_.result(), mrNone);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Erste", "Zweite"}));

  prompts_.answers.push_back(mrYes);
  dialog_.OKBtn->click();
  EXPECT_EQ(dialog_.result(), mrOK);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Preis 5 ?", "Gr\x81\xE1" "e ? ? caf\x82"}));
  // Shown again, the text reads as typed but for the characters the code page lacks.
  Show();
  EXPECT_EQ(dialog_.Memo->toPlainText().toStdString(), "Preis 5 ?\nGrüße ? ? café");

  // The code page of a big font (949) holds € in two bytes; this font has no shape for it.
  prompts_.boxes.clear();
  dialog_.ComboBoxFont->setCurrentIndex(FontIndex("gross.shx"));
  dialog_.ComboBoxFontChange();
  SetText("€");
  prompts_.answers.push_back(mrYes);
  dialog_.OKBtn->click();
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_NE(prompts_.boxes[0].text.find(":\n\n€\n\n"), std::string::npos) << prompts_.boxes[0].text;
  EXPECT_EQ(dialog_.result(), mrOK);
  EXPECT_EQ(Lines(), std::vector<std::string>{"\xA2\xE6"});
}

TEST_F(TextDialogTest, ABigFontShowsItsLinesFromCodePage949AndANormalFontStores850) {
  text_->FontName = FontName("gross.shx");
  text_->AutoCutter = true;
  text_->SetLines({"\xC7\xD1\xB1\xB9 A"});
  Show();
  EXPECT_EQ(dialog_.Memo->toPlainText().toStdString(), "한국 A");
  // This font does not choose its cutter: the flag goes, the cutter list is open.
  EXPECT_FALSE(dialog_.CheckAutoF->isChecked());
  EXPECT_FALSE(dialog_.Gravur->AutoCutter);
  EXPECT_TRUE(dialog_.ComboBoxF->isEnabled());

  SetText("Öl");
  dialog_.ComboBoxFont->setCurrentIndex(FontIndex("hsans.shx"));
  dialog_.ComboBoxFontChange();
  dialog_.OKBtn->click();
  EXPECT_EQ(Lines(), std::vector<std::string>{"\x99l"});
  EXPECT_FALSE(text_->AutoCutter);
}

TEST_F(TextDialogTest, AnAutomaticCutterFollowsTheHeight) {
  // Hershey Sans: cutter = height / 9.
  text_->AutoCutter = true;
  text_->Height = 1800;
  Show();
  EXPECT_TRUE(dialog_.CheckAutoF->isChecked());
  EXPECT_FALSE(dialog_.ComboBoxF->isEnabled());
  EXPECT_EQ(dialog_.ComboBoxF->currentText().toStdString(), "Stichel 0,2");
  dialog_.EditH->setValue(3.6);
  EXPECT_EQ(dialog_.ComboBoxF->currentText().toStdString(), "Stichel 0,4");
  dialog_.OKBtn->click();
  EXPECT_EQ(text_->CutterDiameter, 400);
  EXPECT_TRUE(text_->AutoCutter);
}

TEST_F(TextDialogTest, AnEmptyCutterListChangesNoCutter) {
  TCutters none;
  text_->CutterDiameter = 400;
  dialog_.Element = text_.get();
  dialog_.Cutters = &none;
  prompts_.answers.push_back(mrOK);  // NoCutter
  EXPECT_EQ(FillCutterCombo(prompts_, &none, 400, dialog_.ComboBoxF, kCutterEngraving), -1);
  dialog_.FormShow();
  dialog_.ComboBoxFChange();
  dialog_.OKBtn->click();
  EXPECT_EQ(text_->CutterDiameter, 400);
  EXPECT_EQ(text_->CutterKind, kCutterEngraving);
}

// Tab leaves the text for the next control, as in every other field, and no key puts a tab
// character into the text: the fonts hold no glyph for it.
TEST_F(TextDialogTest, TabMovesTheFocusOnAndPutsNoTabIntoTheText) {
  Show();
  dialog_.show();
  struct Case {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    bool leaves;  // the focus leaves the text
  } cases[] = {{"Tab", Qt::NoModifier, true}, {"Shift+Tab", Qt::ShiftModifier, true},
               {"Ctrl+Tab", Qt::ControlModifier, false}, {"Ctrl+Shift+Tab", Qt::ControlModifier | Qt::ShiftModifier, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog_.Memo->setFocus();
    dialog_.Memo->moveCursor(QTextCursor::End);
    ASSERT_EQ(dialog_.focusWidget(), dialog_.Memo);
    QTest::keyClick(dialog_.Memo, c.modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, c.modifiers);
    EXPECT_EQ(dialog_.Memo->toPlainText().toStdString(), "Erste\nZweite");
    EXPECT_EQ(dialog_.focusWidget() != dialog_.Memo, c.leaves);
  }
  dialog_.OKBtn->click();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Erste", "Zweite"}));
}

TEST_F(TextDialogTest, PictureInBothLanguages) {
  text_->SetLines({"Quellix", "Frontplatte"});
  for (int language : {kLanguageGerman, kLanguageEnglish}) {
    SwitchLanguage(language);
    dialog_.Element = text_.get();
    dialog_.Cutters = &cutters_;
    FillCutterCombo(prompts_, &cutters_, text_->CutterDiameter, dialog_.ComboBoxF, kCutterEngraving);
    qxtest::FormPicture(dialog_, language == kLanguageGerman ? "EditTextGravurDlg_de" : "EditTextGravurDlg_en");
    EXPECT_EQ(dialog_.windowTitle().toStdString(),
              language == kLanguageGerman ? "Eigenschaften der Text Gravur" : "Text Engraving Properties");
    EXPECT_EQ(dialog_.Memo->toPlainText().toStdString(), "Quellix\nFrontplatte");
    EXPECT_EQ(dialog_.ComboBoxE->itemText(2).toStdString(), language == kLanguageGerman ? "Punkte" : "Points");
    dialog_.hide();
  }
}

}  // namespace
