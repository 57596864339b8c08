// The shipping state of the main window on the shipped installation: one destination and
// one chosen service give one list, choice, cost, totals and warning, whichever way the
// active profile was reached (the main window's profile box, the profile form's own box,
// an edit, a new profile, a delete, the form left with OK or Cancel, a project saved and
// reopened), and the main window follows while the profile form is still open.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "ordering/Main/FormEnvironments.h"
#include "ordering/Profile/ProfilePrompts.h"
#include "ordering/Profile/Stammdaten.h"
#include "window_fixture.h"

namespace {

using mainftest::WindowTest;

// The profile form's prompts: names for new profiles, and what the user does in each showing
// of the form (the step ends it with OK or Cancel and gives its result).
class FormSessions : public TProfilePrompts {
 public:
  using Session = std::function<int(TStammdaten&)>;
  void OpenUrl(const std::string&) override {}
  std::deque<std::string> names;
  std::deque<Session> sessions;
  std::deque<int> warnings;  // answers to the completeness check's warning

 protected:
  std::optional<std::string> DoAskText(const std::string&, const std::string&, const std::string&) override {
    if (names.empty()) return std::nullopt;
    std::string name = names.front();
    names.pop_front();
    return name;
  }
  int DoShowModal(QDialog& dialog) override {
    if (dialog.objectName() == QStringLiteral("BigWarn") && !warnings.empty()) {
      const int answer = warnings.front();
      warnings.pop_front();
      return answer;
    }
    auto* form = dynamic_cast<TStammdaten*>(&dialog);
    if (!form || sessions.empty()) {
      ADD_FAILURE() << "unexpected dialog " << dialog.objectName().toStdString();
      return mrCancel;
    }
    Session session = std::move(sessions.front());
    sessions.pop_front();
    form->FormActivate();
    return session(*form);
  }
};

// A profile that the shipped rules count complete, paid by invoice (no payment surcharge).
TStringList CompleteProfile(const std::string& number, const std::string& name, const std::string& country,
                            const std::string& postalCode) {
  return {number + "ProfilName=" + name, number + "Vorname=Eva",     number + "Name=Meier",
          number + "Strasse=Hauptstr. 1", number + "PLZ=" + postalCode, number + "Stadt=Ort",
          number + "LandISO=" + country, number + "Email=eva@meier.invalid", number + "PhoneNr=030 123",
          number + "ZahlungIdx=1",       number + "AnredeIdx=1"};
}

enum class Dest { Germany, Austria, Switzerland, UnitedStates };
enum Service { kExpress = 0, kParcel = 1 };  // positions in the German list

// What one destination shows for an order of 179,14 EUR weighing 300 g (under one pound), the
// express or the parcel service chosen in the German list before.
struct Expected {
  std::vector<std::string> services;  // German names, in list order
  std::string chosen;
  int32_t shipping;  // cents
  int32_t taxRate;   // 1/1000 percent
  int32_t total;     // cents
};

const std::string kExpressName = "EX Express (1-2 Werktage)";
const std::string kParcelName = "PS Standardpaket (2-4 Werktage)";

Expected ExpectedAt(Dest dest, Service previous) {
  const bool parcel = previous == kParcel;
  switch (dest) {
    case Dest::Germany:  // 19 % on 179,14 + 12,90 (express, zone 1) or + 4,90 (parcel, zone 1)
      return parcel ? Expected{{kExpressName, kParcelName}, kParcelName, 490, 19000, 18404 + 3497}
                    : Expected{{kExpressName, kParcelName}, kExpressName, 1290, 19000, 19204 + 3649};
    case Dest::Austria:  // a VAT number: no tax; express zone 2, parcel zone 3
      return parcel ? Expected{{kExpressName, kParcelName}, kParcelName, 1390, 0, 17914 + 1390}
                    : Expected{{kExpressName, kParcelName}, kExpressName, 2450, 0, 17914 + 2450};
    case Dest::Switzerland:  // no tax; express zone 2, parcel zone 5
      return parcel ? Expected{{kExpressName, kParcelName}, kParcelName, 1990, 0, 17914 + 1990}
                    : Expected{{kExpressName, kParcelName}, kExpressName, 2450, 0, 17914 + 2450};
    case Dest::UnitedStates:  // only the express goes overseas, zone 6 in Illinois
      return Expected{{kExpressName}, kExpressName, 5290, 0, 17914 + 5290};
  }
  return {};
}

const char* Name(Dest dest) {
  switch (dest) {
    case Dest::Germany: return "Firma Deutschland";
    case Dest::Austria: return "Firma Österreich";
    case Dest::Switzerland: return "Firma Schweiz";
    case Dest::UnitedStates: return "Firma USA";
  }
  return "";
}

class ShippingPathsTest : public WindowTest {
 public:
  void SetUp() override {
    std::filesystem::copy(QX_SHIPPED_DATA_DIR, Install(), std::filesystem::copy_options::recursive);
    saved_ = OrderSettings();
  }
  void TearDown() override {
    if (window) {
      window->SetProfileForm(nullptr);
      window->SetProfileStore(nullptr);
    }
    form.reset();
    window.reset();
    OrderSettings() = saved_;
  }

  // The window on the shipped installation with the German, Austrian and Swiss profiles, the
  // German one active, an order of 179,14 EUR and 300 g, and `previous` chosen.
  void Start(Service previous) {
    window = Make();
    TStringList lines{"ActiveProfile=001", "ProfilX=3"};
    for (const TStringList& p : {CompleteProfile("001", "Firma Deutschland", "DE", "70173"),
                                 CompleteProfile("002", platform::To1252("Firma Österreich"), "AT", "1010"),
                                 CompleteProfile("003", "Firma Schweiz", "CH", "8001")})
      lines.insert(lines.end(), p.begin(), p.end());
    lines.push_back("002TaxNr=ATU12345678");
    store = Profiles(lines);
    window->SetProfileStore(store.get());
    store->SelectActiveProfile();
    form = std::make_unique<TStammdaten>(*store, sessions, prompts_, ProfileFormEnvironment(*window));
    window->SetProfileForm(form.get());
    const auto document = dir_.Write("Platte.vzk", "QX31 panel document");
    PanelWithData(*window, document.string(), 17914, 30000);
    window->Order->StoreFileStamp(0);
    window->ComboVersandChange(previous);
    ASSERT_EQ(window->ComboVersand->currentIndex(), previous);
  }

  // Answers to the main window's and the profile form's message boxes.
  mainftest::ScriptedPrompts& Boxes() { return prompts_; }
  // The main window's profile box entry of a profile.
  int BoxIndex(Dest dest) const {
    return window->ComboProfil->findText(QString::fromUtf8(Name(dest)));
  }
  void ChooseInMainBox(Dest dest) { window->ComboProfilCloseUp(BoxIndex(dest)); }

  // The state the window shows now, against the one the destination gives.
  // `profile` names the active profile where it is not the destination's own.
  void ExpectShown(Dest dest, Service previous, const std::string& when, const char* profile = nullptr) {
    SCOPED_TRACE(when);
    const Expected e = ExpectedAt(dest, previous);
    TMainForm& w = *window;
    EXPECT_EQ(w.ComboProfil->currentText().toStdString(), profile ? profile : Name(dest));
    std::vector<std::string> listed;
    for (int i = 0; i < w.ComboVersand->count(); ++i) listed.push_back(w.ComboVersand->itemText(i).toStdString());
    EXPECT_EQ(listed, e.services);
    EXPECT_EQ(w.ComboVersand->currentText().toStdString(), e.chosen);
    EXPECT_TRUE(w.ComboVersand->isEnabled());
    EXPECT_EQ(w.Order->ShippingCost, e.shipping);
    EXPECT_EQ(w.LVersandkosten->text(), QString::fromStdString(platform::Utf8From1252(w.MoneyText(e.shipping))));
    EXPECT_EQ(w.TaxRate, e.taxRate);
    EXPECT_EQ(w.Order->Sum, 17914);
    EXPECT_EQ(w.Order->Total, e.total);
    EXPECT_EQ(w.LabelEnd->text(), QString::fromStdString(platform::Utf8From1252(w.MoneyText(e.total))));
    EXPECT_FALSE(w.LabelVersandWarnung->isVisibleTo(&w));
  }

  // The profile form shown from the main window; `inside` acts in it and checks the main
  // window while it is open; then the form is left with OK or Cancel.
  void InForm(const std::function<void(TStammdaten&)>& inside, bool ok) {
    sessions.sessions.push_back([inside, ok](TStammdaten& f) {
      inside(f);
      if (ok) f.ButtonOKClick();
      else f.ButtonCancelClick();
      return f.result();
    });
    window->EditOptionsItemClick();
    EXPECT_TRUE(sessions.sessions.empty());
  }
  // The profile form's own box chooses a profile.
  static void ChooseInFormBox(TStammdaten& f, Dest dest) {
    f.ComboProfil->setCurrentIndex(f.ComboProfil->findText(QString::fromUtf8(Name(dest))));
    f.ComboProfilCloseUp();
  }
  static void Type(TStammdaten& f, QLineEdit* edit, const std::string& text) {
    edit->setText(QString::fromStdString(text));
    f.EditChange(edit);
  }
  static void ChooseCountry(TStammdaten& f, const char* shownName) {
    f.ComboLand->setCurrentIndex(f.ComboLand->findText(QString::fromUtf8(shownName)));
    ASSERT_GE(f.ComboLand->currentIndex(), 0) << shownName;
    f.ComboLandCloseUp();
  }
  // A new profile with a complete address in Springfield, Illinois.
  void CreateUsProfile(TStammdaten& f) {
    sessions.names = {Name(Dest::UnitedStates)};
    f.ButtonNeuesProfilClick();
    ChooseCountry(f, "USA");
    Type(f, f.EditPLZ, "62701");
    for (auto [edit, text] : {std::pair{f.EditVorname, "Abe"}, {f.EditName, "Lincoln"}, {f.EditStrasse, "Main St 1"},
                              {f.EditStadt, "Springfield"}, {f.EditEmail, "abe@usa.invalid"},
                              {f.EditPhoneNr, "217 555"}})
      Type(f, edit, text);
    f.ComboZahlung->setCurrentIndex(0);  // "Rechnung"
    f.ComboZahlungCloseUp();
  }
  // The project saved and opened again.
  void SaveAndReopen() {
    const auto path = dir_.path() / "Projekt.vzp";
    prompts_.saveAnswers = {path};
    // Saved in an earlier round: replaced after the question.
    if (std::filesystem::exists(path)) prompts_.answers.push_back(mrYes);
    ASSERT_TRUE(window->FileSaveAsItemClick());
    prompts_.openAnswers = {{path}};
    window->FileOpenItemClick();
    ASSERT_EQ(window->Order->ProjectPath, path.string());
  }

  FormSessions sessions;
  std::unique_ptr<TMainForm> window;
  std::unique_ptr<TProfileStore> store;
  std::unique_ptr<TStammdaten> form;
  TOrderSettings saved_;
};

TEST_F(ShippingPathsTest, OneDestinationGivesOneStateWhicheverWayLedThere) {
  struct Path {
    const char* name;
    Dest dest;
    std::function<void(ShippingPathsTest&, Service)> go;
    const char* profile = nullptr;  // the active profile, where it is not the destination's
  };
  const std::vector<Path> paths = {
      {"main box", Dest::Switzerland, [](ShippingPathsTest& t, Service) { t.ChooseInMainBox(Dest::Switzerland); }},
      {"main box to Austria and back", Dest::Germany,
       [](ShippingPathsTest& t, Service) {
         t.ChooseInMainBox(Dest::Austria);
         t.ChooseInMainBox(Dest::Germany);
       }},
      {"form box, OK", Dest::Austria,
       [](ShippingPathsTest& t, Service s) {
         t.InForm(
             [&](TStammdaten& f) {
               ChooseInFormBox(f, Dest::Austria);
               t.ExpectShown(Dest::Austria, s, "open");
             },
             true);
       }},
      {"form box, Cancel", Dest::Switzerland,
       [](ShippingPathsTest& t, Service s) {
         t.InForm(
             [&](TStammdaten& f) {
               ChooseInFormBox(f, Dest::Switzerland);
               t.ExpectShown(Dest::Switzerland, s, "open");
             },
             false);
       }},
      {"country edited, Cancel", Dest::Germany,
       [](ShippingPathsTest& t, Service s) {
         // The Swiss profile moves to Stuttgart.
         t.ChooseInMainBox(Dest::Switzerland);
         t.InForm(
             [&](TStammdaten& f) {
               ChooseCountry(f, "Deutschland");
               Type(f, f.EditPLZ, "70173");
               t.ExpectShown(Dest::Germany, s, "open", Name(Dest::Switzerland));
             },
             false);
       },
       Name(Dest::Switzerland)},
      {"new profile, OK", Dest::UnitedStates,
       [](ShippingPathsTest& t, Service s) {
         t.InForm(
             [&](TStammdaten& f) {
               t.CreateUsProfile(f);
               t.ExpectShown(Dest::UnitedStates, s, "open");
             },
             true);
       }},
      {"new profile, Cancel", Dest::UnitedStates,
       [](ShippingPathsTest& t, Service) { t.InForm([&](TStammdaten& f) { t.CreateUsProfile(f); }, false); }},
      {"new profile deleted, Cancel", Dest::Switzerland,
       [](ShippingPathsTest& t, Service s) {
         t.InForm([&](TStammdaten& f) { t.CreateUsProfile(f); }, true);
         t.Boxes().answers = {mrOK};
         t.InForm(
             [&](TStammdaten& f) {
               f.ButtonProfilKillClick();
               t.ExpectShown(Dest::Switzerland, s, "open");
             },
             false);
       }},
      {"Austria deleted, Cancel", Dest::Germany,
       [](ShippingPathsTest& t, Service s) {
         t.ChooseInMainBox(Dest::Austria);
         t.Boxes().answers = {mrOK};
         t.InForm(
             [&](TStammdaten& f) {
               f.ButtonProfilKillClick();
               t.ExpectShown(Dest::Germany, s, "open");
             },
             false);
       }},
      {"Switzerland, saved and reopened", Dest::Switzerland,
       [](ShippingPathsTest& t, Service) {
         t.ChooseInMainBox(Dest::Switzerland);
         t.SaveAndReopen();
       }},
      {"United States, saved and reopened", Dest::UnitedStates,
       [](ShippingPathsTest& t, Service) {
         t.InForm([&](TStammdaten& f) { t.CreateUsProfile(f); }, true);
         t.SaveAndReopen();
       }},
  };
  for (Service previous : {kExpress, kParcel}) {
    for (const Path& path : paths) {
      SCOPED_TRACE(std::string(path.name) + (previous == kParcel ? ", parcel chosen" : ", express chosen"));
      Start(previous);
      if (HasFatalFailure()) return;
      path.go(*this, previous);
      ExpectShown(path.dest, previous, "after", path.profile);
      TearDown();
    }
  }
}

// A profile without an address has no service: the shipping box, its cost and its lead time
// say so, while the form is open and after it was left either way; a profile with a
// destination shows the lead time of its service again.
TEST_F(ShippingPathsTest, WithoutAServiceNoLeadTimeIsShown) {
  const auto expectNoService = [this](const char* when) {
    SCOPED_TRACE(when);
    TMainForm& w = *window;
    EXPECT_EQ(w.ComboVersand->count(), 1);
    EXPECT_EQ(w.ComboVersand->currentText(), QStringLiteral(" -- "));
    EXPECT_FALSE(w.ComboVersand->isEnabled());
    EXPECT_EQ(w.Order->ShippingCost, 0);
    EXPECT_EQ(w.LVersandkosten->text(), QString::fromStdString(platform::Utf8From1252(w.MoneyText(0))));
    EXPECT_EQ(w.LVersandZeit->text().toStdString(), "") << "a lead time of a service that is not offered";
  };
  for (Service previous : {kExpress, kParcel}) {
    for (bool ok : {true, false}) {
      SCOPED_TRACE(std::string(previous == kParcel ? "parcel" : "express") + (ok ? ", OK" : ", Cancel"));
      Start(previous);
      if (HasFatalFailure()) return;
      EXPECT_EQ(window->LVersandZeit->text().toStdString(), previous == kParcel ? "2-4 AT" : "1-2 AT");
      InForm(
          [&](TStammdaten& f) {
            sessions.names = {"Ohne Adresse"};
            f.ButtonNeuesProfilClick();
            expectNoService("open");
            // OK: the incomplete profile is kept as it is.
            if (ok) sessions.warnings = {mrCancel};
          },
          ok);
      expectNoService("after");
      ChooseInMainBox(Dest::Germany);
      ExpectShown(Dest::Germany, previous, "a destination again");
      EXPECT_EQ(window->LVersandZeit->text().toStdString(), previous == kParcel ? "2-4 AT" : "1-2 AT");
      TearDown();
    }
  }
}

}  // namespace
