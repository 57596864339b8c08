#pragma once
// Developer trace of the engine. Text goes to the installed sink; without one it is written
// to the log (standard error), one line per call.
#include <string_view>

class TDebugSink {
 public:
  virtual ~TDebugSink() = default;
  virtual void Write(std::string_view text) = 0;
};

// Not owned; null goes back to the log.
void SetDebugSink(TDebugSink* sink);

void DebugOutput(std::string_view text);
