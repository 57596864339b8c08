/*
 * Checks how a wanted material number, colour number and thickness turn into a selection when the
 * table may not hold them. A fixture writes one small Material.ini; the tests load a choice from
 * it and read back indices, values and messages. Loading goes from material to colour to
 * thickness, and a miss settles on a substitute and queues a message. A material with nothing to
 * pick ends in a fault instead, without thickness or messages.
 */
#include "panel/files/MaterialChoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/codepage.h"
#include "tests/panel/files/conf_folder.h"

namespace {

using M = TMaterialChoice;

// Aluminium (1) with grey (1) and black (2), the black one in 1.5 and 2 mm; Acryl (5) with
// one colour; Leer (7) without colours; Dünn (9) with a colour without thicknesses.
const char kMaterials[] =
    "[Aluminium]\r\nNummer=1\r\nNameGB=Aluminium\r\n"
    "Name1=Grau\r\nNameGB1=Grey\r\nFarbe1=12632256\r\nDicken1=2,3\r\nMaxKlein1=400,500\r\nMaxGroß1=900\r\n"
    "Name2=Schwarz\r\nNameGB2=Black\r\nFarbe2=0\r\nPreisBasis2=1500\r\nDichte2=2700\r\nDicken2=1.5, 2\r\n"
    "[Acryl]\r\nNummer=5\r\nName3=Klar\r\nDicken3=3\r\n"
    "[Leer]\r\nNummer=7\r\n"
    "[Dünn]\r\nNummer=9\r\nName1=Rot\r\nDicken1=\r\n";

class MaterialChoiceTest : public ConfFolderTest {
 protected:
  void SetUp() override {
    ConfFolderTest::SetUp();
    dir.Write("Material.ini", platform::To1252(kMaterials));
  }
};

TEST_F(MaterialChoiceTest, ChoosesMaterialColourAndThicknessAndSaysWhatItReplaced) {
  struct Case {
    int material, colour;
    int32_t thickness;
    int materialIndex, colourIndex, thicknessIndex;
    int32_t chosen;
    std::vector<M::TMessage> messages;
  };
  // From material 4, Aluminium (1) is 3 away and Acryl (5) only 1, so index 1 is chosen. For
  // thickness 1750 both 1500 and 2000 are 250 away, and the earlier entry stays. A wanted value of
  // -1 means nothing was chosen yet, so it adds no message. Messages come in the order material,
  // colour, thickness.
  const std::vector<Case> cases = {
      {1, 2, 2000, 0, 1, 1, 2000, {}},
      {1, 2, 1750, 0, 1, 0, 1500, {M::MsgNoThickFit}},  // equally near: the first
      {1, 2, -1, 0, 1, -1, -1, {}},                       // no thickness chosen yet
      {1, -1, 3000, 0, 0, 1, 3000, {}},                   // no colour yet: the first, silently
      {1, 8, 3000, 0, 0, 1, 3000, {M::MsgNoColor}},
      {4, 3, 3000, 1, 0, 0, 3000, {M::MsgNoMat}},
      // Not found, and the nearest material is the first one: still told.
      {0, 1, 2000, 0, 0, 0, 2000, {M::MsgNoMat}},
      {2, 9, 2004, 0, 0, 0, 2000, {M::MsgNoMat, M::MsgNoColor, M::MsgNoThickFit}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.material << "/" << c.colour << "/" << c.thickness);
    M choice(0);
    choice.LoadMaterials(c.material, c.colour, c.thickness);
    EXPECT_EQ(choice.Fault(), M::FaultNone);
    EXPECT_EQ(choice.MaterialIndex(), c.materialIndex);
    EXPECT_EQ(choice.ColorIndex(), c.colourIndex);
    EXPECT_EQ(choice.ThicknessIndex(), c.thicknessIndex);
    EXPECT_EQ(choice.Thickness(), c.chosen);
    EXPECT_EQ(choice.TakeMessages(), c.messages);
    // Taking the messages empties the queue, so the second call finds nothing.
    EXPECT_TRUE(choice.TakeMessages().empty());
  }
}

TEST_F(MaterialChoiceTest, GivesTheChosenColoursValuesAndItsSizeLimits) {
  M choice(0);
  choice.LoadMaterials(1, 1, 3000);
  EXPECT_EQ(choice.MaterialNames(), (std::vector<std::string>{"Aluminium", "Acryl", "Leer", platform::To1252("Dünn")}));
  EXPECT_EQ(choice.MaterialNumber(), 1);
  ASSERT_NE(choice.SelectedColor(), nullptr);
  EXPECT_EQ(choice.SelectedColor()->Farbe, 12632256);
  EXPECT_EQ(choice.Thicknesses(), (std::vector<int32_t>{2000, 3000}));
  ASSERT_NE(choice.SelectedRow(), nullptr);
  // Limits pair with thicknesses by position: 3 mm is second in Dicken1 and gets the second
  // MaxKlein1 value, 500 mm. MaxGroß1 has a single item, which leaves 0 here.
  EXPECT_EQ(*choice.SelectedRow(), (TMatDicke{3000, 500000, 0}));

  // Another colour keeps looking for the thickness; another material for the colour number.
  choice.SelectColor(1, 3000);
  EXPECT_EQ(choice.SelectedColor()->PreisBasis, 1500);
  EXPECT_EQ(choice.Thickness(), 2000);
  EXPECT_EQ(choice.TakeMessages(), std::vector<M::TMessage>{M::MsgNoThickFit});
  // The first argument is a list index, the second a colour number: index 1 is Acryl, which lacks
  // colour 2 and falls back to its first colour, 3.
  choice.SelectMaterial(1, 2, 2000);
  EXPECT_EQ(choice.MaterialNumber(), 5);
  EXPECT_EQ(choice.SelectedColor()->Number, 3);
  EXPECT_EQ(choice.TakeMessages(), (std::vector<M::TMessage>{M::MsgNoColor, M::MsgNoThickFit}));
  choice.SelectThickness(5);
  EXPECT_EQ(choice.Thickness(), -1);
  EXPECT_EQ(choice.SelectedRow(), nullptr);
}

TEST_F(MaterialChoiceTest, NothingToChooseFromIsAFaultNotAListError) {
  struct Case {
    const char* file;
    int material;
    M::TFault fault;
  };
  // The missing-file case has to stay last, because it deletes the Material.ini the other two
  // read. Material 9 has an empty Dicken1 and so no rows, whereas an absent key would give one of
  // 2 mm.
  for (const Case& c : {Case{"Material.ini", 7, M::FaultNoColors}, Case{"Material.ini", 9, M::FaultNoThicknesses},
                        Case{"Missing.ini", 1, M::FaultNoMaterials}}) {
    SCOPED_TRACE(c.material);
    if (std::string(c.file) != "Material.ini") std::filesystem::remove(dir.path() / "Material.ini");
    M choice(0);
    choice.LoadMaterials(c.material, 1, 2000);
    EXPECT_EQ(choice.Fault(), c.fault);
    EXPECT_EQ(choice.Thickness(), -1);
    EXPECT_EQ(choice.SelectedRow(), nullptr);
    EXPECT_TRUE(choice.TakeMessages().empty());
    choice.SelectThickness(0);
    EXPECT_EQ(choice.Thickness(), -1);
  }
}

// Rounds to the nearest 10 µm, halves going up: 1504 becomes 1500, 1505 becomes 1510.
TEST(MaterialChoiceListTest, ThicknessesCountAsTheListShowsThem) {
  for (const auto& [given, listed] : std::vector<std::pair<int32_t, int32_t>>{
           {1500, 1500}, {1504, 1500}, {1505, 1510}, {2996, 3000}, {0, 0}}) {
    EXPECT_EQ(M::ListedThickness(given), listed) << given;
  }
}

}  // namespace
