/*
 * Carries one panel data request at a time through a named shared block. Request writes the lines
 * into the block and starts the design program; repeated Tick calls then take finished records
 * back into the order until the request ends. A record count above zero in request_ is what marks
 * a request as pending, so End clears it together with the block and the sightings of the design
 * program.
 */
#include "ordering/PanelData/PanelDataLink.h"

#include "order/IOUnit/Auftrag.h"

TPanelDataLink::TPanelDataLink(std::string blockName, std::function<bool()> designerPresent,
                               std::function<TClock::time_point()> now)
    : name_(std::move(blockName)), designerPresent_(std::move(designerPresent)), now_(std::move(now)) {}

void TPanelDataLink::End() {
  block_.Close();
  request_ = {};
  designerSeen_ = false;
  designerGoneSince_.reset();
}

bool TPanelDataLink::DesignerClosed(TClock::time_point now) {
  if (!designerPresent_) return false;
  if (designerPresent_()) {
    designerSeen_ = true;
    designerGoneSince_.reset();
    return false;
  }
  // A design program not seen yet may still be starting, so its absence counts only after a
  // sighting.
  if (!designerSeen_) return false;
  if (!designerGoneSince_) designerGoneSince_ = now;
  // With a grace of 10 s, an absence first noticed at 20 s gives true from 30 s on; a sighting at
  // 25 s starts the count afresh.
  return now - *designerGoneSince_ >= grace_;
}

TPanelDataLink::TStart TPanelDataLink::Request(TAuftrag& order,
                                               const std::function<bool()>& startDesigner) {
  TStart start;
  if (Pending()) return start;
  const std::vector<int> lines = LinesToRequest(order, &start.TooLong);
  if (lines.empty()) return start;

  const size_t size = PanelDataBlockSize(static_cast<int32_t>(lines.size()));
  block_ = platform::SharedMapping::Create(name_, size);
  if (block_.AlreadyExisted()) {
    block_.Close();
    start.Result = TStartResult::BlockBusy;
    return start;
  }
  if (!block_ || block_.Size() != size) {
    block_.Close();
    start.Result = TStartResult::BlockUnavailable;
    return start;
  }
  {
    platform::SharedView view = block_.Map(platform::MappingAccess::ReadWrite);
    if (!view.IsWritable()) {
      block_.Close();
      start.Result = TStartResult::BlockUnavailable;
      return start;
    }
    // From here Pending() is true, so a later failure has to go through End; the exits above only
    // close the block.
    request_ = WriteRequest(std::span<uint8_t>(view.WritableData(), view.Size()), order, lines);
  }
  lastProgress_ = now_();
  designerSeen_ = false;
  designerGoneSince_.reset();
  // A design program running now gets the request handed over by the start below: closed
  // before the first look, it still counts as seen.
  DesignerClosed(lastProgress_);
  if (!startDesigner()) {
    End();
    start.Result = TStartResult::ProgramNotStarted;
    return start;
  }
  start.Result = TStartResult::Started;
  return start;
}

TPanelDataLink::TTick TPanelDataLink::Tick(TAuftrag& order) {
  TTick tick;
  if (!Pending()) return tick;
  TConsumeResult look;
  {
    platform::SharedView view = block_.Map(platform::MappingAccess::ReadWrite);
    if (view.IsWritable())
      look = ConsumeRecords(std::span<uint8_t>(view.WritableData(), view.Size()), order, request_);
  }
  tick.RowsDue = look.RowsDue;
  const auto now = now_();
  // The time-out runs from the last record taken, so a long request lives on while records keep
  // coming.
  if (look.Taken > 0) lastProgress_ = now;
  // With 5 records, 3 done and 2 taken in this look, nothing waits any more: a closed design
  // program no longer ends the request, and it stays Waiting until a look finds all 5 done.
  const bool waiting = look.Done + look.Taken < request_.Count();
  if (look.Done == request_.Count()) {
    End();
    tick.Result = TTickResult::Finished;
  } else if (waiting && DesignerClosed(now)) {
    End();
    tick.Result = TTickResult::DesignerClosed;
  } else if (now - lastProgress_ >= timeout_) {
    End();
    tick.Result = TTickResult::TimedOut;
  } else {
    tick.Result = TTickResult::Waiting;
  }
  return tick;
}
