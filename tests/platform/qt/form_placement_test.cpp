// Window placement in the user registry: stored, restored, and refused when it lies off
// every screen; a placement stored at another scale or on another screen, and every window
// shown, kept on the screen.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/qt/FormPlacement.h"
#include "platform/qt/Registry.h"
#include "platform/qt/ScrollToScreen.h"
#include "tests/support/fit_check.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kKey = "Software\\Test\\1.0";

class FormPlacementTest : public ::testing::Test {
 protected:
  qxtest::TempDir dir_;
  qxtest::ScopedEnv registry_{platform::kRegistryDirVariable, dir_.path().string()};
};

// The offscreen platform's screen, whatever its size: the cases below are built from it.
QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

void StorePlacement(const char* section, const QRect& rect) {
  platform::RegistryStore(platform::RegistryRoot::CurrentUser).Change([&](platform::RegistryData& d) {
    const std::string key = std::string(kKey) + "\\FormState\\" + section;
    d.WriteInteger(key, "PosX", rect.x());
    d.WriteInteger(key, "PosY", rect.y());
    d.WriteInteger(key, "Width", rect.width());
    d.WriteInteger(key, "Height", rect.height());
  });
}

TEST_F(FormPlacementTest, StoredPlacementIsRestored) {
  QWidget window;
  window.setGeometry(40, 50, 300, 200);
  ASSERT_TRUE(platform::SaveFormPlacement(window, kKey, "Vuvorov"));
  platform::RegistryStore user(platform::RegistryRoot::CurrentUser);
  EXPECT_EQ(user.ReadInteger("Software\\Test\\1.0\\FormState\\Vuvorov", "Width"), 300);
  EXPECT_EQ(user.ReadInteger("Software\\Test\\1.0\\FormState\\Vuvorov", "State"), 0);

  QWidget restored;
  ASSERT_TRUE(platform::RestoreFormPlacement(restored, kKey, "Vuvorov"));
  EXPECT_EQ(restored.geometry(), QRect(40, 50, 300, 200));
  EXPECT_FALSE(restored.isMaximized());
}

TEST_F(FormPlacementTest, MissingOrUnusablePlacementLeavesTheWindowAsItIs) {
  QWidget window;
  window.setGeometry(10, 10, 100, 100);
  EXPECT_FALSE(platform::RestoreFormPlacement(window, kKey, "Main"));
  platform::RegistryStore(platform::RegistryRoot::CurrentUser).Change([](platform::RegistryData& d) {
    const std::string key = "Software\\Test\\1.0\\FormState\\Main";
    d.WriteInteger(key, "PosX", 100000);  // off every screen
    d.WriteInteger(key, "PosY", 100000);
    d.WriteInteger(key, "Width", 300);
    d.WriteInteger(key, "Height", 200);
  });
  EXPECT_FALSE(platform::RestoreFormPlacement(window, kKey, "Main"));
  EXPECT_EQ(window.geometry(), QRect(10, 10, 100, 100));
  // The largest numbers the store holds: off every screen, no overflow.
  platform::RegistryStore(platform::RegistryRoot::CurrentUser).Change([](platform::RegistryData& d) {
    const std::string key = "Software\\Test\\1.0\\FormState\\Main";
    d.WriteInteger(key, "PosX", INT32_MAX - 10);
    d.WriteInteger(key, "PosY", INT32_MAX - 10);
    d.WriteInteger(key, "Width", INT32_MAX);
  });
  EXPECT_FALSE(platform::RestoreFormPlacement(window, kKey, "Main"));
  EXPECT_EQ(window.geometry(), QRect(10, 10, 100, 100));
}

// On the screen, but as large as the store allows: shrunk to the screen.
TEST_F(FormPlacementTest, AHugeStoredSizeIsShrunkToTheScreen) {
  const QRect area = Area();
  StorePlacement("Main", QRect(area.left() + 40, area.top() + 60, 100, 100));
  platform::RegistryStore(platform::RegistryRoot::CurrentUser).Change([](platform::RegistryData& d) {
    d.WriteInteger("Software\\Test\\1.0\\FormState\\Main", "Width", INT32_MAX);
    d.WriteInteger("Software\\Test\\1.0\\FormState\\Main", "Height", INT32_MAX);
  });
  QWidget window;
  ASSERT_TRUE(platform::RestoreFormPlacement(window, kKey, "Main"));
  EXPECT_TRUE(area.contains(window.geometry().marginsAdded(platform::FrameMargins(window))));
}

TEST_F(FormPlacementTest, MaximisedStateIsKept) {
  platform::RegistryStore(platform::RegistryRoot::CurrentUser).Change([](platform::RegistryData& d) {
    const std::string key = "Software\\Test\\1.0\\FormState\\Vuvorov";
    d.WriteInteger(key, "PosX", 20);
    d.WriteInteger(key, "PosY", 20);
    d.WriteInteger(key, "Width", 300);
    d.WriteInteger(key, "Height", 200);
    d.WriteInteger(key, "State", 2);
  });
  QWidget window;
  ASSERT_TRUE(platform::RestoreFormPlacement(window, kKey, "Vuvorov"));
  EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
}

TEST(FitIntoAreaTest, TheWholeFrameLiesInTheAreaAndAFittingWindowStaysWhereItIs) {
  const QRect area(0, 30, 1000, 700);  // a panel of 30 above
  const QMargins frame(4, 24, 4, 4);
  const QSize none(0, 0);
  struct Case {
    const char* what;
    QRect client;
    QSize minimum;
    QRect expected;
  } cases[] = {
      {"fits", {100, 100, 400, 300}, none, {100, 100, 400, 300}},
      {"title bar under the panel", {100, 40, 400, 300}, none, {100, 54, 400, 300}},
      {"left of the screen", {-100, 100, 400, 300}, none, {4, 100, 400, 300}},
      {"right and below", {900, 600, 400, 300}, none, {596, 426, 400, 300}},
      // Saved at a smaller scale: the size of another screen, at its place.
      {"larger than the area", {603, 350, 1200, 900}, none, {4, 54, 992, 672}},
      {"wider only", {50, 100, 1200, 300}, none, {4, 100, 992, 300}},
      {"minimum larger than the area", {300, 300, 800, 600}, {1100, 800}, {4, 54, 1100, 800}},
  };
  for (const Case& c : cases) {
    const QRect fitted = platform::FitIntoArea(c.client, frame, area, c.minimum);
    EXPECT_EQ(fitted, c.expected) << c.what;
    if (c.minimum == none) EXPECT_TRUE(area.contains(fitted.marginsAdded(frame))) << c.what;
  }
}

// What the user saw at a larger scale after a run at scale 1: the window opened where it was,
// as large as it was, its lower part and its right side off the screen; or left of it.
TEST_F(FormPlacementTest, APlacementOfAnotherScreenIsShrunkAndMovedOntoThisOne) {
  const QRect area = Area();
  const QRect larger(area.left() + area.width() * 3 / 4, area.top() + area.height() / 2, area.width() * 3 / 2,
                     area.height() * 3 / 2);
  const QRect leftOf(area.left() - 100, area.top() + 20, area.width() / 2, area.height() / 2);
  // Room above it for a title bar.
  const QRect fits(area.left() + 40, area.top() + 60, area.width() / 2, area.height() / 2);
  for (const QRect& stored : {larger, leftOf, fits}) {
    StorePlacement("Main", stored);
    QWidget window;
    ASSERT_TRUE(platform::RestoreFormPlacement(window, kKey, "Main"));
    const QRect shown = window.geometry().marginsAdded(platform::FrameMargins(window));
    EXPECT_TRUE(area.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                      << shown.height();
    if (stored == leftOf) EXPECT_EQ(window.size(), stored.size());
    if (stored == fits) EXPECT_EQ(window.geometry(), fits);
    const QMargins frame = platform::FrameMargins(window);
    if (stored == larger)
      EXPECT_EQ(window.size(), area.size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
  }
}

// Every window the program shows: a dialog larger than the screen, a window moved partly off it.
TEST_F(FormPlacementTest, WindowsShownAreKeptOnTheScreen) {
  platform::KeepWindowsOnScreen();
  // The other tests of this program see windows as the toolkit places them.
  struct Remove {
    ~Remove() { delete QCoreApplication::instance()->findChild<QObject*>("ScreenKeeper"); }
  } remove;
  const QRect area = Area();
  QDialog dialog;
  dialog.resize(area.width() + 300, area.height() + 200);
  QWidget window;
  window.setGeometry(area.right() - 50, area.top() - 40, 200, 100);
  QWidget fitting;
  const QRect placed(area.left() + 20, area.top() + 30, 200, 100);
  fitting.setGeometry(placed);
  for (QWidget* w : {static_cast<QWidget*>(&dialog), &window, &fitting}) {
    w->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(area.contains(w->frameGeometry())) << w->metaObject()->className();
  }
  const QMargins frame = platform::FrameMargins(dialog);
  EXPECT_EQ(dialog.size(), area.size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
  EXPECT_EQ(window.size(), QSize(200, 100));
  EXPECT_EQ(fitting.geometry(), placed);
}

// The keeper for one test: the other tests of this program see windows as the toolkit places them.
struct ScopedKeeper {
  ScopedKeeper() { platform::KeepWindowsOnScreen(); }
  ~ScopedKeeper() { delete QCoreApplication::instance()->findChild<QObject*>("ScreenKeeper"); }
};

// A row of OK, Cancel and Help at the right, as the dialogs have it.
QHBoxLayout* ButtonRow() {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  for (const char* name : {"OKBtn", "CancelBtn", "HelpBtn"}) {
    auto* button = new QPushButton(QString::fromLatin1(name));
    button->setObjectName(QString::fromLatin1(name));
    row->addWidget(button);
  }
  return row;
}

// Content that needs more than the screen's area: the panel dialog at a large scale, the
// ordering tool's main window on a narrow screen. It scrolls; the window fits the area with
// its frame, and its buttons, error line and totals show whole on it. The content keeps the
// size it needs.
TEST_F(FormPlacementTest, AWindowLargerThanTheScreenScrollsItsContentAndKeepsButtonsAndTotalsInSight) {
  ScopedKeeper keeper;
  const QRect area = Area();
  const QSize tall(area.width() / 2, area.height() * 3 / 2);
  const QSize wide(area.width() * 3 / 2, area.height() / 3);
  const QSize large(area.width() * 2, area.height() * 2);
  struct Case {
    const char* what;
    QSize content;
    int kind;  // 0: dialog in a box, 1: dialog in a grid, 2: main window with totals at the right,
               // 3: dialog of a text box held as wide as its lines
  } cases[] = {
      {"higher dialog", tall, 0},      {"wider dialog", wide, 0},      {"larger dialog", large, 0},
      {"wider text box", wide, 3},
      {"higher grid dialog", tall, 1}, {"wider grid dialog", wide, 1}, {"wider main window", wide, 2},
      {"larger main window", large, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<QWidget> window;
    QWidget* content = c.kind == 3 ? new QPlainTextEdit : new QWidget;
    content->setObjectName("Content");
    content->setMinimumSize(c.content);
    QLabel* kept = nullptr;
    if (c.kind == 0 || c.kind == 3) {
      window = std::make_unique<QDialog>();
      auto* layout = new QVBoxLayout(window.get());
      layout->addWidget(content, 1);
      kept = new QLabel("Fehler: ...");
      kept->setWordWrap(true);
      layout->addWidget(kept);
      layout->addLayout(ButtonRow());
    } else if (c.kind == 1) {
      window = std::make_unique<QDialog>();
      auto* grid = new QGridLayout(window.get());
      grid->addWidget(new QLabel("Profil"), 0, 0);
      grid->addWidget(content, 1, 0, 1, 2);
      kept = new QLabel("Mit dem Klick ...");
      grid->addWidget(kept, 2, 0, 1, 2);
      grid->addLayout(ButtonRow(), 3, 0, 1, 2);
    } else {
      auto main = std::make_unique<QMainWindow>();
      auto* central = new QWidget;
      auto* layout = new QVBoxLayout(central);
      auto* bottom = new QHBoxLayout;
      bottom->addWidget(content, 1);
      auto* totals = new QVBoxLayout;
      kept = new QLabel("Endbetrag: 1.234,50 EUR");
      totals->addWidget(kept);
      auto* order = new QPushButton("Vuvoroven");
      order->setObjectName("ButtonVuvoroven");
      totals->addWidget(order);
      platform::KeepInSight(totals);
      bottom->addLayout(totals);
      layout->addLayout(bottom);
      main->setCentralWidget(central);
      window = std::move(main);
    }
    kept->setObjectName("Kept");
    if (c.kind != 1) platform::KeepInSight(kept);
    window->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const std::vector<qxtest::CutWidget> off = qxtest::OffTheScreen(*window);
    EXPECT_TRUE(off.empty()) << qxtest::Describe(off);
    EXPECT_TRUE(area.contains(QRect(kept->mapToGlobal(QPoint(0, 0)), kept->size())));
    EXPECT_NE(qobject_cast<QScrollArea*>(content->parentWidget()->parentWidget()->parentWidget()), nullptr);
    EXPECT_GE(content->width(), c.content.width());
    EXPECT_GE(content->height(), c.content.height());
  }
}

// A window that fits keeps its layout: nothing scrolls.
TEST_F(FormPlacementTest, AWindowThatFitsDoesNotScroll) {
  ScopedKeeper keeper;
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* content = new QWidget;
  content->setMinimumSize(Area().size() / 3);
  layout->addWidget(content);
  layout->addLayout(ButtonRow());
  dialog.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(content->parentWidget(), &dialog);
  EXPECT_TRUE(dialog.findChildren<QScrollArea*>().isEmpty());
}

// A dialog that Qt centred over its window, which then grows to the right past the screen's
// edge as it fills its list: it is moved back onto the screen, where it stayed at its place
// and only its size was looked at ("Waren auswählen" at 1.25 on 1024 x 768).
TEST_F(FormPlacementTest, ADialogCentredByQtThatGrowsPastTheEdgeIsMovedOntoTheScreen) {
  ScopedKeeper keeper;
  const QRect area = Area();
  QWidget owner;
  const QMargins frame = platform::FrameMargins(owner);
  owner.setGeometry(QRect(QPoint(area.right() - frame.right() - 299, area.top() + 100), QSize(300, 200)));
  owner.show();
  QDialog dialog(&owner);
  auto* layout = new QVBoxLayout(&dialog);
  auto* list = new QWidget;
  list->setMinimumSize(150, 80);
  layout->addWidget(list);
  dialog.show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(area.contains(dialog.frameGeometry()));
  list->setMinimumSize(area.width() / 2, 80);
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_GE(dialog.width(), area.width() / 2);
  const QRect shown = dialog.frameGeometry();
  EXPECT_TRUE(area.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
}

// A window shown at the bottom of the screen whose content then grows (a longer list, a
// message of more lines): the layout makes the window larger downwards and to the right, and
// the keeper brings it back, status bar and buttons with it, into the available area.
TEST_F(FormPlacementTest, AWindowThatGrowsAfterItWasShownIsKeptOnTheScreen) {
  platform::KeepWindowsOnScreen();
  struct Remove {
    ~Remove() { delete QCoreApplication::instance()->findChild<QObject*>("ScreenKeeper"); }
  } remove;
  const QRect area = Area();
  struct Case {
    const char* what;
    QSize grown;  // the content's new minimum size
    bool fits;    // on the screen with the window's frame
  } cases[] = {
      {"higher", {150, area.height() / 3}, true},
      {"wider", {area.width() / 2, 80}, true},
      {"larger than the screen", {area.width() * 2, area.height() * 2}, false},
  };
  for (const Case& c : cases) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget(&window);
    content->setMinimumSize(150, 80);
    layout->addWidget(content);
    const QMargins frame = platform::FrameMargins(window);
    // Its frame at the bottom right corner of the area.
    window.setGeometry(QRect(QPoint(area.right() - frame.right() - 199, area.bottom() - frame.bottom() - 99),
                             QSize(200, 100)));
    window.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(area.contains(window.frameGeometry())) << c.what;
    content->setMinimumSize(c.grown);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QRect shown = window.frameGeometry();
    if (c.fits) {
      EXPECT_EQ(window.size(), QSize(200, 100).expandedTo(c.grown)) << c.what;
      EXPECT_TRUE(area.contains(shown)) << c.what << ": " << shown.x() << "," << shown.y() << " " << shown.width()
                                        << "x" << shown.height();
      EXPECT_TRUE(area.contains(content->geometry().translated(window.geometry().topLeft()))) << c.what;
    } else {
      // Its minimum is larger than the screen: the title bar stays on it.
      EXPECT_TRUE(area.contains(shown.topLeft())) << c.what;
    }
  }
}

}  // namespace
