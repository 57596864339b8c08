#pragma once
// A box or dialog shown modally runs an event loop of its own inside the command that showed
// it, and whatever arrives meanwhile runs before that command goes on: a quit signal, a
// message of the other program, a timer. Closing a main window there would free the document
// windows and documents the command still works on once the box returns. So while any box is
// shown, closing a main window waits: the close is carried out from the event loop after the
// last shown box has returned, and asks about unsaved work then as it always does.
//
// The programs' prompt interfaces hold a ShownBox around every box and dialog they show;
// anything else that lets events run inside a command (a progress window, the printer
// dialog) holds one too. GUI thread only.
#include <memory>

class QObject;
class QWidget;

namespace platform {

class ShownBox {
 public:
  ShownBox();
  ~ShownBox();
  ShownBox(const ShownBox&) = delete;
  ShownBox& operator=(const ShownBox&) = delete;
};

// True while a box is shown.
bool BoxShown();

// Held by a main window's closeEvent for the whole of it. Waits(): a box is shown; the event
// is then to be ignored, and `window` is closed again once the last box has returned.
// Otherwise the close goes ahead and asks about unsaved work in boxes of its own. A request to
// close the window or to end the program that comes under those boxes (a quit signal, a
// close that waited for a command's box, the session manager's end of the session) is the
// request being asked about: it is refused, and the answer stands for it. Left to Qt, a second
// close would be taken as accepted without asking whenever the window system started the first
// (the close box), and the application's quit would end the question's event loop with the
// program's: the window would go from under its own question, with the work it asks about.
class MainWindowClose {
 public:
  explicit MainWindowClose(QWidget* window);
  ~MainWindowClose();
  MainWindowClose(const MainWindowClose&) = delete;
  MainWindowClose& operator=(const MainWindowClose&) = delete;

  bool Waits() const { return waits_; }

 private:
  bool waits_;
  std::unique_ptr<QObject> refuseCloses_;
};

}  // namespace platform
