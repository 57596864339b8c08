// The main window's totals: service options, weight, payment code, shipping cost and
// times, tax rate, shipping destination, and the recalculation with the delivery date.
#include <QtGui/QTextCharFormat>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <algorithm>

#include "order/IOUnit/OrderTotals.h"
#include "ordering/Main/MainForm.h"
#include "ordering/Main/MainFormParts.h"
#include "ordering/Main/MainTexts.h"
#include "ordering/Profile/ProfileForm.h"
#include "platform/core/numformat.h"

using mainform::FromEngine;
using mainform::ShowIndex;

namespace {

// Day 0 of the stored dates.
QDate DateOf(double day) { return QDate(1899, 12, 30).addDays(static_cast<qint64>(day)); }

}  // namespace

std::string TMainForm::MoneyText(double cents) const {
  return platform::FormatFloat("#,##0.00 ", cents * 0.01, OrderSettings().ShownSeparators) +
         settings_.CurrencyText;
}

void TMainForm::ShowMoney(QLabel* label, double cents) const { label->setText(FromEngine(MoneyText(cents))); }

void TMainForm::ShowTaxRate() {
  LabelMwStSatz->setText(FromEngine(
      platform::FormatFloat("#,##0.0 % ", TaxRate * 0.001, OrderSettings().ShownSeparators) +
      Text("TaxShort")));
}

// ---- Service options, weight, payment, shipping -----------------------------------------

void TMainForm::LoadServiceOptions() {
  options_ = ReadServiceOptions(VuvorovIni, settings_.SiteCountry());
  const QSignalBlocker blockLiefer(ComboLiefer);
  const QSignalBlocker blockVersand(ComboVersand);
  ComboLiefer->clear();
  for (const std::string& label : options_.ProductionLabels) ComboLiefer->addItem(FromEngine(label));
  ComboLiefer->setCurrentIndex(options_.ProductionPreselected);
  if (options_.ProductionPreselected >= 0)
    OrderSettings().DefaultProductionId =
        options_.Production[static_cast<size_t>(options_.ProductionPreselected)].Id;
  ComboVersand->clear();
  for (const std::string& label : options_.DeliveryLabels) ComboVersand->addItem(FromEngine(label));
  ComboVersand->setCurrentIndex(options_.DeliveryPreselected);
}

std::string TMainForm::ProductionTimeText(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= options_.Production.size()) return {};
  const TProductionOption& option = options_.Production[static_cast<size_t>(row)];
  const std::string days = option.MinDays == option.MaxDays
                               ? std::to_string(option.MinDays)
                               : std::to_string(option.MinDays) + "-" + std::to_string(option.MaxDays);
  return days + Text("AT");
}

std::string TMainForm::PaymentCode() const {
  if (!profiles_) return {};
  return PaymentCodeFor(platform::StrToIntDef(profiles_->GetProfileValue("ZahlungIdx"), -1));
}

void TMainForm::SumWeights() {
  // Lines without valid data and goods lines carry negative weights and add nothing.
  // A line's weight (32 bits) times its quantity (32 bits) fits 63 bits; the sum of the
  // lines stops at the largest 64-bit value, which no real order reaches.
  int64_t sum = 0;
  for (const auto& line : Order->Lines) {
    const int64_t weight = int64_t{line->Weight()} * line->Quantity;
    if (weight > 0) sum = weight > INT64_MAX - sum ? INT64_MAX : sum + weight;
  }
  WeightSum = sum;
}

int32_t TMainForm::ShippingCost() {
  const bool ownAccount = profiles_ && profiles_->GetProfileValue("OwnParcelAccount") == "1";
  int32_t price = 0;  // thousandths of the currency unit
  bool rateMissing = false;
  if (ShippingMode == 1) {
    ShippingCosts->SelectService(ComboVersand->currentIndex());
    const TShippingInfo info = ShippingCosts->GetShippingInfo(WeightSum, PaymentCode(), Order->Sum);
    price = info.Price;
    rateMissing = info.RateMissing;
  }
  noPriceWarning_ = false;
  rateMissing_ = false;
  int32_t cents = 0;
  if (ownAccount) {
    LVersandkosten->setText(FromEngine(Text("PacketDienstKonto")));
  } else {
    const TShippingCharge charge = ShippingChargeFor(price);
    if (charge.NoPrice) {
      // No rate for this weight or zone: nothing is charged, and the window says so.
      LVersandkosten->setText(FromEngine(Text("NoShippingPrice")));
      noPriceWarning_ = true;
      rateMissing_ = rateMissing;
    } else {
      ShowMoney(LVersandkosten, charge.Cents);
    }
    cents = charge.Cents;
  }
  ShowShippingWarning();
  return cents;
}

void TMainForm::ShowShippingWarning() {
  // A destination that no service reaches and a weight beyond the rates are different
  // reasons: the warning names the one that holds (the address first).
  if (noPriceWarning_ && rateMissing_ && !noServiceWarning_) {
    const std::string weight =
        platform::FormatFloat("#,##0.0", WeightSum / 100000.0, OrderSettings().ShownSeparators) + " kg";
    LabelVersandWarnung->setText(FromEngine(Text("NoShippingRate1") + weight + Text("NoShippingRate2")));
  } else {
    LabelVersandWarnung->setText(MainTexts().GetQText("LabelVersandWarnung"));
  }
  LabelVersandWarnung->setVisible(noServiceWarning_ || noPriceWarning_);
}

int32_t TMainForm::ShippingDaysFrom() {
  if (ShippingMode != 1) return 0;
  ShippingCosts->SelectService(ComboVersand->currentIndex());
  const TShippingInfo info = ShippingCosts->GetShippingInfo(WeightSum, "", 0);
  // A service without times takes none (the engine says -1).
  const int32_t from = std::max(info.TimeFrom, 0);
  const int32_t to = std::max(info.TimeTo, 0);
  const std::string days = from == to ? std::to_string(from) : std::to_string(from) + "-" + std::to_string(to);
  LVersandZeit->setText(FromEngine(days + Text("AT")));
  return from;
}

int32_t TMainForm::ShippingDaysTo() {
  if (ShippingMode != 1) return 0;
  ShippingCosts->SelectService(ComboVersand->currentIndex());
  return std::max(ShippingCosts->GetShippingInfo(WeightSum, "", 0).TimeTo, 0);
}

// ---- Tax and destination ----------------------------------------------------------------

void TMainForm::UpdateTaxRate(const std::string& country, const std::string& state,
                              const std::string& taxNumber) {
  taxAskedFor_ = {country, state, taxNumber};
  TTaxQuery query;
  query.Site = settings_.SiteCode;
  query.Country = country;
  query.State = state;
  query.TaxNumber = taxNumber;
  query.ResellerOffered = profileForm_ && profileForm_->ResellerOffered();
  query.ResellerTicked = profileForm_ && profileForm_->ResellerTicked();
  TaxRate = TaxRateFor(query, VuvorovIni.ReadSectionValues("misc"));
  ShowTaxRate();
  if (Order && Order->TaxRate != TaxRate) {
    Order->TaxRate = TaxRate;
    RecalcOrder();
  }
}

void TMainForm::SetShippingDestination(const std::string& country, const std::string& postalCode) {
  destination_.emplace(country, postalCode);
  RecalcOrder();
}

void TMainForm::OfferShipping() {
  // The shipping state follows from the destination and the order's chosen service alone,
  // whichever way they were reached. Before any destination the box offers the delivery
  // options of vuvorov.ini.
  if (destination_ && destination_ != listedFor_) {
    listedFor_ = destination_;
    const auto& [country, postalCode] = *destination_;
    const QSignalBlocker block(ComboVersand);
    ComboVersand->setEnabled(true);
    ComboVersand->clear();
    noServiceWarning_ = false;
    ShippingMode = -1;
    if (!country.empty() && !postalCode.empty()) {
      ShippingCosts->SetDestination(country, postalCode);
      TStringList services;
      ShippingCosts->ListServices(&services);
      for (const std::string& name : services) ComboVersand->addItem(FromEngine(name));
      ShippingMode = 1;
    }
    if (ComboVersand->count() == 0) {
      noServiceWarning_ = true;
      ComboVersand->addItem(QStringLiteral(" -- "));
      ComboVersand->setCurrentIndex(0);
      ComboVersand->setEnabled(false);
      ShippingMode = -1;
    }
  }
  if (ShippingMode == 1) {
    // A service still listed stays chosen; else the list's first, as for a new order. The
    // position is what the project file keeps.
    const std::vector<std::string>& listed = ShippingCosts->ListedServiceIds();
    const int32_t index = ChosenServiceIndex(listed, Order->ShippingServiceId, Order->ShippingService);
    if (Order->ShippingServiceId.empty()) Order->ShippingServiceId = listed[static_cast<size_t>(index)];
    Order->ShippingService = index;
    ShowIndex(ComboVersand, index);
  } else if (!noServiceWarning_) {
    // Where no service reaches the destination the box holds only " -- ", which stays shown.
    ShowIndex(ComboVersand, FindDeliveryOption(Order->ShippingOption));
  }
  // The lead time is a listed service's (ShippingDaysFrom); without one no time is shown.
  if (ShippingMode != 1) LVersandZeit->clear();
}

// ---- The recalculation ------------------------------------------------------------------

void TMainForm::RecalcOrder() {
  if (Recalculating || !Order) return;
  Recalculating = true;
  // Released on every way out, so one failed recalculation never blocks the next.
  struct Release {
    bool& flag;
    ~Release() { flag = false; }
  } release{Recalculating};
  try {
    RecalcOrderUnguarded();
    // A destination given while this recalculation ran is offered at once.
    if (destination_ != listedFor_) RecalcOrderUnguarded();
    // The order dialog, open while another profile is chosen there, shows the order as it is
    // now (tax and shipping of that profile's destination).
    ShowOrderSummary();
  } catch (const std::exception& e) {
    LogError(Text("CommandFailed") + e.what());
  }
}

void TMainForm::RecalcOrderUnguarded() {
  OfferShipping();
  SumWeights();
  // Shipping is priced from the order's sum as it is now (its payment surcharge takes a
  // share of it), then the totals include the shipping cost.
  Order->CalcSum();
  Order->ShippingCost = ShippingCost();
  Order->CalcTotals();
  ShowMoney(LabelZWSum, Order->Sum);
  ShowMoney(LabelSum, Order->Subtotal);
  ShowMoney(LabelMWST, Order->Tax);
  ShowMoney(LabelEnd, Order->Total);

  const int row = FindProductionOption(Order->ProductionId);
  if (row >= 0) {
    ShowIndex(ComboLiefer, row);
    LZeitFert->setText(FromEngine(ProductionTimeText(row)));
  }
  ShowMoney(LZuschlagF, Order->Surcharge);
  const QString remark = FromEngine(Order->Remark);
  if (MemoBemerk->toPlainText() != remark) {
    const QSignalBlocker block(MemoBemerk);
    MemoBemerk->setPlainText(remark);
  }

  if (row < 0) {
    // An option the site does not offer: the first is shown, the date stays as it was.
    if (ComboLiefer->count() > 0) {
      ShowIndex(ComboLiefer, 0);
      LZeitFert->setText(FromEngine(ProductionTimeText(0)));
    }
    return;
  }
  const TProductionOption& option = options_.Production[static_cast<size_t>(row)];
  TDeliveryQuery query;
  query.LocalNow = clock_->LocalNow();
  query.LocalBiasMinutes = clock_->LocalBiasMinutes();
  query.SiteBiasToUTC = settings_.BiasToUTC;
  query.CutOffHour = settings_.KritischeTagesZeit;
  query.DaysFrom = ShippingDaysFrom() + option.MinDays;
  query.DaysTo = ShippingDaysTo() + option.MaxDays;
  const TDeliveryRange range = ComputeDeliveryRange(query, *Calendar);
  if (!range.Complete && !calendarWarned_) {
    calendarWarned_ = true;
    LogError(Text("NoDeliveryDay"));
  }
  Order->DeliveryDate = Order->OrderDate + range.CalendarDays;

  const bool shown = settings_.LimitLieferzeit == -1 || Order->Sum < settings_.LimitLieferzeit;
  MonthCalendar1->setVisible(shown);
  LabelMaxSumme->setVisible(!shown);
  ShowDeliveryRange(range.Start, range.End);
}

void TMainForm::ShowDeliveryRange(double start, double end) {
  for (const QDate& day : rangeShown_) MonthCalendar1->setDateTextFormat(day, QTextCharFormat());
  rangeShown_.clear();
  QTextCharFormat marked;
  marked.setBackground(MonthCalendar1->palette().brush(QPalette::Active, QPalette::Highlight));
  marked.setForeground(MonthCalendar1->palette().brush(QPalette::Active, QPalette::HighlightedText));
  const QDate first = DateOf(start);
  const QDate last = DateOf(end);
  for (QDate day = first; day <= last; day = day.addDays(1)) {
    MonthCalendar1->setDateTextFormat(day, marked);
    rangeShown_.push_back(day);
  }
  MonthCalendar1->setSelectedDate(first);
  MonthCalendar1->setCurrentPage(first.year(), first.month());
}
