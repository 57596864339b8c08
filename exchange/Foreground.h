#pragma once
// Bringing a program's main window to the front (ForceForeground). Desktops decide for
// themselves whether a program may take the focus, so this is a request: a minimised
// window is restored, raised and asked to become active. The result is never examined.
class QWidget;

void ForceForeground(QWidget* window);
