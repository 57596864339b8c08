// Every window and dialog of the ordering tool shows its texts whole, in both languages, on the
// fonts of the machine that runs the test, on a screen of 1024 x 600 logical pixels: each lies
// wholly on the screen with its buttons and totals, its content scrolling where it is larger;
// no caption, list entry or column is cut, and no window is narrower than its caption needs in
// the title bar (message boxes included). The
// windows are made and wired as the program makes them, on the shipped installation.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFrame>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtCore/QSignalBlocker>
#include <map>
#include <set>

#include <filesystem>
#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "ordering/Bekannt/BekanntInfo.h"
#include "ordering/Bekannt/HardwareQuery.h"
#include "ordering/Dialogs/AddItemDlg.h"
#include "ordering/Dialogs/Bigwarning.h"
#include "ordering/History/FormHistory.h"
#include "ordering/Main/FormEnvironments.h"
#include "ordering/Main/MainForm.h"
#include "ordering/Prompts/Prompts.h"
#include "ordering/Profile/PasswordDialogs.h"
#include "ordering/Profile/ProfilePrompts.h"
#include "ordering/Profile/ProfileStore.h"
#include "ordering/Profile/Stammdaten.h"
#include "ordering/Prompts/ModalDialogs.h"
#include "ordering/Settings/EditSettingsDlg.h"
#include "ordering/Settings/ProxyPasswdDlg.h"
#include "ordering/Settings/VuvorovSettings.h"
#include "ordering/Transfer/FormTransfer.h"
#include "ordering/Transfer/HttpClient.h"
#include "ordering/Transfer/OrderSending.h"
#include "ordering/Transfer/TransferClock.h"
#include "ordering/Vuvorovdialog/FormVuvoroven.h"
#include "ordering/Vuvorovdialog/OrderForms.h"
#include "order/IOUnit/AuftragZeile.h"
#include "platform/core/ini.h"
#include "platform/qt/FitToContent.h"
#include "platform/qt/FormPlacement.h"
#include "platform/qt/Translation.h"
#include "tests/ordering/Main/main_fixture.h"
#include "tests/support/alt_keys.h"
#include "tests/support/fit_check.h"

namespace {

using qxtest::CutWidget;
using qxtest::CutWidgets;
using qxtest::AltKey;
using qxtest::SharedAltKeys;

// The tool's windows, made and wired in the program's order.
struct Program {
  Program(mainftest::ScriptedPrompts& prompts, const std::filesystem::path& install)
      : prompts(prompts),
        mainForm(prompts, {install, "/bin/true"}),
        profilePrompts(&mainForm),
        stammdaten(profiles, profilePrompts, prompts, ProfileEnvironment(), &mainForm),
        editSettingsDlg(proxySettings, prompts, &mainForm),
        formTransfer({prompts, dialogs, http, SystemTransferClock(), proxySettings, editSettingsDlg, proxyPasswdDlg},
                     &mainForm),
        formHistory(mainForm.Settings().ConfPath, mainForm.Settings().ProjectPath, prompts, &mainForm),
        addItemDlg(mainForm.Catalogue, dialogs, &mainForm),
        questionnaire(profiles, profilePrompts, *stammdaten.BigWarn, hardware, &mainForm),
        orderDialog(stammdaten, profilePrompts, questionnaire, OrderDialogEnvironment(mainForm.Settings()), &mainForm),
        passwordDlg(profilePrompts),
        formPasswd(prompts) {
    mainForm.Timer1->stop();
    mainForm.SetProfileStore(&profiles);
    mainForm.SetProfileForm(&stammdaten);
    mainForm.SetGoodsDialog(&addItemDlg);
  }
  ~Program() {
    mainForm.SetGoodsDialog(nullptr);
    mainForm.SetProfileForm(nullptr);
    mainForm.SetProfileStore(nullptr);
  }
  // The profiles are loaded before the profile form is made, as at the program's start.
  TStammdatenEnvironment ProfileEnvironment() {
    profiles.LoadAtStart(mainForm.Settings().ConfPath);
    profiles.SelectActiveProfile();
    return ProfileFormEnvironment(mainForm);
  }

  mainftest::ScriptedPrompts& prompts;
  TMainForm mainForm;
  TProfileStore profiles;
  TQtProfilePrompts profilePrompts;
  TStammdaten stammdaten;
  TVuvorovSettings proxySettings;
  TQtModalDialogs dialogs;
  TEditSettingsDlg editSettingsDlg;
  TProxyPasswdDlg proxyPasswdDlg;
  TCurlHttpClient http;
  TFormTransfer formTransfer;
  TFormHistory formHistory;
  TAddItemDlg addItemDlg;
  LinuxHardwareSource hardware;
  TFormBekanntInfo questionnaire;
  TFormVuvoroven orderDialog;
  TPasswordDlg passwordDlg;
  TFormPasswd formPasswd;
  TBigWarn bigWarn;
};

struct FitCase {
  const char* name;
  std::function<std::vector<CutWidget>(Program&)> run;
  const char* site = nullptr;  // the user's site ("Standort") where not the installation's
};

// The profile form with a profile of a separate invoice address: it shows its three pages.
TStammdaten& WithProfile(Program& p, const std::vector<std::string>& more = {}) {
  p.profiles.Profiles = {"ActiveProfile=001", "ProfilX=1", "001ProfilName=Werkstatt", "001LandISO=DE",
                         "001qXRaddr=1"};
  for (const std::string& line : more) {  // a key given again replaces the one above
    const std::string key = line.substr(0, line.find('=') + 1);
    std::erase_if(p.profiles.Profiles, [&](const std::string& l) { return l.starts_with(key); });
    p.profiles.Profiles.push_back(line);
  }
  p.profiles.MakeActive(1);
  p.stammdaten.BuildProfileIndex();
  p.stammdaten.FillProfileCombo(p.stammdaten.ComboProfil);
  return p.stammdaten;
}

// A case shows by its name in the test's messages.
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

// The shown text fields of `window` that cannot show a typical entry: each holds twenty average
// characters of its own font in its text area, or its whole entry where that is shorter (a post
// code, a port).
std::vector<CutWidget> NarrowEdits(const QWidget& window) {
  constexpr int kTypicalEntry = 20;
  constexpr int kTextMargin = 2;  // what a line edit keeps free either side of its text
  std::vector<CutWidget> narrow;
  for (const QLineEdit* edit : window.findChildren<QLineEdit*>()) {
    if (!edit->isVisible()) continue;
    const QWidget* owner = edit->parentWidget();
    if (qobject_cast<const QComboBox*>(owner) || qobject_cast<const QAbstractSpinBox*>(owner)) continue;
    QStyleOptionFrame frame;
    frame.initFrom(edit);
    frame.rect = edit->rect();
    frame.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit) : 0;
    const QMargins margins = edit->textMargins();
    const int given = edit->style()->subElementRect(QStyle::SE_LineEditContents, &frame, edit).width() -
                      margins.left() - margins.right() - 2 * kTextMargin;
    const int needed = std::min(kTypicalEntry, edit->maxLength()) * QFontMetrics(edit->font()).averageCharWidth();
    if (needed > given)
      narrow.push_back({edit->objectName().toStdString(), "a typical entry", needed, given});
  }
  return narrow;
}

// The window as the program shows it, then what of it is cut.
std::vector<CutWidget> Shown(QWidget& window) {
  window.show();
  std::vector<CutWidget> cut = CutWidgets(window);
  for (CutWidget& c : qxtest::OffTheScreen(window)) cut.push_back(std::move(c));
  for (CutWidget& c : NarrowEdits(window)) cut.push_back(std::move(c));
  window.hide();
  return cut;
}

const std::vector<FitCase>& AllCases() {
  static const std::vector<FitCase> cases = {
      {"MainForm", [](Program& p) {
         p.mainForm.AddPanelLine("/tmp/Frontplatte für den Vorverstärker mit Klangregelung.vzk");
         return Shown(p.mainForm);
       }},
      // A panel of every material and colour of the shipped installation, named as the list
      // names it in the program's language.
      {"MainFormMaterials", [](Program& p) {
         const platform::IniFile materials(p.mainForm.Settings().ConfPath / "Material.ini");
         for (const std::string& section : materials.ReadSections()) {
           const int number = materials.ReadInteger(section, "Nummer", -1);
           for (int colour = 1; !materials.ReadString(section, "Name" + std::to_string(colour), "").empty(); ++colour) {
             p.mainForm.AddPanelLine("/tmp/Platte " + std::to_string(number) + "-" + std::to_string(colour) + ".vzk");
             auto& line = static_cast<TFile&>(*p.mainForm.Order->Lines.back());
             line.State = 0;
             line.MaterialNumber = number;
             line.ColourNumber = colour;
             line.Price = 1234;
             line.Update();
             p.mainForm.UpdateLine(static_cast<int>(p.mainForm.Order->Lines.size()) - 1, -1);
           }
         }
         return Shown(p.mainForm);
       }},
      // A German address: the shipping box lists the services with their long names.
      {"MainFormShipping", [](Program& p) {
         p.profiles.Profiles = {"ActiveProfile=001", "ProfilX=1", "001ProfilName=Werkstatt", "001LandISO=DE",
                                "001PLZ=70173"};
         p.profiles.MakeActive(1);
         p.mainForm.FillProfileCombo();
         p.mainForm.ComboVersandChange(1);
         return Shown(p.mainForm);
       }},
      {"Stammdaten", [](Program& p) { return Shown(p.stammdaten); }},
      // Every page of a profile's form.
      {"StammdatenPages", [](Program& p) {
         TStammdaten& form = WithProfile(p);
         form.show();
         std::vector<CutWidget> cut;
         for (int page = 0; page < form.PageControl1->count(); ++page) {
           if (!form.PageControl1->isTabVisible(page)) {
             cut.push_back({"PageControl1", "page " + std::to_string(page) + " hidden", 1, 0});
             continue;
           }
           form.PageControl1->setCurrentIndex(page);
           for (CutWidget& c : CutWidgets(form)) cut.push_back(std::move(c));
           for (CutWidget& c : NarrowEdits(form)) cut.push_back(std::move(c));
           for (CutWidget& c : qxtest::OffTheScreen(form)) cut.push_back(std::move(c));
         }
         form.hide();
         return cut;
       }},
      // A profile of the US site, filled in: its tax number caption is the longest of the
      // recipient's page.
      {"StammdatenUS", [](Program& p) {
         TStammdaten& form = WithProfile(p, {"001LandISO=US", "001Email=test@example.com",
                                             "001PhoneNr=0721 1234567", "001Name=Mueller-Luedenscheidt"});
         form.TabSheet1Show();
         return Shown(form);
       }, "US01"},
      // The payment page with each way of payment chosen, the user's own parcel account ticked.
      {"StammdatenPayment", [](Program& p) {
         TStammdaten& form = WithProfile(p);
         form.show();
         form.PageControl1->setCurrentWidget(form.TabSheet3);
         form.CheckBoxParcelAccount->click();
         std::vector<CutWidget> cut;
         if (form.ComboZahlung->count() == 0) cut.push_back({"ComboZahlung", "no way of payment", 1, 0});
         for (int kind = 0; kind < form.ComboZahlung->count(); ++kind) {
           form.ComboZahlung->setCurrentIndex(kind);
           form.ComboZahlungCloseUp();
           for (CutWidget& c : CutWidgets(form)) cut.push_back(std::move(c));
           for (CutWidget& c : NarrowEdits(form)) cut.push_back(std::move(c));
         }
         form.hide();
         return cut;
       }},
      {"FormBekanntInfo", [](Program& p) { return Shown(p.questionnaire); }},
      {"FormVuvoroven", [](Program& p) { return Shown(p.orderDialog); }},
      {"AddItemDlg", [](Program& p) { return Shown(p.addItemDlg); }},
      {"FormHistory", [](Program& p) {
         for (const char* reference : {"4711", "0505031425"}) {
           THistoryEntry e;
           e.ProjectName = "Gehäuse Verstärker";
           e.Reference = reference;
           e.OrderFile = p.mainForm.Settings().ProjectPath / (std::string(reference) + ".vza");
           e.ProfileText = "Brekkel Tomvald";
           e.UserName = "Mek";
           e.ServiceText = "Standard";
           e.DeliveryText = "DHL Paket";
           e.PriceText = "1.234,50 EUR";
           e.Online = reference[0] == '4';
           p.formHistory.AddEntry(e);
         }
         return Shown(p.formHistory);
       }},
      {"EditSettingsDlg", [](Program& p) { return Shown(p.editSettingsDlg); }},
      {"ProxyPasswdDlg", [](Program& p) { return Shown(p.proxyPasswdDlg); }},
      // Shown, the upload form starts sending: it is laid out as shown instead.
      {"FormTransfer", [](Program& p) {
         p.formTransfer.FormShow();
         return CutWidgets(p.formTransfer);
       }},
      {"PasswordDlg", [](Program& p) { return Shown(p.passwordDlg); }},
      {"FormPasswd", [](Program& p) { return Shown(p.formPasswd); }},
      {"BigWarn", [](Program& p) { return Shown(p.bigWarn); }},
      // The box of an order without lines: a short text under the program's name.
      {"EmptyOrderBox", [](Program& p) {
         // The order's forms, the error display and the program's name as the program's start
         // sets them.
         TOrderForms orderForms{p.stammdaten, p.profilePrompts, p.questionnaire, p.orderDialog};
         TSendingForms sendingForms{p.dialogs, p.prompts, p.formTransfer, p.editSettingsDlg, p.formHistory};
         TPromptErrorDisplay errorDisplay(p.prompts);
         const TInstallErrorDisplay installErrorDisplay(&errorDisplay);
         const QString testName = QCoreApplication::applicationName();
         QCoreApplication::setApplicationName(QStringLiteral("Rudedadevuza Zedavoziv"));
         p.mainForm.SetOrderForms(&orderForms);
         p.mainForm.SetSendingForms(&sendingForms);
         p.prompts.answers = {mrOK};
         p.mainForm.ButtonVuvorovenClick();
         p.mainForm.SetSendingForms(nullptr);
         p.mainForm.SetOrderForms(nullptr);
         std::vector<CutWidget> cut{{"no box", "", 1, 0}};
         if (p.prompts.boxes.size() == 1) {
           const auto& box = p.prompts.boxes.front();
           cut = qxtest::CutInMessageBox(box.text, box.title, box.icon, box.buttons);
         }
         QCoreApplication::setApplicationName(testName);
         return cut;
       }},
  };
  return cases;
}

class ShippedInstallationTest : public mainftest::MainTest {
 protected:
  // The shipped installation, as the program runs from it out of the box. The windows follow
  // their captions as the program makes them do at its start.
  void SetUp() override {
    FitWindowsToCaptions();
    platform::KeepWindowsOnScreen();
    std::filesystem::copy(QX_SHIPPED_DATA_DIR, Install(), std::filesystem::copy_options::recursive);
  }
  void TearDown() override { SetActiveTranslationLanguage(kLanguageGerman); }
};

class WindowFitTest : public ShippedInstallationTest, public ::testing::WithParamInterface<std::tuple<FitCase, int>> {};

TEST_P(WindowFitTest, NoTextIsCut) {
  const auto& [c, language] = GetParam();
  SetUser([language = language, site = c.site](platform::RegistryData& d) {
    d.WriteInteger(kRegistryKey, "Language", language);
    if (site) d.WriteText(kRegistryKey, "Standort", site);
  });
  SetActiveTranslationLanguage(language);
  Program program(prompts_, Install());
  const std::vector<CutWidget> cut = c.run(program);
  EXPECT_TRUE(cut.empty()) << c.name << " cuts:\n" << qxtest::Describe(cut);
}

// The main window, the goods dialog, the profile form and the order dialog on a screen still
// smaller, of 680 x 500 logical pixels (less than a desktop of 1600 x 1000 at a scale of 2 or
// one of 1024 x 768 at 1.5 leaves): the content scrolls, and each lies wholly on the screen
// with its buttons and totals.
struct SmallerScreenCase {
  const char* name;
  std::function<QWidget&(Program&)> window;
};

void PrintTo(const SmallerScreenCase& c, std::ostream* os) { *os << c.name; }

class SmallerScreenTest : public ShippedInstallationTest,
                          public ::testing::WithParamInterface<std::tuple<SmallerScreenCase, int>> {};

TEST_P(SmallerScreenTest, TheWindowLiesOnTheScreenWithItsButtonsAndTotals) {
  const auto& [c, language] = GetParam();
  SetUser([language = language](platform::RegistryData& d) { d.WriteInteger(kRegistryKey, "Language", language); });
  SetActiveTranslationLanguage(language);
  const QList<QScreen*> screens = QGuiApplication::screens();
  ASSERT_EQ(screens.size(), 2);
  const QRect area = screens[1]->availableGeometry();
  ASSERT_EQ(area.size(), QSize(680, 500));
  Program program(prompts_, Install());
  QWidget& window = c.window(program);
  window.move(area.topLeft() + QPoint(40, 40));
  window.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(window.screen(), screens[1]);
  std::vector<CutWidget> cut = CutWidgets(window);
  for (CutWidget& off : qxtest::OffTheScreen(window)) cut.push_back(std::move(off));
  EXPECT_TRUE(cut.empty()) << c.name << ":\n" << qxtest::Describe(cut);
  window.hide();
}

INSTANTIATE_TEST_SUITE_P(
    Windows, SmallerScreenTest,
    ::testing::Combine(::testing::Values(
                           SmallerScreenCase{"MainForm", [](Program& p) -> QWidget& { return p.mainForm; }},
                           SmallerScreenCase{"AddItemDlg", [](Program& p) -> QWidget& { return p.addItemDlg; }},
                           SmallerScreenCase{"Stammdaten", [](Program& p) -> QWidget& { return WithProfile(p); }},
                           SmallerScreenCase{"FormVuvoroven", [](Program& p) -> QWidget& { return p.orderDialog; }}),
                       ::testing::Values(kLanguageGerman, kLanguageEnglish)),
    [](const auto& info) { return qxtest::FitCaseName(info); });

struct KeyCase {
  const char* name;
  std::function<QWidget&(Program&)> window;
  bool show = true;  // a window that starts work when shown is looked at as laid out
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

const std::vector<KeyCase>& KeyCases() {
  static const std::vector<KeyCase> cases = {
      {"MainForm", [](Program& p) -> QWidget& { return p.mainForm; }},
      // A profile, so that the form shows its pages.
      {"Stammdaten", [](Program& p) -> QWidget& { return WithProfile(p); }},
      {"FormBekanntInfo", [](Program& p) -> QWidget& { return p.questionnaire; }},
      {"FormVuvoroven", [](Program& p) -> QWidget& { return p.orderDialog; }},
      {"AddItemDlg", [](Program& p) -> QWidget& { return p.addItemDlg; }},
      {"FormHistory", [](Program& p) -> QWidget& { return p.formHistory; }},
      {"EditSettingsDlg", [](Program& p) -> QWidget& { return p.editSettingsDlg; }},
      {"ProxyPasswdDlg", [](Program& p) -> QWidget& { return p.proxyPasswdDlg; }},
      {"PasswordDlg", [](Program& p) -> QWidget& { return p.passwordDlg; }},
      {"FormPasswd", [](Program& p) -> QWidget& { return p.formPasswd; }},
      {"BigWarn", [](Program& p) -> QWidget& { return p.bigWarn; }},
      {"FormTransfer", [](Program& p) -> QWidget& {
         p.formTransfer.FormShow();
         return p.formTransfer;
       }, false},
  };
  return cases;
}

class AltKeyTest : public ShippedInstallationTest, public ::testing::WithParamInterface<std::tuple<KeyCase, int>> {};

TEST_P(AltKeyTest, EachAltKeyNamesOneControl) {
  const auto& [c, language] = GetParam();
  SetUser([language = language](platform::RegistryData& d) {
    d.WriteInteger(kRegistryKey, "Language", language);
  });
  SetActiveTranslationLanguage(language);
  Program program(prompts_, Install());
  const std::vector<std::string> shared = SharedAltKeys(c.window(program), c.show);
  std::string listed;
  for (const std::string& s : shared) listed += s + "\n";
  EXPECT_TRUE(shared.empty()) << c.name << " shares keys:\n" << listed;
}

// The texts of what a window shows, by control: its buttons, labels that name a control,
// group boxes, tabs, menu titles and menu entries; a control's objectName names it (a tab by
// its position, an entry without a name by its menu and position).
std::map<std::string, QString> ControlTexts(QWidget& window, bool show) {
  std::map<std::string, QString> texts;
  const auto name = [](const QObject* o) {
    return o->objectName().isEmpty() ? std::string(o->metaObject()->className()) : o->objectName().toStdString();
  };
  if (show) window.show();
  QCoreApplication::processEvents();
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&window)) continue;
    if (auto* button = qobject_cast<QAbstractButton*>(w)) texts[name(button)] = button->text();
    else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy()) texts[name(label)] = label->text();
    else if (auto* box = qobject_cast<QGroupBox*>(w)) texts[name(box)] = box->title();
    else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i)) texts[name(tabs->parentWidget()) + " tab " + std::to_string(i)] = tabs->tabText(i);
    } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
      for (const QAction* action : bar->actions())
        if (action->isVisible() && action->menu()) texts["menu " + name(action->menu())] = action->text();
    }
  }
  for (const QMenu* menu : window.findChildren<QMenu*>()) {
    const QList<QAction*> actions = menu->actions();
    for (qsizetype i = 0; i < actions.size(); ++i)
      if (actions[i]->isVisible() && !actions[i]->isSeparator())
        texts[name(menu) + ": " + (actions[i]->objectName().isEmpty() ? std::to_string(i) : name(actions[i]))] =
            actions[i]->text();
  }
  window.hide();
  return texts;
}

// A control that the German window gives an Alt key has one in English too (and the other
// way round): a user of either language reaches the same controls from the keyboard.
class KeyPairTest : public ShippedInstallationTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyPairTest, BothLanguagesGiveKeysToTheSameControls) {
  const KeyCase& c = GetParam();
  std::map<std::string, QString> texts[2];
  for (int language : {kLanguageGerman, kLanguageEnglish}) {
    SetUser([language](platform::RegistryData& d) { d.WriteInteger(kRegistryKey, "Language", language); });
    SetActiveTranslationLanguage(language);
    Program program(prompts_, Install());
    texts[language == kLanguageGerman ? 0 : 1] = ControlTexts(c.window(program), c.show);
  }
  std::string missing;
  for (int from : {0, 1}) {
    for (const auto& [control, text] : texts[from]) {
      const auto there = texts[1 - from].find(control);
      if (AltKey(text).isNull() || there == texts[1 - from].end() || there->second.isEmpty()) continue;
      if (AltKey(there->second).isNull())
        missing += control + ": \"" + text.toStdString() + "\" but \"" + there->second.toStdString() + "\"\n";
    }
  }
  EXPECT_TRUE(missing.empty()) << c.name << " has no key in the other language for:\n" << missing;
}

INSTANTIATE_TEST_SUITE_P(Windows, KeyPairTest, ::testing::ValuesIn(KeyCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Each button of the questionnaire and of every box the shipped installation defines (the
// shipping warning, the incomplete profile, the own material, the hardware query's reason)
// has a key of its own, in both languages.
TEST_F(ShippedInstallationTest, EveryButtonOfTheBoxesAndTheQuestionnaireHasAKey) {
  for (int language : {kLanguageGerman, kLanguageEnglish}) {
    SCOPED_TRACE(language);
    SetUser([language](platform::RegistryData& d) { d.WriteInteger(kRegistryKey, "Language", language); });
    SetActiveTranslationLanguage(language);
    Program program(prompts_, Install());
    const platform::IniFile ini(program.mainForm.Settings().ConfPath / "vuvorov.ini");
    // The boxes' sections name their language; the questionnaire follows the program's.
    std::vector<std::string> boxes;
    if (language == kLanguageGerman) {
      for (const std::string& section : ini.ReadSections())
        if (ini.ValueExists(section, "VisibleBtn")) boxes.push_back(section);
      ASSERT_GE(boxes.size(), 4u);
    }
    boxes.push_back("");  // the questionnaire
    for (const std::string& section : boxes) {
      if (!section.empty()) program.bigWarn.ShowSection(section);
      QWidget& window = section.empty() ? static_cast<QWidget&>(program.questionnaire) : program.bigWarn;
      for (const auto& [control, text] : ControlTexts(window, true))
        if (!text.isEmpty()) EXPECT_FALSE(AltKey(text).isNull()) << section << " " << control << " \"" << text.toStdString() << "\"";
      const std::vector<std::string> shared = SharedAltKeys(window, true);
      EXPECT_TRUE(shared.empty()) << section << " " << (shared.empty() ? "" : shared.front());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, AltKeyTest,
                         ::testing::Combine(::testing::ValuesIn(KeyCases()),
                                            ::testing::Values(kLanguageGerman, kLanguageEnglish)),
                         [](const auto& info) { return qxtest::FitCaseName(info); });

INSTANTIATE_TEST_SUITE_P(Windows, WindowFitTest,
                         ::testing::Combine(::testing::ValuesIn(AllCases()),
                                            ::testing::Values(kLanguageGerman, kLanguageEnglish)),
                         [](const auto& info) { return qxtest::FitCaseName(info); });

}  // namespace
