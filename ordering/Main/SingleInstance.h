#pragma once
// The ordering tool as a single instance: a global atom and a window class named
// "Ordnix3.0" mark the running tool; a second start hands its command line to that window
// and ends.
//
// Command line of the ordering tool: paths of projects to open; after the switch "/A" (any
// case) the paths are panel documents to add to the order; no argument at all brings the
// running tool to the front. Each path travels in an argument block named by the sender and
// the argument's position (switches count).
#include <chrono>
#include <string>
#include <vector>

#include "exchange/InstanceHandover.h"
#include "exchange/Messages.h"

inline constexpr const char* kInstanceName = kOrderingWindowClass;

// Hands the arguments (without the program name) to a main window of the ordering tool:
// paths as MSG_OPEN_FILE, or MSG_ADD_ORDER from a switch "/A" on, each with lParam = its
// position from 1; other switches send nothing. With no argument at all, MSG_ACTIVATE is
// posted, whatever `send` says. `send` chooses SendMessage over PostMessage for paths.
// False when the window did not take a message (it went away meanwhile).
bool ForwardCommandLine(const std::vector<std::string>& arguments, TMessageTransport& transport,
                        bool send);

// The single-instance test at start: when the atom exists, looks for the running tool for
// up to `patience` (a tool that ended without removing its atom leaves the atom but no
// window) and sends it the arguments, so the receiver has read every block before this
// returns. True when a running tool took them: this start ends.
bool HandOverToRunningInstance(const std::vector<std::string>& arguments,
                               std::chrono::milliseconds patience = std::chrono::milliseconds(2000));

