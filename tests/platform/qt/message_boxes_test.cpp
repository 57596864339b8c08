// File-dialog filters of the programs turned into Qt's form.
#include "platform/qt/MessageBoxes.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>

#include <functional>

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

}  // namespace
