// File-dialog filters of the programs turned into Qt's form.
#include "platform/qt/MessageBoxes.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtGui/QScreen>
#include <QtGui/QTextDocument>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>
#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>

#include <functional>

#include "platform/qt/Translation.h"
#include "tests/support/event_pump.h"
#include "tests/support/fit_check.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(QtFileFilterTest, PairsBecomeEntriesWithTheirPatterns) {
  struct Case {
    const char* filter;
    const char* qt;
  };
  const Case cases[] = {
      {"Frontplatte (*.vzk)|*.vzk|Alle Dateien (*.*)|*.*", "Frontplatte (*.vzk);;Alle Dateien (*.*)"},
      {"Projekte|*.vzp;*.vza", "Projekte (*.vzp *.vza)"},
      {"Text (*.txt)|*.txt|", "Text (*.txt)"},
      {"Ohne Muster", "Ohne Muster ()"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::QtFileFilter(c.filter), c.qt) << c.filter;
}

}  // namespace

namespace {

// The user of the next modal file dialog, once it shows. A dialog the user left open (a
// failed check returned early) is cancelled, so its exec() ends and the test goes on.
void WhenFileDialogShows(const std::function<void(QFileDialog&)>& user) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, user] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    user(*dialog);
    if (dialog->isVisible()) dialog->reject();
  });
  timer->start(10);
}

// `file` typed into the dialog's name field, as a user names it. Qt's selectFile leaves the field
// as it is while the field has the focus, which it gets whenever the window system has made the
// dialog active: a test that chose by selectFile depended on how soon that happened.
void TypeName(QFileDialog& dialog, const std::filesystem::path& file) {
  auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  name->setText(QString::fromStdString(file.string()));
}

// Lets events run until `ready` holds. Qt's file system model reads a folder on a thread of
// its own and fills the dialog's list when that thread reports, however late that is on a
// busy machine; the bound only ends a wait for what never comes.
bool WaitUntil(const std::function<bool()>& ready) { return qxtest::PumpUntil(ready, 60000); }

// The row of the dialog's list that shows `name`; -1 while there is none.
int RowNamed(const QTreeView& list, const QString& name) {
  const QAbstractItemModel* files = list.model();
  for (int r = 0; r < files->rowCount(list.rootIndex()); ++r)
    if (files->index(r, 0, list.rootIndex()).data().toString() == name) return r;
  return -1;
}

TEST(SaveWithCheckBoxTest, BoxAndFilterEntryComeBackWithTheFileAsTyped) {
  qxtest::TempDir dir;
  TFileDialogRequest request;
  request.Filter = "ABC(*.abc)|*.abc|Recorder(*.rec)|*.rec";
  request.InitialFolder = dir.path();
  TSaveWithCheckBox start;
  start.CheckBoxCaption = "export Referencepoints";
  start.FilterIndex = 2;
  start.Checked = true;

  WhenFileDialogShows([&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.selectedNameFilter(), "Recorder(*.rec)");
    auto* box = dialog.findChild<QCheckBox*>("CheckBox");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), "export Referencepoints");
    EXPECT_TRUE(box->isChecked());
    box->setChecked(false);
    dialog.selectNameFilter("ABC(*.abc)");
    TypeName(dialog, dir.path() / "panel");
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  const auto chosen = platform::AskSaveFileNameWithCheckBox(nullptr, request, start);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->File, dir.path() / "panel");
  EXPECT_EQ(chosen->FilterIndex, 1);
  EXPECT_FALSE(chosen->Checked);

  WhenFileDialogShows([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(platform::AskSaveFileNameWithCheckBox(nullptr, request, start));
}

// Names typed into the open dialog's name field, as a user types them: key by key, the field
// focused (its completer at work), Return at the end. Every file named comes back, in the
// typed order, whatever the list below shows as selected; a name that is no file keeps the
// dialog open and is named in a box in the program's language (one name in the singular).
TEST(FileDialogTest, EveryTypedFileComesBackInTheTypedOrder) {
  qxtest::TempDir dir;
  for (const char* name : {"docs/a.vzk", "docs/b.vzk", "docs/c.vzk", "other/d.vzk", "other/e.vzk"})
    dir.Write(name, "x");
  const std::string docs = (dir.path() / "docs").string(), other = (dir.path() / "other").string();
  TFileDialogRequest request;
  request.Filter = "Frontplatten (*.vzk)|*.vzk|Alle (*.*)|*.*";
  request.DefaultExtension = "vzk";
  request.InitialFolder = dir.path() / "docs";
  request.MultiSelect = true;
  struct Case {
    int language;
    std::string typed;
    std::vector<std::filesystem::path> files;
    std::string box;  // the box shown at OK, which keeps the dialog open
  };
  const std::vector<Case> cases = {
      {kLanguageGerman, '"' + docs + "/a.vzk\" \"" + docs + "/b.vzk\" \"" + docs + "/c.vzk\"",
       {dir.path() / "docs/a.vzk", dir.path() / "docs/b.vzk", dir.path() / "docs/c.vzk"}, ""},
      {kLanguageEnglish, '"' + other + "/e.vzk\" \"" + other + "/d.vzk\"",
       {dir.path() / "other/e.vzk", dir.path() / "other/d.vzk"}, ""},
      {kLanguageGerman, '"' + docs + "/c.vzk\" \"" + other + "/d.vzk\" \"a.vzk\"",
       {dir.path() / "docs/c.vzk", dir.path() / "other/d.vzk", dir.path() / "docs/a.vzk"}, ""},
      {kLanguageGerman, "\"b\" \"c.vzk\"", {dir.path() / "docs/b.vzk", dir.path() / "docs/c.vzk"}, ""},
      {kLanguageGerman, "\"a.vzk\" \"nix.vzk\" \"" + other + "\"", {},
       "Diese Namen bezeichnen keine vorhandene Datei:\nnix.vzk\n" + other},
      {kLanguageEnglish, "\"a.vzk\" \"nix\"", {}, "This name does not name an existing file:\nnix"},
      {kLanguageEnglish, "\"nix\" \"b.vzk\" \"fehlt.vzk\"", {},
       "These names do not name an existing file:\nnix\nfehlt.vzk"},
      {kLanguageGerman, "fehlt.vzk", {}, "Dieser Name bezeichnet keine vorhandene Datei:\nfehlt.vzk"},
  };
  for (const Case& c : cases) {
    SetActiveTranslationLanguage(c.language);
    std::string box;
    WhenFileDialogShows([&](QFileDialog& dialog) {
      auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      dialog.activateWindow();
      name->setFocus();
      QTest::keyClicks(name, QString::fromStdString(c.typed));
      EXPECT_EQ(name->text().toStdString(), c.typed) << "the field shows what was typed";
      QTimer::singleShot(0, [&] {
        if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          box = shown->text().toStdString();
          shown->reject();
        }
      });
      // Return, however the completer's popup stands.
      QMetaObject::invokeMethod(&dialog, "accept");
      if (dialog.isVisible()) dialog.reject();
    });
    EXPECT_EQ(platform::AskOpenFileNames(nullptr, request), c.files) << c.typed;
    EXPECT_EQ(box, c.box) << c.typed;
  }
  SetActiveTranslationLanguage(kLanguageGerman);
}

// A save dialog's answer: the chosen filter entry's extension goes to a name that does not
// end in it, where the request has a default extension.
TEST(SavedFileNameTest, TheChosenEntrysExtensionGoesToANameWithoutIt) {
  struct Case {
    const char* filter;
    const char* extension;
    const char* typed;
    int index;
    const char* saved;
  };
  const char* panels = "Frontplatte (*.vzk)|*.vzk|Alle Dateien (*.*)|*.*";
  const Case cases[] = {
      {panels, "vzk", "v1.2 Platte", 1, "v1.2 Platte.vzk"},
      {panels, "vzk", "Platte", 1, "Platte.vzk"},
      {panels, "vzk", "Platte.vzk", 1, "Platte.vzk"},
      {panels, "vzk", "Platte.Vzk", 1, "Platte.Vzk"},
      {panels, "vzk", "v1.2 Platte", 2, "v1.2 Platte"},
      {panels, "vzk", "Platte", 2, "Platte"},
      {panels, "", "v1.2 Platte", 1, "v1.2 Platte"},
      {"PDF-Dateien (*.pdf)|*.pdf|Alle Dateien (*.*)|*.*", "pdf", "Angebot 1.5", 1, "Angebot 1.5.pdf"},
      {"Front Panel Projekt|*.vzp|Alle Dateien|*.*", "vzp", "Kunde A.B", 1, "Kunde A.B.vzp"},
      {"Beides|*.vzp; *.vza|Alle|*", "vzp", "x.vza", 1, "x.vza"},
      {"Beides|*.vzp; *.vza|Alle|*", "vzp", "x.txt", 1, "x.txt.vzp"},
      {"Beides|*.vzp; *.vza|Alle|*", "vzp", "x.txt", 2, "x.txt"},
      {"", "txt", "Preise 2.0", 1, "Preise 2.0.txt"},
      {"", "txt", "Preise.txt", 1, "Preise.txt"},
  };
  for (const Case& c : cases) {
    TFileDialogRequest request;
    request.Filter = c.filter;
    request.DefaultExtension = c.extension;
    EXPECT_EQ(platform::SavedFileName(request, TSaveFileAnswer(std::filesystem::path("/d/d.1") / c.typed, c.index)),
              std::filesystem::path("/d/d.1") / c.saved)
        << c.filter << " " << c.typed << " " << c.index;
  }
}

// The question before a file is replaced is about the file the answer names; No shows the
// dialog again with that file, Yes takes it, and a file that is not there is not asked about.
TEST(ChooseSaveFileTest, AsksAboutTheFileItWritesAndNoAsksForAnother) {
  qxtest::TempDir dir;
  const auto existing = dir.Write("v1.2 Platte.vzk", "alt");
  TFileDialogRequest request;
  request.Title = "Speichern";
  request.Filter = "Frontplatte (*.vzk)|*.vzk|Alle Dateien (*.*)|*.*";
  request.DefaultExtension = "vzk";
  request.AskBeforeOverwriting = true;
  std::vector<TFileDialogRequest> shown;
  std::vector<std::pair<std::string, std::string>> asked;
  std::deque<std::optional<TSaveFileAnswer>> answers = {TSaveFileAnswer(dir.path() / "v1.2 Platte", 1),
                                                        TSaveFileAnswer(dir.path() / "v1.2 Platte", 2)};
  std::deque<bool> replies = {false};
  const auto ask = [&](const TFileDialogRequest& r) {
    shown.push_back(r);
    auto a = answers.front();
    answers.pop_front();
    return a;
  };
  const auto replace = [&](const std::string& text, const std::string& title) {
    asked.emplace_back(text, title);
    const bool reply = replies.front();
    replies.pop_front();
    return reply;
  };
  SetActiveTranslationLanguage(kLanguageGerman);
  EXPECT_EQ(platform::ChooseSaveFile(request, ask, replace), dir.path() / "v1.2 Platte");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, "Die Datei \"" + existing.string() + "\" existiert bereits.\nSoll sie ersetzt werden?");
  EXPECT_EQ(asked[0].second, "Speichern");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].InitialFolder, dir.path());
  EXPECT_EQ(shown[1].FileName, "v1.2 Platte.vzk");
  EXPECT_EQ(shown[1].FilterIndex, 1);

  // English, without a title of its own; Yes takes the file.
  SetActiveTranslationLanguage(kLanguageEnglish);
  request.Title.clear();
  answers = {TSaveFileAnswer(dir.path() / "v1.2 Platte", 1)};
  replies = {true};
  EXPECT_EQ(platform::ChooseSaveFile(request, ask, replace), existing);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].first, "The file \"" + existing.string() + "\" already exists.\nDo you want to replace it?");
  EXPECT_EQ(asked[1].second, "Save As");
  SetActiveTranslationLanguage(kLanguageGerman);

  // A request that does not ask takes the file; Cancel gives nothing.
  request.AskBeforeOverwriting = false;
  answers = {TSaveFileAnswer(dir.path() / "v1.2 Platte", 1), std::nullopt};
  EXPECT_EQ(platform::ChooseSaveFile(request, ask, replace), existing);
  EXPECT_EQ(platform::ChooseSaveFile(request, ask, replace), std::nullopt);
  EXPECT_EQ(asked.size(), 2u);

  // A file whose rights forbid writing is not asked about: the save refuses it, so a Yes
  // could not be kept.
  request.AskBeforeOverwriting = true;
  std::filesystem::permissions(existing, std::filesystem::perms::owner_read, std::filesystem::perm_options::replace);
  answers = {TSaveFileAnswer(dir.path() / "v1.2 Platte", 1)};
  EXPECT_EQ(platform::ChooseSaveFile(request, ask, replace), existing);
  EXPECT_EQ(asked.size(), 2u);
}

// The save dialog shown again after "No" to the replace question belongs to the same window
// and opens where the first one opened: centred over that window, also after it has widened
// for the columns of the folder it lists. In both languages.
TEST(ChooseSaveFileTest, TheDialogShownAgainOpensOverItsWindowLikeTheFirst) {
  qxtest::TempDir dir;
  const auto existing = dir.Write("Platte.vzk", "alt");
  QWidget owner;
  owner.setWindowTitle(QStringLiteral("Owner"));
  const QRect area = owner.screen()->availableGeometry();
  owner.setGeometry(QRect(area.topLeft() + QPoint(area.width() / 8, area.height() / 8),
                          QSize(area.width() * 3 / 4, area.height() * 3 / 4)));
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  TFileDialogRequest request;
  request.Title = "Speichern";
  request.Filter = "Frontplatte (*.vzk)|*.vzk|Alle Dateien (*.*)|*.*";
  request.DefaultExtension = "vzk";
  request.InitialFolder = dir.path();
  request.AskBeforeOverwriting = true;
  for (const int language : {kLanguageGerman, kLanguageEnglish}) {
    SCOPED_TRACE(language);
    SetActiveTranslationLanguage(language);
    struct Shown {
      const QWidget* parent;
      QRect frame;
    };
    std::vector<Shown> shown;
    const auto ask = [&](const TFileDialogRequest& r) {
      WhenFileDialogShows([&](QFileDialog& dialog) {
        // The folder is read, its columns fitted and the dialog widened for them.
        for (int tries = 0; tries < 100; ++tries) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        shown.push_back({dialog.parentWidget(), dialog.frameGeometry()});
        dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("Platte.vzk"));
        static_cast<QDialog&>(dialog).done(QDialog::Accepted);
      });
      return platform::AskSaveFileName(&owner, r);
    };
    std::deque<bool> replies = {false, true};
    const auto replace = [&](const std::string&, const std::string&) {
      const bool reply = replies.front();
      replies.pop_front();
      return reply;
    };
    EXPECT_EQ(platform::ChooseSaveFile(request, ask, replace), existing);
    ASSERT_EQ(shown.size(), 2u);
    for (const Shown& s : shown) {
      EXPECT_EQ(s.parent, &owner);
      // Centred over the window (within a pixel of rounding).
      EXPECT_LE((s.frame.center() - owner.frameGeometry().center()).manhattanLength(), 2)
          << s.frame.x() << "," << s.frame.y() << " " << s.frame.width() << "x" << s.frame.height() << " over "
          << owner.frameGeometry().x() << "," << owner.frameGeometry().y() << " " << owner.frameGeometry().width()
          << "x" << owner.frameGeometry().height();
    }
  }
  SetActiveTranslationLanguage(kLanguageGerman);
}

// Qt's save dialog starts at the request's filter entry and gives the name as typed with the
// entry chosen: it adds no extension and asks nothing itself.
TEST(SaveFileDialogTest, GivesTheNameAsTypedAndTheEntryChosen) {
  qxtest::TempDir dir;
  TFileDialogRequest request;
  request.Filter = "Frontplatte (*.vzk)|*.vzk|Alle Dateien (*.*)|*.*";
  request.DefaultExtension = "vzk";
  request.InitialFolder = dir.path();
  request.FilterIndex = 2;
  request.AskBeforeOverwriting = true;
  WhenFileDialogShows([&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.selectedNameFilter(), "Alle Dateien (*.*)");
    dialog.selectNameFilter("Frontplatte (*.vzk)");
    TypeName(dialog, dir.path() / "Platte");
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  const auto chosen = platform::AskSaveFileName(nullptr, request);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->File, dir.path() / "Platte");
  EXPECT_EQ(chosen->FilterIndex, 1);
}

// Qt's own file dialog, in either language: a file's size and date are written in the
// program's language, the size, type and date columns are as wide as their captions and
// entries, and the list shows every column without scrolling sideways.
TEST(FileDialogTest, SizesAndDatesFollowTheLanguageInWholeColumns) {
  qxtest::TempDir dir;
  const std::filesystem::path file = dir.path() / "Frontplatte.vzk";
  std::ofstream(file, std::ios::binary) << std::string(1210, 'x');
  TFileDialogRequest request;
  request.Filter = "Frontplatte (*.vzk)|*.vzk|Alle Dateien (*.*)|*.*";
  request.InitialFolder = dir.path();
  const QDateTime modified = QFileInfo(QString::fromStdString(file.string())).lastModified();
  struct Case {
    int language;
    const char* size;
    QLocale locale;
  } cases[] = {
      {kLanguageGerman, "1,18 KiB", QLocale(QLocale::German, QLocale::Germany)},
      {kLanguageEnglish, "1.18 KiB", QLocale(QLocale::English, QLocale::UnitedStates)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    SetActiveTranslationLanguage(c.language);
    bool seen = false;
    WhenFileDialogShows([&](QFileDialog& dialog) {
      auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
      ASSERT_NE(list, nullptr);
      QAbstractItemModel* files = list->model();
      ASSERT_TRUE(WaitUntil([&] { return RowNamed(*list, QStringLiteral("Frontplatte.vzk")) >= 0; }))
          << "the folder's file is listed";
      const int row = RowNamed(*list, QStringLiteral("Frontplatte.vzk"));
      seen = true;
      const auto cell = [&](int column) { return files->index(row, column, list->rootIndex()).data().toString(); };
      EXPECT_EQ(cell(1).toStdString(), c.size);
      EXPECT_EQ(cell(3).toStdString(), c.locale.toString(modified, QLocale::ShortFormat).toStdString());
      QHeaderView* header = list->header();
      const int screen = dialog.screen()->availableGeometry().width() * 9 / 10;
      const auto wholeColumns = [&] {
        for (int column = 1; column < header->count(); ++column)
          if (header->sectionSize(column) < std::max({header->sectionSizeHint(column),
                                                      static_cast<QAbstractItemView*>(list)->sizeHintForColumn(column),
                                                      list->fontMetrics().horizontalAdvance(cell(column))}))
            return false;
        return true;
      };
      // Every column shows without scrolling sideways, unless that would take the screen.
      const auto allShown = [&] { return header->length() <= list->viewport()->width() || dialog.width() >= screen; };
      // The columns follow their entries as the view lays them out, then the dialog its columns.
      WaitUntil([&] { return wholeColumns() && allShown(); });
      for (int column = 1; column < header->count(); ++column) {
        SCOPED_TRACE(files->headerData(column, Qt::Horizontal).toString().toStdString());
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column));
        EXPECT_GE(header->sectionSize(column), static_cast<QAbstractItemView*>(list)->sizeHintForColumn(column));
        EXPECT_GE(header->sectionSize(column), list->fontMetrics().horizontalAdvance(cell(column)));
      }
      EXPECT_TRUE(allShown()) << header->length() << " > " << list->viewport()->width();
      dialog.reject();
    });
    EXPECT_TRUE(platform::AskOpenFileNames(nullptr, request).empty());
    EXPECT_TRUE(seen);
  }
  SetActiveTranslationLanguage(kLanguageGerman);
}

// The folder chooser is the same dialog, showing folders only, with their dates in the
// program's language.
TEST(FileDialogTest, TheFolderChooserListsFoldersInTheLanguage) {
  qxtest::TempDir dir;
  std::filesystem::create_directories(dir.path() / "Makros");
  std::ofstream(dir.path() / "notiz.txt") << "x";
  SetActiveTranslationLanguage(kLanguageGerman);
  const QDateTime modified = QFileInfo(QString::fromStdString((dir.path() / "Makros").string())).lastModified();
  WhenFileDialogShows([&](QFileDialog& dialog) {
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(list, nullptr);
    QAbstractItemModel* files = list->model();
    ASSERT_TRUE(WaitUntil([&] { return RowNamed(*list, QStringLiteral("Makros")) >= 0; })) << "the folder is listed";
    ASSERT_EQ(files->rowCount(list->rootIndex()), 1) << "folders only";
    EXPECT_EQ(files->index(0, 0, list->rootIndex()).data().toString().toStdString(), "Makros");
    EXPECT_EQ(files->index(0, 3, list->rootIndex()).data().toString().toStdString(),
              QLocale(QLocale::German, QLocale::Germany).toString(modified, QLocale::ShortFormat).toStdString());
    TypeName(dialog, dir.path() / "Makros");
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  const auto chosen = platform::AskFolder(nullptr, "Makros", dir.path());
  ASSERT_TRUE(chosen);
  EXPECT_EQ(std::filesystem::path(*chosen), dir.path() / "Makros");
}

}  // namespace

namespace {

// What a user sees of a message box: its size on the screen and the text it shows.
struct ShownBox {
  QSize size;
  QSize screen;
  QString text;
};

// The text a label shows: its markup read where it takes its text for markup.
QString ShownText(const QLabel& label) {
  const bool markup = label.textFormat() == Qt::RichText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
  if (!markup) return label.text();
  QTextDocument document;
  document.setHtml(label.text());
  return document.toPlainText();
}

ShownBox Show(const std::string& text, int language) {
  SetActiveTranslationLanguage(language);
  QMessageBox box;
  platform::PrepareMessageBox(box, text, "Fehler", TMessageIcon::Error, TMessageButtons::Ok);
  box.show();
  QCoreApplication::processEvents();
  const auto* label = box.findChild<QLabel*>("qt_msgbox_label");
  // A run without blanks may get room to break (a zero-width space) where it is wider than a box.
  ShownBox shown{box.frameGeometry().size(), box.screen()->availableGeometry().size(),
                 label ? ShownText(*label).remove(QChar(0x200B)) : QString()};
  box.hide();
  SetActiveTranslationLanguage(kLanguageGerman);
  return shown;
}

TEST(MessageBoxTest, ALongTextKeepsItsStartAndSaysItsLengthInABoxThatFitsTheScreen) {
  // An error page of 300 KB as a service's answer, a line of 20,000 characters without a blank,
  // and 20,000 short lines.
  std::string page = "<html><head><title>500 Internal Server Error</title></head><body>\n";
  while (page.size() < 300 * 1024) page += "<p>Stack frame " + std::to_string(page.size()) + " in handler.php</p>\n";
  const std::string word(20000, 'x');
  std::string lines;
  for (int i = 0; i < 20000; ++i) lines += "Zeile " + std::to_string(i) + "\r\n";
  struct Case {
    const char* name;
    std::string text;
    int language;
    const char* length;  // the text's length as the note says it
  };
  const Case cases[] = {
      {"error page, German", "Fehlerseite des Dienstes:\r\n" + page, kLanguageGerman, nullptr},
      {"error page, English", "Error page of the service:\r\n" + page, kLanguageEnglish, nullptr},
      {"one long word", word, kLanguageGerman, "20.000"},
      {"many lines", lines, kLanguageEnglish, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShownBox box = Show(c.text, c.language);
    EXPECT_LE(box.size.height(), box.screen.height());
    EXPECT_LE(box.size.width(), box.screen.width());
    const std::vector<qxtest::CutWidget> cutText = qxtest::CutInMessageBox(c.text, "Fehler", TMessageIcon::Error,
                                                                       TMessageButtons::Ok);
    EXPECT_TRUE(cutText.empty()) << qxtest::Describe(cutText);
    const QString text = QString::fromStdString(c.text);
    QString length = QString::number(text.size());
    for (qsizetype i = length.size() - 3; i > 0; i -= 3) length.insert(i, c.language == kLanguageGerman ? '.' : ',');
    if (c.length) EXPECT_EQ(length, c.length);
    EXPECT_TRUE(box.text.contains(length)) << box.text.right(200).toStdString();
    EXPECT_TRUE(box.text.contains(c.language == kLanguageGerman ? "Gekürzt" : "Shortened"));
    // The start is shown as it is, up to the note.
    const qsizetype cut = box.text.indexOf(QStringLiteral(" \u2026"));
    ASSERT_GT(cut, 20);
    EXPECT_EQ(box.text.left(cut), text.left(cut));
  }
}

TEST(MessageBoxTest, AShortTextIsShownWholeAndAsWritten) {
  for (const std::string text : {std::string("<html><body><h1>Fehler 500</h1></body></html>"),
                                 std::string("Zeile 1\r\nZeile 2\r\n") + std::string(200, 'a')}) {
    const ShownBox box = Show(text, kLanguageGerman);
    EXPECT_EQ(box.text.toStdString(), text) << "markup is never read from a message";
  }
}

// A question whose Yes loses something has No as its default: Enter and Escape answer No.
TEST(MessageBoxTest, NoIsTheDefaultWhereYesLosesSomething) {
  for (const auto& [language, no] : {std::pair{kLanguageGerman, "&Nein"}, std::pair{kLanguageEnglish, "&No"}}) {
    SetActiveTranslationLanguage(language);
    QMessageBox box;
    platform::PrepareMessageBox(box, "Ersetzen?", "Datei", TMessageIcon::Warning, TMessageButtons::YesNoDefaultNo);
    ASSERT_TRUE(box.button(QMessageBox::Yes) && box.button(QMessageBox::No));
    EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::No));
    EXPECT_EQ(box.escapeButton(), box.button(QMessageBox::No));
    EXPECT_EQ(box.button(QMessageBox::No)->text().toStdString(), no);
    // With Cancel as well, Escape cancels.
    QMessageBox three;
    platform::PrepareMessageBox(three, "Ersetzen?", "Datei", TMessageIcon::Warning,
                                TMessageButtons::YesNoCancelDefaultNo);
    ASSERT_TRUE(three.button(QMessageBox::Yes) && three.button(QMessageBox::No) && three.button(QMessageBox::Cancel));
    EXPECT_EQ(three.defaultButton(), three.button(QMessageBox::No));
    EXPECT_EQ(three.escapeButton(), three.button(QMessageBox::Cancel));
  }
  SetActiveTranslationLanguage(kLanguageGerman);
}

}  // namespace
