// A main window asked to close while a box shows closes once the last box has returned, from
// the event loop; without a box it closes at once.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "platform/qt/ShownBoxes.h"
#include "tests/support/event_pump.h"

namespace {

// A main window as the programs make theirs: its close waits for the shown boxes.
class Window : public QWidget {
 public:
  int asked = 0;  // closes that went ahead (the programs ask about unsaved work there)

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (platform::CloseAfterShownBoxes(this)) {
      event->ignore();
      return;
    }
    ++asked;
    event->accept();
  }
};

// Lets the posted work of the event loop run.
void RunEvents() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

TEST(ShownBoxesTest, TheCloseWaitsForTheLastShownBox) {
  struct Case {
    const char* name;
    // Shows boxes and asks the window to close meanwhile.
    std::function<void(Window&)> run;
    int asked;  // closes that went ahead in all
  };
  const Case cases[] = {
      {"no box: at once", [](Window& w) { w.close(); }, 1},
      {"one box",
       [](Window& w) {
         const platform::ShownBox box;
         w.close();
         EXPECT_TRUE(w.isVisible());
       },
       1},
      {"nested boxes: after the outer one, once for two requests",
       [](Window& w) {
         const platform::ShownBox outer;
         {
           const platform::ShownBox inner;
           w.close();
         }
         RunEvents();
         EXPECT_TRUE(w.isVisible()) << "the outer box still shows";
         w.close();
       },
       1},
      {"a box shown again when the close comes waits for that one as well",
       [](Window& w) {
         std::optional<platform::ShownBox> first(std::in_place);
         w.close();
         first.reset();
         const platform::ShownBox second;
         RunEvents();
         EXPECT_TRUE(w.isVisible());
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window window;
    window.show();
    c.run(window);
    EXPECT_FALSE(platform::BoxShown());
    EXPECT_TRUE(qxtest::PumpUntil([&] { return !window.isVisible(); }, 10000));
    RunEvents();
    EXPECT_EQ(window.asked, c.asked);
  }
}

TEST(ShownBoxesTest, AWindowDeletedWhileItWaitsIsForgotten) {
  auto window = std::make_unique<Window>();
  window->show();
  {
    const platform::ShownBox box;
    window->close();
    window.reset();
  }
  RunEvents();
  EXPECT_FALSE(platform::BoxShown());
}

}  // namespace
