// The document window's coordinates dialog and material lookup as this program serves them.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Dialogs/Elements/ChildDialogServices.h"
#include "designer/Dialogs/Elements/EditKoordDlg.h"
#include "dialog_fixture.h"
#include "panel/elements/Border.h"
#include "platform/core/codepage.h"
#include "tests/support/temp_dir.h"

namespace {

using TRequest = TCoordinatesDialog::TRequest;

// Runs the real dialog behind the service without anyone at the screen: User stores a script in
// prompts_.modal, and the service's Show then plays it and turns the dialog's result into an
// answer. Call User before each Show, since the script carries that call's input and closing
// button.
class KoordServiceTest : public dialogtest::DialogTest {
 protected:
  // Plays the user: the show, `edit`, then OK or Cancel as the buttons do.
  void User(std::function<void(TEditKoordDlg&)> edit, bool ok) {
    // Both are captured by value because the script runs later, inside Show, when User has already
    // returned.
    prompts_.modal = [edit, ok](QDialog& dialog) {
      auto& koord = dynamic_cast<TEditKoordDlg&>(dialog);
      // Comes before edit, so that nothing filled in on showing can overwrite the user's input.
      koord.FormShow();
      edit(koord);
      (ok ? koord.OKBtn : koord.CancelBtn)->click();
      return koord.result();
    };
  }
  // Must stay declared above service_, which is constructed from it; members are built in
  // declaration order.
  TEditKoordDlg dialog_{prompts_};
  TCoordinatesOfDialog service_{dialog_};
};

TEST_F(KoordServiceTest, AnswersWithThePointTheActionAndItsParameters) {
  User([](TEditKoordDlg& d) { EXPECT_TRUE(d.ComboAction->isHidden()); }, true);
  auto answer = service_.Show(TRequest{"Bezugspunkt festlegen", 10004, -3, 0, true});
  EXPECT_EQ(dialog_.windowTitle().toStdString(), "Bezugspunkt festlegen");
  EXPECT_EQ(answer.Action, 0);
  // 10004 microns shows as only 10,00 mm, so an untouched field has to return the exact length,
  // not its rounded text.
  EXPECT_EQ(answer.X, 10004);
  EXPECT_EQ(answer.Y, -3);

  User(
      [](TEditKoordDlg& d) {
        d.ComboAction->setCurrentIndex(1);
        d.ComboActionChange();
        d.EditDX->setValue(0.5);  // inch
        d.EditPara1->setValue(90);
        d.CheckMakeCopy->setChecked(true);
      },
      true);
  answer = service_.Show(TRequest{"Ausgewählte Elemente verändern", 1000, 2000, 1, false});
  EXPECT_EQ(answer.Action, 1);
  // Half an inch is 12.7 mm, or 12700 microns, added to the X handed in: 13700. Y has no offset
  // typed and stays 2000.
  EXPECT_EQ(answer.X, 1000 + 12700);
  EXPECT_EQ(answer.Y, 2000);
  EXPECT_DOUBLE_EQ(answer.Angle, 90);
  EXPECT_TRUE(answer.MakeCopy);

  User([](TEditKoordDlg& d) { d.EditX->setValue(7); }, false);
  // Cancel is told apart by -1, because 0 is already a valid action.
  EXPECT_EQ(service_.Show(TRequest{"", 1, 2, 0, true}).Action, -1);
}

class MaterialServiceTest : public dialogtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    GlobalOptions.ConfPath = conf_.path();
    // The literal holds a non-ASCII letter in Weiß, so it is converted to code page 1252 before
    // being written.
    conf_.Write("Material.ini",
                platform::To1252("[Aluminium]\r\nNummer=1\r\nNameGB=Aluminium\r\n"
                                 "Name1=Grau\r\nNameGB1=Grey\r\nPreisBasis1=1000\r\nPreisVolumen1=20\r\n"
                                 "PreisFlaeche1=30\r\nDichte1=2700\r\nDicken1=2\r\n"
                                 "Name2=Weiß\r\nNameGB2=White\r\nPreisBasis2=1200\r\nDicken2=2\r\n"
                                 "[Acryl]\r\nNummer=5\r\n"));
    outline_.MaterialNumber = 1;
    outline_.ColorNumber = 2;
    // Microns, while the file's Dicken entries are millimetres: 2000 matches Dicken2=2, so no
    // message appears.
    outline_.Thickness = 2000;
  }
  qxtest::TempDir conf_;
  TBorder outline_{nullptr};
  TPanelMaterialsOfFile service_{prompts_};
};

TEST_F(MaterialServiceTest, TheOutlineTakesNamesPricesAndDensityOfItsColour) {
  DataLanguage = 1;
  service_.Refresh(outline_);
  EXPECT_TRUE(prompts_.boxes.empty());
  EXPECT_EQ(outline_.QuoteMaterialName, "Aluminium");
  EXPECT_EQ(outline_.QuoteColorName, "White");
  EXPECT_EQ(outline_.BasePrice, 1200);
  // Colour 2 has no Dichte2 entry, and the 2700 of colour 1 must not be taken for it.
  EXPECT_EQ(outline_.Density, 6000);
  EXPECT_EQ(outline_.ColorNumber, 2) << "the outline's own choice is not changed";
  EXPECT_EQ(outline_.Thickness, 2000);
}

TEST_F(MaterialServiceTest, WhatTheFileNoLongerOffersIsToldAndNothingToChooseKeepsThePrices) {
  outline_.MaterialNumber = 0;  // nearest is the first material
  outline_.ColorNumber = 1;
  // 3 mm is not offered for Grau, which has only Dicken1=2; this brings the second message.
  outline_.Thickness = 3000;
  prompts_.answers = {mrOK, mrOK};
  service_.Refresh(outline_);
  // Asserted, not just expected, because the next lines index both boxes.
  ASSERT_EQ(prompts_.boxes.size(), 2u);
  EXPECT_EQ(prompts_.boxes[0].text.rfind("Konnte verwendetes Material", 0), 0u);
  EXPECT_EQ(prompts_.boxes[1].text.rfind("Aktuelle Dicke", 0), 0u);
  EXPECT_EQ(outline_.QuoteColorName, "Grau");
  EXPECT_EQ(outline_.Density, 2700);

  prompts_.boxes.clear();
  outline_.MaterialNumber = 5;  // Acryl has no colours
  service_.Refresh(outline_);
  EXPECT_TRUE(prompts_.boxes.empty());
  EXPECT_EQ(outline_.QuoteMaterialName, "Acryl");
  EXPECT_EQ(outline_.QuoteColorName, "");
  // Price and density are left from the first Refresh, which chose Grau; only the names follow
  // Acryl.
  EXPECT_EQ(outline_.BasePrice, 1000);
  EXPECT_EQ(outline_.Density, 2700);
}

}  // namespace
