#include "ordering/PanelData/PanelDataLink.h"

#include "order/IOUnit/Auftrag.h"

TPanelDataLink::TPanelDataLink(std::string blockName) : name_(std::move(blockName)) {}

void TPanelDataLink::End() {
  block_.Close();
  request_ = {};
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
    request_ = WriteRequest(std::span<uint8_t>(view.WritableData(), view.Size()), order, lines);
  }
  lastProgress_ = std::chrono::steady_clock::now();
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
  const auto now = std::chrono::steady_clock::now();
  if (look.Taken > 0) lastProgress_ = now;
  if (look.Done == request_.Count()) {
    End();
    tick.Result = TTickResult::Finished;
  } else if (now - lastProgress_ >= timeout_) {
    End();
    tick.Result = TTickResult::TimedOut;
  } else {
    tick.Result = TTickResult::Waiting;
  }
  return tick;
}
