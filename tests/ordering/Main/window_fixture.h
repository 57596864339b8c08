#pragma once
// The main window on a small installation of its own: a German site with two production
// options, one carrier ("UP", 1-2 working days, 2 % surcharge for payment by invoice), euro
// amounts, a goods catalogue, and fakes for the clock, the goods dialog and the profile
// form. The design program is a stand-in given by each test (default: a program that
// starts and does nothing).
#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>

#include "main_fixture.h"
#include "order/Kalender/DeliveryDate.h"
#include "ordering/Main/MainForm.h"
#include "ordering/OrderList/OrderListModel.h"
#include "ordering/Prompts/GoodsDialog.h"
#include "ordering/Profile/ProfileForm.h"
#include "ordering/Profile/ProfileStore.h"
#include "platform/core/datetime.h"

namespace mainftest {

// A day and hour as the clock gives them.
inline double At(int year, int month, int day, double hour) {
  return *platform::TryEncodeDate(year, month, day) + hour / 24.0;
}

class FakeClock : public TClock {
 public:
  double LocalNow() const override {
    if (failures > 0) {
      --failures;
      throw std::runtime_error("clock failed");
    }
    return now;
  }
  int32_t LocalBiasMinutes() const override { return bias; }

  double now = At(2026, 6, 5, 10);  // a Friday morning
  int32_t bias = 0;
  mutable int failures = 0;
};

class ScriptedGoodsDialog : public TGoodsDialog {
 public:
  std::optional<TGoodsChoice> Choose(const TGoodsChoice* current) override {
    shown.push_back(current ? std::optional<TGoodsChoice>(*current) : std::nullopt);
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::deque<std::optional<TGoodsChoice>> answers;
  std::vector<std::optional<TGoodsChoice>> shown;  // what the dialog was given
};

class FakeProfileForm : public TProfileForm {
 public:
  void EditProfiles() override { ++edited; }
  bool ResellerOffered() const override { return offered; }
  bool ResellerTicked() const override { return ticked; }
  // The gate answers with the level given; a password typed or not as `unlockOnAsk` says.
  int CheckProfilePassword(int required) override {
    if (level >= required && !unlocked) {
      ++asked;
      unlocked = unlockOnAsk;
    }
    return level;
  }
  bool IsUnlocked() const override { return unlocked; }
  int edited = 0;
  int level = 0;
  bool unlocked = false;
  bool unlockOnAsk = false;
  int asked = 0;
  bool offered = false;
  bool ticked = false;
};

class WindowTest : public MainTest {
 protected:
  void SetUp() override {
    WriteInstallFile("vuvorov.ini",
                     "[misc]\nStandort=DE01\nDE:MwSt=16000\nUS:MwSt=6500\n"
                     "DE01:KritischeTagesZeit=13\nDE01:LimitLieferzeit=500000\n"
                     "[manufacturingDE]\nNormal=0=3=5=1=**\nEilig=30=1=1=3\n"
                     "[manufacturingUS]\nNormal=0=3=5=1=**\n"
                     "[delivery]\nPaket=1200=2=11=**\n");
    WriteInstallFile("Preise.ini", "[Firma]\nWaehrung=EUR\n");
    WriteInstallFile("waren.ini",
                     "[Knopf]\nVuvorovNr=K-1\nPreis=2.5\n"
                     "[Bolzen]\nParameter001=Länge\nParameter002=Breite\nP1Kurz=L\nPreis=10/P1\nVuvorovNr=B-1\n");
    WriteInstallFile("nations.ini", "[HolidaysDE01]\nf0101=Neujahr=New Year\n");
    WriteInstallFile("shipping/UP.ini",
                     "[UP1]\nNameDE=UP Paket\nNameGB=UP parcel\nTimeFrom=1\nTimeTo=2\n"
                     "Payments=RE,KK\nCostsValueRE=2000\n");
    WriteInstallFile("shipping/UPRates.dat", "WEIGHT,Zone1\n100000,5000\n");
    WriteInstallFile("shipping/UPZonesDE.dat", "ZIP,UP1\n00000-89999,1\n");
  }

  std::unique_ptr<TMainForm> Make(const std::filesystem::path& designer = "/bin/true") {
    auto form = std::make_unique<TMainForm>(prompts_, TMainForm::TEnvironment{Install(), designer});
    form->SetClock(&clock_);
    form->SetGoodsDialog(&goods_);
    // Ticks are given by the tests.
    form->Timer1->stop();
    return form;
  }
  void SetLanguage(int language) {
    SetUser([&](platform::RegistryData& d) { d.WriteInteger(kRegistryKey, "Language", language); });
  }
  // A panel line whose data came: price in cents, weight in hundredths of a gram.
  static TFile& PanelWithData(TMainForm& form, const std::string& path, int32_t price, int32_t weight = 20000) {
    form.AddPanelLine(path);
    auto& line = static_cast<TFile&>(*form.Order->Lines.back());
    line.State = 0;
    line.Price = line.CalcPrice = price;
    line.WeightFigure = weight;
    form.UpdateLine(static_cast<int>(form.Order->Lines.size()) - 1, -1);
    return line;
  }
  // The names the rows show, in row order.
  static std::vector<std::string> Shown(const TMainForm& form) {
    std::vector<std::string> names;
    for (int r = 0; r < form.Rows().Count(); ++r) names.push_back(form.Rows().Row(r).Cells[TColFile]);
    return names;
  }
  static std::string Cell(const TMainForm& form, int row, int column) {
    return form.dxTL->model()->index(row, column).data().toString().toStdString();
  }
  // The point of a row's cell in the list's viewport; the window is shown for it.
  static QPoint PointOf(TMainForm& form, int row, int column) {
    if (!form.isVisible()) {
      form.show();
      QCoreApplication::processEvents();
    }
    return form.dxTL->visualRect(form.dxTL->model()->index(row, column)).center();
  }
  // The profiles of a store that lives in a file of its own.
  std::unique_ptr<TProfileStore> Profiles(const TStringList& lines) {
    auto store = std::make_unique<TProfileStore>(platform::RegistryStore(dir_.path() / "profiles.json", false));
    store->Profiles = lines;
    store->ActiveNumber = platform::StrToIntDef(GetListValue(lines, "ActiveProfile"), 0);
    store->HighestNumber = platform::StrToIntDef(GetListValue(lines, "ProfilX"), 0);
    return store;
  }

  FakeClock clock_;
  ScriptedGoodsDialog goods_;
  FakeProfileForm profileForm_;
};

}  // namespace mainftest
