#pragma once
// A transport of the exchange that records what would reach the running program: each
// message, and for a path message the text of its argument block as the receiver would read
// it at that moment.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "exchange/ArgumentBlock.h"
#include "exchange/CommandLine.h"

namespace qxtest {

class RecordingTransport : public TMessageTransport {
 public:
  struct Delivery {
    uint32_t message;
    intptr_t lParam;
    bool send;
    std::optional<std::string> block;  // only for messages that name a block (wParam the sender)
    bool operator==(const Delivery&) const = default;
  };
  int64_t SenderHandle() const override { return handle; }
  bool Deliver(uint32_t message, uintptr_t wParam, intptr_t lParam, bool send) override {
    // A message names the sender's block, or carries nothing in wParam.
    EXPECT_TRUE(wParam == 0 || wParam == static_cast<uintptr_t>(handle)) << wParam;
    deliveries.push_back({message, lParam, send, wParam ? ReadArgumentBlock(wParam, lParam) : std::nullopt});
    return accept;
  }

  int64_t handle = 0;
  bool accept = true;  // false: the window does not take the messages
  std::vector<Delivery> deliveries;
};

}  // namespace qxtest
