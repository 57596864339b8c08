#pragma once
// The foot of a dialog: OK (the default button), Cancel and, where `help` is given, Help, at
// the right. The buttons are named "OKBtn", "CancelBtn" and "HelpBtn" for the translation
// tables; the dialog connects them.
class QHBoxLayout;
class QPushButton;

QHBoxLayout* MakeButtonRow(QPushButton*& ok, QPushButton*& cancel, QPushButton** help = nullptr);
