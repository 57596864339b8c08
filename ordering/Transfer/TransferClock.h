#pragma once
// Time as the upload sees it: a millisecond tick count, sleeps during which window messages
// keep running (so that Cancel works), and the local time for the body's boundary. The
// program uses the system clock; tests install one that only pretends to sleep.
#include <cstdint>

#include "ordering/Transfer/MultiPart.h"

class TTransferClock {
 public:
  virtual ~TTransferClock() = default;
  // Milliseconds since some start; wraps around after 2^32.
  virtual uint32_t TickCount() = 0;
  // Waits `ms` milliseconds; pending window messages run meanwhile.
  virtual void Sleep(int ms) = 0;
  virtual TBoundaryTime LocalNow() = 0;
};

TTransferClock& SystemTransferClock();

// Returns once `ms` milliseconds have passed since `start`, sleeping in steps of 200 ms with
// window messages running; no sleep when the time has already passed, so the wait may end up
// to 200 ms late. The tick count may wrap meanwhile.
void WaitSince(TTransferClock& clock, uint32_t start, uint32_t ms);
