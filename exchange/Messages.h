#pragma once
// Window messages of the exchange between the design program and the ordering tool, and
// between two starts of either program. Values are those of the original programs (WM_APP
// based), which both sides must agree on.
#include <QtCore/QLoggingCategory>
#include <cstdint>

inline constexpr uint32_t WM_APP = 0x8000;

// The window classes under which each program's running instance is found: the design
// program's and the ordering tool's. Each program registers its own and looks for the other.
inline constexpr const char* kDesignerWindowClass = "Quellix2.0";
inline constexpr const char* kOrderingWindowClass = "Ordnix3.0";

// wParam: the sender's application window handle; lParam: the argument index in bits 0-23
// (the high 8 bits a load mode, 0 when the ordering tool sends). The receiver opens the
// path in the named argument block.
inline constexpr uint32_t MSG_OPEN_FILE = WM_APP + 400;
// A second start of the design program with "/I": fill the panel-data records.
inline constexpr uint32_t MSG_FILE_INFOS = WM_APP + 410;
// A second start of the design program with "/C": make panels from the creation area.
inline constexpr uint32_t MSG_FILE_CREATE = WM_APP + 420;
// The design program to the ordering tool: panel-data records are filled.
inline constexpr uint32_t MSG_INFOS_READY = WM_APP + 450;
// Between ordering-tool starts only: as MSG_OPEN_FILE, for documents to add to the order.
inline constexpr uint32_t MSG_ADD_ORDER = WM_APP + 460;
// Restore the receiving program and bring it to the front.
inline constexpr uint32_t MSG_ACTIVATE = WM_APP + 500;

// What a receiver answers to a sent request it does not take (the design program while it
// closes): the sender counts the message as not delivered, as to a program that is not
// running. Every other answer of the exchange's handlers is 0.
inline constexpr intptr_t kRequestRefused = -1;

// Warnings and traces of the exchange ("qx.exchange"): refused or unreadable arguments are
// warnings; the information level (off unless QT_LOGGING_RULES asks for it) traces every
// forwarded argument that a program serves.
Q_DECLARE_LOGGING_CATEGORY(lcExchange)
