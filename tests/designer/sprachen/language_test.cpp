/*
 * Checks the German and English texts of the program and what follows from switching between them.
 * SwitchLanguage changes one process-wide language, after which the text modules, the engine's
 * messages, the number formats, the help file and the shortcut names have to agree with it. The
 * tests therefore switch first and then ask for a text, often twice with the same key, so that a
 * text kept from the earlier language would be noticed. Language 2 serves as a language without
 * texts. Engine texts are expected in Windows-1252, while the modules' own texts are UTF-8.
 */
#include <QAction>
#include <QGuiApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <functional>

#include "designer/Modulchild/Modulchild.h"
#include "designer/Modulmenutrans/Modulmenutrans.h"
#include "designer/Modulpreis/Modulpreis.h"
#include "designer/Sprachen/Sprachen.h"
#include "panel/Preis/PreisTexts.h"
#include "panel/document/Platte.h"
#include "panel/elements/TextGravur.h"
#include "panel/files/ConfigFiles.h"
#include "panel/files/Cutters.h"
#include "panel/elements/Units.h"
#include "panel/files/PanelServices.h"

namespace {

class LanguageTest : public ::testing::Test {
 protected:
  // The language is shared by the whole process, so it is set before a test and put back
  // afterwards. Expectations without a switch of their own rely on German.
  void SetUp() override { SwitchLanguage(kLanguageGerman); }
  void TearDown() override { SwitchLanguage(kLanguageGerman); }

  TScopedSettings settings;
  TEngineLanguage engineLanguage;
  // Takes the address of engineLanguage, which must therefore be declared above it: it is then
  // built first and destroyed last.
  TInstallUserLanguage installed{&engineLanguage};  // as the program does at start
};

TEST_F(LanguageTest, TextsByKeyFollowTheLanguage) {
  struct Case {
    const TTranslation& module;
    const char* key;
    const char* german;
    const char* english;
  };
  // Spaces, quotes and line breaks at the ends belong to the texts, since some are pieces of a
  // sentence. "NoColor1" ends with an opening quote, a name follows, and "NoColor2" begins with
  // the closing one.
  const Case cases[] = {
      {DataModuleChild(), "InsertNames5", "Planfläche", "Cavity"},
      {DataModuleChild(), "InsertNames10", "Gravurelement ", "Engraving object"},
      {DataModuleChild(), "UndoNames9", "Gruppe auflösen", "Ungroup"},
      {DataModuleChild(), "Redo", "&Wiederherstellen", "&Redo"},
      {DataModuleChild(), "Zoom", "Linke Maustaste vergrößern /  Rechte Maustaste verkleinern",
       "Left mousebutton: Zoom in /  Right mousebutton: Zoom out"},
      {DataModuleChild(), "NoColor2", "' nicht finden\n\nVerwende stattdessen '", "'\n\nUsing instead: '"},
      {DataModuleChild(), "ColorReplaced3", "' ersetzt.", "'"},
      {DataModulePreis(), "Summe", "Summe: ", "Total:"},
      {DataModulePreis(), "Price", "Preis ", "Price  "},
      {DataModulePreis(), "PlaneRound", "Rund / Druchmesser: ", "Round / Diameter: "},
      {DataModuleMenuTrans(), "PgDn", "BildRunter", "PageDown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    SwitchLanguage(kLanguageGerman);
    EXPECT_EQ(c.module.GetText(c.key), c.german);
    SwitchLanguage(kLanguageEnglish);
    EXPECT_EQ(c.module.GetText(c.key), c.english);
  }
}

// A lookup with an unknown key returns an empty text and no error, so a key lost from a module
// would show up merely as a blank in the program. This test names the keys one by one to catch
// that.
TEST_F(LanguageTest, ModulesHoldTheirKeys) {
  std::vector<std::string> child;
  // The bounds are inclusive: eleven InsertNames, and below them ten UndoNames and four
  // RepeatNames.
  for (int i = 0; i <= 10; ++i) child.push_back("InsertNames" + std::to_string(i));
  child.push_back("Macro");
  for (int i = 0; i <= 9; ++i) child.push_back("UndoNames" + std::to_string(i));
  for (int i = 0; i <= 3; ++i) child.push_back("RepeatNames" + std::to_string(i));
  for (const char* k : {"Undo", "Redo", "Repeat", "EditKoordTitel1", "EditKoordTitel2", "NoCutter",
                        "NoFit0", "NoFit1", "NoFit2", "Insert1", "Insert2", "Zoom", "Select",
                        "ObjectSelect", "GroupSelect1", "GroupSelect2", "SetOrg", "FileError",
                        "FileNotFound1", "FileNotFound2", "FileNoVZK1", "FileNoVZK2", "FileVersion1",
                        "FileVersion2", "FileCorrupt1", "FileCorrupt2", "SaveError", "SaveOK",
                        "SaveOpen", "SaveWrite", "SaveChange0", "SaveChange1", "SaveChange2",
                        "NoExport0", "NoExport1", "ExportRefPoints", "NoColor1", "NoColor2",
                        "SaveAddOrder0", "SaveAddOrder1", "SaveAddOrder2", "ColorReplaced0",
                        "ColorReplaced1", "ColorReplaced2", "ColorReplaced3"})
    child.push_back(k);
  for (const std::string& k : child) EXPECT_TRUE(DataModuleChild().HasKey(k)) << k;

  for (const char* k : {"File", "Firma", "Datum", "TableHead", "Other", "Material", "Border", "Hole",
                        "DHole", "RectHole", "Plane", "TextGravur", "HPGLGravur", "GravItemLine",
                        "GravItemRect", "GravItemEllipse", "LibElement", "VorNach", "GravurAus",
                        "MultiColor1", "MultiColor2", "WerkWechsel", "Height", "Width", "Thick",
                        "Len", "HoleDurch", "HoleSenk", "HoleGew", "PlaneRound", "PlaneRect",
                        "PlaneRect2", "DHoleDoppelt", "DHoleEinfach", "Summe", "Amount", "Price",
                        "Pieces", "From", "Request", "Discount", "Rueckseite"})
    EXPECT_TRUE(DataModulePreis().HasKey(k)) << k;

  // Every text exists in both languages.
  for (const TTranslation* m : {static_cast<const TTranslation*>(&DataModuleChild()),
                                static_cast<const TTranslation*>(&DataModulePreis()),
                                static_cast<const TTranslation*>(&DataModuleMenuTrans())})
    for (const auto& key : m->Keys()) {
      // Asks for a language by number, so both can be checked without switching the active one.
      EXPECT_FALSE(m->GetTextIn(key, 0).empty()) << m->Name() << " " << key;
      EXPECT_FALSE(m->GetTextIn(key, 1).empty()) << m->Name() << " " << key;
    }
}

TEST_F(LanguageTest, TheQuotationTakesItsTextsFromTheModule) {
  // Every text the price calculation asks for is in the module, with the German text the
  // engine falls back on.
  for (const TPriceTextEntry& e : PriceTextTable()) {
    // The German text exists twice, in the engine's table and in the module. Changing one without
    // the other fails here.
    EXPECT_EQ(DataModulePreis().GetTextIn(e.Key, kLanguageGerman), e.German) << e.Key;
    // Runs in German, as set up by the fixture, and compares in Windows-1252, the encoding in
    // which the engine receives its texts.
    EXPECT_EQ(PriceText(e.Key), DataModulePreis().GetText1252(e.Key)) << e.Key;
  }
  // The same function must now give English, so the engine may not hold on to texts it fetched
  // earlier.
  SwitchLanguage(kLanguageEnglish);
  EXPECT_EQ(PriceText("Summe"), "Total:");
  EXPECT_EQ(PriceText("TableHead"),
            "Type         | Position      | Remarks                              |     Price");
  EXPECT_EQ(PriceText("Pieces"), " pieces");
}

TEST_F(LanguageTest, QuotationTableHeadHasItsColumns) {
  for (int language : {0, 1}) {
    const std::string head = DataModulePreis().GetTextIn("TableHead", language);
    // The columns are 13, 15, 38 and 10 characters wide, and with three bars that makes 79. The
    // assertion comes first because the positions below would otherwise be read from a text that
    // may be too short. The size counts bytes, so a letter outside ASCII would shift the bars in
    // UTF-8.
    ASSERT_EQ(head.size(), 79u);
    EXPECT_EQ(head[13], '|');
    EXPECT_EQ(head[29], '|');
    EXPECT_EQ(head[68], '|');
  }
}

TEST_F(LanguageTest, MissingKeysAndEngineText) {
  // Two ways to treat an unknown key: GetText gives an empty text, GetTextOrDefault gives the key
  // itself.
  EXPECT_EQ(DataModuleChild().GetText("NoSuchKey"), "");
  EXPECT_EQ(DataModuleMenuTrans().GetTextOrDefault("NoSuchKey"), "NoSuchKey");
  // In Windows-1252 the "ö" is the single byte F6. The Qt form of the same text is compared as
  // Unicode.
  EXPECT_EQ(DataModulePreis().GetText1252("Height"), "H\xF6he: ");
  EXPECT_EQ(DataModulePreis().GetQText("Height"), QStringLiteral("Höhe: "));
}

TEST_F(LanguageTest, TheEngineGetsTheDocumentWindowTextsInTheActiveLanguage) {
  struct Case {
    int language;
    const char* key;
    const char* expected;  // Windows-1252
  };
  // The literal for "Undo" is split after \xFC because a hex escape takes in all hex digits that
  // follow, and the "c" is one. The last three cases show the fallback passed by the caller, used
  // for an unknown key as well as for a language without texts.
  const Case cases[] = {
      {kLanguageGerman, "NoColor1", "Kann die Farbe '"},
      {kLanguageGerman, "Undo", "&R\xFC" "ckg\xE4ngig"},
      {kLanguageEnglish, "NoColor2", "'\n\nUsing instead: '"},
      {kLanguageGerman, "NoSuchKey", "built-in"},
      {kLanguageEnglish, "NoSuchKey", "built-in"},
      {2, "Undo", "built-in"},  // a language without texts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " in " + std::to_string(c.language));
    SwitchLanguage(c.language);
    EXPECT_EQ(ChildText(c.key, "built-in"), c.expected);
  }
}

TEST_F(LanguageTest, TheEnginesMessagesSpeakTheActiveLanguage) {
  // Collects the messages that the engine would show, so a case can return the latest one as its
  // result.
  struct Shown : TUserMessages {
    void ShowMessage(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
  } shown;
  TInstallUserMessages messages(&shown);
  TCutters milling, laser;
  TDocumentServices services;
  // Kind 0 gets one table and other kinds get another, so that changing the machining kind really
  // changes the cutter table. Both tables are empty, which also makes the search for a diameter
  // fail.
  services.CutterTable = [&](uint8_t kind) { return kind == 0 ? &milling : &laser; };
  TInstallDocumentServices documents(services);

  struct Case {
    const char* what;
    // Carries out the action that produces the message. It is called again after each switch,
    // because the text is put together in the language active at that moment.
    std::function<std::string()> message;
    const char* german;  // Windows-1252
    const char* english;
  };
  // The last case passes a full path, yet the message names just the file, Werkzeug.ini. If no
  // exception came, its lambda would return an empty text and the comparison would fail.
  const Case cases[] = {
      {"no cutter of the diameter",
       [&] {
         FindCutterByDiameter(&milling, 3000, 1);
         return shown.texts.back();
       },
       "Kein Fr\xE4ser", "No cutter"},
      {"another cutter table",
       [&] {
         TPlatte doc;
         doc.SetMachiningKind(0);
         doc.SetMachiningKind(1);
         return shown.texts.back();
       },
       "Muss noch was passieren", "Something still has to be done"},
      {"missing font", [] { return TTextGravur::MissingFontMessage("Zweit"); },
       "Kann Zeichensatz 'Zweit' nicht finden! Verwende Standart-Zeichensatz.",
       "Can't find the font 'Zweit'! Using the default font."},
      {"not a number in a configuration file",
       [] {
         try {
           ConfigToInt("zwei", "/opt/Werkzeug.ini", "A", "Maschine");
         } catch (const TConfigError& e) {
           return std::string(e.what());
         }
         return std::string();
       },
       "'zwei' ist kein g\xFCltiger Integerwert (Werkzeug.ini, [A], Maschine)",
       "'zwei' is not a valid integer value (Werkzeug.ini, [A], Maschine)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SwitchLanguage(kLanguageGerman);
    EXPECT_EQ(c.message(), c.german);
    SwitchLanguage(kLanguageEnglish);
    EXPECT_EQ(c.message(), c.english);
  }
}

TEST_F(LanguageTest, SwitchSetsLanguageHelpFileFormatsAndTellsListeners) {
  // The help file's name is appended to this folder, which has to end with a separator. The name
  // itself depends on the language.
  GlobalOptions.ProgramPath = "/opt/quellix/";
  std::vector<int> heard;
  // Keeps the order of the switches heard. The id is needed later to remove the listener, which
  // refers to a local of this test.
  const int id = AddLanguageListener([&](int language) {
    heard.push_back(language);
    EXPECT_EQ(ActiveLanguage(), language);  // the tables switched before the forms hear of it
  });

  SwitchLanguage(kLanguageEnglish);
  EXPECT_EQ(CurrentLanguage, 1);
  EXPECT_EQ(ApplicationHelpFile(), "/opt/quellix/QuellixEng.hlp");
  EXPECT_EQ(FormatSettings().DecimalSeparator, '.');
  EXPECT_EQ(FormatSettings().ThousandSeparator, ',');
  EXPECT_EQ(FormatSettings().CurrencyString, "$");
  EXPECT_EQ(platform::FormatFloat("#,##0.00", 1234.5, FormatSettings().Separators()), "1,234.50");
  // 1234 microns are 1.234 mm, shown with two decimals as 1.23. The last argument adds the unit,
  // as the call with false further down shows.
  EXPECT_EQ(FormatMicrons(0, 1234, true), "1.23mm");

  SwitchLanguage(kLanguageGerman);
  EXPECT_EQ(ApplicationHelpFile(), "/opt/quellix/Quellix.hlp");
  EXPECT_EQ(FormatSettings().DecimalSeparator, ',');
  EXPECT_EQ(FormatSettings().DateSeparator, '.');
  // Month names count from 0, so index 2 is March.
  EXPECT_EQ(FormatSettings().LongMonthNames[2], "März");
  EXPECT_EQ(platform::FormatFloat("#,##0.00", 1234.5, FormatSettings().Separators()), "1.234,50");
  EXPECT_EQ(FormatMicrons(0, 1234, true), "1,23mm");

  // A language without texts: texts empty, help file and formats as they were.
  SwitchLanguage(2);
  EXPECT_EQ(CurrentLanguage, 2);
  EXPECT_EQ(DataModuleChild().GetText("Undo"), "");
  EXPECT_EQ(ApplicationHelpFile(), "/opt/quellix/Quellix.hlp");
  EXPECT_EQ(FormatSettings().DecimalSeparator, ',');
  EXPECT_EQ(FormatMicrons(0, 1234, false), "1,23");
  EXPECT_EQ(heard, (std::vector<int>{1, 0, 2}));

  RemoveLanguageListener(id);
  // The switch takes place, but the removed listener adds nothing, so the count stays at three.
  SwitchLanguage(kLanguageEnglish);
  EXPECT_EQ(heard.size(), 3u);
}

TEST_F(LanguageTest, ShortcutTexts) {
  // A shortcut value is a key code combined with these modifier bits. The text names Shift, Ctrl
  // and Alt in this order, however the value was written.
  constexpr int S = kShortCutShift, C = kShortCutCtrl, A = kShortCutAlt;
  struct Case {
    int shortCut;
    const char* german;
    const char* english;
  };
  // Function keys run on from 112 for F1, so F24 is 112 + 23 = 135. Key 101 on the numeric pad
  // gets the plain name "5", like the digit key, so a text does not tell which of the two was
  // meant.
  const Case cases[] = {
      {S | C | 'Z', "Umsch+Strg+Z", "Shift+Ctrl+Z"},
      {46, "Entf", "Del"},
      {112, "F1", "F1"},
      {135, "F24", "F24"},
      {C | A | 8, "Strg+Alt+Rück", "Ctrl+Alt+Back"},
      {33, "BildHoch", "PageUp"},
      {C | 101, "Strg+5", "Ctrl+5"},  // numeric pad 5
      {C | '7', "Strg+7", "Ctrl+7"},
      {S | 0x07, "", ""},             // no such key: no text, no modifiers
      {C | 0xBB, "Strg++", "Ctrl++"},  // the plus key, named by the keyboard
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english);
    SwitchLanguage(kLanguageGerman);
    EXPECT_EQ(LocalShortCutToText(c.shortCut), c.german);
    SwitchLanguage(kLanguageEnglish);
    EXPECT_EQ(LocalShortCutToText(c.shortCut), c.english);
  }
  // A language without texts spells the key names.
  SwitchLanguage(2);
  EXPECT_EQ(LocalShortCutToText(S | C | 'Z'), "Shift+Ctrl+Z");
  EXPECT_EQ(LocalShortCutToText(46), "Del");
}

// The way back from Qt's keys to the numeric values used above. F4 becomes 112 + 3 = 115, and an
// empty sequence becomes 0.
TEST_F(LanguageTest, KeySequencesBecomeShortcutValues) {
  EXPECT_EQ(ShortCutFromKeySequence(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Z)),
            kShortCutShift | kShortCutCtrl | 'Z');
  EXPECT_EQ(ShortCutFromKeySequence(QKeySequence(Qt::Key_Delete)), 46);
  EXPECT_EQ(ShortCutFromKeySequence(QKeySequence(Qt::ALT | Qt::Key_F4)), kShortCutAlt | 115);
  // Qt uses one key for both plus signs, and the keypad modifier tells them apart. Without looking
  // at it, the keypad's plus would be taken for the main one, 0xBB.
  EXPECT_EQ(ShortCutFromKeySequence(QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)), 0x6B);
  EXPECT_EQ(ShortCutFromKeySequence(QKeySequence(Qt::Key_Plus)), 0xBB);
  EXPECT_EQ(ShortCutFromKeySequence(QKeySequence()), 0);
}

TEST_F(LanguageTest, MenuItemsShowTheirShortcutsInTheCurrentLanguage) {
  // Qt keeps references to argc and argv, so both must live as long as the application object and
  // are declared before it.
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  // Parent of both actions, which it deletes at the end of the test. Declared after the
  // application, it goes first.
  QObject window;
  auto* undo = new QAction(QStringLiteral("&Rückgängig"), &window);
  undo->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Z));
  auto* plain = new QAction(QStringLiteral("&Neu"), &window);

  // The shortcut is appended to the text after a tab. The action without a shortcut keeps its text
  // unchanged.
  ApplyLocalShortCutTexts(&window);
  EXPECT_EQ(undo->text(), QStringLiteral("&Rückgängig\tUmsch+Strg+Z"));
  EXPECT_EQ(plain->text(), QStringLiteral("&Neu"));

  SwitchLanguage(kLanguageEnglish);
  // Replaces the whole text, including the German shortcut after the tab, so the next call has to
  // append the English one.
  undo->setText(QStringLiteral("&Undo"));  // what the form's own texts do on the switch
  ApplyLocalShortCutTexts(&window);
  EXPECT_EQ(undo->text(), QStringLiteral("&Undo\tShift+Ctrl+Z"));
  ApplyLocalShortCutTexts(&window);  // applying twice keeps one shortcut text
  EXPECT_EQ(undo->text(), QStringLiteral("&Undo\tShift+Ctrl+Z"));
}

}  // namespace
