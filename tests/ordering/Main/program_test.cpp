// The ordering tool's dialogs as the program composes them, driven as a user drives them:
// the profile form shows the start of every value it loads; the order dialog's total is the
// main window's for the profile chosen; the password prompt opens over the main window, at
// the same place each time; the order dialog shows its texts whole in every state.
#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include <set>

#include "ordering/Profile/PasswordDialogs.h"
#include "program_fixture.h"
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

// The order dialog shown by the order command, as the window system shows it: its first
// activation has selected the profile.
TFormVuvoroven& ShownOrderDialog(QDialog& d, const TProfileStore& store) {
  auto& dialog = dynamic_cast<TFormVuvoroven&>(d);
  dialog.show();
  EXPECT_TRUE(Pump([&] { return dialog.UnlockedHere(store.ActiveNumber); }));
  return dialog;
}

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
