// The document window's commands: load and save errors, the close question, ordering, price
// and weight, the clipboard, undo and redo, and the notes window.
#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>

#include "panel/elements/GravurItem.h"
#include "panel/elements/Plane.h"
#include "panel/files/GravurColors.h"
#include "platform/core/codepage.h"
#include "tests/designer/child/child_fixture.h"
#include "tests/support/as_user.h"
#include "tests/support/file_size_limit.h"

namespace {

using childtest::ChildTest;

// umask can only be read by setting it, so this sets 0 and puts the old value back at once.
// Between the two calls the whole process runs with mask 0, and a file made then by another thread
// would get wider rights.
mode_t Umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// The tests play the user through prompts_: replies to message boxes are queued in
// prompts_.answers and replies to the save dialog in prompts_.saveAnswers before a command runs.
// The boxes shown pile up in prompts_.boxes until a test clears them, so a size of 2 or 3 further
// down counts the earlier boxes too.
class ChildCommandsTest : public ChildTest {
 protected:
  // Replaces the content of an existing file of that name in place, so the file keeps its identity
  // and its rights. Tests use this to play another program writing a document that is open in a
  // window.
  std::filesystem::path WriteFile(const std::string& name, const std::string& bytes) {
    const auto path = dir_.path() / name;
    // Binary mode and a string with its own length let bytes such as '\0' through unchanged. The
    // temporary stream closes at the end of this statement, so the bytes are written out before
    // the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  int WindowCount() { return static_cast<int>(Form().Documents().size()); }
};

// Answers yes to the first question whether the user cancelled, so a load that would otherwise
// succeed stops with "Abbruch durch Benutzer!".
class CancellingProgress : public TProgressDisplay {
 public:
  void Show(const std::string&) override {}
  void SetProgress(int32_t, const std::string&) override {}
  void ProcessMessages() override {}
  bool Cancelled() override { return true; }
  void Close() override {}
};

// Six files fail to open, each for a different reason. For each one the test expects no window,
// one error box with the text for that reason, the path gone from the recent list, and the window
// count back where it was.
TEST_F(ChildCommandsTest, LoadErrorsNameTheFileAndLeaveTheRecentList) {
  // A real document for the cancelled load.
  TMDIChild* doc = Doc();
  Hole(doc, 10000, 10000);
  const auto good = dir_.path() / "good.vzk";
  prompts_.saveAnswers = {good};
  doc->SavePanelAs();
  // A panel straight from the constructor has no elements, not even the outline that the panels
  // from Doc() have as their first element. Its file is written by the engine itself, yet loading
  // must call it damaged.
  TPlatte empty;
  const auto noElements = dir_.path() / "empty.vzk";
  empty.SaveDocument(noElements, nullptr);

  struct Case {
    std::filesystem::path path;
    std::string text;
    bool cancel = false;
  };
  const std::string missing = (dir_.path() / "missing.vzk").string();
  const auto notPanel = WriteFile("text.vzk", "hello, world");
  // Saved documents start with "QX31", so "QX99" has the right form but a higher number, which
  // gives the message about a newer version instead of "ist keine Frontplatte".
  const auto newer = WriteFile("newer.vzk", std::string("QX99") + std::string(20, '\0'));
  // The length 9 is needed because the literal contains zero bytes: without it the string would
  // end after "QX31\x05", at 5 bytes. The header is a valid one, so the load gets past it and
  // fails in the content that follows.
  const auto damaged = WriteFile("damaged.vzk", std::string("QX31\x05\x00\x00\x00\x01", 9) + std::string(40, '\x7f'));
  const Case cases[] = {
      {missing, "Kann die Datei '" + missing + "' nicht finden."},
      {notPanel, "Die Datei '" + notPanel.string() + "' ist keine Frontplatte."},
      {newer, "Die Datei '" + newer.string() + "' wurde mit einer neueren Version des Varnoths erzeugt."
              "\n\nBitte besorgen Sie sich eine aktuellere Version über die in der Infobox angegebenen Quellen."},
      {damaged, "Die Datei '" + damaged.string() + "' ist defekt!"},
      {noElements, "Die Datei '" + noElements.string() + "' ist defekt!"},
      {good, "Abbruch durch Benutzer!", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    // The path is put into the list first, so that its absence after the failed load shows a
    // removal and not just that it was never added.
    Form().AddRecentFile(c.path.string());
    CancellingProgress cancelling;
    // Holds the progress display installed for the cancelled case alone and removes it at the end
    // of the round. It is declared after the display it points to, so it is destroyed before it.
    std::optional<TInstallProgressDisplay> install;
    if (c.cancel) install.emplace(&cancelling);
    prompts_.boxes.clear();
    prompts_.answers = {mrOK};
    const int before = WindowCount();
    EXPECT_EQ(Form().OpenDocument(c.path.string(), false, std::nullopt), nullptr);
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].text, c.text);
    EXPECT_EQ(prompts_.boxes[0].title, "Datei kann nicht geöffnet werden");
    EXPECT_EQ(prompts_.boxes[0].icon, TMessageIcon::Error);
    EXPECT_EQ(std::count(Form().Settings.RecentFiles.begin(), Form().Settings.RecentFiles.end(), c.path.string()), 0);
    // The window made for the failed load need not be gone when OpenDocument returns, so the event
    // loop runs until the count is back. The check after it reports the numbers if that did not
    // happen.
    designertest::Pump([&] { return WindowCount() == before; });
    EXPECT_EQ(WindowCount(), before);
  }
}

TEST_F(ChildCommandsTest, AFileWithACavityDeeperThanThePanelOpensWithItAndSaysSo) {
  // Written by the engine as an earlier version could: a 3 mm panel with a 5.08 mm cavity.
  TMDIChild* doc = Doc();
  auto* border = dynamic_cast<TBorder*>(doc->PanelDoc().GetFirstElement());
  // Lengths are in thousandths of a millimetre: 3000 appears in the box as "3,00 mm" and the depth
  // of 5080 below as "5,08 mm". The English box writes the same values with a point.
  border->Thickness = 3000;
  auto* plane = new TPlane(&doc->PanelDoc());
  plane->Unit = UnitMillimetre;
  plane->Depth = 5080;
  plane->Recalc();
  doc->PanelDoc().AppendElement(plane);
  const auto file = dir_.path() / "deep.vzk";
  prompts_.saveAnswers = {file};
  doc->SavePanelAs();
  struct Case {
    int language;
    const char* title;
    const char* text;
  };
  const Case cases[] = {
      {kLanguageGerman, "Planfläche tiefer als die Frontplatte",
       "Die Frontplatte ist 3,00 mm dick, ihre tiefste Planfläche ist 5,08 mm tief.\nSo kann sie nicht gefertigt "
       "werden: Bitte machen Sie die Planfläche flacher oder die Frontplatte dicker."},
      {kLanguageEnglish, "Cavity deeper than the panel",
       "The panel is 3.00 mm thick, its deepest cavity is 5.08 mm deep.\nIt cannot be made so: please make the "
       "cavity shallower or the panel thicker."},
  };
  for (const Case& c : cases) {
    SwitchLanguage(c.language);
    prompts_.boxes.clear();
    prompts_.answers = {mrOK};
    auto* opened = dynamic_cast<TMDIChild*>(Form().OpenDocument(file.string(), false, std::nullopt));
    // Back to German before the first ASSERT, since a failing ASSERT leaves the test at once and
    // would skip a reset placed later.
    SwitchLanguage(kLanguageGerman);
    ASSERT_NE(opened, nullptr) << c.text;
    // Two elements are the outline, which a new panel starts with, and the cavity appended above.
    // The warning must neither drop nor flatten the cavity, and showing it must not mark the
    // document modified.
    EXPECT_EQ(opened->PanelDoc().GetElementCount(), 2) << "the cavity is kept";
    EXPECT_EQ(opened->PanelDoc().GetDeepestPlane(), 5080);
    EXPECT_FALSE(opened->Modified());
    ASSERT_EQ(prompts_.boxes.size(), 1u) << c.text;
    EXPECT_EQ(prompts_.boxes[0].title, c.title);
    EXPECT_EQ(prompts_.boxes[0].text, c.text);
    EXPECT_EQ(prompts_.boxes[0].icon, TMessageIcon::Warning);
  }
}

// Follows one untitled document through a cancelled dialog, a failed write, a cancelled close and
// at last a good save. The document is modified from the start, without an edit, so the close
// question is due throughout.
TEST_F(ChildCommandsTest, SavingFailsLoudlyStaysModifiedAndTheCloseQuestionAsks) {
  TMDIChild* doc = Doc();
  // A cancelled Save As leaves the document untitled and modified; closing asks again.
  prompts_.saveAnswers = {std::nullopt};
  // An untitled document has no file to write to, so Save goes through the Save As dialog, and the
  // nullopt queued above is the user cancelling it.
  Form().RunDocumentCommand(TDocCommand::Save);
  EXPECT_TRUE(doc->Untitled());
  EXPECT_TRUE(doc->Modified());
  // A folder that does not exist cannot take the file.
  const auto nowhere = dir_.path() / "no such folder" / "panel.vzk";
  prompts_.saveAnswers = {nowhere};
  prompts_.answers = {mrOK};
  Form().RunDocumentCommand(TDocCommand::SaveAs);
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].text, "Fehler beim öffnen der Datei: '" + nowhere.string() + "'\nDer Ordner ist nicht vorhanden.");
  EXPECT_EQ(prompts_.boxes[0].title, "Datei kann nicht gesichert werden!");
  EXPECT_TRUE(doc->Modified());
  EXPECT_TRUE(doc->Untitled());
  // The name chosen in the dialog is taken over after a successful write, not before. Otherwise
  // the window would now bear the name of a file that does not exist.
  EXPECT_EQ(doc->FileName(), "Unbenannt1");
  // Cancel keeps the window; Yes with a good name saves and closes.
  prompts_.boxes.clear();
  prompts_.answers = {mrCancel};
  EXPECT_FALSE(doc->FormCloseQuery());
  EXPECT_EQ(prompts_.boxes[0].text, "Änderungen in 'Unbenannt1' speichern?");
  EXPECT_EQ(prompts_.boxes[0].title, "Datei schließen");
  const auto good = dir_.path() / "good.vzk";
  prompts_.answers = {mrYes};
  prompts_.saveAnswers = {good};
  // Closing uses both queued replies here: Yes to the question about the changes, then the file
  // name, because the document is still untitled. The window may close because that save
  // succeeded.
  EXPECT_TRUE(doc->FormCloseQuery());
  EXPECT_TRUE(std::filesystem::exists(good));
  EXPECT_EQ(Form().StatusText(3), "Datei wurde gespeichert.");
}

// Save As with the document filter gives a typed name that does not end in ".vzk" that
// extension, a dot in the name notwithstanding; "All files" takes the name as typed. The
// question before a file is replaced is about the file that is written.
TEST_F(ChildCommandsTest, SaveAsGivesTheFiltersExtensionToANameWithoutIt) {
  struct Case {
    const char* typed;
    int filter;  // 1 "Frontplatte (*.vzk)", 2 "Alle Dateien (*.*)"
    const char* saved;
  };
  // The ending is compared without regard to case, so "Deckel.VZK" stays as it is. It is the end
  // of the name that counts: "Platte.vzk.bak" contains ".vzk" but ends in ".bak" and becomes
  // "Platte.vzk.bak.vzk". Filter 2 adds nothing, so "v1.3 Platte" is saved without an extension.
  const Case cases[] = {
      {"v1.2 Platte", 1, "v1.2 Platte.vzk"},
      {"Platte", 1, "Platte.vzk"},
      {"Deckel.VZK", 1, "Deckel.VZK"},
      {"Platte.vzk.bak", 1, "Platte.vzk.bak.vzk"},
      {"v1.3 Platte", 2, "v1.3 Platte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TMDIChild* doc = Doc();
    Hole(doc, 10000, 10000);
    prompts_.saveAnswers = {TSaveFileAnswer(dir_.path() / c.typed, c.filter)};
    Form().RunDocumentCommand(TDocCommand::SaveAs);
    const auto saved = dir_.path() / c.saved;
    EXPECT_EQ(doc->FileName(), saved.string());
    EXPECT_EQ(doc->windowTitle().toStdString(), c.saved);
    EXPECT_EQ(Form().Settings.RecentFiles.front(), saved.string());
    EXPECT_EQ(qxtest::ReadAll(saved).substr(0, 4), "QX31");
    // Checks that no second file was left under the typed name. Where typed and saved names are
    // equal the file has to exist, so those cases are left out.
    if (std::string(c.typed) != c.saved) EXPECT_FALSE(std::filesystem::exists(dir_.path() / c.typed));
    EXPECT_TRUE(prompts_.boxes.empty());
  }

  // "v1.2 Platte.vzk" exists now, "v1.2 Platte" does not: the question names the file that
  // would be replaced; No shows the dialog again where the user was, and leaves the file.
  const auto existing = dir_.path() / "v1.2 Platte.vzk";
  const std::string before = qxtest::ReadAll(existing);
  TMDIChild* doc = Doc();
  // Three holes, where the existing file holds one, make the two documents differ in their bytes.
  // The check after Yes that the file changed depends on this.
  for (int i = 0; i < 3; ++i) Hole(doc, 20000 + 10000 * i, 10000);
  prompts_.dialogs.clear();
  // Two dialog replies are needed because No to the replace question opens the dialog again. The
  // second reply, nullopt, cancels it and ends the command; the test expects exactly two dialogs.
  prompts_.saveAnswers = {TSaveFileAnswer(dir_.path() / "v1.2 Platte", 1), std::nullopt};
  prompts_.answers = {mrNo};
  Form().RunDocumentCommand(TDocCommand::SaveAs);
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].text, "Die Datei \"" + existing.string() + "\" existiert bereits.\nSoll sie ersetzt werden?");
  EXPECT_EQ(prompts_.boxes[0].icon, TMessageIcon::Warning);
  EXPECT_EQ(prompts_.boxes[0].buttons, TMessageButtons::YesNo);
  ASSERT_EQ(prompts_.dialogs.size(), 2u);
  EXPECT_EQ(prompts_.dialogs[1].InitialFolder, dir_.path());
  // The second dialog offers the name with its extension, the one that was asked about, and not
  // the name as it was typed.
  EXPECT_EQ(prompts_.dialogs[1].FileName, "v1.2 Platte.vzk");
  EXPECT_EQ(qxtest::ReadAll(existing), before);
  EXPECT_TRUE(doc->Untitled());
  EXPECT_TRUE(doc->Modified());
  // Yes replaces it.
  prompts_.boxes.clear();
  prompts_.saveAnswers = {TSaveFileAnswer(dir_.path() / "v1.2 Platte", 1)};
  prompts_.answers = {mrYes};
  Form().RunDocumentCommand(TDocCommand::SaveAs);
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(doc->FileName(), existing.string());
  EXPECT_NE(qxtest::ReadAll(existing), before);
  EXPECT_FALSE(doc->Modified());
}

TEST_F(ChildCommandsTest, TheSavedMessageOutlastsTheRefreshUntilTheStatusChanges) {
  struct Case {
    int language;
    const char* saved;
    const char* selected;
  };
  for (const Case& c : {Case{kLanguageGerman, "Datei wurde gespeichert.", "Bohrung ausgewählt"},
                        Case{kLanguageEnglish, "File saved.", "Thru-Hole selected"}}) {
    SCOPED_TRACE(c.language);
    SwitchLanguage(c.language);
    TMDIChild* doc = Doc();
    TElement* hole = Hole(doc, 10000, 10000);
    // The language number in the file name gives the two rounds different files, so the second
    // save meets no existing file and no question about replacing it.
    prompts_.saveAnswers = {dir_.path() / ("saved" + std::to_string(c.language) + ".vzk")};
    Form().RunDocumentCommand(TDocCommand::SaveAs);
    ASSERT_FALSE(doc->Modified());
    EXPECT_EQ(Form().StatusText(3), c.saved);
    // Commands that leave the status as it was leave the message standing.
    Form().Action("ShowGridViewItem")->trigger();
    // Saving again a document that is already saved counts as a command that leaves the status as
    // it was, so the message must still be there afterwards.
    Form().RunDocumentCommand(TDocCommand::Save);
    EXPECT_EQ(Form().StatusText(3), c.saved);
    // A new status text takes its place.
    doc->PanelDoc().SelectList({hole});
    Form().UpdateMenuItems();
    EXPECT_EQ(Form().StatusText(3), c.selected);
    // A second refresh without a change shows that the saved message is gone for good and does not
    // come back once the selection text has replaced it.
    Form().UpdateMenuItems();
    EXPECT_EQ(Form().StatusText(3), c.selected);
    // After its time the document's text shows again.
    Form().RunDocumentCommand(TDocCommand::Save);
    EXPECT_EQ(Form().StatusText(3), c.saved);
    EXPECT_TRUE(Form().StatusMessageTimer->isActive());
    // Calls the timer's handler directly instead of waiting for the time to pass. The handler must
    // also stop the timer, which is checked below.
    Form().StatusMessageTimerTimer();
    EXPECT_EQ(Form().StatusText(3), c.selected);
    EXPECT_FALSE(Form().StatusMessageTimer->isActive());
  }
}

// A save that fails tells the system's reason, in the program's language.
TEST_F(ChildCommandsTest, AFailedSaveTellsWhyInTheProgramsLanguage) {
  // Two different failures, each in both languages: a folder that is missing, so the file cannot
  // be opened, and a size limit, so writing breaks off after the file was opened. The first line
  // of the message tells which step failed, the second line gives the system's reason.
  TMDIChild* doc = Doc();
  Hole(doc, 10000, 10000);
  const auto nowhere = dir_.path() / "no such folder" / "panel.vzk";
  const auto large = dir_.path() / "large.vzk";
  struct Case {
    int language;
    std::filesystem::path file;
    bool limited;  // the file may not grow beyond a few bytes
    std::string text;
  } cases[] = {
      {kLanguageGerman, nowhere, false,
       "Fehler beim öffnen der Datei: '" + nowhere.string() + "'\nDer Ordner ist nicht vorhanden."},
      {kLanguageEnglish, nowhere, false,
       "Error while opening the file: '" + nowhere.string() + "'\nThe folder does not exist."},
      {kLanguageGerman, large, true, "Fehler beim schreiben der Datei: '" + large.string() + "'\nDie Datei ist zu groß."},
      {kLanguageEnglish, large, true, "Error while writing the file: '" + large.string() + "'\nThe file is too large."},
  };
  for (const Case& c : cases) {
    SwitchLanguage(c.language);
    prompts_.boxes.clear();
    prompts_.saveAnswers = {c.file};
    prompts_.answers = {mrOK};
    {
      // The limit lives in this inner block so that it covers the save and nothing else. It is
      // lifted before the checks, and files written later by the test are not affected.
      std::optional<qxtest::FileSizeLimit> limit;
      // 16 bytes are more than the four of the "QX31" mark but fewer than the document needs, so
      // the save starts writing and then fails.
      if (c.limited) limit.emplace(16);
      Form().RunDocumentCommand(TDocCommand::SaveAs);
    }
    ASSERT_EQ(prompts_.boxes.size(), 1u) << c.text;
    EXPECT_EQ(prompts_.boxes[0].text, c.text);
    // Holds for both failures: a write that broke off must not leave a partial document under the
    // chosen name.
    EXPECT_FALSE(std::filesystem::exists(c.file));
  }
  SwitchLanguage(kLanguageGerman);
}

// The same document open in two windows (File > Open gives a second window): a save that
// would replace what the other window saved, or what any other program wrote since this
// window read or wrote the file, asks first; No writes nothing and leaves the document
// modified. A document of another file never asks (Save As has its own question).
TEST_F(ChildCommandsTest, ASaveAsksBeforeItReplacesAFileChangedSinceThisWindowReadOrWroteIt) {
  // The blank and the umlaut in the name check that the message shows the path unharmed in UTF-8.
  const auto file = dir_.path() / "Platte ä.vzk";
  {
    // This window stays open through the whole test. It is the one window still counted when both
    // rounds have closed their own two.
    TMDIChild* doc = Doc();
    prompts_.saveAnswers = {file};
    Form().RunDocumentCommand(TDocCommand::SaveAs);
    ASSERT_FALSE(doc->Modified());
  }
  // The file as first saved, without holes. Both language rounds start from these bytes, so the
  // hole positions expected below are the same in each.
  const std::string base = qxtest::ReadAll(file);
  // The x positions of the holes the file holds.
  const auto holesInFile = [&] {
    // Reads the file with a panel of its own, apart from the open windows, so the result is what
    // is on disk and not what a window shows. The x position alone tells who saved last: 10000 is
    // the first window's hole, 40000 the second's.
    TPlatte saved;
    saved.LoadDocument(file, nullptr);
    std::vector<int32_t> xs;
    for (TElement* e = saved.GetFirstElement(); e; e = e->Next)
      if (e->Type == etHole) xs.push_back(e->Position.x);
    return xs;
  };
  struct Case {
    int language;
    std::string text, title;
  } cases[] = {
      {kLanguageGerman,
       "Die Datei '" + file.string() +
           "' wurde geändert, seit sie hier geöffnet oder zuletzt gespeichert wurde (in einem anderen Fenster oder "
           "von einem anderen Programm).\n\nWollen Sie die geänderte Datei ersetzen? Die Änderungen in der Datei "
           "gehen dann verloren.",
       "Datei wurde geändert"},
      {kLanguageEnglish,
       "The file '" + file.string() +
           "' was changed since it was opened or last saved here (in another window or by another program).\n\n"
           "Do you want to replace the changed file? The changes in the file will then be lost.",
       "File was changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    SwitchLanguage(c.language);
    // Put back before the two windows open the file, so that both read the same content and
    // neither starts with a file that changed behind it.
    WriteFile(file.filename().string(), base);
    auto* first = dynamic_cast<TMDIChild*>(Form().OpenDocument(file.string(), false, std::nullopt));
    auto* second = dynamic_cast<TMDIChild*>(Form().OpenDocument(file.string(), false, std::nullopt));
    ASSERT_TRUE(first && second);
    ASSERT_NE(first, second) << "File > Open of an open document gives a second window";
    prompts_.boxes.clear();
    Hole(first, 10000, 50000);
    first->DocumentChanged();
    EXPECT_TRUE(first->SavePanel());
    EXPECT_TRUE(prompts_.boxes.empty()) << "nothing changed since the first window read the file";
    // With this save the file no longer matches what the second window read, which sets up the
    // question that follows.
    EXPECT_EQ(holesInFile(), std::vector<int32_t>{10000});

    // The second window still shows the file as it was read: its save asks, No keeps the file.
    Hole(second, 40000, 50000);
    second->DocumentChanged();
    prompts_.answers = {mrNo};
    // A refused replacement counts as a failed save: the result is false and the document stays
    // modified, so closing the window still asks about the changes.
    EXPECT_FALSE(second->SavePanel());
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].text, c.text);
    EXPECT_EQ(prompts_.boxes[0].title, c.title);
    EXPECT_EQ(prompts_.boxes[0].icon, TMessageIcon::Warning);
    EXPECT_EQ(prompts_.boxes[0].buttons, TMessageButtons::YesNoDefaultNo);
    EXPECT_EQ(holesInFile(), std::vector<int32_t>{10000});
    EXPECT_TRUE(second->Modified());
    // Closing asks about the changes; saving them is refused again, and the window stays.
    prompts_.answers = {mrYes, mrNo};
    // Two questions are answered in turn: Yes to saving the changes, then No to replacing the
    // changed file. As the save did not happen, the close must be refused too, or the second
    // window's work would be lost.
    EXPECT_FALSE(second->FormCloseQuery());
    EXPECT_EQ(holesInFile(), std::vector<int32_t>{10000});
    // Yes replaces it; then the file is the second window's, and its next save asks nothing.
    prompts_.boxes.clear();
    prompts_.answers = {mrYes};
    EXPECT_TRUE(second->SavePanel());
    // From here to the end of the round the boxes are not cleared, so the count is a running
    // total: 1 after this Yes, still 1 after the two saves that ask nothing, 2 after the first
    // window's question and 3 after the last one.
    EXPECT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(holesInFile(), std::vector<int32_t>{40000});
    EXPECT_FALSE(second->Modified());
    second->DocumentChanged();
    // The document was only marked as changed, without an edit, to make this save write. It asks
    // nothing because the save before it renewed what this window knows of the file.
    EXPECT_TRUE(second->SavePanel());
    EXPECT_EQ(prompts_.boxes.size(), 1u);

    // A copy of the same content put in its place changes nothing.
    const std::string bytes = qxtest::ReadAll(file);
    WriteFile("copy.vzk", bytes);
    // The rename puts a different file with equal bytes under the name. A check by the file's
    // identity alone would take this for a change, so what has to count is the content.
    std::filesystem::rename(dir_.path() / "copy.vzk", file);
    second->DocumentChanged();
    EXPECT_TRUE(second->SavePanel());
    EXPECT_EQ(prompts_.boxes.size(), 1u) << "the same content, copied in: unchanged";
    // The first window read the file before the second one wrote it: it asks.
    first->DocumentChanged();
    prompts_.answers = {mrNo};
    EXPECT_FALSE(first->SavePanel());
    EXPECT_EQ(prompts_.boxes.size(), 2u);
    // Another program wrote the file: the second window asks too. Save As to another file
    // does not, nor does a save after it.
    const std::string changed = qxtest::ReadAll(file) + "x";
    WriteFile(file.filename().string(), changed);
    prompts_.answers = {mrNo};
    // One more byte at the end, written from outside, is enough for the question, although the
    // second window was the last one of the program to save this file.
    EXPECT_FALSE(second->SavePanel());
    EXPECT_EQ(prompts_.boxes.size(), 3u);
    const auto elsewhere = dir_.path() / ("elsewhere" + std::to_string(c.language) + ".vzk");
    prompts_.saveAnswers = {elsewhere};
    // The window turns to a file it has never read, so there is no earlier content to compare
    // with. Afterwards it belongs to the new file, and the change in the old one no longer
    // concerns it.
    EXPECT_TRUE(first->SavePanelAs());
    EXPECT_EQ(first->FileName(), elsewhere.string());
    first->DocumentChanged();
    EXPECT_TRUE(first->SavePanel());
    EXPECT_EQ(prompts_.boxes.size(), 3u);
    EXPECT_EQ(qxtest::ReadAll(file), changed) << "the changed file stays as it was";
    prompts_.answers = {mrNo};  // the close question of the second window
    for (TMDIChild* doc : {first, second}) doc->parentWidget()->close();
    // Closing takes effect in the event loop. The next round must start without these two windows,
    // leaving just the one from the start of the test.
    designertest::Pump([&] { return WindowCount() == 1; });
  }
  SwitchLanguage(kLanguageGerman);
}

// A save keeps what the user set up around the file: who owns it and which group may write
// it (a user of the group saving root's file, a writable file of root in a sticky folder
// that another user saves), a second name of the file (a hard link), and a symbolic link
// whose file is missing (Save As through it makes the file where it points). Each is saved
// without a message, with the saved status; the file holds the document.
TEST_F(ChildCommandsTest, ASaveKeepsOwnerGroupLinksAndTheLinkedFile) {
  // Giving files to other owners and then acting as one of them needs root, so for other users the
  // test is skipped and does not fail.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as other users";
  namespace fs = std::filesystem;
  constexpr uid_t kUser = 64111;
  constexpr gid_t kUsersGroup = 64211, kStaff = 64212;
  // The test folder is opened to everybody, because the save runs as another user who has to pass
  // through it to reach the files of the cases.
  fs::permissions(dir_.path(), fs::perms::all, fs::perm_options::replace);
  fs::permissions(dir_.path() / "registry", fs::perms::all, fs::perm_options::replace);
  // The user's own folder of save records.
  fs::create_directories(platform::SaveRecordFolder());
  // The folder is made by root, so it is handed to the user who saves; otherwise that user could
  // not write the records of a save into it.
  ASSERT_EQ(::chown(platform::SaveRecordFolder().c_str(), kUser, kUsersGroup), 0);
  std::string document;  // the bytes of the document as a save writes them
  {
    TMDIChild* doc = Doc();
    Hole(doc, 10000, 10000);
    prompts_.saveAnswers = {dir_.path() / "reference.vzk"};
    ASSERT_TRUE(doc->SavePanelAs());
    document = qxtest::ReadAll(dir_.path() / "reference.vzk");
  }
  struct Case {
    const char* what;
    const char* folder;
    mode_t folderMode;
    uid_t owner;
    gid_t group;
    mode_t mode;
    uid_t user;  // who saves
    bool hardLink, missingLinkedFile;
    std::string status;
  } cases[] = {
      {"root's file of the group staff", "gruppe", 0777, 0, kStaff, 0664, kUser, false, false, "Datei wurde gespeichert."},
      {"root's writable file in a sticky folder", "tmp", 01777, 0, 0, 0666, kUser, false, false, "File saved."},
      {"a file of two names", "links", 0755, 0, 0, 0644, 0, true, false, "Datei wurde gespeichert."},
      {"a link to a missing file", "verweis", 0755, 0, 0, 0644, 0, false, true, "File saved."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The language follows from the status text expected in the table, so the four cases cover
    // both languages without a column of their own.
    SwitchLanguage(c.status == "File saved." ? kLanguageEnglish : kLanguageGerman);
    const auto folder = dir_.path() / c.folder;
    fs::create_directories(folder);
    const auto file = folder / "tafel.vzk";
    const auto link = folder / "verweis.vzk";
    if (c.missingLinkedFile) {
      // The target is relative and therefore resolved from the link's own folder. It names the
      // same path as `file`, which does not exist yet, and so the checks below can read the result
      // through `file` in this case too.
      fs::create_symlink("tafel.vzk", link);
    } else {
      fs::copy_file(dir_.path() / "reference.vzk", file);
      ASSERT_EQ(::chown(file.c_str(), c.owner, c.group), 0);
      ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
      if (c.hardLink) fs::create_hard_link(file, folder / "zweiter.vzk");
    }
    // Set with chmod after the folder is filled, since the mode given when a folder is created is
    // cut by the umask. 01777 includes the sticky bit, which keeps users from removing or renaming
    // files of others in it; replacing root's file by a rename would fail there.
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    TMDIChild* doc;
    if (c.missingLinkedFile) {
      doc = Doc();
      Hole(doc, 10000, 10000);  // as in the reference
    } else {
      doc = dynamic_cast<TMDIChild*>(Form().OpenDocument(file.string(), false, std::nullopt));
      ASSERT_TRUE(doc);
    }
    // The second hole makes the document larger than the reference, which has one. The size
    // comparison below uses this to tell a file that was really written from one left as it was.
    Hole(doc, 20000, 20000);
    doc->DocumentChanged();
    // Ends a saved message that may still stand from the round before, so that the status read
    // below comes from this save.
    Form().StatusMessageTimerTimer();
    prompts_.boxes.clear();
    bool saved;
    {
      // The other user's identity lasts for the save alone. After this block the test is root
      // again and can inspect and close whatever the case left behind.
      std::optional<qxtest::AsUser> as;
      // Being in kStaff is what lets the user write the first case's file: it belongs to root with
      // mode 0664, so its group may write and others may not. Cases with user 0 save as root
      // without a switch.
      if (c.user != 0) as.emplace(c.user, kUsersGroup, std::vector<gid_t>{kUsersGroup, kStaff});
      if (c.missingLinkedFile) {
        prompts_.saveAnswers = {link};
        saved = doc->SavePanelAs();
      } else {
        saved = doc->SavePanel();
      }
    }
    EXPECT_TRUE(saved);
    // No box is expected here, but if one appears its text becomes the failure message, which
    // tells the reason at once.
    for (const auto& box : prompts_.boxes) ADD_FAILURE() << box.text;
    EXPECT_EQ(Form().StatusText(3), c.status);
    EXPECT_FALSE(doc->Modified());
    const std::string bytes = qxtest::ReadAll(file);
    EXPECT_TRUE(bytes.size() > document.size()) << "the file holds the document with its new hole";
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.owner);
    EXPECT_EQ(st.st_gid, c.group);
    // A file that existed keeps its mode exactly, including the special bits covered by 07777. One
    // newly made through the link gets the usual rights of a new file: with a umask of 022, 0666
    // becomes 0644.
    EXPECT_EQ(st.st_mode & 07777, c.missingLinkedFile ? (0666 & ~Umask()) : c.mode);
    if (c.hardLink) {
      // Two names must still lead to one file. Had the save put a new file in place of the old
      // one, the count would be 1 and "zweiter.vzk" would still hold the old document.
      EXPECT_EQ(st.st_nlink, 2u);
      EXPECT_TRUE(qxtest::ReadAll(folder / "zweiter.vzk") == bytes) << "the second name kept the old document";
    }
    if (c.missingLinkedFile) {
      EXPECT_TRUE(fs::is_symlink(link)) << "the link became a plain file";
      EXPECT_EQ(doc->FileName(), link.string());
    }
    // Nothing left beside it: no backup, no temporary file.
    int files = 0;
    // Adds 1 for an entry with another extension. The names the test itself makes, such as
    // "tafel.vzk" and "zweiter.vzk", end in ".vzk" and add 0.
    for (const auto& entry : fs::directory_iterator(folder)) files += entry.path().extension() != ".vzk";
    EXPECT_EQ(files, 0);
    doc->parentWidget()->close();
  }
  SwitchLanguage(kLanguageGerman);
}

// A document whose file the user may not write (its rights, whoever runs the program) is not
// replaced: the save is refused as for a folder without write rights, without asking first
// when the file changed meanwhile; the file and the document stay as they were.
TEST_F(ChildCommandsTest, AReadOnlyFileIsNotReplaced) {
  namespace fs = std::filesystem;
  const auto file = dir_.path() / "schreibgeschützt.vzk";
  {
    Doc();
    prompts_.saveAnswers = {file};
    Form().RunDocumentCommand(TDocCommand::SaveAs);
  }
  const std::string bytes = qxtest::ReadAll(file);
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(file, readOnly, fs::perm_options::replace);
  struct Case {
    int language;
    std::string text, title, status;
  } cases[] = {
      {kLanguageGerman,
       "Fehler beim öffnen der Datei: '" + file.string() + "'\nSie haben keine Berechtigung, hier zu schreiben.",
       "Datei kann nicht gesichert werden!", "Datei wurde gespeichert."},
      {kLanguageEnglish, "Error while opening the file: '" + file.string() + "'\nYou have no permission to write there.",
       "Can't save the file!", "File saved."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    SwitchLanguage(c.language);
    WriteFile(file.filename().string(), bytes);
    auto* doc = dynamic_cast<TMDIChild*>(Form().OpenDocument(file.string(), false, std::nullopt));
    ASSERT_TRUE(doc);
    Hole(doc, 10000, 10000);
    doc->DocumentChanged();
    // Clears the message of an earlier save. Without this the check below that the status is not
    // the saved text could fail because of an old message.
    Form().StatusMessageTimerTimer();
    const std::string changed = bytes + "x";  // another program wrote it meanwhile
    WriteFile(file.filename().string(), changed);
    prompts_.boxes.clear();
    prompts_.answers = {mrOK};
    EXPECT_FALSE(doc->SavePanel());
    // Both reasons to stop apply here, the missing write permission and the outside change. One
    // box, an error, shows that permission is checked first and that the user is not asked about a
    // replacement that cannot happen.
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].text, c.text);
    EXPECT_EQ(prompts_.boxes[0].title, c.title);
    EXPECT_EQ(prompts_.boxes[0].icon, TMessageIcon::Error);
    EXPECT_NE(Form().StatusText(3), c.status);
    EXPECT_TRUE(doc->Modified());
    EXPECT_FALSE(doc->Untitled());
    EXPECT_EQ(doc->FileName(), file.string());
    EXPECT_EQ(qxtest::ReadAll(file), changed);
    EXPECT_EQ(fs::status(file).permissions(), readOnly);
    // Save As onto it is refused the same way and keeps the window's name.
    const auto other = dir_.path() / ("other" + std::to_string(c.language) + ".vzk");
    prompts_.saveAnswers = {other};
    // Gives the window another file first, so that the refused Save As below has a name to fall
    // back to that differs from the read-only file's.
    EXPECT_TRUE(doc->SavePanelAs());
    fs::permissions(other, readOnly, fs::perm_options::replace);
    prompts_.saveAnswers = {file};
    prompts_.answers = {mrOK};
    EXPECT_FALSE(doc->SavePanelAs());
    EXPECT_EQ(doc->FileName(), other.string());
    EXPECT_EQ(qxtest::ReadAll(file), changed);
    doc->parentWidget()->close();
  }
  SwitchLanguage(kLanguageGerman);
}

TEST_F(ChildCommandsTest, OrderingSavesFirstAndStartsTheToolWithTheDocument) {
  const auto record = dir_.path() / "started.txt";
  const auto tool = dir_.path() / "Vuvorov";
  {
    std::ofstream script(tool);
    // The script writes its arguments one to a line into a temporary file and then renames it. The
    // record therefore appears complete in one step, and the wait below cannot catch it half
    // written.
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record.string() << ".tmp'\nmv '"
           << record.string() << ".tmp' '" << record.string() << "'\n";
  }
  // Without the execute right the script could not be started as a program.
  std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
  OrderToolPath = tool;
  TMDIChild* doc = Doc();
  ASSERT_TRUE(doc->CanRun(TDocCommand::OrderPanel));
  prompts_.answers = {mrCancel};
  // Cancelling at the notice that the file will be saved stops the whole order, so the tool is not
  // started with a document that is not on disk.
  EXPECT_FALSE(doc->OrderPanel());
  EXPECT_EQ(prompts_.boxes[0].text,
            "Die Datei 'Unbenannt1' wurde verändert und wird gespeichert, bevor die Vuvorovung fortgesetzt wird. ");
  EXPECT_EQ(prompts_.boxes[0].title, "Datei wird gespeichert");
  // The blank in the name checks that the path reaches the tool as one argument. If it were split,
  // the second line of the record would end at "my".
  const auto saved = dir_.path() / "my panel.vzk";
  prompts_.answers = {mrOK};
  prompts_.saveAnswers = {saved};
  EXPECT_TRUE(doc->OrderPanel());
  // The tool runs as a process of its own and OrderPanel does not promise that it is finished, so
  // the event loop runs until the record is there.
  ASSERT_TRUE(designertest::Pump([&] { return std::filesystem::exists(record); }));
  std::ifstream in(record);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(first, "/A");
  EXPECT_EQ(second, saved.string());
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "nothing"));
}

TEST_F(ChildCommandsTest, WeightAndPriceOfThePanel) {
  TMDIChild* doc = Doc();
  auto* border = dynamic_cast<TBorder*>(doc->PanelDoc().GetFirstElement());
  border->Density = 27;
  // Worked out for a panel of 100 x 100 x 2 mm: 1 x 1 x 0.02 dm is 0.02, times the density 27 is
  // 0.54, and the result is given in hundredths, so 54.
  EXPECT_EQ(doc->PanelWeight(), 54);
  // The price command is offered while a price window is installed. The installation ends with the
  // test.
  TInstallPriceWindow install(&price_);
  ASSERT_TRUE(doc->CanRun(TDocCommand::CalcPrice));
  doc->DocOptions().PriceKey = 1;
  GlobalOptions.Pricekey = 1400;
  // Plays a user who changes an option while the window is shown. The test does not reset this
  // flag, so the silent run further down can show that a leftover value does not mark the
  // document.
  price_.onShow = [](childtest::FakePrice& p) { p.changed = true; };
  std::string scale;
  doc->CalcPanelPrice(false, &scale);
  EXPECT_EQ(doc->DocOptions().PriceKey, 1400) << "an old price key gives way to the current one";
  EXPECT_EQ(price_.shows, 1);
  EXPECT_EQ(price_.document, &doc->PanelDoc()) << "a shown window works on the document";
  ASSERT_GE(price_.lines.size(), 3u);
  // The price lines are in Windows-1252, where \xfc is the letter ü, unlike the UTF-8 of the
  // message boxes.
  EXPECT_EQ(price_.lines[0], "Preisberechnung f\xfcr die Datei:");
  EXPECT_EQ(price_.lines[1], "Unbenannt1");
  EXPECT_EQ(price_.lines[2], "");
  EXPECT_FALSE(scale.empty());
  // A silent run after the window changed an option does not mark the document again.
  prompts_.saveAnswers = {dir_.path() / "priced.vzk"};
  doc->SavePanelAs();
  ASSERT_FALSE(doc->Modified());
  doc->CalcPanelPrice(true, nullptr);
  // The first argument asks for a silent run: the price is worked out without another showing, so
  // the count stays at 1.
  EXPECT_EQ(price_.shows, 1);
  EXPECT_FALSE(doc->Modified());
  // Nor does it leave the window pointing at a document that may close before its next showing.
  EXPECT_EQ(price_.document, nullptr);
  EXPECT_EQ(price_.options, nullptr);
}

TEST_F(ChildCommandsTest, CopyAndPasteIntoASecondWindowAndCut) {
  TMDIChild* first = Doc();
  TElement* a = Hole(first, 20000, 30000);
  TElement* b = Hole(first, 60000, 70000);
  first->PanelDoc().SelectList({a, b});
  Form().RunDocumentCommand(TDocCommand::Copy);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(data->hasFormat("Quellix Datei-Format"));
  ASSERT_TRUE(data->hasFormat("image/png"));
  QImage picture;
  ASSERT_TRUE(picture.loadFromData(data->data("image/png"), "PNG"));
  // The picture has 300 dots to the inch: 25400 / 300 is about 84.67 thousandths of a millimetre
  // for a dot, so the panel's width of 100000 gives about 1181 dots. Two dots of tolerance allow
  // for rounding and the edge.
  EXPECT_NEAR(picture.width(), 100000 / (25400.0 / 300), 2);

  TMDIChild* second = Doc();
  prompts_.saveAnswers = {dir_.path() / "second.vzk"};
  // Saving clears the modified mark, so when it is set at the end of this part the paste must have
  // set it.
  second->SavePanelAs();
  const int before = second->PanelDoc().GetElementCount();
  ASSERT_TRUE(second->CanRun(TDocCommand::Paste));
  Form().RunDocumentCommand(TDocCommand::Paste);
  ASSERT_EQ(second->PanelDoc().GetElementCount(), before + 2);
  const auto& pasted = second->PanelDoc().GetSelection();
  // The pasted elements become the selection, in the order they were copied and at the positions
  // they had in the first window.
  ASSERT_EQ(pasted.size(), 2u);
  EXPECT_EQ(pasted[0]->GetPosition(), (TPoint{20000, 30000}));
  EXPECT_EQ(pasted[1]->GetPosition(), (TPoint{60000, 70000}));
  EXPECT_TRUE(second->Modified());

  // Damaged clipboard data loses nothing and is reported.
  QByteArray damaged = data->data("Quellix Datei-Format");
  // Only the second half is spoiled. The start of the data still identifies it as a document, so
  // the message is "ist defekt!" and not "ist keine Frontplatte".
  for (qsizetype i = damaged.size() / 2; i < damaged.size(); ++i) damaged[i] = '\xff';
  auto* broken = new QMimeData;
  broken->setData("Quellix Datei-Format", damaged);
  // The clipboard takes ownership of the new data and drops what it held, so `data` from above
  // must not be used after this line. The damaged bytes were copied out before.
  QGuiApplication::clipboard()->setMimeData(broken);
  prompts_.answers = {mrOK};
  second->PasteFromClipboard();
  // At least as many, not exactly as many: elements read before the damaged part may have been
  // added, but none that were there may be lost.
  EXPECT_GE(second->PanelDoc().GetElementCount(), before + 2);
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].title, "Datei kann nicht geöffnet werden");
  EXPECT_EQ(prompts_.boxes[0].text, "Die Datei 'Quellix Datei-Format' ist defekt!");
  // In English the box names the format in English.
  SwitchLanguage(kLanguageEnglish);
  prompts_.boxes.clear();
  prompts_.answers = {mrOK};
  second->PasteFromClipboard();
  SwitchLanguage(kLanguageGerman);
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].title, "Can't open the file!");
  EXPECT_EQ(prompts_.boxes[0].text, "The file 'Quellix file format' is corrupt!");

  // Cut takes the selection out.
  Form().MDIArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
  first->PanelDoc().SelectList({a});
  // Called on the window itself, so the cut concerns the first document. The selected hole leaves
  // the panel and its neighbour stays.
  first->CutToClipboard();
  EXPECT_EQ(first->PanelDoc().IndexOfElement(a), -1);
  EXPECT_NE(first->PanelDoc().IndexOfElement(b), -1);
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("Quellix Datei-Format"));
}

TEST_F(ChildCommandsTest, PasteIsOneUndoStepNamedLikeAnInsert) {
  TMDIChild* first = Doc();
  first->PanelDoc().SelectList({Hole(first, 20000, 30000)});
  Form().RunDocumentCommand(TDocCommand::Copy);

  TMDIChild* second = Doc();
  TElement* own = Hole(second, 60000, 70000);
  second->PanelDoc().SelectList({own});
  // The coordinates are the new place of the selection, not a distance: the hole goes from 60000
  // to 61000. The move leaves an undo step with a name of its own, so the step added by the paste
  // can be told from it.
  second->PanelDoc().MoveSelection(61000, 70000, false);
  second->DocumentChanged();
  // A menu text carries its shortcut after a tab; what stands before the tab is the caption
  // compared here.
  const auto item = [&](const char* name) { return Form().Action(name)->text().section('\t', 0, 0).toStdString(); };
  ASSERT_EQ(item("UndoItem"), "&Rückgängig: Verschieben");
  const int before = second->PanelDoc().GetElementCount();

  Form().RunDocumentCommand(TDocCommand::Paste);
  ASSERT_EQ(second->PanelDoc().GetElementCount(), before + 1);
  TElement* pasted = second->PanelDoc().GetSelection().at(0);
  EXPECT_EQ(item("UndoItem"), "&Rückgängig: Einfügen");
  SwitchLanguage(kLanguageEnglish);
  // The caption is made anew when the language changes, so a step recorded in German is named in
  // English.
  EXPECT_EQ(item("UndoItem"), "&Undo: Insert");
  SwitchLanguage(kLanguageGerman);

  // Undo takes out exactly the pasted hole; the move before it stays.
  Form().RunDocumentCommand(TDocCommand::Undo);
  EXPECT_EQ(second->PanelDoc().GetElementCount(), before);
  // The pointer is kept on purpose: after Redo the same element object has to come back, and its
  // position is read through this pointer.
  EXPECT_EQ(second->PanelDoc().IndexOfElement(pasted), -1);
  EXPECT_EQ(own->GetPosition(), (TPoint{61000, 70000}));
  EXPECT_EQ(item("UndoItem"), "&Rückgängig: Verschieben");
  EXPECT_EQ(item("RedoItem"), "&Wiederherstellen: Einfügen");
  // Redo brings it back where it was pasted.
  Form().RunDocumentCommand(TDocCommand::Redo);
  ASSERT_EQ(second->PanelDoc().GetElementCount(), before + 1);
  // Indexes start at 0, so with `before` elements in the panel the next free index is `before`
  // itself: the hole returns to the end of the list, where the paste had put it.
  EXPECT_EQ(second->PanelDoc().IndexOfElement(pasted), before);
  EXPECT_EQ(pasted->GetPosition(), (TPoint{20000, 30000}));
  // Every step undone: the empty panel, without the pasted hole.
  while (second->CanRun(TDocCommand::Undo)) Form().RunDocumentCommand(TDocCommand::Undo);
  // The one element left is the outline. The window's own hole is gone as well, since inserting it
  // was an undo step too.
  EXPECT_EQ(second->PanelDoc().GetElementCount(), 1);
}

TEST_F(ChildCommandsTest, PasteOfDataThatIsNoPanelSaysSoAndChangesNothing) {
  TMDIChild* doc = Doc();
  TElement* hole = Hole(doc, 20000, 30000);
  doc->PanelDoc().SelectList({hole});
  prompts_.saveAnswers = {dir_.path() / "kept.vzk"};
  // Clears the modified mark, so that a rejected paste that wrongly marked the document would
  // show.
  doc->SavePanelAs();
  const QByteArray shortText("this is not a panel");
  struct Case {
    QByteArray data;
    int language;
    const char* title;
    const char* text;
  };
  // The same text in two lengths, 19 bytes and 1900 bytes: data too short for a document and data
  // with plenty to read must both be recognised as no panel, not as a damaged one.
  const Case cases[] = {
      {shortText, kLanguageGerman, "Datei kann nicht geöffnet werden",
       "Die Datei 'Quellix Datei-Format' ist keine Frontplatte."},
      {shortText.repeated(100), kLanguageGerman, "Datei kann nicht geöffnet werden",
       "Die Datei 'Quellix Datei-Format' ist keine Frontplatte."},
      {shortText, kLanguageEnglish, "Can't open the file!", "The file 'Quellix file format' is no frontplanel."},
      {shortText.repeated(100), kLanguageEnglish, "Can't open the file!",
       "The file 'Quellix file format' is no frontplanel."},
  };
  for (const Case& c : cases) {
    auto* data = new QMimeData;
    data->setData("Quellix Datei-Format", c.data);
    QGuiApplication::clipboard()->setMimeData(data);
    SwitchLanguage(c.language);
    prompts_.boxes.clear();
    prompts_.answers = {mrOK};
    Form().RunDocumentCommand(TDocCommand::Paste);
    SwitchLanguage(kLanguageGerman);
    ASSERT_EQ(prompts_.boxes.size(), 1u) << c.text;
    EXPECT_EQ(prompts_.boxes[0].title, c.title);
    EXPECT_EQ(prompts_.boxes[0].text, c.text);
    // The outline and the one hole. The count, the selection and the modified mark together show
    // that the paste stopped before it touched the document.
    EXPECT_EQ(doc->PanelDoc().GetElementCount(), 2) << c.text;
    EXPECT_EQ(doc->PanelDoc().GetSelection(), std::vector<TElement*>{hole}) << c.text;
    EXPECT_FALSE(doc->Modified()) << c.text;
  }
}

TEST_F(ChildCommandsTest, UndoRedoRepeatAndGridAlignMarkTheDocumentModified) {
  TMDIChild* doc = Doc();
  // Positions ending in 100 lie off the grid of 500 set further down (20100 leaves a remainder of
  // 100), so the alignment at the end has something to move.
  TElement* hole = Hole(doc, 10100, 10100);
  doc->PanelDoc().SelectList({hole});
  doc->PanelDoc().MoveSelection(20100, 20100, false);
  // Saves first, which clears the modified mark, so that the mark found after the command comes
  // from that command. A failing ASSERT in here leaves this lambda but not the test. The file name
  // differs for each command, so no save meets an existing file.
  auto saveAndRun = [&](TDocCommand command, const char* name) {
    prompts_.saveAnswers = {dir_.path() / (std::string(name) + ".vzk")};
    doc->SavePanelAs();
    ASSERT_FALSE(doc->Modified());
    ASSERT_TRUE(doc->CanRun(command)) << name;
    Form().RunDocumentCommand(command);
    EXPECT_TRUE(doc->Modified()) << name;
  };
  saveAndRun(TDocCommand::Undo, "undo");
  EXPECT_EQ(hole->GetPosition(), (TPoint{10100, 10100}));
  EXPECT_EQ(Form().Action("RedoItem")->text().section('\t', 0, 0).toStdString(), "&Wiederherstellen: Verschieben");
  saveAndRun(TDocCommand::Redo, "redo");
  doc->PanelDoc().SelectList({hole});
  saveAndRun(TDocCommand::Repeat, "repeat");
  doc->DocOptions().GridX = doc->DocOptions().GridY = 500;
  doc->PanelDoc().SelectList({hole});
  saveAndRun(TDocCommand::GridAlign, "grid");
  EXPECT_EQ(doc->PanelDoc().GetSelectionReference().x % 500, 0);
}

// The notes are written for the access level 64 that is set here; with 0 at the end the same call
// must write nothing.
TEST_F(ChildCommandsTest, NotesListNeededColoursOnceAscendingWithoutMinusOne) {
  TInstallNotesWindow install(&notes_);
  GlobalOptions.Admin = 64;
  ASSERT_NE(GravurColors, nullptr);
  ASSERT_GE(GravurColors->Count(), 2);
  const TGravurColor& low = GravurColors->Items()[0];
  const TGravurColor& high = GravurColors->Items()[1];
  TMDIChild* doc = Doc();
  dynamic_cast<TBorder*>(doc->PanelDoc().GetFirstElement())->Remark = "Bitte eilig";
  // One list covers the three rules: the higher number comes first and has to move behind the
  // lower, it comes twice and has to appear once, and -1 has to be left out.
  for (int number : {high.Nummer, -1, low.Nummer, high.Nummer}) {
    auto* item = dynamic_cast<TGravurItem*>(doc->PanelDoc().NewElement(etGravurItem, 3, 10000, 10000, false));
    item->ColorNumber = number;
  }
  doc->DocOptions().GravurAus = false;
  const int fits = notes_.fits;
  doc->FillNotesWindow();
  // The order is decided by Nummer, whichever of the two entries comes first in the colour table.
  // The names are stored in Windows-1252 while the notes are UTF-8, hence the conversion.
  const std::vector<std::string> expected = {
      "Bitte eilig", "Nicht auslegen!", "Benötigte Farben:",
      platform::Utf8From1252(std::min(low, high, [](auto& x, auto& y) { return x.Nummer < y.Nummer; }).Names[0]),
      platform::Utf8From1252(std::max(low, high, [](auto& x, auto& y) { return x.Nummer < y.Nummer; }).Names[0])};
  EXPECT_EQ(notes_.lines, expected);
  // The window is fitted to its text once for a filling, after however many lines were written.
  EXPECT_EQ(notes_.fits, fits + 1);
  doc->DocOptions().GravurAus = true;
  doc->FillNotesWindow();
  EXPECT_EQ(std::count(notes_.lines.begin(), notes_.lines.end(), "Nicht auslegen!"), 0);
  // Ctrl+Space shows and hides the window.
  doc->FormKeyDown(Qt::Key_Space, Qt::ControlModifier);
  EXPECT_TRUE(notes_.shown);
  GlobalOptions.Admin = 0;
  // Emptied by hand, so that lines found afterwards could only come from this call.
  notes_.lines.clear();
  doc->FillNotesWindow();
  EXPECT_TRUE(notes_.lines.empty()) << "other access levels have no notes";
}

}  // namespace

namespace {

// Notes the captions shown and counts the closings, and lets the load run through by answering
// that nobody cancelled.
class RecordingProgress : public TProgressDisplay {
 public:
  void Show(const std::string& caption) override { captions.push_back(caption); }
  void SetProgress(int32_t, const std::string&) override {}
  void ProcessMessages() override {}
  bool Cancelled() override { return false; }
  void Close() override { ++closed; }
  std::vector<std::string> captions;
  int closed = 0;
};

// Stands in for the align dialog: returns the reply a test has put into `answer` and keeps the
// number of selected elements it was told at each showing.
class FakeAlign : public TAlignDialog {
 public:
  TAnswer Show(int selected) override {
    counts.push_back(selected);
    return answer;
  }
  TAnswer answer;
  std::vector<int> counts;
};

TEST_F(ChildCommandsTest, OpeningShowsItsProgressAndTakesTheFilesOptions) {
  TMDIChild* doc = Doc();
  // A grid width set for this document and stored in its file. Finding 635 in the newly opened
  // window shows that the options were read from the file along with the panel.
  doc->DocOptions().GridX = 635;
  const auto file = dir_.path() / "Grün.vzk";
  prompts_.saveAnswers = {file};
  doc->SavePanelAs();
  RecordingProgress progress;
  TInstallProgressDisplay install(&progress);
  TDocumentWindow* opened = Form().OpenDocument(file.string(), false, std::nullopt);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(progress.captions, std::vector<std::string>{"Lade Datei:" + file.string()});
  EXPECT_EQ(progress.closed, 1);
  EXPECT_EQ(opened->DocOptions().GridX, 635);
  EXPECT_FALSE(opened->Modified());
  EXPECT_EQ(opened->Widget()->windowTitle().toStdString(), "Grün.vzk");
  EXPECT_EQ(Form().Settings.RecentFiles.front(), file.string());
}

TEST_F(ChildCommandsTest, EditPopupCommandsNeedTheirDialogsAndMarkChanges) {
  TMDIChild* doc = Doc();
  TElement* a = Hole(doc, 20000, 20000);
  TElement* b = Hole(doc, 40000, 30000);
  doc->PanelDoc().SelectList({a, b});
  // Without their dialogs the commands are not offered.
  for (TDocCommand c : {TDocCommand::Move, TDocCommand::Align, TDocCommand::CreateMacro, TDocCommand::EditBorder,
                        TDocCommand::CalcPrice, TDocCommand::Print, TDocCommand::Export})
    EXPECT_FALSE(doc->CanRun(c)) << static_cast<int>(c);
  // From here to the end of the test the coordinates dialog is installed, which is what makes Move
  // available. The align dialog below works the same way.
  TInstallCoordinatesDialog coordinates(&coordinates_);
  FakeAlign align;
  TInstallAlignDialog installAlign(&align);
  ASSERT_TRUE(doc->CanRun(TDocCommand::Move));

  // Move: the dialog shows the reference point from the origin and moves it where asked.
  doc->DocOptions().OriginX = 1000;
  const TPoint reference = doc->PanelDoc().GetSelectionReference();
  // The entered point is measured from the origin, which was moved to x = 1000, so 9000 becomes
  // 10000 on the panel. The dialog's starting value is converted the other way, by taking 1000
  // off.
  coordinates_.answers = {{.Action = 0, .X = 9000, .Y = 9000}};
  Form().RunDocumentCommand(TDocCommand::Move);
  ASSERT_EQ(coordinates_.requests.size(), 1u);
  EXPECT_EQ(coordinates_.requests[0].Caption, "Ausgewählte Elemente verändern");
  EXPECT_EQ(coordinates_.requests[0].X, reference.x - 1000);
  EXPECT_FALSE(coordinates_.requests[0].PointEntry);
  EXPECT_EQ(doc->PanelDoc().GetSelectionReference(), (TPoint{10000, 9000}));
  EXPECT_EQ(doc->PanelDoc().GetUndoKind(), 3);
  // Rotate by 90 degrees as a copy; Cancel changes nothing.
  const int count = doc->PanelDoc().GetElementCount();
  coordinates_.answers = {{.Action = 1, .X = 9000, .Y = 9000, .Angle = 90, .MakeCopy = true}, {}};
  Form().RunDocumentCommand(TDocCommand::Move);
  // Two elements are selected and the rotation makes copies, so two are added. The empty second
  // reply queued above is the cancelled dialog of the next Move.
  EXPECT_EQ(doc->PanelDoc().GetElementCount(), count + 2);
  EXPECT_EQ(doc->PanelDoc().GetUndoKind(), 4);
  const int undo = doc->PanelDoc().GetUndoCount();
  Form().RunDocumentCommand(TDocCommand::Move);
  // A cancelled dialog must not leave an empty undo step behind, which the user would later have
  // to undo without seeing an effect.
  EXPECT_EQ(doc->PanelDoc().GetUndoCount(), undo);

  // Align as the dialog says, told how many are selected.
  align.answer = {.Ok = true, .Horizontal = 1, .Vertical = 0, .Reference = 0};
  Form().RunDocumentCommand(TDocCommand::Align);
  EXPECT_EQ(align.counts, std::vector<int>{2});
  EXPECT_EQ(doc->PanelDoc().GetUndoKind(), 7);

  // Group and ungroup: the popup offers the one that fits.
  Form().RunDocumentCommand(TDocCommand::Group);
  // A group counts as one selected element. The status text still tells how many objects it holds.
  ASSERT_EQ(doc->PanelDoc().GetSelectionCount(), 1);
  EXPECT_FALSE(Form().Action("PopupGroup")->isVisible());
  EXPECT_TRUE(Form().Action("PopupUnGroup")->isVisible());
  EXPECT_TRUE(Form().Action("PopupUnGroup")->isEnabled());
  EXPECT_EQ(Form().StatusText(3), "Gruppe von 2 Objekten ausgewählt");
  Form().RunDocumentCommand(TDocCommand::UnGroup);
  EXPECT_EQ(doc->PanelDoc().GetSelectionCount(), 2);
  EXPECT_TRUE(Form().Action("PopupGroup")->isVisible());
  EXPECT_EQ(Form().StatusText(3), "2 Objekte ausgewählt");

  // Delete; 'M' in the hole tool inserts at the entered point through the dialog.
  Form().RunDocumentCommand(TDocCommand::Delete);
  EXPECT_EQ(doc->PanelDoc().GetSelectionCount(), 0);
  std::vector<TPoint> dialogAt;
  // Takes the place of the hole's own dialog and notes where the new element stood when it was
  // called. The element already has its position by then.
  doc->PanelDoc().SetEditHook(etHole, [&](TElement* e) {
    dialogAt.push_back(e->GetPosition());
    return false;
  });
  Form().Action("HoleBtn")->trigger();
  coordinates_.answers = {{.Action = 0, .X = 5000, .Y = 6000}};
  EXPECT_TRUE(doc->FormKeyDown(Qt::Key_M, {}));
  EXPECT_EQ(coordinates_.requests.back().Caption, "Bezugspunkt festlegen");
  EXPECT_TRUE(coordinates_.requests.back().PointEntry);
  EXPECT_EQ(dialogAt.size(), 1u);
  // The entry 5000 / 6000 with the origin at x = 1000 gives 6000 / 6000. The hook returned false,
  // and the hole stays in the panel all the same.
  EXPECT_EQ(doc->PanelDoc().GetLastElement()->GetPosition(), (TPoint{6000, 6000}));
  // The panel properties go through the outline's dialog.
  bool outlineEdited = false;
  doc->PanelDoc().SetEditHook(etBorder, [&](TElement*) {
    outlineEdited = true;
    return false;
  });
  Form().RunDocumentCommand(TDocCommand::EditBorder);
  EXPECT_TRUE(outlineEdited);
  EXPECT_EQ(doc->PanelDoc().GetUndoKind(), 5);
}

}  // namespace

namespace {

// Counts how many windows were given their edit hooks and how often the outline's hook ran. The
// hook returns false in place of a real dialog.
class CountingEditEvents : public TElementEditEvents {
 public:
  void Install(TDocumentWindow& window) override {
    ++installs;
    window.PanelDoc().SetEditHook(etBorder, [this](TElement*) {
      ++edits;
      return false;
    });
  }
  int installs = 0, edits = 0;
};

TEST_F(ChildCommandsTest, EveryNewWindowGetsTheElementDialogsEditEvents) {
  CountingEditEvents events;
  // Must be in place before Doc() makes the window, because a window gets its edit hooks while it
  // is being created.
  TInstallElementEditEvents install(&events);
  TMDIChild* doc = Doc();
  EXPECT_EQ(events.installs, 1);
  EXPECT_EQ(events.edits, 1) << "the new panel's outline through its dialog";
  ASSERT_TRUE(doc->CanRun(TDocCommand::EditBorder));
  ASSERT_TRUE(doc->CanRun(TDocCommand::EditSelected));
  Form().RunDocumentCommand(TDocCommand::EditSelected);
  // With no element selected the command falls back to the outline, so the same hook runs once
  // more.
  EXPECT_EQ(events.edits, 2) << "nothing selected: the outline";
  // A double click edits too; its second release is not a new click.
  doc->PaintBoxDblClick();
  EXPECT_EQ(events.edits, 3);
  // A double click brings two releases of the button. The second one, here in the middle of the
  // panel, must not start a choice as the release of a fresh click would.
  doc->PaintBoxMouseUp(Qt::LeftButton, {}, Px(doc, 50000, 50000));
  EXPECT_FALSE(doc->ChoiceActive());
}

}  // namespace
