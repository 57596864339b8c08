// The profile form's rules without widgets: profile commands, countries, payment lines,
// cards, parcel services, the tax caption and the destination.
#include "ordering/Profile/ProfileEditing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ordering/Profile/ProfileStore.h"
#include "platform/core/codepage.h"
#include "tests/order/support/recording_error_display.h"
#include "tests/support/temp_dir.h"

using ::testing::ElementsAre;

namespace {

// Runs the profile commands on a store kept in a temporary directory: a test fills Profiles,
// ActiveNumber and HighestNumber by hand, calls one command and checks the lines it leaves. A
// profile's lines start with its three-digit number, while "ProfilX" and "ActiveProfile" stand in
// the same list without one. The ProfileLists tests need no store and hand plain string lists to
// the lookup functions. The last test reads the delivery and invoice lines of one profile and
// checks which of them decide shipping and tax.
class ProfileCommandsTest : public ::testing::Test {
 protected:
  ProfileCommandsTest() : store(platform::RegistryStore(dir / "HKCU.json", false)) {}
  TStringList Names() { return BuildProfileIndex(store).Names; }
  // Declared before the store because members are built in this order and the store's path comes
  // from dir.
  qxtest::TempDir dir;
  qxtest::RecordingErrorDisplay errors;
  TProfileStore store;
};

TEST_F(ProfileCommandsTest, FirstStartGivesNumberOneAndAListWithoutProfilXGivesZero) {
  store.LoadAtStart(dir.path() / "conf");
  EXPECT_EQ(CreateProfile(store, "Profil #0"), 1);
  EXPECT_EQ(store.ActivePrefix, "001");
  EXPECT_EQ(GetListValue(store.Profiles, "001ProfilName"), "Profil #0");
  EXPECT_EQ(GetListValue(store.Profiles, "ActiveProfile"), "1");
  EXPECT_EQ(GetListValue(store.Profiles, "ProfilX"), "1");

  // The new number is HighestNumber plus one: -1 gives 0 here, although 005 exists. The index then
  // lists the numbers in ascending order, not in the order of creation.
  TProfileStore other(platform::RegistryStore(dir / "other.json", false));
  other.Profiles = {"005ProfilName=A"};
  other.HighestNumber = -1;  // as loaded without "ProfilX"
  EXPECT_EQ(CreateProfile(other, "B"), 0);
  EXPECT_EQ(BuildProfileIndex(other).Numbers, (std::vector<int>{0, 5}));
}

TEST_F(ProfileCommandsTest, NumberThousandIsRefusedAndChangesNothing) {
  store.Profiles = {"999ProfilName=Last", "ProfilX=999", "ActiveProfile=999"};
  store.HighestNumber = 999;
  store.ActiveNumber = 999;
  // A copy of the whole list, so that a changed "ProfilX" or "ActiveProfile" line would be noticed
  // as well as an added profile.
  const TStringList before = store.Profiles;
  EXPECT_EQ(CreateProfile(store, "Neu"), -1);
  EXPECT_EQ(store.Profiles, before);
  EXPECT_EQ(store.ActiveNumber, 999);
  EXPECT_THAT(errors.shown, ElementsAre("##Error: Zu viele Profile angelegt!\nNur noch umbennenen möglich!"));
}

TEST_F(ProfileCommandsTest, DeletingActivatesTheNeighbourAndTheLastLeavesNone) {
  struct Case {
    int active;
    int next;
  };
  // The profile before the deleted one becomes active, or the new first one if there is none
  // before it: of 2, 4, 7, deleting 4 gives 2 and deleting 7 gives 4, but deleting 2 gives 4.
  for (const Case& c : {Case{2, 4}, Case{4, 2}, Case{7, 4}}) {
    SCOPED_TRACE(c.active);
    store.Profiles = {"002ProfilName=A", "002Name=x", "004ProfilName=B", "007ProfilName=C",
                      "007Vorname=y", "ProfilX=7"};
    store.ActiveNumber = c.active;
    const TProfileIndex after = DeleteActiveProfile(store);
    EXPECT_EQ(after.Numbers.size(), 2u);
    EXPECT_EQ(store.ActiveNumber, c.next);
    EXPECT_EQ(after.IndexOf(c.active), -1);
    // rfind with position 0 looks only at the start of the line, so the digits may still occur
    // inside a value.
    for (const std::string& line : store.Profiles) EXPECT_NE(line.rfind(ThreeDigits(c.active), 0), 0u) << line;
  }
  store.Profiles = {"003ProfilName=Only", "003Name=x", "ProfilX=3", "ActiveProfile=3"};
  store.ActiveNumber = 3;
  EXPECT_TRUE(DeleteActiveProfile(store).Numbers.empty());
  EXPECT_EQ(store.ActiveNumber, -1);
  EXPECT_EQ(GetListValue(store.Profiles, "ActiveProfile"), "-1");
  EXPECT_EQ(GetListValue(store.Profiles, "ProfilX"), "0");
  // The two lines left are "ProfilX" and "ActiveProfile"; both of the profile's own lines are
  // gone.
  EXPECT_EQ(store.Profiles.size(), 2u);
}

TEST_F(ProfileCommandsTest, RenamingChangesOnlyTheName) {
  store.Profiles = {"002ProfilName=A", "002Name=x"};
  store.ActiveNumber = 2;
  RenameActiveProfile(store, "Neu");
  // ElementsAre checks order and count too, so the name has to be replaced in place, not removed
  // and appended.
  EXPECT_THAT(store.Profiles, ElementsAre("002ProfilName=Neu", "002Name=x"));
}

TEST(ProfileLists, CountriesSortByBytesInTheInterfaceLanguage) {
  // The comment line gives no country, but "XX" without any name does. In Windows-1252 the Ö is
  // byte 0xD6, above all ASCII letters, which puts Österreich behind Zypern.
  const TStringList lines{"; comment", "DE=Deutschland=Germany", platform::To1252("AT=Österreich=Austria"),
                          "ZY=Zypern=Cyprus", "XX"};
  const std::vector<TLand> german = LoadCountries(lines, 0);
  ASSERT_EQ(german.size(), 4u);
  EXPECT_EQ(german[0].Code, "XX") << "a missing name is empty and sorts first";
  EXPECT_EQ(german[1].Code, "DE");
  EXPECT_EQ(german[2].Code, "ZY");
  EXPECT_EQ(german[3].Code, "AT");
  // Column 1 holds the English names, so the order changes: empty, Austria, Cyprus, Germany.
  EXPECT_EQ(LoadCountries(lines, 1)[1].Name, "Austria");
  EXPECT_EQ(CountryIndexOf(german, "AT"), 3);
  EXPECT_EQ(CountryIndexOf(german, ""), -1);
}

TEST(ProfileLists, PaymentLinesAreReadByTheirCodeField) {
  qxtest::RecordingErrorDisplay errors;
  const TStringList kinds{"Kreditkarte=0", "Rechnung=1", "Vorkasse=3", "Kaputt=x3", "Bankeinzug=6",
                          "Rechnung 10=10"};
  EXPECT_EQ(PaymentCodeOfLine(kinds, 0), 0);
  EXPECT_EQ(PaymentCodeOfLine(kinds, 4), 6);
  EXPECT_EQ(PaymentCodeOfLine(kinds, 3), -1);
  EXPECT_EQ(PaymentCodeOfLine(kinds, 9), -1);
  EXPECT_EQ(PaymentCodeOfLine(kinds, -1), -1);
  EXPECT_EQ(PaymentLineOfCode(kinds, "1"), 1) << "not the line whose code merely contains 1";
  EXPECT_EQ(PaymentLineOfCode(kinds, "10"), 5);
  // "Kaputt=x3" reads as code -1, yet looking up "-1" must not find that line.
  EXPECT_EQ(PaymentLineOfCode(kinds, "-1"), -1);
  EXPECT_EQ(PaymentLineOfCode(kinds, ""), -1);
}

TEST(ProfileLists, CardsParcelsAndTaxCaption) {
  EXPECT_EQ(CardNumberDigits("American Express"), 15);
  // The card name is compared with its case; any name but the exact one here falls back to 16
  // digits.
  EXPECT_EQ(CardNumberDigits("american express"), 16);
  EXPECT_EQ(CardNumberDigits("Visa"), 16);

  // "UPSX" stands first and its name contains "UPS", so a substring search would return the wrong
  // key.
  const TStringList parcels{"UPSX=UPS Express=UPS Express=UPS Express", "UPS=UPS=UPS=UPS",
                            "FDX=FedEx=FedEx=FedEx"};
  EXPECT_EQ(ParcelKeyOfName(parcels, "UPS", 1), "UPS") << "whole names, not a substring";
  EXPECT_EQ(ParcelKeyOfName(parcels, "DHL", 1), "");
  EXPECT_EQ(ParcelLineOfKey(parcels, "UPS"), 1);
  EXPECT_EQ(ParcelLineOfKey(parcels, "UP"), -1);

  struct Case {
    const char* caption;
    bool reseller;
    const char* result;
  };
  // The star goes in front of the colon or is taken from there, and a caption already in the right
  // state stays as it is. A bare ":" has no text to mark and is left alone.
  for (const Case& c : {Case{"Steuernummer*:", true, "Steuernummer:"},
                        Case{"Steuernummer:", false, "Steuernummer*:"},
                        Case{"Steuernummer:", true, "Steuernummer:"},
                        Case{"Steuernummer*:", false, "Steuernummer*:"}, Case{":", false, ":"}}) {
    EXPECT_EQ(TaxNumberCaption(c.caption, c.reseller), c.result) << c.caption << c.reseller;
  }
  EXPECT_EQ(DigitsOnly("4111 1111 1111 1111"), "4111111111111111");
}

TEST_F(ProfileCommandsTest, ShippingGoesToTheDeliveryAddressTaxFollowsTheInvoiceAddress) {
  // The keys with R after the number belong to the invoice address, and qXRaddr=1 switches it on.
  // Its state NY must win over the empty delivery state.
  store.Profiles = {"001LandISO=DE", "001StateISO=", "001PLZ=10115", "001RLandISO=US",
                    "001RStateISO=NY", "001RPLZ=10001", "001qXRaddr=1"};
  store.ActiveNumber = 1;
  store.SelectPrefixOnly();
  TDestination d = DestinationOf(store, "US");
  EXPECT_EQ(d.Country, "DE");
  EXPECT_EQ(d.PostalCode, "10115");
  EXPECT_EQ(d.TaxCountry, "US");
  EXPECT_EQ(d.State, "NY");
  // No line starts with this prefix, so both countries come from the site country passed as second
  // argument.
  store.ActivePrefix = "00B";
  d = DestinationOf(store, "DE");
  EXPECT_EQ(d.Country, "DE") << "an empty profile ships to the site";
  EXPECT_EQ(d.TaxCountry, "DE");
}

}  // namespace
