#pragma once
// The ordering tool's link to the design program for panel data: at most one request at a
// time. A request writes the lines that need data into the shared block, starts the design
// program with "/I" and is then looked at by the window's timer until every record is
// consumed; the block is closed at the end of the request (no view stays mapped between
// looks).
//
// Mended: a request that makes no progress for Timeout() ends (the lines keep needing
// data, and the next request asks for them again), so a design program that never answers
// does not block every later request. A block of the same name that is still held (by a
// design program that went on working on a request that timed out) is never written into.
//
// Mended: a request also ends, without waiting for the time-out, when the design program
// was there during the request (a window of its class, asked through the probe) and then
// has been gone for Grace() while records still wait: the user closed it before it
// answered. Records it filled before it went are taken first. The grace lets a design
// program that is being started again take over: a start with "/I" that finds the closing
// program's mark waits up to 2 s for its window before it starts on its own, and then needs
// its start-up (seconds on a slow or busy machine) until its window is found.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "order/IOUnit/PanelDataRequest.h"
#include "platform/qt/SharedMapping.h"

class TAuftrag;
class TAuftragZeile;

class TPanelDataLink {
 public:
  using TClock = std::chrono::steady_clock;
  // `designerPresent` says whether a design program is running now (a window of its class
  // exists); without it the link waits for the time-out only. `now` is the clock of the
  // time-out and the grace.
  explicit TPanelDataLink(std::string blockName, std::function<bool()> designerPresent = {},
                          std::function<TClock::time_point()> now = &TClock::now);

  bool Pending() const { return request_.Count() > 0; }
  int32_t PendingRecords() const { return request_.Count(); }

  enum class TStartResult {
    Nothing,            // a request is pending, or no line needs data
    Started,
    BlockBusy,          // a block of that name is still held (by the design program)
    BlockUnavailable,   // the block could not be made
    ProgramNotStarted,  // the design program could not be started
  };
  struct TStart {
    TStartResult Result = TStartResult::Nothing;
    std::vector<std::string> TooLong;  // documents whose path does not fit a record
  };
  // RequestPanelData: starts a request when none is pending and some line needs data;
  // `startDesigner` starts the design program and says whether it could.
  TStart Request(TAuftrag& order, const std::function<bool()>& startDesigner);

  enum class TTickResult { Idle, Waiting, Finished, TimedOut, DesignerClosed };
  struct TTick {
    TTickResult Result = TTickResult::Idle;
    bool RowsDue = false;  // lines changed or still wait
  };
  // One look at the block (the window's 300 ms timer): finished records are taken first;
  // only while records still wait is the design program looked for.
  TTick Tick(TAuftrag& order);

  // Lines about to be deleted, or the whole order about to be replaced: their records are
  // dropped when they come back.
  void Forget(const std::vector<const TAuftragZeile*>& gone) { request_.Forget(gone); }
  void ForgetAll() { request_.ForgetAll(); }

  void SetTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
  std::chrono::milliseconds Timeout() const { return timeout_; }
  std::chrono::milliseconds Grace() const { return grace_; }

 private:
  void End();
  // Looks for the design program; true once the one seen during this request has been
  // gone for the grace.
  bool DesignerClosed(TClock::time_point now);

  std::string name_;
  std::function<bool()> designerPresent_;
  std::function<TClock::time_point()> now_;
  platform::SharedMapping block_;
  TPanelDataRequest request_;
  TClock::time_point lastProgress_;
  std::chrono::milliseconds timeout_{std::chrono::seconds(60)};
  std::chrono::milliseconds grace_{std::chrono::seconds(10)};
  bool designerSeen_ = false;                       // during the current request
  std::optional<TClock::time_point> designerGoneSince_;  // not seen since, after it was
};
