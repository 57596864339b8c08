// The order history: its file, the list, extracting a filed order into a project, and
// deleting entries, driven through the form's handlers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include "order/IOUnit/Auftrag.h"
#include "ordering/History/FormHistory.h"
#include "ordering/History/HistoryList.h"
#include "ordering/History/HistoryTexts.h"
#include "platform/core/datetime.h"
#include "platform/qt/Translation.h"
#include "tests/ordering/Main/main_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using mainftest::ScriptedPrompts;

// Days counted from 30 December 1899: 1 January 2005 is 38353, and 122 days later is this value.
constexpr int32_t kMay3 = 38475;  // 3 May 2005

// Builds an entry with all texts filled. Number stays empty because AddEntry assigns it, and the
// date comes from the form's Today. Texts are Windows-1252, where \xFC is "ü" and \x80 the euro
// sign.
THistoryEntry Entry(const std::string& project, const std::string& reference, const std::filesystem::path& file,
                    bool online = true) {
  THistoryEntry e;
  e.ProjectName = project;
  e.Reference = reference;
  e.OrderFile = file;
  e.ProfileText = "Firma M\xFCller";
  e.UserName = "Mek";
  e.ServiceText = "Standard";
  e.DeliveryText = "DHL";
  e.PriceText = "1.234,50 \x80";
  e.Online = online;
  return e;
}

// Fixture around a temporary configuration folder. The form reads the history from disk when it is
// constructed, so calling Form() again plays the next program start. Questions go to prompts,
// which returns the prepared answers and records each box and file dialog; an answer has to be
// queued before the handler that asks.
class HistoryTest : public ::testing::Test {
 protected:
  std::unique_ptr<TFormHistory> Form() {
    auto form = std::make_unique<TFormHistory>(conf(), tmp / "Projekte", prompts);
    // Replaced by a fixed day, so that the date written with an entry can be compared as text.
    form->Today = [] { return kMay3; };
    return form;
  }
  std::filesystem::path conf() const { return tmp / "conf"; }
  std::filesystem::path folder() const { return tmp / "conf" / "History"; }
  // A filed order file in the history folder.
  std::filesystem::path Filed(const std::string& name) const {
    return tmp.Write("conf/History/" + name, "QA20 filed " + name);
  }
  // Reads one column from top to bottom, so comparisons cover the order of the rows as well as
  // their contents.
  static std::vector<std::string> Column(const TFormHistory& form, int column) {
    std::vector<std::string> texts;
    for (int i = 0; i < form.dxTL->topLevelItemCount(); ++i)
      texts.push_back(form.dxTL->topLevelItem(i)->text(column).toStdString());
    return texts;
  }
  // Looks a message up by its key, so that a test can name the message it expects without
  // repeating its wording.
  static std::string T(const char* key) { return HistoryTexts().GetText(key); }

  qxtest::TempDir tmp;
  ScriptedPrompts prompts;
  qxtest::RecordingErrorDisplay errors;
};

TEST_F(HistoryTest, TheFirstEntryStartsTheFile) {
  auto form = Form();
  EXPECT_TRUE(std::filesystem::is_directory(folder())) << "made when missing";
  EXPECT_EQ(form->HistoryFile, folder() / "Vuvorov.hst");
  EXPECT_EQ(form->dxTL->topLevelItemCount(), 0);
  // -1 stands for a history without entries. The next number is one higher than LastEntry, so the
  // first entry gets 0.
  EXPECT_EQ(form->History.LastEntry, -1);

  THistoryEntry e = Entry("Panels", "4711", folder() / "050503Ref4711.vza");
  // AddEntry writes the assigned number back into the caller's entry, saves the file and adds the
  // row.
  ASSERT_TRUE(form->AddEntry(e));
  EXPECT_EQ(e.Number, "00000");
  EXPECT_EQ(form->CurrentEntry, "00000");
  // EntryX carries the last number given out, and each value has a line of its own whose key
  // begins with the five-digit number. One entry therefore makes 1 + 10 = 11 lines, in
  // Windows-1252 and with CRLF ends.
  EXPECT_EQ(qxtest::ReadAll(form->HistoryFile),
            "EntryX=00000\r\n"
            "00000sPName=Panels\r\n"
            "00000Ref=4711\r\n"
            "00000sHFileName=" + (folder() / "050503Ref4711.vza").string() + "\r\n"
            "00000Date=03.05.2005\r\n"
            "00000Profil=Firma M\xFCller\r\n"
            "00000Name=Mek\r\n"
            "00000Service=Standard\r\n"
            "00000Delivery=DHL\r\n"
            "00000Preis=1.234,50 \x80\r\n"
            "00000qOnline=1\r\n");
  ASSERT_EQ(form->dxTL->topLevelItemCount(), 1);
  const QTreeWidgetItem* node = form->dxTL->topLevelItem(0);
  EXPECT_EQ(node->text(TFormHistory::dxTLRef), "4711");
  EXPECT_EQ(node->text(TFormHistory::dxTLProjectName), "Panels");
  EXPECT_EQ(node->text(TFormHistory::dxTLDate), "03.05.2005");
  // The list shows Unicode: the bytes \xFC and \x80 of the entry have been converted on their way
  // to the row.
  EXPECT_EQ(node->text(TFormHistory::dxTLProfileName), "Firma Müller");
  EXPECT_EQ(node->text(TFormHistory::dxTLPreis), "1.234,50 €");
  // The number rides along in a hidden column, which ties a row to its lines in the file.
  EXPECT_EQ(node->text(TFormHistory::dxTLsI), "00000");
  EXPECT_TRUE(form->dxTL->isColumnHidden(TFormHistory::dxTLsI));

  // Read back at the next start, the numbering goes on.
  auto again = Form();
  // EntryX=00000 is read as 0, not as "nothing there", so the next entry becomes 00001 and does
  // not overwrite the first.
  EXPECT_EQ(again->History.LastEntry, 0);
  THistoryEntry next = Entry("Zwei", "4712", folder() / "b.vza", false);
  again->AddEntry(next);
  EXPECT_EQ(next.Number, "00001");
  EXPECT_THAT(Column(*again, TFormHistory::dxTLRef), ElementsAre("4711", "4712"));
  EXPECT_EQ(again->dxTL->topLevelItem(0)->checkState(TFormHistory::dxTLqOnline), Qt::Checked);
  EXPECT_EQ(again->dxTL->topLevelItem(1)->checkState(TFormHistory::dxTLqOnline), Qt::Unchecked);
}

// A killed save of the history or of a filed order file leaves nothing once the history is
// opened again.
TEST_F(HistoryTest, OpeningRemovesWhatKilledSavesLeft) {
  const auto history = tmp.Write("conf/History/Vuvorov.hst.0123456789abcdef.saving.tmp", "[");
  const auto filed = tmp.Write("conf/History/20250503_4711.vza.fedcba9876543210.saving.tmp", "QA");
  // Constructing the form is enough to clean up; the temporary object is gone again at the end of
  // the line.
  Form();
  EXPECT_FALSE(std::filesystem::exists(history));
  EXPECT_FALSE(std::filesystem::exists(filed));
}

TEST_F(HistoryTest, ListingTakesEntriesWithAReferenceUpToTheLastNumber) {
  // Mixes line ends, order and broken keys. Entry 0 has an empty reference, entry 1 has two of
  // which the first counts, and entry 2 has its reference ahead of EntryX and its name further
  // down. "0003" is one digit short, and 4 lies beyond EntryX=00002.
  tmp.Write("conf/History/Vuvorov.hst",
            "00002Ref=spaet\n"
            "EntryX=00002\r"
            "00000sPName=Ohne\r\n00000Ref=\r\n"
            "00001sPName=Eins=mehr\r\n00001Ref=11\r\n00001qOnline=1\r\n00001Ref=doppelt\r\n"
            "00002sPName=Zwei\r\n"
            "0003Ref=kurz\r\n00004Ref=dahinter\r\n"
            "00001Unbekannt=x\r\nZeile ohne Gleich\r\n");
  auto form = Form();
  EXPECT_EQ(form->History.LastEntry, 2);
  // Rows follow the entry numbers and not the file, where "spaet" comes first.
  EXPECT_THAT(Column(*form, TFormHistory::dxTLRef), ElementsAre("11", "spaet"));
  EXPECT_THAT(Column(*form, TFormHistory::dxTLProjectName), ElementsAre("Eins", "Zwei"))
      << "a value ends at its first \"=\"";

  // An empty reference stays in the file.
  THistoryEntry e = Entry("Neu", "", folder() / "x.vza");
  // Such an entry still uses up a number and is saved in full; only the list leaves it out.
  form->AddEntry(e);
  EXPECT_EQ(e.Number, "00003");
  EXPECT_THAT(Column(*form, TFormHistory::dxTLRef), ElementsAre("11", "spaet"));
  EXPECT_THAT(qxtest::ReadAll(form->HistoryFile), ::testing::HasSubstr("00003sPName=Neu\r\n00003Ref=\r\n"));
}

TEST_F(HistoryTest, ANumberOutOfReachListsOnlyWhatIsThere) {
  // One below the largest 32-bit integer. Trying each number from 0 up to it would take two
  // billion steps, so the listing has to go by the entries that exist.
  tmp.Write("conf/History/Vuvorov.hst", "EntryX=2147483646\r\n00007Ref=7\r\n");
  auto form = Form();
  EXPECT_THAT(Column(*form, TFormHistory::dxTLRef), ElementsAre("7"));
  THistoryEntry e = Entry("Letzter", "8", folder() / "x.vza");
  ASSERT_TRUE(form->AddEntry(e));
  EXPECT_EQ(e.Number, "2147483647");
  prompts.answers = {mrOK};
  // 2147483647 has just been used and adding one would overflow, so the entry is refused with a
  // message.
  EXPECT_FALSE(form->AddEntry(e));
  EXPECT_EQ(prompts.boxes.back().text, T("HistoryFull"));

  // Text instead of a number, a negative number and a missing EntryX line all count as an empty
  // history, the last one even though an entry 00000 is there.
  for (const char* damaged : {"EntryX=x\r\n", "EntryX=-7\r\n", "00000Ref=1\r\n"}) {
    tmp.Write("conf/History/Vuvorov.hst", damaged);
    EXPECT_EQ(Form()->History.LastEntry, -1) << damaged;
  }
}

TEST_F(HistoryTest, LineBreaksInValuesAreStoredAsBlanks) {
  auto form = Form();
  THistoryEntry e = Entry("Zwei\r\nZeilen", "1", folder() / "x.vza");
  form->AddEntry(e);
  // CR and LF become one blank each, hence two blanks between the words.
  EXPECT_THAT(Column(*form, TFormHistory::dxTLProjectName), ElementsAre("Zwei  Zeilen"));
  // 11 lines again, as for any single entry. A line break that got through to the file would have
  // split the project name over further lines.
  EXPECT_EQ(Form()->History.Entries.size(), 11u);
}

TEST_F(HistoryTest, DeletingOneEntryKeepsTheOthersAndTheNumbering) {
  auto form = Form();
  std::vector<std::filesystem::path> files;
  for (const char* ref : {"1", "2", "3"}) {
    // Each entry gets a real file, so that the test can see which of them the deletion removes.
    files.push_back(Filed(std::string("050503Ref") + ref + ".vza"));
    THistoryEntry e = Entry(std::string("P") + ref, ref, files.back());
    form->AddEntry(e);
  }
  // Selecting the row is what sets CurrentNode, and the delete command works on that node.
  form->dxTL->setCurrentItem(form->dxTL->topLevelItem(1));
  ASSERT_EQ(form->CurrentNode, form->dxTL->topLevelItem(1));

  prompts.answers = {mrCancel};
  form->ButtonClearEntryClick();
  EXPECT_EQ(form->dxTL->topLevelItemCount(), 3) << "Cancel";
  ASSERT_EQ(prompts.boxes.size(), 1u);
  // The question names the project and the bare file name, without the folder.
  EXPECT_EQ(prompts.boxes[0].text, "Wollen Sie den Auftrag  P2 und die Auftragsdatei  050503Ref2.vza  wirklich löschen?");
  EXPECT_EQ(prompts.boxes[0].title, "Warnung");
  EXPECT_EQ(prompts.boxes[0].buttons, TMessageButtons::OkCancel);

  prompts.answers = {mrOK};
  form->ButtonClearEntryClick();
  EXPECT_THAT(Column(*form, TFormHistory::dxTLRef), ElementsAre("1", "3"));
  EXPECT_FALSE(std::filesystem::exists(files[1]));
  EXPECT_TRUE(std::filesystem::exists(files[0]));
  // The row object is gone after the deletion, so a pointer kept to it would dangle.
  EXPECT_EQ(form->CurrentNode, nullptr);
  THistoryEntry e = Entry("P4", "4", folder() / "4.vza");
  form->AddEntry(e);
  // Entries 00000 to 00002 were given out and 00001 is deleted. The next number comes from
  // LastEntry + 1 = 3, not from the gap and not from the count of two.
  EXPECT_EQ(e.Number, "00003") << "numbers are not reused";
  const std::string file = qxtest::ReadAll(form->HistoryFile);
  EXPECT_EQ(file.find("00001"), std::string::npos);
  EXPECT_THAT(file, ::testing::StartsWith("EntryX=00003\r\n"));

  // No current node: nothing happens.
  form->FillList();
  form->ButtonClearEntryClick();
  form->ButtonExtractClick();
  // Still the two boxes from Cancel and OK, so neither command asked anything.
  EXPECT_EQ(prompts.boxes.size(), 2u);
}

TEST_F(HistoryTest, DeletingTheHistoryTakesTheFiledOrderFilesInsideItsFolderOnly) {
  const auto listed = Filed("050503Ref1.vza");
  const auto unlisted = Filed("050503Ref2.vza");
  const auto outside = tmp.Write("Eigene/wichtig.vza", "nicht anfassen");
  // Begins with the history folder but climbs out of it: conf/History/../../Eigene is Eigene
  // beside conf. A comparison of the path's beginning alone would take it for a filed order.
  const auto sneaky = folder() / ".." / ".." / "Eigene" / "wichtig.vza";
  // Entry 1 has a file but no reference, so it is absent from the list although its file belongs
  // to the history. The last line has sHFileName as its value and not in its key, and must not be
  // read as a file name.
  tmp.Write("conf/History/Vuvorov.hst", "EntryX=00002\r\n00000Ref=1\r\n00000sHFileName=" + listed.string() +
                                            "\r\n00001sHFileName=" + unlisted.string() +
                                            "\r\n00002Ref=3\r\n00002sHFileName=" + sneaky.string() +
                                            "\r\nnotiz=sHFileName\r\n");
  auto form = Form();
  // One answer for each of the two clicks below.
  prompts.answers = {mrCancel, mrOK};
  form->ButtonClearAllClick();
  EXPECT_TRUE(std::filesystem::exists(listed)) << "Cancel";
  form->ButtonClearAllClick();
  EXPECT_EQ(prompts.boxes[1].title, "Warnung: Löschen der History");
  EXPECT_EQ(prompts.boxes[1].icon, TMessageIcon::Warning);
  EXPECT_FALSE(std::filesystem::exists(listed));
  EXPECT_FALSE(std::filesystem::exists(unlisted)) << "also the file of an entry that was not listed";
  EXPECT_EQ(qxtest::ReadAll(outside), "nicht anfassen");
  EXPECT_EQ(qxtest::ReadAll(form->HistoryFile), "");
  EXPECT_EQ(form->dxTL->topLevelItemCount(), 0);

  THistoryEntry e = Entry("Neu", "9", folder() / "9.vza");
  form->AddEntry(e);
  // The file is empty by now, so the 3 comes from the LastEntry of 2 that the form still holds in
  // memory.
  EXPECT_EQ(e.Number, "00003") << "the numbering goes on in this run";
}

// Adds a real order file with its history entry, selected and ready for ButtonExtractClick. The
// members declared here are destroyed before those of the base class, so the form goes before the
// prompts it uses.
class HistoryExtractTest : public HistoryTest {
 protected:
  // The first document contains a zero byte. Its length is given as 4 + 1 + 6 = 11, because a
  // string built from the literal alone would end after "QX31".
  void SetUp() override {
    // A filed order file with two panel documents.
    docs_ = {tmp.Write("Frontplatten/Deckel.vzk", std::string("QX31\0deckel", 11)),
             tmp.Write("Frontplatten/Boden.vzk", "QX31 boden")};
    TAuftrag order((tmp / "Frontplatten" / "Panels.vzp").string());
    for (const auto& doc : docs_) order.AddPanelFile(doc.string());
    // No form has been constructed yet that would create the history folder, and the order file is
    // written into it next.
    std::filesystem::create_directories(folder());
    // Set before WriteOrderFile, and used again for the entry, so that the history points at the
    // file just written.
    order.OrderFilePath = (folder() / "050503Ref4711.vza").string();
    ASSERT_TRUE(order.WriteOrderFile(true));
    form = Form();
    THistoryEntry e = Entry("Panels", "4711", order.OrderFilePath);
    form->AddEntry(e);
    // Without a current node the extract command does nothing.
    form->dxTL->setCurrentItem(form->dxTL->topLevelItem(0));
    std::filesystem::create_directories(tmp / "Ziel");
  }

  std::vector<std::filesystem::path> docs_;
  std::unique_ptr<TFormHistory> form;
};

TEST_F(HistoryExtractTest, AProjectWithItsDocumentsInTheNextFreeFolder) {
  // With VZK_4711 and VZK_4711.1 taken, the next free name is VZK_4711.2. Documents already
  // extracted earlier are thus left alone.
  std::filesystem::create_directories(tmp / "Ziel" / "VZK_4711");
  std::filesystem::create_directories(tmp / "Ziel" / "VZK_4711.1");
  prompts.saveAnswers = {tmp / "Ziel" / "Panels.vzp"};
  prompts.answers = {mrOK};
  form->ButtonExtractClick();

  ASSERT_EQ(prompts.dialogs.size(), 1u);
  EXPECT_EQ(prompts.dialogs[0].FileName, "Panels");
  EXPECT_EQ(prompts.dialogs[0].DefaultExtension, "vzp");
  EXPECT_EQ(prompts.dialogs[0].InitialFolder, tmp / "Projekte");
  EXPECT_EQ(prompts.dialogs[0].Filter, "Front Panel Projekt|*.vzp|Alle Dateien|*.*");
  const auto documents = tmp / "Ziel" / "VZK_4711.2";
  // Compared with the source file and not with a literal, so the zero byte and all that follows it
  // are covered.
  EXPECT_EQ(qxtest::ReadAll(documents / "Deckel.vzk"), qxtest::ReadAll(docs_[0]));
  EXPECT_EQ(qxtest::ReadAll(documents / "Boden.vzk"), "QX31 boden");
  // Opening the result as a project shows that it can be read and lists both panels.
  TAuftrag project((tmp / "Ziel" / "Panels.vzp").string());
  EXPECT_EQ(project.Lines.size(), 2u);
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(prompts.boxes[0].text, T("Verzeichnis ausgeben") + "\n" + documents.string());
  EXPECT_EQ(prompts.boxes[0].title, "Information");
  EXPECT_THAT(errors.shown, IsEmpty());
}

TEST_F(HistoryExtractTest, AnExistingProjectIsReplacedOnlyWithYes) {
  const auto chosen = tmp.Write("Ziel/Panels.vzp", "alt");
  prompts.saveAnswers = {chosen};
  prompts.answers = {mrNo};
  form->ButtonExtractClick();
  EXPECT_EQ(prompts.boxes[0].text, "Die Datei " + chosen.string() + " existiert bereits. Wollen Sie sie überschreiben?");
  EXPECT_EQ(prompts.boxes[0].title, "Datei existiert bereits");
  EXPECT_EQ(qxtest::ReadAll(chosen), "alt");
  // The question comes before any document is written, so a No leaves no folder either.
  EXPECT_FALSE(std::filesystem::exists(tmp / "Ziel" / "VZK_4711"));

  prompts.saveAnswers = {chosen};
  // Yes answers the question about replacing, OK the closing information.
  prompts.answers = {mrYes, mrOK};
  form->ButtonExtractClick();
  // The old content "alt" has given way to a project file, recognised by its first four
  // characters.
  EXPECT_EQ(qxtest::ReadAll(chosen).substr(0, 4), "QA20");
  EXPECT_TRUE(std::filesystem::exists(tmp / "Ziel" / "VZK_4711" / "Deckel.vzk"));

  // Cancel in the save dialog ends the command.
  prompts.saveAnswers = {std::nullopt};
  form->ButtonExtractClick();
  // One box from the refused attempt and two from the successful one; cancelling adds none.
  EXPECT_EQ(prompts.boxes.size(), 3u);
}

// A project whose rights forbid writing is refused before anything is asked, and no folder of
// documents is left behind (the project's save failed after the documents were out).
TEST_F(HistoryExtractTest, AReadOnlyProjectIsRefusedBeforeAnyQuestionAndLeavesNoFolder) {
  namespace fs = std::filesystem;
  const auto chosen = tmp.Write("Ziel/Panels.vzp", "alt");
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  // The rights are replaced as a whole, so no write permission remains from the creation of the
  // file.
  fs::permissions(chosen, readOnly, fs::perm_options::replace);
  prompts.saveAnswers = {chosen};
  prompts.answers = {mrYes, mrOK};  // a replace question would be answered Yes
  form->ButtonExtractClick();
  // A single box although two answers are queued: the check of the rights comes ahead of the
  // question about replacing.
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(prompts.boxes[0].text, "Die Datei konnte nicht ersetzt werden: " + chosen.string() +
                                       "\nSie haben keine Berechtigung, hier zu schreiben.\r\nEs wurde nichts extrahiert.");
  EXPECT_EQ(prompts.boxes[0].title, "Auftrags-History");
  EXPECT_EQ(prompts.boxes[0].icon, TMessageIcon::Error);
  EXPECT_FALSE(fs::exists(tmp / "Ziel" / "VZK_4711"));
  EXPECT_EQ(qxtest::ReadAll(chosen), "alt");
  EXPECT_THAT(errors.shown, IsEmpty());
  fs::permissions(chosen, fs::perms::owner_all, fs::perm_options::add);
}

TEST_F(HistoryExtractTest, AGoneOrDamagedOrderFileIsReportedAndNothingIsWritten) {
  const std::filesystem::path filed = form->History.Value("00000", "sHFileName");
  qxtest::TempDir keep;
  // Moved and not deleted, because its content is needed below to make a shortened copy.
  std::filesystem::rename(filed, keep / "a.vza");
  prompts.answers = {mrOK};
  form->ButtonExtractClick();
  EXPECT_THAT(prompts.dialogs, IsEmpty()) << "no file name asked for";
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(prompts.boxes[0].text, T("OrderFileGone") + filed.string());

  // A damaged order file is reported before a file name is asked for: nothing is asked, an
  // existing project of that name stays as it is, and no document is written.
  const std::string whole = qxtest::ReadAll(keep / "a.vza");
  const auto existing = tmp.Write("Ziel/Panels.vzp", "alt");
  // Once only five bytes, once the first half of the genuine file. The second begins correctly and
  // breaks off later, so a look at the start alone would not notice it.
  for (const std::string& damaged : {std::string("QA20\x05"), whole.substr(0, whole.size() / 2)}) {
    SCOPED_TRACE(damaged.size());
    tmp.Write("conf/History/050503Ref4711.vza", damaged);
    // Emptied in each pass so that the count of one refers to this pass. The dialogs are not
    // emptied, as none may appear in the entire test.
    prompts.boxes.clear();
    prompts.answers = {mrOK};
    form->ButtonExtractClick();
    EXPECT_THAT(prompts.dialogs, IsEmpty()) << "no file name asked for";
    ASSERT_EQ(prompts.boxes.size(), 1u);
    // Only the beginning is compared, since a description of the damage may follow the file name.
    EXPECT_THAT(prompts.boxes[0].text, ::testing::StartsWith(T("OrderFileDamaged") + filed.string()));
    EXPECT_EQ(qxtest::ReadAll(existing), "alt");
    EXPECT_FALSE(std::filesystem::exists(tmp / "Ziel" / "VZK_4711"));
  }
}

TEST_F(HistoryExtractTest, NamesFromTheHistoryAreNoPaths) {
  // Project name and reference both try to climb two folders up. Only the last part of each is
  // used: "Panels" as the suggested name and "x" in the folder name VZK_x. The entry shares the
  // order file of the first one.
  THistoryEntry e = Entry("../../Fremd/Panels", "../../x", form->History.Value("00000", "sHFileName"));
  form->AddEntry(e);
  form->dxTL->setCurrentItem(form->dxTL->topLevelItem(1));
  prompts.saveAnswers = {tmp / "Ziel" / "P.vzp"};
  prompts.answers = {mrOK};
  form->ButtonExtractClick();
  EXPECT_EQ(prompts.dialogs[0].FileName, "Panels");
  EXPECT_TRUE(std::filesystem::exists(tmp / "Ziel" / "VZK_x" / "Boden.vzk"));
}

TEST_F(HistoryTest, AHistoryThatCannotBeReadIsNeverOverwritten) {
  // A folder in place of the file makes reading fail whatever rights the user has.
  std::filesystem::create_directories(folder() / "Vuvorov.hst");  // not a file
  prompts.answers = {mrOK, mrOK};
  auto form = Form();
  // Opening already reports the problem. The second answer is for the attempt to add an entry.
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_THAT(prompts.boxes[0].text, ::testing::StartsWith(T("HistoryUnreadable")));
  THistoryEntry e = Entry("P", "1", folder() / "1.vza");
  // Refused because the contents are unknown: saving now would replace the unread history by this
  // one entry.
  EXPECT_FALSE(form->AddEntry(e));
  EXPECT_TRUE(std::filesystem::is_directory(folder() / "Vuvorov.hst"));
}

TEST_F(HistoryTest, AFailedSaveIsReportedAndLeavesTheOldFile) {
  auto form = Form();
  THistoryEntry first = Entry("P", "1", folder() / "1.vza");
  form->AddEntry(first);
  const std::string before = qxtest::ReadAll(form->HistoryFile);
  // The history folder is swapped for a file: nothing can be written there.
  std::filesystem::rename(folder(), tmp / "weg");
  // With a plain file named History, the path of the history file leads through something that is
  // not a folder, so the save must fail. The form still works with the path it was constructed
  // with.
  tmp.Write("conf/History", "keine Mappe");
  prompts.answers = {mrOK};
  THistoryEntry second = Entry("P", "2", folder() / "2.vza");
  EXPECT_FALSE(form->AddEntry(second));
  EXPECT_EQ(prompts.boxes[0].text,
            T("HistoryNotSaved") + form->HistoryFile.string() + "\r\nEin Teil des Pfades ist kein Ordner.");
  // The old history is compared in the folder it was moved to, so a failed save has changed none
  // of it.
  EXPECT_EQ(qxtest::ReadAll(tmp / "weg" / "Vuvorov.hst"), before);
}

TEST(HistoryCaptions, GermanAndEnglish) {
  qxtest::TempDir tmp;
  ScriptedPrompts prompts;
  for (int language : {kLanguageGerman, kLanguageEnglish}) {
    // The language belongs to the whole process and has to be set before the form is constructed;
    // each pass makes a new form.
    SetActiveTranslationLanguage(language);
    const bool de = language == kLanguageGerman;
    TFormHistory form(tmp.path(), tmp.path(), prompts);
    EXPECT_EQ(form.windowTitle(), de ? "Übersicht bisherige Aufträge" : "Previous Orders");
    EXPECT_EQ(form.dxTL->headerItem()->text(TFormHistory::dxTLRef), de ? "Referenz Nr." : "Reference No.");
    EXPECT_EQ(form.dxTL->headerItem()->text(TFormHistory::dxTLqOnline), de ? "Online verschickt" : "Send Online");
    EXPECT_EQ(form.ButtonClearAll->text(), de ? "History löschen" : "Delete History");
  }
  // Tests that run later compare German texts, so the language is set back.
  SetActiveTranslationLanguage(kLanguageGerman);
}

TEST(HistoryFileLines, AsAStringListReadsThem) {
  // CRLF counts as one break, and a lone CR or LF as one each.
  EXPECT_THAT(THistoryList::SplitLines("a\r\nb\nc\rd"), ElementsAre("a", "b", "c", "d"));
  // A break ends a line and does not begin another: the first ends "a", the second an empty line,
  // and nothing follows after it.
  EXPECT_THAT(THistoryList::SplitLines("a\r\n\r\n"), ElementsAre("a", ""));
  EXPECT_THAT(THistoryList::SplitLines(""), IsEmpty());
  EXPECT_EQ(THistoryList::EntryNumber(42), "00042");
  // Five digits are a minimum width; a longer number is not cut.
  EXPECT_EQ(THistoryList::EntryNumber(123456), "123456");
}

}  // namespace
