/*
 * Checks how an article is built from one ini section and how a catalogue is built from all
 * sections. The fixture parses one shared text, and its helper constructs an article for a given
 * section, site and language; the tests then read names, parameters, quantity steps, prices and
 * discount factors from it. Catalogue loading is checked for file order, for leaving out articles
 * that are not available at the site, and for reporting a faulty section while keeping the others.
 * The test of the site texts changes process-wide state, which the constructor and loader without
 * site and language arguments read, so there the texts are set before articles are built.
 */
#include "order/OtherItems/OtherItems.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "order/Meklib/Meklib.h"
#include "platform/core/ini.h"
#include "platform/core/site.h"
#include "tests/order/support/recording_error_display.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Windows-1252 bytes with CR LF line ends, as waren.ini is written.
const char kWaren[] =
    "[Nur Nummer]\r\n"
    "VuvorovNr=N-1\r\n"
    "[Knopf]\r\n"
    "Name:DE=Drehknopf \xD8 15 mm\r\n"
    "Name:EN=Knob \xD8 15 mm\r\n"
    "VuvorovNr=K-15\r\n"
    "StaffelMengen=10,25\r\n"
    "Preis=3,2.5\r\n"
    "Preis:DE01=99\r\n"
    "Preis:US01=4,3.5,3\r\n"
    "Rabatt=0,5\r\n"
    "[Bolzen]\r\n"
    "Parameter001=L\xE4nge\r\n"
    "P1Kurz=L\r\n"
    "Parameter012=Breite\r\n"
    "StaffelMengen=10,25\r\n"
    "Preis=P1*0.12,P1*0.10,P1*0.08\r\n"
    "VuvorovNr=B-1\r\n"
    "[Nur USA]\r\n"
    "Avalability=US01\r\n"
    "Preis:US01=1\r\n"
    "[Beide]\r\n"
    "Avalability=DE01,US01\r\n"
    "[Nirgends]\r\n"
    "Avalability=\r\n"
    "[Unsortiert]\r\n"
    "StaffelMengen=25,10\r\n"
    "Preis=1,2,3\r\n";

class CatalogueTest : public ::testing::Test {
 protected:
  // Google Test builds a new fixture object for each test, so the text is parsed afresh and no
  // test sees another's ini object.
  platform::IniFile ini = platform::IniFile::FromText(kWaren);
  TItem Item(const char* section, const char* site = "DE01", const char* language = "DE") {
    return TItem(ini, section, site, language);
  }
};

// Pins the defaults. Without a name key the section name serves, without an availability key the
// article is available, and without quantities there is still one step from 0. Its empty formula
// prices at 0, and the factor 100000 means no discount.
TEST_F(CatalogueTest, ASectionWithOnlyAnArticleNumber) {
  TItem item = Item("Nur Nummer");
  EXPECT_TRUE(item.Available);
  EXPECT_EQ(item.Name, "Nur Nummer");
  EXPECT_EQ(item.OrderNumber, "N-1");
  EXPECT_THAT(item.Parameters, IsEmpty());
  ASSERT_EQ(item.Steps.size(), 1u);
  EXPECT_EQ(item.Steps[0].Threshold, 0);
  EXPECT_EQ(item.Steps[0].Formula, "");
  EXPECT_EQ(item.Steps[0].Factor, 100000);
  TParameterValues values;
  EXPECT_EQ(item.Price(5, values), 0);
  EXPECT_EQ(item.Factor(5), 100000);
}

// StaffelMengen=10,25 gives three steps because the step from 0 is implied. Preis=3,2.5 has two
// elements for them, so the third step repeats 2.5. Rabatt=0,5 becomes 0, 5 and 5 percent, and 5
// percent gives 100000 - 5 * 1000 = 95000.
TEST_F(CatalogueTest, StepsFormulasAndDiscountsRepeatTheLastElement) {
  TItem item = Item("Knopf");
  ASSERT_EQ(item.Steps.size(), 3u);
  struct Step {
    int threshold;
    const char* formula;
    int factor;
  } expected[] = {{0, "3", 100000}, {10, "2.5", 95000}, {25, "2.5", 95000}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(item.Steps[i].Threshold, expected[i].threshold) << i;
    EXPECT_EQ(item.Steps[i].Formula, expected[i].formula) << i;
    EXPECT_EQ(item.Steps[i].Factor, expected[i].factor) << i;
  }
  TParameterValues values;
  EXPECT_DOUBLE_EQ(item.Price(9, values), 3);
  EXPECT_DOUBLE_EQ(item.Price(10, values), 2.5);
  EXPECT_EQ(item.Factor(9), 100000);
  EXPECT_EQ(item.Factor(30), 95000);
  // Evaluation adds a missing parameter to the map, so an empty map shows that these formulas
  // named none.
  EXPECT_THAT(values, IsEmpty());
}

TEST_F(CatalogueTest, ThePriceKeyFollowsTheSite) {
  // At DE01 the key "Preis:DE01" is not read; at US01 "Preis" is not read.
  TItem de = Item("Knopf", "DE01");
  EXPECT_EQ(de.Steps[0].Formula, "3");
  TItem us = Item("Knopf", "US01");
  EXPECT_EQ(us.Steps[0].Formula, "4");
  EXPECT_EQ(us.Steps[2].Formula, "3");
  TItem at = Item("Knopf", "AT01");
  EXPECT_EQ(at.Steps[2].Formula, "") << "no Preis:AT01: every step prices at 0";
}

// A language without its own key falls back to the section name, not to the German name, as FR
// shows.
TEST_F(CatalogueTest, NameFollowsTheLanguageCode) {
  EXPECT_EQ(Item("Knopf", "DE01", "DE").Name, "Drehknopf \xD8 15 mm");
  EXPECT_EQ(Item("Knopf", "DE01", "EN").Name, "Knob \xD8 15 mm");
  EXPECT_EQ(Item("Knopf", "DE01", "FR").Name, "Knopf");
}

// The number is read from the key as an integer, so Parameter012 becomes 12 and its short text is
// looked up as P12Kurz, without the leading zero.
TEST_F(CatalogueTest, ParametersWithNumbersAndShortTexts) {
  TItem item = Item("Bolzen");
  ASSERT_EQ(item.Parameters.size(), 2u);
  EXPECT_EQ(item.Parameters[0].Number, 1);
  EXPECT_EQ(item.Parameters[0].Text, "L\xE4nge");
  EXPECT_EQ(item.Parameters[0].ShortText, "L");
  EXPECT_EQ(item.Parameters[1].Number, 12);
  EXPECT_EQ(item.Parameters[1].ShortText, "Breite") << "no P12Kurz: the text";
  // Comparing addresses shows that the lookup returns a pointer into the article's own vector, so
  // it holds only as long as that vector is unchanged. An undeclared number gives null.
  EXPECT_EQ(item.FindParameter(12), &item.Parameters[1]);
  EXPECT_EQ(item.FindParameter(2), nullptr);

  // 0.12 per unit of parameter 1 below 10 pieces, 0.10 from 10, 0.08 from 25.
  TParameterValues values{{1, 100}};
  EXPECT_DOUBLE_EQ(item.Price(9, values), 12);
  EXPECT_DOUBLE_EQ(item.Price(10, values), 10);
  EXPECT_DOUBLE_EQ(item.Price(25, values), 8);
}

// A missing key and an empty one mean opposite things: Knopf has no key and is available even at
// an empty site code, while Nirgends has the key without a value and is available at neither site.
TEST_F(CatalogueTest, AvailabilityAtTheSite) {
  EXPECT_FALSE(Item("Nur USA", "DE01").Available);
  EXPECT_TRUE(Item("Nur USA", "US01").Available);
  EXPECT_TRUE(Item("Beide", "DE01").Available);
  EXPECT_TRUE(Item("Beide", "US01").Available);
  EXPECT_FALSE(Item("Nirgends", "DE01").Available);
  EXPECT_FALSE(Item("Nirgends", "US01").Available);
  EXPECT_FALSE(Item("Beide", "").Available) << "an empty site code is contained in nothing";
  EXPECT_TRUE(Item("Knopf", "").Available);
}

// The expected steps fit a walk that stops at the first threshold above the quantity. 20 passes 0
// and stops at 25 without reaching 10, so it gets step 0; 30 passes all three and ends at 10.
// Sorting the steps or searching from the back would change the result for 20. Negative quantities
// still get the first step.
TEST_F(CatalogueTest, FindStaffelWithUnsortedThresholds) {
  TItem item = Item("Unsortiert");  // steps 0, 25, 10
  struct Case {
    int quantity;
    int threshold;
  } cases[] = {{20, 0}, {30, 10}, {5, 0}, {10, 0}, {25, 10}, {-1, 0}, {INT32_MIN, 0}};
  for (const auto& c : cases) EXPECT_EQ(item.FindStaffel(c.quantity).Threshold, c.threshold) << c.quantity;

  TItem sorted = Item("Knopf");  // steps 0, 10, 25
  EXPECT_EQ(sorted.FindStaffel(-5).Threshold, 0);
  EXPECT_EQ(sorted.FindStaffel(24).Threshold, 10);
  EXPECT_EQ(sorted.FindStaffel(INT32_MAX).Threshold, 25);
}

TEST_F(CatalogueTest, LoadCatalogueKeepsAvailableArticlesInFileOrder) {
  qxtest::RecordingErrorDisplay display;
  auto names = [](const TItems& items) {
    std::vector<std::string> n;
    for (const auto& i : items) n.push_back(i->Name);
    return n;
  };
  EXPECT_THAT(names(LoadCatalogue(ini, "DE01", "DE")),
              ElementsAre("Nur Nummer", "Drehknopf \xD8 15 mm", "Bolzen", "Beide", "Unsortiert"));
  EXPECT_THAT(names(LoadCatalogue(ini, "US01", "EN")),
              ElementsAre("Nur Nummer", "Knob \xD8 15 mm", "Bolzen", "Nur USA", "Beide", "Unsortiert"));
  // A catalogue without sections is a valid, empty result and gives no message.
  EXPECT_THAT(LoadCatalogue(platform::IniFile(), "DE01", "DE"), IsEmpty());
  EXPECT_THAT(LoadCatalogue(platform::IniFile::FromText(""), "DE01", "DE"), IsEmpty());
  EXPECT_THAT(display.shown, IsEmpty());
}

// Two parameter keys lack an integer, two fields hold words, one list starts with an empty
// quantity, and 99999999 percent at 1000 units each is beyond 32 bits. The last section shows what
// is tolerated: blanks around elements and a trailing comma, which adds no step.
TEST(CatalogueErrors, ANonIntegerFieldIsAClearErrorAndOnlyItsSectionIsLost) {
  qxtest::RecordingErrorDisplay display;
  auto ini = platform::IniFile::FromText(
      "[Gut]\r\nVuvorovNr=G\r\n"
      "[Parameter]\r\nParameterabc=Laenge\r\n"
      "[Kurz]\r\nParameter=Laenge\r\n"
      "[Mengen]\r\nStaffelMengen=10,zehn\r\n"
      "[Leer]\r\nStaffelMengen=,10\r\n"
      "[Rabatt]\r\nRabatt=fuenf\r\n"
      "[Riesig]\r\nRabatt=99999999\r\n"
      "[Auch gut]\r\nStaffelMengen= 10, 25,\r\nRabatt=0, 5\r\n");
  for (const char* section : {"Parameter", "Kurz", "Mengen", "Leer", "Rabatt", "Riesig"})
    EXPECT_THROW(TItem(ini, section, "DE01", "DE"), TCatalogueError) << section;
  // The loop above already asserts that this section throws, so the block just inspects the text,
  // which must name the section, the key and the offending element.
  try {
    TItem(ini, "Mengen", "DE01", "DE");
  } catch (const TCatalogueError& e) {
    EXPECT_THAT(e.what(), HasSubstr("[Mengen]"));
    EXPECT_THAT(e.what(), HasSubstr("StaffelMengen"));
    EXPECT_THAT(e.what(), HasSubstr("'zehn'"));
  }

  // The list is created before the load so that it receives the same messages as the display, one
  // for each of the six faulty sections and in the same order.
  CreateErrorList();
  TItems items = LoadCatalogue(ini, "DE01", "DE");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->Name, "Gut");
  EXPECT_EQ(items[1]->Name, "Auch gut");
  ASSERT_EQ(items[1]->Steps.size(), 3u);
  EXPECT_EQ(items[1]->Steps[2].Threshold, 25);
  EXPECT_EQ(items[1]->Steps[2].Factor, 95000);
  EXPECT_EQ(display.shown.size(), 6u);
  EXPECT_EQ(*ErrorList(), display.shown);
}

TEST(SiteTexts, LanguageCodesAndCountry) {
  EXPECT_EQ(LanguageCodeFromIndex(0), "DE");
  EXPECT_EQ(LanguageCodeFromIndex(1), "EN");
  EXPECT_EQ(LanguageCodeFromIndex(2), "FR");
  // An index outside the known languages gives DE instead of failing.
  EXPECT_EQ(LanguageCodeFromIndex(7), "DE");
  EXPECT_EQ(LanguageCodeFromIndex(-1), "DE");

  // This state outlives the test, so a test that depends on a site or language has to set it or
  // pass it explicitly.
  SetSiteTexts("US01", 1);
  EXPECT_EQ(platform::SiteCode(), "US01");
  EXPECT_EQ(platform::SiteCountry(), "US");
  EXPECT_EQ(LanguageCode(), "EN");
  // The article reads the process-wide texts.
  auto ini = platform::IniFile::FromText("[A]\r\nName:EN=Knob\r\nAvalability=US01\r\n");
  TItem item(ini, "A");
  EXPECT_EQ(item.Name, "Knob");
  EXPECT_TRUE(item.Available);
  EXPECT_EQ(LoadCatalogue(ini).size(), 1u);

  // The country is the first two characters of the site code; a shorter code is taken as it is.
  SetSiteTexts("D", 0);
  EXPECT_EQ(platform::SiteCountry(), "D");
  SetSiteTexts("", 0);
  EXPECT_EQ(platform::SiteCountry(), "");
  EXPECT_FALSE(TItem(ini, "A").Available);
}

// The caller's string is the cursor: each call cuts the first element and its comma off the front.
// An empty element between commas counts, but after "x," nothing is left, so a loop that runs
// until the string is empty sees no extra element.
TEST(NextListItem, TakesElementsWithoutTrimming) {
  std::string list = " a , b,,c";
  EXPECT_EQ(NextListItem(list), " a ");
  EXPECT_EQ(list, " b,,c");
  EXPECT_EQ(NextListItem(list), " b");
  EXPECT_EQ(NextListItem(list), "");
  EXPECT_EQ(list, "c");
  EXPECT_EQ(NextListItem(list), "c");
  EXPECT_EQ(list, "");
  std::string trailing = "x,";
  EXPECT_EQ(NextListItem(trailing), "x");
  EXPECT_EQ(trailing, "");
}

}  // namespace
