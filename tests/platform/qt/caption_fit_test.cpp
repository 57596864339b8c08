// Windows at least as wide as their captions need: whatever their layout's constraint, when
// the caption changes while shown, never wider than the screen, and still growing with their
// content.
#include "platform/qt/FitToContent.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QVBoxLayout>

#include <functional>
#include <memory>
#include <string>

#include "platform/qt/MessageBoxes.h"

namespace {

const QString kLongCaption = QStringLiteral("Fehler beim Importieren der HPGL-Datei aus dem Ordner der Bibliothek");

// Handles waiting events, lays the window out at once instead of at some later event, then handles
// what that layout caused. Widths read without this may still be the old ones.
void Settle(QWidget& window) {
  QCoreApplication::processEvents();
  if (window.layout()) window.layout()->activate();
  QCoreApplication::processEvents();
}

// The available area leaves out space the desktop reserves, such as a task bar, so it can be
// narrower than the whole screen.
int ScreenWidth(const QWidget& window) { return window.screen()->availableGeometry().width(); }

class CaptionFitTest : public ::testing::Test {
 protected:
  // Runs before each test and so several times in one process: repeated calls must do no harm.
  void SetUp() override { FitWindowsToCaptions(); }
};

// A small dialog of one label, laid out in a box or a grid under each constraint.
std::unique_ptr<QDialog> SmallDialog(bool grid, QLayout::SizeConstraint constraint) {
  // The label starts without a parent. Adding it to a layout installed on the dialog makes the
  // dialog its owner, so the caller only has to keep the returned pointer.
  auto dialog = std::make_unique<QDialog>();
  auto* label = new QLabel(QStringLiteral("Ja"));
  QLayout* layout = nullptr;
  if (grid) {
    auto* g = new QGridLayout(dialog.get());
    g->addWidget(label, 0, 0);
    layout = g;
  } else {
    layout = new QVBoxLayout(dialog.get());
    layout->addWidget(label);
  }
  layout->setSizeConstraint(constraint);
  dialog->setWindowTitle(kLongCaption);
  return dialog;
}

TEST_F(CaptionFitTest, DialogsOfEveryLayoutAndConstraintAreAsWideAsTheirCaption) {
  for (bool grid : {false, true}) {
    for (QLayout::SizeConstraint constraint :
         {QLayout::SetDefaultConstraint, QLayout::SetMinimumSize, QLayout::SetFixedSize}) {
      // Names the failing one of the six combinations, two layouts times three constraints.
      SCOPED_TRACE(std::string(grid ? "grid" : "box") + ", constraint " + std::to_string(constraint));
      const std::unique_ptr<QDialog> dialog = SmallDialog(grid, constraint);
      // Taken before showing, as the width the label alone asks for. The assertion below needs the
      // caption to be wider, or the width checks could pass without any widening.
      const int content = dialog->sizeHint().width();
      dialog->show();
      Settle(*dialog);
      ASSERT_GT(CaptionWidth(*dialog), content) << "the caption is the widest part";
      EXPECT_GE(dialog->width(), CaptionWidth(*dialog));
      EXPECT_GE(dialog->minimumWidth(), CaptionWidth(*dialog)) << "the user cannot make it narrower";
    }
  }
}

TEST_F(CaptionFitTest, AMessageBoxIsAsWideAsItsCaptionOrTheProgramsName) {
  const struct {
    std::string title;
    QString shown;
  } cases[] = {
      {kLongCaption.toStdString(), kLongCaption},
      {"", QCoreApplication::applicationName()},
  };
  for (const auto& c : cases) {
    QMessageBox box;
    platform::PrepareMessageBox(box, "Leer!", c.title, TMessageIcon::Error, TMessageButtons::Ok);
    box.show();
    Settle(box);
    // A plain widget, never shown, carries the expected caption, so the needed width does not
    // depend on the title the box itself ended up with. For the empty title that is the
    // application's name.
    QWidget named;
    named.setWindowTitle(c.shown);
    EXPECT_GE(box.width(), CaptionWidth(named)) << c.shown.toStdString();
    box.hide();
  }
}

TEST_F(CaptionFitTest, ACaptionThatChangesWhileShownWidensTheWindow) {
  const std::unique_ptr<QDialog> dialog = SmallDialog(false, QLayout::SetDefaultConstraint);
  // Replaces the long caption before the window is first shown, so that before holds a width the
  // long one must exceed.
  dialog->setWindowTitle(QStringLiteral("Ja"));
  dialog->show();
  Settle(*dialog);
  const int before = dialog->width();
  dialog->setWindowTitle(kLongCaption);
  Settle(*dialog);
  EXPECT_GT(dialog->width(), before);
  EXPECT_GE(dialog->width(), CaptionWidth(*dialog));
}

TEST_F(CaptionFitTest, NeverWiderThanTheScreen) {
  const std::unique_ptr<QDialog> dialog = SmallDialog(true, QLayout::SetFixedSize);
  dialog->setWindowTitle(QString(2000, QLatin1Char('W')));
  dialog->show();
  Settle(*dialog);
  // 2000 letters need far more room than a screen has, so the needed width itself must be cut to
  // exactly the available width. Under SetFixedSize the layout then dictates the dialog's size.
  EXPECT_EQ(CaptionWidth(*dialog), ScreenWidth(*dialog));
  EXPECT_LE(dialog->width(), ScreenWidth(*dialog));
}

TEST_F(CaptionFitTest, ContentWiderThanTheCaptionStillWidensTheWindow) {
  const std::unique_ptr<QDialog> dialog = SmallDialog(false, QLayout::SetDefaultConstraint);
  dialog->show();
  Settle(*dialog);
  auto* label = dialog->findChild<QLabel*>();
  // Under the default constraint Qt leaves a minimum size alone that was already set, so a minimum
  // set for the caption could stop the window from following its content. Three captions in the
  // label make the content the wider part.
  label->setText(kLongCaption + kLongCaption + kLongCaption);
  Settle(*dialog);
  // Three captions may not fit on a small screen, so the screen's width is enough there.
  EXPECT_GE(dialog->width(), std::min(label->sizeHint().width(), ScreenWidth(*dialog)));
}

TEST_F(CaptionFitTest, WindowsWithoutAFrameNeedNoRoomForACaption) {
  QWidget frameless(nullptr, Qt::FramelessWindowHint);
  frameless.setWindowTitle(kLongCaption);
  // Has a title but is no window of its own, so it has no title bar either. Declared after its
  // parent, it is destroyed first and the parent does not try to delete it.
  QWidget child(&frameless);
  child.setWindowTitle(kLongCaption);
  EXPECT_EQ(CaptionWidth(frameless), 0);
  EXPECT_EQ(CaptionWidth(child), 0);
}

}  // namespace
