#pragma once
// What both programs do alike as single instances: a global atom and a window class of the
// same name mark the running program; a later start hands its command line to that window
// (each path in its argument block, each switch as the program's rule says) and ends.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/CommandLine.h"
#include "platform/qt/WindowMessages.h"

// What a switch of the command line does (the rule is the program's own).
struct TSwitchEffect {
  uint32_t Message = 0;      // delivered at once with wParam 0 and lParam 0; 0 delivers nothing
  uint32_t PathMessage = 0;  // the message of the paths that follow; 0 keeps the current one
};
using TSwitchRule = std::function<TSwitchEffect(char letter)>;

struct TForwardOutcome {
  bool Delivered = true;     // false when the window did not take one of the messages
  std::vector<int> Refused;  // positions (from 1) of paths that could not be handed on
};

// Hands the arguments (without the program name) to the transport's window in their order:
// a path as `pathMessage` (changed by switches) with lParam = its position from 1, a switch
// as the rule says. Paths that cannot be put into an argument block (empty, longer than
// 1023 bytes, a block of that name held by someone else) are not sent; they are listed.
TForwardOutcome ForwardArguments(const std::vector<std::string>& arguments,
                                 TMessageTransport& transport, bool send, uint32_t pathMessage,
                                 const TSwitchRule& rule);

// Hands the command line to the window of a running instance: `forward` delivers to the
// window it is given and answers whether the window took every message.
using TForwardToWindow = std::function<bool(TMessageTransport& window)>;

// The single-instance test at start. When the atom `instanceName` exists, the window of that
// class is looked for, and the command line forwarded to it, for up to `patience`; a
// program still starting registers its window within that time, one that ended without
// removing its atom never does, and one that does not take the messages counts as not
// answering. True when a running instance took the command line: this start ends.
bool HandOverToRunningInstance(std::string_view instanceName, const TForwardToWindow& forward,
                               std::chrono::milliseconds patience = std::chrono::milliseconds(2000));

// At the end of the program: every atom of that name, also one added by another start
// that gave up waiting for this one.
void RemoveInstanceAtoms(std::string_view instanceName);

// The path a received MSG_OPEN_FILE or MSG_ADD_ORDER names. Nothing, with a warning in the
// log, when its block cannot be read, is empty, or holds no text that ends within the block.
std::optional<std::string> ReadForwardedArgument(const platform::WindowMessage& message);
