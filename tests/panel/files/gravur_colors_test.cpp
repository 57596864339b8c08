/*
 * Checks the table of engraving colours: reading it from Gravur.ini, searching it by name or
 * number, and resolving a stored name and number to an index. Resolve is static and works on
 * whichever table a TInstallGravurColors has installed, so the fixture loads a table and installs
 * it before each test. The tests swap that table or the languages to reach the fallbacks.
 */
#include "panel/files/GravurColors.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/core/codepage.h"
#include "tests/panel/files/conf_folder.h"
#include "tests/panel/support/fake_messages.h"

namespace {

class GravurColorsTest : public ConfFolderTest {
 protected:
  void SetUp() override {
    ConfFolderTest::SetUp();
    dir.Write("Gravur.ini", platform::To1252(
        "[Weiß]\r\nNummer=0\r\nFarbe=16777215\r\nNameGB=White\r\nNameKurz=ws\r\nNameKurzGB=wh\r\n"
        "[Rot]\r\n"
        "[Blau]\r\nNummer=7\r\nFarbe=16711680\r\nNameKurz=bl\r\n"
        "[Grün]\r\nNummer=7\r\n"));
    // The constructor takes no path, so the base SetUp and the file must come first.
    table = std::make_unique<TGravurColors>();
    installed.emplace(table.get());
  }

  std::unique_ptr<TGravurColors> table;
  // Declared after table so that it is destroyed first and the table is uninstalled before it is
  // freed.
  std::optional<TInstallGravurColors> installed;
};

}  // namespace

TEST_F(GravurColorsTest, ReadsColoursWithDefaults) {
  ASSERT_EQ(table->Count(), 4);
  const TGravurColor& white = *table->Get(0);
  EXPECT_EQ(white.Nummer, 0);
  EXPECT_EQ(white.Farbe, 0xFFFFFF);
  EXPECT_EQ(white.Name(0), platform::To1252("Weiß"));
  EXPECT_EQ(white.Name(1), "White");
  EXPECT_EQ(white.ShortName(0), "ws");
  EXPECT_EQ(white.ShortName(1), "wh");

  const TGravurColor& red = *table->Get(1);
  EXPECT_EQ(red.Nummer, 0);
  EXPECT_EQ(red.Farbe, 0);
  for (const auto& n : red.Names) EXPECT_EQ(n, "Rot");

  const TGravurColor& blue = *table->Get(2);
  EXPECT_EQ(blue.Farbe, 0xFF0000);  // 0x00BBGGRR: pure blue
  EXPECT_EQ(blue.Name(1), "Blau");
  EXPECT_EQ(blue.ShortName(1), "bl");  // follows NameKurz
  EXPECT_EQ(table->Get(4), nullptr);
  EXPECT_EQ(table->Get(-1), nullptr);
}

// Weiß and Rot share number 0, Blau and Grün share 7; the first in file order is returned.
TEST_F(GravurColorsTest, FindByNameAndNumber) {
  EXPECT_EQ(table->FindByName("Blau"), 2);
  EXPECT_EQ(table->FindByName("blau"), -1);
  EXPECT_EQ(table->FindByName("White"), -1);
  EXPECT_EQ(table->FindByNumber(7), 2);
  EXPECT_EQ(table->FindByNumber(0), 0);
  EXPECT_EQ(table->FindByNumber(3), -1);
}

// The name outranks the number: Rot gives 1 although 7 alone would give 2.
TEST_F(GravurColorsTest, ResolveByNameThenNumberElseFirstWithMessage) {
  FakeMessages messages;
  EXPECT_EQ(TGravurColors::Resolve("Rot", 7), 1);
  EXPECT_EQ(TGravurColors::Resolve("Lila", 7), 2);
  EXPECT_TRUE(messages.shown.empty());

  EXPECT_EQ(TGravurColors::Resolve("Lila", 9), 0);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0],
            platform::To1252("Kann die Farbe 'Lila' nicht finden\n\nVerwende stattdessen 'Weiß'"));

  messages.english = true;
  messages.englishTexts = {{"NoColor1", "Can't find the color: '"},
                           {"NoColor2", "'\n\nUsing instead: '"}};
  // The colour's name in the message follows DataLanguage, while the text around it comes from the
  // message table.
  DataLanguage = 1;
  EXPECT_EQ(TGravurColors::Resolve("Lila", 9), 0);
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[1], "Can't find the color: 'Lila'\n\nUsing instead: 'White'");
}

TEST_F(GravurColorsTest, ResolveWithoutAnyColour) {
  FakeMessages messages;
  std::filesystem::remove(dir / "Gravur.ini");
  TGravurColors empty;
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_EQ(empty.FindByNumber(0), -1);
  {
    TInstallGravurColors emptyTable(&empty);
    EXPECT_EQ(TGravurColors::Resolve("Rot", 0), -1);
  }
  // With no entry to substitute, Resolve returns -1 and shows no message, unlike the fallback to
  // the first colour.
  TInstallGravurColors noTable(nullptr);
  EXPECT_EQ(TGravurColors::Resolve("Rot", 0), -1);
  EXPECT_TRUE(messages.shown.empty());
}
