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

// For a main window's closeEvent: true when a box is shown; the event is then to be ignored,
// and `window` is closed again once the last box has returned. False: close now.
bool CloseAfterShownBoxes(QWidget* window);

}  // namespace platform
