// Project commands of the main window: new, open, save, save as, extract, exit, and the
// question before a modified order is replaced.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QPlainTextEdit>

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include <sys/stat.h>

#include "ordering/Print/Quotation.h"
#include "tests/support/as_user.h"
#include "tests/support/file_size_limit.h"
#include "window_fixture.h"

namespace {

using mainftest::WindowTest;

class ProjectTest : public WindowTest {
 protected:
  // A project file with `count` panel lines whose documents are there.
  std::filesystem::path Project(const std::string& name, int count) {
    const auto path = dir_.path() / (name + ".vzp");
    TAuftrag order(path.string());
    for (int i = 0; i < count; ++i) {
      const std::string document = name + std::to_string(i) + ".vzk";
      order.AddPanelFile(dir_.Write("docs/" + document, "panel " + document).string()).State = 0;
    }
    EXPECT_TRUE(order.WriteOrderFile(false));
    return path;
  }
};

TEST_F(ProjectTest, OpeningReplacesEveryRow) {
  const auto two = Project("zwei", 2);
  auto form = Make();
  for (int i = 0; i < 5; ++i) PanelWithData(*form, "x.vzk", 100);
  form->Order->Modified = false;
  prompts_.openAnswers = {{two}};
  form->FileOpenItemClick();
  ASSERT_EQ(prompts_.dialogs.size(), 1u);
  EXPECT_EQ(prompts_.dialogs[0].Title, "Projekt öffnen");
  EXPECT_EQ(prompts_.dialogs[0].InitialFolder, Install() / "Project" / "");
  EXPECT_EQ(form->Rows().Count(), 2);
  EXPECT_EQ(form->dxTL->model()->rowCount(), 2);
  EXPECT_EQ(Cell(*form, 1, TColFile), "zwei1.vzk");
  EXPECT_EQ(Cell(*form, 1, TColPos), "  2");
  EXPECT_EQ(form->windowTitle().toStdString(), "Rudedadevuza Zedavoziv - zwei");

  // A second project: the caption names only it.
  const auto three = Project("drei", 3);
  prompts_.openAnswers = {{three}};
  form->FileOpenItemClick();
  EXPECT_EQ(form->windowTitle().toStdString(), "Rudedadevuza Zedavoziv - drei");
  EXPECT_EQ(form->Rows().Count(), 3);
}

// A project saved in the German program and opened in the English one (and the other way
// round): the lines whose material the installation knows show it in the program's language
// at once, in the list and the quotation, where they kept the saved language until the
// prices were updated. Other lines keep their text; the project does not count as changed
// and its file stays as it was until it is saved.
TEST_F(ProjectTest, MaterialsShowInTheProgramsLanguageAsSoonAsTheProjectIsOpen) {
  WriteInstallFile("Material.ini",
                   "[Aluminium eloxiert]\nNummer=1\nNameKurz=Alu elox.\nNameKurzGB=Alu anod.\n"
                   "Name1=natur eloxiert\nNameGB1=natural anodised\n");
  const struct {
    int language;
    const char* saved;   // the known material's text as the project holds it
    const char* shown;   // as the program shows it
    const char* own;     // customer material
  } cases[] = {
      {1, "Alu elox. / natur eloxiert", "Alu anod. / natural anodised", "Own Material"},
      {0, "Alu anod. / natural anodised", "Alu elox. / natur eloxiert", "Eigenes Material"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    SetLanguage(c.language);
    const auto path = dir_.path() / ("materialien" + std::to_string(c.language) + ".vzp");
    {
      TAuftrag order(path.string());
      const auto panel = [&](const char* name, int32_t material, const char* text, int32_t state,
                             int32_t flags) {
        TFile& line = order.AddPanelFile(dir_.Write(std::string("docs/") + name, "panel").string());
        line.State = state;
        line.MaterialNumber = material;
        line.ColourNumber = 1;
        line.Material = text;
        line.Flags |= flags;
      };
      panel("bekannt.vzk", 1, c.saved, 0, 0);
      panel("fremd.vzk", 77, "Sondermaterial / blau", 0, 0);
      panel("eigen.vzk", 1, "Kundenmaterial", 0, kFlagCustomerMaterial);
      panel("neu.vzk", 1, c.saved, kStateNewPanel, 0);
      ASSERT_TRUE(order.WriteOrderFile(false));
    }
    const std::string bytes = qxtest::ReadAll(path);
    auto form = Make();
    form->Order->Modified = false;
    prompts_.openAnswers = {{path}};
    form->FileOpenItemClick();
    ASSERT_EQ(form->Rows().Count(), 4);
    EXPECT_EQ(Cell(*form, 0, TColMat), c.shown);
    EXPECT_EQ(Cell(*form, 1, TColMat), "Sondermaterial / blau") << "a material the installation lacks";
    EXPECT_EQ(Cell(*form, 2, TColMat), c.own);
    EXPECT_EQ(Cell(*form, 3, TColMat), "??????????????");
    EXPECT_FALSE(form->Order->Modified);
    EXPECT_EQ(qxtest::ReadAll(path), bytes) << "opening writes nothing";
    // The quotation prints what the list shows.
    for (int col = 0; col < form->dxTL->model()->columnCount(); ++col)
      if (col != TColPos && col != TColFile && col != TColMenge && col != TColPreis && col != TColRabatt &&
          col != TColSum && col != TColMat)
        form->dxTL->setColumnHidden(col, true);
    form->resize(1200, 600);
    form->show();
    QCoreApplication::processEvents();
    const TQuotation q = form->GatherQuotation();
    const auto column = std::find_if(q.Columns.begin(), q.Columns.end(),
                                     [](const TQuotationColumn& col) { return col.Column == TColMat; });
    ASSERT_NE(column, q.Columns.end());
    EXPECT_EQ(column->Cells[0], c.shown);
    // Saved, the project holds the program's language.
    ASSERT_TRUE(form->FileSaveItemClick());
    TAuftrag saved(path.string());
    ASSERT_EQ(saved.Lines.size(), 4u);
    EXPECT_EQ(static_cast<const TFile&>(*saved.Lines[0]).Material, c.shown);
    EXPECT_EQ(static_cast<const TFile&>(*saved.Lines[1]).Material, "Sondermaterial / blau");
    EXPECT_EQ(static_cast<const TFile&>(*saved.Lines[2]).Material, "Kundenmaterial");
    form.reset();
  }
}

TEST_F(ProjectTest, NewAfterAModifiedOrderAsksFirst) {
  const auto two = Project("alt", 2);
  auto form = Make();
  prompts_.openAnswers = {{two}};
  form->FileOpenItemClick();
  form->MemoBemerk->setPlainText("geändert");
  ASSERT_TRUE(form->Order->Modified);

  prompts_.answers = {mrCancel};
  form->FileNewItemClick();
  EXPECT_EQ(prompts_.boxes.back().text, "Soll das Projekt 'alt.vzp' gespeichert werden?");
  EXPECT_EQ(form->Order->Lines.size(), 2u);

  prompts_.answers = {mrNo};
  form->FileNewItemClick();
  EXPECT_TRUE(form->Order->Lines.empty());
  EXPECT_EQ(form->Rows().Count(), 0);
  EXPECT_TRUE(form->Order->IsNew);
  EXPECT_FALSE(form->Order->Modified);
  EXPECT_EQ(form->windowTitle().toStdString(), "Rudedadevuza Zedavoziv - unbenannt");
  EXPECT_TRUE(form->MemoBemerk->toPlainText().isEmpty());
  // The old project is as it was.
  EXPECT_EQ(TAuftrag(two.string()).Remark, "");
}

TEST_F(ProjectTest, ACancelledSaveAsKeepsTheOrderAndCancelsWhatAsked) {
  auto form = Make();
  PanelWithData(*form, "a.vzk", 100);
  ASSERT_TRUE(form->Order->Modified);
  // New: "Yes, save", then the save-as dialog is cancelled.
  prompts_.answers = {mrYes};
  prompts_.saveAnswers = {std::nullopt};
  form->FileNewItemClick();
  EXPECT_EQ(form->Order->Lines.size(), 1u);
  EXPECT_TRUE(form->Order->IsNew);
  EXPECT_TRUE(form->Order->Modified);
  // Open: the same, and no open dialog.
  prompts_.answers = {mrYes};
  prompts_.saveAnswers = {std::nullopt};
  form->FileOpenItemClick();
  EXPECT_EQ(form->Order->Lines.size(), 1u);
  EXPECT_EQ(prompts_.dialogs.size(), 2u);  // two save dialogs, nothing else
  // Exit: the window stays.
  form->show();
  prompts_.answers = {mrYes};
  prompts_.saveAnswers = {std::nullopt};
  form->FileExitItemClick();
  EXPECT_TRUE(form->isVisible());
  // Saved after all: the window closes.
  prompts_.answers = {mrYes};
  prompts_.saveAnswers = {dir_.path() / "endlich.vzp"};
  form->FileExitItemClick();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "endlich.vzp"));
}

// Save As with the project filter gives a name that does not end in ".vzp" that extension,
// a dot in the name notwithstanding; "All files" takes the name as typed.
TEST_F(ProjectTest, SaveAsGivesTheProjectFiltersExtensionToANameWithoutIt) {
  struct Case {
    const char* typed;
    int filter;  // 1 the projects, 2 all files
    const char* saved;
  } cases[] = {
      {"v1.2 Projekt", 1, "v1.2 Projekt.vzp"},
      {"Projekt.VZP", 1, "Projekt.VZP"},
      {"v1.3 Projekt", 2, "v1.3 Projekt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto form = Make();
    PanelWithData(*form, "a.vzk", 100);
    prompts_.saveAnswers = {TSaveFileAnswer(dir_.path() / c.typed, c.filter)};
    EXPECT_TRUE(form->FileSaveAsItemClick());
    const auto saved = dir_.path() / c.saved;
    EXPECT_EQ(form->Order->ProjectPath, saved.string());
    EXPECT_EQ(TAuftrag(saved.string()).Lines.size(), 1u);
    if (std::string(c.typed) != c.saved) EXPECT_FALSE(std::filesystem::exists(dir_.path() / c.typed));
  }
  EXPECT_TRUE(prompts_.boxes.empty());
  EXPECT_EQ(prompts_.dialogs[0].DefaultExtension, "vzp");
}

// A project that cannot be written is reported with the system's reason, in the window's
// language.
TEST_F(ProjectTest, AFailedSaveTellsWhyInTheWindowsLanguage) {
  struct Case {
    int language;
    const char* what;
    const char* why;
  } cases[] = {
      {0, "Die Datei kann nicht angelegt werden: ", "Ein Teil des Pfades ist kein Ordner."},
      {1, "The file cannot be created: ", "A part of the path is not a folder."},
  };
  const auto notAFolder = dir_.Write("Datei", "x");
  for (const Case& c : cases) {
    SetLanguage(c.language);
    auto form = Make();
    PanelWithData(*form, "a.vzk", 100);
    errors_.shown.clear();
    prompts_.saveAnswers = {notAFolder / "p.vzp"};
    EXPECT_FALSE(form->FileSaveAsItemClick());
    ASSERT_EQ(errors_.shown.size(), 1u) << c.language;
    EXPECT_EQ(errors_.shown[0], std::string(c.what) + (notAFolder / "p.vzp").string() + "\n" + c.why);
  }
}

// A "save as" that fails (a folder that is not there, a path through a file as a folder
// without write rights is, a full disk, a read-only file, names the file cannot hold) leaves
// the project as it was: its name and path, its new-ness, the caption, the printed
// quotation's name and title, and the file the next save writes.
TEST_F(ProjectTest, AFailedSaveAsKeepsTheProjectsNameAndPath) {
  namespace fs = std::filesystem;
  const auto old = Project("Altes Projekt", 1);
  const auto notAFolder = dir_.Write("Datei", "x");
  const auto readOnly = dir_.Write("Schreibgeschützt \u03C9.vzp", "fremd");
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                  fs::perm_options::replace);
  struct Case {
    const char* what;
    fs::path target;
    bool limited = false;        // the disk takes no more than a few bytes
    bool storable = true;        // the project's panel names fit the file's code page
  } cases[] = {
      {"a folder that is not there", dir_.path() / "fehlt" / "Projekt \u03C9.vzp"},
      {"a folder that cannot take it", notAFolder / "Projekt \u03C9.vzp"},
      {"a full disk", dir_.path() / "Projekt \u03C9.vzp", true},
      {"a read-only file", readOnly},
      {"names the file cannot hold", dir_.path() / "Projekt \u03C9.vzp", false, false},
  };
  for (const bool fromNew : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (fromNew ? ", a new project" : ", an opened project"));
      auto form = Make();
      if (!fromNew) {
        prompts_.openAnswers = {{old}};
        form->FileOpenItemClick();
      }
      const std::string caption = form->windowTitle().toStdString();
      if (!fromNew) ASSERT_THAT(caption, ::testing::EndsWith(" - Altes Projekt"));
      const TAuftrag& order = *form->Order;
      const std::string path = order.ProjectPath, displayName = order.DisplayName, baseName = order.BaseName;
      const TQuotation before = form->GatherQuotation();
      const std::string oldBytes = qxtest::ReadAll(old);
      PanelWithData(*form, dir_.Write(c.storable ? "Pänel.vzk" : "Pänel \u03C9.vzk", "x").string(), 100);
      errors_.shown.clear();
      prompts_.boxes.clear();
      prompts_.answers = {mrOK};
      prompts_.saveAnswers = {c.target};
      {
        std::optional<qxtest::FileSizeLimit> limit;
        if (c.limited) limit.emplace(16);
        EXPECT_FALSE(form->FileSaveAsItemClick());
      }
      EXPECT_EQ(errors_.shown.size() + prompts_.boxes.size(), 1u) << "the failure is told once";
      EXPECT_EQ(form->windowTitle().toStdString(), caption);
      EXPECT_EQ(order.ProjectPath, path);
      EXPECT_EQ(order.DisplayName, displayName);
      EXPECT_EQ(order.BaseName, baseName);
      EXPECT_EQ(order.IsNew, fromNew);
      EXPECT_TRUE(order.Modified);
      const TQuotation q = form->GatherQuotation();
      EXPECT_EQ(q.JobTitle, before.JobTitle);
      EXPECT_EQ(q.Values.front(), before.Values.front());
      if (!fromNew) EXPECT_EQ(q.JobTitle, "Vuvorovung Altes Projekt");
      if (c.target == readOnly) {
        EXPECT_EQ(qxtest::ReadAll(readOnly), "fremd");
      } else {
        EXPECT_FALSE(fs::exists(c.target));
      }
      EXPECT_EQ(qxtest::ReadAll(old), oldBytes);
      if (!c.storable) continue;
      // The next save writes the project's own file, or asks for one for a new project.
      prompts_.dialogs.clear();
      if (fromNew) prompts_.saveAnswers = {std::nullopt};
      EXPECT_EQ(form->FileSaveItemClick(), !fromNew);
      EXPECT_EQ(prompts_.dialogs.size(), fromNew ? 1u : 0u);
      if (!fromNew) EXPECT_EQ(TAuftrag(old.string()).Lines.size(), order.Lines.size());
    }
  }
}

// A project file whose rights give the user no write right is not replaced, whoever runs the
// program: the save is refused as for a folder without write rights, in the window's language;
// the file and the order stay as they were.
TEST_F(ProjectTest, AReadOnlyProjectIsNotReplaced) {
  namespace fs = std::filesystem;
  const auto project = Project("geschützt", 1);
  const std::string bytes = qxtest::ReadAll(project);
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(project, readOnly, fs::perm_options::replace);
  const struct {
    int language;
    std::string text;
  } cases[] = {
      {0, "Die Datei konnte nicht ersetzt werden: " + project.string() +
              "\nSie haben keine Berechtigung, hier zu schreiben."},
      {1, "The file could not be replaced: " + project.string() + "\nYou have no permission to write there."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    SetLanguage(c.language);
    auto form = Make();
    prompts_.openAnswers = {{project}};
    form->FileOpenItemClick();
    form->MemoBemerk->setPlainText("geändert");
    errors_.shown.clear();
    EXPECT_FALSE(form->FileSaveItemClick());
    ASSERT_EQ(errors_.shown.size(), 1u);
    EXPECT_EQ(errors_.shown[0], c.text);
    EXPECT_TRUE(form->Order->Modified);
    EXPECT_EQ(qxtest::ReadAll(project), bytes);
    EXPECT_EQ(fs::status(project).permissions(), readOnly);
  }
}

// A save keeps what the user set up around the project file: who owns it and which group
// may write it (a user of the group saving root's project, a writable project of root in a
// sticky folder that another user saves), a second name of the file (a hard link), and a
// symbolic link whose file is missing (Save As through it makes the file where it points).
// Each is saved without a message; the file holds the order.
TEST_F(ProjectTest, ASaveKeepsOwnerGroupLinksAndTheLinkedFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as other users";
  namespace fs = std::filesystem;
  constexpr uid_t kUser = 64121;
  constexpr gid_t kUsersGroup = 64221, kStaff = 64222;
  fs::permissions(dir_.path(), fs::perms::all, fs::perm_options::replace);
  // The user's own settings and save records.
  const auto registry = platform::RegistryFile(platform::RegistryRoot::CurrentUser);
  fs::create_directories(platform::SaveRecordFolder());
  for (const fs::path& own : {registry.parent_path(), registry, platform::SaveRecordFolder()})
    if (fs::exists(own)) ASSERT_EQ(::chown(own.c_str(), kUser, kUsersGroup), 0) << own;
  struct Case {
    const char* what;
    const char* folder;
    mode_t folderMode;
    uid_t owner;
    gid_t group;
    mode_t mode;
    uid_t user;  // who saves
    bool hardLink, missingLinkedFile;
  } cases[] = {
      {"root's project of the group staff", "gruppe", 0777, 0, kStaff, 0664, kUser, false, false},
      {"root's writable project in a sticky folder", "tmp", 01777, 0, 0, 0666, kUser, false, false},
      {"a project of two names", "links", 0755, 0, 0, 0644, 0, true, false},
      {"a link to a missing project", "verweis", 0755, 0, 0, 0644, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto folder = dir_.path() / c.folder;
    fs::create_directories(folder);
    const auto file = folder / "auftrag.vzp";
    const auto link = folder / "verweis.vzp";
    std::string before;
    auto form = Make();
    if (c.missingLinkedFile) {
      fs::create_symlink("auftrag.vzp", link);
      PanelWithData(*form, "a.vzk", 100);
    } else {
      fs::rename(Project(c.folder, 1), file);
      before = qxtest::ReadAll(file);
      ASSERT_EQ(::chown(file.c_str(), c.owner, c.group), 0);
      ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
      if (c.hardLink) fs::create_hard_link(file, folder / "zweiter.vzp");
      prompts_.openAnswers = {{file}};
      form->FileOpenItemClick();
      form->MemoBemerk->setPlainText("geändert");
    }
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    errors_.shown.clear();
    prompts_.boxes.clear();
    bool saved;
    {
      std::optional<qxtest::AsUser> as;
      if (c.user != 0) as.emplace(c.user, kUsersGroup, std::vector<gid_t>{kUsersGroup, kStaff});
      if (c.missingLinkedFile) {
        prompts_.saveAnswers = {link};
        saved = form->FileSaveAsItemClick();
      } else {
        saved = form->FileSaveItemClick();
      }
    }
    EXPECT_TRUE(saved);
    for (const auto& shown : errors_.shown) ADD_FAILURE() << shown;
    for (const auto& box : prompts_.boxes) ADD_FAILURE() << box.text;
    EXPECT_FALSE(form->Order->Modified);
    const std::string bytes = qxtest::ReadAll(file);
    EXPECT_TRUE(bytes != before) << "the project was not written";
    EXPECT_EQ(TAuftrag(file.string()).Lines.size(), 1u);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.owner);
    EXPECT_EQ(st.st_gid, c.group);
    if (!c.missingLinkedFile) EXPECT_EQ(st.st_mode & 07777, c.mode);
    if (c.hardLink) {
      EXPECT_EQ(st.st_nlink, 2u);
      EXPECT_TRUE(qxtest::ReadAll(folder / "zweiter.vzp") == bytes) << "the second name kept the old project";
    }
    if (c.missingLinkedFile) {
      EXPECT_TRUE(fs::is_symlink(link)) << "the link became a plain file";
      EXPECT_EQ(form->Order->ProjectPath, link.string());
    }
    int files = 0;  // no backup, no temporary file beside it
    for (const auto& entry : fs::directory_iterator(folder)) files += entry.path().extension() != ".vzp";
    EXPECT_EQ(files, 0);
  }
}

// A project changed on disk since this window read or wrote it (a second instance, a copy, a
// sync tool) is replaced only when the user says so: No writes nothing and leaves the order
// modified.
TEST_F(ProjectTest, ASaveAsksBeforeItReplacesAProjectChangedOnDisk) {
  const auto project = Project("geteilt", 1);
  const struct {
    int language;
    std::string text, title;
  } cases[] = {
      {0,
       "Die Datei '" + project.string() +
           "' wurde geändert, seit sie hier geöffnet oder zuletzt gespeichert wurde (in einem anderen Fenster oder "
           "von einem anderen Programm).\n\nWollen Sie die geänderte Datei ersetzen? Die Änderungen in der Datei "
           "gehen dann verloren.",
       "Datei wurde geändert"},
      {1,
       "The file '" + project.string() +
           "' was changed since it was opened or last saved here (in another window or by another program).\n\n"
           "Do you want to replace the changed file? The changes in the file will then be lost.",
       "File was changed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    SetLanguage(c.language);
    auto form = Make();
    prompts_.openAnswers = {{project}};
    form->FileOpenItemClick();
    // Saved here: nothing to ask.
    form->MemoBemerk->setPlainText("hier 1");
    prompts_.boxes.clear();
    EXPECT_TRUE(form->FileSaveItemClick());
    EXPECT_TRUE(prompts_.boxes.empty());
    // Another instance saves the same project.
    {
      TAuftrag other(project.string());
      other.Remark = "dort";
      ASSERT_TRUE(other.WriteOrderFile(false));
    }
    form->MemoBemerk->setPlainText("hier 2");
    prompts_.answers = {mrNo};
    EXPECT_FALSE(form->FileSaveItemClick());
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].text, c.text);
    EXPECT_EQ(prompts_.boxes[0].title, c.title);
    EXPECT_EQ(prompts_.boxes[0].icon, TMessageIcon::Warning);
    EXPECT_EQ(prompts_.boxes[0].buttons, TMessageButtons::YesNoDefaultNo);
    EXPECT_EQ(TAuftrag(project.string()).Remark, "dort");
    EXPECT_TRUE(form->Order->Modified);
    // Yes replaces it; the next save asks nothing.
    prompts_.answers = {mrYes};
    EXPECT_TRUE(form->FileSaveItemClick());
    EXPECT_EQ(TAuftrag(project.string()).Remark, "hier 2");
    form->MemoBemerk->setPlainText("hier 3");
    EXPECT_TRUE(form->FileSaveItemClick());
    EXPECT_EQ(prompts_.boxes.size(), 2u);
    EXPECT_EQ(TAuftrag(project.string()).Remark, "hier 3");
  }
}

// An earlier version stored names in UTF-8; one holding a character that Windows-1252 lacks
// is read whole, and the project opens. Saving it writes nothing and tells the user the file,
// the character and what to do, in the window's language.
TEST_F(ProjectTest, AProjectWithAPanelNameTheCodePageLacksOpensAndItsSaveSaysWhatToDo) {
  const struct {
    int language;
    std::string text;
  } cases[] = {
      {0, "' wird nicht geschrieben: Sie speichert die Namen der Frontplattendateien im Zeichensatz "
          "Windows-1252, dem diese Zeichen fehlen: \"\u04D2\"\n\nBitte geben Sie diesen Dateien Namen ohne "
          "diese Zeichen und f\u00FCgen Sie sie neu hinzu:\n"},
      {1, "' is not written: it stores the names of the panel files in the character set Windows-1252, "
          "which lacks these characters: \"\u04D2\"\n\nPlease give these files names without those "
          "characters and add them again:\n"},
  };
  // The project as the earlier version wrote it: the same bytes with the name in UTF-8.
  const auto project = dir_.path() / "alt.vzp";
  {
    TAuftrag order(project.string());
    order.AddPanelFile((dir_.path() / "Platte_XY.vzk").string()).State = 0;
    ASSERT_TRUE(order.WriteOrderFile(false));
  }
  std::string bytes = qxtest::ReadAll(project);
  const size_t at = bytes.find("_XY.vzk");
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at + 1, 2, "\xD3\x92");
  dir_.Write("alt.vzp", bytes);
  const std::string name = (dir_.path() / "Platte_\u04D2.vzk").string();

  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    SetLanguage(c.language);
    auto form = Make();
    prompts_.openAnswers = {{project}};
    form->FileOpenItemClick();
    ASSERT_EQ(form->Order->Lines.size(), 1u);
    EXPECT_EQ(form->Order->GetLinePath(0), name);
    EXPECT_EQ(Cell(*form, 0, TColFile), "Platte_\u04D2.vzk");

    form->MemoBemerk->setPlainText("ge\u00E4ndert");
    prompts_.boxes.clear();
    prompts_.answers = {mrOK};
    EXPECT_FALSE(form->FileSaveItemClick());
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].text, std::string(c.language ? "The file '" : "Die Datei '") + project.string() +
                                          c.text + "\n" + name);
    EXPECT_EQ(prompts_.boxes[0].icon, TMessageIcon::Warning);
    EXPECT_EQ(qxtest::ReadAll(project), bytes) << "the project on the disk stays as it was";
    EXPECT_TRUE(form->Order->Modified) << "closing still asks";
  }
}

TEST_F(ProjectTest, TheMenusCarryTheCommands) {
  for (int language : {0, 1}) {
    SetLanguage(language);
    auto form = Make();
    struct Item {
      const char* name;
      const char *german, *english, *shortcut;
    };
    const Item items[] = {
        {"FileNewItem", "&Neues Projekt", "&New", ""},
        {"FileSaveItem", "Projekt s&peichern", "&Save", "Ctrl+S"},
        {"AddFileItem", "Frontplatten &Dateien hinzufügen", "Insert Front Panel &files", "Ctrl+H"},
        {"PopupAddFile", "Frontplatten &Dateien hinzufügen...", "Add Front Panel &files...", "Ctrl+H"},
        {"AddItemsItem", "sonstige &Waren hinzufügen", "Add &Items", "Ctrl+W"},
        {"PopupEdit", "Position &bearbeiten", "&Edit Position", "Ctrl+B"},
        {"RemoveFileItem", "Position &entfernen", "&Remove position", "Del"},
        {"PopupRemove", "aus Liste &entfernen", "&Remove", "Del"},
        {"DateienausaltemProjectextrahieren1", "Dateien aus alter Vuvorovdatei e&xtrahieren",
         "E&xtract files from order file", ""},
        {"ItemEditSettings", "Proxy Einstellungen...", "Proxy settings...", ""},
        {"AuftragsHistory1", "Übersicht bisherige Aufträge", "Order History", ""},
    };
    for (const Item& item : items) {
      QAction* action = form->Action(item.name);
      ASSERT_NE(action, nullptr) << item.name;
      EXPECT_EQ(action->text().toStdString(), language ? item.english : item.german) << item.name;
      EXPECT_EQ(action->shortcut().toString().toStdString(), item.shortcut) << item.name;
    }
    // The proxy settings and the history need their forms.
    EXPECT_FALSE(form->Action("ItemEditSettings")->isEnabled());
    EXPECT_FALSE(form->Action("AuftragsHistory1")->isEnabled());
    // Goods need the goods dialog.
    EXPECT_TRUE(form->Action("AddItemsItem")->isEnabled());
    form->SetGoodsDialog(nullptr);
    EXPECT_FALSE(form->Action("AddItemsItem")->isEnabled());
    EXPECT_FALSE(form->Action("PopupAddItems")->isEnabled());
  }
}

TEST_F(ProjectTest, QtsOwnTextsSpeakTheLanguageOfTheSettings) {
  // Qt's own parts: the file dialog the project commands open, standard buttons, and the
  // key names the menus show beside their items.
  struct Case {
    int language;
    const char *lookIn, *fileType, *cancel, *addItems, *remove;
  };
  const Case cases[] = {
      {0, "Suchen in:", "Dateien des Typs:", "Abbrechen", "Strg+W", "Entf"},
      {1, "Look in:", "Files of type:", "Cancel", "Ctrl+W", "Del"},
      {0, "Suchen in:", "Dateien des Typs:", "Abbrechen", "Strg+W", "Entf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    SetLanguage(c.language);
    auto form = Make();
    QFileDialog files;
    files.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(files.findChild<QLabel*>(QStringLiteral("lookInLabel"))->text().toStdString(), c.lookIn);
    EXPECT_EQ(files.findChild<QLabel*>(QStringLiteral("fileTypeLabel"))->text().toStdString(), c.fileType);
    const QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().toStdString(), c.cancel);
    EXPECT_EQ(form->Action("AddItemsItem")->shortcut().toString(QKeySequence::NativeText).toStdString(),
              c.addItems);
    EXPECT_EQ(form->Action("RemoveFileItem")->shortcut().toString(QKeySequence::NativeText).toStdString(),
              c.remove);
  }
}

TEST_F(ProjectTest, ExtractingAnOrderFileMakesItsFolderAndAProjectBesideIt) {
  const auto orderFile = dir_.path() / "auftraege" / "order.vza";
  std::filesystem::create_directories(orderFile.parent_path());
  {
    TAuftrag source("");
    source.AddPanelFile(dir_.Write("docs/Front.vzk", "Frontplatte").string());
    source.AddPanelFile(dir_.Write("docs/Rück.vzk", "Rückwand").string());
    source.OrderFilePath = orderFile.string();
    ASSERT_TRUE(source.WriteOrderFile(true));
  }
  auto form = Make();
  PanelWithData(*form, "eigene.vzk", 100);
  prompts_.openAnswers = {{orderFile}};
  form->DateienausaltemProjectextrahieren1Click();
  ASSERT_EQ(prompts_.dialogs.size(), 1u);
  EXPECT_EQ(prompts_.dialogs[0].Title, "vzk-Dateien aus Project extrahieren");
  EXPECT_EQ(prompts_.dialogs[0].FileName, "") << "a new project has no name to propose";
  const auto folder = orderFile.parent_path() / "VZK_order.vza";
  EXPECT_EQ(qxtest::ReadAll(folder / "Front.vzk"), "Frontplatte");
  EXPECT_EQ(qxtest::ReadAll(folder / "Rück.vzk"), "Rückwand");
  const auto project = orderFile.parent_path() / "order.vzp";
  TAuftrag extracted(project.string());
  ASSERT_EQ(extracted.Lines.size(), 2u);
  EXPECT_EQ(extracted.GetLinePath(0), (dir_.path() / "docs" / "Front.vzk").string());
  // The current order is not touched, and nothing was asked.
  EXPECT_EQ(form->Order->Lines.size(), 1u);
  EXPECT_TRUE(prompts_.boxes.empty());

  // Again: the project exists, and the user is asked before it is replaced.
  std::filesystem::remove_all(folder);
  prompts_.openAnswers = {{orderFile}};
  prompts_.answers = {mrNo};
  form->DateienausaltemProjectextrahieren1Click();
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_NE(prompts_.boxes[0].text.find(project.string()), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder));
  prompts_.openAnswers = {{orderFile}};
  prompts_.answers = {mrYes};
  form->DateienausaltemProjectextrahieren1Click();
  EXPECT_TRUE(std::filesystem::exists(folder / "Front.vzk"));
}

// Extracting an order file again: a document of its folder that differs from the order's copy
// (edited and saved there since) is replaced only after a question that names it; No keeps it,
// Cancel extracts nothing. A document equal to its copy is neither asked about nor rewritten.
// With the project beside the order file or without it.
TEST_F(ProjectTest, ExtractingAgainReplacesAnEditedDocumentOnlyAfterAQuestionNamingIt) {
  namespace fs = std::filesystem;
  const auto orderFile = dir_.path() / "auftraege" / "order.vza";
  fs::create_directories(orderFile.parent_path());
  {
    TAuftrag source("");
    for (const char* name : {"Front.vzk", "Rück.vzk", "Deckel.vzk"})
      source.AddPanelFile(dir_.Write(std::string("docs/") + name, std::string("QX31 ") + name).string());
    source.OrderFilePath = orderFile.string();
    ASSERT_TRUE(source.WriteOrderFile(true));
  }
  const auto folder = orderFile.parent_path() / "VZK_order.vza";
  const auto project = orderFile.parent_path() / "order.vzp";
  const std::string question = "Die Datei '" + (folder / "Front.vzk").string() +
                               "' unterscheidet sich von ihrer Fassung in der Auftragsdatei; sie wurde wohl "
                               "seit dem letzten Extrahieren geändert. Soll sie durch die Fassung der "
                               "Auftragsdatei ersetzt werden?\n\nNein behält die Datei, wie sie ist; "
                               "Abbrechen extrahiert nichts.";
  struct Case {
    const char* what;
    bool project;                       // the project of the first extraction is still there
    std::vector<TModalResult> answers;  // to the project's question (when there), then Front's
    const char* front;                  // what Front.vzk holds afterwards
    bool extracted;                     // the other documents and the project were written
  };
  const Case cases[] = {
      {"project deleted, No keeps the edit", false, {mrNo}, "bearbeitet", true},
      {"project deleted, Yes takes the order's copy", false, {mrYes}, "QX31 Front.vzk", true},
      {"project there, Yes to it and No to the document", true, {mrYes, mrNo}, "bearbeitet", true},
      {"project there, Yes to both", true, {mrYes, mrYes}, "QX31 Front.vzk", true},
      {"Cancel extracts nothing", false, {mrCancel}, "bearbeitet", false},
      {"No to the project asks nothing more", true, {mrNo}, "bearbeitet", false},
  };
  auto form = Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    fs::remove(project);
    prompts_.openAnswers = {{orderFile}};
    form->DateienausaltemProjectextrahieren1Click();
    ASSERT_EQ(qxtest::ReadAll(folder / "Front.vzk"), "QX31 Front.vzk");
    // Since then: Front edited and saved, Deckel deleted, perhaps the project too.
    dir_.Write("auftraege/VZK_order.vza/Front.vzk", "bearbeitet");
    fs::remove(folder / "Deckel.vzk");
    if (!c.project) fs::remove(project);
    struct stat rueck {};
    ASSERT_EQ(::stat((folder / "Rück.vzk").c_str(), &rueck), 0);

    prompts_.boxes.clear();
    prompts_.answers.assign(c.answers.begin(), c.answers.end());
    prompts_.openAnswers = {{orderFile}};
    form->DateienausaltemProjectextrahieren1Click();
    EXPECT_TRUE(prompts_.answers.empty()) << "not every answer was asked for";
    ASSERT_EQ(prompts_.boxes.size(), c.answers.size());
    if (c.project) EXPECT_NE(prompts_.boxes[0].text.find(project.string()), std::string::npos);
    if (!c.project || c.answers.size() > 1) {
      EXPECT_EQ(prompts_.boxes.back().text, question);
      EXPECT_EQ(prompts_.boxes.back().buttons, TMessageButtons::YesNoCancelDefaultNo);
    }
    EXPECT_EQ(qxtest::ReadAll(folder / "Front.vzk"), c.front);
    EXPECT_EQ(fs::exists(folder / "Deckel.vzk"), c.extracted);
    EXPECT_EQ(fs::exists(project), c.project || c.extracted);
    struct stat after {};
    ASSERT_EQ(::stat((folder / "Rück.vzk").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, rueck.st_ino) << "the unchanged document was rewritten";
    EXPECT_TRUE(errors_.shown.empty()) << errors_.shown.front();
  }
}

// A project file, or an edited document of the folder, whose rights forbid writing is never
// replaced: the extraction is refused before any question, naming the file, and nothing is
// written (no folder of documents either). A protected document equal to its copy is no
// obstacle.
TEST_F(ProjectTest, AReadOnlyProjectOrEditedDocumentRefusesTheExtractionBeforeAnyQuestion) {
  namespace fs = std::filesystem;
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const auto orderFile = dir_.path() / "order.vza";
  {
    TAuftrag source("");
    for (const char* name : {"Front.vzk", "Rück.vzk"})
      source.AddPanelFile(dir_.Write(std::string("docs/") + name, std::string("QX31 ") + name).string());
    source.OrderFilePath = orderFile.string();
    ASSERT_TRUE(source.WriteOrderFile(true));
  }
  const auto folder = dir_.path() / "VZK_order.vza";
  const auto project = dir_.path() / "order.vzp";
  struct Case {
    int language;
    const char* protectedFile;  // "project", "edited" or "equal" (a document of the folder)
    std::string refusal;        // empty: extracted without a word
  };
  const auto refusal = [](const fs::path& file, int language) {
    return language == 0 ? "Die Datei konnte nicht ersetzt werden: " + file.string() +
                               "\nSie haben keine Berechtigung, hier zu schreiben.\nEs wurde nichts extrahiert."
                         : "The file could not be replaced: " + file.string() +
                               "\nYou have no permission to write there.\nNothing was extracted.";
  };
  const Case cases[] = {
      {0, "project", refusal(project, 0)},
      {1, "project", refusal(project, 1)},
      {0, "edited", refusal(folder / "Front.vzk", 0)},
      {0, "equal", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.protectedFile) + " " + std::to_string(c.language));
    SetLanguage(c.language);
    auto form = Make();
    if (fs::exists(folder)) fs::permissions(folder / "Front.vzk", fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder);
    if (fs::exists(project)) fs::permissions(project, fs::perms::owner_all, fs::perm_options::add);
    fs::remove(project);
    std::string front = "QX31 Front.vzk";
    if (std::string(c.protectedFile) == "project") {
      fs::permissions(dir_.Write("order.vzp", "mein Projekt"), readOnly, fs::perm_options::replace);
    } else {
      // The folder of an earlier extraction, without its project; Rück deleted since.
      if (std::string(c.protectedFile) == "edited") front = "von Hand";
      fs::permissions(dir_.Write("VZK_order.vza/Front.vzk", front), readOnly, fs::perm_options::replace);
    }
    prompts_.boxes.clear();
    // Answers a question would take as Yes, had one been asked.
    prompts_.answers = {mrYes, mrYes, mrYes};
    errors_.shown.clear();
    prompts_.openAnswers = {{orderFile}};
    form->DateienausaltemProjectextrahieren1Click();
    EXPECT_TRUE(errors_.shown.empty()) << errors_.shown.front();
    if (c.refusal.empty()) {
      EXPECT_TRUE(prompts_.boxes.empty()) << prompts_.boxes.front().text;
      EXPECT_EQ(qxtest::ReadAll(folder / "Rück.vzk"), "QX31 Rück.vzk");
      EXPECT_TRUE(fs::exists(project));
    } else {
      ASSERT_EQ(prompts_.boxes.size(), 1u);
      EXPECT_EQ(prompts_.boxes[0].text, c.refusal);
      EXPECT_EQ(prompts_.boxes[0].buttons, TMessageButtons::Ok);
      EXPECT_FALSE(fs::exists(folder / "Rück.vzk"));
    }
    if (std::string(c.protectedFile) == "project") {
      EXPECT_FALSE(fs::exists(folder)) << "a folder was left behind";
      EXPECT_EQ(qxtest::ReadAll(project), "mein Projekt");
      EXPECT_EQ(fs::status(project).permissions(), readOnly);
    } else {
      EXPECT_EQ(qxtest::ReadAll(folder / "Front.vzk"), front);
      EXPECT_EQ(fs::status(folder / "Front.vzk").permissions(), readOnly);
      if (!c.refusal.empty()) EXPECT_FALSE(fs::exists(project));
    }
  }
  fs::permissions(project, fs::perms::owner_all, fs::perm_options::add);
  fs::permissions(folder / "Front.vzk", fs::perms::owner_all, fs::perm_options::add);
}

// The extract dialog speaks the program's language and proposes the order file of the
// current project, which the order command proposes when it saves one, or nothing.
TEST_F(ProjectTest, TheExtractDialogFollowsTheLanguageAndProposesTheProjectsOrderFile) {
  const auto project = Project("Gehäuse 2", 1);
  struct Case {
    int language;
    const char *title, *filter;
  } cases[] = {
      {0, "vzk-Dateien aus Project extrahieren", "Frontplatten Auftrags Dateien(*.vza)|*.vza|Alle Dateien|*.*"},
      {1, "extract vzk-Files from Order-File", "Front Panel Order Files (*.vza)|*.vza|All Files|*.*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    SetLanguage(c.language);
    auto form = Make();
    prompts_.dialogs.clear();
    prompts_.openAnswers = {{}};
    form->DateienausaltemProjectextrahieren1Click();
    prompts_.openAnswers = {{project}, {}};
    form->FileOpenItemClick();
    form->DateienausaltemProjectextrahieren1Click();
    ASSERT_EQ(prompts_.dialogs.size(), 3u);
    for (size_t i : {0u, 2u}) {
      EXPECT_EQ(prompts_.dialogs[i].Title, c.title);
      EXPECT_EQ(prompts_.dialogs[i].Filter, c.filter);
      EXPECT_EQ(prompts_.dialogs[i].InitialFolder, form->Settings().AuftragPath);
    }
    EXPECT_EQ(prompts_.dialogs[0].FileName, "");
    EXPECT_EQ(prompts_.dialogs[2].FileName, "Gehäuse 2.vza");
  }
}

TEST_F(ProjectTest, ADamagedOrderFileExtractsNothing) {
  const auto orderFile = dir_.Write("kaputt.vza", "QA20\x05");
  auto form = Make();
  prompts_.openAnswers = {{orderFile}};
  errors_.shown.clear();
  form->DateienausaltemProjectextrahieren1Click();
  EXPECT_EQ(errors_.shown.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "kaputt.vzp"));
}

// A file that is no order file, or a damaged one, with a project of its name beside it: it is
// reported before anything is asked, and the project stays as it was.
TEST_F(ProjectTest, AFileThatIsNoOrderFileIsReportedBeforeTheProjectBesideItIsAskedAbout) {
  struct Case {
    const char* file;
    std::string bytes;
    const char* reported;  // the start of the message
  };
  const Case cases[] = {
      {"fremd.bin", "QA20 irgendetwas", "Die Datei ist keine Auftragsdatei: "},
      {"kaputt.vza", std::string("QA20\x05\0\0\0", 8), "Die Auftragsdatei ist beschädigt und wurde nicht extrahiert: "},
  };
  auto form = Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto orderFile = dir_.Write(c.file, c.bytes);
    const auto project = dir_.Write(std::filesystem::path(c.file).stem().string() + ".vzp", "mein Projekt");
    prompts_.boxes.clear();
    errors_.shown.clear();
    prompts_.openAnswers = {{orderFile}};
    form->DateienausaltemProjectextrahieren1Click();
    EXPECT_TRUE(prompts_.boxes.empty()) << "asked: " << prompts_.boxes.front().text;
    ASSERT_EQ(errors_.shown.size(), 1u);
    EXPECT_EQ(errors_.shown[0].rfind(c.reported, 0), 0u) << errors_.shown[0];
    EXPECT_EQ(qxtest::ReadAll(project), "mein Projekt");
    EXPECT_FALSE(std::filesystem::exists(ExtractFolderFor(orderFile)));
  }
}

TEST_F(ProjectTest, OptionsOfTheOrderAreStoredWithIt) {
  auto form = Make();
  form->ComboLieferChange(1);  // Eilig, 30 %
  form->MemoBemerk->setPlainText("Bitte eloxieren");
  // The remark is stored in the code page: an edit that brings a character it lacks is refused
  // at once with a message naming it, and the memo shows the stored remark again.
  for (const char* character : {"ω", "😀", "Ӓ", "ä", "€"}) {
    SCOPED_TRACE(character);
    const std::string remark = std::string("Bitte eloxieren ") + character;
    const std::string before = form->Order->Remark;
    prompts_.boxes.clear();
    prompts_.answers = {mrOK};
    form->MemoBemerk->setPlainText(QString::fromStdString(remark));
    if (platform::Unrepresentable1252(remark).empty()) {
      EXPECT_TRUE(prompts_.boxes.empty());
      EXPECT_EQ(form->Order->Remark, platform::To1252(remark));
      continue;
    }
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].title, "Zeichen nicht speicherbar");
    EXPECT_NE(prompts_.boxes[0].text.find(std::string("\"") + character + "\"\u00A0(U+"), std::string::npos);
    EXPECT_EQ(form->Order->Remark, before);
    EXPECT_EQ(form->MemoBemerk->toPlainText().toStdString(), platform::Utf8From1252(before));
  }
  prompts_.answers.clear();
  const auto path = dir_.path() / "optionen.vzp";
  prompts_.saveAnswers = {path};
  ASSERT_TRUE(form->FileSaveItemClick());
  TAuftrag saved(path.string());
  EXPECT_EQ(saved.ProductionId, 3);
  EXPECT_EQ(saved.SurchargeFactor, 30000);
  EXPECT_EQ(saved.Remark, "Bitte eloxieren \x80");
  EXPECT_EQ(platform::RegistryStore(platform::RegistryRoot::CurrentUser).ReadText(kRegistryKey, "LastProject"),
            path.string());
}

}  // namespace
