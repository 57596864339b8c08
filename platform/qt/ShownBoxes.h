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
#include <QtCore/QPointer>

#include <memory>

class QWidget;

namespace platform {

class RefuseCloses;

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
// close the window or to end the program that comes under those boxes (a quit signal, a close
// that waited for a command's box, the session manager's end of the session) waits for them as
// it would for any box: it is refused while the close runs, and once the close is over and the
// answer kept the window, the window is closed again, asking again. Left to Qt, a second close
// would be taken as accepted without asking whenever the window system started the first (the
// close box), and the application's quit would end the question's event loop with the
// program's: the window would go from under its own question, with the work it asks about.
class MainWindowClose {
 public:
  explicit MainWindowClose(QWidget* window);
  ~MainWindowClose();
  MainWindowClose(const MainWindowClose&) = delete;
  MainWindowClose& operator=(const MainWindowClose&) = delete;

  bool Waits() const { return waits_; }

 private:
  friend void RequestClose(QWidget* window);

  QPointer<QWidget> window_;
  bool waits_;
  bool requested_ = false;  // a request to close or quit came while the close ran
  std::unique_ptr<RefuseCloses> refuseCloses_;
};

// Closes `window` on a request from outside the program (a quit signal): at once, or, while a
// main window's close of its own runs (MainWindowClose), once that is over and only where its
// answer kept the window.
void RequestClose(QWidget* window);

}  // namespace platform
