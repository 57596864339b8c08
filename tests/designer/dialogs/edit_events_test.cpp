// The element edit events of a document window: the document asks for a dialog, the scripted
// user drives the real dialog through its handlers, and the event takes the result back.
#include <gmock/gmock.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <functional>
#include <memory>

#include "designer/Dialogs/Elements/EditEvents.h"
#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Dialogs/Elements/EditBorderDlg.h"
#include "designer/Dialogs/Elements/EditDHoleDlg.h"
#include "designer/Dialogs/Elements/EditGravItemDlg.h"
#include "designer/Dialogs/Elements/EditGroupDlg.h"
#include "designer/Dialogs/Elements/EditHoleDlg.h"
#include "designer/Dialogs/Elements/EditLibElementDlg.h"
#include "designer/Dialogs/Elements/EditPlaneDlg.h"
#include "designer/Dialogs/Elements/EditRectHoleDlg.h"
#include "dialog_fixture.h"
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/elements/Hole.h"
#include "panel/files/OptionsRecord.h"
#include "platform/core/codepage.h"
#include "tests/support/temp_dir.h"

namespace {

using dialogtest::Cutter;

// Drives the element edit events of a document from the request to the stored result. A test
// prepares the panel and the options, Next scripts the user of the coming dialog, and NewElement
// or EditElement runs the event that opens it. Next has to be called before each request that
// opens a dialog, because the script is what answers it. Afterwards the tests compare the element,
// the options, the message boxes and modified_, which the events set through a callback. Items
// reads a combo box's lines so that the offered cutters can be compared as a list.
QStringList Items(const QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

// Compared as a prefix with rfind(kNoCutter, 0) == 0, so text that follows it in the message does
// not matter.
constexpr const char* kNoCutter = "Konnte keinen passendes Werkzeug finden!";

// A milled panel of 100 x 50 mm, 2 mm thick, is the starting point of the tests. The milling table
// mixes milling, engraving and thread cutters on purpose, so that a dialog which fails to filter
// by kind shows up in its list. The document, the tables and the dialogs are members, because the
// installed events keep working with them after SetUp.
class EditEventsTest : public dialogtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    milling_.Insert(Cutter("Fraeser 2", 2000));
    milling_.Insert(Cutter("Gravierer", 400, kCutterEngraving));
    milling_.Insert(Cutter("Gewinde M3", 2500, kCutterThread, 1000));
    milling_.Insert(Cutter("Fraeser 3", 3000));
    laser_.Insert(Cutter("Laser", 200));
    doc_.SetMachiningKind(0);
    // The document takes over the border. border_ is a plain pointer for the tests and is valid as
    // long as doc_ keeps the element.
    auto* border = new TBorder(&doc_);
    border->Width = 100000;
    border->Height = 50000;
    border->Thickness = 2000;
    border->Unit = UnitMillimetre;
    border->Recalc();
    border_ = border;
    doc_.AppendElement(border);
    // The callback is the one place that sets modified_ to true, so a test which runs several
    // edits has to clear it in between.
    InstallEditEvents({doc_, options_, prompts_, [this] { modified_ = true; }},
                      {.Border = &outline_, .Hole = &hole_, .RectHole = &rectHole_, .Plane = &plane_, .DHole = &dhole_,
                       .GravItem = &item_, .LibElement = &library_, .Group = &group_});
  }
  // Plays the user of the next dialog of class D: the dialog shows, `edit` works in it, then
  // OK (when `ok` and OK is enabled) or Cancel.
  template <class D>
  void Next(std::function<void(D&)> edit, bool ok = true) {
    // The lambda copies edit and ok because it runs after Next has returned. What edit itself
    // captures by reference must live until the request is over, as the locals of a test do.
    prompts_.modal = [edit, ok](QDialog& d) {
      auto& dialog = dynamic_cast<D&>(d);
      dialog.FormShow();
      if (edit) edit(dialog);
      (ok ? dialog.OKBtn : dialog.CancelBtn)->click();
      // A click on a disabled button does nothing in Qt, so a refused input would leave the dialog
      // without a result. Cancel ends it instead, and a script with ok = true can therefore still
      // make EditElement return false.
      if (ok && !dialog.OKBtn->isEnabled()) dialog.CancelBtn->click();
      return d.result();
    };
  }

  TCutters milling_, laser_;
  // Declared before doc_, so the tables can be looked up from the document's construction to its
  // destruction. Kind 0 gives the milling table, kind 1 the laser table and other kinds give null.
  TInstallDocumentServices services_{
      {.CutterTable = [this](uint8_t kind) { return kind == 0 ? &milling_ : kind == 1 ? &laser_ : nullptr; }}};
  TPlatte doc_;
  TBorder* border_ = nullptr;
  TOptions options_;
  bool modified_ = false;
  TEditBorderDlg outline_{prompts_};
  TEditHoleDlg hole_{prompts_};
  TEditRectHoleDlg rectHole_{prompts_};
  TEditPlaneDlg plane_{prompts_};
  TEditDHoleDlg dhole_{prompts_};
  TEditGravItemDlg item_{prompts_};
  TEditLibElementDlg library_{prompts_};
  TEditGroupDlg group_{prompts_};
};

TEST_F(EditEventsTest, ANewHoleTakesTheDocumentsUnitAndDefaultsAndTheDialogsResult) {
  options_.Unit = UnitInch;
  int thickness = 0;
  Next<TEditHoleDlg>([&](TEditHoleDlg& d) {
    thickness = d.Thickness;
    EXPECT_EQ(d.Element->Unit, UnitInch);
    EXPECT_EQ(d.EditD->text().toStdString(), "0,1500");  // the inch default, 3.81 mm
    EXPECT_EQ(d.Cutters, &milling_);
    // Typed in inches: 0.25 x 25.4 mm = 6.35 mm, stored as 6350. The default shown before it
    // follows the same rule, 0.15 x 25.4 = 3.81 mm.
    d.EditD->setValue(0.25);
  });
  TElement* made = doc_.NewElement(etHole, 0, 30000, 20000, true);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(thickness, 2000);
  EXPECT_EQ(static_cast<THole*>(made)->Diameter, 6350);
  EXPECT_EQ(made->GetExtentSize(), (TPoint{6350, 6350}));  // recalculated
  EXPECT_TRUE(modified_);
  EXPECT_EQ(doc_.GetElementCount(), 2);
}

TEST_F(EditEventsTest, UnitDefaultsOnlyForAnUnsetUnitAndCancelLeavesElementAndModifiedMark) {
  options_.Unit = UnitInch;
  auto* hole = new THole(&doc_);
  // The hole already has a unit, so the inch of the options must not replace it. The dialog shows
  // 5,00 and not the inch value.
  hole->Unit = UnitMillimetre;
  hole->Diameter = 5000;
  hole->Recalc();
  doc_.AppendElement(hole);
  // Taken after the hole was appended, so the comparison at the end covers just the cancelled
  // edit.
  const int undo = doc_.GetUndoCount();
  Next<TEditHoleDlg>([](TEditHoleDlg& d) {
    EXPECT_EQ(d.EditD->text().toStdString(), "5,00");
    d.EditD->setValue(8);
  }, false);
  EXPECT_FALSE(doc_.EditElement(hole));
  EXPECT_EQ(hole->Diameter, 5000);
  EXPECT_EQ(hole->Unit, UnitMillimetre);
  EXPECT_FALSE(modified_);
  EXPECT_EQ(doc_.GetUndoCount(), undo);
}

TEST_F(EditEventsTest, APlaneOnALaserCutPanelIsRefusedAndNotInserted) {
  border_->MachiningKind = 1;
  // One answer is queued for the one message box expected. No dialog is scripted here, since the
  // event must refuse before it opens one.
  prompts_.answers.push_back(mrOK);
  EXPECT_EQ(doc_.NewElement(etPlane, 0, 30000, 20000, true), nullptr);
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].text,
            "Planflächen sind für dieses Fertigungsverfahren (Laserschneiden) nicht zulässig und können deshalb nicht "
            "bearbeitet werden.\nWenn Sie Planflächen benötigen, wechseln Sie bitte das Fertigungsverfahren.");
  EXPECT_EQ(prompts_.boxes[0].title, "Planfläche kann nicht bearbeitet werden");
  EXPECT_EQ(prompts_.boxes[0].icon, TMessageIcon::Error);
  EXPECT_EQ(doc_.GetElementCount(), 1);

  // The English program says it in English.
  SwitchLanguage(kLanguageEnglish);
  prompts_.answers.push_back(mrOK);
  EXPECT_EQ(doc_.NewElement(etPlane, 0, 30000, 20000, true), nullptr);
  ASSERT_EQ(prompts_.boxes.size(), 2u);
  EXPECT_EQ(prompts_.boxes[1].title, "Cavity cannot be edited");
  EXPECT_THAT(prompts_.boxes[1].text, ::testing::StartsWith("Cavities cannot be made by this kind of machining"));
  EXPECT_FALSE(modified_);
  // A milled panel shows the plane dialog with the milling cutters only.
  border_->MachiningKind = 0;
  QStringList listed;
  Next<TEditPlaneDlg>([&](TEditPlaneDlg& d) {
    listed = Items(d.ComboBoxF);
  }, false);
  EXPECT_EQ(doc_.NewElement(etPlane, 0, 30000, 20000, true), nullptr);
  EXPECT_EQ(listed, (QStringList{"Fraeser 2", "Fraeser 3"}));
  EXPECT_EQ(doc_.GetElementCount(), 1);
}

TEST_F(EditEventsTest, APlaneAsDeepAsThePanelIsRefusedAndTheThicknessKeepsOverTheDeepestPlane) {
  // A new plane: the dialog gets the panel's 2 mm; 5.08 mm deep waits on OK and nothing is
  // inserted.
  int32_t thickness = 0;
  std::string told;
  // The script asks for OK, but 5.08 mm in a 2 mm panel disables the button, so Next falls back to
  // Cancel. The label is read inside the script, while the error is showing.
  Next<TEditPlaneDlg>([&](TEditPlaneDlg& d) {
    thickness = d.Thickness;
    d.EditT->setValue(5.08);
    told = d.LabelErr->text().toStdString();
  });
  EXPECT_EQ(doc_.NewElement(etPlane, 0, 30000, 20000, true), nullptr);
  EXPECT_EQ(thickness, 2000);
  EXPECT_EQ(told, "Fehler: Die Tiefe muss kleiner sein als die Dicke der Frontplatte (2,00 Millimeter).");
  EXPECT_EQ(doc_.GetElementCount(), 1);
  EXPECT_FALSE(modified_);

  // Planes of 1.2 mm and, inside a group, 1.6 mm: the panel may not become 1.5 mm thin.
  auto plane = [&](int32_t depth) {
    auto* p = new TPlane(&doc_);
    p->Unit = UnitMillimetre;
    p->Depth = depth;
    p->Recalc();
    doc_.AppendElement(p);
    return p;
  };
  plane(1200);
  // The deepest plane goes into the group, while the 1.2 mm plane stays at the top level. A search
  // that skipped groups would find 1200 and wrongly let a panel of 1.5 mm pass.
  TPlane* inner = plane(1600);
  TPlane* other = plane(800);
  doc_.SelectList({inner, other});
  ASSERT_TRUE(doc_.GroupSelection());
  EXPECT_EQ(doc_.GetDeepestPlane(), 1600);
  qxtest::TempDir conf;
  GlobalOptions.ConfPath = conf.path();
  // Material 1 with colour 1 comes in 1.5 and 2 mm, which gives the thickness box one entry on
  // either side of the 1.6 mm plane.
  conf.Write("Material.ini", platform::To1252("[Aluminium]\r\nNummer=1\r\nName1=Grau\r\nDicken1=1.5,2\r\n"));
  border_->MaterialNumber = 1;
  border_->ColorNumber = 1;
  struct Case {
    const char* thickness;
    bool ok;
  };
  // 1,50 is less than the deepest plane's 1,60, so OK is off and the edit is cancelled. 2,00 is
  // more, so OK works and the edit counts as a change, although the thickness was 2000 before.
  for (const Case c : {Case{"1,50", false}, Case{"2,00", true}}) {
    SCOPED_TRACE(c.thickness);
    modified_ = false;
    std::string label;
    bool enabled = false;
    Next<TEditBorderDlg>([&](TEditBorderDlg& d) {
      d.ComboD->setCurrentIndex(d.ComboD->findText(QString::fromLatin1(c.thickness)));
      // Called by hand after the new index is set, so that the dialog checks the chosen thickness
      // before the label and the OK button are read.
      d.ComboDClick();
      label = d.LabelErr->text().toStdString();
      enabled = d.OKBtn->isEnabled();
    });
    EXPECT_EQ(doc_.EditElement(border_), c.ok);
    EXPECT_EQ(enabled, c.ok);
    EXPECT_EQ(label, c.ok ? "" : "Fehler: Die Dicke muss größer sein als die Tiefe der tiefsten Planfläche der "
                                 "Frontplatte (1,60 Millimeter).");
    EXPECT_EQ(border_->Thickness, 2000) << "the panel keeps what its planes need";
    EXPECT_EQ(modified_, c.ok);
  }
}

TEST_F(EditEventsTest, ACutOutListsMillingCuttersWithItsOwnSelected) {
  auto* cutout = new TRectHole(&doc_);
  cutout->Unit = UnitMillimetre;
  cutout->Width = 20000;
  cutout->Height = 10000;
  // Matches Fraeser 3 exactly, so no message box may appear. With AutoCutter off, this diameter
  // decides which line is selected. The engraving and the thread cutter are missing from the list.
  cutout->CutterDiameter = 3000;
  cutout->AutoCutter = false;
  cutout->Recalc();
  doc_.AppendElement(cutout);
  QStringList listed;
  Next<TEditRectHoleDlg>([&](TEditRectHoleDlg& d) {
    listed = Items(d.ComboBoxF);
    EXPECT_EQ(d.ComboBoxF->currentText().toStdString(), "Fraeser 3");
  });
  EXPECT_TRUE(doc_.EditElement(cutout));
  EXPECT_EQ(listed, (QStringList{"Fraeser 2", "Fraeser 3"}));
  EXPECT_TRUE(prompts_.boxes.empty());
  EXPECT_EQ(cutout->CutterDiameter, 3000);
  EXPECT_TRUE(modified_);
}

TEST_F(EditEventsTest, TheOutlineTakesThicknessAndOptionsAndItsMachiningKindSwitchesTheCutters) {
  // The directory has to outlive both edits, because GlobalOptions.ConfPath points into it. The
  // fixture puts the settings back afterwards.
  qxtest::TempDir conf;
  GlobalOptions.ConfPath = conf.path();
  conf.Write("Material.ini", platform::To1252("[Aluminium]\r\nNummer=1\r\nName1=Grau\r\nDicken1=1.5,2\r\n"));
  // The laser list has 2 mm only. The 1.5 mm chosen in the first edit is therefore not available
  // after the switch, which brings up the message and raises the thickness to 2000.
  conf.Write("MaterialL.ini", platform::To1252("[Aluminium]\r\nNummer=1\r\nName1=Grau\r\nDicken1=2\r\n"));
  border_->MaterialNumber = 1;
  border_->ColorNumber = 1;
  Next<TEditBorderDlg>([](TEditBorderDlg& d) {
    d.ComboD->setCurrentIndex(d.ComboD->findText(QStringLiteral("1,50")));
    d.ComboDClick();
    d.CheckKdMat->setChecked(true);
  });
  EXPECT_TRUE(doc_.EditElement(border_));
  EXPECT_EQ(border_->Thickness, 1500);
  // The check box ends up in the options of the document window and not in the border, so both
  // have to be looked at after OK and after Cancel.
  EXPECT_TRUE(options_.KdMat);
  EXPECT_EQ(doc_.GetCutters(), &milling_);
  EXPECT_TRUE(modified_);
  // Laser cutting: the document's cutter table follows on OK, not before.
  prompts_.answers.push_back(mrOK);  // 1.5 mm is not cut by laser: the next thickness is told
  Next<TEditBorderDlg>([this](TEditBorderDlg& d) {
    d.ComboFertType->setCurrentIndex(1);
    d.ComboFertTypeChange();
    // The dialog already shows laser cutting, but the border is changed on OK. Up to then the
    // document must go on using the milling table, or Cancel would leave it with the wrong
    // cutters.
    EXPECT_EQ(doc_.GetCutters(), &milling_);
  });
  EXPECT_TRUE(doc_.EditElement(border_));
  EXPECT_EQ(border_->MachiningKind, 1);
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].text.rfind("Aktuelle Dicke", 0), 0u);
  EXPECT_EQ(border_->Thickness, 2000);
  EXPECT_EQ(doc_.GetCutters(), &laser_);
  // Cancel leaves the outline and the options.
  modified_ = false;
  Next<TEditBorderDlg>([](TEditBorderDlg& d) { d.CheckKdMat->setChecked(false); }, false);
  EXPECT_FALSE(doc_.EditElement(border_));
  EXPECT_TRUE(options_.KdMat);
  EXPECT_FALSE(modified_);
}

TEST_F(EditEventsTest, TheEngravingItemsCutterListOffersMillingAndEngravingCutters) {
  struct Case {
    TCutters* table;
    int32_t wanted;
    const char* shown;  // null: no selection
    bool message;
  };
  TCutters empty;
  const Case cases[] = {
      {&milling_, 400, "Gravierer", false},   // exact
      {&milling_, 300, "Gravierer", true},    // the nearest listed cutter after NoCutter
      {&empty, 400, nullptr, true},           // nothing to choose: OK stays off
  };
  for (const Case& c : cases) {
    // Replaces the fixture's table for one round of the loop. It is declared before doc, so it is
    // still installed when that document is destroyed.
    const TInstallDocumentServices install({.CutterTable = [&c](uint8_t) { return c.table; }});
    TPlatte doc;
    doc.SetMachiningKind(0);
    // The local document gets its own events but shares the dialog item_ with the fixture. This is
    // why the combo box can still be read after the edit has ended.
    InstallEditEvents({doc, options_, prompts_, [this] { modified_ = true; }}, {.GravItem = &item_});
    prompts_.boxes.clear();
    if (c.message) prompts_.answers.push_back(mrOK);
    TGravurItem item(&doc);
    item.Unit = UnitMillimetre;
    item.Kind = TGravurItem::ShapeRectangle;
    item.Width = item.Height = 10000;
    item.UseCutterDiameter = true;
    // Makes the item ask for one fixed cutter. A wanted 300 has no exact match: the engraver of
    // 400 is 100 away and the next cutter, 2000, is 1700 away, so the engraver is selected after
    // the message.
    item.AutoCutter = false;
    item.CutterDiameter = c.wanted;
    QStringList listed;
    Next<TEditGravItemDlg>([&](TEditGravItemDlg& d) {
      listed = Items(d.ComboBoxF);
    });
    modified_ = false;
    // With the empty table OK is disabled, so Next presses Cancel and the edit returns false. In
    // the other two cases OK goes through.
    const bool cancelled = doc.EditElement(&item) == false;
    EXPECT_EQ(prompts_.boxes.size(), c.message ? 1u : 0u) << c.wanted;
    if (c.message) {
      EXPECT_EQ(prompts_.boxes[0].text.rfind(kNoCutter, 0), 0u);
    }
    if (c.shown) {
      EXPECT_EQ(listed, (QStringList{"Fraeser 2", "Gravierer", "Fraeser 3"}));
      EXPECT_EQ(item_.ComboBoxF->currentText().toStdString(), c.shown);
      EXPECT_FALSE(cancelled);
      EXPECT_TRUE(modified_);
    } else {
      EXPECT_EQ(item_.ComboBoxF->currentIndex(), -1);
      EXPECT_TRUE(cancelled);  // OK stayed disabled: nothing is milled without a cutter
      EXPECT_EQ(item.CutterDiameter, c.wanted);
    }
  }
}

TEST_F(EditEventsTest, AGroupTakesTheDocumentsUnitAndItsNewReference) {
  options_.Unit = UnitInch;
  auto* a = new THole(&doc_);
  a->Position = {20000, 20000};
  auto* b = new THole(&doc_);
  b->Position = {40000, 20000};
  for (THole* h : {a, b}) {
    h->Unit = UnitMillimetre;
    h->Recalc();
    doc_.AppendElement(h);
  }
  doc_.SelectList({a, b});
  ASSERT_TRUE(doc_.GroupSelection());
  // GroupSelection puts the new group at the end of the document, so the last element is the group
  // and no longer hole b.
  auto* group = static_cast<TGroup*>(doc_.GetLastElement());
  ASSERT_EQ(group->Type, etGroup);
  Next<TEditGroupDlg>([](TEditGroupDlg& d) {
    EXPECT_EQ(d.Element->Unit, UnitInch);
    // The choice of an element starts at the first child, a. One step of Next moves it to b, and
    // the group's position becomes b's, (40000, 20000).
    d.RadioElement->click();
    d.NextBtn->click();
  });
  EXPECT_TRUE(doc_.EditElement(group));
  EXPECT_EQ(group->ReferenceMode, TGroup::RefChild);
  EXPECT_EQ(group->GetPosition(), (TPoint{40000, 20000}));
  EXPECT_EQ(group->GetChildCount(), 2);
  EXPECT_TRUE(modified_);
}

TEST_F(EditEventsTest, ALibraryElementTakesTheUnitWithoutDefaultsAndADHoleItsDialog) {
  options_.Unit = UnitInch;
  auto* element = new TLibElement(&doc_);
  element->Width = 7000;
  // An unset unit is the case in which the document's unit is taken over. The width of 7000 must
  // stay, since this element gets no default sizes along with the unit.
  element->Unit = UnitNotSet;
  doc_.AppendElement(element);
  Next<TEditLibElementDlg>([](TEditLibElementDlg& d) { EXPECT_EQ(d.ComboBoxE->currentIndex(), 1); });
  EXPECT_TRUE(doc_.EditElement(element));
  EXPECT_EQ(element->Unit, UnitInch);
  EXPECT_EQ(element->Width, 7000);  // no library chosen: only recalculated
  EXPECT_TRUE(modified_);

  modified_ = false;
  // A new element that is cancelled: the dialog sees the unit and the cutters of the owner
  // document, but NewElement returns null and nothing counts as modified.
  Next<TEditDHoleDlg>([](TEditDHoleDlg& d) {
    EXPECT_EQ(d.Element->Unit, UnitInch);
    EXPECT_EQ(d.Cutters, d.Element->Owner->GetCutters());
  }, false);
  EXPECT_EQ(doc_.NewElement(etDHole, 0, 30000, 20000, true), nullptr);
  EXPECT_FALSE(modified_);
}

}  // namespace
