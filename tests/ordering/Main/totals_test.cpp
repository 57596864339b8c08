// The main window's totals: tax rate by profile destination, shipping cost from the
// current sum, the own parcel account, the missing rate, the profile box, and the delivery
// date from an injected clock.
#include <QtGui/QTextCharFormat>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTableView>

#include "tests/support/form_picture.h"
#include "window_fixture.h"

namespace {

using mainftest::At;
using mainftest::WindowTest;

class TotalsTest : public WindowTest {
 protected:
  std::string Text(QLabel* label) const { return label->text().toStdString(); }

  // A panel line for a German profile, ordered on Monday 1 June 2026 and recalculated on
  // Friday 5 June at 10:00, before the cut-off: production 3-5 and shipping 1-2 working days.
  // The store is the form's until the caller takes it away.
  std::unique_ptr<TProfileStore> OrderedMondayLookedAtFriday(TMainForm& form) {
    auto profiles = Profiles({"ActiveProfile=000", "000ProfilName=Werkstatt", "000LandISO=DE", "000PLZ=70173"});
    form.SetProfileStore(profiles.get());
    PanelWithData(form, "a.vzk", 10000);
    clock_.now = At(2026, 6, 5, 10);
    form.Order->OrderDate = static_cast<int32_t>(At(2026, 6, 1, 0));
    profiles->SelectActiveProfile();
    return profiles;
  }
};

TEST_F(TotalsTest, TheTaxRateFollowsTheDestination) {
  for (int language : {0, 1}) {
    SetLanguage(language);
    auto form = Make();
    PanelWithData(*form, "a.vzk", 10000);
    form->UpdateTaxRate("DE", "", "");
    EXPECT_EQ(form->TaxRate, 16000);
    EXPECT_EQ(Text(form->LabelMwStSatz), language ? "16.0 % Tax:" : "16,0 % MwSt:");
    // The order takes the rate and is recalculated at once.
    EXPECT_EQ(form->Order->TaxRate, 16000);
    EXPECT_EQ(form->Order->Tax, 1600);
    form->UpdateTaxRate("FR", "", "FR123");
    EXPECT_EQ(form->Order->Tax, 0);
    EXPECT_EQ(Text(form->LabelMWST), language ? "0.00 EUR" : "0,00 EUR");
  }
}

TEST_F(TotalsTest, TheResellerChoiceOfTheProfileFormAtTheUsSite) {
  SetUserText("Standort", "US01");
  auto form = Make();
  form->UpdateTaxRate("US", "WA", "R-77");  // no profile form: the choice is not offered
  EXPECT_EQ(form->TaxRate, 0);
  form->SetProfileForm(&profileForm_);
  profileForm_.offered = true;
  form->UpdateTaxRate("US", "WA", "R-77");
  EXPECT_EQ(form->TaxRate, 6500);
  profileForm_.ticked = true;
  form->UpdateTaxRate("US", "WA", "R-77");
  EXPECT_EQ(form->TaxRate, 0);
  form->UpdateTaxRate("US", "OR", "");
  EXPECT_EQ(form->TaxRate, 0);
}

TEST_F(TotalsTest, ShippingIsPricedFromTheCurrentSum) {
  auto form = Make();
  auto profiles = Profiles({"ActiveProfile=000", "ProfilX=0", "000ProfilName=Werkstatt", "000LandISO=DE",
                            "000PLZ=70173", "000ZahlungIdx=1"});
  form->SetProfileStore(profiles.get());
  PanelWithData(*form, "a.vzk", 10000);
  profiles->SelectActiveProfile();
  ASSERT_EQ(form->ShippingMode, 1);
  EXPECT_EQ(form->ComboVersand->itemText(0).toStdString(), "UP Paket");
  EXPECT_EQ(form->PaymentCode(), "RE");
  // 5,00 for the weight and 2 % of 100,00 for the payment by invoice.
  EXPECT_EQ(form->Order->ShippingCost, 700);
  EXPECT_EQ(Text(form->LVersandkosten), "7,00 EUR");
  EXPECT_EQ(Text(form->LVersandZeit), "1-2 AT");
  // A quantity change raises the surcharge in the same recalculation.
  form->TColMengeChange(0, "2");
  EXPECT_EQ(form->Order->Sum, 20000);
  EXPECT_EQ(form->Order->ShippingCost, 900);
  EXPECT_EQ(form->Order->Subtotal, 20900);
  EXPECT_EQ(form->Order->Total, 20900 + 3344);
  form->SetProfileStore(nullptr);
}

TEST_F(TotalsTest, AnOwnParcelAccountAndAMissingRate) {
  auto form = Make();
  auto profiles = Profiles({"ActiveProfile=000", "000ProfilName=Werkstatt", "000LandISO=DE", "000PLZ=70173",
                            "000OwnParcelAccount=1"});
  form->SetProfileStore(profiles.get());
  PanelWithData(*form, "a.vzk", 10000);
  profiles->SelectActiveProfile();
  EXPECT_EQ(form->Order->ShippingCost, 0);
  EXPECT_EQ(Text(form->LVersandkosten), "PD Konto");
  EXPECT_FALSE(form->LabelVersandWarnung->isVisibleTo(form.get()));

  // Too heavy for the rate table: no price, nothing charged, and the warning shows.
  profiles->Profiles = {"ActiveProfile=000", "000ProfilName=Werkstatt", "000LandISO=DE", "000PLZ=70173",
                        "000ZahlungIdx=1"};
  static_cast<TFile&>(*form->Order->Lines[0]).WeightFigure = 500000;
  form->RecalcOrder();
  EXPECT_EQ(form->Order->ShippingCost, 0);
  EXPECT_EQ(Text(form->LVersandkosten), "kein Preis");
  EXPECT_TRUE(form->LabelVersandWarnung->isVisibleTo(form.get()));
  static_cast<TFile&>(*form->Order->Lines[0]).WeightFigure = 20000;
  form->RecalcOrder();
  EXPECT_FALSE(form->LabelVersandWarnung->isVisibleTo(form.get()));
  form->SetProfileStore(nullptr);
}

// The goods go to the delivery address: with a separate invoice address in the US, a German
// delivery address is charged the German zone for its own postal code, not the US zone the
// invoice country gave with the delivery postcode.
TEST_F(TotalsTest, ShippingIsChargedForTheDeliveryAddress) {
  WriteInstallFile("shipping/UPRates.dat", "WEIGHT,Zone1,Zone5\n100000,5000,15000\n");
  WriteInstallFile("shipping/UPZonesUS.dat", "ZIP,UP1\n00000-99999,5\n");
  auto form = Make();
  auto profiles = Profiles({"ActiveProfile=000", "000ProfilName=Firma DE", "000LandISO=DE", "000PLZ=10115",
                            "000qXRaddr=1", "000RLandISO=US", "000RStateISO=WA", "000RPLZ=98101"});
  form->SetProfileStore(profiles.get());
  PanelWithData(*form, "a.vzk", 10000);
  profiles->SelectActiveProfile();
  ASSERT_EQ(form->ShippingMode, 1);
  EXPECT_EQ(form->Order->ShippingCost, 500);
  EXPECT_EQ(Text(form->LVersandkosten), "5,00 EUR");
  form->SetProfileStore(nullptr);
}

// A weight beyond the rate table and an address that no service reaches are told apart: the
// first names the order's weight and that the shipping is to be agreed with the maker.
TEST_F(TotalsTest, AMissingRateNamesTheWeightWhereAMissingServiceNamesTheAddress) {
  WriteInstallFile("shipping/UPZonesXX.dat", "ZIP,UP1\nAT,7\n");  // zone 7 has no rates
  struct Case {
    int language;
    const char* country;
    const char* postalCode;
    int32_t quantity;
    const char* warning;
  };
  const Case cases[] = {
      {0, "DE", "70173", 9999,
       "Für das Gewicht dieser Vuvorovung (1.999,8 kg) enthalten die Versandtabellen keinen Preis. "
       "Die Versandkosten müssen mit dem Hersteller vereinbart werden. Sie können aber dennoch eine "
       "Vuvorovung vornehmen."},
      {1, "DE", "70173", 9999,
       "The shipping tables have no price for the weight of this order (1,999.8 kg). The shipping costs "
       "must be agreed with the manufacturer. Nevertheless it is possible to process the order."},
      {0, "AT", "1010", 1,
       "Für das Gewicht dieser Vuvorovung (0,2 kg) enthalten die Versandtabellen keinen Preis. "
       "Die Versandkosten müssen mit dem Hersteller vereinbart werden. Sie können aber dennoch eine "
       "Vuvorovung vornehmen."},
      {0, "CH", "8000", 1,
       "Zur Lieferadresse des aktiven Profils sind keine Angaben zu den Versandkosten möglich. "
       "Sie können aber dennoch eine Vuvorovung vornehmen."},
      {1, "CH", "8000", 9999,
       "I can't find shipping informations for the shipping address of the active profile.  "
       "Nevertheless it is possible to process the order."},
  };
  for (const Case& c : cases) {
    SetLanguage(c.language);
    auto form = Make();
    auto profiles = Profiles({"ActiveProfile=000", "000ProfilName=Werkstatt",
                              std::string("000LandISO=") + c.country, std::string("000PLZ=") + c.postalCode});
    form->SetProfileStore(profiles.get());
    PanelWithData(*form, "a.vzk", 10000);
    form->TColMengeChange(0, QString::number(c.quantity));
    profiles->SelectActiveProfile();
    EXPECT_EQ(form->Order->ShippingCost, 0) << c.country << c.quantity;
    EXPECT_TRUE(form->LabelVersandWarnung->isVisibleTo(form.get()));
    EXPECT_EQ(Text(form->LabelVersandWarnung), c.warning);
    // A weight the table holds: no warning; the text is ready for the next one.
    form->TColMengeChange(0, "1");
    if (std::string(c.country) == "DE") EXPECT_FALSE(form->LabelVersandWarnung->isVisibleTo(form.get()));
    form->SetProfileStore(nullptr);
  }
}

// An order is weighed whole, however heavy: ten small panels and two large aluminium ones
// (6.48 kg each), one of them thousands of times. The weight stopped at 21,474.8 kg (the
// 32-bit limit of hundredths of a gram), so the warning named a wrong weight and a table with
// rows beyond that limit priced the order at a lighter row.
TEST_F(TotalsTest, AHeavyOrderIsWeighedWholeForTheWarningAndThePrice) {
  struct Case {
    int language;
    int32_t quantity;
    const char* rates;  // the carrier's rate table; empty: the fixture's, which ends at 1 kg
    const char* warning;  // empty: none shown
    const char* cost;
  };
  const Case cases[] = {
      {0, 9999, "",
       "Für das Gewicht dieser Vuvorovung (64.800,4 kg) enthalten die Versandtabellen keinen Preis. "
       "Die Versandkosten müssen mit dem Hersteller vereinbart werden. Sie können aber dennoch eine "
       "Vuvorovung vornehmen.",
       "kein Preis"},
      {1, 9999, "",
       "The shipping tables have no price for the weight of this order (64,800.4 kg). The shipping costs "
       "must be agreed with the manufacturer. Nevertheless it is possible to process the order.",
       "no price"},
      {0, 5000, "",
       "Für das Gewicht dieser Vuvorovung (32.406,9 kg) enthalten die Versandtabellen keinen Preis. "
       "Die Versandkosten müssen mit dem Hersteller vereinbart werden. Sie können aber dennoch eine "
       "Vuvorovung vornehmen.",
       "kein Preis"},
      // 3,856 pieces: 24,993.8 kg in all, in the row up to 70,000 lb (31,751.5 kg).
      {0, 3856, "Weight Not To Exceed (lbs),Zone1\n40000,100\n50000,200\n70000,300\n", "", "300,00 EUR"},
      {0, 9999, "Weight Not To Exceed (lbs),Zone1\n40000,100\n50000,200\n70000,300\n",
       "Für das Gewicht dieser Vuvorovung (64.800,4 kg) enthalten die Versandtabellen keinen Preis. "
       "Die Versandkosten müssen mit dem Hersteller vereinbart werden. Sie können aber dennoch eine "
       "Vuvorovung vornehmen.",
       "kein Preis"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.quantity) + " " + c.rates);
    WriteInstallFile("shipping/UPRates.dat", *c.rates ? c.rates : "WEIGHT,Zone1\n100000,5000\n");
    SetLanguage(c.language);
    auto form = Make();
    auto profiles = Profiles({"ActiveProfile=000", "000ProfilName=Werkstatt", "000LandISO=DE", "000PLZ=70173"});
    form->SetProfileStore(profiles.get());
    // 100 x 100 x 1.5 mm: 40.5 g; 600 x 400 x 10 mm: 6.48 kg (hundredths of a gram).
    PanelWithData(*form, "klein.vzk", 500, 4050);
    form->TColMengeChange(0, "10");
    PanelWithData(*form, "gross.vzk", 5000, 648000);
    PanelWithData(*form, "serie.vzk", 5000, 648000);
    form->TColMengeChange(2, QString::number(c.quantity));
    profiles->SelectActiveProfile();
    EXPECT_EQ(form->WeightSum, int64_t{40500} + 648000 + int64_t{648000} * c.quantity);
    EXPECT_EQ(Text(form->LVersandkosten), c.cost);
    EXPECT_EQ(form->LabelVersandWarnung->isVisibleTo(form.get()), *c.warning != '\0');
    if (*c.warning) EXPECT_EQ(Text(form->LabelVersandWarnung), c.warning);
    form->SetProfileStore(nullptr);
  }
}

TEST_F(TotalsTest, TheProfileBoxSwitchesTheActiveProfile) {
  auto form = Make();
  auto profiles = Profiles({"ActiveProfile=000", "ProfilX=2", "000ProfilName=Werkstatt", "000LandISO=DE",
                            "000PLZ=70173", "001ProfilName=", "002ProfilName=Labor", "002LandISO=CH",
                            "002PLZ=8000"});
  form->SetProfileStore(profiles.get());
  profiles->SelectActiveProfile();
  ASSERT_EQ(form->ComboProfil->count(), 2);
  EXPECT_EQ(form->ComboProfil->itemText(1).toStdString(), "Labor");
  EXPECT_EQ(form->ComboProfil->currentIndex(), 0);
  EXPECT_EQ(form->ShippingMode, 1);

  form->ComboProfilCloseUp(1);
  EXPECT_EQ(profiles->ActivePrefix, "002");
  EXPECT_EQ(GetListValue(profiles->Profiles, "ActiveProfile"), "002");
  EXPECT_EQ(form->ComboProfil->currentIndex(), 1);
  // No carrier reaches Switzerland here: the warning, " -- " and no shipping.
  EXPECT_EQ(form->ShippingMode, -1);
  EXPECT_TRUE(form->LabelVersandWarnung->isVisibleTo(form.get()));
  EXPECT_FALSE(form->ComboVersand->isEnabled());
  EXPECT_EQ(form->ComboVersand->currentText().toStdString(), " -- ");
  EXPECT_EQ(form->TaxRate, 0);
  // Saved, so the choice holds at the next start.
  EXPECT_TRUE(platform::RegistryStore(dir_.path() / "profiles.json", false)
                  .ReadText(kRegistryKey, kProfileSizeValue).has_value());

  // Editing the profiles needs the profile form.
  EXPECT_FALSE(form->Button2->isEnabled());
  form->SetProfileForm(&profileForm_);
  form->ComboProfilDblClick();
  EXPECT_EQ(profileForm_.edited, 1);
  form->SetProfileStore(nullptr);
}

TEST_F(TotalsTest, TheDeliveryDateFromTheClock) {
  auto form = Make();
  const auto profiles = OrderedMondayLookedAtFriday(*form);
  EXPECT_EQ(form->Order->DeliveryDate, form->Order->OrderDate + 6);
  EXPECT_EQ(form->MonthCalendar1->selectedDate(), QDate(2026, 6, 11));
  EXPECT_TRUE(form->MonthCalendar1->dateTextFormat(QDate(2026, 6, 16)).hasProperty(QTextFormat::BackgroundBrush));
  EXPECT_FALSE(form->MonthCalendar1->dateTextFormat(QDate(2026, 6, 17)).hasProperty(QTextFormat::BackgroundBrush));
  EXPECT_FALSE(form->MonthCalendar1->dateTextFormat(QDate(2026, 6, 10)).hasProperty(QTextFormat::BackgroundBrush));
  EXPECT_EQ(form->LZeitFert->text().toStdString(), "3-5 AT");

  // After the cut-off.
  clock_.now = At(2026, 6, 5, 14);
  form->RecalcOrder();
  EXPECT_EQ(form->Order->DeliveryDate, form->Order->OrderDate + 7);
  EXPECT_EQ(form->MonthCalendar1->selectedDate(), QDate(2026, 6, 12));
  // The earlier range is no longer marked.
  EXPECT_FALSE(form->MonthCalendar1->dateTextFormat(QDate(2026, 6, 11)).hasProperty(QTextFormat::BackgroundBrush));

  // A computer in UTC-5 and a site in UTC: 9:00 here is 14:00 there, past the cut-off.
  clock_.now = At(2026, 6, 5, 9);
  clock_.bias = 300;
  form->RecalcOrder();
  EXPECT_EQ(form->Order->DeliveryDate, form->Order->OrderDate + 7);
  form->SetProfileStore(nullptr);
}

// The colour of a day's cell in the shown calendar, beside its number: the first cell of the
// month's page that shows `day` (pages show days of the neighbouring months too: use days
// from 8 to 21, which occur once).
QColor DayColour(QCalendarWidget& calendar, const QImage& picture, int day) {
  auto* view = calendar.findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
  if (!view) return {};
  QAbstractItemModel* model = view->model();
  for (int row = 1; row < model->rowCount(); ++row)
    for (int column = 0; column < model->columnCount(); ++column) {
      const QModelIndex index = model->index(row, column);
      if (model->data(index).toInt() != day) continue;
      const QRect cell = view->visualRect(index);
      const QPoint probe = view->viewport()->mapTo(&calendar, QPoint(cell.left() + 2, cell.center().y()));
      return picture.pixelColor(probe);
    }
  return {};
}

TEST_F(TotalsTest, EveryDayOfTheDeliveryRangeLooksAlike) {
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    SetLanguage(language);
    auto form = Make();
    form->show();
    const auto profiles = OrderedMondayLookedAtFriday(*form);
    ASSERT_EQ(form->MonthCalendar1->selectedDate(), QDate(2026, 6, 11));  // the range: 11 to 16
    const QImage picture = qxtest::WidgetPicture(*form->MonthCalendar1);
    const QColor first = DayColour(*form->MonthCalendar1, picture, 11);
    ASSERT_TRUE(first.isValid());
    for (int day : {12, 15, 16}) EXPECT_EQ(DayColour(*form->MonthCalendar1, picture, day), first) << day;
    EXPECT_NE(DayColour(*form->MonthCalendar1, picture, 10), first) << "outside the range";
    EXPECT_NE(DayColour(*form->MonthCalendar1, picture, 17), first) << "outside the range";
    form->SetProfileStore(nullptr);
  }
}

TEST_F(TotalsTest, TheSiteBiasMovesTheCutOff) {
  WriteInstallFile("vuvorov.ini",
                   "[misc]\nStandort=DE01\nDE01:BiasToUTC=-60\n[manufacturingDE]\nNormal=0=3=5=1=**\n");
  auto form = Make();
  clock_.now = At(2026, 6, 5, 7.5);
  clock_.bias = 300;  // 7:30 in UTC-5 is 13:30 at the site
  form->RecalcOrder();
  const int32_t late = form->Order->DeliveryDate - form->Order->OrderDate;
  clock_.bias = 0;  // 7:30 in UTC is 8:30 at the site
  form->RecalcOrder();
  EXPECT_EQ(late, form->Order->DeliveryDate - form->Order->OrderDate + 1);
}

TEST_F(TotalsTest, ASumAtTheLimitHidesTheCalendar) {
  auto form = Make();
  form->show();
  TFile& line = PanelWithData(*form, "a.vzk", 499999);
  form->RecalcOrder();
  EXPECT_TRUE(form->MonthCalendar1->isVisible());
  EXPECT_FALSE(form->LabelMaxSumme->isVisible());
  line.Price = 500000;
  form->RecalcOrder();
  EXPECT_FALSE(form->MonthCalendar1->isVisible());
  EXPECT_TRUE(form->LabelMaxSumme->isVisible());
}

TEST_F(TotalsTest, AFailedRecalculationLeavesTheNextOneWorking) {
  auto form = Make();
  PanelWithData(*form, "a.vzk", 10000);
  clock_.failures = 1;
  errors_.shown.clear();
  form->RecalcOrder();
  EXPECT_FALSE(form->Recalculating);
  ASSERT_EQ(errors_.shown.size(), 1u);
  EXPECT_NE(errors_.shown[0].find("clock failed"), std::string::npos);
  form->Order->Lines[0]->Quantity = 2;
  form->RecalcOrder();
  EXPECT_EQ(form->Order->Sum, 20000);
  EXPECT_EQ(form->LabelZWSum->text().toStdString(), "200,00 EUR");
  EXPECT_EQ(errors_.shown.size(), 1u);
}

TEST_F(TotalsTest, AnUnknownProductionOptionShowsTheFirstAndKeepsTheDate) {
  auto form = Make();
  form->RecalcOrder();
  const int32_t date = form->Order->DeliveryDate;
  form->Order->ProductionId = 99;
  clock_.now = At(2026, 6, 5, 14);
  form->RecalcOrder();
  EXPECT_EQ(form->ComboLiefer->currentIndex(), 0);
  EXPECT_EQ(form->LZeitFert->text().toStdString(), "3-5 AT");
  EXPECT_EQ(form->Order->DeliveryDate, date);
}

}  // namespace
