// The questionnaire offscreen, driven through its handlers: the two dependent lists, the free
// text, "never again", one completion per showing, and the hardware query from a scripted
// source; the parsers of the system's files alone.
#include "ordering/Bekannt/BekanntInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include <algorithm>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include "order/Meklib/OrderServices.h"
#include "ordering/Bekannt/HardwareQuery.h"
#include "ordering/Dialogs/Bigwarning.h"
#include "ordering/Profile/ProfileStore.h"
#include "platform/core/codepage.h"
#include "platform/core/ini.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/Translation.h"
#include "tests/support/recording_canvas.h"
#include "tests/order/support/recording_error_display.h"
#include "tests/ordering/Bekannt/scripted_dialogs.h"
#include "tests/support/form_picture.h"
#include "tests/support/temp_dir.h"

using ::testing::ElementsAre;

namespace {

// Gives fixed figures, so that a test can write out every stored HW_ line. The public fields are
// changed between completions, and the next query sees the change.
class FakeHardware : public THardwareSource {
 public:
  // An empty result stands for a release that cannot be read; the stored lines then include
  // "HW_could not acquire!".
  std::optional<TVersion> Version() const override {
    if (!versionReadable) return std::nullopt;
    return TVersion{6, 1, 55, 3, ext};
  }
  TMemory Memory() const override { return {16000000000ull, 8000000000ull, 1000000000ull, 140737488355328ull}; }
  TScreen Screen() const override { return {1920, 1080, 24}; }
  // Counts queries here because collecting asks for the system once per run, so the counter tells
  // how often a completion really collected. The counters are mutable since the interface's
  // methods are const.
  TSystem System() const override {
    ++queries;
    return {9, 8664, 6};
  }
  std::optional<TProcessor> Processor() const override { return processor; }
  // 1999 differs from the 2600 of the processor description, so HW_PerfIndex shows which of the
  // two sources gave the figure.
  int MeasureCpuMHz() const override {
    ++measured;
    return 1999;
  }

  bool versionReadable = true;
  std::string ext = "#1 SMP";
  std::optional<TProcessor> processor =
      TProcessor{2600, "Intel64 Family 6 Model 158 Stepping 10", "GenuineIntel", "  Intel(R) Core(TM) i7"};
  mutable int queries = 0;
  mutable int measured = 0;
};

// An entry of the list section reads key, level, free-text flag, then the German, English and
// French text. K2=0=1=Messe=Fair=Salon is thus an entry of the first list that asks for a free
// text and reads "Fair" in language 1. K3, K4 and K5 carry the levels 2, -1 and x, which neither
// list takes.
const char* kIni =
    "[BekanntAbfrageEN]\nL1=>How did you come to know us?\n"
    "[BekanntAbfrageDE]\nL1=>Wie haben Sie uns kennengelernt?\n"
    "[HardwareAbfrageTextEN]\nL1=>We ask for your hardware to test our software.\n"
    "[BekanntComboDE]\n"
    "K1=0=0=Zeitschrift=Magazine=Magazine\n"
    "K1a=1=0=Anzeige=Advert=Annonce\n"
    "K2=0=1=Messe=Fair=Salon\n"
    "K10x=1=1=Beilage=Insert=Encart\n"
    "K3=2=0=Zwei=Two=Deux\n"
    "K4=-1=0=Minus=Minus=Minus\n"
    "K5=x=0=Keins=None=Aucun\n";

class BekanntTest : public ::testing::Test {
 protected:
  // The order settings are global, so they are copied before ConfPath is turned to the temporary
  // directory. The active profile is number 1, whose lines begin with 001; answers are stored
  // under the same prefix.
  BekanntTest() {
    saved_ = OrderSettings();
    OrderSettings().ConfPath = dir.path();
    // Must be on disk before the next line reads it.
    dir.Write("vuvorov.ini", kIni);
    ini = platform::IniFile(dir.path() / "vuvorov.ini");
    store.Profiles = {"ActiveProfile=001", "001ProfilName=Werkstatt", "001Name=Meier"};
    store.ActiveNumber = 1;
    store.SelectPrefixOnly();
  }
  // Later tests in the same process read the same global settings and language, so both are put
  // back whatever the test changed.
  ~BekanntTest() override {
    OrderSettings() = saved_;
    SetActiveTranslationLanguage(kLanguageGerman);
  }

  // Prepares a showing: the old answer is cleared first, then the lists are filled. "DE" picks the
  // section with the entries, the language picks the texts, by default the English ones.
  void Load(int language = 1) {
    form.ResetAnswer();
    form.LoadQuestions(ini, "DE", language);
  }
  // Selects an entry by its text; the tests then call the close-up handler themselves, as the end
  // of a user's choice. A text that is not listed gives index -1 and fails here, but the assertion
  // leaves only this helper and the test runs on.
  static void Choose(QComboBox* box, const QString& text) {
    box->setCurrentIndex(box->findText(text));
    ASSERT_GE(box->currentIndex(), 0) << text.toStdString();
  }
  static QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
  }
  // Picks the lines that start with HW_ in their stored order, so the tests can check order and
  // number apart from the profile lines.
  std::vector<std::string> HardwareLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : store.Profiles)
      if (line.rfind("HW_", 0) == 0) lines.push_back(line);
    return lines;
  }

  // Members are built in this order and destroyed in reverse. The directory comes first because
  // the store takes its path from it, and the form comes last because it works with the store, the
  // dialogs, the warning and the hardware above it.
  qxtest::TempDir dir;
  qxtest::RecordingErrorDisplay errors;
  TOrderSettings saved_;
  platform::IniFile ini;
  TProfileStore store{platform::RegistryStore(dir.path() / "HKCU.json", false)};
  qxtest::ScriptedDialogs dialogs;
  TBigWarn warning;
  FakeHardware hardware;
  TFormBekanntInfo form{store, dialogs, warning, hardware};
};

// Follows one form through both kinds of answer. K1 has entries of level 1 whose keys begin with
// "K1", so the second list appears; no such key begins with "K2", so the second list stays hidden
// and the free-text field opens instead.
TEST_F(BekanntTest, TheTwoListsTheFreeTextAndNeverAgain) {
  form.show();
  Load();
  EXPECT_EQ(Items(form.CBCat0), QStringList({"Magazine", "Fair"})) << "levels other than 0 and 1 are not used";
  EXPECT_TRUE(form.CBCat1->isHidden());

  Choose(form.CBCat0, "Magazine");
  form.CBCat0CloseUp();
  EXPECT_FALSE(form.CBCat1->isHidden());
  EXPECT_EQ(Items(form.CBCat1), QStringList({"Advert", "Insert"})) << "K10x is listed under K1: a plain prefix test";
  // An answer is the key, a colon and the free text, if any. With the second list still open the
  // answer is not complete, so "never again" is not ticked yet; choosing K1a below ticks it.
  EXPECT_EQ(form.Answer(), "K1:");
  EXPECT_FALSE(form.CheckBoxNeverAgain->isChecked());

  Choose(form.CBCat1, "Advert");
  form.CBCat1CloseUp();
  EXPECT_EQ(form.Answer(), "K1a:");
  EXPECT_TRUE(form.CheckBoxNeverAgain->isChecked());
  EXPECT_EQ(form.focusWidget(), form.Button1);

  Load();
  // The choice of K1a ticked the box. It is cleared so that the later check can only be met by the
  // free text ticking it again.
  form.CheckBoxNeverAgain->setChecked(false);
  Choose(form.CBCat0, "Fair");
  form.CBCat0CloseUp();
  EXPECT_TRUE(form.CBCat1->isHidden());
  EXPECT_FALSE(form.EditSonstiges->isHidden());
  EXPECT_EQ(form.Label1->text(), QStringLiteral("Fair:"));
  EXPECT_EQ(form.height(), TFormBekanntInfo::kTallHeight);
  EXPECT_EQ(form.focusWidget(), form.EditSonstiges);
  // The free text goes into the order text in the code page: a character it lacks keeps the
  // form open with a message that names it.
  for (const char* character : {"ω", "😀", "Ӓ"}) {
    // A Greek letter, a character outside the 16-bit range, which QString holds as two units, and
    // a Cyrillic letter that looks like the German Ä but is a different character.
    SCOPED_TRACE(character);
    form.EditSonstiges->setText(QString::fromStdString(std::string("Hannover ") + character));
    std::string told;
    // The step reads the message while the box is being shown and then answers OK. The cast holds
    // because the only dialog this handler opens here is the message box.
    dialogs.script = {[&](QDialog& box) {
      told = static_cast<QMessageBox&>(box).text().toStdString();
      return int{mrOK};
    }};
    // The result is set to a known value first; finding it unchanged after the click shows that
    // the handler did not finish the form.
    form.setResult(mrNone);
    form.Button1Click();
    EXPECT_EQ(form.result(), mrNone);
    EXPECT_FALSE(form.EditSonstiges->isHidden());
    EXPECT_THAT(told, ::testing::HasSubstr(std::string("\"") + character + "\"\u00A0(U+"));
    // The refused text has not entered the answer; only the key and its colon are there.
    EXPECT_EQ(form.Answer(), "K2:");
  }
  form.EditSonstiges->setText("Hannover");
  EXPECT_TRUE(form.CheckBoxNeverAgain->isChecked()) << "a free text longer than two characters";
  form.Button1Click();
  // Completing joins key and text, then brings the form back to its short state with an empty,
  // hidden field, so the next showing does not start with this text.
  EXPECT_EQ(form.Answer(), "K2:Hannover");
  EXPECT_EQ(form.result(), mrOK);
  EXPECT_TRUE(form.EditSonstiges->isHidden());
  EXPECT_EQ(form.height(), TFormBekanntInfo::kShortHeight);
  EXPECT_TRUE(form.EditSonstiges->text().isEmpty());
}

// The result depends on "never again" as well as on a choice: with neither the form ends with
// mrCancel, with the box ticked by hand it ends with mrOK. A second load must replace the entries
// and not append them.
TEST_F(BekanntTest, CompletingWithoutChoiceAndLoadingTwice) {
  Load();
  Load();
  EXPECT_EQ(form.CBCat0->count(), 2) << "each entry once";
  form.CBHardwareQuery->setChecked(false);
  form.Button1Click();
  EXPECT_EQ(form.Answer(), "n/A");
  EXPECT_EQ(form.result(), mrCancel);

  Load();
  form.CheckBoxNeverAgain->setChecked(true);
  form.Button1Click();
  EXPECT_EQ(form.result(), mrOK) << "ticked by hand";

  // A missing section: no choices, the answer stays "n/A".
  form.ResetAnswer();
  // The lists are looked up by the country, and the ini text has them for DE only. Closing the
  // empty list must then cope with having no selected entry.
  form.LoadQuestions(ini, "US", 1);
  EXPECT_EQ(form.CBCat0->count(), 0);
  form.CBCat0CloseUp();
  EXPECT_EQ(form.Answer(), "n/A");
}

// The answer is later stored as the value of a Key=Value line, so an equals sign typed by the user
// becomes a hyphen: "a=b" gives "K2:a-b". The query counter shows how often the form completed.
TEST_F(BekanntTest, ACompletionHappensOncePerShowingAndKeepsTheAnswerAValue) {
  Load();
  Choose(form.CBCat0, "Fair");
  form.CBCat0CloseUp();
  form.EditSonstiges->setText("a=b");
  form.Button1Click();
  form.FormClose();  // closing after the button completes nothing more
  EXPECT_EQ(form.Answer(), "K2:a-b");
  EXPECT_EQ(hardware.queries, 1);

  // The next showing completes again.
  Load();
  // Closing without the button is a completion too: the hardware is queried, and the answer stays
  // "n/A" because nothing was chosen.
  form.FormClose();
  EXPECT_EQ(form.Answer(), "n/A");
  EXPECT_EQ(hardware.queries, 2);
}

// The lines come in the order version, memory, screen, system, processor: 5 + 4 + 3 + 3 + 4 = 19.
// No question is answered here, so storing them does not depend on a choice.
TEST_F(BekanntTest, TheHardwareLinesAreStoredInOrderAndReplaced) {
  Load();
  form.Button1Click();
  EXPECT_THAT(HardwareLines(),
              ElementsAre("HW_OSmajor=6", "HW_OSminor=1", "HW_BuiltNr=55", "HW_Platform=3", "HW_Ext=#1 SMP",
                          "HW_totalPhys=16000000000", "HW_availPhys=8000000000", "HW_totalvirt=1000000000",
                          "HW_availvirt=140737488355328", "HW_Width=1920", "HW_Height=1080", "HW_Colordepth=24",
                          "HW_Arch=9", "HW_ProcType=8664", "HW_ProcLevel=6", "HW_PerfIndex=2600",
                          "HW_Identifier=Intel64 Family 6 Model 158 Stepping 10",
                          "HW_VendorIdentifier=GenuineIntel", "HW_ProcessorName=  Intel(R) Core(TM) i7"));
  // The clock is measured only when the processor description states none; here it states 2600.
  EXPECT_EQ(hardware.measured, 0);
  EXPECT_EQ(store.Profiles[0], "ActiveProfile=001") << "the profiles stay where they were";

  // Again, with a processor that states no clock and has no name: replaced, not added.
  hardware.processor = THardwareSource::TProcessor{std::nullopt, std::nullopt, "AuthenticAMD", std::nullopt};
  hardware.versionReadable = false;
  Load();
  form.Button1Click();
  // Without a stated clock the measured 1999 goes into HW_PerfIndex.
  EXPECT_EQ(hardware.measured, 1);
  EXPECT_EQ(GetListValue(store.Profiles, "HW_PerfIndex"), "1999");
  EXPECT_EQ(GetListValue(store.Profiles, "HW_VendorIdentifier"), "AuthenticAMD");
  EXPECT_EQ(GetListValue(store.Profiles, "HW_could not acquire!", 1), "HW_could not acquire!");
  // 19 lines from the first completion and the one about the unreadable version make 20. Keys
  // stored before keep a single line.
  EXPECT_EQ(HardwareLines().size(), 20u) << "the old lines replaced, one line added";

  // Unticked: nothing is collected and the old lines stay.
  const TStringList before = store.Profiles;
  hardware.processor.reset();
  form.CBHardwareQuery->setChecked(false);
  Load();
  form.Button1Click();
  EXPECT_EQ(store.Profiles, before);

  // No processor description: no processor lines.
  TStringList working;
  hardware.versionReadable = true;
  // Called directly, the query fills the given list with names that have no HW_ prefix yet.
  // Without a processor the count is 5 + 4 + 3 + 3 = 15, and the last line is the system's level.
  form.QueryHardware(working);
  EXPECT_EQ(working.size(), 15u);
  EXPECT_EQ(working.back(), "ProcLevel=6");
}

// Each text is used twice in a row, so that the second query meets the line the first one stored.
// A line that grew with each query would show as a wrong value or a wrong count.
TEST_F(BekanntTest, AValueHoldingTheSeparatorKeepsThePartBeforeItAndNeverGrows) {
  // A line that an earlier query stored with more fields is replaced whole.
  store.Profiles.push_back("HW_Ext== kB= kB");
  for (const char* ext : {"= kB", "= kB", "2=3", "2=3"}) {
    SCOPED_TRACE(ext);
    hardware.ext = ext;
    Load();
    form.Button1Click();
    // Only what stands before the first equals sign is kept: "= kB" leaves an empty value and the
    // line "HW_Ext=", "2=3" leaves "HW_Ext=2".
    const std::string expected = std::string("HW_Ext=") + (*ext == '=' ? "" : "2");
    EXPECT_EQ(std::count(store.Profiles.begin(), store.Profiles.end(), expected), 1);
    EXPECT_EQ(HardwareLines().size(), 19u);
    EXPECT_THAT(errors.shown, ::testing::IsEmpty());
  }
}

// The explanation is read inside the step, while the warning dialog is being shown. It is the
// English text because the questions were loaded in language 1.
TEST_F(BekanntTest, WhyShowsTheExplanationAndTheFormReadsInBothLanguages) {
  Load();
  dialogs.script = {[](QDialog& d) {
    const auto& lines = static_cast<TBigWarn&>(d).TextLines();
    EXPECT_THAT(lines, ElementsAre("L1=>We ask for your hardware to test our software."));
    return mrOK;
  }};
  form.Button2Click();
  EXPECT_THAT(dialogs.shown, ElementsAre("BigWarn"));

  for (int language : {kLanguageGerman, kLanguageEnglish}) {
    SCOPED_TRACE(language);
    SetActiveTranslationLanguage(language);
    // A new form for each language, built after the language is set, so that its captions are made
    // in that language.
    TFormBekanntInfo f(store, dialogs, warning, hardware);
    f.ResetAnswer();
    // The shipped questions and entries.
    f.LoadQuestions(platform::IniFile(std::filesystem::path(QX_SHIPPED_DATA_DIR) / "vuvorov.ini"), "DE", language);
    // In a Qt caption a single & marks the shortcut letter and && stands for one visible
    // ampersand.
    EXPECT_EQ(f.Button1->text(), language == kLanguageGerman ? QStringLiteral("&Schließen && mit Vuvorovung fortfahren")
                                                             : QStringLiteral("&Close && Continue with ordering"));
    const std::string suffix = language == kLanguageGerman ? "_de" : "_en";
    qxtest::FormPicture(f, "FormBekanntInfo" + suffix);
    // This entry asks for a free text, so the second picture shows the tall form. Pending events
    // are handled first, so that the picture is taken of the settled layout.
    Choose(f.CBCat0, language == kLanguageGerman ? "Messe" : "Fair");
    f.CBCat0CloseUp();
    QCoreApplication::processEvents();
    qxtest::FormPicture(f, "FormBekanntInfo_free" + suffix);
    EXPECT_EQ(f.height(), TFormBekanntInfo::kTallHeight);
    f.hide();
  }
}

// The same form is shown twice. The first showing ends with the focus in the free-text field,
// which is then hidden, so the second one has to bring the focus back to the first list.
TEST_F(BekanntTest, EveryShowingOpensOnTheFirstChoiceAndEnterClosesTheForm) {
  // Sends the key straight to the widget with the focus. Qt passes a key that widget does not take
  // on to its parents, which is how Enter reaches the dialog and its default button.
  const auto press = [this](Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(form.focusWidget(), &event);
  };
  const auto focus = [this] {
    return form.focusWidget() ? form.focusWidget()->objectName().toStdString() : std::string("none");
  };
  // Offscreen no window system activates the form, so it is made the active window by hand and the
  // events are handled before the focus is looked at.
  const auto show = [this] {
    Load();
    form.show();
    QApplication::setActiveWindow(&form);
    QCoreApplication::processEvents();
  };
  // A first showing answered with a free text: the keys went to the text field, which closes.
  show();
  Choose(form.CBCat0, "Fair");
  form.CBCat0CloseUp();
  ASSERT_EQ(focus(), "EditSonstiges");
  form.Button1Click();

  show();
  EXPECT_EQ(focus(), "CBCat0") << "the keys go to the first choice";
  EXPECT_TRUE(form.testAttribute(Qt::WA_KeyboardFocusChange)) << "the style draws the focus";
  EXPECT_TRUE(form.Button1->isDefault());
  // A key the list takes (its first entry chosen), then Enter: the default button closes the form.
  press(Qt::Key_Down);
  // The list has no selection after loading, so one Down goes from -1 to 0.
  EXPECT_EQ(form.CBCat0->currentIndex(), 0);
  press(Qt::Key_Return);
  EXPECT_FALSE(form.isVisible());
  // No close-up handler is called by the test here; the choice made with the key alone must be
  // enough for the answer.
  EXPECT_EQ(form.Answer(), "K1:");
}

// Paints the question onto a canvas that records each text with its position and extent, then
// checks that none runs past the right edge or into the group box below.
TEST_F(BekanntTest, TheQuestionIsShownWholeAboveTheChoices) {
  // The shipped questions, and one of four lines, one of them longer than the form is wide.
  const platform::IniFile shipped(std::filesystem::path(QX_SHIPPED_DATA_DIR) / "vuvorov.ini");
  dir.Write("long.ini", "[BekanntAbfrageDE]\nT1=><Bold=1>Eine Frage<Bold=0>\nT2=>Zweite Zeile\nT3=>Dritte Zeile\n"
                        "T4=>Wie sind Sie auf unser Programm aufmerksam geworden, durch eine Anzeige oder einen Artikel?\n");
  const platform::IniFile longer(dir.path() / "long.ini");
  // The loop's ini hides the fixture's member of the same name. The pairs hold pointers, so both
  // files must outlive the loop.
  for (const auto& [ini, language] : {std::pair{&shipped, 0}, std::pair{&shipped, 1}, std::pair{&shipped, 2},
                                      std::pair{&longer, 0}}) {
    SCOPED_TRACE(language);
    form.ResetAnswer();
    form.LoadQuestions(*ini, "DE", language);
    form.show();
    QCoreApplication::processEvents();
    // The question as the form draws it, measured in its font on a device of its resolution.
    QImage image(form.size(), QImage::Format_ARGB32_Premultiplied);
    // An inch is 0.0254 m, so 96 dots per inch become 96 / 0.0254, rounded to 3780 dots per metre.
    // With another resolution the texts would be measured in a different size from the one the
    // form draws.
    image.setDotsPerMeterX(qRound(form.logicalDpiX() / 0.0254));
    image.setDotsPerMeterY(qRound(form.logicalDpiY() / 0.0254));
    platform::QtCanvas device(&image);
    qxtest::RecordingCanvas canvas(&device);
    form.FormPaint(canvas);
    // Without this check a form that painted nothing would pass, since the loop below would have
    // no text to look at.
    ASSERT_GE(canvas.Texts.size(), 2u);
    for (const auto& text : canvas.Texts) {
      EXPECT_LE(text.x + text.extent.cx, form.width()) << text.text;
      EXPECT_LE(text.y + text.extent.cy, form.GroupBox1->geometry().top()) << text.text;
    }
    form.hide();
  }
}

// The first step answers as a user would: the first entry is K1, the first one under it K1a, which
// also ticks "never again". Both results are stored under the number of the active profile, 001.
TEST_F(BekanntTest, AskingStoresTheAnswerAndNeverAgain) {
  dialogs.script = {[](QDialog& d) {
    auto& f = static_cast<TFormBekanntInfo&>(d);
    f.CBCat0->setCurrentIndex(0);
    f.CBCat0CloseUp();
    f.CBCat1->setCurrentIndex(0);
    f.CBCat1CloseUp();
    f.Button1Click();
    return f.result();
  }};
  AskQuestionnaire(form, dialogs, store, ini, "DE", 1);
  EXPECT_EQ(GetListValue(store.Profiles, "001Kennengelernt"), "K1a:");
  EXPECT_EQ(GetListValue(store.Profiles, "001qKennenDontAsk"), "1");
  // The stored "1" keeps the form from being shown. The script is empty by now, so a showing would
  // also fail in the dialog helper.
  AskQuestionnaire(form, dialogs, store, ini, "DE", 1);
  EXPECT_EQ(dialogs.shown.size(), 1u) << "not asked again";

  // Cancel still stores the answer; the question comes again.
  SetListValue(store.Profiles, "001qKennenDontAsk", 2, "0");
  // The form is reused and its box is still ticked from the first asking, so it is cleared along
  // with the stored mark.
  form.CheckBoxNeverAgain->setChecked(false);
  dialogs.script = {[](QDialog& d) {
    auto& f = static_cast<TFormBekanntInfo&>(d);
    f.FormClose();
    return f.result();
  }};
  AskQuestionnaire(form, dialogs, store, ini, "DE", 1);
  EXPECT_EQ(GetListValue(store.Profiles, "001Kennengelernt"), "n/A");
  EXPECT_EQ(GetListValue(store.Profiles, "001qKennenDontAsk"), "0");
  // A second store on the same file reads what was written to disk, so the answer cannot come from
  // the first store's memory.
  TProfileStore reread{platform::RegistryStore(dir.path() / "HKCU.json", false)};
  reread.LoadAtStart(dir.path());
  EXPECT_EQ(GetListValue(reread.Profiles, "001Kennengelernt"), "n/A") << "saved";
}

// Gives the parsers fixed texts, so the results do not depend on the computer. The second
// processor has a different vendor, which shows that the first match counts.
TEST(HardwareFiles, TheSystemFilesAreRead) {
  const std::string cpuinfo =
      "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 158\n"
      "model name\t:   Intel(R) Core(TM) i7-8850H CPU @ 2.60GHz\nstepping\t: 10\ncpu MHz\t\t: 2599.5\n"
      "address sizes\t: 39 bits physical, 48 bits virtual\nprocessor\t: 1\nvendor_id\t: Other\n";
  EXPECT_EQ(ProcFieldValue(cpuinfo, "vendor_id"), "GenuineIntel") << "the first processor";
  EXPECT_EQ(ProcFieldValue(cpuinfo, "model"), "158") << "not \"model name\"";
  EXPECT_EQ(ProcFieldValue(cpuinfo, "flags"), std::nullopt);

  const THardwareSource::TProcessor p = ParseCpuinfo(cpuinfo, "x86_64");
  EXPECT_EQ(p.MHz, 2600) << "rounded half away from zero";
  // Three blanks follow the colon; one belongs to the separator and the other two to the name.
  EXPECT_EQ(p.ProcessorName, "  Intel(R) Core(TM) i7-8850H CPU @ 2.60GHz") << "leading blanks kept";
  EXPECT_EQ(p.Identifier, "Intel64 Family 6 Model 158 Stepping 10");
  // This text has no clock, name or family. The fields stay empty instead of becoming 0 or "",
  // which lets the collecting code tell a missing clock from a stated one and measure it.
  const THardwareSource::TProcessor arm = ParseCpuinfo("processor\t: 0\nCPU architecture: 8\n", "aarch64");
  EXPECT_EQ(arm.MHz, std::nullopt);
  EXPECT_EQ(arm.Identifier, std::nullopt);
  EXPECT_EQ(arm.ProcessorName, std::nullopt);

  const struct {
    std::string machine;
    uint16_t arch;
    uint32_t type;
    uint16_t level;
  } systems[] = {{"x86_64", 9, 8664, 6}, {"i686", 0, 586, 6}, {"aarch64", 12, 0, 8}, {"riscv64", 0xFFFF, 0, 6}};
  // The text holds both a "cpu family" of 6 and a "CPU architecture" of 8, so the expected level
  // shows which field a machine name selects: 8 for aarch64, 6 for the others.
  const std::string withArm = cpuinfo + "CPU architecture: 8\n";
  for (const auto& s : systems) {
    const THardwareSource::TSystem y = SystemOf(s.machine, withArm);
    EXPECT_EQ(y.Arch, s.arch) << s.machine;
    EXPECT_EQ(y.ProcType, s.type) << s.machine;
    EXPECT_EQ(y.ProcLevel, s.level) << s.machine;
  }

  const THardwareSource::TVersion v = ParseRelease("6.1.0-13-amd64");
  EXPECT_EQ(v.Major, 6u);
  EXPECT_EQ(v.Minor, 1u);
  // The third number ends at the hyphen, so the "13" behind it is not part of the build.
  EXPECT_EQ(v.Build, 0u);
  // A text without numbers gives zeros and no failure.
  EXPECT_EQ(ParseRelease("garbage").Major, 0u);

  const THardwareSource::TMemory m =
      ParseMeminfo("MemTotal:       16314360 kB\nMemFree:         1000 kB\nSwapTotal:        2048 kB\n");
  // The file counts in units of 1024 bytes: 16314360 kB are 16705904640 bytes. The virtual total
  // is taken from the swap line.
  EXPECT_EQ(m.TotalPhys, 16314360ull * 1024);
  EXPECT_EQ(m.AvailPhys, 1000ull * 1024) << "free memory where the available figure is missing";
  EXPECT_EQ(m.TotalVirt, 2048ull * 1024);
  // Twenty nines exceed the largest 64-bit number, about 1.8e19. The result is 0, not a wrapped
  // figure that would look plausible.
  EXPECT_EQ(ParseMeminfo("MemTotal: 99999999999999999999 kB\n").TotalPhys, 0u) << "too large for the figure";
}

// Reads the computer the test runs on, so only lower bounds can be checked. 15 lines is the number
// without a processor description, and the assertion keeps the access to the first line within the
// list.
TEST(HardwareFiles, ThisComputerAnswers) {
  const LinuxHardwareSource source;
  const TStringList lines = CollectHardwareLines(source);
  ASSERT_GE(lines.size(), 15u);
  EXPECT_EQ(lines[0].rfind("OSmajor=", 0), 0u);
  EXPECT_GT(source.Memory().TotalPhys, 0u);
  EXPECT_GT(source.Memory().AvailVirt, 0u);
}

}  // namespace
