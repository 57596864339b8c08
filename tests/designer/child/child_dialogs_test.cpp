// The document window with the program's real element, align and choice dialogs, each
// driven through its handlers by the scripted user.
#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>

#include "designer/Dialogs/Elements/EditEvents.h"
#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Dialogs/Common/PaintBox.h"
#include "designer/Dialogs/Elements/EditGravItemDlg.h"
#include "designer/Dialogs/Elements/EditHPGLFilesDlg.h"
#include "designer/Dialogs/Elements/EditHoleDlg.h"
#include "designer/Dialogs/Elements/EditTextGravurDlg.h"
#include "panel/Hpglfile/HpglFiles.h"
#include "panel/elements/GravurItem.h"
#include "panel/elements/TextGravur.h"
#include "panel/files/GravurColors.h"
#include "panel/files/PanelServices.h"
#include "designer/Dialogs/Tools/AlignDlg.h"
#include "designer/Dialogs/Tools/SelectElementDlg.h"
#include "tests/designer/child/child_fixture.h"

namespace {

using childtest::ChildTest;

// Each test declares its dialogs, then an events or installer object that hands them to the
// document window. Where the window runs a dialog modally, prompts_.modal plays the user: it fills
// the fields, clicks a button and returns the dialog's result. The test then checks what the
// document made of that result.
class ChildDialogsTest : public ChildTest {
 protected:
  // Press and release fall on the same pixel with no move between, so the window sees a click and
  // no drag. The point is a position in the whole scrolled picture, as Px gives it.
  void Click(TMDIChild* doc, QPoint at) {
    doc->PaintBoxMouseDown(Qt::LeftButton, {}, at);
    doc->PaintBoxMouseUp(Qt::LeftButton, {}, at);
  }
};

TEST_F(ChildDialogsTest, AClickWithTheHoleToolRunsTheHoleDialog) {
  // The declaration order matters: locals are destroyed in reverse, so the installer goes first,
  // then the events object, then the dialog that both lead to.
  TEditHoleDlg holeDlg(prompts_);
  TEditEvents events(prompts_, {.Hole = &holeDlg});
  const TInstallElementEditEvents install(&events);
  TMDIChild* doc = Doc();
  // The tool is chosen once for both passes. The second click opens the dialog again, so neither
  // an insert nor its dialog may switch the tool off.
  Form().Action("HoleBtn")->trigger();
  struct Case {
    double diameter;
    bool ok;
    int added;
  };
  // OK with 6 mm adds one hole and one undo step. Cancel with 8 mm must add neither, although the
  // field was filled in.
  for (const Case c : {Case{6, true, 1}, Case{8, false, 0}}) {
    // Reset in each pass, so that the 2000 expected below also proves that the dialog ran in this
    // pass.
    int32_t thickness = 0;
    prompts_.modal = [&](QDialog& d) {
      auto& dialog = dynamic_cast<TEditHoleDlg&>(d);
      // Read before FormShow, so the value is the one the window handed over: the panel's 2 mm as
      // 2000 thousandths of a millimetre.
      thickness = dialog.Thickness;
      dialog.FormShow();
      dialog.EditD->setValue(c.diameter);
      (c.ok ? dialog.OKBtn : dialog.CancelBtn)->click();
      return d.result();
    };
    // The counts are taken again in each pass because the first pass leaves its hole in the
    // document.
    const int before = doc->PanelDoc().GetElementCount();
    const int undo = doc->PanelDoc().GetUndoCount();
    Click(doc, Px(doc, 30000, 40000));
    EXPECT_EQ(thickness, 2000);
    ASSERT_EQ(doc->PanelDoc().GetElementCount(), before + c.added);
    EXPECT_EQ(doc->PanelDoc().GetUndoCount(), undo + c.added);
  }
  // The cancelled second pass left nothing behind, so the last element is still the first hole: 6
  // mm entered, 6000 stored.
  auto* hole = dynamic_cast<THole*>(doc->PanelDoc().GetLastElement());
  ASSERT_NE(hole, nullptr);
  EXPECT_EQ(hole->Diameter, 6000);
  EXPECT_EQ(hole->GetExtentSize(), (TPoint{6000, 6000}));
  EXPECT_EQ(doc->PanelDoc().GetSelection(), std::vector<TElement*>{hole});
  EXPECT_TRUE(doc->Modified());
}

// A new text engraving or engraving item, inserted with its tool and confirmed unchanged, is
// engraved in the colour its dialog shows: the shipped colour numbered 0, white, which stands
// out on a black panel.
TEST_F(ChildDialogsTest, ANewEngravingIsDrawnInTheColourItNames) {
  TEditTextGravurDlg textDlg(prompts_, &Form());
  TEditGravItemDlg itemDlg(prompts_, &Form());
  TEditEvents events(prompts_, {.TextGravur = &textDlg, .GravItem = &itemDlg});
  const TInstallElementEditEvents install(&events);
  ASSERT_NE(GravurColors, nullptr);
  // The entry is looked up by its number, and its Farbe is what the inserted elements must carry
  // as FillColor further down.
  const TGravurColor* white = GravurColors->Get(GravurColors->FindByNumber(0));
  ASSERT_NE(white, nullptr);
  ASSERT_EQ(white->Name(1), "White");
  TMDIChild* doc = Doc();
  dynamic_cast<TBorder*>(doc->PanelDoc().GetFirstElement())->Color = 0;  // a black panel

  struct Case {
    const char* tool;
    TPoint at;
  } cases[] = {{"TextGravurBtn", {30000, 30000}}, {"InsertGravRectItem", {70000, 70000}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    QString shown;
    // One callback serves both tools; the casts find out which dialog was opened. It captures
    // locals of this pass by reference, so it is set anew for each case.
    prompts_.modal = [&](QDialog& d) {
      if (auto* text = dynamic_cast<TEditTextGravurDlg*>(&d)) {
        text->FormShow();
        shown = text->ComboFarbe->currentText();
        // The text gives the engraving visible strokes, which the pixel count on the screen needs.
        text->Memo->setPlainText(QStringLiteral("HHH"));
        text->OKBtn->click();
      } else if (auto* item = dynamic_cast<TEditGravItemDlg*>(&d)) {
        item->show();  // FormShow through the show event
        shown = item->ComboFarbe->currentText();
        // The preview shows the white line on the black of its panel.
        const QImage preview = item->PaintBox->grab().toImage();
        // This counter hides the outer colour pointer of the same name within this branch.
        int white = 0, black = 0;
        for (int y = 0; y < preview.height(); ++y)
          for (int x = 0; x < preview.width(); ++x) {
            // The mask drops the alpha byte, so that pixels compare as plain 24-bit colours.
            const QRgb pixel = preview.pixel(x, y) & 0xFFFFFF;
            white += pixel == 0xFFFFFF;
            black += pixel == 0;
          }
        EXPECT_GT(white, 5) << "the line";
        // The background must fill more than half of the preview: of 100 x 60 pixels, more than
        // 3000 have to be black.
        EXPECT_GT(black, preview.width() * preview.height() / 2) << "the panel";
        item->OKBtn->click();
      }
      return d.result();
    };
    Form().Action(c.tool)->trigger();
    const int before = doc->PanelDoc().GetElementCount();
    Click(doc, Px(doc, c.at.x, c.at.y));
    ASSERT_EQ(doc->PanelDoc().GetElementCount(), before + 1);
    TElement* element = doc->PanelDoc().GetLastElement();
    // The dialog lists the German name, while Name(1) above returned the English one for the same
    // entry.
    EXPECT_EQ(shown.toStdString(), "Weiß");
    // Both the colour value and the colour number are checked, since the element stores the two
    // separately.
    if (auto* text = dynamic_cast<TTextGravur*>(element)) {
      EXPECT_EQ(text->FillColor, white->Farbe);
      EXPECT_EQ(text->ColorNumber, 0);
    } else if (auto* item = dynamic_cast<TGravurItem*>(element)) {
      EXPECT_EQ(item->FillColor, white->Farbe);
      EXPECT_EQ(item->ColorNumber, 0);
    } else {
      ADD_FAILURE() << "no engraving inserted";
    }

    // On the screen its strokes are white on the black panel.
    doc->PanelDoc().ClearSelection();
    doc->Redraw();
    const QImage view = doc->RenderView();
    const TPoint position = element->GetPosition(), offset = element->GetExtentOffset();
    const TPoint size = element->GetExtentSize();
    // Position minus extent offset is the lower left corner of the element, and adding the size
    // gives the upper right one.
    const int left = position.x - offset.x, bottom = position.y - offset.y;
    // Panel y runs upwards and pixel y downwards, so the two corners arrive upside down and
    // normalized() puts them in order. RenderView holds just the visible part, hence the shift by
    // the scroll position.
    const QRect extent = QRect(Px(doc, left, bottom), Px(doc, left + size.x, bottom + size.y))
                             .normalized()
                             .translated(-doc->ScrollPosition());
    // Checked before the loops because QImage::pixel must not be asked for points outside the
    // image.
    ASSERT_TRUE(view.rect().contains(extent));
    int whitePixels = 0, blackPixels = 0;
    for (int y = extent.top(); y <= extent.bottom(); ++y)
      for (int x = extent.left(); x <= extent.right(); ++x) {
        const QRgb pixel = view.pixel(x, y) & 0xFFFFFF;
        whitePixels += pixel == 0xFFFFFF;
        blackPixels += pixel == 0;
      }
    EXPECT_GT(whitePixels, 5);
    EXPECT_GT(blackPixels, 5) << "the panel around the strokes";
  }
}

TEST_F(ChildDialogsTest, TheHpglFilesCommandOpensItsDialogOnTheDocumentsStore) {
  // Opened while no HPGL dialog is installed, so the command has nothing to open and must report
  // that it can't run.
  TMDIChild* bare = Doc();
  EXPECT_FALSE(bare->CanRun(TDocCommand::HpglFiles));
  TEditHPGLFilesDlg filesDlg(prompts_);
  TEditEvents events(prompts_, {.HpglFiles = &filesDlg});
  const TInstallElementEditEvents install(&events);
  TMDIChild* doc = Doc();
  ASSERT_TRUE(doc->CanRun(TDocCommand::HpglFiles));
  int shows = 0;
  // The callback never shows the dialog. It checks what the window set on it beforehand and
  // answers OK at once.
  prompts_.modal = [&](QDialog& d) {
    EXPECT_EQ(&d, &filesDlg);
    EXPECT_EQ(filesDlg.Document, &doc->PanelDoc());
    // The pointers must be equal: the dialog works on the document's own store and not on a copy.
    EXPECT_EQ(static_cast<THpglStore*>(filesDlg.HpglFiles), doc->PanelDoc().GetHpglStore());
    ++shows;
    return static_cast<int>(mrOK);
  };
  // Compared with the earlier state instead of false, because preparing the document may already
  // have marked it modified. OK without an edit must leave the mark as it was.
  const bool modified = doc->Modified();
  Form().RunDocumentCommand(TDocCommand::HpglFiles);
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(doc->Modified(), modified);
}

TEST_F(ChildDialogsTest, TheAlignCommandAlignsOrDistributesAsTheDialogSays) {
  TAlignDlg alignDlg(prompts_);
  const TInstallAlignDialog install(&alignDlg);
  TMDIChild* doc = Doc();
  // The holes have equal size, so aligning their left edges also makes the x of their positions
  // equal. That lets the test compare positions alone.
  TElement* a = Hole(doc, 20000, 20000);
  TElement* b = Hole(doc, 50000, 60000);
  TElement* c = Hole(doc, 90000, 30000);
  doc->PanelDoc().SelectList({a, b, c});
  prompts_.modal = [](QDialog& d) {
    auto& dialog = dynamic_cast<TAlignDlg&>(d);
    dialog.FormShow();
    // With three elements selected the dialog also offers its distribute page, which the second
    // run uses.
    EXPECT_TRUE(dialog.DistributeTabShown());
    dialog.CheckHorzLeft->click();
    dialog.OKBtn->click();
    return d.result();
  };
  Form().RunDocumentCommand(TDocCommand::Align);
  // The x values were 20000, 50000 and 90000; the leftmost edge belongs to the first hole, so the
  // others move to 20000 and keep their y.
  EXPECT_EQ(b->GetPosition().x, 20000);
  EXPECT_EQ(c->GetPosition().x, 20000);
  EXPECT_EQ(b->GetPosition().y, 60000);
  EXPECT_TRUE(doc->Modified());
  // The distribute page: equal gaps between the middles, the selection's own range.
  prompts_.modal = [](QDialog& d) {
    auto& dialog = dynamic_cast<TAlignDlg&>(d);
    dialog.FormShow();
    dialog.PageType->setCurrentWidget(dialog.TabDistribute);
    dialog.CheckDisVertMiddle->click();
    dialog.OKBtn->click();
    return d.result();
  };
  // The y values are 20000, 60000 and 30000. The outer two stay and span 40000, which makes two
  // gaps of 20000, so the hole at 30000 moves to 40000. The order along the axis counts, not the
  // order of selection.
  Form().RunDocumentCommand(TDocCommand::Align);
  EXPECT_EQ(a->GetPosition().y, 20000);
  EXPECT_EQ(c->GetPosition().y, 40000);
  EXPECT_EQ(b->GetPosition().y, 60000);
  EXPECT_EQ(b->GetPosition().x, 20000);
}

TEST_F(ChildDialogsTest, TheChoiceWindowListsTheHitsAndEndsTheChoice) {
  // This dialog stays open beside the document window instead of running modally, so the test
  // drives both in turn and sets no modal callback.
  TSelectElementDlg choiceDlg(prompts_);
  const TInstallElementChoiceDialog install(&choiceDlg);
  TMDIChild* doc = Doc();
  // Three holes on one spot make a single click ambiguous, which is what starts the choice. The
  // middle one is kept by name because it gets chosen.
  Hole(doc, 40000, 40000);
  TElement* b = Hole(doc, 40000, 40000);
  Hole(doc, 40000, 40000);
  doc->PanelDoc().ClearSelection();
  const QPoint at = Px(doc, 40000, 40000);
  Click(doc, at);
  ASSERT_TRUE(doc->ChoiceActive());
  EXPECT_TRUE(choiceDlg.isVisible());
  ASSERT_EQ(choiceDlg.ListElement->count(), 3);
  EXPECT_EQ(choiceDlg.ListElement->item(2)->text().toStdString(), "Bohrung");
  EXPECT_EQ(choiceDlg.ListElement->currentRow(), 0);
  EXPECT_EQ(doc->CandidateIndex(), 0);
  // The right button moves the candidate and the list follows.
  doc->PaintBoxMouseDown(Qt::RightButton, {}, at);
  doc->PaintBoxMouseUp(Qt::RightButton, {}, at);
  EXPECT_EQ(choiceDlg.ListElement->currentRow(), 1);
  choiceDlg.OKBtn->click();
  EXPECT_FALSE(doc->ChoiceActive());
  EXPECT_FALSE(choiceDlg.isVisible());
  EXPECT_EQ(doc->PanelDoc().GetSelection(), std::vector<TElement*>{b});
  // Escape in the list cancels: the selection stays.
  doc->PaintBoxMouseDown(Qt::LeftButton, Qt::ShiftModifier, at);
  ASSERT_TRUE(doc->ChoiceActive());
  // This goes the other way round: a row set in the list must move the document's candidate.
  choiceDlg.ListElement->setCurrentRow(2);
  EXPECT_EQ(doc->CandidateIndex(), 2);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // sendEvent delivers at once and doesn't take ownership, so the event can live on the stack and
  // its effect can be checked directly afterwards.
  QCoreApplication::sendEvent(choiceDlg.ListElement, &escape);
  EXPECT_FALSE(doc->ChoiceActive());
  EXPECT_FALSE(choiceDlg.isVisible());
  // The candidate stood on the third hole when Escape came, yet the second is still the selected
  // one.
  EXPECT_EQ(doc->PanelDoc().GetSelection(), std::vector<TElement*>{b});
}

}  // namespace
