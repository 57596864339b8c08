// The ordering tool's dialogs as the program composes them, driven as a user drives them:
// the profile form shows the start of every value it loads; the order dialog's total is the
// main window's for the profile chosen; the password prompt opens over the main window, at
// the same place each time; the order dialog shows its texts whole in every state.
#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include <set>

#include "ordering/Profile/PasswordDialogs.h"
#include "program_fixture.h"
#include "ordering/Print/Quotation.h"
#include "platform/core/codepage.h"
#include "platform/core/rounding.h"
#include "tests/support/fit_check.h"

namespace mainftest {
namespace {

// Values far wider than any field of the form, on every page of a profile with a separate
// invoice address that pays by direct debit.
TStringList LongValues(const std::string& n, const std::string& name) {
  const std::string company = "Huber Elektronik GmbH Gerätebau und Vertrieb von Messgeräten aller Art";
  TStringList lines = CompleteProfile(n, name, "DE", "70173");
  const auto set = [&](const std::string& key, const std::string& utf8) {
    SetListValue(lines, n + key, 2, platform::To1252(utf8));
  };
  for (const char* key : {"Firma", "RFirma", "Abteilung", "RAbteilung", "BEBank", "BEName"})
    set(key, company + " (" + key + ")");
  for (const char* key : {"Strasse", "RStrasse"}) set(key, "Hauptstraße 123, Hinterhaus, drittes Obergeschoss links");
  set("Email", "eva.meier.einkauf@huber-elektronik-geraetebau-und-vertrieb.invalid");
  set("URL", "http://www.huber-elektronik-geraetebau-und-vertrieb.invalid/produkte/");
  set("RName", "Buchhaltung der Huber Elektronik GmbH, Rechnungseingang");
  set("qXRaddr", "1");
  set("ZahlungIdx", "6");
  set("AnredeIdx", "-1");
  set("AnredeString", "Sehr geehrte Damen und Herren der Geschäftsleitung");
  return lines;
}

// The line edits of the form that show a value wider than themselves, each with the position
// of the first character at its left edge as drawn (0: the value's start is shown).
std::vector<std::pair<std::string, int>> ShownStarts(QWidget& window) {
  std::vector<std::pair<std::string, int>> starts;
  for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
    if (!edit->isVisibleTo(&window) || edit->text().isEmpty()) continue;
    if (edit->fontMetrics().horizontalAdvance(edit->text()) <= edit->width()) continue;
    edit->grab();  // drawn as the window draws it, which scrolls it
    // An editable combo box's field has no name of its own.
    std::string name = edit->objectName().toStdString();
    if (name.empty()) name = edit->parentWidget()->objectName().toStdString();
    starts.emplace_back(name, edit->cursorPositionAt(QPoint(0, edit->height() / 2)));
  }
  return starts;
}

TEST_F(ProgramTest, TheProfileFormShowsTheStartOfEveryValueItLoads) {
  TStringList lines{"ActiveProfile=001", "ProfilX=2"};
  for (const TStringList& p : {LongValues("001", "Werkstatt"), LongValues("002", "Lager")})
    lines.insert(lines.end(), p.begin(), p.end());
  Start(lines);
  std::set<std::string> checked;
  // Every page of the form as the user opens it, each field as drawn.
  const auto expectStarts = [&](TStammdaten& f, const std::string& when) {
    for (int page : {0, 1, 2}) {
      f.PageControl1->setCurrentIndex(page);
      QCoreApplication::processEvents();
      for (const auto& [name, start] : ShownStarts(f)) {
        checked.insert(name);
        EXPECT_EQ(start, 0) << name << " shows the end of its value, " << when << ", page " << page;
      }
    }
    f.PageControl1->setCurrentIndex(0);
  };
  const auto session = [&](const std::function<void(TStammdaten&)>& inside) {
    dialogs.script.push_back([&, inside](QDialog& d) {
      auto& f = dynamic_cast<TStammdaten&>(d);
      f.show();
      inside(f);
      f.ButtonCancelClick();
      return f.result();
    });
    window->Button2->click();
    EXPECT_TRUE(dialogs.script.empty());
  };
  session([&](TStammdaten& f) {
    expectStarts(f, "first shown");
    // Another profile chosen in the form's own box.
    f.ComboProfil->setCurrentIndex(1);
    f.ComboProfilCloseUp();
    expectStarts(f, "chosen in the box");
  });
  session([&](TStammdaten& f) { expectStarts(f, "shown again"); });
  for (const char* name : {"EditFirma", "EditStrasse", "EditEmail", "EditURL", "EditAbteilung", "ComboAnrede",
                           "EditRFirma", "EditRName", "EditRStrasse", "EditBEBank", "EditBEName"})
    EXPECT_TRUE(checked.count(name)) << name << " was not shown with a value wider than itself";
}

// The tax of a profile as the start shows it, and as the profile form's reseller box and tax
// number change it: a tax number frees from tax at the US site only when the "I am a
// reseller" box is ticked where it is offered for the invoice country.
struct TaxCase {
  const char* site;
  const char* country;
  const char* state;
  const char* taxNumber;
  bool offered;  // the installation offers the reseller box for the country
  bool ticked;
  int32_t rate;  // 1/1000 percent
};

TEST_F(ProgramTest, ATaxNumberFreesFromTaxOnlyWithTheResellerBoxTickedWhereItIsOffered) {
  const TaxCase cases[] = {
      {"US01", "US", "WA", "", true, false, 6500},     {"US01", "US", "WA", "R-123", true, false, 6500},
      {"US01", "US", "WA", "R-123", true, true, 0},    {"US01", "US", "WA", "R-123", false, false, 0},
      {"US01", "US", "OR", "R-123", true, false, 0},   {"DE01", "DE", "", "DE123", false, false, 19000},
      {"DE01", "FR", "", "", true, false, 19000},      {"DE01", "FR", "", "FR123", true, false, 0},
  };
  const std::filesystem::path ini = Install() / "vuvorov.ini";
  const std::string shipped = qxtest::ReadAll(ini);
  for (const TaxCase& c : cases) {
    SCOPED_TRACE(std::string(c.site) + " " + c.country + "/" + c.state + " \"" + c.taxNumber + "\"" +
                 (c.offered ? " offered" : "") + (c.ticked ? " ticked" : ""));
    std::string installed = shipped;
    if (!c.offered) {
      const size_t at = installed.find("\nUS=Vis");
      ASSERT_NE(at, std::string::npos);
      installed.replace(at, 7, "\nUS=");
    }
    dir_.Write("install/vuvorov.ini", installed);
    SetUserText("Standort", c.site);
    TStringList lines{"ActiveProfile=001", "ProfilX=1"};
    const TStringList profile = CompleteProfile("001", "Werkstatt", c.country, "98101");
    lines.insert(lines.end(), profile.begin(), profile.end());
    // The state as the form stores it: its code and its place in the country's list.
    const std::string stateIndex = std::string(c.state) == "WA" ? "10" : std::string(c.state) == "OR" ? "8" : "-1";
    lines.insert(lines.end(), {std::string("001StateISO=") + c.state, "001StateIdx=" + stateIndex,
                               std::string("001TaxNr=") + c.taxNumber,
                               std::string("001qResell=") + (c.ticked ? "1" : "0")});
    Start(lines);
    AddPanel("Platte.vzk", 6000, 30000);
    window->RecalcOrder();

    // What the main window shows: the rate, the tax of the subtotal and the total.
    const auto expectTax = [&](int32_t rate, const std::string& when) {
      SCOPED_TRACE(when);
      const TAuftrag& order = *window->Order;
      EXPECT_EQ(window->TaxRate, rate);
      EXPECT_EQ(window->LabelMwStSatz->text().toStdString(),
                rate == 0 ? "0,0 % MwSt:" : rate == 6500 ? "6,5 % MwSt:" : "19,0 % MwSt:");
      EXPECT_EQ(order.Tax, platform::RoundHalfAway(order.Subtotal * (rate * 0.00001L)));
      EXPECT_EQ(window->LabelMWST->text().toStdString(), Money(order.Tax).toStdString());
      EXPECT_EQ(window->LabelEnd->text().toStdString(), Money(order.Subtotal + order.Tax).toStdString());
    };
    expectTax(c.rate, "at the start");
    if (std::string(c.site) != "US01" || std::string(c.state) != "WA" || !c.offered) {
      program.reset();
      continue;
    }
    // The box ticked and unticked in the profile form, and the number typed anew.
    dialogs.script.push_back([&](QDialog& d) {
      auto& form = dynamic_cast<TStammdaten&>(d);
      form.show();
      EXPECT_TRUE(form.CheckBoxReseller->isVisibleTo(&form));
      EXPECT_EQ(form.CheckBoxReseller->isChecked(), c.ticked);
      const bool withNumber = *c.taxNumber != 0;
      form.CheckBoxReseller->click();
      expectTax(!c.ticked && withNumber ? 0 : 6500, "the box clicked once");
      form.CheckBoxReseller->click();
      expectTax(c.rate, "the box clicked again");
      form.EditTaxNr->selectAll();
      QTest::keyClick(form.EditTaxNr, Qt::Key_Backspace);
      expectTax(6500, "no tax number");
      QTest::keyClicks(form.EditTaxNr, QStringLiteral("R-123"));
      expectTax(c.ticked ? 0 : 6500, "R-123 typed");
      form.ButtonOK->click();
      return form.result();
    });
    window->Button2->click();
    EXPECT_TRUE(dialogs.script.empty());
    expectTax(c.ticked ? 0 : 6500, "after OK");
    program.reset();
  }
}

// The order dialog shown by the order command, as the window system shows it: its first
// activation has selected the profile.
TFormVuvoroven& ShownOrderDialog(QDialog& d, const TProfileStore& store) {
  auto& dialog = dynamic_cast<TFormVuvoroven&>(d);
  dialog.show();
  EXPECT_TRUE(Pump([&] { return dialog.UnlockedHere(store.ActiveNumber); }));
  return dialog;
}

// Cash on delivery: the shipping price with its surcharge is rounded to the cent once, and every
// total is the sum of the amounts shown above it, in the main window, the order dialog, the
// printed quotation and the order text. A Swiss customer by express courier, 1.613,32 with 30 %
// for express production; a customer in Oregon ordering from the US site, 13,44.
struct CashOnDeliveryCase {
  const char* site;
  const char* country;
  const char* state;
  const char* stateIndex;
  const char* postalCode;
  int32_t price;         // cents
  int32_t weight;        // hundredths of a gram
  int production;        // the production option chosen
  int32_t surcharge;     // cents, as shown
  int32_t shipping;      // cents, as shown: price, cash-on-delivery charge and its share
};

class CashOnDeliveryTest : public ProgramTest, public ::testing::WithParamInterface<int> {};

TEST_P(CashOnDeliveryTest, EveryTotalIsTheSumOfTheAmountsShown) {
  const CashOnDeliveryCase cases[] = {
      // 7,5 kg: 58,50 to zone 2 + 6,00 + 2 % of 1.613,32 (32,2664) = 96,7664.
      {"DE01", "CH", "", "-1", "8001", 161332, 750000, 1, 48400, 9677},
      // 200 g: 52,90 to zone 6 + 6,00 + 2 % of 13,44 (0,2688) = 59,1688.
      {"US01", "US", "OR", "8", "97201", 1344, 20000, 0, 0, 5917},
  };
  for (const CashOnDeliveryCase& c : cases) {
    SCOPED_TRACE(std::string(c.site) + " " + c.country);
    SetUserText("Standort", c.site);
    TStringList lines{"ActiveProfile=001", "ProfilX=1"};
    const TStringList profile = CompleteProfile("001", "Werkstatt", c.country, c.postalCode);
    lines.insert(lines.end(), profile.begin(), profile.end());
    SetListValue(lines, "001ZahlungIdx", 2, "2");  // cash on delivery
    lines.insert(lines.end(), {std::string("001StateISO=") + c.state, std::string("001StateIdx=") + c.stateIndex});
    Start(lines, GetParam());
    AddPanel("Platte.vzk", c.price, c.weight);
    window->ComboLiefer->setCurrentIndex(c.production);
    emit window->ComboLiefer->activated(c.production);
    const std::vector<std::string>& listed = window->ShippingCosts->ListedServiceIds();
    const auto express = std::find(listed.begin(), listed.end(), "EX1");
    ASSERT_NE(express, listed.end());
    const int service = static_cast<int>(express - listed.begin());
    window->ComboVersand->setCurrentIndex(service);
    emit window->ComboVersand->activated(service);
    ASSERT_EQ(window->PaymentCode(), "NA");

    // The main window: the lines shown, their sum, the tax and the total.
    const int32_t subtotal = c.price + c.surcharge + c.shipping;
    EXPECT_EQ(window->LabelZWSum->text().toStdString(), Money(c.price).toStdString());
    EXPECT_EQ(window->LZuschlagF->text().toStdString(), Money(c.surcharge).toStdString());
    EXPECT_EQ(window->LVersandkosten->text().toStdString(), Money(c.shipping).toStdString());
    EXPECT_EQ(window->LabelSum->text().toStdString(), Money(subtotal).toStdString())
        << "the sum of the three lines above it";
    EXPECT_EQ(window->LabelMWST->text().toStdString(), Money(0).toStdString());
    EXPECT_EQ(window->LabelEnd->text().toStdString(), Money(subtotal).toStdString());

    // The printed quotation's totals.
    const TQuotation quotation = window->GatherQuotation();
    const auto amount = [](const QString& shown) { return shown.toStdString(); };
    EXPECT_EQ(quotation.Totals[0].Value, amount(Money(c.price)));
    EXPECT_EQ(quotation.Totals[1].Value, amount(Money(c.surcharge)));
    EXPECT_EQ(quotation.Totals[2].Value, amount(Money(c.shipping)));
    EXPECT_EQ(quotation.Totals[3].Value, amount(Money(subtotal)));
    EXPECT_EQ(quotation.Totals[5].Value, amount(Money(subtotal)));

    // The order dialog's total, and the order text and order file of the order saved for e-mail.
    dialogs.script.push_back([&](QDialog& d) {
      TFormVuvoroven& dialog = ShownOrderDialog(d, *store);
      EXPECT_EQ(dialog.LabelPreis->text().toStdString(), Money(subtotal).toStdString());
      dialog.ButtonVuvoroven2Click();
      return dialog.result();
    });
    const std::filesystem::path orderFile = dir_.path() / (std::string(c.site) + ".vza");
    prompts_.saveAnswers = {orderFile};
    prompts_.answers = {mrOK};
    window->ButtonVuvoroven->click();
    EXPECT_TRUE(dialogs.script.empty());
    TProject sent(orderFile.string(), false);
    sent.TargetFolder = (dir_.path() / "extracted").string();
    ASSERT_TRUE(sent.ReadOrderFile(orderFile.string()));
    EXPECT_EQ(sent.ShippingCost, c.shipping);
    const std::string total = "\nGesamtPreis=" + platform::To1252(Money(subtotal).toStdString()) + "\n";
    EXPECT_NE(sent.CustomerText.find(total), std::string::npos) << sent.CustomerText;
    program.reset();
    std::filesystem::remove_all(dir_.path() / "extracted");
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, CashOnDeliveryTest, ::testing::Values(kLanguageGerman, kLanguageEnglish),
                         [](const auto& info) { return info.param == kLanguageGerman ? "German" : "English"; });

// German and Austrian profiles; an order of 179,14 EUR weighing 300 g, sent by express.
class OrderDialogTotalTest : public ProgramTest, public ::testing::WithParamInterface<int> {
 protected:
  void Start() {
    TStringList lines{"ActiveProfile=001", "ProfilX=2"};
    for (const TStringList& p : {CompleteProfile("001", "Werkstatt", "DE", "70173"),
                                 CompleteProfile("002", "Wien", "AT", "1010")})
      lines.insert(lines.end(), p.begin(), p.end());
    lines.push_back("002TaxNr=ATU12345678");
    ProgramTest::Start(lines, GetParam());
    AddPanel("Platte.vzk", 17914, 30000);
    window->RecalcOrder();
  }
  // The totals of the two profiles: 19 % tax on the order and 12,90 EUR express in Germany;
  // no tax (a VAT number) and 24,50 EUR express to Austria.
  static constexpr int32_t kGermany = 19204 + 3649;
  static constexpr int32_t kAustria = 17914 + 2450;

  void ExpectTotal(const TFormVuvoroven& dialog, const char* profile, int32_t total, const std::string& when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(dialog.ComboProfil->currentText().toStdString(), profile);
    EXPECT_EQ(window->ComboProfil->currentText().toStdString(), profile);
    EXPECT_EQ(window->Order->Total, total);
    EXPECT_EQ(window->LabelEnd->text().toStdString(), Money(total).toStdString());
    EXPECT_EQ(dialog.LabelPreis->text().toStdString(), window->LabelEnd->text().toStdString())
        << "the order dialog's total is not the main window's";
  }
};

TEST_P(OrderDialogTotalTest, TheTotalFollowsTheProfileChosenInTheDialog) {
  Start();
  dialogs.script.push_back([&](QDialog& d) {
    TFormVuvoroven& dialog = ShownOrderDialog(d, *store);
    ExpectTotal(dialog, "Werkstatt", kGermany, "shown");
    QTest::keyClick(dialog.ComboProfil, Qt::Key_Down);
    ExpectTotal(dialog, "Wien", kAustria, "Wien chosen in the box");
    QTest::keyClick(dialog.ComboProfil, Qt::Key_Up);
    ExpectTotal(dialog, "Werkstatt", kGermany, "Werkstatt chosen again");
    // The profile form, opened from the dialog, makes Wien the active profile.
    dialogs.script.push_back([](QDialog& f) {
      auto& form = dynamic_cast<TStammdaten&>(f);
      form.show();
      QTest::keyClick(form.ComboProfil, Qt::Key_Down);
      form.ButtonOK->click();
      return form.result();
    });
    dialog.BtnEditProfile->click();
    ExpectTotal(dialog, "Wien", kAustria, "Wien chosen in the profile form");
    dialog.ButtonCancel->click();
    return dialog.result();
  });
  window->ButtonVuvoroven->click();
  EXPECT_TRUE(dialogs.script.empty());
  EXPECT_EQ(window->ComboProfil->currentText().toStdString(), "Wien");
  EXPECT_EQ(window->Order->Total, kAustria);
}

INSTANTIATE_TEST_SUITE_P(Languages, OrderDialogTotalTest, ::testing::Values(kLanguageGerman, kLanguageEnglish),
                         [](const auto& info) { return info.param == kLanguageGerman ? "German" : "English"; });

// The order dialog chooses a profile protected at level 2: its password prompt opens over
// the main window, after a wrong password again at the same place, and so does the prompt of
// the profile form opened from the dialog.
TEST_F(ProgramTest, ThePasswordPromptOpensOverTheMainWindowEachTime) {
  TStringList lines{"ActiveProfile=001", "ProfilX=2"};
  for (const TStringList& p : {CompleteProfile("001", "Werkstatt", "DE", "70173"),
                               CompleteProfile("002", "Geheim", "DE", "10115")})
    lines.insert(lines.end(), p.begin(), p.end());
  lines.insert(lines.end(), {"002PSWState=2", "002Passwd=geheim"});
  Start(lines);
  AddPanel("Platte.vzk", 17914, 30000);
  // Larger than its content asks for with either profile, so it keeps its place and size.
  window->setGeometry(40, 30, 1000, 600);
  window->show();
  ASSERT_TRUE(Pump([&] { return window->geometry() == QRect(40, 30, 1000, 600); }));

  std::vector<QRect> prompts;  // where the prompt opened, frame included
  const auto prompt = [&](const char* typed, int answer) {
    return [&, typed, answer](QDialog& d) {
      auto& passwordDlg = dynamic_cast<TPasswordDlg&>(d);
      passwordDlg.show();
      QCoreApplication::processEvents();
      prompts.push_back(passwordDlg.frameGeometry());
      QTest::keyClicks(passwordDlg.Password, QString::fromLatin1(typed));
      passwordDlg.done(answer);
      return passwordDlg.result();
    };
  };
  dialogs.script.push_back([&](QDialog& d) {
    TFormVuvoroven& dialog = ShownOrderDialog(d, *store);
    dialogs.script.push_back(prompt("falsch", mrOK));
    dialogs.script.push_back(prompt("", mrCancel));
    QTest::keyClick(dialog.ComboProfil, Qt::Key_Down);
    EXPECT_TRUE(dialog.GroupBoxSecurity->isVisibleTo(&dialog)) << "the profile stays locked";
    // The profile form asks as it is shown, the dialog again when the form is left.
    dialogs.script.push_back([](QDialog& f) {
      auto& form = dynamic_cast<TStammdaten&>(f);
      form.show();
      form.ButtonCancel->click();
      return form.result();
    });
    dialogs.script.push_back(prompt("", mrCancel));
    dialogs.script.push_back(prompt("", mrCancel));
    dialog.BtnEditProfile->click();
    dialog.ButtonCancel->click();
    return dialog.result();
  });
  window->ButtonVuvoroven->click();
  EXPECT_TRUE(dialogs.script.empty());
  ASSERT_EQ(prompts.size(), 4u);
  const QRect main = window->frameGeometry();
  ASSERT_EQ(window->geometry(), QRect(40, 30, 1000, 600));
  EXPECT_TRUE(main.contains(prompts[0])) << "the prompt is not over the main window";
  // Centred: what the halves of the sizes leave over lies within a pixel.
  EXPECT_LE((prompts[0].center() - main.center()).manhattanLength(), 2);
  EXPECT_EQ(prompts[1], prompts[0]) << "the prompt moved after a wrong password";
  EXPECT_EQ(prompts[2], prompts[0]) << "the profile form's prompt opened elsewhere";
  EXPECT_EQ(prompts[3], prompts[0]) << "the prompt moved after the profile form";
}

// The order dialog with an open profile, with a profile protected at level 2 whose password
// was not given, and with that profile after its password: every text whole, the wrapped ones
// with all their lines, in both languages.
class OrderDialogFitTest : public ProgramTest, public ::testing::WithParamInterface<int> {};

TEST_P(OrderDialogFitTest, EveryStateShowsItsTextsWhole) {
  TStringList lines{"ActiveProfile=001", "ProfilX=2"};
  for (const TStringList& p : {CompleteProfile("001", "Werkstatt", "DE", "70173"),
                               CompleteProfile("002", "Geheim", "DE", "10115")})
    lines.insert(lines.end(), p.begin(), p.end());
  lines.insert(lines.end(), {"002PSWState=2", "002Passwd=geheim"});
  Start(lines, GetParam());
  AddPanel("Platte.vzk", 17914, 30000);
  const auto expectWhole = [](TFormVuvoroven& dialog, const char* state) {
    const std::vector<qxtest::CutWidget> cut = qxtest::CutWidgets(dialog);
    EXPECT_TRUE(cut.empty()) << state << ":\n" << qxtest::Describe(cut);
  };
  const auto password = [](const char* typed, int answer) {
    return [typed, answer](QDialog& d) {
      auto& prompt = dynamic_cast<TPasswordDlg&>(d);
      prompt.Password->setText(QString::fromLatin1(typed));
      return answer;
    };
  };
  dialogs.script.push_back([&](QDialog& d) {
    TFormVuvoroven& dialog = ShownOrderDialog(d, *store);
    expectWhole(dialog, "open profile");
    dialogs.script.push_back(password("", mrCancel));
    QTest::keyClick(dialog.ComboProfil, Qt::Key_Down);
    EXPECT_TRUE(dialog.GroupBoxSecurity->isVisibleTo(&dialog));
    expectWhole(dialog, "locked profile");
    dialogs.script.push_back(password("geheim", mrOK));
    dialog.ButtonPSW->click();
    EXPECT_TRUE(dialog.GroupBoxZusammen->isVisibleTo(&dialog));
    expectWhole(dialog, "password given");
    dialog.ButtonCancel->click();
    return dialog.result();
  });
  window->ButtonVuvoroven->click();
  EXPECT_TRUE(dialogs.script.empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, OrderDialogFitTest, ::testing::Values(kLanguageGerman, kLanguageEnglish),
                         [](const auto& info) { return info.param == kLanguageGerman ? "German" : "English"; });

}  // namespace
}  // namespace mainftest
