#pragma once
// Command lines handed from a second start of a program to its running instance.
//
// A switch is exactly "/" or "-" followed by one letter (any case); every other argument is a
// path, so absolute paths such as "/home/u/p.vzp" and words such as "/Ab" are never taken
// for switches.
//
// Messages go out through a transport: the window of the running program (send or post),
// or a recording fake in tests.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/qt/WindowMessages.h"

bool IsCommandLineSwitch(std::string_view argument);
// The letter of a switch in upper case; 0 for an argument that is no switch.
char SwitchLetter(std::string_view argument);

class TMessageTransport {
 public:
  virtual ~TMessageTransport() = default;
  // The handle the receiver finds the sender's argument blocks by (wParam of path messages).
  virtual int64_t SenderHandle() const = 0;
  // SendMessage (send) or PostMessage; false when the message did not reach the window.
  virtual bool Deliver(uint32_t message, uintptr_t wParam, intptr_t lParam, bool send) = 0;
};

// Messages to a window of the exchange layer; the sender handle is this process's
// application window handle.
class TWindowTransport : public TMessageTransport {
 public:
  explicit TWindowTransport(platform::WindowRef target) : target_(std::move(target)) {}
  int64_t SenderHandle() const override;
  bool Deliver(uint32_t message, uintptr_t wParam, intptr_t lParam, bool send) override;

 private:
  platform::WindowRef target_;
};

enum class TForwardResult {
  Delivered,
  Refused,        // the argument cannot be handed on (empty, too long, no block); logged
  NotDelivered,   // the window did not take the message
};

// Puts the path argument number `index` into its argument block and delivers `message`
// (wParam the sender handle, lParam the index) to the transport's window.
TForwardResult ForwardPathArgument(TMessageTransport& transport, uint32_t message, int index,
                                   std::string_view path, bool send);
