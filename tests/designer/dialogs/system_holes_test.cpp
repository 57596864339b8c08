// The system-hole command: choosing a set, the size question, what happens to old system
// holes, and one undo step for all of it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <fstream>
#include <string>
#include <vector>

#include "designer/Dialogs/Tools/InsertSpezialDlg.h"
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/document/UndoData.h"
#include "panel/elements/Hole.h"
#include "tests/designer/main/main_fixture.h"
#include "tests/panel/support/element_makers.h"
#include "tests/support/form_picture.h"
#include "tests/support/temp_dir.h"

namespace {

using designertest::ScriptedPrompts;
using ::testing::HasSubstr;

// Drives InsertSystemHoles without a visible window, over a 100 x 40 mm panel and five small set
// files written to a temporary directory. Choose stores a handler that plays the user's part in
// the dialog, Run issues the command that calls it, and Holes reads back what then follows the
// outline in the document. So Choose has to come before Run, and answers for message boxes have to
// be queued in prompts_ before Run as well. The tests share one dialog, document and prompt script
// within a test, so those with several cases reset the parts they reuse.
class SystemHolesTest : public ::testing::Test {
 protected:
  SystemHolesTest() {
    GlobalOptions.SpecialPath = dir_.path();
    DataLanguage = 0;
    doc_.SetUndoLimit(20);
    outline_ = new TBorder(&doc_);
    SetPanel(100000, 40000);
    doc_.AppendElement(outline_);
    // B=[Common]@Bore takes the single entry Bore, so Cut stays out. Negative coordinates count
    // from the far edges: -5 -5 on 100 x 40 mm lands at 95,35. [Extras] is no size and must not be
    // offered as one.
    Write("rack.ini",
          "[Main]\nName=Rack\nNameGB=Rack (EN)\n"
          "[Extras]\nX=B 1 1 1\n"
          "[100x40]\nA=B 10 10 3\nB=[Common]@Bore;\n"
          "[120x60]\nA=B 20 20 4;\n"
          "[Common]\nBore=B -5 -5 2;\nCut=R 50 20 10 5 1 2 0;\n");
    // A=[Common] without @ takes the whole section, hence Bore and Cut. Both sizes lie 1 mm from a
    // panel 101 mm wide, which makes the choice between them a tie.
    Write("gehaeuse.ini", "[Main]\nName=Geh\xe4use\n"  // Windows-1252
                          "[100x40]\nA=[Common]\n[102x40]\nA=B 1 1 1;\n"
                          "[Common]\nBore=B 5 5 2;\nCut=R 50 20 10 5 1 2 0;\n");
    // [100x40] refers to [Loop], which refers back to [100x40].
    Write("broken.ini", "[Main]\nName=Kaputt\n[100x40]\nA=[Loop]\n[Loop]\nK=[100x40]\n");
    Write("empty.ini", "[Main]\nName=Leer\n[Extras]\nA=B 1 1 1;\n");
    Write("faulty.ini", "[Main]\nName=Fehler\n[100x40]\nA=H 1 2 3\n");
  }
  // The language is global and would otherwise carry over into later tests.
  ~SystemHolesTest() override { SwitchLanguage(kLanguageGerman); }

  // The temporary stream closes at the end of the statement, so the file is complete before the
  // dialog reads it.
  void Write(const char* name, const char* text) { std::ofstream(dir_ / name) << text; }
  // Takes micrometres and writes to the outline directly, so this change makes no undo step of its
  // own.
  void SetPanel(int32_t width, int32_t height) {
    outline_->Width = width;
    outline_->Height = height;
    outline_->Recalc();
  }
  // The user picks the set named `name` and, when the radio group is enabled, `oldHoles`.
  void Choose(const std::string& name, int oldHoles = -1, int result = mrOK) {
    // Captures the arguments by value, because the handler runs only later, inside Run, when
    // Choose has returned.
    prompts_.modal = [this, name, oldHoles, result](QDialog&) {
      dialog_.FormShow();
      EXPECT_FALSE(dialog_.OKBtn->isEnabled()) << "OK waits for a set";
      const auto items = dialog_.ListSystem->findItems(QString::fromStdString(name), Qt::MatchExactly);
      EXPECT_EQ(items.size(), 1) << name;
      if (!items.isEmpty()) dialog_.ListSystem->setCurrentItem(items[0]);
      EXPECT_TRUE(dialog_.OKBtn->isEnabled());
      // With -1 the preselected radio button stays as the dialog set it.
      if (oldHoles >= 0) dialog_.RadioItems[oldHoles]->setChecked(true);
      return result;
    };
  }
  bool Run() { return InsertSystemHoles(doc_, dialog_, prompts_); }
  // Positions (mm) of the elements after the outline.
  std::vector<std::string> Holes() const {
    // Starts behind the outline, which must therefore stay in front of the holes. Coordinates are
    // cut to whole millimetres, and an "s" marks elements that came from a set: 95000, 35000 reads
    // "95,35s".
    std::vector<std::string> list;
    for (TElement* e = outline_->Next; e; e = e->Next)
      list.push_back(std::to_string(e->GetPosition().x / 1000) + "," + std::to_string(e->GetPosition().y / 1000) +
                     ((e->Flags & TElement::FlagFromDefinition) ? "s" : ""));
    return list;
  }

  qxtest::TempDir dir_;
  TScopedSettings settings_;
  TPlatte doc_;
  TBorder* outline_ = nullptr;
  ScriptedPrompts prompts_;
  // Must stay below prompts_: members are constructed in declaration order, and the dialog takes
  // prompts_ in its constructor.
  TInsertSpezialDlg dialog_{prompts_};
};

TEST_F(SystemHolesTest, AFittingSizeInsertsWithoutAQuestionAndUndoesInOneStep) {
  dialog_.FormShow();
  std::vector<std::string> names;
  for (int i = 0; i < dialog_.ListSystem->count(); ++i) names.push_back(dialog_.ListSystem->item(i)->text().toStdString());
  // The order is that of the file names, broken to rack, not of the names shown.
  EXPECT_EQ(names, (std::vector<std::string>{"Kaputt", "Leer", "Fehler", "Gehäuse", "Rack"}));

  Choose("Rack");
  ASSERT_TRUE(Run());
  EXPECT_FALSE(dialog_.RadioAlteBohrung->isEnabled()) << "no system holes before";
  EXPECT_EQ(dialog_.OldHoles(), -1);
  EXPECT_TRUE(prompts_.boxes.empty());
  EXPECT_EQ(Holes(), (std::vector<std::string>{"10,10s", "95,35s"}));
  EXPECT_EQ(doc_.GetUndoKind(), ukInsertList);
  ASSERT_TRUE(doc_.UndoLast());
  EXPECT_TRUE(Holes().empty());
}

TEST_F(SystemHolesTest, AnotherSizeAsksAndTheAnswerDecides) {
  struct Case {
    int language;
    TModalResult answer;
    bool changed;
    int32_t width;
    std::vector<std::string> holes;
  } cases[] = {
      {kLanguageGerman, mrYes, true, 100000, {"5,5s", "50,20s"}},
      {kLanguageEnglish, mrNo, true, 101000, {"5,5s", "50,20s"}},
      {kLanguageGerman, mrCancel, false, 101000, {"1,1s"}},
  };
  for (const Case& c : cases) {
    SwitchLanguage(c.language);
    // Takes back everything the previous case did, so that each case starts with the outline
    // alone.
    while (doc_.UndoLast()) {
    }
    SetPanel(101000, 40000);
    ASSERT_TRUE(doc_.InsertFromCommands("B 1 1 1;"));  // an old system hole
    prompts_.boxes.clear();
    prompts_.answers = {c.answer};
    Choose("Gehäuse");
    // Yes shrinks the panel to the section's 100 mm; No inserts the same holes but leaves 101 mm;
    // Cancel gives up the whole command. The old hole at 1,1 goes in the first two cases by the
    // preselected choice.
    EXPECT_EQ(Run(), c.changed);
    EXPECT_TRUE(dialog_.RadioAlteBohrung->isEnabled());
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    const auto& box = prompts_.boxes[0];
    EXPECT_EQ(box.buttons, TMessageButtons::YesNoCancel);
    EXPECT_EQ(box.icon, TMessageIcon::Question);
    if (c.language == kLanguageGerman) {
      EXPECT_THAT(box.text, HasSubstr("(Auf: 100,00x40,00 mm statt 101,00x40,00 mm)"));
      EXPECT_EQ(box.title, "Größe der Frontplatte paßt nicht!");
    } else {
      EXPECT_THAT(box.text, HasSubstr("(To: 100.00x40.00 mm instead of 101.00x40.00 mm)"));
    }
    EXPECT_EQ(outline_->Width, c.width);
    EXPECT_EQ(Holes(), c.holes) << "Cancel keeps the old hole";
  }
}

TEST_F(SystemHolesTest, OldSystemHolesGoAsChosenAndComeBackWithOneUndo) {
  ASSERT_TRUE(doc_.InsertFromCommands("B 30 30 2;B 40 30 2;"));
  doc_.AddElement(qxtest::NewHole(70000, 20000, 3000, &doc_), 70000, 20000);  // the user's own hole
  // Next is the hole at 30,30, the first one inserted above. The flag alone makes it count as
  // changed; its position stays.
  outline_->Next->Flags |= TElement::FlagChanged;  // the user moved the first system hole
  const std::vector<std::string> before = Holes();

  Choose("Rack", TInsertSpezialDlg::DeleteUnchanged);
  ASSERT_TRUE(Run());
  // Only 40,30 goes: 30,30 is flagged as changed, and 70,20 has no "s" because it came from no
  // set.
  EXPECT_EQ(Holes(), (std::vector<std::string>{"30,30s", "70,20", "10,10s", "95,35s"}));
  ASSERT_TRUE(doc_.UndoLast());
  // The comparison includes the order, so undo must also put the holes back at their old places in
  // the list.
  EXPECT_EQ(Holes(), before);

  Choose("Rack", TInsertSpezialDlg::DeleteAll);
  ASSERT_TRUE(Run());
  EXPECT_EQ(dialog_.OldHoles(), TInsertSpezialDlg::DeleteAll);
  EXPECT_EQ(Holes(), (std::vector<std::string>{"70,20", "10,10s", "95,35s"}));
  ASSERT_TRUE(doc_.UndoLast());
  EXPECT_EQ(Holes(), before);

  Choose("Rack", TInsertSpezialDlg::Keep);
  ASSERT_TRUE(Run());
  EXPECT_EQ(Holes().size(), before.size() + 2);

  // Cancel in the dialog changes nothing.
  const std::vector<std::string> now = Holes();
  // Comparing the count as well catches an empty undo step, which the list of holes would not
  // show.
  const int steps = doc_.GetUndoCount();
  Choose("Rack", TInsertSpezialDlg::DeleteAll, mrCancel);
  EXPECT_FALSE(Run());
  EXPECT_EQ(Holes(), now);
  EXPECT_EQ(doc_.GetUndoCount(), steps);
}

TEST_F(SystemHolesTest, BrokenSetsAreReportedAndChangeNothing) {
  // The old hole enables the radio group and shows whether a failing set deletes anything.
  ASSERT_TRUE(doc_.InsertFromCommands("B 1 1 1;"));
  const std::vector<std::string> before = Holes();
  struct Case {
    const char* set;
    const char* message;
  } cases[] = {
      {"Kaputt", "führt im Kreis"},
      {"Leer", "enthält keine Plattengröße"},
      {"Fehler", "sind fehlerhaft"},
  };
  for (const Case& c : cases) {
    prompts_.boxes.clear();
    prompts_.answers = {mrOK};
    // DeleteAll is the strictest choice here: if old holes went before the set was found faulty,
    // the one at 1,1 would be missing below.
    Choose(c.set, TInsertSpezialDlg::DeleteAll);
    EXPECT_FALSE(Run()) << c.set;
    ASSERT_EQ(prompts_.boxes.size(), 1u) << c.set;
    EXPECT_THAT(prompts_.boxes[0].text, HasSubstr(c.message));
    EXPECT_EQ(Holes(), before) << c.set;
  }
}

TEST_F(SystemHolesTest, NamesFollowTheDataLanguageAndTheDialogLooksRight) {
  DataLanguage = 1;
  for (int language : {kLanguageGerman, kLanguageEnglish}) {
    SwitchLanguage(language);
    dialog_.FormShow();
    // The English set name appears under both interface languages, since it depends on
    // DataLanguage alone.
    EXPECT_FALSE(dialog_.ListSystem->findItems(QStringLiteral("Rack (EN)"), Qt::MatchExactly).isEmpty());
    dialog_.SetOldHoles(true, 1);
    qxtest::FormPicture(dialog_, language ? "system_holes_en" : "system_holes_de");
  }
  dialog_.hide();
}

}  // namespace
