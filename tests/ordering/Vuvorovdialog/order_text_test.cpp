// The order text: its layout, the lines of the active profile only (never its password or
// another profile's data), the warnings it logs and carries, and the hardware lines.
#include "ordering/Vuvorovdialog/OrderText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/order/support/recording_error_display.h"

using ::testing::ElementsAre;

namespace {

// Checks the order text that BuildOrderText assembles from a profile list, the prefix of the
// active profile and the order's own parts. Problems travel two ways: they go to a recording
// display and into an error list shared by the whole program, whose entries are written into the
// text. That list must be fresh before a build, or older entries would be carried along and shift
// the numbering.
class OrderTextTest : public ::testing::Test {
 protected:
  // The recording display is a member and therefore already exists when the list is created here.
  OrderTextTest() { CreateErrorList(); }
  TOrderTextParts Parts(const std::string& country = "DE") const { return {"S", "N", country, "T", "G"}; }

  qxtest::RecordingErrorDisplay errors;
};

TEST_F(OrderTextTest, TheLayoutWithErrorsAndHardwareLines) {
  LogError("a", true);
  LogError("b", true);
  const TStringList profiles = {"ActiveProfile=001", "HW_x=1", "001Name=Meier", "001B=2", "001C=3", "HW_y=2"};
  // The active profile's first line is set off by a blank line. Errors are numbered from 0 with
  // the text directly behind the number, and HW_ lines come last, wherever they stood in the list.
  EXPECT_EQ(BuildOrderText(profiles, "001", Parts()),
            "Versand=S\nAuftragNrKd=N\nV1.9 Jan 2004\n001Name=Meier\n\n001B=2\n001C=3\nTax=T\nGesamtPreis=G\n"
            "\nError0a\nError1b\nHW_x=1\nHW_y=2\n");
  EXPECT_THAT(errors.shown, ::testing::IsEmpty());
}

TEST_F(OrderTextTest, WithoutErrorsAndHardwareTheTextEndsWithTheTotal) {
  const TStringList profiles = {"001Name=Meier", "001B=2", "001C=3"};
  const auto text = BuildOrderText(profiles, "001", Parts());
  ASSERT_TRUE(text.has_value());
  // "GesamtPreis=G" has 13 characters, and the line end makes 14.
  EXPECT_EQ(text->substr(text->size() - 14), "GesamtPreis=G\n");
}

TEST_F(OrderTextTest, OnlyTheActiveProfilesOwnLinesWithoutItsProtection) {
  // "007Name=Kunde 005" holds the active prefix inside its value, so a search anywhere in the line
  // would wrongly pick it up.
  const TStringList profiles = {"ActiveProfile=005",  "005Name=Meier",      "005Passwd=geheim",
                                "005PSWState=2",      "007Name=Kunde 005",  "007Firma=x",
                                "005Firma=Werk",      "005Strasse=Gasse 3", "ProfilX=7"};
  const auto text = BuildOrderText(profiles, "005", Parts());
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->find("Kunde 005"), std::string::npos) << "another profile's value";
  EXPECT_EQ(text->find("ActiveProfile"), std::string::npos);
  EXPECT_EQ(text->find("Passwd"), std::string::npos);
  EXPECT_EQ(text->find("PSWState"), std::string::npos);
  EXPECT_NE(text->find("005Name=Meier\n\n005Firma=Werk\n005Strasse=Gasse 3\nTax="), std::string::npos);
}

TEST_F(OrderTextTest, ShortProfilesAreReportedAndTravelAsErrorLines) {
  struct Case {
    const char* country;
    std::vector<std::string> shown;
  } cases[] = {
      {"DE", {"Zeilen:2 Profil nicht ausreichend. Bitte Brekkel-Tomvald kontaktieren!"}},
      {"US", {"Lines:2 Not enough data collected. Please contact lumadex!"}},
      {"FR", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.country);
    // A new list per country makes the message Error0 again; without it the US text would carry
    // Error1.
    DeleteErrorList();
    CreateErrorList();
    errors.shown.clear();
    const auto text = BuildOrderText({"001Name=Meier", "001Firma=Werk"}, "001", Parts(c.country));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(errors.shown, c.shown);
    if (!c.shown.empty()) EXPECT_NE(text->find("\nError0" + c.shown[0]), std::string::npos);
  }

  errors.shown.clear();
  // Three lines avoid the message about too few lines, so only the short name and the empty
  // company are reported, printed as "M,".
  EXPECT_TRUE(BuildOrderText({"001Name=M", "001Firma=", "001X=1"}, "001", Parts()).has_value());
  EXPECT_THAT(errors.shown, ElementsAre("Current Profile has a very short Name or Company name:M,. This could mean, "
                                        "that an Error occured. If so, please check profile."));
}

TEST_F(OrderTextTest, AProfileWithoutLinesKeepsThePreviousText) {
  // No line begins with 009, so there is no text at all, not even an empty one, and the message
  // names the prefix.
  EXPECT_EQ(BuildOrderText({"ActiveProfile=009", "001Name=Meier"}, "009", Parts()), std::nullopt);
  EXPECT_THAT(errors.shown, ElementsAre("Index -1, 009, please check Profile Data!"));
}

}  // namespace
