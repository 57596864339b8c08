#pragma once
// Where a dialog opens: centred over the window it belongs to, at the same place at every
// showing. Qt centres a dialog over its parent's window, which places it off the owner where
// that window is hidden (a dialog made as a child of another dialog), and after the first
// showing it takes the desktop's frame into account, so the second showing lands a title bar
// lower than the first.
class QWidget;

namespace platform {

// The outermost window among the dialog's parents that is shown (the program's main window,
// where the dialog belongs to a form that belongs to it), else the application's active window
// other than the dialog; null when there is none. A form in between, shown or not, does not
// move the dialog: every showing opens over the same window.
const QWidget* ShownOwnerWindow(const QWidget& dialog);

// Places the dialog, which is about to be shown, so that its frame is centred over the frame
// of `owner`, inside the available area of the owner's screen. The dialog's frame is taken as
// thick as the owner's (a dialog that was never shown has no known frame yet), so every
// showing opens at the same place.
void CentreOver(QWidget& dialog, const QWidget& owner);

}  // namespace platform
