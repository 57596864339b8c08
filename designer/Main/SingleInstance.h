#pragma once
// The design program as a single instance: a global atom and a window class named
// "Quellix2.0" mark the running program; a second start hands its command line to that
// window and ends.
//
// Command line: paths of panel documents to open (or to bring to the front when open),
// "/I" (fill the panel-data records the ordering tool asks for) and "/C" (make the panels of
// the panel-creation area); the letter of a switch counts in any case, other switches are
// ignored. Each path travels in an argument block named by the sender and the argument's
// position (switches count).
#include <chrono>
#include <string>
#include <vector>

#include "exchange/InstanceHandover.h"
#include "exchange/Messages.h"

inline constexpr const char* kInstanceName = kDesignerWindowClass;

// Hands the arguments (without the program name) to the transport's window: paths as
// MSG_OPEN_FILE with lParam = its position from 1 (load mode 0), "/I" as MSG_FILE_INFOS and
// "/C" as MSG_FILE_CREATE; other switches send nothing. With no argument at all,
// MSG_ACTIVATE is sent, whatever `send` says. `send` chooses SendMessage over PostMessage.
TForwardOutcome ForwardCommandLine(const std::vector<std::string>& arguments,
                                   TMessageTransport& transport, bool send);

struct THandover {
  bool HandedOver = false;   // a running instance took the command line: this start ends
  std::vector<int> Refused;  // positions of paths that could not be handed on
};

// The single-instance test at start: when the atom exists, the running program is looked for
// (and the command line sent to it) for up to `patience`; a program that does not take the
// messages counts as not answering.
THandover HandOverToRunningInstance(const std::vector<std::string>& arguments,
                                    std::chrono::milliseconds patience = std::chrono::milliseconds(2000));

// The message (current language) that names the paths of `arguments` at the positions
// `refused` and why they were not handed on; empty when none was refused.
std::string RefusedArgumentsText(const std::vector<std::string>& arguments,
                                 const std::vector<int>& refused);
