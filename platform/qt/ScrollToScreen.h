#pragma once
// Windows whose content is larger than the screen: the content scrolls, and what the user
// acts and decides with stays in sight.
//
// A window's layout holds it at the size its content needs, which may be more than a small
// screen (or a large scale) leaves. Such a window is made scrollable where it is too large:
// its content goes into a scroll area that can be as small as the screen, in the directions
// in which the window is too large only. What stays in sight beside the scroll area:
//   - the foot of the window's layout: the rows at its end that hold push buttons and no
//     field, list or other input (OK, Cancel, Help, a dialog's ways to go on), and the labels
//     between them and the content (the error line);
//   - every widget or layout marked with KeepInSight (totals, a status line), with the rows
//     around it in the layouts that hold it.
// A window that fits is left as it is.
#include <QtCore/Qt>
#include <QtCore/QSize>

class QObject;
class QWidget;

namespace platform {

// `part` (a widget or a layout) stays in sight where its window scrolls its content.
void KeepInSight(QObject* part);

// Whether `widget` is marked with KeepInSight, or lies in a layout that is.
bool KeptInSight(const QWidget& widget);

// Makes the content of `window` (a dialog, or the central widget of a main window) scroll in
// the `directions` given, so that the window's minimum size no longer comes from the content
// there; a window whose content scrolls already scrolls in these directions from now on.
// False where there is nothing to scroll (no layout, a message box, a dialog of Qt's own).
bool ScrollContent(QWidget& window, Qt::Orientations directions);

// The directions in which a window whose minimum size is `minimum` does not fit into `room`.
Qt::Orientations TooLarge(const QSize& minimum, const QSize& room);

}  // namespace platform
