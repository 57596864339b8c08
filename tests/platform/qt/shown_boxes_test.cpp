// A main window asked to close while a box shows closes once the last box has returned, from
// the event loop; without a box it closes at once.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QCloseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/qt/ShownBoxes.h"
#include "tests/support/event_pump.h"

namespace {

// A main window as the programs make theirs: its close waits for the shown boxes.
class Window : public QWidget {
 public:
  int asked = 0;  // closes that went ahead (the programs ask about unsaved work there)
  // The question of a close that goes ahead: runs while its box shows, and answers.
  std::function<bool()> question;

 protected:
  void closeEvent(QCloseEvent* event) override {
    const platform::MainWindowClose closing(this);
    if (closing.Waits()) {
      event->ignore();
      return;
    }
    ++asked;
    bool answer = true;
    if (question) {
      const platform::ShownBox box;
      answer = question();
    }
    event->setAccepted(answer);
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

// A close under way asks; a second close under its question (a quit signal, the window
// system's) or the application's quit (the end of the session) waits for the answer,
// whether the first close came from the window system (the close box) or from close(). An
// answer that closes serves both; one that keeps the window leaves the request to close it in
// its own right, asking again.
TEST(ShownBoxesTest, ARequestUnderTheCloseQuestionWaitsForTheAnswer) {
  struct Way {
    const char* name;
    std::function<bool(Window&)> run;  // true: the request was taken
  };
  const Way closes[] = {
      {"close box",
       [](Window& w) {
         QCloseEvent event;
         QCoreApplication::sendEvent(w.windowHandle(), &event);
         return event.isAccepted();
       }},
      {"close()", [](Window& w) { return w.close(); }},
  };
  // A quit that is taken ends every event loop, the question's too; a request that is taken
  // closes the window under the question.
  const Way requests[] = {
      {"then a quit signal's close",
       [](Window& w) {
         platform::RequestClose(&w);
         return !w.isVisible();
       }},
      {"then a close event of the window system",
       [](Window& w) {
         QCloseEvent event;
         QCoreApplication::sendEvent(w.windowHandle(), &event);
         return event.isAccepted();
       }},
      {"then the quit",
       [](Window&) {
         QEvent quit(QEvent::Quit);
         QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
         return quit.isAccepted();
       }},
  };
  for (const Way& close : closes) {
    for (const Way& request : requests) {
      for (const bool answer : {false, true}) {
        SCOPED_TRACE(std::string(close.name) + " " + request.name + (answer ? ", closed" : ", kept"));
        Window window;
        window.show();
        bool shownUnder = false;
        window.question = [&] {
          if (window.asked == 1) {
            EXPECT_FALSE(request.run(window)) << "taken under the question";
            RunEvents();
            shownUnder = window.isVisible();
          }
          return answer;
        };
        EXPECT_EQ(close.run(window), answer);
        EXPECT_TRUE(shownUnder) << "closed under its own question";
        RunEvents();
        EXPECT_EQ(window.isVisible(), !answer);
        EXPECT_EQ(window.asked, answer ? 1 : 2) << "a kept window is asked again for the request";
        EXPECT_FALSE(platform::BoxShown());
      }
    }
  }
}

// Closing the window and quitting are refused only while its close runs.
TEST(ShownBoxesTest, AfterARefusedCloseTheWindowClosesAgain) {
  Window window;
  window.show();
  window.question = [] { return false; };
  QCloseEvent event;
  QCoreApplication::sendEvent(window.windowHandle(), &event);
  EXPECT_FALSE(event.isAccepted());
  QEvent quit(QEvent::Quit);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
  EXPECT_EQ(window.asked, 2) << "the quit closes the window, which asks";
  EXPECT_FALSE(quit.isAccepted()) << "the window that stays keeps the program";
  window.question = nullptr;
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.asked, 3);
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
