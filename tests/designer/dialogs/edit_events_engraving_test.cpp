// The edit events of text and HPGL engravings and the HPGL files command, with the real
// dialogs driven through their handlers.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "designer/Dialogs/Elements/EditEvents.h"
#include "designer/Dialogs/Elements/EditHPGLFilesDlg.h"
#include "designer/Dialogs/Elements/EditHPGLGravurDlg.h"
#include "designer/Dialogs/Elements/EditTextGravurDlg.h"
#include "engraving_fixture.h"
#include "panel/Hpglfile/HpglFiles.h"
#include "panel/document/Platte.h"
#include "panel/elements/TextGravur.h"
#include "panel/files/OptionsRecord.h"

namespace {

// Runs the edit events for text and HPGL engravings from the document's request to the dialog's
// result. SetUp fills the cutter table, creates the document and installs the events with three
// real dialogs. NewElement or EditElement then hands a dialog to the function in prompts_.modal,
// which checks it, works its handlers and returns its result. The callback given to the events
// sets modified_, so the tests can tell an accepted edit from a cancelled one.
class EngravingEventsTest : public dialogtest::EngravingTest {
 protected:
  void SetUp() override {
    EngravingTest::SetUp();
    InsertEngravingCutters(cutters_);
    doc_ = std::make_unique<TPlatte>();
    doc_->SetMachiningKind(0);
    InstallEditEvents({*doc_, options_, prompts_, [this] { modified_ = true; }},
                      {.TextGravur = &text_, .HPGLGravur = &hpgl_, .HpglFiles = &files_});
  }
  // The document goes first, while the engraving colours and fonts that the base fixture installed
  // are still there. The base then takes them away.
  void TearDown() override {
    doc_.reset();
    EngravingTest::TearDown();
  }

  TCutters cutters_;
  // Declared before doc_, so the services are in place when SetUp creates the document and are
  // still there when it is destroyed. The document's HPGL store comes from MakeHpglStore, which is
  // why the cast to THPGLFiles in the store test succeeds.
  TInstallDocumentServices services_{{.CutterTable = [this](uint8_t) { return &cutters_; },
                                      .MakeHpglStore = [] { return std::make_unique<THPGLFiles>(); }}};
  std::unique_ptr<TPlatte> doc_;
  TOptions options_;
  bool modified_ = false;
  TEditTextGravurDlg text_{prompts_};
  TEditHPGLFilesDlg files_{prompts_};
  TEditHPGLGravurDlg hpgl_{prompts_, files_};
};

TEST_F(EngravingEventsTest, ANewTextListsMillingAndEngravingCuttersAndTakesTheText) {
  options_.Unit = UnitInch;
  QStringList listed;
  // Stands in for the modal loop. The cutter list is read before FormShow, so the event itself
  // must have filled it. The thread cutter of the table must not be in it.
  prompts_.modal = [&](QDialog& d) {
    auto& dialog = dynamic_cast<TEditTextGravurDlg&>(d);
    EXPECT_EQ(dialog.Element->Unit, UnitInch);
    for (int i = 0; i < dialog.ComboBoxF->count(); ++i) listed << dialog.ComboBoxF->itemText(i);
    dialog.FormShow();
    dialog.Memo->setPlainText(QStringLiteral("Hallo"));
    dialog.OKBtn->click();
    return d.result();
  };
  auto* text = dynamic_cast<TTextGravur*>(doc_->NewElement(etTextGravur, 0, 20000, 20000, true));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(listed, (QStringList{"Fraeser 1", "Stichel 0,2", "Stichel 0,4"}));
  ASSERT_EQ(text->Lines.size(), 1u);
  EXPECT_EQ(text->Lines[0].Text, "Hallo");
  EXPECT_GT(text->GetExtentSize().x, 0);  // recalculated
  EXPECT_TRUE(modified_);
}

TEST_F(EngravingEventsTest, TheHpglDialogsGetTheDocumentsStore) {
  THPGLFiles* store = dynamic_cast<THPGLFiles*>(doc_->GetHpglStore());
  ASSERT_NE(store, nullptr);
  options_.Unit = UnitInch;
  THPGLGravur engraving(doc_.get());
  engraving.Unit = UnitMillimetre;
  prompts_.modal = [&](QDialog& d) {
    auto& dialog = dynamic_cast<TEditHPGLGravurDlg&>(d);
    EXPECT_EQ(dialog.HpglFiles, store);
    EXPECT_EQ(files_.Document, doc_.get());
    EXPECT_EQ(dialog.Element->Unit, UnitInch);  // always the document's unit
    dialog.FormShow();
    EXPECT_FALSE(dialog.OKBtn->isEnabled());  // no drawing to engrave
    dialog.CancelBtn->click();
    return d.result();
  };
  EXPECT_FALSE(doc_->EditElement(&engraving));
  EXPECT_FALSE(modified_);

  // The main window's HPGL files command: the same store, nothing modified.
  TPlatte other;
  int shows = 0;
  prompts_.modal = [&](QDialog& d) {
    EXPECT_EQ(&d, &files_);
    EXPECT_EQ(files_.HpglFiles, other.GetHpglStore());
    EXPECT_EQ(files_.Document, &other);
    ++shows;
    return static_cast<int>(mrOK);
  };
  // A second set of events with just the files dialog, separate from those installed for doc_.
  // With no dialog at all, CanEditHpglFiles is false.
  TEditEvents events(prompts_, {.HpglFiles = &files_});
  ASSERT_TRUE(events.CanEditHpglFiles());
  events.EditHpglFiles(other);
  EXPECT_EQ(shows, 1);
  EXPECT_FALSE(TEditEvents(prompts_, {}).CanEditHpglFiles());
}

}  // namespace
