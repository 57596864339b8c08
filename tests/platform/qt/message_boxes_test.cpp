// File-dialog filters of the programs turned into Qt's form.
#include "platform/qt/MessageBoxes.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>
#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtGui/QScreen>

#include <filesystem>
#include <fstream>

#include <functional>

#include "platform/qt/Translation.h"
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

// The user of the next modal file dialog, once it shows.
void WhenFileDialogShows(const std::function<void(QFileDialog&)>& user) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, user] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    user(*dialog);
  });
  timer->start(10);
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
    dialog.selectFile(QString::fromStdString((dir.path() / "panel").string()));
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
      int row = -1;
      // The folder is read in the background.
      for (int tries = 0; tries < 500 && row < 0; ++tries) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        for (int r = 0; r < files->rowCount(list->rootIndex()) && row < 0; ++r)
          if (files->index(r, 0, list->rootIndex()).data().toString() == QStringLiteral("Frontplatte.vzk")) row = r;
      }
      ASSERT_GE(row, 0);
      seen = true;
      const auto cell = [&](int column) { return files->index(row, column, list->rootIndex()).data().toString(); };
      EXPECT_EQ(cell(1).toStdString(), c.size);
      EXPECT_EQ(cell(3).toStdString(), c.locale.toString(modified, QLocale::ShortFormat).toStdString());
      QHeaderView* header = list->header();
      // The columns follow their entries, then the dialog its columns.
      for (int tries = 0; tries < 50; ++tries) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      for (int column = 1; column < header->count(); ++column) {
        SCOPED_TRACE(files->headerData(column, Qt::Horizontal).toString().toStdString());
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column));
        EXPECT_GE(header->sectionSize(column), static_cast<QAbstractItemView*>(list)->sizeHintForColumn(column));
        EXPECT_GE(header->sectionSize(column), list->fontMetrics().horizontalAdvance(cell(column)));
      }
      // Every column shows without scrolling sideways, unless that would take the screen.
      const int screen = dialog.screen()->availableGeometry().width() * 9 / 10;
      EXPECT_TRUE(header->length() <= list->viewport()->width() || dialog.width() >= screen)
          << header->length() << " > " << list->viewport()->width();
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
    for (int tries = 0; tries < 500 && files->rowCount(list->rootIndex()) < 1; ++tries)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(files->rowCount(list->rootIndex()), 1) << "folders only";
    EXPECT_EQ(files->index(0, 0, list->rootIndex()).data().toString().toStdString(), "Makros");
    EXPECT_EQ(files->index(0, 3, list->rootIndex()).data().toString().toStdString(),
              QLocale(QLocale::German, QLocale::Germany).toString(modified, QLocale::ShortFormat).toStdString());
    dialog.selectFile(QString::fromStdString((dir.path() / "Makros").string()));
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  const auto chosen = platform::AskFolder(nullptr, "Makros", dir.path());
  ASSERT_TRUE(chosen);
  EXPECT_EQ(std::filesystem::path(*chosen), dir.path() / "Makros");
}

}  // namespace
