/*
 * Supplies the ordering tool's window name, message numbers and switch rule to the shared handover
 * functions, which walk the arguments and find the running window.
 */
#include "ordering/Main/SingleInstance.h"

#include "exchange/Messages.h"

bool ForwardCommandLine(const std::vector<std::string>& arguments, TMessageTransport& transport,
                        bool send) {
  if (arguments.empty()) return transport.Deliver(MSG_ACTIVATE, 0, 0, false);
  const auto rule = [](char letter) {
    return letter == 'A' ? TSwitchEffect{0, MSG_ADD_ORDER} : TSwitchEffect{};
  };
  return ForwardArguments(arguments, transport, send, MSG_OPEN_FILE, rule).Delivered;
}

bool HandOverToRunningInstance(const std::vector<std::string>& arguments,
                               std::chrono::milliseconds patience) {
  // The callback argument selects the shared overload, so this call does not recurse into itself.
  return ::HandOverToRunningInstance(
      kInstanceName,
      [&](TMessageTransport& window) { return ForwardCommandLine(arguments, window, true); },
      patience);
}
