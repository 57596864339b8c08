#pragma once
// A request from outside to end the program (SIGTERM from the session or from kill, SIGINT
// from a terminal, SIGHUP when the terminal goes) closes the main window as its close box
// would: open documents are asked about, and the program ends normally, removing what it
// keeps in the runtime folder. A window that refuses to close keeps the program running.
class QWidget;

namespace platform {

// Once per process, on the thread of the application object.
void CloseOnQuitSignals(QWidget* window);

}  // namespace platform
