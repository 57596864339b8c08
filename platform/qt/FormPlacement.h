#pragma once
// Window placement kept in the user root of the registry: the position, size and state of a
// top-level window, under the subkey "FormState\<section>" of a program's key, as integer
// values "PosX", "PosY", "Width", "Height" and "State" (0 normal, 1 minimised, 2
// maximised). Position and size are those of the normal (not maximised) window.
//
// A placement stored at another scale or on another screen may not fit the screen the window
// opens on: every window is kept on a screen, its title bar, its buttons and its status bar
// inside the screen's available area (without the desktop's panels), shrunk to that area
// where it is larger.
#include <QtCore/QMargins>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <string_view>

class QWidget;

namespace platform {

// Applies the stored placement to a window that is not shown yet. A placement that is
// missing, unreadable or lies off every screen leaves the window as it is; false then. A
// placement that lies partly off its screen, or is larger than it, is fitted onto it
// (FitOnScreen).
bool RestoreFormPlacement(QWidget& window, std::string_view programKey, std::string_view section);
// Stores the window's placement; false (with the reason in the Qt warning log) when the
// registry refused it.
bool SaveFormPlacement(const QWidget& window, std::string_view programKey, std::string_view section);

// The client rectangle (the window without its frame) for a window at `client` whose frame
// reaches `frame` beyond it, such that the whole frame lies inside `area`: no larger than
// the area leaves beside the frame (but not below `minimum`), then moved as little as
// possible. A window that fits keeps its place and size. A window whose minimum is larger
// than the area keeps the frame's top left corner, where the title bar is grabbed, on the area.
QRect FitIntoArea(const QRect& client, const QMargins& frame, const QRect& area, const QSize& minimum);

// How far the desktop's frame reaches beyond the window's client area: as drawn, where the
// window was shown; before that as the frame of another shown window of the program, or as
// the style's title bar and border. Zero for a frameless window.
QMargins FrameMargins(const QWidget& window);

// Fits a top-level window that is neither maximised, full-screen nor minimised into the
// available area of the screen it mostly lies on (its own screen where it lies on none):
// FitIntoArea with its frame and minimum size. A window that fits is left alone.
void FitOnScreen(QWidget& window);

// From now on every top-level window of the application (main windows, dialogs, message
// boxes) is fitted on its screen whenever it is shown, once more when the desktop has drawn a
// frame that was only estimated before, and again whenever it grows while shown (its layout
// widens it for longer texts or more content). Called once by each program at its start.
void KeepWindowsOnScreen();

}  // namespace platform
