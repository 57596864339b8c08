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
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "order/IOUnit/PanelDataRequest.h"
#include "platform/qt/SharedMapping.h"

class TAuftrag;
class TAuftragZeile;

class TPanelDataLink {
 public:
  explicit TPanelDataLink(std::string blockName);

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

  enum class TTickResult { Idle, Waiting, Finished, TimedOut };
  struct TTick {
    TTickResult Result = TTickResult::Idle;
    bool RowsDue = false;  // lines changed or still wait
  };
  // One look at the block (the window's 300 ms timer).
  TTick Tick(TAuftrag& order);

  // Lines about to be deleted, or the whole order about to be replaced: their records are
  // dropped when they come back.
  void Forget(const std::vector<const TAuftragZeile*>& gone) { request_.Forget(gone); }
  void ForgetAll() { request_.ForgetAll(); }

  void SetTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
  std::chrono::milliseconds Timeout() const { return timeout_; }

 private:
  void End();

  std::string name_;
  platform::SharedMapping block_;
  TPanelDataRequest request_;
  std::chrono::steady_clock::time_point lastProgress_;
  std::chrono::milliseconds timeout_{std::chrono::seconds(60)};
};
